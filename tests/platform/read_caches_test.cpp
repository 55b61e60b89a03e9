// What the platform keeps of the files it read (parsed INI files, printer
// data and spooler records, resolved paths) is never answered stale: a
// change by another process, a removed printer or a file changed in place is
// seen at the next call, also after the kept copy has settled.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "file_rewrite.h"
#include "machine_fixture.h"
#include "plat/change_stamps.h"
#include "plat/file_attributes.h"
#include "plat/files.h"
#include "plat/modules.h"
#include "plat/profile_ini.h"
#include "plat/registry.h"
#include "plat/resource_file.h"
#include "plat/resources.h"
#include "plat/spooler.h"
#include "plat/wstr.h"

using vorntest::MachineTest;
using vorntest::RewriteInPlaceKeepingTimes;
using vorntest::RunInChild;

namespace {

constexpr char16_t kQueue[] = u"Cache queue";

class ReadCachesTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(plat::EnsureStandardDirectories());
  }
  std::string Host(const std::string &rel) { return Root() + rel; }
  void PutHost(const std::string &rel, const std::string &bytes) {
    std::ofstream(Host(rel), std::ios::binary) << bytes;
  }
  WString Read(const char16_t *file, const char16_t *key = u"Key") {
    WCHAR buf[64];
    DWORD n = GetPrivateProfileStringW(u"Sec", key, u"none", buf, 64, file);
    return WString(buf, n);
  }
  // Kept copies are trusted on their stamp alone only once the file has
  // not changed for a while: wait that long, so the tests below check the
  // settled copies and not only the ones read again at every call.
  static void LetSettle() { std::this_thread::sleep_for(std::chrono::milliseconds(1100)); }
  void InstallQueue() {
    plat::PrinterSpec p;
    p.name = kQueue;
    p.driver.name = u"VORN Cache Driver";
    p.driver.driverPath = u"vorngr.dll";
    p.driver.dataFile = u"VORN6500.vdf";
    ASSERT_EQ(plat::SpoolerInstallPrinter(p), ERROR_SUCCESS);
  }
  HANDLE Open() {
    HANDLE h = nullptr;
    EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kQueue), &h, nullptr));
    return h;
  }
  // Sets the printer's data value "Value" to a number.
  static DWORD SetValue(HANDLE printer, DWORD value) {
    return SetPrinterDataW(printer, const_cast<LPWSTR>(u"Value"), REG_DWORD, reinterpret_cast<LPBYTE>(&value), 4);
  }
  static DWORD Data(HANDLE printer, LPCWSTR name, DWORD &value) {
    DWORD type = 0, needed = 0;
    value = 0;
    return GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, reinterpret_cast<LPBYTE>(&value), 4, &needed);
  }
};

TEST_F(ReadCachesTest, ProfileChangesByAnotherProcessAreSeenAtTheNextCall) {
  const char16_t *dir = u"C:\\Windows\\System32\\";
  struct Case {
    const char *name;     // file name on the host (and as asked for, unless `asked`)
    const char *before;   // content before; null: missing
    const char16_t *asked;
    std::function<int(const std::string &host, const WString &win)> change;
    const char16_t *after;
  } cases[] = {
      {"written.ini", "[Sec]\r\nKey=A\r\n", nullptr,
       [](const std::string &, const WString &win) {
         return WritePrivateProfileStringW(u"Sec", u"Key", u"B", win.c_str()) ? 0 : 1;
       },
       u"B"},
      {"inplace.ini", "[Sec]\r\nKey=A\r\n", nullptr,
       [](const std::string &host, const WString &) { return RewriteInPlaceKeepingTimes(host, "[Sec]\r\nKey=C\r\n"); },
       u"C"},
      {"deleted.ini", "[Sec]\r\nKey=A\r\n", nullptr,
       [](const std::string &, const WString &win) { return DeleteFileW(win.c_str()) ? 0 : 1; }, u"none"},
      {"made.ini", nullptr, nullptr,
       [](const std::string &host, const WString &) {
         std::ofstream(host, std::ios::binary) << "[Sec]\r\nKey=D\r\n";
         return 0;
       },
       u"D"},
      // Asked for in lower case, made in upper case: found by the folder
      // scan that the changed folder calls for.
      {"CASED.INI", nullptr, u"cased.ini",
       [](const std::string &host, const WString &) {
         std::ofstream(host, std::ios::binary) << "[Sec]\r\nKey=E\r\n";
         return 0;
       },
       u"E"},
  };
  const std::string folder = "/c/Windows/System32/";
  for (const Case &c : cases)
    if (c.before) PutHost(folder + c.name, c.before);
  auto winOf = [&](const Case &c) { return WString(dir) + (c.asked ? WString(c.asked) : plat::Utf8ToWide(c.name)); };
  for (const Case &c : cases) Read(winOf(c).c_str());
  LetSettle();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    WString win = winOf(c);
    EXPECT_EQ(Read(win.c_str()), c.before ? WString(u"A") : WString(u"none"));  // kept, settled
    ASSERT_EQ(RunInChild([&] { return c.change(Host(folder + c.name), win); }), 0);
    EXPECT_EQ(Read(win.c_str()), WString(c.after));
  }
}

