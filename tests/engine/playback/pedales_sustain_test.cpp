/*
 * Places pedal marks on staves and checks both the stored records and the levels that reach each
 * staff's pedal output. Playing takes two stages: ChercheProchainePedale finds a staff's next
 * change from a given tick, then JouePedales, called with rising ticks, sends what has come due.
 * The outputs write to one list shared by the staves, which has to be emptied before a replay is
 * compared. Controller values and the conversion of older pedal signs are checked as well.
 */
#include "engine/playback/PedalesSustain.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/drawing/Nuances.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/score/Groupes.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Portee.h"
#include "support/ScoreFixture.h"

namespace {

// Global because the output slot takes a plain function pointer, which cannot carry the fixture
// with it.
std::vector<std::pair<int, int>> gEnvois;  // (staff index, level)

class Pedales : public ScoreFixture {
 protected:
  void SetUp() override {
    MakeScore(4);
    gEnvois.clear();
  }
  // The marks are freed while the staff handles are still valid, before the base fixture takes the
  // score down.
  void TearDown() override {
    for (PorteeHandle s : staves) LibereNuances(s);
    ScoreFixture::TearDown();
  }
  // The index is the staff's place in the order of creation, and it is the first number of each
  // pair in gEnvois.
  PorteeHandle Staff(std::initializer_list<Evt> evts = {}) {
    PorteeHandle s = AddStaff(evts);
    (*s)->index = static_cast<int16_t>(staves.size() - 1);
    (*s)->pedaleTick = -1;
    // The staff's sound output takes each change.
    SetSlotSortie(*s, kSlotPedale, +[](PorteeHandle p, PorteeRecord*, int16_t level) {
      gEnvois.emplace_back((*p)->index, level);
    });
    return s;
  }
  // The reference points into the handle's block, so it is fetched again for each use instead of
  // being kept across a call that adds marks.
  static NuanceRecord& Marque(PorteeHandle s, int i) { return reinterpret_cast<NuanceRecord*>(*(*s)->dynamics)[i]; }
  // Plays the score from 0 to `until` in steps of 1000 ticks.
  void Joue(int32_t until) {
    // The search has to come first, for it sets the change the steps wait for. A change between
    // two steps goes out on the later one: 29920 is sent at 30000.
    for (PorteeHandle s : staves) ChercheProchainePedale(score, s, 0);
    for (int32_t t = 0; t <= until; t += 1000) JouePedales(score, t);
  }
};

TEST_F(Pedales, MarksWithinTheWindowAreOne) {
  PorteeHandle s = Staff();
  EXPECT_EQ(AjoutePedale(s, 1000, 100, 4, 0), 0);
  // 5000 ticks after the first mark is still inside its window of 10080, so no mark is added: the
  // result is -1 and the existing mark takes the new level. At 11080 the window is over and a
  // second mark appears.
  EXPECT_EQ(AjoutePedale(s, 6000, 80, 4, 0), -1);
  EXPECT_EQ((*s)->dynamicsCount, 1);
  EXPECT_EQ(+Marque(s, 0).StartValue, 80);
  EXPECT_EQ(+Marque(s, 0).AreaRight, 1000 + 10079);
  // The mark is as high as its drawing.
  Rect taille;
  TailleNuance(s, &Marque(s, 0), &taille);
  EXPECT_GT(taille.bottom, 0);
  EXPECT_EQ(Marque(s, 0).AreaBottom - Marque(s, 0).AreaTop, taille.bottom - taille.top);
  EXPECT_EQ(AjoutePedale(s, 1000 + 10080, 100, 4, 0), 1);
  // A release at the tick of a press goes one tick earlier, a press at a release one later.
  EXPECT_EQ(AjoutePedale(s, 1000, 0, 4, 0), 2);
  EXPECT_EQ(+Marque(s, 2).AreaLeft, 999);
  EXPECT_EQ(+Marque(s, 2).Type, kNuancePedaleHaut);
}

TEST_F(Pedales, ControllerLevels) {
  // Levels are value * 100 / 127, rounded: 63 gives 49.6 and so 50, and 1 gives 0.8 and so 1,
  // where cutting off would give 49 and 0. Values above 127 are held to 100.
  const std::pair<int, int> cas[] = {{127, 100}, {63, 50}, {0, 0}, {1, 1}, {300, 100}};
  for (auto [value, level] : cas) EXPECT_EQ(NiveauPedaleControleur(value), level) << value;
}

TEST_F(Pedales, RepedalReleasesFirst) {
  PorteeHandle s = Staff();
  AjoutePedale(s, 0, 100, 4, 0);
  AjoutePedale(s, 40000, 100, 4, 0);
  AjoutePedale(s, 60000, 0, 4, 0);
  Joue(70000);
  const std::vector<std::pair<int, int>> attendu = {{0, 100}, {0, 0}, {0, 100}, {0, 0}};
  EXPECT_EQ(gEnvois, attendu);
  // The release went out 10080 ticks before the second press.
  gEnvois.clear();
  ChercheProchainePedale(score, s, 0);
  JouePedales(score, 0);
  // The step at 0 has already sent the first press, so these fields hold the change still to come.
  EXPECT_EQ((*s)->pedaleTick, 40000 - 10080);
  EXPECT_EQ((*s)->pedaleNiveau, 0);
  // The whole score's changes found at once are the ones the steps send, at their ticks.
  std::vector<std::vector<ChangementPedale>> listes;
  CollecteChangementsPedale(score, &listes);
  ASSERT_EQ(listes.size(), 1u);
  std::vector<std::pair<int, int>> ticks;
  for (const ChangementPedale& c : listes[0]) ticks.emplace_back(c.tick, c.niveau);
  const std::vector<std::pair<int, int>> attendues = {{0, 100}, {40000 - 10080, 0}, {40000, 100}, {60000, 0}};
  EXPECT_EQ(ticks, attendues);
  // A step at an earlier tick (a loop's return) places the change again from there.
  JouePedales(score, 70000);
  gEnvois.clear();
  // 35000 lies between the release at 29920 and the press at 40000, so nothing is due. The step at
  // 45000 then sends that press alone.
  JouePedales(score, 35000);
  EXPECT_TRUE(gEnvois.empty());
  JouePedales(score, 45000);
  EXPECT_EQ(gEnvois, (std::vector<std::pair<int, int>>{{0, 100}}));
}

TEST_F(Pedales, ScopeOfAMark) {
  PorteeHandle haut = Staff();
  PorteeHandle bas = Staff();
  // Stays outside the group, so its index 2 must not appear in what is sent.
  PorteeHandle autre = Staff();
  (*haut)->joinToNext = 1;
  (*haut)->groupRole = (*bas)->groupRole = RoleGroupeActif;
  AjoutePedale(haut, 0, 100, 4, 0);
  Joue(0);
  EXPECT_EQ(gEnvois, (std::vector<std::pair<int, int>>{{0, 100}}));
  Marque(haut, 0).AppliedTo = 1;
  gEnvois.clear();
  // Joue searches again from 0, so the same mark is sent anew, now to the joined staff as well.
  Joue(0);
  EXPECT_EQ(gEnvois, (std::vector<std::pair<int, int>>{{0, 100}, {1, 100}}));
  Marque(haut, 0).AppliedTo = 3;
  Marque(haut, 0).IsPlayed = 0;  // inactive marks are not played
  gEnvois.clear();
  Joue(0);
  EXPECT_TRUE(gEnvois.empty());
  (void)autre;
}

TEST_F(Pedales, OldPedalSignsBecomeMarks) {
  PorteeHandle s = Staff({{60, 40320}, {62, 40320}});
  for (int e = 0; e < 2; ++e) {
    const int16_t slot = GetOuCreeObjetSymbole(s, e);
    ASSERT_GE(slot, 0);
    MarqueRecord m{};
    // Sign 47 on the first note becomes the press, and 48 on the second becomes the release. The
    // latter lands at 40320, the length of the first note.
    m.Type = e == 0 ? 47 : 48;
    ObjetPortee* o = GetSlotPortee(s, slot);
    o->marques = IxelNewHandle(sizeof m, FourCC("tmrk"));
    std::memcpy(*o->marques, &m, sizeof m);
  }
  ConvertitAnciennesPedales(score);
  ASSERT_EQ((*s)->dynamicsCount, 2);
  EXPECT_EQ(+Marque(s, 0).Type, kNuancePedaleBas);
  EXPECT_EQ(+Marque(s, 0).StartValue, 100);
  EXPECT_EQ(+Marque(s, 0).AreaTop, 2);
  EXPECT_EQ(+Marque(s, 1).Type, kNuancePedaleHaut);
  EXPECT_EQ(+Marque(s, 1).AreaLeft, 40320);
  EXPECT_EQ(+Marque(s, 1).AreaTop, 16);
  EXPECT_EQ(+Marque(s, 1).IsTempoSoftChange, 1);
  for (int e = 0; e < 2; ++e) LibereObjetData(GetSlotPortee(s, Ev(s, e).objectSlot));
}

}  // namespace
