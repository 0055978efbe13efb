// The player commands text: a name matches only as a whole pair, a pair that does not fit
// keeps the old value, and separators in a name or value are refused.
#include "jukebox/VorWebCommands.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(VorWebCommands, PairsAreSetReplacedAndRemovedByTheirWholeName) {
  struct Cas {
    const char* before;
    const char* name;
    const char* value;
    const char* after;
  } cas[] = {
      {"", "speed", "200", "speed=200;"},
      {"speed=120;loop=yes;", "speed", "80", "loop=yes;speed=80;"},
      {"speed=120;loop=yes;", "ed", "1", "speed=120;loop=yes;ed=1;"},  // not inside "speed="
      {"speed=120;loop=yes;", "speed", "", "loop=yes;"},
      {"loop=yes", "loop", "no", "loop=no;"},  // a last pair without its ";"
      {"a=1;", "b", "", "a=1;"},
  };
  for (const Cas& c : cas) {
    char text[100];
    std::snprintf(text, sizeof text, "%s", c.before);
    SetCommandValue(text, sizeof text, c.name, c.value);
    EXPECT_STREQ(text, c.after) << c.before << " / " << c.name;
  }
  std::string v;
  EXPECT_TRUE(GetCommandValue("xspeed=1;speed=12.5;", "speed", &v));
  EXPECT_EQ(v, "12.5");
  EXPECT_FALSE(GetCommandValue("speed=1;", "ed", &v));
}

TEST(VorWebCommands, APairThatDoesNotFitOrHoldsSeparatorsChangesNothing) {
  char text[16] = "speed=120;";
  EXPECT_EQ(SetCommandValue(text, sizeof text, "speed", "123456789"), ResultatCommandeVorWeb::kTropDeDonnees);
  EXPECT_STREQ(text, "speed=120;");
  for (const char* bad : {"1;loop=no", "a=b"}) {
    EXPECT_EQ(SetCommandValue(text, sizeof text, "speed", bad), ResultatCommandeVorWeb::kRefuse);
    EXPECT_STREQ(text, "speed=120;");
  }
  EXPECT_EQ(SetCommandValue(text, sizeof text, "sp;x", "1"), ResultatCommandeVorWeb::kRefuse);
  EXPECT_EQ(SetCommandValue(text, sizeof text, "speed", "99"), ResultatCommandeVorWeb::kPose);
  EXPECT_STREQ(text, "speed=99;");
}

}  // namespace
