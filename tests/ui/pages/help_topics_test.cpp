// Help ids to their topics in the HTML help file.
#include <gtest/gtest.h>

#include <string>

#include "ui/pages/feature_services.h"

namespace {

TEST(HelpTopicFind, AnswersTheTopicOfEachIdAndNullForTheRest) {
  const struct {
    unsigned long long id;
    const char16_t *path;  // null: no topic
  } cases[] = {
      {0, nullptr},                       // the end row's id is never found
      {20102, nullptr},                   // between 20101 and 20201
      {100, nullptr},                     // before the first row
      {65535, nullptr},                   // past the last row
      {13405, u"vornColor_rtf/IDH_TAB_PRINTQUALITY_MATCH.htm#editcolorprofile"},  // the id that stands twice
      {106, u"vorn_rtf/IDH_TAB_PRINTQUALITY_QUALITY.htm#restoredefaults"},
      {107, u"vornvusk_rtf/IDH_TAB_PRINTQUALITY_BALANCE.htm#restoredefaults"},
      {108, u"vornColor_rtf/IDH_TAB_PRINTQUALITY_MATCH.htm#restoredefaults"},
      {10203, u"vorn_rtf/IDH_DLG_PRESET_MAINTE.htm#customsettingname"},  // three ids share it
      {10101, u"vorn_rtf/IDH_TAB_PRESET.htm#customsetteingname"},      // the help file's spelling
      {10306, u"vorn_rtf/IDH_DLG_PRESET_TOOLS.htm"},                   // a control without an anchor
      {11407, u"vorn_rtf/IDH_TAB_PRINTQUALITY.htm#tonersaving"},
      {11408, u"vorn_rtf/IDH_TAB_PRINTQUALITY.htm#tonersaving"},
      {11806, u"vorn_rtf/IDH_TAB_PRINTQUALITY_MISC.htm#tonersaving"},
      {11807, u"vorn_rtf/IDH_TAB_PRINTQUALITY_MISC.htm#tonersaving"},
      // One of each book.
      {101, u"vornContext_rtf/IDH_KEY_COM_OK.htm"},
      {11706, u"vornColor_rtf/IDH_DLG_PRINTQUALITY_TTFONT.htm#pfontsel"},
      {14019, u"vornTulm_rtf/IDH_DLG_COVERMARK_CHAPTER.htm#insertchapter"},
      {10315, u"vornvusk_rtf/IDH_DLG_PRESET_TOOLS_BYPASSTRAY.htm#position"},
      {14106, u"vornVelloran_rtf/IDH_TAB_MASTER.htm#autoprint"},
      {12775, u"vornEbz2_rtf/IDH_DLG_FINISH_FOLD.htm#stamper"},
      {13502, u"vornYOV_rtf/IDH_DLG_EDIT_OVERLAY.htm#bringtofront"},
      {26201, u"vorn_rtf/IDH_DLG_ADVANCED_LIMITATION.htm"},
      // Help ids are 16-bit: a page's 64-bit slot is read by its low word.
      {0x100000000ull + 23201, u"vorn_rtf/IDH_TAB_TTFONT.htm"},
      {0x10000, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.id);
    const char16_t *found = HelpTopicFind(c.id);
    if (!c.path) {
      EXPECT_EQ(found, nullptr);
      continue;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::u16string(found), c.path);
  }
}

}  // namespace
