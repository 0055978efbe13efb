#include "engine/editing/LignesParoles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/OrdreJeu.h"
#include "engine/text/OSTTEXT.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/TimeModel.h"
#include "engine/editing/EditionParoles.h"
#include "engine/text/LignesTexte.h"
#include "engine/text/OperationsTexteStyle.h"
#include "engine/text/TexteStyle.h"
#include "engine/dialogs/tools/ChoixPorteeTheme.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelShapes.h"
#include "support/DrawingPort.h"
#include "support/ScoreFixture.h"
#include "support/TexteParoles.h"
#include "tests/engine/links/links_fixture.h"

namespace {

using testsupport::TexteParoles;

class LignesParoles : public LinksFixture {
 protected:
  void TearDown() override {
    if (score && (*score)->playOrder) IxelDisposeHandle((*score)->playOrder);
    if (score) (*score)->playOrder = nullptr;
    ResetServicesDialogues();
    LinksFixture::TearDown();
  }
  PorteeHandle Chant() {
    PorteeHandle s = Staff({{60, 40320}});
    (*s)->lyricsFlag = 1;
    (*s)->secondTextLine = 1;
    return s;
  }
  static void Pose(PorteeHandle s, int16_t line, const std::string& t) {
    SetScoreTextElement(s, line, t.data(), static_cast<int32_t>(t.size()), nullptr, false);
  }
  // The play order of the measures given.
  void Ordre(std::initializer_list<int32_t> mesures) {
    Handle h = IxelNewHandleClear(static_cast<int32_t>(sizeof(EntreeOrdreJeu) * mesures.size()), FourCC("T099"));
    int i = 0;
    for (int32_t m : mesures) HandleData<EntreeOrdreJeu>(h)[i++].mesure = m;
    (*score)->playOrder = h;
    (*score)->playOrderCount = static_cast<int32_t>(mesures.size());
  }
  static std::vector<EntreeParoles> Carte(Handle map) {
    std::vector<EntreeParoles> v(static_cast<size_t>(IxelGetHandleSize(map)) / sizeof(EntreeParoles));
    if (!v.empty()) std::memcpy(v.data(), *map, v.size() * sizeof(EntreeParoles));
    return v;
  }
};

TEST_F(LignesParoles, NormalAndExportForms) {
  MakeScore(3);
  PorteeHandle s = Chant();
  Pose(s, 1, "Hap-py/birth-day/");
  EXPECT_EQ(TexteParoles(s, 1, false, false), "Happybirthday");
  EXPECT_EQ(TexteParoles(s, 1, false, true), "Hap-pybirth-day");
  Pose(s, 1, "text0//te\\xt2/");
  EXPECT_EQ(TexteParoles(s, 1, true), "text0//te\\xt2/");
  struct Case {
    int16_t line;
    const char* text;
    bool hyphens;
    const char* expected;
  } cases[] = {
      {1, "a=b", false, "a-b"},
      {1, "a=b", true, "a^b"},
      {2, "a=b", false, "a=b"},
      {1, "[x]word$(y)", false, "word"},
      {1, "a_b^c$d", false, "a b c$d"},
      {1, "[open", false, ""},
  };
  for (const Case& c : cases) {
    Pose(s, c.line, std::string(c.text) + "/");
    EXPECT_EQ(TexteParoles(s, c.line, false, c.hyphens), c.expected) << c.text;
  }
  PorteeHandle sans = Staff();
  EXPECT_EQ(TexteParoles(sans, 1, false), "<none>");
}

TEST_F(LignesParoles, RepeatedBarsFollowThePlayOrderAndTheDuplicateOption) {
  MakeScore(3);
  PorteeHandle s = Chant();
  Pose(s, 1, "la/li/");  // row 0 of bars 0 and 1
  Ordre({0, 1, 0, 1, 2});
  EXPECT_EQ(TexteParoles(s, 1, false), "lalilali");
  EXPECT_EQ(TexteParoles(s, 1, true), "la/li////");  // export repeats nothing
  // Only the second pass of each bar, and visited indexes 1 to 3.
  EXPECT_EQ(TexteParoles(s, 1, true, true, nullptr, 2), "//");
  EXPECT_EQ(TexteParoles(s, 1, false, true, nullptr, 0, 1, 3), "lilali");

  Pose(s, 1, "[!nodup]la/li/");
  // The option is read only with a map.
  EXPECT_EQ(TexteParoles(s, 1, false), "lalilali");
  Handle map = IxelNewHandle(0, FourCC("tkar"));
  EXPECT_EQ(TexteParoles(s, 1, false, false, map), "lali");
  const int32_t d = GetDureeMesure(score, 0);
  std::vector<EntreeParoles> carte = Carte(map);
  ASSERT_EQ(carte.size(), 5u);
  const int16_t bloc0 = TrouveEntreeTexteMesure(s, 1, 0, 0);
  EXPECT_GE(bloc0, 0);
  struct Attendu {
    int16_t bloc, index, mesure;
    int32_t offset;
  } attendus[] = {{bloc0, 0, 0, 0}, {TrouveEntreeTexteMesure(s, 1, 1, 0), 1, 1, 2}, {-1, 2, 0, 4}, {-1, 3, 1, 4}, {-1, 4, 2, 4}};
  for (size_t i = 0; i < carte.size(); ++i) {
    EXPECT_EQ(carte[i].bloc, attendus[i].bloc) << i;
    EXPECT_EQ(carte[i].indexJoue, attendus[i].index) << i;
    EXPECT_EQ(carte[i].mesure, attendus[i].mesure) << i;
    EXPECT_EQ(carte[i].offset, attendus[i].offset) << i;
    EXPECT_EQ(carte[i].debutJoue, static_cast<int32_t>(i) * d) << i;
    EXPECT_EQ(carte[i].finJoue, static_cast<int32_t>(i + 1) * d - 1) << i;
  }
  EXPECT_EQ(ChercheParolesParIndex(3, map), 3);
  EXPECT_EQ(ChercheParolesParIndex(99, map), 4);
  EXPECT_EQ(ChercheParolesParTemps(2 * d, map), 2);
  EXPECT_EQ(ChercheParolesParTemps(2 * d - 1, map), 1);
  EXPECT_EQ(ChercheParolesParTemps(5 * d, map), -1);
  IxelSetHandleSize(map, 0);
  EXPECT_EQ(ChercheParolesParIndex(0, map), -1);
  EXPECT_EQ(ChercheParolesParTemps(0, map), -1);
  IxelDisposeHandle(map);
}

// A line of plain entries in two styles, a bar without one between them, is rebuilt into the
// same entries as the parse of the whole line written back bar by bar gives ("/" and a
// backslash in a syllable both come back as "/").
TEST_F(LignesParoles, ARebuiltPlainLineGivesTheEntriesOfTheWholeLinesParse) {
  MakeScore(4);
  PorteeHandle rebatie = Chant(), lue = Chant();
  const TextStyleRecord petit{0, 0, 14, 0, 0, 0, 0}, gras{0, 1, 0, 0, 0x8000, 0, 0};
  for (PorteeHandle s : {rebatie, lue}) {
    InsertTextBlock(s, 0, 0, 1, "Ev- er ", &petit);
    InsertTextBlock(s, 2, 0, 1, "a/b c\\d ", &gras);
    InsertTextBlock(s, 3, 0, 1, "la ", &petit);
  }
  ReconstruitLigneParoles(rebatie, 1);
  TEHandle te = AnalyseParoles(lue, 1, true, true, nullptr, 0, 0, 0, false);
  ASSERT_NE(te, nullptr);
  CalculeHauteurLigneParoles(lue, 1);
  char* texte = GetStyledTextOfEdit(te, 0, nullptr);
  TEDispose(te);
  SetScoreTextElement(lue, 1, texte, static_cast<int32_t>(std::strlen(texte)), nullptr, false);
  DisposeTextPtr(texte);
  ASSERT_EQ(NbBlocsTexteDeType(rebatie, 1), 3);
  ASSERT_EQ(NbBlocsTexteDeType(lue, 1), 3);
  for (int16_t bar : {0, 2, 3}) {
    const BlocTexte* a = GetBlocTexte(rebatie, TrouveEntreeTexteMesure(rebatie, 1, bar, 0));
    const BlocTexte* b = GetBlocTexte(lue, TrouveEntreeTexteMesure(lue, 1, bar, 0));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::string(*a->texte), std::string(*b->texte)) << bar;
    EXPECT_EQ(std::memcmp(&a->style, &b->style, sizeof a->style), 0) << bar;
    EXPECT_EQ(a->haut, b->haut) << bar;
    EXPECT_EQ(a->bas, b->bas) << bar;
  }
  const char* deux = GetTextBlockData(rebatie, 1, 2, 0, nullptr);
  EXPECT_TRUE(IsStyledText(deux));
  EXPECT_STREQ(StyledTextPlainPart(deux), "a/b c/d ");
}

