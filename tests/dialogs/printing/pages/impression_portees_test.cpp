// Scores of several pages printed as the print command prints them (the pages rendered for
// output at the print record's resolution, to an EPS file), each page turned into a PNG by
// ghostscript at that resolution and read from its pixels: every system keeps all its staves
// on one page, each staff's five lines run across the whole system, full systems are as wide
// on every page, and the top staff of every page lies below the page's top margin.
// TESSARO_KEEP_PAGE=<folder> keeps the pages as PNGs.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/printing/Impression.h"
#include "engine/files/DocumentFichier.h"
#include "engine/layout/Impression.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/PorteeList.h"
#include "formats/vector/PDFExport.h"
#include "support/EnregistrementEps.h"
#include "support/FilesAndPrograms.h"
#include "support/GoldenImage.h"
#include "support/PartitionPiano.h"
#include "support/ScorePixels.h"
#include "support/TempFolder.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "tests/engine/drawing/PagesFixture.h"

namespace {

// Page 1 recorded as printing records it at `dpi` (a unit a pixel of the output), written as a PDF.
struct PagePdf {
  int16_t dpi;
  std::string path;
  bool ecrite;
};
bool EcritPagePdf(DocumentPartition* doc, void* contexte) {
  auto* p = static_cast<PagePdf*>(contexte);
  InfoPapier info{};
  info.resolutionH = info.resolutionV = p->dpi;
  info.paper = Rect{0, 0, static_cast<int16_t>(842 * p->dpi / 72), static_cast<int16_t>(595 * p->dpi / 72)};
  PortRecord* port = CreateNewPort();
  if (port == nullptr) return false;
  GrafPtr garde = nullptr;
  GetPort(&garde);
  SetPort(port);
  SetPortClassicDrawing(0);
  PicHandle image = OpenPicture(&info.paper);
  if (image != nullptr) {
    PageSetup* setup = ReglagesPrincipaux(doc, 1);
    DessinePageVueImprimee(doc, setup, nullptr, 1, 1, 1, &info);
    ClosePicture();
  }
  SetPort(garde);
  DisposeCreatedPort(port);
  if (image == nullptr) return false;
  FILE* f = std::fopen(p->path.c_str(), "wb");
  if (f != nullptr) {
    p->ecrite = PictureToPDFFile(reinterpret_cast<Handle>(image), &info.paper, f, "t", "t", "", "", nullptr) == 1;
    std::fclose(f);
  }
  KillPicture(image);
  return p->ecrite;
}

class ImpressionPortees : public drawingtest::PagesFixture {
 protected:
  DocumentPartition* doc = nullptr;
  void SetUp() override { InstallePages(); }
  void TearDown() override {
    Libere();
    RetirePages();
  }
  void Libere() {
    if (doc != nullptr && doc->currentScore != nullptr) LibereMiseEnPage(doc->currentScore);
    testsupport::LiberePartitionGravee(doc);
    doc = nullptr;
  }
  // The piano score, or `staves` treble staves of quarter notes, with the new document's own page
  // setup (scale 0.7, margins of 10 and 15 mm).
  void Document(int staves, int16_t measures) {
    Libere();
    if (staves == 2) {
      doc = testsupport::GenerePartitionPiano(measures);
    } else {
      PartitionHandle score = nullptr;
      doc = testsupport::NouveauDocumentMesures(measures, &score);
      ASSERT_NE(score, nullptr);
      InitReglagesPageDocument(doc);
      SetSignaturePartition(score, 4, 4);
      for (int s = 0; s < staves; ++s) {
        PorteeHandle p = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
        ASSERT_NE(p, nullptr);
        for (int16_t m = 0; m < measures; ++m)
          for (int k = 0; k < 4; ++k)
            testsupport::AjouteNotesGravees(p, {{testsupport::kAigusPiano[(k + s) % 4], testsupport::kNoire}});
      }
      ReprendCalculs(score);
      InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
      RecalculePartition(score, RecalculHorizontal | RecalculTemps);
    }
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->currentScore, nullptr);
    ASSERT_TRUE(GetPageSetupDocument(doc, 0, &Reglages()));
    doc->metriquesPages.echellePage = Reglages().Scale;
  }
  // Page 1 as a PDF recorded at dpi, rendered a pixel a unit (the PDF's page is 0.6 of the
  // picture's units, so 120 dpi); empty when gs is missing.
  testsupport::Image PagePdfRendue(int16_t dpi, bool* sansGs) {
    testsupport::TempFolder dossier;
    PagePdf p{dpi, dossier.File("page.pdf"), false};
    EXPECT_TRUE(RenduPagesGarde(doc, EcritPagePdf, &p));
    testsupport::Image image;
    if (!p.ecrite) return image;
    const int status = testsupport::RunProgram({"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=png16m",
                                                "-r120", "-sOutputFile=" + dossier.File("pdf.png"), p.path});
    *sansGs = status == 127;
    if (status == 0) {
      EXPECT_TRUE(testsupport::ReadPng(dossier.File("pdf.png"), &image));
    }
    return image;
  }
  // The score printed at dpi to an EPS file, its pages as images (none when gs is missing).
  std::vector<testsupport::Image> Imprime(int16_t dpi, bool* sansGs) {
    testsupport::TempFolder dossier;
    testsupport::InstalleEnregistrementEps(dossier.path, "piano.eps");
    EnregistrementImpression* r = GetEnregistrementImpression();
    const EnregistrementImpression avant = *r;
    const uint8_t apercu = ReglagesGeneraux().ModeAppercu;
    ReglagesGeneraux().ModeAppercu = 0;
    r->info.resolutionH = r->info.resolutionV = dpi;
    r->info.paper = Rect{0, 0, static_cast<int16_t>(842 * dpi / 72), static_cast<int16_t>(595 * dpi / 72)};
    r->paper = r->page = Rect{0, 0, 842, 595};  // the page is the whole sheet
    r->destination.printToFile = 1;
    const bool imprime = DoPrint(doc, nullptr, DessinePageVueImprimee, nullptr, nullptr, nullptr, nullptr, 0);
    *r = avant;
    ReglagesGeneraux().ModeAppercu = apercu;
    testsupport::RetireEnregistrementEps();
    std::vector<testsupport::Image> pages;
    EXPECT_TRUE(imprime);
    if (!imprime) return pages;
    const std::string motif = dossier.File("page%d.png");
    const int status = testsupport::RunProgram({"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=png16m",
                                                "-r" + std::to_string(dpi), "-sOutputFile=" + motif,
                                                dossier.File("piano.eps")});
    *sansGs = status == 127;
    if (status != 0) return pages;
    for (int n = 1;; ++n) {
      const std::string png = dossier.File("page" + std::to_string(n) + ".png");
      testsupport::Image image;
      if (!std::filesystem::exists(png) || !testsupport::ReadPng(png, &image)) break;
      if (const char* garde = getenv("TESSARO_KEEP_PAGE"))
        std::filesystem::copy_file(png, std::string(garde) + "/print" + std::to_string(dpi) + "_" +
                                            std::to_string(n) + ".png",
                                   std::filesystem::copy_options::overwrite_existing);
      pages.push_back(image);
    }
    return pages;
  }
};

