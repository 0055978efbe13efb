// The piano roll's gestures as a mouse-down through the event dispatch reaches them, with the
// drag played as scripted mouse positions; the note menus and the context action.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "app/editing/OutilsPartition.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/hooks/RappelsGestes.h"
#include "engine/hooks/RappelsOutilsSouris.h"
#include "engine/hooks/RappelsPianoRoll.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/DecalageX.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/links/OstLiaison.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Ornements.h"
#include "engine/score/SaisieCourante.h"
#include "engine/stafftypes/GrillePortee.h"
#include "support/ScoreGroups.h"
#include "engine/stafftypes/PianoRollPortee.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/stafftypes/AmbitusPianoRoll.h"
#include "engine/tools/OutilsSouris.h"
#include "engine/click/CibleClic.h"
#include "engine/click/ClicZonePartition.h"
#include "engine/click/GestesPianoRoll.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/SelectionPartition.h"
#include "support/FenetreShellDefilee.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/platform/PlatformInput.h"

using namespace testsupport;
using acces_evenements::Evts;

namespace {

std::vector<std::set<int>> gTouchesBaissees;  // the keys down at each key drawing
// The commandeMenu hook set in SetUp appends here, one (menu, item) pair per command. A lambda
// without captures can still reach it at file scope. It grows until cleared, so a test that runs
// several menus empties it before each one.
std::vector<std::pair<int16_t, int16_t>> gCommandes;

// The popup's disabled items, and the item it answers.
struct VuMenuRoll {
  std::vector<int16_t> inactifs;
  int16_t reponse = 0;
};
// Stands in for the popup. The user pointer must be a VuMenuRoll that outlives the script. The
// list is cleared first, so after two popups it holds the second one's items alone. Item numbers
// start at 1, and the default answer 0 chooses nothing.
int32_t RegardeMenuRoll(MenuRef menu, int16_t, int16_t, int16_t, void* user) {
  VuMenuRoll* v = static_cast<VuMenuRoll*>(user);
  v->inactifs.clear();
  for (int16_t i = 1; i <= CountMenuItems(menu); i++)
    if (!IsMenuItemEnabled(menu, i)) v->inactifs.push_back(i);
  return v->reponse;
}

// Events with a negative pitch are skipped, so positions in the result can differ from event
// indices. The pairs keep the event order, which lets a test compare a whole staff after a cut or
// a join.
std::vector<std::pair<int, int32_t>> NotesRoll(PorteeHandle s) {
  std::vector<std::pair<int, int32_t>> v;
  for (int32_t i = 0; i < (*s)->eventCount; ++i)
    if (Evts(s)[i].pitch >= 0) v.emplace_back(Evts(s)[i].pitch, Evts(s)[i].duration);
  return v;
}

// Plays a gesture from start to finish inside one call. Roll or Piste fills a staff, SurRangee or
// a hit test finds a window point, and Glisse presses there while the scripted positions stand in
// for the mouse. Tests then read the events back. The hooks, edit mode, popup script and mouse
// script are set through free functions and outlast a test, so SetUp and TearDown must bracket
// each one.
class GestesRoll : public FenetreShellDefilee {
 protected:
  void SetUp() override {
    FenetreShellDefilee::SetUp();
    // Value initialisation leaves the other callbacks empty. The current mode and the click in the
    // score zone are the two supplied here; a test that needs the full set calls
    // InstalleOutilsPartition itself.
    RappelsOutilsSouris r{};
    r.modeEdition = GetModeEditionCourant;
    r.clicZonePartition = ClicZonePartition;
    InstalleRappelsOutilsSouris(r);
    gTouchesBaissees.clear();
    gCommandes.clear();
    RappelsGestes g{};
    g.commandeMenu = [](int16_t menu, int16_t item) { gCommandes.emplace_back(menu, item); };
    InstalleRappelsGestes(g);
  }
  // The mouse and popup scripts can point at a test's local variables, so they are dropped before
  // anything else. The hooks, mode 1 and a released button at the origin follow, so that the next
  // test inherits nothing from this one.
  void TearDown() override {
    SetSuiviSouris(nullptr, 0);
    SetPopupScript(nullptr, nullptr);
    InstalleRappelsGestes(RappelsGestes{});
    InstalleRappelsPianoRoll(RappelsPianoRoll{});
    InstalleOutilsPartition();
    SetModeEditionCourant(1);
    UpdatePlatformInputState(0, Point{0, 0}, 0);
    FenetreShellDefilee::TearDown();
  }
  // The first staff as a piano roll holding quarter notes of these pitches.
  PorteeHandle Roll(std::initializer_list<int> pitches) {
    // Notes are appended at eventCount, so a second call on the same staff adds to what is already
    // there. Checks here are EXPECT, because the fatal ASSERT forms need a function returning
    // void.
    PorteeHandle s = Portee0();
    EXPECT_TRUE(SetTypePortee(s, TypePorteePianoRoll));
    (*s)->pianoRoll.rollShowKeyboard = 1;
    for (int p : pitches) {
      const int32_t i = (*s)->eventCount;
      EXPECT_TRUE(InsereEvenement(s, i));
      // InsereEvenement opens the slot and InitSymbole fills it. Evts(s) is taken again after the
      // insertion rather than kept from before, since growing the staff may move its events.
      InitSymbole(Evts(s) + i, static_cast<int8_t>(p), 40320);
    }
    // Positions depend on the drawn layout, so the score is redrawn and the staves placed before a
    // caller asks for a point.
    RedessinePartition(d, 15);
    PlacePorteesVueDefilee(d);
    return s;
  }
  // Notes of these pitches on a new piano-roll staff after the others.
  PorteeHandle Piste(std::initializer_list<int> pitches) {
    // The staff joins the current score but is not laid out here. Callers redraw and place the
    // staves afterwards, or go through SurRangee, which does both.
    PorteeHandle s = AjoutePorteeVisible(d->currentScore, TypePorteePianoRoll, 0);
    EXPECT_NE(s, nullptr);
    EXPECT_TRUE(SetTypePortee(s, TypePorteePianoRoll));
    for (int p : pitches) {
      const int32_t i = (*s)->eventCount;
      EXPECT_TRUE(InsereEvenement(s, i));
      InitSymbole(Evts(s) + i, static_cast<int8_t>(p), 40320);
    }
    return s;
  }
  // The window point of time t at the top of pitch p's row on staff s.
  Point SurRangee(PorteeHandle s, int32_t t, int p, float dans = 0.5f) {
    // The horizontal place comes from the time and the vertical one from the pitch. Rows go up as
    // pitch rises, so y shrinks. With rows 4 pixels high, a pitch two above the middle one has its
    // top at base - 8, and the default fraction 0.5 gives base - 6, the middle of the row.
    RedessinePartition(d, 15);
    PlacePorteesVueDefilee(d);
    int32_t base = 0;
    float interligne = 0;
    LigneBasePianoRoll(s, &base, &interligne);
    Point w{};
    // The score point's y of 0 is a placeholder: w.h alone is kept, and the row's height is
    // computed below.
    ScoreToWindowPoint(d, s, EngineXDefilement(d), PointPartition{TimeToPixel(d->currentScore, t), 0}, &w);
    const float y = static_cast<float>(base) - static_cast<float>(p - MilieuPianoRoll(s)) * interligne;
    return Point{static_cast<int16_t>(y + interligne * dans), w.h};
  }
  // A press at a window point, held while the scripted positions play (none: released at once).
  void Glisse(Point depart, std::vector<Point> suivi) {
    // The script and the button state must be in place before the dispatch, because the gesture
    // runs to its end inside DispatchEvent. The vector is taken by value, so its data stays valid
    // until the script is removed at the end.
    SetSuiviSouris(suivi.data(), static_cast<int32_t>(suivi.size()));
    // The event and the input state take global coordinates, while the scripted positions are
    // handed over as window points.
    const Point global = Global(depart);
    // An empty script reports the button as already up, which makes the press a plain click;
    // otherwise it is held down for the drag.
    UpdatePlatformInputState(0, global, suivi.empty() ? 0 : 1);
    EventRecord e{};
    e.what = mouseDown;
    e.where = global;
    DispatchEvent(&e, nullptr, nullptr);
    UpdatePlatformInputState(0, global, 0);
    SetSuiviSouris(nullptr, 0);
  }
  static Point Decale(Point p, int dv) { return Point{static_cast<int16_t>(p.v + dv), p.h}; }
};

TEST_F(GestesRoll, AVelocityDragMovesEverySelectedNoteByThePixelsMovedUp) {
  PorteeHandle s = Roll({60, 64});
  (*s)->valueView = 1;
  Evts(s)[0].velocity = 100;
  Evts(s)[1].velocity = 40;
  // Writing the mark directly does not touch the staff's count of selected symbols, so the count
  // is set by hand to agree with it.
  Evts(s)[1].marks |= MarqueSelection;
  (*s)->selectedSymbols = 1;
  SetModeEditionCourant(1);
  const Point sur = SurSymbole(0);
  CibleClic c{};
  ChercheCibleClicComplete(d, PackePointFenetre(sur.h, sur.v), &c);
  EXPECT_EQ(c.kind, 163u);
  EXPECT_EQ(c.symbolIndex, 0);
  // The clicked note joins the selection with Shift; each pass adds what the mouse rose.
  SetKeyCodeDown(kToucheShift, true);
  // The positions are offsets from the start, so the passes add 10, 15 and 5, a total of 30 and
  // not 65.
  Glisse(sur, {Decale(sur, -10), Decale(sur, -25), Decale(sur, -30)});
  SetKeyCodeDown(kToucheShift, false);
  EXPECT_EQ(Evts(s)[0].velocity, 127);  // 100 + 30, capped
  EXPECT_EQ(Evts(s)[1].velocity, 70);
  // Down again: never below 0.
  Glisse(sur, {Decale(sur, 50), Decale(sur, 100)});
  // Both notes are still selected, so both fall by 100 without Shift. The first starts from the
  // capped 127, not from 130, and ends at 27; the second would reach -30 and stops at 0.
  EXPECT_EQ(Evts(s)[0].velocity, 27);
  EXPECT_EQ(Evts(s)[1].velocity, 0);
}

TEST_F(GestesRoll, ADragOverTheKeyboardKeepsOnlyTheLastKeyDown) {
  PorteeHandle s = Roll({60});
  RappelsPianoRoll r{};
  // Photographs the whole key table at each drawing, whichever key is being drawn, so a key left
  // down by mistake shows up in the set.
  r.dessineTouche = [](PorteeHandle staff, int16_t) {
    std::set<int> bas;
    for (int k = 0; k < 128; ++k)
      if ((*staff)->pianoRoll.rollKeyDown[k]) bas.insert(k);
    gTouchesBaissees.push_back(bas);
    return true;
  };
  InstalleRappelsPianoRoll(r);
  int32_t base = 0;
  float interligne = 0;
  LigneBasePianoRoll(s, &base, &interligne);
  const GeometriePianoRoll g = GeometriePoigneesPlage(s);
  // The middle of key k's row, 4 pixels left of xBornes and so on the keyboard. The check below at
  // 2 pixels right of that limit finds no key and gives -1.
  auto touche = [&](int k) {
    const float haut = static_cast<float>(base) - static_cast<float>(k - MilieuPianoRoll(s)) * interligne;
    return Point{static_cast<int16_t>(haut + interligne / 2), static_cast<int16_t>(g.xBornes - 4)};
  };
  for (int k : {60, 61, 62}) EXPECT_EQ(ToucheAuPointPianoRoll(s, touche(k)), k);
  EXPECT_EQ(ToucheAuPointPianoRoll(s, Point{touche(60).v, static_cast<int16_t>(g.xBornes + 2)}), -1);
  // The repeated 60 must cause no drawing. The count is then one for the first press, two for each
  // of the two changes and one for the release: 6.
  const std::vector<Point> suivi = {touche(60), touche(60), touche(61), touche(62)};
  SetSuiviSouris(suivi.data(), static_cast<int32_t>(suivi.size()));
  ClicClavierPianoRoll(d, s, 1);
  ASSERT_FALSE(gTouchesBaissees.empty());
  // Each change is drawn once: 60 down, 60 up then 61 down, 61 up then 62 down, 62 up.
  EXPECT_EQ(gTouchesBaissees.size(), 6u);
  // Index 3 is the first of the two drawings for the change from 61 to 62. It already shows 62
  // alone, so both flags change before either key is drawn.
  EXPECT_EQ(gTouchesBaissees[3], (std::set<int>{62}));
  EXPECT_EQ(gTouchesBaissees.back(), (std::set<int>{}));
}

TEST_F(GestesRoll, APlayedEndDraggedBeforeItsStartGivesOnePercent) {
  PorteeHandle s = Portee0();
  ASSERT_TRUE(InsereEvenement(s, 0));
  InitSymbole(Evts(s), 71, 40320);
  (*s)->outputMode = 2;
  SetModeEditionCourant(1);
  RedessinePartition(d, 15);
  PlacePorteesVueDefilee(d);
  PartitionHandle score = d->currentScore;
  int32_t x = 0, y = 0;
  GetXEtendueSymbole(s, 0, &x, &y);
  // Two time units before the note's end, at 40318, shifted by the symbol's own offset so that the
  // point falls on the drawn end.
  const int32_t fin = TimeToPixel(score, 40320 - 2) + GetDecalageXSymbole(score, s, 0);
  Point w{};
  ScoreToWindowPoint(d, s, EngineXDefilement(d), PointPartition{fin, y}, &w);
  CibleClic c{};
  ChercheCibleClicComplete(d, PackePointFenetre(w.h, w.v), &c);
  EXPECT_EQ(c.kind, 19u);
  Point avant{};
  ScoreToWindowPoint(d, s, EngineXDefilement(d), PointPartition{TimeToPixel(score, 0) - 40, y}, &avant);
  // The drag stays at one height and finishes 40 score units left of time 0, where the played
  // length would be negative; it is held at 1.
  Glisse(w, {Point{w.v, static_cast<int16_t>(w.h - 10)}, Point{w.v, avant.h}});
  EXPECT_FLOAT_EQ(Evts(s)[0].playedLength, 1.0f);
}

TEST_F(GestesRoll, ThePitchRangeHandleFollowsTheMouseThroughTheDispatcher) {
  PorteeHandle s = Roll({60});
  // A range whose upper handle lies inside the staff, right of the header column.
  (*s)->pitchLow = 58;
  (*s)->pitchHigh = 61;
  (*s)->headerWidth = static_cast<int16_t>((*d->currentScore)->widestHeader + 40);
  const GeometriePianoRoll g = GeometriePoigneesPlage(s);
  const int32_t milieu = MilieuPianoRoll(s);
  // The handle's height follows the same rule as a row: origine minus the distance from the middle
  // pitch times echelle, so a higher limit sits higher on screen.
  const Point haut{static_cast<int16_t>(g.origine - ((*s)->pitchHigh - milieu) * g.echelle), g.xBornes};
  SetModeEditionCourant(4);
  CibleClic c{};
  ChercheCibleClicComplete(d, PackePointFenetre(haut.h, haut.v), &c);
  ASSERT_EQ(c.kind, 159u);
  const int16_t avant = (*s)->pitchHigh;
  // Three rows up. The cast drops the fraction, so the distance can fall just short of three, and
  // the checks ask for a rise within 127, not an exact pitch.
  Glisse(haut, {Decale(haut, static_cast<int>(-3 * g.echelle))});
  EXPECT_GT((*s)->pitchHigh, avant);
  EXPECT_LE((*s)->pitchHigh, 127);
}

TEST_F(GestesRoll, TheBackgroundMenuRunsTheMenuCommandsOfItsItems) {
  Roll({60});
  // Static, so the popup lambda can read it without a capture and each case can change the answer
  // without installing the script again.
  static int16_t choix = 0;
  SetPopupScript([](MenuRef, int16_t, int16_t, int16_t, void*) -> int32_t { return choix; }, nullptr);
  const struct {
    int16_t item, reponse;
    std::vector<std::pair<int16_t, int16_t>> commandes;
  } cas[] = {{1, 1, {{1002, 11}}}, {5, 5, {{1002, 15}}}, {6, 0, {}}, {7, 7, {{132, 11}}}, {0, 0, {}}};
  for (const auto& c : cas) {
    gCommandes.clear();
    choix = c.item;
    EXPECT_EQ(MenuFondPianoRoll(), c.reponse);
    EXPECT_EQ(gCommandes, c.commandes) << c.item;
  }
}

TEST_F(GestesRoll, TheLinkMenuSetsTheKindAndItsSecondItemRemovesTheLink) {
  PorteeHandle s = Roll({60, 60});
  // The link must exist before the menu opens: the first choice changes its kind, and the second
  // removes that same link.
  ASSERT_TRUE(RelieSymboles(s, 0, s, 1, JeuLiaisons));
  static int16_t choix = 0;
  SetPopupScript([](MenuRef, int16_t, int16_t, int16_t, void*) -> int32_t { return choix; }, nullptr);
  choix = 6;
  MenuLiaisonPianoRoll(d, s, 0);
  BlocLiaison b{};
  ASSERT_TRUE(GetDonneesLiaison(s, 0, &b));
  EXPECT_EQ(b.typeLien, 3);
  choix = 2;
  MenuLiaisonPianoRoll(d, s, 0);
  EXPECT_EQ(GetLiaisonDebut(s, 0, nullptr, JeuLiaisons), 0) << "the link stays removed";
}

TEST_F(GestesRoll, TheScissorsLineCutsTheCrossedNotesOfEachActiveTrack) {
  PorteeHandle a = Roll({60});
  PorteeHandle b = Piste({60}), c = Piste({60}), e = Piste({60});
  // The four values go to a, b, c and e in staff order; c alone gets 1.
  JoinStaves(d->currentScore, 0, {2, 2, 1, 2});  // c is not being edited
  RedessinePartition(d, 15);
  PlacePorteesVueDefilee(d);
  // A line from above the first track's row 60 to below the last one's, at time 20160.
  int16_t haut = 32767, bas = -32768;
  // Fraction 0 gives the row tops. Taking the least and greatest makes the line span the four
  // tracks without assuming their order on screen.
  for (PorteeHandle s : {a, b, c, e}) {
    const Point r = SurRangee(s, 20160, 60, 0);
    haut = std::min(haut, r.v);
    bas = std::max(bas, r.v);
  }
  const Point depart{static_cast<int16_t>(haut - 2), SurRangee(a, 20160, 60).h};
  const Point suivi[] = {Point{static_cast<int16_t>(bas + 2), depart.h}};
  SetSuiviSouris(suivi, 1);
  // The click is given to b, yet a and e must be cut too. Time 20160 is half of 40320, so a
  // crossed note becomes two equal notes of the same pitch.
  ClicCiseauxPianoRoll(d, b, PackePointFenetre(depart.h, depart.v),
                       PointPartition{TimeToPixel(d->currentScore, 20160), -100000});
  for (PorteeHandle s : {a, b, e})
    EXPECT_EQ(NotesRoll(s), (std::vector<std::pair<int, int32_t>>{{60, 20160}, {60, 20160}})) << (*s)->index;
  EXPECT_EQ(NotesRoll(c), (std::vector<std::pair<int, int32_t>>{{60, 40320}}));
}

// The middle note runs from 40320 to 80640 with its midpoint at 60480. A click at 45320 joins it
// to the note before, one at 75320 to the note after; either way the joined note lasts 80640.
TEST_F(GestesRoll, GlueJoinsThePreviousNoteFromTheFirstHalfAndTheNextFromTheSecond) {
  struct Cas {
    int32_t t;
    std::vector<std::pair<int, int32_t>> attendu;
  } const cas[] = {
      {40320 + 5000, {{60, 80640}, {60, 40320}}},  // first half of the middle note
      {40320 + 35000, {{60, 40320}, {60, 80640}}},
  };
  for (const Cas& k : cas) {
    // The same first staff serves both cases, so what the previous one left is deleted before
    // three fresh notes go in.
    PorteeHandle s = Roll({});
    while ((*s)->eventCount > 0) SupprimeEvenement(s, 0);
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(InsereEvenement(s, i));
      InitSymbole(Evts(s) + i, 60, 40320);
    }
    SetModeEditionCourant(23);
    Glisse(SurRangee(s, k.t, 60), {});
    EXPECT_EQ(NotesRoll(s), k.attendu) << k.t;
  }
}

