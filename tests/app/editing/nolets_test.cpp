// Tuplet groups: their rules and shared settings, where the symbol's ends sit, the symbol
// under the mouse, and its drag, dialog 1043 and popup 1108.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/palettes/PalettesSaisie.h"
#include "app/shell/Evenements.h"
#include "app/editing/SaisieNotes.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/score/PorteeQueries.h"
#include "engine/stafftypes/HampesAlterations.h"
#include "engine/links/Hampes.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "engine/tools/SymbolesAuPoint.h"
#include "engine/score/SaisieCourante.h"
#include "engine/selection/Selection.h"
#include "engine/click/CibleClic.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/tools/settings/Nolets.h"
#include "support/DialogScript.h"
#include "support/FenetreShellDefilee.h"
#include "toolkit/carbon/IxelAppDialogCalls.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/windows/IxelKeyMap.h"

using namespace testsupport;

namespace {

// A third of the 40320 ticks of a quarter: 3 x 13440 = 40320, so the three eighths end exactly
// where the quarter begins.
constexpr int32_t kCrocheTriolet = 13440;

// Events 0 to 2 on staff 0 are the triplet and event 3 is a plain quarter, the control that group
// changes must leave alone. The tests address events by these indexes, so another note inserted in
// front would shift all their expectations.
class Nolets : public FenetreShellDefilee {
 protected:
  void SetUp() override {
    FenetreShellDefilee::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone; without this check the
    // notes would be inserted into a window that may not exist.
    if (HasFatalFailure()) return;
    // A triplet of beamed eighths, stems up, then a quarter.
    SetDureeBrute(kCrocheTriolet);
    // The starts are 0, 13440 and 26880. All four notes share pitch 67, so differences in the
    // height of the ends come from stems and offsets, not from the heads.
    for (int32_t i = 0; i < 3; ++i) ASSERT_GE(InsereNoteAuTemps(Portee0(), 67, 64, 2, i * kCrocheTriolet, false, false), 0);
    SetDureeBrute(40320);
    ASSERT_GE(InsereNoteAuTemps(Portee0(), 67, 64, 2, 40320, false, false), 0);
    for (int32_t i = 0; i < 3; ++i) {
      ChampsNolet t{};
      // Read, change, write back: the fields not named here keep the values the insertion gave
      // them.
      LitChampsNolet(Ev(i), &t);
      // The low nibble is the number of notes and the high nibble the number they replace: 0x23 is
      // 3 in the time of 2.
      t.ratio = 0x23;
      t.flags = IsTupletBracket;
      t.TupletSymbolVerticalSize = 3;
      // The start and end bytes sit on the outer events alone; the group searches find the bounds
      // by them.
      t.groupStart = i == 0;
      t.groupEnd = i == 2;
      t.headSide = 0;
      EcritChampsNolet(Ev(i), t);
      // Clearing the stem-down bit turns the stems up. The beam bit is set on events 0 and 1, as
      // it ties an event to the next one; the last of the group adds none.
      Ev(i).flags = static_cast<uint8_t>((Ev(i).flags & ~EvtHampeBas) | (i < 2 ? EvtLigature : 0));
    }
    // Wide notes: the heads stand well apart.
    reinterpret_cast<MesureRecord*>(*(*d->currentScore)->measureTables[0])[0].echelleNotes = 6000;
    // The anchors are computed from the placed notes, so the layout must be redone after the
    // change of note width.
    Place();
  }
  // The scripts, the mouse track, the extra clicks and the edit mode outlive a test, and the
  // scripts point at locals of the test body. Left in place, they would act on the next test
  // through dead pointers.
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    SetPopupScript(nullptr, nullptr);
    SetSuiviSouris(nullptr, 0);
    SetExtraClicks(0);
    SetModeEditionCourant(1);
    UpdatePlatformInputState(0, Point{0, 0}, 0);
    FenetreShellDefilee::TearDown();
  }
  // The event table is looked up again on each call, so no address is kept while the staff
  // changes.
  EvenementRecord& Ev(int32_t i) { return acces_evenements::Evts(Portee0())[i]; }
  // Returns a copy: a change to it reaches the staff only through EcritChampsNolet.
  ChampsNolet Champs(int32_t i) {
    ChampsNolet t{};
    LitChampsNolet(Ev(i), &t);
    return t;
  }
  void Place() {
    RedessinePartition(d, 15);
    PlacePorteesVueDefilee(d);
  }
  // A mouse-down at a window point through the event dispatch, key `touche` held (-1 none).
  void Clic(Point local, int16_t touche = -1, int16_t boutons = 0) {
    const Point global = Global(local);
    // The polled mouse state must agree with the event's position, since code run by the dispatch
    // can read either. With boutons at 0 the button already counts as released.
    UpdatePlatformInputState(0, global, boutons);
    if (touche >= 0) SetKeyCodeDown(touche, true);
    EventRecord e{};
    e.what = mouseDown;
    e.where = global;
    // The dispatch handles the whole click, with its drag, dialog or popup, before it returns; the
    // key therefore stays down until after it.
    DispatchEvent(&e, nullptr, nullptr);
    if (touche >= 0) SetKeyCodeDown(touche, false);
    UpdatePlatformInputState(0, global, 0);
  }
  // The group start is fixed at event 0; n is the event whose anchor is wanted, and may lie
  // outside the group.
  void Ancre(int32_t n, int32_t* x, int32_t* y) { PositionExtremiteNolet(d, Portee0(), 0, n, x, y); }
  // Offsets and sizes are stored in points while anchors are in view units; comparing the two
  // without this conversion would depend on the zoom.
  int32_t Pts(int32_t p) { return PointsToViewUnits(d->currentScore, p); }
  Point Fenetre(int32_t x, int32_t y) {
    Point w{};
    ScoreToWindowPoint(d, Portee0(), EngineXDefilement(d), PointPartition{x, y}, &w);
    return w;
  }
  // The number's centre: halfway between the ends, 5 points and the hook length away from the
  // notes, then moved by the number offset.
  PointPartition CentreNombre() {
    int32_t x1, y1, x2, y2;
    Ancre(0, &x1, &y1);
    Ancre(2, &x2, &y2);
    // Event 0 can stand for the group because size and number offset are shared. With size 3 and
    // offset 0 the centre is 8 points above the midpoint of the ends; with offset -10 it is 18
    // above. The minus sign holds for a symbol above the notes.
    const ChampsNolet t = Champs(0);
    return PointPartition{(x1 + x2) / 2,
                          (y1 + y2) / 2 - Pts(5 + t.TupletSymbolVerticalSize) + Pts(t.TupletValueVerticalOffset)};
  }
};

