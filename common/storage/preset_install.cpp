// Install-time default presets: work copies of the shipped settings files,
// their registration in the printer's preset list, and the pruning of list
// entries whose files no longer apply.
#include "storage/preset_install.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "data/model_tables.h"
#include "model/model_queries.h"
#include "model/condition_evaluator.h"
#include "model/feature_switches.h"
#include "plat/memory.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/fixed_tables.h"
#include "settings/ini_access.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/settings_file_applicability.h"
#include "settings/work_area.h"
#include "storage/ini_text.h"
#include "storage/saved_lists.h"
#include "storage/settings_file_section.h"
#include "storage/settings_files.h"

namespace {
constexpr UINT kPath = 260;
constexpr DWORD kMaxEntries = 65534;
constexpr DWORD kAbsentCount = 0xFFFF;
constexpr DWORD kPresetCheckFlags = RST_READ | RST_PRESET | RST_COMPLETE;
constexpr WORD kItemPresetNo = 37;  // qdmPresetNo

// Entry n of the setup file, its folder macros expanded.
bool ShippedPath(LPCWSTR setup, LPCWSTR section, int n, LPWSTR path260, DriverContext *context) {
  return SetupFileEntryPath(setup, section, "Deficonfiles", DWORD(n), path260, context) != FALSE;
}

// The work copy holds a header of this model, language and version.
bool WorkCopyCurrent(LPCWSTR work, DriverContext *context) {
  // A work copy that cannot be loaded counts as not current, so PresetInstallFiles merges it anew
  // from the shipped file.
  RstText text;
  text.data = IniTextLoadFile(work, FALSE);
  if (!text.data) return false;
  WCHAR section[kPath];
  RstChooseSection(context, kPresetCheckFlags, section);
  uint32_t offset = 0;
  const char *body = IniTextFindSection(section, text.data);
  return RstCheckHeader(work, section, kPresetCheckFlags, context, body, nullptr, &offset, FALSE) != 0;
}

// The data-file option behind the preset choice of the document sheet: the
// control that places qdmPresetNo on its page, and the keyword bound to it
// (or named by its symbol when no sheet has bound one yet). A model whose
// pages do not show the choice has no option to ask.
const MdImKeyword *PresetControlOption(DriverContext *context) {
  // Any missing link from item to page to control gives null, which PresetFileAcceptable takes as
  // nothing to refuse.
  const ItemPageControlRow *row = ItemPageControlFind(kItemPresetNo);
  const PageRecord *page = row ? GroupFind(context, row->page) : nullptr;
  const ItemControl *control = page ? GroupFindOptionByKey(context, page, row->control) : nullptr;
  if (!control) return nullptr;
  if (control->Node) return static_cast<const MdImKeyword *>(control->Node);
  return MdFindKeywordNode(WORD(control->Symbol), context);
}

}  // namespace

// The caller's buffer must hold 32 characters: at most 20 from the stem, 10 digits of a 32-bit
// number and the terminator make 31. The stem "Deficonfiles" with n = 3 gives "Deficonfiles3".
// Each byte is widened by itself, which suits plain ASCII stems.
LPWSTR SetupFileEntryKey(LPWSTR key32, const char *stem, DWORD n) {
  char ansi[32];
  std::snprintf(ansi, sizeof ansi, "%.20s%u", stem, unsigned(n));
  int i = 0;
  for (; ansi[i]; ++i) key32[i] = WCHAR(ansi[i]);
  key32[i] = 0;
  return key32;
}

// The macros are expanded before the folder check, since only the expanded path shows where the
// file lies. After FALSE the buffer may still hold the refused text, so callers go by the result
// alone.
BOOL SetupFileEntryPath(LPCWSTR setup, LPCWSTR section, const char *stem, DWORD n, LPWSTR path260,
                        DriverContext *context) {
  WCHAR key[32];
  SetupFileEntryKey(key, stem, n);
  if (!IniGetString(section, key, u"", path260, kPath, setup) || !path260[0]) return FALSE;
  if (!PathExpandFileName(path260, kPath, context)) return FALSE;
  // The setup file is the user's to write: the entry is taken only inside
  // the settings folders.
  return PathIsInSettingsFolders(path260, context);
}

