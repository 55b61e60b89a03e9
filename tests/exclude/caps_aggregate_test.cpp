// What the questions of one aggregate capability record share: the printer
// opened once for all of them, and the stamp names that the stamp-id list's
// loads read, taken by the stamp-name list only while nothing they were read
// from has changed. Every record still answers as the single questions do.
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "api_fixture.h"
#include "exclude/api_allcaps.h"
#include "exclude/api_cap_dispatch.h"
#include "exclude/api_caps.h"
#include "plat/printer_ui.h"
#include "settings/item_store.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"

namespace vorntest {
namespace {

constexpr DWORD kSlot = 64;

class ApiAggregateTest : public ApiTest {
 protected:
  // The INI file of the stamp names: written at the enable, so a kept answer
  // can be vouched for only once it has settled.
  static void LetSettle() { std::this_thread::sleep_for(std::chrono::milliseconds(1100)); }
  // Where the text-stamp name of stamp n is kept: its section of the driver
  // INI, its key, the file.
  struct StampName {
    std::u16string section, key, ini;
    bool Write(const char16_t *name) const {
      return WritePrivateProfileStringW(section.c_str(), key.c_str(), name, ini.c_str());
    }
  };
  StampName StampNameOf(DrvApiHandle h, int n) {
    char16_t section[64] = {};
    StampName where;
    {
      PrinterLent lent(Context(h), printer_);
      StampFormatSection(section, n, Context(h));
      where.key = ItemGetKeyName(Context(h), 951);
    }
    where.section = section;
    where.ini = DriverIni(h);
    return where;
  }
  // The stamp-name list's slots, as bytes, from a list of count slots.
  static std::string Slots(const char *names, LONG count) { return std::string(names, size_t(count) * kSlot); }
  // The stamp-name list asked alone, into zeroed slots.
  static std::string NamesAlone(DrvApiHandle h) {
    const LONG count = VORNDrvGetCaps(h, 33, nullptr);
    std::vector<char> names(size_t(count > 0 ? count : 0) * kSlot, 0);
    EXPECT_EQ(VORNDrvGetCaps(h, 33, names.data()), count);
    return std::string(names.begin(), names.end());
  }
  static std::string Slot(const char *text) {
    std::string slot(kSlot, '\0');
    std::memcpy(slot.data(), text, std::strlen(text));
    return slot;
  }
};

const VornAllCapsRecord *Record(LONG address) {
  return reinterpret_cast<const VornAllCapsRecord *>(uintptr_t(DWORD(address)));
}

TEST_F(ApiAggregateTest, StampListsAreTheIniAsItIsAtEachRecord) {
  DrvApiHandle h = EnableAt(18);
  ASSERT_NE(h, 0u);
  LetSettle();
  const std::string shipped = Slot("") + Slot("Confidential") + Slot("Draft") + Slot("Copy") + Slot("Urgent") +
                              Slot("Sample");
  for (const char16_t *renamed : {u"", u"Internal"}) {
    if (renamed[0]) {
      ASSERT_TRUE(StampNameOf(h, 0).Write(renamed));
    }
    const LONG address = VORNDrvGetCaps(h, VORN_CAP_AGGREGATE, nullptr);
    ASSERT_GT(address, 0);
    const VornAllCapsRecord *record = Record(address);
    ASSERT_EQ(record->cap32Count, 6);
    const LONG ids[] = {256, 1, 2, 3, 4, 5};
    EXPECT_EQ(std::memcmp(record->cap32Entries, ids, sizeof ids), 0);
    ASSERT_EQ(record->cap33Count, 6);
    std::string expected = shipped;
    if (renamed[0]) std::memcpy(expected.data() + kSlot, "Internal\0\0\0\0", 12);
    EXPECT_EQ(Slots(record->cap33Entries, 6), expected);
    EXPECT_EQ(NamesAlone(h), expected);
    VORNDrvGetCaps(h, VORN_CAP_AGGREGATE_FREE, const_cast<VornAllCapsRecord *>(record));
  }
}

TEST_F(ApiAggregateTest, KeptStampNamesServeOnlyTheNextQuestionWhileTheIniHolds) {
  DrvApiHandle h = EnableAt(18);
  ASSERT_NE(h, 0u);
  DriverContext *context = Context(h);
  LetSettle();
  const std::string alone = NamesAlone(h);
  ASSERT_EQ(alone.size(), 6 * kSlot);
  LONG ids[6] = {};
  std::vector<char> names(6 * kSlot, 0);
  ApiAggregateShare share;
  ApiSetAggregateShare(context, &share);

  // Kept by the id list, given to the name list that follows.
  ASSERT_EQ(ApiGetCapsBounded(h, 32, ids, 6), 6);
  ASSERT_NE(share.stampNames, nullptr);
  EXPECT_EQ(std::string(share.stampNames, 6 * kSlot), alone);
  std::memcpy(share.stampNames + kSlot, "Kept", 5);  // only a kept answer shows this
  ASSERT_EQ(ApiGetCapsBounded(h, 33, names.data(), 6), 6);
  EXPECT_EQ(std::string(names.data() + kSlot), "Kept");

  // Another question in between: the names are dropped.
  ASSERT_EQ(ApiGetCapsBounded(h, 32, ids, 6), 6);
  EXPECT_EQ(ApiGetCapsBounded(h, 31, nullptr, 0), 1);
  EXPECT_EQ(share.stampNames, nullptr);

  // Fewer entries asked than the ids were loaded for: loaded again.
  ASSERT_EQ(ApiGetCapsBounded(h, 32, ids, 6), 6);
  std::vector<char> three(3 * kSlot, 0);
  ASSERT_EQ(ApiGetCapsBounded(h, 33, three.data(), 3), 3);
  EXPECT_EQ(std::string(three.begin(), three.end()), alone.substr(0, 3 * kSlot));

  // The INI changed since the ids were loaded, by this process or by
  // another one: the names are read again.
  const StampName first = StampNameOf(h, 0);
  struct Writer {
    const char *what;
    bool child;
    const char16_t *name;
    const char *expected;
  } writers[] = {{"this process", false, u"Mine", "Mine"}, {"another process", true, u"Theirs", "Theirs"}};
  for (const Writer &w : writers) {
    SCOPED_TRACE(w.what);
    LetSettle();
    ASSERT_EQ(ApiGetCapsBounded(h, 32, ids, 6), 6);
    ASSERT_NE(share.stampNames, nullptr);
    if (w.child) {
      ASSERT_EQ(RunInChild([&] { return first.Write(w.name) ? 0 : 1; }), 0);
    } else {
      ASSERT_TRUE(first.Write(w.name));
    }
    std::fill(names.begin(), names.end(), 0);
    ASSERT_EQ(ApiGetCapsBounded(h, 33, names.data(), 6), 6);
    EXPECT_EQ(std::string(names.data() + kSlot), w.expected);
  }
  ApiSetAggregateShare(context, nullptr);
  ApiAggregateShareForgetStamps(&share);
}

TEST_F(ApiAggregateTest, ARecordLeavesThePrinterFieldsAsItFoundThem) {
  DrvApiHandle h = EnableAt(18);
  ASSERT_NE(h, 0u);
  DriverContext *context = Context(h);
  ASSERT_EQ(context->printer, nullptr);
  plat::SpoolerOpenRequestsClear();
  const LONG address = VORNDrvGetCaps(h, VORN_CAP_AGGREGATE, nullptr);
  ASSERT_GT(address, 0);
  // One printer for all of the record's questions.
  EXPECT_EQ(plat::SpoolerOpenRequests().size(), 1u);
  EXPECT_EQ(context->printer, nullptr);
  EXPECT_EQ(context->printer2, nullptr);
  EXPECT_EQ(ApiAggregateShareOf(context), nullptr);
  VORNDrvGetCaps(h, VORN_CAP_AGGREGATE_FREE, const_cast<VornAllCapsRecord *>(Record(address)));
}

TEST_F(ApiAggregateTest, APrinterThatCannotBeOpenedFailsTheRecord) {
  DrvApiHandle h = EnableAt(18);
  ASSERT_NE(h, 0u);
  DriverContext *context = Context(h);
  std::u16string name(context->work->printerName);
  std::memcpy(context->work->printerName, u"Gone", sizeof u"Gone");
  ApiSetLastError(h, 15);
  EXPECT_EQ(VORNDrvGetCaps(h, VORN_CAP_AGGREGATE, nullptr), 0);
  EXPECT_EQ(VORNDrvGetLastError(h), 100);
  EXPECT_EQ(ApiIssuedRecordCount(), 0);
  EXPECT_EQ(ApiAggregateShareOf(context), nullptr);
  std::memcpy(context->work->printerName, name.c_str(), (name.size() + 1) * sizeof(char16_t));
  const LONG address = VORNDrvGetCaps(h, VORN_CAP_AGGREGATE, nullptr);
  EXPECT_GT(address, 0);
  VORNDrvGetCaps(h, VORN_CAP_AGGREGATE_FREE, const_cast<VornAllCapsRecord *>(Record(address)));
}

}  // namespace
}  // namespace vorntest
