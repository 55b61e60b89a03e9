// Item persistence: every storage key through printer data and the driver
// INI, packed groups and their migration, value sizes, remote reads, font
// lists, the store filters, rights, secrets and the bidi INI copy.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "data/item_descriptor.h"
#include "model/feature_switches.h"
#include "plat/files.h"
#include "plat/profile_ini.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "printer_fixture.h"
#include "settings/driver_context.h"
#include "settings/driver_context_fonts.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/work_area.h"
#include "storage/item_persistence.h"
#include "storage/item_persistence_internal.h"
#include "storage/persist_snapshot.h"
#include "storage/mgmt_services.h"
#include "storage/storage_keys.h"

namespace {

using Bytes = std::vector<uint8_t>;

class PersistenceTest : public vorntest::PrinterTest {
 protected:
  // The work folder holds the driver INI; the installer makes it.
  void SetUp() override {
    PrinterTest::SetUp();
    ASSERT_TRUE(CreateDirectoryW(u"C:\\_vorn", nullptr));
  }
  // A printer-data value as stored ("" type 0 when missing).
  Bytes Data(HANDLE printer, LPCWSTR name, DWORD *type = nullptr) {
    DWORD needed = 0, t = 0;
    if (GetPrinterDataW(printer, const_cast<LPWSTR>(name), &t, nullptr, 0, &needed) != ERROR_MORE_DATA) {
      if (type) *type = 0;
      return {};
    }
    Bytes out(needed);
    EXPECT_EQ(GetPrinterDataW(printer, const_cast<LPWSTR>(name), &t, out.data(), needed, &needed), DWORD(ERROR_SUCCESS));
    if (type) *type = t;
    return out;
  }
  void SetData(HANDLE printer, LPCWSTR name, const Bytes &bytes, DWORD type = REG_BINARY) {
    ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(name), type, const_cast<BYTE *>(bytes.data()),
                              DWORD(bytes.size())),
              DWORD(ERROR_SUCCESS));
  }
  WString Ini(DriverContext *context) { return WString(GetDriverIniPath(context)); }
  std::u16string IniText(DriverContext *context, LPCWSTR section, LPCWSTR key, LPCWSTR fallback = u"<none>") {
    char16_t text[600] = {};
    IniGetString(section, key, fallback, text, 600, Ini(context).c_str());
    return text;
  }
  Bytes ItemBytes(DriverContext *context, WORD id) {
    ItemRuntimeDescriptor *d = ItemFindDescriptor(context, id);
    const BYTE *at = ItemCurrentAddress(context, d);
    return Bytes(at, at + ItemSize(*d));
  }
  // A value for every storage key that is not a default: bits alternate,
  // numbers and texts derive from the item id.
  void FillKeyedItems(DriverContext *context) {
    for (const StorageKeyRow &row : kStorageKeyRows) {
      ItemRuntimeDescriptor *d = ItemFindDescriptor(context, row.item);
      DWORD type = ItemType(*d);
      if (ItemTypeIsBit(type)) {
        ItemWriteValue(context, d, (row.item % 2) ? 1 : 0);
      } else if (ItemTypeIsInteger(type)) {
        ItemWriteValue(context, d, DWORD(row.item) * 7 + 3);
      } else {
        std::u16string text = u"k" + std::u16string(1, char16_t(u'a' + row.item % 26)) + u"-";
        for (WORD v = row.item; v; v /= 10) text += char16_t(u'0' + v % 10);
        ItemSetString(context, d, text.c_str());
      }
    }
  }
  WString BidiCopyPath(HANDLE printer) {
    WCHAR folder[260] = {};
    EXPECT_NE(GetSettingsDirectoryFor(folder, 260, printer), 0u);
    return WString(folder) + u"\\KT00C171.ini";
  }
  // The header a printer-level export of this driver writes: the copy is a
  // settings file and is taken only with it. Read from a scratch printer's
  // context, since the copied printer's first context imports the copy.
  std::string BidiCopyHeader() {
    DriverContext *scratch = MakeContext(InstallPrinter(u"Scratch"));
    EXPECT_NE(scratch, nullptr);
    return "RstVersion=330\r\nRstMachine=106\r\nRstLanguage=" + std::to_string(ItemGetValue(scratch, 169)) +
           "\r\nRstOSKind=" + std::to_string(ItemGetValue(scratch, 727)) + "\r\n";
  }
  static bool Persisted(const StorageKeyRow &row) {
    return row.storageClass == kStorageIni || row.item >= 10001 || (row.item >= 1494 && row.item <= 1584);
  }
};

