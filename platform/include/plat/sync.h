// Locks: critical sections (process-local, re-entrant) and named mutexes
// that exclude threads and processes of the machine alike, plus the wait
// on a handle.
//
// A named mutex lives in a lock file under the machine root ("sync", a
// folder only its owner may enter); the owning process holds a lock on that
// file, so a process that dies releases it and the next waiter is told the
// mutex was abandoned. Names are case-sensitive; "Local\" or no prefix and
// "Global\" are two namespaces, as on a one-session machine.
#pragma once

#include "plat/base.h"
#include "plat/files.h"
#include "plat/handles.h"

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_ABANDONED = 0x00000080;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

constexpr DWORD MUTEX_MODIFY_STATE = 0x0001;
constexpr DWORD MUTEX_ALL_ACCESS = 0x001F0001;

// Laid out as Windows lays it out (40 bytes) so that callers can embed it;
// the lock itself is allocated by InitializeCriticalSection.
struct CRITICAL_SECTION {
  void *DebugInfo;
  LONG LockCount;
  LONG RecursionCount;
  HANDLE OwningThread;
  HANDLE LockSemaphore;
  ULONG_PTR SpinCount;
};
static_assert(sizeof(CRITICAL_SECTION) == 40);
using LPCRITICAL_SECTION = CRITICAL_SECTION *;

extern "C" {
void InitializeCriticalSection(CRITICAL_SECTION *section);
// Never fails here; the spin count is kept but not used.
BOOL InitializeCriticalSectionAndSpinCount(CRITICAL_SECTION *section, DWORD spinCount);
void EnterCriticalSection(CRITICAL_SECTION *section);
BOOL TryEnterCriticalSection(CRITICAL_SECTION *section);
void LeaveCriticalSection(CRITICAL_SECTION *section);
void DeleteCriticalSection(CRITICAL_SECTION *section);

// ERROR_ALREADY_EXISTS (with a handle to the existing mutex) when the name
// is taken; the initial ownership is then not granted. The security
// attributes are accepted and not applied: every mutex is private to the
// machine's user (see above).
HANDLE CreateMutexW(SECURITY_ATTRIBUTES *security, BOOL initialOwner, LPCWSTR name);
// ERROR_FILE_NOT_FOUND when no process has the mutex open.
HANDLE OpenMutexW(DWORD access, BOOL inheritHandle, LPCWSTR name);
// ERROR_NOT_OWNER when the calling thread does not own the mutex.
BOOL ReleaseMutex(HANDLE mutex);

// WAIT_OBJECT_0, WAIT_ABANDONED (acquired; the previous owner died holding
// it), WAIT_TIMEOUT, or WAIT_FAILED with the last error set.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
}

namespace plat {

// Other areas make their handle kinds waitable (processes, threads ...).
using HandleWaitFn = DWORD (*)(void *object, DWORD milliseconds);
void SyncRegisterWait(HandleKind kind, HandleWaitFn wait);

// The Linux folder of the lock files; created (mode 0700) on first use.
// Empty when it is not this user's or others may write to it.
std::string SyncLockFolder();

}  // namespace plat
