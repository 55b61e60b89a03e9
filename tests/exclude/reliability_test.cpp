// Refused calls of every export: the documented answer, and nothing else
// changed: the handle's settings, every file of the machine (per-printer
// INI, printer data, shipped defaults) and the levels, except where the
// call is documented to set them.
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "api_fixture.h"
#include "plat/spooler.h"

namespace vorntest {
namespace {

// Checks that a refused call leaves the process as it found it, apart from the code and levels a
// row names. The fixture opens one handle at level 12 and stores code 15; each test copies the
// machine's files and that handle's settings, makes its calls and compares by value. The table
// test restores levels and code before each row, so a row that lowers them cannot spoil the next.
// The other test removes the printer under the open handle and shows which calls still answer.
class ApiReliabilityTest : public ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    handle_ = EnableAt(12);
    ASSERT_NE(handle_, 0u);
    ApiSetLastError(handle_, 15);
  }
  std::map<std::string, std::string> MachineFiles() const { return FilesUnder(Root(), true); }
  // Copies the bytes out so that the state after a call can be compared with them. The handle must
  // still be open, because its context is read directly.
  std::vector<BYTE> Settings() { return std::vector<BYTE>(Context(handle_)->settings, Context(handle_)->settings + DmSettingsBufferSize()); }
  DrvApiHandle handle_ = 0;
};

struct Refusal {
  const char *what;
  std::function<LONG(DrvApiHandle)> call;
  LONG answer;
  LONG code;        // the handle's code afterwards (15 was stored before)
  LONG requested;   // the levels afterwards (-1: unchanged)
  LONG effective;
};

TEST_F(ApiReliabilityTest, RefusedCallsChangeNothingButTheirCode) {
  static const std::string longName(300, 'O');
  // Static, because the lambdas below capture nothing and can name only constants and objects of
  // static storage. The set rows use the first 1024 bytes as the structure and the rest as the
  // map.
  static BYTE buffer[2048];
  // Level 5 lies below the 12 in force, so a refused init that stored it after all would show in
  // the level check.
  static VornApiLevelRecord record{sizeof record, 5};
  constexpr DrvApiHandle kNever = 0x7777;
  const Refusal cases[] = {
      {"check, null name", [](DrvApiHandle) { return VORNDrvCheckAPIVer(nullptr); }, 0, 15, -1, -1},
      {"check, empty name", [](DrvApiHandle) { return VORNDrvCheckAPIVer(""); }, 0, 15, -1, -1},
      {"enable, null name", [](DrvApiHandle) { return LONG(VORNDrvEnable(nullptr)); }, 0, 15, -1, -1},
      {"enable, empty name", [](DrvApiHandle) { return LONG(VORNDrvEnable("")); }, 0, 15, -1, -1},
      // An unknown or over-long name still reads its level: the shipped INI
      // is not found, the level falls back to 3, and below level 9 no code
      // is answered.
      {"enable, unknown name", [](DrvApiHandle) { return LONG(VORNDrvEnable("Nobody")); }, 0, -1, 3, 3},
      {"enable, over-long name", [](DrvApiHandle) { return LONG(VORNDrvEnable(longName.c_str())); }, 0, -1, 3, 3},
      {"init, handle 0", [](DrvApiHandle) { return VORNDrvInit(0, &record); }, 0, 15, -1, -1},
      {"init, null record", [](DrvApiHandle h) { return VORNDrvInit(h, nullptr); }, 0, 15, -1, -1},
      {"disable, handle 0", [](DrvApiHandle) { return VORNDrvDisable(0); }, 1, 15, -1, -1},
      {"disable, never issued", [](DrvApiHandle) { return VORNDrvDisable(kNever); }, 1, 15, -1, -1},
      {"last error, handle 0", [](DrvApiHandle) { return VORNDrvGetLastError(0); }, -1, 15, -1, -1},
      {"last error, never issued", [](DrvApiHandle) { return VORNDrvGetLastError(kNever); }, -1, 15, -1, -1},
      {"caps, handle 0", [](DrvApiHandle) { return VORNDrvGetCaps(0, 0, buffer); }, -1, 15, -1, -1},
      {"caps, never issued", [](DrvApiHandle) { return VORNDrvGetCaps(kNever, 0, buffer); }, -1, 15, -1, -1},
      {"caps, unsupported id", [](DrvApiHandle h) { return VORNDrvGetCaps(h, 250, buffer); }, 0, 15, -1, -1},
      {"set, handle 0", [](DrvApiHandle) { return VORNDrvSetStatus(0, 1, buffer, buffer + 1024, 1); }, -1, 15, -1, -1},
      {"set, never issued",
       [](DrvApiHandle) { return VORNDrvSetStatus(kNever, 1, buffer, buffer + 1024, 1); }, -1, 15, -1, -1},
      {"set, unsupported id", [](DrvApiHandle h) { return VORNDrvSetStatus(h, 100, buffer, buffer + 1024, 1); }, -1, 2, -1, -1},
      {"get, handle 0", [](DrvApiHandle) { return VORNDrvGetStatus(0, 1, buffer, 1); }, -1, 15, -1, -1},
      {"get, never issued", [](DrvApiHandle) { return VORNDrvGetStatus(kNever, 1, buffer, 1); }, -1, 15, -1, -1},
      {"get, id 0", [](DrvApiHandle h) { return VORNDrvGetStatus(h, 0, buffer, 1); }, -1, 2, -1, -1},
      {"devmode, handle 0", [](DrvApiHandle) { return VORNDrvGetDevmode(0, 1, buffer); }, -1, 15, -1, -1},
      {"devmode, never issued", [](DrvApiHandle) { return VORNDrvGetDevmode(kNever, 1, buffer); }, -1, 15, -1, -1},
      {"devmode, no mode bit", [](DrvApiHandle h) { return VORNDrvGetDevmode(h, 0x70, buffer); }, -1, 1, -1, -1},
      {"devmode, mode 8", [](DrvApiHandle h) { return VORNDrvGetDevmode(h, 8, buffer); }, -1, 1, -1, -1},
      {"devmode ex, handle 0", [](DrvApiHandle) { return VORNDrvGetDevmodeEx(0, 8, buffer, buffer); }, -1, 15, -1, -1},
      {"devmode ex, 0x18", [](DrvApiHandle h) { return VORNDrvGetDevmodeEx(h, 0x18, buffer, buffer); }, -1, 1, -1, -1},
      {"devmode ex, mode 8 without devmode",
       [](DrvApiHandle h) { return VORNDrvGetDevmodeEx(h, 8, buffer, nullptr); }, -1, 5, -1, -1},
      {"save quality, handle 0", [](DrvApiHandle) { return VORNDrvSaveQualityData(0); }, 0, 15, -1, -1},
      {"save quality, never issued", [](DrvApiHandle) { return VORNDrvSaveQualityData(kNever); }, 0, 15, -1, -1},
      {"restore quality, handle 0", [](DrvApiHandle) { return VORNDrvRestoreQualityData(0); }, 0, 15, -1, -1},
      {"restore quality, never issued", [](DrvApiHandle) { return VORNDrvRestoreQualityData(kNever); }, 0, 15, -1, -1},
  };
  for (const Refusal &c : cases) {
    SCOPED_TRACE(c.what);
    VornApiLevelRecord level{sizeof level, 12};
    SetApiKey(u"VORNAPIVer", u"18");
    // This read must come before init, which gives the lower of record and request. After a row
    // that left the request at 3, an init with 12 alone would end at 3; with 18 read again it ends
    // at 12.
    ASSERT_EQ(VORNDrvCheckAPIVer(kApiPrinter), 18);
    ASSERT_EQ(VORNDrvInit(handle_, &level), 1);
    // Comes after init, since the row before may have left the level at 3, where no code is kept.
    ApiSetLastError(handle_, 15);
    // Copied after the INI key is written above, so that the preparation does not count as a
    // change made by the call.
    const auto files = MachineFiles();
    const std::vector<BYTE> settings = Settings();
    const int handles = ApiHandleCount();
    EXPECT_EQ(c.call(handle_), c.answer);
    EXPECT_EQ(VORNDrvGetLastError(handle_), c.code);
    EXPECT_EQ(ApiGetRequestedLevel(), c.requested < 0 ? 18 : c.requested);
    EXPECT_EQ(ApiGetLevel(), c.effective < 0 ? 12 : c.effective);
    // A refused enable must not leave a handle behind, and disabling 0 or an unknown id must not
    // take handle_ away.
    EXPECT_EQ(ApiHandleCount(), handles);
    EXPECT_TRUE(Settings() == settings);
    const auto after = MachineFiles();
    // The count shows an added file, which the loop would miss, as it walks only the earlier paths
    // and names those changed or removed.
    EXPECT_EQ(after.size(), files.size());
    for (const auto &[path, bytes] : files) {
      auto it = after.find(path);
      EXPECT_TRUE(it != after.end() && it->second == bytes) << path;
    }
  }
}

