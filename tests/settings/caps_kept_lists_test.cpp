// The paper lists a context keeps between calls (codes, names, the user
// size's text and the slots' sizes) answer exactly what lists made afresh
// answer, after every change that moves one of their inputs: settings of
// the context, a free-size slot rewritten by another process, and another
// resource library.
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core_context_fixture.h"
#include "model/caps.h"
#include "model/condition_evaluator.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "plat/files.h"
#include "resource_library_fixture.h"
#include "settings/change_masks.h"
#include "settings/context_memo.h"
#include "settings/resource_strings.h"
#include "storage/saved_lists.h"

namespace {

constexpr WORD kPapers = 8;
constexpr WORD kLanguageId = 169;
constexpr WORD kUserSizeWidth = 340;  // qdmPaperFreeSizeWidth, then the length
constexpr DWORD kWidth = 64;

struct Lists {
  std::vector<WORD> codes;
  std::vector<std::u16string> names;
  std::vector<LONG> sizes;
  std::string userSizeName;  // the display name the user size's capture wrote
  bool operator==(const Lists &) const = default;
};

class CapsKeptLists : public coretest::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    Set(kLanguageId, 1);  // us
    ASSERT_TRUE(restest::InstallResourceLibrary(context, u"us"));
    ResFreeDlls(context);
  }
  Lists Take() {
    Lists l;
    const LONG n = CapsOptionValues(context, nullptr, kPapers);
    EXPECT_GT(n, 0);
    if (n <= 0) return l;
    l.codes.assign(size_t(n), 0);
    EXPECT_EQ(CapsOptionValues(context, l.codes.data(), kPapers), n);
    std::vector<char16_t> names(kWidth * size_t(n), u'#');
    EXPECT_EQ(CapsOptionNames(context, names.data(), kWidth, kPapers), n);
    for (LONG i = 0; i < n; ++i) l.names.emplace_back(names.data() + size_t(i) * kWidth);
    l.sizes.assign(2 * size_t(n), -1);
    EXPECT_EQ(CapsOptionSizes(context, l.sizes.data(), kPapers), n);
    const FreeSizeRecord &user = context->work->freeSizes[FreeSizeSlotFromPaperId(256, context)];
    l.userSizeName.assign(user.displayName, sizeof user.displayName);
    return l;
  }
  // The same lists with nothing kept: what the context answered before it
  // kept anything.
  Lists Fresh() {
    ContextMemoFree(context->work);
    return Take();
  }
  // Place of a paper in the lists; -1 when not listed.
  static int PlaceOf(const Lists &l, WORD code) {
    for (size_t i = 0; i < l.codes.size(); ++i)
      if (l.codes[i] == code) return int(i);
    return -1;
  }
  // The option id of a listed paper.
  WORD OptionIdOf(WORD code) {
    const Lists l = Take();
    int place = PlaceOf(l, code);
    const MdImKeyword *k = MdFindKeyword(kPapers, context);
    for (const void *o = MdPtr<const void>(k->options); o; o = MdNextOption(o)) {
      if (MdEvalOptionCond(k, MdOptionId(o), context)) continue;
      if (place-- == 0) return MdOptionId(o);
    }
    return 0;
  }
};

TEST_F(CapsKeptLists, SettingChangesAreSeen) {
  const Lists before = Take();
  ASSERT_EQ(before, Take());  // kept answers equal the first ones
  const int user = PlaceOf(before, 256);
  ASSERT_GE(user, 0);
  struct Change {
    const char *what;
    std::function<void(DriverContext *)> make;
  };
  const Change changes[] = {
      {"user size width and length",
       [](DriverContext *c) {
         ItemSetByOptionId(c, kUserSizeWidth, 2400);
         ItemSetByOptionId(c, kUserSizeWidth + 1, 3600);
       }},
      {"display unit in inches", [](DriverContext *c) { ItemSetValue(c, kItemDspUnit, 1); }},
      {"a language with a decimal comma", [](DriverContext *c) { ItemSetValue(c, kLanguageId, 6); }},
      {"user size length only", [](DriverContext *c) { ItemSetByOptionId(c, kUserSizeWidth + 1, 3555); }},
      {"back in millimetres", [](DriverContext *c) { ItemSetValue(c, kItemDspUnit, 0); }},
  };
  Lists last = before;
  for (const Change &change : changes) {
    change.make(context);
    const Lists kept = Take();
    EXPECT_NE(kept.userSizeName, last.userSizeName) << change.what;
    EXPECT_EQ(kept, Fresh()) << change.what;
    last = kept;
  }
  // The user size's pair follows its items (1200ths of an inch, answered
  // in tenths of a millimetre).
  EXPECT_EQ(last.sizes[2 * size_t(user)], 508);
  EXPECT_NE(last.sizes[2 * size_t(user) + 1], before.sizes[2 * size_t(user) + 1]);
}

