// The engraved test score (a voice over a piano grand staff joined by a brace) laid out on A4
// pages with a title, a composer, a header "$T" and a footer "$P/$N": page 1 rendered for an
// output (view mode 2) at 144 dpi into a 32-bit offscreen, and the page view of a window at 72
// and 144 dpi, against their golden images (engraved_page_<dpi>.png, engraved_view_<dpi>.png);
// and the score printed to an EPS file, its first page turned into a PNG by ghostscript,
// against engraved_print_72.png at a looser tolerance. TESSARO_KEEP_PAGE=<file> keeps the
// rendered page as a PNG. Read from the rendered page's pixels: the lyrics of the first two
// systems stand under the voice staff, each word under a note and within its system.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/ObservateursMoteur.h"
#include "app/shell/Shell.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/AjustementPages.h"
#include "engine/layout/DessinPages.h"
#include "engine/layout/Impression.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/VuePage.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/MargesPage.h"
#include "engine/score/Document.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Portee.h"
#include "engine/score/Recalcul.h"
#include "engine/utils/EngineUtils.h"
#include "dialogs/printing/Impression.h"
#include "support/EnregistrementEps.h"
#include "support/FilesAndPrograms.h"
#include "support/GoldenImage.h"
#include "support/PartitionGravee.h"
#include "support/ScorePixels.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "tests/engine/drawing/PagesFixture.h"
#include "support/TempFolder.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/threads/IxelLocks.h"

namespace {

class PagesGravees : public drawingtest::PagesFixture {
 protected:
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  void SetUp() override {
    InstallePages();
    std::strcpy(Reglages().TopPageHeader.MiddleTextString, "$T");
    std::strcpy(Reglages().BottomPageHeader.MiddleTextString, "$P/$N");
    doc = testsupport::GenerePartitionGravee();
    ASSERT_NE(doc, nullptr);
    score = doc->currentScore;
    ASSERT_NE(score, nullptr);
    // Short names on the later systems; the left hand goes under the piano's name.
    std::strcpy((*(*score)->staves[0])->shortName, "V.");
    std::strcpy((*(*score)->staves[1])->shortName, "Pno.");
    (*(*score)->staves[2])->name[0] = 0;
    TitreTexte(&doc->fichier.titles[0], "Gloria", 24, 1);
    TitreTexte(&doc->fichier.titles[1], "A. Compositeur", 14, -1);
    PapierA4(doc);
    // As the staff settings do once a name changed: the indents make room for the names.
    RappelsAjustementPages ajustement{};
    ajustement.ecritValeurMesure = SetMeasureEventValue;
    InstalleRappelsAjustementPages(ajustement);
    MetEnPageDocument(doc, false, false);
  }
  void Dispose(int32_t mode) { PagesFixture::Dispose(score, mode); }
  // Page 1 rendered for an output at 144 dpi.
  testsupport::Image PageRendue144() {
    (*score)->resolutionV = 144;
    Dispose(2);
    const int w = 595 * 2, h = 842 * 2;
    drawingtest::WhitePort port(static_cast<int16_t>(w), static_cast<int16_t>(h));
    ResynchroniseEchellePageVue(doc, 0);
    DessinePage(doc, 1, 1, static_cast<int16_t>(NbEntreesTablePages(score)));
    return testsupport::ImageOf32(port->drawBase, w, h, port->rowBytes);
  }
  // The page view of 720 x 560 pixels with its desk, at a screen of that resolution.
  testsupport::Image VuePage(int16_t dpi) {
    SetDpiEcran(dpi);
    doc->rectVue = Rect{0, 0, 560, 720};
    doc->peindreFondBureau = 1;
    Dispose(1);
    drawingtest::WhitePort port(720, 560);
    DessineVuePage(doc);
    return testsupport::ImageOf32(port->drawBase, 720, 560, port->rowBytes);
  }
  void TearDown() override {
    InstalleRappelsAjustementPages(RappelsAjustementPages{});
    if (score != nullptr) LibereMiseEnPage(score);
    testsupport::LiberePartitionGravee(doc);
    RetirePages();
  }
};

TEST_F(PagesGravees, RenderedPageAndPageViewMatchTheirGoldens) {
  {
    const testsupport::Image image = PageRendue144();
    if (const char* garde = getenv("TESSARO_KEEP_PAGE")) testsupport::WritePng(garde, image);
    EXPECT_TRUE(testsupport::MatchesGolden("engraved_page_144", image, 40, image.width * image.height / 500));
  }
  for (int16_t dpi : {72, 144}) {
    SCOPED_TRACE(dpi);
    EXPECT_TRUE(testsupport::MatchesGolden("engraved_view_" + std::to_string(dpi), VuePage(dpi), 40, 720 * 560 / 500));
  }
}

// The dark pixels of the image's columns x0 to x1 - 1 and rows y0 to y1 - 1 (clipped to it).
int Sombres(const testsupport::Image& image, int x0, int x1, int y0, int y1) {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x)
      n += testsupport::IsDarkPixel(image.pixels[static_cast<size_t>(y) * image.width + x]);
  return n;
}