// A folder listed to find one name spelled otherwise is kept for the next
// name missing from it; entries that another process makes, removes or
// renames there since are seen all the same.
TEST_F(ReadCachesTest, AKeptFolderListingSeesEntriesChangedSince) {
  const std::string folder = "/c/Windows/System32/";
  PutHost(folder + "Listed.ini", "[Sec]\r\nKey=A\r\n");
  PutHost(folder + "Gone.ini", "[Sec]\r\nKey=G\r\n");
  PutHost(folder + "Old.ini", "[Sec]\r\nKey=R\r\n");
  LetSettle();
  // Spelled otherwise than on the disk: the folder is listed (and kept).
  EXPECT_EQ(Read(u"C:\\Windows\\System32\\LISTED.INI"), WString(u"A"));
  ASSERT_EQ(RunInChild([&] {
              std::ofstream(Host(folder + "Made.ini"), std::ios::binary) << "[Sec]\r\nKey=M\r\n";
              return (::unlink(Host(folder + "Gone.ini").c_str()) == 0 &&
                      ::rename(Host(folder + "Old.ini").c_str(), Host(folder + "New.ini").c_str()) == 0)
                         ? 0
                         : 1;
            }),
            0);
  struct Case {
    const char16_t *asked;
    const char16_t *value;
  } cases[] = {
      {u"MADE.INI", u"M"}, {u"GONE.INI", u"none"}, {u"OLD.INI", u"none"}, {u"NEW.INI", u"R"}, {u"listed.ini", u"A"},
  };
  for (const Case &c : cases) {
    WString win = WString(u"C:\\Windows\\System32\\") + c.asked;
    EXPECT_EQ(Read(win.c_str()), WString(c.value)) << plat::WideToUtf8(c.asked);
  }
}

