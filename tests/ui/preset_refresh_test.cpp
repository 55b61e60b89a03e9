// The preset list brought up to date with the printer's options: which
// entries go (asking first when told to), and the one-time refresh after a
// pack of options by the kind of sheet that opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model_printer.h"
#include "page_fixture.h"
#include "plat/dialog.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/os_query.h"
#include "settings/paths.h"
#include "settings/resource_strings.h"
#include "settings/state_flags.h"
#include "storage/printer_data.h"
#include "storage/saved_lists.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"
#include "ui/setup/default_settings_files.h"

namespace {

// Runs the preset list through its update and checks which entries stay, which go and what the
// user is asked. The list lives in the driver's INI file, and the tests rebuild it from a copy
// taken at set-up. UiPresetInstallDefaults does the update itself, while InstRefreshPresets
// decides by caller kind and stored marks whether it is due. Message boxes are answered by a
// script, which has to be loaded before the call that opens them.
constexpr WORD kDuplexUnit = 10014;  // qdmSourceOptionTypeDuplex

class PresetRefreshTest : public vorntest::PageFixture {
 protected:
  // Installs the model's presets and records them as path and name pairs. The tests build on that
  // record, so an empty list or another first entry stops the set-up here.
  void SetUp() override {
    PageFixture::SetUp();
    ASSERT_TRUE(vorntest::InstallModelPresets(printer_));
    WCHAR folder[260] = {};
    ASSERT_NE(GetSettingsDirectory(folder, 260, context_), 0u);
    // The trailing backslash lets the tests append a bare file name.
    settings_ = std::u16string(folder) + u"\\";
    // The shipped presets that apply to this printer, as installed.
    for (int n = 0; n < PresetGetCount(context_); ++n) base_.push_back({Entry(n), Entry(n, PRESET_KEY_NAME)});
    ASSERT_FALSE(base_.empty());
    ASSERT_EQ(base_[0].first, settings_ + u"VORNP01.rsr");
  }
  // The installed list again, then the entries of AddEntries.
  void ResetList();
  // The names expected in the list: the installed presets first, then the given ones, in list
  // order.
  std::vector<std::u16string> BaseNames(std::vector<std::u16string> more) {
    std::vector<std::u16string> out;
    for (const auto &b : base_) out.push_back(b.second);
    out.insert(out.end(), more.begin(), more.end());
    return out;
  }
  void Script(const std::string &text) {
    std::string error;
    ASSERT_TRUE(plat::ui::ScriptLoad(text, &error)) << error;
  }
  // Reads one field of entry n straight from the INI file. A missing entry gives an empty string,
  // so a wrong index shows up as a failed comparison.
  std::u16string Entry(int n, int kind = PRESET_KEY_PATH) {
    WCHAR key[LIST_KEY_CHARS], value[260] = {};
    IniGetString(GetIniSectionName(context_), PresetFormatKey(key, n, kind), u"", value, 260,
                 GetDriverIniPath(context_));
    return value;
  }
  std::vector<std::u16string> Names() {
    std::vector<std::u16string> out;
    for (int n = 0; n < PresetGetCount(context_); ++n) out.push_back(Entry(n, PRESET_KEY_NAME));
    return out;
  }
  std::u16string Text(WORD id) {
    WCHAR text[1025] = {};
    ResGetString(context_, id, text, 1025, FALSE);
    return text;
  }
  std::u16string settings_;
  std::vector<std::pair<std::u16string, std::u16string>> base_;
};

// The shipped duplex preset's work copy (its conditions fail without the
// unit), the same file named in capitals, and a file without an extension.
void AddEntries(DriverContext *context, const std::u16string &settings) {
  SetListAppend(context, (settings + u"VORNP02.rsr").c_str(), u"Duplex", u"");
  // Names the same file as the entry before it, yet it is expected to survive the update: a preset
  // is recognised by the exact case of its file name.
  SetListAppend(context, (settings + u"VORNP02.RSR").c_str(), u"Duplex capitals", u"");
  SetListAppend(context, u"C:\\Data\\plain", u"Plain", u"");
}

// Leaves the installed entries plus three more. Cases that remove entries change the stored list,
// so it is rebuilt for the next one.
void PresetRefreshTest::ResetList() {
  SetListClear(context_);
  for (const auto &b : base_) SetListAppend(context_, b.first.c_str(), b.second.c_str(), u"");
  AddEntries(context_, settings_);
}

TEST_F(PresetRefreshTest, MarkedPresetsGoAfterTheUserAgrees) {
  // {warn flag, answer to the box, boxes shown, result, names afterwards}
  const std::vector<std::u16string> all = BaseNames({u"Duplex", u"Duplex capitals", u"Plain"});
  // Of the three added entries only the duplex preset goes; the installed ones keep their places.
  const std::vector<std::u16string> kept = BaseNames({u"Duplex capitals", u"Plain"});
  const struct {
    int warn;
    const char *script;
    size_t boxes;
    // 0 means the user cancelled and the list is as it was; 1 means the update was carried out,
    // with or without a question.
    int result;
    const std::vector<std::u16string> &names;
  } cases[] = {
      {1, "answer cancel", 1, 0, all},
      {1, "answer ok", 1, 1, kept},
      {0, "", 0, 1, kept},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.script);
    ResetList();
    plat::ui::DialogLogsReset();
    // An empty script stands for a case in which no box may open, so nothing is loaded.
    if (c.script[0]) Script(c.script);
    EXPECT_EQ(UiPresetInstallDefaults(context_, c.warn), c.result);
    EXPECT_EQ(Names(), c.names);
    // Fatal on a mismatch, because the checks below read the first log entry.
    ASSERT_EQ(plat::ui::MessageBoxLog().size(), c.boxes);
    if (c.boxes) {
      std::u16string format = Text(10017);
      const std::u16string shown = plat::ui::MessageBoxLog()[0].text;
      // The box lists the presets about to go, indented by two spaces. Here that is a single name,
      // so replacing the one %s gives the full text.
      EXPECT_EQ(shown, format.replace(format.find(u"%s"), 2, u"  Duplex"));
      // The mask 0xF0 keeps the icon bits of the style and drops the button bits.
      EXPECT_EQ(plat::ui::MessageBoxLog()[0].style & 0xF0u, UINT(MB_ICONWARNING));
    }
  }
}