BOOL PresetDefaultRstPath(LPWSTR destination, DriverContext *context) {
  if (!destination || !context) return FALSE;
  destination[0] = 0;
  LPCWSTR ini = GetDriverIniPath(context);
  if (!PathIsAbsolute(ini)) return FALSE;
  if (!IniGetString(GetIniSectionName(context), u"DefaultRst", u"", destination, kPath, ini) || !destination[0])
    return FALSE;
  if (!PathIsAbsolute(destination) || !PathIsInSettingsFolders(destination, context)) {
    destination[0] = 0;
    return FALSE;
  }
  return TRUE;
}

BOOL PresetReadNameComment(LPCWSTR file, LPCWSTR section, LPWSTR name260, LPWSTR comment260) {
  if (!name260 || !comment260) return FALSE;
  name260[0] = comment260[0] = 0;
  const BOOL name = IniGetStringChecked(file, section, u"setname", name260);
  const BOOL comment = IniGetStringChecked(file, section, u"setcomment", comment260);
  return name && comment;
}

// Compares file names without their folders, by the first eight characters and ignoring case, so
// "abcdefgh1.rsr" matches "ABCDEFGH2.rsr". With build feature 16 on and a name given, equal first
// 36 characters of the preset names are enough as well. The first match wins, and index is written
// only then.
BOOL PresetFindInList(LPCWSTR workCopy, LPCWSTR name, int recordCount, const PresetListRecord *records, int *index) {
  if (!workCopy || !records) return FALSE;
  const WStringView mine(PathFileNamePart(workCopy));
  const bool byName = BuildFeatureEnabled(16) && name;
  for (int i = 0; i < recordCount; ++i) {
    const WStringView theirs(PathFileNamePart(records[i].file));
    if (plat::EqualNoCase(mine.substr(0, 8), theirs.substr(0, 8)) ||
        (byName && plat::EqualNoCase(WStringView(name).substr(0, 36), WStringView(records[i].name).substr(0, 36)))) {
      if (index) *index = i;
      return TRUE;
    }
  }
  return FALSE;
}

// Judges a file by importing it into the context's live settings, asking the option behind the
// preset choice whether its conditional value is above 0, and putting the old settings back.
BOOL PresetFileAcceptable(LPCWSTR file, DriverContext *context) {
  if (!context || !context->settings || !context->work) return FALSE;
  // A list entry the user may have pointed anywhere is not read.
  if (!PathIsInSettingsFolders(file, context)) return TRUE;
  const DWORD bytes = context->work->settingsBytes;
  BYTE *kept = static_cast<BYTE *>(GlobalAlloc(GMEM_FIXED, bytes));
  if (!kept) return FALSE;
  // From here to the restoring copy there must be no early return, or the context would keep the
  // tried file's settings. The import status is saved alongside because the import replaces it.
  std::memcpy(kept, context->settings, bytes);
  const DWORD status = LastImportStatus(context);
  RstImportFile(context->printer, file, kPresetCheckFlags & ~RST_READ, context);
  BOOL accept = TRUE;
  if (!(LastImportStatus(context) & 1)) {
    const MdImKeyword *keyword = PresetControlOption(context);
    if (keyword && MdKeywordConditionalValue(keyword, context) > 0) accept = FALSE;
  }
  std::memcpy(context->settings, kept, bytes);
  LastImportStatusSet(context, status);
  GlobalFree(kept);
  return accept;
}

