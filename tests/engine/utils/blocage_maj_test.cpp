#include <gtest/gtest.h>

#include "engine/utils/BlocageMaj.h"
#include "support/ScoreRecords.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// A score that does not play: its brackets nest without counting as the played score's, and
// an extra close is harmless.
TEST(UpdateBlock, BracketsOfAScoreThatDoesNotPlayLeaveThePlayersCountAlone) {
  PartitionHandle score = testsupport::NewBareScore();
  ASSERT_NE(score, nullptr);
  for (PartitionHandle s : {PartitionHandle{nullptr}, score}) {
    DebutBlocageMaj(s);
    DebutBlocageMaj(s);
    EXPECT_EQ(GetNiveauBlocageMaj(), 0);
    FinBlocageMaj(s);
    FinBlocageMaj(s);
    FinBlocageMaj(s);
    EXPECT_EQ(GetNiveauBlocageMaj(), 0);
  }
  IxelDisposeHandle(reinterpret_cast<Handle>(score));
}

}  // namespace