TEST_F(LignesParoles, StyledEntriesKeepTheirRuns) {
  MakeScore(2);
  PorteeHandle s = Chant();
  // "ab/cd/" with "b/c" bold: each entry keeps its own runs.
  TextStyleRecord plain{0, 0, 12, 0, 0, 0, 0}, bold{0, 1, 12, 0, 0, 0, 0};
  char* texte = AjouteTexteAvecStyle("a", &plain, nullptr);
  texte = AjouteTexteAvecStyle("b/c", &bold, texte);
  texte = AjouteTexteAvecStyle("d/", &plain, texte);
  SetScoreTextElement(s, 1, texte, static_cast<int32_t>(std::strlen(texte)), nullptr, false);
  DisposeTextPtr(texte);
  TextStyleRecord st{};
  const char* bar1 = GetTextBlockData(s, 1, 1, 0, &st);
  EXPECT_STREQ(StyledTextPlainPart(bar1), "cd");
  ASSERT_TRUE(GetStyledTextStyleAt(bar1, 0, &st));
  EXPECT_EQ(st.face & 0x7F, 1);
  ASSERT_TRUE(GetStyledTextStyleAt(bar1, 1, &st));
  EXPECT_EQ(st.face & 0x7F, 0);
  // The assembly gives the runs back, and the round trip through the export keeps them.
  TEHandle te = AnalyseParoles(s, 1, true, true, nullptr, 0, 0, 0, false);
  ASSERT_NE(te, nullptr);
  char* rendu = GetStyledTextOfEdit(te, 0, nullptr);
  TEDispose(te);
  EXPECT_STREQ(StyledTextPlainPart(rendu), "ab/cd/");
  ASSERT_TRUE(GetStyledTextStyleAt(rendu, 1, &st));
  EXPECT_EQ(st.face & 0x7F, 1);
  ASSERT_TRUE(GetStyledTextStyleAt(rendu, 4, &st));
  EXPECT_EQ(st.face & 0x7F, 0);
  DisposeTextPtr(rendu);
  ReconstruitLigneParoles(s, 1);
  ASSERT_TRUE(GetStyledTextStyleAt(GetTextBlockData(s, 1, 0, 0, nullptr), 1, &st));
  EXPECT_EQ(st.face & 0x7F, 1);
  // Appending at the end: the offset where the text went; an empty text appends nothing.
  const Rect r{0, 0, 100, 100};
  TEHandle fin = TEStyleNew(&r, &r);
  EXPECT_EQ(AjouteTexteStyleFin("ab", fin, &bold), 0);
  EXPECT_EQ(AjouteTexteStyleFin("", fin, &plain), 2);
  EXPECT_EQ(AjouteTexteStyleFin("c", fin, &plain), 2);
  EXPECT_EQ((*fin)->length, 3);
  char* f = GetStyledTextOfEdit(fin, 0, nullptr);
  ASSERT_TRUE(GetStyledTextStyleAt(f, 0, &st));
  EXPECT_EQ(st.face & 0x7F, 1);
  ASSERT_TRUE(GetStyledTextStyleAt(f, 2, &st));
  EXPECT_EQ(st.face & 0x7F, 0);
  DisposeTextPtr(f);
  TEDispose(fin);
}

