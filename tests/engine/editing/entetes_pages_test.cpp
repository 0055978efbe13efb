#include "engine/editing/EntetesPages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/layout/MiseEnPage.h"
#include "engine/paths/FichiersCfg.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/Document.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/StylesTexte.h"
#include "engine/text/OperationsTexteStyle.h"
#include "engine/text/TexteStyle.h"
#include "engine/dialoghelpers/ChampsTexteStyle.h"
#include "engine/prefs/UnitesLongueur.h"
#include "engine/editing/LignesParoles.h"
#include "support/DialogScript.h"
#include "tests/engine/links/links_fixture.h"
#include "support/DrawingPort.h"
#include "support/TestEnvironment.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace {

struct Pages {
  int16_t first = 0, page = 1, count = 1, viewPage = 1, viewCount = 1;
};

// The plain part of the expansion, "<null>" when there is none.
std::string Expanded(const char* text, Pages p = {}, int32_t size = 512, DocumentPartition* doc = nullptr) {
  char* r = RemplaceCodesEntete(doc, text, p.first, p.page, p.count, p.viewPage, p.viewCount, size);
  if (r == nullptr) return "<null>";
  std::string s = StyledTextPlainPart(r);
  IxelDisposePtr(r);
  return s;
}

// 7 March 2026, 10:20:30 local time, as the clock answers.
uint32_t FixedDate() {
  DateTimeRec d{2026, 3, 7, 10, 20, 30, 0};
  uint32_t s = 0;
  DateToSeconds(&d, &s);
  return s;
}

TEST(EntetesPages, CodesExpandForThePage) {
  struct Case {
    const char* text;
    Pages pages;
    const char* expected;
  } cases[] = {
      {"$P/$N $O-1$P/$N", {0, 5, 9}, "5/9 4/8"},  // "$O" changes only the codes after it
      {"$p/$n", {2, 5, 9}, "3/7"},                 // counted from the first numbered page
      {"[$P]", {3, 2, 9}, "[]"},                   // no number before the first numbered page
      {"[$Q]", {0, 1, 1}, "[]"},                   // no number on a single page
      {"$P", {0, 1, 1}, "1"},
      {"$Q", {0, 2, 3}, "2"},
      {"$VP/$vn", {1, 4, 9, 6, 12}, "5/11"},
      {"$O12$P $O-10$P $O-9$P", {0, 1, 1}, "13 3 "},
      {"$O$P", {0, 4, 9}, "4"},                    // no number: no offset
      {"$S $Z $1 $s", {}, "$S $Z $1 $s"},          // unknown codes stay as written
      {"$$ $B$W.", {}, "$ ."},
      {"end$", {}, "end"},                         // a '$' at the very end is dropped
      {"$T $C $R $F", {}, "[Title] [Composer] [Remarks] [File name]"},
      {"$V", {}, "Piano"},
      {"$L.", {}, "."},                            // no document: no lyrics
      {"$!xy", {}, "!xy"},                         // letters that name no language print
      {"$!d", {}, "!d"},                           // near the end: nothing read past it
      {"$!", {}, "!"},
      {"$!de", {}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Expanded(c.text, c.pages), c.expected) << c.text;
  EXPECT_EQ(Expanded(""), "<null>");
}

TEST(EntetesPages, AHeaderReadsOtherwiseWithAnotherPageCountOnlyWhereItsCodesShowIt) {
  struct Case {
    const char* text;
    int16_t first, page, before, after;
    bool otherwise;
  } cases[] = {
      {"$P / $N", 0, 2, 3, 4, true},
      {"Page $P", 0, 2, 3, 4, false},
      {"$vn", 0, 2, 3, 4, true},
      {"$Q", 0, 1, 1, 2, true},    // a number once there are two pages
      {"$Q", 0, 2, 3, 4, false},
      {"$$N $$Q", 0, 2, 3, 4, false},
      {"$O2$P", 0, 2, 3, 4, false},
      {"$N", 1, 2, 3, 3, false},   // the same count
  };
  for (const Case& c : cases) {
    PageHeader h{};
    std::snprintf(h.MiddleTextString, sizeof h.MiddleTextString, "%s", c.text);
    EXPECT_EQ(EnteteSelonNombrePages(nullptr, &h, c.first, c.page, c.before, c.after), c.otherwise) << c.text;
  }
  // Bytes that fill the text unended are not read: they may change.
  PageHeader plein{};
  std::memset(plein.LeftTextString, 'x', sizeof plein.LeftTextString);
  EXPECT_TRUE(EnteteSelonNombrePages(nullptr, &plein, 0, 1, 1, 2));
}

TEST(EntetesPages, DatesFollowTheClockAndTheChosenLanguage) {
  const uint32_t now = FixedDate();
  SetFixedDateTime(now);
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"$!en$D[$e $B $Y]", "7 March 2026"},
      {"$!de$D[$A, $e. $B]", "Samstag, 7. M\xC3\xA4rz"},
      {"$!fr$d[$b $y] 100%", "mar 26 100%"},  // the template is data: "%" stays text
      {"$!en$D[x", "Saturday, March 7, 2026[x"},  // no closing bracket: the long date, then "[x"
      {"$H", "10:20:30"},
      {"$!en$D[$m/$e] $!it$D[$B]", "3/7 marzo"},  // numbers without leading zeros
  };
  for (const Case& c : cases) EXPECT_EQ(Expanded(c.text), c.expected) << c.text;
  // Without a document the creation date is 817500 seconds before now.
  DateTimeRec before{};
  SecondsToDate(now - 817500, &before);
  EXPECT_EQ(Expanded("$Y"), std::to_string(before.year));
  EXPECT_EQ(Expanded("$!en$A[$e $B]"), std::to_string(before.day) + " February");
}

