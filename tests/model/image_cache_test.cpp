// Loading the model image: the process list, the cache file beside the data
// file and its trust rules, and a fresh compile.
#include <fstream>
#include <sstream>

#include "data/template_context.h"
#include "image_walk.h"
#include "md_fixture.h"
#include "model/md_log.h"
#include "model/model_image.h"
#include "model/model_image_cache.h"
#include "model_printer.h"
#include "plat/files.h"
#include "plat/handles.h"
#include "plat/spooler.h"
#include "settings/driver_context.h"

namespace {

using vorntest::kModelDataFile;

// The load is expected to write this file for the model printer's data file. The tests read, cut,
// patch or age it to decide whether the next load can use it or must compile again.
constexpr char16_t kCacheFile[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KT5AE100.BCS";

// Goes through the host path and a plain stream. A path that cannot be mapped and a file that
// cannot be opened both give an empty string, so a missing file looks like an empty one.
std::string ReadAll(LPCWSTR path) {
  std::string host;
  if (!plat::ToHostPath(path, host)) return {};
  std::ifstream in(host, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// CREATE_ALWAYS empties an existing file first, so shorter contents leave no tail of the old ones.
// A short write counts as failure.
bool WriteAll(LPCWSTR path, const std::string &bytes) {
  HANDLE f = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(f, bytes.data(), DWORD(bytes.size()), &written, nullptr);
  CloseHandle(f);
  return ok && written == bytes.size();
}

bool Exists(LPCWSTR path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

// Moves a file's last-write time by whole seconds.
void ShiftTime(LPCWSTR path, int seconds) {
  HANDLE f = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // A failed ASSERT returns from this helper only; the calling test goes on.
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  FILETIME t{};
  ASSERT_TRUE(GetFileTime(f, nullptr, nullptr, &t));
  // FILETIME counts units of 100 ns, so one second is 10,000,000 of them. Both halves are joined
  // first so that a carry or borrow passes between them. A negative shift wraps modulo 2^64 and so
  // subtracts: -60 takes off 600,000,000 units.
  uint64_t v = (uint64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime) + int64_t(seconds) * 10000000;
  t.dwLowDateTime = DWORD(v);
  t.dwHighDateTime = DWORD(v >> 32);
  ASSERT_TRUE(SetFileTime(f, nullptr, nullptr, &t));
  CloseHandle(f);
}

// Folds the walk's sum and its two counts into one number for comparing models across loads. The
// counts get different weights, so one keyword more and one entry less do not cancel out.
uint64_t WalkSum(const ModelImage *image) {
  mdtest::ImageWalk walk;
  walk.Image(image);
  return walk.sum + uint64_t(walk.keywords) * 1000003 + uint64_t(walk.entries) * 7919;
}

class ImageCacheTest : public vorntest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    // The process list outlives a single test, so it is emptied here; otherwise a first Load could
    // return an image listed by an earlier test.
    MdImageCacheFreeAll();
    MdLogClear();
    printer_ = vorntest::OpenModelPrinter();
    ASSERT_NE(printer_, nullptr);
    // The context keeps a pointer to the constants, so they are copied into a member that lives as
    // long as the fixture.
    constants_ = *CfgGetTemplateContext()->modelConstants;
    context_.printer = context_.printer2 = printer_;
    context_.constants = &constants_;
  }
  void TearDown() override {
    MdImageCacheFreeAll();
    MachineTest::TearDown();
  }
  const ModelImage *Load() { return MdImageLoad(&context_); }
  // Loads in a fresh process list (as a second process would).
  const ModelImage *Reload() {
    // Pointers from an earlier Load must not be used after this. The tests take WalkSum or the
    // cache bytes before they call Reload.
    MdImageCacheFreeAll();
    return Load();
  }
  // Finds a case-sensitive part of any one line logged since SetUp cleared the log.
  bool LogSays(const std::string &words) {
    for (const std::string &line : MdLogLines())
      if (line.find(words) != std::string::npos) return true;
    return false;
  }

  HANDLE printer_ = nullptr;
  ModelConstants constants_{};
  DriverContext context_{};
};

TEST(ImageCachePath, ReplacesTheFileNamesExtension) {
  struct Case {
    const char16_t *data;
    const char16_t *cache;
  };
  const Case cases[] = {
      {u"C:\\d\\KT5AE100.VRD", u"C:\\d\\KT5AE100.BCS"},
      {u"C:\\d\\KT5AE100", u"C:\\d\\KT5AE100.BCS"},
      {u"C:\\d\\a.b.c", u"C:\\d\\a.b.BCS"},
      // A '.' in a folder name is no extension of the file.
      {u"C:\\dir.x\\MODEL", u"C:\\dir.x\\MODEL.BCS"},
  };
  for (const Case &c : cases) {
    char16_t out[264];
    ASSERT_TRUE(MdImageCachePath(out, c.data));
    EXPECT_EQ(std::u16string(out), c.cache);
  }
  // 3 + 300 characters do not fit the 264-unit buffer; the call must refuse the path, not cut it
  // short.
  std::u16string tooLong = u"C:\\" + std::u16string(300, u'a');
  char16_t out[264];
  EXPECT_FALSE(MdImageCachePath(out, tooLong.c_str()));
}

TEST_F(ImageCacheTest, FirstLoadCompilesAndWritesTheCacheSecondUsesTheList) {
  const ModelImage *image = Load();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(std::u16string(image->fileVersion), u"7.66");
  ASSERT_TRUE(Exists(kCacheFile));
  // The cache file is exactly the image's length, with nothing added before or after it.
  EXPECT_EQ(ReadAll(kCacheFile).size(), image->length);
  // No temporary file is left beside the cache.
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KT5AE100.BCS~*", &found);
  EXPECT_EQ(find, INVALID_HANDLE_VALUE);
  if (find != INVALID_HANDLE_VALUE) FindClose(find);
  // The second load takes the listed image without touching the disk.
  ASSERT_TRUE(DeleteFileW(kModelDataFile));
  // Getting the same pointer back is the proof: an image read or compiled again would be a
  // separate block.
  EXPECT_EQ(Load(), image);
}

TEST_F(ImageCacheTest, ASecondProcessLoadsTheSameModelFromTheCache) {
  const ModelImage *image = Load();
  ASSERT_NE(image, nullptr);
  uint64_t expected = WalkSum(image);
  // The child reports through its exit code: 2 if the data file could not be rewritten, 3 if the
  // load failed, 4 if the model differs.
  int rc = vorntest::RunInChild([&]() {
    MdImageCacheFreeAll();
    // A data file that compiles to nothing but keeps its version and an
    // older time: only the cache can give the model now.
    if (!WriteAll(kModelDataFile, "*FileVersion: 7.66\n")) return 2;
    ShiftTime(kModelDataFile, -60);
    const ModelImage *loaded = MdImageLoad(&context_);
    if (loaded == nullptr) return 3;
    return WalkSum(loaded) == expected ? 0 : 4;
  });
  EXPECT_EQ(rc, 0);
}

TEST_F(ImageCacheTest, ATruncatedCacheIsIgnoredAndRewritten) {
  const ModelImage *image = Load();
  ASSERT_NE(image, nullptr);
  uint64_t expected = WalkSum(image);
  std::string cache = ReadAll(kCacheFile);
  // The cuts drop the last byte, leave just the 16280-byte header, and end inside the header.
  for (size_t cut : {cache.size() - 1, size_t(16280), size_t(100)}) {
    ASSERT_TRUE(WriteAll(kCacheFile, cache.substr(0, cut)));
    const ModelImage *again = Reload();
    ASSERT_NE(again, nullptr) << cut;
    EXPECT_EQ(WalkSum(again), expected) << cut;
    // Compiling the same data file again must give the same bytes, so the rewritten cache equals
    // the first one.
    EXPECT_EQ(ReadAll(kCacheFile), cache) << cut;
  }
}

TEST_F(ImageCacheTest, ADamagedCacheIsDeletedAndRebuilt) {
  const ModelImage *image = Load();
  ASSERT_NE(image, nullptr);
  uint64_t expected = WalkSum(image);
  std::string cache = ReadAll(kCacheFile);
  std::string damaged = cache;
  // The keyword list now starts beyond the end of the file.
  uint64_t beyond = damaged.size() + 64;
  // Bytes 40 to 47 hold the offset of the first keyword. The file's size and version stay right,
  // so only the check of the references can find this damage.
  std::memcpy(&damaged[40], &beyond, 8);
  ASSERT_TRUE(WriteAll(kCacheFile, damaged));
  const ModelImage *again = Reload();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(WalkSum(again), expected);
  EXPECT_TRUE(LogSays("damaged cache"));
  EXPECT_EQ(ReadAll(kCacheFile), cache);
}

TEST_F(ImageCacheTest, ACacheOfAnotherFileVersionIsDeletedAndRebuilt) {
  ASSERT_NE(Load(), nullptr);
  std::string cache = ReadAll(kCacheFile);
  std::string other = cache;
  // The image begins with its version as UTF-16 text, so byte 0 is the low byte of the first
  // digit.
  other[0] = '9';  // "9.66"
  ASSERT_TRUE(WriteAll(kCacheFile, other));
  const ModelImage *again = Reload();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(std::u16string(again->fileVersion), u"7.66");
  EXPECT_EQ(ReadAll(kCacheFile), cache);
}

TEST_F(ImageCacheTest, ATouchedDataFileMakesTheCacheStale) {
  ASSERT_NE(Load(), nullptr);
  // A newer data file with one keyword less: the stale cache must not win.
  std::string text = ReadAll(kModelDataFile);
  ASSERT_TRUE(WriteAll(kModelDataFile, text + "*OpenUI *QMD_dmOrientation 7: PickOne\n*CloseUI\n"));
  // Makes the data file clearly newer than the cache, even if both were written within the same
  // clock tick.
  ShiftTime(kModelDataFile, 60);
  const ModelImage *again = Reload();
  ASSERT_NE(again, nullptr);
  mdtest::ImageWalk before, after;
  // This compile goes straight to the data file, past list and cache, and so gives an independent
  // keyword count to expect.
  MdCompileState *state = MdCompileFile(kModelDataFile);
  ASSERT_NE(state, nullptr);
  int keywords = 0;
  for (MdKeyword *k = state->header->keywords; k; k = k->next) ++keywords;
  MdCompileStateFree(state);
  after.Image(again);
  EXPECT_EQ(after.keywords, keywords);
}

TEST_F(ImageCacheTest, AnotherDataFileVersionCompilesEveryTimeAndWritesNoCache) {
  ASSERT_NE(Load(), nullptr);
  ASSERT_TRUE(Exists(kCacheFile));
  std::string text = ReadAll(kModelDataFile);
  size_t at = text.find("*FileVersion: 7.66");
  ASSERT_NE(at, std::string::npos);
  // 18 is the length of the text found, so only the last digit changes and the file keeps its
  // size.
  text.replace(at, 18, "*FileVersion: 7.67");
  ASSERT_TRUE(WriteAll(kModelDataFile, text));
  ShiftTime(kCacheFile, 60);  // the cache passes the time and length checks
  const ModelImage *again = Reload();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(std::u16string(again->fileVersion), u"7.67");
  EXPECT_FALSE(Exists(kCacheFile));
  // With the old cache gone, this load has to compile again, and it must still leave no cache
  // behind.
  ASSERT_NE(Reload(), nullptr);
  EXPECT_FALSE(Exists(kCacheFile));
}

TEST_F(ImageCacheTest, AMissingDataFileFailsTheLoadAndTheContext) {
  ASSERT_TRUE(DeleteFileW(kModelDataFile));
  EXPECT_EQ(Load(), nullptr);
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<LPWSTR>(u"Model Printer");
  info.pDriverName = const_cast<LPWSTR>(vorntest::kModelDriverName);
  EXPECT_EQ(ContextCreateEx(printer_, printer_, nullptr, 0, 0, 0, &info), nullptr);
  // A printer handle without a driver data file fails the same way.
  context_.printer2 = nullptr;
  // The printer member is still set, so this shows that the data file is looked up through
  // printer2.
  EXPECT_EQ(Load(), nullptr);
  EXPECT_TRUE(LogSays("no data file"));
}

TEST_F(ImageCacheTest, DataFilesOfTheSameNameInTwoFoldersKeepTheirOwnModels) {
  ASSERT_TRUE(plat::CreateDirectories(u"C:\\Other\\Drv"));
  // A model of one keyword under the same file name; the keyword counts below tell the two models
  // apart.
  ASSERT_TRUE(WriteAll(u"C:\\Other\\Drv\\KT5AE100.VRD", "*FileVersion: 7.66\n*OpenUI *QMD_dmOrientation: PickOne\n*CloseUI\n"));
  plat::DriverSpec driver;
  driver.name = u"Other Driver";
  driver.driverPath = u"vorngr.dll";
  driver.dataFile = u"C:\\Other\\Drv\\KT5AE100.VRD";
  ASSERT_EQ(plat::SpoolerInstallDriver(driver), ERROR_SUCCESS);
  plat::PrinterSpec spec;
  spec.name = u"Other Printer";
  spec.driver.name = u"Other Driver";
  ASSERT_EQ(plat::SpoolerInstallPrinter(spec), ERROR_SUCCESS);
  HANDLE other = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Other Printer"), &other, nullptr));

  const ModelImage *first = Load();
  DriverContext otherContext = context_;
  otherContext.printer = otherContext.printer2 = other;
  const ModelImage *second = MdImageLoad(&otherContext);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  mdtest::ImageWalk a, b;
  a.Image(first);
  b.Image(second);
  EXPECT_GT(a.keywords, 100);
  EXPECT_EQ(b.keywords, 1);
  // The same path written another way finds the listed image.
  EXPECT_EQ(MdImageListFind(u"c:\\OTHER\\drv\\.\\kt5ae100.vrd"), second);
  ClosePrinter(other);
}

TEST_F(ImageCacheTest, ContextsOfOnePrinterShareTheImage) {
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<LPWSTR>(u"Model Printer");
  info.pDriverName = const_cast<LPWSTR>(vorntest::kModelDriverName);
  DriverContext *a = ContextCreateEx(printer_, printer_, nullptr, 0x800 | 1, 0, 0, &info);
  ASSERT_NE(a, nullptr);
  // The flags differ from the first context's, yet both must point to the same image.
  DriverContext *b = ContextCreateEx(printer_, printer_, nullptr, 1, 0, 0, &info);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->image, b->image);
  EXPECT_NE(MdUiResDllName(a), nullptr);
  ContextDestroy(a, CONTEXT_DISPOSE_NOW);
  ContextDestroy(b, CONTEXT_DISPOSE_NOW);
}

}  // namespace