TEST_F(ReadCachesTest, LinksAndFilesReplacedOnAKeptPathAreSeen) {
  // A kept resolution trusts the stat it took of a file found as spelled;
  // a link stands for its target only through the stat of the target, and a
  // folder reached through a link is listed as its target is now.
  const std::string folder = "/c/Windows/System32/";
  ASSERT_EQ(::mkdir(Host(folder + "real").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(Host(folder + "other").c_str(), 0755), 0);
  PutHost(folder + "real/a.ini", "[Sec]\r\nKey=A\r\n");
  PutHost(folder + "other/a.ini", "[Sec]\r\nKey=B\r\n");
  PutHost(folder + "plain.ini", "[Sec]\r\nKey=1\r\n");
  ASSERT_EQ(::symlink(Host(folder + "real/a.ini").c_str(), Host(folder + "leaf.ini").c_str()), 0);
  ASSERT_EQ(::symlink(Host(folder + "real").c_str(), Host(folder + "linked").c_str()), 0);
  LetSettle();
  struct Case {
    const char16_t *asked;
    const char16_t *before;
    const char16_t *after;
  } cases[] = {
      {u"leaf.ini", u"A", u"B"},           // the link now leads to the other file
      {u"plain.ini", u"1", u"2"},          // replaced by a rename
      {u"linked\\MADE.INI", u"none", u"M"},  // made in the linked folder
      {u"linked\\A.INI", u"A", u"none"},     // removed from it
  };
  for (const Case &c : cases) {
    WString win = WString(u"C:\\Windows\\System32\\") + c.asked;
    EXPECT_EQ(Read(win.c_str()), WString(c.before)) << plat::WideToUtf8(c.asked);
  }
  ASSERT_EQ(RunInChild([&] {
              const std::string fresh = Host(folder + "plain.new");
              std::ofstream(fresh, std::ios::binary) << "[Sec]\r\nKey=2\r\n";
              std::ofstream(Host(folder + "real/made.ini"), std::ios::binary) << "[Sec]\r\nKey=M\r\n";
              const std::string link = Host(folder + "leaf.ini");
              return (::unlink(link.c_str()) == 0 &&
                      ::symlink(Host(folder + "other/a.ini").c_str(), link.c_str()) == 0 &&
                      ::rename(fresh.c_str(), Host(folder + "plain.ini").c_str()) == 0 &&
                      ::unlink(Host(folder + "real/a.ini").c_str()) == 0)
                         ? 0
                         : 1;
            }),
            0);
  for (const Case &c : cases) {
    WString win = WString(u"C:\\Windows\\System32\\") + c.asked;
    EXPECT_EQ(Read(win.c_str()), WString(c.after)) << plat::WideToUtf8(c.asked);
  }
}

TEST_F(ReadCachesTest, FileInformationOnAKeptPathIsTheFileAsItIsNow) {
  // Sizes and attributes come from the stat that resolved the path: a file
  // replaced, a link retargeted or a file removed by another process shows
  // at the next call, also once the kept resolution has settled.
  const std::string folder = "/c/Windows/System32/";
  PutHost(folder + "sized.bin", std::string(10, 'x'));
  PutHost(folder + "target1.bin", std::string(20, 'x'));
  PutHost(folder + "target2.bin", std::string(30, 'x'));
  PutHost(folder + "gone.bin", std::string(40, 'x'));
  ASSERT_EQ(::symlink(Host(folder + "target1.bin").c_str(), Host(folder + "link.bin").c_str()), 0);
  LetSettle();
  struct Case {
    const char16_t *asked;
    long before;  // size, -1 when missing
    long after;
  } cases[] = {{u"sized.bin", 10, 15}, {u"link.bin", 20, 30}, {u"gone.bin", 40, -1}, {u"SIZED.BIN", 10, 15}};
  auto size = [](const char16_t *name) {
    WString win = WString(u"C:\\Windows\\System32\\") + name;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(win.c_str(), GetFileExInfoStandard, &data)) return -1L;
    return long(data.nFileSizeLow);
  };
  for (const Case &c : cases) EXPECT_EQ(size(c.asked), c.before) << plat::WideToUtf8(c.asked);
  ASSERT_EQ(RunInChild([&] {
              const std::string fresh = Host(folder + "sized.new");
              std::ofstream(fresh, std::ios::binary) << std::string(15, 'y');
              const std::string link = Host(folder + "link.bin");
              return (::rename(fresh.c_str(), Host(folder + "sized.bin").c_str()) == 0 && ::unlink(link.c_str()) == 0 &&
                      ::symlink(Host(folder + "target2.bin").c_str(), link.c_str()) == 0 &&
                      ::unlink(Host(folder + "gone.bin").c_str()) == 0)
                         ? 0
                         : 1;
            }),
            0);
  for (const Case &c : cases) EXPECT_EQ(size(c.asked), c.after) << plat::WideToUtf8(c.asked);
}

TEST_F(ReadCachesTest, AFileChangedInPlaceWithinTheSameTickIsReadAgain) {
  // No settling here: the copy of a file changed a moment ago is checked
  // against the file's bytes, since its times may not have moved.
  const std::string host = "/c/Windows/System32/fresh.ini";
  PutHost(host, "[Sec]\r\nKey=1\r\n");
  EXPECT_EQ(Read(u"C:\\Windows\\System32\\fresh.ini"), WString(u"1"));
  for (char v : std::string("23456789")) {
    ASSERT_EQ(RewriteInPlaceKeepingTimes(Host(host), std::string("[Sec]\r\nKey=") + v + "\r\n"), 0);
    EXPECT_EQ(Read(u"C:\\Windows\\System32\\fresh.ini"), WString(1, char16_t(v)));
  }
}

