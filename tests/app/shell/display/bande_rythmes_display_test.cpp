// The real program shows the rhythm band above the staves of a score that has rhythms: the
// range's cells in the band's fill colour, absent when the score hides the band.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstring>
#include <string>

#include "engine/chords/Chords.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/links/Plages.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "support/Display.h"
#include "support/ProgrammeTessaro.h"
#include "toolkit/drawing/IxelPalette.h"

namespace {

using testsupport::Image;
using testsupport::Pause;

// One staff of four measures, the rhythm "Rock" over measures 0 to 3 of the band.
void EcritPartitionRythmes(const std::string& path, bool shown) {
  PorteeHandle staff = nullptr;
  DocumentPartition* d = testsupport::NouveauDocumentUnePortee(4, &staff);
  ASSERT_NE(d, nullptr);
  PartitionHandle score = d->currentScore;
  const int16_t k = AjouteRythme(score, 0);
  ASSERT_GE(k, 0);
  std::strcpy(GetRythme(score, k)->name, "Rock");
  GetRythme(score, k)->values[0] = 2;
  ASSERT_NE((*score)->rangeList1, nullptr);
  ASSERT_GE(AjoutePlage((*score)->rangeList1, -1, 0, 0, 3, k), 0);
  d->fichier.IsRythmMatrixDisplayed = shown ? 1 : 0;
  EXPECT_TRUE(testsupport::EcritEtLibereDocument(path, d));
}

// The pixels of the window in the colour, and the leftmost column holding one.
int NbPixels(const Image& image, uint32_t rgb, int* gauche = nullptr) {
  int n = 0;
  if (gauche) *gauche = image.width;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if ((image.At(x, y) & 0xFFFFFF) == rgb) {
        ++n;
        if (gauche && x < *gauche) *gauche = x;
      }
  return n;
}

// The window of the program opened on the file, captured once its drawing has settled.
Image CaptureAvec(const std::string& path, std::string* erreurs) {
  testsupport::Programme p;
  p.vueDefilee = true;
  p.Prepare();
  testsupport::TempFolder dossier;
  p.CopieDans(dossier.path);
  p.Lance({path});
  Window w = p.Fenetre();
  if (w == 0) {
    *erreurs = p.TexteErreurs();
    return {};
  }
  p.AttendFinDemarrage();
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  XWindowAttributes a{};
  XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a);
  auto ecran = [&] { return testsupport::Capture(w, 0, 0, a.width, a.height); };
  testsupport::AttendStable(ecran, 300);
  Image image = ecran();
  *erreurs = p.TexteErreurs();
  return image;
}

class BandeRythmesDisplay : public testsupport::ProgrammeSousX {};

}  // namespace

TEST_F(BandeRythmesDisplay, AScoreWithRhythmsShowsItsRangesInTheBand) {
  testsupport::TempFolder dossier;
  const std::string montre = dossier.path + "/Rythmes.vor", cache = dossier.path + "/SansBande.vor";
  EcritPartitionRythmes(montre, true);
  EcritPartitionRythmes(cache, false);
  RGBColor c{};
  GetColorByIndex(36, &c);  // the band's fill colour
  const uint32_t remplissage = (uint32_t{c.red} >> 8) << 16 | (uint32_t{c.green} >> 8) << 8 | (c.blue >> 8);
  ASSERT_NE(remplissage, 0xFFFFFFu);
  std::string erreurs;
  const Image avec = CaptureAvec(montre, &erreurs);
  ASSERT_GT(avec.width, 0) << erreurs;
  EXPECT_TRUE(testsupport::SansRapportSanitizer(erreurs)) << erreurs;
  const Image sans = CaptureAvec(cache, &erreurs);
  ASSERT_GT(sans.width, 0) << erreurs;
  // Four measure cells of about 10 rows each, whatever the zoom, right of the band's header
  // column (under the measures, not from the window's edge).
  int gauche = 0;
  EXPECT_GT(NbPixels(avec, remplissage, &gauche), 4 * 10 * 30);
  EXPECT_GT(gauche, 40);
  EXPECT_LT(NbPixels(sans, remplissage), 50);
  if (HasFailure()) testsupport::WritePng(testsupport::BinaryDir() + "/bande_rythmes_actual.png", avec);
}
