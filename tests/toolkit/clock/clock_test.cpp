/*
 * Tests timer tasks, clock conversions and the timer thread, going from fixed steps to real time.
 * The first tests call RunTimerTick by hand, so their firings can be counted exactly; the later
 * ones start a thread and poll atomic counters with a time limit. Tasks are linked by address and
 * mostly live on the stack, so a test removes a task that is still installed before it returns.
 * Date tests fix the time zone first, and the privilege test runs in a forked child to spare the
 * test process.
 */
#include <gtest/gtest.h>
#include <dirent.h>
#include <grp.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "toolkit/clock/IxelClock.h"
#include "toolkit/platform/PlatformTimer.h"

namespace {

// Lets the plain function Reprime reach its test's data through gRecorder: the delay to rearm
// with, the tick now running and the ticks at which the task fired.
struct Recorder {
  TimerTask task;
  int32_t reprime;
  int tick;
  std::vector<int> firings;
};
Recorder* gRecorder = nullptr;

void Reprime(TimerTask* task) {
  ASSERT_EQ(task, &gRecorder->task);
  gRecorder->firings.push_back(gRecorder->tick);
  PrimeTime(task, gRecorder->reprime);
}

// Returns the number of the tick in which each firing happened; a tick that fires twice appears
// twice. The task must be removed before returning, because it is part of the local r.
std::vector<int> RunTicks(int16_t period, int32_t delay, int ticks) {
  Recorder r{};
  gRecorder = &r;
  r.task.routine = Reprime;
  r.reprime = delay;
  PrimeTime(&r.task, delay);
  for (r.tick = 1; r.tick <= ticks; r.tick++) RunTimerTick(period);
  RmvTime(&r.task);
  return r.firings;
}

}  // namespace

// Rearming counts from when the task was due, not from the tick that ran it. With 4 ms ticks the
// due times 5, 10, 15, 20 and 25 ms fall in ticks 2, 3, 4, 5 and 7, so lateness does not add up.
TEST(TimerTick, PeriodicTaskKeepsItsRateWhateverThePeriod) {
  // 1 ms ticks: every fifth tick; a burst of 12 ticks fires twice.
  EXPECT_EQ(RunTicks(1, 5, 15), (std::vector<int>{5, 10, 15}));
  EXPECT_EQ(RunTicks(1, 5, 12).size(), 2u);
  // 4 ms ticks: four firings every five ticks.
  EXPECT_EQ(RunTicks(4, 5, 12), (std::vector<int>{2, 3, 4, 5, 7, 8, 9, 10, 12}));
  // 10 ms ticks: twice in every tick once the lateness is carried.
  EXPECT_EQ(RunTicks(10, 5, 3), (std::vector<int>{1, 2, 2, 3, 3}));
}

namespace {
int gCalls = 0;
void Count(TimerTask*) { gCalls++; }

TimerTask* gToRemove = nullptr;
// Unlinks the running task and one other from inside the tick, which the walk over the installed
// tasks has to survive.
void RemoveSelfAndOther(TimerTask* task) {
  gCalls++;
  RmvTime(task);
  if (gToRemove != nullptr) RmvTime(gToRemove);
}
}  // namespace

TEST(TimerTasks, InstallPrimeAndRemove) {
  gCalls = 0;
  TimerTask idle{};
  idle.routine = Count;
  PrimeTime(&idle, 0);  // installed, never armed
  EXPECT_TRUE(IsTimerTaskInstalled(&idle));
  TimerTask stray{};
  RmvTime(&stray);  // not installed: nothing happens
  for (int i = 0; i < 20; i++) RunTimerTick(1);
  EXPECT_EQ(gCalls, 0);
  EXPECT_TRUE(IsTimerTaskInstalled(&idle));

  // InsXTime twice keeps one link; the delay is cleared.
  idle.remaining = 7;
  InsXTime(&idle);
  EXPECT_EQ(idle.remaining, 0);
  RmvTime(&idle);
  EXPECT_FALSE(IsTimerTaskInstalled(&idle));
}

// The count of 2 also shows that a ran before b: had b come first, it would have raised the count
// to 3.
TEST(TimerTasks, RoutineMayRemoveItselfAndOthersDuringTheTick) {
  gCalls = 0;
  TimerTask a{}, b{}, c{};
  a.routine = RemoveSelfAndOther;
  b.routine = Count;
  c.routine = Count;
  gToRemove = &b;
  PrimeTime(&a, 1);
  PrimeTime(&b, 1);
  PrimeTime(&c, 1);
  RunTimerTick(1);
  // a ran and removed itself and b; c still fired in the same tick.
  EXPECT_EQ(gCalls, 2);
  EXPECT_FALSE(IsTimerTaskInstalled(&a));
  EXPECT_FALSE(IsTimerTaskInstalled(&b));
  EXPECT_TRUE(IsTimerTaskInstalled(&c));
  // c is still installed and is a local, so it must be unlinked before the test returns.
  RmvTime(&c);
}

