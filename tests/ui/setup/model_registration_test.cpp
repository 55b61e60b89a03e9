// The model registration INI: which models are registered and with what,
// by the listed and the single form, and when a recorded entry is written
// again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ui_printer_fixture.h"
#include "model_printer.h"
#include "plat/profile_ini.h"
#include "plat/wstr.h"
#include "ui/framework/driver_env.h"
#include "ui/setup/model_registration.h"

namespace vorntest {
namespace {

// Writes small INI files, runs the registration and compares the whole registration INI with an
// expected text. The common INI names the models for a driver, either in numbered sections from
// [Models1] on or in a single [Models] section. For each model the install INI supplies LoadDll32
// and Version32, which are recorded as LoadDll and Version beside a ResDll. InstRegisterModel is
// tested from an empty record, and InstCheckModelRegistration against entries that are already
// there.
constexpr char16_t kRegistry[] = u"C:\\Windows\\System32\\tvndb.ini";

class ModelRegistrationTest : public UiPrinterTest {
 protected:
  void SetUp() override {
    UiPrinterTest::SetUp();
    common_ = GetCommonIniPath(context_);
    install_ = InstIniPath(context_);
    // The tests write to this path, so an empty one has to stop them here.
    ASSERT_FALSE(install_.empty());
  }
  // Every section and line of the registration INI.
  static std::string Registered() {
    // Gives one text line per section, in the form "[name] key=value key=value", so a single
    // comparison also catches entries that should not be there. A missing or empty file gives an
    // empty string.
    std::string out;
    std::vector<WCHAR> names(8192), body(8192);
    GetPrivateProfileSectionNamesW(names.data(), DWORD(names.size()), kRegistry);
    // The names come as strings laid end to end, with an empty string after the last. Adding one
    // to the length steps over each terminator, and the inner loop walks a section's lines in the
    // same way.
    for (LPCWSTR s = names.data(); *s; s += lstrlenW(s) + 1) {
      out += "[" + plat::WideToUtf8(s) + "]";
      GetPrivateProfileSectionW(s, body.data(), DWORD(body.size()), kRegistry);
      for (LPCWSTR line = body.data(); *line; line += lstrlenW(line) + 1) out += " " + plat::WideToUtf8(line);
      out += "\n";
    }
    return out;
  }
  WString common_, install_;
};

TEST_F(ModelRegistrationTest, RegistersEachModelTheDriverServes) {
  // QL 7350 has no Version32 on purpose: its entry must come out without a Version line, not with
  // an empty one.
  const std::string installIni =
      "[QL 7340]\r\nLoadDll32=a.dll\r\nVersion32=1.0\r\n[WT340]\r\nLoadDll32=b.dll\r\nVersion32=2.0\r\n"
      "[QL 7350]\r\nLoadDll32=c.dll\r\n";
  // r7340.dll differs from the QL730d64.dll expected in the single form, so the result shows which
  // source the library name came from.
  const std::string models = "[QL 7340]\r\nResDll=r7340.dll\r\n[WT340]\r\nResDll=rwt.dll\r\n";
  // The numbered list is followed until a number has no model for this driver: with [Models1] and
  // [Models3] only the first is registered. Quotes keep the leading blanks through the INI read,
  // so the code itself has to drop them. The result is 0 only where no model is found, and then
  // nothing is written.
  const struct {
    const char *what;
    std::string common;
    int result;
    const char *registered;
  } cases[] = {
      {"two listed models, each with its shipped resource library",
       "[Models1]\r\nVORN Office Driver=QL 7340\r\n[Models2]\r\nVORN Office Driver=WT340\r\n" + models, 1,
       "[QL 7340] LoadDll=a.dll ResDll=r7340.dll Version=1.0\n[WT340] LoadDll=b.dll ResDll=rwt.dll Version=2.0\n"},
      {"the single form takes the model's resource library",
       "[Models]\r\nVORN Office Driver=QL 7340\r\n" + models, 1,
       "[QL 7340] LoadDll=a.dll ResDll=QL730d64.dll Version=1.0\n"},
      {"a listed model after blanks", "[Models1]\r\nVORN Office Driver=\"   WT340\"\r\n" + models, 1,
       "[WT340] LoadDll=b.dll ResDll=rwt.dll Version=2.0\n"},
      {"an empty install value is not written", "[Models]\r\nVORN Office Driver=QL 7350\r\n", 1,
       "[QL 7350] LoadDll=c.dll ResDll=QL730d64.dll\n"},
      {"a list stops at its first gap",
       "[Models1]\r\nVORN Office Driver=QL 7340\r\n[Models3]\r\nVORN Office Driver=WT340\r\n" + models, 1,
       "[QL 7340] LoadDll=a.dll ResDll=r7340.dll Version=1.0\n"},
      {"only blanks are no model", "[Models]\r\nVORN Office Driver=\"    \"\r\n", 0, ""},
      {"another driver's models", "[Models1]\r\nOther Driver=QL 7340\r\n[Models]\r\nOther Driver=QL 7340\r\n", 0,
       ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Entries from the previous case would otherwise show up in the comparison.
    DeleteFileW(kRegistry);
    WriteFile(common_, c.common);
    WriteFile(install_, installIni);
    EXPECT_EQ(InstRegisterModel(context_), c.result);
    EXPECT_EQ(Registered(), c.registered);
  }
}

TEST_F(ModelRegistrationTest, ARecordedEntryIsWrittenAgainOnlyWhenItDiffersBeyondLetterCase) {
  WriteFile(common_, "[Models]\r\nVORN Office Driver=QL 7340\r\n");
  // The version ends in a letter so that all three values can differ in case alone.
  WriteFile(install_, "[QL 7340]\r\nLoadDll32=a.dll\r\nVersion32=1.0a\r\n");
  // The recorded spelling shows whether a write took place: A.DLL survives when only case differs,
  // but turns into a.dll when the version differs. One real difference therefore rewrites the
  // whole entry, not just the value that differs.
  const struct {
    const char *what, *recorded, *after;
  } cases[] = {
      {"equal", "[QL 7340]\r\nLoadDll=a.dll\r\nResDll=QL730d64.dll\r\nVersion=1.0a\r\n",
       "[QL 7340] LoadDll=a.dll ResDll=QL730d64.dll Version=1.0a\n"},
      {"letter case only", "[QL 7340]\r\nLoadDll=A.DLL\r\nResDll=ql730D64.DLL\r\nVersion=1.0A\r\n",
       "[QL 7340] LoadDll=A.DLL ResDll=ql730D64.DLL Version=1.0A\n"},
      {"another version", "[QL 7340]\r\nLoadDll=A.DLL\r\nResDll=QL730d64.dll\r\nVersion=0.9\r\n",
       "[QL 7340] LoadDll=a.dll ResDll=QL730d64.dll Version=1.0a\n"},
      {"another resource library", "[QL 7340]\r\nLoadDll=a.dll\r\nResDll=old.dll\r\nVersion=1.0a\r\n",
       "[QL 7340] LoadDll=a.dll ResDll=QL730d64.dll Version=1.0a\n"},
      {"no entry", "", "[QL 7340] LoadDll=a.dll ResDll=QL730d64.dll Version=1.0a\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(kRegistry, c.recorded);
    // The result is 1 whether or not the entry had to be written; only the file tells the two
    // apart.
    EXPECT_EQ(InstCheckModelRegistration(context_), 1);
    EXPECT_EQ(Registered(), c.after);
  }
  WriteFile(common_, "[Models1]\r\nVORN Office Driver=QL 7340\r\n");
  // The old version 0.9 forces a rewrite, this time with the model found through the numbered
  // form.
  WriteFile(kRegistry, "[QL 7340]\r\nLoadDll=a.dll\r\nResDll=QL730d64.dll\r\nVersion=0.9\r\n");
  EXPECT_EQ(InstCheckModelRegistration(context_), 1);
  EXPECT_EQ(Registered(), "[QL 7340] LoadDll=a.dll ResDll=QL730d64.dll Version=1.0a\n")
      << "a listed model is compared with the model's resource library";
  WriteFile(common_, "");
  EXPECT_EQ(InstCheckModelRegistration(context_), 0) << "no model at all";
}

TEST_F(ModelRegistrationTest, TheShippedFilesRegisterTheModelOfTheModelDriver) {
  // This test writes neither the common nor the install INI, so the expected values come from the
  // files installed with the model printer.
  HANDLE printer = OpenModelPrinter();
  ASSERT_NE(printer, nullptr);
  DriverContext *context = UiContextOpen(printer, printer, nullptr, 0, UI_KIND_SHEET);
  ASSERT_NE(context, nullptr);
  DeleteFileW(kRegistry);
  // A failed check here lets the test go on, so the context opened above is still closed at the
  // end.
  EXPECT_EQ(InstCheckModelRegistration(context), 1);
  EXPECT_EQ(Registered(), "[QL 7340] LoadDll=KT5AE140.DLL ResDll=QL730d64.dll Version=7.66\n");
  UiContextClose(context, UI_RELEASE_NOW);
}

}  // namespace
}  // namespace vorntest
