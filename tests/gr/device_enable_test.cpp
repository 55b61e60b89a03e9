// Devices enabled from job devmodes on an installed printer, and the
// rendering build's devmode merge.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "clip_cache.h"
#include "data/settings_sizes.h"
#include "device_enable.h"
#include "printer_fixture.h"
#include "rendering_context.h"
#include "rendering_variants.h"
#include "settings/context_cache.h"
#include "settings/devmode_layout.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/work_area.h"
#include "storage/plugin_lists.h"
#include "storage/saved_lists.h"
#include "settings/change_masks.h"
#include "plat/files.h"

namespace {

using Devmode = std::vector<BYTE>;

// For numeric items only: the cast keeps the low 32 bits, while for a text item ItemGetValue
// returns an address, which would be cut.
DWORD Item(DriverContext *context, WORD id) { return DWORD(ItemGetValue(context, id)); }
DEVMODEW *Dm(BYTE *bytes) { return reinterpret_cast<DEVMODEW *>(bytes); }

// Holds one installed printer and the devices enabled on it. gdi_ and dev_ are handed to each
// Enable call, so they describe the latest device, not the earlier ones still open in devices_.
class DeviceEnableTest : public vorntest::PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    GrVariantsInstall();
    // The fixture's own address gives a non-null module handle. With a null handle DrvEnablePDEV
    // returns no device, as a test below checks.
    GrSetModuleHandle(reinterpret_cast<HMODULE>(this));
    printer_ = InstallPrinter(u"Device Printer");
  }
  void TearDown() override {
    // Devices go first: disabling one parks its context in the cache, which the purge that follows
    // must still be able to reach.
    for (GrPdev *device : devices_) DrvDisablePDEV(device);
    ContextCachePurge(TRUE);
    GrSetModuleHandle(nullptr);
    PrinterTest::TearDown();
    GrVariantsRemove();
  }

  // The devmode an application would hand over after changing items.
  Devmode JobDevmode(const std::function<void(DriverContext *)> &change = nullptr) {
    DriverContext *context = MakeContext(printer_);
    if (change) change(context);
    // The bytes are copied out after the change has run, so the devmode no longer depends on the
    // context. DmTotalSize covers the public and the private part.
    return Devmode(context->settings, context->settings + DmTotalSize());
  }

  // A null devmode is passed on as null, which makes the device use the printer's own settings.
  // The GDIINFO goes in as a ULONG array because the driver interface declares it so.
  GrPdev *Enable(Devmode *devmode) {
    auto *device = static_cast<GrPdev *>(DrvEnablePDEV(devmode ? Dm(devmode->data()) : nullptr, nullptr, 0,
                                                       nullptr, sizeof gdi_, reinterpret_cast<ULONG *>(&gdi_),
                                                       sizeof dev_, &dev_, nullptr, nullptr, printer_));
    // Remembered for TearDown, so a test that disables a device itself must take it out of
    // devices_, or it would be disabled twice.
    if (device) devices_.push_back(device);
    return device;
  }

  HANDLE printer_ = nullptr;
  GDIINFO gdi_{};
  DEVINFO dev_{};
  std::vector<GrPdev *> devices_;
};

TEST_F(DeviceEnableTest, AnEnabledDeviceCarriesItsContextGeometryAndCopy) {
  Devmode devmode = JobDevmode();
  GrPdev *device = Enable(&devmode);
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(GrIsValidPdev(device));
  EXPECT_NE(device->Context, nullptr);
  EXPECT_EQ(device->Printer, printer_);
  EXPECT_EQ(device->Records.Printer, printer_);
  EXPECT_EQ(device->Records.Device, device);
  EXPECT_NE(device->ClipState, nullptr);
  EXPECT_EQ(device->ClipState->Valid, 0);
  EXPECT_EQ(device->OsVersion.dwOSVersionInfoSize, sizeof(OSVERSIONINFOW));
  EXPECT_NE(device->OsVersion.dwMajorVersion, 0u);
  ASSERT_NE(device->DevmodeCopy, nullptr);
  EXPECT_EQ(std::memcmp(device->DevmodeCopy, devmode.data(), devmode.size()), 0);
  // Resolution and print size must agree with items 14, 43 and 42 of the device's own context, not
  // with fixed numbers, so the test holds for whatever defaults the printer has.
  EXPECT_EQ(device->Resolution, Item(device->Context, 14));
  EXPECT_EQ(device->PrintWidth, Item(device->Context, 43));
  EXPECT_EQ(device->PrintHeight, Item(device->Context, 42));
  // Dots to tenths of a millimetre, with 254 tenths to the inch: 4800 dots at 600 dpi give 4800 *
  // 254 / 600 = 2032.
  EXPECT_EQ(device->PrintWidthMm10, LONG(device->PrintWidth * 254 / device->Resolution));
  EXPECT_EQ(gdi_.ulHorzRes, device->PrintWidth);
  EXPECT_EQ(gdi_.ulLogPixelsX, ULONG(device->Resolution));
  EXPECT_EQ(dev_.hpalDefault, device->Palette);
  EXPECT_EQ(dev_.cFonts, 0u);
  ASSERT_NE(device->OutputLibName, nullptr);
  EXPECT_EQ(std::u16string(device->OutputLibName), u"Kt5ac124.dll");
  // The rendering context shares the template's page table.
  EXPECT_EQ(device->Context->work->kind, CONTEXT_KIND_STORED_AS);
}

