// The component library's start count per thread.
#include <gtest/gtest.h>

#include <thread>

#include "plat/com.h"

namespace {

// The tests share one thread and its count, so each must give back its starts before it ends.
TEST(ComStarts, TheFirstStartOfAThreadIsNewAndEachNeedsItsStop) {
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  EXPECT_EQ(plat::ComThreadStarts(), 2);
  // Begins as a failure, so a thread that did not store its result would be noticed; join makes
  // the value ready to read.
  HRESULT other = E_FAIL;
  std::thread([&] {
    other = CoInitialize(nullptr);
    CoUninitialize();
  }).join();
  EXPECT_EQ(other, S_OK) << "another thread starts on its own";
  CoUninitialize();
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE) << "one start is still held";
  CoUninitialize();
  CoUninitialize();
  EXPECT_EQ(plat::ComThreadStarts(), 0);
  CoUninitialize();  // a stop too many changes nothing
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  CoUninitialize();
}

TEST(ComStarts, AFailureStartsNothing) {
  plat::ComSetFailure(E_OUTOFMEMORY);
  EXPECT_EQ(CoInitialize(nullptr), E_OUTOFMEMORY);
  EXPECT_EQ(plat::ComThreadStarts(), 0);
  plat::ComSetFailure(std::nullopt);
  // S_OK rather than S_FALSE shows that the failed start was not counted.
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  CoUninitialize();
}

}  // namespace
