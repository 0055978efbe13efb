/*
 * Checks how the dynamics written on staves become envelopes in played time, and how those
 * envelopes scale velocities. Pose stores the written records, LibereTamponsPortees rebuilds from
 * them and from the play order, and Enveloppe reads the result back as plain points. A test that
 * changes repeats, links or playback options has to rebuild before it looks at the envelopes
 * again. The same rebuild also sets the played pitches under octave lines and sorts chord
 * diagrams.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/chords/Chords.h"
#include "engine/editing/ActionsMesure.h"
#include "engine/editing/EnveloppesNuances.h"
#include "engine/links/NiveauxNuances.h"
#include "engine/files/Reprises.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/score/Groupes.h"
#include "engine/score/ChampsEvenement.h"
#include "support/ScoreFixture.h"

namespace enveloppes_nuances_test {

constexpr int32_t L = 161280;  // one 4/4 bar
constexpr int32_t Q = 40320;

// One written dynamic in short form, filled by position. Kinds used here: 1 rises, 2 falls, 8 sets
// a level, 18 and 19 shift an octave up and down. appliedTo is 1 for the staff itself, 2 for its
// group and 3 for all staves.
struct Nuance {
  int32_t kind, left, right;
  int16_t value = -1;    // -1: the kind's default
  uint32_t passes = 0;   // 0: every pass
  uint8_t relative = 0;
  int32_t appliedTo = 1;
};

class EnveloppesNuances : public ScoreFixture {
 protected:
  void SetUp() override { MakeScore(5); }
  // Releases what the tests hang on the staves and the score while both still exist; the base
  // teardown has to come last.
  void TearDown() override {
    for (PorteeHandle s : staves) {
      IxelDisposeHandle((*s)->dynamics);
      LibereEnveloppePortee(s);
    }
    IxelDisposeHandle((*score)->barActions);
    IxelDisposeHandle((*score)->playOrder);
    ScoreFixture::TearDown();
  }
  // Gives the staff a new block without releasing an earlier one, so call it once per staff in a
  // test. It builds no envelope.
  static void Pose(PorteeHandle staff, const std::vector<Nuance>& list) {
    Handle h = IxelNewHandleClear(static_cast<int32_t>(list.size() * sizeof(NuanceRecord)), FourCC("T071"));
    ASSERT_NE(h, nullptr);
    auto* r = reinterpret_cast<NuanceRecord*>(*h);
    for (size_t i = 0; i < list.size(); ++i) {
      const Nuance& n = list[i];
      // Defaults go in first; the lines below replace only what the test gave, so a value of 0 is
      // a real level while -1 keeps the default of the kind.
      InitNuance(&r[i], n.kind);
      r[i].AreaLeft = n.left;
      r[i].AreaRight = n.right;
      if (n.value >= 0) r[i].StartValue = n.value;
      if (n.passes != 0) r[i].ValeurNuance32 = static_cast<int32_t>(n.passes);
      r[i].IsCumulative = n.relative;
      r[i].AppliedTo = n.appliedTo;
    }
    (*staff)->dynamics = h;
    (*staff)->dynamicsCount = static_cast<int16_t>(list.size());
  }
  // Times are played ticks, not written ones, and levels are percentages: 100 leaves a velocity
  // unchanged.
  struct Point {
    int32_t start, end;
    int16_t from, to;
    bool operator==(const Point&) const = default;
  };
  // A staff without an envelope gives an empty list, the same as an envelope with no points.
  static std::vector<Point> Enveloppe(PorteeHandle staff) {
    std::vector<Point> out;
    if ((*staff)->enveloppeNuances == nullptr) return out;
    const int32_t n = IxelGetHandleSize((*staff)->enveloppeNuances) / static_cast<int32_t>(sizeof(PointEnveloppe));
    const auto* p = reinterpret_cast<const PointEnveloppe*>(*(*staff)->enveloppeNuances);
    for (int32_t i = 0; i < n; ++i) out.push_back({p[i].playedStart, p[i].playedEnd, p[i].startLevel, p[i].endLevel});
    return out;
  }
};

TEST_F(EnveloppesNuances, HairpinInARepeatedBarRampsOnEveryPass) {
  PorteeHandle staff = AddStaff();
  PorteeHandle other = AddStaff();
  AjouteActionMesureType(score, 4, 2, false, false);  // 0 1 2 0 1 2 3 4
  CalculeOrdreLecture(score);
  Pose(staff, {{1, 2 * L, 3 * L}, {2, 0, Q, -1, 0, 0, 3}});
  LibereTamponsPortees(score);
  // Bar 2 is played third and sixth, so its hairpin stands at 2 * L and 5 * L; bar 0 comes back at
  // 3 * L, and its decrescendo with it.
  const std::vector<Point> deux = {{0, Q, 100, 50}, {2 * L, 3 * L, 50, 100}, {3 * L, 3 * L + Q, 100, 50},
                                   {5 * L, 6 * L, 50, 100}};
  EXPECT_EQ(Enveloppe(staff), deux);
  // The global decrescendo reaches the other staff too.
  EXPECT_EQ(Enveloppe(other), (std::vector<Point>{{0, Q, 100, 50}, {3 * L, 3 * L + Q, 100, 50}}));

  struct Cas {
    int32_t t;
    float factor;
  };
  // Inside a ramp the level is interpolated: a quarter of the way from 50 to 100 is 62.5, factor
  // 0.625. Between entries the last end level holds, hence 0.5 just before 2 * L.
  for (const Cas& c : {Cas{Q / 2, 0.75f}, Cas{2 * L - 1, 0.5f}, Cas{2 * L + L / 2, 0.75f}, Cas{5 * L + L / 4, 0.625f},
                       Cas{6 * L, 1.0f}}) {
    SCOPED_TRACE(c.t);
    EXPECT_FLOAT_EQ(FacteurNuancePortee(staff, c.t), c.factor);
  }
  EXPECT_EQ(AppliqueNuanceVelocite(staff, 100, 2 * L + L / 2), 75);
  MetAJourFacteursNuances(score, Q / 2);
  EXPECT_FLOAT_EQ((*staff)->floatValue, 0.75f);

  // Written-order playback does not follow the repeat.
  (*score)->playbackOptions[0] = 1;
  // The option takes effect in the envelope through this rebuild; bar 2 then sounds once, at its
  // written place.
  LibereTamponsPortees(score);
  EXPECT_EQ(Enveloppe(staff), (std::vector<Point>{{0, Q, 100, 50}, {2 * L, 3 * L, 50, 100}}));
}

TEST_F(EnveloppesNuances, FactorOneBeforeTheFirstEntryAndEnvelopesBuiltOnDemand) {
  PorteeHandle staff = AddStaff();
  Pose(staff, {{8, L, L, 80}});
  EXPECT_EQ((*staff)->enveloppeNuances, nullptr);
  EXPECT_FLOAT_EQ(FacteurNuancePortee(staff, L - 1), 1.0f);
  EXPECT_NE((*staff)->enveloppeNuances, nullptr);
  // The factor is 1 here, so 200 shows the cap at 127, the highest MIDI velocity.
  EXPECT_EQ(AppliqueNuanceVelocite(staff, 200, 0), 127);
  EXPECT_EQ(AppliqueNuanceVelocite(staff, 100, L), 80);
  // No level in force is reported as -1, although the factor at the same time is 1.
  EXPECT_EQ(NiveauNuanceAuTemps(staff, L - 1), -1);
  EXPECT_EQ(NiveauNuanceAuTemps(staff, 3 * L), 80);
}

TEST_F(EnveloppesNuances, EndMarkersAndRelativeLevels) {
  PorteeHandle staff = AddStaff();
  AjouteActionMesureType(score, 3, 1, true, false);  // 0 1 2 1 2 3 4
  AjouteActionMesureType(score, 4, 2, false, false);
  CalculeOrdreLecture(score);
  // 80 at bar 0; 60 at bar 1 on pass 1 only; then 80 and a relative 50 at bars 3 and 4.
  Pose(staff, {{8, 0, 0, 80}, {8, L, L, 60, 1}, {8, 3 * L, 3 * L, 80}, {8, 4 * L, 4 * L, 50, 0, 1}});
  // Bar 1 is played at L and 3 * L, bar 3 at 5 * L and bar 4 at 6 * L, where the relative 50 takes
  // half of the 80 in force: 40.
  LibereTamponsPortees(score);
  // On pass 2 of bar 1 the marker restores the 80 in force before.
  EXPECT_EQ(Enveloppe(staff), (std::vector<Point>{{0, 0, 80, 80}, {L, L, 60, 60}, {3 * L, 3 * L, 80, 80},
                                                  {5 * L, 5 * L, 80, 80}, {6 * L, 6 * L, 40, 40}}));
  EXPECT_FLOAT_EQ(FacteurNuancePortee(staff, 3 * L + 5), 0.8f);
  EXPECT_FLOAT_EQ(FacteurNuancePortee(staff, 6 * L), 0.4f);
}

TEST_F(EnveloppesNuances, OctaveLinesMoveOnlyPlayedPitchesThatStayInRange) {
  PorteeHandle staff = AddStaff({{60, Q}, {5, Q}, {HauteurSilence, Q}, {120, Q}});
  Pose(staff, {{18, 0, Q}, {19, Q, 3 * Q}, {18, 3 * Q, 4 * Q}});
  for (int pass = 0; pass < 2; ++pass) {  // a rebuild starts again from the written pitches
    LibereTamponsPortees(score);
    std::vector<int> joues, ecrits;
    for (int i = 0; i < 4; ++i) {
      joues.push_back(static_cast<int8_t>(GetHauteurJouee(Ev(staff, i))));
      ecrits.push_back(Ev(staff, i).pitch);
    }
    // Only 60 moves, to 72. 5 - 12 would fall below 0 and 120 + 12 = 132 above 127, so both keep
    // their written pitch, and the rest stays a rest.
    EXPECT_EQ(joues, (std::vector<int>{72, 5, -1, 120}));
    EXPECT_EQ(ecrits, (std::vector<int>{60, 5, -1, 120}));
  }
}

// Staff 1 mirrors staff 0; staves 2-3 are one instrument with group dynamics, in a brace group;
// staff 4 mirrors no staff.
TEST_F(EnveloppesNuances, DynamicsReachLinkedGroupedAndAllStaves) {
  // Links name their target by this index, so each staff needs its own.
  for (int i = 0; i < 5; ++i) (*AddStaff())->index = static_cast<int16_t>(i);
  (*staves[1])->lienPortee = 1;
  (*staves[1])->indexLienPortee = 0;
  (*staves[2])->nuancesGroupe = 1;
  (*staves[2])->groupRole = RoleGroupeActif;
  (*staves[2])->joinToNext = 1;
  (*staves[3])->groupRole = RoleGroupeActif;
  (*staves[4])->lienPortee = 1;
  (*staves[4])->indexLienPortee = -1;
  ASSERT_GE(AjouteGroupePorteesSansTitre(score, SigneAccolade, 0, 2, 2, 0), 0);
  Pose(staves[0], {{8, 0, 0, 80}, {8, 2 * L, 2 * L, 40, 0, 0, 3}});
  Pose(staves[2], {{8, L, L, 60}});
  Pose(staves[3], {{8, 3 * L, 3 * L, 50, 0, 0, 2}});
  LibereTamponsPortees(score);
  // Staves 2 and 3 share the entries at L and 3 * L, whichever of them holds the record, and take
  // the one at 2 * L from staff 0, which applies to all. Staff 4 stays empty: its link to -1 shuts
  // out even that one.
  const std::vector<std::vector<int32_t>> debuts = {{0, 2 * L}, {0, 2 * L}, {L, 2 * L, 3 * L}, {L, 2 * L, 3 * L}, {}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    std::vector<int32_t> d;
    for (const Point& p : Enveloppe(staves[static_cast<size_t>(i)])) d.push_back(p.start);
    EXPECT_EQ(d, debuts[static_cast<size_t>(i)]);
  }
  LibereGroupesPortees(score);
}

// Each rebuild finds the staves linked to a staff again: a link moved between two rebuilds
// takes the dynamics of the staff it now names, and no longer those of the one before.
TEST_F(EnveloppesNuances, ALinkMovedBetweenRebuildsFollowsItsNewStaff) {
  for (int i = 0; i < 3; ++i) (*AddStaff())->index = static_cast<int16_t>(i);
  Pose(staves[0], {{8, 0, 0, 80}});
  Pose(staves[1], {{8, L, L, 40}});
  (*staves[2])->lienPortee = 1;
  for (const int16_t cible : {0, 1}) {
    SCOPED_TRACE(cible);
    (*staves[2])->indexLienPortee = cible;
    LibereTamponsPortees(score);
    EXPECT_EQ(Enveloppe(staves[2]), Enveloppe(staves[static_cast<size_t>(cible)]));
    // Two empty envelopes would also compare equal; this rules that out and makes the index below
    // valid.
    ASSERT_EQ(Enveloppe(staves[2]).size(), 1u);
    EXPECT_EQ(Enveloppe(staves[2])[0].start, cible == 0 ? 0 : L);
  }
}

TEST_F(EnveloppesNuances, RebuildSortsTheStaffsDiagrams) {
  PorteeHandle staff = AddStaff();
  // Added out of order, so the ascending result can only come from the rebuild.
  for (int32_t left : {300, 100, 200}) {
    const int16_t i = AjouteDiagramme(staff);
    ASSERT_GE(i, 0);
    reinterpret_cast<DiagrammePortee*>(*(*staff)->chordDiagrams)[i].AreaLeft = left;
  }
  LibereTamponsPortees(score);
  const auto* d = reinterpret_cast<const DiagrammePortee*>(*(*staff)->chordDiagrams);
  EXPECT_EQ(std::vector<int32_t>({d[0].AreaLeft, d[1].AreaLeft, d[2].AreaLeft}), (std::vector<int32_t>{100, 200, 300}));
  // The fixture's own teardown does not release diagrams, so the test does.
  LibereDiagrammes(staff);
}

}  // namespace enveloppes_nuances_test
