// The build number of a build date and time.
#include "engine/paths/VersionApplication.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// Months since December 2005 times 768, plus 24 per day and the hour; minutes and seconds
// do not count; an unknown month counts as 12.
TEST(NumeroCompilation, GrowsWithTheDateAndTheHour) {
  struct Cas {
    const char* date;
    const char* heure;
    int32_t numero;
  };
  for (const Cas& c : {Cas{"Sep 22 2023", "10:00:00", 164122}, Cas{"Sep 22 2023", "10:59:59", 164122},
                       Cas{"Dec  1 2005", "00:00:00", 24}, Cas{"Jan  1 2006", "01:00:00", 793},
                       Cas{"Xyz  1 2005", "00:00:00", 768 + 24}}) {
    EXPECT_EQ(NumeroCompilation(c.date, c.heure), c.numero) << c.date << " " << c.heure;
  }
  char texte[16];
  std::snprintf(texte, sizeof texte, "%lX", static_cast<unsigned long>(NumeroCompilation("Sep 22 2023", "10:00:00")));
  EXPECT_STREQ(texte, "2811A");
  EXPECT_EQ(std::string(GetNumeroCompilation(texte)).find_first_not_of("0123456789ABCDEF"), std::string::npos);
}
