// The shipped quality sets of a setup file: each listed file brought from
// the driver directory, its work copy ("rsr") in the settings folder kept
// in step with it, and the sets registered in the printer's quality list.
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "storage/preset_install.h"
#include "storage/saved_lists.h"
#include "storage/settings_files.h"
#include "ui/setup/default_settings_files.h"
#include "ui/setup/user_lists.h"

namespace {

constexpr UINT kPath = kPathCapacity;
constexpr DWORD kAbsentCount = 0xFFFF;
constexpr DWORD kLastEntry = 0xFFFE;
constexpr int kFileCopy = 2;

// Brings the listed file from the driver directory. A target that is
// already as new as the driver's file counts as brought: the file is in
// place, which is what the copy is for.
bool BringListed(LPCWSTR listed, bool retry, DriverContext *context) {
  if (FileInstallFromDriverDir(listed, nullptr, kFileCopy, context)) return true;
  if (retry && FileInstallFromDriverDir(listed, nullptr, kFileCopy, context)) return true;
  WCHAR source[kPath];
  lstrcpynW(source, GetDriverDirFilePath(context, PathFileNamePart(listed)), int(kPath));
  return source[0] && FileCompareWriteTime(source, listed, 1);
}

}  // namespace

int InstQualityFiles(LPCWSTR setup, LPCWSTR section, DWORD flags, DriverContext *context) {
  if (!setup || !section || !context || !context->work) return 0;
  if (flags & QUALITY_INST_REGISTER) QualityResetCount(context);
  DWORD count = IniGetInt(section, u"NumDefqualityfiles", int(kAbsentCount), setup);
  if (count == 0 || count == kAbsentCount) return 1;
  if (!PathIsAbsolute(GetDriverIniPath(context))) return 0;
  if (count > kLastEntry) count = kLastEntry;
  const bool install = flags & QUALITY_INST_INSTALL;

  bool failed = false;
  for (DWORD i = 1; i <= count; ++i) {
    WCHAR listed[kPath], work[kPath];
    if (!SetupFileEntryPath(setup, section, "Defqualityfiles", i, listed, context)) continue;
    if (!RstWorkCopyPath(work, listed, kPath, context)) continue;

    if (flags & QUALITY_INST_REGISTER) {
      WCHAR name[kPath];
      QualityReadFileName(listed, section, name);
      // The list holds so many sets; the files are still kept in step.
      if (QualityGetCount(context) < kQualityListLimit) QualityAddNamed(work, name, context);
      if (flags & QUALITY_INST_MERGE) RstMergeFile(work, listed, RST_QUALITY, context);
    }

    if (flags & QUALITY_INST_COPY) {
      if (!BringListed(listed, install, context)) failed = true;
      if (!FileExists(work)) {
        if (install && !FileInstallFromDriverDir(work, PathFileNamePart(listed), FILE_INSTALL_IF_MISSING, context))
          failed = true;
        if (!RstHasVersion(work, context)) RstMergeFile(work, listed, RST_QUALITY, context);
      } else if (!(flags & QUALITY_INST_NO_MERGE)) {
        RstMergeFile(work, listed, RST_QUALITY, context);
      }
    }
    if (flags & QUALITY_INST_DELETE) FileDelete(work);
  }
  if (install && !failed) IniWriteString(section, u"DrvInstQualityDone", u"1", setup);
  return failed ? 0 : 1;
}
