// Dates in the languages of the interface: the built-in layouts, the $-code templates in
// French, English and German, the time before the date in Arabic, and the system's date
// text when the preference asks for it in the interface language only.
#include "engine/prefs/FormatDate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/hooks/RappelsModules.h"
#include "engine/score/ReglagesGeneraux.h"
#include "support/ScoreHelpers.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/encodings/IxelEncodings.h"

namespace {

// Tuesday 5 March 2024, 9:07:03.
uint32_t Mardi() {
  // The last field, the weekday, stays 0. FormateDate receives only the seconds, so the Tuesday in
  // the expected texts is worked out from them.
  DateTimeRec d{2024, 3, 5, 9, 7, 3, 0};
  uint32_t s = 0;
  DateToSeconds(&d, &s);
  return s;
}

// The language is static because the callback has no capture; a later call changes what the
// callback already installed answers.
void Interface(int16_t langue) {
  static int16_t courante;
  courante = langue;
  InstalleRappelsFormatDate(RappelsFormatDate{.langueInterface = [] { return courante; }});
}

// A null template selects the built-in layout of the language.
std::string Date(const char* modele, bool withTime, int16_t langue, bool allowSystem = false) {
  char out[256];
  FormateDate(Mardi(), modele, out, sizeof out, withTime, langue, allowSystem);
  return out;
}

// The callbacks, the preference and the fixed clock are global, so TearDown puts them back even
// when an assertion ends a test early.
class FormatDate : public ::testing::Test {
 protected:
  RessourcesApplication res;
  void TearDown() override {
    InstalleRappelsFormatDate(RappelsFormatDate{});
    ReglagesGeneraux().UseSystemDateRepresentation = 0;
    SetFixedDateTime(0);
  }
};

}  // namespace

TEST_F(FormatDate, EachLanguageHasItsLayoutAndTheTimeFollowsOrLeadsIt) {
  const struct {
    int16_t langue, interface;
    bool withTime;
    const char* attendu;
  } cas[] = {
      {1, 1, false, "Tuesday, March 5, 2024"},
      {9, 1, false, "Tuesday, March 5, 2024"},
      {0, 1, false, "mardi 5 mars 2024"},
      {4, 1, false, "martes 5 de marzo de 2024"},
      // The Japanese and Arabic lists hold English names for now.
      {5, 1, false, "2024\xE5\xB9\xB4 March 5\xE6\x97\xA5 Tuesday"},
      {8, 1, false, "2024 March 5 Tuesday"},
      {1, 1, true, "Tuesday, March 5, 2024  9:07:03"},
      {0, 8, true, " 9:07:03 mardi 5 mars 2024"},
  };
  // The text follows langue while the place of the time follows the interface language: the last
  // row is French text with the time first because the interface is 8. Language 9 gives the
  // English layout.
  for (const auto& c : cas) {
    Interface(c.interface);
    EXPECT_EQ(Date(nullptr, c.withTime, c.langue), c.attendu) << c.langue << " " << c.interface;
  }
}

// The codes give bare numbers, so 9:07:03 becomes 9:7:3, unlike the built-in time. A $ that starts
// no code stays: in "$$Y $" the first and the last are kept and only $Y becomes 2024. The time is
// requested in these calls, but a template leaves it out.
TEST_F(FormatDate, TemplatesReplaceTheirCodesInTableOrderAndAddNoTime) {
  const struct {
    int16_t langue;
    const char* modele;
    const char* attendu;
  } cas[] = {
      {1, "$a $e $b $Y, $H:$M:$S $m/$y", "Tue. 5 Mar. 2024, 9:7:3 3/24"},
      {0, "$A $a $B $b", "mardi mar. mars mar."},
      {3, "$A, $e. $B", "Dienstag, 5. M\xC3\xA4rz"},
      {1, "no code here", "no code here"},
      {1, "$$Y $", "$2024 $"},
  };
  for (const auto& c : cas) EXPECT_EQ(Date(c.modele, true, c.langue), c.attendu) << c.modele;
}

TEST_F(FormatDate, TheSystemTextReplacesTheLayoutInTheInterfaceLanguageOnly) {
  Interface(1);
  ReglagesGeneraux().UseSystemDateRepresentation = 1;
  char systeme[766];
  // The expected text is built from the same system call, so the test does not depend on the
  // machine's date format. The conversion works in place and a MacRoman character can take up to
  // three bytes in UTF-8, hence the roomy buffer.
  DateString(Mardi(), 0, systeme, nullptr);
  MacRomanToUTF8InPlace(systeme);
  // The system text wins even over a template, and still no time is added. It takes the
  // preference, the interface language and allowSystem together; the next two lines each drop one
  // of the last two.
  EXPECT_EQ(Date("$Y", true, 1, true), systeme);
  EXPECT_EQ(Date(nullptr, false, 0, true), "mardi 5 mars 2024");
  EXPECT_EQ(Date(nullptr, false, 1, false), "Tuesday, March 5, 2024");

  // The functions for the current date read the clock, which is fixed here to give a known text.
  SetFixedDateTime(Mardi());
  EXPECT_EQ(std::string(DateHeureCourante(1)), std::string(systeme) + "  9:07:03");
  EXPECT_EQ(std::string(DateHeureCourante(0)), "mardi 5 mars 2024  9:07:03");
  char courante[256];
  FormateDateCourante(courante, sizeof courante, "$e/$m", 0);
  EXPECT_STREQ(courante, "5/3");
}

// Date format 1: weekday, month day, year in the interface language, English without one.
TEST_F(FormatDate, FormatOneNamesTheWeekdayAndTheMonthBeforeTheDay) {
  // No interface language is installed yet, so the first text is in English. With French only the
  // names change: the month stays before the day, unlike the French layout "mardi 5 mars 2024".
  SetFixedDateTime(Mardi());
  char out[128];
  TexteDateCourante(1, out, sizeof out);
  EXPECT_STREQ(out, "Tuesday, March 5, 2024");
  Interface(0);
  TexteDateCourante(1, out, sizeof out);
  EXPECT_STREQ(out, "mardi, mars 5, 2024");
  // The size counts the terminator: 8 bytes hold the 7 characters of "mardi, ".
  TexteDateCourante(1, out, 8);
  EXPECT_STREQ(out, "mardi, ");
}
