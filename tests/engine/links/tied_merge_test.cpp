/*
 * Checks the merging of successive notes of one pitch into a longer note, over a range of events
 * and one step at a time. Staves are built from short event lists and read back as pitch and
 * length pairs, where -1 is a rest.
 */
#include <gtest/gtest.h>

#include "engine/links/FusionNotes.h"
#include "links_fixture.h"

namespace {

class TiedMerge : public LinksFixture {};

constexpr int Q = 40320;

TEST_F(TiedMerge, RunsOfOnePitchMergeWhereNothingCutsThem) {
  struct Cas {
    const char* name;
    std::initializer_list<Evt> evts;
    Contenus attendu;
  } cas[] = {
      {"two quarters", {{60, Q}, {60, Q}}, {{60, 2 * Q}}},
      {"rest between", {{60, Q}, {-1, Q}, {60, Q}}, {{60, Q}, {-1, Q}, {60, Q}}},
      {"other pitch", {{60, Q}, {62, Q}}, {{60, Q}, {62, Q}}},
      {"three quarters", {{60, Q}, {60, Q}, {60, Q}}, {{60, 3 * Q}}},
  };
  for (const Cas& c : cas) {
    MakeScore(2);
    PorteeHandle s = Staff(c.evts);
    // The last index is inclusive, hence eventCount - 1.
    FusionneNotesLiees(s, 0, (*s)->eventCount - 1);
    EXPECT_EQ(Contenu(s), c.attendu) << c.name;
    LinksFixture::TearDown();
    staves.clear();
    score = nullptr;
  }
}

TEST_F(TiedMerge, ChordKeepsItsTimeThroughAPlaceholder) {
  MakeScore(2);
  // A half note over a quarter note, then a quarter of the half note's pitch.
  PorteeHandle s = Staff({{64, 2 * Q, EvtChaine}, {60, Q}, {64, Q}});
  FusionneNotesLiees(s, 0, 2);
  // The second 64 starts after the quarter and ends with the half note, so it adds no length. It
  // becomes a rest of one quarter, which keeps the staff's total time.
  EXPECT_EQ(Contenu(s), (Contenus{{64, 2 * Q}, {60, Q}, {-1, Q}}));
  EXPECT_TRUE(Ev(s, 0).flags & EvtChaine);
  EXPECT_FALSE(Ev(s, 1).flags & EvtChaine);
}

TEST_F(TiedMerge, NextNoteMergeReportsWhatStoppedIt) {
  MakeScore(2);
  PorteeHandle s = Staff({{60, Q}, {62, Q}, {60, Q}});
  int32_t premier = -1, count = 3;
  int16_t status = 0;
  EXPECT_FALSE(FusionneNoteSuivante(s, 0, &premier, &count, &status));
  EXPECT_EQ(status, 2);
  EXPECT_TRUE(FusionneNoteSuivante(s, 1, &premier, &count, &status) == false);
  PorteeHandle t = Staff({{60, Q}, {60, Q}});
  // Preset to the failure value, so that the 0 checked below must come from the merge.
  status = 2;
  EXPECT_TRUE(FusionneNoteSuivante(t, 0, &premier, &count, &status));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(Contenu(t), (Contenus{{60, 2 * Q}}));
}

}  // namespace