// One piece per play-order measure: empty pieces fill nothing, a piece keeps 511 bytes, the
// pieces past the last measure are dropped unless measures may be added.
TEST_F(LignesParoles, ALineTextFillsOneMeasurePerPiece) {
  MakeScore(5);
  PorteeHandle s = Chant();
  Pose(s, 1, "la/la la//lo");
  auto Texte = [&](int16_t m) {
    char t[1024] = "";
    if (TrouveEntreeTexteMesure(s, 1, m, 0) < 0) return std::string("-");
    GetTextBlockPlain(s, 1, m, 0, t, nullptr);
    return std::string(t);
  };
  const std::vector<std::string> attendu = {"la", "la la", "-", "lo", "-"};
  for (int16_t m = 0; m < 5; ++m) EXPECT_EQ(Texte(m), attendu[static_cast<size_t>(m)]) << m;
  Pose(s, 1, std::string(600, 'a') + "/b");
  EXPECT_EQ(Texte(0), std::string(511, 'a'));
  EXPECT_EQ(Texte(1), "b");
  Pose(s, 1, "a/b/c/d/e/f/g");
  EXPECT_EQ((*score)->measureCount, 5);
  EXPECT_EQ(Texte(4), "e");
  EXPECT_EQ(NbBlocsTexteDeType(s, BlocTexteParoles), 5);
  const std::string sept = "a/b/c/d/e/f/g";
  SetScoreTextElement(s, 1, sept.data(), static_cast<int32_t>(sept.size()), nullptr, true);
  EXPECT_EQ((*score)->measureCount, 7);
  EXPECT_EQ(Texte(6), "g");
}

