// A context keeps its load pass's copy of the printer's data key and INI
// sections for the next pass. A kept copy must answer as a fresh read
// would, and must never be taken once a file it was read from has changed,
// whether another process or this one changed it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "file_rewrite.h"

#include "data/item_descriptor.h"
#include "plat/change_stamps.h"
#include "plat/files.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "printer_fixture.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/item_store_internal.h"
#include "settings/names.h"
#include "settings/work_area.h"
#include "storage/item_persistence.h"
#include "storage/persist_snapshot.h"
#include "storage/storage_keys.h"

namespace {

using Bytes = std::vector<uint8_t>;

class LoadPassKept : public vorntest::PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    ASSERT_TRUE(CreateDirectoryW(u"C:\\_vorn", nullptr));
  }

  // The first number every load pass reads on its own: a four-byte one
  // from printer data (device area), or one from the INI.
  static WORD NumberItem(DriverContext *context, WORD storageClass) {
    const PackedGroup &action = kPackedGroups[PACKED_ACTION];
    for (const StorageKeyRow &row : kStorageKeyRows) {
      const ItemRuntimeDescriptor *d = ItemFindDescriptor(context, row.item);
      if (row.storageClass != storageClass || !d || !d->storageKey || d->storageClass != storageClass) continue;
      if (!ItemTypeIsInteger(ItemType(*d)) || PackedLockGroupOf(row.item) || ItemIsCustomMedia(row.item)) continue;
      if (storageClass == kStorageIni && (row.item < action.firstId || row.item > action.lastId)) return row.item;
      if (storageClass == kStoragePrinterData && ItemArea(*d) == kItemAreaDevice && ItemSize(*d) == 4) return row.item;
    }
    return 0;
  }

  static void Pass(DriverContext *context) {
    ItemsLoadAll(context->printer, context, ITEMS_ALL_AREAS, ITEMS_LOAD_ORDINARY);
  }
  // Every area and the font lists, as the property sheet loads them.
  static void GroupPass(DriverContext *context) { ItemsLoadGroup(context->printer, -1, context); }
  static DWORD KeyReads(DriverContext *context) { return context->work->persistCalls.printerDataKeyReads; }

  // Every item's bytes after a pass that reads everything afresh.
  static Bytes FreshPassSettings(DriverContext *context) {
    PersistKeptFree(context->work->persistKept);
    context->work->persistKept = nullptr;
    Pass(context);
    return Bytes(context->settings, context->settings + ContextSettingsBytes(context));
  }

  // A context on a printer of its own and its number item of one kind.
  struct Printer {
    DriverContext *context;
    WORD item;
    LPCWSTR key;
    WString section;
    bool inIni;
  };
  Printer MakePrinter(const WString &name, bool inIni) {
    Printer p{MakeContext(InstallPrinter(name)), 0, nullptr, WString(), inIni};
    if (!p.context) return p;
    p.item = NumberItem(p.context, inIni ? kStorageIni : kStoragePrinterData);
    if (const ItemRuntimeDescriptor *d = ItemFindDescriptor(p.context, p.item)) {
      p.key = d->storageKey;
      p.section = d->iniSection ? WString(d->iniSection) : WString(GetPrinterNameCached(p.context));
    }
    return p;
  }
  // Stores the item's number where the printer keeps it.
  static bool Store(const Printer &p, DWORD value) {
    if (p.inIni) {
      const std::string digits = std::to_string(value);
      const WString text(digits.begin(), digits.end());
      return IniWriteString(p.section.c_str(), p.key, text.c_str(), GetDriverIniPath(p.context)) != 0;
    }
    return SetPrinterDataW(p.context->printer, const_cast<LPWSTR>(p.key), REG_BINARY,
                           reinterpret_cast<BYTE *>(&value), 4) == ERROR_SUCCESS;
  }

  static void InChild(const std::function<bool()> &work) {
    pid_t pid = fork();
    if (pid == 0) _exit(work() ? 0 : 1);
    ASSERT_GT(pid, 0);
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
};