TEST_F(PresetRefreshTest, ADefaultPresetThatNowAppliesIsAddedBehindTheKeptOnes) {
  SetListClear(context_);
  SetListAppend(context_, (settings_ + u"VORNP01.rsr").c_str(), u"Standard", u"");
  SetListAppend(context_, u"C:\\Data\\plain", u"Plain", u"");
  // With the duplex unit present the conditions of VORNP02.rsr hold, so the update has a preset to
  // add.
  ItemSetValue(context_, kDuplexUnit, 1);
  // The warn flag is set, yet no box is expected, because nothing is removed.
  EXPECT_EQ(UiPresetInstallDefaults(context_, 1), 1);
  EXPECT_EQ(plat::ui::MessageBoxLog().size(), 0u);
  EXPECT_EQ(Entry(0), settings_ + u"VORNP01.rsr");
  EXPECT_EQ(Entry(1), u"C:\\Data\\plain");
  EXPECT_EQ(Entry(2), settings_ + u"VORNP02.rsr");
}

TEST_F(PresetRefreshTest, WithoutADefaultSettingsFileNothingChanges) {
  // Adds the duplex preset, which an update would remove. The unchanged count of installed entries
  // plus three therefore shows that the call stopped before touching the list.
  AddEntries(context_, settings_);
  ASSERT_TRUE(IniWriteString(GetIniSectionName(context_), u"DefaultRst", nullptr, GetDriverIniPath(context_)));
  EXPECT_EQ(UiPresetInstallDefaults(context_, 0), 0);
  EXPECT_EQ(PresetGetCount(context_), int(base_.size()) + 3);
}

