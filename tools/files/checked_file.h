// Reading a file a user names: only a regular file, never more than a bound,
// and never blocking on a device or a pipe. Errors read "PATH: reason" with
// the system's reason.
#pragma once

#include <cstddef>
#include <string>

// The largest file read when the caller gives no bound of its own.
inline constexpr size_t kCheckedFileDefaultLimit = size_t(64) << 20;

// Reads the whole file into *bytes; false with the message in *error when
// the path is missing, unreadable, not a regular file or larger than limit.
bool CheckedReadFile(const std::string &path, std::string *bytes, std::string *error,
                     size_t limit = kCheckedFileDefaultLimit);

// Writes the whole file: a regular file (or a new one) beside it first,
// then renamed over it, so that a failed write leaves the old file; a
// device or a pipe directly. False with "PATH: reason" in *error.
bool CheckedWriteFile(const std::string &path, const std::string &bytes, std::string *error);
