// The score view's mouse tools on a score window in the scrolled view: notes inserted and
// modified at a click, the time-range selection, the zoom and listening tools.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/palettes/PalettesSaisie.h"
#include "workspace/Workspace.h"
#include "app/editing/OutilsPartition.h"
#include "app/editing/SaisieNotes.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/ModesVue.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/links/Hampes.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Ornements.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/SaisieCourante.h"
#include "engine/score/TempsEvenements.h"
#include "engine/stafftypes/ValeursNotes.h"
#include "engine/selection/SelectionSymboles.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "script/EvenementsScript.h"
#include "support/DialogScript.h"
#include "support/FenetreShellDefilee.h"
#include "support/SourisMinutee.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/windows/IxelKeyMap.h"

using namespace testsupport;

namespace {

std::vector<std::string>& Hooks() {
  static std::vector<std::string> v;
  return v;
}
void EcouteHook(const char* name, int32_t) { Hooks().push_back(name); }

// The pitches the preview opened, one entry per audition.
std::vector<int>& Auditions() {
  static std::vector<int> v;
  return v;
}
void Ouvre(PorteeHandle, const EvenementRecord* symbols, int16_t count) {
  for (int16_t i = 0; i < count; ++i) Auditions().push_back(symbols[i].pitch);
}
void NoteOn(PorteeHandle, const EvenementRecord*, int16_t, uint8_t, uint8_t, float, int32_t, uint8_t) {}
void NoteOff(PorteeHandle, const EvenementRecord*, int16_t, int16_t) {}
void Libere(PorteeHandle, OSType) {}
bool Attache(const InstrumentRecord*, SortieEcoute* out) {
  out->ouvre = Ouvre;
  out->noteOn = NoteOn;
  out->noteOff = NoteOff;
  out->libere = Libere;
  return true;
}
int16_t Annule(DialogPtr, void*) { return 2; }

class OutilsPartition : public FenetreShellDefilee {
 protected:
  void SetUp() override {
    SetDialogScript(Annule, nullptr);
    FenetreShellDefilee::SetUp();
    Hooks().clear();
    Auditions().clear();
    SetEcouteEvenementsScript(EcouteHook);
    UpdatePlatformInputState(0, Point{0, 0}, 0);
  }
  void TearDown() override {
    SetEcouteEvenementsScript(nullptr);
    SetRefusEvenementScript(nullptr);
    SetSuiviSouris(nullptr, 0);
    SetAttacheSortieEcoute(nullptr);
    StoppeEcouteNotes(true);
    for (int16_t k = 0; k < 128; ++k) SetKeyCodeDown(k, false);
    FenetreShellDefilee::TearDown();
    SetDialogScript(nullptr, nullptr);
  }
  const EvenementRecord& Ev(int32_t i) { return reinterpret_cast<const EvenementRecord*>(*(*Portee0())->events)[i]; }
  // A note of the first staff at time t; its index.
  int32_t Note(int pitch, int32_t duree, int32_t t) {
    SetDureeBrute(duree);
    const int32_t i = InsereNoteAuTemps(Portee0(), static_cast<int16_t>(pitch), 64, 2, t, false, false);
    RedessinePartition(d, 15);
    PlacePorteesVueDefilee(d);
    return i;
  }
  static int32_t Packe(Point p) { return PackePointFenetre(p.h, p.v); }
  int32_t Injecte(Point p) { return InjecteSymbole(d, Portee0(), Packe(p), 1, 0, 1, false); }
};

// Dots and tuplets on a clicked note with no duration chosen, each click twice.
TEST_F(OutilsPartition, DotsAndTupletsToggleOnAClickedNote) {
  struct Cas {
    int32_t duree;
    int32_t points;
    bool triolet;
    int32_t apres1;
    uint8_t ratio1;
    int32_t apres2;
    uint8_t ratio2;
  } cas[] = {
      {40320, 1, false, 60480, 0x11, 40320, 0x11},
      {40320, 2, false, 70560, 0x11, 40320, 0x11},
      {20160, 0, true, 13440, 0x23, 20160, 0x11},
      // Both at once: the dot builds on the triplet's length.
      {40320, 1, true, 40320, 0x23, 40320, 0x11},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::to_string(c.duree) + " dots " + std::to_string(c.points) + (c.triolet ? " triplet" : ""));
    ASSERT_EQ(Note(71, c.duree, 0), 0);
    SetDureeBrute(0);
    SetTypePointeDuree(c.points);
    if (c.triolet)
      SetRatioDuree(TupletRecordInitial(3));
    else
      SetTupletDureeActif(false);
    Hooks().clear();
    EXPECT_EQ(Injecte(SurSymbole(0)), 0);
    EXPECT_EQ(Ev(0).duration, c.apres1);
    EXPECT_EQ(Ev(0).ratio, c.ratio1);
    EXPECT_EQ(Ev(0).pitch, 71);
    EXPECT_EQ(Injecte(SurSymbole(0)), 0);
    EXPECT_EQ(Ev(0).duration, c.apres2);
    EXPECT_EQ(Ev(0).ratio, c.ratio2);
    EXPECT_EQ(Hooks(), (std::vector<std::string>{"OnWillInjectSymbol", "OnInjectSymbol", "OnWillInjectSymbol", "OnInjectSymbol"}));
    SetTypePointeDuree(0);
    SetTupletDureeActif(false);
    UndoLastStep(d, 1);
    UndoLastStep(d, 1);
    UndoLastStep(d, 1);
  }
}

