#pragma once
// Filling the line window from the chapter's start, with the loading message on row 25
// meanwhile and, on a chapter just opened, the first page shown as soon as it is in.
namespace viewer {

// Used when a chapter is opened, by Home and before every search. Leaves current equal
// to the number of lines loaded and the status line on row 25; keys typed meanwhile
// stay waiting.
void LoadChapterStart();

}  // namespace viewer
