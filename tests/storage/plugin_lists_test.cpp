// Registered plug-ins of a category from the registry and VORNPLUG.ini, and
// the printer's WexelUI set-up.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "plat/files.h"
#include "plat/profile_ini.h"
#include "plat/registry.h"
#include "plat/wstr.h"
#include "printer_fixture.h"
#include "settings/driver_context.h"
#include "storage/plugin_lists.h"
#include "storage/printer_data.h"

namespace {

constexpr char kDir[] = "C:\\Windows\\System32\\spool\\drivers\\x64\\3";
constexpr char kCategory[] = "iVORNFilter";

struct Reg {
  std::string id;
  std::optional<std::string> name;
  std::optional<std::string> path;
  std::optional<DWORD> forceRaw;
  std::optional<DWORD> perPrinter;
};

// What one entry holds; "(none)" for a missing text.
struct Seen {
  std::string id, name, path;
  DWORD forceRaw, perPrinter;
  bool operator==(const Seen &) const = default;
};

std::ostream &operator<<(std::ostream &os, const Seen &s) {
  return os << "{" << s.id << ", " << s.name << ", " << s.path << ", " << s.forceRaw << ", " << s.perPrinter << "}";
}

const std::string kNone = "(none)";

class PluginListTest : public vorntest::PrinterTest {
 protected:
  void Register(const std::string &category, const Reg &r) {
    std::string path = "Software\\TAVEN\\VornPlugins\\" + category + "\\" + r.id;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, plat::W(path).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    auto text = [&](LPCWSTR value, const std::optional<std::string> &t) {
      if (!t) return;
      WString w = plat::W(*t);
      RegSetValueExW(key, value, 0, REG_SZ, reinterpret_cast<const BYTE *>(w.c_str()),
                     DWORD((w.size() + 1) * sizeof(char16_t)));
    };
    auto number = [&](LPCWSTR value, const std::optional<DWORD> &n) {
      if (n) RegSetValueExW(key, value, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&*n), sizeof(DWORD));
    };
    text(u"Name", r.name);
    text(u"InstallPath", r.path);
    number(u"ForceRAW", r.forceRaw);
    number(u"PerPrinter", r.perPrinter);
    RegCloseKey(key);
  }
  void WriteIni(const std::string &text) { WriteFile(plat::W(std::string(kDir) + "\\VORNPLUG.ini"), text); }

  // The list as records, or nullopt when PluginListLoad gives none.
  std::optional<std::vector<Seen>> Load(const char *category = kCategory) {
    PluginList *list = PluginListLoad(category, kDir);
    if (!list) return std::nullopt;
    std::vector<Seen> seen;
    for (DWORD i = 0; i < list->count; ++i) {
      const PluginEntry &e = *list->entries[i];
      seen.push_back({e.id, e.Name ? e.Name : kNone, e.installPath ? e.installPath : kNone, e.ForceRAW, e.PerPrinter});
    }
    PluginListFree(list);
    return seen;
  }
  static std::string InDir(const std::string &rest) { return std::string(kDir) + "\\" + rest; }
};

TEST_F(PluginListTest, NothingRegisteredGivesNoList) {
  EXPECT_EQ(Load(), std::nullopt);
  WriteIni("[iVORNFilter]\r\nCount=2\r\nPluginID0=\r\n");
  Register("WexelUI", {"other.category"});
  EXPECT_EQ(Load(), std::nullopt);
  PluginListFree(nullptr);
  PluginIdListFree(nullptr);
}

TEST_F(PluginListTest, RegistryEntriesComeFirstAndWinOverTheIniFile) {
  Register(kCategory, {"org.b.filter", "Filter B", InDir("b.dll"), 1, 2});
  Register(kCategory, {"org.a.filter", std::nullopt, std::nullopt, std::nullopt, 7});
  WriteIni(
      "[iVORNFilter]\r\nCount=3\r\nPluginID0=org.c.filter\r\nPluginID1=ORG.B.FILTER\r\nPluginID2=org.d.filter\r\n"
      "[ORG.B.FILTER]\r\nName=From the file\r\nInstallPath=file.dll\r\nForceRAW=9\r\n"
      "[org.c.filter]\r\nName=Filter C\r\nInstallPath=plug\\c.dll\r\nForceRAW=1\r\nPerPrinter=0x10\r\n");
  std::vector<Seen> want = {
      {"org.a.filter", kNone, kNone, 0, 7},
      {"org.b.filter", "Filter B", InDir("b.dll"), 1, 2},
      {"org.c.filter", "Filter C", InDir("plug\\c.dll"), 1, 16},
      // No section of its own: an empty name, the driver directory as path.
      {"org.d.filter", "", InDir(""), 0, 0},
  };
  EXPECT_EQ(Load(), want);
}

