#include "toolkit/clock/IxelClock.h"

#include <time.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "toolkit/platform/PlatformTimer.h"
#include "toolkit/platform/IxelPlatformMemory.h"
#include "toolkit/errors/IxelErrors.h"

namespace {

struct TimerState {
  TimerTask* head = nullptr;
  TimerTask* tail = nullptr;
  std::atomic<int16_t> period{1};
  std::atomic<bool> running{false};
  std::atomic<int32_t> milliseconds{0};
  std::atomic<uint32_t> ticks{0};
  std::atomic<bool> inTick{false};
  TimerTask* current = nullptr;
  TimerTask* walkNext = nullptr;  // next task of the tick's walk, kept right by RmvTime
  std::atomic<bool> lockCreated{false};
  bool exitHandlerSet = false;
  // While no task is armed the thread sleeps; the milliseconds it did not count run from here
  // (0: not idle). Under lock 0.
  std::atomic<uint64_t> idleSince{0};
};

TimerState gTimer;

int32_t gDblTime = -1;
int32_t gCaretTime = -1;
int32_t gKeyThresh = -1;
// Stays across resets: measured once.
int32_t gMachineSpeed = 0;

void DestroyLock0() {
  if (gTimer.lockCreated) {
    DestroyLock(0);
    gTimer.lockCreated = false;
  }
}

void TakeLock0() { AcquireLockForUser(gTimer.lockCreated, kLockEvents, DestroyLock0); }

void ReleaseLock0() { ReleaseLock(0); }

bool InList(const TimerTask* task) {
  for (TimerTask* t = gTimer.head; t != nullptr; t = t->next)
    if (t == task) return true;
  return false;
}

void CheckTimerService() {
  if (TimerAvailable() == 0) IxelErreur("Ins(X)Time: Impossible de lancer un timer");
}

// Appends the task under lock 0 (held by the caller).
void Install(TimerTask* task) {
  task->remaining = 0;
  task->delay = 0;
  task->type = 0;
  task->carry = 0;
  if (InList(task)) return;
  task->next = nullptr;
  if (gTimer.tail != nullptr)
    gTimer.tail->next = task;
  else
    gTimer.head = task;
  gTimer.tail = task;
}

int16_t StartTimerThreadFwd(void (*tick)()) {
  return StartTimerThread(tick);
}

void StopTimerThreadFwd() {
  StopTimerThread();
}

// Counts the idle milliseconds in and wakes the thread; lock 0 is held.
void EndIdle() {
  const uint64_t since = gTimer.idleSince.exchange(0);
  if (since == 0) return;
  if (gTimer.running.load()) gTimer.milliseconds.fetch_add(static_cast<int32_t>(GetMilliseconds() - since));
  SetTimerThreadIdle(false);
}

bool AnyTaskArmed() {
  for (TimerTask* t = gTimer.head; t != nullptr; t = t->next)
    if (t->remaining != 0) return true;
  return false;
}

tm LocalTimeOf(uint32_t seconds) {
  time_t t = static_cast<time_t>(static_cast<int64_t>(seconds) - kSecondsFrom1904To1970);
  tm local;
  if (localtime_r(&t, &local) == nullptr) {
    time_t zero = 0;
    if (localtime_r(&zero, &local) == nullptr) memset(&local, 0, sizeof local);
  }
  return local;
}

void TmToDate(const tm& local, DateTimeRec* date, bool withDayOfWeek) {
  int year = local.tm_year;
  if (year < 1000) year += 1900;
  date->year = static_cast<int16_t>(year);
  date->month = static_cast<int16_t>(local.tm_mon + 1);
  date->day = static_cast<int16_t>(local.tm_mday);
  date->hour = static_cast<int16_t>(local.tm_hour);
  date->minute = static_cast<int16_t>(local.tm_min);
  date->second = static_cast<int16_t>(local.tm_sec);
  if (withDayOfWeek) date->dayOfWeek = static_cast<int16_t>(local.tm_wday + 1);
}

// The date a test fixed, 0 for the clock.
std::atomic<uint32_t> gFixedDateTime{0};
std::atomic<uint32_t> gFixedTicks{0};

}  // namespace

