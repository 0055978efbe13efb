// The instrument dialog in the real program with its shipped sound bank: Staves > Staff
// instrument... opens it on the sound bank's page, the families of the bank on the left and the
// piano's sounds on the right; choosing the strings takes the violin, and the score saved after OK
// gives its staff the violin's sound.
#include <gtest/gtest.h>

#include "Seance.h"
#include "support/FilesAndPrograms.h"
#include "support/GoldenImage.h"

namespace acceptance {
namespace {
namespace dialogue_instrument {

constexpr int16_t kMenuPortees = 1003, kItemInstrumentPortee = 11;
constexpr int kHauteurLigne = 16;
// The page's families list and its place in the page (item 27 of page 2000, one pixel in).
constexpr int kHautListes = 193, kGaucheFamilles = 17, kLargeurPage = 680, kHauteurPage = 530;

struct Bande {
  int gauche = 1 << 30, droite = -1, haut = 1 << 30, bas = -1;
  bool Vide() const { return droite < 0; }
};

bool Verte(uint32_t p) {
  const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return g > 200 && g - r > 60 && g - b > 60;
}

// The selected rows of the two lists: the green bands the dialog added to the screen, the one
// on the left and the one on the right.
std::pair<Bande, Bande> BandesChoisies(const Image& avant, const Image& apres) {
  std::vector<Bande> bandes;
  for (int y = 0; y < apres.height; ++y)
    for (int x = 0; x < apres.width; ++x) {
      const size_t i = static_cast<size_t>(y) * apres.width + x;
      if (!Verte(apres.pixels[i]) || Verte(avant.pixels[i])) continue;
      Bande* b = nullptr;
      for (Bande& c : bandes)
        if (x >= c.gauche - 4 && x <= c.droite + 4) b = &c;
      if (b == nullptr) b = &bandes.emplace_back();
      b->gauche = std::min(b->gauche, x);
      b->droite = std::max(b->droite, x);
      b->haut = std::min(b->haut, y);
      b->bas = std::max(b->bas, y);
    }
  std::sort(bandes.begin(), bandes.end(), [](const Bande& a, const Bande& b) { return a.gauche < b.gauche; });
  if (bandes.size() != 2) return {};
  return {bandes[0], bandes[1]};
}

// Rows of the sound list that hold text (dark pixels), from the list's top.
int LignesEcrites(const Image& image, const Bande& sons, int top) {
  int lignes = 0;
  for (int row = 0; row < 16; ++row) {
    int sombres = 0;
    for (int y = top + row * kHauteurLigne + 2; y < top + (row + 1) * kHauteurLigne - 2; ++y)
      for (int x = sons.gauche + 4; x < sons.droite - 30; ++x) {
        const uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
        sombres += ((p >> 16) & 0xFF) < 90 && ((p >> 8) & 0xFF) < 90 && (p & 0xFF) < 90 ? 1 : 0;
      }
    lignes += sombres > 10 ? 1 : 0;
  }
  return lignes;
}

TEST_F(Acceptance, TheStaffInstrumentDialogShowsTheBankAndTheViolinIsSaved) {
  Seance s;
  // The desktop's opener: a stand-in that writes down the address it is given.
  testsupport::TempFolder programmes;
  const std::string ouverts = programmes.Sub("opened.txt");
  ASSERT_TRUE(testsupport::WriteFileText(programmes.Sub("xdg-open"), "#!/bin/sh\necho \"$1\" >> " + ouverts + "\n"));
  fs::permissions(programmes.Sub("xdg-open"), fs::perms::owner_all);
  s.p.chemins = programmes.path + ":" + s.p.chemins;
  ASSERT_TRUE(s.Demarre(true)) << s.p.TexteErreurs();
  // The new score's upper staff is the current one, the staff the command works on.
  const Image avant = s.AttendStable();
  ASSERT_TRUE(s.Menu(kMenuPortees, kItemInstrumentPortee)) << "Staves > Staff instrument... opened nothing";
  const Image dialogue = s.AttendStable();
  auto [familles, sons] = BandesChoisies(avant, dialogue);
  if (familles.Vide()) s.Garde(dialogue, "instrument-dialog");
  ASSERT_FALSE(familles.Vide()) << "no selected row in both lists";
  // Page 2000 with the piano chosen: the first family and the first sound of the bank's eight
  // pianos.
  const int haut = familles.haut;
  EXPECT_EQ(sons.haut, haut) << "the sound row chosen is not the list's first";
  EXPECT_NEAR(familles.bas - familles.haut + 1, kHauteurLigne, 1);
  EXPECT_EQ(LignesEcrites(dialogue, sons, haut), 8) << "the piano family of the bank holds 8 sounds";
  const int x0 = familles.gauche - kGaucheFamilles, y0 = haut - kHautListes;
  EXPECT_TRUE(testsupport::MatchesGolden("acceptance/instrument_dialog_bank",
                                         testsupport::Decoupe(dialogue, x0, y0, kLargeurPage, kHauteurPage), 40, 400));

  // The strings (family 6): the violin, the first of their eight sounds, is taken.
  Image cordes;
  ASSERT_TRUE(s.Change([&] {
    testsupport::Clique(s.w, Point{static_cast<int16_t>(haut + 5 * kHauteurLigne + 8), static_cast<int16_t>(familles.gauche + 40)});
  }, &cordes));
  auto [familles2, sons2] = BandesChoisies(avant, cordes);
  ASSERT_FALSE(familles2.Vide());
  EXPECT_EQ(familles2.haut, haut + 5 * kHauteurLigne) << "the strings are not the family chosen";
  EXPECT_EQ(sons2.haut, haut) << "the violin is not the sound chosen";
  EXPECT_EQ(LignesEcrites(cordes, sons2, haut), 8);
  // The information mark at the end of the violin's row opens its page on the maker's site.
  testsupport::Clique(s.w, Point{static_cast<int16_t>(haut + 8), static_cast<int16_t>(sons2.droite - 6)});
  EXPECT_TRUE(testsupport::AttendQue([&] { return fs::exists(ouverts); })) << "no page was opened";
  EXPECT_EQ(testsupport::ReadFileText(ouverts),
            "https://www.tessaro.app/cgi-bin/instrumentinfo/instrumentinfo.pl?lang=EN&id=4000\n");
  s.AttendStable();
  s.Touche("Return");
  testsupport::AttendQue([&] { return BandesChoisies(avant, s.Ecran()).first.Vide(); });

  const std::string chemin = s.SauveSous("violon");
  ASSERT_FALSE(chemin.empty()) << "the score was not saved";
  s.Quitte();
  bool lu = testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    PartitionHandle score = d->currentScore;
    PorteeHandle premiere = (*score)->staves[0];
    const int16_t n = (*premiere)->instrumentIndex;
    ASSERT_TRUE(n >= 0 && n < (*score)->instrumentCount);
    EXPECT_EQ((*score)->instruments[n].numero, 4000);
    EXPECT_EQ((*score)->instruments[n].programme, 40) << "the violin's program";
  });
  EXPECT_TRUE(lu) << "the saved score could not be read";
}

}  // namespace dialogue_instrument
}  // namespace
}  // namespace acceptance
