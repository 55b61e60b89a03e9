// Processes: a program of the machine started by its path, waited for and
// asked for its exit code. The program is the host file the Windows path
// maps to, run directly (no shell, no command line of words) with the
// environment of the caller, so it sees the same machine root.
#pragma once

#include "plat/base.h"
#include "plat/files.h"

constexpr DWORD STARTF_USESHOWWINDOW = 0x00000001;
constexpr DWORD STILL_ACTIVE = 259;

struct STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  BYTE *lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
static_assert(sizeof(STARTUPINFOW) == 104);

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
static_assert(sizeof(PROCESS_INFORMATION) == 24);

extern "C" {
// Starts the program named by `applicationName` in `currentDirectory` (null:
// the system directory). Only what the driver asks for is taken: a command
// line, an environment block or creation flags are refused
// (ERROR_INVALID_PARAMETER); ERROR_FILE_NOT_FOUND for a missing program,
// ERROR_ACCESS_DENIED for one that may not run, ERROR_DIRECTORY for a
// folder that is not there. Both handles are waitable and closed with
// CloseHandle; the thread handle stands for the program's only thread.
BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, SECURITY_ATTRIBUTES *processAttributes,
                    SECURITY_ATTRIBUTES *threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPCWSTR currentDirectory, STARTUPINFOW *startupInfo,
                    PROCESS_INFORMATION *processInformation);
// STILL_ACTIVE while it runs; a program ended by a signal gives 128 plus
// the signal's number.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
}
