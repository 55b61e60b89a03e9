// Settings files of any content imported into a context, and the install
// of shipped presets listed by a setup file of any content: whatever the
// lines hold, no item is written past its place, the settings buffer keeps
// this driver's shape, and an unloadable file is reported as such. The
// interface library's load takes the same bytes: a file it refuses leaves
// the settings as they were.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/settings_layout.h"
#include "fuzz_machine.h"
#include "plat/files.h"
#include "settings/driver_context.h"
#include "settings/item_rules.h"
#include "plat/dialog.h"
#include "plat/spooler.h"
#include "storage/preset_install.h"
#include "storage/settings_files.h"
#include "ui/setup/setup_services.h"

namespace {
constexpr char16_t kFile[] = u"C:\\fuzz\\in.rst";
// The import kinds callers use: plain, complete, preset apply, quality
// (with and without header check), stamp, free sizes, printer-level.
constexpr DWORD kFlagSets[] = {0, 0x8000, 0x8004, 0x10, 0x2010, 0x20, 0x80, 0x200, 0x100, 0x20000};
// The interface library's loads: whole file, preset, stamp.
constexpr DWORD kUiFlagSets[] = {0, 0x4, 0x20};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  vornfuzz::ModelContext();
  CreateDirectoryW(vornfuzz::kScratch, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  DriverContext *context = vornfuzz::ModelContext();
  CreateDirectoryW(vornfuzz::kScratch, nullptr);
  const uint8_t selector = vornfuzz::TakeByte(data, size);
  if (!vornfuzz::PutFile(kFile, data, size)) return 0;

  std::vector<BYTE> saved(context->settings, context->settings + kDmSettingsBufferSize);
  const DWORD flags = kFlagSets[selector % (sizeof kFlagSets / sizeof kFlagSets[0])];
  if ((selector & 0xC0) == 0x40) {
    const DWORD uiFlags = kUiFlagSets[selector % (sizeof kUiFlagSets / sizeof kUiFlagSets[0])];
    const int result = RstLoadSettingsFile(context->printer, kFile, uiFlags, context);
    const DWORD status = LastImportStatus(context);
    if (status > 3 || (result == 0 && status == 1)) std::abort();
    // A refused file (its header, a lock, or not loadable) changes nothing.
    if (status != 0 && std::memcmp(context->settings, saved.data(), saved.size()) != 0) std::abort();
    plat::ui::DialogLogsReset();
  } else if (selector & 0x80) {
    // The same bytes as a setup file: its entries name files that are
    // mostly absent or outside the settings folders.
    PresetInstallFiles(kFile, u"us", 0x1 | 0x2 | 0x40 | 0x80, context, 0, nullptr);
  } else {
    const int result = RstImportFile(context->printer, kFile, flags, context);
    const DWORD status = LastImportStatus(context);
    // Success is only ever reported for a file that was taken (a quality
    // set falls back to the driver's own copy when its header is refused).
    if (status > 3 || (result && status != 0 && !(flags & 0x10))) std::abort();
  }
  // No value of the file reaches the devmode's own size fields.
  const auto *now = reinterpret_cast<const DEVMODEW *>(context->settings);
  const auto *before = reinterpret_cast<const DEVMODEW *>(saved.data());
  if (now->dmSize != before->dmSize || now->dmDriverExtra != before->dmDriverExtra) std::abort();
  std::memcpy(context->settings, saved.data(), saved.size());
  return 0;
}
