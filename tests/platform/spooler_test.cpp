/*
 * Drives the spooler through its Windows calls: opening queues, reading and writing printer data,
 * devmodes, driver records and jobs. The fixture installs one local queue with its driver for each
 * test, and the tests compare what comes back with that specification. Calls that return a
 * variable-size block go through SizesFirst, which checks the buffer rules and returns the block;
 * In and InBlock then check that the pointers in it stay inside it. Rights depend on the machine's
 * administrator flag, on the thread's impersonation and on the access a handle was opened with, so
 * tests change identity first and open afterwards.
 */
#include "plat/spooler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "machine_fixture.h"
#include "plat/security.h"
#include "plat/wstr.h"

using vorntest::MachineTest;
using vorntest::RunInChild;

namespace {

constexpr char16_t kQueue[] = u"VORN Office 6500";
constexpr char16_t kDriverDir[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";

// Builds a devmode with driver-private bytes behind the public part. The private bytes count up
// from 0xA0, so a copy that drops, cuts or shifts them fails a byte comparison.
std::vector<uint8_t> MakeDevmode(SHORT orientation, WORD extra = 16) {
  std::vector<uint8_t> dm(sizeof(DEVMODEW) + extra, 0);
  auto *d = reinterpret_cast<DEVMODEW *>(dm.data());
  // Copies the terminator too: 17 characters, 34 bytes, within the 32 characters of dmDeviceName.
  std::memcpy(d->dmDeviceName, kQueue, sizeof kQueue);
  d->dmSpecVersion = 0x401;
  d->dmSize = sizeof(DEVMODEW);
  d->dmDriverExtra = extra;
  d->dmOrientation = orientation;
  for (WORD i = 0; i < extra; ++i) dm[sizeof(DEVMODEW) + i] = uint8_t(0xA0 + i);
  return dm;
}

using BlockCall = std::function<BOOL(LPBYTE, DWORD, LPDWORD)>;

// Runs the sizes-first pattern and checks each of its rules: no buffer and
// a buffer one byte short fail with the size needed and leave the buffer
// alone; the exact size and a larger buffer succeed and report the same
// size; nothing is written past the size needed.
std::vector<uint8_t> SizesFirst(const BlockCall &call) {
  DWORD needed = 0;
  SetLastError(0);
  EXPECT_FALSE(call(nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // A size of 0 would make needed - 1 below wrap around to the largest DWORD.
  EXPECT_GT(needed, 0u);
  // The 32 bytes past the reported size are guards. The fill 0xCC also shows whether a refused
  // call touched the buffer.
  std::vector<uint8_t> buf(needed + 32, 0xCC);
  DWORD again = 0;
  SetLastError(0);
  EXPECT_FALSE(call(buf.data(), needed - 1, &again));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(again, needed);
  EXPECT_EQ(buf[0], 0xCC);
  std::vector<uint8_t> big(needed * 2 + 64, 0);
  EXPECT_TRUE(call(big.data(), DWORD(big.size()), &again));
  EXPECT_EQ(again, needed);
  again = 0;
  // The exact-size call on buf has to be the last one: the pointers in the returned block then
  // point into buf and not into big, which is destroyed on return.
  EXPECT_TRUE(call(buf.data(), needed, &again));
  EXPECT_EQ(again, needed);
  for (size_t i = needed; i < buf.size(); ++i) EXPECT_EQ(buf[i], 0xCC) << "written past the size at " << i;
  buf.resize(needed);  // shrinking keeps the storage, so the pointers inside stay valid
  return buf;
}

// A string of the block: it must lie wholly inside it.
WString In(const std::vector<uint8_t> &block, LPCWSTR s) {
  // A null pointer becomes a visible text, so a comparison with the expected string fails instead
  // of crashing.
  if (!s) return u"<null>";
  auto *p = reinterpret_cast<const uint8_t *>(s);
  EXPECT_GE(p, block.data());
  size_t len = std::char_traits<char16_t>::length(s);
  // Counts the terminator as part of the string: len + 1 characters of two bytes each. A string
  // that ends exactly at the end of the block is accepted.
  EXPECT_LE(p + (len + 1) * 2, block.data() + block.size());
  return WString(s, len);
}

// Tells whether size bytes from p lie wholly in the block. The end is inclusive, so an item that
// fills the last bytes counts as inside.
bool InBlock(const std::vector<uint8_t> &block, const void *p, size_t size) {
  auto *b = static_cast<const uint8_t *>(p);
  return b >= block.data() && b + size <= block.data() + block.size();
}

// Installs the queue that the tests open by default. Its driver names bare files, while the driver
// test expects full paths back, and its attributes leave out the local flag, which the spooler
// adds.
class Spooler : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    plat::PrinterSpec p;
    p.name = kQueue;
    p.portName = u"IP_10.0.0.5";
    p.comment = u"Second floor";
    p.attributes = PRINTER_ATTRIBUTE_ENABLE_BIDI;
    p.devmode = MakeDevmode(1);
    p.driver.name = u"VORN Office PCL";
    p.driver.driverPath = u"vorngr.dll";
    p.driver.dataFile = u"VORN6500.vdf";
    p.driver.configFile = u"vornui.dll";
    p.driver.helpFile = u"VORNus.hlp";
    p.driver.dependentFiles = {u"KT5AE172.ini", u"Kt5ac124.dll"};
    p.driver.defaultDataType = u"RAW";
    ASSERT_EQ(plat::SpoolerInstallPrinter(p), ERROR_SUCCESS);
  }
  // Changes the identity of the whole simulated machine, unlike impersonation, which affects one
  // thread. Handles that need administration must be used before this call.
  void BecomeUser() {
    SetMachine([](plat::MachineProfile &p) { p.administrator = false; });
  }
  // An access of 0 passes no defaults at all, which is a different request from naming a right. A
  // failed open is reported without ending the test, and the handle returned is then null.
  HANDLE Open(ACCESS_MASK access = 0, const char16_t *name = kQueue) {
    PRINTER_DEFAULTSW d{nullptr, nullptr, access};
    HANDLE h = nullptr;
    EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name), &h, access ? &d : nullptr)) << GetLastError();
    return h;
  }
  // The casts satisfy an API that takes non-const pointers for input. The result is the error code
  // itself; printer data calls do not report through GetLastError here.
  static DWORD SetData(HANDLE h, const char16_t *name, const void *data, DWORD size, DWORD type = REG_BINARY) {
    return SetPrinterDataW(h, const_cast<LPWSTR>(name), type, static_cast<LPBYTE>(const_cast<void *>(data)), size);
  }
  static DWORD GetData(HANDLE h, const char16_t *name, void *data, DWORD size, DWORD *type, DWORD *needed) {
    return GetPrinterDataW(h, const_cast<LPWSTR>(name), type, static_cast<LPBYTE>(data), size, needed);
  }
};

