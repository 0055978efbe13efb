// The printing engine: pages drawn into offscreens become one PostScript document, written a
// page at a time, that goes to lp or into an EPS file, and a score printed that way gives one
// page per layout page. The pages are read back from ghostscript's pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/printing/ApercuImpression.h"
#include "dialogs/printing/Impression.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/DessinPages.h"
#include "engine/layout/Impression.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/ModesVue.h"
#include "engine/score/FenetreDocument.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/ReglagesGeneraux.h"
#include "support/DialogScript.h"
#include "support/EnregistrementEps.h"
#include "support/FakePrograms.h"
#include "support/FilesAndPrograms.h"
#include "support/GoldenImage.h"
#include "support/ImprimantesFactices.h"
#include "support/ScoreHelpers.h"
#include "support/ScorePixels.h"
#include "support/ModelObservers.h"
#include "support/PartitionsGenerees.h"
#include "support/TempFolder.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/threads/IxelLocks.h"

namespace {

// Three pages; page n has a black bar n x 10 points wide at its top left.
int32_t TroisPages(DocumentPartition*, PageSetup*, void*, int16_t index, int16_t, int16_t, const InfoPapier* info) {
  if (index < 1 || index > 3) return -3;
  const int16_t k = static_cast<int16_t>(info != nullptr && info->resolutionH > 72 ? info->resolutionH / 72 : 1);
  const Rect r{0, 0, static_cast<int16_t>(10 * k), static_cast<int16_t>(10 * index * k)};
  ForeColor(33);
  PaintRect(&r);
  return index < 3 ? index + 1 : -3;
}

int32_t AucunePage(DocumentPartition*, PageSetup*, void*, int16_t, int16_t, int16_t, const InfoPapier*) { return 0; }

// Two pages with a red bar 20 dots wide at their top left.
int32_t PagesRouges(DocumentPartition*, PageSetup*, void*, int16_t index, int16_t, int16_t, const InfoPapier*) {
  if (index < 1 || index > 2) return -2;
  const Rect r{0, 0, 10, 20};
  const RGBColor rouge{0xFFFF, 0, 0};
  RGBForeColor(&rouge);
  PaintRect(&r);
  return index < 2 ? index + 1 : -2;
}

// What a writer of the pieces saw: the bytes so far, and at each page drawn how many pages had
// already been handed on whole.
struct Morceaux {
  std::string texte;
  std::vector<size_t> pagesAvant;
  size_t plusGrand = 0;
  int32_t refuseApres = -1;  // pieces accepted before the writer refuses, -1 never
  size_t pagesAuRefus = 0;   // pages drawn when it refused
};
Morceaux gMorceaux;

bool EcritMorceau(void*, const char* bytes, int32_t count) {
  if (gMorceaux.refuseApres == 0) {
    gMorceaux.pagesAuRefus = gMorceaux.pagesAvant.size();
    gMorceaux.refuseApres = -2;
  }
  if (gMorceaux.refuseApres == -2) return false;
  if (gMorceaux.refuseApres > 0) gMorceaux.refuseApres--;
  gMorceaux.texte.append(bytes, static_cast<size_t>(count));
  gMorceaux.plusGrand = std::max(gMorceaux.plusGrand, static_cast<size_t>(count));
  return true;
}

size_t Compte(const std::string& text, const std::string& what);

// Ten pages of 1200 x 1600 dots, each with a black bar of its number x 10 dots at its top left.
int32_t DixPages(DocumentPartition*, PageSetup*, void*, int16_t index, int16_t, int16_t, const InfoPapier*) {
  if (index < 1 || index > 10) return -10;
  gMorceaux.pagesAvant.push_back(Compte(gMorceaux.texte, "showpage"));
  const Rect r{0, 0, 10, static_cast<int16_t>(10 * index)};
  ForeColor(33);
  PaintRect(&r);
  return index < 10 ? index + 1 : -10;
}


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
  // The record printing to "Office" through an lp that records its arguments and the job.
  EnregistrementImpression* VersLp(testsupport::FakePrograms& fake, const std::string& args, const std::string& copie) {
    fake.Add("lp", testsupport::LpRecorderScript(args, copie));
    EnregistrementImpression* r = GetEnregistrementImpression();
    r->destination.printToFile = 0;
    std::strcpy(r->destination.printerName, "Office");
    return r;
  }
  // The EPS file holds one page, page 2 of TroisPages (read when gs is installed).
  void UnePageDeux();
  // Two printers listed, "Desk" the default; the record printing to "Spare".
  EnregistrementImpression* VersSpare(testsupport::FakePrograms& fake) {
    fake.Add("lpstat", "case \"$1\" in\n -a) printf 'Spare accepting\\nDesk accepting\\n';;\n"
                       " -d) printf 'system default destination: Desk\\n';;\nesac\n");
    ListPrinters();
    EnregistrementImpression* r = GetEnregistrementImpression();
    r->destination.printToFile = 0;
    std::strcpy(r->destination.printerName, "Spare");
    return r;
  }
  // gs reads the file to its end; 127 when it is not installed.
  int Ghostscript(const std::string& path) {
    return testsupport::RunProgram({"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=nullpage", path});
  }
  // The PostScript's pages as ghostscript draws them at 72 dpi; none when gs is missing (*sansGs).
  std::vector<testsupport::Image> Pages(const std::string& postScript, bool* sansGs) {
    const std::string eps = dossier.File("lu.eps");
    testsupport::WriteFileText(eps, postScript);
    const int status = testsupport::RunProgram({"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=png16m",
                                                "-r72", "-dEPSCrop", "-sOutputFile=" + dossier.File("lu%d.png"), eps});
    *sansGs = status == 127;
    std::vector<testsupport::Image> pages;
    EXPECT_TRUE(status == 0 || *sansGs) << status;
    for (int n = 1; status == 0; ++n) {
      const std::string png = dossier.File("lu" + std::to_string(n) + ".png");
      testsupport::Image image;
      if (!std::filesystem::exists(png) || !testsupport::ReadPng(png, &image)) break;
      pages.push_back(image);
      std::filesystem::remove(png);
    }
    return pages;
  }
};

