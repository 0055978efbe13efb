/*
 * Tests the millisecond timer, the numbered locks and the platform memory calls. The timer tests
 * replace the clock with a counter they advance themselves, so the number of callbacks is exact
 * and does not depend on the machine's speed. The clock source is shared by the whole process,
 * which is why a scope object sets it and takes it back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelPlatformMemory.h"
#include "toolkit/platform/PlatformTimer.h"
#include "toolkit/posix/PlatformTimerInternal.h"

namespace {

// Atomic because the timer thread reads the clock and counts calls while the test changes both.
std::atomic<uint64_t> gNow{0};
std::atomic<int32_t> gCalls{0};
uint64_t FakeClock() { return gNow.load(); }
void CountCall() { gCalls.fetch_add(1); }

struct FakeClockScope {
  explicit FakeClockScope(uint64_t start) {
    gNow.store(start);
    gCalls.store(0);
    SetTimerClockSource(FakeClock);
  }
  // Runs even when an ASSERT leaves the test early, so later tests get the real clock back.
  ~FakeClockScope() { SetTimerClockSource(nullptr); }
};

TEST(TimerPass, CallsOncePerElapsedMillisecondUpTo500) {
  FakeClockScope scope(10000);
  uint64_t previous = 0;
  struct Step {
    uint64_t advance;
    int32_t calls;
  };
  // First pass from 0, then 3 ms, nothing, 2 s, and exactly 500 ms.
  const Step steps[] = {{0, 500}, {3, 3}, {0, 0}, {2000, 500}, {500, 500}, {1, 1}};
  for (const Step& s : steps) {
    gNow.fetch_add(s.advance);
    gCalls.store(0);
    EXPECT_EQ(TimerPass(&previous, CountCall), s.calls) << "after +" << s.advance;
    EXPECT_EQ(gCalls.load(), s.calls);
    // The previous time jumps to the present even after a capped pass, so dropped milliseconds are
    // not caught up later.
    EXPECT_EQ(previous, gNow.load());
  }
}

TEST(TimerThread, RunsPassesOnTheInjectedClock) {
  FakeClockScope scope(50000);
  ASSERT_EQ(StartTimerThread(CountCall), 1);
  auto waitFor = [](int32_t calls) {
    for (int i = 0; i < 400 && gCalls.load() < calls; i++) MicroSleep(5);
    MicroSleep(30);  // a few more passes: no further calls while the clock stands
    return gCalls.load();
  };
  // The thread's first pass sees far more than 500 ms elapsed and is capped, hence exactly 500.
  EXPECT_EQ(waitFor(500), 500);
  gNow.fetch_add(3);
  EXPECT_EQ(waitFor(503), 503);
  StopTimerThread();
  StopTimerThread();  // not running: returns at once
  gNow.fetch_add(10);
  MicroSleep(20);
  // The clock moved on 10 ms after the stop, so a thread still alive would have counted up to 513.
  EXPECT_EQ(gCalls.load(), 503);
}

TEST(Clock, MonotonicMilliseconds) {
  uint64_t a = GetMilliseconds();
  MicroSleep(3);
  uint64_t b = GetMilliseconds();
  EXPECT_GE(b - a, 3u);
  EXPECT_LT(b - a, 1000u);
  EXPECT_GT(GetNanoTime(), 0u);
}

TEST(Locks, FileLockTakenTwiceIsFreeAfterTwoReleases) {
  AcquireLock(kLockFiles);
  AcquireLock(kLockFiles);
  ReleaseLock(kLockFiles);
  std::atomic<bool> taken{false};
  // A second thread is needed: the owner may take the lock again without blocking, as the two
  // calls above show.
  std::thread blocked([&] {
    AcquireLock(kLockFiles);
    taken = true;
    ReleaseLock(kLockFiles);
  });
  MicroSleep(20);
  EXPECT_FALSE(taken.load());  // still held once
  ReleaseLock(kLockFiles);
  blocked.join();
  EXPECT_TRUE(taken.load());
}

TEST(Locks, NumbersOutsideTheTableAreRefused) {
  EXPECT_TRUE(CreateLock(0));
  // Both ends of the range, 0 and 512, are accepted; 513 is the first number refused.
  EXPECT_TRUE(CreateLock(512));
  for (int32_t n : {-1, 513, 40000}) {
    EXPECT_FALSE(CreateLock(n)) << n;
    AcquireLock(n);  // nothing to take, nothing to block on
    ReleaseLock(n);
    DestroyLock(n);
  }
  ReleaseLock(300);  // never created: nothing happens
}

TEST(PlatformMemory, NullReleaseAndFixedFigures) {
  DisposePtr(nullptr);
  // Disposing of null does not crash but leaves an error for MemError.
  EXPECT_EQ(MemError(), -111);
  // A request for zero bytes gives null without an error, so null alone does not mean that memory
  // ran out.
  EXPECT_EQ(NewPtr(0), nullptr);
  EXPECT_EQ(MemError(), 0);
  Ptr p = NewPtr(16);
  ASSERT_NE(p, nullptr);
  DisposePtr(p);
  EXPECT_EQ(MemError(), 0);
  EXPECT_EQ(FreeMem(), 16000000);
  EXPECT_EQ(GetPlatformFreeMemory(), 16000000);
  EXPECT_EQ(GetPlatformLargestBlock(), 0x40000000);
}

}  // namespace
