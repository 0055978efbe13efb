// The play-position counter: its texts by mode, the click cycle and the idle refresh.
#include <gtest/gtest.h>

#include <string>

#include "engine/hooks/RappelsModules.h"
#include "engine/layout/CompteurLecture.h"
#include "engine/score/Document.h"
#include "support/DrawingPort.h"
#include "support/ScoreFixture.h"

namespace {

struct Jeu {
  PartitionHandle score = nullptr;
  int32_t mesure = 0;
  int32_t position = 0;
  int32_t invalidations = 0;
};
Jeu gJeu;

// A document of two scores of 32 bars; the second is played. One tick is one millisecond.
class CompteurLecture : public ScoreFixture {
 protected:
  DocumentPartition doc{};
  PartitionHandle scores[2] = {};
  void SetUp() override {
    MakeScore(32);
    (*score)->widestHeader = 40;
    doc.rectVue = Rect{30, 50, 330, 450};
    scores[0] = score;
    scores[1] = score;
    doc.scores = scores;
    doc.scoreCount = 1;
    doc.currentScore = score;
    (*score)->document = &doc;
    gJeu = Jeu{};
    gJeu.score = score;
    RappelsCurseurLecture r{};
    r.modeJoue = []() -> int16_t { return 1; };
    r.partitionJouee = [] { return gJeu.score; };
    r.mesureJouee = [] { return gJeu.mesure; };
    r.positionJeu = [] { return gJeu.position; };
    r.ticksEnMs = [](PartitionHandle, int32_t t, int32_t) { return t; };
    r.tempsFin = [](PartitionHandle) { return 125000; };
    r.invalideRect = [](DocumentPartition*, const Rect*) { ++gJeu.invalidations; };
    InstalleRappelsCurseurLecture(r);
  }
  void TearDown() override {
    doc.scores = nullptr;
    ResetEngineRappels();
    ScoreFixture::TearDown();
  }
  static void ResetEngineRappels() { InstalleRappelsCurseurLecture(RappelsCurseurLecture{}); }
};

TEST_F(CompteurLecture, TextsByModeAndTheRepeatOrderOfASecondScore) {
  testsupport::CurrentDrawingPort port(500, 400);
  AfficheCompteurLecture(score, 4, 65, false);
  EXPECT_STREQ(GetTexteCompteurLecture(), "5/32");
  (*score)->playbackOptions[0] = 2;
  AfficheCompteurLecture(score, 4, 65, false);
  EXPECT_STREQ(GetTexteCompteurLecture(), "5/32");  // one score only
  doc.scoreCount = 2;
  scores[0] = nullptr;
  AfficheCompteurLecture(score, 4, 65, false);
  EXPECT_STREQ(GetTexteCompteurLecture(), "<5/32>-2");

  (*score)->playbackOptions[0] = 0;
  const char* attendus[] = {"5/32 01:05", "01:05/02:05", "5/32"};
  for (const char* attendu : attendus) {
    CliqueCompteurLecture(&doc);
    AfficheCompteurLecture(score, 4, 65, false);
    EXPECT_STREQ(GetTexteCompteurLecture(), attendu);
  }
  EXPECT_EQ(GetModeCompteurLecture(), 0);  // three clicks come back to the bar alone
  // Three strips, and the second line of the wide time text once it fits on one line again.
  EXPECT_EQ(gJeu.invalidations, 4);

  // No position at all shows 0 seconds.
  CliqueCompteurLecture(&doc);
  AfficheCompteurLecture(score, -1, -1, false);
  EXPECT_STREQ(GetTexteCompteurLecture(), "0/32 00:00");
}

TEST_F(CompteurLecture, BarModeRedrawsOnlyWhenTheBarChanges) {
  testsupport::CurrentDrawingPort port(500, 400);
  gJeu.mesure = 2;
  IdleCompteurLecture();
  EXPECT_EQ(GetNbAffichagesCompteurLecture(), 1);
  gJeu.position = 5000;
  IdleCompteurLecture();
  EXPECT_EQ(GetNbAffichagesCompteurLecture(), 1);
  gJeu.mesure = 3;
  IdleCompteurLecture();
  EXPECT_EQ(GetNbAffichagesCompteurLecture(), 2);
  EXPECT_STREQ(GetTexteCompteurLecture(), "4/32");

  // In bar-and-time mode a new second redraws; the same second does not.
  CliqueCompteurLecture(&doc);
  IdleCompteurLecture();
  EXPECT_EQ(GetNbAffichagesCompteurLecture(), 3);
  gJeu.position = 5400;
  IdleCompteurLecture();
  EXPECT_EQ(GetNbAffichagesCompteurLecture(), 3);
  gJeu.position = 5600;
  IdleCompteurLecture();
  EXPECT_EQ(GetNbAffichagesCompteurLecture(), 4);
  EXPECT_STREQ(GetTexteCompteurLecture(), "4/32 00:06");

  // Nothing without the play palette's mode.
  InstalleRappelsCurseurLecture(RappelsCurseurLecture{});
  gJeu.mesure = 9;
  IdleCompteurLecture();
  EXPECT_EQ(GetNbAffichagesCompteurLecture(), 4);
}

TEST_F(CompteurLecture, TheBoxSitsAboveTheHeaders) {
  Rect r{};
  GetRectCompteurLecture(&doc, &r);
  EXPECT_EQ(r.left, 50 + 12);
  EXPECT_EQ(r.right, 50 + 40 + 12);
  EXPECT_EQ(r.top, 31);
  EXPECT_EQ(r.bottom, 44);
  EXPECT_TRUE(PointDansCompteurLecture(&doc, Point{35, 70}));
  EXPECT_FALSE(PointDansCompteurLecture(&doc, Point{35, 120}));
  (*score)->widestHeader = 0;
  GetRectCompteurLecture(&doc, &r);
  EXPECT_EQ(r.right, 50 + 96);
}

}  // namespace
