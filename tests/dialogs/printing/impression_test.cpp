// The printing engine: pages drawn into offscreens become one PostScript document that goes
// to lp or into an EPS file, and a score printed that way gives one page per layout page.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/printing/Impression.h"
#include "engine/layout/DessinPages.h"
#include "engine/layout/Impression.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "support/EnregistrementEps.h"
#include "support/FakePrograms.h"
#include "support/FilesAndPrograms.h"
#include "support/ModelObservers.h"
#include "support/PartitionsGenerees.h"
#include "support/TempFolder.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/threads/IxelLocks.h"

namespace {

// Three pages; page n has a black bar n x 10 dots wide at its top left.
int32_t TroisPages(DocumentPartition*, PageSetup*, void*, int16_t index, int16_t, int16_t, const InfoPapier*) {
  if (index < 1 || index > 3) return -3;
  const Rect r{0, 0, 10, static_cast<int16_t>(10 * index)};
  ForeColor(33);
  PaintRect(&r);
  return index < 3 ? index + 1 : -3;
}

int32_t AucunePage(DocumentPartition*, PageSetup*, void*, int16_t, int16_t, int16_t, const InfoPapier*) { return 0; }


size_t Compte(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

class ImpressionPages : public ::testing::Test {
 protected:
  testsupport::TempFolder dossier;
  DocumentPartition doc{};
  void SetUp() override {
    IxelInitGraphics(nullptr, 0);
    testsupport::InstalleEnregistrementEps(dossier.path, "pages.eps");
    EnregistrementImpression* r = GetEnregistrementImpression();
    r->info.resolutionH = r->info.resolutionV = 72;
    r->info.paper = Rect{0, 0, 806, 559};
    r->destination.printToFile = 1;
  }
  void TearDown() override { testsupport::RetireEnregistrementEps(); }
  // gs reads the file to its end; 127 when it is not installed.
  int Ghostscript(const std::string& path) {
    return testsupport::RunProgram({"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=nullpage", path});
  }
};

TEST_F(ImpressionPages, PagesBecomeOnePostScriptDocument) {
  const InfoPapier info{0, 72, 72, Rect{0, 0, 100, 60}};
  Handle ps = PagesEnPostScript(&doc, TroisPages, nullptr, &info);
  ASSERT_NE(ps, nullptr);
  const std::string text(*ps, static_cast<size_t>(IxelGetHandleSize(ps)));
  IxelDisposeHandle(ps);
  EXPECT_EQ(text.rfind("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 60 100\n%%Pages: 3\n", 0), 0u) << text.substr(0, 200);
  EXPECT_EQ(Compte(text, "%%Page: "), 3u);
  EXPECT_EQ(Compte(text, "showpage"), 3u);
  // Each page's first row: n x 10 black pixels, then white.
  for (int n = 1; n <= 3; n++) {
    const size_t page = text.find("%%Page: " + std::to_string(n));
    const size_t row = text.find("colorimage\n", page) + 11;
    const std::string noir(static_cast<size_t>(60 * n), '0');
    EXPECT_EQ(text.compare(row, noir.size(), noir), 0) << n;
    EXPECT_EQ(text.compare(row + noir.size(), 6, "ffffff"), 0) << n;
  }
  EXPECT_EQ(PagesEnPostScript(&doc, AucunePage, nullptr, &info), nullptr);
  const InfoPapier vide{0, 72, 72, Rect{0, 0, 0, 0}};
  EXPECT_EQ(PagesEnPostScript(&doc, TroisPages, nullptr, &vide), nullptr);
}

TEST_F(ImpressionPages, DoPrintWritesTheFileOrRunsLp) {
  ASSERT_TRUE(DoPrint(&doc, nullptr, TroisPages, nullptr, nullptr, nullptr, nullptr, 0));
  const std::string eps = dossier.File("pages.eps");
  EXPECT_EQ(Compte(testsupport::ReadFileText(eps), "%%Page: "), 3u);
  const int status = Ghostscript(eps);
  if (status == 127) GTEST_SKIP() << "gs is missing (ghostscript)";
  EXPECT_EQ(status, 0);

  EXPECT_FALSE(DoPrint(&doc, nullptr, AucunePage, nullptr, nullptr, nullptr, nullptr, 0));

  testsupport::FakePrograms fake;
  const std::string record = dossier.File("lp.txt");
  fake.AddRecorder("lp", record);
  EnregistrementImpression* r = GetEnregistrementImpression();
  r->destination.printToFile = 0;
  strcpy(r->destination.printerName, "Office");
  strcpy(doc.title, "Sonata");
  EXPECT_TRUE(DoPrint(&doc, nullptr, TroisPages, nullptr, nullptr, nullptr, nullptr, 0));
  EXPECT_EQ(testsupport::ReadFileText(record).rfind("[-n][1][-t][Sonata][-d][Office][", 0), 0u);
  fake.Add("lp", "exit 2\n");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(DoPrint(&doc, nullptr, TroisPages, nullptr, nullptr, nullptr, nullptr, 0));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("lp failed (2)"), std::string::npos);
}

TEST_F(ImpressionPages, AThreePageScorePrintsThreePages) {
  // The fewest measures that the engine's paper takes on three pages.
  const EnregistrementImpression* r = GetEnregistrementImpression();
  PartitionHandle score = nullptr;
  for (int mesures = 8; mesures <= 400 && score == nullptr; mesures += 8) {
    testsupport::Generation g;
    g.measures = mesures;
    g.staves = 3;
    PartitionHandle essai = testsupport::GenerePartition(g);
    ASSERT_NE(essai, nullptr);
    doc.currentScore = essai;
    (*essai)->document = &doc;
    // Laid out as printing lays it out: the document's main page setup on the record's paper.
    doc.printablePage = r->info.paper;
    doc.printResolution = r->info.resolutionH;
    CalculePagination(&doc);
    doc.printablePage = Rect{};
    doc.printResolution = 0;
    const int32_t pages = NbEntreesTablePages(essai);
    LibereMiseEnPage(essai);
    if (pages == 3) score = essai;
    else LiberePartition(essai);
    ASSERT_LE(pages, 3);
  }
  ASSERT_NE(score, nullptr);
  SetNbPagesVue(-1, 3);
  doc.currentView = doc.rememberedView = -1;
  RappelsImpression impression{};
  impression.imprime = DoPrint;
  InstalleRappelsImpression(impression);
  EXPECT_TRUE(ImprimeDocument(&doc, false, false, 0, false));
  InstalleRappelsImpression(RappelsImpression{});
  EXPECT_EQ((*score)->viewKind, 0);
  LibereMiseEnPage(score);
  LiberePartition(score);
  SetNbPagesVue(-1, 1);
  const std::string eps = dossier.File("pages.eps");
  const std::string text = testsupport::ReadFileText(eps);
  EXPECT_EQ(Compte(text, "%%Page: "), 3u);
  for (int n = 1; n <= 3; n++) {  // every page carries ink (its staff lines)
    const size_t debut = text.find("%%Page: " + std::to_string(n)), fin = text.find("showpage", debut);
    EXPECT_NE(text.substr(debut, fin - debut).find("000000"), std::string::npos) << n;
  }
  const int status = Ghostscript(eps);
  if (status == 127) GTEST_SKIP() << "gs is missing (ghostscript)";
  EXPECT_EQ(status, 0);
}

}  // namespace

