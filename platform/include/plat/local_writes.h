// Changes this process makes through the platform: printer data, registry
// keys, profile files and files written through handles. A reader that
// keeps what it read for a short while (one pass over a context's items)
// takes it again once the number has moved.
#pragma once

#include <cstdint>

namespace plat {

uint64_t LocalWriteGeneration();
// Counts one change; called when it is done.
void NoteLocalWrite();

// Counts a change when the call that holds it returns, whatever the path.
struct LocalWriteNote {
  LocalWriteNote() = default;
  LocalWriteNote(const LocalWriteNote &) = delete;
  LocalWriteNote &operator=(const LocalWriteNote &) = delete;
  ~LocalWriteNote() { NoteLocalWrite(); }
};

}  // namespace plat
