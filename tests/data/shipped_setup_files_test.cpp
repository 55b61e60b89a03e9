// The shipped defaults INI and its default settings file name files that
// ship with the driver: the default settings file, the further files each
// install brings, the presets and the quality sets, each quality set with
// its display name.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "model_file_text.h"

namespace {

using Ini = std::map<std::string, std::map<std::string, std::string>>;

// The file name of an entry ("%windir%\NAME.ext", "NAME.ext").
std::string FileName(const std::string &entry) {
  const size_t slash = entry.find_last_of('\\');
  return slash == std::string::npos ? entry : entry.substr(slash + 1);
}

bool Shipped(const std::string &name) {
  return !name.empty() && std::filesystem::exists(vorntest::ModelSourcePath("data/" + name));
}

// Entries 1 .. the count of a numbered list, each naming a shipped file.
std::vector<std::string> Listed(Ini &ini, const std::string &count, const std::string &stem) {
  std::vector<std::string> names;
  const int n = std::stoi(ini["us"][count].empty() ? "0" : ini["us"][count]);
  for (int i = 1; i <= n; ++i) {
    const std::string name = FileName(ini["us"][stem + std::to_string(i)]);
    EXPECT_TRUE(Shipped(name)) << stem << i << ": " << name;
    names.push_back(name);
  }
  return names;
}

TEST(ShippedSetupFilesTest, TheCommonIniNamesShippedFiles) {
  Ini common = vorntest::ReadSourceIni("data/KT5AE172.ini");
  EXPECT_TRUE(Shipped(common["us"]["DefaultRst"])) << common["us"]["DefaultRst"];
  EXPECT_EQ(Listed(common, "NumInstallfiles", "Installfiles").size(), 1u);
}

TEST(ShippedSetupFilesTest, TheDefaultSettingsFileListsShippedPresetsAndNamedQualitySets) {
  Ini common = vorntest::ReadSourceIni("data/KT5AE172.ini");
  Ini setup = vorntest::ReadSourceIni("data/" + common["us"]["DefaultRst"]);
  EXPECT_EQ(Listed(setup, "NumDeficonfiles", "Deficonfiles").size(), 3u);
  const std::vector<std::string> qualities = Listed(setup, "NumDefqualityfiles", "Defqualityfiles");
  ASSERT_EQ(qualities.size(), 1u);
  for (const std::string &name : qualities) {
    Ini quality = vorntest::ReadSourceIni("data/" + name);
    EXPECT_FALSE(quality["us"]["qualityname"].empty()) << name;
  }
}

}  // namespace
