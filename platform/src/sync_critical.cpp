#include <pthread.h>

#include "plat/machine.h"
#include "plat/sync.h"

// The lock is a recursive pthread mutex kept behind LockSemaphore; the other
// fields mirror the owner and depth for a reader of the record.

namespace {
pthread_mutex_t *LockOf(CRITICAL_SECTION *s) { return static_cast<pthread_mutex_t *>(s->LockSemaphore); }

void NoteEntered(CRITICAL_SECTION *s) {
  if (++s->RecursionCount == 1) s->OwningThread = reinterpret_cast<HANDLE>(uintptr_t(GetCurrentThreadId()));
  ++s->LockCount;
}
}  // namespace

extern "C" void InitializeCriticalSection(CRITICAL_SECTION *section) {
  InitializeCriticalSectionAndSpinCount(section, 0);
}

extern "C" BOOL InitializeCriticalSectionAndSpinCount(CRITICAL_SECTION *section, DWORD spinCount) {
  auto *lock = new pthread_mutex_t;
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(lock, &attr);
  pthread_mutexattr_destroy(&attr);
  *section = CRITICAL_SECTION{};
  section->LockCount = -1;
  section->LockSemaphore = lock;
  section->SpinCount = spinCount;
  return TRUE;
}

extern "C" void EnterCriticalSection(CRITICAL_SECTION *section) {
  pthread_mutex_lock(LockOf(section));
  NoteEntered(section);
}

extern "C" BOOL TryEnterCriticalSection(CRITICAL_SECTION *section) {
  if (pthread_mutex_trylock(LockOf(section)) != 0) return FALSE;
  NoteEntered(section);
  return TRUE;
}

extern "C" void LeaveCriticalSection(CRITICAL_SECTION *section) {
  // Leaving a section the thread does not hold is a caller's fault; it must
  // not unlock another thread's section.
  if (section->RecursionCount <= 0 ||
      section->OwningThread != reinterpret_cast<HANDLE>(uintptr_t(GetCurrentThreadId())))
    return;
  --section->LockCount;
  if (--section->RecursionCount == 0) section->OwningThread = nullptr;
  pthread_mutex_unlock(LockOf(section));
}

extern "C" void DeleteCriticalSection(CRITICAL_SECTION *section) {
  if (pthread_mutex_t *lock = LockOf(section)) {
    pthread_mutex_destroy(lock);
    delete lock;
  }
  *section = CRITICAL_SECTION{};
}
