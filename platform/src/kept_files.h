// Parsed host files kept per process with the stamp of the bytes they came
// from (file_stamp.h): a file is read and parsed once, and afterwards costs
// the one stat its user makes anyway, until it changes.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "file_stamp.h"
#include "plat/machine.h"

namespace plat {

// Why a file could not be had: not opened or not read (errno as the call
// left it), or its bytes did not parse.
enum class KeptFailure { kNone, kOpen, kRead, kParse };

class KeptFilesCore {
 public:
  using Parser = bool (*)(const std::string &bytes, std::shared_ptr<const void> &parsed);
  // The file at `path`, whose stat `st` was taken after `seenAt`: the kept
  // parse when the stamp is the kept one and has settled, or the file has
  // been watched since it was read and nothing watched has changed; else the
  // file is read again (and parsed again unless it holds the kept bytes). A
  // file read again is watched from then on.
  std::shared_ptr<const void> Get(const std::string &path, const struct stat &st, int64_t seenAt, Parser parse,
                                  KeptFailure &failure);
  void Forget(const std::string &path);
  void Clear();

 private:
  struct Kept {
    FileStamp stamp;
    bool settled = false;  // the stamp alone proves the bytes unchanged
    // The watch-list generation taken before the read (0: not watched):
    // while nothing watched changed since, the bytes are the ones read, even
    // when the file changed too recently for its stamp to tell.
    uint64_t watched = 0;
    std::string bytes;     // spares the parse when an unsettled file is read again
    std::shared_ptr<const void> parsed;
  };
  // Bounded: a process that walks many files starts over rather than grow
  // without end.
  static constexpr size_t kMaxKept = 512;
  std::mutex lock_;
  std::unordered_map<std::string, Kept> kept_;
};

// A typed front: Parse(bytes, T&) returns false when the bytes are not a T.
template <typename T, bool (*Parse)(const std::string &, T &)>
class KeptFiles {
 public:
  std::shared_ptr<const T> Get(const std::string &path, const struct stat &st, int64_t seenAt, KeptFailure &failure) {
    return std::static_pointer_cast<const T>(core_.Get(path, st, seenAt, &ParseAny, failure));
  }
  void Forget(const std::string &path) { core_.Forget(path); }
  void Clear() { core_.Clear(); }

 private:
  static bool ParseAny(const std::string &bytes, std::shared_ptr<const void> &parsed) {
    auto value = std::make_shared<T>();
    if (!Parse(bytes, *value)) return false;
    parsed = std::move(value);
    return true;
  }
  KeptFilesCore core_;
};

// The one store of a kind of file, emptied when the machine is reloaded
// (another root: the kept paths name other files).
template <typename T, bool (*Parse)(const std::string &, T &)>
KeptFiles<T, Parse> &MachineKeptFiles() {
  static KeptFiles<T, Parse> kept;
  static std::once_flag hookOnce;
  std::call_once(hookOnce, [] { MachineOnReload([] { MachineKeptFiles<T, Parse>().Clear(); }); });
  return kept;
}

}  // namespace plat
