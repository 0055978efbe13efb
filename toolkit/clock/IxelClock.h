// Clock, millisecond timer tasks and dates.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct TimerTask;
typedef void (*TimerProcPtr)(TimerTask* task);

// Owned by the caller, which keeps it alive while it is installed.
struct TimerTask {
  TimerTask* next;       // next task in the task list
  int16_t type;          // cleared on install
  TimerProcPtr routine;  // called with the task when it fires
  int32_t remaining;     // milliseconds until the task fires; 0 = not armed
  int32_t delay;         // last delay given to PrimeTime
  int32_t carry;         // lateness carried from the last firing, 0 or negative
};

struct DateTimeRec {
  int16_t year;       // full year, e.g. 2024
  int16_t month;      // 1-12
  int16_t day;        // 1-31
  int16_t hour;       // 0-23
  int16_t minute;
  int16_t second;
  int16_t dayOfWeek;  // 1-7, 1 = Sunday
};
static_assert(sizeof(DateTimeRec) == 14);

// Seconds between 1 January 1904 and the Unix epoch.
constexpr uint32_t kSecondsFrom1904To1970 = 2082844800u;

void StartTimer1000();
void StopTimer1000();

void InsXTime(TimerTask* task);
void PrimeTime(TimerTask* task, int32_t delayMs);
void RmvTime(TimerTask* task);
// Unlinks every task (the thread stops unless StartTimer1000 keeps it); the clock's
// milliseconds start again at 0 and a fixed date is unfixed.
void ResetTimerTasks();

void SetTimerMilliseconds(int32_t ms);
int32_t GetTimerMilliseconds();

// The tick routine the platform's timer thread calls once per elapsed millisecond.
void TimerTick1000();
// One tick with the given period in milliseconds (TimerTick1000 uses the platform's period).
void RunTimerTick(int16_t periodMs);

// Ticks (1/60 s) from a platform millisecond count: ms / 15 - ms / 150.
uint32_t TicksFromMilliseconds(uint64_t ms);
uint32_t TickCount();
// Tests hold TickCount at a value (0 lets it run again); ResetTimerTasks lets it run.
void SetFixedTickCount(uint32_t ticks);
void Delay(int32_t ticks, uint32_t* finalTicks);

OSErr GetDateTime(uint32_t* seconds);
// Tests fix the date GetDateTime answers (seconds since 1904); 0 goes back to the clock.
// ResetToolkitGlobals unfixes it.
void SetFixedDateTime(uint32_t seconds);
void SecondsToDate(uint32_t seconds, DateTimeRec* date);
void DateToSeconds(const DateTimeRec* date, uint32_t* seconds);
void GetTime(DateTimeRec* date);
// Locale date text ("%x", at most 255 characters) in Mac OS Roman, zero-terminated.
// The form and international handle are accepted for the Toolbox shape and not used.
void DateString(uint32_t seconds, int16_t longFlag, char* buffer, Handle intlHandle);
void SetTime(const DateTimeRec* date);

uint32_t GetPlatformDblTime();
uint32_t GetPlatformCaretTime();
int32_t GetPlatformKeyThresh();
void ResetPlatformTimes();
void CalibrateMachineSpeed();
int32_t GetMachineSpeed();

// Rest of the set.
TimerTask* GetCurrentTimerTask();
Boolean IsTimerTaskInstalled(const TimerTask* task);
void WaitTicks(uint32_t ticks);
uint32_t ReadCycleClock();