TEST_F(Nolets, GroupRulesSharedFieldsAndPropagation) {
  EXPECT_EQ(DebutGroupeNolet(Portee0(), 1), 0);
  EXPECT_EQ(FinGroupeNolet(Portee0(), 1), 2);
  EXPECT_EQ(DebutGroupeNolet(Portee0(), 0), 0);
  EXPECT_EQ(FinGroupeNolet(Portee0(), 3), -1);  // nothing later has the end byte
  // An index past the last event gives -1 as well, not a read beyond the table.
  EXPECT_EQ(DebutGroupeNolet(Portee0(), 99), -1);

  ChampsNolet t = Champs(1);
  t.flags = IsTupletFull | IsTupletBracket | IsTupletSlur | IsTupletDontDisplayBeam | IsTupletInvertedSymbol;
  t.headSide = 1;
  t.TupletSymbolVerticalSize = 7;
  t.TupletValueVerticalOffset = -5;
  t.TupletSymbolVerticalOffset = 12;  // per event: not shared
  // The new settings are on the middle event alone at this point, so the call below must copy both
  // backwards to event 0 and forwards to event 2.
  EcritChampsNolet(Ev(1), t);
  EXPECT_TRUE(PropageReglagesNolet(Portee0(), 1));
  for (int32_t i : {0, 2}) {
    const ChampsNolet c = Champs(i);
    // the no-beam bit stays each event's own
    EXPECT_EQ(c.flags, IsTupletFull | IsTupletBracket | IsTupletSlur | IsTupletInvertedSymbol) << i;
    EXPECT_EQ(c.headSide, 1) << i;
    EXPECT_EQ(c.TupletSymbolVerticalSize, 7) << i;
    EXPECT_EQ(c.TupletValueVerticalOffset, -5) << i;
    EXPECT_EQ(c.TupletSymbolVerticalOffset, 0) << i;
  }
  // The fixture writes events 0 to 2 only; this 3 is what event 3 had from its insertion, not the
  // group's new 7.
  EXPECT_EQ(Champs(3).TupletSymbolVerticalSize, 3);  // past the group's end

  ChampsNolet premier = Champs(0);
  premier.TupletSymbolVerticalSize = 20;
  EcritChampsNolet(Ev(0), premier);
  // The opposite direction: the start's settings go to the one event named. Event 2 takes the 20,
  // while event 1 keeps the 7 from the propagation.
  EXPECT_TRUE(AligneSurDebutNolet(Portee0(), 2));
  EXPECT_EQ(Champs(2).TupletSymbolVerticalSize, 20);
  EXPECT_EQ(Champs(1).TupletSymbolVerticalSize, 7);
  // With no start byte left there is no start to align on, and the call reports false.
  for (int32_t i = 0; i < 4; ++i) Ev(i).rest[champs_evenement::kNoletPremier] = 0;
  EXPECT_FALSE(AligneSurDebutNolet(Portee0(), 2));
}