TEST_F(DeviceEnableTest, DevicesFromDevmodes) {
  struct Case {
    const char *name;
    // Gets both the raw bytes and the context they belong to: print quality is written straight
    // into the public DEVMODEW, the other cases go through the item store.
    std::function<void(BYTE *, DriverContext *)> change;
    // Here 0 means not checked. The three fields below use -1 for that, because 0 is a result some
    // cases expect.
    WORD resolution;
    SHORT imagePrint, colorProcess, jobBinder;
  } cases[] = {
      {"print quality 0", [](BYTE *dm, DriverContext *) { Dm(dm)->dmPrintQuality = 0; }, 600, -1, -1, -1},
      {"image print", [](BYTE *, DriverContext *c) { ItemSetValue(c, 174, 1); }, 0, 1, -1, 0},
      {"job binder with image print",
       [](BYTE *, DriverContext *c) {
         // With both items set the job binder wins: ImagePrint ends as 0 and JobBinder as 1, while
         // item 174 alone, in the case before, gives 1 and 0.
         ItemSetValue(c, 174, 1);
         ItemSetValue(c, 724, 1);
       },
       0, 0, -1, 1},
      {"forced 24-bit",
       [](BYTE *, DriverContext *c) {
         // Items 174 and 175 are cleared explicitly, so the case does not depend on what the
         // printer's defaults hold for them.
         ItemSetValue(c, 174, 0);
         ItemSetValue(c, 175, 0);
         ItemSetValue(c, 456, 1);
       },
       0, 0, 2, -1},
  };
  for (const Case &c : cases) {
    Devmode devmode = JobDevmode([&](DriverContext *context) { c.change(context->settings, context); });
    GrPdev *device = Enable(&devmode);
    ASSERT_NE(device, nullptr) << c.name;
    if (c.resolution) { EXPECT_EQ(device->Resolution, c.resolution) << c.name; }
    if (c.imagePrint >= 0) { EXPECT_EQ(device->ImagePrint, c.imagePrint) << c.name; }
    if (c.colorProcess >= 0) { EXPECT_EQ(device->ColorProcess, c.colorProcess) << c.name; }
    if (c.jobBinder >= 0) { EXPECT_EQ(device->JobBinder, c.jobBinder) << c.name; }
    // gdi_ must be read within this pass, since the next Enable writes to the same structure.
    if (c.colorProcess == 2) { EXPECT_EQ(gdi_.cBitsPixel, 24u) << c.name; }
  }
}

TEST_F(DeviceEnableTest, WithoutTheAttachStepNoDeviceIsMade) {
  Devmode devmode = JobDevmode();
  // The devmode is built while the handle is still set, so the enable call is the one step that
  // runs without it.
  GrSetModuleHandle(nullptr);
  EXPECT_EQ(Enable(&devmode), nullptr);
}

TEST_F(DeviceEnableTest, WithoutADevmodeTheDeviceTakesThePrintersSettings) {
  GrPdev *device = Enable(nullptr);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->DevmodeCopy, nullptr);
  EXPECT_NE(device->Resolution, 0);
}

