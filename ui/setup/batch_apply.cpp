// The default settings file of a batch section, or of the common INI when
// no batch section applies, and the markers that keep either from being
// applied twice.
#include <cstring>

#include "data/settings_layout.h"
#include "plat/files.h"
#include "plat/memory.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/work_area.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/os_query.h"
#include "settings/state_flags.h"
#include "settings/work_area.h"
#include "storage/item_persistence.h"
#include "storage/preset_install.h"
#include "storage/saved_lists.h"
#include "storage/settings_files.h"
#include "ui/framework/driver_env.h"
#include "ui/framework/export_services.h"
#include "ui/framework/state_items.h"
#include "ui/framework/ui_work_area.h"
#include "ui/setup/batch_install.h"
#include "ui/setup/batch_items.h"
#include "ui/setup/batch_text.h"
#include "ui/setup/default_paths.h"
#include "ui/setup/job_control_ui.h"
#include "ui/setup/default_settings_files.h"
#include "ui/setup/setup_files.h"
#include "ui/setup/setup_services.h"
#include "ui/setup/user_lists.h"
#include "ui/setup/work_dir_keys.h"

namespace {

using namespace batch;

constexpr UINT kPathChars = 260;
constexpr WORD kItemUIModeChange = 36;  // qdmUIModeChange
constexpr WORD kItemWmID = 118;         // qdmWmID
constexpr WORD kFreeSizeFirst = 935, kFreeSizeLast = 939;
// Kinds sent once a default settings file took hold. The mask holds the owner (0x2), user ID
// (0x8), user name (0x800) and network key (0x2000) kinds but leaves out kKindUserCode (0x1),
// which InstBatchApply adds only under its own conditions.
constexpr DWORD kInstallKinds = 0x389E;
constexpr DWORD kRstLoadItems = 8;
constexpr DWORD kRstLoadFreeSize = 0x80;
constexpr DWORD kInstallFlags = PRESET_INST_INSTALL | PRESET_INST_REGISTER;
constexpr int kListLimit = 100;

UiWorkArea *Ui(DriverContext *context) { return context && context->work ? context->work->ui : nullptr; }


// The extension after the file name's last dot has 1 to 3 characters;
// with `rsb` it must also be "rsb" in any case.
bool ExtensionFits(LPCWSTR path, bool rsb) {
  LPCWSTR dot = nullptr;
  for (LPCWSTR p = path; *p; ++p) {
    // A separator forgets any dot seen so far, so a dot in a directory name is not taken for the
    // extension: "C:\a.b\file" has none and is refused.
    if (*p == u'\\' || *p == u'/') dot = nullptr;
    if (*p == u'.') dot = p;
  }
  if (!dot) return false;
  const int n = lstrlenW(dot + 1);
  // "x.rst" gives 3 and fits, while "x." gives 0 and "x.html" gives 4, and both are refused.
  if (n < 1 || n > 3) return false;
  return !rsb || lstrcmpiW(dot + 1, u"rsb") == 0;
}

// "DefaultRst" of a section made a full path; false when absent or empty.
bool ReadDefaultRst(LPCWSTR ini, LPCWSTR section, LPWSTR path, DriverContext *context) {
  if (!IniGetStringChecked(ini, section, u"DefaultRst", path)) return false;
  SettingsMakeFullPath(path, context);
  return path[0] != 0;
}

// Both installs run even when the first fails, because the results are combined only afterwards.
// The answer is 1 only if both succeeded.
int InstallPresetsAndQuality(LPCWSTR file, LPCWSTR lang, DWORD flags, DriverContext *context) {
  const int presets = PresetInstallFiles(file, lang, flags, context, 0, nullptr);
  const int quality = InstQualityFiles(file, lang, flags, context);
  return presets && quality;
}

// The identity values a loaded file must not take away.
struct KeptIdentity {
  // The text buffers are larger than the limits InstUserIdentity enforces (8, 16, 32 and 128), so
  // a value taken from the batch section comes back uncut.
  WCHAR userID[16];
  WCHAR owner[24];
  WCHAR networkKey[40];
  WCHAR userName[136];
  ULONG_PTR authMode;
  ULONG_PTR secureMode;
};

void GetText(DriverContext *context, WORD id, LPWSTR text, DWORD capacity) {
  // Emptied first, so that an item which yields nothing reads as empty text. The last character is
  // then forced to zero, whatever the getter wrote.
  text[0] = 0;
  ItemGetString(context, ItemFindDescriptor(context, id), text, capacity);
  text[capacity - 1] = 0;
}

void SetText(DriverContext *context, WORD id, LPCWSTR text) {
  ItemSetString(context, ItemFindDescriptor(context, id), text);
}

void LoadFreeSizes(LPCWSTR file, LPCWSTR lang, DriverContext *context) {
  const int count = int(IniGetInt(lang, u"FreeSizeCount", 0, file));
  WCHAR section[64];
  for (int i = 0; i < count && i < FREE_SIZE_SLOTS; ++i) {
    // The five items are shared by all slots and are zeroed before each load, so a value that a
    // section does not set cannot carry over from the slot before.
    for (WORD id = kFreeSizeFirst; id <= kFreeSizeLast; ++id) ItemSetValue(context, id, 0);
    FreeSizeFormatSection(section, i, context);
    if (LoadFileSection(context, file, section, kRstLoadFreeSize)) FreeSizeSave(context, i);
  }
}

void LoadStamps(LPCWSTR file, LPCWSTR lang, DriverContext *context) {
  const int count = StampCountInFile(file, lang, context);
  if (count <= 0) return;
  // The stamp count is only ever raised. A queue with more stamps than the file keeps its surplus
  // entries.
  if (StampGetCount(context) < count) StampSetCount(context, count);
  // The selected watermark is remembered here and put back after the loop, so that loading the
  // file's stamps does not change the selection.
  const ULONG_PTR wmID = ItemGetValue(context, kItemWmID);
  for (int i = 0; i < count && i < kListLimit; ++i)
    if (StampLoadFromFileAt(file, i, context)) StampSave(context, i);
  ItemSetValue(context, kItemWmID, wmID);
}

// A user code of the file's language section that the plug-in may take:
// digits only, at most 8.
bool FileHasUserCode(LPCWSTR file, LPCWSTR lang, DriverContext *context) {
  LPCWSTR key = ItemGetKeyName(context, kItemUserCode);
  if (!key || !key[0]) return false;
  WCHAR code[12];
  // Twelve characters leave room to see that a code is too long: nine digits return 9 and are
  // refused, and a value of eleven or more is reported as 12.
  const DWORD n = BatchReadKey(file, lang, key, code, 12);
  return n > 0 && n <= 8 && !BatchIsAbsent(code) && BatchIsDigits(code);
}

// Records the outcome in the batch INI, the driver INI and the printer data. The read-only
// attribute goes first, since the writes to the batch INI depend on it. The file's name is kept as
// "DefaultRstName", and "DefaultRst" is then deleted so that InstBatchHasWork no longer counts it
// as work.
void MarkApplied(LPCWSTR ini, LPCWSTR section, LPCWSTR file, DriverContext *context) {
  ClearReadOnly(ini);
  InstBatchMarkDone(ini, section, 1);
  InstMarkBatchDone(GetDriverIniPath(context), section, 1, TRUE, context);
  IniWriteString(section, u"DefaultRstName", file, ini);
  IniWriteString(section, u"DefaultRst", nullptr, ini);
}

}  // namespace