TEST_F(Nolets, AnchorsFollowTheBeamOrTheHeadsAndTheOffsets) {
  int32_t x0, y0, x2, y2;
  Ancre(0, &x0, &y0);
  Ancre(2, &x2, &y2);
  const int32_t tete = static_cast<int32_t>(LargeurTetePortee(*Portee0()));
  // beamed, stems up: above the beam, right of the head
  EXPECT_EQ(x0, GetXEvenement(Portee0(), 0) + tete);
  // y grows downwards, so the stem length and the 10 points of clearance are subtracted to get
  // above the beam.
  EXPECT_EQ(y0, GetYSymbolePoints(Portee0(), 0) - Pts(10) - GetLongueurHampe(Portee0(), 0));
  // The equality above would also hold for a negative stem length; this pins the end above the
  // head.
  EXPECT_LT(y0, GetYSymbolePoints(Portee0(), 0));

  // head side: below the heads, 9 points from them
  for (int32_t i = 0; i < 3; ++i) Ev(i).rest[champs_evenement::kNoletInverse] = 1;
  EXPECT_TRUE(NoletDessous(Portee0(), 0));
  int32_t x, y;
  Ancre(2, &x, &y);
  EXPECT_EQ(y, GetYSymbolePoints(Portee0(), 2) + Pts(9));
  // The side is put back, as the next checks expect the symbol above the notes again.
  for (int32_t i = 0; i < 3; ++i) Ev(i).rest[champs_evenement::kNoletInverse] = 0;

  // a quarter in the group: not beamed, each end on its own stem
  Ev(1).duration = 40320;
  // Clearing the flags removes the middle event's beam bit, which breaks the beam across the
  // group.
  Ev(1).flags = 0;
  Ancre(2, &x, &y);
  EvenementRecord e = Ev(2);
  EXPECT_EQ(y, GetYSymbolePoints(Portee0(), 2) - Pts(10) - GetLongueurHampeVue(Portee0(), &e, 2));
  EXPECT_EQ(x, GetXEvenement(Portee0(), 2) + tete);  // the last event
  Ancre(0, &x, &y);
  // Without a common beam the first end sits at its note's own x, without the head width that was
  // added in the beamed case.
  EXPECT_EQ(x, GetXEvenement(Portee0(), 0));

  // the end's own offsets move it
  ChampsNolet t = Champs(0);
  t.TupletSymbolHorizontalOffset = 4;
  t.TupletSymbolVerticalOffset = -6;
  EcritChampsNolet(Ev(0), t);
  int32_t xo, yo;
  // x and y still hold event 0's anchor from just before the offsets were written, so the
  // differences are exactly 4 points right and 6 up.
  Ancre(0, &xo, &yo);
  EXPECT_EQ(xo, x + Pts(4));
  EXPECT_EQ(yo, y - Pts(6));
}