// A block longer than the work buffer is cut before a whole character, and said so once.
TEST_F(LignesParoles, ALongTextIsCutAtACharacterBoundary) {
  MakeScore(2);
  PorteeHandle s = Chant();
  std::string long1 = "xy";
  for (int i = 0; i < 8200; ++i) long1 += "\xc3\xa9";  // the buffer ends inside a character
  ASSERT_GE(InsertTextBlock(s, 0, 0, 1, long1.c_str(), nullptr), 0);
  ASSERT_GE(InsertTextBlock(s, 1, 0, 1, long1.c_str(), nullptr), 0);
  const int32_t avant = GetNbAvertissements();
  const std::string t = TexteParoles(s, 1, false);
  EXPECT_EQ(GetNbAvertissements(), avant + 1);
  ASSERT_EQ(t.size(), 2u * 16382u);
  EXPECT_EQ(t.substr(16380, 4), "\xc3\xa9xy");
}

// The assembly draws nothing into the caller's port (a dialog's window, where a file chooser
// previews a score) and leaves it current.
TEST_F(LignesParoles, TheAssemblyLeavesTheCurrentPortUntouched) {
  MakeScore(2);
  PorteeHandle s = Chant();
  Pose(s, 1, "Hel-lo world/a-gain/");
  testsupport::CurrentDrawingPort port(400, 100);
  const RGBColor rouge{0xFFFF, 0, 0};
  RGBForeColor(&rouge);
  const Rect tout{0, 0, 100, 400};
  PaintRect(&tout);
  for (bool exportMode : {true, false}) {
    EXPECT_NE(TexteParoles(s, 1, exportMode), "");
    GrafPtr courant = nullptr;
    GetPort(&courant);
    EXPECT_EQ(courant, port.get());
    for (const Point p : {Point{4, 4}, Point{8, 20}, Point{50, 200}}) {
      RGBColor px{};
      GetCPixel(p.h, p.v, &px);
      EXPECT_EQ(px.red >> 8, 0xFF) << exportMode << " " << p.h << "," << p.v;
      EXPECT_EQ(px.green >> 8, 0) << exportMode << " " << p.h << "," << p.v;
    }
  }
}

TEST(BornesSyllabe, SyllablesAndTheirRest) {
  struct Case {
    int32_t mode;
    const char* text;
    int32_t n, start, end, rest;
  } cases[] = {
      {1, "la-la la", 0, 0, 3, 0},
      {1, "la-la la", 1, 3, 6, 0},
      {1, "la-la la", 2, 6, 8, 0},
      {1, "la-la la", 3, 8, 8, 1},
      {1, "la-la la", 5, 8, 8, 3},
      {2, "la-la la", 1, 6, 8, 0},  // "-" separates only in mode 1
      {2, "a  b", 1, 2, 3, 0},      // a separator at the start is a one-character syllable
      {1, "", 2, 0, 0, 2},
      {1, "\x01\x02no", 0, 0, 2, 0},  // the style block is not counted
  };
  for (const Case& c : cases) {
    int32_t a = -1, b = -1, r = -1;
    BornesSyllabe(c.mode, c.text, c.n, &a, &b, &r);
    EXPECT_EQ(a, c.start) << c.text << " " << c.n;
    EXPECT_EQ(b, c.end) << c.text << " " << c.n;
    EXPECT_EQ(r, c.rest) << c.text << " " << c.n;
  }
}

class SungMode : public ScoreFixture {};

