// The 0xF7 element: the context's settings buffer from its first byte.
#include <gtest/gtest.h>

#include <cstring>

#include "data/settings_sizes.h"
#include "device_text.h"
#include "gr_device_fixture.h"
#include "plat/spooler.h"
#include "printer_fixture.h"
#include "settings/driver_context.h"

namespace {

class SettingsSnapshotTest : public vorntest::PrinterTest {};

// With dmSize at 220 the expected length is 220 plus dmDriverExtra, but at least 1236 and at most
// the buffer size. An extra of 0 gives 1236, 2000 gives 2220, and 60000 is cut to
// DmSettingsBufferSize().
TEST_F(SettingsSnapshotTest, TheLargerOfTheDriversAndTheCurrentDevmodeSizeWithinTheBuffer) {
  DriverContext *context = MakeContext(InstallPrinter(u"Snapshot Printer"));
  ASSERT_NE(context, nullptr);
  auto *devmode = reinterpret_cast<DEVMODEW *>(context->settings);
  const WORD size = devmode->dmSize, extra = devmode->dmDriverExtra;
  devmode->dmSize = 220;
  struct Case {
    WORD driverExtra;
    DWORD bytes;
  } cases[] = {{extra, 1236}, {0, 1236}, {2000, 220 + 2000}, {60000, DmSettingsBufferSize()}};
  for (const Case &c : cases) {
    devmode->dmDriverExtra = c.driverExtra;
    grtest::Sink sink;
    GrPdev *device = grtest::MakeDevice(&sink);
    ASSERT_TRUE(GrPutSettingsSnapshot(&device->Records, context));
    grtest::FreeDevice(device);
    // Eight bytes of header: the element type, three zeros and the 32-bit length, followed by the
    // settings themselves, which include the dmDriverExtra just changed.
    std::vector<uint8_t> want = {0xF7, 0, 0, 0, 0, 0, 0, 0};
    std::memcpy(&want[4], &c.bytes, 4);
    want.insert(want.end(), context->settings, context->settings + c.bytes);
    EXPECT_EQ(sink.bytes, want) << c.driverExtra;
  }
  // Puts back the sizes the context was made with.
  devmode->dmSize = size;
  devmode->dmDriverExtra = extra;
}

}  // namespace
