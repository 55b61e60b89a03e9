// The library's driver query, its entry table and the device description
// the engine gets, on devices set up by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "brush.h"
#include "clip_cache.h"
#include "colour_transform.h"
#include "device_enable.h"
#include "doc_flow.h"
#include "escapes.h"
#include "driver_entry.h"
#include "gr_device_fixture.h"
#include "images.h"
#include "path_entries.h"

namespace {

// Calls the driver's entry points directly and compares the results with fixed tables. The first
// tests need no device; the others write the fields of the fixture's device by hand, run a fill or
// an enable call, and read back the filled record or what the engine reports about the surface or
// palette made. Several fields decide together, with ImagePrint and the colour settings choosing
// depth, surface kind and palette. Engine objects hang off the device, so the fixtures release
// surface, then palette, then device, and counts of live engine objects show that nothing is left
// over.
TEST(DriverEntryTest, DriverInfoAnswersUserModeOnlyAndReportsTheSizeNeeded) {
  // Only query 1 is answered. With a short or absent buffer the call still reports the 4 bytes it
  // needs, so a caller can ask for the size first; with an unknown query the size stays 0.
  struct Case {
    DWORD query;
    DWORD bufferSize;
    bool withBuffer;
    BOOL result;
    DWORD error;
    DWORD needed;
  } cases[] = {
      {1, 4, true, TRUE, 0, 4},
      {1, 8, true, TRUE, 0, 4},
      {1, 2, true, FALSE, ERROR_INSUFFICIENT_BUFFER, 4},
      {1, 4, false, FALSE, ERROR_INSUFFICIENT_BUFFER, 4},
      {2, 4, true, FALSE, ERROR_INVALID_PARAMETER, 0},
      {0, 4, true, FALSE, ERROR_INVALID_PARAMETER, 0},
  };
  for (const Case &c : cases) {
    DWORD buffer[2] = {0, 0};
    DWORD needed = 0;
    // A successful call need not reset the thread's last error, so it is cleared here; otherwise a
    // row expecting 0 could see the error of the row before.
    SetLastError(0);
    EXPECT_EQ(GrQueryDriverInfo(c.query, c.withBuffer ? buffer : nullptr, c.bufferSize, &needed), c.result)
        << c.query << "/" << c.bufferSize;
    EXPECT_EQ(GetLastError(), c.error) << c.query << "/" << c.bufferSize;
    EXPECT_EQ(needed, c.needed);
    // A refused query must leave the buffer alone: the zero written above is still there.
    EXPECT_EQ(buffer[0], c.result ? DWORD(TRUE) : 0u);
  }
}

// The version is judged before the size. The row with 0x2FFFF and 8 is wrong in both and gets the
// driver level error, not the parameter error. For the size, 15 fails and 16 passes, and a larger
// record from a newer engine is accepted too.
TEST(DriverEntryTest, EnableDriverRefusesOldEnginesAndShortRecords) {
  struct Case {
    ULONG version;
    ULONG size;
    BOOL result;
    DWORD error;
  } cases[] = {
      {0x2FFFF, 16, FALSE, ERROR_BAD_DRIVER_LEVEL},
      {0x2FFFF, 8, FALSE, ERROR_BAD_DRIVER_LEVEL},
      {0x30000, 15, FALSE, ERROR_INVALID_PARAMETER},
      {0x30000, 16, TRUE, 0},
      {0x50001, 24, TRUE, 0},
  };
  for (const Case &c : cases) {
    DRVENABLEDATA data{};
    SetLastError(0);
    EXPECT_EQ(GrEnableDriver(c.version, c.size, &data), c.result) << std::hex << c.version << " " << c.size;
    EXPECT_EQ(GetLastError(), c.error);
    // The record starts zeroed, so a count of 0 after a refusal shows that no table was handed
    // out.
    EXPECT_EQ(data.c, c.result ? 30u : 0u);
  }
}

TEST(DriverEntryTest, TheTableListsThirtyEntriesInTheEnginesOrderEachWithAProcedure) {
  DRVENABLEDATA data{};
  ASSERT_TRUE(GrEnableDriver(0x30000, sizeof data, &data));
  EXPECT_EQ(data.iDriverVersion, 0x30101u);
  // These are the engine's function indexes by table position, and the two differ: position 2
  // holds index 1, position 6 holds index 33. A new or moved entry changes this list and the
  // positions used further down.
  const ULONG order[] = {0,  2,  1,  7,  3,  4,  33, 32, 35, 34, 57, 58, 18, 20, 14,
                         15, 16, 12, 24, 37, 13, 19, 26, 28, 27, 64, 65, 69, 53, 23};
  ASSERT_EQ(data.c, std::size(order));
  for (size_t i = 0; i < std::size(order); ++i) {
    EXPECT_EQ(data.pdrvfn[i].iFunc, order[i]) << i;
    EXPECT_NE(data.pdrvfn[i].pfn, nullptr) << i;
  }
  EXPECT_EQ(reinterpret_cast<PFN>(DrvEnablePDEV), data.pdrvfn[0].pfn);
  EXPECT_EQ(reinterpret_cast<PFN>(DrvStartPage), data.pdrvfn[6].pfn);
  EXPECT_EQ(reinterpret_cast<PFN>(DrvNextBand), data.pdrvfn[11].pfn);
  // The first number is a position in the table, not a function index. DrvBitBlt sits at position
  // 12, where the list above has index 18. Comparing addresses catches a right index paired with
  // the wrong procedure, which the null check cannot.
  const std::pair<size_t, PFN> drawing[] = {
      {12, reinterpret_cast<PFN>(DrvBitBlt)},
      {13, reinterpret_cast<PFN>(DrvStretchBlt)},
      {21, reinterpret_cast<PFN>(DrvCopyBits)},
      {25, reinterpret_cast<PFN>(DrvIcmCreateColorTransform)},
      {26, reinterpret_cast<PFN>(DrvIcmDeleteColorTransform)},
      {27, reinterpret_cast<PFN>(DrvStretchBltROP)},
      {14, reinterpret_cast<PFN>(DrvStrokePath)},
      {15, reinterpret_cast<PFN>(DrvFillPath)},
      {16, reinterpret_cast<PFN>(DrvStrokeAndFillPath)},
      {17, reinterpret_cast<PFN>(DrvRealizeBrush)},
      {20, reinterpret_cast<PFN>(DrvDitherColor)},
      {18, reinterpret_cast<PFN>(DrvEscape)},
  };
  for (const auto &[at, fn] : drawing) EXPECT_EQ(data.pdrvfn[at].pfn, fn) << at;
}

// The lower of the two resolutions picks the code, so 4800x2400 counts as 2400 and gives 15, while
// 399x600 counts as 399 and gives 5. The pairs 2400/2399, 400/399 and 180/179 pin the edges: the
// round value belongs to the higher step. Below 180, zero included, the code is 3.
TEST(DriverEntryTest, HalftonePatternByTheSmallerResolution) {
  struct Case {
    ULONG x, y, code;
  } cases[] = {{2400, 2400, 15}, {4800, 2400, 15}, {2399, 2400, 13}, {1800, 1800, 13}, {1200, 1200, 11},
               {900, 1200, 9},   {600, 600, 7},    {400, 400, 7},    {399, 600, 5},    {180, 180, 5},
               {150, 150, 3},    {179, 600, 3},    {0, 0, 3}};
  for (const Case &c : cases) EXPECT_EQ(GrPickHalftonePattern(c.x, c.y), c.code) << c.x << "x" << c.y;
}

// Code pages without a charset of their own here, such as 437, 65001 and 0, fall back to 0. That
// is also the answer for 1252, so a result of 0 does not tell whether the page was known.
TEST(DriverEntryTest, CharsetOfCodePages) {
  const std::pair<UINT, BYTE> cases[] = {{1252, 0},   {932, 128},  {949, 129},  {1361, 130}, {936, 134},
                                         {950, 136},  {1255, 177}, {1256, 178}, {1253, 161}, {1254, 162},
                                         {1257, 186}, {1250, 238}, {1251, 204}, {874, 222},  {437, 0},
                                         {65001, 0},  {0, 0}};
  for (const auto &[page, charset] : cases) EXPECT_EQ(GrCharsetCodePage(page), charset) << page;
}

class DeviceInfoTest : public grtest::GrDeviceTest {
 protected:
  // Sets the four fields that the depth, palette and surface choices below depend on. They are
  // always written together so that a table row inherits nothing from the row before.
  void SetColour(SHORT imagePrint, SHORT process, DWORD color, SHORT mono) {
    device_->ImagePrint = imagePrint;
    device_->ColorProcess = process;
    device_->Color = color;
    device_->MonoDeviceSurface = mono;
  }
  // GrFillDevInfo leaves its palette on the device, so it is deleted while the device still
  // exists. The field is then cleared, so the base tear-down meets no handle to a deleted palette.
  // The checks on device_ cover a set-up that produced none.
  void TearDown() override {
    if (device_ && device_->Palette) EngDeletePalette(static_cast<HPALETTE>(device_->Palette));
    if (device_) device_->Palette = nullptr;
    GrDeviceTest::TearDown();
  }
};

// With ImagePrint 1 the Color field decides: 1 gives one bit in one plane, 2 gives three planes of
// 8 bits, whichever process is set. With ImagePrint 0 the process matters as well: process 1 stays
// at one bit but reports 8 colours and 20 registers when Color is 2, and process 2 gives a single
// 24-bit plane. In the one-bit rows with Color 1, MonoDeviceSurface changes nothing but the
// halftone format, from 6 to 0.
TEST_F(DeviceInfoTest, GdiInfoDepthAndHalftoneFormatByColourSettings) {
  struct Case {
    SHORT imagePrint, process;
    DWORD color;
    SHORT mono;
    ULONG bits, planes, colors, registers, htFormat;
  } cases[] = {
      {1, 1, 1, 0, 1, 1, 2, 2, 0},
      {1, 1, 2, 0, 8, 3, 0xFFFFFF, 0xFFFFFF, 6},
      {1, 2, 2, 0, 8, 3, 0xFFFFFF, 0xFFFFFF, 6},
      {0, 1, 1, 0, 1, 1, 2, 2, 6},
      {0, 1, 1, 1, 1, 1, 2, 2, 0},
      {0, 1, 2, 0, 1, 1, 8, 20, 6},
      {0, 2, 2, 0, 24, 1, 0xFFFFFF, 0xFFFFFF, 6},
      {0, 0, 1, 0, 8, 3, 0xFFFFFF, 0xFFFFFF, 6},
  };
  for (const Case &c : cases) {
    SetColour(c.imagePrint, c.process, c.color, c.mono);
    device_->Resolution = 600;
    GDIINFO info{};
    GrFillGdiInfo(device_, sizeof info, reinterpret_cast<ULONG *>(&info));
    const auto where = testing::Message() << c.imagePrint << c.process << c.color << c.mono;
    EXPECT_EQ(info.cBitsPixel, c.bits) << where;
    EXPECT_EQ(info.cPlanes, c.planes) << where;
    EXPECT_EQ(info.ulNumColors, c.colors) << where;
    EXPECT_EQ(info.ulNumPalReg, c.registers) << where;
    EXPECT_EQ(info.ulHTOutputFormat, c.htFormat) << where;
  }
}

TEST_F(DeviceInfoTest, GdiInfoGeometryAndFixedValues) {
  SetColour(0, 2, 2, 0);
  device_->Resolution = 600;
  device_->PrintWidth = 4760;
  device_->PrintHeight = 6812;
  // Tenths of a millimetre, cut by integer division: 4760 * 254 / 600 is 2015 and 6812 * 254 / 600
  // is 2883. The sizes expected below start from these cut values, so 2015 becomes 201500
  // micrometres.
  device_->PrintWidthMm10 = 4760 * 254 / 600;
  device_->PrintHeightMm10 = 6812 * 254 / 600;
  device_->PhysWidth = 4960;
  device_->PhysHeight = 7016;
  device_->OffsetX = 100;
  device_->OffsetY = 102;
  // The buffer is larger than the record and filled with a marker. The call is told it may write
  // 400 bytes, so an untouched byte 320 shows that the driver's own limit holds.
  std::vector<BYTE> buffer(400, 0xEE);
  GrFillGdiInfo(device_, 400, reinterpret_cast<ULONG *>(buffer.data()));
  GDIINFO info;
  std::memcpy(&info, buffer.data(), sizeof info);
  EXPECT_EQ(buffer[320], 0xEE) << "at most 320 bytes reach the engine";
  EXPECT_EQ(info.ulVersion, 0x500u);
  EXPECT_EQ(info.ulTechnology, 2u);
  EXPECT_EQ(LONG(info.ulHorzSize), -201500);  // micrometres, negative
  EXPECT_EQ(LONG(info.ulVertSize), -288300);
  EXPECT_EQ(info.ulHorzRes, 4760u);
  EXPECT_EQ(info.ulVertRes, 6812u);
  // The fill also writes to the device: it stores the printable size as the surface size, which
  // DrvEnableSurface later uses for the banding bitmap.
  EXPECT_EQ(device_->SurfaceWidth, 4760u);
  EXPECT_EQ(device_->SurfaceHeight, 6812u);
  EXPECT_EQ(info.szlPhysSize.cx, 4960);
  EXPECT_EQ(info.szlPhysSize.cy, 7016);
  EXPECT_EQ(info.ptlPhysOffset.x, 100);
  EXPECT_EQ(info.ptlPhysOffset.y, 102);
  EXPECT_EQ(info.ulLogPixelsX, 600u);
  EXPECT_EQ(info.flTextCaps, 0x581Fu);
  // The diagonal of 600 by 600, about 848.5, with the fraction dropped.
  EXPECT_EQ(info.ulAspectXY, 848u);
  EXPECT_EQ(info.denStyleStep, 24);
  EXPECT_EQ(info.ciDevice.Red.x, 6380);
  EXPECT_EQ(info.ciDevice.AlignmentWhite.y, 3290);
  EXPECT_EQ(info.ciDevice.MagentaInCyanDye, 585);
  EXPECT_EQ(info.ciDevice.MagentaInYellowDye, 10000);
  EXPECT_EQ(info.ulPrimaryOrder, 4u);
  EXPECT_EQ(info.ulHTPatternSize, 7u);
  EXPECT_EQ(info.flHTFlags, 2u);
  // Mode 2 switches the physical size from negative micrometres to positive whole millimetres. The
  // division drops the rest, so 2015 tenths become 201 and 2883 become 288.
  device_->PrintAreaMode = 2;
  GrFillGdiInfo(device_, sizeof info, reinterpret_cast<ULONG *>(&info));
  EXPECT_EQ(info.ulHorzSize, 201u);  // millimetres
  EXPECT_EQ(info.ulVertSize, 288u);
}

// Neighbouring rows differ in few fields to show what sets a flag. Turning EmfSpool off adds
// 0x2000, and so does FilterForcesRaw with EmfSpool still on. ColorMatching and IcmType add
// 0x2000000 with Color 2 but not with Color 1. The one-bit ImagePrint row adds 0x800000 to the
// 0x430 of the colour one, and is the only row with a dither cell and an indexed palette.
TEST_F(DeviceInfoTest, DevInfoCapabilitiesFontAndPalette) {
  struct Case {
    SHORT imagePrint, process;
    DWORD color, emf;
    LONG forcesRaw;
    BYTE matching, icm;
    FLONG caps;
    ULONG dither;
    USHORT cell;
    ULONG paletteMode;
  } cases[] = {
      {0, 2, 2, 1, 0, 0, 0, 0x1F, BMF_24BPP, 0, PAL_BGR},
      {0, 2, 2, 0, 0, 0, 0, 0x201F, BMF_24BPP, 0, PAL_BGR},
      {0, 2, 2, 1, 1, 0, 0, 0x201F, BMF_24BPP, 0, PAL_BGR},
      {0, 2, 2, 1, 0, 1, 1, 0x200001F, BMF_24BPP, 0, PAL_BGR},
      {0, 2, 1, 1, 0, 1, 1, 0x1F, BMF_24BPP, 0, PAL_BGR},
      {1, 2, 2, 1, 0, 0, 0, 0x430, BMF_24BPP, 0, PAL_BGR},
      {1, 1, 1, 1, 0, 0, 0, 0x800430, BMF_1BPP, 8, PAL_INDEXED},
  };
  for (const Case &c : cases) {
    SetColour(c.imagePrint, c.process, c.color, 0);
    device_->EmfSpool = c.emf;
    device_->FilterForcesRaw = c.forcesRaw;
    device_->ColorMatching = c.matching;
    device_->IcmType = c.icm;
    DEVINFO info{};
    ASSERT_TRUE(GrFillDevInfo(device_, sizeof info, &info, 7));
    const auto where = testing::Message() << "case caps " << std::hex << c.caps;
    EXPECT_EQ(info.flGraphicsCaps, c.caps) << where;
    EXPECT_EQ(info.iDitherFormat, c.dither) << where;
    EXPECT_EQ(info.cxDither, c.cell) << where;
    EXPECT_EQ(info.cyDither, c.cell) << where;
    EXPECT_EQ(info.hpalDefault, device_->Palette);
    plat::EngPaletteFacts palette{};
    ASSERT_TRUE(plat::EngQueryPalette(static_cast<HPALETTE>(device_->Palette), &palette));
    EXPECT_EQ(palette.mode, c.paletteMode) << where;
    // The order of the two entries matters: in a one-bit bitmap a clear bit selects black and a
    // set bit selects white.
    if (c.paletteMode == PAL_INDEXED) {
      EXPECT_EQ(palette.count, 2u);
      EXPECT_EQ(palette.colors[0], 0x000000u);
      EXPECT_EQ(palette.colors[1], 0xFFFFFFu);
    }
  }
  // The palette of an earlier fill is not left behind.
  const size_t live = plat::EngLiveObjects();
  DEVINFO again{};
  ASSERT_TRUE(GrFillDevInfo(device_, sizeof again, &again, 7));
  // The count was taken while the device already held a palette. It stays equal only if the new
  // fill releases one object for the one it creates.
  EXPECT_EQ(plat::EngLiveObjects(), live);
}

// An even code and the odd one after it share a cell of twice (code / 2 + 1): 2 and 3 give 4, 7
// gives 8, 14 and 15 give 16. The one-bit ImagePrint setting is needed because the 24-bit formats
// report a cell of 0.
TEST_F(DeviceInfoTest, DitherCellFromThePatternCode) {
  SetColour(1, 1, 1, 0);
  const std::pair<ULONG, USHORT> cases[] = {{0, 2}, {1, 2}, {2, 4}, {3, 4}, {7, 8}, {14, 16}, {15, 16}};
  for (const auto &[code, cell] : cases) {
    DEVINFO info{};
    ASSERT_TRUE(GrFillDevInfo(device_, sizeof info, &info, code));
    EXPECT_EQ(info.cxDither, cell) << code;
  }
}

// The first row meets all three conditions, and each later row breaks exactly one of them. A
// height of 0 then means that no font was suggested, which is why the remaining font fields are
// compared only for a non-zero height.
TEST_F(DeviceInfoTest, DefaultFontOnlyForVectorOutputInTheFirstLanguage) {
  SetColour(0, 2, 2, 0);
  device_->Resolution = 600;
  struct Case {
    SHORT imagePrint, language;
    DWORD on;
    LONG height;
  } cases[] = {{0, 0, 1, 87}, {1, 0, 1, 0}, {0, 1, 1, 0}, {0, 0, 0, 0}};
  for (const Case &c : cases) {
    device_->ImagePrint = c.imagePrint;
    device_->LanguageId = c.language;
    device_->DefaultFontOn = c.on;
    DEVINFO info{};
    ASSERT_TRUE(GrFillDevInfo(device_, sizeof info, &info, 7));
    EXPECT_EQ(info.lfDefaultFont.lfHeight, c.height);
    EXPECT_EQ(info.lfAnsiVarFont.lfHeight, c.height);
    EXPECT_EQ(info.lfAnsiFixFont.lfHeight, c.height);
    EXPECT_EQ(info.lfAnsiVarFont.lfCharSet, 0);
    if (c.height) {
      EXPECT_EQ(info.lfDefaultFont.lfWidth, 43);
      EXPECT_EQ(info.lfDefaultFont.lfWeight, 400);
      EXPECT_EQ(info.lfDefaultFont.lfOutPrecision, 1);
      EXPECT_EQ(info.lfDefaultFont.lfClipPrecision, 2);
      EXPECT_EQ(info.lfDefaultFont.lfPitchAndFamily, 0x11);
      EXPECT_EQ(std::u16string(info.lfDefaultFont.lfFaceName), u"明朝");
      EXPECT_EQ(std::u16string(info.lfAnsiFixFont.lfFaceName), u"明朝");
    }
  }
}

TEST_F(DeviceInfoTest, DefaultFontCharsetFollowsTheAnsiCodePage) {
  SetColour(0, 2, 2, 0);
  device_->Resolution = 600;
  device_->DefaultFontOn = 1;
  const std::pair<UINT, BYTE> cases[] = {{1252, 0}, {932, 128}, {1251, 204}, {437, 0}};
  for (const auto &[page, charset] : cases) {
    // A lambda cannot portably capture a structured binding before C++20, hence the copy into a
    // new capture of the same name.
    SetMachine([page = page](plat::MachineProfile &m) { m.ansiCodePage = page; });
    DEVINFO info{};
    ASSERT_TRUE(GrFillDevInfo(device_, sizeof info, &info, 7));
    EXPECT_EQ(info.lfDefaultFont.lfCharSet, charset) << page;
    // Only the default font follows the machine's code page. The variable-pitch font keeps charset
    // 0 even on 932, where the default font gets 128.
    EXPECT_EQ(info.lfAnsiVarFont.lfCharSet, 0) << page;
  }
}

class SurfaceTest : public DeviceInfoTest {
 protected:
  // The surface has to go before the palette and the device it belongs to. Tests that already
  // disabled theirs come here with Surface null, so DrvDisableSurface must cope with having
  // nothing to delete.
  void TearDown() override {
    if (device_) DrvDisableSurface(device_);
    DeviceInfoTest::TearDown();
  }
};

// The band height follows from the width at one bit per pixel, whatever the real depth. 4760
// pixels are 595 bytes, padded to 596, and give 544 rows; the 24-bit row keeps 544 although its
// own stride is 14280. A page of 300 rows is shorter than the band and gets a bitmap of just 300.
// The narrow page, with a stride of 4, gets a far taller band.
TEST_F(SurfaceTest, BandingBitmapHeightFromTheOneBitRow) {
  // Only the address matters: it stands for the engine's device handle and is compared again
  // through the surface facts.
  int engine = 0;
  device_->EngineDevice = &engine;
  struct Case {
    ULONG width, height;
    SHORT process;
    DWORD color;
    LONG band;
    ULONG format;
    LONG stride;
  } cases[] = {
      {4760, 6812, 1, 1, 544, BMF_1BPP, 596},
      {4760, 6812, 2, 2, 544, BMF_24BPP, 14280},
      {4760, 300, 1, 1, 300, BMF_1BPP, 596},
      {32, 100000, 1, 1, 76832, BMF_1BPP, 4},
  };
  for (const Case &c : cases) {
    SetColour(1, c.process, c.color, 0);
    device_->SurfaceWidth = c.width;
    device_->SurfaceHeight = c.height;
    HSURF surface = DrvEnableSurface(device_);
    ASSERT_NE(surface, nullptr) << c.width;
    EXPECT_EQ(device_->Surface, surface);
    plat::EngSurfaceFacts facts{};
    ASSERT_TRUE(plat::EngQuerySurface(surface, &facts));
    EXPECT_EQ(facts.kind, STYPE_BITMAP);
    EXPECT_EQ(facts.size.cx, LONG(c.width));
    EXPECT_EQ(facts.size.cy, c.band) << c.width << "x" << c.height;
    EXPECT_EQ(facts.format, c.format);
    EXPECT_EQ(facts.stride, c.stride);
    EXPECT_TRUE(facts.banding);
    EXPECT_TRUE(facts.topDown);
    EXPECT_EQ(facts.hooks, 0xBu);
    EXPECT_EQ(facts.device, &engine);
    DrvDisableSurface(device_);
    EXPECT_EQ(device_->Surface, nullptr);
    // The handle kept from before is no longer known to the engine, so the surface was deleted and
    // not merely forgotten by the device.
    EXPECT_FALSE(plat::EngQuerySurface(surface, &facts));
  }
}

// With ImagePrint 0 the surface is a device surface sized from PrintWidth and PrintHeight, not
// from the SurfaceWidth pair. One bit per pixel needs process 1, Color 1 and MonoDeviceSurface all
// at once; the last two rows each miss one and get 24 bits. FewHooks takes the 0x2000 hook away
// and leaves the others.
TEST_F(SurfaceTest, DeviceSurfaceDepthAndHooks) {
  int engine = 0;
  device_->EngineDevice = &engine;
  device_->PrintWidth = 4760;
  device_->PrintHeight = 6812;
  struct Case {
    SHORT process;
    DWORD color;
    SHORT mono, fewHooks;
    ULONG format;
    FLONG hooks;
  } cases[] = {
      {2, 2, 0, 0, BMF_24BPP, 0x24EB}, {2, 2, 0, 1, BMF_24BPP, 0x4EB}, {1, 1, 1, 0, BMF_1BPP, 0x24EB},
      {1, 1, 0, 0, BMF_24BPP, 0x24EB}, {1, 2, 1, 0, BMF_24BPP, 0x24EB},
  };
  for (const Case &c : cases) {
    SetColour(0, c.process, c.color, c.mono);
    device_->FewHooks = c.fewHooks;
    HSURF surface = DrvEnableSurface(device_);
    ASSERT_NE(surface, nullptr);
    plat::EngSurfaceFacts facts{};
    ASSERT_TRUE(plat::EngQuerySurface(surface, &facts));
    EXPECT_EQ(facts.kind, STYPE_DEVICE);
    EXPECT_EQ(facts.format, c.format);
    EXPECT_EQ(facts.hooks, c.hooks);
    EXPECT_EQ(facts.size.cx, 4760);
    EXPECT_EQ(facts.size.cy, 6812);
    EXPECT_FALSE(facts.banding);
    DrvDisableSurface(device_);
  }
}

TEST_F(SurfaceTest, NoSurfaceForAnEmptyPageOrAnUnassociatedDevice) {
  const size_t live = plat::EngLiveObjects();
  SetColour(1, 1, 1, 0);
  int engine = 0;
  device_->EngineDevice = &engine;
  // One zero dimension is enough for a refusal, even with a height of 100.
  device_->SurfaceWidth = 0;
  device_->SurfaceHeight = 100;
  EXPECT_EQ(DrvEnableSurface(device_), nullptr);
  device_->SurfaceWidth = 100;
  device_->EngineDevice = nullptr;  // association fails: the bitmap goes again
  EXPECT_EQ(DrvEnableSurface(device_), nullptr);
  // The same missing engine device, now for a device surface: it too must be deleted when
  // association fails, which the final count confirms.
  SetColour(0, 2, 2, 0);
  device_->PrintWidth = 100;
  device_->PrintHeight = 100;
  EXPECT_EQ(DrvEnableSurface(device_), nullptr);
  EXPECT_EQ(plat::EngLiveObjects(), live);
}

TEST_F(SurfaceTest, ABrokenMagicWordIsRefusedByEveryDeviceEntry) {
  int engine = 0;
  device_->PrintWidth = device_->PrintHeight = 100;
  device_->ColorProcess = 2;
  // One word is broken at a time while the other stays valid, so an entry that checked only one of
  // the two would be caught. The right value is put back before the next round, and the tear-down
  // relies on that as well.
  for (DWORD *word : {&device_->Magic, &device_->MagicEnd}) {
    const DWORD kept = *word;
    *word = 0x19651014;
    SetLastError(0);
    EXPECT_EQ(DrvEnableSurface(device_), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    DrvCompletePDEV(device_, &engine);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // A refused call stores nothing: the engine handle passed in must not reach the device.
    EXPECT_EQ(device_->EngineDevice, nullptr);
    SetLastError(0);
    DrvDisableSurface(device_);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    DrvDisablePDEV(device_);  // refused: the device stays usable below
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    *word = kept;
  }
  SetLastError(0);
  DrvEnableSurface(nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  // With both words restored the same call is accepted, so the refusals came from the words and
  // had no lasting effect.
  DrvCompletePDEV(device_, &engine);
  EXPECT_EQ(device_->EngineDevice, &engine);
}

TEST_F(DeviceInfoTest, ClipCacheStartsInvalidAndForgetsOnInvalidate) {
  ClipState *state = GrClipCacheCreate(device_);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->Valid, 0);
  EXPECT_EQ(state->Kind, 0);
  state->Valid = 1;
  state->Kind = 1;
  // Invalidating clears only the Valid flag, so whoever reads Kind has to look at Valid first.
  GrClipCacheInvalidate(state);
  EXPECT_EQ(state->Valid, 0);
  EXPECT_EQ(state->Kind, 1) << "the kind survives a page start";
  GrClipCacheFree(device_, state);
  EXPECT_EQ(GrClipCacheCreate(nullptr), nullptr);
  // Passing null must simply do nothing; reaching the end of the test is the check.
  GrClipCacheInvalidate(nullptr);
}

}  // namespace
