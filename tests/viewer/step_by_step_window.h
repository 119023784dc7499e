#pragma once
// The line window moved as its algorithm is written out, one line read at a time: the
// model that the reader's faster moves are held to. It works on the program's own
// window and chapter file.
namespace step_by_step {

// 300 lines on: slots 301..400 kept as 1..100, the next 300 lines read one by one.
void PageForward();
// 300 lines back: the chapter reread from its start, the lines before the window read
// and dropped one by one.
void PageBack();
// The End command: current raised line by line to the chapter's last line, the window
// moved on each time current passes 375.
void ReadToEnd();

}  // namespace step_by_step