bool SameText(const char16_t *a, const char16_t *b) {
  if (!a || !b) return a == b;
  return std::u16string(a) == std::u16string(b);
}

// The model's item table and the table of storage keys name the same items
// with the same class and section, and no other item has a key.
TEST(StorageKeys, ItemTableAgreesWithTheStorageKeys) {
  size_t keyed = 0;
  for (const ItemDescriptor &row : kItemRows) {
    if (row.storageKey) ++keyed;
  }
  EXPECT_EQ(keyed, STORAGE_KEY_ROWS);
  for (const StorageKeyRow &key : kStorageKeyRows) {
    const ItemDescriptor &row = kItemRows[ItemRowOfId(key.item)];
    EXPECT_TRUE(SameText(row.storageKey, key.key)) << key.item;
    EXPECT_EQ(row.storageClass, key.storageClass) << key.item;
    EXPECT_TRUE(SameText(row.iniSection, key.section)) << key.item;
  }
  for (const PackedGroup &group : kPackedGroups) {
    EXPECT_TRUE(ItemTypeIsBit(ItemType(kItemRows[ItemRowOfId(group.firstId)]))) << group.firstId;
    EXPECT_EQ(kItemRows[ItemRowOfId(group.firstId)].offset, kItemRows[ItemRowOfId(group.lastId)].offset);
  }
}

// Every storage key of the model goes out through its class and comes back
// into a fresh context with the same bytes; the packed groups carry their
// members and the inactive area-1 printer-data keys never reach the spooler.
TEST_F(PersistenceTest, EveryStorageKeyRoundTrips) {
  HANDLE printer = InstallPrinter(u"P1");
  DriverContext *first = MakeContext(printer);
  ASSERT_NE(first, nullptr);
  FillKeyedItems(first);
  EXPECT_EQ(ItemsStoreAll(printer, first, 2, ITEMS_STORE_FORCE), 1);
  EXPECT_EQ(ItemsStoreAreas3And1(printer, first), 1);

  DriverContext *second = MakeContext(printer);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first, second);
  for (const StorageKeyRow &row : kStorageKeyRows) {
    if (!Persisted(row)) continue;
    // The chapter count follows the chapter table, which the store pass
    // saves after the item (the chapter tests cover it).
    if (row.item == 1016) continue;
    ItemRuntimeDescriptor *d = ItemFindDescriptor(first, row.item);
    if (ItemTypeIsBit(ItemType(*d))) {
      EXPECT_EQ(ItemGetValue(second, row.item), ItemGetValue(first, row.item)) << row.item;
    } else {
      EXPECT_EQ(ItemBytes(second, row.item), ItemBytes(first, row.item)) << row.item;
    }
  }
  // The inactive keys of the devmode area.
  EXPECT_TRUE(Data(printer, u"UserCode").empty());
  EXPECT_TRUE(Data(printer, u"PreviewPrint").empty());
}

// A context's later load passes visit only the rows that have a home,
// found at its first pass, and still take every value that another context
// stored since.
TEST_F(PersistenceTest, LaterLoadPassesSeeWhatAnotherContextStored) {
  HANDLE printer = InstallPrinter(u"P1");
  DriverContext *reader = MakeContext(printer);
  DriverContext *writer = MakeContext(printer);
  ASSERT_NE(reader, nullptr);
  ASSERT_NE(writer, nullptr);
  FillKeyedItems(writer);
  EXPECT_EQ(ItemsStoreAll(printer, writer, 2, ITEMS_STORE_FORCE), 1);
  EXPECT_EQ(ItemsStoreAreas3And1(printer, writer), 1);

  ASSERT_EQ(reader->work->loadRowsTable, reader->items->rows);
  const WORD visited = reader->work->loadRowCount;
  EXPECT_GT(visited, 0);
  EXPECT_LT(visited, reader->items->count / 2);
  EXPECT_EQ(ItemsLoadAll(printer, reader, ITEMS_ALL_AREAS, ITEMS_LOAD_ORDINARY), 1);
  EXPECT_EQ(reader->work->loadRowCount, visited);
  for (const StorageKeyRow &row : kStorageKeyRows) {
    if (!Persisted(row) || row.item == 1016) continue;
    ItemRuntimeDescriptor *d = ItemFindDescriptor(writer, row.item);
    if (ItemTypeIsBit(ItemType(*d))) {
      EXPECT_EQ(ItemGetValue(reader, row.item), ItemGetValue(writer, row.item)) << row.item;
    } else {
      EXPECT_EQ(ItemBytes(reader, row.item), ItemBytes(writer, row.item)) << row.item;
    }
  }
}