// Only the presets and quality files of the default settings file are installed here, and their
// result does not change the answer. "DefaultRst" stays in the section for InstBatchApply, which
// loads the settings themselves. The user code and identity keys are handled with or without such
// a file.
int InstBatchSetup(DriverContext *context) {
  if (!context || !Ui(context)) return 0;
  WCHAR ini[kPathChars];
  InstBatchIniPathFill(ini);
  if (!FileExists(ini)) return 0;
  LPCWSTR section = GetIniSectionName(context);
  int answer = 1;
  if (InstBatchHasWork(ini, section)) {
    WCHAR file[kPathChars];
    if (ReadDefaultRst(ini, section, file, context)) {
      InstallPresetsAndQuality(file, GetRsdSectionName(context), PRESET_INST_INSTALL | PRESET_INST_COPY, context);
    } else {
      // InstBatchApply gives up on a section without "DefaultRst", except on its terminal server
      // path, and would never reach its own marking. The section is therefore marked done here.
      ClearReadOnly(ini);
      InstBatchMarkDone(ini, section, 1);
      InstMarkBatchDone(GetDriverIniPath(context), section, 1, TRUE, context);
      answer = 0;
    }
  }
  int applied = 0;
  InstUserCode(ini, section, &applied, context);
  InstUserIdentity(ini, section, context);
  // The applied value is 0 only when "SetUserCode" was absent, so a refused code also raises this
  // flag.
  Ui(context)->batchUserCodeApplied = (applied || StateGetFlagA(context)) ? 1 : 0;
  WCHAR common[kPathChars] = {};
  if (context->printer && GetCommonIniPathFor(context->printer, common, 0)) InstSpoolDirectory(common, section, context);
  InstSpoolDirectory(ini, section, context);
  return answer;
}