// Walks the setup file's entries from 1 and, as the flags say, registers, rebuilds, copies or
// deletes each work copy. The stages run in that order for an entry, so a deletion undoes what the
// others put on disk. Bad arguments give 0, a setup list without entries gives 1.
int PresetInstallFiles(LPCWSTR setup, LPCWSTR section, DWORD flags, DriverContext *context, int recordCount,
                       PresetListRecord *records) {
  if (!context || !setup || !section) return 0;
  LPCWSTR ini = GetDriverIniPath(context);
  if (!PathIsAbsolute(ini)) return 0;
  WCHAR driverIni[kPath];
  lstrcpynW(driverIni, ini, kPath);
  const bool install = flags & PRESET_INST_INSTALL;
  // Registering starts from an empty list unless KEEP_LIST is set or INSTALL and CHECKED come
  // together. The count is read after the clearing, since PRESET_LIST_LIMIT applies to what is
  // still listed.
  if ((flags & PRESET_INST_REGISTER) && !(flags & PRESET_INST_KEEP_LIST) &&
      (!install || !(flags & PRESET_INST_CHECKED))) {
    SetListClear(context);
  }
  int count = PresetGetCount(context);
  DWORD entries = IniGetInt(section, u"NumDeficonfiles", 0, setup);
  if (entries == 0 || entries == kAbsentCount) return 1;
  if (entries > kMaxEntries) entries = kMaxEntries;

  int result = 1;
  for (DWORD i = 1; i <= entries; ++i) {
    WCHAR shipped[kPath], work[kPath];
    if (!ShippedPath(setup, section, int(i), shipped, context)) continue;
    if (!RstWorkCopyPath(work, shipped, kPath, context)) continue;

    if (flags & PRESET_INST_REGISTER) {
      WCHAR name[kPath], comment[kPath];
      PresetReadNameComment(shipped, section, name, comment);
      bool add = false, refresh = false;
      if (flags & PRESET_INST_CHECKED) {
        if (RstFileEnabledForDriver(shipped, context) && RstConditionsHold(shipped, context) &&
            RstFileWatermarkOff(shipped, context)) {
          if (install) {
            // Without INSTALL, a checked preset joins a kept list only when it is not the setup
            // file's first entry and has no match in records. PresetInstallDefaultsConfirmed
            // passes the list as it was before pruning, so an entry just dropped still counts as a
            // match and is not added back.
            add = true;
          } else if ((flags & PRESET_INST_KEEP_LIST) && i != 1 &&
                     !PresetFindInList(work, name, recordCount, records, nullptr)) {
            add = refresh = true;
          }
        }
      } else {
        add = RstFileEnabledForDriver(shipped, context) != FALSE;
      }
      if (add) {
        // With 16 presets listed, 17 exceeds the limit and the loop ends, so this entry and the
        // later ones are not rebuilt, copied or deleted either.
        if (count + 1 > PRESET_LIST_LIMIT) break;
        PresetListAddFile(driverIni, work, name, comment, flags, context);
        ++count;
        // A newly added preset may meet a work copy already on disk; that copy is merged anew only
        // when its header no longer fits.
        if (refresh && !WorkCopyCurrent(work, context)) RstMergeFile(work, shipped, RST_PRESET, context);
      }
      if (flags & PRESET_INST_REBUILD) RstMergeFile(work, shipped, RST_PRESET, context);
    }

    if (flags & PRESET_INST_COPY) {
      int copied = FileInstallFromDriverDir(shipped, nullptr, 2, context);
      if (!copied && install) copied = FileInstallFromDriverDir(shipped, nullptr, 2, context);
      // When installing, a missing work copy is first seeded from the driver directory under the
      // shipped file's name. It is then merged if it has no version, and counts as success
      // whatever copied says. For an existing one the copy result counts. Each entry overwrites
      // result, so the last one to get here decides the answer.
      if (!FileExists(work)) {
        if (install) FileInstallFromDriverDir(work, PathFileNamePart(shipped), FILE_INSTALL_IF_MISSING, context);
        if (!RstHasVersion(work, context)) RstMergeFile(work, shipped, RST_PRESET, context);
        result = 1;
      } else {
        result = copied;
        if (!(flags & PRESET_INST_NO_REFRESH)) RstMergeFile(work, shipped, RST_PRESET, context);
      }
    }
    if (flags & PRESET_INST_DELETE) FileDelete(work);
  }
  // The mark goes into the setup file itself and needs a nonzero result; the early return for an
  // empty setup list leaves it unwritten.
  if (install && result) IniWriteString(section, u"DrvInstPresetDone", u"1", setup);
  return result;
}