TEST_F(Nolets, TheHitTestFindsTheEndsTheLineAndTheNumber) {
  int32_t x0, y0, x1, y1, x2, y2;
  Ancre(0, &x0, &y0);
  Ancre(1, &x1, &y1);
  Ancre(2, &x2, &y2);
  int32_t part = -1;
  int16_t aide = 0;
  // an end: a straight bracket's hook, with Command its length
  EXPECT_EQ(TrouveNolet(d, Portee0(), PointPartition{x0, y0}, -1, &part, &aide), 0);
  EXPECT_EQ(part, 1);
  EXPECT_EQ(aide, 282);
  SetKeyCodeDown(kToucheCommande, true);
  EXPECT_EQ(TrouveNolet(d, Portee0(), PointPartition{x0, y0}, -1, &part, &aide), 0);
  EXPECT_EQ(part, 2);
  SetKeyCodeDown(kToucheCommande, false);

  // inside the group: the number offset 0 gives the line unless Command is held
  const PointPartition nombre = CentreNombre();
  // The height of the line at event 1's x, interpolated between the ends: from y 100 to 110 and
  // halfway across, it gives 105. The max keeps the division valid should both ends share one x.
  const PointPartition ligne{x1, y0 + (y2 - y0) * (x1 - x0) / std::max(1, x2 - x0)};
  EXPECT_EQ(TrouveNolet(d, Portee0(), ligne, -1, &part, &aide), 1);
  EXPECT_EQ(part, 1);
  EXPECT_EQ(aide, 284);
  // Without Command this spot near the number is a miss, and part is set back to 0 from the 1 of
  // the hit before.
  EXPECT_EQ(TrouveNolet(d, Portee0(), PointPartition{nombre.x, nombre.y - Pts(2)}, -1, &part, &aide), -1);
  EXPECT_EQ(part, 0);
  SetKeyCodeDown(kToucheCommande, true);
  EXPECT_EQ(TrouveNolet(d, Portee0(), nombre, -1, &part, &aide), 1);
  EXPECT_EQ(part, 3);
  EXPECT_EQ(aide, 283);
  SetKeyCodeDown(kToucheCommande, false);
  ChampsNolet t = Champs(0);
  t.TupletValueVerticalOffset = -10;
  EcritChampsNolet(Ev(0), t);
  PropageReglagesNolet(Portee0(), 0);
  // CentreNombre reads the new offset, so the point tested has moved up 10 points with the number.
  // An offset other than 0 makes the number reachable without Command.
  EXPECT_EQ(TrouveNolet(d, Portee0(), CentreNombre(), -1, &part, &aide), 1);
  EXPECT_EQ(part, 3);

  // no tuplet: never a hit
  for (int32_t i = 0; i < 3; ++i) Ev(i).ratio = 0x11;
  EXPECT_EQ(TrouveNolet(d, Portee0(), PointPartition{x0, y0}, -1, &part, &aide), -1);
  EXPECT_EQ(part, 0);
}

TEST_F(Nolets, AStepIsClampedWrittenBackAndSharedByTheGroup) {
  struct Cas {
    int32_t part;
    int16_t a, b;
    int16_t aAttendu, bAttendu;
  };
  // The bounds tested are -100 to 100 for an end's vertical value (a), -64 to 64 for its
  // horizontal one (b), 0 to 64 for the hook length and -64 to 64 for the number offset.
  for (const Cas& c : {Cas{1, -300, 90, -100, 64}, Cas{1, 150, -90, 100, -64}, Cas{2, 80, 0, 64, 0},
                       Cas{2, -3, 0, 0, 0}, Cas{3, -200, 0, -64, 0}, Cas{3, 70, 0, 64, 0}}) {
    ParametreNolet p{c.a, c.b, c.part};
    // Starts at 9 so that the 0 expected below must have been written by the call.
    uint8_t flag = 9;
    EXPECT_EQ(AjusteReglageNolet(Portee0(), 0, &p, &flag), 0);
    EXPECT_EQ(flag, 0);
    // The caller's record gets the clamped value too: -300 goes in and -100 comes back.
    EXPECT_EQ(p.valeurA, c.aAttendu) << c.part << " " << c.a;
    EXPECT_EQ(p.valeurB, c.bAttendu) << c.part << " " << c.b;
    // The step is applied to event 0 but read from event 2 for parts 2 and 3, which proves the
    // sharing; part 1 is read where it was written.
    const ChampsNolet t = Champs(2);  // the group's last event shares size and number offset
    const int32_t lu = c.part == 1   ? Champs(0).TupletSymbolVerticalOffset
                       : c.part == 2 ? t.TupletSymbolVerticalSize
                                     : t.TupletValueVerticalOffset;
    EXPECT_EQ(lu, c.aAttendu) << c.part;
  }
  EXPECT_EQ(Champs(2).TupletSymbolVerticalOffset, 0);  // an end's offsets are its own
}