namespace {

TEST(FacteursPapierDocument, OnlyTheCustomPaperKindsHaveFactors) {
  ResetImpression();
  const Rect imprimante = GetEnregistrementImpression()->paper;
  DocumentPartition doc{};
  doc.fichier.paper[0] = Rect{0, 0, static_cast<int16_t>(2 * (imprimante.bottom - imprimante.top)),
                              static_cast<int16_t>((imprimante.right - imprimante.left) / 2)};
  struct Cas {
    uint8_t mode;
    bool factors;
  } cas[] = {{0, false}, {1, true}, {2, true}, {3, false}};
  for (const Cas& c : cas) {
    doc.fichier.PaperMode = c.mode;
    float x = 0.0f, y = 0.0f;
    EXPECT_EQ(FacteursPapier(&doc, &x, &y), c.factors) << int{c.mode};
    if (!c.factors) continue;
    EXPECT_NEAR(x, 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(y, 2.0f);
  }
  doc.fichier.PaperMode = 1;
  doc.fichier.paper[0] = Rect{0, 0, 0, 0};  // no paper of its own
  EXPECT_FALSE(FacteursPapier(&doc, nullptr, nullptr));
  EXPECT_FALSE(FacteursPapier(nullptr, nullptr, nullptr));
}

}  // namespace