TEST_F(OutilsPartition, AScriptThatRefusesTheModificationLeavesTheNote) {
  ASSERT_EQ(Note(71, 40320, 0), 0);
  const EvenementRecord avant = Ev(0);
  SetDureeBrute(0);
  SetTypePointeDuree(1);
  SetRefusEvenementScript("OnWillInjectSymbol");
  Hooks().clear();
  EXPECT_EQ(Injecte(SurSymbole(0)), 0);
  EXPECT_EQ(std::memcmp(&Ev(0), &avant, sizeof avant), 0);
  EXPECT_EQ(Hooks(), (std::vector<std::string>{"OnWillInjectSymbol"}));
}

TEST_F(OutilsPartition, AClickOnEmptySpaceInsertsTheChosenNoteAndKeepsTheTablatureBox) {
  ASSERT_EQ(Note(71, 40320, 0), 0);
  const int32_t avant = (*Portee0())->eventCount;
  SetPosCaseTablature(7);
  SetCordeCaseTablature(3);
  SetDureeBrute(20160);
  Hooks().clear();
  const int32_t i = Injecte(AuTemps(2 * 40320));
  ASSERT_GE(i, 0);
  EXPECT_GT((*Portee0())->eventCount, avant);
  EXPECT_EQ(Ev(i).duration, 20160);
  EXPECT_GE(GetDebutEvenement(Portee0(), i), 40320);  // after the note, where the staff goes on
  EXPECT_EQ(Hooks(), (std::vector<std::string>{"OnInsertSymbol"}));
  EXPECT_EQ(GetPosCaseTablature(), 7);
  EXPECT_EQ(GetPosCordeTablature(), 3);
  char texte[256] = {};
  EXPECT_TRUE(GetUndoMenuText(d, texte));
}

// A note clicked into empty space takes the chosen dots, as a typed note does (it was
// inserted undotted).
TEST_F(OutilsPartition, AClickedNoteTakesTheChosenDots) {
  ASSERT_EQ(Note(71, 40320, 0), 0);
  const struct {
    int32_t points, duree;
  } cas[] = {{0, 20160}, {1, 30240}, {2, 35280}};
  for (const auto& c : cas) {
    SetDureeBrute(20160);
    SetTypePointeDuree(c.points);
    const int32_t i = Injecte(AuTemps(2 * 40320));
    ASSERT_GE(i, 0) << c.points;
    EXPECT_EQ(Ev(i).duration, c.duree) << c.points;
    UndoLastStep(d, 1);
  }
  SetTypePointeDuree(0);
}

