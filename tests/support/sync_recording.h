#pragma once
// What a test executable linked with sync_recording.cpp saw of the durable writes made in
// it: each fsync and each rename, in order, as "sync PATH" and "rename PATH" (the new
// name), the paths of descriptors read from /proc/self/fd. The file defines fsync,
// rename and renameat for the whole executable, passing each call on to the C library.
#include <string>
#include <vector>

namespace testing_support {

// Forgets what was seen and starts recording.
void StartSyncRecording();
// Stops recording and gives what was seen.
std::vector<std::string> StopSyncRecording();

}  // namespace testing_support
