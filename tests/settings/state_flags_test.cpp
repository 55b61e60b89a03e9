/*
 * Checks the accessors for single fields of a raw 1236-byte settings record by holding what the
 * getters return against the bytes at fixed offsets. Each test gets a zeroed buffer from the
 * fixture, writes through setters or straight into the bytes, and then looks from the other side.
 * A setter and getter that agree with each other on a wrong offset therefore still fail.
 * Multi-byte fields are expected lowest byte first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "settings/state_flags.h"

namespace {

class DevmodeRecord : public testing::Test {
 protected:
  // The highest offset used below, 1235, is the last index of this buffer.
  std::vector<BYTE> dm = std::vector<BYTE>(1236, 0);
};

// The steps share one buffer and depend on their order, since each expected word includes the bit
// left by the step before. With errBit, bit 1 of the value counts, not whether the value is
// nonzero: passing 1 turns word 3 into 1.
TEST_F(DevmodeRecord, JobBitsCopyOneBitEach) {
  struct Step {
    bool errBit;
    DWORD value;
    DWORD word;
  } steps[] = {
      {true, 2, 2},       // sets bit 1
      {false, 1, 3},      // sets bit 0, keeps bit 1
      {true, 1, 1},       // bit 1 of 1 is clear: clears bit 1, keeps bit 0
      {false, 0xFE, 0},   // bit 0 of 0xFE is clear
      {true, 0xFFFF, 2},  // only bit 1 taken
  };
  for (const Step &s : steps) {
    DWORD word = s.errBit ? DevmodeSetJobErrBit(dm.data(), s.value) : DevmodeSetJobCompleteBit(dm.data(), s.value);
    EXPECT_EQ(word, s.word);
    EXPECT_EQ(DevmodeGetSupportFunc2Bits(dm.data()), s.word);
  }
  EXPECT_EQ(dm[1020], 2);
  EXPECT_EQ(dm[1021], 0);
}

TEST_F(DevmodeRecord, FlagsLiveAtTheirBytes) {
  struct Case {
    void (*set)(void *, DWORD);
    DWORD (*get)(const void *);
    size_t offset;
  } cases[] = {
      {DevmodeSetCallSrc, DevmodeGetCallSrc, 1219},
      {DevmodeSetOsKind, DevmodeGetOsKind, 1220},
      {DevmodeSetBatchInst, DevmodeGetBatchInst, 1221},
      {DevmodeSetPrintLog, DevmodeGetPrintLog, 1222},
      {DevmodeSetBiDirect, DevmodeGetBiDirect, 1223},
      {DevmodeSetNoPermission, DevmodeGetNoPermission, 1224},
      {DevmodeSetServerClientMode, DevmodeGetServerClientMode, 1227},
      {DevmodeSetPropertyType, DevmodeGetPropertyType, 1231},
      {DevmodeSetTSE, DevmodeGetTSE, 1233},
      {DevmodeSetAdmin, DevmodeGetAdmin, 1234},
      {DevmodeSetBidiFunc, DevmodeGetBidiFunc, 1235},
      {DevmodeSetLockPrnMethod, DevmodeGetLockPrnMethod, 1178},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.offset);
    // Without this, bytes left by the previous case would spoil the count of zeros below.
    std::fill(dm.begin(), dm.end(), 0);
    c.set(dm.data(), 0x1F3);  // only the low byte is stored
    EXPECT_EQ(dm[c.offset], 0xF3);
    EXPECT_EQ(c.get(dm.data()), 0xF3u);
    // 1235 zeros out of 1236 bytes prove that the setter touched no neighbour; a spilled high byte
    // of 0x1F3 would show up here.
    EXPECT_EQ(std::count(dm.begin(), dm.end(), 0), 1235);
  }
}

TEST_F(DevmodeRecord, HeaderAndPrivateWords) {
  const BYTE priv[] = {0x70, 0x72, 0x69, 0x76};  // "priv"
  std::copy(std::begin(priv), std::end(priv), dm.begin() + 349);
  // 0x03F8 is 1016 and 0x014A is 330. These fields start at odd offsets, so they are not aligned
  // for whole-word access.
  dm[353] = 0xF8;  // 1016
  dm[354] = 0x03;
  dm[357] = 0x4A;  // 330
  dm[358] = 0x01;
  dm[368] = 106;
  dm[811] = 1;
  EXPECT_EQ(DevmodeGetModelId(dm.data()), 0x76697270u);
  EXPECT_EQ(DevmodeGetPrivateSize(dm.data()), 1016u);
  EXPECT_EQ(DevmodeGetSettingsVersion(dm.data()), 330u);
  EXPECT_EQ(DevmodeGetMachineId(dm.data()), 106u);
  EXPECT_EQ(DevmodeGetDriverType(dm.data()), 1u);

  DevmodeSetFrontFunc(dm.data(), 0x11223344);
  EXPECT_EQ(dm[852], 0x44);
  EXPECT_EQ(dm[855], 0x11);
  EXPECT_EQ(DevmodeGetFrontFunc(dm.data()), 0x11223344u);
  DevmodeSetQualityFuncBits(dm.data(), 0xABCD);
  EXPECT_EQ(dm[576], 0xCD);
  EXPECT_EQ(dm[577], 0xAB);
  EXPECT_EQ(DevmodeGetQualityFuncBits(dm.data()), 0xABCD);
  DevmodeSetHidden2FuncBits(dm.data(), 0x80000001);
  EXPECT_EQ(dm[896], 0x01);
  EXPECT_EQ(dm[899], 0x80);
  EXPECT_EQ(DevmodeGetHidden2FuncBits(dm.data()), 0x80000001u);
}

}  // namespace