TEST_F(GestesRoll, TheNoteMenuDisablesTheCutOnANoteShorterThanTwoGridSteps) {
  PorteeHandle s = Roll({60, 62});
  const int32_t pas = GetPasGrillePortee(s, 0, nullptr);
  ASSERT_GT(pas, 0);
  VuMenuRoll vu;
  SetPopupScript(RegardeMenuRoll, &vu);
  // At one grid step item 4 is disabled; at exactly two steps it is enabled, so the limit itself
  // is allowed. The popup answers 0, so no command alters the notes between the two looks.
  Evts(s)[0].duration = pas;
  MenuNotePianoRoll(d, s, 0, PointPartition{0, 0}, 0);
  EXPECT_EQ(vu.inactifs, (std::vector<int16_t>{2, 4, 5, 6, 7}));  // no partner of its pitch either
  Evts(s)[0].duration = 2 * pas;
  MenuNotePianoRoll(d, s, 0, PointPartition{0, 0}, 0);
  EXPECT_EQ(vu.inactifs, (std::vector<int16_t>{2, 5, 6, 7}));
  EXPECT_EQ((*s)->selectedSymbols, 0) << "the note was selected for the menu only";
}

TEST_F(GestesRoll, ANoteCommandChangesTheWorkingRecordOrEverySelectedNote) {
  PorteeHandle s = Roll({60, 62});
  VuMenuRoll vu;
  SetPopupScript(RegardeMenuRoll, &vu);
  vu.reponse = 9;  // velocity + 20
  EvenementRecord copie = Evts(s)[0];
  uint8_t stocke = 1;
  EXPECT_EQ(ActionPianoRollVue(s, 0, 0, 0, 0, &copie, &stocke, nullptr, false), 1);
  // The comparison with the stored note also proves that the staff was not changed: had both moved
  // by 20, they would be equal.
  EXPECT_EQ(copie.velocity, Evts(s)[0].velocity + 20);
  EXPECT_EQ(copie.pitch, 60) << "the caller stores it";
  // With marks set, the selection flags are brought up to date from them, and the same command
  // then works on the stored events. The copy comes back with pitch -1, which tells the caller not
  // to store it.
  for (int i = 0; i < 2; ++i) Evts(s)[i].marks |= MarqueSelection;
  UpdateSymbolSelectionFlags(d->currentScore);
  copie = Evts(s)[0];
  const uint8_t avant = Evts(s)[1].velocity;
  ActionPianoRollVue(s, 0, 0, 0, 0, &copie, &stocke, nullptr, false);
  EXPECT_EQ(Evts(s)[1].velocity, avant + 20);
  EXPECT_EQ(copie.pitch, -1) << "the walk changed the events themselves";
}

