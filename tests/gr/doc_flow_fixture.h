// An enabled device of an installed printer whose stream goes through the
// built output library into the job's file, with readers of the job's
// elements and of the library's call logs.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "device_enable.h"
#include "doc_flow.h"
#include "plat/files.h"
#include "plat/modules.h"
#include "plat/spooler.h"
#include "printer_fixture.h"
#include "rendering_variants.h"
#include "settings/context_cache.h"

namespace grtest {

// In the job file an element is an 8-byte header and its payload. Byte 0 of the header is the type
// and bytes 4 to 7 hold the payload length, which Elements reads in host byte order.
struct Element {
  int type;
  std::string payload;
};

inline const WString kOutputLib = WString(plat::kDriverDirectory) + u"\\Kt5ac124.dll";

class DocFlowTest : public vorntest::PrinterTest {
 protected:
  // The output library is installed and loaded before Enable, and both of its logs are cleared
  // first, so a test reads only what its own device caused. An ASSERT here returns early, which is
  // why TearDown has to cope with a null library_.
  void SetUp() override {
    PrinterTest::SetUp();
    GrVariantsInstall();
    GrSetModuleHandle(reinterpret_cast<HMODULE>(this));
    printer_ = InstallPrinter(u"Flow Printer");
    ASSERT_TRUE(plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "Kt5ac124.dll"));
    library_ = LoadLibraryW(kOutputLib.c_str());
    ASSERT_NE(library_, nullptr);
    Log("VornOutputCallLog", true);
    Log("VornOutputEventLog", true);
    device_ = Enable();
    ASSERT_NE(device_, nullptr);
    device_->EmfSpool = 0;
    surface_.dhpdev = device_;
  }
  void TearDown() override {
    // Devices go first, while the library is still loaded. The failure switches are then cleared
    // by name, so a test that stopped at an ASSERT leaves none of them on for the next one.
    for (GrPdev *device : devices_) DrvDisablePDEV(device);
    for (const char *p : {"shortwrite", "refusewrite"}) plat::ComponentSetFailure("Kt5ac124", p, false);
    ContextCachePurge(TRUE);
    GrSetModuleHandle(nullptr);
    if (library_) FreeLibrary(library_);
    PrinterTest::TearDown();
    GrVariantsRemove();
  }

  // Each device stays in devices_ until TearDown, even after a test puts another in device_. The
  // caller must also point surface_.dhpdev at the new device, because the Drv calls find it there.
  GrPdev *Enable(DEVMODEW *devmode = nullptr) {
    auto *device = static_cast<GrPdev *>(DrvEnablePDEV(devmode, nullptr, 0, nullptr, sizeof gdi_,
                                                       reinterpret_cast<ULONG *>(&gdi_), sizeof dev_, &dev_,
                                                       nullptr, nullptr, printer_));
    if (device) devices_.push_back(device);
    return device;
  }

  std::string Log(const char *which, bool clear = false) {
    using LogProc = DWORD (*)(char *, DWORD, BOOL);
    auto log = reinterpret_cast<LogProc>(GetProcAddress(library_, which));
    // The buffer starts zeroed, so a log with nothing in it comes back as an empty string.
    std::vector<char> text(65536);
    log(text.data(), DWORD(text.size()), clear);
    return text.data();
  }

  DWORD AddJob(const char16_t *document = u"Job") {
    plat::JobSpec job;
    job.document = document;
    job.outputFile = Root() + "/out/job" + std::to_string(++jobs_) + ".vjs";
    DWORD id = 0;
    EXPECT_EQ(plat::SpoolerAddJob(u"Flow Printer", job, &id), DWORD(ERROR_SUCCESS));
    return id;
  }

  std::vector<Element> Elements(DWORD jobId) {
    std::ifstream in(plat::SpoolerJobOutputPath(printer_, jobId), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Element> out;
    // A payload of 22 bytes at offset 0 puts the next header at 30. A tail under 8 bytes is
    // dropped, while substr clips a payload that was cut short, so such an element still shows its
    // type.
    for (size_t at = 0; at + 8 <= bytes.size();) {
      uint32_t length = 0;
      std::memcpy(&length, bytes.data() + at + 4, 4);
      out.push_back({uint8_t(bytes[at]), bytes.substr(at + 8, length)});
      at += 8 + size_t(length);
    }
    return out;
  }
  static std::string Types(const std::vector<Element> &elements) {
    std::ostringstream s;
    for (const Element &e : elements) s << std::hex << std::uppercase << e.type << ' ';
    return s.str();
  }

  // A whole document of `pages` pages; the job's elements.
  std::vector<Element> Print(LPCWSTR name, int pages) {
    // The spooler's name for the job is fixed, so a test can tell it from the name given to
    // DrvStartDoc.
    const DWORD job = AddJob(u"Spooled");
    EXPECT_TRUE(DrvStartDoc(&surface_, const_cast<LPWSTR>(name), job));
    for (int i = 0; i < pages; ++i) {
      EXPECT_TRUE(DrvStartPage(&surface_));
      EXPECT_TRUE(DrvSendPage(&surface_));
    }
    EXPECT_TRUE(DrvEndDoc(&surface_, 0));
    return Elements(job);
  }

  HANDLE printer_ = nullptr;
  HMODULE library_ = nullptr;
  GrPdev *device_ = nullptr;
  std::vector<GrPdev *> devices_;
  SURFOBJ surface_{};
  // A one-bit band of 64 pixels by `rows` over the given bits.
  void Band(std::vector<BYTE> &bits, LONG rows) {
    // 64 one-bit pixels take 8 bytes, hence the stride. The surface only points at the bits, so
    // the caller's vector must outlive its use.
    surface_.pvBits = surface_.pvScan0 = bits.data();
    surface_.cjBits = ULONG(bits.size());
    surface_.sizlBitmap = {64, rows};
    surface_.lDelta = 8;
    surface_.iBitmapFormat = BMF_1BPP;
  }
  GDIINFO gdi_{};
  DEVINFO dev_{};
  int jobs_ = 0;
};

}  // namespace grtest
