// The cursor and help of the target under the mouse, and the wheel turning the object under it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/palettes/PalettesSaisie.h"
#include "app/palettes/TexteAide.h"
#include "app/editing/OutilsPartition.h"
#include "app/editing/SaisieNotes.h"
#include "engine/drawing/Curseurs.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/language/Messages.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/Vues.h"
#include "engine/links/EditionLiaisons.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/SaisieCourante.h"
#include "engine/text/DessinTextes.h"
#include "engine/text/OSTTEXT.h"
#include "engine/click/AideCible.h"
#include "support/FenetreShellDefilee.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/windows/IxelKeyMap.h"

using namespace testsupport;

namespace {

// What the help setters were asked, in order.
std::vector<std::string>& Aides() {
  // The hook lambdas capture nothing, so they share this log through the function. It outlives
  // each test, which is why SetUp and Aide both empty it.
  static std::vector<std::string> v;
  return v;
}

// Everything starts at zero except the two indices: 0 there would mean the first symbol or text
// line, so -1 stands for none. The tests then set just the fields their case depends on.
CibleClic Cible(uint32_t kind) {
  CibleClic c{};
  c.kind = kind;
  c.symbolIndex = -1;
  c.textLineIndex = -1;
  return c;
}

// Some kinds need a second field to settle the cursor. Kind 44 gives 15, 12 or 21 for handles 1, 5
// and 9, while handle 9 on kind 67 gives 12, so a handle means nothing without its kind. An
// expected -1 means the target names no cursor, as for the unknown kind 1000.
TEST(CurseurCible, EachKindGivesItsCursor) {
  struct Cas {
    uint32_t kind;
    int32_t symbol;
    int16_t handle, subKind, textLine;
    uint32_t part;
    // On kind 37 the link flag alone changes the cursor from 37 to 88. On kind 149 with part 1,
    // the two flags together change it from 15 to 52.
    uint8_t linkFlag, pageItem;
    int16_t cursor;
  } cas[] = {
      {0, -1, 0, 0, -1, 0, 0, 0, 1},      {11, -1, 0, 0, -1, 0, 0, 0, 33},   {14, -1, 0, 0, -1, 0, 0, 0, 35},
      {37, -1, 0, 0, -1, 0, 1, 0, 88},    {37, -1, 0, 0, -1, 0, 0, 0, 37},   {39, -1, 0, 0, -1, 0, 0, 0, 68},
      {44, -1, 1, 0, -1, 0, 0, 0, 15},    {44, -1, 5, 0, -1, 0, 0, 0, 12},   {44, -1, 9, 0, -1, 0, 0, 0, 21},
      {67, -1, 9, 0, -1, 0, 0, 0, 12},    {108, -1, 2, 2, -1, 0, 0, 0, 29},  {111, -1, 0, 13, -1, 0, 0, 0, 7},
      {108, -1, 0, 14, -1, 0, 0, 0, -1},  {125, -1, 0, 0, -1, 0x83, 0, 0, 13}, {125, -1, 0, 0, -1, 13, 0, 0, 12},
      {149, -1, 0, 0, -1, 1, 1, 1, 52},   {149, -1, 0, 0, -1, 1, 0, 0, 15},  {150, -1, 0, 0, -1, 0, 0, 0, 12},
      {154, -1, 0, 0, -1, 0, 0, 0, 90},   {154, -1, 0, 0, 2, 0, 0, 0, 86},   {163, -1, 0, 0, -1, 0, 0, 0, 8},
      {163, 3, 0, 0, -1, 0, 0, 0, 53},    {157, -1, 0, 0, -1, 0, 0, 0, 27},  {165, -1, 0, 0, -1, 0, 0, 0, 89},
      {95, -1, 0, 0, -1, 0, 0, 0, 21},    {166, -1, 0, 0, -1, 0, 0, 0, -1},  {1000, -1, 0, 0, -1, 0, 0, 0, -1},
  };
  for (const Cas& c : cas) {
    // A fresh target for each row keeps a field set by one row from deciding the next.
    CibleClic t = Cible(c.kind);
    t.symbolIndex = c.symbol;
    t.handleKind = c.handle;
    t.bandSubKind = c.subKind;
    t.textLineIndex = c.textLine;
    t.objectPart = c.part;
    t.linkFlag = c.linkFlag;
    t.pageItemByte = c.pageItem;
    // The document is null, so each kind in the table has to be answered from the target's fields
    // alone.
    EXPECT_EQ(GetCurseurCibleClic(nullptr, &t), c.cursor) << "kind " << c.kind;
  }
}

// With the option on, kind 36 gives 83 even though a symbol is set. With it off the symbol counts:
// kind 35 gives 31 without one and 36 with symbol 4.
TEST(CurseurCible, SlurKindsFollowTheDiversOptionAndTheSymbol) {
  struct Cas {
    uint32_t kind;
    bool option;
    int32_t symbol;
    int16_t cursor;
  } cas[] = {{35, true, -1, 82}, {36, true, 2, 83}, {35, false, -1, 31}, {36, false, -1, 32}, {35, false, 4, 36}};
  for (const Cas& c : cas) {
    OptionLigaturePaletteDivers = c.option;
    CibleClic t = Cible(c.kind);
    t.symbolIndex = c.symbol;
    EXPECT_EQ(GetCurseurCibleClic(nullptr, &t), c.cursor) << c.kind << " " << c.option << " " << c.symbol;
  }
  // The option is a global, so it is put back for the tests that run later in the same process.
  OptionLigaturePaletteDivers = false;
}

// Results stay from 0 to 359 in both directions: 350 + 30 = 380 wraps to 20, 10 - 30 = -20 wraps
// to 340, and exactly 360 becomes 0.
TEST(TourneAngle, StaysWithinAFullTurn) {
  struct Cas {
    int16_t angle;
    int32_t degrees;
    int16_t result;
  } cas[] = {{350, 30, 20}, {10, -30, 340}, {359, 1, 0}, {0, 0, 0}, {0, -1, 359}};
  for (const Cas& c : cas) EXPECT_EQ(TourneAngle(c.angle, c.degrees), c.result) << c.angle << " " << c.degrees;
}

// Puts recorders in place of the help hooks, so a test can check which help call a target leads to
// and with what arguments, without composing the real text. The document d and the staff from
// Portee0() come from the base fixture.
class AideCible : public FenetreShellDefilee {
 protected:
  void SetUp() override {
    FenetreShellDefilee::SetUp();
    Aides().clear();
    EngineHooks h{};
    h.aideItem = [](int16_t n) { Aides().push_back("item " + std::to_string(n)); };
    h.aideItemEtendue = [](int16_t n) { Aides().push_back("etendue " + std::to_string(n)); };
    // The item number is logged before the option, the reverse of the argument order: "vue 218 0
    // +" is item 218 with option 0 and the hint asked for.
    h.aideVue = [](DocumentPartition*, int16_t option, int16_t n, bool hint) {
      Aides().push_back("vue " + std::to_string(n) + " " + std::to_string(option) + (hint ? " +" : ""));
    };
    h.ligneAide = [](const char* text) { Aides().push_back(std::string("texte ") + text); };
    InstallEngineHooks(h);
  }
  void TearDown() override {
    InstallEngineHooks(EngineHooks{});
    // The wheel test leaves Option down, and key state is not part of the fixture object, so it is
    // released here whether or not a test pressed it.
    SetKeyCodeDown(kToucheOption, false);
    SetModeEditionCourant(1);
    FenetreShellDefilee::TearDown();
  }
  // Empties the log first and returns a copy, so the result holds only what this one target asked
  // for. An empty vector means no help hook was called.
  std::vector<std::string> Aide(const CibleClic& c) {
    Aides().clear();
    AfficheAideCibleClic(d, &c);
    return Aides();
  }
};

// The expected entry also fixes which hook is used: a plain item, an extended one, one that
// depends on the view, or a composed line. Kind 124 shows the switch: without a staff it asks for
// item 14, with one it sends a finished text ending in the staff's name.
TEST_F(AideCible, EachKindShowsItsHelp) {
  using V = std::vector<std::string>;
  struct Cas {
    uint32_t kind;
    bool staff;
    int16_t subKind;
    V help;
  } cas[] = {
      {0, false, 0, {"item 1"}},
      {3, false, 0, {"item 32"}},
      {46, false, 0, {"item 250"}},
      {56, false, 0, {"item 217"}},
      {57, false, 0, {"vue 218 0 +"}},
      {91, false, 0, {"vue 33 3"}},
      {101, false, 0, {"etendue 234"}},
      {108, false, 3, {"item 235"}},
      {108, false, 1, {"item 4"}},
      {123, false, 0, {"item 200"}},
      {124, false, 0, {"item 14"}},
      {139, false, 0, {"item 175"}},
      {165, false, 0, {"item 310"}},
      {16, false, 0, {}},
      {72, false, 0, {}},
      {162, false, 0, {}},
      {95, false, 0, {}},
      {166, false, 0, {}},
      {124, true, 0, {"texte Click the staff name to change it. (staff Staff 1)"}},
  };
  for (const Cas& c : cas) {
    CibleClic t = Cible(c.kind);
    t.bandSubKind = c.subKind;
    // The staff stays null unless the row asks for it, because its presence alone changes the form
    // of the help.
    if (c.staff) t.staff = Portee0();
    EXPECT_EQ(Aide(t), c.help) << "kind " << c.kind;
  }
}

TEST_F(AideCible, ANoteUnderTheTargetPrefixesTheHelp) {
  // The note goes into the staff as symbol 0, which the target names below; its pitch 60 reads as
  // C4 in the help.
  ASSERT_GE(InsereNoteAuTemps(Portee0(), 60, 64, 2, 0, false, false), 0);
  CibleClic t = Cible(27);
  t.staff = Portee0();
  t.symbolIndex = 0;
  const std::vector<std::string> aide = Aide(t);
  ASSERT_EQ(aide.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(aide[0].rfind("texte C4 (staff ", 0), 0u) << aide[0];
  EXPECT_NE(aide[0].find("Click to hear the note"), std::string::npos) << aide[0];
  // A nameless staff: the note alone, no empty "(staff )".
  SetNomPortee(Portee0(), "");
  EXPECT_EQ(Aide(t), std::vector<std::string>{"texte C4: Click to hear the note; drag to change it."});
  t.symbolIndex = -1;  // no note: the item alone
  EXPECT_EQ(Aide(t), std::vector<std::string>{"texte Click to hear the note; drag to change it."});
}

// The grace-note tools: over a note a click puts a grace note before it; off the notes one
// is added at the pointer's pitch to the note at that time.
TEST_F(AideCible, TheGraceNoteToolsHelpSaysAGraceNoteGoesIn) {
  ASSERT_GE(InsereNoteAuTemps(Portee0(), 60, 64, 2, 0, false, false), 0);
  SetNomPortee(Portee0(), "");
  CibleClic t = Cible(76);
  t.staff = Portee0();
  t.symbolIndex = 0;
  EXPECT_EQ(Aide(t), std::vector<std::string>{"texte C4: Click to insert a grace note before this note."});
  // The new target has symbolIndex -1 again, so the C4 expected below must be found from the staff
  // and the time, not from a symbol under the pointer. The pitch named in the middle of the text
  // is left unchecked.
  t = Cible(77);
  t.staff = Portee0();
  const std::vector<std::string> aide = Aide(t);
  ASSERT_EQ(aide.size(), 1u);
  EXPECT_EQ(aide[0].rfind("texte Click to add the grace note ", 0), 0u) << aide[0];
  EXPECT_NE(aide[0].find(" before C4."), std::string::npos) << aide[0];
}

TEST_F(AideCible, TheHelpSettersComposeTheirTexts) {
  // The recorders have to go first: this test reads the composed text back through GetTexteAide
  // instead of the log.
  InstallEngineHooks(EngineHooks{});
  InstalleOutilsPartition();
  AfficheAideItemEtendue(111);
  EXPECT_STREQ(GetTexteAide(), "\rHold Option for more choices.");  // an unknown item is empty
  AfficheAideItemEtendue(234);
  EXPECT_STREQ(GetTexteAide(), "Drag to move the staff name.\rHold Option for more choices.");
  // The page setup flag decides whether the view is named: at 0 the text stands alone, at 1 "(view
  // All views)" follows it. The Option hint is separate and comes last, after a carriage return.
  GetVueCourante(d)->SpecificPageSetup = 0;
  AfficheAideVue(d, 0, 218, false);
  EXPECT_STREQ(GetTexteAide(), "Drag to move the title.");
  GetVueCourante(d)->SpecificPageSetup = 1;
  AfficheAideVue(d, 0, 218, true);
  EXPECT_STREQ(GetTexteAide(), "Drag to move the title. (view All views)\rHold Option for more choices.");
  AfficheAideVue(d, 12, 218, false);  // an option beyond the eight counts as set
  EXPECT_STREQ(GetTexteAide(), "Drag to move the title. (view All views)");
}

// The texts say what a click or drag does there: an object tool over an empty place of a staff
// places a new object, an object's body moves it, a nameless staff adds no empty "(staff )".
TEST_F(AideCible, TheHelpOfTheObjectKindsSaysWhatTheClickDoes) {
  struct Cas {
    uint32_t kind;
    const char* name;  // null: no staff
    const char* help;
  } const cas[] = {
      {138, "Flute", "Click to place a new object here. (staff Flute)"},   // the line tool
      {144, "Flute", "Click to place a new object here. (staff Flute)"},   // the effect tool
      {148, nullptr, "Click to place a new object here."},                 // a free object
      {139, "Flute", "Click to place the chosen dynamic here. (staff Flute)"},
      {138, "", "Click to place a new object here."},
      {135, nullptr, "Drag to move the object."},  // a graphic object's body
      {141, nullptr, "Drag to move the object."},  // a dynamic's
      {140, nullptr, "Drag to resize."},           // its edge
  };
  for (const Cas& c : cas) {
    CibleClic t = Cible(c.kind);
    if (c.name != nullptr) {
      // The name stays on the staff after the row, so each row with a staff sets its own, the
      // empty one included.
      SetNomPortee(Portee0(), c.name);
      t.staff = Portee0();
    }
    const std::vector<std::string> aide = Aide(t);
    ASSERT_EQ(aide.size(), 1u) << "kind " << c.kind;
    // An item shown alone is read from the help list.
    const std::string texte = aide[0].rfind("item ", 0) == 0
                                  ? GetChaineListe(1026, static_cast<int16_t>(std::stoi(aide[0].substr(5))))
                                  : aide[0].substr(std::string("texte ").size());
    EXPECT_EQ(texte, c.help) << "kind " << c.kind << " staff " << (c.name ? c.name : "none");
  }
}

TEST_F(AideCible, TheWheelTurnsATextBlockOnlyWithOption) {
  BlocTexte b{};
  b.type = BlocTexteLibre;
  b.decalageDroit = 100;
  b.bas = 20;
  // Close enough to a full turn that 30 degrees crosses it: 350 becomes 20, and turning back by 30
  // gives 350 again.
  b.angle = 350;
  ASSERT_GE(SetTextBlock(Portee0(), -1, &b, "x"), 0);
  // The block's window rectangle is read after the redraw and the placing of the staves, since the
  // mouse point is taken from its centre.
  RedessinePartition(d, 15);
  PlacePorteesVueDefilee(d);
  LongRect lr{};
  ASSERT_TRUE(RectFenetreBlocTexte(d, Portee0(), 0, &lr));
  const int32_t point = PackePointFenetre(static_cast<int16_t>((lr.left + lr.right) / 2),
                                          static_cast<int16_t>((lr.top + lr.bottom) / 2));
  SetModeEditionCourant(4);
  EXPECT_EQ(TourneObjetSousSouris(d, point, 30), 0);  // Option up
  EXPECT_EQ(GetBlocTexte(Portee0(), 0)->angle, 350);
  SetKeyCodeDown(kToucheOption, true);
  // Checks that the point really hits the text block once Option is down; otherwise a turn that
  // did nothing could come from a missed target.
  CibleClic c{};
  ChercheCibleClicComplete(d, point, &c);
  ASSERT_EQ(c.kind, 128u);
  EXPECT_EQ(GetCurseurCibleClic(d, &c), 93);
  EXPECT_EQ(TourneObjetSousSouris(d, point, 30), 1);
  EXPECT_EQ(GetBlocTexte(Portee0(), 0)->angle, 20);
  // Option is still held here, so the 0 comes from the empty place and not from the key.
  EXPECT_EQ(TourneObjetSousSouris(d, PackePointFenetre(2, 2), 30), 0);  // nothing there
  EXPECT_EQ(MoletteSurObjet(d, point, -30), 1);  // the wheel's way back
  EXPECT_EQ(GetBlocTexte(Portee0(), 0)->angle, 350);
}

}  // namespace

namespace {

// The event loop's cursor update asks the target under the mouse for its cursor and help.
TEST_F(AideCible, TheCursorUpdateFollowsTheTargetUnderTheMouse) {
  // The recorders from SetUp must still be in place after this call, as the help is read from the
  // log below.
  InstalleOutilsPartition();
  ASSERT_GE(InsereNoteAuTemps(Portee0(), 60, 64, 2, 0, false, false), 0);
  const Point note = SurSymbole(0);
  PlacePorteesVueDefilee(d);
  Rect zone{};
  ZonePartition(d, 8, &zone);
  const Rect f = (*Portee0())->frame;
  // Point takes the vertical coordinate first. This one lies at the staff's mid-height, 300 pixels
  // into the score area and away from the note.
  const Point vide{static_cast<int16_t>((f.top + f.bottom) / 2), static_cast<int16_t>(zone.left + 300)};
  struct Cas {
    int16_t mode;
    Point point;
    int16_t cursor;
    const char* help;
  } cas[] = {
      {5, note, 5, "texte C4 (staff Staff 1): Click to hear the note; drag to change it."},
      {4, vide, 40, "item 203"},
      {2, vide, 58, "item 20"},
  };
  for (const Cas& c : cas) {
    SetModeEditionCourant(c.mode);
    UpdatePlatformInputState(0, Global(c.point), 0);
    // The cursor is forgotten and the log emptied before each update, so neither result can be
    // left over from the row before.
    OublieCurseurCourant();
    Aides().clear();
    UpdateCurseurSouris(1);
    EXPECT_EQ(GetCurseurNum(), c.cursor) << "mode " << c.mode;
    ASSERT_FALSE(Aides().empty()) << "mode " << c.mode;
    EXPECT_EQ(Aides().back(), c.help) << "mode " << c.mode;
  }
  // The simulated mouse position outlasts the test and TearDown does not reset it, so it is moved
  // back to the origin here.
  UpdatePlatformInputState(0, Point{0, 0}, 0);
}

}  // namespace
