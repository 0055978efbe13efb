/*
 * Brackets a change to a score between a save and a restore, and checks that objects placed by
 * time follow the event they stood on. The save numbers the events and holds two lists until the
 * matching restore releases them. Calls nest through a level counter and a global switch turns
 * them off, so the tests watch the event numbers, the level and the count of live handles.
 */
#include <gtest/gtest.h>

#include "engine/chords/Chords.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/playback/EffetsFX.h"
#include "engine/score/PreserveObjets.h"
#include "engine/score/TempsEvenements.h"
#include "support/ScoreFixture.h"
#include "support/ScoreHelpers.h"

namespace {

// The staff holds two quarter notes and a measure rest lasting two quarters. The switch is global,
// so it is turned on again even after a test that leaves it off.
class PreserveObjets : public ScoreFixture {
 protected:
  void SetUp() override {
    MakeScore(2);
    staff = AddStaff({{60, kTicksNoire}, {62, kTicksNoire}, {HauteurSilenceMesure, 2 * kTicksNoire}});
  }
  void TearDown() override {
    SetPreserveObjetsActif(1);
    ScoreFixture::TearDown();
  }
  PorteeHandle staff = nullptr;
};

TEST_F(PreserveObjets, OnlyTheOutermostPairWorks) {
  int32_t avant = HandlesVivantes();
  PreserveObjetsPartitionAvantChangement(score);
  EXPECT_EQ(GetNiveauPreserveObjets(), 1);
  // The unary plus makes a temporary value, so the macro does not bind a reference to the record's
  // field.
  for (int i = 0; i < 3; i++) EXPECT_EQ(+Ev(staff, i).eventId, i + 1);
  EXPECT_EQ(HandlesVivantes(), avant + 2) << "the two staff-text lists are held";

  // The value 99 is a marker: the inner save must leave it, and the next outermost save must
  // overwrite it with 1.
  Ev(staff, 0).eventId = 99;
  PreserveObjetsPartitionAvantChangement(score);
  EXPECT_EQ(GetNiveauPreserveObjets(), 2);
  EXPECT_EQ(+Ev(staff, 0).eventId, 99) << "an inner save numbers nothing";
  RestaureObjetsPartitionApresChangement(score);
  EXPECT_EQ(HandlesVivantes(), avant + 2) << "an inner restore keeps the lists";

  testing::internal::CaptureStderr();
  RestaureObjetsPartitionApresChangement(score);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(GetNiveauPreserveObjets(), 0);
  EXPECT_EQ(HandlesVivantes(), avant);

  // The next bracket saves afresh.
  PreserveObjetsPartitionAvantChangement(score);
  EXPECT_EQ(+Ev(staff, 0).eventId, 1);
  RestaureObjetsPartitionApresChangement(score);
  EXPECT_EQ(HandlesVivantes(), avant);
}

// A disabled save does not raise the level, and the restore that follows it must not lower it
// below 0.
TEST_F(PreserveObjets, DisabledSavesTouchNothing) {
  EXPECT_EQ(GetPreserveObjetsActif(), 1);
  SetPreserveObjetsActif(0);
  int32_t avant = HandlesVivantes();
  PreserveObjetsPartitionAvantChangement(score);
  EXPECT_EQ(GetNiveauPreserveObjets(), 0);
  EXPECT_EQ(+Ev(staff, 0).eventId, 0);
  EXPECT_EQ(HandlesVivantes(), avant);
  RestaureObjetsPartitionApresChangement(score);
  EXPECT_EQ(GetNiveauPreserveObjets(), 0);
  // The older switch reports and sets the same flag.
  EXPECT_FALSE(SetPreservationObjets(true));
  EXPECT_EQ(GetPreserveObjetsActif(), 1);
}

TEST_F(PreserveObjets, DiagramsAndEffectsFollowTheirEvent) {
  const int16_t d = AjouteDiagramme(staff);
  const int16_t e = AjouteFX(staff);
  ASSERT_GE(d, 0);
  ASSERT_GE(e, 0);
  // These lambdas go through the handle on each use, so no pointer into the lists is kept across
  // the save and restore.
  auto diagramme = [&]() -> DiagrammePortee& { return reinterpret_cast<DiagrammePortee*>(*(*staff)->chordDiagrams)[d]; };
  auto effet = [&]() -> ObjetFX& { return reinterpret_cast<ObjetFX*>(*(*staff)->effects)[e]; };
  diagramme().AreaLeft = kTicksNoire;  // on the second note
  diagramme().AreaRight = kTicksNoire + 100;
  effet().AreaLeft = kTicksNoire;
  effet().AreaRight = kTicksNoire + 480;
  PreserveObjetsPartitionAvantChangement(score);
  Ev(staff, 0).duration = 2 * kTicksNoire;  // the second note starts a quarter later
  // The duration is written directly into the event, so the start times from event 0 on must be
  // invalidated before the restore looks up where the second note now begins.
  InvalideDebutsEvenements(staff, 0);
  RestaureObjetsPartitionApresChangement(score);
  // Both edges move by the same quarter: the left lands on the note's new start, and the right
  // keeps its distance of 100 or 480 ticks.
  EXPECT_EQ(+diagramme().AreaLeft, 2 * kTicksNoire);
  EXPECT_EQ(+diagramme().AreaRight, 2 * kTicksNoire + 100);
  EXPECT_EQ(+effet().AreaLeft, 2 * kTicksNoire);
  EXPECT_EQ(+effet().AreaRight, 2 * kTicksNoire + 480);
  EXPECT_EQ((*score)->diagramAnchorNesting, 0);
}

}  // namespace
