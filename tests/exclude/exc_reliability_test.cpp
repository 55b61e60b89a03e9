// Refused calls of the PJL command family: each gives its documented
// result and leaves the handle as it was; and the by-name exports (the ANSI
// devmode record, the settings INI name).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "api_fixture.h"
#include "exclude/exc_api.h"
#include "exclude/exc_handle.h"
#include "plat/codepage.h"

namespace vorntest {
namespace {

// ExcReliabilityTest opens h_ on the test printer, stores this base and queues one DUPLEX change,
// so both stored texts hold something a wrong call could damage. The refusal test collects calls
// with their results, takes a StateOf snapshot and compares it after each call. The devmode and
// INI name tests use the size query first and then check the bytes against what the driver reports
// by other routes. The ANSI cutting test needs no printer.
const char kBase[] =
    "@PJL SET APLPAGESIZE = A4\r\n@PJL SET APLPAGELAYOUT = PORTRAIT\r\n@PJL SET PAPER = A4\r\n"
    "@PJL SET TRAY = TRAY1\r\n@PJL SET COPIES = 2\r\n";

// What a refused call must leave: the stored texts and the slots.
struct HandleState {
  std::string base, change;
  std::vector<BYTE> flags;
  std::vector<LONG> values;
  // The defaulted comparison covers each member, so a field added here is compared without further
  // code, provided StateOf fills it.
  bool operator==(const HandleState &) const = default;
};

HandleState StateOf(ExcHandle *h) {
  // A null text leaves its string empty, so a null text and one of length 0 compare as equal. The
  // slot arrays must hold kExcSlots entries each.
  HandleState s;
  if (h->base) s.base.assign(h->base, size_t(h->baseLength));
  if (h->change) s.change.assign(h->change, size_t(h->changeLength));
  s.flags.assign(h->setFlags, h->setFlags + kExcSlots);
  s.values.assign(h->values, h->values + kExcSlots);
  return s;
}

class ExcReliabilityTest : public ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    // A failed ASSERT here skips the test body, but TearDown still runs, then with h_ null;
    // freeing null is one of the calls the refusal table checks.
    h_ = ExcGetExclusive(kApiPrinter);
    ASSERT_NE(h_, nullptr);
    ASSERT_EQ(ExcSetCommandBase(h_, kBase, nullptr), 0);
    // A pending change list, so that a call that consumes it shows.
    ASSERT_EQ(ExcUpdateCommand(h_, "@PJL SET DUPLEX = ON\r\n", nullptr), 0);
  }
  void TearDown() override {
    // The handle goes before the fixture that it was opened under, the reverse of SetUp.
    ExcFreeExclusive(h_);
    ApiTest::TearDown();
  }
  ExcHandle *h_ = nullptr;
};

