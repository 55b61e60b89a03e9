// The simulated machine: its root folder on Linux and the facts a Windows
// machine would answer (OS version, user, rights, locale, code page, clock).
// The facts are a profile stored under the root, so that every process of a
// test sees the same machine; tests change them through MachineSave.
#pragma once

#include <optional>
#include <string>

#include "plat/base.h"

constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
constexpr BYTE VER_NT_WORKSTATION = 1;
constexpr BYTE VER_NT_DOMAIN_CONTROLLER = 2;
constexpr BYTE VER_NT_SERVER = 3;

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
static_assert(sizeof(SYSTEMTIME) == 16);

struct OSVERSIONINFOEXW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
};
struct OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOW) == 276);
static_assert(sizeof(OSVERSIONINFOEXW) == 284);

namespace plat {

struct MachineProfile {
  DWORD osMajor = 6;
  DWORD osMinor = 1;
  DWORD osBuild = 7601;
  DWORD platformId = VER_PLATFORM_WIN32_NT;
  BYTE productType = VER_NT_WORKSTATION;
  WORD servicePackMajor = 1;
  bool terminalServer = false;
  std::string userName = "user";        // UTF-8
  std::string computerName = "VORNPC";  // UTF-8
  bool administrator = true;
  DWORD locale = 0x0409;  // LCID
  DWORD country = 1;      // telephone country code
  UINT ansiCodePage = 1252;
  UINT oemCodePage = 437;
  // The group of the users who print (UTF-8); empty: this process's group.
  std::string printGroup;
};

// The root folder: $VORN_ROOT, else $XDG_DATA_HOME/vorn, else
// ~/.local/share/vorn. Created on first use.
std::string MachineRoot();

// The current profile (read from the root once, then cached per process).
MachineProfile MachineGet();
// Stores the profile under the root and makes it current in this process.
bool MachineSave(const MachineProfile &profile);
// Forgets every cached fact (profile, root); the next call reads them again.
// Tests call it after changing VORN_ROOT.
void MachineReload();

// Hooks run by MachineReload so that other areas of the layer drop their
// own caches of the machine (open files, loaded modules ...).
using ResetHook = void (*)();
void MachineOnReload(ResetHook hook);

// The clock. Tests inject a tick count or a local time; nullopt returns to
// the real clock. Process-local.
void MachineSetTick(std::optional<DWORD> tick);
void MachineSetLocalTime(std::optional<SYSTEMTIME> time);

}  // namespace plat

constexpr DWORD LOCALE_USER_DEFAULT = 0x0400;
constexpr DWORD LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr DWORD LOCALE_ICOUNTRY = 0x0005;

extern "C" {
DWORD GetTickCount();
void GetLocalTime(SYSTEMTIME *time);
void GetSystemTime(SYSTEMTIME *time);
UINT GetACP();
UINT GetOEMCP();
DWORD GetUserDefaultLCID();
DWORD GetSystemDefaultLCID();
WORD GetUserDefaultLangID();
WORD GetSystemDefaultLangID();
// Locale facts. This machine knows its own locale only: the user and system
// defaults (0x400, 0x800) or its LCID; LOCALE_ICOUNTRY is the telephone
// country code in decimal. Sizes in characters, terminator included; a size
// of 0 asks for the size. 0 on failure.
int GetLocaleInfoW(DWORD locale, DWORD type, LPWSTR data, int size);
// Sizes in characters, terminator included, as Windows counts them.
BOOL GetUserNameW(LPWSTR buffer, LPDWORD size);
BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size);
// Accepts OSVERSIONINFOW or OSVERSIONINFOEXW by their size field.
BOOL GetVersionExW(void *info);
DWORD GetVersion();
DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();
void Sleep(DWORD milliseconds);
}
