// The device settings file KT00C172.txt: the resident items kept in its
// section "VORNRsdSection" beside each settings file saved from a file
// dialog, and the printer-level items written into the printer's default
// settings file when a sheet opens.
#include <cstring>

#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/sync.h"
#include "settings/work_area.h"
#include "storage/ini_text.h"
#include "storage/preset_install.h"
#include "storage/saved_lists.h"
#include "storage/settings_files.h"
#include "ui/framework/export_services.h"
#include "ui/pages/file_dialog_services.h"
#include "ui/setup/settings_file_ui.h"

namespace {

constexpr DWORD kResidentWrite = RST_RESIDENT | RST_WRITE;
constexpr DWORD kResidentRead = RST_RESIDENT | RST_READ | RST_COMPLETE;

void CopyName(LPWSTR to, LPCWSTR from) {
  DWORD i = 0;
  for (; from && from[i] && i + 1 < 260; ++i) to[i] = from[i];
  to[i] = 0;
}

// While a plain transfer runs, the driver's name stands for the printer's,
// as it does for the settings file it goes with.
class DriverNameInPlace {
 public:
  DriverNameInPlace(DriverContext *context, bool active) : work_(active ? context->work : nullptr) {
    if (!work_) return;
    GetPrinterNameCached(context);  // the name to put back must be known first
    std::memcpy(saved_, work_->printerName, sizeof saved_);
    WCHAR driver[260];
    CopyName(driver, GetDriverNameCached(context));
    CopyName(work_->printerName, driver);
  }
  ~DriverNameInPlace() {
    if (work_) std::memcpy(work_->printerName, saved_, sizeof saved_);
  }
  DriverNameInPlace(const DriverNameInPlace &) = delete;
  DriverNameInPlace &operator=(const DriverNameInPlace &) = delete;

 private:
  WorkArea *work_;
  WCHAR saved_[260];
};

int ResidentTransfer(HANDLE printer, LPCWSTR path, DWORD flags, DWORD kind, DriverContext *context) {
  if (!context || !context->work || !context->items) return 0;
  if (!SettingsLock(context)) return 0;
  int result;
  {
    const DWORD plain = (kind & RST_WRITE) ? RST_WRITE : RST_READ;
    DriverNameInPlace name(context, (flags & ~DWORD(plain | RST_COMPLETE)) == 0);
    WCHAR own[260];
    LPCWSTR target = JoinSettingsDirPath(own, 260, u"KT00C172.txt", context) && own[0] ? own : path;
    result = UiRstTransferSection(printer, target, flags | kind, context);
  }
  SettingsUnlock(context);
  return result;
}

}  // namespace

int RstWriteResidentFile(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context) {
  return ResidentTransfer(printer, path, flags, kResidentWrite, context);
}

// The device file is the driver's own: a mismatch there is not the user's
// to answer, so it is read without a message.
int RstReadDeviceFile(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context) {
  return ResidentTransfer(printer, path, flags, kResidentRead, context);
}

void RstWriteDefaultDeviceItems(DriverContext *context) {
  if (!context || !context->work || !context->items) return;
  WCHAR file[260];
  if (!PresetDefaultRstPath(file, context)) return;
  WCHAR section[LIST_KEY_CHARS];
  CopyName(section, SettingsLangSection(context));
  IniSectionBuffer header;
  uint32_t offset = 0;
  if (RstWriteHeader(file, &header, context, section, &offset, FALSE)) {
    // The header keys join the section's own keys, one by one.
    for (const char *line = header.data; line && line < header.data + offset && *line;) {
      uint32_t length = 0;
      const char *next = TextNextLine(line, &length);
      const char *equals = line;
      while (equals < next && *equals != '=') ++equals;
      WCHAR key[32] = {}, value[32] = {};
      for (int i = 0; line + i < equals && i < 31; ++i) key[i] = WCHAR(BYTE(line[i]));
      for (int i = 0; equals + 1 + i < next && equals[1 + i] != '\r' && equals[1 + i] != '\n' && i < 31; ++i)
        value[i] = WCHAR(BYTE(equals[1 + i]));
      if (key[0]) IniWriteString(section, key, value, file);
      line = next;
    }
  }
  IniSectionBufferFree(&header);
  constexpr DWORD kDeviceItems = RST_WRITE | RST_PRINTER_VARIANT;
  RstTransferItemRange(file, kDeviceItems, context, section, 10001, 10434);
  RstTransferItemRange(file, kDeviceItems, context, section, 1494, 1584);
}