TEST_F(PluginListTest, IniIdsAreReadFromIndexZeroAndEmptyKeysAreGaps) {
  WriteIni("[iVORNFilter]\r\nCount=5\r\nPluginID0=first\r\nPluginID1=\r\nPluginID3=fourth\r\nPluginID5=beyond\r\n");
  auto seen = Load();
  ASSERT_TRUE(seen);
  ASSERT_EQ(seen->size(), 2u);
  EXPECT_EQ((*seen)[0].id, "first");
  EXPECT_EQ((*seen)[1].id, "fourth");

  for (const char *count : {"0", "-1", "x"}) {
    WriteIni(std::string("[iVORNFilter]\r\nCount=") + count + "\r\nPluginID0=first\r\n");
    EXPECT_EQ(Load(), std::nullopt) << count;
  }
}

// The ids as a read of "PluginID<n>" for each index below the count finds
// them: what the list gives for any file whose count is not absurd.
std::vector<std::string> IdsByIndex(const char *category) {
  const std::string file = std::string(kDir) + "\\VORNPLUG.ini";
  const WString wideFile = plat::W(file), section = plat::W(category);
  const int count = int(GetPrivateProfileIntW(section.c_str(), u"Count", 0, wideFile.c_str()));
  std::vector<std::string> ids;
  for (int i = 0; i < count; ++i) {
    const WString key = plat::W("PluginID" + std::to_string(i));
    char16_t id[300] = {};
    const DWORD n = GetPrivateProfileStringW(section.c_str(), key.c_str(), u"", id, 300, wideFile.c_str());
    if (n == 0 || n > 250) continue;
    std::string ansi;
    for (const char16_t *c = id; *c; ++c) ansi += char(*c);
    ids.push_back(ansi);
  }
  return ids;
}

TEST_F(PluginListTest, IdsComeFromTheKeysThereAsAReadByIndexFindsThem) {
  const std::string files[] = {
      "[iVORNFilter]\r\nCount=3\r\nPluginID0=a\r\nPluginID1=b\r\nPluginID2=c\r\n",
      // Keys out of order, beyond the count, in other cases, with blanks.
      "[iVORNFilter]\r\nPluginID2=c\r\nCount=4\r\npluginid0=a\r\nPLUGINID3 = d\r\nPluginID4=e\r\nPluginID1=\r\n",
      // Leading zeros and signs name no index; the first of two keys wins.
      "[iVORNFilter]\r\nCount=12\r\nPluginID01=x\r\nPluginID+2=y\r\nPluginID-0=z\r\nPluginID10=j\r\n"
      "PluginID10=k\r\npluginID11=l\r\nPluginID=m\r\nPluginIDx=n\r\nPluginID0=a\r\n",
      // Two sections of the name: the first decides, as for any read.
      "[iVORNFilter]\r\nCount=2\r\nPluginID1=b\r\n[Other]\r\nPluginID0=o\r\n[iVORNFilter]\r\nPluginID0=late\r\n",
      // A text over 250 characters is left out.
      ("[iVORNFilter]\r\nCount=3\r\nPluginID0=" + std::string(251, 'x') + "\r\nPluginID2=" + std::string(250, 'y') +
       "\r\n"),
      "[iVORNFilter]\r\nCount=-3\r\nPluginID0=a\r\n",
      "[iVORNFilter]\r\nCount=0x3\r\nPluginID0=a\r\nPluginID2=c\r\n",
      "[iVORNFilter]\r\nCount=2000\r\nPluginID1999=last\r\nPluginID2000=past\r\nPluginID7=seven\r\n",
  };
  for (const std::string &file : files) {
    SCOPED_TRACE(file);
    WriteIni(file);
    const std::vector<std::string> want = IdsByIndex(kCategory);
    std::vector<std::string> got;
    if (auto seen = Load())
      for (const Seen &s : *seen) got.push_back(s.id);
    EXPECT_EQ(got, want);
  }
}