TEST(EntetesPages, DocumentCodesReadTheDocument) {
  DocumentPartition doc{};
  std::snprintf(doc.path, sizeof doc.path, "%s", "/home/u/scores/Sonata.mus");
  std::snprintf(doc.fichier.titles[0].text, sizeof doc.fichier.titles[0].text, "%s", "Sonata");
  std::snprintf(doc.fichier.titles[1].text, sizeof doc.fichier.titles[1].text, "%s", "Anon");
  DateTimeRec made{1999, 12, 31, 12, 0, 0, 0};
  DateToSeconds(&made, &doc.fichier.CreationDate);
  EXPECT_EQ(Expanded("$T by $C$R, $F ($Y)", {}, 512, &doc), "Sonata by Anon, Sonata.mus (1999)");
  EXPECT_EQ(Expanded("$M", {}, 512, &doc), "00:00");  // no score
  EXPECT_EQ(Expanded("[$V]", {}, 512, &doc), "[]");   // the general view has no name
}

TEST(EntetesPages, ResultsStayInsideTheirSize) {
  struct Case {
    const char* text;
    int32_t size;
    const char* expected;
  } cases[] = {
      {"abcdefgh", 5, "abcd"},
      {"ab$N", 5, "ab"},    // a piece that does not fit is dropped whole
      {"a$Nb", 5, "ab"},
      {"$O99999999999999999999999999$P", 64, "32767"},
      {"x", 1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Expanded(c.text, {0, 1, 123}, c.size), c.expected) << c.text;

  // A styled text keeps its style block on top of the size - 1 plain characters.
  TextStyleRecord bold{0, 1, 14, 0, 0, 0, 0}, plain{0, 0, 10, 0, 0, 0, 0};
  char* styled = AjouteTexteAvecStyle("page $P of $N", &plain, ReconstruitTexteStyle("Head ", &bold));
  ASSERT_NE(styled, nullptr);
  ASSERT_TRUE(IsStyledText(styled));
  for (int32_t size : {4, 12, 40}) {
    char* r = RemplaceCodesEntete(nullptr, styled, 0, 3, 9, 3, 9, size);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(IsStyledText(r));
    EXPECT_LE(static_cast<int32_t>(std::strlen(StyledTextPlainPart(r))), size - 1);
    if (size == 40) {
      EXPECT_STREQ(StyledTextPlainPart(r), "Head page 3 of 9");
      TextStyleRecord second{};
      ASSERT_TRUE(GetStyledTextStyleAt(r, 6, &second));
      EXPECT_EQ(second.size, 10);  // the second run still starts after "Head "
    }
    IxelDisposePtr(r);
  }
  DisposeTextPtr(styled);
}

// The texts drawn, in order, with the pen's x.
std::vector<std::pair<std::string, int>> TextsDrawn(const PageHeader& h, int16_t first, int16_t page) {
  IxelDrawLogClear();
  Rect box{20, 10, 40, 610};
  DessineEnteteOuPied(nullptr, &h, first, page, 9, page, 9, &box);
  std::vector<std::pair<std::string, int>> found;
  std::string log = IxelDrawLogText();
  for (size_t at = 0; at < log.size();) {
    size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(at, end - at);
    char text[64] = "";
    int x = 0, y = 0;
    if (std::sscanf(line.c_str(), "DrawText \"%63[^\"]\" at %d %d", text, &x, &y) == 3) found.emplace_back(text, x);
    at = end + 1;
  }
  return found;
}

int XOf(const std::vector<std::pair<std::string, int>>& drawn, const std::string& text) {
  for (const auto& [t, x] : drawn)
    if (t.find(text) != std::string::npos) return x;
  return -1;
}

TEST(EntetesPages, DrawingFollowsTheFirstPageAndSideOptions) {
  testsupport::CurrentDrawingPort port;
  PageHeader h{};
  InitEnteteOuPied(&h, false);
  std::snprintf(h.LeftTextString, sizeof h.LeftTextString, "%s", "Left");
  std::snprintf(h.RightTextString, sizeof h.RightTextString, "%s", "Right");
  // Not on the first numbered page, shown from the next one on.
  for (int16_t first : {0, 2}) {
    EXPECT_EQ(XOf(TextsDrawn(h, first, static_cast<int16_t>(first + 1)), "Left"), -1) << first;
    EXPECT_GE(XOf(TextsDrawn(h, first, static_cast<int16_t>(first + 2)), "Left"), 0) << first;
  }
  h.DontPrintOnFirstPage = 0;
  const int leftOnOdd = XOf(TextsDrawn(h, 0, 3), "Left");
  const int rightOnOdd = XOf(TextsDrawn(h, 0, 3), "Right");
  ASSERT_GE(leftOnOdd, 0);
  EXPECT_GT(rightOnOdd, leftOnOdd);
  // Alternating: on page 2 the left text goes right and the right text left; page 3 as before.
  h.AlternateOddEven = 1;
  auto even = TextsDrawn(h, 0, 2);
  EXPECT_GT(XOf(even, "Left"), XOf(even, "Right"));
  EXPECT_EQ(XOf(TextsDrawn(h, 0, 3), "Left"), leftOnOdd);
}

// The footer's UTF-8 copyright sign is drawn as the one character it is.
TEST(EntetesPages, TheFootersCopyrightSignIsDrawnAsOneCharacter) {
  testsupport::CurrentDrawingPort port;
  PageHeader h{};
  std::snprintf(h.MiddleTextString, sizeof h.MiddleTextString, "%s", "\xC2\xA9 Clara");
  const auto drawn = TextsDrawn(h, 0, 1);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].first, "\xA9 Clara");
}

