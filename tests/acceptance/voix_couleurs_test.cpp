// A script from the Scripts menu merges the piano staves and shows the voices in colours: each
// hand's heads take its voice colour on the screen, while pages exported as pictures stay black
// until the script also asks for the voices printed in colours.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "acceptance/Exports.h"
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

// Heads of a page exported as a picture: how many are mostly blue above the staff's middle and
// red below, and how many hold no colour at all.
struct TetesPage {
  int bleues = 0, rouges = 0, noires = 0, total = 0;
};

TetesPage TetesExportees(const std::string& png) {
  TetesPage t;
  Image page;
  if (!testsupport::ReadPng(png, &page)) return t;
  const std::vector<PixelStaff> portees = Portees(page, 200, 200);
  if (portees.empty()) return t;
  for (const PixelHead& h : testsupport::FindPixelHeads(page, portees, portees[0].left + 6 * static_cast<int>(portees[0].space))) {
    int bleu = 0, rouge = 0, noir = 0;
    for (int y = h.top; y <= h.bottom; ++y)
      for (int x = h.left; x <= h.right; ++x) {
        const uint32_t p = page.At(x, y);
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (r + g + b > 3 * 150) continue;
        bleu += b > 150 && r < 90 && g < 90;
        rouge += r > 150 && g < 90 && b < 90;
        noir += std::abs(r - g) < 30 && std::abs(g - b) < 30;
      }
    // Staff and ledger lines cross the heads in black.
    ++t.total;
    if (bleu + rouge == 0 && noir > 0) ++t.noires;
    else if (bleu > 2 * (rouge + 1) && bleu * 3 > noir && h.step >= 0) ++t.bleues;
    else if (rouge > 2 * (bleu + 1) && rouge * 3 > noir && h.step < 0) ++t.rouges;
  }
  return t;
}

TEST_F(Acceptance, ColouredVoicesDrawEachMergedStaffInItsVoiceColour) {
  Seance s;
  const std::string chemin = s.travail.path + "/Voix.mus";
  ASSERT_TRUE(testsupport::EcritPartitionPiano(chemin, 4));
  EcritScriptUtilisateur(s, "Voices", "s = FrontScore()\ns.FirstStaff.MergeWithNext()\ns.IsColoredMultiVoices = 1\n");
  const Image avant = OuvreEtAgrandit(s, chemin);
  ASSERT_GT(avant.width, 0) << s.p.TexteErreurs();

  ASSERT_TRUE(LanceScriptMenu(s, "Voices")) << "the script did not run from the Scripts menu";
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

  // Pages as pictures (Ctrl+Shift+X) keep their voices black.
  Image vu;
  ASSERT_GE(OuvreExport(s, &vu).h, 0) << "no export dialog";
  const std::string noir = ExportePages(s, "noir.png", "noir-1.png");
  ASSERT_FALSE(noir.empty()) << s.p.TexteErreurs();
  const TetesPage n = TetesExportees(noir);
  EXPECT_GE(n.total, 24);
  EXPECT_EQ(n.noires, n.total);

  // Printed in colours too: the same script file, run again, sets the second bit.
  EcritScriptUtilisateur(s, "Voices", "FrontScore().IsPrintedColoredMultiVoices = 1\n");
  Point titre{}, point{};
  ASSERT_TRUE(PointPremierScript(static_cast<int16_t>(s.a.width), "Voices", &titre, &point));
  ASSERT_TRUE(s.OuvreMenuBarre(titre)) << "the Scripts menu did not open";
  testsupport::Clique(s.w, point);
  s.AttendStable();
  ASSERT_GE(OuvreExport(s, &vu).h, 0) << "no export dialog";
  const std::string couleur = ExportePages(s, "couleur.png", "couleur-1.png");
  ASSERT_FALSE(couleur.empty()) << s.p.TexteErreurs();
  const TetesPage c = TetesExportees(couleur);
  if (c.bleues + c.rouges != c.total) fs::copy_file(couleur, testsupport::BinaryDir() + "/acceptance-coloured-voices-page.png", fs::copy_options::overwrite_existing);
  EXPECT_EQ(c.total, n.total);
  // Every head the detector finds on the page, most of each hand's sixteen.
  EXPECT_GE(c.bleues, 12);
  EXPECT_GE(c.rouges, 8);
  EXPECT_EQ(c.bleues + c.rouges, c.total);
  s.QuitteSansSauver();
  EXPECT_EQ(s.p.status, 0) << s.p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(s.p.TexteErreurs())) << s.p.TexteErreurs();
}

}  // namespace
}  // namespace acceptance