TEST_F(GestesRoll, DraggingANotesRightEdgeScalesItsLength) {
  PorteeHandle s = Roll({60, 62});
  SetModeEditionCourant(4);
  Rect r{};
  ASSERT_TRUE(RectEcranNotePianoRoll(s, 0, &r));
  // One pixel inside the right edge at mid height, where the hit test must answer 158, the length
  // handle.
  const Point bord{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>(r.right - 1)};
  CibleClic c{};
  ChercheCibleClicComplete(d, PackePointFenetre(bord.h, bord.v), &c);
  ASSERT_EQ(c.kind, 158u);
  const int16_t largeur = static_cast<int16_t>(r.right - r.left);
  Glisse(bord, {Point{bord.v, static_cast<int16_t>(r.left + 2 * largeur)}});
  ASSERT_FALSE(NotesRoll(s).empty());
  const auto apres = NotesRoll(s)[0];
  EXPECT_EQ(apres.first, 60);
  // The tolerance is the time covered by one pixel, plus one for rounding: a note 40 pixels wide
  // gives 1008 + 1.
  EXPECT_NEAR(apres.second, 80640, 40320 / largeur + 1);  // twice as wide, to a pixel
  // No move: nothing changes.
  ASSERT_TRUE(RectEcranNotePianoRoll(s, 0, &r));
  // The note is wider now, so the edge is measured again. The script holds just the starting
  // point, and the duration must come back identical, with no rounding drift.
  const Point encore{bord.v, static_cast<int16_t>(r.right - 1)};
  Glisse(encore, {encore});
  EXPECT_EQ(NotesRoll(s)[0], apres);
}

}  // namespace

