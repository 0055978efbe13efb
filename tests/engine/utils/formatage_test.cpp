/*
 * Checks the text helpers: numbers, durations, sizes and dates turned into text, chord names,
 * replacement in fixed buffers, handles, tokens and character sets. Much of the output depends on
 * two globals, the program language and the decimal separator, so the formatting tests hold a
 * guard object that restores them. Expected words are mostly read from the same string list the
 * formatters use, so the tests check which item is chosen and how it is laid out.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/language/Messages.h"
#include "engine/utils/EngineUtils.h"
#include "engine/utils/Formatage.h"
#include "engine/utils/TexteOutils.h"
#include "support/ScoreHelpers.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Switches to English for one scope. The member avant is initialised before the constructor body
// changes the language, so the destructor restores the earlier value even when a test switches
// again midway.
struct LangueAnglaise {
  int16_t avant = LangueProgramme;
  RessourcesApplication res;
  LangueAnglaise() { LangueProgramme = 1; }
  ~LangueAnglaise() {
    LangueProgramme = avant;
    ResetFormatage();
  }
};

std::string Item(int16_t n) { return GetChaineListe(6202, n); }

TEST(Formatage, NumbersUnderAPointAndACommaLocale) {
  LangueAnglaise l;
  char t[64];
  SetSeparateurDecimalFormatage('.');
  EXPECT_STREQ(FloatToString(t, sizeof t, 0), "0");
  EXPECT_STREQ(FloatToString(t, sizeof t, 1.25f), "1.25");
  EXPECT_STREQ(FloatToString(t, sizeof t, 100), "100");
  EXPECT_STREQ(FloatToString(t, sizeof t, -3.5f), "-3.5");
  // The number typed comes back as it is: no amount is added.
  EXPECT_EQ(StringToFloat("2,5"), 2.0f);
  // The separator in force decides where reading stops: under a point, "2,5" ends at the comma and
  // gives 2, while under a comma the same text gives 2.5.
  EXPECT_EQ(StringToFloat("2.5"), 2.5f);
  EXPECT_EQ(StringToFloat("0"), 0.0f);
  SetSeparateurDecimalFormatage(',');
  EXPECT_STREQ(FloatToString(t, sizeof t, 1.25f), "1,25");
  EXPECT_STREQ(FloatToString(t, sizeof t, 100), "100");
  EXPECT_EQ(StringToFloat("2,5"), 2.5f);
  // 65535 must print as an unsigned value, not as -1.
  EXPECT_STREQ(ShortToDecimalString(t, 65535), "65535");
  EXPECT_STREQ(ShortToDecimalString(t, 7), "7");
  EXPECT_STREQ(ShortToDecimalString(t, 0), "0");
}

TEST(Formatage, DurationsSizesAndCounts) {
  LangueAnglaise l;
  // Confirms that the list is loaded and in English; without this, empty items could match empty
  // output in the checks below.
  ASSERT_EQ(Item(6), "day");
  char t[128];
  struct Cas {
    uint32_t secondes;
    std::string texte;
  } cas[] = {{0, "<1 sec"},
             {60, "60sec"},
             {90, "1mn 30sec"},
             {3600, "60mn"},
             {3725, "1h 02mn 05sec"},
             {86401, "1 " + Item(6) + " 01sec"},
             {604800, "7 " + Item(7)},
             {604801 + 2 * 86400 + 3661, "1 " + Item(8) + " 2 " + Item(7) + " 01h 01mn 02sec"}};
  // A larger unit starts only past its limit, so 60 stays "60sec" and 3600 stays "60mn". The last
  // row, 781262 seconds, is one week, 2 days and 3662 seconds, or 01h 01mn 02sec.
  for (const Cas& c : cas) EXPECT_EQ(FormatDuration(c.secondes, t, sizeof t), c.texte) << c.secondes;
  char petit[6];
  EXPECT_STREQ(FormatDuration(3725, petit, sizeof petit), "1h 02");  // cut, never past the buffer

  char nombre[32], unite[32];
  FormatByteSize(nombre, sizeof nombre, unite, sizeof unite, 1023);
  EXPECT_STREQ(nombre, "1023.00");
  EXPECT_EQ(unite, Item(1));
  FormatByteSize(nombre, sizeof nombre, unite, sizeof unite, 1024);
  EXPECT_STREQ(nombre, "1.00");
  EXPECT_EQ(unite, Item(2));
  // The float factor keeps the product out of int, which 3 * 1024 * 1024 * 1024 would overflow.
  FormatByteSize(nombre, sizeof nombre, unite, sizeof unite, 3.0f * 1024 * 1024 * 1024);
  EXPECT_STREQ(nombre, "3.00");
  EXPECT_EQ(unite, Item(4));
  FormatByteSize(nombre, sizeof nombre, unite, sizeof unite, 0);
  EXPECT_EQ(nombre, Item(10));
  EXPECT_STREQ(unite, "");

  // A zero count drops out with its joining word, and a count of one takes a different item from a
  // larger count.
  EXPECT_EQ(FormatCountBothKinds(0, 2, t, sizeof t), "2 " + Item(14));
  EXPECT_EQ(FormatCountBothKinds(1, 0, t, sizeof t), "1 " + Item(11));
  EXPECT_EQ(FormatCountBothKinds(3, 1, t, sizeof t), "3 " + Item(12) + " " + Item(15) + " 1 " + Item(13));
  EXPECT_EQ(FormatRemainingTime(0, 5, 5, t, sizeof t), " " + Item(17));
  EXPECT_EQ(FormatRemainingTime(0, 0, 5, t, sizeof t), " " + Item(16));
}

TEST(Formatage, DatesFollowTheInterfaceLanguage) {
  LangueAnglaise l;
  // The weekday field is left at 0; the expected Tuesday has to come from the date itself.
  DateTimeRec d{2024, 3, 5, 14, 7, 9, 0};
  uint32_t s = 0;
  DateToSeconds(&d, &s);
  char t[128];
  EXPECT_STREQ(FormatDateTime(s, t, sizeof t, 1), "14:07:09 2024 March 5 Tuesday");
  LangueProgramme = 8;
  EXPECT_STREQ(FormatDateTime(s, t, sizeof t, 1), "Tuesday, March 5 2024 14:07:09");
  LangueProgramme = 0;
  EXPECT_STREQ(FormatDateTime(s, t, sizeof t, 0), "mardi 5 mars 2024 14:07:09");
}

TEST(TexteOutils, ChordNamesToTheChordFontAndBack) {
  // Note names come as letters or as Do, Re, Mi. "Fadd9" is the awkward one: it must read as F
  // with add9, not as Fa followed by "dd9".
  struct Cas {
    const char* nom;
    const char* codes;
  } cas[] = {{"Lam7", "A-7"},       {"Do", "C"},         {"Fadd9", "Fadd9"}, {"Fa", "F"},
             {"Solmaj7", "G!7"},    {"Bbm7(b5)", "Bb'"}, {"Sim", "B-"},      {"Redim", "D\""},
             {"Caug", "C+"},        {"C-5", "Csus"},     {"C-9", "C7b9"},    {"Mimin7(b5)", "E'"}};
  char t[256], retour[256];
  for (const Cas& c : cas) {
    ChordNameToFontText(c.nom, t);
    EXPECT_STREQ(t, c.codes) << c.nom;
  }
  // The way back is not an exact inverse: "Lam7" became "A-7", which returns as "Am7", and
  // "Solmaj7" returns as "GM7".
  ChordFontTextToName("A-7", retour, 0);
  EXPECT_STREQ(retour, "Am7");
  ChordFontTextToName("G!7", retour, 0);
  EXPECT_STREQ(retour, "GM7");
  ChordFontTextToName("Bb'", retour, 0);
  EXPECT_STREQ(retour, "Bbm7(b5)");
  ChordFontTextToName("D\"+", retour, 0);
  EXPECT_STREQ(retour, "Ddimaug");
}

TEST(TexteOutils, ReplaceAllStaysInsideItsBuffer) {
  char t[64] = "aaa";
  // The new text contains the searched text, so the search must resume after each replacement;
  // three letters give six.
  EXPECT_TRUE(ReplaceAll(t, sizeof t, "a", "aa"));
  EXPECT_STREQ(t, "aaaaaa");
  char u[64] = "x--y--z";
  EXPECT_TRUE(ReplaceAll(u, sizeof u, "--", ""));
  EXPECT_STREQ(u, "xyz");
  // Many matches growing past the buffer: refused and left as it was.
  char v[16] = "aaaaaaaaaa";
  // Ten letters would become twenty plus the terminator, too many for 16 bytes.
  EXPECT_FALSE(ReplaceAll(v, sizeof v, "a", "bb"));
  EXPECT_STREQ(v, "aaaaaaaaaa");
  char w[32] = "n=#, m=#";
  EXPECT_TRUE(ReplaceAllInt(w, sizeof w, "#", -12));
  EXPECT_STREQ(w, "n=-12, m=-12");
}

TEST(TexteOutils, HandlesToStringsAndFormattedAppends) {
  Handle vide = IxelNewHandle(0, FourCC("test"));
  // An empty handle still gives an allocated string, which the caller disposes; a null handle
  // gives null.
  char* s = HandleToCString(vide);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s, "");
  IxelDisposePtr(s);
  EXPECT_EQ(HandleToCString(nullptr), nullptr);
  EXPECT_TRUE(HandlePrintf(vide, "%d-%s", 7, "x"));
  const std::string long_(3000, 'q');
  EXPECT_TRUE(HandlePrintf(vide, "%s", long_.c_str()));  // past the old 1023-byte buffer
  // 3 bytes from the first append plus 3000 from the second; no terminator is stored in the
  // handle.
  ASSERT_EQ(IxelGetHandleSize(vide), 3003);
  s = HandleToCString(vide);
  EXPECT_EQ(std::string(s), "7-x" + long_);
  IxelDisposePtr(s);
  IxelDisposeHandle(vide);
  EXPECT_FALSE(HandlePrintf(nullptr, "x"));
}

TEST(TexteOutils, TokensAndLines) {
  const char* t = "  Button(1)";
  int32_t debut = 0, fin = 0;
  // The start moves past the two spaces and the end stops at the parenthesis, so "Button" spans 2
  // to 8, end excluded.
  NextTokenBounds(t, &debut, &fin, 11);
  EXPECT_EQ(debut, 2);
  EXPECT_EQ(fin, 8);
  debut = 8;
  NextTokenBounds(t, &debut, &fin, 11);  // a token starting on '(' is empty
  EXPECT_EQ(fin, debut);
  const char* l = "ab\r\ncd\nx\r\n";
  // The carriage return and line feed pair counts as one break, so the line after "ab" starts at
  // 4.
  EXPECT_EQ(NextLineStart(l, 0, 10), 4);
  EXPECT_EQ(NextLineStart(l, 4, 10), 7);
  EXPECT_EQ(NextLineStart(l, 7, 10), 9);  // the last line feed is left
  EXPECT_EQ(NextLineStart(l, 10, 10), 10);
}

TEST(TexteOutils, CharacterSets) {
  // MacRoman to ISO 8859-1 and back is the identity over every byte.
  for (int c = 1; c < 256; ++c) {
    // The loop starts at 1 because a zero byte would be the terminator and leave no text to
    // convert.
    char t[2] = {static_cast<char>(c), 0};
    MacToLatin1Text(t);
    Latin1ToMacText(t);
    EXPECT_EQ(static_cast<uint8_t>(t[0]), c);
  }
  EXPECT_EQ(MacToLatin1Char(0x8E), 0xE9);  // e acute
  // The bullet comes from two code page 437 bullets: the first is taken.
  EXPECT_EQ(MacToDosChar(0xA5), 0xF9);
  EXPECT_EQ(MacToDosChar(0xDB), 0xDB);  // produced by no code
  EXPECT_EQ(MacToDosChar(0x82), 0x80);
  char d[2] = {static_cast<char>(0x82), 0};
  MacToDosText(d);
  EXPECT_EQ(static_cast<uint8_t>(d[0]), 0x80);
  // In code page 437, 0x82 is e acute and 0x14 the paragraph sign; MacRoman has them at 0x8E and
  // 0xA6.
  char e[3] = {static_cast<char>(0x82), 0x14, 0};
  DosToMacText(e);
  EXPECT_EQ(static_cast<uint8_t>(e[0]), 0x8E);
  EXPECT_EQ(static_cast<uint8_t>(e[1]), 0xA6);
  const int16_t avant = LangueProgramme;
  // The same byte 0x81 is a lead byte under language 5 but not under 1, so single-byte text is not
  // paired up by mistake.
  LangueProgramme = 1;
  EXPECT_FALSE(IsShiftJISLeadByte(0x81));
  LangueProgramme = 5;
  EXPECT_TRUE(IsShiftJISLeadByte(0x81));
  EXPECT_FALSE(IsShiftJISLeadByte(0xA0));
  EXPECT_TRUE(IsShiftJISTrailByte(0x40));
  LangueProgramme = avant;
}

}  // namespace