// Works on a copy of the list held in records: read, mark, confirm, clear, write back the entries
// kept, then add missing shipped presets through PresetInstallFiles. The returns of 0 up to the
// confirmation come before SetListClear, so the stored list survives them.
int PresetInstallDefaultsConfirmed(DriverContext *context, PresetDropConfirm confirm, void *data) {
  if (!context) return 0;
  LPCWSTR ini = GetDriverIniPath(context);
  if (!PathIsAbsolute(ini)) return 0;
  WCHAR driverIni[kPath];
  lstrcpynW(driverIni, ini, kPath);
  LPCWSTR printer = GetIniSectionName(context);
  WCHAR section[kPath];
  lstrcpynW(section, printer, kPath);

  const int listed = PresetGetCount(context);
  std::vector<PresetListRecord> records(size_t(listed > 0 ? listed : 0));
  for (int n = 0; n < listed; ++n) {
    PresetListRecord &r = records[size_t(n)];
    WCHAR key[LIST_KEY_CHARS];
    IniGetString(section, PresetFormatKey(key, n, PRESET_KEY_PATH), u"", r.file, kPath, driverIni);
    IniGetString(section, PresetFormatKey(key, n, PRESET_KEY_NAME), u"", r.name, 513, driverIni);
    IniGetString(section, PresetFormatKey(key, n, PRESET_KEY_COMMENT), u"", r.comment, 513, driverIni);
    // "photo.rsr" becomes "photo.rsd" here, the name by which its shipped file is looked up below.
    if (!PathReplaceExtension(r.defaultName, r.file, u"rsd")) r.defaultName[0] = 0;
    r.drop = 0;
  }

  WCHAR setup[kPath];
  if (!PresetDefaultRstPath(setup, context)) return 0;
  WCHAR language[8];
  lstrcpynW(language, GetRsdSectionName(context), 8);
  // A missing count ends the run, whereas a stored 0 goes on: no shipped names are collected, so
  // "rsr" entries stay and only other files are judged.
  const DWORD entries = IniGetInt(language, u"NumDeficonfiles", int(kAbsentCount), setup);
  if (entries == kAbsentCount) return 0;
  std::vector<WString> shipped;
  for (DWORD i = 1; i <= entries && i <= kMaxEntries; ++i) {
    WCHAR path[kPath];
    if (!ShippedPath(setup, language, int(i), path, context)) return 0;
    shipped.emplace_back(PathFileNamePart(path));
  }

  // A work copy ("rsr", as the installer names it) of a shipped preset
  // goes when its conditions no longer hold; any other file when it no
  // longer fits the printer. A file without an extension is not judged.
  bool marked = false;
  for (PresetListRecord &r : records) {
    int length = 0;
    LPCWSTR extension = PathExtensionPart(r.file, &length);
    if (length == 0) continue;
    if (length == 3 && extension[0] == u'r' && extension[1] == u's' && extension[2] == u'r') {
      const WStringView defaultName(PathFileNamePart(r.defaultName));
      for (const WString &name : shipped) {
        // Folders play no part in the match. A work copy that matches no shipped name stays
        // listed, as drop is set only after a match.
        if (!plat::EqualNoCase(defaultName, name)) continue;
        if (!(RstConditionsHold(r.file, context) && RstFileWatermarkOff(r.file, context))) r.drop = 1;
        break;
      }
    } else if (!PresetFileAcceptable(r.file, context)) {
      r.drop = 1;
    }
    marked = marked || r.drop;
  }
  // The confirmation is asked only when something is marked; with a null confirm the marked
  // entries go unasked.
  if (marked && confirm && !confirm(context, records.data(), listed, data)) return 0;
  SetListClear(context);
  for (const PresetListRecord &r : records) {
    if (!r.drop) SetListAppend(context, r.file, r.name, r.comment);
  }
  // KEEP_LIST is needed here: without it PresetInstallFiles would clear the entries just written
  // back.
  return PresetInstallFiles(setup, language, PRESET_INST_REGISTER | PRESET_INST_CHECKED | PRESET_INST_KEEP_LIST,
                            context, listed, records.data());
}

BOOL PresetInstallDefaults(DriverContext *context) {
  return PresetInstallDefaultsConfirmed(context, nullptr, nullptr) != 0 ? TRUE : FALSE;
}