TEST(EntetesPages, DefaultsOfHeaderAndFooter) {
  SetNomProprietaire("Ren\x8E");  // MacRoman e acute
  PageHeader footer{}, header{};
  std::snprintf(footer.LeftTextString, sizeof footer.LeftTextString, "%s", "kept");
  InitEnteteOuPied(&footer, true);
  InitEnteteOuPied(&header, false);
  EXPECT_EQ(footer.kind, 1);
  EXPECT_STREQ(footer.MiddleTextString, "\xC2\xA9 $Y Ren\xC3\xA9");
  EXPECT_STREQ(footer.RightTextString, "$Q");
  EXPECT_STREQ(footer.LeftTextString, "kept");
  EXPECT_EQ(footer.AlternateOddEven, 1);
  EXPECT_EQ(footer.DontPrintOnFirstPage, 0);
  EXPECT_EQ(header.kind, 0);
  EXPECT_EQ(header.DontPrintOnFirstPage, 1);
  EXPECT_STREQ(header.MiddleTextString, "");
  for (const PageHeader* h : {&footer, &header}) {
    EXPECT_EQ(h->LeftTextStyle.face, 3);
    EXPECT_EQ(h->LeftTextStyle.size, 10);
    EXPECT_EQ(h->MiddleTextStyle.face, 0);
    EXPECT_EQ(h->MiddleTextStyle.size, 12);
    EXPECT_EQ(h->LeftMargin, 60);
    EXPECT_EQ(h->VerticalMargin, 60);
  }
  // A long name is cut to the text's room; no name gives an empty replacement.
  char small[16] = "<name>|<name>";
  SetNomProprietaire("abcdefghij");
  RemplaceNomUtilisateur(small, sizeof small);
  EXPECT_STREQ(small, "abcdefghij|abcd");
  SetNomProprietaire("");
  char none[16] = "(<name>)";
  RemplaceNomUtilisateur(none, sizeof none);
  EXPECT_STREQ(none, "()");
}

