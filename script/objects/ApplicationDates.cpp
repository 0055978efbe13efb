// Application dates, times and waits.
#include <initializer_list>
#include <cmath>
#include <cstring>
#include <ctime>
#include <strings.h>

extern "C" {
#include <lua5.1/lua.h>
}

#include "engine/drawing/Curseurs.h"
#include "engine/language/Messages.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/prefs/FormatDate.h"
#include "engine/utils/Formatage.h"
#include "script/objects/Application.h"
#include "script/engine/ScriptServices.h"
#include "script/objects/ApplicationInternal.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"

namespace {

// Gives scripts the clock, calendar conversions and a wait that Escape can cut short. The system
// clock counts seconds from 1904 while scripts see seconds from 1970, so the functions shift by
// one constant as values enter or leave. Ticks and sleeps pass through a replaceable pair of
// functions held in one shared record, beside the embedded flag. Methods find their own arguments
// from stack index 2 on, and several return no result when the argument count is wrong.
struct ScriptClock {
  uint32_t (*ticks)() = nullptr;
  void (*sleep)(int32_t ticks) = nullptr;
  bool embedded = false;  // Application.Exit returns
};
ScriptClock gScriptClock;

void ResetScriptClock() { gScriptClock = ScriptClock{}; }
// Initialised for its side effect: an upper-layer reset then drops the replaced clock functions
// and the embedded flag together.
const bool kScriptClockReset = RegisterStateReset(StateLayer::kUpper, ResetScriptClock);

constexpr int16_t kEscapeKeyCode = 53;
// Julian days begin at noon, so midnight on 1 January 1970 falls on a half day.
constexpr double kJulianDayOf1970 = 2440587.5;

uint32_t ClockTicks() { return gScriptClock.ticks ? gScriptClock.ticks() : TickCount(); }
void ClockSleep(int32_t ticks) {
  if (gScriptClock.sleep) gScriptClock.sleep(ticks);
  else Delay(ticks, nullptr);
}

uint32_t NowSince1904() {
  uint32_t seconds = 0;
  GetDateTime(&seconds);
  return seconds;
}

int PushDate(ScriptState* state, uint32_t seconds1904) {
  DateTimeRec date{};
  SecondsToDate(seconds1904, &date);
  for (int16_t part : {date.year, date.month, date.day, date.hour, date.minute, date.second})
    lua_pushnumber(state, part);
  return 6;
}

}  // namespace

// A null pointer brings back TickCount or Delay for that half; the embedded flag is left as it is.
void SetScriptClockForTests(uint32_t (*ticks)(), void (*sleep)(int32_t ticks)) {
  gScriptClock.ticks = ticks;
  gScriptClock.sleep = sleep;
}

void SetApplicationEmbeddedMode(bool on) { gScriptClock.embedded = on; }
bool IsApplicationEmbeddedMode() { return gScriptClock.embedded; }

int32_t ScriptTodayJulianDay() {
  const double now = static_cast<double>(NowSince1904()) - kSecondsFrom1904To1970;
  // Floored, so the number changes at noon: 2440587.5 at midnight gives 2440587, and noon gives
  // 2440588.
  return static_cast<int32_t>(std::floor(ScriptJulianDay(now)));
}

double ScriptJulianDay(double secondsSince1970) { return secondsSince1970 / 86400.0 + kJulianDayOf1970; }

int VSGetSystemTime(ScriptState* state) {
  lua_pushnumber(state, static_cast<double>(NowSince1904()) - kSecondsFrom1904To1970);
  return 1;
}

int VSGetCurrentDate(ScriptState* state) { return PushDate(state, NowSince1904()); }

int VSConvertSystemTimeToDate(ScriptState* state) {
  if (lua_gettop(state) != 2) return 0;
  // Unsigned addition lets times before 1970 through: -1 wraps to one second less than the offset.
  return PushDate(state, static_cast<uint32_t>(GetIntArg(state, 2)) + kSecondsFrom1904To1970);
}

