// A machine with installed printers of this driver and contexts built on
// them; every printer handle and context is released after the test.
#pragma once

#include <string>
#include <vector>

#include "machine_fixture.h"
#include "plat/base.h"
#include "plat/wstr.h"

struct DriverContext;

namespace vorntest {

inline constexpr char16_t kTestDriverName[] = u"VORN Office Driver";

class PrinterTest : public MachineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Installs a queue of the test driver (a connection when a server such as
  // "\\srv" is given) with the spooler attributes given and opens it with
  // the rights the user has.
  HANDLE InstallPrinter(const WString &name, const WString &server = WString(), DWORD attributes = 0);
  // A context of that kind on the printer (open mode 0).
  DriverContext *MakeContext(HANDLE printer, DWORD kind = 0);

  // Writes a text file (UTF-8) at a Windows path, creating its folders.
  void WriteFile(const WString &winPath, const std::string &text);
  // The text of a file at a Windows path ("" when missing).
  std::string ReadFile(const WString &winPath);
  bool Exists(const WString &winPath);
  // Stores a value under the driver's key of the machine registry.
  void SetDriverRegistryValue(LPCWSTR name, const WString &text);

 private:
  std::vector<HANDLE> printers_;
  std::vector<DriverContext *> contexts_;
};

}  // namespace vorntest