std::string Written(const PageHeader& h) {
  Handle out = IxelNewHandle(0, FourCC("test"));
  Handle before = CfgOuvreHandle(out);
  EXPECT_TRUE(EcritEnteteOuPied("piedDePageDefaut", &h));
  CfgOuvreHandle(before);
  std::string s(*out, static_cast<size_t>(IxelGetHandleSize(out)));
  IxelDisposeHandle(out);
  return s;
}

bool ReadInto(const std::string& text, PageHeader* h) {
  Handle in = IxelNewHandle(static_cast<int32_t>(text.size()), FourCC("test"));
  std::memcpy(*in, text.data(), text.size());
  Handle before = CfgOuvreHandle(in);
  char key[64] = "";
  CfgLitMot(key, sizeof key);  // the caller reads the section key
  bool found = LitEnteteOuPied(h);
  CfgOuvreHandle(before);
  IxelDisposeHandle(in);
  return found;
}

TEST(EntetesPages, SettingsBlockRoundTrips) {
  PageHeader a{};
  InitEnteteOuPied(&a, true);
  std::snprintf(a.LeftTextString, sizeof a.LeftTextString, "%s", "$T - $C");
  a.MiddleTextStyle.color = RGBColor{65535, 0, 300};
  a.RightTextStyle.size = 9;
  a.RightTextStyle.face = 4;
  a.LineAbove = 1;
  a.LineBelow = 1;
  a.LeftMargin = 75;
  a.RightMargin = -3;
  a.VerticalMargin = 120;
  a.DontPrintOnFirstPage = 1;
  const std::string text = Written(a);
  EXPECT_EQ(text.find("\npiedDePageDefaut "), 0u);
  EXPECT_NE(text.find("\n\t StyleCentre "), std::string::npos);
  EXPECT_NE(text.find("FinPied"), std::string::npos);

  PageHeader b{};
  InitEnteteOuPied(&b, false);
  ASSERT_TRUE(ReadInto(text, &b));
  EXPECT_EQ(b.kind, 0);  // not stored
  EXPECT_STREQ(b.LeftTextString, a.LeftTextString);
  EXPECT_STREQ(b.MiddleTextString, a.MiddleTextString);
  EXPECT_STREQ(b.RightTextString, a.RightTextString);
  const TextStyle* sa[] = {&a.LeftTextStyle, &a.MiddleTextStyle, &a.RightTextStyle};
  const TextStyle* sb[] = {&b.LeftTextStyle, &b.MiddleTextStyle, &b.RightTextStyle};
  for (int i = 0; i < 3; ++i) {
    // A font the table lacks comes back as the interface font.
    const int16_t font = FontIDToName(sa[i]->font) != nullptr ? sa[i]->font : GetInterfaceFontNum();
    EXPECT_EQ(sb[i]->font, font) << i;
    EXPECT_EQ(sb[i]->face, sa[i]->face) << i;
    EXPECT_EQ(sb[i]->size, sa[i]->size) << i;
    EXPECT_EQ(std::memcmp(&sb[i]->color, &sa[i]->color, sizeof(RGBColor)), 0) << i;
  }
  EXPECT_EQ(b.AlternateOddEven, a.AlternateOddEven);
  EXPECT_EQ(b.LineAbove, 1);
  EXPECT_EQ(b.LineBelow, 1);
  EXPECT_EQ(b.LeftMargin, 75);
  EXPECT_EQ(b.RightMargin, -3);
  EXPECT_EQ(b.VerticalMargin, 120);
  EXPECT_EQ(b.DontPrintOnFirstPage, 1);
}

