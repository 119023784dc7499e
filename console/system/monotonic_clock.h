#pragma once
// The one clock the console reads: monotonic, in microseconds. Pauses, tone stamps, the
// Esc timeout and every wait with a deadline are measured on it.
namespace console {

long long MonotonicMicros();

}  // namespace console