TEST(Clock, TicksFromMilliseconds) {
  // There are 60 ticks in a second, so 150 ms gives 150 * 60 / 1000 = 9.
  EXPECT_EQ(TicksFromMilliseconds(1000), 60u);
  EXPECT_EQ(TicksFromMilliseconds(150), 9u);
  EXPECT_EQ(TicksFromMilliseconds(0), 0u);
  // TickCount is held between two readings of the millisecond clock, so the check still holds if a
  // tick passes between the calls.
  uint32_t before = TicksFromMilliseconds(GetMilliseconds());
  uint32_t now = TickCount();
  uint32_t after = TicksFromMilliseconds(GetMilliseconds());
  EXPECT_LE(before, now);
  EXPECT_LE(now, after);
}

TEST(Clock, PlatformTimesInTicks) {
  EXPECT_EQ(GetPlatformDblTime(), 15u);
  EXPECT_EQ(GetPlatformCaretTime(), 15u);
  EXPECT_EQ(GetPlatformKeyThresh(), 0);
  ResetPlatformTimes();
  EXPECT_EQ(GetPlatformDblTime(), 15u);
  CalibrateMachineSpeed();
  EXPECT_EQ(GetMachineSpeed(), 100);
}

TEST(Dates, ConversionsInUtc) {
  // Makes the expected fields independent of the machine's time zone; tzset makes the C library
  // take up the new value.
  setenv("TZ", "UTC", 1);
  tzset();
  DateTimeRec d{};
  SecondsToDate(kSecondsFrom1904To1970, &d);
  EXPECT_EQ(d.year, 1970);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.day, 1);
  EXPECT_EQ(d.hour, 0);
  EXPECT_EQ(d.minute, 0);
  EXPECT_EQ(d.second, 0);
  // Days count from Sunday as 1, so Thursday is 5 and Friday 6.
  EXPECT_EQ(d.dayOfWeek, 5);  // Thursday

  SecondsToDate(0, &d);  // 1 January 1904, a Friday
  EXPECT_EQ(d.year, 1904);
  EXPECT_EQ(d.dayOfWeek, 6);

  // Short years count from 1900: 99 gives 1999 and 124 gives 2024, while 2001 is taken as it
  // stands.
  struct {
    int16_t year;
    int16_t fullYear;
  } years[] = {{99, 1999}, {2001, 2001}, {124, 2024}};
  for (auto y : years) {
    DateTimeRec in{y.year, 3, 4, 5, 6, 7, 1};
    uint32_t seconds = 0;
    DateToSeconds(&in, &seconds);
    DateTimeRec out{};
    SecondsToDate(seconds, &out);
    EXPECT_EQ(out.year, y.fullYear);
    EXPECT_EQ(out.month, 3);
    EXPECT_EQ(out.day, 4);
    EXPECT_EQ(out.hour, 5);
    EXPECT_EQ(out.minute, 6);
    EXPECT_EQ(out.second, 7);
  }

  uint32_t now = 0;
  EXPECT_EQ(GetDateTime(&now), 0);
  // The two clocks are read one after the other, so a second may pass between them; the tolerance
  // of 2 covers that.
  EXPECT_NEAR(static_cast<double>(now),
              static_cast<double>(time(nullptr)) + kSecondsFrom1904To1970, 2.0);
  DateTimeRec today{};
  today.dayOfWeek = 42;
  GetTime(&today);
  EXPECT_EQ(today.dayOfWeek, 42);  // left as it was
  EXPECT_GE(today.year, 2024);

  char text[256];
  DateString(kSecondsFrom1904To1970, 0, text, nullptr);
  EXPECT_STREQ(text, "01/01/70");  // "%x" in the C locale
}

namespace {
// Atomic because the timer thread writes them while the test thread polls.
std::atomic<int> gThreadTicks{0};
std::atomic<int> gThreadPolicy{-1};
void ThreadTick() {
  int policy;
  sched_param param;
  if (pthread_getschedparam(pthread_self(), &policy, &param) == 0) gThreadPolicy.store(policy);
  gThreadTicks.fetch_add(1);
}

// Finds out by trying: creating a thread with SCHED_FIFO fails when the process lacks the right to
// it. Without PTHREAD_EXPLICIT_SCHED the new thread would inherit the caller's policy, and the
// attributes set here would be ignored.
bool CanUseRealtime() {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  sched_param param{};
  param.sched_priority = sched_get_priority_max(SCHED_FIFO);
  pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED);
  pthread_attr_setschedpolicy(&attr, SCHED_FIFO);
  pthread_attr_setschedparam(&attr, &param);
  pthread_t t;
  bool ok = pthread_create(&t, &attr, [](void*) -> void* { return nullptr; }, nullptr) == 0;
  if (ok) pthread_join(t, nullptr);
  pthread_attr_destroy(&attr);
  return ok;
}