TEST(EntetesPages, SettingsReaderKeepsDefaultsAndFallsBackForFonts) {
  PageHeader h{};
  InitEnteteOuPied(&h, false);
  h.LeftTextStyle.font = 3;
  // A font not installed reads as the interface font; unknown keys are skipped, keys are
  // compared whole; a block without its end reads to the end of the input.
  const std::string text =
      "\nenTeteDePageDefaut \n\t StyleGauche \n\t\t Font \"No Such Font 17\" \n\t\t Taille 30 \n\t FinTextStyle "
      "\n\t Inconnu 5 \n\t Alterne2 1 \n\t Alterne 257 \n\t CommandeDroite \"R\" ";
  EXPECT_FALSE(ReadInto(text, &h));
  EXPECT_EQ(h.LeftTextStyle.font, GetInterfaceFontNum());
  EXPECT_EQ(h.LeftTextStyle.size, 30);
  EXPECT_EQ(h.AlternateOddEven, 1);  // the low byte
  EXPECT_STREQ(h.RightTextString, "R");
  EXPECT_EQ(h.MiddleTextStyle.size, 12);  // absent: as it was
  EXPECT_EQ(h.DontPrintOnFirstPage, 1);
}

// The dialog driven by a script of items; before the first click the script notes the title
// and types into the active field.
struct ScriptEntete {
  std::vector<int16_t> items;
  size_t next = 0;
  std::string title;
  const char* typed = nullptr;
};
ScriptEntete* gScriptEntete = nullptr;

int16_t JoueScriptEntete(DialogPtr d, void*) {
  ScriptEntete& s = *gScriptEntete;
  if (s.next == 0) {
    char title[256] = "";
    GetWTitleText(&d->window, title);
    s.title = title;
    if (s.typed != nullptr)
      if (TEHandle te = GetTexteStyleActif(d)) TEInsert(s.typed, static_cast<int32_t>(std::strlen(s.typed)), te);
  }
  return s.next < s.items.size() ? s.items[s.next++] : 2;
}

TEST(EntetesPagesDialogue, OkTakesTheFieldsAndCancelKeepsTheRecord) {
  const int16_t ref = OpenResFile((testsupport::BinaryDir() + "/resources/Tessaro.rsr").c_str());
  ASSERT_GT(ref, 0);
  SetDialogScript(JoueScriptEntete, nullptr);
  struct Case {
    bool footer, cm;
    std::vector<int16_t> items;
    const char* typed;
    bool ok;
    const char* title;
  } cases[] = {
      {true, true, {7, 8, 15, 2}, "X", false, "Footer"},
      {false, true, {7, 8, 15, 1}, "X", true, "Header"},
      {true, false, {9, 1}, nullptr, true, "Footer"},
  };
  for (const Case& c : cases) {
    SetIsCm(c.cm);
    PageHeader h{};
    InitEnteteOuPied(&h, c.footer);
    std::snprintf(h.LeftTextString, sizeof h.LeftTextString, "%s", "$T");
    h.RightMargin = 127;  // 0.5 inch
    const PageHeader before = h;
    ScriptEntete script;
    script.items = c.items;
    script.typed = c.typed;
    gScriptEntete = &script;
    EXPECT_EQ(DialogueEnteteBasPage(nullptr, &h, c.footer), c.ok);
    EXPECT_EQ(script.title, c.title);
    if (!c.ok) {
      EXPECT_EQ(std::memcmp(&h, &before, sizeof h), 0);
      continue;
    }
    EXPECT_EQ(h.kind, before.kind);
    EXPECT_STREQ(StyledTextPlainPart(h.LeftTextString), c.typed ? "X$T" : "$T");
    EXPECT_STREQ(h.RightTextString, before.RightTextString);
    const bool toggled = c.items.size() > 2;
    EXPECT_EQ(h.AlternateOddEven, toggled ? !before.AlternateOddEven : before.AlternateOddEven);
    EXPECT_EQ(h.LineAbove, toggled ? 1 : 0);
    EXPECT_EQ(h.LineBelow, toggled ? 0 : 1);
    EXPECT_EQ(h.DontPrintOnFirstPage, toggled ? !before.DontPrintOnFirstPage : before.DontPrintOnFirstPage);
    EXPECT_EQ(h.LeftMargin, 60);
    EXPECT_EQ(h.RightMargin, 127);
    EXPECT_EQ(h.VerticalMargin, 60);
  }
  gScriptEntete = nullptr;
  SetDialogScript(nullptr, nullptr);
  SetIsCm(true);
  CloseResFile(ref);
}