namespace {

TEST_F(GestesRoll, TheChordNoteToolAddsAnExtraNoteAfterANoteAndTheEraserTakesItBack) {
  // Replaces the two hooks from SetUp with the application's own set, before the tool mode is
  // chosen.
  InstalleOutilsPartition();
  PorteeHandle s = Roll({60, 64});
  SetModeEditionCourant(1);
  SetModeNoteGrace(1);
  ASSERT_EQ(GetModeEditionCourant(), 17);
  // Reads the first event afresh at each call, so the count stays right after the staff's events
  // change.
  auto extras = [&] { return NbAppogiaturesObjet(s, Evts(s)); };
  // Right of the note's middle: the extra note goes after it.
  const Point sur = SurSymbole(0);
  CibleClic c{};
  ChercheCibleClicComplete(d, PackePointFenetre(static_cast<int16_t>(sur.h + 3), sur.v), &c);
  ASSERT_EQ(c.kind, 162u);
  ClicZonePartition(d, PackePointFenetre(static_cast<int16_t>(sur.h + 3), sur.v));
  ASSERT_EQ(extras(), 1);
  EXPECT_EQ(GetModeNoteGrace(), 2) << "the chord-note choice follows the side clicked";
  // The grace choice is turned off before mode 2 is set, since while it is on the current mode
  // reads as 17.
  SetModeNoteGrace(0);
  SetModeEditionCourant(2);
  RedessinePartition(d, 15);
  PlacePorteesVueDefilee(d);
  Rect zone{};
  ZonePartition(d, 8, &zone);
  bool trouve = false;
  // The extra note's place is not computed but searched for, point by point, until the hit test
  // answers 80. The flag ends both loops at the first hit, so the eraser clicks once and the scan
  // does not go on over a changed score.
  for (int16_t v = zone.top; v < zone.bottom && !trouve; ++v)
    for (int16_t h = zone.left; h < zone.right && !trouve; ++h) {
      ChercheCibleClicComplete(d, PackePointFenetre(h, v), &c);
      if (c.kind != 80) continue;
      trouve = true;
      EXPECT_EQ(c.symbolIndex, 0);
      ClicZonePartition(d, PackePointFenetre(h, v));
    }
  ASSERT_TRUE(trouve) << "the eraser finds no extra note";
  EXPECT_EQ(extras(), 0);
}

}  // namespace