TEST_F(Nolets, ANumberDragged200PointsUpStopsAt64AndStraysAreIgnored) {
  // At number offset 0 the hit test reports the number only with Command held. The drag below is
  // told its part directly, so the key is released first.
  SetKeyCodeDown(kToucheCommande, true);
  const PointPartition c = CentreNombre();
  int32_t part = 0;
  int16_t aide = 0;
  ASSERT_EQ(TrouveNolet(d, Portee0(), c, -1, &part, &aide), 1);
  SetKeyCodeDown(kToucheCommande, false);
  ASSERT_EQ(part, 3);
  const Point w = Fenetre(c.x, c.y);
  const int16_t haut = static_cast<int16_t>(Pts(200));
  // 20 points up, then far to the right (another event is nearest there), then 200 up
  int32_t xLoin, yLoin;
  // Event 3 is outside the group; its x serves to find a place where it, and not a triplet note,
  // is nearest to the mouse.
  PositionExtremiteNolet(d, Portee0(), 0, 3, &xLoin, &yLoin);
  const Point loin = Fenetre(xLoin + Pts(20), c.y);
  const std::vector<Point> pas = {Point{static_cast<int16_t>(w.v - Pts(20)), w.h},
                                  Point{static_cast<int16_t>(w.v - haut), loin.h}};
  SetSuiviSouris(pas.data(), static_cast<int32_t>(pas.size()));
  OutilDeplaceNolet(d, Portee0(), 1, c, 3);
  // The first step gives 0 - 20 = -20. Had the second one counted, the value would have reached
  // the bound of -64.
  EXPECT_EQ(Champs(1).TupletValueVerticalOffset, -20);  // the stray step changed nothing
  EXPECT_EQ(Champs(0).TupletValueVerticalOffset, -20);

  const std::vector<Point> haut200 = {Point{static_cast<int16_t>(w.v - haut), w.h}};
  SetSuiviSouris(haut200.data(), 1);
  // The press point is the same as before, but the stored value now starts at -20. The 200 points
  // up pass the bound from there, and all three events take -64.
  OutilDeplaceNolet(d, Portee0(), 1, c, 3);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Champs(i).TupletValueVerticalOffset, -64) << i;
}

TEST_F(Nolets, DraggingTheLineMovesBothEndsAndShiftMovesTheSelection) {
  int32_t x1, y1;
  Ancre(1, &x1, &y1);
  ChampsNolet a = Champs(0);
  a.TupletSymbolVerticalOffset = 3;
  EcritChampsNolet(Ev(0), a);
  const Point w = Fenetre(x1, y1);
  const std::vector<Point> pas = {Point{static_cast<int16_t>(w.v + Pts(6)), w.h}};
  SetSuiviSouris(pas.data(), 1);
  // Event 1 is neither end, so part 1 means the whole line. The 6 points down are added to each
  // end's value: 3 + 6 = 9 and 0 + 6 = 6.
  OutilDeplaceNolet(d, Portee0(), 1, PointPartition{x1, y1}, 1);
  EXPECT_EQ(Champs(0).TupletSymbolVerticalOffset, 9);  // each end keeps its own start
  EXPECT_EQ(Champs(2).TupletSymbolVerticalOffset, 6);
  EXPECT_EQ(Champs(1).TupletSymbolVerticalOffset, 0);

  // Shift inside the selection: every selected tuplet event takes the dragged end's value
  SetScoreSelection(d, 0, 0, 40320, 0, 0);
  int32_t x0, y0;
  Ancre(0, &x0, &y0);
  const Point w0 = Fenetre(x0, y0);
  const std::vector<Point> shift = {Point{static_cast<int16_t>(w0.v - Pts(4)), w0.h}};
  SetSuiviSouris(shift.data(), 1);
  SetKeyCodeDown(kToucheShift, true);
  // Event 0 goes from 9 to 9 - 4 = 5, and the others take that 5 itself, not the step: event 2 had
  // 6 and would otherwise show 2.
  OutilDeplaceNolet(d, Portee0(), 0, PointPartition{x0, y0}, 1);
  SetKeyCodeDown(kToucheShift, false);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Champs(i).TupletSymbolVerticalOffset, 5) << i;
  EXPECT_EQ(Champs(3).TupletSymbolVerticalOffset, 0);  // no tuplet
}

TEST_F(Nolets, RestingOnAnyNoteOfTheGroupShowsItsHandles) {
  // Event 1 is the middle note, so the group is found from a note that carries neither the start
  // nor the end byte.
  const Point p = SurSymbole(1);
  EXPECT_TRUE(SurvolNolet(d, PackePointFenetre(p.h, p.v)));
  EXPECT_TRUE(SurvolNolet(d, PackePointFenetre(p.h, p.v)));  // and hides them again
  const Point q = SurSymbole(3);
  EXPECT_FALSE(SurvolNolet(d, PackePointFenetre(q.h, q.v)));
}