void StartTimer1000() {
  int16_t period = StartTimerThreadFwd(TimerTick1000);
  if (period == 0) {
    IxelErreur("StartTimer1000: Impossible de lancer un timer");
  } else {
    gTimer.period.store(period);
  }
  gTimer.running.store(true);
  if (!gTimer.exitHandlerSet) {
    // Lock 0 is created first so that its exit handler runs after the thread stopped.
    TakeLock0();
    ReleaseLock0();
    gTimer.exitHandlerSet = true;
    atexit(StopTimerThreadFwd);
  }
}

void StopTimer1000() {
  TakeLock0();
  EndIdle();
  gTimer.running.store(false);
  bool empty = gTimer.head == nullptr;
  ReleaseLock0();
  if (empty) StopTimerThread();
}

void InsXTime(TimerTask* task) {
  if (task == nullptr) return;
  CheckTimerService();
  TakeLock0();
  Install(task);
  ReleaseLock0();
}

void PrimeTime(TimerTask* task, int32_t delayMs) {
  if (task == nullptr) return;
  CheckTimerService();
  TakeLock0();
  if (!InList(task)) Install(task);
  task->remaining = delayMs;
  task->delay = delayMs;
  if (delayMs != 0) EndIdle();
  ReleaseLock0();
}

void RmvTime(TimerTask* task) {
  if (task == nullptr) return;
  TakeLock0();
  TimerTask* prev = nullptr;
  for (TimerTask* t = gTimer.head; t != nullptr; prev = t, t = t->next) {
    if (t != task) continue;
    if (prev != nullptr)
      prev->next = t->next;
    else
      gTimer.head = t->next;
    if (gTimer.tail == t) gTimer.tail = prev;
    if (gTimer.walkNext == t) gTimer.walkNext = t->next;
    t->next = nullptr;
    break;
  }
  bool empty = gTimer.head == nullptr;
  ReleaseLock0();
  if (empty && !gTimer.running.load()) StopTimerThread();
}

void ResetTimerTasks() {
  TakeLock0();
  for (TimerTask* t = gTimer.head; t != nullptr;) {
    TimerTask* next = t->next;
    t->next = nullptr;
    t = next;
  }
  gTimer.head = gTimer.tail = nullptr;
  gTimer.current = gTimer.walkNext = nullptr;
  EndIdle();
  ReleaseLock0();
  if (!gTimer.running.load()) StopTimerThread();
  gTimer.milliseconds.store(0);
  gFixedDateTime.store(0);
  gFixedTicks.store(0);
}

void SetTimerMilliseconds(int32_t ms) {
  TakeLock0();
  gTimer.milliseconds.store(ms);
  if (gTimer.idleSince.load() != 0) gTimer.idleSince.store(GetMilliseconds());
  ReleaseLock0();
}

int32_t GetTimerMilliseconds() {
  const uint64_t since = gTimer.idleSince.load();
  const int32_t counted = gTimer.milliseconds.load();
  if (since == 0 || !gTimer.running.load()) return counted;
  return counted + static_cast<int32_t>(GetMilliseconds() - since);
}

// With no task armed the thread sleeps until PrimeTime arms one: an idle program's timer
// does not wake a thousand times a second to count.
void TimerTick1000() {
  RunTimerTick(gTimer.period.load());
  TakeLock0();
  if (!AnyTaskArmed() && gTimer.idleSince.load() == 0) {
    gTimer.idleSince.store(GetMilliseconds());
    SetTimerThreadIdle(true);
  }
  ReleaseLock0();
}

void RunTimerTick(int16_t period) {
  if (gTimer.running.load() && gTimer.idleSince.load() == 0) gTimer.milliseconds.fetch_add(period);
  gTimer.ticks.fetch_add(1);
  if (gTimer.inTick.load()) return;
  TakeLock0();
  gTimer.inTick.store(true);
  TimerTask* task = gTimer.head;
  while (task != nullptr) {
    gTimer.walkNext = task->next;
    if (task->remaining != 0) {
      int32_t c = task->carry + task->remaining - period;
      task->carry = 0;
      if (c > 0) {
        task->remaining = c;
      } else {
        task->carry = c;
        task->remaining = 0;
        for (;;) {
          gTimer.current = task;
          task->routine(task);
          gTimer.current = nullptr;
          if (task->remaining <= 0) break;       // not re-armed
          if (task->remaining >= -task->carry) break;
          // The new delay has already passed: call again at once.
          task->carry += task->remaining;
          task->remaining = 0;
          if (!InList(task)) break;
        }
      }
    }
    task = gTimer.walkNext;
  }
  gTimer.walkNext = nullptr;
  gTimer.inTick.store(false);
  ReleaseLock0();
}

