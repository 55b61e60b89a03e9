// The devmode's private header, the own-devmode tests, the maker-common
// block at defaults and the environment refresh of the state bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "data/item_descriptor.h"
#include "data/model_constants.h"
#include "machine_fixture.h"
#include "model_printer.h"
#include "plat/spooler.h"
#include "settings/devmode_layout.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/os_query.h"
#include "settings/state_flags.h"

namespace {

// A devmode record and a context that holds nothing but a copy of the
// model's constants, so that tests can change single slots.
class DevmodeLayout : public vorntest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    constants = kModelConstants;
    context.constants = &constants;
    context.settings = dm.data();
  }
  void Fill(size_t from, size_t to, BYTE value) { std::fill(dm.begin() + from, dm.begin() + to, value); }
  std::vector<BYTE> Bytes(size_t from, size_t count) const {
    return std::vector<BYTE>(dm.begin() + from, dm.begin() + from + count);
  }
  // This model's devmode: its sizes, the header, machine id 106 and driver
  // type 1.
  void MakeOwn() {
    auto *pub = reinterpret_cast<DEVMODEW *>(dm.data());
    pub->dmSize = 220;
    pub->dmDriverExtra = 1016;
    DmWritePrivateHeader(dm.data(), &context);
    dm[368] = 106;
    dm[811] = 1;
  }

  std::vector<BYTE> dm = std::vector<BYTE>(1236, 0);
  ModelConstants constants{};
  DriverContext context{};
};

using ByteList = std::vector<BYTE>;

void Put32(ByteList &dm, size_t offset, uint32_t value) { std::memcpy(dm.data() + offset, &value, 4); }
void Put16(ByteList &dm, size_t offset, uint16_t value) { std::memcpy(dm.data() + offset, &value, 2); }

TEST_F(DevmodeLayout, PrivateHeaderBytes) {
  Fill(0, dm.size(), 0xFF);
  DmWritePrivateHeader(dm.data(), &context);
  EXPECT_EQ(Bytes(220, 8), (ByteList{'V', 'O', 'R', 'N', 0, 0, 0, 0}));
  EXPECT_EQ(Bytes(349, 4), (ByteList{'p', 'r', 'i', 'v'}));
  EXPECT_EQ(Bytes(353, 4), (ByteList{0xF8, 0x03, 0, 0}));  // 1016
  EXPECT_EQ(Bytes(357, 4), (ByteList{0x4A, 0x01, 0, 0}));  // 330
  // Area offsets 0, 1236 and 6500.
  EXPECT_EQ(Bytes(361, 6), (ByteList{0, 0, 0xD4, 0x04, 0x64, 0x19}));
  // Nothing else is touched: the maker-common block, the reserved byte,
  // the public part and the items keep what they had.
  for (size_t i = 0; i < dm.size(); ++i) {
    bool written = (i >= 220 && i < 228) || (i >= 349 && i < 367);
    if (!written) {
      EXPECT_EQ(dm[i], 0xFF) << i;
    }
  }
}

TEST_F(DevmodeLayout, HeaderTakesTheContextsConstants) {
  constants.slot[kMcModelId].value = 0x11223344;
  constants.slot[kMcSettingsVersion].value = 331;
  DmWritePrivateHeader(dm.data(), &context);
  EXPECT_EQ(Bytes(349, 4), (ByteList{0x44, 0x33, 0x22, 0x11}));
  EXPECT_EQ(Bytes(357, 4), (ByteList{0x4B, 0x01, 0, 0}));
}

TEST_F(DevmodeLayout, NinexPlatformSizes) {
  SetMachine([](plat::MachineProfile &p) {
    p.platformId = VER_PLATFORM_WIN32_WINDOWS;
    p.osMajor = 4;
    p.osMinor = 10;
  });
  Fill(0, dm.size(), 0xFF);
  DmWritePrivateHeader(dm.data(), &context);
  EXPECT_EQ(Bytes(353, 4), (ByteList{0x00, 0x04, 0, 0}));  // 1024
  // 0, 1172 and 1172 + 5264 = 6436.
  EXPECT_EQ(Bytes(361, 6), (ByteList{0, 0, 0x94, 0x04, 0x24, 0x19}));
  EXPECT_EQ(dm[367], 0xFF);
}

