// The text editor's printing: the text of a styled record on pages of whole lines at the
// output's resolution, each page answering the next, through the print path with no document.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/shell/DialogueTexte.h"
#include "dialogs/printing/Impression.h"
#include "engine/files/DocumentFichier.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/score/Document.h"
#include "engine/score/ReglagesPage.h"
#include "support/DrawingPort.h"
#include "engine/score/ReglagesGeneraux.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "support/EnregistrementEps.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "support/TexteLignes.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/text/IxelTextEdit.h"

namespace {

size_t Occurrences(const std::string& texte, const std::string& mot) {
  size_t n = 0;
  for (size_t at = texte.find(mot); at != std::string::npos; at = texte.find(mot, at + 1)) ++n;
  return n;
}

// Printing into texte.eps of a temporary folder at 72 dpi without the preview first, with a
// text to print.
struct ImpressionEnFichier {
  testsupport::TempFolder dossier;
  uint8_t apercu = ReglagesGeneraux().ModeAppercu;
  testsupport::CurrentDrawingPort port{400, 400};
  TEHandle te = nullptr;
  ImpressionEnFichier() {
    testsupport::InstalleEnregistrementEps(dossier.path, "texte.eps");
    EnregistrementImpression* r = GetEnregistrementImpression();
    r->info.resolutionH = r->info.resolutionV = 72;
    r->info.paper = Rect{0, 0, 806, 559};
    r->destination.printToFile = 1;
    ReglagesGeneraux().ModeAppercu = 0;
    const Rect cadre{0, 0, 100, 300};
    te = TEStyleNew(&cadre, &cadre);
    if (te != nullptr) TESetText("la la lie", 9, te);
  }
  ~ImpressionEnFichier() {
    if (te != nullptr) TEDispose(te);
    ReglagesGeneraux().ModeAppercu = apercu;
    testsupport::RetireEnregistrementEps();
  }
};

class ImpressionTexte : public ::testing::Test {
 protected:
  RessourcesApplication res;
  void TearDown() override { FinImpressionTexte(); }
};

TEST_F(ImpressionTexte, TheTextRunsOverPagesOfWholeLinesAtTheOutputsResolution) {
  testsupport::CurrentDrawingPort port(900, 900);
  TEHandle te = testsupport::TexteDeLignes(Rect{0, 0, 200, 380}, 60, "Line");
  ASSERT_NE(te, nullptr);
  TECalText(te);
  const float ligne = TEGetHeight(0, 0, te);
  ASSERT_GT(ligne, 4.0f);
  ASSERT_TRUE(PrepareImpressionTexte(te));
  TEDispose(te);

  PageSetup setup{};
  InitReglagesPage(&setup, 5);
  setup.LeftMargin = setup.RightMargin = setup.TopMargin = setup.BottomMargin = 0;
  // 300 points high: as many whole lines a page as fit, the last page takes the rest.
  const InfoPapier papier{0, 72, 72, Rect{0, 0, 300, 400}};
  const int parPage = static_cast<int>(300.0f / ligne);
  const int attendues = (60 + parPage - 1) / parPage;
  const int32_t total = -ImprimePageTexte(nullptr, &setup, nullptr, 9999, 9999, 0, &papier);
  EXPECT_EQ(total, attendues);
  ASSERT_GT(total, 1);
  for (int16_t page = 1; page <= total; ++page) {
    IxelDrawLogClear();
    EXPECT_EQ(ImprimePageTexte(nullptr, &setup, nullptr, page, page, static_cast<int16_t>(total), &papier),
              page < total ? page + 1 : -total);
    const std::string log = IxelDrawLogText();
    const int premiere = (page - 1) * parPage + 1;
    EXPECT_NE(log.find("Line" + std::to_string(premiere) + "\""), std::string::npos) << page << log.substr(0, 400);
    if (premiere > 1) {
      EXPECT_EQ(log.find("Line" + std::to_string(premiere - 1) + "\""), std::string::npos) << page;
    }
  }
  EXPECT_EQ(ImprimePageTexte(nullptr, &setup, nullptr, static_cast<int16_t>(total + 1), 1, 1, &papier), 0);
  // Twice the resolution on twice the dots: the same pages.
  const InfoPapier fin{0, 144, 144, Rect{0, 0, 600, 800}};
  EXPECT_EQ(-ImprimePageTexte(nullptr, &setup, nullptr, 9999, 9999, 0, &fin), total);
  // Through the print path with no document: one PostScript page each.
  Handle ps = PagesEnPostScript(nullptr, ImprimePageTexte, [](DocumentPartition*, int16_t) {
    static PageSetup s{};
    InitReglagesPage(&s, 5);
    s.LeftMargin = s.RightMargin = s.TopMargin = s.BottomMargin = 0;
    return &s;
  }, &papier);
  ASSERT_NE(ps, nullptr);
  const std::string sortie(*ps, static_cast<size_t>(IxelGetHandleSize(ps)));
  IxelDisposeHandle(ps);
  EXPECT_EQ(Occurrences(sortie, "%%Page: "), static_cast<size_t>(total));
}

// With margins, the page's lines are drawn from the printed part's top down, every base line
// inside it, and the next page starts with the line after the last one drawn.
TEST_F(ImpressionTexte, EachPagesLinesStandInsideTheMargins) {
  testsupport::CurrentDrawingPort port(400, 300);
  TEHandle te = testsupport::TexteDeLignes(Rect{0, 0, 200, 300}, 80, "W");
  ASSERT_NE(te, nullptr);
  ASSERT_TRUE(PrepareImpressionTexte(te));
  TEDispose(te);
  PageSetup setup{};
  InitReglagesPage(&setup, 5);
  setup.LeftMargin = setup.RightMargin = 0;
  setup.TopMargin = setup.BottomMargin = 254;  // an inch: 72 dots
  const InfoPapier papier{0, 72, 72, Rect{0, 0, 300, 400}};
  const int32_t total = -ImprimePageTexte(nullptr, &setup, nullptr, 9999, 9999, 0, &papier);
  ASSERT_GT(total, 2);
  int suivante = 1;
  for (int16_t page = 1; page <= total; ++page) {
    IxelDrawLogClear();
    ImprimePageTexte(nullptr, &setup, nullptr, page, page, static_cast<int16_t>(total), &papier);
    const std::string log = IxelDrawLogText();
    int vues = 0;
    for (size_t at = log.find("DrawText \"W"); at != std::string::npos; at = log.find("DrawText \"W", at + 1)) {
      int numero = 0, x = 0, y = 0;
      ASSERT_EQ(std::sscanf(log.c_str() + at, "DrawText \"W%d\" at %d %d", &numero, &x, &y), 3);
      EXPECT_EQ(numero, suivante) << page;
      EXPECT_GT(y, 72) << page;
      EXPECT_LE(y, 228) << page;
      suivante = numero + 1;
      ++vues;
    }
    EXPECT_GT(vues, 5) << page;
  }
  EXPECT_EQ(suivante, 81);
}

// Without the preview first, Command-P asks for the page options (dialog 1042 on the text's
// own page setup): Cancel prints nothing, OK prints the text's page into the file.
TEST_F(ImpressionTexte, ThePageOptionsAreAskedBeforePrintingAndCancelPrintsNothing) {
  ImpressionEnFichier fichier;
  TEHandle te = fichier.te;
  ASSERT_NE(te, nullptr);
  const std::string eps = fichier.dossier.File("texte.eps");

  std::vector<std::string> vus;
  auto note = [&](DialogPtr d) { vus.push_back(d->window.title); };
  testsupport::ScriptDialogue annule{{testsupport::PasDialogue{2, note}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &annule);
  EXPECT_FALSE(ImprimeTexte(nullptr, te));
  EXPECT_EQ(vus, std::vector<std::string>{"Page setup"});
  EXPECT_TRUE(testsupport::ReadFileText(eps).empty());

  testsupport::ScriptDialogue accepte{{testsupport::PasDialogue{1, note}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &accepte);
  EXPECT_TRUE(ImprimeTexte(nullptr, te));
  EXPECT_EQ(vus, (std::vector<std::string>{"Page setup", "Page setup"}));
  EXPECT_EQ(Occurrences(testsupport::ReadFileText(eps), "%%Page: "), 1u);

  SetDialogScript(nullptr, nullptr);
}

// A score's text prints on the document's own text settings, which keep what the page options
// gave; without a document, on the program's.
TEST_F(ImpressionTexte, AScoresTextPrintsOnTheDocumentsTextSettings) {
  ImpressionEnFichier fichier;
  TEHandle te = fichier.te;
  ASSERT_NE(te, nullptr);

  DocumentPartition doc{};
  PageSetup propres{};
  ASSERT_TRUE(GetPageSetupDocument(&doc, 5, &propres));
  propres.LeftMargin = 762;  // three inches: 216 dots
  ASSERT_TRUE(SetPageSetupDocument(&doc, 5, &propres));
  EXPECT_EQ(ReglagesTexteDocument(&doc)->LeftMargin, 762);
  EXPECT_LT(ReglagesTexteDocument(nullptr)->LeftMargin, 254);
  EXPECT_EQ(ReglagesTexteDocument(nullptr), ReglagesTexteDocument(nullptr));

  // The x of the first word drawn on the printed page.
  auto imprime = [&](DocumentPartition* d) {
    testsupport::ScriptDialogue accepte{{testsupport::PasDialogue{1, nullptr}}};
    SetDialogScript(testsupport::JoueScriptDialogue, &accepte);
    IxelDrawLogClear();
    EXPECT_TRUE(ImprimeTexte(d, te));
    SetDialogScript(nullptr, nullptr);
    const std::string log = IxelDrawLogText();
    const size_t at = log.find("DrawText \"la");
    const size_t apres = at != std::string::npos ? log.find("\" at ", at) : std::string::npos;
    int x = -1, y = 0;
    if (apres != std::string::npos) std::sscanf(log.c_str() + apres, "\" at %d %d", &x, &y);
    if (x < 0) ADD_FAILURE() << log.substr(0, 600);
    return x;
  };
  const int xDocument = imprime(&doc), xProgramme = imprime(nullptr);
  // Each text starts at its own left margin (the output's dots in proportion).
  const int margeProgramme = ReglagesTexteDocument(nullptr)->LeftMargin;
  ASSERT_GT(xProgramme, 0);
  ASSERT_GT(margeProgramme, 0);
  EXPECT_NEAR(static_cast<double>(xDocument) / xProgramme, 762.0 / margeProgramme, 0.05 * 762.0 / margeProgramme);
  PageSetup relus{};
  ASSERT_TRUE(GetPageSetupDocument(&doc, 5, &relus));
  EXPECT_EQ(relus.LeftMargin, 762);

  IxelDisposeHandle(doc.fichier.pageSetups);
}

TEST_F(ImpressionTexte, AnEmptyTextPrintsOneEmptyPage) {
  testsupport::CurrentDrawingPort port(400, 400);
  const Rect r{0, 0, 100, 300};
  TEHandle te = TEStyleNew(&r, &r);
  ASSERT_NE(te, nullptr);
  ASSERT_TRUE(PrepareImpressionTexte(te));
  TEDispose(te);
  PageSetup setup{};
  InitReglagesPage(&setup, 5);
  const InfoPapier papier{0, 72, 72, Rect{0, 0, 300, 400}};
  EXPECT_EQ(ImprimePageTexte(nullptr, &setup, nullptr, 9999, 9999, 0, &papier), -1);
  EXPECT_EQ(ImprimePageTexte(nullptr, &setup, nullptr, 1, 1, 1, &papier), -1);
  EXPECT_FALSE(PrepareImpressionTexte(nullptr));
}

}  // namespace
