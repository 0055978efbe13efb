// Events and recomputation on scores and staves made by the score constructors.
#include <gtest/gtest.h>

#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"

TEST(ScoreEvents, NewScoreTakesNotesAndGrowsItsTable) {
  PartitionHandle score = NouvellePartition(nullptr);
  ASSERT_NE(score, nullptr);
  AjouteMesuresFin(score, 5);
  (*score)->measureCount = 5;
  PorteeHandle staff = CreePortee(score, 0);
  ASSERT_NE(staff, nullptr);

  EvenementRecord n;
  InitSymboleNote(staff, &n, 60, 40320);
  // Besides the note, the insertion leaves a measure rest for what the bar still lacks: 161280 -
  // 40320 = 120960, hence two events.
  ASSERT_EQ(InsereSymboleAuTempsNormal(staff, &n, 0, false, true), 0);
  ASSERT_EQ((*staff)->eventCount, 2);
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
  EXPECT_EQ(ev[1].pitch, HauteurSilenceMesure);
  EXPECT_EQ(+ev[1].duration, 120960);

  // A staff setting at measure 14 calls for 15 measures.
  ASSERT_GE(SetReglagePorteeMesure(staff, 14, nullptr, nullptr, 0, 0, -1), 0);
  // Measure indexes start at 0, so index 14 needs 15 entries. The invalidation comes first and the
  // recomputation follows from the same measure; afterwards the table and the measure count stand
  // at 15 instead of the 5 set above, and no pending work is left.
  InvalideCalculsPartition(score, 7);
  RecalculePartition(score, 7);
  EXPECT_EQ((*score)->measureTableCount, 15);
  EXPECT_EQ((*score)->measureCount, 15);
  EXPECT_EQ(GetTempsDebutMesure(score, 14), 14 * 161280);
  EXPECT_EQ((*score)->recalcPending, 0);
  EXPECT_EQ((*score)->recalcCounter, 0);
  LiberePartition(score);
}
