// The same score laid out and drawn for an output at 72, 144, 300 and 600 dpi: its systems break
// at the same measures, its stems, read from the pixels, keep their length in staff spaces and a
// dynamic below the staff stays as far below it.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/layout/DessinPages.h"
#include "engine/layout/Impression.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/links/NiveauxNuances.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stafftypes/Ligatures.h"
#include "support/PartitionGravee.h"
#include "support/ScorePixels.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "tests/engine/drawing/PagesFixture.h"

namespace {

// Quarter notes over 40 bars of one treble staff: a ledger line below, notes within the staff
// and two ledger lines above, on A4 with margins.
class ResolutionPages : public drawingtest::PagesFixture {
 protected:
  DocumentPartition* doc = nullptr;
  static constexpr int kNotes[8] = {60, 62, 64, 65, 67, 81, 84, 57};
  void SetUp() override {
    InstallePages();
    PartitionHandle score = nullptr;
    doc = testsupport::NouveauDocumentMesures(40, &score);
    ASSERT_NE(score, nullptr);
    SetSignatureMesure(score, 0, 4, 4);
    PorteeHandle sol = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
    ASSERT_NE(sol, nullptr);
    SetReglagePorteeMesure(sol, 0, nullptr, nullptr, ReglageClef | ReglageSignature, 0, -1);
    std::vector<testsupport::NoteGravee> notes;
    for (int i = 0; i < 160; i++) notes.push_back({kNotes[i % 8], testsupport::kNoire});
    testsupport::AjouteNotesGravees(sol, notes);
    // An f in bar 2, 20 to 40 points below the staff's base line.
    const int32_t k = AjouteNuance(sol);
    ASSERT_GE(k, 0);
    NuanceRecord& f = *GetNuance(sol, k);
    InitNuance(&f, 8);
    f.AreaLeft = 4 * testsupport::kNoire;
    f.AreaRight = 5 * testsupport::kNoire;
    f.AreaTop = 20;
    f.AreaBottom = 40;
    ReprendCalculs(score);
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
    HampesAutoPartition(score);
    PapierA4AvecMarges(doc);
    MetEnPageDocument(doc, false, false);
  }
  void TearDown() override {
    if (doc != nullptr) {
      LibereMiseEnPage(doc->currentScore);
      testsupport::LiberePartitionGravee(doc);
    }
    RetirePages();
  }
  // The first measure of every system, page by page.
  std::vector<std::vector<int>> Systemes() {
    PartitionHandle score = doc->currentScore;
    std::vector<std::vector<int>> pages;
    for (int32_t p = 0; p < NbEntreesTablePages(score); p++) {
      pages.emplace_back();
      for (int32_t i = 0; i < NbItemsPage(score, p); i++)
        if (const ItemMiseEnPage* it = GetItemPage(score, p, i); it->kind == ItemSysteme)
          pages.back().push_back(it->firstMeasure);
    }
    return pages;
  }
};

// Staff step in a treble clef: half spaces above the bottom line (E4).
int Pas(int pitch) {
  static const int degre[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
  return (pitch / 12) * 7 + degre[pitch % 12] - (5 * 7 + 2);
}

TEST_F(ResolutionPages, SystemsStemsAndDynamicsDoNotDependOnTheResolution) {
  std::vector<std::vector<int>> systemes72;
  double nuance72 = 0;
  for (int16_t dpi : {72, 144, 300, 600}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    const InfoPapier papier{0, dpi, dpi,
                            Rect{0, 0, static_cast<int16_t>(806 * dpi / 72), static_cast<int16_t>(559 * dpi / 72)}};
    const int32_t n = DessinePageVueImprimee(doc, nullptr, nullptr, 9999, 9999, 0, &papier);
    ASSERT_LT(n, -1);
    if (dpi == 72) systemes72 = Systemes();
    EXPECT_EQ(Systemes(), systemes72);

    // The page's top third holds the first systems.
    const int16_t w = papier.paper.right, h = static_cast<int16_t>(papier.paper.bottom / 3);
    drawingtest::WhitePort port(w, h);
    ASSERT_NE(DessinePageVueImprimee(doc, nullptr, nullptr, 1, 1, static_cast<int16_t>(-n), &papier), 0);
    const testsupport::Image image = testsupport::ImageOf32(port->drawBase, w, h, port->rowBytes);
    const std::vector<testsupport::PixelStaff> staves = testsupport::FindPixelStaves(image);
    ASSERT_FALSE(staves.empty());
    EXPECT_NEAR(staves[0].space, 6.0 * dpi / 72, 1.0);
    // The first system's notes, after its clef and time signature.
    std::vector<testsupport::PixelHead> heads =
        testsupport::FindPixelHeads(image, staves, staves[0].left + static_cast<int>(5 * staves[0].space));
    heads.erase(std::remove_if(heads.begin(), heads.end(), [](const testsupport::PixelHead& t) { return t.staff != 0; }),
                heads.end());
    ASSERT_GE(heads.size(), 8u);
    for (size_t i = 0; i < 8; i++) {
      const int pas = Pas(kNotes[i]);
      SCOPED_TRACE("pitch " + std::to_string(kNotes[i]));
      EXPECT_EQ(heads[i].step, pas);
      EXPECT_EQ(heads[i].stem, pas < 4 ? 1 : -1);
      // 21 stem units of 6.2 to the space, or to the middle line.
      EXPECT_NEAR(heads[i].stemSpaces, std::max(21 / 6.2, std::abs(pas - 4) / 2.0), 0.4);
    }
    // The f's top, in spaces below the bottom line: the first ink under the ledger lines, in bar 2.
    const testsupport::PixelStaff& st = staves[0];
    const int x0 = heads[3].right + static_cast<int>(st.space), x1 = heads[5].left;
    double haut = -1;
    for (int y = static_cast<int>(st.Bottom() + 2.5 * st.space); y < h && haut < 0; ++y)
      for (int x = x0; x < x1 && haut < 0; ++x)
        if (testsupport::IsDarkPixel(image.pixels[static_cast<size_t>(y) * w + x])) haut = (y - st.Bottom()) / st.space;
    ASSERT_GT(haut, 0) << "no dynamic drawn below the staff";
    if (dpi == 72) nuance72 = haut;
    EXPECT_NEAR(haut, nuance72, 0.4);
  }
}

}  // namespace
