// A device reset in the middle of a document, and the devmode a reset
// device keeps.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "colour_transform.h"
#include "data/settings_sizes.h"
#include "device_reset.h"
#include "doc_flow_fixture.h"
#include "glyph_cache.h"
#include "plat/color_profile.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"

namespace {

// 220 public plus 1016 private bytes.
constexpr size_t kDevmodeBytes = 1236;

// A devmode of the driver's own size: 220 public and 1016 private bytes,
// every other byte `fill`.
std::vector<BYTE> Devmode(BYTE fill, WORD driverExtra = 1016) {
  // Sized from driverExtra, so the block really has as many bytes as its header states and a
  // sanitizer can see an access past the end.
  std::vector<BYTE> b(size_t(220) + driverExtra, fill);
  // dmSize at 68 and dmDriverExtra at 70, low byte first: 1016 is 0x03F8 and is stored as F8 03.
  // Without these the fill bytes would be read as sizes.
  b[68] = 220, b[69] = 0;
  b[70] = BYTE(driverExtra), b[71] = BYTE(driverExtra >> 8);
  return b;
}
// Low byte first, as the devmode stores its words: 1024 becomes 00 04.
void Put16(std::vector<BYTE> &b, size_t at, WORD v) { b[at] = BYTE(v), b[at + 1] = BYTE(v >> 8); }

// The byte ranges a reset carries from the new devmode, as offsets in the
// devmode: paper and scaling; image, colour process; colour matching and
// adjustment; macros; toner saving. The output paper with its source and
// media comes along only for an output paper that is the document's own.
const std::vector<std::pair<size_t, size_t>> kCarriedBytes = {
    {582, 1}, {76, 2},  {78, 2},  {86, 2},  {442, 2}, {444, 2},  {583, 1},  {584, 1},  {556, 9},
    {566, 2}, {568, 6}, {574, 1}, {575, 1}, {576, 2}, {585, 7},  {594, 1},  {595, 1},  {1068, 2},
    {1070, 3}};
// The output paper itself is the word at 400; 88 and 196 are the public dmDefaultSource and
// dmMediaType.
const std::vector<std::pair<size_t, size_t>> kOutPaperBytes = {{400, 2}, {88, 2}, {196, 4}, {432, 4}, {428, 2}};
// Single bits: the spool bit and the printer-side bit of the word at 592,
// the toner-save selection bit of the word at 436.
constexpr size_t kSpoolByte = 593, kTonerSelectByte = 437;
// Masks for the high byte of each word: 0x04 and 0x20 in byte 593 are bits 0x0400 and 0x2000 of
// the word at 592, and 0x20 in byte 437 is bit 0x2000 of the word at 436.
constexpr BYTE kSpoolBits = 0x04 | 0x20, kTonerSelectBit = 0x20;

// Fills of 0x00 and 0xFF differ in every bit, and both directions are run, so a unit left out, one
// too many or a bit that can be set but not cleared shows up.
TEST(DevmodeCarryTest, EachListedUnitAndBitMovesAndNothingElse) {
  struct Case {
    const char *name;
    BYTE carried, settings;
    bool ownOutPaper;
  } cases[] = {
      {"zeros take ones", 0x00, 0xFF, false},
      {"ones take zeros", 0xFF, 0x00, false},
      {"the document's own output paper brings its source and media", 0x00, 0xFF, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> carried = Devmode(c.carried), settings = Devmode(c.settings);
    // 1024 marks the output paper as the document's own. The plain fills give 0xFFFF or 0 there,
    // which do not.
    if (c.ownOutPaper) Put16(settings, 400, 1024);
    // Expected bytes start as the carried devmode, so whatever is not listed must stay as it was.
    std::vector<BYTE> want = carried;
    auto take = [&](const std::vector<std::pair<size_t, size_t>> &ranges) {
      for (auto [at, n] : ranges) std::memcpy(want.data() + at, settings.data() + at, n);
    };
    take(kCarriedBytes);
    if (c.ownOutPaper) take(kOutPaperBytes);
    // The other bits of the byte stay with the carried devmode: 0x00 taking from 0xFF gives 0x24,
    // and 0xFF taking from 0x00 gives 0xDB. No listed range covers byte 593, so nothing is
    // overwritten here.
    want[kSpoolByte] = BYTE((carried[kSpoolByte] & ~kSpoolBits) | (settings[kSpoolByte] & kSpoolBits));
    want[kTonerSelectByte] =
        BYTE((carried[kTonerSelectByte] & ~kTonerSelectBit) | (settings[kTonerSelectByte] & kTonerSelectBit));
    EXPECT_EQ(GrCarryDevmodeChanges(carried.data(), settings.data()), 1);
    for (size_t i = 0; i < kDevmodeBytes; ++i) ASSERT_EQ(carried[i], want[i]) << "byte " << i;
  }
}

TEST(DevmodeCarryTest, ACarriedDevmodeWithoutItsPrivatePartTakesOnlyPublicUnits) {
  std::vector<BYTE> carried = Devmode(0x00, 0), settings = Devmode(0xFF);
  // The new devmode names the document's own output paper, so source and media, which lie in the
  // public part, are due as well.
  Put16(settings, 400, 1024);
  carried.resize(kDevmodeBytes, 0xEE);  // bytes the devmode does not hold
  GrCarryDevmodeChanges(carried.data(), settings.data());
  for (size_t at : {76, 78, 86, 88, 196}) EXPECT_EQ(carried[at], 0xFF) << at;
  // The header states no private bytes, so everything from 220 on must stay untouched, even the
  // listed units and the output paper at 400.
  for (size_t at = 220; at < kDevmodeBytes; ++at) ASSERT_EQ(carried[at], 0xEE) << at;
}

TEST(DevmodeCarryTest, SameColourAndQuality) {
  struct Case {
    const char *name;
    // Offset of the one byte that differs; 0 leaves the two devmodes identical.
    size_t at;
    BYTE value;
    int same;
  } cases[] = {
      {"identical", 0, 0, 1},
      {"another colour", 92, 2, 0},
      {"another quality", 90, 0x7F, 0},
      {"another duplex selection", 436, 0x08, 0},
      {"another bit beside the duplex selection", 436, 0x01, 1},
      {"another copy count", 86, 9, 1},
  };
  for (const Case &c : cases) {
    std::vector<BYTE> a = Devmode(0), b = Devmode(0);
    if (c.at) b[c.at] = c.value;
    EXPECT_EQ(GrSameColourAndQuality(a.data(), b.data()), c.same) << c.name;
    // The answer must not depend on which devmode comes first.
    EXPECT_EQ(GrSameColourAndQuality(b.data(), a.data()), c.same) << c.name;
  }
  // The duplex bit lies in the private part at 436, so a devmode of 220 bytes cannot be compared
  // and counts as different.
  const std::vector<BYTE> full = Devmode(0), publicOnly = Devmode(0, 0);
  EXPECT_EQ(GrSameColourAndQuality(full.data(), publicOnly.data()), 0) << "too short to hold the duplex bit";
  EXPECT_EQ(GrSameColourAndQuality(full.data(), nullptr), 0);
}

TEST(DevmodeCarryTest, TheOldDevmodeIsTakenOverWithTheNewSettingsPutBack) {
  std::vector<BYTE> old = Devmode(0x11), changed = Devmode(0x11);
  Put16(old, 100, 1), Put16(changed, 100, 0);   // dmCollate: not carried
  Put16(old, 86, 2), Put16(changed, 86, 7);     // dmCopies: carried
  Put16(old, 400, 9), Put16(changed, 400, 5);   // output paper: not the document's own
  // The first call rewrites changed in place, so the second half needs the bytes as they were.
  const std::vector<BYTE> before = changed;
  // The result goes into the second argument: the old devmode's bytes, with the carried settings
  // of the new one laid over them.
  ASSERT_EQ(GrCarryDevmode(old.data(), changed.data()), 1);
  EXPECT_EQ(changed[100], 1) << "the old devmode's own settings stay";
  EXPECT_EQ(changed[86], 7) << "a listed setting comes from the new devmode";
  EXPECT_EQ(changed[400], 9) << "the output paper is the old one";

  changed = before;
  old[92] = 2;  // dmColor differs
  EXPECT_EQ(GrCarryDevmode(old.data(), changed.data()), 0);
  EXPECT_EQ(changed, before) << "another colour keeps the new devmode as it is";
  EXPECT_EQ(GrCarryDevmode(nullptr, changed.data()), 0);
}

TEST(DevmodeCarryTest, ALongerOldDevmodeIsCutToTheNewOnesSize) {
  // The new devmode's block holds its own bytes only: the sanitizer sees
  // any write past it.
  std::vector<BYTE> old = Devmode(0x22, 1016 + 300), changed = Devmode(0x33);
  // The fills 0x22 and 0x33 differ in these places too, and a difference in colour, quality or
  // duplex would make the call return 0 without taking anything over.
  for (size_t at : {90, 91, 92, 93, 436}) old[at] = changed[at];  // same colour, quality and duplex
  ASSERT_EQ(GrCarryDevmode(old.data(), changed.data()), 1);
  ASSERT_EQ(changed.size(), kDevmodeBytes);
  // The old header stated 1316 private bytes. Copied unchanged, it would let a later reader run
  // 300 bytes past the block.
  EXPECT_EQ(changed[70] | changed[71] << 8, 1016) << "the header claims only what the block holds";
  EXPECT_EQ(changed[100], 0x22);
  // The last byte comes from the old devmode, so the cut is made at the end of the new block and
  // not before it.
  EXPECT_EQ(changed[kDevmodeBytes - 1], 0x22);
  EXPECT_EQ(changed[86], 0x33) << "listed settings still come from the new devmode";
}

// A document on the old device, reset to a new device between pages.
class DeviceResetTest : public grtest::DocFlowTest {
 protected:
  // The device must be in devices_, since erasing the end iterator is undefined. It is taken out
  // so that it is not disabled a second time later.
  void Drop(GrPdev *device) {
    devices_.erase(std::find(devices_.begin(), devices_.end(), device));
    DrvDisablePDEV(device);
  }
  // Moves the document to `next` as the engine does: reset, the old device
  // goes, the new one is told the document continues.
  void ResetTo(GrPdev *next, DWORD job) {
    // An assertion that fails here ends only this helper, not the test that called it.
    ASSERT_TRUE(DrvResetPDEV(device_, next));
    // The old device may go only after the reset, which reads from it what the new one carries on.
    Drop(device_);
    device_ = next;
    device_->EmfSpool = 0;
    // The surface must point to the new device before DrvStartDoc, which is given nothing but the
    // surface to find its device by.
    surface_.dhpdev = device_;
    ASSERT_TRUE(DrvStartDoc(&surface_, const_cast<LPWSTR>(u"Resets"), job));
  }
  void Pages(int n) {
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(DrvStartPage(&surface_));
      ASSERT_TRUE(DrvSendPage(&surface_));
    }
  }
  std::vector<BYTE> OwnDevmode() {
    return std::vector<BYTE>(device_->Context->settings, device_->Context->settings + DmTotalSize());
  }
};

TEST_F(DeviceResetTest, InvalidDevicesAreRefused) {
  GrPdev *other = Enable();
  ASSERT_NE(other, nullptr);
  // A copy with just the closing magic word cleared: the opening one still matches, so a check of
  // the start alone would accept it. It never enters devices_ and is never disabled.
  GrPdev damaged = *other;
  damaged.MagicEnd = 0;
  struct Case {
    const char *name;
    GrPdev *from, *to;
  } cases[] = {{"no old device", nullptr, other}, {"no new device", device_, nullptr},
               {"a damaged new device", device_, &damaged}};
  for (const Case &c : cases) {
    // Cleared so that the error read below comes from this call.
    SetLastError(0);
    EXPECT_FALSE(DrvResetPDEV(c.from, c.to)) << c.name;
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER)) << c.name;
  }
}