TEST_F(Spooler, PrinterInfo2IsOneBlockAskedSizeFirst) {
  HANDLE h = Open();
  std::vector<uint8_t> b =
      SizesFirst([&](LPBYTE buf, DWORD size, LPDWORD needed) { return GetPrinterW(h, 2, buf, size, needed); });
  // Guards the casts below: the block must at least hold the record, the public devmode and the 16
  // private bytes MakeDevmode adds.
  ASSERT_GE(b.size(), sizeof(PRINTER_INFO_2W) + sizeof(DEVMODEW) + 16);
  const auto *pi = reinterpret_cast<const PRINTER_INFO_2W *>(b.data());
  EXPECT_EQ(pi->pServerName, nullptr) << "a local printer names no server";
  EXPECT_EQ(In(b, pi->pPrinterName), kQueue);
  EXPECT_EQ(In(b, pi->pDriverName), u"VORN Office PCL");
  EXPECT_EQ(In(b, pi->pPortName), u"IP_10.0.0.5");
  EXPECT_EQ(In(b, pi->pComment), u"Second floor");
  EXPECT_EQ(In(b, pi->pShareName), u"");
  EXPECT_EQ(In(b, pi->pPrintProcessor), u"winprint");
  EXPECT_EQ(In(b, pi->pDatatype), u"RAW");
  EXPECT_EQ(In(b, pi->pLocation), u"");
  EXPECT_EQ(In(b, pi->pSepFile), u"");
  EXPECT_EQ(In(b, pi->pParameters), u"");
  // The specification gave bidirectional support alone; the local flag comes from installing a
  // queue without a server name.
  EXPECT_EQ(pi->Attributes, PRINTER_ATTRIBUTE_ENABLE_BIDI | PRINTER_ATTRIBUTE_LOCAL);
  EXPECT_EQ(pi->cJobs, 0u);
  ASSERT_NE(pi->pDevMode, nullptr);
  std::vector<uint8_t> dm = MakeDevmode(1);
  ASSERT_TRUE(InBlock(b, pi->pDevMode, dm.size()));
  // The devmode is read through a typed pointer, so its place in the block must be aligned and not
  // simply follow a string of odd length.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(pi->pDevMode) % 8, 0u);
  EXPECT_EQ(std::memcmp(pi->pDevMode, dm.data(), dm.size()), 0);
  ASSERT_NE(pi->pSecurityDescriptor, nullptr);
  EXPECT_TRUE(InBlock(b, pi->pSecurityDescriptor, 20));
  EXPECT_TRUE(ClosePrinter(h));
}

