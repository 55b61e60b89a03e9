#include "storage/persist_store_batch.h"

#include <vector>

#include "plat/profile_ini.h"
#include "plat/wstr.h"
#include "settings/ini_access.h"
#include "settings/work_area.h"

namespace {

struct Group {
  WString file;
  WString section;  // cleaned as IniWriteString cleans it
  std::vector<WString> keys, values;
};

}  // namespace

struct StoreBatch {
  PersistCounters *counters = nullptr;
  std::vector<Group> groups;  // in the order of their first key

  bool Flush() {
    bool ok = true;
    for (const Group &g : groups) {
      std::vector<LPCWSTR> keys, values;
      for (size_t i = 0; i < g.keys.size(); ++i) {
        keys.push_back(g.keys[i].c_str());
        values.push_back(g.values[i].c_str());
      }
      if (counters) ++counters->iniSectionWrites;
      if (!plat::WritePrivateProfileKeys(g.section.c_str(), keys.data(), values.data(), DWORD(keys.size()),
                                         g.file.c_str()))
        ok = false;
    }
    groups.clear();
    return ok;
  }
};

namespace {

// The batch open on this thread: owned by a frame on its stack.
// Kept in the initial thread-storage block (initial-exec): in a library
// loaded at run time a block from malloc would be found by __tls_get_addr,
// and the leak checker of the sanitizer build misreads such a block at some
// heap addresses and crashes; a few bytes fit the block's spare room.
[[gnu::tls_model("initial-exec")]] thread_local StoreBatch *t_batch = nullptr;

}  // namespace

PersistStoreBatch::PersistStoreBatch(PersistCounters *counters) {
  if (t_batch) return;
  own_ = std::make_unique<StoreBatch>();
  own_->counters = counters;
  t_batch = own_.get();
}

PersistStoreBatch::~PersistStoreBatch() {
  if (!own_) return;
  own_->Flush();
  t_batch = nullptr;
}

bool PersistStoreBatch::Flush() { return own_ ? own_->Flush() : true; }

bool PersistStoreBatchAdd(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file) {
  StoreBatch *b = t_batch;
  if (!b || !section || !key || !value || !file || lstrlenW(section) > kIniSectionCapacity) return false;
  WCHAR clean[kIniSectionCapacity + 1];
  lstrcpynW(clean, section, kIniSectionCapacity + 1);
  IniSanitizeSection(clean);
  Group *group = nullptr;
  for (Group &g : b->groups)
    if (g.file == file && g.section == clean) group = &g;
  if (!group) {
    b->groups.push_back(Group{file, clean, {}, {}});
    group = &b->groups.back();
  }
  group->keys.emplace_back(key);
  group->values.emplace_back(value);
  return true;
}
