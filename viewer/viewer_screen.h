#pragma once
// The reading screen: the 24-line page, its key loop and its commands.
namespace viewer {

// Runs the open chapter until the reader leaves it; chapterFile stays open.
void ViewChapter();
void ViewerLoop();
// Redraws the page whose bottom line is slot current (clamped to lastLine).
void DrawPage();

}  // namespace viewer
