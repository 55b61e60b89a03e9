// The keys this process has parsed, kept while their key.dat stays as it
// was: a key is read and parsed once and then costs one stat per use, or
// one look at the watch list once it is watched.
#include <sys/stat.h>

#include "kept_files.h"
#include "registry_store.h"
#include "change_stamps_note.h"
#include "watched_stat.h"

namespace plat::regstore {
namespace {

KeptFiles<Key, ParseKey> &Kept() { return MachineKeptFiles<Key, ParseKey>(); }

}  // namespace

std::shared_ptr<const Key> ReadShared(const std::string &dir, DWORD &rc) {
  const std::string path = dir + "/key.dat";
  int64_t seenAt = 0;
  struct stat st;
  KeptFailure failure = KeptFailure::kOpen;
  std::shared_ptr<const Key> key;
  if (WatchedStat(path, st, &seenAt) == 0) key = Kept().Get(path, st, seenAt, failure);
  else Kept().Forget(path);
  rc = key ? ERROR_SUCCESS : failure == KeptFailure::kParse ? ERROR_BADKEY : ERROR_FILE_NOT_FOUND;
  return key;
}

void Forget(const std::string &dir) { Kept().Forget(dir + "/key.dat"); }

}  // namespace plat::regstore