// With the tuplet switch on, typed and clicked notes are triplets: two thirds of the value,
// with the ratio of the palette.
TEST_F(OutilsPartition, TypedAndClickedNotesTakeTheChosenTuplet) {
  SetRatioDuree(TupletRecordInitial(3));
  ASSERT_TRUE(GetRatioNoteCourant(nullptr));
  const int32_t tapee = Note(71, 20160, 0);
  ASSERT_GE(tapee, 0);
  EXPECT_EQ(Ev(tapee).duration, 13440);
  EXPECT_EQ(Ev(tapee).ratio, 0x23);
  SetDureeBrute(20160);
  const int32_t cliquee = Injecte(AuTemps(2 * 40320));
  ASSERT_GE(cliquee, 0);
  EXPECT_EQ(Ev(cliquee).duration, 13440);
  EXPECT_EQ(Ev(cliquee).ratio, 0x23);
  // Switched off, the next note is plain again.
  SetTupletDureeActif(false);
  const int32_t simple = Note(72, 20160, 3 * 40320);
  ASSERT_GE(simple, 0);
  EXPECT_EQ(Ev(simple).duration, 20160);
  EXPECT_EQ(Ev(simple).ratio, kRatioSansNolet);
}

TEST_F(OutilsPartition, TheGraceNoteModesAddAGraceNoteBeforeOrAfterTheClickedNote) {
  ASSERT_EQ(Note(71, 40320, 0), 0);
  for (int16_t mode : {1, 2}) {
    SetModeNoteGrace(mode);
    EXPECT_EQ(Injecte(SurSymbole(0)), 0);
    EXPECT_EQ(NbAppogiaturesObjet(Portee0(), &Ev(0)), mode);
    const ObjetPortee* o = GetSlotPortee(Portee0(), Ev(0).objectSlot);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(AppogiaturesLues(o)[mode - 1].IsAfter, mode == 2 ? 1 : 0);
  }
  EXPECT_EQ(Ev(0).duration, 40320);
  // The grace-note tool at a point: the event at the point's time; nothing outside the modes.
  EXPECT_GE(AjouteNoteAccordAuPoint(d, Portee0(), -1, Packe(SurSymbole(0)), true), 0);
  EXPECT_EQ(NbAppogiaturesObjet(Portee0(), &Ev(0)), 3);
  SetModeNoteGrace(0);
  EXPECT_EQ(AjouteNoteAccordAuPoint(d, Portee0(), 0, Packe(SurSymbole(0)), true), -1);
}

// The grace-note tool over a grace note puts the new one right after it.
TEST_F(OutilsPartition, TheGraceNoteToolOverAGraceNoteAddsTheNewOneAfterIt) {
  ASSERT_EQ(Note(71, 40320, 0), 0);
  SetModeNoteGrace(1);
  const Point note = SurSymbole(0);
  ASSERT_EQ(AjouteNoteAccordAuPoint(d, Portee0(), 0, Packe(note), false), 0);
  ASSERT_EQ(AjouteNoteAccordAuPoint(d, Portee0(), 0, Packe(note), false), 0);
  ObjetPortee* o = GetSlotPortee(Portee0(), Ev(0).objectSlot);
  ASSERT_NE(o, nullptr);
  // The two are told apart by a velocity of their own.
  AppogiaturesEcrites(o)[0].Velocity = 30;
  AppogiaturesEcrites(o)[1].Velocity = 31;
  SurSymbole(0);
  Point sur{};
  bool trouve = false;
  for (int16_t v = static_cast<int16_t>(note.v - 40); v < note.v + 40 && !trouve; ++v)
    for (int16_t h = static_cast<int16_t>(note.h - 80); h < note.h && !trouve; ++h) {
      int16_t g = -1;
      if (GetAppogiatureAtPoint(d, Portee0(), h, v, 0, 0, &g) == 0 && g == 0) {
        sur = Point{v, h};
        trouve = true;
      }
    }
  ASSERT_TRUE(trouve) << "no point finds the first grace note";
  ASSERT_EQ(AjouteNoteAccordAuPoint(d, Portee0(), 0, Packe(sur), false), 1);
  o = GetSlotPortee(Portee0(), Ev(0).objectSlot);
  ASSERT_EQ(NbAppogiaturesObjet(Portee0(), &Ev(0)), 3);
  const Appogiature* a = AppogiaturesLues(o);
  EXPECT_EQ(a[0].Velocity, 30);
  EXPECT_NE(a[1].Velocity, 30);
  EXPECT_NE(a[1].Velocity, 31) << "the new one is second";
  EXPECT_EQ(a[2].Velocity, 31);
  SetModeNoteGrace(0);
}

int32_t Refuse(PorteeHandle, int32_t, int32_t, uint8_t, EvenementRecord*, bool) { return -2; }

