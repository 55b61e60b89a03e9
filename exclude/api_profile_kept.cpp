/*
 * Answers a repeated INI read from memory while the change stamps taken around the real read still
 * hold. Lookups go through four slots under one lock; a miss reads the file and overwrites the
 * next slot in turn. A slot counts as filled only while its stamps pointer is set, so freeing the
 * stamps is enough to forget it.
 */
#include "exclude/api_profile_kept.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "plat/change_stamps.h"
#include "plat/profile_ini.h"

namespace {

struct KeptRead {
  std::u16string section, key, defaultValue, path;
  DWORD size = 0;
  std::u16string text;  // the characters written, terminator included
  DWORD result = 0;
  DWORD error = 0;
  plat::ChangeStamps *stamps = nullptr;
  ~KeptRead() { plat::ChangeStampsFree(stamps); }
  void Forget() {
    plat::ChangeStampsFree(stamps);
    stamps = nullptr;
  }
};

// An enable reads a few keys: one slot each.
constexpr size_t kSlots = 4;
std::mutex gLock;
KeptRead gReads[kSlots];
size_t gNext = 0;
std::atomic<DWORD> gAnswers{0};

}  // namespace

DWORD ApiProfileStringKept(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                           LPCWSTR path) {
  // A null name or an empty buffer cannot be matched against a slot, so such calls go straight
  // through.
  if (!section || !key || !path || !buffer || size == 0)
    return GetPrivateProfileStringW(section, key, defaultValue, buffer, size, path);
  const std::u16string_view fallback = defaultValue ? defaultValue : u"";
  std::lock_guard<std::mutex> hold(gLock);
  for (KeptRead &r : gReads) {
    // The size is part of the match because a smaller buffer can cut the text and change the
    // count.
    if (!r.stamps || r.size != size || r.section != section || r.key != key || r.defaultValue != fallback ||
        r.path != path || !plat::ChangeStampsReuse(r.stamps))
      continue;
    std::memcpy(buffer, r.text.data(), r.text.size() * sizeof(char16_t));
    gAnswers.fetch_add(1, std::memory_order_relaxed);
    SetLastError(r.error);
    return r.result;
  }
  KeptRead &r = gReads[gNext++ % kSlots];
  r.Forget();
  // The stamps are started before the read and stopped after it, so that they cover what it looked
  // at.
  r.stamps = plat::ChangeStampsStart();
  const DWORD result = GetPrivateProfileStringW(section, key, defaultValue, buffer, size, path);
  // Taken at once, before later calls can replace the last error.
  const DWORD error = GetLastError();
  plat::ChangeStampsStop(r.stamps);
  r.section = section;
  r.key = key;
  r.defaultValue = fallback;
  r.path = path;
  r.size = size;
  // The terminator is kept too, within the buffer: a result of 9 in a buffer of 10 keeps 10
  // characters.
  r.text.assign(buffer, std::min<size_t>(size_t(result) + 1, size));
  r.result = result;
  r.error = error;
  SetLastError(error);
  return result;
}

DWORD ApiProfileReadsKept() { return gAnswers.load(std::memory_order_relaxed); }

void ApiProfileReadsForget() {
  std::lock_guard<std::mutex> hold(gLock);
  for (KeptRead &r : gReads) r.Forget();
}
