#pragma once
// The print service's client library, loaded when a chapter is first printed rather
// than at start-up: with its dependencies (TLS, Kerberos, service discovery) it would
// double the reader's memory, and most readings print nothing.
#include <cups/cups.h>

namespace console {

#define FOLIO_CUPS_FUNCTIONS(X)                                                                  \
  X(cupsDoRequest) X(cupsEncryption) X(cupsGetResponse) X(cupsLastError) X(cupsLastErrorString) \
  X(cupsSendRequest) X(cupsServer) X(cupsSetServer) X(cupsUser) X(cupsWriteRequestData)         \
  X(httpAssembleURIf) X(httpClose) X(httpConnect2) X(httpError) X(httpSetTimeout)               \
  X(ippAddBoolean) X(ippAddInteger) X(ippAddString) X(ippDelete) X(ippFindAttribute)            \
  X(ippGetInteger) X(ippGetStatusCode) X(ippGetString) X(ippNewRequest) X(ippPort)

struct CupsLibrary {
#define FOLIO_CUPS_POINTER(name) decltype(&::name) name = nullptr;
  FOLIO_CUPS_FUNCTIONS(FOLIO_CUPS_POINTER)
#undef FOLIO_CUPS_POINTER
};

// The library's entry points, or nullptr when it cannot be loaded. Loads it once.
const CupsLibrary* LoadCupsLibrary();

}  // namespace console
