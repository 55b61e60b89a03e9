// The deliverable itself: exactly the twelve entry points are visible, and
// loading and freeing it through the machine's loader runs its attach and
// detach work.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "machine_fixture.h"
#include "plat/files.h"
#include "plat/modules.h"
#include "plat/propsheet.h"

namespace vorntest {
namespace {

const std::set<std::string> kExports = {
    "DllMain",         "DrvDocumentPropertySheets", "DrvDevicePropertySheets", "DrvDocumentProperties",
    "DrvAdvancedDocumentProperties", "PrinterProperties", "DrvDocumentEvent", "DrvPrinterEvent",
    "DrvConvertDevMode", "DrvDeviceCapabilities", "DevQueryPrintEx", "DrvUpgradePrinter"};

std::set<std::string> DefinedDynamicSymbols(const std::string &path) {
  std::set<std::string> names;
  std::string command = "nm -D --defined-only '" + path + "'";
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe) return names;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    size_t space = text.rfind(' ');
    if (space == std::string::npos) continue;
    std::string name = text.substr(space + 1);
    // Version nodes of the map are not symbols.
    if (name.find('@') != std::string::npos || text[space - 1] == 'A') continue;
    names.insert(name);
  }
  pclose(pipe);
  return names;
}

using VornuiLibraryTest = MachineTest;

TEST_F(VornuiLibraryTest, ExportsExactlyTheTwelveEntryPoints) {
  EXPECT_EQ(DefinedDynamicSymbols(VORN_UI_LIBRARY_DIR "/" VORN_UI_LIBRARY_NAME), kExports);
}

TEST_F(VornuiLibraryTest, LoadsAnswersAndUnloads) {
  ASSERT_TRUE(plat::EnsureStandardDirectories());
  ASSERT_TRUE(plat::ModuleInstallComponent(VORN_UI_LIBRARY_DIR, VORN_UI_LIBRARY_NAME));
  std::u16string path = std::u16string(plat::kDriverDirectory) + u"\\";
  for (const char *c = VORN_UI_LIBRARY_NAME; *c; ++c) path += char16_t(*c);
  HMODULE module = LoadLibraryW(path.c_str());
  ASSERT_NE(module, nullptr);
  for (const std::string &name : kExports) EXPECT_NE(GetProcAddress(module, name.c_str()), nullptr) << name;
  // Entry points not filled yet answer their failure value.
  using Sheets = LONG (*)(PROPSHEETUI_INFO *, LONG_PTR);
  auto sheets = reinterpret_cast<Sheets>(GetProcAddress(module, "DrvDocumentPropertySheets"));
  ASSERT_NE(sheets, nullptr);
  EXPECT_EQ(sheets(nullptr, 0), -1);
  EXPECT_TRUE(FreeLibrary(module));
}

}  // namespace
}  // namespace vorntest
