#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../scripted_printer_fixture.h"
#include "../shown_boxes.h"
#include "model/hook_modules.h"
#include "plat/profile_ini.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "settings/ini_access.h"
#include "settings/resource_strings.h"
#include "settings/work_area.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "data/settings_layout.h"
#include "plat/spooler.h"
#include "plat/files.h"
#include "storage/saved_lists.h"
#include "ui/framework/sheet_services.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"
#include "ui/pages/lock_module.h"
#include "ui/pages/status_text.h"

namespace vorntest {
namespace {

using Text = std::u16string;

constexpr WORD kItemCopies = 12;
constexpr WORD kItemLockDefault = 10418;
constexpr WORD kItemLockTray = 10419;
constexpr WORD kItemLockNupKind = 10421;
constexpr WORD kItemLockNupKindAll = 10422;
constexpr WORD kItemLockResolution = 10425;
constexpr WORD kItemLockColor = 10426;
constexpr WORD kItemPrnMethod = 209;
constexpr WORD kItemLockPrnMethod = 689;
constexpr WORD kItemLock007Info = 1239;
constexpr WORD kItemLockResolutionBoth = 10434;

class LockModuleTest : public ScriptedPrinterTest {
 protected:
  void SetUp() override {
    ScriptedPrinterTest::SetUp();
    lstrcpynW(ini_, GetDriverIniPath(context_), 260);
  }
  void Set(WORD item, ULONG_PTR value) {
    ASSERT_NE(ItemFindDescriptor(context_, item), nullptr) << item;
    ItemSetValue(context_, item, value);
  }
  ULONG_PTR Get(WORD item) { return ItemGetValue(context_, item); }
  INT_PTR OpenLimitation(const std::string &script) {
    std::string error;
    EXPECT_TRUE(plat::ui::ScriptLoad(script, &error)) << error;
    const INT_PTR result = SubDialogOpen(context_, 4, 4031, nullptr);
    EXPECT_EQ(plat::ui::ScriptPending(), 0u) << script;
    return result;
  }
  Text Ini(LPCWSTR section, LPCWSTR key, LPCWSTR file) {
    WCHAR text[260] = {};
    GetPrivateProfileStringW(section, key, u"(none)", text, 260, file);
    return text;
  }
  WCHAR ini_[260] = {};
};

// With the document-defaults lock off the watermark and lock-restore
// commands are left to other modules; with it on they are answered.
TEST_F(LockModuleTest, CommandsUnansweredWithTheLockOff) {
  const WORD codes[] = {318, 322, 10002};
  Set(kItemLockDefault, 0);
  for (WORD code : codes) EXPECT_EQ(LockModuleQuery(context_, code, nullptr), 0u) << code;
  Set(kItemLockDefault, 1);
  for (WORD code : codes) EXPECT_EQ(LockModuleQuery(context_, code, nullptr), 1u) << code;
  EXPECT_EQ(LockModuleQuery(context_, 11922, nullptr), 0u) << "a command without an item";
  EXPECT_EQ(LockModuleQuery(context_, 317, nullptr), 0u);
  EXPECT_EQ(LockModuleQuery(context_, 312, nullptr), 1u);
}

// The locked print method follows the document's except the methods that
// are never locked.
TEST_F(LockModuleTest, PrintMethodsTwoFiveSevenAreNotRemembered) {
  const struct {
    ULONG_PTR method;
    bool remembered;
  } cases[] = {{1, true}, {2, false}, {3, true}, {5, false}, {7, false}, {9, true}, {0x102, false}};
  for (const auto &c : cases) {
    Set(kItemLockPrnMethod, 0x55);
    ItemWriteValue(context_, ItemFindDescriptor(context_, kItemPrnMethod), c.method);
    EXPECT_EQ(LockModuleQuery(context_, 326, nullptr), 1u);
    EXPECT_EQ(Get(kItemLockPrnMethod), c.remembered ? (c.method & 0xFF) : 0x55u) << c.method;
  }
}

// The reset to the printer's defaults keeps the two bidi flags.
TEST_F(LockModuleTest, ResetKeepsTheBidiFlags) {
  std::vector<BYTE> defaults(context_->settings, context_->settings + kDmTotalSize);
  PRINTER_INFO_8W info{reinterpret_cast<DEVMODEW *>(defaults.data())};
  ASSERT_TRUE(SetPrinterW(printer_, 8, reinterpret_cast<LPBYTE>(&info), 0));
  const ULONG_PTR copies = Get(kItemCopies);
  Set(kItemCopies, copies + 3);
  Set(730, 1);
  Set(742, 0x1C);
  EXPECT_EQ(LockModuleQuery(context_, 323, nullptr), 1u);
  EXPECT_EQ(Get(kItemCopies), copies);
  EXPECT_EQ(Get(730), 1u);
  EXPECT_EQ(Get(742), 0x1Cu);
}

// Event 61 writes each stored watermark into its lock section (and leaves
// the settings as they were); event 62 removes the sections; with no
// stored watermark nothing is written.
TEST_F(LockModuleTest, WatermarkLockSectionsWrittenAndRemoved) {
  WCHAR section[LIST_KEY_CHARS];
  StampFormatSection(section, 0, context_);
  const Text first = Text(section) + u"Lock";
  StampFormatSection(section, 1, context_);
  const Text second = Text(section) + u"Lock";

  ASSERT_EQ(StampSetCount(context_, 0), 1);
  const ULONG_PTR copies = Get(kItemCopies);
  EXPECT_EQ(LockModuleEvent(context_, 61, nullptr, nullptr), 1u);
  WCHAR names[4096] = {};
  GetPrivateProfileSectionNamesW(names, 4096, ini_);
  for (LPCWSTR p = names; *p; p += lstrlenW(p) + 1) EXPECT_NE(Text(p), first);
  EXPECT_EQ(Get(kItemCopies), copies);

  ASSERT_EQ(StampSetCount(context_, 2), 1);
  EXPECT_EQ(LockModuleEvent(context_, 61, nullptr, nullptr), 1u);
  WCHAR lines[4096] = {};
  EXPECT_GT(GetPrivateProfileSectionW(first.c_str(), lines, 4096, ini_), 0u);
  EXPECT_GT(GetPrivateProfileSectionW(second.c_str(), lines, 4096, ini_), 0u);
  EXPECT_EQ(LockModuleEvent(context_, 62, nullptr, nullptr), 1u);
  EXPECT_EQ(GetPrivateProfileSectionW(first.c_str(), lines, 4096, ini_), 0u);
  EXPECT_EQ(GetPrivateProfileSectionW(second.c_str(), lines, 4096, ini_), 0u);
  EXPECT_EQ(LockModuleEvent(context_, 59, nullptr, nullptr), 1u) << "the library's own event";
  EXPECT_EQ(LockModuleEvent(context_, 65, nullptr, nullptr), 0u);
}

// A watermark's lock section is loaded and the watermark selected when a
// rule asks for it under the document-defaults lock.
TEST_F(LockModuleTest, WatermarkLockSectionLoadedAndSelected) {
  ASSERT_EQ(StampSetCount(context_, 3), 1);
  Set(kItemLockDefault, 1);
  EXPECT_EQ(LockModuleEvent(context_, 61, nullptr, nullptr), 1u);
  ItemRuntimeDescriptor *text = ItemFindDescriptor(context_, 949);  // wdmWmChar
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(StampLoad(context_, 2), 1);
  WCHAR stamped[40] = {};
  ItemGetString(context_, text, stamped, 40);
  ItemSetString(context_, text, u"changed");
  Set(118, 0);
  EXPECT_EQ(LockModuleQuery(context_, 320, nullptr), 1u);
  EXPECT_EQ(ItemGetOptionId(context_, 118), 2u);
  WCHAR loaded[40] = {};
  ItemGetString(context_, text, loaded, 40);
  EXPECT_EQ(Text(loaded), Text(stamped)) << "the third watermark's lock section";
  EXPECT_EQ(Text(GetPrinterNameCached(context_)), Text(kUiTestPrinter)) << "the printer's name is put back";
}

// The markers of the locks that are on go from every exported preset file
// (positions "0"-"9", "A", "B" for twelve presets); the quality files of
// the next counter lose the resolution markers.
TEST_F(LockModuleTest, MarkersRemovedFromTwelvePresetsAndTheQualityFiles) {
  IniWriteString(GetIniSectionName(context_), u"Count", u"12", ini_);
  IniWriteString(GetIniSectionName(context_), u"QualityCount", u"2", ini_);
  Set(kItemLockTray, 1);
  Set(kItemLockNupKind, 1);
  Set(kItemLockColor, 0);
  Set(kItemLockResolution, 1);
  const Text section = GetRsdSectionName(context_);
  const Text folder = u"C:\\Export\\";
  CreateDirectoryW(u"C:\\Export", nullptr);
  const char16_t positions[] = u"0123456789AB";
  auto presetFile = [&](int k) { return folder + u"VORN00A1B" + positions[k] + u".rsd"; };
  auto qualityFile = [&](int k) { return folder + u"VORN00A1C" + positions[k] + u".rsq"; };
  for (int k = 0; k < 12; ++k) {
    for (LPCWSTR key : {u"dmDefaultSourceLock", u"qdmNUPPOSTKindLock", u"dmColorLock", u"dmDefaultSource"})
      WritePrivateProfileStringW(section.c_str(), key, u"3", presetFile(k).c_str());
  }
  for (int k = 0; k < 2; ++k)
    for (LPCWSTR key : {u"qdmDstResolutionBothLock", u"qdmDstResolutionWLock", u"qdmDstResolutionBoth"})
      WritePrivateProfileStringW(section.c_str(), key, u"2", qualityFile(k).c_str());
  // The path as the export hands it over: the last preset's file.
  Text path = folder + u"VORN00A1B9.rsd";
  EXPECT_EQ(LockModuleEvent(context_, 63, path.data(), nullptr), 1u);
  EXPECT_EQ(path, folder + u"VORN00A1B9.rsd") << "the caller's path is left alone";
  for (int k = 0; k < 12; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Ini(section.c_str(), u"dmDefaultSourceLock", presetFile(k).c_str()), u"(none)");
    EXPECT_EQ(Ini(section.c_str(), u"qdmNUPPOSTKindLock", presetFile(k).c_str()), u"(none)");
    EXPECT_EQ(Ini(section.c_str(), u"dmColorLock", presetFile(k).c_str()), u"3") << "the colour lock is off";
    EXPECT_EQ(Ini(section.c_str(), u"dmDefaultSource", presetFile(k).c_str()), u"3");
  }
  EXPECT_EQ(LockModuleEvent(context_, 64, path.data(), nullptr), 1u);
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Ini(section.c_str(), u"qdmDstResolutionBothLock", qualityFile(k).c_str()), u"(none)");
    EXPECT_EQ(Ini(section.c_str(), u"qdmDstResolutionWLock", qualityFile(k).c_str()), u"(none)");
    EXPECT_EQ(Ini(section.c_str(), u"qdmDstResolutionBoth", qualityFile(k).c_str()), u"2");
  }
  // Paths too short for the package's names are passed over.
  Text shortPath = u"a.rsd";
  EXPECT_EQ(LockModuleEvent(context_, 63, shortPath.data(), nullptr), 1u);
  EXPECT_EQ(LockModuleEvent(context_, 64, nullptr, nullptr), 1u);
}

