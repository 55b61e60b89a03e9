// Copies of devmodes of other public sizes, spec versions and private parts
// into a buffer of this driver's shape, checked byte by byte.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "plat/spooler.h"
#include "settings/devmode_convert.h"

namespace {

constexpr size_t kOurs = 220 + 1016;
constexpr size_t kAreaOffsets = 361;  // three 16-bit area offsets in the private header

// A buffer holding a devmode whose bytes are a pattern seeded by `seed`,
// with the given shape fields.
struct Buffer {
  std::vector<BYTE> bytes;
  Buffer(size_t total, BYTE seed, WORD size, WORD extra, WORD spec, WORD driverVersion) : bytes(total) {
    for (size_t i = 0; i < total; ++i) bytes[i] = BYTE(seed + i * 7);
    dm()->dmSize = size;
    dm()->dmDriverExtra = extra;
    dm()->dmSpecVersion = spec;
    dm()->dmDriverVersion = driverVersion;
  }
  DEVMODEW *dm() { return reinterpret_cast<DEVMODEW *>(bytes.data()); }
};

Buffer Target() { return Buffer(kOurs, 0x11, 220, 1016, 0x401, 0x400); }

// What a copy must leave in the target: the source's public bytes over the
// target's (shape fields kept), the source's private bytes behind 220, and
// this buffer's area offsets over whatever private part came.
std::vector<BYTE> Expected(const Buffer &target, const Buffer &source, size_t publicCount, size_t privateCount) {
  std::vector<BYTE> want = target.bytes;
  const WORD srcSize = reinterpret_cast<const DEVMODEW *>(source.bytes.data())->dmSize;
  std::memcpy(want.data(), source.bytes.data(), publicCount);
  std::memcpy(want.data() + 64, target.bytes.data() + 64, 8);  // spec, driver version, size, extra
  std::memcpy(want.data() + 220, source.bytes.data() + srcSize, privateCount);
  if (privateCount > 0) {
    const BYTE offsets[6] = {0, 0, 0xD4, 0x04, 0x64, 0x19};  // 0, 1236, 6500
    std::memcpy(want.data() + kAreaOffsets, offsets, 6);
  }
  return want;
}

TEST(DevmodeConvert, SpecVersionFollowsThePublicSize) {
  struct Case { WORD size, stored, want; } cases[] = {
      {188, 0x999, 0x320}, {212, 0x999, 0x400}, {220, 0x999, 0x401}, {148, 0x30A, 0x30A}, {300, 0, 0}};
  for (const Case &c : cases) {
    Buffer b(kOurs, 0, c.size, 0, c.stored, 0);
    EXPECT_EQ(DmSpecVersionFromSize(b.dm()), c.want) << c.size;
  }
  EXPECT_EQ(DmSpecVersionFromSize(nullptr), 0);
}

TEST(DevmodeConvert, OldPublicPartWithForeignPrivatePartIsConverted) {
  Buffer source(188 + 1016, 0x5A, 188, 1016, 0x320, 0x300);
  Buffer target = Target();
  const std::vector<BYTE> want = Expected(target, source, 188, 1016);
  EXPECT_EQ(DevmodeConvertVersion(source.dm(), target.dm()), 188 + 1016);
  EXPECT_EQ(target.bytes, want);
  EXPECT_EQ(target.dm()->dmSpecVersion, 0x401);
  EXPECT_EQ(target.dm()->dmDriverVersion, 0x400);
  EXPECT_EQ(target.dm()->dmSize, 220);
  EXPECT_EQ(target.dm()->dmDriverExtra, 1016);
  // The same source through the merge's copy takes the conversion path.
  Buffer again = Target();
  EXPECT_EQ(DevmodeCopyChecked(source.dm(), again.dm()), 188 + 1016);
  EXPECT_EQ(again.bytes, want);
}

TEST(DevmodeConvert, CurrentSizeOfAnotherDriverVersionKeepsOnlyThePublicPart) {
  Buffer source(kOurs, 0x5A, 220, 1016, 0x401, 0x300);
  Buffer target = Target();
  const std::vector<BYTE> want = Expected(target, source, 220, 0);
  EXPECT_EQ(DevmodeCopyChecked(source.dm(), target.dm()), -1);
  EXPECT_EQ(target.bytes, want);
  // The conversion itself does not compare driver versions.
  Buffer converted = Target();
  EXPECT_EQ(DevmodeConvertVersion(source.dm(), converted.dm()), 220 + 1016);
  EXPECT_EQ(converted.bytes, Expected(converted, source, 220, 1016));
}

TEST(DevmodeConvert, MiddleSizePublicPartIsCopiedByTheMergeOnly) {
  Buffer source(212 + 1016, 0x33, 212, 1016, 0x400, 0x400);
  Buffer target = Target();
  const std::vector<BYTE> want = Expected(target, source, 212, 1016);
  EXPECT_EQ(DevmodeCopyChecked(source.dm(), target.dm()), 212 + 1016);
  EXPECT_EQ(target.bytes, want);
  EXPECT_EQ(target.dm()->dmSpecVersion, 0x401);
  // Neither our size nor 0x320: the conversion refuses and writes nothing.
  Buffer untouched = Target();
  const std::vector<BYTE> before = untouched.bytes;
  EXPECT_EQ(DevmodeConvertVersion(source.dm(), untouched.dm()), -1);
  EXPECT_EQ(untouched.bytes, before);
}

TEST(DevmodeConvert, PrivatePartsOfOtherSizes) {
  // Shorter: copied as far as it goes; the area offsets are this buffer's.
  Buffer shorter(220 + 500, 0x44, 220, 500, 0x401, 0x400);
  Buffer target = Target();
  std::vector<BYTE> want = Expected(target, shorter, 220, 500);
  EXPECT_EQ(DevmodeConvertVersion(shorter.dm(), target.dm()), 720);
  EXPECT_EQ(target.bytes, want);
  Buffer refused = Target();
  EXPECT_EQ(DevmodeCopyChecked(shorter.dm(), refused.dm()), -1);
  EXPECT_EQ(refused.bytes, Expected(refused, shorter, 220, 0));
  // Longer: only our private size is copied.
  Buffer longer(220 + 1200, 0x66, 220, 1200, 0x401, 0x400);
  Buffer target2 = Target();
  want = Expected(target2, longer, 220, 1016);
  EXPECT_EQ(DevmodeConvertVersion(longer.dm(), target2.dm()), 1236);
  EXPECT_EQ(target2.bytes, want);
  // The same behind an old public part (the merge's conversion path).
  Buffer oldShorter(188 + 248, 0x55, 188, 248, 0x320, 0x300);
  Buffer target4 = Target();
  EXPECT_EQ(DevmodeCopyChecked(oldShorter.dm(), target4.dm()), 188 + 248);
  EXPECT_EQ(target4.bytes, Expected(target4, oldShorter, 188, 248));
  // An old devmode without a private part brings only its public part.
  Buffer bare(188, 0x77, 188, 0, 0x320, 0);
  Buffer target3 = Target();
  EXPECT_EQ(DevmodeCopyChecked(bare.dm(), target3.dm()), 188);
  EXPECT_EQ(target3.bytes, Expected(target3, bare, 188, 0));
}

TEST(DevmodeConvert, LargerPublicPartIsCutToOurs) {
  Buffer source(300 + 1016, 0x21, 300, 1016, 0x500, 0x400);
  Buffer target = Target();
  const std::vector<BYTE> want = Expected(target, source, 220, 1016);
  EXPECT_EQ(DevmodeCopyChecked(source.dm(), target.dm()), 1236);
  EXPECT_EQ(target.bytes, want);
  EXPECT_EQ(target.dm()->dmSpecVersion, 0x401);
}

TEST(DevmodeConvert, RefusalsLeaveTheTargetUntouched) {
  Buffer source(kOurs, 0x5A, 220, 1016, 0x401, 0x400);
  Buffer target = Target();
  const std::vector<BYTE> before = target.bytes;
  EXPECT_EQ(DevmodeConvertVersion(nullptr, target.dm()), -1);
  EXPECT_EQ(DevmodeConvertVersion(source.dm(), nullptr), -1);
  EXPECT_EQ(DevmodeCopyChecked(nullptr, target.dm()), -1);
  EXPECT_EQ(DevmodeCopyChecked(source.dm(), nullptr), -1);
  // A size without an implied version and a stored version of 0.
  Buffer unknown(kOurs, 0x5A, 100, 0, 0, 0);
  EXPECT_EQ(DevmodeConvertVersion(unknown.dm(), target.dm()), -1);
  EXPECT_EQ(target.bytes, before);
}

}  // namespace