TEST_F(SungMode, OffAndOnTurnsLyricsIntoTextsAndBack) {
  MakeScore(2);
  DocumentPartition doc{};
  doc.currentScore = score;
  (*score)->document = &doc;
  PorteeHandle staff = AddStaff({{60, 40320}});
  (*staff)->staffHeight = 72;
  (*staff)->lyricsFlag = 1;
  (*staff)->textBlocks = IxelNewHandleClear(2 * sizeof(BlocTexte), FourCC("test"));
  (*staff)->textBlockCount = 2;
  auto blocks = [&] { return reinterpret_cast<BlocTexte*>(*(*staff)->textBlocks); };
  blocks()[0] = BlocTexte{};
  blocks()[0].debut = 0;
  blocks()[0].fin = 150000;
  blocks()[0].haut = 2;
  blocks()[0].bas = 16;
  blocks()[0].type = BlocTexteParoles;
  blocks()[1] = blocks()[0];
  blocks()[1].haut = 200;  // far below the first row: stays a text once off
  blocks()[1].bas = 214;
  blocks()[1].type = BlocTexteLibre;
  for (int i = 0; i < 2; ++i) {
    Handle t = IxelNewHandle(3, FourCC("T253"));
    std::memcpy(*t, "la", 3);
    blocks()[i].texte = t;
  }
  // The lyrics line is parsed again when it comes back: its block is found by kind.
  auto paroles = [&]() -> BlocTexte& {
    for (int i = 0; i < (*staff)->textBlockCount; ++i)
      if (blocks()[i].type == BlocTexteParoles) return blocks()[i];
    return blocks()[0];
  };
  BasculeChantPortee(staff, false);
  EXPECT_EQ((*staff)->lyricsFlag, 0);
  EXPECT_EQ(blocks()[0].type, BlocTexteLibre);
  BasculeChantPortee(staff, false);
  EXPECT_EQ((*staff)->lyricsFlag, 1);
  ASSERT_EQ((*staff)->textBlockCount, 2);
  EXPECT_EQ(paroles().type, BlocTexteParoles);
  EXPECT_EQ(paroles().passage, 0);
  EXPECT_EQ(NbBlocsTexteDeType(staff, BlocTexteLibre), 1);
  // The lyrics block follows the line's row height.
  LigneTextePortee* l = GetSousRecordPortee(staff, 1);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->elargitMesures, 1);
  EXPECT_EQ(paroles().haut, 2);
  EXPECT_EQ(paroles().bas, 2 + l->hauteurLigne);
  (*score)->document = nullptr;
  DisposeTextBlocks(staff);
}

}  // namespace

// The sorted lookup of a pass over the bars gives the plain scan's entry for every bar, row and
// line, blocks overlapping in time included (the first block in the table wins).
TEST_F(LignesParoles, SortedEntryLookupMatchesTheScan) {
  MakeScore(6);
  PorteeHandle s = Chant();
  Pose(s, 1, "la/li/lo/");
  Pose(s, 2, "C/G/");
  const BlocTexte* premier = GetBlocTexte(s, TrouveEntreeTexteMesure(s, 1, 1, 0));
  ASSERT_NE(premier, nullptr);
  const int32_t haut = premier->haut;
  const int32_t d = GetDureeMesure(score, 0);
  // Added out of time order: a late bar, a block over bars 2 to 4, one inside bar 3, another row.
  AjouteBlocTexteDefaut(s, 1, haut, 5 * d, 6 * d - 1, "fin");
  AjouteBlocTexteDefaut(s, 1, haut, 2 * d, 5 * d - 1, "large");
  AjouteBlocTexteDefaut(s, 1, haut, 3 * d, 4 * d - 1, "dedans");
  AjouteBlocTexteDefaut(s, 1, haut + 40, 0, 2 * d - 1, "bas");
  int trouves = 0;
  for (int32_t kind : {1, 2}) {
    IndexTexteMesures index;
    PrepareIndexTexteMesures(s, kind, &index);
    for (int16_t bar = 0; bar < 7; ++bar)
      for (int16_t pass = 0; pass < 4; ++pass) {
        const int16_t attendu = TrouveEntreeTexteMesure(s, kind, bar, pass);
        EXPECT_EQ(TrouveEntreeTexteMesure(index, bar, pass), attendu) << kind << " " << bar << " " << pass;
        trouves += attendu >= 0;
      }
  }
  EXPECT_GE(trouves, 7);
}

