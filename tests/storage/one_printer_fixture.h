// A printer "P1" of this driver with a context, and the folder "C:\_vorn"
// that settings files are written into.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "plat/files.h"
#include "printer_fixture.h"

namespace vorntest {

class OnePrinterTest : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    ASSERT_TRUE(CreateDirectoryW(u"C:\\_vorn", nullptr));
    printer_ = InstallPrinter(u"P1");
    context_ = MakeContext(printer_);
    ASSERT_NE(context_, nullptr);
  }
  // The bytes of a file of the machine's drive C, read on the host ("" when
  // missing), e.g. "_vorn/a.rst".
  std::string HostText(const std::string &underDriveC) {
    std::ifstream in(Root() + "/c/" + underDriveC, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  HANDLE printer_ = nullptr;
  DriverContext *context_ = nullptr;
};

}  // namespace vorntest
