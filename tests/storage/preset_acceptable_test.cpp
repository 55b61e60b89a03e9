// Whether a preset file applies to this model is asked of the option behind
// the document sheet's preset choice: the control that places qdmPresetNo
// on its page, not the item's own keyword.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/model_tables.h"
#include "model/model_queries.h"
#include "model_context_fixture.h"
#include "plat/files.h"
#include "settings/driver_context.h"
#include "settings/fixed_tables.h"
#include "settings/item_store.h"
#include "settings/paths.h"
#include "settings/work_area.h"
#include "storage/preset_install.h"
#include "storage/settings_files.h"

namespace {

// Exports preset files from the printer's own settings, then asks PresetFileAcceptable about them
// while the option bound to one page control is altered in place. Preset writes the files,
// PresetControl hands out the live control and Settings copies the settings block for comparison.
// All cases share one context, so each case has to put the control back before the next one looks
// it up.
constexpr WORD kNup = 56;        // qdmFuncSelectNup
constexpr WORD kCopiesItem = 12;  // dmCopies

class PresetAcceptableTest : public vorntest::ModelContextTest {
 protected:
  PresetAcceptableTest() { variant = "preset_rule"; }

  // A preset file in the settings folder, exported with N-up as given.
  std::u16string Preset(const char16_t *name, ULONG_PTR nup) {
    WCHAR folder[260] = {};
    EXPECT_NE(GetSettingsDirectory(folder, 260, context), 0u);
    CreateDirectoryW(folder, nullptr);
    const std::u16string path = std::u16string(folder) + u"\\" + name;
    // The N-up value is changed only for the export. Once it is put back, the accepting call has
    // to take the value from the file, not from the context.
    const ULONG_PTR was = ItemGetValue(context, kNup);
    ItemSetValue(context, kNup, nup);
    EXPECT_EQ(RstSaveSettingsFile(printer, path.c_str(), RST_PRESET, context), 1);
    ItemSetValue(context, kNup, was);
    return path;
  }
  ItemControl *PresetControl() {
    // The item's row gives a page and a control key, and the control is then sought in that page's
    // group. Without a row the answer is null.
    const ItemPageControlRow *row = ItemPageControlFind(37);
    if (!row) return nullptr;
    return const_cast<ItemControl *>(GroupFindOptionByKey(context, GroupFind(context, row->page), row->control));
  }
  std::vector<BYTE> Settings() {
    return std::vector<BYTE>(context->settings, context->settings + context->work->settingsBytes);
  }
};

TEST_F(PresetAcceptableTest, TheOptionOfThePresetControlDecides) {
  ASSERT_NE(PresetControl(), nullptr);
  const std::u16string nupOn = Preset(u"nup.rsd", 1), plain = Preset(u"plain.rsd", 0);
  const MdImKeyword *copies = MdFindKeyword(kCopiesItem, context);
  ASSERT_NE(copies, nullptr);
  struct Case {
    const char *what;
    std::function<void(ItemControl &)> page;
    const std::u16string &file;
    BOOL accepted;
  } cases[] = {
      {"the preset rule holds for the imported settings", [](ItemControl &) {}, nupOn, FALSE},
      {"the rule does not hold", [](ItemControl &) {}, plain, TRUE},
      {"the control is bound to an option without rules", [&](ItemControl &c) { c.Node = copies; }, nupOn, TRUE},
      {"the page has no such control", [](ItemControl &c) { c.ControlId = 1; }, nupOn, TRUE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ItemControl &control = *PresetControl();
    // Kept by value and written back through the same reference: the last case changes ControlId,
    // so a fresh look-up could no longer find the control.
    const ItemControl kept = control;
    c.page(control);
    const std::vector<BYTE> before = Settings();
    EXPECT_EQ(PresetFileAcceptable(c.file.c_str(), context), c.accepted);
    EXPECT_EQ(Settings(), before);  // the test import leaves nothing behind
    control = kept;
  }
}

}  // namespace
