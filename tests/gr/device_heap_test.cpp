// The device heap and the device's validity test.
#include <gtest/gtest.h>

#include <cstring>

#include "gr_pdev.h"

namespace {

TEST(DeviceHeap, BlocksAreFreedSinglyOrAllAtOnceAndForeignPointersAreIgnored) {
  GrHeap *heap = GrHeapCreate();
  ASSERT_NE(heap, nullptr);
  void *a = GrHeapAlloc(heap, 16);
  void *b = GrHeapAlloc(heap, 1 << 20);
  void *c = GrHeapAlloc(heap, 0);
  ASSERT_TRUE(a && b && c);
  std::memset(b, 0x5A, 1 << 20);
  GrHeapFree(heap, b);
  int local = 0;
  GrHeapFree(heap, &local);  // not the heap's: ignored
  GrHeapFree(heap, b);       // already gone: ignored
  GrHeapFree(heap, nullptr);
  EXPECT_EQ(GrHeapAlloc(heap, SIZE_MAX), nullptr);
  EXPECT_EQ(GrHeapAlloc(nullptr, 8), nullptr);
  GrHeapDestroy(heap);  // frees a and c; ASan reports any leak
}

TEST(DeviceHeap, ADeviceIsValidWithBothMagicWords) {
  GrHeap *heap = GrHeapCreate();
  auto *device = static_cast<GrPdev *>(GrHeapAlloc(heap, sizeof(GrPdev)));
  std::memset(device, 0, sizeof *device);
  EXPECT_FALSE(GrIsValidPdev(nullptr));
  EXPECT_FALSE(GrIsValidPdev(device));
  device->Magic = GR_PDEV_MAGIC;
  EXPECT_FALSE(GrIsValidPdev(device));
  device->MagicEnd = GR_PDEV_MAGIC;
  EXPECT_TRUE(GrIsValidPdev(device));
  EXPECT_EQ(offsetof(GrPdev, Magic), 0u);
  EXPECT_GT(offsetof(GrPdev, MagicEnd), offsetof(GrPdev, FilterDisposeInterface));  // the last field
  GrHeapDestroy(heap);
}

}  // namespace