// The popup's answer: item n of list 1108; the checks it was shown with.
struct Reponse {
  int16_t item;
  // Zero-based while menu items count from 1: coches[2] is the check of item 3.
  std::vector<bool> coches;
};
int32_t RepondNolets(MenuRef menu, int16_t, int16_t, int16_t, void* user) {
  Reponse* r = static_cast<Reponse*>(user);
  // Emptied first, so that the record describes the latest showing when one Reponse serves several
  // popups.
  r->coches.clear();
  for (int16_t i = 1; i <= CountMenuItems(menu); ++i) r->coches.push_back(IsItemChecked(menu, i));
  return r->item;
}

// A press on the symbol in the modify mode drags it, a double click opens the dialog with the
// ratio, Shift the popup.
TEST_F(Nolets, ClicksOnTheSymbolDragOpenTheDialogOrThePopup) {
  SetModeEditionCourant(4);
  int32_t x0, y0, x1, y1, x2, y2;
  Ancre(0, &x0, &y0);
  Ancre(1, &x1, &y1);
  Ancre(2, &x2, &y2);
  const Point w = Fenetre(x1, y0 + (y2 - y0) * (x1 - x0) / std::max(1, x2 - x0));
  const std::vector<Point> pas = {Point{static_cast<int16_t>(w.v - Pts(6)), w.h}};
  SetSuiviSouris(pas.data(), 1);
  Clic(w);
  EXPECT_EQ(Champs(0).TupletSymbolVerticalOffset, -6);
  EXPECT_EQ(Champs(2).TupletSymbolVerticalOffset, -6);
  SetSuiviSouris(nullptr, 0);

  // the line moved with its ends: the new place is clicked
  Place();
  Ancre(0, &x0, &y0);
  Ancre(2, &x2, &y2);
  // The drag was vertical, so x1 is still right and only the height is worked out again.
  const Point v = Fenetre(x1, y0 + (y2 - y0) * (x1 - x0) / std::max(1, x2 - x0));
  CibleClic c{};
  ChercheCibleClicComplete(d, PackePointFenetre(v.h, v.v), &c);
  // Checks that the point really resolves to the tuplet symbol; otherwise the double click below
  // would test some other target.
  ASSERT_EQ(c.kind, 74u);
  // the later clicks release at once
  SetSuiviSouris(&v, 1);
  std::vector<int16_t> focus;
  ScriptDialogue s;
  // Both steps end with a click on item 1. The 11 is refused and the dialog stays open, so the
  // second step can note the focused item and type a valid 5.
  s.pas = {{1, [](DialogPtr dlg) { SetTexteItem(dlg, 3, "11"); }},
           {1, [&](DialogPtr dlg) {
              focus.push_back(IxelGetDialogKeyboardFocusItem(dlg));
              SetTexteItem(dlg, 3, "5");
            }}};
  SetDialogScript(JoueScriptDialogue, &s);
  SetExtraClicks(1);
  Clic(v);
  SetExtraClicks(0);
  SetDialogScript(nullptr, nullptr);
  // One entry shows that the second step ran once, after the refusal, with the focus back on the
  // field at fault.
  EXPECT_EQ(focus, std::vector<int16_t>{3});
  // The low nibble became 5 and the 2 stayed, read on event 1 to show that the ratio reaches the
  // whole group.
  EXPECT_EQ(Champs(1).ratio, 0x25);

  Reponse r{9, {}};
  SetPopupScript(RepondNolets, &r);
  SetSuiviSouris(nullptr, 0);
  FlushEvents(everyEvent, 0);
  Clic(v, kToucheShift);
  // The answer function filled this list, so 14 entries prove that the popup was shown and not the
  // dialog.
  EXPECT_EQ(r.coches.size(), 14u);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Champs(i).flags & (IsTupletBracket | IsTupletSlur), 0) << i;
}

