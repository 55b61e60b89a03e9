// The keys this process has parsed, kept while their key.dat stays as it
// was: a key is read and parsed once and then costs one stat per use.
#include <sys/stat.h>

#include "kept_files.h"
#include "registry_store.h"
#include "change_stamps_note.h"

namespace plat::regstore {
namespace {

KeptFiles<Key, ParseKey> &Kept() { return MachineKeptFiles<Key, ParseKey>(); }

}  // namespace

std::shared_ptr<const Key> ReadShared(const std::string &dir, DWORD &rc) {
  const std::string path = dir + "/key.dat";
  const int64_t seenAt = HostNowNs();
  struct stat st;
  KeptFailure failure = KeptFailure::kOpen;
  std::shared_ptr<const Key> key;
  if (StatNoted(path, &st) == 0) key = Kept().Get(path, st, seenAt, failure);
  else Kept().Forget(path);
  rc = key ? ERROR_SUCCESS : failure == KeptFailure::kParse ? ERROR_BADKEY : ERROR_FILE_NOT_FOUND;
  return key;
}

void Forget(const std::string &dir) { Kept().Forget(dir + "/key.dat"); }

}  // namespace plat::regstore
