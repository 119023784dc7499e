#pragma once
// The one file the reader keeps of its own accord: a small state file in the folder
// $XDG_STATE_HOME/folio/ (~/.local/state/folio/ when XDG_STATE_HOME is unset or not an
// absolute path), read whole and replaced whole, so that it is never seen half written.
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
// Creates the file's folders as needed, writes bytes to a new file beside it and
// renames that over it. Returns 0 or an error number; on failure the old file stays.
int WriteStateFile(const char* path, const char* bytes, int length);

}  // namespace console
