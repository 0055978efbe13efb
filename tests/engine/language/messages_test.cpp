// Interface strings: list choice, conversion, searches and the checked formats.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/language/Messages.h"
#include "tests/engine/paths/ResourceFixture.h"

namespace {

using dialogtest::StringList;

class Messages : public dialogtest::ResourceFile {};

// Each list covers 500 numbers: message n is entry n % 500 of list 1000 + n / 500. So 499 is entry
// 499 of list 1000 and 501 is entry 1 of list 1001. Numbers without an entry give an empty string.
TEST_F(Messages, NumbersChooseTheListAndEntry) {
  std::vector<std::string> first(499, "");
  first[498] = "message 499";
  Add(FourCC("STR#"), 1000, StringList(first));
  Add(FourCC("STR#"), 1001, StringList({"message 501", "message 502"}));
  Add(FourCC("STR#"), 1004, StringList({"online"}));
  EXPECT_STREQ(GetChaineMessage(499), "message 499");
  EXPECT_STREQ(GetChaineMessage(500), "");  // entry 0 of list 1001 does not exist
  EXPECT_STREQ(GetChaineMessage(501), "message 501");
  EXPECT_STREQ(GetChaineMessage(503), "");
  EXPECT_STREQ(GetChaineMessage(-1), "");
  EXPECT_STREQ(GetChaineListe1004(1), "online");
  EXPECT_EQ(NbChainesListe(1000), 499);
  EXPECT_EQ(NbChainesListe(1002), 0);
}

TEST_F(Messages, ConversionToUTF8) {
  // 255 high MacRoman bytes; 0xD7 (a lozenge) takes three bytes of UTF-8.
  std::string high(255, '\xD7');
  std::string bom = "\xEF\xBB\xBF" "d\xC3\xA9j\xC3\xA0";
  Add(FourCC("STR#"), 2000, StringList({high, bom, "caf\x8E"}));
  const char* s = GetChaineListe(2000, 1);
  // 255 characters, the most a STR# entry can hold, times three bytes each: the longest result the
  // conversion must have room for.
  EXPECT_EQ(std::strlen(s), 765u);
  EXPECT_EQ(std::string(s, 3), "\xE2\x97\x8A");
  EXPECT_STREQ(GetChaineListe(2000, 2), "d\xC3\xA9j\xC3\xA0");  // already UTF-8: the mark goes
  EXPECT_STREQ(GetChaineListe(2000, 3), "caf\xC3\xA9");
  EXPECT_STREQ(GetChaineListeBrute(2000, 3), "caf\x8E");
  char buffer[16] = "caf\xC3\xA9";
  EXPECT_STREQ(ConvertitChaineExterne(buffer), "caf\x8E");
  // The Japanese kit holds Shift-JIS.
  LangueProgramme = 5;
  // The text grows from three bytes to four in UTF-8, so the array is larger than its initial
  // content.
  char kana[16] = "\x82\xA0!";
  EXPECT_STREQ(ConvertitChaineInterface(kana), "\xE3\x81\x82!");
  EXPECT_STREQ(ConvertitChaineExterne(kana), "\x82\xA0!");
  // The language selects the encoding, so leaving Japanese set would change the conversions of
  // later tests.
  LangueProgramme = -1;
}

// Results count from 1, and 0 means not found. With kChercheDebut the entry must begin the text,
// not the reverse, and the first match wins: "Piano 2" stops at entry 2 before reaching the empty
// entry 3.
TEST_F(Messages, SearchesInAList) {
  Add(FourCC("STR#"), 3000, StringList({"Guitare", "Piano", "", "\x83tude"}));
  struct Case {
    const char* text;
    int16_t flags;
    int16_t found;
  } cases[] = {
      {"Piano", 0, 2},
      {"Piano 2", 0, 0},
      {"Piano 2", kChercheDebut, 2},
      {"Zither", kChercheDebut, 3},  // the empty entry begins every text
      {"PIANO", 0, 0},
      {"PIANO", kChercheSansAccents, 2},
      {"ETUDE", kChercheSansAccents, 4},
  };
  for (const Case& c : cases) EXPECT_EQ(ChercheChaineListe(3000, c.text, c.flags), c.found) << c.text;
  EXPECT_EQ(ChercheChaineListe(3001, "Piano", 0), 0);
}

TEST_F(Messages, CStringResources) {
  // The explicit length of 14 keeps the bytes after the embedded zero, which the reader must then
  // drop.
  Add(FourCC("STRc"), 5, std::string("zero ends\0here", 14));
  Add(FourCC("STRc"), 6, std::string(700, 'x'));  // longer than the buffer, no terminator
  EXPECT_STREQ(GetChaineRessourceC(5), "zero ends");
  EXPECT_EQ(std::strlen(GetChaineRessourceC(6)), 511u);
  EXPECT_STREQ(GetChaineRessourceC(0), "");
  EXPECT_STREQ(GetChaineRessourceC(7), "");
}

// The second string lists the wanted conversions in order, one letter each; widths and precisions
// are skipped and %% counts for none. A format must match exactly, because printf-style arguments
// are read as the format says: "%d instead" would take a string pointer for a number.
TEST_F(Messages, FormatsFromResourcesCarryTheExpectedConversions) {
  struct Case {
    const char* format;
    const char* expected;
    bool ok;
  } cases[] = {
      {"File %s uses %s", "ss", true}, {"%d%% of %s", "ds", true},  {"%-10s|%5.2f", "sf", true},
      {"%ld notes", "l", true},        {"%s", "ss", false},          {"%s %s %s", "ss", false},
      {"%n", "", false},               {"%d instead", "s", false},   {"%*d", "d", false},
      {"trailing %", "", false},       {"plain text", "", true},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatConforme(c.format, c.expected), c.ok) << c.format;
  Add(FourCC("STR#"), 1000, StringList({"fine %s", "bad %s %s"}));
  // Message 2 has one %s too many and message 3 does not exist; both give the caller's fallback.
  EXPECT_STREQ(FormatMessage(1, "s", "fallback %s"), "fine %s");
  EXPECT_STREQ(FormatMessage(2, "s", "fallback %s"), "fallback %s");
  EXPECT_STREQ(FormatMessage(3, "s", "fallback %s"), "fallback %s");
  Add(FourCC("STR#"), 3100, StringList({"%s (measure %d)", "%d (%s)", "%s"}));
  EXPECT_STREQ(FormatListe(3100, 1, "sd", "%s %d"), "%s (measure %d)");
  EXPECT_STREQ(FormatListe(3100, 2, "sd", "%s %d"), "%s %d");  // swapped
  EXPECT_STREQ(FormatListe(3100, 3, "sd", "%s %d"), "%s %d");  // one missing
  EXPECT_STREQ(FormatListe(3100, 4, "sd", "%s %d"), "%s %d");  // no entry
}

}  // namespace
