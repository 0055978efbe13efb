// A score whose first system is made taller by a local height on its first bar, in the real
// program's page view: that system's staves stand further apart than the next system's; the
// layout adjustments dialog clears the height, the page is laid out again with even systems,
// the saved file keeps no height, and undo brings the taller system back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "acceptance/Seance.h"
#include "engine/utils/EngineUtils.h"
#include "engine/score/Clef.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "support/PartitionPiano.h"
#include "support/ScorePixels.h"

namespace acceptance {
namespace {

namespace fs = std::filesystem;

// Score > Page display > Layout adjustments...
constexpr int16_t kRangeeAffichage = 2, kMenuAffichage = 151, kItemAjustements = 34;
constexpr int16_t kMesuresMetriques = 24, kHauteurLocale = 60;

bool EcritPartitionMetriques(const std::string& path) {
  PartitionHandle score = nullptr;
  DocumentPartition* doc = testsupport::NouveauDocumentMesures(kMesuresMetriques, &score);
  if (score == nullptr) return false;
  InitReglagesPageDocument(doc);
  SetSignaturePartition(score, 4, 4);
  PorteeHandle haut = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  PorteeHandle bas = CreePorteeAvecClef(score, TypePorteeNotation, ClefFa, false);
  if (haut == nullptr || bas == nullptr) return false;
  for (int m = 0; m < kMesuresMetriques; ++m)
    for (int k = 0; k < 4; ++k) {
      testsupport::AjouteNotesGravees(haut, {{67 + k, kNoire}});
      testsupport::AjouteNotesGravees(bas, {{48 + k, kNoire}});
    }
  // The upper staff's line is taller on the system that holds the first bar.
  if (!SetMeasureEventValue(haut, 'H', 0, 0, kHauteurLocale)) return false;
  ReprendCalculs(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  return testsupport::EcritEtLibereDocument(path, doc);
}

int NbHauteursLocales(const std::string& path) {
  int n = -1;
  EXPECT_TRUE(testsupport::AvecDocumentDuFichier(path, [&](DocumentPartition* d) {
    PartitionHandle score = d->currentScore;
    n = 0;
    for (int16_t i = 0; i < (*score)->staffCount; ++i)
      for (int16_t m = 0; m < (*score)->measureCount; ++m) n += GetMeasureEventValue((*score)->staves[i], 'H', m, m) != 0;
  }));
  return n;
}

// The gaps between the two staves of the first two systems of the first page (pixels), from
// the staves found top to bottom left of that page's right edge; false when fewer than four
// staves show there.
bool EcartsSystemes(const Image& image, double* premier, double* second, double* interligne) {
  std::vector<PixelStaff> p = Portees(image, image.width / 8);
  if (p.empty()) return false;
  const PixelStaff gauche = *std::min_element(p.begin(), p.end(), [](const PixelStaff& a, const PixelStaff& b) { return a.left < b.left; });
  std::erase_if(p, [&](const PixelStaff& s) { return s.left >= gauche.right; });
  std::sort(p.begin(), p.end(), [](const PixelStaff& a, const PixelStaff& b) { return a.Top() < b.Top(); });
  if (p.size() < 4) return false;
  *premier = p[1].Top() - p[0].Bottom();
  *second = p[3].Top() - p[2].Bottom();
  *interligne = p[0].space;
  return true;
}

bool EnregistreMetriques(Seance& s, const std::string& path) {
  const auto avant = fs::last_write_time(path);
  s.Touche("ctrl+s");
  const bool ecrit = testsupport::AttendQue([&] { return fs::last_write_time(path) != avant; });
  s.AttendStable(2000);
  return ecrit;
}

TEST_F(Acceptance, ALocalHeightLaysItsSystemOutTallerUntilTheLayoutAdjustmentsClearIt) {
  Seance s;
  const std::string chemin = s.travail.path + "/Metriques.mus";
  ASSERT_TRUE(EcritPartitionMetriques(chemin));
  ASSERT_EQ(NbHauteursLocales(chemin), 1);
  ASSERT_TRUE(s.Demarre(true, {chemin})) << s.p.TexteErreurs();
  // The file opens in the page view.
  const Image page = s.AttendStable();
  double premier = 0, second = 0, interligne = 0;
  if (!EcartsSystemes(page, &premier, &second, &interligne)) {
    s.Garde(page, "page");
    FAIL() << "the page view shows fewer than two systems";
  }
  // 60 points are fifteen staff spaces of a 4-point space; the page view shows them smaller.
  EXPECT_GT(premier - second, 3 * interligne) << "first gap " << premier << ", second " << second;
  if (HasFailure()) s.Garde(page, "systeme-haut");

  // The dialog ticks the kinds the score holds: OK clears them.
  ASSERT_TRUE(s.SousMenu(kMenuPartition, kRangeeAffichage, kMenuAffichage, kItemAjustements))
      << "Layout adjustments... opened nothing";
  s.AttendStable();
  Image efface;
  ASSERT_TRUE(s.Change([&] { s.Touche("Return"); }, &efface)) << "Return left the dialog open";
  efface = s.AttendStable();
  double p2 = 0, s2 = 0, i2 = 0;
  ASSERT_TRUE(EcartsSystemes(efface, &p2, &s2, &i2));
  EXPECT_LE(std::abs(p2 - s2), 2.0) << "first gap " << p2 << ", second " << s2;
  if (HasFailure()) s.Garde(efface, "systemes-egaux");
  ASSERT_TRUE(EnregistreMetriques(s, chemin)) << "Ctrl+S wrote nothing";
  EXPECT_EQ(NbHauteursLocales(chemin), 0);

  // Undo: the taller first system again.
  s.Touche("ctrl+z");
  const Image defait = s.AttendStable(3000);
  double p3 = 0, s3 = 0, i3 = 0;
  ASSERT_TRUE(EcartsSystemes(defait, &p3, &s3, &i3));
  EXPECT_NEAR(p3 - s3, premier - second, 2.0);
  if (HasFailure()) s.Garde(defait, "defait");
  s.QuitteSansSauver();
}

}  // namespace
}  // namespace acceptance