// Takes a copy of the settings, loads the file over them, puts the kept identity back and installs
// the presets; if the install fails, the copy is restored. InstUserIdentity and InstUserCode must
// have run before, because the bits and the flag they leave in the work area decide which values
// outlive the file.
int InstBatchApply(DWORD flags, DriverContext *context, int installPass) {
  if (!context || !context->settings || !Ui(context)) return 0;
  WCHAR ini[kPathChars];
  InstBatchIniPathFill(ini);
  LPCWSTR section = GetIniSectionName(context);
  const bool work = InstBatchHasWork(ini, section) != FALSE;
  const bool terminal = OsIsTerminalServerCached(context->printer) != FALSE;
  // Without work, only an install pass on a terminal server whose section already carries a
  // nonzero "BatchInstallDone" goes on. The file then comes from PresetDefaultRstPath instead of
  // the section.
  if (!work && !(installPass && terminal && IniGetInt(section, u"BatchInstallDone", 0, ini) != 0)) return 0;

  WCHAR file[kPathChars] = {};
  if (terminal && !work) {
    if (!PresetDefaultRstPath(file, context)) return 0;
  } else if (!IniGetStringChecked(ini, section, u"DefaultRst", file)) {
    return 0;
  }
  SettingsMakeFullPath(file, context);
  LPCWSTR lang = GetRsdSectionName(context);
  UiWorkArea *ui = Ui(context);
  int answer = 0;
  if (lang && lang[0] && ExtensionFits(file, false) && FileExists(file)) {
    // Both buffers are obtained before the first change, so a failed allocation can still leave
    // the settings and the INI as they were.
    BYTE *copy = static_cast<BYTE *>(GlobalAlloc(GPTR, kDmSettingsBufferSize));
    auto *kept = static_cast<KeptIdentity *>(GlobalAlloc(GPTR, sizeof(KeptIdentity)));
    if (!copy || !kept) {
      // Out of memory: nothing applied, nothing written.
      if (copy) GlobalFree(copy);
      if (kept) GlobalFree(kept);
      return 0;
    }
    std::memcpy(copy, context->settings, kDmSettingsBufferSize);
    GetText(context, kItemUserID, kept->userID, 16);
    GetText(context, kItemOwnerName, kept->owner, 24);
    GetText(context, kItemNetworkKey, kept->networkKey, 40);
    GetText(context, kItemUserName, kept->userName, 136);
    kept->authMode = ItemGetValue(context, kItemAuthMode);
    kept->secureMode = ItemGetValue(context, kItemSecureMode);

    RstLoadSettingsFile(context->printer, file, kRstLoadItems, context);
    RstTransferPrnSection(file, kRstLoadItems, context);
    DmSetPresentUIMode(context, ItemGetValue(context, kItemUIModeChange) ? 1 : 0);
    // A user ID or owner the queue already has wins over the file's. The network key and user name
    // are put back only if batch keys set them: bits 0x07 restore the key and leave the file's
    // user name. A cleared key has 0x0F, which includes BATCH_ID_KEY_SET, so its empty text also
    // replaces the file's key.
    if (kept->userID[0]) SetText(context, kItemUserID, kept->userID);
    if (kept->owner[0]) SetText(context, kItemOwnerName, kept->owner);
    const BYTE bits = ui->batchIdentityBits;
    if (bits & BATCH_ID_KEY_SET) SetText(context, kItemNetworkKey, kept->networkKey);
    if (bits & BATCH_ID_USER_SET) SetText(context, kItemUserName, kept->userName);

    RstTransferPrnSection(file, kRstLoadItems, context);
    if (InstallPresetsAndQuality(file, lang, flags | kInstallFlags, context)) {
      answer = 1;
    } else {
      // Undoes everything written into the settings buffer since the copy was taken, the loaded
      // file and the restored texts alike.
      std::memcpy(context->settings, copy, kDmSettingsBufferSize);
    }
    if (bits & BATCH_ID_MODE) ItemSetValue(context, kItemAuthMode, kept->authMode);
    if (bits & BATCH_ID_SECURE_MODE) ItemSetValue(context, kItemSecureMode, kept->secureMode);
    SettingsWriteDefaultPaths(context, DEFAULT_PATHS_RST, file);
    // The copies hold the network key and the user name.
    BatchWipe(copy, kDmSettingsBufferSize);
    BatchWipe(kept, sizeof(KeptIdentity));
    GlobalFree(copy);
    GlobalFree(kept);
  }

  if (answer) {
    LoadFreeSizes(file, lang, context);
    LoadStamps(file, lang, context);
    DWORD kinds = kInstallKinds;
    // The file's user code counts only when InstUserCode neither set nor cleared one. "DefaultRst"
    // must still be in the section at this point, so this test has to stay ahead of MarkApplied,
    // which deletes it.
    if (ui->batchCodeFlag == 0 && BatchKeyPresent(ini, section, u"DefaultRst", true) &&
        FileHasUserCode(file, lang, context)) {
      DmSetPrintLog(context, 0);
      kinds |= kKindUserCode;
    }
    JobCtlSendKinds(context, kinds);
    JobCtlStoreKindItems(context, kinds);
    ClearReadOnly(ini);
    InstMarkDrvInstSet(ini, section, 1);
    if (kinds & kKindUserCode) {
      ItemStoreToPrinterData(context->printer, context, ItemFindDescriptor(context, kItemLogCodeUse));
      ItemStoreToPrinterData(context->printer, context, ItemFindDescriptor(context, kItemLogCode));
    }
  }
  // Reached with answer 0 as well, for a missing file, an unfit extension or a failed install. The
  // section is then marked and its "DefaultRst" removed all the same, so the same file is not
  // tried again at the next call.
  MarkApplied(ini, section, file, context);
  return answer;
}