TEST_F(DeviceEnableTest, TheContextParkedInTheCacheHoldsNoPassword) {
  Devmode devmode = JobDevmode([](DriverContext *context) {
    // Item 207 is a text item, so it is set and read through its descriptor instead of by value.
    ItemSetString(context, ItemFindDescriptor(context, 207), u"4711");
  });
  GrPdev *device = Enable(&devmode);
  ASSERT_NE(device, nullptr);
  WCHAR seen[16] = {};
  ItemGetString(device->Context, ItemFindDescriptor(device->Context, 207), seen, 16);
  EXPECT_EQ(std::u16string(seen), u"4711");
  DrvDisablePDEV(device);
  // The device is already disabled; left in the list, it would be disabled again by TearDown.
  devices_.clear();
  // The next device of the printer gets the parked context back.
  DriverContext *parked = ContextCreate(printer_, printer_, nullptr, 0x10000);
  ASSERT_NE(parked, nullptr);
  // Starts as "x" so that an empty result proves the call wrote a terminator. A zeroed buffer
  // would also pass if nothing were written.
  WCHAR after[16] = {u'x'};
  ItemGetString(parked, ItemFindDescriptor(parked, 207), after, 16);
  EXPECT_EQ(std::u16string(after), u"");
  ContextRelease(parked);
}