TEST_F(ReadCachesTest, PrinterDataAndRemovalByAnotherProcessAreSeenAtTheNextCall) {
  InstallQueue();
  HANDLE printer = Open();
  ASSERT_EQ(SetValue(printer, 1), DWORD(ERROR_SUCCESS));
  DWORD value = 0;
  ASSERT_EQ(Data(printer, u"Value", value), ERROR_SUCCESS);
  LetSettle();
  ASSERT_EQ(Data(printer, u"Value", value), ERROR_SUCCESS);
  EXPECT_EQ(value, 1u);

  // The same size written by another process.
  ASSERT_EQ(RunInChild([] {
              HANDLE h = nullptr;
              DWORD two = 2;
              if (!OpenPrinterW(const_cast<LPWSTR>(kQueue), &h, nullptr)) return 1;
              return int(SetPrinterDataW(h, const_cast<LPWSTR>(u"Value"), REG_DWORD, reinterpret_cast<LPBYTE>(&two), 4));
            }),
            0);
  ASSERT_EQ(Data(printer, u"Value", value), ERROR_SUCCESS);
  EXPECT_EQ(value, 2u);
  DWORD needed = 0, count = 0;
  std::vector<BYTE> block(1024);
  ASSERT_EQ(EnumPrinterDataExW(printer, u"PrinterDriverData", block.data(), DWORD(block.size()), &needed, &count),
            ERROR_SUCCESS);
  ASSERT_EQ(count, 1u);
  const auto *listed = reinterpret_cast<const PRINTER_ENUM_VALUESW *>(block.data());
  EXPECT_EQ(WString(listed->pValueName), WString(u"Value"));
  EXPECT_EQ(*reinterpret_cast<const DWORD *>(listed->pData), 2u);

  // The printer removed by another process: its handle no longer works.
  ASSERT_EQ(RunInChild([] { return int(plat::SpoolerRemovePrinter(kQueue)); }), 0);
  EXPECT_EQ(Data(printer, u"Value", value), DWORD(ERROR_INVALID_HANDLE));
  EXPECT_EQ(EnumPrinterDataExW(printer, u"PrinterDriverData", block.data(), DWORD(block.size()), &needed, &count),
            DWORD(ERROR_INVALID_HANDLE));
  DWORD infoNeeded = 0;
  EXPECT_FALSE(GetPrinterW(printer, 2, nullptr, 0, &infoNeeded));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
  ClosePrinter(printer);
}

// A printer-data read answers for its printer as well: a missing value or
// key, or a key name that is not one, answers as such while the printer is
// there, and every read answers ERROR_INVALID_HANDLE once another process
// has removed the printer.
// The bytes this process has read from files so far.
uint64_t BytesRead() {
  std::ifstream io("/proc/self/io");
  std::string name;
  uint64_t value = 0;
  while (io >> name >> value)
    if (name == "rchar:") return value;
  return 0;
}

// A key read often while its file was new (watched then, and kept unsettled)
// is trusted on its stamp once a read finds the file settled: later reads
// read no file; another process's change is still seen at the next call.
TEST_F(ReadCachesTest, AKeyReadOftenWhileNewIsKeptOnceSettled) {
  InstallQueue();
  HANDLE printer = Open();
  ASSERT_EQ(SetValue(printer, 7), DWORD(ERROR_SUCCESS));
  DWORD value = 0;
  for (int i = 0; i < 40; ++i) ASSERT_EQ(Data(printer, u"Value", value), DWORD(ERROR_SUCCESS));
  LetSettle();
  ASSERT_EQ(Data(printer, u"Value", value), DWORD(ERROR_SUCCESS));
  struct stat st {};
  ASSERT_EQ(::stat(Host("/spooler/printers/cache queue/data/printerdriverdata/key.dat").c_str(), &st), 0);
  const uint64_t before = BytesRead();
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(Data(printer, u"Value", value), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(value, 7u);
  }
  EXPECT_LT(BytesRead() - before, uint64_t(st.st_size) * 10) << "the settled key was read again";
  ASSERT_EQ(RunInChild([] {
              HANDLE other = nullptr;
              if (!OpenPrinterW(const_cast<LPWSTR>(kQueue), &other, nullptr)) return 1;
              const DWORD rc = SetValue(other, 8);
              ClosePrinter(other);
              return int(rc);
            }),
            0);
  ASSERT_EQ(Data(printer, u"Value", value), DWORD(ERROR_SUCCESS));
  EXPECT_EQ(value, 8u);
  ClosePrinter(printer);
}

