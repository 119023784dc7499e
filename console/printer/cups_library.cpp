/*
 * Looks up each listed function by name and gives out the table only when all were found, so
 * callers need not test single pointers.
 */
#include "console/printer/cups_library.h"

#include <dlfcn.h>

namespace console {

namespace {

CupsLibrary library;
const CupsLibrary* loaded = nullptr;
bool tried = false;

}  // namespace

const CupsLibrary* LoadCupsLibrary() {
  if (tried) return loaded;
  // Set before the attempt, so a failed load is remembered and not repeated.
  tried = true;
  void* handle = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  bool complete = true;
#define FOLIO_CUPS_RESOLVE(name)                                                      \
  library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, #name)); \
  complete = complete && library.name != nullptr;
  FOLIO_CUPS_FUNCTIONS(FOLIO_CUPS_RESOLVE)
#undef FOLIO_CUPS_RESOLVE
  if (complete) loaded = &library;
  return loaded;
}

}  // namespace console