namespace portee_theme_test {

class PorteeTheme : public LinksFixture {
 protected:
  PorteeHandle Nommee(const char* nom, std::initializer_list<Evt> evts = {{60, 40320}, {62, 40320}}) {
    PorteeHandle s = Staff(evts);
    std::snprintf((*s)->name, sizeof (*s)->name, "%s", nom);
    return s;
  }
};

// The name's role: a part of "MELO" is the tune (any case, accents folded; an empty name too),
// a name running past the word is not; each note adds 2.
TEST_F(PorteeTheme, ThePartOfTheSearchWordTheNameIsGivesItsRole) {
  MakeScore(2);
  const struct {
    const char* nom;
    int32_t score;
  } cas[] = {{"lo", 20004}, {"LO", 20004}, {"\xC3\xA9lo", 20004}, {"", 20004}, {"Melody", 2504},
             {"Voice", 5004}, {"chorus", 5004}, {"Bass", 4}, {"Piano", 2504}};
  for (const auto& c : cas) EXPECT_EQ(ScorePorteeTheme(score, Nommee(c.nom), nullptr), c.score) << c.nom;
  // Without notes the role's second value: 0 for the tune, -17500 for another staff.
  EXPECT_EQ(ScorePorteeTheme(score, Nommee("lo", {}), nullptr), 0);
  EXPECT_EQ(ScorePorteeTheme(score, Nommee("Piano", {}), nullptr), -17500);
}

TEST_F(PorteeTheme, EachChordNoteAfterTheFirstCosts102AndTheBestCandidateWins) {
  MakeScore(2);
  PorteeHandle simple = Nommee("Piano", {{60, 40320}, {62, 40320}, {64, 40320}});
  PorteeHandle accord = Nommee("Piano", {{60, 40320, EvtChaine}, {62, 40320, EvtChaine}, {64, 40320}});
  EXPECT_EQ(ScorePorteeTheme(score, simple, nullptr) - ScorePorteeTheme(score, accord, nullptr), 2 * 102);
  PorteeHandle theme = Nommee("");
  EXPECT_EQ(DevinePorteeTheme(score, nullptr, nullptr), theme);
  // The source is never a candidate; a filter narrows them.
  EXPECT_EQ(DevinePorteeTheme(score, theme, nullptr), simple);
  EXPECT_EQ(DevinePorteeTheme(score, nullptr, [](PorteeHandle s) { return (*s)->name[0] != 0; }), simple);
  (*theme)->hidden = 1;
  EXPECT_EQ(DevinePorteeTheme(score, nullptr, nullptr), simple);
  EXPECT_EQ(DevinePorteeTheme(score, nullptr, [](PorteeHandle) { return false; }), nullptr);
}

// A row: the name cut at 200 characters ("<...>" when empty), a space, a star per 1000 points
// up to five, none below 1000 or for a staff with lyrics.
TEST_F(PorteeTheme, ACandidatesRowShowsItsNameAndItsStars) {
  MakeScore(2);
  PorteeHandle avec = Nommee("Alto");
  ASSERT_GE(AjouteBlocTexteDefaut(avec, BlocTexteParoles, 0, 0, 100, "la"), 0);
  const struct {
    PorteeHandle staff;
    int32_t points;
    std::string ligne;
  } cas[] = {{Nommee("Piano"), 2504, "Piano **"},  {Nommee(""), 20004, "<...> *****"},
             {Nommee("Piano"), 999, "Piano "},     {Nommee("Bass"), -17500, "Bass "},
             {avec, 5000, "Alto "},                {Nommee(std::string(230, 'x').c_str()), 1000, std::string(200, 'x') + " *"}};
  for (const auto& c : cas) EXPECT_EQ(LigneCandidatTheme(c.staff, c.points), c.ligne) << c.points;
  // The lyric line of item 4: its blocks joined, control characters as one space, 229 at most.
  PorteeHandle source = Nommee("Words");
  ASSERT_GE(AjouteBlocTexteDefaut(source, BlocTexteParoles, 0, 0, 100, "la\r\rla"), 0);
  ASSERT_GE(AjouteBlocTexteDefaut(source, BlocTexteLibre, 0, 0, 100, "free"), 0);
  ASSERT_GE(AjouteBlocTexteDefaut(source, BlocTexteParoles, 0, 40320, 100, "lo"), 0);
  EXPECT_EQ(ExtraitLigneTheme(source, BlocTexteParoles), "la la lo...");
  PorteeHandle longue = Nommee("Long");
  ASSERT_GE(AjouteBlocTexteDefaut(longue, BlocTexteParoles, 0, 0, 100, std::string(300, 'o').c_str()), 0);
  EXPECT_EQ(ExtraitLigneTheme(longue, BlocTexteParoles), std::string(229, 'o') + "...");
}

}  // namespace portee_theme_test