// A count of two thousand million with a few keys lists those keys (and
// answers at once: a read per index would take hours).
TEST_F(PluginListTest, AHugeCountListsTheKeysThere) {
  WriteIni("[iVORNFilter]\r\nCount=2147483647\r\nPluginID2147483646=last\r\nPluginID5=five\r\n"
           "PluginID2147483647=past\r\nPluginID99999999999=far\r\n");
  auto seen = Load();
  ASSERT_TRUE(seen);
  ASSERT_EQ(seen->size(), 2u);
  EXPECT_EQ((*seen)[0].id, "five");
  EXPECT_EQ((*seen)[1].id, "last");
}

TEST_F(PluginListTest, TextLimitsOfBothSources) {
  const std::string n250(250, 'n'), n251(251, 'n');
  // The registry keeps texts shorter than 252 bytes with their terminator.
  Register(kCategory, {"reg.short", n250, InDir(std::string(200, 'p'))});
  Register(kCategory, {"reg.long", n251, InDir(std::string(240, 'p'))});
  // A subkey name of more than 250 characters is no id.
  Register(kCategory, {std::string(251, 'k'), "too long"});
  WriteIni("[iVORNFilter]\r\nCount=4\r\nPluginID0=ini.short\r\nPluginID1=ini.long\r\nPluginID2=" +
           std::string(251, 'i') + "\r\nPluginID3=ini.path\r\n[ini.short]\r\nName=" + n250 + "\r\n[ini.long]\r\nName=" +
           n251 + "\r\nInstallPath=" + std::string(251, 'p') + "\r\n[ini.path]\r\nInstallPath=" +
           std::string(250, 'p') + "\r\n");
  auto seen = Load();
  ASSERT_TRUE(seen);
  std::vector<Seen> want = {
      {"reg.long", kNone, kNone, 0, 0},
      {"reg.short", n250, InDir(std::string(200, 'p')), 0, 0},
      {"ini.short", n250, InDir(""), 0, 0},
      {"ini.long", kNone, kNone, 0, 0},
      // Within 250 characters, but the whole path would pass the path limit.
      {"ini.path", "", kNone, 0, 0},
  };
  EXPECT_EQ(*seen, want);
}

TEST_F(PluginListTest, RegistryLimitCountsBytesOfTheCodePage) {
  SetMachine([](plat::MachineProfile &m) { m.ansiCodePage = 932; });
  std::string kana;  // U+30A2, two bytes in code page 932
  for (int i = 0; i < 125; ++i) kana += "\u30a2";
  Register(kCategory, {"a.fits", kana});             // 250 bytes and the terminator
  Register(kCategory, {"b.too.long", kana + "\u30a2"});  // 252 bytes and the terminator
  WriteIni("[iVORNFilter]\r\nCount=1\r\nPluginID0=c.ini\r\n");
  // Written in the machine's code page.
  WString ini = plat::W(std::string(kDir) + "\\VORNPLUG.ini");
  ASSERT_TRUE(WritePrivateProfileStringW(u"c.ini", u"Name", plat::W(kana + "\u30a2").c_str(), ini.c_str()));
  PluginList *list = PluginListLoad(kCategory, kDir);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count, 3u);
  ASSERT_NE(list->entries[0]->Name, nullptr);
  EXPECT_EQ(std::strlen(list->entries[0]->Name), 250u);
  EXPECT_EQ(list->entries[1]->Name, nullptr);
  // The file's limit is in characters: 126 of them are kept, in 252 bytes.
  ASSERT_NE(list->entries[2]->Name, nullptr);
  EXPECT_EQ(std::strlen(list->entries[2]->Name), 252u);
  EXPECT_EQ(static_cast<unsigned char>(list->entries[2]->Name[0]), 0x83u);
  PluginListFree(list);
}

