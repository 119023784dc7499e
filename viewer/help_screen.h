#pragma once
// The help screen: the reading keys inside a full-screen double-line frame, always white
// on blue, shown until a key is pressed.
namespace viewer {

// Shows the help screen and waits for a key. Returns with lastKey NoKey, the status line
// on row 25 and the page window cleared in textFore on textBack.
void ShowHelp();
// Clears the screen to blue, draws the frame, blanks row 25 in black and leaves the
// window on the text area inside the frame (columns 2..79, rows 2..23), white on blue.
void DrawHelpFrame();

}  // namespace viewer
