#pragma once
// Start values of the viewer's program-wide state, given here and nowhere else.
namespace viewer {

// Gives the LineWindow the state of an empty chapter (no lines, both flags off, the
// first page not pending), no search phrase and no scroll speed. The window's slots are
// left as they are; every load overwrites them.
void SetViewerStartValues();

}  // namespace viewer