TEST_F(ImpressionPortees, EveryPrintedStaffKeepsItsLinesAcrossTheSystemBelowTheTopMargin) {
  const struct {
    int staves;
    int16_t measures;
    int16_t dpi;
  } cas[] = {{2, 48, 144}, {2, 48, 300}, {4, 200, 144}};
  for (const auto& c : cas) {
    SCOPED_TRACE(std::to_string(c.staves) + " staves x " + std::to_string(c.measures) + " at " +
                 std::to_string(c.dpi) + " dpi");
    Document(c.staves, c.measures);
    if (HasFatalFailure()) return;
    const int16_t dpi = c.dpi;
    bool sansGs = false;
    const std::vector<testsupport::Image> pages = Imprime(dpi, &sansGs);
    if (sansGs) GTEST_SKIP() << "gs is missing (ghostscript)";
    ASSERT_GE(pages.size(), 2u);
    // The top margin: 15 mm at the page setup's scale, from the printable page's top.
    const double marge = 150 / 254.0 * dpi / Reglages().Scale;
    const size_t n = static_cast<size_t>(c.staves);
    int largeurPleine = -1;
    for (size_t p = 0; p < pages.size(); ++p) {
      SCOPED_TRACE("page " + std::to_string(p + 1));
      const std::vector<testsupport::PixelStaff> portees = testsupport::FindPixelStaves(pages[p], pages[p].width / 3);
      ASSERT_GE(portees.size(), n);
      ASSERT_EQ(portees.size() % n, 0u) << "a system lost a staff or was split across pages";
      // The clef of the top staff reaches about two spaces above its top line.
      EXPECT_GT(portees[0].Top() - 2.5 * portees[0].space, marge * 0.9) << "the top staff is above the top margin";
      for (size_t i = 0; i + n <= portees.size(); i += n) {
        SCOPED_TRACE("system " + std::to_string(i / n + 1));
        const testsupport::PixelStaff& haut = portees[i];
        for (size_t k = i + 1; k < i + n; ++k) {
          EXPECT_NEAR(portees[k].left, haut.left, 2);
          EXPECT_NEAR(portees[k].right, haut.right, 2) << "a staff's lines stop short of the system's end";
        }
        // Every system but the score's last is justified to the full width.
        const bool dernier = p + 1 == pages.size() && i + n == portees.size();
        if (dernier) continue;
        if (largeurPleine < 0) largeurPleine = haut.right;
        EXPECT_NEAR(haut.right, largeurPleine, 2) << "the lines of the system's last bar are lost";
      }
    }
  }
}

