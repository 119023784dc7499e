/*
 * Defines the state that the key loops and screens share, and reopens the one text file by its own
 * stored name. SetToolkitStartValues has to run before anything is drawn, as the colours are 0
 * until then.
 */
#include "toolkit/program_state.h"

#include "console/console.h"
#include "toolkit/colour_scheme.h"

namespace toolkit {

console::Byte lastKey;
bool soundOn;
int16_t menuChoice;
console::ShortText<70> workLine;
console::TextFile chapterFile;

void RewindChapterFile() {
  int error = console::OpenTextFile(chapterFile, chapterFile.name.view());
  if (error != 0) console::FailAndExit("cannot read", chapterFile.name.view(), error);
}

void EnsureChapterFileClosed() {
  if (console::OpenTextFile(chapterFile, chapterFile.name.view()) == 0) console::CloseTextFile(chapterFile);
}

// With no key waiting, lastKey keeps its value.
void DiscardWaitingKeys() {
  while (console::KeyWaiting()) lastKey = console::ReadKey();
}

void SetToolkitStartValues() {
  textFore = 15;
  textBack = 1;
  statusFore = 0;
  statusBack = 11;
  frameFore = 10;
  soundOn = true;
  menuChoice = 1;
  lastKey = NoKey;
}

}  // namespace toolkit