TEST_F(CapsKeptLists, ASlotRewrittenByAnotherProcessIsSeen) {
  // The slots are sections of the driver INI in the work folder.
  ASSERT_TRUE(CreateDirectoryW(u"C:\\_vorn", nullptr));
  const Lists before = Take();
  const int slot = PlaceOf(before, 386);  // free-size slot 2
  ASSERT_GE(slot, 0);
  EXPECT_EQ(before.names[size_t(slot)], u"");
  for (LONG width : {1200L, 1800L}) {
    pid_t pid = fork();
    if (pid == 0) {
      ItemSetString(context, ItemFindDescriptor(context, 935), width == 1200 ? u"Card" : u"Ticket");
      ItemSetValue(context, 936, DWORD(width));
      ItemSetValue(context, 937, 2400);
      _exit(FreeSizeSave(context, 2) == 1 ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The slots are read again once their loaded mark is cleared.
    ChangeMaskClear(context, CHANGE_MASK_FREE_SIZES_LOADED);
    const Lists kept = Take();
    EXPECT_EQ(kept.names[size_t(slot)], width == 1200 ? u"Card" : u"Ticket");
    EXPECT_EQ(kept.sizes[2 * size_t(slot)], width == 1200 ? 254 : 381);
    EXPECT_EQ(kept.sizes[2 * size_t(slot) + 1], 508);
    EXPECT_EQ(kept, Fresh()) << width;
  }
}

TEST_F(CapsKeptLists, AnotherResourceLibraryIsSeen) {
  const WORD a4 = OptionIdOf(9);
  ASSERT_NE(a4, 0);
  const int place = PlaceOf(Take(), 9);
  const std::string line = std::to_string(a4) + "\t";
  struct Library {
    std::u16string code;
    DWORD languageId;
    std::string text;
  };
  // The last one replaces the file of the first at the same path: a later
  // library may come back at the handle of an earlier one.
  const Library libraries[] = {
      {u"fr", 6, "A4 (fr)"}, {u"us", 1, "A4 (us, rewritten)"}, {u"us", 1, "A4 (us, once more)"}};
  for (const Library &library : libraries) {
    ASSERT_TRUE(restest::InstallResourceLibrary(context, library.code, line + library.text + "\n"));
    Set(kLanguageId, library.languageId);
    ResFreeDlls(context);
    const Lists kept = Take();
    EXPECT_EQ(kept.names[size_t(place)], std::u16string(library.text.begin(), library.text.end()));
    EXPECT_EQ(kept, Fresh()) << library.text;
  }
}

TEST_F(CapsKeptLists, NamesLongerThanKeptAndNarrowEntries) {
  const WORD a4 = OptionIdOf(9);
  ASSERT_NE(a4, 0);
  const int place = PlaceOf(Take(), 9);
  const std::string longName(100, 'L');
  ASSERT_TRUE(restest::InstallResourceLibrary(context, u"us", std::to_string(a4) + "\t" + longName + "\n"));
  ResFreeDlls(context);
  const LONG n = CapsOptionValues(context, nullptr, kPapers);
  // Widths below, at and beyond what is kept, each asked twice (the second
  // from what the first kept): the name is cut to the width and terminated.
  for (DWORD width : {1u, 5u, 63u, 64u, 65u, 200u}) {
    for (int round = 0; round < 2; ++round) {
      std::vector<char16_t> names(width * size_t(n) + 1, u'#');
      ASSERT_EQ(CapsOptionNames(context, names.data(), width, kPapers), n);
      const std::u16string name(names.data() + size_t(place) * width);
      const size_t expected = width - 1 < longName.size() ? width - 1 : longName.size();
      EXPECT_EQ(name, std::u16string(expected, u'L')) << width << " " << round;
      EXPECT_EQ(names[width * size_t(n)], u'#');
    }
  }
}

}  // namespace
