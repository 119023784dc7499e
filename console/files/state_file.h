#pragma once
// The one file the reader keeps of its own accord: a small state file in the folder
// $XDG_STATE_HOME/folio/ (~/.local/state/folio/ when XDG_STATE_HOME is unset or not an
// absolute path), read whole and replaced whole, so that it is never seen half written.
// Readers that run at once change it in turn, each under its lock (an flock on the file
// NAME.lock beside it, which stays).
#include <string_view>

namespace console {

constexpr int StatePathCapacity = 4096;

// Writes the path of the state file called name into path (NUL-terminated). Returns 0,
// or ENOENT when neither XDG_STATE_HOME nor HOME names a folder.
int StateFilePath(std::string_view name, char* path, int capacity);
// Reads the whole file into bytes and sets length. Returns 0 or an error number:
// ENOENT (or ENOTDIR) when there is no such file, EISDIR when it is a folder, EFBIG when
// it holds more than capacity bytes.
int ReadStateFile(const char* path, char* bytes, int capacity, int& length);
// Creates the file's folders as needed and takes its lock, waiting at most
// StateLockWaitMillis while another process holds it. Returns 0 or an error number
// (EWOULDBLOCK when the wait ran out).
constexpr int StateLockWaitMillis = 500;
int LockStateFile(const char* path);
// Gives the lock back; nothing when it is not held.
void UnlockStateFile();
// Under the lock: removes the temporaries NAME.XXXXXX that an interrupted write left
// beside the file, writes bytes to a new one, syncs it, renames that over the file and
// syncs the folder. Returns 0 or an error number; on failure the old file stays.
int WriteStateFile(const char* path, const char* bytes, int length);

}  // namespace console