TEST_F(OutilsPartition, AFailedOrProtectedInsertionLeavesNoUndoStep) {
  char texte[256] = {};
  ASSERT_FALSE(GetUndoMenuText(d, texte));
  SetDureeBrute(40320);
  // The staff kind finds no pitch at the point: the insertion fails and its step goes.
  auto position = (*Portee0())->ops.hauteurAPosition;
  (*Portee0())->ops.hauteurAPosition = Refuse;
  const int32_t avant = (*Portee0())->eventCount;
  EXPECT_LT(Injecte(AuTemps(40320)), 0);
  (*Portee0())->ops.hauteurAPosition = position;
  EXPECT_EQ((*Portee0())->eventCount, avant);
  EXPECT_FALSE(GetUndoMenuText(d, texte));
  EXPECT_TRUE(Hooks().empty());
  // A protected document asks for its password (cancelled here) and takes nothing.
  ASSERT_TRUE(ProtegeEdition(d));
  EXPECT_LT(Injecte(AuTemps(40320)), 0);
  EXPECT_EQ((*Portee0())->eventCount, avant);
  EXPECT_FALSE(GetUndoMenuText(d, texte));
}

TEST_F(OutilsPartition, ShiftClickMovesTheNearerEndOfTheSelection) {
  PartitionHandle s = d->currentScore;
  SetScoreSelection(d, 0, 161280, 322560, 0, 0);
  SetKeyCodeDown(kToucheShift, true);
  Point p = AuTemps(80640);
  EXPECT_EQ(SelectionneTempsSouris(d, p.h, p.v), 1);
  const int32_t t = (*s)->selectionStart;
  EXPECT_LT(t, 161280);
  EXPECT_EQ((*s)->selectionEnd, 322560);
  p = AuTemps(483840);
  SelectionneTempsSouris(d, p.h, p.v);
  EXPECT_EQ((*s)->selectionStart, t);
  EXPECT_GT((*s)->selectionEnd, 322560);
  EXPECT_EQ((*s)->firstSelectedStaff, 0);
  EXPECT_EQ((*s)->lastSelectedStaff, 0);
}

TEST_F(OutilsPartition, AClickSelectsOneTickAndADragSpansTheRange) {
  PartitionHandle s = d->currentScore;
  const Point p = AuTemps(161280);
  SelectionneTempsSouris(d, p.h, p.v);
  const int32_t t = (*s)->selectionStart;
  EXPECT_EQ((*s)->selectionEnd, t + 1);
  EXPECT_EQ((*s)->firstSelectedStaff, 0);
  EXPECT_EQ((*s)->lastSelectedStaff, 0);
  // Dragged to the left: the range is put in order.
  const Point gauche = AuTemps(40320);
  SetSuiviSouris(&gauche, 1);
  SelectionneTempsSouris(d, p.h, p.v);
  EXPECT_LT((*s)->selectionStart, t);
  EXPECT_EQ((*s)->selectionEnd, t);
}