// Columns of a staff, from x leftwards, in which every pixel from the top line to the bottom
// line is dark: the width of a bar line ending at x.
int LargeurBarre(const testsupport::Image& image, const testsupport::PixelStaff& s, int x) {
  const int haut = static_cast<int>(std::lround(s.Top())), bas = static_cast<int>(std::lround(s.Bottom()));
  int n = 0;
  for (; x - n >= s.left; ++n) {
    bool pleine = true;
    for (int y = haut; y <= bas && pleine; ++y) pleine = testsupport::IsDarkPixel(image.At(x - n, y));
    if (!pleine) break;
  }
  return n;
}

// Every system ends with a bar line across each staff as wide as the bar lines inside it, the
// score's last system included, printed and in PDF: the closing bar line is not clipped by the
// system's right edge.
TEST_F(ImpressionPortees, EverySystemEndsWithAWholeBarLine) {
  for (const int16_t dpi : {300, 144, 72}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    Document(2, 10);
    if (HasFatalFailure()) return;
    bool sansGs = false;
    const std::vector<testsupport::Image> pages = Imprime(dpi, &sansGs);
    if (sansGs) GTEST_SKIP() << "gs is missing (ghostscript)";
    ASSERT_GE(pages.size(), 1u);
    for (int sortie = 0; sortie < 2; ++sortie) {
      SCOPED_TRACE(sortie == 0 ? "printed" : "PDF");
      const testsupport::Image page = sortie == 0 ? pages[0] : PagePdfRendue(dpi, &sansGs);
      ASSERT_GT(page.width, 0);
      const std::vector<testsupport::PixelStaff> portees = testsupport::FindPixelStaves(page, page.width / 10);
      ASSERT_GE(portees.size(), 4u) << "the ten measures fill less than two systems";
      for (size_t i = 0; i < portees.size(); ++i) {
        SCOPED_TRACE("staff " + std::to_string(i + 1));
        const testsupport::PixelStaff& s = portees[i];
        // The narrowest bar line inside the system (full-height strokes between the header and the
        // end): a stroke covers one pixel more or less with its position against the pixel grid.
        int interieure = 0;
        for (int x = s.left + (s.right - s.left) / 4; x < s.right - 4; ++x) {
          const int w = LargeurBarre(page, s, x);
          if (w > 0 && LargeurBarre(page, s, x + 1) == 0 && (interieure == 0 || w < interieure)) interieure = w;
        }
        ASSERT_GT(interieure, 0) << "no bar line inside the system";
        EXPECT_GE(LargeurBarre(page, s, s.right), interieure) << "the system's closing bar line is cut";
      }
    }
  }
}

}  // namespace