uint32_t Rgb(uint32_t argb) { return argb & 0xFFFFFF; }

TEST_F(ImpressionPages, PagesBecomeOnePostScriptDocument) {
  const InfoPapier info{0, 72, 72, Rect{0, 0, 100, 60}};
  // Grey pages go as grey images, coloured ones as RGB; ghostscript draws each bar back.
  const struct {
    DessinePageImpression pages;
    int count;
    const char* operateur;
    uint32_t encre;
    int largeur;  // of page n's bar: largeur x n
  } cas[] = {{TroisPages, 3, "filter image\n", 0x000000, 10}, {PagesRouges, 2, "false 3 colorimage\n", 0xFF0000, 0}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.operateur);
    Handle ps = PagesEnPostScript(&doc, c.pages, nullptr, &info);
    ASSERT_NE(ps, nullptr);
    const std::string text(*ps, static_cast<size_t>(IxelGetHandleSize(ps)));
    IxelDisposeHandle(ps);
    EXPECT_EQ(text.rfind("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 60 100\n", 0), 0u) << text.substr(0, 200);
    EXPECT_EQ(Compte(text, "%%Page: "), static_cast<size_t>(c.count));
    EXPECT_EQ(Compte(text, c.operateur), static_cast<size_t>(c.count));
    EXPECT_NE(text.find("%%Trailer\n%%Pages: " + std::to_string(c.count) + "\n%%EOF\n"), std::string::npos);
    EXPECT_LT(text.size(), 1500u * c.count) << "the image data is not compressed";
    bool sansGs = false;
    const std::vector<testsupport::Image> pages = Pages(text, &sansGs);
    if (sansGs) GTEST_SKIP() << "gs is missing (ghostscript)";
    ASSERT_EQ(pages.size(), static_cast<size_t>(c.count));
    for (int n = 1; n <= c.count; n++) {
      SCOPED_TRACE("page " + std::to_string(n));
      const testsupport::Image& page = pages[static_cast<size_t>(n - 1)];
      ASSERT_EQ(page.width, 60);
      ASSERT_EQ(page.height, 100);
      const int bar = c.largeur > 0 ? c.largeur * n : 20;
      EXPECT_EQ(Rgb(page.At(0, 0)), c.encre);
      EXPECT_EQ(Rgb(page.At(bar - 1, 9)), c.encre);
      EXPECT_EQ(Rgb(page.At(bar, 5)), 0xFFFFFFu);
      EXPECT_EQ(Rgb(page.At(0, 10)), 0xFFFFFFu);
      EXPECT_EQ(Rgb(page.At(59, 99)), 0xFFFFFFu);
    }
  }
  EXPECT_EQ(PagesEnPostScript(&doc, AucunePage, nullptr, &info), nullptr);
  const InfoPapier vide{0, 72, 72, Rect{0, 0, 0, 0}};
  EXPECT_EQ(PagesEnPostScript(&doc, TroisPages, nullptr, &vide), nullptr);
}

TEST_F(ImpressionPages, EachPageIsHandedOnBeforeTheNextIsDrawn) {
  const InfoPapier info{0, 144, 144, Rect{0, 0, 1600, 1200}};
  gMorceaux = Morceaux{};
  ASSERT_EQ(ComptePagesImpression(&doc, DixPages, nullptr, &info), 10);
  gMorceaux.pagesAvant.clear();
  EXPECT_EQ(EcritPagesPostScript(&doc, DixPages, nullptr, &info, 10, EcritMorceau, nullptr), 10);
  ASSERT_EQ(gMorceaux.pagesAvant.size(), 10u);
  for (size_t n = 0; n < 10; n++) EXPECT_EQ(gMorceaux.pagesAvant[n], n) << "page " << n + 1;
  EXPECT_EQ(Compte(gMorceaux.texte, "showpage"), 10u);
  // The pieces stay small whatever the pages hold (a page's raw RGB is 5.8 MB).
  EXPECT_LE(gMorceaux.plusGrand, 80000u);
  EXPECT_LT(gMorceaux.texte.size(), 10u * 60000u);
  bool sansGs = false;
  const std::vector<testsupport::Image> pages = Pages(gMorceaux.texte, &sansGs);
  if (!sansGs) {
    ASSERT_EQ(pages.size(), 10u);
    for (int n = 1; n <= 10; n++) {  // at 72 dpi the bar of n x 10 dots is n x 5 pixels wide
      EXPECT_EQ(Rgb(pages[static_cast<size_t>(n - 1)].At(5 * n - 2, 2)), 0u) << n;
      EXPECT_EQ(Rgb(pages[static_cast<size_t>(n - 1)].At(5 * n + 1, 2)), 0xFFFFFFu) << n;
    }
  }

  // A writer that refuses stops the pages: no more are drawn.
  gMorceaux = Morceaux{};
  gMorceaux.refuseApres = 1;
  EXPECT_EQ(EcritPagesPostScript(&doc, DixPages, nullptr, &info, 10, EcritMorceau, nullptr), -1);
  EXPECT_GT(gMorceaux.pagesAuRefus, 0u);
  EXPECT_LT(gMorceaux.pagesAuRefus, 10u);
  EXPECT_EQ(gMorceaux.pagesAvant.size(), gMorceaux.pagesAuRefus);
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
  // A document with a file is printed under the file's name without its extension.
  std::remove(record.c_str());
  strcpy(doc.path, "/scores/Fugue.in.G.vor");
  EXPECT_TRUE(DoPrint(&doc, nullptr, TroisPages, nullptr, nullptr, nullptr, nullptr, 0));
  EXPECT_EQ(testsupport::ReadFileText(record).rfind("[-n][1][-t][Fugue.in.G][-d][Office][", 0), 0u);
  doc.path[0] = 0;
  fake.Add("lp", "exit 2\n");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(DoPrint(&doc, nullptr, TroisPages, nullptr, nullptr, nullptr, nullptr, 0));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("lp failed (2)"), std::string::npos);

  // A system without any printer prints to the EPS file.
  fake.Add("lpstat", "exit 0\n");
  ListPrinters();
  std::remove(eps.c_str());
  r->destination.printerName[0] = 0;
  EXPECT_TRUE(DoPrint(&doc, nullptr, TroisPages, nullptr, nullptr, nullptr, nullptr, 0));
  EXPECT_EQ(Compte(testsupport::ReadFileText(eps), "%%Page: "), 3u);
}

