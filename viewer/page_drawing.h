#pragma once
// Drawing the reading page from the line window: the 24 lines ending at slot current,
// and the first page of a chapter while the rest of its window loads.
namespace viewer {

// Redraws the page whose bottom line is slot current (clamped to lastLine).
void DrawPage();
// With current 24 during the first load: the rising sweep, then slots 1..24 on the
// page. Clears showWhileLoading.
void ShowFirstScreen();

}  // namespace viewer