// OK asks first: Cancel keeps the dialog open and changes nothing; OK
// takes the resolution and marks the locks for the sheet's apply.
TEST_F(LockModuleTest, ConfirmationCancelKeepsTheDialogOpen) {
  Set(kItemLockResolutionBoth, ItemGetValue(context_, kItemLockResolutionBoth));
  Set(kItemLock007Info, 0x77);
  UiWork(context_)->deviceSettingsChanged = 0;
  EXPECT_EQ(OpenLimitation("ok\nanswer cancel\ncancel"), IDCANCEL);
  EXPECT_EQ(ShownBoxes(), StringTexts(context_, {12034}));
  EXPECT_EQ(Get(kItemLock007Info), 0x77u);
  EXPECT_EQ(UiWork(context_)->deviceSettingsChanged, 0u);
  plat::ui::DialogLogsReset();
  EXPECT_EQ(OpenLimitation("ok\nanswer ok"), IDOK);
  EXPECT_EQ(ShownBoxes(), StringTexts(context_, {12034}));
  EXPECT_EQ(Get(kItemLock007Info), Get(kItemLockResolutionBoth));
  EXPECT_EQ(UiWork(context_)->deviceSettingsChanged, 1u);
}

// The every-N-up-kind box changes the item only when its state differs
// from it; the resolution box writes its bit.
TEST_F(LockModuleTest, CheckBoxesOfTheDialog) {
  Set(kItemLockNupKindAll, 0);
  Set(kItemLockResolution, 0);
  Set(kItemLockTray, 0);
  EXPECT_EQ(OpenLimitation("click #3151\nclick #3147\nclick #3141\nok\nanswer ok"), IDOK);
  EXPECT_EQ(Get(kItemLockTray), 1u) << "a box without a handler of its own";
  EXPECT_EQ(Get(kItemLockNupKindAll), 1u);
  EXPECT_EQ(Get(kItemLockResolution), 1u);
  EXPECT_EQ(OpenLimitation("click #3151\nclick #3151\nok\nanswer ok"), IDOK);
  EXPECT_EQ(Get(kItemLockNupKindAll), 1u);
  // A box already in the item's state (here: no window, unchecked, and the
  // item 0) is left to the framework.
  PageRecord *page = GroupFind(context_, 4031);
  ASSERT_NE(page, nullptr);
  ItemControl box = *GroupFindOptionByKey(context_, page, 3151);
  box.Window = nullptr;
  Set(kItemLockNupKindAll, 0);
  EXPECT_EQ(LimitationControls(context_, page, &box, WM_COMMAND, 3151, 0), 0);
  EXPECT_EQ(Get(kItemLockNupKindAll), 0u);
  EXPECT_EQ(LimitationControls(context_, page, &box, WM_COMMAND, 3147, 0), 0) << "another control's command";
}