// One printer per kind of change, all settled at once: the platform vouches
// only for files that have not changed for a second, so a kept copy is
// taken only after that.
TEST_F(LoadPassKept, EveryChangeAfterAKeptPassIsSeen) {
  struct Case {
    const char *what;
    bool inIni;       // the item kept in the INI, else in printer data
    bool otherProcess;
  } cases[] = {
      // Another process's changes first: this process's writes move its
      // write count, which no kept copy of any printer outlives.
      {"printer data set by another process", false, true},
      {"INI key written by another process", true, true},
      {"printer data set by this process", false, false},
      {"INI key written by this process", true, false},
  };
  std::vector<Printer> printers;
  for (size_t i = 0; i < std::size(cases); ++i) {
    printers.push_back(MakePrinter(u"Kept" + WString(1, char16_t(u'A' + i)), cases[i].inIni));
    ASSERT_NE(printers.back().context, nullptr);
    ASSERT_NE(printers.back().item, 0) << cases[i].what;
    // A stored value to start from.
    ASSERT_TRUE(Store(printers.back(), 11));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));

  for (size_t i = 0; i < std::size(cases); ++i) {
    DriverContext *context = printers[i].context;
    const WORD item = printers[i].item;
    // A pass that keeps its copy, and a second one that takes it.
    Pass(context);
    EXPECT_EQ(ItemGetValue(context, item), 11u) << cases[i].what;
    ItemSetValue(context, item, 5);
    const DWORD reads = KeyReads(context);
    Pass(context);
    EXPECT_EQ(KeyReads(context), reads) << cases[i].what << ": the kept copy is taken";
    EXPECT_EQ(ItemGetValue(context, item), 11u) << cases[i].what;
    const Bytes kept(context->settings, context->settings + ContextSettingsBytes(context));
    EXPECT_EQ(kept, FreshPassSettings(context)) << cases[i].what;
    Pass(context);  // keeps a copy again
  }

  // Work recorded around a pass learns the files the pass answers from,
  // even where the pass could have taken its kept copy: a change by
  // another process below must show in the recording.
  plat::ChangeStamps *around = plat::ChangeStampsStart();
  Pass(printers[0].context);
  plat::ChangeStampsStop(around);
  EXPECT_TRUE(plat::ChangeStampsUnchanged(around));

  for (size_t i = 0; i < std::size(cases); ++i) {
    const Printer &p = printers[i];
    auto change = [&] { return Store(p, 22); };
    if (cases[i].otherProcess) {
      InChild(change);
    } else {
      ASSERT_TRUE(change());
    }
    Pass(p.context);
    EXPECT_EQ(ItemGetValue(p.context, p.item), 22u) << cases[i].what;
    if (i == 0) { EXPECT_FALSE(plat::ChangeStampsUnchanged(around)); }
  }
  plat::ChangeStampsFree(around);
}

// The driver INI's folder is named in the registry; a pass that keeps the
// path it worked out must see the folder moved by another process.
TEST_F(LoadPassKept, AMovedSettingsFolderIsSeen) {
  HANDLE printer = InstallPrinter(u"Moved");
  DriverContext *context = MakeContext(printer);
  ASSERT_NE(context, nullptr);
  const WORD item = NumberItem(context, kStorageIni);
  ASSERT_NE(item, 0);
  const ItemRuntimeDescriptor *d = ItemFindDescriptor(context, item);
  const WString section = d->iniSection ? WString(d->iniSection) : WString(GetPrinterNameCached(context));
  const WString key = d->storageKey;
  ASSERT_TRUE(IniWriteString(section.c_str(), key.c_str(), u"11", GetDriverIniPath(context)));
  ASSERT_TRUE(CreateDirectoryW(u"C:\\_moved", nullptr));
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  Pass(context);
  const DWORD reads = KeyReads(context);
  Pass(context);
  EXPECT_EQ(KeyReads(context), reads) << "the kept copy is taken";
  EXPECT_EQ(ItemGetValue(context, item), 11u);

  InChild([&] {
    HKEY driverKey = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\TAVEN\\VornDrv", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &driverKey, nullptr) != ERROR_SUCCESS) {
      return false;
    }
    const WString folder = u"C:\\_moved";
    const bool set = RegSetValueExW(driverKey, u"_VORNDirectory", 0, REG_SZ,
                                    reinterpret_cast<const BYTE *>(folder.c_str()),
                                    DWORD((folder.size() + 1) * sizeof(char16_t))) == ERROR_SUCCESS;
    RegCloseKey(driverKey);
    return set && IniWriteString(section.c_str(), key.c_str(), u"22", GetDriverIniPath(context)) != 0;
  });
  Pass(context);
  EXPECT_EQ(WString(GetDriverIniPath(context)).rfind(u"C:\\_moved\\", 0), 0u);
  EXPECT_EQ(ItemGetValue(context, item), 22u);
}

