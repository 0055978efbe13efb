// Curve operations over a time range: the waves' points and levels, the constant, the scale
// and the random spread held to the curve's range, and dialog 1153 driven by a script.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/dialogs/editing/OperationsCourbe.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/playback/CourbesEffets.h"
#include "engine/playback/Playback.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/stream/Courbes.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"

using namespace testsupport;

namespace operations_courbe {
namespace {

const OSType kVolu = FourCC("Volu");
using Points = std::vector<std::pair<int32_t, int16_t>>;

// Each test starts with one staff that has no curve yet. The curve comes only with the first call
// to Pose, which lets a test check the no-curve case first.
class OperationsCourbeTest : public ::testing::Test {
 protected:
  RessourcesApplication res;
  DocumentUnePartition d;
  PorteeHandle staff = nullptr;
  ScriptDialogue script;
  void SetUp() override {
    ASSERT_GT(res.ref, 0);
    staff = CreePorteeAvecClef(d.score, 0, 1, true);
    ASSERT_NE(staff, nullptr);
  }
  // gtest runs this even when an assertion in SetUp has failed, so the staff may still be null.
  // The script hook holds the address of this fixture's script member and must be removed before
  // that member is destroyed.
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    if (staff != nullptr) LibereCourbesPortee(staff);
  }
  // Adds to whatever the curve already holds. A test that wants only these points has to free the
  // staff's curves first.
  void Pose(const Points& pts) {
    const int32_t n = GetOuCreeCourbe(staff, kVolu);
    ASSERT_GE(n, 0);
    for (const auto& [t, v] : pts) AjoutePointCourbe(staff, n, t, v, 0);
  }
  // Returns a copy of the points, so a result stays comparable after a later operation changes the
  // curve. A missing curve and a curve without points both give an empty list.
  Points Lit() {
    Points out;
    const int32_t n = FindParamEffet(staff, kVolu);
    if (n < 0) return out;
    const ParamEffetRecord& c = reinterpret_cast<const ParamEffetRecord*>(*(*staff)->effectCurves)[n];
    for (int32_t k = 0; k < c.NumberOfValues; ++k) {
      const PointCourbe& p = reinterpret_cast<const PointCourbe*>(*c.points)[k];
      out.emplace_back(p.temps, p.valeur);
    }
    return out;
  }
};

// The levels lie half the amplitude on either side of the middle: 100 - 20 and 100 + 20. Values 0
// and 1 of periodes both change level every 1260 ticks, and 2 does so every 2520. The square
// repeats each level halfway through its half period, at 630 for the one begun at 0, which keeps
// it flat.
TEST_F(OperationsCourbeTest, WavesAlternateTheirLevelsEveryHalfPeriod) {
  // Volume runs 0..200: amplitude 40 gives the levels 80 and 120.
  struct Cas {
    int16_t operation, periodes;
    bool haut;
    Points attendus;
  } const cas[] = {
      {kOperationCourbeTriangle, 0, false, {{0, 80}, {1260, 120}, {2520, 80}, {3780, 120}}},
      {kOperationCourbeTriangle, 1, true, {{0, 120}, {1260, 80}, {2520, 120}, {3780, 80}}},
      {kOperationCourbeCarre, 1, false,
       {{0, 80}, {630, 80}, {1260, 120}, {1890, 120}, {2520, 80}, {3150, 80}, {3780, 120}, {4410, 120}}},
      {kOperationCourbeTriangle, 2, false, {{0, 80}, {2520, 120}}},
  };
  for (const Cas& c : cas) {
    LibereCourbesPortee(staff);
    // Both points lie inside the range at levels that no wave gives, so the exact comparison also
    // shows that a wave replaces what was there.
    Pose({{500, 10}, {3000, 190}});
    OperationCourbe op;
    op.operation = c.operation;
    op.amplitude = 40;
    op.periodes = c.periodes;
    op.hautDabord = c.haut;
    ASSERT_TRUE(AppliqueOperationCourbe(staff, kVolu, op, 0, 5040));
    // Points on or after the range's end are left out of the comparison.
    Points dans;
    for (const auto& p : Lit())
      if (p.first < 5040) dans.push_back(p);
    EXPECT_EQ(dans, c.attendus) << c.operation << " " << c.periodes;
  }
}

// The steps build on one another. Doubling turns 50 into 100 and 150 into 300, which is held to
// 200, so the random step starts from 100, 200, 180 and 100.
TEST_F(OperationsCourbeTest, ConstantScaleAndRandomStayInTheCurvesRange) {
  Pose({{0, 50}, {1000, 150}, {2000, 180}, {9000, 100}});
  OperationCourbe op;
  op.operation = kOperationCourbeEchelle;
  op.pourcent = 200;
  ASSERT_TRUE(AppliqueOperationCourbe(staff, kVolu, op, 0, 2000));
  EXPECT_EQ(Lit(), (Points{{0, 100}, {1000, 200}, {2000, 180}, {9000, 100}}));  // end excluded

  op.operation = kOperationCourbeAleatoire;
  op.ecart = 30;
  // The end is excluded, so 9001 is needed to take in the point at 9000.
  ASSERT_TRUE(AppliqueOperationCourbe(staff, kVolu, op, 0, 9001));
  for (const auto& [t, v] : Lit()) {
    EXPECT_GE(v, 0) << t;
    EXPECT_LE(v, 200) << t;
  }
  EXPECT_GE(Lit()[1].second, 170);  // 200 plus at least -30, held to 200

  op.operation = kOperationCourbeConstante;
  op.constante = 500;
  // The level 500 is held to 200. The points at 1000 and 2000 give way to one at each end of the
  // range, and unlike the scale this operation puts a point on the end tick itself.
  ASSERT_TRUE(AppliqueOperationCourbe(staff, kVolu, op, 500, 2500));
  const Points p = Lit();
  Points milieu;
  for (const auto& q : p)
    if (q.first >= 500 && q.first <= 2500) milieu.push_back(q);
  EXPECT_EQ(milieu, (Points{{500, 200}, {2500, 200}}));
  EXPECT_EQ(p.front().first, 0);
  EXPECT_EQ(p.back().first, 9000);

  // No curve of the code: nothing to act on.
  EXPECT_FALSE(AppliqueOperationCourbe(staff, FourCC("Ster"), op, 0, 100));
}

TEST_F(OperationsCourbeTest, TheDialogAppliesTheOperationOfTheFieldTypedInOverTheWholeScore) {
  // No script is installed yet, so this call has to return before a dialog would need an answer.
  EXPECT_FALSE(DialogueOperationsCourbe(staff, kVolu));  // no curve: no dialog
  Pose({{0, 40}, {1000, 160}});
  int32_t debut = -1, fin = -1;
  PlageOperationCourbe(d.score, &debut, &fin);
  EXPECT_EQ(debut, 0);
  EXPECT_GT(fin, 1000);

  // Cancel leaves the points.
  script.pas = {{11, [](DialogPtr dlg) { SetTexteItem(dlg, 11, "50"); }}, {2, nullptr}};
  SetDialogScript(JoueScriptDialogue, &script);
  EXPECT_FALSE(DialogueOperationsCourbe(staff, kVolu));
  EXPECT_EQ(Lit(), (Points{{0, 40}, {1000, 160}}));

  // Typing in the scale field chooses the scale.
  script = ScriptDialogue{};
  int16_t choisie = 0;
  // The radio group is read in the OK step, while the dialog is still open. The scale of 50
  // percent then turns 40 into 20 and 160 into 80.
  script.pas = {{11, [](DialogPtr dlg) { SetTexteItem(dlg, 11, "50"); }},
                {1, [&](DialogPtr dlg) { choisie = GetRadioGroupe(dlg, 3, 7); }}};
  SetDialogScript(JoueScriptDialogue, &script);
  EXPECT_TRUE(DialogueOperationsCourbe(staff, kVolu));
  SetDialogScript(nullptr, nullptr);
  EXPECT_EQ(choisie, kOperationCourbeEchelle);
  EXPECT_EQ(Lit(), (Points{{0, 20}, {1000, 80}}));
}

}  // namespace
}  // namespace operations_courbe