TEST_F(DeviceResetTest, BeforeADocumentNothingIsCarried) {
  GrPdev *next = Enable();
  ASSERT_NE(next, nullptr);
  // Values the new device does not have by itself, so anything carried would show. No document was
  // started, and that alone keeps them back.
  device_->PageCount = 4, device_->JobId = 9, device_->TakeOver = 1;
  ASSERT_TRUE(DrvResetPDEV(device_, next));
  EXPECT_EQ(next->PageCount, 0);
  EXPECT_EQ(next->JobId, 0u);
  EXPECT_EQ(next->TakeOver, 0u);
  EXPECT_EQ(next->Flags & (GR_FLAG_AFTER_RESET | GR_FLAG_DOC_STARTED), 0u);
  EXPECT_EQ(device_->Flags & GR_FLAG_AFTER_RESET, 0u);
  // The new device then prints a whole document of its own.
  Drop(device_);
  device_ = next;
  device_->EmfSpool = 0;
  surface_.dhpdev = device_;
  // Two F3 elements and one page: the new device writes a full job start, unlike the single F3
  // after a reset within a document.
  EXPECT_EQ(Types(Print(u"After", 1)), "F3 F3 F4 F0 F5 F1 ");
}

TEST_F(DeviceResetTest, BetweenPagesTheDocumentGoesOnAsOneJob) {
  // Taken before anything is opened, so the checks below count differences and do not depend on
  // what else is open.
  const size_t profiles = plat::OpenColorProfiles(), transforms = plat::OpenColorTransforms();
  std::vector<BYTE> profile(300, 0);
  // The first four bytes hold the profile's size: 1 * 256 + 44 = 300, the length of the buffer.
  // The signature at 36 completes what the header needs here.
  profile[2] = 1, profile[3] = 44;  // 300, big-endian
  std::memcpy(profile.data() + 36, "acsp", 4);
  LOGCOLORSPACEW space{};
  const HANDLE transform = DrvIcmCreateColorTransform(device_, &space, nullptr, 0, profile.data(),
                                                      ULONG(profile.size()), nullptr, 0, 0);
  ASSERT_NE(transform, nullptr);

  const DWORD job = AddJob();
  ASSERT_TRUE(DrvStartDoc(&surface_, const_cast<LPWSTR>(u"Resets"), job));
  Pages(2);
  device_->GlyphGeneration = 40;
  // Copied out with its length because ResetTo disables the old device, whose buffer cannot be
  // read afterwards.
  const std::string name(device_->JobName, size_t(device_->JobNameLength));
  GrPdev *next = Enable();
  ASSERT_NE(next, nullptr);
  // The same job id goes into the new DrvStartDoc, so the pages that follow are added to the job
  // already begun.
  ResetTo(next, job);
  EXPECT_EQ(device_->PageCount, 2);
  EXPECT_EQ(device_->JobId, job);
  EXPECT_EQ(device_->GlyphGeneration, 41) << "the old cache's next generation";
  EXPECT_EQ(std::string(device_->JobName, size_t(device_->JobNameLength)), name);
  EXPECT_EQ(device_->ColorTransform, transform) << "the transform lives on in the new device";
  EXPECT_EQ(plat::OpenColorTransforms(), transforms + 1) << "disabling the old device kept it";
  Pages(1);
  EXPECT_EQ(device_->PageCount, 3);
  ASSERT_TRUE(DrvEndDoc(&surface_, 0));

  const std::vector<grtest::Element> e = Elements(job);
  EXPECT_EQ(Types(e), "F3 F3 F4 F0 F5 F1 F4 F0 F5 F1 F3 F4 F0 F5 F1 ")
      << "the job start again for page 3, without the job name";
  // Stops here if elements are missing, since the next check reads e[10], the job start before
  // page 3: two F3 and two pages of four elements come before it.
  ASSERT_EQ(e.size(), 15u);
  // A search from position 0 that must find its text at 0 is a starts-with test.
  EXPECT_EQ(e[10].payload.rfind("\x1B%-12345X@PJL\r\n", 0), 0u);
  int names = 0;
  for (const grtest::Element &element : e) names += element.payload.find("JOBNAME") != element.payload.npos;
  EXPECT_EQ(names, 1) << "one job-name line, on the first page";
  EXPECT_EQ(Log("VornOutputCallLog"),
            "StartDocEx 1\nStartPage\nEndPage\nStartPage\nEndPage\nStartPage\nEndPage\nEndDoc\nClose\n")
      << "the output is started once and ended once";

  Drop(device_);
  // The device is gone, so the fixture must not keep the pointer.
  device_ = nullptr;
  EXPECT_EQ(plat::OpenColorTransforms(), transforms) << "released when its last device goes";
  EXPECT_EQ(plat::OpenColorProfiles(), profiles);
}