// The dialog through the event queue: a text typed into an item, then a click.
struct Saisie {
  int16_t item;
  const char* texte;  // null: no typing
  int16_t clic;
};
// The result must stay alive until the dialog has closed, as must vus: the dialog is given the
// script's address, and the steps write through the pointer.
ScriptDialogue Script(const std::vector<Saisie>& pas, std::vector<std::string>* vus = nullptr) {
  ScriptDialogue s;
  for (const Saisie& p : pas) {
    // p is captured by value because the step runs long after the loop variable is gone.
    s.pas.push_back({p.clic, [p, vus](DialogPtr dlg) {
                       // Typing comes before the reading and before the step's click, so vus shows
                       // the typed text but not yet the effect of that click.
                       if (p.texte != nullptr) SetTexteItem(dlg, p.item, p.texte);
                       if (vus != nullptr) {
                         char b[256] = "";
                         GetTexteItem(dlg, 15, b, sizeof b);
                         char l[256] = "";
                         GetTexteItem(dlg, 22, l, sizeof l);
                         vus->push_back(std::string(b) + "|" + l);
                       }
                     }});
  }
  return s;
}

TEST_F(Nolets, TheDialogRefusesABadRatioWithTheItemSelected) {
  struct Cas {
    int16_t item;
    const char* texte;
    bool refuse;
    uint8_t ratio;
  };
  // Item 3 takes 1 to 10 and fills the low nibble, item 4 takes 1 to 15 and fills the high one: 15
  // over 0x23 gives 0xF3, and 10 gives 0x2A. A 0 is refused in both.
  for (const Cas& c : {Cas{3, "0", true, 0x23}, Cas{3, "11", true, 0x23}, Cas{4, "0", true, 0x23},
                       Cas{4, "18", true, 0x23}, Cas{4, "15", false, 0xF3}, Cas{3, "10", false, 0x2A}}) {
    ChampsNolet t = Champs(0);
    std::vector<int16_t> selection;
    ScriptDialogue s = Script({{c.item, c.texte, 1}});
    // after a refusal the dialog stays: the selected item is read, then Cancel
    s.pas.push_back({2, [&](DialogPtr dlg) { selection.push_back(IxelGetDialogKeyboardFocusItem(dlg)); }});
    SetDialogScript(JoueScriptDialogue, &s);
    // The dialog edits the local copy, so each case starts again from the staff's 0x23. An
    // accepted ratio closes the dialog at the first click and the second step is never played.
    const bool ok = DialogueNolet(&t, true);
    EXPECT_EQ(ok, !c.refuse) << c.item << " " << c.texte;
    if (c.refuse) {
      ASSERT_EQ(selection.size(), 1u);
      EXPECT_EQ(selection[0], c.item);
      EXPECT_EQ(t.ratio, 0x23);
    } else {
      EXPECT_EQ(t.ratio, c.ratio) << c.texte;
    }
  }
}

TEST_F(Nolets, TheDialogWritesTheFlagsAndBoundsAndKeepsTheTensionTyped) {
  ChampsNolet t = Champs(0);
  t.TupletSymbolCurveTension = 40;
  t.TupletSymbolVerticalSize = 6;
  std::vector<std::string> vus;
  // curve: item 15 shows the tension; typed 77, then straight bracket shows the size again,
  // back to the curve shows the 77 kept
  ScriptDialogue s = Script({{0, nullptr, 10}, {15, "77", 9}, {0, nullptr, 10}, {0, nullptr, 6}, {0, nullptr, 12},
                             {13, "99", 14}, {14, "-250", 8}, {8, "5", 1}},
                            &vus);
  SetDialogScript(JoueScriptDialogue, &s);
  // With false the ratio is not offered, and the record must come back with the one it had.
  ASSERT_TRUE(DialogueNolet(&t, false));
  ASSERT_GE(vus.size(), 4u);
  EXPECT_EQ(vus[0], "6|Hook length");
  EXPECT_EQ(vus[1], "77|Tension");  // typed over the tension shown for the curve
  EXPECT_EQ(vus[2], "6|Hook length");
  EXPECT_EQ(vus[3], "77|Tension");
  // Item 10 gave the bracket and slur bits, 6 the full ratio and 12 the inverted side, added to
  // the bracket the record began with.
  EXPECT_EQ(t.flags, IsTupletFull | IsTupletBracket | IsTupletSlur | IsTupletInvertedSymbol);
  EXPECT_EQ(t.TupletSymbolCurveTension, 77);
  EXPECT_EQ(t.TupletSymbolVerticalSize, 6);
  // Typed values meet the same bounds as dragged ones: 99 becomes 64, and -250 becomes -100.
  EXPECT_EQ(t.TupletSymbolHorizontalOffset, 64);
  EXPECT_EQ(t.TupletSymbolVerticalOffset, -100);
  EXPECT_EQ(t.TupletValueVerticalOffset, 5);
  EXPECT_EQ(t.ratio, 0x23);  // not shown, kept

  // no number, no bracket; Cancel leaves the record alone
  ScriptDialogue s2 = Script({{0, nullptr, 7}, {0, nullptr, 11}, {0, nullptr, 16}, {0, nullptr, 1}});
  SetDialogScript(JoueScriptDialogue, &s2);
  ASSERT_TRUE(DialogueNolet(&t, true));
  // The inverted bit is left from the first dialog, since none of these clicks touches it;
  // choosing no bracket drops the slur along with it.
  EXPECT_EQ(t.flags, IsTupletDontDisplayNumber | IsTupletDontDisplayBeam | IsTupletInvertedSymbol);
  const ChampsNolet avant = t;
  ScriptDialogue s3 = Script({{0, nullptr, 9}, {0, nullptr, 2}});
  SetDialogScript(JoueScriptDialogue, &s3);
  EXPECT_FALSE(DialogueNolet(&t, true));
  // The whole record is compared, so the click on item 9 before Cancel may not leak into any
  // field.
  EXPECT_EQ(std::memcmp(&avant, &t, sizeof t), 0);
}