// Without a driver directory no plug-in list is read: an empty directory
// would name "\VORNPLUG.ini" at the root of the drive.
TEST_F(DeviceEnableTest, WithoutADriverDirectoryNoPluginListIsRead) {
  const std::string ini =
      "[iVORNFilter]\r\nCount=1\r\nPluginID0=org.example.filter\r\n[org.example.filter]\r\nName=Filter\r\n";
  WriteFile(u"C:\\VORNPLUG.ini", ini);
  // The same list in the driver directory shows that the file is readable and has an entry to
  // find, so the null list further down comes from the missing directory and not from a bad file.
  WriteFile(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VORNPLUG.ini", ini);
  Devmode devmode = JobDevmode();
  GrPdev *device = Enable(&devmode);
  ASSERT_NE(device, nullptr);
  // The driver directory's list is read.
  ASSERT_NE(device->FilterList, nullptr);
  EXPECT_EQ(device->FiltersOn, 1);
  PluginListFree(device->FilterList);
  // Cleared after the free, so that no dangling pointer stays in the device and the null check
  // after the second read means something.
  device->FilterList = nullptr;
  // A printer without driver information gives no directory.
  device->Printer = nullptr;
  // Reads the options again on the same device. FiltersOn is still 1 from the enable, so the read
  // has to reset it to 0 itself.
  GrReadPdevOptions(device);
  EXPECT_EQ(device->FilterList, nullptr);
  EXPECT_EQ(device->FiltersOn, 0);
  // Put back before TearDown disables the device, which then sees the printer it was enabled on.
  device->Printer = printer_;
}

// Adds contexts of the kind a device renders with, made with 0x10000, and merges devmodes into
// them directly without enabling a device.
class RenderingMergeTest : public DeviceEnableTest {
 protected:
  DriverContext *Rendering() {
    DriverContext *context = ContextCreate(printer_, printer_, nullptr, 0x10000);
    if (context) rendering_.push_back(context);
    return context;
  }
  void TearDown() override {
    // Released before the base teardown, which purges the context cache and takes the printer
    // down.
    for (DriverContext *context : rendering_) ContextRelease(context);
    DeviceEnableTest::TearDown();
  }
  std::vector<DriverContext *> rendering_;
};

TEST_F(RenderingMergeTest, WithoutAMergeBitNothingChanges) {
  DriverContext *context = Rendering();
  ASSERT_NE(context, nullptr);
  Devmode before(context->settings, context->settings + DmTotalSize());
  // A copy count of 9 gives the merge something visible to bring over, so unchanged bytes are a
  // real result.
  Devmode other = JobDevmode([](DriverContext *c) { Dm(c->settings)->dmCopies = 9; });
  // None of these values has 0x8 or 0x2000000, the bits that the merging calls in the next tests
  // carry. The call still returns 1, so success does not mean that a merge took place.
  for (DWORD flags : {0u, 0x4u, 0x10000u, 0x20000u}) {
    EXPECT_EQ(GrDmMerge(context, other.data(), flags), 1);
    EXPECT_EQ(std::memcmp(before.data(), context->settings, before.size()), 0) << flags;
  }
}

TEST_F(RenderingMergeTest, ThePromptItemFollowsFlag4UnlessItemLoadsAreSuppressed) {
  DriverContext *context = Rendering();
  ASSERT_NE(context, nullptr);
  // One context runs through the cases in this order, so the expected 1, 0, 1 makes the second and
  // third merge each change what the one before left.
  const std::pair<DWORD, DWORD> cases[] = {{0x10008 | 0x4, 1}, {0x10008, 0}, {0x2000000 | 0x4, 1}};
  for (const auto &[flags, prompt] : cases) {
    ASSERT_EQ(GrDmMerge(context, nullptr, flags), 1);
    EXPECT_EQ(Item(context, 1039), prompt) << std::hex << flags;
  }
  // Without flag 4 a merge would set the item to 0, as the second case shows. That the 1 survives
  // shows that 0x10000000 keeps the item from being loaded.
  ItemSetValue(context, 1039, 1);
  ASSERT_EQ(GrDmMerge(context, nullptr, 0x10000008), 1);
  EXPECT_EQ(Item(context, 1039), 1u);
}

TEST_F(RenderingMergeTest, CustomPaperInLandscapeArrivesTurned) {
  DriverContext *context = Rendering();
  ASSERT_NE(context, nullptr);
  struct Case {
    // The low four dmFields bits: 0x1 orientation, 0x2 paper size, 0x4 length, 0x8 width. 0x0D
    // leaves the paper size out, so the 9 in dmPaperSize does not count and the given length and
    // width make it custom paper, 256.
    DWORD fields;
    SHORT paper, orientation, length, width;
    SHORT wantPaper, wantLength, wantWidth;
  } cases[] = {
      {0x0F, 256, 2, 2970, 2100, 256, 2100, 2970},
      {0x0D, 9, 2, 2970, 2100, 256, 2100, 2970},
      {0x0D, 9, 1, 2970, 2100, 256, 2970, 2100},
      {0x0F, 384, 1, 2000, 1500, 384, 2000, 1500},
  };
  for (const Case &c : cases) {
    Devmode job = JobDevmode();
    DEVMODEW *dm = Dm(job.data());
    // Replaces just these four bits; the other fields stay marked as the job's devmode had them.
    dm->dmFields = (dm->dmFields & ~0xFu) | c.fields;
    dm->dmPaperSize = c.paper;
    dm->dmOrientation = c.orientation;
    dm->dmPaperLength = c.length;
    dm->dmPaperWidth = c.width;
    ASSERT_EQ(GrDmMerge(context, job.data(), 0x10008), 1);
    const DEVMODEW *merged = Dm(context->settings);
    const auto where = testing::Message() << c.fields << "/" << c.paper << "/" << c.orientation;
    // In landscape the sides are exchanged: length 2970 and width 2100 arrive as 2100 and 2970. In
    // portrait they stay, and paper 384 keeps its own number instead of becoming 256.
    EXPECT_EQ(merged->dmPaperSize, c.wantPaper) << where;
    EXPECT_EQ(merged->dmPaperLength, c.wantLength) << where;
    EXPECT_EQ(merged->dmPaperWidth, c.wantWidth) << where;
  }
}

TEST_F(RenderingMergeTest, AForeignDevmodeGivesOnlyItsPublicPart) {
  DriverContext *context = Rendering();
  ASSERT_NE(context, nullptr);
  const DWORD imagePrint = Item(context, 174);
  // The foreign devmode carries the opposite of the context's value, so taking over its private
  // part would show in item 174.
  Devmode foreign = JobDevmode([&](DriverContext *c) { ItemSetValue(c, 174, imagePrint ? 0 : 1); });
  // Another driver's private part: its header no longer ours.
  std::memset(foreign.data() + 220, 0x5A, 368 - 220);
  DEVMODEW *dm = Dm(foreign.data());
  // Marks length and width (0x4 and 0x8) but neither paper size nor orientation; the merged paper
  // still becomes 256 with the given sides.
  dm->dmFields = (dm->dmFields & ~0xFu) | 0x0C;
  dm->dmPaperSize = 256;
  dm->dmOrientation = 1;
  dm->dmPaperLength = 2500;
  dm->dmPaperWidth = 1800;
  ASSERT_EQ(GrDmMerge(context, foreign.data(), 0x10008), 1);
  EXPECT_EQ(Item(context, 174), imagePrint);
  EXPECT_EQ(Dm(context->settings)->dmPaperSize, 256);
  EXPECT_EQ(Dm(context->settings)->dmPaperLength, 2500);
  EXPECT_EQ(Dm(context->settings)->dmPaperWidth, 1800);
}

TEST_F(RenderingMergeTest, TheImageFormRuleAppliesAtDocumentStartOnly) {
  DriverContext *context = Rendering();
  ASSERT_NE(context, nullptr);
  for (DWORD flags : {0x10008u, 0x20008u}) {
    // Both items are set again in each pass, so a result left by the earlier merge cannot decide
    // the later one.
    ItemSetValue(context, 1190, 1);
    ItemSetValue(context, 46, 9);
    ASSERT_EQ(GrDmMerge(context, nullptr, flags), 1);
    if (flags == 0x20008)
      EXPECT_EQ(Item(context, 46), 1024u);
    else
      EXPECT_NE(Item(context, 46), 1024u);
  }
}

TEST_F(RenderingMergeTest, AnOlderConvertibleDevmodeBringsItsStateItems) {
  constexpr size_t kVersionAt = 357;  // the private part's settings version
  constexpr WORD kPrintLog = 729, kGamma = 402;
  struct Case {
    const char *name;
    int versionBack;  // how much older the incoming devmode is
    DWORD printLog;   // the state item after the merge
  } cases[] = {{"own version", 0, 0}, {"older minor version", 5, 1}};
  for (const Case &c : cases) {
    DriverContext *context = Rendering();
    ASSERT_NE(context, nullptr);
    uint32_t current = 0;
    // Copied with memcpy because offset 357 is not aligned for a 32-bit read.
    std::memcpy(&current, context->settings + kVersionAt, 4);
    Devmode job = JobDevmode([](DriverContext *incoming) {
      ItemSetValue(incoming, kPrintLog, 1);
      ItemSetValue(incoming, kGamma, 7);
    });
    const uint32_t version = current - uint32_t(c.versionBack);
    // Only the version in the finished devmode is changed; its items keep what the current version
    // stored.
    std::memcpy(job.data() + kVersionAt, &version, 4);
    // The context starts with values that differ from the incoming 1 and 7. Gamma then comes over
    // in both cases, the print log only from the older devmode, so 0 in the first case is the
    // context's own value kept.
    ItemSetValue(context, kPrintLog, 0);
    ItemSetValue(context, kGamma, 5);
    ASSERT_EQ(GrDmMerge(context, job.data(), 0x10008), 1) << c.name;
    EXPECT_EQ(Item(context, kGamma), 7u) << c.name;
    EXPECT_EQ(Item(context, kPrintLog), c.printLog) << c.name;
    uint32_t stamped = 0;
    std::memcpy(&stamped, context->settings + kVersionAt, 4);
    // The older version number must not come along with the items: the merged settings carry the
    // current one.
    EXPECT_EQ(stamped, current) << c.name;
    EXPECT_TRUE(DmIsOwnDevmode(context->settings, DmTotalSize())) << c.name;
  }
}

TEST_F(RenderingMergeTest, AFreeSizeInLandscapeArrivesTurned) {
  DriverContext *context = Rendering();
  ASSERT_NE(context, nullptr);
  // The free sizes are stored in this directory; one left by an earlier test is just as good.
  ASSERT_TRUE(CreateDirectoryW(u"C:\\_vorn", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  // Slot 1 holds a 4800 x 9600 (1/1200 inch) paper.
  ItemSetString(context, ItemFindDescriptor(context, 935), u"Tall");
  ItemSetValue(context, 936, 4800);
  ItemSetValue(context, 937, 9600);
  ItemSetValue(context, 939, 1);
  ASSERT_EQ(FreeSizeSave(context, 1), 1);
  for (SHORT orientation : {SHORT(1), SHORT(2)}) {
    Devmode job = JobDevmode();
    DEVMODEW *dm = Dm(job.data());
    // Marks orientation and paper size only, so length and width have to come from the saved slot.
    dm->dmFields = (dm->dmFields & ~0xFu) | 0x3;
    dm->dmPaperSize = 385;
    dm->dmOrientation = orientation;
    // Makes the second merge load the free sizes again instead of relying on what the first one
    // loaded.
    ChangeMaskClear(context, CHANGE_MASK_FREE_SIZES_LOADED);
    ASSERT_EQ(GrDmMerge(context, job.data(), 0x10008), 1);
    const DEVMODEW *merged = Dm(context->settings);
    const bool turned = orientation == 2;
    // 4800 and 9600 in tenths of a millimetre, rounded up.
    EXPECT_EQ(merged->dmPaperWidth, turned ? 2032 : 1016) << orientation;
    // 9600 / 1200 * 254 = 2032 and 4800 / 1200 * 254 = 1016, so both sides come out even and the
    // rounding does not matter here.
    EXPECT_EQ(merged->dmPaperLength, turned ? 1016 : 2032) << orientation;
    // Item 40 is the larger of the two in portrait and must not be in landscape, so the items turn
    // with the public fields.
    EXPECT_EQ(Item(context, 40) > Item(context, 41), !turned) << orientation;
  }
}

}  // namespace
