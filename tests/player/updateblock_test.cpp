#include <gtest/gtest.h>

#include "player/UpdateBlock.h"

namespace {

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

}  // namespace