// Types a letter in the active field and clicks a check box, then presses Enter (Escape
// after that, should Enter not end the dialog).
void TapeEtEntree(DialogPtr d, void* user) {
  const int tour = (*static_cast<int*>(user))++;
  if (tour == 0) {
    if (TEHandle te = GetTexteStyleActif(d)) TEInsert("E", 1, te);
    PostDialogItemClick(d, 8);
    return;
  }
  PostEventFull(keyDown, tour == 1 ? 0x4C03 : 0x351B, activeFlag, TickCount(), nullptr);
}

TEST(EntetesPagesDialogue, EnterActsAsOk) {
  const int16_t ref = OpenResFile((testsupport::BinaryDir() + "/resources/Tessaro.rsr").c_str());
  ASSERT_GT(ref, 0);
  int tour = 0;
  SetModalEventSource(TapeEtEntree, &tour);
  PageHeader h{};
  InitEnteteOuPied(&h, false);
  const uint8_t trait = h.LineAbove;
  EXPECT_TRUE(DialogueEnteteBasPage(nullptr, &h, false));
  EXPECT_EQ(tour, 2);
  EXPECT_EQ(h.LineAbove, trait ? 0 : 1);
  EXPECT_STREQ(StyledTextPlainPart(h.LeftTextString), "E");
  SetModalEventSource(nullptr, nullptr);
  CloseResFile(ref);
}

class EntetesParoles : public LinksFixture {
 protected:
  PorteeHandle Chant(const char* name, const std::string& lyrics) {
    PorteeHandle s = Staff();
    (*s)->lyricsFlag = 1;
    (*s)->sung = 1;
    std::snprintf((*s)->name, sizeof (*s)->name, "%s", name);
    SetScoreTextElement(s, 1, lyrics.data(), static_cast<int32_t>(lyrics.size()), nullptr, true);
    return s;
  }
};

TEST_F(EntetesParoles, LyricsOfTheSungStavesNamedOrAll) {
  MakeScore(4);
  Chant("Voice", "la/li/");
  PorteeHandle piano = Staff();
  std::snprintf((*piano)->name, sizeof (*piano)->name, "%s", "Piano");
  Chant("Alto", "do/re/");
  DocumentPartition doc{};
  doc.currentScore = score;
  struct Case {
    const char* text;
    int32_t size;
    const char* expected;
  } cases[] = {
      {"[$L]", 512, "[lalidore]"},
      {"[$L\"voice\"]", 512, "[lali]"},  // names compare without case
      {"[$L\"Alto\",2-3]", 512, "[re]"},  // bars 1 to 3
      {"[$L\"Alto\",1]", 512, "[dore]"},  // the first pass
      {"[$L\"Piano\"]", 512, "[]"},     // not sung
      {"[$L\"Alto", 512, "[dore"},       // the unterminated name runs to the end
      {"$L,99999999999999999999999999999-", 512, "lalidore"},
      {"$L", 6, "lalid"},                 // cut to size - 1
  };
  for (const Case& c : cases) EXPECT_EQ(Expanded(c.text, {}, c.size, &doc), c.expected) << c.text;
}

}  // namespace

TEST(EntetesPages, EnterInTheDialogMeansOK) {
  struct Cas {
    uint32_t message;
    int16_t item;
  } const cas[] = {{3, 1}, {0x0D, 7}, {'a', 7}, {0x0203, 1}};
  for (const Cas& c : cas) {
    EventRecord event{};
    event.what = keyDown;
    event.message = c.message;
    int16_t item = 7;
    EXPECT_FALSE(FiltreDialogueEntete(nullptr, &event, &item));
    EXPECT_EQ(item, c.item) << c.message;
  }
  EXPECT_FALSE(FiltreDialogueEntete(nullptr, nullptr, nullptr));
}