// The width of the ink left of the first staff, on its rows, between the paper's edge and the
// staff's start: its name's; 0 when there is none.
int LargeurPremierNom(const testsupport::Image& image, const Rect& papier) {
  const std::vector<testsupport::PixelStaff> staves = testsupport::FindPixelStaves(image, 300);
  if (staves.empty()) return 0;
  const testsupport::PixelStaff& p = staves.front();
  int gauche = image.width, droite = -1;
  for (int y = static_cast<int>(std::lround(p.Top())); y <= static_cast<int>(std::lround(p.Bottom())); ++y)
    for (int x = papier.left + 1; x < p.left - 2; ++x)
      if (testsupport::IsDarkPixel(image.pixels[static_cast<size_t>(y) * image.width + x]))
        gauche = std::min(gauche, x), droite = std::max(droite, x);
  return droite < 0 ? 0 : droite - gauche + 1;
}

// Every staff name, the short ones of the later systems too, lies whole on the page at every
// resolution: no ink touches the rendered page's left edge, and in the page view none lies on
// the desk left of the paper; a name twice the resolution is twice as wide, as the music is.
TEST_F(PagesGravees, StaffNamesLieWholeOnThePageAtEveryResolution) {
  const testsupport::Image page = PageRendue144();
  EXPECT_EQ(Sombres(page, 0, 2, 0, page.height), 0) << "ink cut by the rendered page's left edge";
  int largeurs[2] = {0, 0};
  for (int16_t dpi : {72, 144}) {
    SCOPED_TRACE(dpi);
    const testsupport::Image vue = VuePage(dpi);
    const Rect papier = GetEntreeMiseEnPage(score, 0)->drawnPage;
    ASSERT_GT(papier.left, 4) << "the desk left of the paper is in view";
    EXPECT_EQ(Sombres(vue, 0, papier.left, papier.top, papier.bottom), 0) << "ink on the desk left of the paper";
    largeurs[dpi / 144] = LargeurPremierNom(vue, papier);
  }
  ASSERT_GT(largeurs[0], 10) << "no name left of the first staff";
  EXPECT_NEAR(static_cast<double>(largeurs[1]) / largeurs[0], 2.0, 0.25) << largeurs[0] << " then " << largeurs[1];
}

TEST_F(PagesGravees, LyricsStandUnderTheirNotesWithinTheirSystems) {
  const testsupport::Image image = PageRendue144();
  const std::vector<testsupport::PixelStaff> staves = testsupport::FindPixelStaves(image);
  ASSERT_EQ(staves.size(), 9u);
  // Glo ri | a in ex cel on the first system, sis De o on the second.
  for (auto [system, minimum] : {std::pair{0, 6u}, {1, 3u}}) {
    SCOPED_TRACE(system);
    const testsupport::PixelStaff& voix = staves[static_cast<size_t>(3 * system)];
    const std::vector<testsupport::PixelWord> mots =
        testsupport::FindPixelWordsBetween(image, voix, staves[static_cast<size_t>(3 * system + 1)]);
    EXPECT_GE(mots.size(), minimum);
    const std::vector<int> traits = testsupport::FindPixelStrokes(image, voix, 2.5);
    for (const testsupport::PixelWord& m : mots) {
      int proche = 1 << 20;
      for (int x : traits) proche = std::min(proche, std::abs(x - m.left));
      EXPECT_LE(proche, 1.6 * voix.space) << "word at x " << m.left;
      EXPECT_LT(m.right, voix.right) << "word at x " << m.left;
    }
  }
}

// Whether the column x is dark from y0 to y1, one pixel either side allowed.
bool ColonneSombre(const testsupport::Image& image, int x, int y0, int y1) {
  for (int y = y0; y <= y1; ++y) {
    bool sombre = false;
    for (int dx = -1; dx <= 1 && !sombre; ++dx)
      sombre = testsupport::IsDarkPixel(image.pixels[static_cast<size_t>(y) * image.width + x + dx]);
    if (!sombre) return false;
  }
  return true;
}