// The ink of each page in hundreds of pixels: page n of TroisPages carries n.
std::vector<int> EncreParPage(const std::vector<testsupport::Image>& pages) {
  std::vector<int> encre;
  for (const testsupport::Image& page : pages) {
    size_t sombres = 0;
    for (uint32_t p : page.pixels) sombres += testsupport::IsDarkPixel(p) ? 1 : 0;
    encre.push_back(static_cast<int>((sombres + 50) / 100));
  }
  return encre;
}

void ImpressionPages::UnePageDeux() {
  const std::string texte = testsupport::ReadFileText(dossier.File("pages.eps"));
  EXPECT_EQ(Compte(texte, "%%Page: "), 1u);
  bool sansGs = false;
  const std::vector<testsupport::Image> pages = Pages(texte, &sansGs);
  if (!sansGs) {
    EXPECT_EQ(EncreParPage(pages), (std::vector<int>{2}));
  }
}

// Page 2 asks for landscape; every page is at scale 1. The paper each page was drawn on.
std::vector<Rect> gPapiersVus;
PageSetup* PageDeuxPaysage(DocumentPartition*, int16_t page) {
  static PageSetup setup;
  setup = PageSetup{};
  setup.Scale = 1.0f;
  setup.PaperOrientation = page == 2 ? 2 : 1;
  return &setup;
}
int32_t TroisPagesVues(DocumentPartition* d, PageSetup* s, void* x, int16_t index, int16_t a, int16_t b,
                       const InfoPapier* info) {
  if (index >= 1 && index <= 3) gPapiersVus.push_back(info->paper);
  return TroisPages(d, s, x, index, a, b, info);
}

TEST_F(ImpressionPages, EachSelectedPageIsPrintedItsCopiesTimesAsVectors) {
  testsupport::FakePrograms fake;
  const std::string args = dossier.File("lp.txt"), copie = dossier.File("job.eps");
  EnregistrementImpression* r = VersLp(fake, args, copie);
  const struct {
    const char* copies;
    const char* range;
    std::vector<int> pages;
  } cas[] = {{"2", "", {1, 1, 2, 2, 3, 3}}, {"1", "2", {2}}, {"3", "3, 1", {1, 1, 1, 3, 3, 3}}, {"1", "0", {1, 2, 3}}};
  bool sansGs = false;
  for (const auto& c : cas) {
    SCOPED_TRACE(std::string(c.copies) + " of " + c.range);
    SetPrintOption(&r->destination, "copies", c.copies);
    SetPrintOption(&r->destination, "page-range", c.range);
    std::remove(args.c_str());
    ASSERT_TRUE(DoPrint(&doc, nullptr, TroisPages, nullptr, nullptr, nullptr, nullptr, 0));
    const std::string line = testsupport::ReadFileText(args);
    EXPECT_EQ(line.rfind("[-n][1][-t][Tessaro][-d][Office][--][", 0), 0u) << line;
    const std::string eps = testsupport::ReadFileText(copie);
    EXPECT_EQ(eps.find("image", eps.find("%%Page: ")), std::string::npos) << "the pages are drawn as vectors";
    EXPECT_EQ(Compte(eps, "%%Page: "), c.pages.size());
    const std::vector<testsupport::Image> pages = Pages(eps, &sansGs);
    if (!sansGs) {
      EXPECT_EQ(EncreParPage(pages), c.pages);
    }
  }
  // A range that names none of the pages hands lp nothing.
  std::remove(args.c_str());
  SetPrintOption(&r->destination, "page-range", "7-9");
  EXPECT_FALSE(DoPrint(&doc, nullptr, TroisPages, nullptr, nullptr, nullptr, nullptr, 0));
  EXPECT_FALSE(std::filesystem::exists(args));
  SetPrintOption(&r->destination, "page-range", "");
  SetPrintOption(&r->destination, "copies", "1");

  // A landscape page of a portrait document is drawn on the page turned and printed turned.
  gPapiersVus.clear();
  ASSERT_TRUE(DoPrint(&doc, nullptr, TroisPagesVues, PageDeuxPaysage, nullptr, nullptr, nullptr, 0));
  ASSERT_EQ(gPapiersVus.size(), 3u);
  // At the printer's 600 dpi.
  EXPECT_EQ(gPapiersVus[0].right, 4658);
  EXPECT_EQ(gPapiersVus[1].right, 6716) << "page 2 is wider than tall";
  EXPECT_EQ(gPapiersVus[1].bottom, 4658);
  EXPECT_EQ(gPapiersVus[2].right, 4658);
  EXPECT_EQ(Compte(testsupport::ReadFileText(copie), "-90 rotate"), 1u);
  // An EPS file keeps it as drawn.
  r->destination.printToFile = 1;
  ASSERT_TRUE(DoPrint(&doc, nullptr, TroisPagesVues, PageDeuxPaysage, nullptr, nullptr, nullptr, 0));
  EXPECT_EQ(Compte(testsupport::ReadFileText(dossier.File("pages.eps")), "-90 rotate"), 0u);
  if (sansGs) GTEST_SKIP() << "gs is missing (ghostscript)";
}