// A pass answers its reads from one copy of the data key and of each INI
// section, by name under the case fold, as the single reads do: names of
// every length, in any case.
TEST_F(PersistenceTest, LoadPassFindsNamesInAnyCase) {
  HANDLE printer = InstallPrinter(u"P1");
  DriverContext *context = MakeContext(printer);
  ASSERT_NE(context, nullptr);
  constexpr WORD kDataItem = 10175;  // "Tray1Paper"
  constexpr WORD kIniItem = 209;     // "PrnMethod"
  const WString ini = Ini(context);
  const WString section = GetIniSectionName(context);
  struct Case {
    LPCWSTR dataName, iniKey;
    BYTE dataValue;
    LPCWSTR iniValue;
  } cases[] = {
      {u"Tray1Paper", u"PrnMethod", 5, u"2"},
      {u"TRAY1PAPER", u"PRNMETHOD", 6, u"3"},
      {u"tRAY1pAPER", u"prnmethod", 7, u"1"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.dataName, c.dataName + 10));
    // Only the case's spelling is stored: the value names fold alike.
    DeletePrinterDataW(printer, const_cast<LPWSTR>(u"Tray1Paper"));
    SetData(printer, c.dataName, {c.dataValue, 0});
    ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), u"PrnMethod", nullptr, ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), c.iniKey, c.iniValue, ini.c_str()));
    EXPECT_EQ(ItemsLoadAll(printer, context, ITEMS_ALL_AREAS, ITEMS_LOAD_ORDINARY), 1);
    EXPECT_EQ(ItemGetValue(context, kDataItem), ULONG_PTR(c.dataValue));
    EXPECT_EQ(ItemGetValue(context, kIniItem), ULONG_PTR(c.iniValue[0] - u'0'));
  }
}

// Exact bytes of the printer-data encoding.
TEST_F(PersistenceTest, PrinterDataEncodingByType) {
  HANDLE printer = InstallPrinter(u"P1");
  DriverContext *context = MakeContext(printer);
  ItemSetValue(context, 10175, 0x1234);  // Tray1Paper, 16-bit
  ItemSetValue(context, 10013, 0x1FF);   // RAMType, 8-bit
  ItemSetValue(context, 10012, 0x0A0B0C0D);  // RAM, 32-bit
  ItemSetValue(context, 10014, 5);       // Duplex, a bit: stored as 1
  ItemSetValue(context, 10275, 9);       // Logging, REG_DWORD
  ItemSetString(context, ItemFindDescriptor(context, 10274), u"dev");  // Other, 33 bytes
  ItemSetValue(context, 10386, 1);       // lock bits, packed
  ItemSetValue(context, 10388, 1);
  ItemSetValue(context, 10426, 1);
  ASSERT_EQ(ItemsStoreAll(printer, context, 2, ITEMS_STORE_FORCE | ITEMS_STORE_PRINTER_LEVEL), 1);

  DWORD type = 0;
  EXPECT_EQ(Data(printer, u"Tray1Paper", &type), (Bytes{0x34, 0x12}));
  EXPECT_EQ(type, DWORD(REG_BINARY));
  EXPECT_EQ(Data(printer, u"RAMType"), (Bytes{0xFF}));
  EXPECT_EQ(Data(printer, u"RAM"), (Bytes{0x0D, 0x0C, 0x0B, 0x0A}));
  EXPECT_EQ(Data(printer, u"Duplex"), (Bytes{1, 0, 0, 0}));
  EXPECT_EQ(Data(printer, u"Logging", &type), (Bytes{9, 0, 0, 0}));
  EXPECT_EQ(type, DWORD(REG_DWORD));
  Bytes other(33, 0);
  std::memcpy(other.data(), "dev", 3);
  EXPECT_EQ(Data(printer, u"Other"), other);
  EXPECT_EQ(Data(printer, u"qdmLockInfo"), (Bytes{0x05, 0, 0, 0}));
  EXPECT_EQ(Data(printer, u"qdmLock001InfoBit"), (Bytes{0x01}));
  // Members of a packed group are not written under their own keys.
  EXPECT_TRUE(Data(printer, u"LockDriver").empty());
}

