// Dates, times and waits of the Application object, in UTC, on a fake clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/language/Messages.h"
#include "tests/script/objects/ApplicationFixture.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/windows/IxelMouseKeys.h"

namespace {

// Time stands still unless FakeSleep moves it, which makes the tick counts in the tests exact.
uint32_t gFakeTicks = 0;
int32_t gSleeps = 0;
uint32_t FakeTicks() { return gFakeTicks; }
// Sleeping advances the clock by the ticks asked; without that a wait for a later tick would not
// end.
void FakeSleep(int32_t ticks) {
  ++gSleeps;
  gFakeTicks += static_cast<uint32_t>(ticks);
}

class ApplicationDates : public testsupport::ApplicationScripts {
 protected:
  void SetUp() override {
    ApplicationScripts::SetUp();
    const char* tz = getenv("TZ");
    // Copied at once, because setenv may invalidate the pointer from getenv. hadTz keeps an unset
    // TZ apart from an empty one, so TearDown can restore either.
    savedTz = tz ? tz : "";
    hadTz = tz != nullptr;
    setenv("TZ", "UTC", 1);
    // The C library takes up the changed TZ through this call; TearDown repeats it after putting
    // the old value back.
    tzset();
    gFakeTicks = 1000;
    gSleeps = 0;
    SetScriptClockForTests(FakeTicks, FakeSleep);
  }
  void TearDown() override {
    SetFixedDateTime(0);
    if (hadTz) setenv("TZ", savedTz.c_str(), 1);
    else unsetenv("TZ");
    tzset();
    ApplicationScripts::TearDown();
  }
  // Fixes the clock at a time in seconds since 1970.
  static void At(uint32_t since1970) { SetFixedDateTime(since1970 + kSecondsFrom1904To1970); }
  std::string savedTz;
  bool hadTz = false;
};

}  // namespace

// Results are joined with commas, and a call without enough arguments gives "". One year and 3723
// seconds is 31536000 + 3723 = 31539723, or 1:02:03 on 1 January 1971. Julian days stand for their
// noon: 2440588 is 43200, noon of 1 January 1970, and the day before is -43200.
TEST_F(ApplicationDates, ConversionsInUtc) {
  struct Case {
    const char* expression;
    const char* expected;
  } cases[] = {
      {"Application.ConvertSystemTimeToDate(0)", "1970,1,1,0,0,0"},
      {"Application.ConvertSystemTimeToDate(86400 * 365 + 3723)", "1971,1,1,1,2,3"},
      {"Application.ConvertSystemTimeToDate()", ""},
      {"Application.ConvertDateToSystemTime(1970, 1, 1)", "0"},
      {"Application.ConvertDateToSystemTime(1971, 1, 1, 1, 2, 3)", "31539723"},
      {"Application.ConvertDateToSystemTime(1970, 1)", ""},
      {"Application.ConvertJulianDayToSystemTime(2440587)", "-43200"},
      {"Application.ConvertJulianDayToSystemTime(2440588)", "43200"},
      {"Application.StringDuration(0)", "<1 sec"},
      {"Application.StringDuration()", ""},
      {"Application.ConvertTimeToString()", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(std::string("return ") + c.expression), c.expected) << c.expression;
}

TEST_F(ApplicationDates, JulianDayTurnsAtNoon) {
  struct Case {
    uint32_t since1970;
    const char* day;
  } cases[] = {{6 * 3600, "2440587"}, {11 * 3600 + 59 * 60 + 59, "2440587"}, {12 * 3600 + 1, "2440588"},
               // A day 50 years on, where a single-precision sum is a quarter day off.
               {18262 * 86400u + 11 * 3600 + 59 * 60 + 59, "2458849"}, {18262 * 86400u + 12 * 3600 + 1, "2458850"}};
  // The last second before noon still belongs to the previous day. For the later date, 2440588 +
  // 18262 = 2458850 is reached only after noon.
  for (const Case& c : cases) {
    At(c.since1970);
    EXPECT_EQ(Run("return Application.GetJulianDay()"), c.day) << c.since1970;
  }
  // 1000 seconds are 16 minutes and 40 seconds, so the date shows 0,16,40.
  At(1000);
  EXPECT_EQ(Run("return Application.GetSystemTime()"), "1000");
  EXPECT_EQ(Run("return Application.GetCurrentDate()"), "1970,1,1,0,16,40");
}

TEST_F(ApplicationDates, TimeTextTakesTheInterfaceLanguageForAnUnknownCode) {
  LangueProgramme = 1;
  // The reference text in the interface language: the unknown code 'XX' must match it, and 'FR'
  // must differ, which shows that the code is really read.
  const std::string english = Run("return Application.ConvertTimeToString(0, '$B $Y')");
  EXPECT_EQ(Run("return Application.ConvertTimeToString(0, '$B $Y', 0, 'XX')"), english);
  EXPECT_NE(Run("return Application.ConvertTimeToString(0, '$B $Y', 0, 'FR')"), english);
}

TEST_F(ApplicationDates, WaitDelayOnTheFakeClock) {
  // The clock starts at 1000 and ends at 1600; 600 ticks in steps of 15 make 40 sleeps.
  EXPECT_EQ(Run("Application.WaitDelay(600) return Application.TickCount()"), "1600");
  EXPECT_EQ(gSleeps, 40);  // steps of at most 15 ticks
  gSleeps = 0;
  PostKeyEvent(53);  // Escape held down
  // With Escape down the wait ends before its first sleep, so the clock stays at 1600.
  EXPECT_EQ(Run("Application.WaitDelay(600) return Application.TickCount()"), "1600");
  EXPECT_EQ(gSleeps, 0);
  // The same key with the 0x80 bit releases Escape, so that it plays no part in the next wait.
  PostKeyEvent(53 | 0x80);
  EXPECT_EQ(Run("Application.WaitDelay(1, 2) return Application.TickCount()"), "1600");
}
