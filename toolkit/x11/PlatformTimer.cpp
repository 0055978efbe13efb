/*
 * Supplies a wrapping wall clock in milliseconds, sleeping, and a background thread that turns
 * elapsed clock time into calls of gTick. The atomics carry the handshake: the thread runs until
 * gStopRequest is set, then sets gStopped, which StopTimerThread polls before joining. The tick
 * routine runs on that thread, not on the caller's.
 */
#include "toolkit/x11/PlatformTimer.h"

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "toolkit/clock/IxelClock.h"
#include "toolkit/encodings/IxelEncodings.h"

namespace {

// 1048576000, which fits an int32_t; GetMilliseconds stays below it.
constexpr int32_t kClockWrapMs = (1 << 20) * 1000;
constexpr int32_t kWakeMs = 5;
constexpr int32_t kMaxCatchUp = 500;

pthread_t gThread;
std::atomic<bool> gThreadRunning{false};
std::atomic<bool> gStopRequest{false};
std::atomic<bool> gStopped{false};
void (*gTick)() = nullptr;

void* TimerThreadMain(void*) {
  int32_t last = GetMilliseconds();
  while (!gStopRequest.load()) {
    MicroSleep(kWakeMs);
    int32_t now = GetMilliseconds();
    int32_t elapsed = now - last;
    // For example, last 1048575998 and now 3 give -1048575995, which becomes 5.
    if (elapsed < 0) elapsed += kClockWrapMs;  // the clock wrapped
    last = now;
    // last has already moved to now, so the excess is dropped, not made up later: a 2000 ms stall
    // gives 500 ticks.
    if (elapsed > kMaxCatchUp) elapsed = kMaxCatchUp;
    for (int32_t i = 0; i < elapsed && !gStopRequest.load(); i++) gTick();
  }
  gStopped.store(true);
  return nullptr;
}

bool CreateRealtimeThread(pthread_t* thread) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  sched_param param{};
  param.sched_priority = sched_get_priority_max(SCHED_FIFO);
  // Without PTHREAD_EXPLICIT_SCHED the new thread would inherit its creator's scheduling and
  // ignore the policy and priority set here.
  bool ok = pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED) == 0 &&
            pthread_attr_setschedpolicy(&attr, SCHED_FIFO) == 0 &&
            pthread_attr_setschedparam(&attr, &param) == 0 &&
            pthread_create(thread, &attr, TimerThreadMain, nullptr) == 0;
  pthread_attr_destroy(&attr);
  return ok;
}

}  // namespace

int32_t GetMilliseconds() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int32_t>((ts.tv_sec % (1 << 20)) * 1000 + ts.tv_nsec / 1000000);
}

void MicroSleep(int32_t ms) {
  if (ms <= 0) return;
  timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  // When a signal interrupts the sleep, nanosleep stores the time left in ts, so the retry sleeps
  // only the remainder.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

int16_t StartTimerThread(void (*tick)()) {
  if (tick == nullptr) return 0;
  // A second start while the thread runs keeps the first tick routine.
  if (gThreadRunning.load()) return 1;
  gTick = tick;
  gStopRequest.store(false);
  gStopped.store(false);
  // Real-time scheduling is refused without the privilege: run at normal priority then.
  if (!CreateRealtimeThread(&gThread) &&
      pthread_create(&gThread, nullptr, TimerThreadMain, nullptr) != 0)
    return 0;
  gThreadRunning.store(true);
  return 1;
}

void StopTimerThread() {
  if (!gThreadRunning.load()) return;
  if (pthread_equal(pthread_self(), gThread)) {
    // Asked from a task routine: the thread cannot wait for itself; it ends on its own.
    gStopRequest.store(true);
    // Nobody will join this thread, so detaching lets its resources go when it ends.
    pthread_detach(gThread);
    gThreadRunning.store(false);
    return;
  }
  gStopRequest.store(true);
  while (!gStopped.load()) MicroSleep(100);
  pthread_join(gThread, nullptr);
  gThreadRunning.store(false);
}

int32_t GetTimerService() { return 100; }

void GetPlatformTimes(int32_t* dblTimeMs, int32_t* caretTimeMs, int32_t* keyThresh) {
  if (dblTimeMs) *dblTimeMs = 250;
  if (caretTimeMs) *caretTimeMs = 250;
  if (keyThresh) *keyThresh = 1;
}

void FormatDateLocale(uint32_t seconds, char* buffer) {
  buffer[0] = 0;
  // The subtraction is done in 64 bits so that dates before 1970 become negative instead of
  // wrapping.
  time_t t = static_cast<time_t>(static_cast<int64_t>(seconds) - kSecondsFrom1904To1970);
  tm local;
  if (localtime_r(&t, &local) == nullptr) return;
  // On a zero return strftime leaves the buffer's contents unspecified, so it is emptied again.
  if (strftime(buffer, 256, "%x", &local) == 0) buffer[0] = 0;
  UTF8ToMacRomanInPlace(buffer);
}
