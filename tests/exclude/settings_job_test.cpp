// The print method with its job texts, the user id, the values of setting
// 50 by sub-code and level, and settings files imported or described.
#include <sys/mman.h>

#include "plat/profile_ini.h"
#include "plat/spooler.h"
#include "settings/change_masks.h"
#include "settings_fixture.h"
#include "storage/settings_files.h"

namespace vorntest {
namespace {

// Passes byte structures to settings 10, 26, 50 and 1, then checks the result, the stored error
// and what a later get or item read returns. A test keeps one handle and printer through all its
// rows, so an accepted row leaves its values for the rows after it and for the reads at the end.
// The order of the rows is therefore part of the expected result. Values a test writes straight
// into items have to be stored before the next set, because a set begins by reloading them.
struct MethodCase {
  const char *what;
  DWORD version, method, flags;
  std::vector<std::pair<DWORD, std::string>> texts;
  LONG result;
  DWORD error;  // 99 stored before
};

TEST_F(ApiSettingsTest, PrintMethodChecksItsTextsByMethodAndFlag) {
  // Nine characters fill bytes 12 to 20, right up to the password at 21, so the user id has no
  // terminator inside its field.
  const std::string nine(9, 'A');
  // The rows pair flag bits with text offsets: 0x1 with 12, 0x2 with 21, 0x80 with 390 and 0x200
  // with 48. Version 1 drops 0x80, which leaves that row no flag at all, and it is refused with 7.
  const MethodCase cases[] = {
      {"normal print with a user id", 2, 0, 0x1, {{12, "USER1"}}, 0, 99},
      {"normal print, user id not alphanumeric", 2, 0, 0x1, {{12, "AB-1"}}, -1, 7},
      {"user id without its terminator", 2, 0, 0x1, {{12, nine}}, -1, 7},
      {"proof: 4-digit password", 2, 1, 0x3, {{12, "USER1"}, {21, "1234"}}, 0, 99},
      {"proof: password not digits", 2, 1, 0x3, {{12, "USER1"}, {21, "12a4"}}, -1, 7},
      {"proof: 8-digit password", 2, 1, 0x81, {{12, "USER1"}, {390, "12345678"}}, 0, 99},
      {"proof: 3 digits are too few", 2, 1, 0x81, {{12, "USER1"}, {390, "123"}}, -1, 7},
      {"proof: an empty user id", 2, 1, 0x81, {{390, "12345678"}}, -1, 7},
      {"flag of version 2 masked away in version 1", 1, 0, 0x80, {}, -1, 7},
      {"method 8: a user id with a dash", 2, 8, 0x1, {{12, "AB-1"}}, -1, 11},
      {"method 8: no user id", 2, 8, 0x1, {}, -1, 7},
      {"method 8: a quote in the document name", 3, 8, 0x201, {{12, "U1"}, {48, "a\"b"}}, -1, 11},
      {"method 8: document name", 3, 8, 0x201, {{12, "U1"}, {48, "Report"}}, 0, 99},
      {"method 6 is never taken", 2, 6, 0, {}, -1, 7},
  };
  for (const MethodCase &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> s = Structure(c.version, {{4, c.method}, {8, c.flags}});
    for (const auto &[offset, text] : c.texts) PutText(s, offset, text);
    // A successful set does not touch the stored error, so 99 must still be there afterwards; a
    // refusal replaces it with its own code.
    ApiSetLastError(handle_, 99);
    EXPECT_EQ(Set(10, s), c.result);
    EXPECT_EQ(DWORD(VORNDrvGetLastError(handle_)), c.error);
  }
  // The last accepted set reads back by version 3.
  std::vector<BYTE> out = Structure(3, {}, 484);
  ASSERT_EQ(Get(10, out, 3), 484);
  EXPECT_EQ(At(out, 4), 8u);
  // The two masks make 0x7FF9. The get reports its own set of flags and does not echo the 0x201 of
  // the last accepted set.
  EXPECT_EQ(At(out, 8), 0x1F9u | 0x7E00u);
  EXPECT_EQ(TextAt(out, 12), "U1");
  EXPECT_EQ(TextAt(out, 48), "Report");
  // Version 2 ends at byte 408, so this second place for the document name exists in version 3
  // only.
  EXPECT_EQ(TextAt(out, 408), "Report");
  // This password came from the earlier proof row. The refused "123" and the later method 8 rows
  // left it in place.
  EXPECT_EQ(TextAt(out, 390), "12345678");
}

TEST_F(ApiSettingsTest, PrintMethodGetWritesNothingBeyondItsVersion) {
  // Filler past the version's 408 bytes shows any stray write; bytes 408 to 599 are checked.
  std::vector<BYTE> out(600, 0xEE);
  const DWORD two = 2;
  std::memcpy(out.data(), &two, 4);
  ASSERT_EQ(Get(10, out, 2), 408);
  for (size_t i = 408; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << i;
}

TEST_F(ApiSettingsTest, UserIdFollowsThePrintMethod) {
  struct Case {
    DWORD method;
    std::string id;
    LONG result;
  };
  // An empty id passes with method 0 but not with method 1. The last row is accepted, and its
  // "XYZ" is what the closing get expects.
  const Case cases[] = {{0, "", 0}, {0, "ABC12", 0}, {0, "AB_1", -1}, {1, "", -1}, {1, "XYZ", 0}};
  for (const Case &c : cases) {
    // Gives each row its own number in a failure message: method 1 with "XYZ" is 103.
    SCOPED_TRACE(c.method * 100 + c.id.size());
    ItemSetValue(Ctx(), 209, c.method);
    // Without this the reload at the start of the set would drop the method just put into item
    // 209.
    StoreAreas();
    std::vector<BYTE> s = Structure(1, {{8, 1}}, 392);
    PutText(s, 12, c.id);
    EXPECT_EQ(Set(26, s), c.result);
  }
  std::vector<BYTE> out = Structure(1, {}, 392);
  ASSERT_EQ(Get(26, out, 1), 392);
  EXPECT_EQ(At(out, 8), 1u);
  EXPECT_EQ(TextAt(out, 12), "XYZ");
}

TEST_F(ApiSettingsTest, MiscellaneousValuesBySubCodeAndLevel) {
  struct Case {
    const char *what;
    LONG level;
    bool set;
    DWORD subCode;
    std::string text;
    DWORD value;
    LONG result;
    DWORD error;
  };
  // The accepted track id and "4321" are read back after the loop. The "1234" sent at level 12
  // returns 0 as well, but must not be kept.
  const Case cases[] = {
      {"track id from level 10", 10, true, 256, "TRACK-0123456789-ABCDEF", 0, 0, 99},
      {"job binder below level 12 does nothing", 10, true, 254, "", 1, 0, 99},
      {"248-253 refused from level 12", 12, true, 250, "", 0, -1, 12},
      {"stamp 247 cannot be read", 12, false, 247, "", 0, -1, 13},
      {"user code below level 13 does nothing", 12, true, 246, "1234", 0, 0, 99},
      {"user code, not digits", 13, true, 246, "12a4", 0, -1, 11},
      {"user code, too long", 13, true, 246, "123456789", 0, -1, 7},
      {"user code", 13, true, 246, "4321", 0, 0, 99},
      {"unknown sub-code does nothing", 13, true, 255, "", 0, 0, 99},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    VornApiLevelRecord record{sizeof record, c.level};
    ASSERT_EQ(VORNDrvInit(handle_, &record), 1);
    ApiSetLastError(handle_, 99);
    std::vector<BYTE> s = Structure(1, {{4, c.subCode}}, 300);
    PutText(s, 8, c.text);
    // Written only when it is not zero, because the track id runs from byte 8 to byte 30. Four
    // zero bytes at 24 would cut it to its first 16 characters.
    if (c.value) std::memcpy(s.data() + 24, &c.value, 4);
    EXPECT_EQ(c.set ? Set(50, s) : Get(50, s, 1), c.set ? c.result : c.result);
    EXPECT_EQ(DWORD(VORNDrvGetLastError(handle_)), c.error);
  }
  // A set takes the text at offset 8, while the get returns it at offset 40.
  std::vector<BYTE> track = Structure(1, {{4, 256}}, 300);
  ASSERT_EQ(Get(50, track, 1), 300);
  EXPECT_EQ(TextAt(track, 40), "TRACK-0123456789-ABC");  // 20 characters
  std::vector<BYTE> code = Structure(1, {{4, 246}}, 300);
  ASSERT_EQ(Get(50, code, 1), 300);
  EXPECT_EQ(TextAt(code, 40), "4321");
  // The code stays in its item: no copy in the clear in the printer's data.
  DWORD type = 0, needed = 0;
  BYTE data[64] = {};
  EXPECT_NE(GetPrinterDataW(printer_, const_cast<LPWSTR>(u"JCUserCode"), &type, data, sizeof data, &needed),
            DWORD(ERROR_SUCCESS));
  std::vector<BYTE> version = Structure(1, {{4, 0}}, 300);
  ASSERT_EQ(Get(50, version, 1), 300);
  EXPECT_EQ(TextAt(version, 8), "7.66");
  EXPECT_EQ(TextAt(version, 40), "7.030");
  // A user who is not an administrator may not set the user code.
  SetMachine([](plat::MachineProfile &p) { p.administrator = false; });
  std::vector<BYTE> s = Structure(1, {{4, 246}}, 300);
  // The handle is still at level 13 and the text is four digits, so neither the level nor the text
  // check can explain the refusal.
  PutText(s, 8, "1111");
  EXPECT_EQ(Set(50, s), -1);
  EXPECT_EQ(VORNDrvGetLastError(handle_), 14);
}

TEST_F(ApiSettingsTest, ValueListGoesOnlyIntoTheBufferItsSizeWasToldFor) {
  VornApiLevelRecord record{sizeof record, 12};
  ASSERT_EQ(VORNDrvInit(handle_, &record), 1);
  // A buffer a 32-bit address can name.
  void *low = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
  ASSERT_NE(low, MAP_FAILED);
  std::memset(low, 0xEE, 4096);
  // The structure has only a u32 field for the address, which is why the buffer was mapped low.
  const DWORD address = DWORD(reinterpret_cast<uintptr_t>(low));
  // Offset 24 is the mode. Offset 28 holds the buffer address in mode 1 and receives the size in
  // mode 0.
  std::vector<BYTE> ask = Structure(1, {{4, 248}, {24, 1}, {28, address}}, 300);
  // Mode 1 before any mode 0: refused, nothing written.
  EXPECT_EQ(Get(50, ask, 1), -1);
  EXPECT_EQ(VORNDrvGetLastError(handle_), 7);
  EXPECT_EQ(static_cast<BYTE *>(low)[0], 0xEE);
  std::vector<BYTE> size = Structure(1, {{4, 248}, {24, 0}}, 300);
  ASSERT_EQ(Get(50, size, 1), 300);
  const DWORD bytes = At(size, 28);
  ASSERT_GT(bytes, 0u);
  {
    ASSERT_EQ(Get(50, ask, 1), 300);
    // The list takes indexes 0 to bytes - 1, so this is the first byte after it.
    EXPECT_EQ(static_cast<BYTE *>(low)[bytes], 0xEE);  // not one byte more
  }
  // The size has been told by now, so here it is the zero address that is refused.
  std::vector<BYTE> nowhere = Structure(1, {{4, 248}, {24, 1}, {28, 0}}, 300);
  EXPECT_EQ(Get(50, nowhere, 1), -1);
  EXPECT_EQ(VORNDrvGetLastError(handle_), 7);
  munmap(low, 4096);
}

TEST_F(ApiSettingsTest, SettingsFileImportedOrDescribed) {
  const char16_t kFile[] = u"C:\\_vorn\\saved.rst";
  {
    PrinterLent lent(Ctx(), printer_);
    // The file is saved with 2 and the item then put back to 1, so a 2 after the import can only
    // come from the file.
    ItemSetValue(Ctx(), 7, 2);
    ASSERT_EQ(RstSaveSettingsFile(printer_, kFile, 0, Ctx()), 1);
    ItemSetValue(Ctx(), 7, 1);
  }
  StoreAreas();
  WritePrivateProfileStringW(u"Office", u"wdmPresetName", u"Landscape", kFile);
  // The file gets a backslash and an n as two characters; the get turns them into a carriage
  // return and line feed.
  WritePrivateProfileStringW(u"Office", u"wdmPresetComment", u"Turned\\nfor tables", kFile);
  std::vector<BYTE> s = Structure(1, {}, 824);
  PutText(s, 4, "C:\\_vorn\\saved.rst");
  const std::vector<BYTE> before = Buffer();
  ASSERT_EQ(Get(1, s, 1), 824);
  EXPECT_EQ(TextAt(s, 264), "Landscape");
  EXPECT_EQ(TextAt(s, 301), "Turned\r\nfor tables");
  EXPECT_TRUE(Buffer() == before);  // described, not applied
  ASSERT_EQ(Set(1, s), 0) << VORNDrvGetLastError(handle_);
  EXPECT_EQ(ItemGetValue(Ctx(), 7), 2u);
  // One path has no drive, the other names a file that does not exist. Both end in code 10, for
  // the set and for the get.
  const std::pair<const char *, DWORD> refused[] = {{"_vorn\\saved.rst", 10}, {"C:\\_vorn\\none.rst", 10}};
  for (const auto &[path, code] : refused) {
    SCOPED_TRACE(path);
    std::vector<BYTE> bad = Structure(1, {}, 824);
    PutText(bad, 4, path);
    EXPECT_EQ(Set(1, bad), -1);
    EXPECT_EQ(DWORD(VORNDrvGetLastError(handle_)), code);
    EXPECT_EQ(Get(1, bad, 1), -1);
  }
}

}  // namespace
}  // namespace vorntest
