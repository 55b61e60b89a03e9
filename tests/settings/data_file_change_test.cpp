// The model's defaults come from the data file as it is when a process
// first loads the model: a data file changed by another process (a driver
// update) is seen by the first creation after it, whatever the earlier
// creations kept of the model (its image, its cache file, their defaults).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "model/model_image_cache.h"
#include "model/model_queries.h"
#include "plat/files.h"
#include "plat/machine.h"
#include "plat/memory.h"
#include "printer_fixture.h"
#include "settings/context_cache.h"
#include "settings/context_snapshot.h"
#include "settings/devmode_items.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"

namespace {

using vorntest::RunInChild;

constexpr char kPortrait[] = "*DefaultQMD_dmOrientation: IDC_ORIENTATION_RADIO_PORTRAIT";
constexpr char kLandscape[] = "*DefaultQMD_dmOrientation: IDC_ORIENTATION_RADIO_LANDSCAPE";

int RewriteDefault(const std::string &path);

class DataFileChangeTest : public vorntest::PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    printer_ = InstallPrinter(u"Data file printer");
    ASSERT_NE(printer_, nullptr);
    char16_t *dataFile = MdDataFilePath(printer_);
    ASSERT_NE(dataFile, nullptr);
    ASSERT_TRUE(plat::ToHostPath(dataFile, dataHost_));
    GlobalFree(dataFile);
  }
  // The model's default orientation option and the orientation a new
  // context holds.
  void Defaults(LONG &modelDefault, DWORD &orientation) {
    DriverContext *c = ContextCreateEx(printer_, printer_, nullptr, 0, 0, 0, nullptr);
    ASSERT_NE(c, nullptr);
    modelDefault = MdKeywordValue(dmi::Orientation, c);
    orientation = DWORD(ItemGetValue(c, dmi::Orientation));
    ContextDestroy(c, CONTEXT_DISPOSE_NOW);
  }
  // What a new process starts from: nothing of the model or the machine
  // kept in memory (the cache file beside the data file stays).
  static void AsANewProcess() {
    ContextCachePurge(TRUE);
    ContextSnapshotForgetAll();
    MdImageCacheFreeAll();
    plat::MachineReload();
  }
  // The defaults seen before and after another process changes the data
  // file, each through `defaults` (one or more creations of a process).
  void SeeAChange(const std::function<void(LONG &, DWORD &)> &defaults);
  HANDLE printer_ = nullptr;
  std::string dataHost_;
};

// Another process replaces the data file with one whose default orientation
// is landscape, dated after the cache file written from the old one.
int RewriteDefault(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  std::string text = all.str();
  const size_t at = text.find(kPortrait);
  if (at == std::string::npos) return 1;
  text.replace(at, sizeof kPortrait - 1, kLandscape);
  std::ofstream out(path + ".new", std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) return 1;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return 1;
  const timespec later[2] = {{st.st_mtim.tv_sec + 2, 0}, {st.st_mtim.tv_sec + 2, 0}};
  if (::utimensat(AT_FDCWD, (path + ".new").c_str(), later, 0) != 0) return 1;
  return std::rename((path + ".new").c_str(), path.c_str()) == 0 ? 0 : 1;
}

void DataFileChangeTest::SeeAChange(const std::function<void(LONG &, DWORD &)> &defaults) {
  LONG modelBefore = 0, modelAfter = 0, modelAgain = 0;
  DWORD before = 0, after = 0, again = 0;
  // The first creation compiles the model and writes its cache; the second,
  // as a new process, takes the model from that cache.
  defaults(modelBefore, before);
  AsANewProcess();
  defaults(modelBefore, before);
  EXPECT_EQ(before, 1u);  // portrait

  ASSERT_EQ(RunInChild([&] { return RewriteDefault(dataHost_); }), 0);
  AsANewProcess();
  defaults(modelAfter, after);
  EXPECT_NE(modelAfter, modelBefore);
  EXPECT_EQ(after, 2u);  // landscape

  // And the model cached from the new file gives the same.
  AsANewProcess();
  defaults(modelAgain, again);
  EXPECT_EQ(modelAgain, modelAfter);
  EXPECT_EQ(again, 2u);
}

TEST_F(DataFileChangeTest, AChangedDataFileIsSeenByTheFirstCreationAfterIt) {
  SeeAChange([&](LONG &model, DWORD &orientation) { Defaults(model, orientation); });
}

TEST_F(DataFileChangeTest, AChangedDataFileIsSeenDespiteTheModelsKeptDefaults) {
  // Creations that each run the defaults until the model keeps them.
  SeeAChange(
      [&](LONG &model, DWORD &orientation) {
        for (int i = 0; i < 3; ++i) {
          ContextSnapshotForgetAll();
          Defaults(model, orientation);
        }
        DriverContext *c = ContextCreateEx(printer_, printer_, nullptr, 0, 0, 0, nullptr);
        ASSERT_NE(c, nullptr);
        EXPECT_NE(MdImageDefaultsTable(c->image), nullptr);
        ContextDestroy(c, CONTEXT_DISPOSE_NOW);
      });
}

}  // namespace