TEST_F(PluginListTest, InstallPathsStayInsideTheDriverDirectory) {
  struct Case {
    const char *relative;
    bool kept;
  } cases[] = {
      {"plug.dll", true},
      {"sub\\plug.dll", true},
      {"..\\plug.dll", false},
      {"sub\\..\\..\\plug.dll", false},
      {"sub\\. .\\plug.dll", false},
      {"sub/../../plug.dll", false},
      {"C:\\Temp\\plug.dll", false},
      {"\\\\server\\share\\plug.dll", true},  // empty folders stay where they are
      {"..", false},
  };
  for (const Case &c : cases) {
    WriteIni(std::string("[iVORNFilter]\r\nCount=1\r\nPluginID0=p\r\n[p]\r\nInstallPath=") + c.relative + "\r\n");
    auto seen = Load();
    ASSERT_TRUE(seen) << c.relative;
    EXPECT_EQ((*seen)[0].path, c.kept ? InDir(c.relative) : kNone) << c.relative;
  }

  struct FullCase {
    std::string path;
    bool kept;
  } full[] = {
      {InDir("plug.dll"), true},
      {"c:\\WINDOWS\\system32\\SPOOL\\drivers\\x64\\3\\plug.dll", true},
      {InDir("..\\plug.dll"), false},
      {"C:\\Windows\\System32\\spool\\drivers\\x64\\30\\plug.dll", false},
      {"C:\\Temp\\plug.dll", false},
      {"plug.dll", false},
      {"\\\\server\\share\\plug.dll", false},
  };
  for (const FullCase &c : full) {
    Register(kCategory, {"r", std::nullopt, c.path});
    auto seen = Load();
    ASSERT_TRUE(seen) << c.path;
    EXPECT_EQ((*seen)[0].path, c.kept ? c.path : kNone) << c.path;
  }
}

