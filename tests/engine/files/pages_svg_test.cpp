/*
 * Checks the SVG export of a page range: the extent of the drawing, the page markers in it and
 * whether the XML parses. The fixture lays out a score on three pages and installs the SVG writer
 * that ExportePagesSVG draws through. TearDown puts an empty writer back, as the writer outlives
 * the fixture.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/files/PagesSVG.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "support/PagesMiseEnPage.h"
#include "engine/score/Document.h"
#include "formats/vector/SVGWriter.h"
#include "support/FilesAndPrograms.h"
#include "support/ScoreFixture.h"
#include "support/TempFolder.h"

namespace {

class PagesSVG : public ScoreFixture {
 protected:
  DocumentPartition doc{};
  testsupport::TempFolder dossier;
  void SetUp() override {
    MakeScore(2);
    doc.currentScore = score;
    testsupport::PagesVides(score, 3);
    InstalleDocumentSVG();
  }
  void TearDown() override {
    InstalleEcrivainSVG(EcrivainSVG{});
    LibereMiseEnPage(score);
    ScoreFixture::TearDown();
  }
  // Takes the length from the handle, so the bytes need no closing zero; a null handle gives an
  // empty string.
  static std::string Texte(Handle h) {
    return h ? std::string(*h, static_cast<size_t>(IxelGetHandleSize(h))) : std::string();
  }
};

TEST_F(PagesSVG, RangesOfAThreePageScore) {
  // A4 without a printer: 842 / 595 gives the aspect 1415.
  struct Cas {
    // Pages count from 1 and each is 1000 wide. A zero at either end leaves it open, 2 to 9 is cut
    // to pages 2 and 3, and a start of 4 selects nothing.
    int16_t first, last;
    int16_t width;
    int pages;
  } cas[] = {{0, 0, 3000, 3}, {2, 9, 2000, 2}, {3, 3, 1000, 1}, {4, 0, 0, 0}};
  for (const Cas& c : cas) {
    // Starts at 1 so that the zeros checked below must come from the export.
    Rect r{1, 1, 1, 1};
    Handle h = ExportePagesSVG(&doc, c.first, c.last, &r);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, 1415);
    if (c.pages > 0) EXPECT_EQ(r.right, c.width) << c.first;
    else EXPECT_LE(r.right, 0);
    std::string svg = Texte(h);
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    // No page: the document has no extent.
    std::string w = "width=\"" + std::to_string(c.width) + "\" height=\"" + (c.pages > 0 ? "1415" : "0") + "\"";
    EXPECT_NE(svg.find(w), std::string::npos) << svg;
    size_t n = 0;
    for (size_t p = svg.find("<!-- VorlanePageStart "); p != std::string::npos;
         p = svg.find("<!-- VorlanePageStart ", p + 1))
      ++n;
    EXPECT_EQ(n, static_cast<size_t>(c.pages));
    if (c.pages == 3) {
      // Pages stand side by side, so the third runs from 2000 to 3000.
      EXPECT_NE(svg.find("<!-- VorlanePageStart 2000 0 3000 1415 -->"), std::string::npos);
      std::string p = dossier.File("pages.svg");
      FILE* f = fopen(p.c_str(), "wb");
      fwrite(svg.data(), 1, svg.size(), f);
      fclose(f);
      int status = testsupport::RunProgram({"xmllint", "--noout", "--nonet", p});
      if (status == 127) GTEST_SKIP() << "xmllint is missing (libxml2-utils)";
      EXPECT_EQ(status, 0);
    }
    IxelDisposeHandle(h);
  }
}

TEST_F(PagesSVG, NoResultWithoutWriter) {
  InstalleEcrivainSVG(EcrivainSVG{});
  EXPECT_EQ(ExportePagesSVG(&doc, 0, 0, nullptr), nullptr);
}

}  // namespace
