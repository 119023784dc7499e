#pragma once
// The title screen: the instruction box, the book's title in a shadowed box and the
// chapter menu, and what follows the choice.
namespace shell {

extern int menuTopRow;  // the menu box's top row: 2 for 20 entries or more, else 3

// Draws the title screen and runs the menu. QUIT or Esc ends the program; a chapter is
// opened and shown (or reported unreadable), and then this returns.
void ShowChapterMenu();

}  // namespace shell