TEST_F(PersistenceTest, PackedGroupsMigrateFromMemberKeys) {
  HANDLE printer = InstallPrinter(u"P1");
  SetData(printer, u"LockDriver", {1, 0, 0, 0});
  WriteFile(u"C:\\_vorn\\KT5AE170.ini", "[P1]\r\nACT_PROOFPRINT=1\r\n");
  DriverContext *context = MakeContext(printer);
  ASSERT_NE(context, nullptr);
  ASSERT_EQ(Ini(context), u"C:\\_vorn\\KT5AE170.ini");

  EXPECT_EQ(ItemGetValue(context, 10386), 1u);
  EXPECT_EQ(Data(printer, u"qdmLockInfo"), (Bytes{1, 0, 0, 0}));
  EXPECT_EQ(ItemGetValue(context, 212), 1u);
  // The packed word also holds the stored-print bit, on by default.
  EXPECT_EQ(IniText(context, GetPrinterNameCached(context), u"qdmAction"), u"10");
}

TEST_F(PersistenceTest, PrinterDataValueSizes) {
  HANDLE printer = InstallPrinter(u"P1");
  DriverContext *context = MakeContext(printer);
  ItemRuntimeDescriptor *paper = ItemFindDescriptor(context, 10175);  // 2 bytes
  ItemRuntimeDescriptor *name = ItemFindDescriptor(context, 1494);    // 17 bytes
  ItemSetValue(context, 10175, 77);
  SetData(printer, u"Tray1Paper", {1, 2, 3});
  EXPECT_EQ(ItemLoadFromPrinterData(printer, context, paper, 0, nullptr), 0);
  EXPECT_EQ(ItemGetValue(context, 10175), 77u);

  ItemSetString(context, name, u"0123456789abcdef");
  SetData(printer, u"Tray1", {'a', 'b'});
  EXPECT_EQ(ItemLoadFromPrinterData(printer, context, name, 0, nullptr), 1);
  Bytes expected(17, 0);
  expected[0] = 'a';
  expected[1] = 'b';
  EXPECT_EQ(ItemBytes(context, 1494), expected);
}

// A server's value of exactly the item's size is taken and mirrored into
// the local printer data; one of any other size is not.
struct FakeServer {
  static Bytes value;
  static DWORD Size(HANDLE, BYTE, LPCSTR printer, LPCSTR key, LPCSTR name, DWORD *size) {
    if (std::string(key) != "PrinterDriverData" || std::string(name) != "Tray1Paper" ||
        std::string(printer) != "SRVQ") {
      return 2;
    }
    *size = DWORD(value.size());
    return 0;
  }
  static DWORD Get(HANDLE, BYTE, LPCSTR, LPCSTR, LPCSTR, DWORD size, BYTE *buffer) {
    if (size != value.size()) return 1;
    std::memcpy(buffer, value.data(), size);
    return 0;
  }
};
Bytes FakeServer::value;

TEST_F(PersistenceTest, RemoteReadsTakeOnlyTheExactSize) {
  HANDLE printer = InstallPrinter(u"P1");
  DriverContext *context = MakeContext(printer);
  MgmtApiTable remote{};
  remote.getPrinterDataSize = FakeServer::Size;
  remote.getPrinterData = FakeServer::Get;
  std::strcpy(remote.serverPrinterName, "SRVQ");
  ItemRuntimeDescriptor *paper = ItemFindDescriptor(context, 10175);
  ItemSetValue(context, 10175, 5);

  FakeServer::value = {9, 0, 0};
  EXPECT_EQ(ItemLoadFromPrinterData(printer, context, paper, ITEMS_LOAD_REMOTE, &remote), 0);
  EXPECT_EQ(ItemGetValue(context, 10175), 5u);
  FakeServer::value = {9};
  EXPECT_EQ(ItemLoadFromPrinterData(printer, context, paper, ITEMS_LOAD_REMOTE, &remote), 0);
  FakeServer::value = {0x10, 0x01};
  EXPECT_EQ(ItemLoadFromPrinterData(printer, context, paper, ITEMS_LOAD_REMOTE, &remote), 1);
  EXPECT_EQ(ItemGetValue(context, 10175), 0x110u);
  EXPECT_EQ(Data(printer, u"Tray1Paper"), (Bytes{0x10, 0x01}));
}