TEST_F(ReadCachesTest, PrinterDataReadsAnswerForAMissingKeyAndARemovedPrinter) {
  InstallQueue();
  HANDLE printer = Open();
  ASSERT_EQ(SetValue(printer, 1), DWORD(ERROR_SUCCESS));
  struct Case {
    const char *what;
    const char16_t *key, *value;
    DWORD read, listed;  // while the printer is there
  } cases[] = {
      {"a value", u"PrinterDriverData", u"Value", ERROR_SUCCESS, ERROR_SUCCESS},
      {"a missing value", u"PrinterDriverData", u"None", ERROR_FILE_NOT_FOUND, ERROR_SUCCESS},
      {"a missing key", u"NoSuchKey", u"Value", ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND},
      {"a key name that is not one", u"a\\\\b", u"Value", ERROR_INVALID_PARAMETER, ERROR_INVALID_PARAMETER},
  };
  auto read = [&](const Case &c) {
    DWORD type = 0, needed = 0, value = 0;
    return GetPrinterDataExW(printer, c.key, c.value, &type, reinterpret_cast<LPBYTE>(&value), 4, &needed);
  };
  auto list = [&](const Case &c) {
    DWORD needed = 0, count = 0;
    std::vector<BYTE> block(1024);
    return EnumPrinterDataExW(printer, c.key, block.data(), DWORD(block.size()), &needed, &count);
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(read(c), c.read);
    EXPECT_EQ(list(c), c.listed);
  }
  ASSERT_EQ(RunInChild([] { return int(plat::SpoolerRemovePrinter(kQueue)); }), 0);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(read(c), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(list(c), DWORD(ERROR_INVALID_HANDLE));
  }
  ClosePrinter(printer);
}

// Driver answers are kept with the records they came from: a driver record
// rewritten, the printer moved to another driver and the printer removed
// by another process are each seen at the next call, at every level.
TEST_F(ReadCachesTest, DriverChangesByAnotherProcessAreSeenAtTheNextCall) {
  InstallQueue();
  HANDLE printer = Open();
  // "name|data file" of the answer at the level, or "error N".
  auto driver = [&](DWORD level) -> WString {
    DWORD needed = 0;
    GetPrinterDriverW(printer, nullptr, level, nullptr, 0, &needed);
    std::vector<BYTE> block(needed ? needed : 1);
    if (!GetPrinterDriverW(printer, nullptr, level, block.data(), needed, &needed))
      return u"error " + plat::Utf8ToWide(std::to_string(GetLastError()));
    if (level == 1) return WString(reinterpret_cast<const DRIVER_INFO_1W *>(block.data())->pName);
    const auto *info = reinterpret_cast<const DRIVER_INFO_2W *>(block.data());
    WString file(info->pDataFile);
    return WString(info->pName) + u"|" + file.substr(file.rfind(u'\\') + 1);
  };
  // The driver (re)installed, and the printer moved to it when asked.
  auto install = [](const char16_t *driverName, const char16_t *dataFile, bool move) {
    return [=] {
      plat::DriverSpec d;
      d.name = driverName;
      d.driverPath = u"vorngr.dll";
      d.dataFile = dataFile;
      if (plat::SpoolerInstallDriver(d) != ERROR_SUCCESS) return 1;
      if (!move) return 0;
      PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
      HANDLE h = nullptr;
      if (!OpenPrinterW(const_cast<LPWSTR>(kQueue), &h, &all)) return 2;
      PRINTER_INFO_2W info{};
      info.pDriverName = const_cast<LPWSTR>(driverName);
      return SetPrinterW(h, 2, reinterpret_cast<LPBYTE>(&info), 0) ? 0 : 3;
    };
  };
  const WString removed = u"error " + plat::Utf8ToWide(std::to_string(ERROR_INVALID_HANDLE));
  struct Case {
    const char *what;
    std::function<int()> change;  // in the child
    WString level1, level2, level3;
  };
  const Case cases[] = {
      {"driver record rewritten", install(u"VORN Cache Driver", u"VORN7000.vdf", false), u"VORN Cache Driver",
       u"VORN Cache Driver|VORN7000.vdf", u"VORN Cache Driver|VORN7000.vdf"},
      {"printer moved to another driver", install(u"VORN Other Driver", u"VORN8000.vdf", true), u"VORN Other Driver",
       u"VORN Other Driver|VORN8000.vdf", u"VORN Other Driver|VORN8000.vdf"},
      {"printer removed", [] { return int(plat::SpoolerRemovePrinter(kQueue)); }, removed, removed, removed},
  };
  LetSettle();
  EXPECT_EQ(driver(1), WString(u"VORN Cache Driver"));
  EXPECT_EQ(driver(3), WString(u"VORN Cache Driver|VORN6500.vdf"));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < 20; ++i) driver(1 + i % 3);  // answers kept, and the records watched
    ASSERT_EQ(RunInChild(c.change), 0);
    EXPECT_EQ(driver(1), c.level1);
    EXPECT_EQ(driver(2), c.level2);
    EXPECT_EQ(driver(3), c.level3);
    EXPECT_EQ(driver(2), c.level2);
  }
  ClosePrinter(printer);
}

