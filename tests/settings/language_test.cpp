/*
 * Checks the language lookups with tables of inputs and expected results, none of which needs a
 * context. Ids become two-letter codes, codes and file names become ids and codes, and ids become
 * Windows primary and sub-language numbers. Unknown input to the first three falls back to "us",
 * which is id 1.
 */
#include <gtest/gtest.h>

#include "plat/wstr.h"
#include "settings/language.h"

namespace {

TEST(Language, CodesOfIds) {
  struct Case {
    DWORD id;
    const char16_t *code;
  } cases[] = {{0, u"jp"}, {1, u"us"}, {4, u"gm"}, {15, u"ru"}, {16, u"cs"},
               {19, u"us"}, {21, u"ca"}, {22, u"us"}, {0xFFFF, u"us"}};
  for (const Case &c : cases) EXPECT_EQ(WStringView(LanguageCodeOfId(c.id)), c.code) << c.id;
}

// The whole code must match: "gmx" begins with a known code yet gives 1.
TEST(Language, IdsOfCodesIgnoreCase) {
  struct Case {
    const char16_t *code;
    WORD id;
    const char16_t *canonical;
  } cases[] = {{u"GM", 4, u"gm"}, {u"gm", 4, u"gm"}, {u"Jp", 0, u"jp"}, {u"xx", 1, u"us"},
               {u"", 1, u"us"},   {nullptr, 1, u"us"}, {u"gmx", 1, u"us"}};
  for (const Case &c : cases) {
    EXPECT_EQ(LanguageIdFromCode(c.code), c.id);
    EXPECT_EQ(WStringView(LanguageCodeCanonical(c.code)), c.canonical);
  }
}

// The two letters before the extension decide, in either case. A dot in a directory name must not
// count as the extension, and "g.chm" is too short to hold a code.
TEST(Language, FileNames) {
  struct Case {
    const char16_t *name;
    WORD id;
    const char16_t *code;
  } cases[] = {
      {u"x\\helpgm.chm", 4, u"gm"},  {u"C:\\d\\QL730dJP.dll", 0, u"jp"}, {u"helpxx.chm", 1, u"us"},
      {u"a.b\\helpfr.chm", 6, u"fr"},    {u"g.chm", 1, u"us"},               {nullptr, 1, u"us"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name ? plat::WideToUtf8(c.name) : "null");
    EXPECT_EQ(FileNameLanguageId(c.name), c.id);
    EXPECT_EQ(WStringView(FileNameLanguageCode(c.name)), c.code);
  }
}

// The preset 99 shows that a sub-language of 0 is really written.
TEST(Language, WindowsLanguageIds) {
  WORD sub = 99;
  EXPECT_EQ(LanguageToWindowsLangId(4, &sub), 7);
  EXPECT_EQ(sub, 0);
  EXPECT_EQ(LanguageToWindowsLangId(17, &sub), 4);
  EXPECT_EQ(sub, 1);
  EXPECT_EQ(LanguageToWindowsLangId(0x110, &sub), 4);  // low byte 16: Simplified Chinese
  EXPECT_EQ(sub, 2);
  EXPECT_EQ(LanguageToWindowsLangId(19, &sub), 0);
  EXPECT_EQ(sub, 0);
  EXPECT_EQ(LanguageToWindowsLangId(1, nullptr), 9);
  EXPECT_TRUE(LanguageIdKnown(21));
  EXPECT_FALSE(LanguageIdKnown(19));
}

}  // namespace