// Starts the thread, waits for 50 ticks; returns the policy the thread ran with.
int RunTimerThreadBriefly() {
  // Failures come back as negative numbers, which match neither policy: -2 for no start, -3 for
  // ticks after the stop, -4 for fewer than 50 ticks in about 200 * 10 ms.
  gThreadTicks.store(0);
  if (StartTimerThread(ThreadTick) != 1) return -2;
  for (int i = 0; i < 200 && gThreadTicks.load() < 50; i++) MicroSleep(10);
  StopTimerThread();
  int ticks = gThreadTicks.load();
  MicroSleep(20);
  if (gThreadTicks.load() != ticks) return -3;  // still ticking after the stop
  return ticks >= 50 ? gThreadPolicy.load() : -4;
}
}  // namespace

TEST(TimerThread, AsksForRealtimeAndFallsBackWhenRefused) {
  EXPECT_EQ(RunTimerThreadBriefly(), CanUseRealtime() ? SCHED_FIFO : SCHED_OTHER);

  // Without the privilege the thread still runs, at normal priority.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Zero for both the soft and the hard limit, so the child cannot raise it again once it is
    // unprivileged.
    rlimit none{0, 0};
    setrlimit(RLIMIT_RTPRIO, &none);
    // Root is not bound by the limit, so its identity is dropped too. Groups go first and the user
    // last, since after setuid the process may no longer change its groups.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(10);
    // Exit codes tell the parent which step failed: 10 for dropping root, 11 for realtime still
    // being allowed, 12 for the wrong policy. _exit skips the exit handlers and buffers inherited
    // from the parent.
    if (CanUseRealtime()) _exit(11);
    _exit(RunTimerThreadBriefly() == SCHED_OTHER ? 0 : 12);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

namespace {
std::atomic<int> gFired{0};
void Every5(TimerTask* task) {
  gFired.fetch_add(1);
  PrimeTime(task, 5);
}
}  // namespace

TEST(TimerThread, StartTimer1000RunsInstalledTasks) {
  gFired.store(0);
  SetTimerMilliseconds(0);
  StartTimer1000();
  TimerTask task{};
  task.routine = Every5;
  PrimeTime(&task, 5);
  for (int i = 0; i < 300 && gFired.load() < 20; i++) MicroSleep(10);
  // Twenty firings 5 ms apart take at least 100 ms, which is where the bound on the milliseconds
  // below comes from.
  EXPECT_GE(gFired.load(), 20);
  EXPECT_GE(GetTimerMilliseconds(), 100);
  RmvTime(&task);
  StopTimer1000();
  int fired = gFired.load();
  MicroSleep(30);
  EXPECT_EQ(gFired.load(), fired);
}

namespace {
// Voluntary context switches of the process's threads other than the calling one.
long OtherThreadSwitches() {
  long total = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(dir)) {
      const long tid = std::strtol(entry->d_name, nullptr, 10);
      // The entries "." and ".." parse as 0 and are skipped here.
      if (tid <= 0 || tid == static_cast<long>(gettid())) continue;
      char status[96];
      std::snprintf(status, sizeof status, "/proc/self/task/%ld/status", tid);
      if (FILE* f = std::fopen(status, "r")) {
        // The prefix is 24 characters long and compared from the start of the line, so the
        // nonvoluntary count does not match.
        char line[128];
        while (std::fgets(line, sizeof line, f))
          if (std::strncmp(line, "voluntary_ctxt_switches:", 24) == 0) total += std::strtol(line + 24, nullptr, 10);
        std::fclose(f);
      }
    }
    closedir(dir);
  }
  return total;
}
}  // namespace

// With no task armed the thread sleeps, the milliseconds still run, and a task armed after
// the idle spell fires after its delay.
TEST(TimerThread, SleepsWhileNoTaskIsArmed) {
  SetTimerMilliseconds(0);
  StartTimer1000();
  // Gives the thread time to settle into its sleep, so that its start is not counted.
  MicroSleep(20);
  const long before = OtherThreadSwitches();
  MicroSleep(300);
  EXPECT_LT(OtherThreadSwitches() - before, 10);  // awake, it passes every 5 ms: 60 switches
  EXPECT_GE(GetTimerMilliseconds(), 300);
  EXPECT_LT(GetTimerMilliseconds(), 3000);

  gFired.store(0);
  TimerTask task{};
  task.routine = [](TimerTask*) { gFired.fetch_add(1); };
  const uint64_t armed = GetMilliseconds();
  PrimeTime(&task, 30);
  while (gFired.load() == 0 && GetMilliseconds() - armed < 2000) MicroSleep(1);
  const uint64_t took = GetMilliseconds() - armed;
  EXPECT_EQ(gFired.load(), 1);
  // One less than the delay, as both readings are in whole milliseconds.
  EXPECT_GE(took, 29u);
  EXPECT_LT(took, 500u);
  RmvTime(&task);
  StopTimer1000();
}
