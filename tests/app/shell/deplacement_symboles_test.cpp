// Dragging notes with the mouse: pitch changes in the band, time and staff moves past it, the
// sideways chord shift with Option, and moves that fail.
#include "app/shell/DeplacementSymboles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "app/shell/DispositionFenetres.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/HistoriqueAnnulation.h"
#include "app/shell/Shell.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/ModesVue.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TempsEvenements.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/ScoreHelpers.h"
#include "toolkit/windows/IxelKeyMap.h"

namespace {

using Notes = std::vector<std::pair<int32_t, int>>;  // start, pitch of the notes

class DeplacementSymboles : public ::testing::Test {
 protected:
  RessourcesApplication res;
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  void SetUp() override {
    ASSERT_GT(res.ref, 0);
    InstallShellHooks();
    doc = CreeFenetreDocument(0);
    ASSERT_NE(doc, nullptr);
    AjusteFenetreDocument(doc);
    score = doc->currentScore;
    SetVueMode(score, 0);
    ASSERT_NE(CreePorteeAvecClef(score, 0, 1, true), nullptr);
    ASSERT_NE(CreePorteeAvecClef(score, 0, 1, true), nullptr);
    for (auto [t, pitch] : Notes{{0, 60}, {40320, 64}, {80640, 67}}) {
      EvenementRecord r{};
      InitSymbole(&r, pitch, 40320);
      ASSERT_GE(InsereSymboleAuTemps(S(0), &r, t, false, true, 0), 0);
    }
    Place();
  }
  void TearDown() override {
    SetKeyCodeDown(kToucheOption, false);
    SetSuiviSouris(nullptr, 0);
    FermeDocument(doc);
  }
  void Place() {
    RecalculeDocument(doc);
    PlacePorteesVueDefilee(doc);
  }
  PorteeHandle S(int i) { return (*score)->staves[i]; }
  EvenementRecord& E(int staff, int n) { return reinterpret_cast<EvenementRecord*>(*(*S(staff))->events)[n]; }
  Notes NotesDe(int staff) {
    Notes v;
    for (int32_t n = 0; n < (*S(staff))->eventCount; ++n)
      if (E(staff, n).pitch >= 0) v.emplace_back(GetDebutEvenement(S(staff), n), E(staff, n).pitch);
    return v;
  }
  // The head of note n of staff 0: its x and window y.
  Point Tete(int n) {
    EvenementRecord c = E(0, n);
    int8_t sens = 0;
    const int32_t y = (*S(0))->ops.positionEcran(S(0), GetDebutEvenement(S(0), n), 0, &c, &sens);
    return Point{static_cast<int16_t>(y), static_cast<int16_t>(GetXEvenement(S(0), n) + 3)};
  }
  // Presses note n of staff 0 and drags the mouse by the offsets given, then releases.
  void Glisse(int n, std::vector<std::pair<int, int>> pas) {
    const Point p = Tete(n);
    std::vector<Point> suivi;
    for (auto [dh, dv] : pas) suivi.push_back(Point{static_cast<int16_t>(p.v + dv), static_cast<int16_t>(p.h + dh)});
    SetSuiviSouris(suivi.data(), static_cast<int32_t>(suivi.size()));
    const Rect item{static_cast<int16_t>(p.v - 3), static_cast<int16_t>(p.h - 3), static_cast<int16_t>(p.v + 3),
                    static_cast<int16_t>(p.h + 3)};
    DeplaceSymboleSouris(doc, 0, S(0), n, p, 0, &item, false);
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

TEST_F(DeplacementSymboles, WithinAJoinedGroupTheNoteStaysOnItsStaff) {
  const int32_t bas = (*S(1))->frame.top + 20 - Tete(0).v;
  // Not joined: the note goes to staff 1.
  Glisse(0, {{0, bas / 2}, {0, bas}});
  EXPECT_EQ(NotesDe(0).size(), 2u);
  EXPECT_EQ(NotesDe(1), (Notes{{0, NotesDe(1).empty() ? -1 : NotesDe(1)[0].second}}));
  // Joined to the next staff: the note under the mouse stays on staff 0 with a lower pitch.
  (*S(0))->joinToNext = 1;
  (*S(0))->groupRole = (*S(1))->groupRole = 2;
  Place();
  const Notes avant = NotesDe(0);
  const int32_t bas1 = (*S(1))->frame.top + 20 - Tete(0).v;
  Glisse(0, {{0, bas1 / 2}, {0, bas1}});
  EXPECT_EQ(NotesDe(1).size(), 1u);
  ASSERT_EQ(NotesDe(0).size(), avant.size());
  EXPECT_EQ(NotesDe(0)[0].first, avant[0].first);
  EXPECT_LT(NotesDe(0)[0].second, avant[0].second);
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

}  // namespace