// A load pass answers every read from its copy of the data key and the INI
// section; each read must leave the item and answer as the single
// spooler or profile call does: values missing, empty, shorter, longer or
// of the item's size, numbers, texts and a text whose default stands for
// absence.
TEST_F(PersistenceTest, APassReadsAsTheSingleCallsDo) {
  HANDLE printer = InstallPrinter(u"P1");
  DriverContext *context = MakeContext(printer);
  const WString ini = Ini(context);
  WORD number = 0;
  for (const StorageKeyRow &row : kStorageKeyRows) {
    if (row.storageClass == kStorageIni && ItemTypeIsInteger(ItemType(*ItemFindDescriptor(context, row.item)))) {
      number = row.item;
      break;
    }
  }
  ASSERT_NE(number, 0);
  // The item's value before each read, and what a read gives.
  auto reset = [&](ItemRuntimeDescriptor *d) {
    if (ItemTypeIsInteger(ItemType(*d)) || ItemTypeIsBit(ItemType(*d))) ItemWriteValue(context, d, 77);
    else ItemSetString(context, d, u"keep");
  };
  struct Outcome {
    int answer;
    Bytes bytes;
    bool operator==(const Outcome &) const = default;
  };
  LPCWSTR section = u"PassCases";
  struct IniCase {
    WORD item;
    LPCWSTR value;  // null: no such key
  } iniCases[] = {
      {number, nullptr}, {number, u""}, {number, u"12"}, {number, u" 34 "},
      {1141, nullptr},   {1141, u""},   {1141, u"user"}, {1141, u"********"},
      {973, nullptr},    {973, u""},    {973, u"C:\\x"},
  };
  for (const IniCase &c : iniCases) {
    IniWriteString(section, nullptr, nullptr, ini.c_str());
    ItemRuntimeDescriptor *d = ItemFindDescriptor(context, c.item);
    LPCWSTR key = ItemGetKeyName(context, c.item);
    if (c.value) IniWriteString(section, key, c.value, ini.c_str());
    const char16_t *savedKey = d->storageKey, *savedSection = d->iniSection;
    d->storageKey = key;
    d->iniSection = section;
    Outcome outcomes[2];
    for (int pass = 0; pass < 2; ++pass) {
      reset(d);
      std::optional<PersistSnapshotScope> scope;
      if (pass) scope.emplace(printer, PersistCountersOf(context));
      outcomes[pass].answer = ItemLoadFromIni(context, d, ini.c_str(), nullptr, nullptr);
      outcomes[pass].bytes = ItemBytes(context, c.item);
    }
    d->storageKey = savedKey;
    d->iniSection = savedSection;
    EXPECT_EQ(outcomes[0], outcomes[1]) << c.item << " " << (c.value ? "present" : "absent");
  }

  struct DataCase {
    WORD item;
    LPCWSTR name;
    std::vector<uint8_t> value;  // empty: no such value
  } dataCases[] = {
      {10175, u"Tray1Paper", {}},     {10175, u"Tray1Paper", {1, 2, 3}}, {10175, u"Tray1Paper", {5}},
      {10175, u"Tray1Paper", {1, 2}}, {1494, u"Tray1", {}},              {1494, u"Tray1", {'a', 0, 'b', 0}},
  };
  for (const DataCase &c : dataCases) {
    DeletePrinterDataW(printer, const_cast<LPWSTR>(c.name));
    if (!c.value.empty()) SetData(printer, c.name, c.value);
    ItemRuntimeDescriptor *d = ItemFindDescriptor(context, c.item);
    Outcome outcomes[2];
    for (int pass = 0; pass < 2; ++pass) {
      reset(d);
      std::optional<PersistSnapshotScope> scope;
      if (pass) scope.emplace(printer, PersistCountersOf(context));
      outcomes[pass].answer = ItemLoadFromPrinterData(printer, context, d, 0, nullptr);
      outcomes[pass].bytes = ItemBytes(context, c.item);
    }
    EXPECT_EQ(outcomes[0], outcomes[1]) << c.item << " " << c.value.size();
  }
}

// Read as settings-file text under the key name: the user name takes an
// empty value, other strings keep theirs on an empty key.
TEST_F(PersistenceTest, SentinelStringsTellEmptyFromAbsent) {
  HANDLE printer = InstallPrinter(u"P1");
  DriverContext *context = MakeContext(printer);
  const WString ini = Ini(context);
  LPCWSTR section = u"Transfer";
  struct Case {
    WORD item;
    LPCWSTR value;  // null: key absent
    bool cleared;
  } cases[] = {
      {1141, nullptr, false},
      {1141, u"", true},
      {973, u"", false},  // wdmOvlPath
  };
  for (const Case &c : cases) {
    IniWriteString(section, nullptr, nullptr, ini.c_str());
    ItemRuntimeDescriptor *d = ItemFindDescriptor(context, c.item);
    ItemSetString(context, d, u"keep");
    LPCWSTR key = ItemGetKeyName(context, c.item);
    if (c.value) IniWriteString(section, key, c.value, ini.c_str());
    const char16_t *savedKey = d->storageKey, *savedSection = d->iniSection;
    d->storageKey = key;
    d->iniSection = section;
    ItemLoadFromIni(context, d, ini.c_str(), nullptr, nullptr);
    d->storageKey = savedKey;
    d->iniSection = savedSection;
    char16_t text[64] = {};
    ItemGetString(context, d, text, 64);
    EXPECT_EQ(std::u16string(text), c.cleared ? u"" : u"keep") << c.item;
  }
}