// The bar lines of a staff: columns dark from its top to its bottom line, right of its
// clef, key and time signatures (which fill the staff's height).
std::vector<int> BarresPortee(const testsupport::Image& image, const testsupport::PixelStaff& p) {
  std::vector<int> barres;
  const int y0 = static_cast<int>(std::lround(p.Top())), y1 = static_cast<int>(std::lround(p.Bottom()));
  for (int x = p.left + static_cast<int>(12 * p.space); x < p.right - 2; ++x)
    if (ColonneSombre(image, x, y0, y1) && (barres.empty() || x - barres.back() > 3)) barres.push_back(x);
  return barres;
}

// The columns that cross both staves: their bar lines (a stem crosses only one).
std::vector<int> BarresCommunes(const testsupport::Image& image, const testsupport::PixelStaff& a,
                                const testsupport::PixelStaff& b) {
  std::vector<int> communes;
  const std::vector<int> dessous = BarresPortee(image, b);
  for (int x : BarresPortee(image, a))
    for (int y : dessous)
      if (std::abs(x - y) <= 1) communes.push_back(x);
  return communes;
}

int Arrondi(double v) { return static_cast<int>(std::lround(v)); }

// In the page view the piano's bar lines run from the treble staff's top line through the
// bass staff's bottom line; the voice above is not in the brace: its bar lines stop at its
// own staff.
TEST_F(PagesGravees, PageViewJoinsTheGrandStaffBarLinesAndOnlyThem) {
  SetDpiEcran(72);
  doc->rectVue = Rect{0, 0, 560, 720};
  doc->peindreFondBureau = 1;
  Dispose(1);
  drawingtest::WhitePort port(720, 560);
  DessineVuePage(doc);
  const testsupport::Image image = testsupport::ImageOf32(port->drawBase, 720, 560, port->rowBytes);
  const std::vector<testsupport::PixelStaff> staves = testsupport::FindPixelStaves(image, 300);
  ASSERT_EQ(staves.size(), 6u) << "two systems of a voice and a grand staff";
  for (size_t systeme : {0u, 3u}) {
    SCOPED_TRACE(systeme / 3);
    const testsupport::PixelStaff &voix = staves[systeme], &haut = staves[systeme + 1], &bas = staves[systeme + 2];
    const std::vector<int> piano = BarresCommunes(image, haut, bas);
    ASSERT_FALSE(piano.empty()) << "no bar line found on the piano's staves";
    for (int x : piano)
      EXPECT_TRUE(ColonneSombre(image, x, Arrondi(haut.Top()), Arrondi(bas.Bottom())))
          << "the bar line at x " << x << " stops between the piano's staves";
    const std::vector<int> dessus = BarresCommunes(image, voix, haut);
    ASSERT_FALSE(dessus.empty()) << "no bar line found on the voice's staff";
    for (int x : dessus)
      EXPECT_FALSE(ColonneSombre(image, x, Arrondi(voix.Top()), Arrondi(haut.Top())))
          << "the voice's bar line at x " << x << " runs into the piano";
  }
}

TEST_F(PagesGravees, PrintedPageMatchesItsGoldenThroughGhostscript) {
  testsupport::TempFolder dossier;
  testsupport::InstalleEnregistrementEps(dossier.path, "engraved.eps");
  EnregistrementImpression* r = GetEnregistrementImpression();
  const EnregistrementImpression avantImpression = *r;
  r->info.resolutionH = r->info.resolutionV = 72;
  r->info.paper = Rect{0, 0, 842, 595};
  r->paper = r->page = Rect{0, 0, 842, 595};  // the page is the whole sheet
  r->destination.printToFile = 1;
  // Laid out again at the printer's resolution, as the score's printing does.
  const bool imprime = DoPrint(doc, nullptr, DessinePageVueImprimee, nullptr, nullptr, nullptr, nullptr, 0);
  *r = avantImpression;
  testsupport::RetireEnregistrementEps();
  ASSERT_TRUE(imprime);
  const std::string png = dossier.File("page1.png");
  const int status = testsupport::RunProgram({"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=png16m",
                                              "-r72", "-dTextAlphaBits=4", "-dGraphicsAlphaBits=4",
                                              "-dFirstPage=1", "-dLastPage=1", "-sOutputFile=" + png,
                                              dossier.File("engraved.eps")});
  if (status == 127) GTEST_SKIP() << "gs is missing (ghostscript)";
  ASSERT_EQ(status, 0);
  testsupport::Image image;
  ASSERT_TRUE(testsupport::ReadPng(png, &image));
  EXPECT_TRUE(testsupport::MatchesGolden("engraved_print_72", image, 64, image.width * image.height / 100));
  EXPECT_EQ(Sombres(image, 0, 2, 0, image.height), 0) << "ink cut by the printed page's left edge";
}

}  // namespace
