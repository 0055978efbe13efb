// Category codes over the shipped outline of list 1078: decoding, the path text, the code of a
// string, a level's popup choice and which button a click hits.
#include <gtest/gtest.h>

#include <string>

#include "engine/dialoghelpers/CheminsCategories.h"
#include "engine/language/Messages.h"
#include "engine/score/StylesTexte.h"
#include "support/DrawingPort.h"
#include "support/ScoreHelpers.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelTextState.h"

namespace cheminscategoriestest {

std::string Texte(uint32_t code, int16_t* r = nullptr) {
  char t[1024];
  const int16_t n = CategoryPathText(code, t, sizeof t);
  if (r != nullptr) *r = n;
  return t;
}

TEST(CheminsCategories, CodesDecodeIntoTheirPathOfNames) {
  RessourcesApplication res;
  const struct {
    uint32_t code;
    const char* texte;
    int16_t resultat;
  } cas[] = {
      {0xFFFFFFFFu, "No classification", 0},
      {0x00FFFFFFu, "Classical", 0},              // depth 1 none: one name, no '>'
      {0x0001FFFFu, "Classical>Classical period", 1},
      {0x0009FFFFu, "Classical", 0},              // past the four children: the path stops
      {0x0301FFFFu, "Popular>Rock", 1},
      {0x09FFFFFFu, "", -1},                      // past the families: nothing
  };
  for (const auto& c : cas) {
    int16_t r = 0;
    EXPECT_EQ(Texte(c.code, &r), c.texte) << std::hex << c.code;
    EXPECT_EQ(r, c.resultat) << std::hex << c.code;
  }
  char path[4][kTailleNomCategorie];
  DecodeCategoryCode(0xFFFFFFFFu, path);
  EXPECT_STREQ(path[0], GetChaineMessage(471));
  EXPECT_STREQ(path[1], "");
  DecodeCategoryCode(0x0009FFFFu, path);
  EXPECT_STREQ(path[1], "");
  // Each string's code, and back to its name.
  EXPECT_EQ(CountCategoryStrings(), 18);
  EXPECT_EQ(CountCategoryDepths(0), 0x00FFFFFFu);
  EXPECT_EQ(CountCategoryDepths(2), 0x0001FFFFu);
  EXPECT_EQ(CountCategoryDepths(5), 0x01FFFFFFu);
  EXPECT_EQ(CountCategoryDepths(11), 0x0301FFFFu);
  // A small buffer cuts the text.
  char court[8];
  CategoryPathText(0x0001FFFFu, court, sizeof court);
  EXPECT_STREQ(court, "Classic");
}

TEST(CheminsCategories, APopupChoiceSetsItsLevelAndClearsTheDeeperOnes) {
  EXPECT_EQ(ChoixCategorie(0x02030405u, 1, 1), 0x02FFFFFFu);  // the first item: none from there
  EXPECT_EQ(ChoixCategorie(0x00010203u, 1, 3), 0x0001FFFFu);
  EXPECT_EQ(ChoixCategorie(0xFFFFFFFFu, 0, 2), 0x00FFFFFFu);
  EXPECT_EQ(ChoixCategorie(0x0001FFFFu, 4, 2), 0x0001FFFFu);
  EXPECT_EQ(ChoixCategorie(0x0001FFFFu, 1, 0), 0x0001FFFFu);
}

TEST(CheminsCategories, AClickInTheGapAfterAButtonHitsItButNotAtItsLeftOffset) {
  RessourcesApplication res;
  testsupport::CurrentDrawingPort port;
  TextFont(GetInterfaceFontNum());
  TextSize(9);
  const int16_t w0 = CStringWidth("Classical");
  const int16_t w1 = CStringWidth("Classical period");
  const uint32_t code = 0x0001FFFFu;
  EXPECT_EQ(NiveauCliqueCategorie(code, 1), 0);
  EXPECT_EQ(NiveauCliqueCategorie(code, static_cast<int16_t>(w0 + 50)), 0);  // in the 4-pixel gap
  // Exactly at a button's left offset: no button; the "+" of the next level.
  EXPECT_EQ(NiveauCliqueCategorie(code, 0), 2);
  EXPECT_EQ(NiveauCliqueCategorie(code, static_cast<int16_t>(w0 + 52)), 2);
  EXPECT_EQ(NiveauCliqueCategorie(code, static_cast<int16_t>(w0 + 53)), 1);
  EXPECT_EQ(NiveauCliqueCategorie(code, static_cast<int16_t>(w0 + 52 + w1 + 60)), 2);
  // Without a category the first level is chosen.
  EXPECT_EQ(NiveauCliqueCategorie(0xFFFFFFFFu, 300), 0);
}

}  // namespace cheminscategoriestest
