#pragma once
// The page as a line of the file: the bottom line of the page last drawn, and of the page
// a chapter is to open at when the place where it was left is kept (the kept places
// themselves are the shell's reading positions).
namespace viewer {

// The file line on the bottom row of the page to open the next chapter at; 0 (the
// start value) opens it on its first page. Used once, by the next ViewerLoop.
extern long long resumeLine;
// The file line on the bottom row of the page last drawn, 0 before the chapter's first
// page. Counting from 1, so a chapter shorter than the page gives its last line.
extern long long shownLine;

// The file line that a slot of the line window holds.
long long FileLineOfSlot(int slot);
// From the first page, moves on as End does, window by window, until the page ends at
// resumeLine or the chapter ends before it; then forgets resumeLine.
void MoveToResumedPage();
// Records the page just drawn, whose bottom line is slot current.
void NoteShownPage();

}  // namespace viewer
