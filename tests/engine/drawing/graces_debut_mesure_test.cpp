// An ABC tune whose measures open with grace notes, drawn in the scrolled view at 72 and 144
// dpi: read from the pixels, white stands between each bar line and its first grace, and the
// graces stay close to their bar line (the room is about their own width, not several times it).
#include "engine/CablageMoteur.h"
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ObservateursMoteur.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/Editing.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/Vues.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Document.h"
#include "engine/stream/FluxMemoire.h"
#include "formats/abc/FichiersAbc.h"
#include "support/PartitionGravee.h"
#include "support/ScorePixels.h"
#include "support/TempFolder.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

class GracesDebutMesure : public ::testing::Test {
 protected:
  testsupport::TempFolder dir;
  DocumentPartition* doc = nullptr;
  ObservateursModele observateurs{};
  void SetUp() override {
    CableSymbolesPortee();
    CableLigatures();
    CableDessinPortee();
    observateurs = Observateurs();
    ObservateursModele t = observateurs;
    RemplitObservateursMoteur(&t);
    InstalleObservateurs(t);
    ResetServicesDialogues();
    SetChoixMorceauAbc(nullptr);
    doc = NouvelEnregistrementDocument();
    ASSERT_NE(doc, nullptr);
  }
  void TearDown() override {
    if (doc != nullptr) {
      while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
      LibereChampsFichierDocument(&doc->fichier);
      LibereVuesDocument(doc);
      IxelDisposePtr(reinterpret_cast<Ptr>(doc));
    }
    InstalleObservateurs(observateurs);
    ResetServicesDialogues();
    InstalleRappelsSymbolesPortee(RappelsSymbolesPortee{});
    InstalleRappelsLigatures(RappelsLigatures{});
    InstalleRappelsDessinPortee(RappelsDessinPortee{});
    SetZoomResolution(72);
  }
  bool Importe(const std::string& text) {
    std::snprintf(doc->path, sizeof doc->path, "%s/tune.abc", dir.path.c_str());
    OuvreFluxTampon(text.data(), static_cast<int32_t>(text.size()));
    const bool ok = LibereDataPartie(doc, -1, nullptr);
    RestaureFlux();
    return ok;
  }
  testsupport::Image Dessine(int16_t dpi) {
    const int16_t w = static_cast<int16_t>(1100 * dpi / 72), h = static_cast<int16_t>(160 * dpi / 72);
    drawingtest::WhitePort port(w, h);
    testsupport::PrepareVueDefilee(doc, dpi, w, h);
    const Rect tout{0, 0, h, w};
    DrawScoreView(doc, port.get(), &tout);
    return testsupport::ImageOf32(port->drawBase, w, h, port->rowBytes);
  }
};

// Bar lines: columns inked from the staff's top line to its bottom line and not beyond (stems
// reach past one of them), each run of columns given once by its rightmost column.
std::vector<int> Barres(const testsupport::DarkMask& m, const testsupport::PixelStaff& s) {
  std::vector<int> r;
  const int haut = static_cast<int>(std::lround(s.lines[0])), bas = static_cast<int>(std::lround(s.lines[4]));
  const int marge = std::max(2, static_cast<int>(s.space / 3));
  bool avant = false;
  for (int x = s.left; x <= s.right + 1; ++x) {
    bool barre = x <= s.right && !m.At(x, haut - marge) && !m.At(x, bas + marge);
    for (int y = haut; y <= bas && barre; ++y) barre = m.At(x, y);
    if (avant && !barre) r.push_back(x - 1);
    avant = barre;
  }
  return r;
}

// White columns right of the bar line ending at x, within the staff's height, the staff lines
// not counted: how far the first ink of the measure lies from the bar line.
int BlancApresBarre(const testsupport::DarkMask& m, const testsupport::PixelStaff& s, int x) {
  int blanc = 0;
  for (++x; x <= s.right; ++x, ++blanc) {
    for (int y = static_cast<int>(s.lines[0]) - 1; y <= static_cast<int>(s.lines[4]) + 1; ++y) {
      bool ligne = false;
      for (double l : s.lines) ligne = ligne || std::fabs(y - l) <= 0.75;
      if (!ligne && m.At(x, y)) return blanc;
    }
  }
  return blanc;
}

TEST_F(GracesDebutMesure, GracesOpeningAMeasureStandClearOfTheBarLineAndCloseToIt) {
  // Measure 1 opens with a plain note; 2 with three graces, 3 with one, 4 with two in a chord,
  // 5 with two before a sharpened note.
  ASSERT_TRUE(Importe("X:1\nT:Graces\nM:2/4\nL:1/8\nK:C\nc2 B2|{dcB}A2 G2|{c}B2 A2|{[ce]}d2 c2|{BA}^c2 d2|\n"));
  ASSERT_NE(doc->currentScore, nullptr);
  for (int16_t dpi : {72, 144}) {
    SCOPED_TRACE(dpi);
    const testsupport::Image image = Dessine(dpi);
    const std::vector<testsupport::PixelStaff> staves = testsupport::FindPixelStaves(image);
    ASSERT_EQ(staves.size(), 1u);
    const testsupport::PixelStaff& s = staves[0];
    const testsupport::DarkMask m = testsupport::MakeDarkMask(image);
    const std::vector<int> barres = Barres(m, s);
    // The bar lines after measures 1 to 5, then the empty measures the view shows after them.
    ASSERT_GE(barres.size(), 5u);
    for (size_t k = 0; k < 4; ++k) {
      const int blanc = BlancApresBarre(m, s, barres[k]);
      EXPECT_GE(blanc, 0.4 * s.space) << "measure " << k + 2 << " at x " << barres[k];
      EXPECT_LE(blanc, 1.5 * s.space) << "measure " << k + 2 << " at x " << barres[k];
    }
  }
}

}  // namespace
