#pragma once
// The files a run puts into the book folder before its commit, removed again when the
// run ends without it: after a fault, or on a break signal (SIGTERM, SIGINT, SIGHUP),
// which then ends the run with that signal as its status. After the commit a break is
// ignored: the run finishes and its status tells of the new book. SIGXFSZ is ignored, so that a
// write past the file size limit fails (EFBIG) and is reported like any other.
#include <string>

namespace bind {

constexpr char PassingPrefix[] = ".folio-bind-";

// Installs the signal handling; once per run, before any file is made.
void StartBreakHandling();

// The folder the files are in (a descriptor open on it), and its path when this run made
// it, so that it goes too once it is empty ("" when it was there before).
void SetBreakFolder(int folder, const std::string& madeFolder);
// A name in that folder to be removed after a fault or a break; names are short (at most
// 63 bytes) and at most 60 are kept.
void RemoveOnBreak(const std::string& name);
// The name is kept from now on (the commit made it part of the book, or it was removed).
void KeepOnBreak(const std::string& name);
// Removes what is to be removed, and the folder when made here and empty.
void RemoveBreakFiles();

// Around the commit: a break that arrives while held waits; released, it acts as before;
// ignored, it is dropped (the new book is in place, and the run ends as its maker).
void HoldBreaks();
void ReleaseBreaks();
void IgnoreBreaks();

}  // namespace bind