// The group load keeps its copy as the single load does: it must see a
// change made after a kept pass, also one that puts the file's times back.
TEST_F(LoadPassKept, AGroupLoadSeesEveryChangeAfterAKeptPass) {
  enum class How { kOtherProcess, kRewrittenInPlace, kThisProcess };
  struct Case {
    const char *what;
    bool inIni;
    How how;
  } cases[] = {
      {"printer data set by another process", false, How::kOtherProcess},
      {"INI rewritten in place, its times put back", true, How::kRewrittenInPlace},
      {"INI key written by another process", true, How::kOtherProcess},
      {"printer data set by this process", false, How::kThisProcess},
  };
  std::vector<Printer> printers;
  for (size_t i = 0; i < std::size(cases); ++i) {
    printers.push_back(MakePrinter(u"Group" + WString(1, char16_t(u'A' + i)), cases[i].inIni));
    ASSERT_NE(printers.back().context, nullptr);
    ASSERT_NE(printers.back().item, 0) << cases[i].what;
    ASSERT_TRUE(Store(printers.back(), 11));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));

  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    const Printer &p = printers[i];
    GroupPass(p.context);
    EXPECT_EQ(ItemGetValue(p.context, p.item), 11u);
    ItemSetValue(p.context, p.item, 5);
    const DWORD reads = KeyReads(p.context);
    GroupPass(p.context);
    EXPECT_EQ(KeyReads(p.context), reads) << "the kept copy is taken";
    EXPECT_EQ(ItemGetValue(p.context, p.item), 11u);
  }

  // The printers share the driver INI: every change comes after all the
  // kept passes.
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    const Printer &p = printers[i];
    if (cases[i].how == How::kRewrittenInPlace) {
      std::string host;
      ASSERT_TRUE(plat::ToHostPath(GetDriverIniPath(p.context), host));
      std::ifstream in(host, std::ios::binary);
      std::stringstream all;
      all << in.rdbuf();
      std::string text = all.str();
      const std::string from = std::string(p.key, p.key + WString(p.key).size()) + "=11";
      const size_t at = text.find(from);
      ASSERT_NE(at, std::string::npos);
      text.replace(at + from.size() - 2, 2, "22");
      ASSERT_EQ(vorntest::RewriteInPlaceKeepingTimes(host, text), 0);
    } else if (cases[i].how == How::kOtherProcess) {
      InChild([&] { return Store(p, 22); });
    } else {
      ASSERT_TRUE(Store(p, 22));
    }
    GroupPass(p.context);
    EXPECT_EQ(ItemGetValue(p.context, p.item), 22u);
  }
}

// A kept pass gives a former pass's answers again only for the very names
// it asks now: an item asked under another name (a key that holds another
// value, the same key in other case, a key that is not there) at the same
// point of the pass is answered for that name.
TEST_F(LoadPassKept, AKeptPassAnswersTheNamesItAsksNow) {
  struct Case {
    const char *what;
    bool inIni;
  } cases[] = {{"printer data", false}, {"INI", true}};
  std::vector<Printer> printers;
  for (size_t i = 0; i < std::size(cases); ++i) {
    printers.push_back(MakePrinter(u"Asked" + WString(1, char16_t(u'A' + i)), cases[i].inIni));
    ASSERT_NE(printers.back().context, nullptr);
    ASSERT_NE(printers.back().item, 0) << cases[i].what;
    // Two other keys, the item's kind of home.
    Printer other = printers.back();
    other.key = u"VornAskedA";
    ASSERT_TRUE(Store(other, 11));
    other.key = u"VornAskedB";
    ASSERT_TRUE(Store(other, 22));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));

  const struct Step {
    LPCWSTR key;
    DWORD expected;  // 5: the item is left as it was
  } steps[] = {{u"VornAskedA", 11}, {u"VornAskedB", 22}, {u"VORNASKEDA", 11},
               {u"VornAskedC", 5},  {u"VornAskedA", 11}, {u"VornAskedB", 22}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Printer &p = printers[i];
    ItemRuntimeDescriptor *d = ItemFindDescriptor(p.context, p.item);
    Pass(p.context);  // keeps a copy
    const DWORD reads = KeyReads(p.context);
    for (const Step &step : steps) {
      SCOPED_TRACE(std::string(cases[i].what) + " under " + std::string(step.key, step.key + WString(step.key).size()));
      ItemWriteValue(p.context, d, 5);
      d->storageKey = step.key;
      Pass(p.context);
      EXPECT_EQ(ItemReadValue(p.context, d), step.expected);
    }
    EXPECT_EQ(KeyReads(p.context), reads) << cases[i].what << ": every pass took the kept copy";
    d->storageKey = p.key;
  }
}

}  // namespace
