/*
 * Calls a tick routine once per elapsed millisecond from a thread of its own, and provides the
 * monotonic clock, the sleeps and a date formatter. The thread repeats one cycle: TimerPass makes
 * the calls that are due, then the thread sleeps 5 ms or, while idle, waits on a condition
 * variable. Other threads steer it through atomics and through gIdle, which gIdleLock guards. The
 * tick routine therefore runs on the timer thread, not on the one that called StartTimerThread.
 */
#include "toolkit/platform/PlatformTimer.h"

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "toolkit/clock/IxelClock.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/posix/PlatformTimerInternal.h"

namespace {

constexpr int32_t kWakeMs = 5;
// Bounds the catching up after a long stall; the milliseconds beyond it are dropped.
constexpr uint64_t kMaxCallsPerPass = 500;

// Stays across resets: the timer thread, started once.
pthread_t gThread;
std::atomic<bool> gThreadRunning{false};
std::atomic<bool> gStopRequest{false};
std::atomic<void (*)()> gTick{nullptr};
std::atomic<uint64_t (*)()> gClock{nullptr};
uint64_t gPrevious = 0;  // the timer thread's own
pthread_mutex_t gIdleLock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t gIdleWake = PTHREAD_COND_INITIALIZER;
bool gIdle = false;  // under gIdleLock

uint64_t ReadClock() {
  uint64_t (*clock)() = gClock.load();
  return clock ? clock() : GetMilliseconds();
}

// Sleeps while the thread is idle; true when it slept.
bool WaitWhileIdle() {
  bool slept = false;
  pthread_mutex_lock(&gIdleLock);
  // Tested again after each wakeup, because a condition wait may return without a signal. A stop
  // request ends the wait even while gIdle is still set.
  while (gIdle && !gStopRequest.load()) {
    pthread_cond_wait(&gIdleWake, &gIdleLock);
    slept = true;
  }
  pthread_mutex_unlock(&gIdleLock);
  return slept;
}

void WakeTimerThread() {
  // Taking the lock keeps the signal from falling between the thread's test of gStopRequest and
  // its wait, where it would be lost and the thread would sleep on.
  pthread_mutex_lock(&gIdleLock);
  pthread_cond_signal(&gIdleWake);
  pthread_mutex_unlock(&gIdleLock);
}

void* TimerThreadMain(void*) {
  gPrevious = 0;
  while (!gStopRequest.load()) {
    if (void (*tick)() = gTick.load()) TimerPass(&gPrevious, tick);
    // After an idle spell the clock is read afresh, so the time spent idle is not made up with
    // ticks.
    if (WaitWhileIdle())
      gPrevious = ReadClock();
    else
      MicroSleep(kWakeMs);
  }
  return nullptr;
}

bool CreateRealtimeThread(pthread_t* thread) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  sched_param param{};
  param.sched_priority = sched_get_priority_max(SCHED_FIFO);
  // Without explicit scheduling the new thread would inherit its creator's policy, and the
  // attributes set here would be ignored.
  bool ok = pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED) == 0 &&
            pthread_attr_setschedpolicy(&attr, SCHED_FIFO) == 0 &&
            pthread_attr_setschedparam(&attr, &param) == 0 &&
            pthread_create(thread, &attr, TimerThreadMain, nullptr) == 0;
  pthread_attr_destroy(&attr);
  return ok;
}

uint64_t MonotonicNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

}  // namespace

// A monotonic 64-bit count: a wall clock modulo 2^20 s runs backwards every 12 days
// and whenever the system time is set.
uint64_t GetMilliseconds() { return MonotonicNs() / 1000000u; }

uint64_t GetNanoTime() { return MonotonicNs(); }

void MicroSleep(int32_t ms) {
  if (ms <= 0) return;
  timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  // nanosleep puts the time left into ts when a signal interrupts it, so the loop sleeps the
  // remainder and not the full time again.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

void SleepMicroseconds(int32_t us) {
  if (us <= 0) return;
  timespec ts{us / 1000000, static_cast<long>(us % 1000000) * 1000L};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

void SetTimerClockSource(uint64_t (*clock)()) { gClock.store(clock); }

int32_t TimerPass(uint64_t* previous, void (*tick)()) {
  // With previous at 1000 and the clock at 1007, tick is called 7 times; after 3000 ms it is
  // called 500 times. previous takes the new reading before the calls, so time spent inside tick
  // counts towards the next pass.
  uint64_t now = ReadClock();
  uint64_t n = now - *previous;
  bool same = now == *previous;
  *previous = now;
  if (same || !tick) return 0;
  if (n > kMaxCallsPerPass) n = kMaxCallsPerPass;
  for (uint64_t i = 0; i < n; i++) tick();
  return static_cast<int32_t>(n);
}

// Returns 1 when a thread is running, also when it was started earlier, in which case the new tick
// is not taken over.
int16_t StartTimerThread(void (*tick)()) {
  if (tick == nullptr) return 0;
  if (gThreadRunning.load()) return 1;
  gTick.store(tick);
  // The stop and idle flags are cleared before the thread is created, since it reads them at once.
  gStopRequest.store(false);
  SetTimerThreadIdle(false);
  // Real-time scheduling is refused without the privilege: run at normal priority then.
  if (!CreateRealtimeThread(&gThread) &&
      pthread_create(&gThread, nullptr, TimerThreadMain, nullptr) != 0)
    return 0;
  gThreadRunning.store(true);
  return 1;
}

void StopTimerThread() {
  if (!gThreadRunning.load()) return;
  // The request is stored before the wakeup, so that the thread finds it when it tests again.
  // After a join no tick is running; when a tick routine itself asks, the calls left in its pass
  // are still made.
  gStopRequest.store(true);
  WakeTimerThread();
  if (pthread_equal(pthread_self(), gThread)) {
    // Asked from a task routine: the thread cannot wait for itself; it ends on its own.
    pthread_detach(gThread);
  } else {
    pthread_join(gThread, nullptr);
  }
  gThreadRunning.store(false);
}

void SetTimerThreadIdle(bool idle) {
  pthread_mutex_lock(&gIdleLock);
  gIdle = idle;
  // Only the end of idleness needs a signal: a running thread notices the start of it after its
  // current pass.
  if (!idle) pthread_cond_signal(&gIdleWake);
  pthread_mutex_unlock(&gIdleLock);
}

int32_t TimerAvailable() { return 100; }

int32_t GetEventTimeOverride() { return 0; }

void GetPlatformTimes(int32_t* dblTimeMs, int32_t* caretTimeMs, int32_t* keyThresh) {
  if (dblTimeMs) *dblTimeMs = 250;
  if (caretTimeMs) *caretTimeMs = 250;
  if (keyThresh) *keyThresh = 1;
}

void FormatDateLocale(uint32_t seconds, char* buffer) {
  buffer[0] = 0;
  // Worked out in 64 bits, so dates before 1970 become negative instead of wrapping. The buffer
  // must hold 256 bytes.
  time_t t = static_cast<time_t>(static_cast<int64_t>(seconds) - kSecondsFrom1904To1970);
  tm local;
  if (localtime_r(&t, &local) == nullptr) return;
  // strftime leaves the buffer's contents undefined when it returns 0, hence the reset to an empty
  // string.
  if (strftime(buffer, 256, "%x", &local) == 0) buffer[0] = 0;
  UTF8ToMacRomanInPlace(buffer);
}
