#pragma once
// Start values of the viewer's program-wide state.
namespace viewer {

// Gives the LineWindow the state of an empty chapter: no lines, both flags off, the
// first page not pending. Its slots are left as they are; every load overwrites them.
void SetViewerStartValues();

}  // namespace viewer
