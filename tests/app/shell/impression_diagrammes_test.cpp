// The printed chord-diagram sheet: its pages through the print engine's PostScript, drawn back
// by ghostscript, show the diagrams six to a row.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell/ImpressionDiagrammes.h"
#include "dialogs/printing/Impression.h"
#include "support/FilesAndPrograms.h"
#include "support/GoldenImage.h"
#include "support/TempFolder.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/memory/IxelMemory.h"
#include "engine/diagrams/DoigtesDiagrammes.h"
#include "engine/diagrams/Manches.h"

namespace {

class ImpressionDiagrammes : public ::testing::Test {
 protected:
  testsupport::TempFolder dossier;
  Handle liste = nullptr;
  void SetUp() override {
    IxelInitGraphics(nullptr, 0);
    LibereNecks();
    NeckRecord n{};
    n.ID = 1001;
    std::strcpy(n.Name, "Guitar");
    std::strcpy(n.NameFR, "Guitare");
    n.stringCount = 6;
    const int16_t cordes[6] = {64, 59, 55, 50, 45, 40};
    for (int k = 0; k < 6; ++k) n.strings[k] = CordeNeck{cordes[k], 24, 0};
    ASSERT_TRUE(AjouteNeck(&n));
    liste = IxelNewHandle(0, FourCC("test"));
    // C major (x32010) seven times: six on the first row, the seventh below.
    for (int i = 0; i < 7; ++i) {
      AccordRecord a{};
      std::snprintf(a.chord.name, sizeof a.chord.name, "C%d", i);
      a.chord.neck = 1001;
      a.chord.Seventh = 2, a.chord.Ninth = 2, a.chord.Octave = 4;
      ASSERT_TRUE(TexteVersDiagramme("x32010", &a));
      a.chord.neck = 1001;
      IxelPtrAndHand(&a, liste, static_cast<int32_t>(sizeof a));
    }
    PrepareImpressionDiagrammes(liste, 1001);
  }
  void TearDown() override {
    PrepareImpressionDiagrammes(nullptr, 0);
    IxelDisposeHandle(liste);
    LibereNecks();
  }
};

// Dark pixels of the image inside the rectangle (x0, y0)-(x1, y1).
int Encre(const testsupport::Image& im, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, im.height); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, im.width); ++x) {
      const uint32_t p = im.pixels[static_cast<size_t>(y) * im.width + x];
      if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 128) ++n;
    }
  return n;
}

TEST_F(ImpressionDiagrammes, TheSheetPrintsSixDiagramsARow) {
  // A 612 x 792 paper at 72 dpi without margins (the page setup's are not applied here).
  const InfoPapier info{0, 72, 72, Rect{0, 0, 792, 612}};
  Handle ps = PagesEnPostScript(nullptr, DessinePageFeuilleDiagrammes, nullptr, &info);
  ASSERT_NE(ps, nullptr);
  const std::string eps = dossier.File("feuille.eps");
  testsupport::WriteFileText(eps, std::string(*ps, static_cast<size_t>(IxelGetHandleSize(ps))));
  IxelDisposeHandle(ps);
  const int status = testsupport::RunProgram({"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=png16m", "-r72",
                                              "-dEPSCrop", "-sOutputFile=" + dossier.File("f%d.png"), eps});
  if (status == 127) GTEST_SKIP() << "gs is missing (ghostscript)";
  ASSERT_EQ(status, 0);
  testsupport::Image page;
  ASSERT_TRUE(testsupport::ReadPng(dossier.File("f1.png"), &page));
  EXPECT_FALSE(std::filesystem::exists(dossier.File("f2.png")));  // one page
  // (612 - 12) / 96 = 6 columns of 84 points from (612 - 564) / 2 = 24; rows from 28 points.
  for (int c = 0; c < 6; ++c) EXPECT_GT(Encre(page, 24 + 96 * c, 28, 108 + 96 * c, 112), 100) << "column " << c;
  EXPECT_GT(Encre(page, 24, 124, 108, 208), 100) << "the seventh, on the second row";
  EXPECT_LT(Encre(page, 120, 124, 204, 208), 5) << "nothing beside it";
}

}  // namespace
