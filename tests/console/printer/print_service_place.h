#pragma once
// Points the print service's client library at a service of a test's own: CUPS_SERVER
// names its socket, and the library, which reads that variable once and keeps what it
// read, is told to forget it, so that each test (and each repeat of one) is heard.
#include <cstdlib>

#include "console/printer/cups_library.h"

namespace printer_testing {

inline void UsePrintServiceAt(const char* place) {
  setenv("CUPS_SERVER", place, 1);
  if (const console::CupsLibrary* cups = console::LoadCupsLibrary()) cups->cupsSetServer(nullptr);
}

}  // namespace printer_testing