TEST_F(DevmodeLayout, AreaOffsetsAloneAndNullRecords) {
  Fill(0, dm.size(), 0xFF);
  DmWriteAreaOffsets(dm.data());
  EXPECT_EQ(Bytes(359, 10), (ByteList{0xFF, 0xFF, 0, 0, 0xD4, 0x04, 0x64, 0x19, 0xFF, 0xFF}));
  DmWriteAreaOffsets(nullptr);
  DmWritePrivateHeader(nullptr, &context);
  DmWritePrivateHeader(dm.data(), nullptr);
  DmResetCommonBlock(nullptr);
  DmEnvRefresh(nullptr);
}

TEST_F(DevmodeLayout, OwnDevmodeTests) {
  struct Case {
    const char *what;
    void (*change)(ByteList &);
    bool own, noVersion, family;
  } cases[] = {
      {"this model", [](ByteList &) {}, true, true, true},
      {"older settings version", [](ByteList &dm) { Put32(dm, 357, 329); }, false, true, true},
      {"newer settings version", [](ByteList &dm) { Put32(dm, 357, 400); }, false, true, true},
      {"9x private size", [](ByteList &dm) { Put32(dm, 353, 1024); }, false, false, true},
      {"other model id", [](ByteList &dm) { Put32(dm, 349, 0x76697271); }, false, false, false},
      {"other machine id", [](ByteList &dm) { dm[368] = 105; }, false, false, false},
      {"driver type 0", [](ByteList &dm) { dm[811] = 0; }, false, false, false},
      {"driver type 2", [](ByteList &dm) { dm[811] = 2; }, false, false, false},
      // The signature and the public part beyond its sizes are never read.
      {"no signature", [](ByteList &dm) { std::memset(dm.data() + 220, 'X', 4); }, true, true, true},
      {"foreign public part",
       [](ByteList &dm) {
         std::fill(dm.begin(), dm.begin() + 68, 0xFF);
         std::fill(dm.begin() + 72, dm.begin() + 220, 0xFF);
       },
       true, true, true},
      // The private header is read only where the devmode's own sizes put
      // one: a public part of another size, or a private part too short to
      // hold what the tests read, is foreign.
      {"public size 212", [](ByteList &dm) { Put16(dm, 68, 212); }, false, false, false},
      {"public size 0", [](ByteList &dm) { Put16(dm, 68, 0); }, false, false, false},
      {"no private part", [](ByteList &dm) { Put16(dm, 70, 0); }, false, false, false},
      {"private part ends before the driver type", [](ByteList &dm) { Put16(dm, 70, 811 - 220); }, false, false,
       false},
      {"private part holds the driver type", [](ByteList &dm) { Put16(dm, 70, 812 - 220); }, true, true, true},
      {"sizes beyond the buffer", [](ByteList &dm) { Put16(dm, 70, 1017); }, false, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::fill(dm.begin(), dm.end(), 0);
    MakeOwn();
    c.change(dm);
    EXPECT_EQ(DmIsOwnDevmode(dm.data(), dm.size()), c.own);
    EXPECT_EQ(DmIsOwnDevmodeNoVersion(dm.data(), dm.size()), c.noVersion);
    EXPECT_EQ(DmIsSameFamily(dm.data(), dm.size()), c.family);
  }
  EXPECT_FALSE(DmIsOwnDevmode(nullptr, 1236));
  EXPECT_FALSE(DmIsOwnDevmodeNoVersion(nullptr, 1236));
  EXPECT_FALSE(DmIsSameFamily(nullptr, 1236));
}

TEST_F(DevmodeLayout, OwnDevmodeTestsStayInTheBufferGiven) {
  // Buffers cut short of what the devmode's sizes claim, down to none: the
  // tests refuse them without reading beyond (a heap copy of exactly that
  // size lets the sanitizer see any read past its end).
  MakeOwn();
  for (size_t size : {size_t(1235), size_t(812), size_t(811), size_t(400), size_t(72), size_t(71), size_t(0)}) {
    SCOPED_TRACE(size);
    std::unique_ptr<BYTE[]> cut(new BYTE[size + 1]);
    std::memcpy(cut.get(), dm.data(), size);
    EXPECT_FALSE(DmIsOwnDevmode(cut.get(), size));
    EXPECT_FALSE(DmIsOwnDevmodeNoVersion(cut.get(), size));
    EXPECT_FALSE(DmIsSameFamily(cut.get(), size));
  }
  // A short devmode whose sizes say so is whole in a short buffer.
  Put16(dm, 70, 812 - 220);
  EXPECT_TRUE(DmIsSameFamily(dm.data(), 812));
}

TEST_F(DevmodeLayout, ReferenceIsTheModelDatabaseNotAContext) {
  // A context whose constants differ does not change what counts as ours.
  constants.slot[kMcModelId].value = 0x12345678;
  DmWritePrivateHeader(dm.data(), &context);
  Put16(dm, 68, 220);
  Put16(dm, 70, 1016);
  dm[368] = 106;
  dm[811] = 1;
  EXPECT_FALSE(DmIsSameFamily(dm.data(), dm.size()));
}

TEST(DevmodeDriverType, RuleByModelValue) {
  struct Case {
    uint64_t model;
    DWORD byte;
    bool match;
  } cases[] = {{0, 0, true}, {0, 1, false}, {0, 2, false}, {1, 1, true}, {1, 0, false},
               {1, 2, false}, {2, 0, true}, {2, 1, true}, {2, 255, true}, {0x100000000, 0, true}};
  for (const Case &c : cases) {
    EXPECT_EQ(DmDriverTypeMatches(c.model, c.byte), c.match) << c.model << " " << c.byte;
  }
}

TEST_F(DevmodeLayout, CommonBlockAtDefaults) {
  Fill(0, dm.size(), 0xAA);
  DmResetCommonBlock(&context);
  ByteList expected(121, 0);
  std::memcpy(expected.data(), "KT5AE170.ini", 12);
  std::memcpy(expected.data() + 16, "01.00", 5);
  std::memcpy(expected.data() + 32, "01.00", 5);
  EXPECT_EQ(Bytes(228, 121), expected);
  EXPECT_EQ(dm[227], 0xAA);  // the job-binder word
  EXPECT_EQ(dm[349], 0xAA);  // the model id
}

TEST_F(DevmodeLayout, CommonBlockTextsStayInTheirFields) {
  struct Case {
    const char16_t *name;
    const char *bytes;  // the 16 bytes of the field
  } cases[] = {
      {u"ABCDEFGHIJKL.ini", "ABCDEFGHIJKL.ini"},    // fills the field, no terminator
      {u"ABCDEFGHIJKLMNOP.ini", "ABCDEFGHIJKLMNOP"},  // cut at the field's end
      {u"", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(reinterpret_cast<const char *>(c.bytes));
    Fill(0, dm.size(), 0xAA);
    constants.slot[kMcSettingsIni].text = c.name;
    DmResetCommonBlock(&context);
    ByteList field(16, 0);
    std::memcpy(field.data(), c.bytes, std::strlen(c.bytes));
    EXPECT_EQ(Bytes(228, 16), field);
    EXPECT_EQ(Bytes(244, 6), (ByteList{'0', '1', '.', '0', '0', 0}));
  }
}

TEST(DevmodeLayoutItems, MakerCommonItemsLieOnTheHeaderFields) {
  struct Case {
    uint32_t id;
    size_t offset, size;
  } cases[] = {
      {717, 228, 16}, {718, 244, 16}, {719, 260, 16}, {720, 276, 8},
      {721, 284, 1},  {722, 285, 32}, {723, 317, 32}, {724, 224, 4},
      {35, DM_OFS_MACHINE_ID, 1},     {242, DM_OFS_DRIVER_TYPE, 1},
  };
  for (const Case &c : cases) {
    const ItemDescriptor &d = kItemRows[ItemRowOfId(c.id)];
    EXPECT_EQ(d.offset, c.offset) << c.id;
    EXPECT_EQ(ItemSize(d), c.size) << c.id;
    EXPECT_EQ(ItemArea(d), 1u) << c.id;
  }
}

TEST(DevmodeLayoutItems, PublicFieldsFollowThePlatformRecord) {
  // Items 1-34 lie on the DEVMODEW fields of the same name.
  struct Case {
    uint32_t id;
    size_t offset, size;
  } cases[] = {
      {1, offsetof(DEVMODEW, dmDeviceName), 64},   {6, offsetof(DEVMODEW, dmFields), 4},
      {20, offsetof(DEVMODEW, dmFormName), 64},    {21, offsetof(DEVMODEW, dmLogPixels), 2},
      {22, offsetof(DEVMODEW, dmBitsPerPel), 4},   {29, offsetof(DEVMODEW, dmMediaType), 4},
      {31, offsetof(DEVMODEW, dmReserved1), 4},    {34, offsetof(DEVMODEW, dmPanningHeight), 4},
  };
  for (const Case &c : cases) {
    const ItemDescriptor &d = kItemRows[ItemRowOfId(c.id)];
    EXPECT_EQ(d.offset, c.offset) << c.id;
    EXPECT_EQ(ItemSize(d), c.size) << c.id;
  }
  // The model's default dmFields in the platform's bits.
  EXPECT_EQ(kModelConstants.slot[kMcFields].value,
            uint64_t(DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_COLOR |
                     DM_DUPLEX | DM_YRESOLUTION | DM_TTOPTION));
}

// The environment refresh on contexts of real printers.
class EnvRefresh : public vorntest::MachineTest {
 protected:
  void TearDown() override {
    for (DriverContext *c : contexts_) ContextDestroy(c, CONTEXT_DISPOSE_NOW);
    OsQueryReset();
    MachineTest::TearDown();
  }
  DriverContext *Context(const char16_t *name, const char16_t *server, DWORD attributes, WORD creationMode = 0) {
    OsQueryReset();  // the machine may have changed
    EXPECT_TRUE(vorntest::InstallModelDriver());
    plat::PrinterSpec p;
    p.name = name;
    p.serverName = server;
    p.attributes = attributes;
    p.driver.name = vorntest::kModelDriverName;
    EXPECT_EQ(plat::SpoolerInstallPrinter(p), DWORD(ERROR_SUCCESS));
    HANDLE printer = nullptr;
    WString n(name);
    EXPECT_TRUE(OpenPrinterW(n.data(), &printer, nullptr));
    DriverContext *context = ContextCreateEx(printer, printer, nullptr, creationMode, 0, 0, nullptr);
    EXPECT_NE(context, nullptr);
    if (context) contexts_.push_back(context);
    return context;
  }
  static ByteList State(DriverContext *context) {
    return ByteList(context->settings + 1218, context->settings + 1236);
  }
  static void Spoil(DriverContext *context) { std::memset(context->settings + 1218, 0xEE, 18); }

 private:
  std::vector<DriverContext *> contexts_;
};

TEST_F(EnvRefresh, LocalPrinterOnACurrentSystem) {
  DriverContext *context = Context(u"Local", u"", 0);
  ASSERT_NE(context, nullptr);
  ItemSetValue(context, 36, 1);     // qdmUIModeChange
  ItemSetValue(context, 10002, 1);  // qdmLogCodeUse
  Spoil(context);
  DmEnvRefresh(context);
  // HM, call source, OS kind, batch, log, bidi answer, permission, UI mode,
  // bidi support, server, user code fixed, user code, JB, sheet type, user
  // code provider, terminal server, administrator, bidi functions (kept).
  EXPECT_EQ(State(context), (ByteList{0, 1, 2, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0xEE}));

  ItemSetValue(context, 36, 0);
  ItemSetValue(context, 10002, 0);
  DmEnvRefresh(context);
  EXPECT_EQ(context->settings[1225], 0);
  EXPECT_EQ(context->settings[1228], 0);
}

TEST_F(EnvRefresh, BidiPrinterOnAServer) {
  DriverContext *context = Context(u"\\\\srv\\Shared", u"\\\\srv", PRINTER_ATTRIBUTE_ENABLE_BIDI);
  ASSERT_NE(context, nullptr);
  Spoil(context);
  DmEnvRefresh(context);
  EXPECT_EQ(context->settings[1226], 1);  // bidi support
  EXPECT_EQ(context->settings[1227], 1);  // print server
}

TEST_F(EnvRefresh, OldTerminalServerWithoutRights) {
  SetMachine([](plat::MachineProfile &p) {
    p.osMajor = 4;
    p.osMinor = 0;
    p.terminalServer = true;
    p.administrator = false;
  });
  DriverContext *context = Context(u"Local", u"", 0);
  ASSERT_NE(context, nullptr);
  Spoil(context);
  DmEnvRefresh(context);
  EXPECT_EQ(context->settings[1220], 1);  // OS kind: before version 5
  EXPECT_EQ(context->settings[1233], 1);  // terminal server
  EXPECT_EQ(context->settings[1234], 0);  // not an administrator
}

TEST_F(EnvRefresh, ContextWithoutTheAdministratorTestCountsAsAdministrator) {
  SetMachine([](plat::MachineProfile &p) { p.administrator = false; });
  DriverContext *context = Context(u"Local", u"", 0, CONTEXT_NO_ADMIN_TEST);
  ASSERT_NE(context, nullptr);
  Spoil(context);
  DmEnvRefresh(context);
  EXPECT_EQ(context->settings[1234], 1);
}

}  // namespace