// TroisPages, with the resolution of every page drawn (not counted).
std::vector<int16_t> gResolutionsVues;
int32_t ResolutionVue(DocumentPartition* d, PageSetup* s, void* x, int16_t index, int16_t a, int16_t b,
                      const InfoPapier* info) {
  if (index >= 1 && index <= 3) gResolutionsVues.push_back(info->resolutionH);
  return TroisPages(d, s, x, index, a, b, info);
}

TEST_F(ImpressionPages, TheJobDialogsCopiesAndRangeArePrinted) {
  testsupport::FakePrograms fake;
  const std::string args = dossier.File("lp.txt"), copie = dossier.File("job.eps");
  VersLp(fake, args, copie);
  auto texte = [](DialogPtr d, int16_t item, const char* t) {
    ControlHandle c = nullptr;
    GetDialogItemAsControl(d, item, &c);
    SetDialogItemText(reinterpret_cast<Handle>(c), t);
  };
  testsupport::ScriptDialogue script;
  // A first job shows the page setup first; cancelled, nothing is printed.
  script.pas.push_back({2, nullptr});
  script.pas.push_back({1, nullptr});
  script.pas.push_back({1, [&](DialogPtr d) {
                          texte(d, 8, "2");   // copies
                          texte(d, 10, "2");  // range
                        }});
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  EXPECT_FALSE(DoPrint(&doc, nullptr, TroisPages, nullptr, nullptr, nullptr, nullptr, 1));
  EXPECT_FALSE(std::filesystem::exists(args));
  gResolutionsVues.clear();
  EXPECT_TRUE(DoPrint(&doc, nullptr, ResolutionVue, nullptr, nullptr, nullptr, nullptr, 1));
  SetDialogScript(nullptr, nullptr);
  // The job is drawn at the printer copy's resolution; the record gets its own back.
  EXPECT_EQ(gResolutionsVues, (std::vector<int16_t>{600}));
  EXPECT_EQ(GetEnregistrementImpression()->info.resolutionH, 72);
  EXPECT_TRUE(GetEnregistrementImpression()->setUp);
  OublieCopiesImpression();
  EXPECT_EQ(testsupport::ReadFileText(args).rfind("[-n][1][-t][Tessaro][-d][Office][--][", 0), 0u);
  bool sansGs = false;
  const std::vector<testsupport::Image> pages = Pages(testsupport::ReadFileText(copie), &sansGs);
  if (sansGs) GTEST_SKIP() << "gs is missing (ghostscript)";
  EXPECT_EQ(EncreParPage(pages), (std::vector<int>{2, 2}));
}

// A script's page printed into the job is drawn at the printer's resolution too; the record
// keeps its own. A page outside the document prints nothing.
TEST_F(ImpressionPages, AScriptsPageIsDrawnAtThePrintersResolution) {
  gResolutionsVues.clear();
  EXPECT_EQ(ImprimePageTravail(&doc, ResolutionVue, nullptr, 4), -1);
  EXPECT_EQ(ImprimePageTravail(&doc, ResolutionVue, nullptr, 2), 0);
  EXPECT_EQ(gResolutionsVues, (std::vector<int16_t>{600}));
  EXPECT_EQ(GetEnregistrementImpression()->info.resolutionH, 72);
  EXPECT_TRUE(PrCloseDoc());
  UnePageDeux();
}

// The preview's exports: the page shown, then every page, handed to the shell's export; the
// buttons do nothing without one. Cancel then prints nothing.
std::vector<std::pair<int, int>> gExportsApercu;

TEST_F(ImpressionPages, ThePreviewExportsThePageShownOrEveryPage) {
  RessourcesApplication res;  // the preview dialog
  ASSERT_GT(res.ref, 0);
  const uint8_t apercu = ReglagesGeneraux().ModeAppercu;
  ReglagesGeneraux().ModeAppercu = 1;
  gExportsApercu.clear();
  InstalleExportApercu([](DocumentPartition*, int16_t first, int16_t last) {
    gExportsApercu.emplace_back(first, last);
    return true;
  });
  testsupport::ScriptDialogue script;
  std::string boutons;
  for (int16_t item : {4, 19, 20, 3, 19, 2}) script.pas.push_back({item, nullptr});
  script.pas[0].avant = [&boutons](DialogPtr d) {
    for (int16_t i : {19, 20}) {
      ControlHandle c = nullptr;
      char t[256] = "";
      if (GetDialogItemAsControl(d, i, &c) == noErr && c != nullptr) GetControlTitle(c, t);
      boutons += std::string(t) + ";";
    }
  };
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  EXPECT_FALSE(DoPrint(&doc, nullptr, TroisPages, nullptr, nullptr, nullptr, nullptr, 0));
  EXPECT_EQ(gExportsApercu, (std::vector<std::pair<int, int>>{{2, 2}, {1, 3}, {1, 1}}));
  EXPECT_EQ(boutons, "Export page...;Export all...;");
  InstalleExportApercu(nullptr);
  gExportsApercu.clear();
  testsupport::ScriptDialogue sans;
  for (int16_t item : {19, 20, 2}) sans.pas.push_back({item, nullptr});
  SetDialogScript(testsupport::JoueScriptDialogue, &sans);
  EXPECT_FALSE(DoPrint(&doc, nullptr, TroisPages, nullptr, nullptr, nullptr, nullptr, 0));
  SetDialogScript(nullptr, nullptr);
  EXPECT_TRUE(gExportsApercu.empty());
  EXPECT_FALSE(std::filesystem::exists(dossier.File("pages.eps"))) << "nothing printed";
  ReglagesGeneraux().ModeAppercu = apercu;
}