// The summary page builds its text when it is painted, and lets the
// framework go on.
TEST_F(LockModuleTest, SummaryPageBuildsItsText) {
  PageRecord *page = GroupFind(context_, 4032);
  ASSERT_NE(page, nullptr);
  ItemControl list = *GroupFindOptionByKey(context_, page, 3164);
  plat::DialogTemplate t;
  t.style = WS_POPUP | WS_VISIBLE;
  t.cx = 400;
  t.cy = 300;
  t.items.push_back({u"EDIT", u"", 3164, WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 0, 400, 300});
  HWND window = plat::ui::DialogCreateIndirect(t, nullptr, nullptr, nullptr, 0);
  ASSERT_NE(window, nullptr);
  list.Window = GetDlgItem(window, 3164);
  EXPECT_EQ(LimitationModuleMessage(context_, page, &list, WM_COMMAND, 0, 0, nullptr), 0);
  WCHAR text[kStatusTextChars] = {};
  EXPECT_EQ(GetWindowTextW(static_cast<HWND>(list.Window), text, kStatusTextChars), 0);
  EXPECT_EQ(LimitationModuleMessage(context_, page, &list, WM_PAINT, 0, 0, nullptr), 0);
  GetWindowTextW(static_cast<HWND>(list.Window), text, kStatusTextChars);
  WCHAR label[260] = {};
  ResGetString(context_, 1001, label, 260, TRUE);
  EXPECT_EQ(Text(text).rfind(label, 0), 0u) << "the first line is the paper source";
}