TEST_F(Nolets, ThePopupSwitchesTheFlagsOfTheGroupAndStraightensBothEnds) {
  Reponse r{7, {}};
  SetPopupScript(RepondNolets, &r);
  // Item 7 is already the current choice, so this first showing reads the fixture's checks without
  // changing the bracket.
  MenuNolet(d, Portee0(), 1);
  ASSERT_EQ(r.coches.size(), 14u);
  EXPECT_TRUE(r.coches[2]);   // number only
  EXPECT_TRUE(r.coches[6]);   // straight bracket
  EXPECT_FALSE(r.coches[8]);
  struct Cas {
    int16_t item;
    uint8_t flags;
  };
  // The cases build on each other. Items 3 to 5 replace the number display, 7 to 9 the bracket
  // form, and 11 switches the side: item 5 drops the full ratio but keeps the bracket, and item 3
  // later clears the no-number bit but keeps the inverted one.
  for (const Cas& c : {Cas{4, IsTupletFull | IsTupletBracket}, Cas{5, IsTupletDontDisplayNumber | IsTupletBracket},
                       Cas{8, IsTupletDontDisplayNumber | IsTupletBracket | IsTupletSlur},
                       Cas{9, IsTupletDontDisplayNumber}, Cas{11, IsTupletDontDisplayNumber | IsTupletInvertedSymbol},
                       Cas{3, IsTupletInvertedSymbol}}) {
    r.item = c.item;
    MenuNolet(d, Portee0(), 1);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Champs(i).flags, c.flags) << c.item << " event " << i;
  }
  r.item = 12;
  MenuNolet(d, Portee0(), 1);
  EXPECT_EQ(Champs(1).flags & IsTupletDontDisplayBeam, IsTupletDontDisplayBeam);
  EXPECT_EQ(Champs(0).flags & IsTupletDontDisplayBeam, 0);  // not shared

  // ends 9 points apart: the first moves 4 down, the last 5 up
  ChampsNolet dernier = Champs(2);
  dernier.TupletSymbolVerticalOffset = 9;
  EcritChampsNolet(Ev(2), dernier);
  r.item = 14;
  MenuNolet(d, Portee0(), 1);
  // Half of the gap of 9, in whole points, is 4: 0 + 4 = 4 at the start and 9 - 5 = 4 at the end.
  EXPECT_EQ(Champs(0).TupletSymbolVerticalOffset, 4);
  EXPECT_EQ(Champs(2).TupletSymbolVerticalOffset, 4);
  int32_t x0, y0, x2, y2;
  Ancre(0, &x0, &y0);
  Ancre(2, &x2, &y2);
  // Equal offsets give a level line here because the notes have the same pitch.
  EXPECT_EQ(y0, y2);

  const ChampsNolet avant = Champs(1);
  // Item 0 stands for a popup closed without a choice; the record must then stay the same byte for
  // byte.
  r.item = 0;
  MenuNolet(d, Portee0(), 1);
  const ChampsNolet apres = Champs(1);
  EXPECT_EQ(std::memcmp(&avant, &apres, sizeof avant), 0);
}

}  // namespace
