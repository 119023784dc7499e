#pragma once
// Break signals while a book is prepared, before the console starts (folio FILE, and a
// text on standard input): SIGINT, SIGTERM, SIGHUP and SIGQUIT end the program with
// status 255, as they end the reader, once the book maker it runs has been ended and
// waited for and the copy of standard input being made removed. SIGXFSZ is ignored, so
// that a copy past the file size limit fails with its error (EFBIG) instead.
#include <sys/types.h>

namespace console {

// Installs the handlers; the console's own replace them when it starts.
void CatchPreparationBreaks();

// While held, a break waits; released, it acts. For the changes a break must not fall
// between (a file made and named to be removed, a child started and named to be ended).
void HoldPreparationBreaks();
void ReleasePreparationBreaks();

// The copy of standard input and its folder, removed on a break; nullptr for none. Both
// paths are kept (at most 4095 bytes each).
void RemoveOnPreparationBreak(const char* file, const char* folder);
// The book maker that a break ends (SIGTERM) and waits for; 0 for none.
void EndOnPreparationBreak(pid_t child);

}  // namespace console
