#include <gtest/gtest.h>

#include "app/shell/DialogueArmureSignature.h"
#include "engine/score/Score.h"

namespace {

// The engine's key table: C, one to seven sharps, then one to seven flats; counts beyond seven
// stay at seven.
TEST(NumeroArmure, CountsOfSharpsAndFlatsNameTheirRowOfTheKeyTable) {
  const struct {
    int16_t dieses, numero;
  } cas[] = {{0, 0}, {1, 1}, {2, 2}, {7, 7}, {-1, 8}, {-3, 10}, {-7, 14}, {9, 7}, {-9, 14}};
  for (const auto& c : cas) EXPECT_EQ(NumeroArmureDeDieses(c.dieses), c.numero) << c.dieses;
  for (int16_t d = -7; d <= 7; ++d) EXPECT_EQ(DiesesDuNumeroArmure(NumeroArmureDeDieses(d)), d);
  // The rows hold what their number says: two sharps are F and C, two flats B and E.
  ArmureRecord deuxDieses{}, deuxBemols{};
  InitArmure(NumeroArmureDeDieses(2), ModeMajeur, &deuxDieses);
  InitArmure(NumeroArmureDeDieses(-2), ModeMajeur, &deuxBemols);
  EXPECT_EQ(deuxDieses.degres[3], 1);
  EXPECT_EQ(deuxDieses.degres[0], 1);
  EXPECT_EQ(deuxBemols.degres[6], 3);
  EXPECT_EQ(deuxBemols.degres[2], 3);
  EXPECT_EQ(DiesesDuNumeroArmure(-1), 0);
}

}  // namespace