// Files asked for at every call (the printer's records, a registry key, a
// profile file) are watched once they prove stable and then answered
// without a stat: a change by another process is still seen at the next
// call, whatever it changed.
TEST_F(ReadCachesTest, WatchedFilesChangedByAnotherProcessAreSeenAtTheNextCall) {
  InstallQueue();
  HKEY made = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Watched", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &made,
                            nullptr),
            ERROR_SUCCESS);
  DWORD one = 1;
  ASSERT_EQ(RegSetValueExW(made, u"Value", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&one), 4), ERROR_SUCCESS);
  RegCloseKey(made);
  PutHost("/c/Windows/watched.ini", "[Sec]\r\nKey=one\r\n");
  HANDLE printer = Open();
  ASSERT_EQ(SetValue(printer, one), DWORD(ERROR_SUCCESS));
  auto printerValue = [&] {
    DWORD value = 0;
    DWORD rc = Data(printer, u"Value", value);
    return rc == ERROR_SUCCESS ? value : 100 + rc;
  };
  auto keyValue = [] {
    HKEY key = nullptr;
    if (LSTATUS rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Watched", 0, KEY_READ, &key)) return 100 + DWORD(rc);
    DWORD value = 0, size = 4;
    LSTATUS rc = RegQueryValueExW(key, u"Value", nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? value : 100 + DWORD(rc);
  };
  auto warm = [&] {
    const uint64_t hits = plat::WatchedStatHits();
    for (int i = 0; i < 40; ++i) {
      printerValue();
      keyValue();
      Read(u"watched.ini");
    }
    return plat::WatchedStatHits() - hits;
  };
  LetSettle();
  ASSERT_EQ(printerValue(), 1u);
  ASSERT_EQ(keyValue(), 1u);
  ASSERT_EQ(Read(u"watched.ini"), WString(u"one"));
  struct Case {
    const char *what;
    std::function<int()> change;  // in the child
    DWORD printer, key;           // read afterwards
    const char16_t *ini;
  };
  const std::string ini = Host("/c/Windows/watched.ini");
  const Case cases[] = {
      {"printer data and key value written",
       [] {
         HANDLE h = nullptr;
         DWORD two = 2;
         if (!OpenPrinterW(const_cast<LPWSTR>(kQueue), &h, nullptr)) return 1;
         if (SetPrinterDataW(h, const_cast<LPWSTR>(u"Value"), REG_DWORD, reinterpret_cast<LPBYTE>(&two), 4)) return 2;
         HKEY key = nullptr;
         if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Watched", 0, KEY_ALL_ACCESS, &key)) return 3;
         return int(RegSetValueExW(key, u"Value", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&two), 4));
       },
       2, 2, u"one"},
      {"profile file rewritten in place with its times put back",
       [&] { return RewriteInPlaceKeepingTimes(ini, "[Sec]\r\nKey=two\r\n"); }, 2, 2, u"two"},
      {"key removed and profile file deleted",
       [&] { return int(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Watched")) + ::unlink(ini.c_str()); }, 2,
       100 + ERROR_FILE_NOT_FOUND, u"none"},
      {"printer removed", [] { return int(plat::SpoolerRemovePrinter(kQueue)); }, 100 + ERROR_INVALID_HANDLE,
       100 + ERROR_FILE_NOT_FOUND, u"none"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_GT(warm(), 0u);  // the answers came from the watch list
    ASSERT_EQ(RunInChild(c.change), 0);
    EXPECT_EQ(printerValue(), c.printer);
    EXPECT_EQ(keyValue(), c.key);
    EXPECT_EQ(Read(u"watched.ini"), WString(c.ini));
  }
  ClosePrinter(printer);
}

// A string library freed and loaded again is parsed once per version of its
// file: a rewrite by another process (also in place with its times put
// back), its removal and a later-created file are seen at the next load.
TEST_F(ReadCachesTest, StringLibrariesLoadedAgainSeeTheirFileAsItIsNow) {
  const std::string folder = "/c/Windows/System32/spool/drivers/x64/3/";
  const char16_t *win = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\strings.dll";
  auto table = [](char text) { return std::string("VORN-STRINGS 1\n7\t") + text + "\n"; };
  auto loaded = [&]() -> WString {
    HMODULE m = LoadLibraryW(win);
    if (!m) return u"none";
    WCHAR buf[8] = {};
    int n = LoadStringW(m, 7, buf, 8);
    FreeLibrary(m);
    return WString(buf, size_t(n));
  };
  EXPECT_EQ(loaded(), u"none");  // missing: the folder's state is what is kept
  PutHost(folder + "strings.dll", table('A'));
  EXPECT_EQ(loaded(), u"A");
  LetSettle();
  EXPECT_EQ(loaded(), u"A");  // kept, settled
  ASSERT_EQ(RunInChild([&] { return RewriteInPlaceKeepingTimes(Host(folder + "strings.dll"), table('B')); }), 0);
  EXPECT_EQ(loaded(), u"B");
  LetSettle();
  EXPECT_EQ(loaded(), u"B");
  ASSERT_EQ(RunInChild([&] {
              std::ofstream(Host(folder + "strings.new"), std::ios::binary) << table('C');
              return ::rename(Host(folder + "strings.new").c_str(), Host(folder + "strings.dll").c_str());
            }),
            0);
  EXPECT_EQ(loaded(), u"C");
  ASSERT_EQ(RunInChild([&] { return ::unlink(Host(folder + "strings.dll").c_str()); }), 0);
  EXPECT_EQ(loaded(), u"none");
  // A broken table is refused with the file and line named, also after a
  // sound version of the same file was kept.
  PutHost(folder + "strings.dll", table('D'));
  EXPECT_EQ(loaded(), u"D");
  ASSERT_EQ(RunInChild([&] {
              std::ofstream(Host(folder + "strings.new"), std::ios::binary) << "VORN-STRINGS 1\n[nonsense]\n";
              return ::rename(Host(folder + "strings.new").c_str(), Host(folder + "strings.dll").c_str());
            }),
            0);
  HMODULE broken = LoadLibraryW(win);
  EXPECT_EQ(broken, nullptr);
  if (broken) FreeLibrary(broken);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
  EXPECT_NE(plat::ResourceLastError().find("strings.dll:2"), std::string::npos) << plat::ResourceLastError();
}

TEST_F(ReadCachesTest, EnumPrinterDataAsksSizesFirstAndListsEveryValue) {
  InstallQueue();
  HANDLE printer = Open();
  const BYTE bytes[3] = {7, 8, 9};
  ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"Bytes"), REG_BINARY, const_cast<LPBYTE>(bytes), 3),
            ERROR_SUCCESS);
  ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"Empty"), REG_BINARY, nullptr, 0), ERROR_SUCCESS);
  DWORD needed = 0, count = 7;
  ASSERT_EQ(EnumPrinterDataExW(printer, u"PrinterDriverData", nullptr, 0, &needed, &count), DWORD(ERROR_MORE_DATA));
  EXPECT_EQ(count, 0u);
  // Two records of 32 bytes, then each name and its data, each at an 8-byte
  // boundary: "Bytes" (12 bytes, padded to 16) and 3 bytes (padded to 8),
  // "Empty" (12 bytes, padded to 16) and no data.
  EXPECT_EQ(needed, 64u + 16u + 8u + 16u);
  std::vector<BYTE> block(needed);
  ASSERT_EQ(EnumPrinterDataExW(printer, u"PrinterDriverData", block.data(), needed, &needed, &count), ERROR_SUCCESS);
  ASSERT_EQ(count, 2u);
  const auto *v = reinterpret_cast<const PRINTER_ENUM_VALUESW *>(block.data());
  EXPECT_EQ(WString(v[0].pValueName), WString(u"Bytes"));
  EXPECT_EQ(v[0].cbValueName, 12u);
  EXPECT_EQ(v[0].dwType, DWORD(REG_BINARY));
  ASSERT_EQ(v[0].cbData, 3u);
  EXPECT_EQ(std::memcmp(v[0].pData, bytes, 3), 0);
  EXPECT_EQ(WString(v[1].pValueName), WString(u"Empty"));
  EXPECT_EQ(v[1].cbData, 0u);
  EXPECT_EQ(v[1].pData, nullptr);
  EXPECT_EQ(EnumPrinterDataExW(printer, u"NoSuchKey", block.data(), needed, &needed, &count),
            DWORD(ERROR_FILE_NOT_FOUND));
  ClosePrinter(printer);
}

