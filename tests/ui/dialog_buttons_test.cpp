// Pressing a dialog button runs its keyword's rules on the printer's
// compiled model; they end in the page of the dialog to open and change
// no setting on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/model_tables.h"
#include "model/model_queries.h"
#include "model/rule_walker.h"
#include "settings/item_store.h"
#include "ui_printer_fixture.h"

namespace vorntest {
namespace {

class DialogButtonsTest : public ModelContextTest {};

TEST_F(DialogButtonsTest, RulesEndInTheDialogsPage) {
  const std::pair<const char *, WORD> buttons[] = {
      {"QMD_IDC_BUTTON_MAINTENANCE", 1007},
      {"QMD_IDC_BUTTON_UTILITY", 4023},
      {"QMD_IDC_BUTTON_UNIT", 1013},
      {"QMD_IDC_BUTTON_PRESET_LOAD", 4001},
      {"QMD_IDC_BUTTON_SETTINGS_FILE", 4002},
      {"QMD_IDC_BUTTON_STATUS", 1020},
      {"QMD_IDC_BUTTON_LIMITATION", 4031},
  };
  for (const auto &[name, page] : buttons) {
    const NamedControlRow *row = ControlFindByName(name);
    ASSERT_NE(row, nullptr) << name;
    const MdImKeyword *keyword = MdFindKeywordNode(row->symbol, context_);
    ASSERT_NE(keyword, nullptr) << name;
    const std::vector<uint8_t> before(context_->settings, context_->settings + 10684);
    EXPECT_EQ(MdRunRules(keyword, context_), page) << name;
    EXPECT_TRUE(std::equal(before.begin(), before.end(), context_->settings)) << name << " changed a setting";
  }
  // A setting's keyword opens nothing.
  EXPECT_EQ(MdRunRules(MdFindKeywordNode(ControlFindByName("QMD_qdmFuncSelectNup")->symbol, context_), context_), 0);
}

}  // namespace
}  // namespace vorntest
