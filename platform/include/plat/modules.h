// Modules: the libraries the system loads by name (plug-ins, the maker's
// components, the language resource libraries).
//
// A module is a real shared object built by this project and copied into
// the simulated machine under its Windows file name, a string-table file
// (a resource library, see plat/resources.h), or a table of functions a
// test registers in the process. Only files inside the system directory or
// the spooler's driver folders are loaded, by full path; a bare name means
// the system directory. Anything else is ERROR_MOD_NOT_FOUND: code never
// comes from the Linux library path or from folders users may write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "plat/base.h"
#include "plat/wstr.h"

constexpr DWORD DONT_RESOLVE_DLL_REFERENCES = 0x00000001;
constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x00000002;
constexpr DWORD LOAD_WITH_ALTERED_SEARCH_PATH = 0x00000008;
constexpr DWORD LOAD_LIBRARY_AS_IMAGE_RESOURCE = 0x00000020;
constexpr DWORD LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE = 0x00000040;

constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;

using FARPROC = void (*)();

extern "C" {
// Loading runs the module's exported DllMain (if any) with
// DLL_PROCESS_ATTACH; FALSE from it fails the load (ERROR_DLL_INIT_FAILED).
// The last FreeLibrary runs it with DLL_PROCESS_DETACH.
HMODULE LoadLibraryW(LPCWSTR fileName);
HMODULE LoadLibraryA(LPCSTR fileName);  // the name in the ANSI code page
// The data-file flags load a file for its resources without running code.
HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE file, DWORD flags);
BOOL FreeLibrary(HMODULE module);
// Exports by name (case-sensitive); an ordinal (a value below 0x10000)
// finds the in-process export named "#<ordinal>". ERROR_PROC_NOT_FOUND
// otherwise.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
// A loaded module by file name or full path (no reference taken); null
// names the host program.
HMODULE GetModuleHandleW(LPCWSTR moduleName);
// The full Windows path; a buffer too short gets the truncated, terminated
// path, the result is the buffer size and the error ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
}

namespace plat {

// One export of an in-process module.
struct ModuleExport {
  const char *name;
  FARPROC proc;
};

// Makes a table of functions loadable under a Windows path (a full path,
// or a bare name for the system directory), standing in for a library
// file. The table must outlive the registration, which ends with
// ModuleUnregisterInProcess or when the machine is reloaded.
bool ModuleRegisterInProcess(LPCWSTR winPath, const ModuleExport *exports, size_t count);
void ModuleUnregisterInProcess(LPCWSTR winPath);

// The host program's path as GetModuleFileNameW(null) answers it (the
// tools set the program they stand in for).
void ModuleSetHostPath(WStringView winPath);

// Copies a component built by this project (a file of
// <build dir>/components) into a folder of the machine, the driver
// directory by default, keeping its file name.
bool ModuleInstallComponent(const std::string &componentsDir, std::string_view fileName,
                            LPCWSTR winFolder = nullptr);

// Failure switches of the components: a test names a component and a
// point of failure; the component asks. Stored under the machine root so
// that every process of the machine sees them.
bool ComponentSetFailure(std::string_view component, std::string_view point, bool fail);
bool ComponentShouldFail(std::string_view component, std::string_view point);
// True when any switch of the component is set. A shared object loaded
// while one is hides each export named by a switch "missing-<export>".
bool ComponentHasSwitches(std::string_view component);
// Changes whenever this process sets or clears a switch. A component that
// asks on every call of a busy path keeps the answers it got until this
// changes; a switch another process sets is then seen at its next full
// check (a new document, say).
uint64_t ComponentFailureStamp();

}  // namespace plat