int VSConvertDateToSystemTime(ScriptState* state) {
  const int count = lua_gettop(state) - 1;
  if (count < 3) return 0;
  // Held to a range where the offsets below cannot overflow.
  int32_t parts[6] = {0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 6 && i < count; ++i) {
    const int32_t v = GetIntArg(state, 2 + i);
    parts[i] = v < -1000000 ? -1000000 : v > 1000000 ? 1000000 : v;
  }
  struct tm local {};
  // struct tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
  // mktime carries excess parts over, so month 13 becomes the next January.
  local.tm_year = parts[0] - 1900;
  local.tm_mon = parts[1] - 1;
  local.tm_mday = parts[2];
  local.tm_hour = parts[3];
  local.tm_min = parts[4];
  local.tm_sec = parts[5];
  // A negative value makes mktime work out itself whether summer time applies.
  local.tm_isdst = -1;
  lua_pushnumber(state, static_cast<double>(mktime(&local)));
  return 1;
}

int VSConvertTimeToString(ScriptState* state) {
  const int count = lua_gettop(state) - 1;
  if (count < 1) {
    lua_pushstring(state, "");
    return 1;
  }
  const uint32_t seconds = static_cast<uint32_t>(GetIntArg(state, 2)) + kSecondsFrom1904To1970;
  char templateText[256] = "";
  if (count >= 2 && lua_isstring(state, 3)) {
    strncpy(templateText, lua_tostring(state, 3), sizeof templateText - 1);
  }
  // Only bit 0 of the flags has an effect below, so 1 and 3 give the same text.
  const int32_t flags = count >= 3 ? (GetIntArg(state, 4) & 0xFF) : 0;
  int16_t language = LangueProgramme;
  if (count >= 4 && lua_isstring(state, 5)) {
    const int16_t asked = ScriptLanguageFromCode(lua_tostring(state, 5));
    if (asked >= 0) language = asked;
  }
  char text[512];
  FormateDate(seconds, templateText[0] ? templateText : nullptr, text, sizeof text, (flags & 1) != 0,
              language, false);
  lua_pushstring(state, text);
  return 1;
}

int VSGetJulianDay(ScriptState* state) {
  lua_pushnumber(state, ScriptTodayJulianDay());
  return 1;
}

int VSConvertJulianDayToSystemTime(ScriptState* state) {
  if (lua_gettop(state) != 2) return 0;
  lua_pushnumber(state, (static_cast<double>(GetIntArg(state, 2)) - kJulianDayOf1970) * 86400.0);
  return 1;
}

int VSTickCount(ScriptState* state) {
  lua_pushnumber(state, ClockTicks());
  return 1;
}

int VSStringDuration(ScriptState* state) {
  if (lua_gettop(state) != 2) return 0;
  char text[128];
  const int32_t seconds = GetIntArg(state, 2);
  FormatDuration(static_cast<uint32_t>(seconds > 0 ? seconds : 0), text, sizeof text);
  lua_pushstring(state, text);
  return 1;
}

int VSWaitDelay(ScriptState* state) {
  if (lua_gettop(state) != 2) return 0;
  const int32_t ticks = GetIntArg(state, 2);
  SetCurseurNum(39);
  const uint32_t start = ClockTicks();
  for (;;) {
    if (IsKeyDown(kEscapeKeyCode)) break;
    // Unsigned subtraction survives a wrap of the tick counter: from 4294967290 to 4 is 10 ticks.
    const int64_t passed = static_cast<int64_t>(ClockTicks() - start);
    if (passed >= ticks) break;
    const int64_t left = ticks - passed;
    // Sleeps last at most 15 ticks so that Escape is polled between them; a wait of 40 sleeps 15,
    // 15, then 10.
    ClockSleep(static_cast<int32_t>(left < 15 ? left : 15));
  }
  SetCurseurNum(2);
  return 0;
}