TEST_F(ReadCachesTest, SeveralKeysAtOnceLeaveTheFileAsTheSingleWritesDo) {
  static const char kKept[] = "; comment\r\n[Sec]\r\nkey1=old\r\n; inside\r\n\r\n[Other]\r\nX=1";
  static const char kUnicode[] = "\xFF\xFE[\0S\0e\0c\0]\0\r\0\n\0K\0e\0y\0\x32\0=\0o\0\r\0\n\0";
  struct Case {
    const char *name;
    std::string before;  // empty: no file
  } cases[] = {
      {"new", ""},
      {"kept", std::string(kKept, sizeof kKept - 1)},
      {"unicode", std::string(kUnicode, sizeof kUnicode - 1)},
  };
  const LPCWSTR keys[] = {u"Key1", u" KEY2 ", u"Key3", u"key1"};
  const LPCWSTR values[] = {u"a", u"b", u"c", u"d"};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string one = std::string("/c/Windows/System32/") + c.name + "-single.ini";
    std::string all = std::string("/c/Windows/System32/") + c.name + "-batch.ini";
    if (!c.before.empty()) {
      PutHost(one, c.before);
      PutHost(all, c.before);
    }
    WString oneWin = u"C:\\Windows\\System32\\" + plat::Utf8ToWide(c.name) + u"-single.ini";
    WString allWin = u"C:\\Windows\\System32\\" + plat::Utf8ToWide(c.name) + u"-batch.ini";
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(WritePrivateProfileStringW(u"Sec", keys[i], values[i], oneWin.c_str()));
    ASSERT_TRUE(plat::WritePrivateProfileKeys(u"Sec", keys, values, 4, allWin.c_str()));
    std::ifstream a(Host(one), std::ios::binary), b(Host(all), std::ios::binary);
    std::string single(std::istreambuf_iterator<char>(a), {}), batch(std::istreambuf_iterator<char>(b), {});
    EXPECT_EQ(batch, single);
  }
  // A key the single call refuses is left out; the others are written.
  const LPCWSTR bad[] = {u"Good", u"Bad\r\nKey"};
  const LPCWSTR badValues[] = {u"1", u"2"};
  EXPECT_FALSE(plat::WritePrivateProfileKeys(u"Sec", bad, badValues, 2, u"C:\\Windows\\System32\\refused.ini"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(Read(u"C:\\Windows\\System32\\refused.ini", u"Good"), WString(u"1"));
}

}  // namespace
