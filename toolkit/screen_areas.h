#pragma once
// The areas of the screens: the page on rows 1..24 and the status row 25 of the reading
// screens, and the plain whole screen; each made the window in its own colours by one call.
namespace toolkit {

constexpr int PageRows = 24;
constexpr int StatusRow = 25;

// Rows 1..24 as the window, textFore on textBack.
void UsePageWindow();
// Row 25 as the window, statusFore on statusBack.
void UseStatusRow();
// The whole screen as the window, white on black: the plain screen of the missing
// book.cfg report and of the way out.
void UsePlainScreen();

}  // namespace toolkit
