#include <gtest/gtest.h>

#include <cstring>

#include "toolkit/memory/IxelMemory.h"
#include "toolkit/x11/IxelErrorBox.h"
#include "toolkit/x11/IxelPlatformMemory.h"

namespace {

constexpr OSType kTag = FourCC("test");

std::string Captured() {
  static char buffer[1 << 16];
  GetErrorBoxCapture(buffer, sizeof buffer);
  return buffer;
}

TEST(MemoryHandles, EmptyHandleGetsDataWhenResized) {
  Handle h = IxelNewHandle(0, kTag);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(*h, nullptr);
  EXPECT_EQ(IxelGetHandleSize(h), 0);
  EXPECT_EQ(MemError(), 0);
  IxelSetHandleSize(h, 10);
  EXPECT_EQ(MemError(), 0);
  ASSERT_NE(*h, nullptr);
  EXPECT_EQ(IxelGetHandleSize(h), 10);
  std::memset(*h, 'a', 10);
  IxelSetHandleSize(h, 0);
  EXPECT_EQ(*h, nullptr);
  EXPECT_EQ(IxelDisposeHandle(h), nullptr);
  EXPECT_EQ(MemError(), 0);
}

TEST(MemoryHandles, ResizeKeepsContent) {
  Handle h = IxelNewHandleClear(4, kTag);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(std::memcmp(*h, "\0\0\0\0", 4), 0);
  std::memcpy(*h, "abcd", 4);
  IxelSetHandleSize(h, 1000);
  EXPECT_EQ(std::memcmp(*h, "abcd", 4), 0);
  IxelSetHandleSize(h, 2);
  EXPECT_EQ(std::memcmp(*h, "ab", 2), 0);
  EXPECT_EQ(IxelGetHandleSize(h), 2);
  IxelDisposeHandle(h);
}

TEST(MemoryPointers, ZeroSizeAndRealloc) {
  SetMemError(-108);
  EXPECT_EQ(IxelNewPtr(0, kTag), nullptr);
  EXPECT_EQ(MemError(), 0);

  Ptr p = IxelNewPtr(5, kTag);
  ASSERT_NE(p, nullptr);
  std::memcpy(p, "hello", 5);
  Ptr q = IxelReallocPtr(p, 9, kTag);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(std::memcmp(q, "hello\0\0\0\0", 9), 0);
  q = IxelReallocPtr(q, 3, kTag);
  EXPECT_EQ(std::memcmp(q, "hel", 3), 0);
  EXPECT_EQ(IxelDisposePtr(q), nullptr);
  EXPECT_EQ(IxelDisposePtr(nullptr), nullptr);

  DisposePtr(nullptr);
  EXPECT_EQ(MemError(), -111);
}

TEST(MemoryPointers, FailedAllocationIsReported) {
  ClearErrorBoxCapture();
  // The first attempt fails, the retry after CompactMem succeeds: silent.
  SetAllocationFailure(1, 1);
  Ptr p = IxelNewPtr(16, kTag);
  EXPECT_NE(p, nullptr);
  EXPECT_EQ(MemError(), 0);
  IxelDisposePtr(p);
  EXPECT_EQ(GetErrorBoxCapture(nullptr, 0), 0);

  SetAllocationFailure(1, 2);
  EXPECT_EQ(IxelNewPtr(16, kTag), nullptr);
  EXPECT_EQ(MemError(), -108);
  EXPECT_EQ(Captured(), "NewPtr: plus de place memoire\n");

  // With the report switch off the failure is silent.
  ClearErrorBoxCapture();
  EXPECT_EQ(SetNewPtrReport(0), 1);
  SetAllocationFailure(1, 2);
  EXPECT_EQ(IxelNewPtr(16, kTag), nullptr);
  EXPECT_EQ(GetErrorBoxCapture(nullptr, 0), 0);
  SetNewPtrReport(1);
}

}  // namespace
