// Processes started by path: posix_spawn of the host file a Windows path
// maps to, never through a shell, with no descriptors but the standard
// three passed on. The process and thread handles share one record; a
// wait polls the child so that no lock is held while it runs.
#include "plat/process.h"

#include <errno.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <string>

#include "plat/handles.h"
#include "plat/machine.h"
#include "plat/sync.h"

extern char **environ;

namespace {

struct Child {
  std::mutex lock;
  pid_t pid = 0;
  bool ended = false;
  DWORD exitCode = STILL_ACTIVE;
};

using ChildRef = std::shared_ptr<Child>;

// Collects the child's status once it has ended; true when it has.
bool Ended(Child &child) {
  std::lock_guard<std::mutex> hold(child.lock);
  if (child.ended) return true;
  int status = 0;
  const pid_t got = ::waitpid(child.pid, &status, WNOHANG);
  if (got == child.pid) {
    child.ended = true;
    child.exitCode = WIFEXITED(status) ? DWORD(WEXITSTATUS(status)) : WIFSIGNALED(status) ? 128u + DWORD(WTERMSIG(status)) : 1u;
  } else if (got < 0 && errno == ECHILD) {
    child.ended = true;  // collected elsewhere: its code is lost
    child.exitCode = 1;
  }
  return child.ended;
}

BOOL CloseChild(void *object) {
  auto *ref = static_cast<ChildRef *>(object);
  // A child still running when its last handle goes is left to run; its
  // status is collected by whoever closes last after it ended.
  Ended(**ref);
  delete ref;
  return TRUE;
}

DWORD WaitChild(void *object, DWORD milliseconds) {
  Child &child = **static_cast<ChildRef *>(object);
  DWORD waited = 0, step = 1;
  while (!Ended(child)) {
    if (milliseconds != INFINITE && waited >= milliseconds) return WAIT_TIMEOUT;
    ::usleep(useconds_t(step) * 1000u);
    waited += step;
    if (step < 20) step *= 2;
  }
  return WAIT_OBJECT_0;
}

struct RegisterKinds {
  RegisterKinds() {
    plat::HandleRegister(plat::kHandleProcess, CloseChild);
    plat::HandleRegister(plat::kHandleThread, CloseChild);
    plat::SyncRegisterWait(plat::kHandleProcess, WaitChild);
    plat::SyncRegisterWait(plat::kHandleThread, WaitChild);
  }
} g_registerKinds;

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

DWORD SpawnError(int error) {
  switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_GEN_FAILURE;
  }
}

}  // namespace

extern "C" BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, SECURITY_ATTRIBUTES *,
                               SECURITY_ATTRIBUTES *, BOOL, DWORD creationFlags, LPVOID environment,
                               LPCWSTR currentDirectory, STARTUPINFOW *startupInfo,
                               PROCESS_INFORMATION *processInformation) {
  if (!applicationName || !applicationName[0] || (commandLine && commandLine[0]) || creationFlags || environment ||
      !startupInfo || !processInformation)
    return Fail(ERROR_INVALID_PARAMETER);
  std::string program, folder;
  if (!plat::ToHostPath(applicationName, program)) return FALSE;
  if (!plat::ToHostPath(currentDirectory ? currentDirectory : plat::kSystemDirectory, folder)) return FALSE;
  struct stat st {};
  if (::stat(program.c_str(), &st) != 0) return Fail(ERROR_FILE_NOT_FOUND);
  if (!S_ISREG(st.st_mode) || ::access(program.c_str(), X_OK) != 0) return Fail(ERROR_ACCESS_DENIED);
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Fail(ERROR_DIRECTORY);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  int rc = posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  if (rc == 0) rc = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = 0;
  char *argv[] = {program.data(), nullptr};
  if (rc == 0) rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return Fail(SpawnError(rc));

  auto child = std::make_shared<Child>();
  child->pid = pid;
  HANDLE process = plat::HandleCreate(plat::kHandleProcess, new ChildRef(child));
  HANDLE thread = plat::HandleCreate(plat::kHandleThread, new ChildRef(child));
  processInformation->hProcess = process;
  processInformation->hThread = thread;
  processInformation->dwProcessId = DWORD(pid);
  processInformation->dwThreadId = DWORD(pid);
  return TRUE;
}

extern "C" BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
  auto *ref = static_cast<ChildRef *>(plat::HandleObject(process, plat::kHandleProcess));
  if (!ref) return FALSE;
  if (!exitCode) return Fail(ERROR_INVALID_PARAMETER);
  Child &child = **ref;
  Ended(child);
  std::lock_guard<std::mutex> hold(child.lock);
  *exitCode = child.exitCode;
  return TRUE;
}
