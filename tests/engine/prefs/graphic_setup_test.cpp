// The current graphic setup: a score's record copied in, raised to the printing minimums in
// the page view modes while the score keeps its own values.
#include "engine/prefs/GraphicSetup.h"

#include <gtest/gtest.h>

#include "engine/score/Partition.h"
#include "engine/score/ReglagesGeneraux.h"
#include "support/ScoreFixture.h"

namespace {

// The printing minimums are global settings, saved here and restored after the test. They differ,
// 5 for horizontal lines and 4 for vertical ones, so that a result shows which of the two was
// applied.
class GraphicSetupCourant : public ScoreFixture {
 protected:
  void SetUp() override {
    MakeScore(1);
    horizontal = ReglagesGeneraux().EpaisseurMinimaleLignesPrintHoriz;
    vertical = ReglagesGeneraux().EpaisseurMinimaleLignesPrintVert;
    ReglagesGeneraux().EpaisseurMinimaleLignesPrintHoriz = 5;
    ReglagesGeneraux().EpaisseurMinimaleLignesPrintVert = 4;
  }
  void TearDown() override {
    ReglagesGeneraux().EpaisseurMinimaleLignesPrintHoriz = horizontal;
    ReglagesGeneraux().EpaisseurMinimaleLignesPrintVert = vertical;
    ResetGraphicSetup();
    ScoreFixture::TearDown();
  }
  int16_t horizontal = 0, vertical = 0;
};

TEST_F(GraphicSetupCourant, PageViewsRaiseTheLinesToThePrintingMinimums) {
  // The widths cover the three cases: below the minimum, zero, and already above it. DotScale is
  // not a line width and must come through unchanged.
  GraphicSetup& g = (*score)->graphicSetup;
  g.StaffLineThickNess = 3;
  g.LyricUnderLineThickNess = 0;
  g.LyricDashLineThickNess = 2;
  g.StemLineThickNess = 3;
  g.TextFrameThickness = 9;
  g.DotScale = 130;
  struct Cas {
    int32_t vue;
    int16_t portee, soulignement, tiret, hampe, cadre;
  } cas[] = {{0, 3, 0, 2, 3, 9}, {1, 3, 0, 2, 3, 9}, {2, 5, 0, 5, 4, 9}, {3, 5, 0, 5, 4, 9}};
  // In views 2 and 3 the staff line goes from 3 to 5 and the lyric dash from 2 to 5, while the
  // stem, a vertical line, goes from 3 to 4. A width of 0 stays 0 instead of being raised, and the
  // frame keeps its 9. Views 0 and 1 copy the record as it is.
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.vue);
    (*score)->viewKind = c.vue;
    // The view kind must be set before this call, since the raising depends on it.
    InstalleReglagesGraphiques(score);
    const GraphicSetup* courant = GetGraphicSetupCourant();
    EXPECT_EQ(courant->StaffLineThickNess, c.portee);
    EXPECT_EQ(courant->LyricUnderLineThickNess, c.soulignement);
    EXPECT_EQ(courant->LyricDashLineThickNess, c.tiret);
    EXPECT_EQ(courant->StemLineThickNess, c.hampe);
    EXPECT_EQ(courant->TextFrameThickness, c.cadre);
    EXPECT_EQ(courant->DotScale, 130);
    // The raising is done on the current copy; writing it into the score would change the
    // document's own widths.
    EXPECT_EQ((*score)->graphicSetup.StaffLineThickNess, 3);
  }
}

// A new score takes its setup from the shared default at creation, so a change to the default must
// come first. The reset brings the gap back to 2; without it, scores created later would start
// with 7.
TEST(GraphicSetupDefaut, NewScoresCopyTheDefault) {
  GetGraphicSetupDefaut()->GraceNoteGap = 7;
  PartitionHandle p = NouvellePartition(nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ((*p)->graphicSetup.GraceNoteGap, 7);
  EXPECT_EQ((*p)->graphicSetup.VoiceColors[0], 235);
  LiberePartition(p);
  ResetGraphicSetup();
  EXPECT_EQ(GetGraphicSetupDefaut()->GraceNoteGap, 2);
}

}  // namespace