// Printed through an image (the preference) the pages keep their ink; the preview's rough print
// lightens the printout as it lightens the preview, and stays on for the next print.
TEST_F(ImpressionPages, APrintThroughAnImageKeepsItsInkAndRoughPrintLightensIt) {
  RessourcesApplication res;  // the preview dialog
  ASSERT_GT(res.ref, 0);
  const uint8_t apercu = ReglagesGeneraux().ModeAppercu, viaImage = ReglagesGeneraux().ImprimerViaImage;
  const std::string eps = dossier.File("pages.eps");
  // Pixels of each page darker than light grey, in hundreds.
  auto gris = [](const std::vector<testsupport::Image>& pages) {
    std::vector<int> n;
    for (const testsupport::Image& page : pages) {
      size_t c = 0;
      for (uint32_t p : page.pixels) c += testsupport::IsDarkPixel(p, 230) ? 1 : 0;
      n.push_back(static_cast<int>((c + 50) / 100));
    }
    return n;
  };
  bool sansGs = false;
  ReglagesGeneraux().ModeAppercu = 0;
  ReglagesGeneraux().ImprimerViaImage = 1;
  ASSERT_TRUE(DoPrint(&doc, nullptr, TroisPages, nullptr, nullptr, nullptr, nullptr, 0));
  std::string texte = testsupport::ReadFileText(eps);
  EXPECT_NE(texte.find(" _pict\n", texte.find("%%Page: ")), std::string::npos) << "the pages are images";
  std::vector<testsupport::Image> pages = Pages(texte, &sansGs);
  if (!sansGs) {
    EXPECT_EQ(EncreParPage(pages), (std::vector<int>{1, 2, 3}));
  }

  ReglagesGeneraux().ImprimerViaImage = 0;
  ReglagesGeneraux().ModeAppercu = 1;
  testsupport::ScriptDialogue script;
  for (int16_t item : {int16_t{kItemBrouillon}, int16_t{1}}) script.pas.push_back({item, nullptr});
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  ASSERT_TRUE(DoPrint(&doc, nullptr, TroisPages, nullptr, nullptr, nullptr, nullptr, 0));
  testsupport::ScriptDialogue encore;
  encore.pas.push_back({1, nullptr});
  SetDialogScript(testsupport::JoueScriptDialogue, &encore);
  for (int fois = 0; fois < 2; fois++) {
    SCOPED_TRACE(fois == 0 ? "rough print" : "the next print");
    texte = testsupport::ReadFileText(eps);
    pages = Pages(texte, &sansGs);
    if (!sansGs) {
      EXPECT_EQ(EncreParPage(pages), (std::vector<int>{0, 0, 0})) << "no dark ink left";
      EXPECT_EQ(gris(pages), (std::vector<int>{1, 2, 3})) << "the bars lightened, not gone";
    }
    if (fois == 0) {
      ASSERT_TRUE(DoPrint(&doc, nullptr, TroisPages, nullptr, nullptr, nullptr, nullptr, 0));
    }
  }
  SetDialogScript(nullptr, nullptr);
  ReglagesGeneraux().ModeAppercu = apercu;
  ReglagesGeneraux().ImprimerViaImage = viaImage;
}

// One recorded page printed on its own into the job; no picture or an empty rectangle prints
// nothing.
TEST_F(ImpressionPages, APreviewedPagePrintsOnItsOwn) {
  const InfoPapier& info = GetEnregistrementImpression()->info;
  IxelPrPageRecording e{};
  ASSERT_TRUE(IxelPrBeginPageRecording(&e, &info.paper));
  TroisPages(&doc, nullptr, nullptr, 2, 2, 3, &info);
  Handle page = IxelPrEndPageRecording(&e);
  ASSERT_NE(page, nullptr);
  const Rect vide{0, 0, 0, 0};
  EXPECT_EQ(ImprimePageApercu(nullptr, 1, &info.paper), -1);
  EXPECT_EQ(ImprimePageApercu(page, 1, &vide), -1);
  EXPECT_EQ(ImprimePageApercu(page, 1, &info.paper), 0);
  EXPECT_TRUE(PrCloseDoc());
  KillPicture(reinterpret_cast<PicHandle>(page));
  UnePageDeux();
}

// The bounding box of an EPS text: its four numbers.
std::string BoiteEps(const std::string& eps) {
  const size_t at = eps.find("%%BoundingBox:");
  return at == std::string::npos ? "" : eps.substr(at + 14, eps.find('\n', at) - at - 14);
}