TEST_F(ApiReliabilityTest, PrinterDeletedAfterEnable) {
  ASSERT_EQ(plat::SpoolerRemovePrinter(kApiPrinterW), 0u);
  const auto files = MachineFiles();
  const std::vector<BYTE> settings = Settings();
  BYTE out[2048] = {};
  EXPECT_EQ(VORNDrvGetDevmode(handle_, 1, out), -1);
  EXPECT_EQ(VORNDrvGetLastError(handle_), 100);
  EXPECT_EQ(VORNDrvGetDevmode(handle_, 2, out), -1);
  EXPECT_EQ(VORNDrvGetDevmode(handle_, 4, out), -1);
  // The devmode argument is not null, so the refusal is for the missing printer and not the code 5
  // that a null one gets.
  EXPECT_EQ(VORNDrvGetDevmodeEx(handle_, 8, out, settings.data()), -1);
  EXPECT_EQ(VORNDrvGetLastError(handle_), 100);
  // The mask is the process's: it needs no printer.
  EXPECT_EQ(VORNDrvGetCaps(handle_, 0, nullptr), 64);
  EXPECT_EQ(VORNDrvSaveQualityData(handle_), 1);
  EXPECT_EQ(VORNDrvRestoreQualityData(handle_), 1);
  EXPECT_TRUE(Settings() == settings);
  EXPECT_TRUE(MachineFiles() == files);
  EXPECT_EQ(VORNDrvDisable(handle_), 1);
  // Disable answers 1 for a never issued id too, so its answer alone proves little; the -1 at
  // level 12, where codes are kept, shows that the id is gone.
  EXPECT_EQ(VORNDrvGetLastError(handle_), -1);
}

}  // namespace
}  // namespace vorntest
