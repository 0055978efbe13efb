#include <gtest/gtest.h>

#include "engine/hooks/EngineHooks.h"
#include "engine/utils/BlocageMaj.h"
#include "support/ScoreRecords.h"

namespace {

int gFins = 0;
PartitionHandle gFinScore = nullptr;
void CompteFin(PartitionHandle score) {
  ++gFins;
  gFinScore = score;
}

TEST(UpdateBlock, NestingCounter) {
  EXPECT_EQ(GetNiveauBlocageMaj(), 0);
  DebutBlocageMaj(nullptr);
  DebutBlocageMaj(nullptr);
  EXPECT_EQ(GetNiveauBlocageMaj(), 2);
  FinBlocageMaj(nullptr);
  FinBlocageMaj(nullptr);
  FinBlocageMaj(nullptr);  // an extra close does not go below 0
  EXPECT_EQ(GetNiveauBlocageMaj(), 0);
}

TEST(UpdateBlock, PlayerToldOnceWhenTheOutermostBlockCloses) {
  gFins = 0;
  EngineHooks lecteur{};
  lecteur.finBlocageMajLecteur = CompteFin;
  InstallEngineHooks(lecteur);
  PartitionHandle score = testsupport::NewBareScore();
  ASSERT_NE(score, nullptr);
  DebutBlocageMaj(score);
  DebutBlocageMaj(score);
  FinBlocageMaj(score);
  EXPECT_EQ(gFins, 0);
  FinBlocageMaj(score);
  EXPECT_EQ(gFins, 1);
  EXPECT_EQ(gFinScore, score);
  FinBlocageMaj(score);  // no block open: nothing told
  EXPECT_EQ(gFins, 1);
  InstallEngineHooks(EngineHooks{});
  IxelDisposeHandle(reinterpret_cast<Handle>(score));
}

}  // namespace
