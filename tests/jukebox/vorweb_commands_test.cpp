// The player commands text: a name matches only as a whole pair, a pair that does not fit
// keeps the old value, and separators in a name or value are refused.
#include "jukebox/VorWebCommands.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Rows are independent, since the buffer is refilled from before each time. A replaced pair is
// taken out and the new one appended, so speed=120;loop=yes; with speed set to 80 becomes
// loop=yes;speed=80;. An empty value removes the pair, and removing a name that is absent leaves
// the text as it was.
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
  // The first place where "speed=" occurs is inside xspeed=1 and has to be passed over, so the
  // answer is 12.5 and not 1.
  EXPECT_TRUE(GetCommandValue("xspeed=1;speed=12.5;", "speed", &v));
  EXPECT_EQ(v, "12.5");
  EXPECT_FALSE(GetCommandValue("speed=1;", "ed", &v));
}

TEST(VorWebCommands, APairThatDoesNotFitOrHoldsSeparatorsChangesNothing) {
  // The size is chosen to miss by one byte: speed=123456789; takes 16 characters and its
  // terminator a 17th. The old pair must survive this, so the room has to be checked before
  // speed=120; is taken out.
  char text[16] = "speed=120;";
  EXPECT_EQ(SetCommandValue(text, sizeof text, "speed", "123456789"), ResultatCommandeVorWeb::kTropDeDonnees);
  EXPECT_STREQ(text, "speed=120;");
  // Stored as given, the first value would read back as two pairs, speed=1 and loop=no.
  for (const char* bad : {"1;loop=no", "a=b"}) {
    EXPECT_EQ(SetCommandValue(text, sizeof text, "speed", bad), ResultatCommandeVorWeb::kRefuse);
    EXPECT_STREQ(text, "speed=120;");
  }
  EXPECT_EQ(SetCommandValue(text, sizeof text, "sp;x", "1"), ResultatCommandeVorWeb::kRefuse);
  EXPECT_EQ(SetCommandValue(text, sizeof text, "speed", "99"), ResultatCommandeVorWeb::kPose);
  EXPECT_STREQ(text, "speed=99;");
}

}  // namespace

TEST(VorWebCommandesDescription, RowsFieldsAndLabels) {
  // The text mixes CRLF, LF and lone CR line ends, and its last row has no line end.
  const std::string fichier =
      "# comment\r\n\nspeed=$NUMBER;100;50;200|Vitesse|Speed\n!Display|Affichage|Display\rskin=dark;light;blue|Peau|\n"
      "na\x01m\xC3\xA9=$STRING;x|\xC3\xA9t\xC3\xA9|Summer";
  const std::vector<std::string> l = LitDescriptionCommandesVorWeb(fichier);
  ASSERT_EQ(l.size(), 4u) << "comments and empty lines make no row";
  std::string v;
  ASSERT_TRUE(GetCommandName(l, 0, &v));
  EXPECT_EQ(v, "speed");
  ASSERT_TRUE(GetCommandType(l, 0, &v));
  EXPECT_EQ(v, "$NUMBER");
  // Choices count from 1 and include the type: $NUMBER is 1, the default 100 is 2, the minimum 50
  // is 3 and the maximum 200 is 4, so 5 is past the end.
  ASSERT_TRUE(GetCommandChoice(l, 0, 4, &v));
  EXPECT_EQ(v, "200");
  EXPECT_FALSE(GetCommandChoice(l, 0, 5, &v));
  EXPECT_FALSE(GetCommandName(l, 4, &v));
  ASSERT_TRUE(GetCommandName(l, 3, &v));
  EXPECT_EQ(v, "nam") << "control characters, and bytes above z before the labels, are dropped";
  EXPECT_EQ(LibelleCommandeVorWeb(l[3], 0), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(LibelleCommandeVorWeb(l[2], 0), "Peau");
  EXPECT_EQ(LibelleCommandeVorWeb(l[2], 1), "") << "no label in either language";
  EXPECT_EQ(LibelleCommandeVorWeb(l[0], 5), "Speed") << "a missing language falls back to language 1";
  // The hint is built from the caller's word, the default, the range in brackets and the label of
  // the language asked for.
  const std::string gris = TexteNombreCommandeVorWeb(l, 0, "Default", 1);
  EXPECT_EQ(gris, "Default: 100 [50,200] Speed");
}

TEST(VorWebCommandesDescription, NumbersAreHeldToTheirRangeAndTheDefaultRemovesThePair) {
  // The zoom row has a default but no range, so 12,5 is stored there as 12.5 while the speed row
  // raises it to 50.
  const std::vector<std::string> l = LitDescriptionCommandesVorWeb("speed=$NUMBER;100;50;200|Vitesse|Speed\nzoom=$NUMBER;1\n");
  char texte[2000] = "a=1;";
  struct Cas {
    int32_t row;
    const char* entered;
    const char* want;
  } cas[] = {
      {0, "250", "a=1;speed=200;"},
      {0, "12,5", "a=1;speed=50;"},  // held to the minimum
      {1, "12,5", "a=1;speed=50;zoom=12.5;"},
      {0, "100", "a=1;zoom=12.5;"},
      {1, "1.0000001", "a=1;"},
      {1, "abc", "a=1;zoom=0;"},  // no number reads as 0
  };
  // The text carries over from row to row, so the cases depend on their order. Entering 1.0000001
  // counts as the default 1 and removes the zoom pair; abc then reads as 0, which differs from 1
  // and is stored.
  for (const Cas& c : cas) {
    EntreNombreCommandeVorWeb(l, c.row, c.entered, texte, sizeof texte);
    EXPECT_STREQ(texte, c.want) << c.entered;
  }
}