TEST_F(OutilsPartition, TheZoomToolZoomsByClickOrToADraggedRectangle) {
  PartitionHandle s = d->currentScore;
  const Point p = AuTemps(161280);
  const int16_t zoom = (*s)->resolutionH;
  struct Cas {
    int16_t kind;
    int16_t dh, dv;  // the drag; 0, 0 a click
    int16_t attendu;
  } cas[] = {
      {11, 0, 0, static_cast<int16_t>(zoom + 10)},
      {12, 0, 0, static_cast<int16_t>(zoom - 10)},
      {14, 0, 0, zoom},
      {11, 60, 0, static_cast<int16_t>(zoom + 10)},  // dragged without the hold: the click zoom
      {12, 0, 40, static_cast<int16_t>(zoom - 10)},
  };
  for (const Cas& c : cas) {
    (*s)->resolutionH = zoom;
    const Point chemin[2] = {p, Point{static_cast<int16_t>(p.v + c.dv), static_cast<int16_t>(p.h + c.dh)}};
    SetSuiviSouris(chemin, c.dh == 0 && c.dv == 0 ? 0 : 2);
    EXPECT_EQ(ZoomAuPoint(d, c.kind, Packe(p)), 1);
    EXPECT_EQ((*s)->resolutionH, c.attendu) << c.kind << " " << c.dh << " " << c.dv;
    SetSuiviSouris(nullptr, 0);
  }
  // A quick drag in both directions tracks the rectangle too.
  {
    (*s)->resolutionH = zoom;
    const Point fin{static_cast<int16_t>(p.v + 40), static_cast<int16_t>(p.h + 60)};
    const Point chemin[3] = {p, fin, fin};
    SetSuiviSouris(chemin, 3);
    EXPECT_EQ(ZoomAuPoint(d, 11, Packe(p)), 1);
    SetSuiviSouris(nullptr, 0);
    EXPECT_GT((*s)->resolutionH, zoom + 10);
  }
  // A rectangle a quarter of the area's width and height doubles... at least the zoom.
  (*s)->resolutionH = zoom;
  Rect zone{};
  ZonePartition(d, 0, &zone);
  const Point coin{static_cast<int16_t>(p.v + (zone.bottom - zone.top) / 4), static_cast<int16_t>(p.h + (zone.right - zone.left) / 4)};
  // The rectangle is drawn after a press held for the double-click interval.
  const int32_t tenue = GetDoubleClickTime() * 1000 / 60 + 60;
  {
    // The mouse is read in the window's terms, as the dispatcher sets them.
    PortRecord* avant = CurrentPort();
    SetPort(&d->window->window.port);
    SourisMinutee souris(Global(p), 1, {{tenue, Global(coin), 1}, {40, Global(coin), 0}});
    ZoomAuPoint(d, 11, Packe(p));
    SetPort(avant);
  }
  EXPECT_GE((*s)->resolutionH, zoom * 4 - 1);
}

// The view tool holds the score by hand: the time under the press follows the mouse, left and
// back right again (give or take the clef and key that the scrolled view shows at its left).
TEST_F(OutilsPartition, TheViewToolDragsTheScoreUnderTheMouse) {
  const int32_t t = 322560;
  const Point p = AuTemps(t);
  const int32_t avant = GetControlValue(d->barreDefilementH);
  const Point gauche{p.v, static_cast<int16_t>(p.h - 300)};
  const Point chemin[3] = {Point{p.v, static_cast<int16_t>(p.h - 120)}, gauche, gauche};
  SetSuiviSouris(chemin, 3);
  EXPECT_EQ(ZoomAuPoint(d, 13, Packe(p)), 1);
  SetSuiviSouris(nullptr, 0);
  EXPECT_GT(GetControlValue(d->barreDefilementH), avant);
  EXPECT_NEAR(AuTemps(t).h, gauche.h, 32);
  const Point retour[1] = {p};
  SetSuiviSouris(retour, 1);
  ZoomAuPoint(d, 13, Packe(gauche));
  SetSuiviSouris(nullptr, 0);
  EXPECT_EQ(GetControlValue(d->barreDefilementH), avant);
  EXPECT_NEAR(AuTemps(t).h, p.h, 2);
}

TEST_F(OutilsPartition, AListeningDragPlaysEachChordNoteOnceAsTheMouseReachesIt) {
  SetAttacheSortieEcoute(Attache);
  ASSERT_EQ(Note(67, 40320, 0), 0);
  SetDureeBrute(40320);
  ASSERT_GE(InsereNoteAuTemps(Portee0(), 71, 64, 2, 0, false, false), 0);
  ASSERT_GE(InsereNoteAuTemps(Portee0(), 74, 64, 2, 0, false, false), 0);
  RedessinePartition(d, 15);
  PlacePorteesVueDefilee(d);
  ASSERT_TRUE(Ev(0).flags & EvtChaine);
  std::vector<Point> chemin;
  for (int32_t i = 0; i < 3; ++i) {
    chemin.push_back(SurSymbole(i));
    chemin.push_back(SurSymbole(i));
  }
  SetSuiviSouris(chemin.data() + 1, static_cast<int32_t>(chemin.size() - 1));
  EXPECT_EQ(EcouteSouris(d, Portee0(), chemin[0].v, Packe(chemin[0])), 1);
  std::vector<int> attendu;
  for (int32_t i = 0; i < 3; ++i) attendu.push_back(Ev(i).pitch);
  EXPECT_EQ(Auditions(), attendu);
}

}  // namespace