TEST_F(PersistenceTest, UnforcedAreaTwoStoreWritesOnlyChanges) {
  HANDLE printer = InstallPrinter(u"P1");
  DriverContext *context = MakeContext(printer);
  PersistCounters &calls = context->work->persistCalls;
  calls = {};
  ASSERT_EQ(ItemsStoreAll(printer, context, 2, 0), 1);
  const DWORD packedOnly = calls.printerDataWrites;  // the three packed lock values
  EXPECT_EQ(packedOnly, 3u);

  ItemSetValue(context, 10176, 11);
  calls = {};
  ASSERT_EQ(ItemsStoreAll(printer, context, 2, 0), 1);
  EXPECT_EQ(calls.printerDataWrites, packedOnly + 1);
  EXPECT_EQ(Data(printer, u"Tray2Paper"), (Bytes{11, 0}));

  calls = {};
  ASSERT_EQ(ItemsStoreAll(printer, context, 2, ITEMS_STORE_FORCE | ITEMS_STORE_PRINTER_LEVEL), 1);
  DWORD printerLevelKeys = 0;
  for (const StorageKeyRow &row : kStorageKeyRows) {
    if (ItemIsPrinterLevel(row.item) && !PackedLockGroupOf(row.item)) ++printerLevelKeys;
  }
  EXPECT_EQ(calls.printerDataWrites, printerLevelKeys + 3);
}

TEST_F(PersistenceTest, PrintServerKeepsUserCodesWhenLoggingIsOff) {
  HANDLE printer = InstallPrinter(u"\\\\srv\\Q", u"\\\\srv");
  DriverContext *context = MakeContext(printer);
  ASSERT_NE(context, nullptr);
  ItemSetValue(context, 10002, 1);
  ItemsStoreAll(printer, context, 2, ITEMS_STORE_FORCE);
  EXPECT_TRUE(Data(printer, u"UserCodeUse").empty());
  ItemSetValue(context, 10001, 1);
  ItemsStoreAll(printer, context, 2, ITEMS_STORE_FORCE);
  EXPECT_EQ(Data(printer, u"UserCodeUse"), (Bytes{1}));
}

TEST_F(PersistenceTest, SpecialFunctionItemsFollowTheBuildFeatures) {
  HANDLE printer = InstallPrinter(u"P1");
  DriverContext *context = MakeContext(printer);
  for (WORD id = 1216; id <= 1231; ++id) ItemSetValue(context, id, 1);
  ItemsLoadAll(printer, context, 3, ITEMS_LOAD_ORDINARY);
  for (WORD id = 1216; id <= 1231; ++id) {
    EXPECT_EQ(ItemGetValue(context, id), BuildFeatureEnabled(id - 1216) ? 1u : 0u) << id;
  }
}

// A user without the right to change the printer: the printer-level store
// fails and says so, the INI items still reach the INI.
TEST_F(PersistenceTest, NonAdministratorStoreFailsWithoutLosingIniItems) {
  HANDLE admin = InstallPrinter(u"P1");
  DriverContext *first = MakeContext(admin);
  ItemSetValue(first, 10175, 9);
  ASSERT_EQ(ItemsStoreAll(admin, first, 2, ITEMS_STORE_FORCE), 1);

  SetMachine([](plat::MachineProfile &p) { p.administrator = false; });
  HANDLE user = nullptr;
  WString name = u"P1";
  ASSERT_TRUE(OpenPrinterW(name.data(), &user, nullptr));
  DriverContext *context = MakeContext(user);
  ItemSetValue(context, 10175, 13);
  ItemSetValue(context, 209, 3);   // PrnMethod (INI, area 1)
  ItemSetValue(context, 1014, 4);  // ChapterMax (INI, area 3)
  EXPECT_EQ(ItemsStoreAll(user, context, 2, 0), 0);
  EXPECT_EQ(ItemsStoreAreas3And1(user, context), 1);
  EXPECT_EQ(Data(user, u"Tray1Paper"), (Bytes{9, 0}));
  EXPECT_EQ(IniText(context, GetPrinterNameCached(context), u"PrnMethod"), u"3");
  EXPECT_EQ(IniText(context, GetPrinterNameCached(context), u"ChapterMax"), u"4");
  ClosePrinter(user);
}

