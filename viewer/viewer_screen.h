#pragma once
// The reading screen: the 24-line page, its key loop and its commands.
namespace viewer {

// Runs the open chapter until the reader leaves it; chapterFile stays open.
void ViewChapter();
void ViewerLoop();

}  // namespace viewer
