// The lock markers of an exported package: a preset or quality file that
// another printer installs must not carry the "<key>Lock" values that only
// this printer's locks gave meaning to. Failed deletions are ignored, as the
// package is complete without them.
#include "plat/wstr.h"
#include "settings/ini_access.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "storage/saved_lists.h"
#include "ui/pages/lock_module.h"
#include "ui/setup/scenario_export.h"

namespace {

// The items whose markers each lock leaves, in the order they are removed.
constexpr WORD kTrayItems[] = {13};         // dmDefaultSource
constexpr WORD kMediaItems[] = {54};        // qdmMediaType
constexpr WORD kNupItems[] = {56, 91, 92};  // qdmFuncSelectNup, qdmNUPPOSTKind, qdmNUPType
constexpr WORD kDuplexItems[] = {58, 94};   // qdmFuncSelectDuplex, qdmDuplexType
constexpr WORD kPrintTypeItems[] = {209};   // qdmPrnMethod
constexpr WORD kColorItems[] = {15};        // dmColor
constexpr WORD kHeaderFooterItems[] = {67,  100, 108, 109,  101, 111, 102,
                                       112, 113, 114, 1008, 115, 116};  // qdmFuncSelectMargin .. qdmHFFontPoint
constexpr WORD kResolutionItems[] = {152, 38, 39};  // qdmDstResolutionBoth, qdmDstResolutionW, qdmDstResolutionH

struct LockGroup {
  BOOL (*active)(DriverContext *);
  const WORD *items;
  int count;
};

template <size_t N>
constexpr LockGroup Group(BOOL (*active)(DriverContext *), const WORD (&items)[N]) {
  return {active, items, int(N)};
}

const LockGroup kPresetLocks[] = {
    Group(LockTrayActive, kTrayItems),
    Group(LockMediaActive, kMediaItems),
    Group(LockNupKindActive, kNupItems),
    Group(LockDuplexActive, kDuplexItems),
    Group(LockPrintTypeActive, kPrintTypeItems),
    Group(LockColorActive, kColorItems),
    Group(LockHeaderFooterActive, kHeaderFooterItems),
};
const LockGroup kQualityLocks[] = {Group(LockResolutionActive, kResolutionItems)};

// Counter of six characters, position character, '.', three letters.
constexpr int kTailChars = 11;

void RemoveMarkers(DriverContext *context, LPCWSTR file, const LockGroup &group) {
  LPCWSTR section = GetRsdSectionName(context);
  for (int i = 0; i < group.count; ++i) {
    LPCWSTR key = ItemGetKeyName(context, group.items[i]);
    if (!key) continue;
    WCHAR marker[LIST_KEY_CHARS];
    const int used = lstrlenW(key);
    if (used + 5 > int(LIST_KEY_CHARS)) continue;
    lstrcpynW(marker, key, int(LIST_KEY_CHARS));
    lstrcpynW(marker + used, u"Lock", 5);
    IniWriteString(section, marker, nullptr, file);
  }
}

// Each list file of the package: the path's position character set to that
// of entry k and its extension to `extension`.
template <size_t N>
void RemoveFromFiles(DriverContext *context, LPWSTR file, int count, LPCWSTR extension, const LockGroup (&locks)[N]) {
  const int length = lstrlenW(file);
  for (int k = 0; k < count; ++k) {
    const WCHAR position = ScenarioPositionChar(k);
    if (!position) return;
    file[length - 5] = position;
    lstrcpynW(file + length - 3, extension, 4);
    for (const LockGroup &group : locks)
      if (group.active(context)) RemoveMarkers(context, file, group);
  }
}

// A copy of the package's path; false when it is too short to hold the
// counter, position and extension.
bool CopyPath(LPCWSTR path, LPWSTR copy) {
  if (!path) return false;
  lstrcpynW(copy, path, int(kScenarioPathChars));
  return lstrlenW(copy) >= kTailChars && copy[lstrlenW(copy) - 4] == u'.';
}

}  // namespace

void LockMarkersRemovePresets(DriverContext *context, LPCWSTR path) {
  WCHAR file[kScenarioPathChars];
  if (!context || !CopyPath(path, file)) return;
  RemoveFromFiles(context, file, PresetGetCount(context), u"rsd", kPresetLocks);
}

void LockMarkersRemoveQuality(DriverContext *context, LPCWSTR path) {
  WCHAR file[kScenarioPathChars];
  if (!context || !CopyPath(path, file)) return;
  ScenarioNameIncrement(file + lstrlenW(file) - kTailChars);
  RemoveFromFiles(context, file, QualityGetCount(context), u"rsq", kQualityLocks);
}
