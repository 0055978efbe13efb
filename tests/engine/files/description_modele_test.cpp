/*
 * Checks the reading and writing of a template description, a text of codes that start with a
 * dollar sign and end with a carriage return. Reading picks one title by language and fills the
 * priority and option flags, with defaults for absent codes. Writing emits both titles, the
 * priority and the options in a fixed order.
 */
#include "engine/files/DescriptionModele.h"

#include <gtest/gtest.h>

#include <string>

namespace {

DescriptionModele LitTexte(const std::string& texte, int16_t langue = 1) {
  DescriptionModele d;
  LitDescriptionModele(texte.data(), texte.size(), langue, &d);
  return d;
}

TEST(DescriptionModele, TheTitleOfTheInterfaceLanguageElseTheEnglishOne) {
  const std::string t = "$0Partition vide\r$1Empty score\r";
  struct Cas {
    int16_t langue;
    const char* titre;
  } cas[] = {{0, "Partition vide"}, {1, "Empty score"}, {2, "Empty score"}, {-1, "Empty score"}, {40, "Empty score"}};
  for (const Cas& c : cas) EXPECT_STREQ(LitTexte(t, c.langue).titre, c.titre) << c.langue;
  // The fallback goes to title 1 only: a lone title 0 is not used for language 1.
  EXPECT_STREQ(LitTexte("$0Seul\r", 1).titre, "");
}

TEST(DescriptionModele, CodesAndTheirBounds) {
  DescriptionModele d = LitTexte("$1Strings\x01\x02$P120\r$K0\r$Mxyz$N\r$B\r$A\r$R\r");
  EXPECT_STREQ(d.titre, "Strings");  // trailing control characters left out
  EXPECT_EQ(d.priorite, 120);
  EXPECT_FALSE(d.optionK);
  EXPECT_TRUE(d.marqueM && d.notes && d.batterie && d.accompagnements && d.rythmes);

  d = LitTexte("$1Quartet");
  // Option K is on unless the text says $K0, while the other flags are off until their code
  // appears.
  EXPECT_TRUE(d.optionK);
  EXPECT_FALSE(d.marqueM || d.notes || d.batterie || d.accompagnements || d.rythmes);
  EXPECT_EQ(d.priorite, 0);

  // A code cut off by the end, an unknown code and a title past its field.
  EXPECT_STREQ(LitTexte("$1Duo$").titre, "Duo");
  EXPECT_STREQ(LitTexte("$Zzz$1Trio").titre, "Trio");
  EXPECT_EQ(std::string(LitTexte("$1" + std::string(400, 'a')).titre), std::string(255, 'a'));
  // Only the bytes given are read: the text need not end with a zero.
  const char texte[] = {'$', '1', 'A', 'b', '$', 'P', '7'};
  // Three bytes cover "$1A", so neither the "b" nor the priority code after it may be read.
  LitDescriptionModele(texte, 3, 1, &d);
  EXPECT_STREQ(d.titre, "A");
  EXPECT_EQ(d.priorite, 0);
  // Reading stops at the 16-bit maximum, whereas writing holds the priority between 0 and 9999.
  EXPECT_EQ(LitTexte("$P99999").priorite, 32767);
}

TEST(DescriptionModele, TheWrittenTextClampsThePriorityAndReadsBack) {
  DescriptionModele d{};
  std::snprintf(d.titres[0], sizeof d.titres[0], "Quatuor");
  std::snprintf(d.titres[1], sizeof d.titres[1], "Quartet");
  d.priorite = 12345;
  d.optionK = true;
  d.notes = true;
  d.marqueM = true;
  EXPECT_EQ(EcritDescriptionModele(d), "$0Quatuor\r$1Quartet\r$P9999\r$K1\r$N\r$M\r");
  d.priorite = -4;
  d.marqueM = false;
  d.notes = false;
  // An empty title is left out of the text along with its code, as are flags that are off; the
  // priority and option K are still written.
  d.titres[0][0] = 0;
  EXPECT_EQ(EcritDescriptionModele(d), "$1Quartet\r$P0\r$K1\r");
}

}  // namespace
