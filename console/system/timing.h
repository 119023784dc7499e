#pragma once
// Pauses sleep to absolute deadlines: a pause that starts right where the previous one
// ended continues its chain, so chains of short pauses do not drift.
namespace console {

void ForgetPauseChain();

}  // namespace console
