// Dragging notes with the mouse: pitch changes in the band, time and staff moves past it, the
// sideways chord shift with Option, and moves that fail.
#include "app/editing/DeplacementSymboles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/DispositionFenetres.h"
#include "app/shell/FenetresDocuments.h"
#include "workspace/Workspace.h"
#include "app/shell/Shell.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/links/OstLiaison.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TempsEvenements.h"
#include "engine/selection/Selection.h"
#include "engine/selection/SelectionSymboles.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/editing/SuppressionEvenements.h"
#include "engine/score/MetriquesPortee.h"
#include "support/FenetreDefilee.h"
#include "engine/score/Clef.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/windows/IxelKeyMap.h"

namespace {

using Notes = std::vector<std::pair<int32_t, int>>;  // start, pitch of the notes

class DeplacementSymboles : public FenetreDefilee {
 protected:
  void SetUp() override {
    FenetreDefilee::SetUp();
    SetEditeMesureStrict(false);  // notes moved within a bar without strict measures
    for (auto [t, pitch] : Notes{{0, 60}, {40320, 64}, {80640, 67}}) {
      EvenementRecord r{};
      InitSymbole(&r, pitch, 40320);
      ASSERT_GE(InsereSymboleAuTemps(S(0), &r, t, false, true, 0), 0);
    }
    Place();
  }
  void TearDown() override {
    SetKeyCodeDown(kToucheOption, false);
    FenetreDefilee::TearDown();
  }
  EvenementRecord& E(int staff, int n) { return reinterpret_cast<EvenementRecord*>(*(*S(staff))->events)[n]; }
  Notes NotesDe(int staff) {
    Notes v;
    for (int32_t n = 0; n < (*S(staff))->eventCount; ++n)
      if (E(staff, n).pitch >= 0) v.emplace_back(GetDebutEvenement(S(staff), n), E(staff, n).pitch);
    return v;
  }
  // The head of note n of a staff: its score x and window y.
  Point Tete(int n, int staff = 0) {
    EvenementRecord c = E(staff, n);
    int8_t sens = 0;
    const int32_t y = (*S(staff))->ops.positionEcran(S(staff), GetDebutEvenement(S(staff), n), 0, &c, &sens);
    return Point{static_cast<int16_t>(y), static_cast<int16_t>(GetXEvenement(S(staff), n) + 3)};
  }
  // The score x of the window's left edge.
  int32_t Origine() {
    PointPartition p{};
    WindowXToScoreX(doc, PackePointFenetre(0, 0), &p);
    return p.x;
  }
  // Presses note n of a staff and drags the mouse by the offsets given, then releases: the
  // press as the dispatcher gives it (a score point), the track in window coordinates.
  void Glisse(int n, std::vector<std::pair<int, int>> pas, int staff = 0) {
    const Point p = Tete(n, staff);
    const int32_t origine = Origine();
    std::vector<Point> suivi;
    for (auto [dh, dv] : pas)
      suivi.push_back(Point{static_cast<int16_t>(p.v + dv), static_cast<int16_t>(p.h - origine + dh)});
    SetSuiviSouris(suivi.data(), static_cast<int32_t>(suivi.size()));
    const PorteeRecord* s = *S(staff);
    const Point clic{static_cast<int16_t>(p.v - s->frame.top + s->metriquesVue.bande.top), p.h};
    const LongRect item{clic.h - 3, clic.h + 3, clic.v - 3, clic.v + 3};
    DeplaceSymboleSouris(doc, -1, S(staff), n, clic, 0, &item, false);
  }
};

TEST_F(DeplacementSymboles, AVerticalDragKeepsTheTimeAndChangesThePitch) {
  // A press without a move changes nothing but the history.
  Glisse(0, {});
  EXPECT_EQ(NotesDe(0), (Notes{{0, 60}, {40320, 64}, {80640, 67}}));
  EXPECT_EQ(GetLastUndoStepKind(doc), 23);
  // Three half line spacings up: C to F, at the same time.
  Glisse(0, {{0, -4}, {1, -9}});
  EXPECT_EQ(NotesDe(0), (Notes{{0, 65}, {40320, 64}, {80640, 67}}));
  Glisse(1, {{0, 6}});
  EXPECT_EQ(NotesDe(0), (Notes{{0, 65}, {40320, 60}, {80640, 67}}));
}

TEST_F(DeplacementSymboles, ANoteOfATieChainTakesTheChainAlong) {
  // C tied to C, then G.
  E(0, 1).pitch = 60;
  ASSERT_TRUE(RelieSymboles(S(0), 0, S(0), 1, JeuLiaisons));
  GetObjetSymbole(S(0), 0)->liaison.typeLien = 2;
  ASSERT_TRUE(EstTenueVersSuivante(S(0), 0));
  Place();
  Glisse(1, {{0, -4}, {1, -9}});
  EXPECT_EQ(NotesDe(0), (Notes{{0, 65}, {40320, 65}, {80640, 67}}));
  EXPECT_FALSE(E(0, 0).marks & MarqueSelection);
  EXPECT_FALSE(E(0, 1).marks & MarqueSelection);
}

TEST_F(DeplacementSymboles, AMovedNoteTakesItsSlotAlong) {
  // The G carries a slot (a grace note).
  ASSERT_GE(GetOuCreeObjetSymbole(S(0), 2), 0);
  AppogiaturesEcrites(GetObjetSymbole(S(0), 2))[0].used = 1;
  GetObjetSymbole(S(0), 2)->arpegePas = 77;
  auto slotDe = [&](int staff, int pitch) -> const ObjetPortee* {
    for (int32_t n = 0; n < (*S(staff))->eventCount; ++n)
      if (E(staff, n).pitch == pitch) return GetObjetSymbole(S(staff), n);
    return nullptr;
  };
  // Dropped on the C's head: it joins the C, its slot with it.
  const int32_t gauche = GetXEvenement(S(0), 0) - GetXEvenement(S(0), 2);
  Glisse(2, {{gauche / 2, 0}, {gauche, 0}});
  Notes apres = NotesDe(0);
  std::sort(apres.begin(), apres.end());
  ASSERT_EQ(apres, (Notes{{0, 60}, {0, 67}, {40320, 64}}));
  ASSERT_NE(slotDe(0, 67), nullptr);
  EXPECT_EQ(slotDe(0, 67)->arpegePas, 77);
  // Then onto staff 1: a copy of the slot goes along, staff 0 keeps none.
  Place();
  int32_t g = 0;
  while (E(0, g).pitch != 67) ++g;
  const int32_t bas = (*S(1))->frame.top + 20 - Tete(g).v;
  Glisse(g, {{0, bas / 2}, {0, bas}});
  ASSERT_EQ(NotesDe(0).size(), 2u);
  for (int32_t n = 0; n < (*S(0))->eventCount; ++n) EXPECT_EQ(GetObjetSymbole(S(0), n), nullptr) << n;
  ASSERT_EQ(NotesDe(1).size(), 1u);
  ASSERT_NE(slotDe(1, NotesDe(1)[0].second), nullptr);
  EXPECT_EQ(slotDe(1, NotesDe(1)[0].second)->arpegePas, 77);
}

TEST_F(DeplacementSymboles, ARestTakesTheVerticalOffsetOfTheMouse) {
  EvenementRecord r{};
  InitSymbole(&r, HauteurSilence, 40320);
  ASSERT_GE(InsereSymboleAuTemps(S(1), &r, 0, false, true, 0), 0);
  Place();
  const PorteeRecord* s = *S(1);
  const int32_t ligne = s->frame.top + s->formesBande.ligneBaseEcran;
  // Pressed on its grip centre 20 pixels above the base line, released 10 pixels higher.
  const Point clic{static_cast<int16_t>(ligne - 20 - s->frame.top + s->metriquesVue.bande.top),
                   static_cast<int16_t>(GetXEvenement(S(1), 0) + 2)};
  const LongRect item{clic.h - 4, clic.h + 4, clic.v - 4, clic.v + 4};
  const Point suivi[] = {Point{static_cast<int16_t>(ligne - 25), static_cast<int16_t>(clic.h - Origine())},
                         Point{static_cast<int16_t>(ligne - 30), static_cast<int16_t>(clic.h - Origine())}};
  SetSuiviSouris(suivi, 2);
  DeplaceSymboleSouris(doc, -1, S(1), 0, clic, 0, &item, false);
  EXPECT_EQ(E(1, 0).pitch, HauteurSilence);
  EXPECT_EQ(GetDebutEvenement(S(1), 0), 0);
  // Its offset follows the mouse's 10 pixels up from the press; its sideways shift stays.
  EXPECT_EQ(GetDecalageAlteration(E(1, 0)), ScreenToDoc(10));
  EXPECT_EQ(E(1, 0).shift, 0);
  // The staff kind places it that much higher, where it is drawn and hit.
  EvenementRecord sans = E(1, 0);
  SetDecalageAlteration(sans, 0);
  EvenementRecord avec = E(1, 0);
  EXPECT_EQ(s->ops.positionEcran(S(1), 0, 0, &sans, nullptr) - s->ops.positionEcran(S(1), 0, 0, &avec, nullptr),
            DocToScreen(ScreenToDoc(10)));
  EXPECT_GT(s->ops.positionPoints(S(1), 0, 0, &sans, nullptr), s->ops.positionPoints(S(1), 0, 0, &avec, nullptr));
}

TEST_F(DeplacementSymboles, LeavingTheBandSidewaysMakesATimeMoveForGood) {
  const int32_t vers = GetXEvenement(S(0), 2) - GetXEvenement(S(0), 0);
  // Out of the band and back, then up: the pitch stays, the note stays at its time.
  Glisse(0, {{vers, 0}, {0, 0}, {0, -9}});
  EXPECT_EQ(NotesDe(0), (Notes{{0, 60}, {40320, 64}, {80640, 67}}));
  EXPECT_EQ(GetLastUndoStepKind(doc), 23);
  // Dropped on the next head: the staff closes up behind it and it joins that note's chord.
  Place();
  const int32_t pas = GetXEvenement(S(0), 1) - GetXEvenement(S(0), 0);
  Glisse(0, {{pas / 2, 0}, {pas, 0}});
  Notes apres = NotesDe(0);
  std::sort(apres.begin(), apres.end());
  EXPECT_EQ(apres, (Notes{{0, 60}, {0, 64}, {40320, 67}}));
}

// The dropped note's head is drawn on the step under the mouse: within a quarter space of it.
TEST_F(DeplacementSymboles, WithinAJoinedGroupTheNoteStaysOnItsStaff) {
  const double quart = (*S(0))->metriquesVue.echelle / 4 + 1;
  const int32_t depot = (*S(1))->frame.top + 20;
  // Not joined: the note goes to staff 1, at its time, where it was let go; its staff closes
  // up behind it.
  Glisse(0, {{0, (depot - Tete(0).v) / 2}, {0, depot - Tete(0).v}});
  EXPECT_EQ(NotesDe(0), (Notes{{0, 64}, {40320, 67}}));
  ASSERT_EQ(NotesDe(1).size(), 1u);
  EXPECT_EQ(NotesDe(1)[0].first, 0);
  Place();
  EXPECT_NEAR(Tete(0, 1).v, depot, quart);
  // Joined to the next staff, the two share one band: a note dragged down in it stays on
  // staff 0, at its time, on the step under the mouse.
  (*S(0))->joinToNext = 1;
  (*S(0))->groupRole = (*S(1))->groupRole = 2;
  Place();
  EXPECT_EQ((*S(1))->frame.top, (*S(0))->frame.top);
  const int32_t vers = Tete(0).v + 20;
  Glisse(0, {{0, 10}, {0, 20}});
  EXPECT_EQ(NotesDe(1).size(), 1u);
  ASSERT_EQ(NotesDe(0).size(), 2u);
  EXPECT_EQ(NotesDe(0)[0].first, 0);
  EXPECT_LT(NotesDe(0)[0].second, 64);
  Place();
  EXPECT_NEAR(Tete(0).v, vers, quart);
}

TEST_F(DeplacementSymboles, OptionShiftsTheChordWithinAHundredEachWay) {
  SetKeyCodeDown(kToucheOption, true);
  E(0, 2).duration = 80640;  // a half note: room after it to shift into
  Place();
  struct Cas {
    int note, dh, attendu;
  };
  for (const Cas& c : {Cas{2, 200, 100}, Cas{1, -100, -100}, Cas{1, 0, 0}}) {
    Glisse(c.note, {{c.dh / 4, 0}, {c.dh, 0}});
    EXPECT_EQ(E(0, c.note).shift, c.attendu) << c.dh;
    EXPECT_EQ(NotesDe(0), (Notes{{0, 60}, {40320, 64}, {80640, 67}}));
    EXPECT_EQ(E(0, 2).duration, 80640);
  }
}

TEST_F(DeplacementSymboles, AMoveThatCannotBeMadePutsEverythingBack) {
  // Staff 1 refuses every pitch: the insertion there fails.
  (*S(1))->ops.hauteurAPosition = [](PorteeHandle, int32_t, int32_t, uint8_t, EvenementRecord*, bool) { return -2; };
  const int32_t bas = (*S(1))->frame.top + 20 - Tete(0).v;
  Glisse(0, {{0, bas / 2}, {0, bas}});
  EXPECT_EQ(NotesDe(0), (Notes{{0, 60}, {40320, 64}, {80640, 67}}));
  EXPECT_TRUE(NotesDe(1).empty());
}

TEST_F(DeplacementSymboles, ASelectionMovesWholeOrNotAtAll) {
  for (int k : {1, 2}) {
    EvenementRecord r{};
    InitSymbole(&r, 62 + k, 40320);
    ASSERT_GE(InsereSymboleAuTemps(S(k), &r, 0, false, true, 0), 0);
  }
  Place();
  auto selectionne = [&](std::initializer_list<int> staves) {
    DeselectionneSymboles(score);
    for (int k : staves) E(k, 0).marks |= MarqueSelection;
    UpdateSymbolSelectionFlags(score);
  };
  // Staves 1 and 2 selected, dragged down one staff: staff 2's note has no staff to go to.
  selectionne({1, 2});
  const int32_t vers2 = (*S(2))->frame.top + 20 - Tete(0, 1).v;
  Glisse(0, {{0, vers2 / 2}, {0, vers2}}, 1);
  EXPECT_EQ(NotesDe(1), (Notes{{0, 63}}));
  EXPECT_EQ(NotesDe(2), (Notes{{0, 64}}));
  EXPECT_EQ(NotesDe(0), (Notes{{0, 60}, {40320, 64}, {80640, 67}}));
  // Staves 0 and 1 dragged down one staff: both go.
  Place();
  selectionne({0, 1});
  const int32_t vers1 = (*S(1))->frame.top + 20 - Tete(0, 0).v;
  Glisse(0, {{0, vers1 / 2}, {0, vers1}});
  EXPECT_EQ(NotesDe(1), (Notes{{0, 60}}));
  Notes deux = NotesDe(2);
  std::sort(deux.begin(), deux.end());
  EXPECT_EQ(deux, (Notes{{0, 63}, {0, 64}}));
  EXPECT_EQ(NotesDe(0).size(), 2u);
  EXPECT_TRUE(E(1, 0).marks & MarqueSelection);
}

// A selected note moved away gives its time to the measure rest right after it in its measure,
// as a deletion does: one rest there, not two side by side. Followed by a note, it leaves a
// rest of its own and nothing else moves.
TEST_F(DeplacementSymboles, AMovedNoteJoinsTheMeasureRestAfterIt) {
  auto restes = [&](int staff) {
    std::vector<std::pair<int32_t, int32_t>> v;  // start, duration of the rests
    for (int32_t n = 0; n < (*S(staff))->eventCount; ++n)
      if (E(staff, n).pitch < 0) v.emplace_back(GetDebutEvenement(S(staff), n), E(staff, n).duration);
    return v;
  };
  ASSERT_EQ(restes(0), (std::vector<std::pair<int32_t, int32_t>>{{120960, 40320}}));
  ASSERT_EQ(E(0, 3).pitch, HauteurSilenceMesure);
  // The second note, followed by the third: a rest of its own.
  auto deplace = [&](int note) {
    Place();
    DeselectionneSymboles(score);
    E(0, note).marks |= MarqueSelection;
    UpdateSymbolSelectionFlags(score);
    const int32_t vers1 = (*S(1))->frame.top + 20 - Tete(note, 0).v;
    Glisse(note, {{0, vers1 / 2}, {0, vers1}});
  };
  deplace(1);
  EXPECT_EQ(NotesDe(1).size(), 1u);
  EXPECT_EQ(restes(0), (std::vector<std::pair<int32_t, int32_t>>{{40320, 40320}, {120960, 40320}}));
  // The third, followed by the measure rest: that rest takes its time.
  deplace(2);
  EXPECT_EQ(NotesDe(1).size(), 2u);
  EXPECT_EQ(NotesDe(0), (Notes{{0, 60}}));
  EXPECT_EQ(restes(0), (std::vector<std::pair<int32_t, int32_t>>{{40320, 40320}, {80640, 80640}}));
}

// A selection dragged out of its place follows the mouse as pictures of its staves; over the
// start of another note the drop is marked "+" (it will join that chord). A note dragged alone
// has no mark.
TEST_F(DeplacementSymboles, ADraggedSelectionShowsWhereItWillJoinAChord) {
  auto dessins = [&](bool choisie) {
    DeselectionneSymboles(score);
    if (choisie) {
      E(0, 0).marks |= MarqueSelection;
      E(0, 2).marks |= MarqueSelection;
      UpdateSymbolSelectionFlags(score);
    }
    SetDrawLogTrace(true);
    IxelDrawLogClear();
    // Onto the second note's start, a line spacing higher.
    const int32_t pas = GetXEvenement(S(0), 1) - GetXEvenement(S(0), 0);
    Glisse(0, {{pas / 2, 0}, {pas, -10}});
    const std::string log = IxelDrawLogText();
    SetDrawLogTrace(false);
    return log;
  };
  EXPECT_NE(dessins(true).find("DrawText \"+\""), std::string::npos);
  Place();
  EXPECT_EQ(dessins(false).find("DrawText \"+\""), std::string::npos);
}

// The drag picture of a selected note carries the ledger lines the note drawing gives it at its
// pitch: none in the space just outside the staff, one per line spacing beyond, the outermost
// through or next to the head. Treble and bass staves, two ledger lines each way.
TEST_F(DeplacementSymboles, TheDragPictureHasTheLedgerLinesOfItsPitch) {
  ASSERT_NE(CreePorteeAvecClef(score, 0, ClefFa, true), nullptr);
  Place();
  RGBColor c{};
  GetPaletteColor(247, &c);
  std::ostringstream o;
  o << "RGBForeColor " << c.red << ' ' << c.green << ' ' << c.blue;
  const std::string couleur = o.str();
  struct Cas {
    int staff, pitch, lignes;
  };
  const Cas cas[] = {{0, 57, 2}, {0, 59, 1}, {0, 60, 1}, {0, 62, 0}, {0, 64, 0}, {0, 77, 0}, {0, 79, 0},
                     {0, 81, 1}, {0, 83, 1}, {0, 84, 2}, {3, 36, 2}, {3, 38, 1}, {3, 40, 1}, {3, 41, 0},
                     {3, 43, 0}, {3, 57, 0}, {3, 59, 0}, {3, 60, 1}, {3, 62, 1}, {3, 64, 2}};
  for (const Cas& k : cas) {
    SCOPED_TRACE(testing::Message() << "staff " << k.staff << ", pitch " << k.pitch);
    for (int32_t n = (*S(k.staff))->eventCount - 1; n >= 0; --n) SupprimeSymboleBrut(S(k.staff), n);
    for (int32_t t : {0, 40320}) {
      EvenementRecord r{};
      InitSymbole(&r, k.pitch, 40320);
      ASSERT_GE(InsereSymboleAuTemps(S(k.staff), &r, t, false, true, 0), 0);
    }
    Place();
    DeselectionneSymboles(score);
    E(k.staff, 0).marks |= MarqueSelection;
    UpdateSymbolSelectionFlags(score);
    const int32_t tete = Tete(0, k.staff).v;
    SetDrawLogTrace(true);
    IxelDrawLogClear();
    // Out of its band on its own row: one picture at the mouse.
    Glisse(0, {{GetXEvenement(S(k.staff), 1) - GetXEvenement(S(k.staff), 0), 0}}, k.staff);
    std::istringstream log(IxelDrawLogText());
    SetDrawLogTrace(false);
    std::vector<int> rangs;
    bool dedans = false;
    for (std::string l; std::getline(log, l);) {
      if (l == couleur) dedans = true;
      else if (l.rfind("ForeColor", 0) == 0 || l.rfind("RGBForeColor", 0) == 0) dedans = false;
      else if (dedans && l.rfind("LineTo ", 0) == 0) rangs.push_back(std::stoi(l.substr(l.rfind(' ') + 1)));
    }
    ASSERT_EQ(static_cast<int>(rangs.size()), k.lignes);
    if (k.lignes == 0) continue;
    EXPECT_LE(std::abs(rangs.back() - tete), (*S(k.staff))->metriquesVue.echelle / 2 + 1);
  }
}

// A selected note dropped over a rest takes the rest's place, whether its head's centre lies on
// the rest's head or further on in the rest: not the rest's middle, which would make it a chord
// with the rest's second half.
TEST_F(DeplacementSymboles, ASelectedNoteDroppedOverARestTakesItsPlace) {
  auto remet = [&] {  // C, a quarter rest, G, the C selected
    for (int32_t n = (*S(0))->eventCount - 1; n >= 0; --n) SupprimeSymboleBrut(S(0), n);
    for (auto [t, pitch] : Notes{{0, 60}, {40320, 64}, {80640, 67}}) {
      EvenementRecord r{};
      InitSymbole(&r, pitch, 40320);
      ASSERT_GE(InsereSymboleAuTemps(S(0), &r, t, false, true, 0), 0);
    }
    E(0, 1).pitch = HauteurSilence;
    Place();
    DeselectionneSymboles(score);
    E(0, 0).marks |= MarqueSelection;
    UpdateSymbolSelectionFlags(score);
  };
  remet();
  const int32_t x0 = GetXEvenement(S(0), 0), repos = GetXEvenement(S(0), 1), sol = GetXEvenement(S(0), 2);
  const int32_t centre = static_cast<int32_t>(LargeurTetePortee(*S(0))) / 2;
  for (const int32_t vers : {repos, repos + 3 * (sol - repos) / 4 - centre}) {
    SCOPED_TRACE(vers);
    remet();
    Glisse(0, {{(vers - x0) / 2, 0}, {vers - x0, 0}});
    EXPECT_EQ(NotesDe(0), (Notes{{40320, 60}, {80640, 67}}));
    for (int32_t n = 0; n < (*S(0))->eventCount; ++n) {
      if (E(0, n).pitch == HauteurSilence) {
        EXPECT_EQ(GetDebutEvenement(S(0), n), 0) << "a rest at " << n;
      }
    }
  }
}

}  // namespace