// Looks in the common INI under the language section, not under the queue's name, and accepts only
// an "rsb" file. The answer is 1 in every case; success or failure shows only in the markers.
int InstApplyCommonDefaultRst(DWORD flags, int installType, DriverContext *context) {
  if (!context) return 1;
  LPCWSTR section = GetIniSectionName(context);
  WCHAR common[kPathChars] = {}, file[kPathChars] = {};
  LPCWSTR lang = GetRsdSectionName(context);
  // Without such a file nothing is written: a plain queue stays as it is.
  bool found = false, ok = false;
  if (context->printer && GetCommonIniPathFor(context->printer, common, 0) && lang && lang[0] &&
      ReadDefaultRst(common, lang, file, context) && ExtensionFits(file, true) && FileExists(file)) {
    found = true;
    // The presets are not installed when the transfer fails. Either failure is recorded below as a
    // "BatchInstallDone" of 0.
    ok = RstTransferPrnSection(file, kRstLoadItems, context) &&
         InstallPresetsAndQuality(file, lang, flags | PRESET_INST_REGISTER, context);
  }
  if (found) {
    InstMarkBatchDone(GetDriverIniPath(context), section, ok ? 1 : 0, installType != 2, context);
    if (ok)
      DmSetBatchInst(context, 1);
    else
      DmSetBatchRstOkOff(context);
    SettingsWriteDefaultPaths(context, DEFAULT_PATHS_RST, file);
  }
  WCHAR ini[kPathChars];
  InstBatchIniPathFill(ini);
  if (ini[0] && section && section[0] && FileExists(ini)) {
    // Removes what an earlier batch run left in the queue's section. Without a "BatchInstallDone"
    // there, the terminal server path of InstBatchApply no longer opens for this queue.
    IniWriteString(section, u"DefaultRstName", nullptr, ini);
    IniWriteString(section, u"BatchInstallDone", nullptr, ini);
  }
  return 1;
}