TEST_F(ExcReliabilityTest, RefusedCallsLeaveTheHandle) {
  // Issued and freed before the handle count is taken, so the count does not include it. The later
  // ExcGetExclusive calls in the table are all refused, so none of them issues a new handle.
  ExcHandle *stale = ExcGetExclusive(kApiPrinter);
  ASSERT_NE(stale, nullptr);
  ExcFreeExclusive(stale);
  int local = 0;
  auto *bogus = reinterpret_cast<ExcHandle *>(&local);
  char buffer[64];
  int32_t needed = 0;
  struct Case {
    std::string what;
    std::function<int32_t()> call;
    int32_t result;
  };
  std::vector<Case> cases;
  for (ExcHandle *bad : {static_cast<ExcHandle *>(nullptr), stale, bogus}) {
    const std::string kind = bad == nullptr ? "null" : bad == stale ? "freed" : "never issued";
    cases.push_back({"base, " + kind, [=] { return ExcSetCommandBase(bad, kBase, nullptr); }, -1});
    // The calls run after this loop has ended, so bad must be captured by value. The buffer and
    // needed outlive the table and are captured by reference.
    cases.push_back({"getbase, " + kind, [&, bad] { return ExcGetCommandBase(bad, 64, buffer, &needed); }, -1});
    cases.push_back({"update, " + kind, [=] { return ExcUpdateCommand(bad, "@PJL SET COPIES = 5\r\n", nullptr); }, -1});
    cases.push_back({"change, " + kind, [&, bad] { return ExcGetCommandChange(bad, 64, buffer, &needed); }, -1});
    cases.push_back({"value, " + kind, [&, bad] { return ExcGetCommandValue(bad, "TRAY", 0, 64, buffer, &needed); }, -1});
    cases.push_back({"option, " + kind, [&, bad] { return ExcGetPrinterOption(bad, "TRAY", 64, buffer, &needed); }, -1});
    cases.push_back({"pvalue, " + kind, [&, bad] { return ExcGetPrinterValue(bad, "TRAYPAPER1", 64, buffer, &needed); }, -1});
    cases.push_back({"wm, " + kind, [&, bad] { return ExcGetWaterMarkList(bad, 0, 64, buffer, &needed); }, -1});
    // The free has no result to compare, so the comma expression supplies 0; what counts is that
    // the handle count and the state of h_ stay the same.
    cases.push_back({"free, " + kind, [=] { return ExcFreeExclusive(bad), 0; }, 0});
  }
  // Result 0 does not imply a change: a null line must leave even the pending change list in
  // place.
  cases.push_back({"null line", [&] { return ExcUpdateCommand(h_, nullptr, nullptr); }, 0});
  cases.push_back({"null name", [&] { return ExcGetCommandValue(h_, nullptr, 1, 64, buffer, nullptr); }, 0});
  cases.push_back({"unknown name", [&] { return ExcGetPrinterValue(h_, "NOSUCH", 64, buffer, nullptr); }, 0});
  cases.push_back({"base one byte short", [&] { return ExcGetCommandBase(h_, h_->baseLength - 1, buffer, nullptr); }, 1});
  cases.push_back({"value one byte short", [&] { return ExcGetCommandValue(h_, "TRAY", 0, 16, buffer, nullptr); }, 1});
  cases.push_back({"option without buffer", [&] { return ExcGetPrinterOption(h_, "TRAY", 64, nullptr, nullptr); }, 1});
  cases.push_back({"devmode mode 2", [&] { return ExcGetDriverDevmode(kApiPrinter, 2, 2048, buffer, nullptr); }, -1});
  cases.push_back({"devmode unknown printer", [&] { return ExcGetDriverDevmode("Nobody", 1, 2048, buffer, nullptr); }, -1});
  cases.push_back({"devmode no name", [&] { return ExcGetDriverDevmode(nullptr, 1, 2048, buffer, nullptr); }, -1});
  cases.push_back({"ininame unknown printer", [&] { return ExcGetIniFileName("Nobody", 64, buffer, nullptr); }, -1});
  cases.push_back({"ininame one byte", [&] { return ExcGetIniFileName(kApiPrinter, 1, buffer, nullptr); }, 1});
  cases.push_back({"exclusive unknown printer", [&] { return ExcGetExclusive("Nobody") ? 1 : 0; }, 0});
  cases.push_back({"exclusive no name", [&] { return ExcGetExclusive(nullptr) ? 1 : 0; }, 0});
  cases.push_back({"exclusive empty name", [&] { return ExcGetExclusive("") ? 1 : 0; }, 0});
  // Taken after the table is built but before any of its calls runs, since the lambdas are only
  // stored until the loop.
  const HandleState before = StateOf(h_);
  const int handles = exc::ExcHandleCount();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::memset(buffer, 0x7F, sizeof buffer);
    EXPECT_EQ(c.call(), c.result);
    EXPECT_TRUE(StateOf(h_) == before);
    EXPECT_EQ(exc::ExcHandleCount(), handles);
    // A nonzero result must leave the 0x7F fill in place at the start of the buffer. Calls that
    // return 0 are exempt.
    if (c.result != 0) { EXPECT_EQ(buffer[0], 0x7F); }
  }
  // A refused update (malformed line) drops only the pending change list.
  EXPECT_EQ(ExcUpdateCommand(h_, "@PJL SET COPIES = 5\n", nullptr), -1);
  HandleState after = StateOf(h_);
  // The copied change text takes the one permitted difference out of the comparison, so the base
  // and all slots must still match.
  after.change = before.change;
  EXPECT_TRUE(after == before);
}