TEST_F(Spooler, PrinterInfo3CarriesASelfRelativeDescriptor) {
  HANDLE h = Open();
  std::vector<uint8_t> b =
      SizesFirst([&](LPBYTE buf, DWORD size, LPDWORD needed) { return GetPrinterW(h, 3, buf, size, needed); });
  const auto *sd =
      static_cast<const uint8_t *>(reinterpret_cast<const PRINTER_INFO_3 *>(b.data())->pSecurityDescriptor);
  // The access list starts at offset 52 and is 52 bytes long, so the descriptor must reach 52 + 52
  // = 104 bytes into the block.
  ASSERT_TRUE(InBlock(b, sd, 104));
  // Revision 1, self-relative with a DACL; owner at 20 is S-1-5-32-544.
  const uint8_t head[] = {1, 0, 0x04, 0x80, 20, 0, 0, 0, 36, 0, 0,  0, 0, 0, 0,  0, 52, 0,
                          0, 0, 1,    2,    0,  0, 0, 0, 0,  5, 32, 0, 0, 0, 32, 2, 0,  0};
  EXPECT_EQ(std::memcmp(sd, head, sizeof head), 0);
  // The DACL: revision 2, 52 bytes, two entries.
  EXPECT_EQ(sd[52], 2);
  // Puts the 16-bit size together from its low and high byte; the shift binds tighter than the
  // bitwise or.
  EXPECT_EQ(sd[54] | sd[55] << 8, 52);
  EXPECT_EQ(sd[56], 2);
  ClosePrinter(h);
}

TEST_F(Spooler, ConnectionNamesItsServer) {
  plat::PrinterSpec p;
  p.name = u"\\\\printsrv\\Office";
  p.serverName = u"\\\\printsrv";
  // The name is enough because SetUp has installed this driver with its files. An unknown driver
  // name is refused, as the orphan below shows.
  p.driver.name = u"VORN Office PCL";  // already installed
  ASSERT_EQ(plat::SpoolerInstallPrinter(p), ERROR_SUCCESS);
  EXPECT_EQ(plat::SpoolerInstallPrinter(p), ERROR_PRINTER_ALREADY_EXISTS);
  // Opens by a differently cased name; the record must still give the name as it was installed.
  HANDLE h = Open(0, u"\\\\PRINTSRV\\office");
  std::vector<uint8_t> b =
      SizesFirst([&](LPBYTE buf, DWORD size, LPDWORD needed) { return GetPrinterW(h, 2, buf, size, needed); });
  const auto *pi = reinterpret_cast<const PRINTER_INFO_2W *>(b.data());
  EXPECT_EQ(In(b, pi->pServerName), u"\\\\printsrv");
  EXPECT_EQ(In(b, pi->pPrinterName), u"\\\\printsrv\\Office");
  // A server name makes the queue a network connection, so the local flag is absent. No devmode
  // was given either, and the record says so with a null pointer.
  EXPECT_EQ(pi->Attributes, PRINTER_ATTRIBUTE_NETWORK);
  EXPECT_EQ(pi->pDevMode, nullptr);
  ClosePrinter(h);

  plat::PrinterSpec orphan;
  orphan.name = u"Orphan";
  orphan.driver.name = u"No such driver";
  EXPECT_EQ(plat::SpoolerInstallPrinter(orphan), ERROR_UNKNOWN_PRINTER_DRIVER);
}