TEST_F(ImpressionPages, APageLaidOutAtAnotherScaleIsPrintedAtThatScale) {
  EnregistrementImpression* r = GetEnregistrementImpression();
  // At the printer's 600 dpi: half the page's 559 points is 279.5.
  r->paper = r->page = Rect{0, 0, 806, 559};
  const std::string eps = dossier.File("pages.eps");
  const struct {
    const char* scale;
    const char* box;
  } cas[] = {{"100", "0 0 559 806"}, {"100.0005", "0 0 559 806"}, {"50", "0 0 279 403"}, {"200", "0 0 1118 1612"}};
  for (const auto& c : cas) {
    SetPrintOption(&r->destination, "~scale", c.scale);
    ASSERT_TRUE(DoPrint(&doc, nullptr, TroisPages, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(BoiteEps(testsupport::ReadFileText(eps)), c.box) << c.scale;
  }
}

TEST_F(ImpressionPages, ARecordWhosePrinterIsGoneTakesTheDefaultPrinter) {
  testsupport::FakePrograms fake;
  EnregistrementImpression* r = VersSpare(fake);
  SetPrintOption(&r->destination, "~landscape", "1");
  EXPECT_EQ(ValideEnregistrementImpression(), 0);
  char v[kPrintTextSize];
  EXPECT_TRUE(GetPrintOption(&r->destination, "landscape", v)) << "a listed printer keeps its options";
  strcpy(r->destination.printerName, "Gone");
  EXPECT_EQ(ValideEnregistrementImpression(), 1);
  EXPECT_STREQ(r->destination.printerName, "Desk");
  EXPECT_EQ(FindPrintOption(&r->destination, "landscape", false), nullptr) << "the stored options are dropped";
  EXPECT_EQ(r->copies, 1);
  DisposePrinterList();
}

// On activation a record naming no printer or one that is listed stays as it is with its copies;
// one whose printer is gone takes the default printer and loses both copies.
TEST_F(ImpressionPages, ActivationChecksThePrinterOfTheRecord) {
  testsupport::FakePrograms fake;
  EnregistrementImpression* r = VersSpare(fake);
  // A fresh record, naming no printer, keeps its own defaults.
  DefautsEnregistrementImpression(r);
  std::string avant = OctetsEnregistrementImpression();
  VerifieEnregistrementImpression();
  EXPECT_EQ(OctetsEnregistrementImpression(), avant);
  r->destination.printToFile = 0;
  strcpy(r->destination.printerName, "Spare");
  ASSERT_TRUE(PrepareCopieEcran());
  PrepareCopieImprimante();
  ASSERT_TRUE(CopieImpressionPresente(true));
  avant = OctetsEnregistrementImpression();
  VerifieEnregistrementImpression();
  EXPECT_EQ(OctetsEnregistrementImpression(), avant);
  EXPECT_TRUE(CopieImpressionPresente(true));
  EXPECT_TRUE(CopieImpressionPresente(false));
  // Two score windows: the one in the page view gets its panes placed again.
  static std::vector<DocumentPartition*> replaces;
  replaces.clear();
  RappelsModesVue modes{};
  modes.replacePanneaux = [](DocumentPartition* d) { replaces.push_back(d); };
  InstalleRappelsModesVue(modes);
  DocumentPartition docs[2]{};
  WindowPtr fenetres[2]{};
  for (int i = 0; i < 2; i++) {
    const Rect bounds{50, 50, 150, 200};
    fenetres[i] = NewWindow(nullptr, &bounds, "Score", true, 8, kInFront, true, &docs[i]);
    SetMagicWindow(fenetres[i], kMagicFenetreDocument);
    docs[i].currentScore = NouvellePartition(nullptr);
    ASSERT_NE(docs[i].currentScore, nullptr);
    (*docs[i].currentScore)->document = &docs[i];
    (*docs[i].currentScore)->viewKind = i;
  }
  strcpy(r->destination.printerName, "Gone");
  VerifieEnregistrementImpression();
  EXPECT_STREQ(r->destination.printerName, "Desk");
  EXPECT_FALSE(CopieImpressionPresente(true));
  EXPECT_FALSE(CopieImpressionPresente(false));
  EXPECT_EQ(replaces, (std::vector<DocumentPartition*>{&docs[1]}));
  InstalleRappelsModesVue(RappelsModesVue{});
  for (int i = 0; i < 2; i++) {
    LibereMiseEnPage(docs[i].currentScore);
    LiberePartition(docs[i].currentScore);
    DisposeWindow(fenetres[i]);
  }
  DisposePrinterList();
}

TEST_F(ImpressionPages, AFreshRecordShowsTheDefaultPrinterInThePageSetup) {
  testsupport::ImprimantesFactices imprimantes("Spare accepting\\nDesk accepting\\n", "Desk");
  testsupport::ScriptDialogue script;
  script.pas.push_back({2, nullptr});
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  EXPECT_FALSE(DialogueFormatImpression());
  SetDialogScript(nullptr, nullptr);
  EXPECT_STREQ(GetEnregistrementImpression()->destination.printerName, "Desk");
  EXPECT_EQ(GetEnregistrementImpression()->destination.printToFile, 0);
}

TEST_F(ImpressionPages, WithoutAnEpsWriterTheJobFailsAndLpIsNotRun) {
  testsupport::FakePrograms fake;
  const std::string args = dossier.File("lp.txt");
  fake.AddRecorder("lp", args);
  EnregistrementImpression* r = GetEnregistrementImpression();
  r->destination.printToFile = 0;
  strcpy(r->destination.printerName, "Office");
  IxelAppHooks sans = IxelHooks();
  sans.epsBegin = nullptr;
  InstallIxelHooks(sans);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(DoPrint(&doc, nullptr, TroisPages, nullptr, nullptr, nullptr, nullptr, 0));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Printer error : 9997"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(args));
  // Without a job, closing reports nothing printed.
  EXPECT_FALSE(PrCloseDoc());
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
    CalculeMiseEnPageDocument(&doc);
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
  // The shell marks a document changed when the engine says it changed.
  EngineHooks marque{};
  marque.activeDocument = [](DocumentPartition* d, PorteeHandle) {
    if (d != nullptr) d->modified = 1;
  };
  InstallEngineHooks(marque);
  EXPECT_TRUE(ImprimeDocument(&doc, false, false, 0, false));
  InstallEngineHooks(EngineHooks{});
  InstalleRappelsImpression(RappelsImpression{});
  EXPECT_EQ((*score)->viewKind, 0);
  EXPECT_EQ(doc.modified, 0) << "printing marked the document changed";
  LibereMiseEnPage(score);
  LiberePartition(score);
  SetNbPagesVue(-1, 1);
  const std::string eps = dossier.File("pages.eps");
  const std::string text = testsupport::ReadFileText(eps);
  EXPECT_EQ(Compte(text, "%%Page: "), 3u);
  bool sansGs = false;
  const std::vector<testsupport::Image> pages = Pages(text, &sansGs);
  if (sansGs) GTEST_SKIP() << "gs is missing (ghostscript)";
  ASSERT_EQ(pages.size(), 3u);
  for (size_t n = 0; n < 3; n++) {  // every page carries ink (its staff lines)
    size_t sombres = 0;
    for (uint32_t p : pages[n].pixels) sombres += testsupport::IsDarkPixel(p) ? 1 : 0;
    EXPECT_GT(sombres, 50u) << "page " << n + 1;
  }
}

}  // namespace

namespace {

// The document's page against the print record's: kind 2 axis by axis, kind 1 the larger
// factor both ways; other kinds none.
TEST(EchellePageVue, OnlyTheCustomPaperKindsHaveFactors) {
  ResetImpression();
  const Rect imprimante = GetEnregistrementImpression()->page;
  DocumentPartition doc{};
  doc.fichier.paper[1] = Rect{0, 0, static_cast<int16_t>(2 * (imprimante.bottom - imprimante.top)),
                              static_cast<int16_t>((imprimante.right - imprimante.left) / 2)};
  struct Cas {
    uint8_t mode;
    bool factors;
    float x, y;
  } cas[] = {{0, false, 1, 1}, {1, true, 2, 2}, {2, true, 0.5f, 2}, {3, false, 1, 1}};
  for (const Cas& c : cas) {
    doc.fichier.PaperMode = c.mode;
    float x = 0.0f, y = 0.0f;
    EXPECT_EQ(GetEchellePageVue(&doc, &x, &y), c.factors) << int{c.mode};
    EXPECT_NEAR(x, c.x, 0.01f) << int{c.mode};
    EXPECT_NEAR(y, c.y, 0.01f) << int{c.mode};
  }
  doc.fichier.PaperMode = 1;
  doc.fichier.paper[1] = Rect{0, 0, 0, 0};  // no page of its own
  EXPECT_FALSE(GetEchellePageVue(&doc, nullptr, nullptr));
  EXPECT_FALSE(GetEchellePageVue(nullptr, nullptr, nullptr));
}

}  // namespace

namespace {

std::vector<int> Cotes(const Rect& r) { return {r.top, r.left, r.bottom, r.right}; }

// The paper and page that the record's options give, at 72 dpi: 5 mm margins, the size after
// the media's '|', the sheet turned a quarter in landscape, margins and scale as set.
TEST(OptionsImpression, TheOptionsGiveThePaperAndPage) {
  const struct {
    const char* what;
    std::vector<std::pair<const char*, const char*>> options;
    std::vector<int> paper, page;
  } cases[] = {
      {"A4 by default", {}, {-14, -14, 828, 581}, {0, 0, 814, 567}},
      {"A4 lying", {{"~landscape", "1"}}, {-14, -14, 581, 828}, {0, 0, 567, 814}},
      {"Letter", {{"~media", "Letter|215.90 279.40"}}, {-14, -14, 778, 598}, {0, 0, 764, 584}},
      {"a media without its size is A4", {{"~media", "A4"}}, {-14, -14, 828, 581}, {0, 0, 814, 567}},
      {"margins left, top, right, bottom", {{"~page-margins", "10 20 0 5"}}, {-57, -28, 785, 567}, {0, 0, 771, 567}},
      {"half scale", {{"~scale", "50"}}, {-28, -28, 1656, 1163}, {0, 0, 1628, 1135}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetImpression();
    EnregistrementImpression* r = GetEnregistrementImpression();
    for (const auto& [name, value] : c.options) SetPrintOption(&r->destination, name, value);
    ApplyPrintOptions(r);
    EXPECT_EQ(Cotes(r->paper), c.paper);
    EXPECT_EQ(Cotes(r->page), c.page);
    // The output page follows, at its own resolution.
    const int res = r->info.resolutionH;
    EXPECT_EQ(r->info.paper.right, c.page[3] * res / 72);
    EXPECT_EQ(r->info.paper.bottom, c.page[2] * res / 72);
  }
  ResetImpression();
}

}  // namespace

// Pages drawn between OuvrePageImprimante and ImprimePageImprimante are printed one by one, a
// page opened landscape in a portrait job turned for the printer; ending a page that was never
// opened is reported and prints nothing.
TEST_F(ImpressionPages, PagesOpenedAndEndedByTheCallerPrintInTurn) {
  testsupport::FakePrograms fake;
  const std::string args = dossier.File("lp.txt"), copie = dossier.File("job.eps");
  EnregistrementImpression* r = VersLp(fake, args, copie);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ImprimePageImprimante(), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("ImprimePageImprimante: Printer not open"), std::string::npos);
  for (int16_t orientation : {1, 2, 0}) {
    ASSERT_TRUE(OuvrePageImprimante(r, orientation)) << orientation;
    const Rect carre{50, 50, 150, 150};
    PaintRect(&carre);
    EXPECT_EQ(ImprimePageImprimante(), 0) << orientation;
  }
  EXPECT_FALSE(std::filesystem::exists(args)) << "lp waits for the end of the job";
  ASSERT_TRUE(PrCloseDoc());
  EXPECT_FALSE(PrCloseDoc()) << "no job left";
  char v[kPrintTextSize] = "";
  EXPECT_FALSE(GetPrintOption(&r->destination, "landscape", v) && v[0] == '1') << "the record stays portrait";
  const std::string eps = testsupport::ReadFileText(copie);
  EXPECT_EQ(Compte(eps, "%%Page: "), 3u);
  EXPECT_EQ(Compte(eps, "-90 rotate"), 1u);
  EXPECT_NE(eps.find("fill"), std::string::npos) << "the square is drawn";
  const int gs = Ghostscript(copie);
  EXPECT_TRUE(gs == 0 || gs == 127) << gs;
}

namespace {

// The printer copy at the layer's 600 dpi, the screen copy at 72; each given back to the record
// until forgotten. An accepted page setup forgets them.
TEST_F(ImpressionPages, ThePrinterAndScreenCopiesKeepTheirResolutions) {
  testsupport::FakePrograms fake;
  fake.Add("lpstat", "case \"$1\" in\n -a) printf 'Desk accepting\\n';;\n -d) printf 'system default destination: Desk\\n';;\nesac\n");
  fake.Add("lpoptions", "exit 0\n");
  DisposePrinterList();
  EnregistrementImpression* r = GetEnregistrementImpression();
  DefautsEnregistrementImpression(r);
  std::strcpy(r->destination.printerName, "Desk");
  r->destination.mark = kPrintRecordMark;
  SetPrintOption(&r->destination, "~landscape", "1");
  ApplyPrintOptions(r);
  const Rect page72 = r->page;
  EXPECT_FALSE(CopieImpressionPresente(true));
  EXPECT_TRUE(PrepareCopieImprimante());
  ASSERT_TRUE(CopieImpressionPresente(true));
  EXPECT_EQ(r->info.resolutionH, 600);
  EXPECT_EQ(r->destination.resolutionV, 600);
  EXPECT_GT(r->info.paper.right, r->info.paper.bottom) << "the options kept: landscape";
  EXPECT_EQ(r->info.paper.right, r->destination.page.right);
  EXPECT_TRUE(PrepareCopieEcran());
  EXPECT_EQ(r->info.resolutionH, 72);
  EXPECT_EQ(r->page.right, page72.right) << "the layout page stays";
  EXPECT_TRUE(PrendCopieImpression(true));
  EXPECT_EQ(r->info.resolutionH, 600);
  char v[kPrintTextSize];
  EXPECT_TRUE(GetPrintOption(&r->destination, "landscape", v) && v[0] == '1') << "the options are not copied";
  EXPECT_FALSE(RegleResolutionImpression(14));
  EXPECT_EQ(r->info.resolutionH, 600) << "a refused resolution changes nothing";
  EXPECT_TRUE(RegleResolutionImpression(300));
  EXPECT_EQ(r->info.resolutionH, 300);
  OublieCopiesImpression();
  EXPECT_FALSE(PrendCopieImpression(true));
  EXPECT_FALSE(PrendCopieImpression(false));
  EXPECT_EQ(r->info.resolutionH, 300);
  DisposePrinterList();
}

// A first use shows the page setup before the job dialog, and cancelling it cancels the job; a
// record that was set up goes straight to the job dialog and comes back at the screen's dpi.
TEST_F(ImpressionPages, AFirstJobShowsThePageSetupFirst) {
  testsupport::FakePrograms fake;
  fake.Add("lpstat", "exit 1\n");
  DisposePrinterList();
  EnregistrementImpression* r = GetEnregistrementImpression();
  DefautsEnregistrementImpression(r);
  std::vector<std::string> titres;
  auto titre = [&titres](DialogPtr d) {
    char t[256] = "";
    GetWTitleText(&d->window, t);
    titres.push_back(t);
  };
  testsupport::ScriptDialogue script;
  script.pas.push_back({2, titre});
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  EXPECT_EQ(DialogueImpression(false, 0, true), nullptr);
  ASSERT_EQ(titres.size(), 1u);
  EXPECT_EQ(titres[0], "ICON:prt,Page setup");

  titres.clear();
  script = testsupport::ScriptDialogue{};
  script.pas.push_back({1, titre});
  script.pas.push_back({1, titre});
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  EXPECT_EQ(DialogueImpression(false, 0, true), r);
  EXPECT_EQ(titres, (std::vector<std::string>{"ICON:prt,Page setup", "ICON:prt,Print"}));
  EXPECT_EQ(r->info.resolutionH, 72);
  titres.clear();
  script = testsupport::ScriptDialogue{};
  script.pas.push_back({2, titre});
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  EXPECT_EQ(DialogueImpression(false, 0, true), nullptr) << "the job dialog cancelled";
  EXPECT_EQ(titres, (std::vector<std::string>{"ICON:prt,Print"}));
  SetDialogScript(nullptr, nullptr);
  OublieCopiesImpression();
}

}  // namespace
