#pragma once
// The two areas of the reading screens: the page on rows 1..24 and the status row 25,
// each made the window in its own colours by one call.
namespace toolkit {

constexpr int PageRows = 24;
constexpr int StatusRow = 25;

// Rows 1..24 as the window, textFore on textBack.
void UsePageWindow();
// Row 25 as the window, statusFore on statusBack.
void UseStatusRow();

}  // namespace toolkit
