#pragma once
// The block scans a search of the file uses: the machine's (block_scan.h), which fold A to
// Z alone, or, for a text that holds a letter the screen's code page folds beyond ASCII
// (Ж, which ж folds onto, in 866), scans whose finding passes each byte through UpperCase.
#include "console/files/block_scan.h"

namespace console {

const BlockScans& ScansFor(const Byte* text, int length);

}  // namespace console
