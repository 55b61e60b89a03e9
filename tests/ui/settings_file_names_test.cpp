// The file dialogs' name rules: each result whole and terminated inside
// the buffer it was given, or the buffer left as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/framework/settings_file_names.h"

namespace vorntest {
namespace {

TEST(SettingsFileNames, TellPatternsAbsoluteAndWellFormedNames) {
  // {name, pattern, absolute, drive, well formed}
  const struct {
    const char16_t *name;
    bool pattern, absolute, drive, wellFormed;
  } cases[] = {
      {u"a", false, false, false, true},
      {u"a.rst", false, false, false, true},
      {u"*.rst", true, false, false, true},
      {u"a?", true, false, false, true},
      {u"C:\\x\\a.rst", false, true, true, true},
      {u"C:\\x\\a", false, true, true, false},  // ends in a folder's part
      {u"\\x\\a.rst", false, true, false, true},
      {u"x\\.rst", false, false, false, false},  // the dot follows a backslash
      {u"a.b\\c", false, false, false, false},
      {u"", false, false, false, false},
      {u"C", false, false, false, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    EXPECT_EQ(FileNameIsPattern(c.name), c.pattern);
    EXPECT_EQ(FileNameIsAbsolute(c.name), c.absolute);
    EXPECT_EQ(FileNameHasDrive(c.name), c.drive);
    EXPECT_EQ(FileNameIsWellFormed(c.name), c.wellFormed);
  }
}

TEST(SettingsFileNames, AddOrReplaceTheExtensionOnlyWhereItFits) {
  // {name, capacity, add: result and answer, replace: result and answer}
  const struct {
    const char16_t *name;
    DWORD capacity;
    const char16_t *added;
    bool addFits;
    const char16_t *replaced;
    bool replaceFits;
  } cases[] = {
      {u"a", 16, u"a.rst", true, u"a.rst", true},
      {u"a.txt", 16, u"a.txt", true, u"a.rst", true},
      {u"d.x\\a", 16, u"d.x\\a.rst", true, u"d.x\\a.rst", true},  // a dot in a folder is no extension
      {u"abc", 8, u"abc.rst", true, u"abc.rst", true},             // exactly fits with its terminator
      {u"abcd", 8, u"abcd", false, u"abcd", false},
      {u"ab.t", 6, u"ab.t", true, u"ab.t", false},
      {u"ab.", 8, u"ab.", true, u"ab.rst", true},
  };
  for (const auto &c : cases) {
    std::vector<char16_t> added(c.capacity + 4, 0xFDFD), replaced(c.capacity + 4, 0xFDFD);
    std::u16string name = c.name;
    std::copy(name.begin(), name.end() + 1, added.begin());
    std::copy(name.begin(), name.end() + 1, replaced.begin());
    SCOPED_TRACE(std::string(name.begin(), name.end()) + " in " + std::to_string(c.capacity));
    EXPECT_EQ(FileNameAddExtension(added.data(), c.capacity, u"rst"), c.addFits);
    EXPECT_EQ(std::u16string(added.data()), c.added);
    EXPECT_EQ(FileNameReplaceExtension(replaced.data(), c.capacity, u"rst"), c.replaceFits);
    EXPECT_EQ(std::u16string(replaced.data()), c.replaced);
    for (DWORD i = c.capacity; i < c.capacity + 4; ++i) {
      EXPECT_EQ(added[i], 0xFDFD);
      EXPECT_EQ(replaced[i], 0xFDFD);
    }
  }
}

TEST(SettingsFileNames, JoinTheFolderUnlessTheNameIsAbsolute) {
  // {folder, name, capacity, joined ("" when it does not fit)}
  const struct {
    const char16_t *folder, *name;
    DWORD capacity;
    const char16_t *joined;
  } cases[] = {
      {u"C:\\Data\\", u"a.rst", 64, u"C:\\Data\\a.rst"},
      {u"C:\\Data\\", u"D:\\a.rst", 64, u"D:\\a.rst"},
      {u"C:\\Data\\", u"\\a.rst", 64, u"\\a.rst"},
      {u"C:\\Data\\", u"a.rst", 14, u"C:\\Data\\a.rst"},
      {u"C:\\Data\\", u"a.rst", 13, u""},
  };
  for (const auto &c : cases) {
    std::vector<char16_t> out(c.capacity, 0);
    EXPECT_EQ(FileNameJoin(c.folder, c.name, out.data(), c.capacity), *c.joined != 0) << c.capacity;
    EXPECT_EQ(std::u16string(out.data()), c.joined) << c.capacity;
  }
}

}  // namespace
}  // namespace vorntest