TEST_F(ExcReliabilityTest, AnsiDevmodeRecordByteByByte) {
  int32_t needed = 0;
  EXPECT_EQ(ExcGetDriverDevmode(kApiPrinter, 1, 0, nullptr, &needed), 1);
  // The wide record has 1236 bytes. Device name and form name shrink from 32 wide characters to 32
  // bytes each, which saves 64 and gives 1172.
  EXPECT_EQ(needed, 1172);
  std::vector<BYTE> record(1172, 0x7F);
  EXPECT_EQ(ExcGetDriverDevmode(kApiPrinter, 1, 1171, record.data(), &needed), 1);
  EXPECT_EQ(record[0], 0x7F);
  ASSERT_EQ(ExcGetDriverDevmode(kApiPrinter, 1, 1172, record.data(), &needed), 0);
  // The wide devmode the same printer gives an application.
  const DrvApiHandle api = EnableAt(18);
  ASSERT_NE(api, 0u);
  std::vector<BYTE> wide(1236, 0);
  ASSERT_EQ(VORNDrvGetDevmode(api, 1, wide.data()), 1236);
  std::vector<BYTE> expected(1172, 0);
  std::memcpy(expected.data(), "Office", 6);
  // The 38 bytes between the two names hold no text and are copied as they are. They start at 64
  // in the wide record and at 32 in the ANSI one.
  std::memcpy(expected.data() + 32, wide.data() + 64, 38);
  // dmSize lies 4 bytes behind the device name, at 36 in the ANSI record, low byte first. It must
  // give the ANSI size of 156, not the copied 220.
  expected[36] = BYTE(156);  // dmSize 220 - 64
  expected[37] = 0;
  // Takes the low byte of each wide character, which is right only while the form name stays
  // within single-byte text. Bytes after its end remain zero.
  for (int i = 0; i < 32 && wide[102 + 2 * i]; ++i) expected[70 + i] = wide[102 + 2 * i];
  // What follows the form name moves from 166 to 102 unchanged, 1070 bytes, and ends exactly at
  // 1172.
  std::memcpy(expected.data() + 102, wide.data() + 166, 1236 - 166);
  for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(record[i], expected[i]) << "byte " << i;
}

// ANSI fields are cut before a character that does not fit whole.
TEST(ExcAnsiCutTest, CutsAtCharacterBoundaries) {
  struct Case {
    std::string text;
    size_t capacity;
    UINT codePage;
    std::string kept;
  } cases[] = {
      {"Office", 32, 1252, "Office"},
      {std::string(40, 'x'), 32, 1252, std::string(31, 'x')},
      {std::string(30, 'x') + "\x82\xA0", 32, 932, std::string(30, 'x')},
      {std::string(29, 'x') + "\x82\xA0", 32, 932, std::string(29, 'x') + "\x82\xA0"},
      {std::string(30, 'x') + "\x82\xA0", 32, 1252, std::string(30, 'x') + "\x82"},
  };
  // One byte of the capacity is kept for the NUL, so 31 remain. In code page 932 the bytes 82 A0
  // are one character: after 30 letters it is dropped whole, after 29 it fits. In 1252 they are
  // two characters, so the first stays.
  for (const Case &c : cases) {
    std::vector<char> out(c.capacity, 0x7F);
    ExcCopyAnsiCut(c.text.c_str(), out.data(), c.capacity, c.codePage);
    EXPECT_EQ(std::string(out.data()), c.kept);
    // The field is cleared to its full capacity, not just closed by one NUL, so a fixed record
    // field carries no leftover bytes.
    for (size_t i = c.kept.size(); i < c.capacity; ++i) EXPECT_EQ(out[i], 0) << i;
  }
}

TEST_F(ExcReliabilityTest, IniFileNameSizesFirst) {
  int32_t needed = 0;
  // The size query returns 1 and counts the closing NUL, so a needed value of 1 would mean an
  // empty name.
  EXPECT_EQ(ExcGetIniFileName(kApiPrinter, 0, nullptr, &needed), 1);
  ASSERT_GT(needed, 1);
  std::vector<char> name(size_t(needed), 0x7F);
  EXPECT_EQ(ExcGetIniFileName(kApiPrinter, needed, name.data(), &needed), 0);
  EXPECT_EQ(std::strlen(name.data()) + 1, size_t(needed));
  const std::u16string expected = DriverIni(EnableAt(18));
  // Each UTF-16 unit is narrowed to one char, so this comparison holds for a path of plain ASCII
  // characters.
  EXPECT_EQ(std::string(name.data()), std::string(expected.begin(), expected.end()));
}

}  // namespace
}  // namespace vorntest
