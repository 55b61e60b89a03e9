// Creation of the bidi switches INI beside the settings INI.
#include "ui/setup/bidi_ini_file.h"

#include "plat/file_security.h"
#include "plat/files.h"
#include "settings/paths.h"
#include "storage/bidi_switches.h"
#include "ui/setup/work_dir.h"

// Makes sure the bidi switches INI exists in the settings directory. An existing file keeps its
// content and has only its access list replaced, and without a descriptor it is not touched at
// all.
void BidiIniCreateFile(DriverContext *context) {
  WCHAR path[kPathCapacity] = {};
  if (!JoinSettingsDirPath(path, kPathCapacity, BIDI_INI_NAME, context)[0]) return;
  PSECURITY_DESCRIPTOR sd = BuildEveryoneFullAccessDescriptor();
  if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) {
    if (sd) SetFileSecurityW(path, DACL_SECURITY_INFORMATION, sd);
  } else {
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), sd, FALSE};
    // CREATE_ALWAYS would empty an existing file, so this call belongs behind the attribute check
    // above.
    HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, sd ? &attributes : nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      WriteFile(file, "\r\n", 2, &written, nullptr);
      CloseHandle(file);
    }
  }
  FreeDaclDescriptor(sd);
}
