// The notes the platform's readers make for the recordings open on this
// thread (plat/change_stamps.h). Each costs a test of one thread-local
// pointer when nothing is recorded.
#pragma once

#include <sys/stat.h>

#include <string>

namespace plat {

struct ChangeStamps;
// Initial-exec: the test build's leak checker misreads thread blocks that a
// library loaded at run time gets from malloc; a pointer fits the spare room
// of the initial block.
[[gnu::tls_model("initial-exec")]] extern thread_local ChangeStamps *t_changeRecording;

void NoteStatSlow(const std::string &path, int rc, const struct stat *st);
void NoteFdSlow(const std::string &path, int fd);
void NoteUnstampedSlow();
void NoteMachineChange();

// After a stat (or open + fstat) of `path` that returned `rc`.
inline void NoteStat(const std::string &path, int rc, const struct stat *st) {
  if (t_changeRecording) NoteStatSlow(path, rc, st);
}
// A path the platform looked into (a folder listed, a module loaded): it is
// stat-ed now, while recording only.
inline void NotePath(const std::string &path) {
  if (t_changeRecording) NoteStatSlow(path, -2, nullptr);
}
// A file or folder the platform opened (to read it, or to list it): its
// stamp through the descriptor, which spares another walk of the path.
inline void NoteFd(const std::string &path, int fd) {
  if (t_changeRecording) NoteFdSlow(path, fd);
}
// Something read that no stamp can vouch for (the clock).
inline void NoteUnstamped() {
  if (t_changeRecording) NoteUnstampedSlow();
}
// stat(2) with its note.
inline int StatNoted(const std::string &path, struct stat *st) {
  int rc = ::stat(path.c_str(), st);
  NoteStat(path, rc, st);
  return rc;
}

}  // namespace plat
