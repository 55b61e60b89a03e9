// Binding the stream to the output library, through the filter plug-in or
// not, and the document and page calls, against the built components.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "gr_device_fixture.h"
#include "output_binding.h"
#include "plat/environment.h"
#include "plat/files.h"
#include "plat/machine.h"
#include "plat/memory.h"
#include "plat/modules.h"
#include "plat/spooler.h"
#include "printer_fixture.h"
#include "sample_job.h"
#include "storage/plugin_lists.h"

namespace {

using Bytes = std::vector<uint8_t>;

const WString kDriverDir = plat::kDriverDirectory;
const WString kOutputLib = kDriverDir + u"\\Kt5ac124.dll";
// The same folder as kDriverDir in single-byte form, because filter install paths and the names
// passed to the filter are ANSI strings. The two must be kept in step.
const char kDriverDirAnsi[] = "C:\\Windows\\System32\\spool\\drivers\\x64\\3";

// Makes a copy in a GlobalAlloc block of its own, since the list it goes into is later released by
// PluginListFree and not by the test.
LPSTR Ansi(const std::string &s) {
  auto *p = static_cast<LPSTR>(GlobalAlloc(GPTR, s.size() + 1));
  std::memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

// A filter list as the plug-in loader gives it; entries without a path
// have none.
PluginList *Filters(std::initializer_list<const char *> paths) {
  // GPTR gives zeroed memory, and the code relies on it: count starts at 0 and serves as the next
  // index and as the number in the id, and an entry without a path keeps a null installPath.
  // Strings are copied, so callers may pass the c_str() of a temporary.
  auto *list = static_cast<PluginList *>(GlobalAlloc(GPTR, sizeof(PluginList)));
  list->entries = static_cast<PluginEntry **>(GlobalAlloc(GPTR, paths.size() * sizeof(PluginEntry *)));
  for (const char *path : paths) {
    auto *e = static_cast<PluginEntry *>(GlobalAlloc(GPTR, sizeof(PluginEntry)));
    e->id = Ansi("filter" + std::to_string(list->count));
    if (path) e->installPath = Ansi(path);
    list->entries[list->count++] = e;
  }
  return list;
}

class OutputBindingTest : public vorntest::PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    printer_ = InstallPrinter(u"Bind Printer");
    ASSERT_TRUE(plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "Kt5ac124.dll"));
    ASSERT_TRUE(plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "VORNFLT1.DLL"));
    // Held so that its call log outlives the binding's unload.
    library_ = LoadLibraryW(kOutputLib.c_str());
    ASSERT_NE(library_, nullptr);
    // The log belongs to the loaded library and may still hold calls from an earlier test, so it
    // is emptied before the first binding.
    CallLog(true);
    device_ = grtest::MakeDevice(nullptr);
    device_->Printer = printer_;
    device_->OutputLibName = u"Kt5ac124.dll";
  }
  void TearDown() override {
    // The binding may have replaced or dropped these pointers, so whatever the device holds now is
    // released. A test that frees the lists itself must set both to null first.
    PluginListFree(device_->FilterList);
    PluginIdListFree(device_->FilterNames);
    grtest::FreeDevice(device_);
    // Failure switches outlast the test that set them, and a failed ASSERT leaves a test before
    // its own reset. Turning off each pair here keeps the next test from starting with a refusing
    // component.
    for (const char *c : {"Kt5ac124", "VORNFLT1"})
      for (const char *p : {"shortwrite", "refusewrite", "nointerface", "open", "endpage"})
        plat::ComponentSetFailure(c, p, false);
    // Null when a test has already let the library go to put another in its place.
    if (library_) FreeLibrary(library_);
    PrinterTest::TearDown();
  }

  // Asks the library for the calls it recorded, one per line, and empties the log if told to. It
  // goes through the handle held since SetUp, so it still works after GrOutputEndDoc has dropped
  // the binding's own library.
  std::string CallLog(bool clear = false) {
    using LogProc = DWORD (*)(char *, DWORD, BOOL);
    auto log = reinterpret_cast<LogProc>(GetProcAddress(library_, "VornOutputCallLog"));
    char text[1024];
    log(text, sizeof text, clear);
    return text;
  }

  DWORD AddJob(const std::string &output) {
    plat::JobSpec job;
    job.document = u"Job";
    job.outputFile = output;
    DWORD id = 0;
    EXPECT_EQ(plat::SpoolerAddJob(u"Bind Printer", job, &id), DWORD(ERROR_SUCCESS));
    return id;
  }

  // Runs a one-page document of the given stream and returns the job file.
  Bytes Print(const Bytes &stream, DWORD jobId) {
    // The order is that of a real document: bind, start page, write, end page, end document. The
    // file is read only after the end, when the binding has let go of the library, as the null
    // Records.Library shows.
    EXPECT_TRUE(GrBindOutput(device_, jobId));
    GrOutputStartPage(device_);
    EXPECT_TRUE(GrWriteSpool(&device_->Records, stream.data(), DWORD(stream.size())));
    EXPECT_TRUE(GrOutputEndPage(device_));
    GrOutputEndDoc(device_);
    EXPECT_EQ(device_->Records.Library, nullptr);
    return ReadJob(jobId);
  }

  Bytes ReadJob(DWORD jobId) {
    // A file that cannot be opened gives an empty vector, so a missing job file shows up as a
    // difference from the stream.
    std::ifstream in(plat::SpoolerJobOutputPath(printer_, jobId), std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  HANDLE printer_ = nullptr;
  HMODULE library_ = nullptr;
  GrPdev *device_ = nullptr;
};

TEST_F(OutputBindingTest, TheDriverDirectoryNamesTheLibraryAndJoinsThePathOnce) {
  WCHAR path[MAX_PATH];
  ASSERT_TRUE(GrAddDriverDirToPath(device_, printer_, path, TRUE));
  EXPECT_EQ(WString(path), kOutputLib);
  // With TRUE the path names the library, with FALSE just its folder. Both calls also see to the
  // search path, and the second must not add the folder again.
  ASSERT_TRUE(GrAddDriverDirToPath(device_, printer_, path, FALSE));
  EXPECT_EQ(WString(path), kDriverDir);
  WCHAR value[4096];
  const DWORD n = GetEnvironmentVariableW(u"PATH", value, 4096);
  const WString search(value, n);
  const size_t first = search.find(kDriverDir);
  ASSERT_NE(first, WString::npos);
  // Searching on from one character past the first match finds a second copy, if there is one.
  EXPECT_EQ(search.find(kDriverDir, first + 1), WString::npos);
  device_->OutputLibName = nullptr;
  EXPECT_FALSE(GrAddDriverDirToPath(device_, printer_, path, TRUE));
}

TEST_F(OutputBindingTest, AnUnfilteredJobGoesToTheJobsOutputFile) {
  const Bytes stream = grtest::WriteSampleJob();
  const DWORD job = AddJob(Root() + "/out/plain.vjs");
  EXPECT_EQ(Print(stream, job), stream);
  // The start goes to DrvSplStartDocEx when the library has it, and each call reaches the library
  // once, with the job id passed through.
  EXPECT_EQ(CallLog(), "StartDocEx " + std::to_string(job) + "\nStartPage\nEndPage\nEndDoc\nClose\n");
  // Without a host's choice the file is "<id>.vjs" in the printer's spool folder.
  const DWORD other = AddJob("");
  const std::string path = plat::SpoolerJobOutputPath(printer_, other);
  EXPECT_NE(path.find("/spool/" + std::to_string(other) + ".vjs"), std::string::npos) << path;
  EXPECT_EQ(Print(stream, other), stream);
}

TEST_F(OutputBindingTest, AFilteredJobsFileEqualsAnUnfilteredOne) {
  const Bytes stream = grtest::WriteSampleJob();
  // The entry without a path comes first on purpose: it must be passed over without ending the
  // search for filters or taking up a name.
  device_->FilterList = Filters({nullptr, (std::string(kDriverDirAnsi) + "\\VORNFLT1.DLL").c_str()});
  device_->FiltersOn = 1;
  const DWORD job = AddJob(Root() + "/out/filtered.vjs");
  ASSERT_TRUE(GrBindOutput(device_, job));
  ASSERT_NE(device_->FilterNames, nullptr);
  // Three names from two filters: the one filter that has a path, then the output library as the
  // last station, then a null that ends the list and is included in the count.
  EXPECT_EQ(device_->FilterNames->count, 3u);
  EXPECT_STREQ(device_->FilterNames->ids[1], (std::string(kDriverDirAnsi) + "\\Kt5ac124.dll").c_str());
  EXPECT_EQ(device_->FilterNames->ids[2], nullptr);
  EXPECT_NE(device_->Filter, nullptr);
  GrOutputStartPage(device_);
  EXPECT_TRUE(GrWriteSpool(&device_->Records, stream.data(), DWORD(stream.size())));
  EXPECT_TRUE(GrOutputEndPage(device_));
  GrOutputEndDoc(device_);
  EXPECT_EQ(ReadJob(job), stream);
  // The same log as for an unfiltered job, so the filter hands each document and page call on once
  // and adds none of its own.
  EXPECT_EQ(CallLog(), "StartDocEx " + std::to_string(job) + "\nStartPage\nEndPage\nEndDoc\nClose\n");
}

TEST_F(OutputBindingTest, FilterFailures) {
  const std::string filter = std::string(kDriverDirAnsi) + "\\VORNFLT1.DLL";
  // The three failures end differently. A filter that cannot be loaded is given up and the job
  // goes straight to the output library. One that loads but has no interface stops the document
  // with FiltersOn cleared, and one that refuses Open stops it with FiltersOn still 1.
  struct Case {
    const char *name;
    std::string path;
    const char *failure;
    bool bound;      // the document starts
    bool filtered;   // through the filter
  } cases[] = {
      {"filter that does not load: the output library", std::string(kDriverDirAnsi) + "\\NOFILTER.DLL", nullptr, true, false},
      {"filter without an interface", filter, "nointerface", false, false},
      {"filter refusing Open", filter, "open", false, true},
  };
  for (const Case &c : cases) {
    device_->FilterList = Filters({c.path.c_str()});
    // Set for each case, because a binding that gives up its filter leaves 0 here.
    device_->FiltersOn = 1;
    if (c.failure) plat::ComponentSetFailure("VORNFLT1", c.failure, true);
    EXPECT_EQ(GrBindOutput(device_, AddJob(Root() + "/out/f.vjs")), c.bound) << c.name;
    EXPECT_EQ(device_->FiltersOn, c.filtered ? 1 : 0) << c.name;
    EXPECT_EQ(device_->Records.Library != nullptr, c.bound) << c.name;
    // Only a started document has something to end; for the other cases the null Library checked
    // above shows that nothing stayed bound.
    if (c.bound) GrOutputEndDoc(device_);
    if (c.failure) plat::ComponentSetFailure("VORNFLT1", c.failure, false);
    // Each case brings its own list, so the old one is released here. The pointers are then set to
    // null, or TearDown would free the last pair a second time.
    PluginListFree(device_->FilterList);
    PluginIdListFree(device_->FilterNames);
    device_->FilterList = nullptr;
    device_->FilterNames = nullptr;
  }
}

TEST_F(OutputBindingTest, AFilterRefusingThePageEndFailsIt) {
  device_->FilterList = Filters({(std::string(kDriverDirAnsi) + "\\VORNFLT1.DLL").c_str()});
  device_->FiltersOn = 1;
  ASSERT_TRUE(GrBindOutput(device_, AddJob(Root() + "/out/p.vjs")));
  // Set after the binding, so the filter opens normally and the refusal comes in the middle of a
  // running document. GrOutputEndDoc is still called after the failure to unbind it.
  plat::ComponentSetFailure("VORNFLT1", "endpage", true);
  EXPECT_FALSE(GrOutputEndPage(device_));
  GrOutputEndDoc(device_);
}

TEST_F(OutputBindingTest, AFilterListWithoutInstallPathsRunsWithoutFilters) {
  device_->FilterList = Filters({nullptr, nullptr});
  device_->FiltersOn = 1;
  const Bytes stream = {0xF3, 0, 0, 0, 0, 0, 0, 0};
  const DWORD job = AddJob(Root() + "/out/nofilters.vjs");
  EXPECT_EQ(Print(stream, job), stream);
  // With no path to load, the binding turns filtering off and takes the list from the device, and
  // the bytes reach the file as if no filter had been configured.
  EXPECT_EQ(device_->FiltersOn, 0);
  EXPECT_EQ(device_->FilterList, nullptr);
}

TEST_F(OutputBindingTest, ShortAndRefusedWritesFailTheOutput) {
  for (const char *failure : {"shortwrite", "refusewrite"}) {
    // The failure mark stays in the flags, so without this the second turn would find it already
    // set by the first.
    device_->Flags = 0;
    plat::ComponentSetFailure("Kt5ac124", failure, true);
    ASSERT_TRUE(GrBindOutput(device_, AddJob(Root() + "/out/short.vjs")));
    const Bytes piece(4096, 1);
    // A library that accepts fewer bytes than asked is treated like one that refuses: the write
    // returns FALSE and the device is marked as failed.
    EXPECT_FALSE(GrWriteSpool(&device_->Records, piece.data(), 4096)) << failure;
    EXPECT_EQ(device_->Flags & GR_FLAG_OUTPUT_FAILED, GR_FLAG_OUTPUT_FAILED) << failure;
    GrOutputEndDoc(device_);
    plat::ComponentSetFailure("Kt5ac124", failure, false);
  }
}

// A switch another process sets is only a file under the machine root: a
// document that opens after it appeared fails, and one after it went works.
TEST_F(OutputBindingTest, ASwitchSetByAnotherProcessIsSeenByTheNextDocument) {
  const std::string folder = plat::MachineRoot() + "/component-failures/Kt5ac124";
  std::filesystem::create_directories(folder);
  // What counts is that the file exists under the component's folder. Writing it by hand goes
  // around plat::ComponentSetFailure, so this process has had no notice of the change.
  std::ofstream(folder + "/refusewrite").put('1');
  const Bytes piece(16, 1);
  ASSERT_TRUE(GrBindOutput(device_, AddJob(Root() + "/out/other.vjs")));
  EXPECT_FALSE(GrWriteSpool(&device_->Records, piece.data(), 16));
  GrOutputEndDoc(device_);
  std::filesystem::remove(folder + "/refusewrite");
  // Takes away the failure mark left by the first document, so that the second starts like a new
  // one.
  device_->Flags = 0;
  ASSERT_TRUE(GrBindOutput(device_, AddJob(Root() + "/out/other2.vjs")));
  EXPECT_TRUE(GrWriteSpool(&device_->Records, piece.data(), 16));
  GrOutputEndDoc(device_);
}

// In-process output libraries that lack a procedure.
std::vector<std::string> g_calls;
HANDLE StartDoc(HANDLE, DWORD jobId) {
  g_calls.push_back("StartDoc " + std::to_string(jobId));
  return reinterpret_cast<HANDLE>(0x5000);
}
// Accepts all bytes and reports them as written, since a smaller count would be taken for a
// failure. A call with any handle but the one StartDoc returned gets " bad" in its entry, which
// makes the comparison of the calls fail.
BOOL Write(HANDLE spool, LPVOID, DWORD count, LPDWORD written) {
  g_calls.push_back("Write " + std::to_string(count) + (spool == reinterpret_cast<HANDLE>(0x5000) ? "" : " bad"));
  *written = count;
  return TRUE;
}

TEST_F(OutputBindingTest, OutputLibrariesWithoutSomeProcedures) {
  // The real library has to be out of the way before the in-process one takes over its path: first
  // the handle held since SetUp, then the file. Setting the handle to null keeps TearDown from
  // freeing it again.
  FreeLibrary(library_);
  library_ = nullptr;
  const WString path = kDriverDir + u"\\Kt5ac124.dll";
  ASSERT_TRUE(DeleteFileW(path.c_str()));
  // Without DrvSplStartDocEx the plain start names the spool handle.
  const plat::ModuleExport plain[] = {{"DrvSplStartDoc", reinterpret_cast<FARPROC>(StartDoc)},
                                      {"DrvSplWritePrinter", reinterpret_cast<FARPROC>(Write)}};
  ASSERT_TRUE(plat::ModuleRegisterInProcess(path.c_str(), plain, 2));
  g_calls.clear();
  ASSERT_TRUE(GrBindOutput(device_, 7));
  // 5000 bytes go out in pieces of at most 4096, so the library sees 4096 and then 904. Ending the
  // document adds no entry, as this library has no procedure for it.
  const Bytes stream(5000, 2);
  EXPECT_TRUE(GrWriteSpool(&device_->Records, stream.data(), 5000));
  GrOutputEndDoc(device_);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"StartDoc 7", "Write 4096", "Write 904"}));
  plat::ModuleUnregisterInProcess(path.c_str());
  // Without DrvSplWritePrinter the job could not be written: no document.
  const plat::ModuleExport noWrite[] = {{"DrvSplStartDoc", reinterpret_cast<FARPROC>(StartDoc)}};
  ASSERT_TRUE(plat::ModuleRegisterInProcess(path.c_str(), noWrite, 1));
  // The library loads and could start job 8, but the binding refuses it as a whole and leaves
  // neither Library nor Write set, so later code does not find a half-bound output.
  EXPECT_FALSE(GrBindOutput(device_, 8));
  EXPECT_EQ(device_->Records.Library, nullptr);
  EXPECT_EQ(device_->Records.Write, nullptr);
  plat::ModuleUnregisterInProcess(path.c_str());
}

}  // namespace
