/*
 * Writes and reads the text configuration format through one current target, a handle or a FILE,
 * which the open calls set and the other calls use without naming it. One helper collects what a
 * group of write calls produces, the other plays a text to a group of read calls, and both put the
 * previous target back. Reading moves forward through the text, so the order of the calls inside a
 * block matters: a search passes over what lies before its key, and a failed one uses up the rest.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <functional>
#include <string>

#include "engine/paths/FichiersCfg.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

std::string Text(Handle h) { return std::string(*h, static_cast<size_t>(IxelGetHandleSize(h))); }

// The handle starts empty and grows with the writing. CfgOuvreHandle returns the target it
// replaces; that one is set again before the disposal, so the current target is never a handle
// already freed.
std::string TexteEcrit(const std::function<void()>& write) {
  Handle h = IxelNewHandle(0, FourCC("test"));
  Handle before = CfgOuvreHandle(h);
  write();
  CfgOuvreHandle(before);
  std::string s = Text(h);
  IxelDisposeHandle(h);
  return s;
}

// Reads the text from a handle.
void Reading(const std::string& text, const std::function<void()>& read) {
  Handle h = IxelNewHandle(static_cast<int32_t>(text.size()), FourCC("test"));
  if (!text.empty()) memcpy(*h, text.data(), text.size());
  Handle before = CfgOuvreHandle(h);
  read();
  CfgOuvreHandle(before);
  IxelDisposeHandle(h);
}

TEST(FichiersCfg, WrittenForms) {
  // The text puts left before top, so these members come out with each pair swapped, as 2 1 4 3.
  Rect r{1, 2, 3, 4};
  RGBColor c{65535, 0, 7};
  const char data[3] = {'$', '\n', 'A'};
  std::string bytes34(34, '\x5A');
  struct Case {
    const char* what;
    std::function<void()> write;
    std::string text;
  } cases[] = {
      {"16-bit at depth 1",
       [] {
         // This section is never closed, and the next case still expects its first word without a
         // tab: the depth must not carry over from one target to the next.
         CfgDebutSection("S");
         CfgEcritEntier("Vol", -5);
       },
       "\nS \n\t Vol -5 "},
      {"section", [] {
         CfgDebutSection("DebutA");
         CfgEcritBooleen("On", true);
         CfgFinSection("FinA");
       }, "\nDebutA \n\t On 1 \nFinA "},
      {"reals", [] { CfgEcritFloat("F", 1.5); CfgEcritFloatSeul(-0.25); CfgEcritFloatPrecis(2); }, "\nF 1.500 -0.250 2.000000 "},
      {"rect and colour", [&] { CfgEcritRect("R", &r); CfgEcritRGB("C", &c); }, "\nR 2 1 4 3 \nC 65535 0 7 "},
      {"string and path", [] { CfgEcritChaine("S", "a b"); CfgEcritChemin("P", "/x/y"); }, "\nS \"a b\" \nP \"\\x\\y\" "},
      {"bare words", [] { CfgEcritMotCle("K", "w"); CfgEcritMotCle("E", ""); }, "\nK w \nE "},
      {"optional items", [] { CfgEcritEntierNonNul("Z", 0); CfgEcritChaineNonVide("V", ""); CfgEcritLongNonNul("L", 3); }, "\nL 3 "},
      {"escaped data", [&] {
         // The count is that of the raw bytes, 3, not of the six characters written: $ is doubled
         // to $$, the newline becomes $0a and A stays as it is.
         Handle h = IxelNewHandle(3, FourCC("test"));
         memcpy(*h, data, 3);
         CfgEcritCleDonneesEchappees("D", h);
         IxelDisposeHandle(h);
       }, "\nD 3 $$$0aA "},
      {"counted data", [&] { CfgEcritCleOctets("O", "ab", 2); }, "\nO 2 ab "},
  };
  for (const Case& k : cases) EXPECT_EQ(TexteEcrit(k.write), k.text) << k.what;

  std::string digits33;
  for (int i = 0; i < 33; ++i) digits33 += "5A";
  // A line of hex holds 33 bytes. The break comes as soon as a line is full, so 33 bytes leave >
  // alone on its line, while the 34th byte shares its line with it.
  EXPECT_EQ(TexteEcrit([&] { CfgEcritHex("H", bytes34.data(), 33); }), "\nH <\n" + digits33 + "\n>");
  EXPECT_EQ(TexteEcrit([&] { CfgEcritHex("H", bytes34.data(), 34); }), "\nH <\n" + digits33 + "\n5A>");
  EXPECT_EQ(TexteEcrit([] { CfgEcritHex("H", nullptr, 0); }), "\nH <\n>");
}

TEST(FichiersCfg, SectionsNestAndReadBack) {
  std::string text = TexteEcrit([] {
    CfgDebutSection("DebutA");
    CfgEcritBooleen("On", true);
    CfgDebutSectionNumero("DebutB", 2);
    CfgEcritLong("N", 123456);
    CfgFinSection("FinB");
    CfgEcritChaine("T", "hello world");
    CfgFinSection("FinA");
    CfgFinSection("FinExtra");  // depth never below 0
  });
  // Each level of depth adds a tab and a space, here twice for the section inside a section.
  EXPECT_NE(text.find("\n\t \t N 123456 "), std::string::npos) << text;
  EXPECT_NE(text.find("\nFinExtra "), std::string::npos);
  Reading(text, [] {
    EXPECT_TRUE(CfgChercheCle("DebutA", nullptr));
    EXPECT_TRUE(CfgChercheCle("On", nullptr));
    EXPECT_TRUE(CfgLitBooleen());
    EXPECT_TRUE(CfgChercheCle("DebutB", nullptr));
    EXPECT_EQ(CfgLitShort(), 2);
    EXPECT_TRUE(CfgChercheCle("N", nullptr));
    EXPECT_EQ(CfgLitEntier(), 123456);
    EXPECT_TRUE(CfgChercheCle("T", nullptr));
    char s[64];
    CfgLitChaine(s, sizeof s);
    EXPECT_STREQ(s, "hello world");
    EXPECT_FALSE(CfgChercheCle("Off", nullptr));
    EXPECT_TRUE(CfgEstFin());
  });

  // Dispatching: the callback sees every other word and reads the values it knows.
  static int32_t seen;
  seen = 0;
  Reading(text, [] {
    EXPECT_TRUE(CfgChercheCle("DebutA", nullptr));
    // The callback may read on from the same position: at N it takes 123456 itself, and the search
    // for FinA continues behind that value.
    EXPECT_TRUE(CfgChercheCle("FinA", [](const char* word) {
      if (std::strcmp(word, "N") == 0) seen = CfgLitEntier();
      return true;
    }));
  });
  EXPECT_EQ(seen, 123456);
}

TEST(FichiersCfg, WordRules) {
  Reading("1-2 \"q\" " + std::string(300, '7') + " 9", [] {
    // The byte that ends a word is consumed with it. Here the dash ends the 1, so the next read
    // gives 2 and not -2.
    EXPECT_EQ(CfgLitEntier(), 1);
    EXPECT_EQ(CfgLitEntier(), 2);
    char w[8];
    EXPECT_TRUE(CfgLitMot(w, sizeof w));
    EXPECT_STREQ(w, "\"q");  // a word may begin with any byte; the quote after q ends it
    // 254 bytes are scanned, the 255th dropped, the rest read as the next word.
    EXPECT_EQ(CfgLitEntier(), INT32_MAX);
    char rest[64];
    EXPECT_TRUE(CfgLitMot(rest, sizeof rest));
    EXPECT_EQ(std::string(rest), std::string(300 - 255, '7'));
    EXPECT_EQ(CfgLitEntier(), 9);  // a number running to the end of the data
    EXPECT_FALSE(CfgLitMot(w, sizeof w));
    EXPECT_EQ(CfgLitEntier(), 0);
  });
  Reading("10 20", [] {
    // The text has only two numbers. They go to left and top, and the other members keep the -1
    // set here, so a caller has to fill in defaults before the call.
    Rect r{-1, -1, -1, -1};
    CfgLitShorts(&r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, -1);
    EXPECT_EQ(r.bottom, -1);
  });
  Reading("a\xC3\xA9z TRUE x", [] {
    char w[16];
    CfgLitMot(w, sizeof w);
    EXPECT_STREQ(w, "a");  // in a handle bytes above 0x7F separate words
    CfgLitMot(w, sizeof w);
    EXPECT_STREQ(w, "z");
    EXPECT_TRUE(CfgLitBooleen());
    EXPECT_FALSE(CfgLitBooleen());
  });
}

TEST(FichiersCfg, StringsPathsLinesAndData) {
  std::string text = TexteEcrit([] {
    // The string is cut at the inner quote and false reports the cut. Written whole, the rest
    // would be read back as a key and its value.
    EXPECT_FALSE(CfgEcritChaine("S", "cut\" Injected 1"));
    CfgEcritChemin("P", "/home/u/a b");
  });
  EXPECT_EQ(text, "\nS \"cut\" \nP \"\\home\\u\\a b\" ");
  Reading(text, [] {
    char s[64];
    CfgLitChaine(s, sizeof s);
    EXPECT_STREQ(s, "cut");
    CfgLitChemin(s, sizeof s);
    EXPECT_STREQ(s, "/home/u/a b");
    CfgLitChaine(s, sizeof s);
    EXPECT_STREQ(s, "");  // no quote left
  });
  Reading("\"abcdefgh\" next", [] {
    char s[4];
    // The part that doesn't fit is still consumed up to the closing quote, so the next word is
    // read from the right place.
    CfgLitChaine(s, sizeof s);
    EXPECT_STREQ(s, "abc");
    char w[8];
    CfgLitMot(w, sizeof w);
    EXPECT_STREQ(w, "next");
  });
  Reading("\n   first line here\nsecond", [] {
    char line[8];
    EXPECT_FALSE(CfgLitLigneTestFin(line, sizeof line));
    EXPECT_STREQ(line, "first l");  // cut to the buffer, the rest of the line consumed
    EXPECT_TRUE(CfgLitLigneTestFin(line, sizeof line));
    EXPECT_STREQ(line, "second");
  });

  Handle h = IxelNewHandle(0, FourCC("test"));
  std::string escaped = TexteEcrit([] {
    Handle d = IxelNewHandle(4, FourCC("test"));
    memcpy(*d, "$\n\x01Z", 4);
    CfgEcritCleDonneesEchappees("E", d);
    CfgEcritCleHandle("H", d);
    uint8_t hex[40];
    // 40 bytes need a second line of hex, and the values pass 255 at i = 37, where 259 is stored
    // as 3.
    for (int i = 0; i < 40; ++i) hex[i] = static_cast<uint8_t>(i * 7);
    CfgEcritHex("X", hex, 40);
    IxelDisposeHandle(d);
  });
  Reading(escaped, [&] {
    EXPECT_TRUE(CfgChercheCle("E", nullptr));
    EXPECT_EQ(CfgLitDonneesEchappees(h), 4);
    EXPECT_EQ(Text(h), std::string("$\n\x01Z", 4));
    EXPECT_TRUE(CfgChercheCle("H", nullptr));
    Handle raw = CfgLitHandle();
    // ASSERT_NE returns from the lambda alone, so the helper still puts the previous target back.
    // The handle read is new and the caller's to dispose.
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(Text(raw), std::string("$\n\x01Z", 4));
    IxelDisposeHandle(raw);
    EXPECT_TRUE(CfgChercheCle("X", nullptr));
    uint8_t back[40];
    EXPECT_EQ(CfgLitHex(back, sizeof back), 40);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(back[i], static_cast<uint8_t>(i * 7));
  });
  IxelDisposeHandle(h);

  // A count past the data left is refused.
  Reading("99999 ab", [] { EXPECT_EQ(CfgLitTexte(), nullptr); });
  Reading("2 ab", [] {
    char* t = CfgLitTexte();
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t, "ab");
    IxelDisposePtr(t);
  });
}

TEST(FichiersCfg, NumbersIgnoreTheProgramLocale) {
  // A locale with a decimal comma, made for the test.
  testsupport::TempFolder dir;
  testsupport::RunProgram({"localedef", "-i", "fr_FR", "-f", "UTF-8", dir.Sub("fr_FR.UTF-8")});
  setenv("LOCPATH", dir.path.c_str(), 1);
  // localedef may be missing, so set can be null. The checks then run in the unchanged locale, and
  // the test reports itself skipped at its end.
  const char* set = std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  unsetenv("LOCPATH");
  if (set != nullptr) {
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    EXPECT_STREQ(probe, "2,5");
  }
  std::string text = TexteEcrit([] { CfgEcritFloat("F", 2.5); });
  EXPECT_EQ(text, "\nF 2.500 ");
  Reading(text, [] {
    CfgChercheCle("F", nullptr);
    EXPECT_EQ(CfgLitFloat(), 2.5f);
  });
  // The locale belongs to the whole process and must be put back before GTEST_SKIP, which returns
  // from the test.
  std::setlocale(LC_NUMERIC, "C");
  if (set == nullptr) GTEST_SKIP() << "no locale with a decimal comma installed";
}

TEST(FichiersCfg, FilesAsWellAsHandles) {
  testsupport::TempFolder dir;
  std::string path = dir.Sub("GENERAL.CFG");
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  CfgOuvreFichier(f);
  CfgDebutSection("DebutG");
  CfgEcritEntier("Vol", -5);
  CfgFinSection("FinG");
  // The test has no fclose of its own, so closing f is left to this call, and the bytes must be in
  // the file before the same path is opened for reading.
  CfgFermeFichier();
  EXPECT_EQ(CfgFichierCourant(), nullptr);

  f = fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  CfgOuvreFichier(f);
  EXPECT_TRUE(CfgChercheCle("Vol", nullptr));
  EXPECT_EQ(CfgLitShort(), -5);
  EXPECT_FALSE(CfgChercheCle("Missing", nullptr));
  EXPECT_TRUE(CfgEstFin());
  CfgFermeFichier();
}

}  // namespace
