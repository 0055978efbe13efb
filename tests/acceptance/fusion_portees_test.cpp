// A script from the Scripts menu merges the two staves of a piano score: the left hand's notes
// are drawn at their own pitches under the kept treble clef, and the saved file keeps the layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>

#include "acceptance/Seance.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/ReglagesPortee.h"
#include "support/FilesAndPrograms.h"
#include "support/PartitionPiano.h"

namespace acceptance {
namespace {

// How many heads stand on each step of the staff (0 its bottom line).
std::map<int, int> TetesParEtape(const std::vector<PixelHead>& heads, int staff) {
  std::map<int, int> n;
  for (const PixelHead& h : heads)
    if (h.staff == staff) ++n[h.step];
  return n;
}

TEST_F(Acceptance, MergingThePianoStavesDrawsTheLeftHandAtItsPitchesOnTheTrebleStaff) {
  Seance s;
  const std::string chemin = s.travail.path + "/Fusion.mus";
  ASSERT_TRUE(testsupport::EcritPartitionPiano(chemin, 4));
  EcritScriptUtilisateur(s, "Merge", "FrontScore().FirstStaff.MergeWithNext()\n");
  const Image avant = OuvreEtAgrandit(s, chemin);
  ASSERT_GT(avant.width, 0) << s.p.TexteErreurs();
  ASSERT_EQ(Portees(avant).size(), 2u) << "the piano score's two staves";

  ASSERT_TRUE(LanceScriptMenu(s, "Merge")) << "the script did not run from the Scripts menu";
  const Image ecran = s.Ecarte();
  s.Garde(ecran, "merged-staves");

  // The left hand is the inactive layer, drawn in grey: a lighter threshold keeps the lines
  // whole where its stems cross them, and its grey taken as ink around the staff finds its heads.
  const std::vector<PixelStaff> portees = Portees(ecran, 0, 200);
  ASSERT_EQ(portees.size(), 1u) << "one staff holds both hands";
  Image encre = ecran;
  const int marge = static_cast<int>(8 * portees[0].space);
  const int haut = std::max(0, static_cast<int>(portees[0].Top()) - marge);
  const int bas = std::min(encre.height, static_cast<int>(portees[0].Bottom()) + marge);
  for (int y = haut; y < bas; ++y)
    for (int x = 0; x < encre.width; ++x) {
      uint32_t& px = encre.pixels[static_cast<size_t>(y) * encre.width + x];
      if (((px >> 16) & 0xff) <= 215 && ((px >> 8) & 0xff) <= 215 && (px & 0xff) <= 215) px &= 0xff000000;
    }
  const std::vector<PixelHead> tetes = testsupport::FindPixelHeads(encre, portees, portees[0].left + 6 * static_cast<int>(portees[0].space));
  // Right hand C5 D5 E5 F5 and left hand C3 D3 E3 F3 under the treble clef (E4 on the bottom
  // line), four bars of each.
  const std::map<int, int> attendues{{-9, 4}, {-8, 4}, {-7, 4}, {-6, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 4}};
  EXPECT_EQ(TetesParEtape(tetes, 0), attendues);

  const auto date = fs::last_write_time(chemin);
  s.Touche("ctrl+s");
  EXPECT_TRUE(testsupport::AttendQue([&] { return fs::last_write_time(chemin) != date; })) << "Ctrl+S wrote nothing";
  s.AttendStable();
  s.Quitte();
  EXPECT_EQ(s.p.status, 0) << s.p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(s.p.TexteErreurs())) << s.p.TexteErreurs();
  const bool lu = testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    PartitionHandle score = d->currentScore;
    ASSERT_GE((*score)->staffCount, 2);
    PorteeHandle droite = (*score)->staves[0], gauche = (*score)->staves[1];
    EXPECT_EQ((*droite)->joinToNext, 1);
    EXPECT_EQ((*droite)->groupRole, 2);
    EXPECT_EQ((*gauche)->groupRole, 1);
    ClefRecord c{};
    GetClefPortee(gauche, 0, &c);
    EXPECT_EQ(c.type, 1) << "the left hand under the treble clef";
  });
  EXPECT_TRUE(lu) << "the saved file does not read";
}

}  // namespace
}  // namespace acceptance
