// The player's preparation and clean-up: bar repeat symbols written out into play copies at
// the start, the copies gone and their sources playing again at the stop.
#include "engine/playback/Lecteur.h"

#include <gtest/gtest.h>

#include "engine/layout/RepetitionsMesures.h"
#include "engine/playback/Playback.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "support/PartitionsGenerees.h"
#include "support/ScoreHelpers.h"
#include "support/SortiesLecture.h"

namespace {

TEST(PreparationLecture, RepeatSymbolsPlayFromCopiesRemovedAtTheStop) {
  RessourcesApplication res;
  testsupport::SortiesLecture sorties;
  PartitionHandle score = NouvellePartition(nullptr);
  SuspendCalculs(score);
  AjouteMesuresFin(score, 4);
  (*score)->measureCount = 4;
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
  for (auto [p, d] : {std::pair{60, 161280}, {-3, 161280}, {-2, 161280}}) testsupport::AjouteEvenement(staff, p, d);
  PorteeHandle autre = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
  (*autre)->origin = 4;  // made for an earlier playback
  ReprendCalculs(score);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);

  // Twice: a stop that left the source muted would give no copy the second time.
  for (int fois = 0; fois < 2; ++fois) {
    ASSERT_TRUE(DemarreLecturePartition(score, 0)) << fois;
    ASSERT_EQ((*score)->staffCount, fois == 0 ? 3 : 2) << fois;
    EXPECT_EQ((*(*score)->staves[(*score)->staffCount - 1])->origin, OriginePorteeDeveloppee);
    EXPECT_EQ((*staff)->playbackSwitch2, 0);
    StoppeLecture(0, 0);
    ASSERT_EQ((*score)->staffCount, 1) << fois;
    EXPECT_EQ((*score)->staves[0], staff);
    EXPECT_EQ((*staff)->playbackSwitch2, 1);
  }
  LiberePartition(score);
}

}  // namespace