// Passwords and the network key never reach INI text, whichever transfer
// names them: the store passes, or a settings-file style write under the
// item's key name.
TEST_F(PersistenceTest, SecretsNeverReachTheIni) {
  HANDLE printer = InstallPrinter(u"P1");
  DriverContext *context = MakeContext(printer);
  const WORD secrets[] = {1142, 1143, 1144, 1145, 1146, 1147};
  for (WORD id : secrets) ItemSetString(context, ItemFindDescriptor(context, id), u"Secret99");
  EXPECT_EQ(ItemsStoreAll(printer, context, 3, ITEMS_STORE_CHAPTER), 1);
  EXPECT_EQ(ItemsStoreAll(printer, context, 3, 0), 1);
  for (WORD id : secrets) {
    ItemRuntimeDescriptor *d = ItemFindDescriptor(context, id);
    const char16_t *savedKey = d->storageKey;
    d->storageKey = ItemGetKeyName(context, id);
    EXPECT_TRUE(ItemStoreToIni(printer, context, d, Ini(context).c_str(), nullptr, nullptr));
    d->storageKey = savedKey;
  }
  std::string text = ReadFile(Ini(context));
  EXPECT_EQ(text.find("Secret99"), std::string::npos);
  for (WORD id : secrets) {
    EXPECT_EQ(IniText(context, GetPrinterNameCached(context), ItemGetKeyName(context, id)), u"<none>") << id;
  }
  // The chapter pass leaves every descriptor as the model describes it.
  EXPECT_EQ(ItemFindDescriptor(context, 1142)->storageClass, 0u);
  EXPECT_EQ(ItemFindDescriptor(context, 1142)->storageKey, nullptr);
}

TEST_F(PersistenceTest, RelativeIniPathIsASuccessfulNoOp) {
  HANDLE printer = InstallPrinter(u"P1");
  DriverContext *context = MakeContext(printer);
  ItemRuntimeDescriptor *d = ItemFindDescriptor(context, 209);
  ItemSetValue(context, 209, 2);
  EXPECT_TRUE(ItemStoreToIni(printer, context, d, u"KT5AE170.ini", nullptr, nullptr));
  EXPECT_TRUE(ItemLoadFromIni(context, d, u"KT5AE170.ini", nullptr, nullptr));
  EXPECT_EQ(ItemGetValue(context, 209), 2u);
  EXPECT_FALSE(Exists(u"C:\\Windows\\system32\\KT5AE170.ini"));
}

Bytes FontRecords(int n, char16_t tag) {
  Bytes out(size_t(n) * FONT_LIST_RECORD, 0);
  for (int i = 0; i < n; ++i) {
    uint32_t id = 100 + i;
    std::memcpy(&out[i * FONT_LIST_RECORD], &id, 4);
    char16_t name[3] = {tag, char16_t(u'0' + i), 0};
    std::memcpy(&out[i * FONT_LIST_RECORD + 4], name, sizeof name);
  }
  return out;
}

TEST_F(PersistenceTest, FontListsLoadStoreAndFree) {
  HANDLE printer = InstallPrinter(u"P1");
  SetData(printer, u"DeviceFontNum", {2, 0});
  SetData(printer, u"DeviceFont", FontRecords(2, u'D'));
  DriverContext *context = MakeContext(printer);
  ASSERT_EQ(ItemGetValue(context, 10006), 2u);
  DWORD ref = DWORD(ItemGetValue(context, 10007));
  auto *list = static_cast<const uint8_t *>(ContextFontListGet(context, ref));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Bytes(list, list + 2 * FONT_LIST_RECORD), FontRecords(2, u'D'));

  // Unchanged since the load: nothing is written.
  context->work->persistCalls = {};
  EXPECT_EQ(FontsStoreDeviceList(printer, context, FONTS_IF_CHANGED), 1);
  EXPECT_EQ(context->work->persistCalls.printerDataWrites, 0u);
  EXPECT_EQ(FontsStoreDeviceList(printer, context, 0), 1);
  EXPECT_EQ(context->work->persistCalls.printerDataWrites, 2u);

  // Without option fonts in printer data the model's cartridge list was
  // stored there and loaded.
  EXPECT_EQ(ItemGetValue(context, 10008), 2u);
  EXPECT_EQ(Data(printer, u"OptionFontNum"), Bytes({2, 0}));
  // No list of the option fonts in the items: nothing to write.
  ItemSetValue(context, 10008, 0);
  ItemSetValue(context, 10009, 0);
  EXPECT_EQ(FontsStoreOptionList(printer, context, 0), 0);

  FontsFreeLists(context);
  EXPECT_EQ(ItemGetValue(context, 10007), 0u);
  EXPECT_EQ(ContextFontListGet(context, ref), nullptr);
}

