// A printer of the model and its context for the set-up's tests, with
// helpers that look at the simulated disk from the Linux side.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "plat/file_security.h"
#include "plat/files.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "settings/driver_context.h"
#include "settings/work_area.h"
#include "printer_fixture.h"

namespace vorntest {

class SetupTest : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    printer_ = InstallPrinter(u"Setup Printer");
    ASSERT_NE(printer_, nullptr);
    context_ = MakeContext(printer_);
    ASSERT_NE(context_, nullptr);
  }
  static std::string Host(const WString &winPath) {
    std::string host;
    EXPECT_TRUE(plat::ToHostPath(winPath.c_str(), host));
    return host;
  }
  // The permission bits of a path (not following a final link); -1 when missing.
  static int Mode(const WString &winPath) {
    struct stat st;
    if (::lstat(Host(winPath).c_str(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
  }
  static void Chmod(const WString &winPath, unsigned mode) { ASSERT_EQ(::chmod(Host(winPath).c_str(), mode), 0); }
  void MakeDir(const WString &winPath) { ASSERT_TRUE(plat::CreateDirectories(winPath.c_str())); }
  // Stores a printer-data value as it stands.
  void SetData(const WString &name, DWORD type, const void *data, DWORD size) {
    WString n = name;
    ASSERT_EQ(SetPrinterDataW(printer_, n.data(), type, static_cast<LPBYTE>(const_cast<void *>(data)), size),
              DWORD(ERROR_SUCCESS));
  }
  // A printer-data value's bytes; empty when it is not there.
  std::string Data(const WString &name) {
    WString n = name;
    DWORD type = 0, needed = 0;
    if (GetPrinterDataW(printer_, n.data(), &type, nullptr, 0, &needed) != ERROR_MORE_DATA || needed == 0)
      return {};
    std::string bytes(needed, '\0');
    if (GetPrinterDataW(printer_, n.data(), &type, reinterpret_cast<LPBYTE>(bytes.data()), needed, &needed) !=
        ERROR_SUCCESS)
      return {};
    return bytes;
  }
  HANDLE printer_ = nullptr;
  DriverContext *context_ = nullptr;
};

}  // namespace vorntest
