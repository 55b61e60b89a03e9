#include "settings/sync.h"

#include "model/md_log.h"
#include "plat/sync.h"
#include "settings/context_cache.h"
#include "settings/driver_context.h"
#include "settings/work_area.h"

namespace {

constexpr DWORD kSpinCount = 4000;
constexpr char16_t kSettingsMutexName[] = u"Global\\VornMutexTse";

enum SectionState : LONG { kSectionNone = 0, kSectionReady = 1, kSectionFailed = 2 };

struct Section {
  CRITICAL_SECTION lock;
  LONG state;
};

// Process-wide, as the library's attach and detach handlers expect.
Section gSections[2];
HANDLE gSettingsMutex = nullptr;

Section *SectionOf(int n) { return (n == 1 || n == 2) ? &gSections[n - 1] : nullptr; }

void SectionInit(Section &s) {
  s.state = InitializeCriticalSectionAndSpinCount(&s.lock, kSpinCount) ? kSectionReady : kSectionFailed;
}

bool TakesLock(DriverContext *context) {
  if (context == nullptr) return true;
  return context->work == nullptr || context->work->settingsLock != 0;
}

}  // namespace

void SyncInit() {
  ContextCacheInit();
  for (Section &s : gSections) SectionInit(s);
  gSettingsMutex = nullptr;
}

void SyncTerm() {
  for (Section &s : gSections) {
    if (s.state == kSectionReady) {
      DeleteCriticalSection(&s.lock);
      s.state = kSectionNone;
    }
  }
  if (gSettingsMutex) {
    CloseHandle(gSettingsMutex);
    gSettingsMutex = nullptr;
  }
}

void SyncEnter(int section) {
  Section *s = SectionOf(section);
  if (s == nullptr) return;
  if (s->state == kSectionNone) SectionInit(*s);
  if (s->state == kSectionReady) EnterCriticalSection(&s->lock);
}

void SyncLeave(int section) {
  Section *s = SectionOf(section);
  if (s && s->state == kSectionReady) LeaveCriticalSection(&s->lock);
}

HANDLE SyncCreateGlobalMutex() {
  // Default security: the mutex is the machine user's own, never open to
  // every account (the platform keeps its lock file in a private folder).
  return CreateMutexW(nullptr, FALSE, kSettingsMutexName);
}

BOOL SettingsLock(DriverContext *context) {
  if (!TakesLock(context)) return TRUE;
  if (gSettingsMutex == nullptr) gSettingsMutex = SyncCreateGlobalMutex();
  if (gSettingsMutex == nullptr) {
    // Never unguarded: the work is refused rather than done beside another
    // process's. The next call tries again (the folder may be mended).
    const DWORD error = GetLastError();
    MdLog("the settings lock cannot be had (error %lu): settings work refused", static_cast<unsigned long>(error));
    SetLastError(error ? error : ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // WAIT_ABANDONED also hands over ownership.
  const DWORD wait = WaitForSingleObject(gSettingsMutex, INFINITE);
  return wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
}

void SettingsUnlock(DriverContext *context) {
  if (gSettingsMutex == nullptr || !TakesLock(context)) return;
  ReleaseMutex(gSettingsMutex);
}

HANDLE SettingsMutexHandle() { return gSettingsMutex; }
