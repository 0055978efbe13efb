// A script from the Scripts menu merges the piano staves and shows the voices in colours: each
// hand's heads take its voice colour on the screen.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "acceptance/Seance.h"
#include "support/FilesAndPrograms.h"
#include "support/PartitionPiano.h"

namespace acceptance {
namespace {

// Pixels of a head's middle row in the given colour (0xRRGGBB).
int PixelsCouleur(const Image& image, const PixelHead& h, uint32_t rgb) {
  int n = 0;
  const int y = static_cast<int>(h.cy);
  for (int x = h.left; x <= h.right; ++x)
    if ((image.At(x, y) & 0xFFFFFF) == rgb) ++n;
  return n;
}

TEST_F(Acceptance, ColouredVoicesDrawEachMergedStaffInItsVoiceColour) {
  Seance s;
  const std::string chemin = s.travail.path + "/Voix.mus";
  ASSERT_TRUE(testsupport::EcritPartitionPiano(chemin, 4));
  const std::string dossier = s.p.home.path + "/Vorlane Documents/Settings/Scripts";
  fs::create_directories(dossier);
  std::ofstream(dossier + "/Voices.vos") << "s = FrontScore()\ns.FirstStaff.MergeWithNext()\ns.IsColoredMultiVoices = 1\n";
  const Image avant = OuvreEtAgrandit(s, chemin);
  ASSERT_GT(avant.width, 0) << s.p.TexteErreurs();

  Point titre{}, point{};
  ASSERT_TRUE(PointPremierScript(static_cast<int16_t>(s.a.width), "Voices", &titre, &point));
  ASSERT_TRUE(s.OuvreMenuBarre(titre)) << "the Scripts menu did not open";
  ASSERT_TRUE(s.Change([&] { testsupport::Clique(s.w, point); })) << "the script changed nothing on the screen";
  const Image ecran = s.Ecarte();
  s.Garde(ecran, "coloured-voices");

  const std::vector<PixelStaff> portees = Portees(ecran, 0, 200);
  ASSERT_EQ(portees.size(), 1u) << "one staff holds both hands";
  const std::vector<PixelHead> tetes =
      testsupport::FindPixelHeads(ecran, portees, portees[0].left + 6 * static_cast<int>(portees[0].space));
  // The shipped voice colours: palette 235 (blue) for the right hand, 35 (red) for the left.
  int droite = 0, gauche = 0;
  for (const PixelHead& h : tetes) {
    SCOPED_TRACE(h.step);
    const bool haut = h.step >= 0;
    const int voulus = PixelsCouleur(ecran, h, haut ? 0x0000EEu : 0xFF0000u);
    EXPECT_GT(voulus * 2, h.right - h.left + 1) << "a head not in its voice's colour";
    EXPECT_EQ(PixelsCouleur(ecran, h, 0x000000u), 0) << "a black pixel on a coloured head";
    ++(haut ? droite : gauche);
  }
  EXPECT_EQ(droite, 16);
  // The left hand's heads between ledger lines join them for the detector: those on them count.
  EXPECT_GE(gauche, 8);
  s.QuitteSansSauver();
  EXPECT_EQ(s.p.status, 0) << s.p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(s.p.TexteErreurs())) << s.p.TexteErreurs();
}

}  // namespace
}  // namespace acceptance