TEST_F(DeviceResetTest, TakeOverDependsOnColourQualityAndDuplex) {
  struct Case {
    const char *name;
    DWORD takeOver;
    SHORT newColour;
    bool taken;
  } cases[] = {
      {"take-over with the same colour", 1, 0, true},
      {"take-over with another colour", 1, 1, false},
      {"no take-over", 0, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> mine = OwnDevmode();
    auto *dm = reinterpret_cast<DEVMODEW *>(mine.data());
    // The two devmodes differ in a setting that is not carried, collate 1 against 0, and in one
    // that is, copies 2 against 5. Together they tell an old devmode taken over from a new one
    // left as it was.
    dm->dmCollate = 1, dm->dmCopies = 2;
    GrPdev *old = Enable(dm);
    std::vector<BYTE> theirs = mine;
    dm = reinterpret_cast<DEVMODEW *>(theirs.data());
    dm->dmCollate = 0, dm->dmCopies = 5;
    dm->dmColor = SHORT(dm->dmColor + c.newColour);
    GrPdev *next = Enable(dm);
    ASSERT_TRUE(old && next);
    // Set by hand so that the reset sees a document in progress; it carries nothing without one.
    old->Flags |= GR_FLAG_DOC_STARTED;
    old->TakeOver = c.takeOver, old->JobBinder = 1, old->PrnMethod = 7;
    next->JobBinder = 0, next->PrnMethod = 0;
    ASSERT_TRUE(DrvResetPDEV(old, next));
    const auto *kept = static_cast<const DEVMODEW *>(next->DevmodeCopy);
    // The take-over state itself moves to the new device even when another colour keeps the old
    // devmode from being taken.
    EXPECT_EQ(next->TakeOver, c.takeOver);
    EXPECT_EQ(kept->dmCollate, c.taken ? 1 : 0);
    EXPECT_EQ(kept->dmCopies, 5) << "the copies come from the new devmode either way";
    EXPECT_EQ(next->JobBinder, c.taken ? 1 : 0);
    EXPECT_EQ(next->PrnMethod, c.taken ? 7u : 0u);
    old->Flags &= ~GR_FLAG_DOC_STARTED;  // no output was bound
    Drop(old);
    Drop(next);
  }
}

TEST_F(DeviceResetTest, ADevmodeStatingLessThanItsHeaderIsNotTakenOver) {
  std::vector<BYTE> mine = OwnDevmode(), short_ = mine;
  // Only the stated sizes are changed. Ten bytes end long before dmSize at 68 and dmColor at 92,
  // so the old device's copy has nothing to compare.
  auto *dm = reinterpret_cast<DEVMODEW *>(short_.data());
  dm->dmSize = 10, dm->dmDriverExtra = 0;  // the engine hands over 10 bytes
  GrPdev *old = Enable(dm);
  GrPdev *next = Enable(reinterpret_cast<DEVMODEW *>(mine.data()));
  ASSERT_TRUE(old && next);
  old->Flags |= GR_FLAG_DOC_STARTED;
  old->TakeOver = 1, old->JobBinder = 1;
  // Differs from the old device's 1, so a take-over would show here.
  next->JobBinder = 0;
  ASSERT_TRUE(DrvResetPDEV(old, next));
  EXPECT_EQ(next->JobBinder, 0) << "nothing was taken over";
  old->Flags &= ~GR_FLAG_DOC_STARTED;
}

TEST_F(DeviceResetTest, AnImagePrintingDeviceKeepsTheUserIdentity) {
  struct Text {
    WORD item;
    const char *value;
  } texts[] = {{203, "C77"},    {204, "Owner"},  {202, "U42"},   {206, "Minutes"}, {231, "0123"}, {1145, "JobPw"},
               {1146, "Stored"}, {1141, "Auth"}, {1143, "Key"}, {1142, "AuthPw"}};
  for (SHORT imagePrint : {0, 1}) {
    SCOPED_TRACE(imagePrint);
    GrPdev *next = Enable();
    ASSERT_NE(next, nullptr);
    for (const Text &t : texts) {
      char buffer[256] = {};  // the longest item reads 229 bytes
      // The pass number is appended to each text, so a value seen in one pass cannot be mistaken
      // for one from the other.
      std::snprintf(buffer, sizeof buffer, "%s%d", t.value, imagePrint);
      // For these items the value is the address of the text, passed as an integer.
      ItemSetValue(device_->Context, t.item, reinterpret_cast<ULONG_PTR>(buffer));
    }
    ItemSetValue(device_->Context, 232, 3);
    device_->Flags |= GR_FLAG_DOC_STARTED;
    // Set directly on the new device: this field alone decides between the two passes.
    next->ImagePrint = imagePrint;
    ASSERT_TRUE(DrvResetPDEV(device_, next));
    for (const Text &t : texts) {
      const auto *got = reinterpret_cast<const char *>(ItemGetValue(next->Context, t.item));
      // Compares two truths: the text must match with image printing on and must differ with it
      // off, so an identity carried without image printing fails too.
      EXPECT_EQ(std::string(got) == t.value + std::to_string(imagePrint), imagePrint == 1) << t.item;
    }
    EXPECT_EQ(ItemGetValue(next->Context, 232) == 3, imagePrint == 1);
    // device_ is used again in the next pass and by the fixture's teardown, and no document was
    // really started on it.
    device_->Flags &= ~GR_FLAG_DOC_STARTED;
    Drop(next);
  }
}

}  // namespace