uint32_t TicksFromMilliseconds(uint64_t ms) { return static_cast<uint32_t>(ms / 15 - ms / 150); }

uint32_t TickCount() {
  const uint32_t fixed = gFixedTicks.load();
  return fixed != 0 ? fixed : TicksFromMilliseconds(GetMilliseconds());
}

void SetFixedTickCount(uint32_t ticks) { gFixedTicks.store(ticks); }

void Delay(int32_t ticks, uint32_t* finalTicks) {
  if (ticks > 0) MicroSleep(static_cast<int32_t>(static_cast<int64_t>(ticks) * 1000 / 60));
  if (finalTicks != nullptr) *finalTicks = TickCount();
}

void SetFixedDateTime(uint32_t seconds) { gFixedDateTime.store(seconds); }

OSErr GetDateTime(uint32_t* seconds) {
  if (seconds == nullptr) return noErr;
  const uint32_t fixed = gFixedDateTime.load();
  *seconds = fixed != 0 ? fixed
                        : static_cast<uint32_t>(static_cast<int64_t>(time(nullptr)) + kSecondsFrom1904To1970);
  return noErr;
}

void SecondsToDate(uint32_t seconds, DateTimeRec* date) {
  if (date == nullptr) return;
  TmToDate(LocalTimeOf(seconds), date, true);
}

void DateToSeconds(const DateTimeRec* date, uint32_t* seconds) {
  if (date == nullptr || seconds == nullptr) return;
  tm local{};
  local.tm_year = date->year > 1900 ? date->year - 1900 : date->year;
  local.tm_mon = date->month - 1;
  local.tm_mday = date->day;
  local.tm_hour = date->hour;
  local.tm_min = date->minute;
  local.tm_sec = date->second;
  local.tm_isdst = 0;
  time_t t = mktime(&local);
  *seconds = static_cast<uint32_t>(static_cast<int64_t>(t) + kSecondsFrom1904To1970);
}

void GetTime(DateTimeRec* date) {
  if (date == nullptr) return;
  uint32_t now = 0;
  GetDateTime(&now);
  TmToDate(LocalTimeOf(now), date, false);
}

void DateString(uint32_t seconds, int16_t, char* buffer, Handle) {
  if (buffer != nullptr) FormatDateLocale(seconds, buffer);
}

void SetTime(const DateTimeRec*) { IxelErreur("SetTime not implemented on MWERKS"); }

uint32_t GetPlatformDblTime() {
  if (gDblTime < 0) {
    int32_t ms = 0;
    GetPlatformTimes(&ms, nullptr, nullptr);
    gDblTime = ms * 6 / 100;
  }
  return static_cast<uint32_t>(gDblTime);
}

uint32_t GetPlatformCaretTime() {
  if (gCaretTime < 0) {
    int32_t ms = 0;
    GetPlatformTimes(nullptr, &ms, nullptr);
    gCaretTime = ms * 6 / 100;
  }
  return static_cast<uint32_t>(gCaretTime);
}

int32_t GetPlatformKeyThresh() {
  if (gKeyThresh < 0) {
    int32_t thresh = 0;
    GetPlatformTimes(nullptr, nullptr, &thresh);
    gKeyThresh = thresh - 1;
  }
  return gKeyThresh;
}

void ResetPlatformTimes() {
  gDblTime = -1;
  gCaretTime = -1;
  gKeyThresh = -1;
}

void CalibrateMachineSpeed() {
  int32_t service = TimerAvailable();
  gMachineSpeed = service != 0 ? service : 100;
}

int32_t GetMachineSpeed() { return gMachineSpeed; }

TimerTask* GetCurrentTimerTask() { return gTimer.current; }

Boolean IsTimerTaskInstalled(const TimerTask* task) {
  TakeLock0();
  bool found = InList(task);
  ReleaseLock0();
  return found;
}

void WaitTicks(uint32_t ticks) {
  uint32_t start = TickCount();
  while (TickCount() - start < ticks) {
  }
}

uint32_t ReadCycleClock() { return 0; }