TEST_F(PersistenceTest, FontTableHalvesRoundTrip) {
  HANDLE printer = InstallPrinter(u"P1");
  Bytes table(3 * FONT_TABLE_RECORD);
  for (size_t i = 0; i < table.size(); ++i) table[i] = uint8_t(i * 7 + 1);
  ASSERT_EQ(FontsWriteTableEntries(printer, table.data(), 3, 0), 1);
  EXPECT_EQ(Data(printer, u"TTFontTable2"), Bytes(table.begin() + 128, table.begin() + 192));
  EXPECT_EQ(Data(printer, u"DevFontTable3"), Bytes(table.begin() + 320, table.begin() + 384));
  EXPECT_EQ(Data(printer, u"LastFontTableNum"), (Bytes{3, 0}));

  Bytes back(3 * FONT_TABLE_RECORD, 0xEE);
  EXPECT_EQ(FontsReadTableEntries(printer, back.data(), 3, 0), 0u);
  EXPECT_EQ(back, table);

  // An entry with a missing half comes back empty, with the spooler's error.
  ASSERT_EQ(DeletePrinterDataW(printer, const_cast<LPWSTR>(u"DevFontTable2")), DWORD(ERROR_SUCCESS));
  EXPECT_EQ(FontsReadTableEntries(printer, back.data(), 3, 0), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(Bytes(back.begin() + 128, back.begin() + 256), Bytes(128, 0));
  EXPECT_EQ(Bytes(back.begin(), back.begin() + 128), Bytes(table.begin(), table.begin() + 128));

  // The default set has its own names and count.
  ASSERT_EQ(FontsWriteTableEntries(printer, table.data(), 1, FONTS_DEFAULT_SET), 1);
  EXPECT_EQ(Data(printer, u"DefFontTableNum"), (Bytes{1, 0}));
  EXPECT_EQ(Data(printer, u"TTFontDefTable1"), Bytes(table.begin(), table.begin() + 64));
}

// The bidi copy lies in a folder every user may write: only the device
// configuration it carries is taken over into printer data.
TEST_F(PersistenceTest, BidiCopyMigratesOnlyDeviceConfiguration) {
  HANDLE printer = InstallPrinter(u"P1");
  SetData(printer, u"BidiFlag", {1, 0, 0, 0});
  SetData(printer, u"DllUserCode", Bytes(9, 0));
  WString copy = BidiCopyPath(printer);
  WriteFile(copy,
            "[P1]\r\n" + BidiCopyHeader() + "BidiFlag=1\r\nqdmTray1Paper=5\r\nqdmLockInfoLockInfo=1\r\nqdmDllLogCode=EVIL\r\n"
            "qdmLogging=1\r\n");
  DriverContext *context = MakeContext(printer);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(ItemGetValue(context, 10175), 5u);
  EXPECT_EQ(Data(printer, u"Tray1Paper"), (Bytes{5, 0}));
  EXPECT_EQ(ItemGetValue(context, 10386), 0u);
  EXPECT_EQ(ItemGetValue(context, 10275), 0u);
  EXPECT_EQ(Data(printer, u"qdmLockInfo"), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(Data(printer, u"DllUserCode"), Bytes(9, 0));
  // Moved: the section is gone.
  EXPECT_EQ(ReadFile(copy).find("[P1]"), std::string::npos);
}

TEST_F(PersistenceTest, BidiCopyStaysWhilePrinterDataIsNotWritable) {
  HANDLE printer = InstallPrinter(u"P1");  // no "BidiFlag" in printer data yet
  WString copy = BidiCopyPath(printer);
  WriteFile(copy, "[P1]\r\n" + BidiCopyHeader() + "BidiFlag=1\r\nqdmTray1Paper=5\r\n");
  DriverContext *context = MakeContext(printer);
  EXPECT_EQ(ItemGetValue(context, 10175), 5u);
  EXPECT_TRUE(Data(printer, u"Tray1Paper").empty());
  EXPECT_NE(ReadFile(copy).find("[P1]"), std::string::npos);
}

}  // namespace
