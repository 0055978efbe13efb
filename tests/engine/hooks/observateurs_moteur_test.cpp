// The engine's answers to the score model's notifications.
#include "engine/ObservateursMoteur.h"

#include <gtest/gtest.h>

#include "engine/layout/Zoom.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Tablature.h"
#include "support/ScoreHelpers.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// A new part's margin is 16 units below the staff's base line, in document units whatever
// the zoom.
TEST(ObservateursMoteur, ANewPartsMarginIsInDocumentUnitsAtEveryZoom) {
  RessourcesApplication res;
  DocumentUnePartition d;
  PartitionHandle score = d.score;
  ASSERT_NE(score, nullptr);
  PorteeHandle staff = CreePorteeAvecClef(score, 0, 1, true);
  ASSERT_NE(staff, nullptr);
  TablatureRecord** part = GetStaffTable(staff, 0);
  ASSERT_NE(part, nullptr);
  (*staff)->baseLine = 40;

  ObservateursModele table{};
  RemplitObservateursMoteur(&table);
  ASSERT_NE(table.partieCreee, nullptr);
  const int16_t avant = GetZoomResolution();
  for (int16_t zoom : {72, 144, 216}) {
    SCOPED_TRACE(zoom);
    SetZoomResolution(zoom);
    table.partieCreee(staff);
    EXPECT_EQ((*part)->extraSpace, 56);
  }
  SetZoomResolution(avant);
}

}  // namespace
