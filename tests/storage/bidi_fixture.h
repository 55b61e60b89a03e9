// A printer with the bidi attribute, the scripted bidirectional library in
// its driver directory and a device description the test writes.
#pragma once

#include <string>

#include "../../platform/components/bidi/include/bidi_device.h"
#include "printer_fixture.h"

namespace vorntest {

class BidiTest : public PrinterTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  void Device(const std::string &description);
  void Fail(const char *point, bool fail = true);
  BidiDeviceCounts Counts();
  // Every device handle closed and the library freed.
  void ExpectReleased();
  // The printer's data (0xFFFFFFFF / 0xFF when missing).
  DWORD PrinterDataDword(LPCWSTR name, HANDLE printer = nullptr);
  BYTE PrinterDataByte(LPCWSTR name, HANDLE printer = nullptr);
  void SetPrinterDataDword(LPCWSTR name, DWORD value);
  // Entries for the driver in "Models1" and "Models2" of the common INI
  // (null: none).
  void SetModelsList(LPCWSTR first, LPCWSTR second);
  void SetSupportKey(LPCWSTR value);
  // A terminal server whose management component holds the connection.
  void HoldManagementConnection(bool libraryPresent = true, DWORD connection = 1);
  // A user without printer-administration rights.
  void BecomeUser();

  HANDLE printer_ = nullptr;
  DriverContext *context_ = nullptr;
};

}  // namespace vorntest