TEST_F(PresetRefreshTest, RefreshByCallerKind) {
  // {caller kind, pack installed, device-query flag, terminal server,
  //  script, boxes of 7004, refreshed}
  const struct {
    const char *label;
    // 1 is a device sheet being applied, 2 one being opened and 0 a document sheet, as the labels
    // say.
    DWORD kind;
    bool pack, flagB, terminal;
    const char *script;
    size_t boxes;
    // On a terminal server only the applied device sheet refreshes; the other two kinds neither
    // ask nor change the list.
    bool refreshed;
  } cases[] = {
      {"device applied", 1, false, false, false, "", 0, true},
      {"device opened", 2, false, false, false, "answer ok", 1, true},
      {"device opened after a pack", 2, true, false, false, "", 0, false},
      {"document after a pack", 0, true, false, false, "", 0, true},
      {"document after a device query", 0, false, true, false, "", 0, true},
      {"document, options accepted", 0, false, false, false, "answer ok\nkey enter", 1, true},
      {"document, options cancelled", 0, false, false, false, "answer ok\nkey escape", 1, false},
      {"terminal server, document", 0, false, false, true, "", 0, false},
      {"terminal server, device opened", 2, false, false, true, "", 0, false},
      {"terminal server, device applied", 1, false, false, true, "", 0, true},
  };
  LPCWSTR ini = GetDriverIniPath(context_);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    SetMachine([&](plat::MachineProfile &p) { p.terminalServer = c.terminal; });
    // Follows the profile change, so that the terminal-server answer is taken from this case's
    // machine and not from the one before.
    OsQueryReset();
    const std::u16string section = GetIniSectionName(context_);
    // The mark of a finished refresh is kept both here and in the printer's data. Both are
    // cleared, or the first refreshing case would keep the later ones from running.
    IniWriteString(section.c_str(), u"PresetRefresh", nullptr, ini);
    IniWriteString(section.c_str(), u"PackInstallDone", c.pack ? u"1" : nullptr, ini);
    const DWORD zero = 0;
    PrnDataSet(printer_, &zero, 4, u"PresetRefresh");
    DmSetBiDirect(context_, c.flagB ? 1 : 0);
    // A preset whose conditions fail shows whether the list was refreshed.
    ResetList();
    // Taken after ResetList, so it counts the duplex preset that a refresh removes.
    const int before = PresetGetCount(context_);
    plat::ui::DialogLogsReset();
    if (c.script[0]) Script(c.script);

    // The result is 1 in all cases, refreshed or not, so the outcome has to be read from the list
    // and the marks.
    EXPECT_EQ(InstRefreshPresets(context_, c.kind), 1);
    // No scripted answer may be left over; one that is would mean an expected box or dialog did
    // not open.
    EXPECT_EQ(plat::ui::ScriptPending(), 0u);
    EXPECT_EQ(UiWork(context_)->firstRunOptionDialog, 0);  // only while the options dialog shows
    size_t boxes = 0;
    for (const auto &box : plat::ui::MessageBoxLog()) {
      // Holds for every logged box, so a refresh that drops the duplex preset must do so without
      // the removal warning, text 10017.
      EXPECT_EQ(box.text, Text(7004));
      EXPECT_EQ(box.style & 0xF0u, 0x40u);
      ++boxes;
    }
    EXPECT_EQ(boxes, c.boxes);
    EXPECT_EQ(PresetGetCount(context_) < before, c.refreshed);
    // Starts at 0, so a value that cannot be read counts as no mark.
    DWORD data = 0;
    PrnDataGet(printer_, &data, 4, u"PresetRefresh");
    // Both marks must agree with the outcome: cancelling the options, for example, leaves them at
    // 0.
    EXPECT_EQ(data, c.refreshed ? 1u : 0u);
    EXPECT_EQ(IniGetInt(section.c_str(), u"PresetRefresh", 0, ini), c.refreshed ? 1u : 0u);
  }
}

TEST_F(PresetRefreshTest, ARefreshHappensOnce) {
  EXPECT_EQ(InstRefreshPresets(context_, PRESET_REFRESH_SILENT), 1);
  // Puts the duplex preset back after the first refresh. A second refresh would remove it again,
  // so the unchanged count proves that the mark stopped it.
  AddEntries(context_, settings_);
  const int listed = PresetGetCount(context_);
  EXPECT_EQ(InstRefreshPresets(context_, PRESET_REFRESH_SILENT), 1);
  EXPECT_EQ(PresetGetCount(context_), listed);
}

}  // namespace
