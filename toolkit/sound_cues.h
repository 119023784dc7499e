#pragma once
// The four sound cues; each is silent and immediate while soundOn is off.
namespace toolkit {

void KeyClick();      // about 23 ms
void FoundChime();    // 240 ms
void RisingSweep();   // 168 ms
void FallingSweep();  // 141 ms

}  // namespace toolkit