TEST_F(Spooler, OpenChecksNameAndRights) {
  // A non-null start value makes the null check below meaningful: a failed open must clear the
  // handle.
  HANDLE h = reinterpret_cast<HANDLE>(1);
  EXPECT_FALSE(OpenPrinterW(const_cast<LPWSTR>(u"No Such Printer"), &h, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  EXPECT_EQ(h, nullptr);
  EXPECT_FALSE(OpenPrinterW(nullptr, &h, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);

  HANDLE admin = Open(PRINTER_ALL_ACCESS, u"vorn office 6500");
  EXPECT_TRUE(ClosePrinter(admin));
  // The first close ended the handle, so a second one must be refused as an invalid handle, not
  // accepted quietly.
  EXPECT_FALSE(ClosePrinter(admin));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

  BecomeUser();
  // Each of these masks asks for administration, by name, as part of all rights or through the
  // generic bit. The generic form must be expanded before the check, or it would slip past a test
  // for the administer bit.
  for (ACCESS_MASK access :
       {PRINTER_ACCESS_ADMINISTER, PRINTER_ALL_ACCESS, ACCESS_MASK(0x10000000) /* generic all */}) {
    PRINTER_DEFAULTSW d{nullptr, nullptr, access};
    EXPECT_FALSE(OpenPrinterW(const_cast<LPWSTR>(kQueue), &h, &d)) << access;
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  }
  HANDLE use = Open(PRINTER_ACCESS_USE);
  EXPECT_TRUE(ClosePrinter(use));
}

TEST_F(Spooler, PrinterDataAskedSizeFirst) {
  HANDLE h = Open();
  const DWORD tray = 0x103;
  ASSERT_EQ(SetData(h, u"LockTrayData", &tray, 4), ERROR_SUCCESS);
  const char16_t help[] = u"VORNgm.hlp";
  ASSERT_EQ(SetData(h, u"HelpFileName", help, sizeof help, REG_SZ), ERROR_SUCCESS);

  BYTE buf[64];
  DWORD type = 0, needed = 0;
  std::memset(buf, 0xCC, sizeof buf);
  // Three bytes for a four-byte value: the call reports the full size and leaves the buffer alone.
  // Unlike the block calls, printer data answers a short buffer with ERROR_MORE_DATA.
  EXPECT_EQ(GetData(h, u"LockTrayData", buf, 3, &type, &needed), ERROR_MORE_DATA);
  EXPECT_EQ(ERROR_MORE_DATA, 234u);
  EXPECT_EQ(needed, 4u);
  EXPECT_EQ(buf[0], 0xCC);
  EXPECT_EQ(GetData(h, u"LockTrayData", nullptr, 0, &type, &needed), ERROR_MORE_DATA);
  EXPECT_EQ(needed, 4u);
  // The exact size and a larger one must give the same answer. type and needed are reset in each
  // round, so values left by the round before cannot satisfy the checks; the name is in other case
  // on purpose.
  for (DWORD size : {4u, 64u}) {
    type = 0;
    needed = 0;
    EXPECT_EQ(GetData(h, u"locktraydata", buf, size, &type, &needed), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(needed, 4u);
    EXPECT_EQ(std::memcmp(buf, &tray, 4), 0);
  }
  EXPECT_EQ(GetData(h, u"HelpFileName", buf, sizeof buf, &type, &needed), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  // The size of a string value counts bytes and includes the terminator: 11 characters make 22
  // bytes.
  EXPECT_EQ(needed, sizeof help);
  EXPECT_EQ(WString(reinterpret_cast<char16_t *>(buf)), u"VORNgm.hlp");

  EXPECT_EQ(GetData(h, u"LockMediaData", buf, sizeof buf, &type, &needed), ERROR_FILE_NOT_FOUND);

  // A value stored larger than the reader's buffer does not load.
  const uint64_t eight = 1;
  // Writing under an existing name replaces the value together with its size, so a reader that
  // still offers 4 bytes is now told 8.
  ASSERT_EQ(SetData(h, u"LockTrayData", &eight, 8), ERROR_SUCCESS);
  EXPECT_EQ(GetData(h, u"LockTrayData", buf, 4, &type, &needed), ERROR_MORE_DATA);
  EXPECT_EQ(needed, 8u);

  EXPECT_EQ(DeletePrinterDataW(h, const_cast<LPWSTR>(u"LOCKTRAYDATA")), ERROR_SUCCESS);
  EXPECT_EQ(DeletePrinterDataW(h, const_cast<LPWSTR>(u"LockTrayData")), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetData(h, u"LockTrayData", buf, sizeof buf, &type, &needed), ERROR_FILE_NOT_FOUND);
  ClosePrinter(h);
}

TEST_F(Spooler, DataKeysAreSeparate) {
  HANDLE h = Open();
  DWORD one = 1, type = 0, needed = 0, v = 0;
  // Both keys get the same number under the same value name. The type is what tells them apart:
  // binary here, REG_DWORD under the other key.
  ASSERT_EQ(SetPrinterDataExW(h, u"PrinterDriverData", u"BidiFlag", REG_BINARY, reinterpret_cast<BYTE *>(&one), 4),
            ERROR_SUCCESS);
  ASSERT_EQ(SetPrinterDataExW(h, u"DsSpooler\\Sub", u"BidiFlag", REG_DWORD, reinterpret_cast<BYTE *>(&one), 4),
            ERROR_SUCCESS);
  // The call without a key name reads PrinterDriverData, so it must find the binary value.
  EXPECT_EQ(GetData(h, u"BidiFlag", &v, 4, &type, &needed), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(GetPrinterDataExW(h, u"dsspooler\\sub", u"BIDIFLAG", &type, reinterpret_cast<BYTE *>(&v), 4, &needed),
            ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  // A missing key gives the same error as a missing value in an existing key.
  EXPECT_EQ(GetPrinterDataExW(h, u"Missing", u"BidiFlag", &type, reinterpret_cast<BYTE *>(&v), 4, &needed),
            ERROR_FILE_NOT_FOUND);
  ClosePrinter(h);
}

TEST_F(Spooler, OnlyAdministrationMayChangeThePrinter) {
  // Opened without asking for a right, an administrator's handle may still write; the handle
  // opened below for use alone may not.
  HANDLE admin = Open();
  const DWORD flag = 1;
  ASSERT_EQ(SetData(admin, u"BidiFlag", &flag, 4), ERROR_SUCCESS);
  ClosePrinter(admin);

  // An administrator's handle opened for use only may not write either.
  HANDLE use = Open(PRINTER_ACCESS_USE);
  EXPECT_EQ(SetData(use, u"BidiFlag", &flag, 4), ERROR_ACCESS_DENIED);
  ClosePrinter(use);

  BecomeUser();
  HANDLE h = Open();
  DWORD v = 0, type = 0, needed = 0;
  EXPECT_EQ(GetData(h, u"BidiFlag", &v, 4, &type, &needed), ERROR_SUCCESS) << "reading stays allowed";
  EXPECT_EQ(v, 1u);
  // Zero differs from the stored 1, so the reading after the refusals would show a write that went
  // through.
  const DWORD zero = 0;
  EXPECT_EQ(SetData(h, u"BidiFlag", &zero, 4), ERROR_ACCESS_DENIED);
  EXPECT_EQ(SetPrinterDataExW(h, u"PrinterDriverData", u"New", REG_BINARY, reinterpret_cast<BYTE *>(&v), 4),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(DeletePrinterDataW(h, const_cast<LPWSTR>(u"BidiFlag")), ERROR_ACCESS_DENIED);
  EXPECT_EQ(GetData(h, u"BidiFlag", &v, 4, &type, &needed), ERROR_SUCCESS);
  EXPECT_EQ(v, 1u) << "a refused write changes nothing";

  std::vector<uint8_t> dm = MakeDevmode(2);
  // Levels 8 and 9 both take a single devmode pointer, so one record serves both calls. Level 8
  // sets the devmode of the queue and needs administration; level 9 sets the one of the current
  // user.
  PRINTER_INFO_8W info{reinterpret_cast<DEVMODEW *>(dm.data())};
  EXPECT_FALSE(SetPrinterW(h, 8, reinterpret_cast<LPBYTE>(&info), 0));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(SetPrinterW(h, 9, reinterpret_cast<LPBYTE>(&info), 0)) << "the user's own devmode is allowed";
  ClosePrinter(h);
}

TEST_F(Spooler, RightsFollowTheImpersonatedCaller) {
  // The machine's profile stays that of an administrator; the refusals below come from the
  // identity of this thread.
  plat::SecurityImpersonate({"client", false});
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW d{nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
  EXPECT_FALSE(OpenPrinterW(const_cast<LPWSTR>(kQueue), &h, &d));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  h = Open();
  const DWORD v = 1;
  EXPECT_EQ(SetData(h, u"BidiFlag", &v, 4), ERROR_ACCESS_DENIED);
  ClosePrinter(h);
  EXPECT_TRUE(RevertToSelf());
  // Opens a fresh handle after reverting, so both the open and the write happen as the process.
  h = Open();
  EXPECT_EQ(SetData(h, u"BidiFlag", &v, 4), ERROR_SUCCESS);
  ClosePrinter(h);
}

TEST_F(Spooler, DevmodesByLevel) {
  HANDLE h = Open();
  // Private parts of 40 and 8 bytes, against 16 for the installed devmode, make a mix-up show in
  // the length as well as in the content.
  std::vector<uint8_t> global = MakeDevmode(2, 40), mine = MakeDevmode(1, 8);
  PRINTER_INFO_8W info{reinterpret_cast<DEVMODEW *>(global.data())};
  ASSERT_TRUE(SetPrinterW(h, 8, reinterpret_cast<LPBYTE>(&info), 0));

  // Fetches the block at a level and copies the devmode out, since the pointer dies with the
  // block. Levels 8 and 9 share a layout; level 2 keeps the pointer in a larger record. An empty
  // vector stands for a null pointer.
  auto devmodeOf = [&](DWORD level) {
    std::vector<uint8_t> b =
        SizesFirst([&](LPBYTE buf, DWORD size, LPDWORD needed) { return GetPrinterW(h, level, buf, size, needed); });
    const DEVMODEW *dm = level == 2 ? reinterpret_cast<PRINTER_INFO_2W *>(b.data())->pDevMode
                                    : reinterpret_cast<PRINTER_INFO_8W *>(b.data())->pDevMode;
    if (!dm) return std::vector<uint8_t>();
    EXPECT_TRUE(InBlock(b, dm, dm->dmSize + dm->dmDriverExtra));
    auto *p = reinterpret_cast<const uint8_t *>(dm);
    return std::vector<uint8_t>(p, p + dm->dmSize + dm->dmDriverExtra);
  };
  EXPECT_EQ(devmodeOf(2), global);
  EXPECT_EQ(devmodeOf(8), global);
  // No devmode has been set for the user yet, so level 9 gives none, while level 2 falls back to
  // the one of the queue.
  EXPECT_EQ(devmodeOf(9), std::vector<uint8_t>());

  info.pDevMode = reinterpret_cast<DEVMODEW *>(mine.data());
  ASSERT_TRUE(SetPrinterW(h, 9, reinterpret_cast<LPBYTE>(&info), 0));
  EXPECT_EQ(devmodeOf(2), mine) << "level 2 gives the user's own devmode";
  EXPECT_EQ(devmodeOf(8), global);

  // Level 2 replaces the global devmode and the attributes but keeps the
  // kind of queue.
  std::vector<uint8_t> b =
      SizesFirst([&](LPBYTE buf, DWORD size, LPDWORD needed) { return GetPrinterW(h, 2, buf, size, needed); });
  // Edits the record that was read and sends it back, so the other fields stay valid. The new
  // devmode lies outside the block, and third must therefore live until SetPrinterW returns.
  auto *pi = reinterpret_cast<PRINTER_INFO_2W *>(b.data());
  std::vector<uint8_t> third = MakeDevmode(3);
  pi->pDevMode = reinterpret_cast<DEVMODEW *>(third.data());
  pi->Attributes = PRINTER_ATTRIBUTE_QUEUED;
  ASSERT_TRUE(SetPrinterW(h, 2, b.data(), 0)) << GetLastError();
  EXPECT_EQ(devmodeOf(8), third);
  DWORD needed = 0;
  std::vector<uint8_t> again =
      SizesFirst([&](LPBYTE buf, DWORD size, LPDWORD n) { return GetPrinterW(h, 2, buf, size, n); });
  // The bidirectional flag is gone because the new attributes left it out. The local flag was left
  // out too but is kept.
  EXPECT_EQ(reinterpret_cast<PRINTER_INFO_2W *>(again.data())->Attributes,
            PRINTER_ATTRIBUTE_QUEUED | PRINTER_ATTRIBUTE_LOCAL);
  EXPECT_FALSE(GetPrinterW(h, 5, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);
  ClosePrinter(h);
}

TEST_F(Spooler, DriverInfoGivesFullPathsInTheBlock) {
  HANDLE h = Open();
  for (DWORD level : {2u, 3u}) {
    SCOPED_TRACE(level);
    std::vector<uint8_t> b = SizesFirst([&](LPBYTE buf, DWORD size, LPDWORD needed) {
      return GetPrinterDriverW(h, nullptr, level, buf, size, needed);
    });
    // Reads both levels through the level 3 record, whose first members match level 2. The members
    // after pConfigFile exist at level 3 alone, which is why the loop continues before reaching
    // them.
    const auto *di = reinterpret_cast<const DRIVER_INFO_3W *>(b.data());
    EXPECT_EQ(di->cVersion, 3u);
    EXPECT_EQ(In(b, di->pName), u"VORN Office PCL");
    EXPECT_EQ(In(b, di->pEnvironment), u"Windows x64");
    EXPECT_EQ(In(b, di->pDriverPath), WString(kDriverDir) + u"vorngr.dll");
    EXPECT_EQ(In(b, di->pDataFile), WString(kDriverDir) + u"VORN6500.vdf");
    EXPECT_EQ(In(b, di->pConfigFile), WString(kDriverDir) + u"vornui.dll");
    if (level == 2) {
      // Catches level 3 text in a level 2 block. The five strings take 183 characters, 366 bytes;
      // with 8-byte pointers the record adds 48, which makes 414 against a limit of 480. The help
      // file's path would add 102 bytes and break it.
      EXPECT_LT(b.size(), sizeof(DRIVER_INFO_3W) + 400u);
      continue;
    }
    EXPECT_EQ(In(b, di->pHelpFile), WString(kDriverDir) + u"VORNus.hlp");
    EXPECT_EQ(In(b, di->pDefaultDataType), u"RAW");
    EXPECT_EQ(di->pMonitorName, nullptr);
    WString first = In(b, di->pDependentFiles);
    EXPECT_EQ(first, WString(kDriverDir) + u"KT5AE172.ini");
    // The dependent files form one run of terminated strings. Skipping the first text and its
    // terminator reaches the second: 52 characters and 1, so offset 53.
    LPCWSTR second = di->pDependentFiles + first.size() + 1;
    EXPECT_EQ(In(b, second), WString(kDriverDir) + u"Kt5ac124.dll");
    EXPECT_EQ(*(second + std::char_traits<char16_t>::length(second) + 1), u'\0')
        << "the list ends with an empty string";
  }
  DWORD needed = 0;
  // The driver is installed for one environment; asking for another is answered as an unknown
  // driver, not with the files of the first.
  EXPECT_FALSE(GetPrinterDriverW(h, const_cast<LPWSTR>(u"Windows NT x86"), 3, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_UNKNOWN_PRINTER_DRIVER);
  ClosePrinter(h);

  // This call fills the buffer with bare text and no record. The path stops above the version
  // directory 3, and its 37 characters with the terminator make a block of exactly 76 bytes.
  std::vector<uint8_t> d = SizesFirst(
      [&](LPBYTE buf, DWORD size, LPDWORD n) { return GetPrinterDriverDirectoryW(nullptr, nullptr, 1, buf, size, n); });
  EXPECT_EQ(WString(reinterpret_cast<const char16_t *>(d.data())), u"C:\\Windows\\System32\\spool\\drivers\\x64");
  EXPECT_EQ(d.size(), (std::char_traits<char16_t>::length(reinterpret_cast<const char16_t *>(d.data())) + 1) * 2);
}

TEST_F(Spooler, JobsAskedSizeFirst) {
  plat::JobSpec job;
  job.document = u"Quarterly report.docx";
  job.userName = u"alice";
  job.totalPages = 12;
  job.size = 4096;
  job.devmode = MakeDevmode(2);
  DWORD first = 0, second = 0;
  ASSERT_EQ(plat::SpoolerAddJob(kQueue, job, &first), ERROR_SUCCESS);
  job.document = u"Second";
  // An empty user name makes the spooler fill in the machine's user, which the level 2 record
  // checks below.
  job.userName = u"";
  ASSERT_EQ(plat::SpoolerAddJob(kQueue, job, &second), ERROR_SUCCESS);
  EXPECT_GT(second, first);

  HANDLE h = Open();
  std::vector<uint8_t> b1 =
      SizesFirst([&](LPBYTE buf, DWORD size, LPDWORD needed) { return GetJobW(h, first, 1, buf, size, needed); });
  const auto *j1 = reinterpret_cast<const JOB_INFO_1W *>(b1.data());
  EXPECT_EQ(j1->JobId, first);
  EXPECT_EQ(In(b1, j1->pPrinterName), kQueue);
  EXPECT_EQ(In(b1, j1->pUserName), u"alice");
  EXPECT_EQ(In(b1, j1->pDocument), u"Quarterly report.docx");
  EXPECT_EQ(In(b1, j1->pMachineName), u"\\\\VORNPC");
  EXPECT_EQ(j1->pStatus, nullptr);
  EXPECT_EQ(j1->TotalPages, 12u);
  // Positions count from 1 in the order the jobs were added, whereas the ids are just required to
  // grow.
  EXPECT_EQ(j1->Position, 1u);
  EXPECT_GE(j1->Submitted.wYear, 2000);

  std::vector<uint8_t> b2 =
      SizesFirst([&](LPBYTE buf, DWORD size, LPDWORD needed) { return GetJobW(h, second, 2, buf, size, needed); });
  const auto *j2 = reinterpret_cast<const JOB_INFO_2W *>(b2.data());
  EXPECT_EQ(In(b2, j2->pUserName), u"user") << "the machine's user by default";
  EXPECT_EQ(In(b2, j2->pDriverName), u"VORN Office PCL");
  EXPECT_EQ(j2->Position, 2u);
  EXPECT_EQ(j2->Size, 4096u);
  ASSERT_NE(j2->pDevMode, nullptr);
  EXPECT_TRUE(InBlock(b2, j2->pDevMode, sizeof(DEVMODEW) + 16));
  EXPECT_EQ(j2->pDevMode->dmOrientation, 2);

  DWORD needed = 0;
  // No job has this id, and the error names the parameter, not the buffer, although none was
  // passed.
  EXPECT_FALSE(GetJobW(h, second + 100, 1, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  std::vector<uint8_t> p2 =
      SizesFirst([&](LPBYTE buf, DWORD size, LPDWORD n) { return GetPrinterW(h, 2, buf, size, n); });
  EXPECT_EQ(reinterpret_cast<PRINTER_INFO_2W *>(p2.data())->cJobs, 2u);
  ClosePrinter(h);
}

TEST_F(Spooler, PrinterDataIsSharedBetweenProcesses) {
  HANDLE h = Open();  // opened before the other process writes
  // The child opens its own handle, and its exit code names the step that failed: 1 for the open,
  // 2 for the write, 3 for the close.
  ASSERT_EQ(RunInChild([] {
              HANDLE c = nullptr;
              if (!OpenPrinterW(const_cast<LPWSTR>(kQueue), &c, nullptr)) return 1;
              const DWORD v = 0x55;
              // Stores one byte of the DWORD; on a little-endian machine that is the low one,
              // 0x55.
              if (SetPrinterDataW(c, const_cast<LPWSTR>(u"BidiFunc"), REG_BINARY,
                                  reinterpret_cast<LPBYTE>(const_cast<DWORD *>(&v)), 1))
                return 2;
              return ClosePrinter(c) ? 0 : 3;
            }),
            0);
  BYTE v = 0;
  DWORD type = 0, needed = 0;
  // Reads through the handle opened before the child wrote, so a copy of the data made at the open
  // would not pass.
  EXPECT_EQ(GetData(h, u"BidiFunc", &v, 1, &type, &needed), ERROR_SUCCESS);
  EXPECT_EQ(v, 0x55);

  const DWORD mine = 7;
  ASSERT_EQ(SetData(h, u"PluginIDCount", &mine, 4), ERROR_SUCCESS);
  // The other direction: a value this process wrote must reach a process that starts afterwards.
  EXPECT_EQ(RunInChild([] {
              HANDLE c = nullptr;
              if (!OpenPrinterW(const_cast<LPWSTR>(kQueue), &c, nullptr)) return 1;
              DWORD got = 0, t = 0, n = 0;
              DWORD rc =
                  GetPrinterDataW(c, const_cast<LPWSTR>(u"PluginIDCount"), &t, reinterpret_cast<LPBYTE>(&got), 4, &n);
              ClosePrinter(c);
              return rc == ERROR_SUCCESS && got == 7 ? 0 : 2;
            }),
            0);
  ClosePrinter(h);
}

TEST_F(Spooler, RemovedPrinterLeavesDeadHandles) {
  HANDLE h = Open();
  // Removes the queue while h is still open, under a name in other case.
  ASSERT_EQ(plat::SpoolerRemovePrinter(u"VORN OFFICE 6500"), ERROR_SUCCESS);
  DWORD needed = 0, type = 0;
  EXPECT_FALSE(GetPrinterW(h, 2, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GetData(h, u"BidiFlag", nullptr, 0, &type, &needed), ERROR_INVALID_HANDLE);
  // The dead handle still has to be closed by its owner, and closing it succeeds although the
  // other calls refuse it.
  EXPECT_TRUE(ClosePrinter(h));
  HANDLE again = nullptr;
  EXPECT_FALSE(OpenPrinterW(const_cast<LPWSTR>(kQueue), &again, nullptr));
  EXPECT_EQ(plat::SpoolerRemovePrinter(kQueue), ERROR_INVALID_PRINTER_NAME);
}

}  // namespace
