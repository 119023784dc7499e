#pragma once
// Drawing the screen model into the terminal library's screen: the 80 x 25 cells from
// the top-left corner with the cursor where the model has it, or, in a terminal smaller
// than that, a plain notice asking for a larger window. The caller pushes the update.
#include "console/screen_model.h"

namespace console {

void DrawScreen(const ScreenModel& model);

}  // namespace console
