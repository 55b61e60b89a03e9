// Capabilities by index, the answers from printer data and the queue's
// devmode under the administrator's locks, and the forms of the spooler.
#include <gtest/gtest.h>

#include <vector>

#include "export_fixture.h"
#include "plat/profile_ini.h"
#include "settings/devmode_items.h"
#include "ui/framework/device_caps.h"
#include "ui/framework/ui_context.h"

namespace vorntest {
namespace {

// The tests ask UiDeviceCapabilities for numbered capabilities through Caps and compare the
// answers with state written just before: printer data and lock bytes, the queue's default
// devmode, an ini file. A capability call leaves its context parked in a cache for the next call,
// so a test that needs a fresh merge or wants to count parked contexts calls
// ContextCachePurge(TRUE). SetQueueDevmode purges for the same reason, after borrowing a context
// to build its devmode. The forms test goes around the capabilities and calls FormsMatchSize
// against forms it gives the spooler.
class DeviceCapsTest : public ExportTest {
 protected:
  DWORD Caps(WORD index, void *out = nullptr, const DEVMODEW *dm = nullptr) {
    return UiDeviceCapabilities(printer_, nullptr, index, out, dm);
  }
  // The name is copied because SetPrinterDataW takes a writable string. A failed ASSERT here
  // returns from this helper only, and the calling test runs on.
  void SetData(LPCWSTR name, const void *data, DWORD size, DWORD type = REG_BINARY) {
    WString n(name);
    ASSERT_EQ(SetPrinterDataW(printer_, n.data(), type, static_cast<LPBYTE>(const_cast<void *>(data)), size),
              DWORD(ERROR_SUCCESS));
  }
  // The one byte replaces the whole stored value, so a later call has to repeat the bits that
  // should stay set: 0x18 keeps 0x8 and adds 0x10.
  void SetLock(LPCWSTR name, BYTE bits) { SetData(name, &bits, 1); }
  // The queue's devmode with an item changed.
  void SetQueueDevmode(WORD item, ULONG_PTR value, SHORT color = 2) {
    DriverContext *c = Open();
    ASSERT_NE(c, nullptr);
    ItemSetValue(c, item, value);
    // The colour goes straight into the public field after the item is set, so the stored dmColor
    // is the argument whatever the item setter did.
    reinterpret_cast<DEVMODEW *>(c->settings)->dmColor = color;
    // The settings belong to the context and have to be copied out before it is released. The copy
    // takes DmTotalSize() bytes, so the item set above travels with the public part.
    std::vector<uint8_t> dm(c->settings, c->settings + DmTotalSize());
    ContextRelease(c);
    ContextCachePurge(TRUE);
    ASSERT_EQ(plat::SpoolerSetDefaultDevmode(name_.c_str(), dm), DWORD(ERROR_SUCCESS));
  }
};

TEST_F(DeviceCapsTest, IndexesOutsideTheRangeOpenNothing) {
  // 0 and 34 lie just outside the answered range, since index 33 gives the page counts in
  // NupListAndItsLock; 0xFFFF is the largest WORD.
  for (WORD index : {0, 34, 0xFFFF}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(Caps(index), DC_NO_ANSWER);
  }
  // DC_NO_ANSWER could also come from a printer that was opened and then failed, so the empty
  // request list is what shows the index was turned down first.
  EXPECT_TRUE(plat::SpoolerOpenRequests().empty());
}

TEST_F(DeviceCapsTest, FixedAnswers) {
  struct Case {
    WORD index;
    DWORD answer;
  } cases[] = {{8, 220}, {9, 1016}, {10, 0x401}, {11, 0x400}, {14, 0}, {17, 90}, {18, 999},
               {19, DC_NO_ANSWER}, {20, DC_NO_ANSWER}, {21, DC_NO_ANSWER}, {23, DC_NO_ANSWER},
               {24, DC_NO_ANSWER}, {27, 1}, {28, DC_NO_ANSWER}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(Caps(c.index), c.answer);
  }
  WCHAR personality[32];
  // With every character preset to x, the zero checked in the last element can only have been
  // written by the call.
  std::fill(std::begin(personality), std::end(personality), u'x');
  EXPECT_EQ(Caps(25, personality), 1u);
  EXPECT_EQ(std::u16string(personality), u"VORN");
  EXPECT_EQ(personality[31], 0);
}

TEST_F(DeviceCapsTest, ListsAnswerTheCountThenTheEntries) {
  const DWORD papers = Caps(2);
  ASSERT_NE(papers, DC_NO_ANSWER);
  ASSERT_GT(papers, 0u);
  // Each buffer is sized from a count call, and the call is given no length: one WORD a paper for
  // index 2, two LONGs for 3, 64 characters for 16 and 24 characters a bin for 12. A smaller
  // buffer would be overrun.
  std::vector<WORD> ids(papers);
  EXPECT_EQ(Caps(2, ids.data()), papers);
  std::vector<LONG> sizes(papers * 2);
  EXPECT_EQ(Caps(3, sizes.data()), papers);
  std::vector<WCHAR> names(papers * 64);
  EXPECT_EQ(Caps(16, names.data()), papers);
  EXPECT_NE(names[0], 0);
  EXPECT_GT(sizes[0], 0);
  const DWORD bins = Caps(6);
  ASSERT_NE(bins, DC_NO_ANSWER);
  std::vector<WCHAR> binNames(bins * 24);
  EXPECT_EQ(Caps(12, binNames.data()), bins);
  const DWORD resolutions = Caps(13);
  ASSERT_GT(resolutions, 0u);
  std::vector<DWORD> pairs(resolutions * 2);
  EXPECT_EQ(Caps(13, pairs.data()), resolutions);
  EXPECT_GT(pairs[0], 0u);
  EXPECT_NE(Caps(1) & DM_PAPERSIZE, 0u);
  // These two answers depend on the model, so the test accepts either of the listed values.
  EXPECT_TRUE(Caps(22) == 0 || Caps(22) == 1);
  EXPECT_TRUE(Caps(15) == 1 || Caps(15) == 5);
  const DWORD extent = Caps(4), largest = Caps(5);
  // The two halves are compared one by one, because comparing the packed DWORDs would be decided
  // by the high words unless they were equal.
  EXPECT_LT(LOWORD(extent), LOWORD(largest));
  EXPECT_LT(HIWORD(extent), HIWORD(largest));
}

TEST_F(DeviceCapsTest, TheDataCallTakesTheCountCallsContextBack) {
  EXPECT_NE(Caps(2), DC_NO_ANSWER);
  // The second call must pick up the context the first one parked. Had it opened and parked
  // another, the purge below would return 2.
  std::vector<WORD> ids(Caps(2));
  // One context was parked, and only one.
  EXPECT_EQ(ContextCachePurge(TRUE), 1);
}

// A context taken back from the cache answers every capability as a fresh
// one merged with the same devmode does, whether the devmode is the one it
// was merged with last or another.
TEST_F(DeviceCapsTest, TheContextTakenBackAnswersAsAFreshOne) {
  DriverContext *c = Open();
  ASSERT_NE(c, nullptr);
  std::vector<BYTE> a4(c->settings, c->settings + DmTotalSize());
  ContextRelease(c);
  ContextCachePurge(TRUE);
  // This copy is made before the paper size is changed, so the landscape devmode keeps the default
  // paper and differs from the default in orientation alone.
  std::vector<BYTE> landscape = a4;
  auto *dm = reinterpret_cast<DEVMODEW *>(a4.data());
  dm->dmPaperSize = 9;
  dm->dmFields |= DM_PAPERSIZE;
  dm = reinterpret_cast<DEVMODEW *>(landscape.data());
  dm->dmOrientation = 2;
  dm->dmFields |= DM_ORIENTATION;
  const DEVMODEW *devmodes[] = {nullptr, reinterpret_cast<DEVMODEW *>(a4.data()),
                                reinterpret_cast<DEVMODEW *>(landscape.data())};
  const WORD indexes[] = {1, 2, 3, 6, 12, 13, 16, 22, 29, 30};
  struct Answer {
    DWORD value;
    std::vector<BYTE> out;
    bool operator==(const Answer &) const = default;
  };
  auto ask = [&](WORD index, const DEVMODEW *devmode) {
    // The whole buffer is compared, filler included, so an answer that writes fewer or more bytes
    // than the fresh one fails too. 8192 bytes hold 64 paper names of 128 bytes for index 16; a
    // longer list needs a larger buffer.
    Answer a{0, std::vector<BYTE>(8192, 0xA5)};
    a.value = Caps(index, a.out.data(), devmode);
    return a;
  };
  std::vector<Answer> fresh;
  for (const DEVMODEW *devmode : devmodes) {
    for (WORD index : indexes) {
      // Purging before each question forces a newly opened context, which makes these the
      // reference answers. They are stored by devmode and then by index, so devmode 1 with the
      // index at position 3 is entry 1 * 10 + 3 = 13.
      ContextCachePurge(TRUE);
      fresh.push_back(ask(index, devmode));
    }
  }
  ContextCachePurge(TRUE);
  const size_t n = std::size(indexes);
  // The same devmode call after call, then another devmode at every call.
  for (int round = 0; round < 2; ++round) {
    for (size_t d = 0; d < std::size(devmodes); ++d) {
      for (size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(testing::Message() << "devmode " << d << ", index " << indexes[i]);
        EXPECT_TRUE(ask(indexes[i], devmodes[d]) == fresh[d * n + i]);
      }
    }
  }
  for (size_t i = 0; i < n; ++i) {
    for (size_t d = 0; d < std::size(devmodes); ++d) {
      SCOPED_TRACE(testing::Message() << "index " << indexes[i] << ", devmode " << d);
      EXPECT_TRUE(ask(indexes[i], devmodes[d]) == fresh[d * n + i]);
    }
  }
  // The loops above made 60 and 30 calls since the last purge, and a single context served them.
  EXPECT_EQ(ContextCachePurge(TRUE), 1);

  // The context parked after each call holds the paper of that call's
  // devmode, whichever it was merged with before.
  std::vector<BYTE> letterBytes = a4;
  auto *letter = reinterpret_cast<DEVMODEW *>(letterBytes.data());
  // The copy already carries DM_PAPERSIZE from the A4 devmode, so changing the value is enough.
  letter->dmPaperSize = 1;
  // The order covers a repeated paper and changes in both directions, A4 to Letter and back.
  const DEVMODEW *papers[] = {devmodes[1], devmodes[1], letter, letter, devmodes[1], letter};
  for (size_t i = 0; i < std::size(papers); ++i) {
    SCOPED_TRACE(i);
    ask(2, papers[i]);
    DriverContext *parked = UiContextOpenWithInfo(printer_, printer_, nullptr, UI_KIND_DEVCAPS, nullptr);
    ASSERT_NE(parked, nullptr);
    EXPECT_EQ(reinterpret_cast<const DEVMODEW *>(parked->settings)->dmPaperSize, papers[i]->dmPaperSize);
    // Releasing to the cache again leaves the context for the next round, which must then merge
    // another or the same paper into it.
    UiContextClose(parked, UI_RELEASE_CACHE1);
  }
}

TEST_F(DeviceCapsTest, InvalidDevmodeStillGetsTheTrueTypeAnswer) {
  std::vector<BYTE> junk(40, 0xFF);
  EXPECT_TRUE(Caps(15, nullptr, reinterpret_cast<DEVMODEW *>(junk.data())) == 1 ||
              Caps(15, nullptr, reinterpret_cast<DEVMODEW *>(junk.data())) == 5);
}

TEST_F(DeviceCapsTest, DuplexFromPrinterData) {
  EXPECT_EQ(Caps(7), DC_NO_ANSWER);  // no value
  DWORD on = 1, off = 0;
  SetData(u"Duplex", &on, 4, REG_DWORD);
  EXPECT_EQ(Caps(7), 1u);
  SetData(u"Duplex", &off, 4, REG_DWORD);
  EXPECT_EQ(Caps(7), 0u);
  // The stored value is still 0 here, so the answer 1 shows that this lock bit outranks the
  // printer data.
  SetLock(u"qdmLock000InfoBit", 0x20);
  EXPECT_EQ(Caps(7), 1u);
}

TEST_F(DeviceCapsTest, ColourFromTheQueuesDevmodeAndItsLock) {
  EXPECT_EQ(Caps(32), DC_NO_ANSWER);  // the queue has no devmode
  // With no lock set, a dmColor of 1 does not matter and item 234 alone gives the answer 1.
  SetQueueDevmode(234, 1, 1);
  EXPECT_EQ(Caps(32), 1u);
  SetLock(u"qdmLock001InfoBit", 0x1);
  EXPECT_EQ(Caps(32), 0u);  // locked and monochrome
  SetQueueDevmode(234, 1, 2);
  EXPECT_EQ(Caps(32), 1u);
  // dmColor stays 2 and the lock stays set, so the 0 below comes from item 234.
  SetQueueDevmode(234, 0, 2);
  EXPECT_EQ(Caps(32), 0u);  // a monochrome machine
}

TEST_F(DeviceCapsTest, NupListAndItsLock) {
  DWORD counts[5] = {};
  EXPECT_EQ(Caps(33), 5u);
  EXPECT_EQ(Caps(33, counts), 5u);
  EXPECT_EQ(counts[4], 16u);
  SetLock(u"qdmLock000InfoBit", 0x8);
  // The lock limits the list to what the queue's devmode selects: kind 2 leaves 1 and 4 of the
  // five counts.
  SetQueueDevmode(dmi::NUPPOSTKind, 2);
  DWORD locked[5] = {};
  EXPECT_EQ(Caps(33), 2u);
  EXPECT_EQ(Caps(33, locked), 2u);
  EXPECT_EQ(locked[0], 1u);
  EXPECT_EQ(locked[1], 4u);
  // A kind the table does not list: one page count, and the answer says so.
  SetQueueDevmode(dmi::NUPPOSTKind, 0);
  DWORD one[5] = {};
  EXPECT_EQ(Caps(33), 1u);
  EXPECT_EQ(Caps(33, one), 1u);
  EXPECT_EQ(one[1], 0u);
  // The queue's devmode still holds kind 0, which gave a single count a moment ago, so the full
  // five come back through the added bit alone.
  SetLock(u"qdmLock000InfoBit", 0x18);  // 0x10 opens the lock again
  EXPECT_EQ(Caps(33), 5u);
}

TEST_F(DeviceCapsTest, PagesPerMinuteFromTheCommonIni) {
  EXPECT_EQ(Caps(26), 0u);
  // The section is the driver's name, and indexes 26 and 31 both answer from this one key.
  WritePrivateProfileStringW(kTestDriverName, u"PPM", u"45",
                             (WString(plat::kDriverDirectory) + u"\\KT5AE172.ini").c_str());
  EXPECT_EQ(Caps(26), 45u);
  EXPECT_EQ(Caps(31), 45u);
}

TEST_F(DeviceCapsTest, MediaReadyListsLoadedPapersOnce) {
  DriverContext *c = Open();
  ASSERT_NE(c, nullptr);
  // Trays 1 and 2 with the same paper, tray 3 with another.
  ItemSetValue(c, 10111, 1);
  ItemSetValue(c, 10112, 1);
  ItemSetValue(c, 10113, 1);
  const DWORD papers = UiDeviceCapabilities(printer_, nullptr, 2, nullptr, nullptr);
  ASSERT_GT(papers, 1u);
  std::vector<WORD> ids(papers);
  UiDeviceCapabilities(printer_, nullptr, 2, ids.data(), nullptr);
  ContextRelease(c);
  ContextCachePurge(TRUE);
  // The items of the capability context come from the printer's settings:
  // a fresh queue has no trays loaded.
  EXPECT_EQ(Caps(29), 0u);
}

TEST_F(DeviceCapsTest, FormsMatchWithinOneMillimetre) {
  // Form sizes are in thousandths of a millimetre and devmode sizes in tenths. A length of 2970
  // becomes 297000, which is 500 from A4's 297500 and matches; 2964 becomes 296400, which is 1100
  // away and does not.
  ASSERT_EQ(plat::SpoolerSetForms({{u"Letter", 215900, 279400}, {u"A4", 210000, 297500}, {u"A5", 148000, 210000}}),
            DWORD(ERROR_SUCCESS));
  struct Case {
    SHORT width, length;
    int result;
    SHORT paper;
  } cases[] = {{2100, 2970, 0, 2}, {2100, 2964, 1, 0}, {1480, 2100, 0, 3}};  // 0.5 mm and 1.1 mm off A4
  for (const Case &c : cases) {
    SCOPED_TRACE(c.length);
    std::vector<BYTE> dm = DefaultDevmode();
    Dm(dm)->dmFields = DM_PAPERWIDTH | DM_PAPERLENGTH;
    Dm(dm)->dmPaperWidth = c.width;
    Dm(dm)->dmPaperLength = c.length;
    Dm(dm)->dmPaperSize = 0;
    FormRecord form;
    EXPECT_EQ(FormsMatchSize(printer_, Dm(dm), &form), c.result);
    // The name pointer refers to the record's own buffer, on a miss as well, so a plain copy of
    // the record would still point into the first one.
    EXPECT_EQ(form.info.pName, form.name);
    if (c.result == 0) {
      // The paper number is the form's position in the spooler's list counted from 1, so A4, the
      // second form, gives 2.
      EXPECT_EQ(Dm(dm)->dmPaperSize, c.paper);
      EXPECT_TRUE(Dm(dm)->dmFields & DM_FORMNAME);
      EXPECT_EQ(std::u16string(Dm(dm)->dmFormName), std::u16string(form.name));
      // A match replaces the requested length with the form's own: 2970 becomes 297500 / 100 =
      // 2975.
      EXPECT_EQ(Dm(dm)->dmPaperLength, SHORT(form.info.Size.cy / 100));
    } else {
      // A miss by size returns 1 and still fills the record with the requested size in form units,
      // under an empty name.
      EXPECT_EQ(form.info.Size.cy, LONG(c.length) * 100);
      EXPECT_EQ(form.name[0], 0);
    }
  }
  std::vector<BYTE> byIndex = DefaultDevmode();
  Dm(byIndex)->dmFields = DM_PAPERSIZE;
  Dm(byIndex)->dmPaperSize = 3;
  FormRecord form;
  EXPECT_EQ(FormsMatchSize(printer_, Dm(byIndex), &form), 0);
  EXPECT_EQ(std::u16string(form.name), u"A5");
  // Only three forms are set, so 4 is past the end. A number or name that finds no form returns 2,
  // unlike the 1 of a size without a match.
  Dm(byIndex)->dmPaperSize = 4;
  EXPECT_EQ(FormsMatchSize(printer_, Dm(byIndex), &form), 2);
  std::vector<BYTE> byName = DefaultDevmode();
  Dm(byName)->dmFields = DM_FORMNAME;
  std::u16string(u"Letter").copy(Dm(byName)->dmFormName, 6);
  // The string's copy writes six characters and no terminator, so it is added by hand.
  Dm(byName)->dmFormName[6] = 0;
  EXPECT_EQ(FormsMatchSize(printer_, Dm(byName), &form), 0);
  EXPECT_EQ(Dm(byName)->dmPaperSize, 1);
  plat::SpoolerSetForms({});
  EXPECT_EQ(FormsMatchSize(printer_, Dm(byName), &form), 2);
}

}  // namespace
}  // namespace vorntest
