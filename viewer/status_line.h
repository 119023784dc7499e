#pragma once
// Row 25 while a chapter is open: the key summary, or the blinking loading message.
// Both leave the window on rows 1..24 in textFore on textBack.
namespace viewer {

void ShowStatusLine();
void ShowLoadingMessage();

}  // namespace viewer