// The N-up text lists every kind the EDIT tab offers while all are locked.
TEST_F(LockModuleTest, NupTextListsTheKindsWhenAllAreLocked) {
  // A row before the others reads the text when OK is pressed.
  struct Probe {
    static LONG_PTR Hook(DriverContext *, void *page, void *control, UINT message, ULONG_PTR wParam, LONG_PTR,
                         void *state) {
      auto *p = static_cast<PageRecord *>(page);
      if (p && p->PageId == 4031 && !control && message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        WCHAR text[4096] = {};
        GetDlgItemTextW(static_cast<HWND>(p->PageWindow), 3150, text, 4096);
        *static_cast<Text *>(state) = text;
      }
      return 0;
    }
  };
  Text shown;
  WorkArea &w = *context_->work;
  std::vector<HookModule> rows = {HookModule{0, &shown, nullptr, &Probe::Hook, nullptr}};
  rows.insert(rows.end(), w.hookModules, w.hookModules + w.hookModuleCount);
  HookModule *saved = w.hookModules;
  const DWORD savedCount = w.hookModuleCount;
  w.hookModules = rows.data();
  w.hookModuleCount = DWORD(rows.size());
  Set(kItemLockNupKindAll, 1);
  OpenLimitation("ok\nanswer cancel\ncancel");
  const Text all = shown;
  Set(kItemLockNupKindAll, 0);
  OpenLimitation("ok\nanswer cancel\ncancel");
  const Text one = shown;
  w.hookModules = saved;
  w.hookModuleCount = savedCount;
  EXPECT_NE(all.find(u"\r\n"), Text::npos) << "several kinds, one a line";
  EXPECT_EQ(one.find(u"\r\n"), Text::npos);
  EXPECT_FALSE(one.empty());
}

}  // namespace
}  // namespace vorntest