// Another process's change to a registration or to the file, each made
// after the list was last read and its files had settled (the state in
// which the last read is given again).
TEST_F(PluginListTest, AListReadAgainSeesEveryChangeSinceTheLastRead) {
  const WString ini = plat::W(InDir("VORNPLUG.ini"));
  const auto setName = [](const char *id, const char16_t *name) {
    HKEY key = nullptr;
    const WString path = plat::W(std::string("Software\\TAVEN\\VornPlugins\\") + kCategory + "\\" + id);
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
      return 1;
    const WString text = name;
    const LONG rc = RegSetValueExW(key, u"Name", 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()),
                                   DWORD((text.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? 0 : 1;
  };
  const auto setIni = [&](const char16_t *key, const char16_t *value) {
    return WritePrivateProfileStringW(u"iVORNFilter", key, value, ini.c_str()) ? 0 : 1;
  };
  struct Case {
    const char *name;
    std::function<int()> change;  // in another process
    std::vector<Seen> want;
  } cases[] = {
      {"the file made", [&] { return setIni(u"Count", u"1") | setIni(u"PluginID0", u"org.f.filter"); },
       {{"org.a.filter", "Filter A", kNone, 0, 0}, {"org.f.filter", "", InDir(""), 0, 0}}},
      {"a registration added", [&] { return setName("org.b.filter", u"Filter B"); },
       {{"org.a.filter", "Filter A", kNone, 0, 0},
        {"org.b.filter", "Filter B", kNone, 0, 0},
        {"org.f.filter", "", InDir(""), 0, 0}}},
      {"the file rewritten", [&] { return setIni(u"PluginID0", u"org.g.filter"); },
       {{"org.a.filter", "Filter A", kNone, 0, 0},
        {"org.b.filter", "Filter B", kNone, 0, 0},
        {"org.g.filter", "", InDir(""), 0, 0}}},
      {"a registration renamed", [&] { return setName("org.a.filter", u"Filter A2"); },
       {{"org.a.filter", "Filter A2", kNone, 0, 0},
        {"org.b.filter", "Filter B", kNone, 0, 0},
        {"org.g.filter", "", InDir(""), 0, 0}}},
  };
  Register(kCategory, {"org.a.filter", "Filter A"});
  std::vector<Seen> last = {{"org.a.filter", "Filter A", kNone, 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    ASSERT_EQ(Load(), last);  // read, then given again from what was read
    ASSERT_EQ(Load(), last);
    ASSERT_EQ(vorntest::RunInChild(c.change), 0);
    EXPECT_EQ(Load(), c.want);
    last = c.want;
  }
}

TEST_F(PluginListTest, UsersWithoutAdministrationRightsSeeTheRegistryPlugins) {
  Register(kCategory, {"org.a.filter", "A"});
  SetMachine([](plat::MachineProfile &m) { m.administrator = false; });
  auto seen = Load();
  ASSERT_TRUE(seen);
  ASSERT_EQ(seen->size(), 1u);
  EXPECT_EQ((*seen)[0].name, "A");
}

class WexelUiTest : public PluginListTest {
 protected:
  void SetUp() override {
    PluginListTest::SetUp();
    printer = InstallPrinter(u"Office");
    context = MakeContext(printer);
  }
  void SetIds(DWORD count, const std::vector<std::optional<std::string>> &ids) {
    PrnDataSetTyped(printer, &count, sizeof count, REG_DWORD, u"PluginIDCount");
    for (size_t i = 0; i < ids.size(); ++i) {
      if (!ids[i]) continue;
      WString w = plat::W(*ids[i]);
      WString key = u"PluginID" + plat::W(std::to_string(i));
      PrnDataSetTyped(printer, w.c_str(), DWORD((w.size() + 1) * 2), REG_SZ, key.c_str());
    }
  }
  HANDLE printer = nullptr;
  DriverContext *context = nullptr;
};

TEST_F(WexelUiTest, PrinterIdsDecideWhetherThePrinterIsSetUp) {
  EXPECT_EQ(PluginHasWexelUI(context), 0);  // no count
  EXPECT_EQ(PluginHasWexelUI(nullptr), 0);
  const std::string wexel = kWexelUiPluginId;
  std::string upper = wexel;
  for (char &c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  struct Case {
    DWORD count;
    std::vector<std::optional<std::string>> ids;
    int want;
  } cases[] = {
      {2, {"org.other", wexel}, 1},
      {1, {"org.other", wexel}, 0},         // beyond the count
      {3, {"org.other", std::nullopt, wexel}, 0},  // the missing index 1 ends the search
      {1, {upper}, 0},                      // the comparison keeps case
      {0, {wexel}, 0},
  };
  int n = 0;
  for (const Case &c : cases) {
    printer = InstallPrinter(u"Office " + plat::W(std::to_string(++n)));
    context = MakeContext(printer);
    SetIds(c.count, c.ids);
    EXPECT_EQ(PluginHasWexelUI(context), c.want) << n;
  }
}

TEST_F(WexelUiTest, InstallPathOfTheRegisteredPlugin) {
  char buffer[260] = "untouched";
  EXPECT_FALSE(PluginGetWexelUiPath(context, buffer, sizeof buffer));

  // Another plug-in of the category does not count; the id matches without case.
  WriteIni("[WexelUI]\r\nCount=2\r\nPluginID0=org.other\r\nPluginID1=COM.TAVEN.VORNDRIVER.WEXELUI\r\n"
           "[org.other]\r\nInstallPath=other.dll\r\n"
           "[COM.TAVEN.VORNDRIVER.WEXELUI]\r\nInstallPath=wexel\\ui.dll\r\n");
  EXPECT_TRUE(PluginGetWexelUiPath(context, buffer, sizeof buffer));
  EXPECT_STREQ(buffer, InDir("wexel\\ui.dll").c_str());
  EXPECT_TRUE(PluginGetWexelUiPath(context, nullptr, 0));

  // A buffer too small for the path is not filled with part of it.
  char small[16] = "untouched";
  EXPECT_FALSE(PluginGetWexelUiPath(context, small, sizeof small));
  EXPECT_STREQ(small, "");

  // The registry's entry comes first and has no install path.
  Register("WexelUI", {kWexelUiPluginId, "Toolbar"});
  EXPECT_FALSE(PluginGetWexelUiPath(context, buffer, sizeof buffer));
}

}  // namespace
