// The graphic export of a score's pages, each written file read back by an outside reader
// (pdfinfo and pdftoppm, ImageMagick's identify, ghostscript, xmllint, picttoppm): the names of
// the files, the export area, the page range, the kinds, the replace question, and the pages'
// pixels against the program's own drawing of the same page, with their staves found in them.
#include <gtest/gtest.h>

#include "engine/paths/Dossiers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "dialogs/printing/Impression.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/layout/ApercuPage.h"
#include "engine/layout/Impression.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/Progression.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/ReglagesGeneraux.h"
#include "formats/export/ExportGraphique.h"
#include "formats/export/ImagesPages.h"
#include "support/DialogScript.h"
#include "support/FilesAndPrograms.h"
#include "support/GoldenImage.h"
#include "support/PartitionLignes.h"
#include "support/PartitionPiano.h"
#include "support/ScoreHelpers.h"
#include "support/ScorePixels.h"
#include "support/TempFolder.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "tests/engine/drawing/PagesFixture.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/images/IxelSvgPictures.h"

namespace {

bool Installe(const char* program) { return std::filesystem::exists(std::string("/usr/bin/") + program); }

std::vector<std::string> gRapports;

class ExportGraphique : public drawingtest::PagesFixture {
 protected:
  DocumentPartition* doc = nullptr;
  testsupport::TempFolder dossier;
  IxelAppHooks avant{};
  void SetUp() override {
    InstallePages();
    avant = IxelHooks();
    IxelAppHooks h = avant;
    gRapports.clear();
    h.collapse = [](const char* m) { gRapports.push_back(m); };
    InstallIxelHooks(h);
  }
  void TearDown() override {
    InstallIxelHooks(avant);
    if (doc != nullptr && doc->currentScore != nullptr) LibereMiseEnPage(doc->currentScore);
    testsupport::LiberePartitionGravee(doc);
    doc = nullptr;
    RetirePages();
  }
  // The piano score of `measures` bars on its own page setup.
  void Piano(int16_t measures) {
    doc = testsupport::GenerePartitionPiano(measures);
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(GetPageSetupDocument(doc, 0, &Reglages()));
    doc->metriquesPages.echellePage = Reglages().Scale;
  }
  // Exports pages first..last of 200 x 280 mm at dpi into the folder as base.<kind's extension>.
  int16_t Exporte(int32_t kind, int16_t dpi, int16_t first, int16_t last, const std::string& base = "score",
                  bool ask = false, std::string* written = nullptr) {
    char chemin[kTailleCheminExport];
    std::snprintf(chemin, sizeof chemin, "%s", dossier.Sub(base + "." + ExtensionExport(kind)).c_str());
    const int16_t r = DoExportGraphiqueCustom(doc, kind, 2000, 2800, dpi, chemin, first, last, 90, ask);
    if (written != nullptr) *written = chemin;
    return r;
  }
  std::string Sortie(const std::vector<std::string>& args) {
    const std::string out = dossier.Sub("out.txt");
    if (testsupport::RunProgram(args, out, dossier.Sub("err.txt")) != 0) return "failed: " +
        testsupport::ReadFileText(dossier.Sub("err.txt"));
    return testsupport::ReadFileText(out);
  }
  // The program's own drawing of page n at the export's size and resolution.
  testsupport::Image PagePropre(int32_t n, int16_t dpi) {
    InfoPapier info{0, dpi, dpi, ZoneExport(2000, 2800, dpi)};
    EnregistrementSauve* sauve = PousseEnregistrementImpression(&info);
    InvalideMiseEnPage(doc);
    struct C {
      InfoPapier info;
      int32_t n;
      testsupport::Image image;
    } c{info, n, {}};
    RenduPagesGarde(doc, [](DocumentPartition* d, void* x) {
      auto* c = static_cast<C*>(x);
      const int32_t total = ComptePagesImpression(d, DessinePageVueImprimee, nullptr, &c->info);
      PortRecord* port = DessinePageOffscreen(d, DessinePageVueImprimee, nullptr, &c->info, c->n, total, nullptr);
      if (port == nullptr) return false;
      Rect b;
      int32_t rowBytes = 0;
      const Ptr p = GetPortPixels(port, &b, &rowBytes);
      c->image = testsupport::ImageOf32(p, b.right - b.left, b.bottom - b.top, rowBytes);
      DisposeOffscreenPort(port);
      return true;
    }, &c);
    RestaureEnregistrementImpression(sauve);
    InvalideMiseEnPage(doc);
    return c.image;
  }
};

TEST(NomsExport, TheFileNameDropsAKnownPictureExtensionAndTakesThePageAndTheKind) {
  const struct {
    int32_t kind;
    const char* path;
    int32_t page;
    const char* attendu;
  } cas[] = {
      {kExportPNG, "/d/score.PNG", 3, "/d/score-3.png"},
      {kExportPNG, "/d/score.txt", 3, "/d/score.txt-3.png"},
      {kExportPDF, "/d/score.pdf", 0, "/d/score.pdf"},
      {kExportEPS, "/d/score", 0, "/d/score.eps"},
      {kExportJPEG, "/d.v1/score", 12, "/d.v1/score-12.jpg"},
      {kExportFPCT, "/d/score.svg", 1, "/d/score-1.fpct"},
  };
  for (const auto& c : cas) {
    char out[kTailleCheminExport];
    NomFichierExport(c.kind, c.path, c.page, out, sizeof out);
    EXPECT_STREQ(out, c.attendu) << c.path;
  }
}

TEST(NomsExport, TheAreaIsTheSizeAtTheResolutionTruncatedAndTheSizeDialogRefusesBelowTen) {
  EXPECT_EQ(ZoneExport(250, 100, 254).right, 250);
  const Rect r = ZoneExport(2000, 2800, 150);
  EXPECT_EQ(r.right - r.left, 1181);
  EXPECT_EQ(r.bottom - r.top, 1653);
  const struct {
    int32_t l, h, dpi;
    int16_t refuse;
  } cas[] = {{9, 100, 300, 3}, {10, 10, 10, 0}, {100, 9, 300, 4}, {100, 100, 9, 5}, {200, 280, 300, 0}};
  for (const auto& c : cas) EXPECT_EQ(ItemTailleRefuse(c.l, c.h, c.dpi), c.refuse) << c.l << " " << c.h << " " << c.dpi;
  EXPECT_STREQ(MessageExportGraphique(1, "?"), "?");  // no resource file open here: the default
}

// Dialog 1076: a size below 10 mm or a resolution below 10 dpi is refused with its warning and
// the dialog stays; a valid size is stored in tenths of millimetres.
TEST(DialogueTaille, ASizeBelowTenMillimetresOrTenDpiIsRefusedWithItsWarning) {
  RessourcesApplication res;
  ASSERT_GT(res.ref, 0);
  const struct {
    const char *largeur, *hauteur, *dpi;
    const char* refus;  // null: accepted
  } cas[] = {{"9", "280", "150", "Illegal X data"},
             {"200", "9.5", "150", "Illegal Y data"},
             {"200", "280", "9", "Illegal DPI "},
             {"10", "10", "10", nullptr},
             {"200", "280", "150", nullptr}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.largeur + std::string(" ") + c.hauteur + " " + c.dpi);
    ResetServicesDialogues();
    testsupport::ScriptDialogue s{{{1, [&](DialogPtr d) {
                                      SetTexteItem(d, 3, c.largeur);
                                      SetTexteItem(d, 4, c.hauteur);
                                      SetTexteItem(d, 5, c.dpi);
                                    }},
                                   {2, nullptr}}};
    SetDialogScript(testsupport::JoueScriptDialogue, &s);
    int16_t largeur = 2000, hauteur = 2800, dpi = 72;
    const bool ok = DialogueTailleExport(&largeur, &hauteur, &dpi);
    SetDialogScript(nullptr, nullptr);
    if (c.refus != nullptr) {
      EXPECT_FALSE(ok);  // cancelled after the warning
      EXPECT_EQ(GetNbAvertissements(), 1);
      EXPECT_STREQ(GetDernierAvertissement(), c.refus);
      EXPECT_EQ(largeur, 2000);
    } else {
      EXPECT_TRUE(ok);
      EXPECT_EQ(GetNbAvertissements(), 0);
      EXPECT_EQ(largeur, static_cast<int16_t>(std::atof(c.largeur) * 10));
      EXPECT_EQ(hauteur, static_cast<int16_t>(std::atof(c.hauteur) * 10));
      EXPECT_EQ(dpi, std::atoi(c.dpi));
    }
  }
  ResetServicesDialogues();
}

// The dark pixels of the program's page without a dark pixel of the reader's within two.
int EncreManquante(const testsupport::Image& propre, const testsupport::Image& lu, int* encre) {
  int manquants = 0;
  *encre = 0;
  auto sombre = [](uint32_t p) { return ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) < 3 * 96; };
  for (int y = 2; y + 2 < std::min(propre.height, lu.height); ++y)
    for (int x = 2; x + 2 < std::min(propre.width, lu.width); ++x) {
      if (!sombre(propre.At(x, y))) continue;
      ++*encre;
      bool trouve = false;
      for (int dy = -2; dy <= 2 && !trouve; ++dy)
        for (int dx = -2; dx <= 2 && !trouve; ++dx) trouve = sombre(lu.At(x + dx, y + dy));
      manquants += !trouve;
    }
  return manquants;
}

TEST_F(ExportGraphique, APdfHoldsEveryPageAtTheExportSizeDrawnAsVectors) {
  if (!Installe("pdfinfo") || !Installe("pdftoppm") || !Installe("qpdf")) GTEST_SKIP() << "poppler-utils or qpdf is missing";
  Piano(48);
  if (HasFatalFailure()) return;
  std::string pdf;
  ASSERT_EQ(Exporte(kExportPDF, 150, 1, 99, "score", false, &pdf), 1);
  EXPECT_EQ(pdf, dossier.Sub("score.pdf"));
  if (const char* garde = getenv("TESSARO_KEEP_PAGE"))
    std::filesystem::copy_file(pdf, std::string(garde) + "/export.pdf", std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(testsupport::RunProgram({"qpdf", "--check", pdf}, dossier.Sub("qpdf.txt")), 0);
  const std::string info = Sortie({"pdfinfo", pdf});
  // As many pages as the PNG export writes files.
  ASSERT_EQ(Exporte(kExportPNG, 150, 1, 99), 1);
  int pngs = 0;
  while (std::filesystem::exists(dossier.Sub("score-" + std::to_string(pngs + 1) + ".png"))) ++pngs;
  ASSERT_GE(pngs, 2);
  EXPECT_NE(info.find("Pages:           " + std::to_string(pngs) + "\n"), std::string::npos) << info;
  // The export's 566.93 x 793.7 points to the whole point.
  EXPECT_NE(info.find("Page size:       567 x 794 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Subject:         page #1"), std::string::npos) << info;
  EXPECT_NE(info.find("Producer:        SvgToPdf converter"), std::string::npos) << info;
  // Vectors, not a picture of the page.
  EXPECT_EQ(Sortie({"pdfimages", "-list", pdf}).find("image"), std::string::npos);
  ASSERT_EQ(testsupport::RunProgram({"pdftoppm", "-png", "-f", "1", "-l", "1", "-r", "150", pdf, dossier.Sub("p")}), 0);
  testsupport::Image lu;
  ASSERT_TRUE(testsupport::ReadPng(dossier.Sub("p-1.png"), &lu) || testsupport::ReadPng(dossier.Sub("p-01.png"), &lu));
  const testsupport::Image propre = PagePropre(1, 150);
  if (const char* garde = getenv("TESSARO_KEEP_PAGE")) {
    testsupport::WritePng(std::string(garde) + "/export_pdf1.png", lu);
    testsupport::WritePng(std::string(garde) + "/export_propre1.png", propre);
  }
  EXPECT_NEAR(lu.width, propre.width, 2);
  EXPECT_NEAR(lu.height, propre.height, 2);
  // Every dark pixel of the program's own page has a dark pixel of the reader's within two.
  int encre = 0;
  const int manquants = EncreManquante(propre, lu, &encre);
  EXPECT_GT(encre, 1000);
  EXPECT_LT(manquants, encre / 50) << manquants << " of " << encre;
  // Both staves of every system run whole across the page: each staff's lines reach from the
  // left of the page to the same right edge (the first system is indented for the names).
  const std::vector<testsupport::PixelStaff> portees = testsupport::FindPixelStaves(lu);
  ASSERT_GE(portees.size(), 4u);
  EXPECT_EQ(portees.size() % 2, 0u);
  for (const testsupport::PixelStaff& p : portees) {
    EXPECT_LT(p.left, 300);
    EXPECT_GT(p.right - p.left, 800);
    EXPECT_NEAR(p.right, portees[0].right, 2);
  }
}

TEST_F(ExportGraphique, EachPictureKindIsReadByItsOutsideReader) {
  if (!Installe("identify")) GTEST_SKIP() << "ImageMagick is missing";
  Piano(8);
  if (HasFatalFailure()) return;
  const struct {
    int32_t kind;
    const char* format;
  } cas[] = {{kExportPNG, "PNG"}, {kExportBMP, "BMP3"}, {kExportJPEG, "JPEG"}, {kExportGIF, "GIF"}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.format);
    ASSERT_EQ(Exporte(c.kind, 72, 1, 1), 1);
    const std::string f = dossier.Sub(std::string("score-1.") + ExtensionExport(c.kind));
    EXPECT_EQ(Sortie({"identify", "-format", "%m %w %h", f}), std::string(c.format) + " 566 793");
  }
  // The GIF keeps the page's exact colours: its pixels are the PNG's.
  ASSERT_EQ(testsupport::RunProgram({"convert", dossier.Sub("score-1.gif"), dossier.Sub("gif.png")}), 0);
  testsupport::Image gif, png;
  ASSERT_TRUE(testsupport::ReadPng(dossier.Sub("gif.png"), &gif));
  ASSERT_TRUE(testsupport::ReadPng(dossier.Sub("score-1.png"), &png));
  ASSERT_EQ(gif.pixels.size(), png.pixels.size());
  int differents = 0;
  for (size_t i = 0; i < gif.pixels.size(); ++i)
    if (testsupport::ChannelDifference(gif.pixels[i], png.pixels[i]) > 0) ++differents;
  EXPECT_EQ(differents, 0);
  if (Installe("xmllint")) {
    ASSERT_EQ(Exporte(kExportSVG, 72, 1, 1), 1);
    EXPECT_EQ(testsupport::RunProgram({"xmllint", "--noout", "--nonet", dossier.Sub("score-1.svg")}), 0);
    ASSERT_EQ(Exporte(kExportSVGPages, 72, 1, 9, "tout"), 1);
    EXPECT_EQ(testsupport::RunProgram({"xmllint", "--noout", "--nonet", dossier.Sub("tout.svg")}), 0);
    EXPECT_EQ(testsupport::ReadFileText(dossier.Sub("tout.svg")).find("data:image/png"), std::string::npos);
  }
  // The PICT file with its 512-byte header, read by netpbm's reader, else by ImageMagick's
  // (Debian's netpbm has no picttoppm); both expect that header. Its pixels are the PNG's.
  {
    ASSERT_EQ(Exporte(kExportPICT, 72, 1, 1), 1);
    const auto octets = testsupport::ReadFile(dossier.Sub("score-1.pct"));
    ASSERT_GT(octets.size(), 522u);
    const std::string pct = dossier.Sub("score-1.pct");
    const std::vector<std::string> lecteur = Installe("picttoppm")
                                                 ? std::vector<std::string>{"picttoppm", pct}
                                                 : std::vector<std::string>{"convert", "PICT:" + pct, "ppm:-"};
    ASSERT_EQ(testsupport::RunProgram(lecteur, dossier.Sub("pict.ppm"), dossier.Sub("pict.err")), 0)
        << testsupport::ReadFileText(dossier.Sub("pict.err"));
    EXPECT_EQ(Sortie({"identify", "-format", "%w %h", dossier.Sub("pict.ppm")}), "566 793");
    ASSERT_EQ(testsupport::RunProgram({"convert", dossier.Sub("pict.ppm"), dossier.Sub("pict.png")}), 0);
    testsupport::Image pict;
    ASSERT_TRUE(testsupport::ReadPng(dossier.Sub("pict.png"), &pict));
    ASSERT_EQ(pict.pixels.size(), png.pixels.size());
    int autres = 0;
    for (size_t i = 0; i < pict.pixels.size(); ++i)
      if (testsupport::ChannelDifference(pict.pixels[i], png.pixels[i]) > 0) ++autres;
    EXPECT_EQ(autres, 0);
  }
}

TEST_F(ExportGraphique, AnEpsCollectsEveryPageThatGhostscriptRenders) {
  if (!Installe("gs")) GTEST_SKIP() << "ghostscript is missing";
  // The installation's prolog goes into the document.
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), 0);
  Piano(48);
  if (HasFatalFailure()) return;
  ASSERT_EQ(Exporte(kExportEPS, 150, 1, 99), 1);
  EXPECT_FALSE(std::filesystem::exists(dossier.Sub("score-1.eps")));
  const std::string eps = dossier.Sub("score.eps");
  ASSERT_TRUE(std::filesystem::exists(eps));
  if (const char* garde = getenv("TESSARO_KEEP_PAGE"))
    std::filesystem::copy_file(eps, std::string(garde) + "/export.eps", std::filesystem::copy_options::overwrite_existing);
  const std::string texte = testsupport::ReadFileText(eps);
  EXPECT_EQ(texte.rfind("%!PS-Adobe-3.0\n%%Creator: (Vorlane IXEL EPS File)\n", 0), 0u);
  // 1181 x 1652 dots at 150 dpi: 566.9 x 792.96 points, rounded.
  EXPECT_NE(texte.find("%%BoundingBox:0 0 567 793\n"), std::string::npos);
  EXPECT_NE(texte.find("/_pict {"), std::string::npos) << "the prolog is copied in";
  EXPECT_EQ(texte.find(" _pict\n"), std::string::npos) << "vectors, not a picture of the page";
  ASSERT_EQ(testsupport::RunProgram({"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-dDEVICEWIDTHPOINTS=566", "-dDEVICEHEIGHTPOINTS=793", "-dFIXEDMEDIA", "-sDEVICE=png16m",
                                     "-r150", "-sOutputFile=" + dossier.Sub("g%d.png"), eps},
                                    dossier.Sub("gs.out"), dossier.Sub("gs.err")),
            0);
  EXPECT_EQ(testsupport::ReadFileText(dossier.Sub("gs.err")), "");
  EXPECT_EQ(testsupport::ReadFileText(dossier.Sub("gs.out")), "");
  EXPECT_TRUE(std::filesystem::exists(dossier.Sub("g2.png")));
  testsupport::Image g1;
  ASSERT_TRUE(testsupport::ReadPng(dossier.Sub("g1.png"), &g1));
  if (const char* garde = getenv("TESSARO_KEEP_PAGE")) testsupport::WritePng(std::string(garde) + "/export_eps1.png", g1);
  EXPECT_GE(testsupport::FindPixelStaves(g1).size(), 4u);
  int encre = 0;
  const int manquants = EncreManquante(PagePropre(1, 150), g1, &encre);
  EXPECT_GT(encre, 1000);
  EXPECT_LT(manquants, encre / 50) << manquants << " of " << encre;
}

TEST_F(ExportGraphique, ThePageRangeIsBoundedByTheCountAndAReversedRangeWritesNothing) {
  Piano(48);
  if (HasFatalFailure()) return;
  // First after last: nothing written, success.
  EXPECT_EQ(Exporte(kExportPNG, 72, 3, 2), 1);
  EXPECT_TRUE(std::filesystem::is_empty(dossier.path));
  // A last page past the count stops at the count.
  ASSERT_EQ(Exporte(kExportPNG, 72, 2, 999), 1);
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dossier.path)) n += e.path().extension() == ".png";
  EXPECT_GE(n, 1);
  EXPECT_FALSE(std::filesystem::exists(dossier.Sub("score-1.png")));
  EXPECT_TRUE(std::filesystem::exists(dossier.Sub("score-2.png")));
  EXPECT_FALSE(std::filesystem::exists(dossier.Sub("score-" + std::to_string(n + 2) + ".png")));
  // WMF and EMF have no writer.
  for (int32_t kind : {kExportWMF, kExportEMF}) {
    gRapports.clear();
    char chemin[kTailleCheminExport];
    std::snprintf(chemin, sizeof chemin, "%s", dossier.Sub("x.wmf").c_str());
    EXPECT_EQ(DoExportGraphiqueCustom(doc, kind, 2000, 2800, 72, chemin, 1, 1, 90, false), 0);
    EXPECT_EQ(gRapports, std::vector<std::string>{"Illegal export format"});
  }
}

TEST_F(ExportGraphique, OnlyTheFirstExistingFileAsksBeforeItIsReplaced) {
  Piano(48);
  if (HasFatalFailure()) return;
  ASSERT_EQ(Exporte(kExportPNG, 72, 1, 2), 1);
  ResetServicesDialogues();
  SetReponseConfirmeTexte(1);
  ASSERT_EQ(Exporte(kExportPNG, 72, 1, 2, "score", true), 1);
  EXPECT_EQ(GetNbQuestionsConfirmees(), 1);
  EXPECT_NE(std::string(GetDerniereQuestionConfirmee()).find("score-1.png"), std::string::npos);
  // Declined: the first file is not written and the export ends there.
  SetReponseConfirmeTexte(0);
  std::filesystem::remove(dossier.Sub("score-2.png"));
  EXPECT_EQ(Exporte(kExportPNG, 72, 1, 2, "score", true), 0);
  EXPECT_FALSE(std::filesystem::exists(dossier.Sub("score-2.png")));
}

TEST_F(ExportGraphique, AFileThatCannotBeOpenedFailsTheExport) {
  Piano(8);
  if (HasFatalFailure()) return;
  // A folder stands where the file would go.
  std::filesystem::create_directory(dossier.Sub("bloque.pdf"));
  char chemin[kTailleCheminExport];
  std::snprintf(chemin, sizeof chemin, "%s", dossier.Sub("bloque.pdf").c_str());
  gRapports.clear();
  EXPECT_EQ(DoExportGraphiqueCustom(doc, kExportPDF, 2000, 2800, 72, chemin, 1, 9, 90, false), 0);
  ASSERT_EQ(gRapports.size(), 1u);
  EXPECT_NE(gRapports[0].find("Open error on '"), std::string::npos);
}

// "Generating PDF file..." is shown while the pages are made; the Stop of the progress display
// (the abort key, then yes to question 675) ends the export with no file written.
uint32_t gHorloge = 0;
std::vector<std::string> gMessagesArret;
TEST_F(ExportGraphique, ThePdfProgressShowsItsTextAndItsStopEndsTheExport) {
  Piano(200);
  if (HasFatalFailure()) return;
  gHorloge = 0;
  gMessagesArret.clear();
  RappelsProgression r{};
  r.maintenant = [] { return gHorloge += 100; };
  r.abandonDemande = [] { return true; };
  r.confirmeMessage = [](int16_t m) {
    gMessagesArret.push_back(std::to_string(m) + " " + GetEtatProgression().message);
    return true;
  };
  InstalleRappelsProgression(r);
  const int16_t resultat = Exporte(kExportPDF, 72, 1, 99);
  InstalleRappelsProgression(RappelsProgression{});
  EXPECT_EQ(resultat, 0);
  EXPECT_EQ(gMessagesArret, std::vector<std::string>{"675 Generating PDF file..."});
  EXPECT_FALSE(std::filesystem::exists(dossier.Sub("score.pdf")));
  EXPECT_FALSE(IsProgressionEnCours());
  // Without a stop the same export writes its file.
  ASSERT_EQ(Exporte(kExportPDF, 72, 1, 99), 1);
  EXPECT_TRUE(std::filesystem::exists(dossier.Sub("score.pdf")));
}

// A picture of the frame holding one painted square.
PicHandle PictureCarre(const Rect& cadre, const Rect& carre) {
  PortRecord* port = NewOffscreenPort(16, 16, 32, 1);
  if (port == nullptr) return nullptr;
  GrafPtr garde = nullptr;
  GetPort(&garde);
  SetPort(port);
  PicHandle pic = OpenPicture(&cadre);
  if (pic != nullptr) {
    PaintRect(&carre);
    ClosePicture();
  }
  SetPort(garde);
  DisposeOffscreenPort(port);
  return pic;
}

TEST(ImagesPages, AMultiPageDocumentCollectsPicturePagesOfItsKindOnly) {
  const Rect cadre{0, 0, 100, 80};
  const Rect carre{10, 10, 40, 40};
  PicHandle pic = PictureCarre(cadre, carre);
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(DebutDocumentExport(kExportPNG), 0);
  EXPECT_EQ(AjoutePageDocumentExport(kExportPDF, pic, &cadre, nullptr, 72), 0) << "no document open";
  ASSERT_EQ(DebutDocumentExport(kExportPDF), 1);
  EXPECT_EQ(DebutDocumentExport(kExportPDF), 1);  // already open: the same document
  EXPECT_EQ(AjoutePageDocumentExport(kExportEPS, pic, &cadre, nullptr, 72), 0) << "another kind";
  EXPECT_EQ(AjoutePageDocumentExport(kExportPDF, pic, &cadre, nullptr, 72), 1);
  EXPECT_EQ(AjoutePageDocumentExport(kExportPDF, pic, &cadre, &carre, 72), 1);
  testsupport::TempFolder d;
  FILE* f = std::fopen(d.Sub("pages.pdf").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(FinDocumentExport(kExportPDF, f, "Two pages"), 1);
  std::fclose(f);
  KillPicture(pic);
  const std::string pdf = testsupport::ReadFileText(d.Sub("pages.pdf"));
  EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
  EXPECT_NE(pdf.find("/Count 2"), std::string::npos);
  // Nothing open any more: only whether a stream was given.
  EXPECT_EQ(FinDocumentExport(kExportPDF, nullptr, nullptr), 0);
  FILE* g = std::fopen(d.Sub("rien.eps").c_str(), "w");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(FinDocumentExport(kExportEPS, g, nullptr), 1);
  std::fclose(g);
  EXPECT_EQ(std::filesystem::file_size(d.Sub("rien.eps")), 0u);
}

TEST(ImagesPages, AnEpsOfPicturesRendersItsSquaresInGhostscript) {
  if (testsupport::RunProgram({"gs", "--version"}, "/dev/null") != 0) GTEST_SKIP() << "ghostscript is missing";
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), 0);  // the installation's prolog
  // 144 x 72 points at 144 dpi, the square 25 points in from the top left.
  const Rect cadre{0, 0, 144, 288};
  const Rect carre{50, 50, 100, 100};
  PicHandle pic = PictureCarre(cadre, carre);
  ASSERT_NE(pic, nullptr);
  ASSERT_EQ(DebutDocumentExport(kExportEPS), 1);
  EXPECT_EQ(AjoutePageDocumentExport(kExportEPS, pic, &cadre, nullptr, 144), 1);
  EXPECT_EQ(AjoutePageDocumentExport(kExportEPS, pic, &cadre, nullptr, 144), 1);
  testsupport::TempFolder d;
  FILE* f = std::fopen(d.Sub("pages.eps").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(FinDocumentExport(kExportEPS, f, nullptr), 1);
  std::fclose(f);
  KillPicture(pic);
  const std::string eps = testsupport::ReadFileText(d.Sub("pages.eps"));
  EXPECT_EQ(eps.rfind("%!PS-Adobe-3.0\n", 0), 0u);
  EXPECT_NE(eps.find("%%BoundingBox:0 0 144 72\n"), std::string::npos) << eps;
  EXPECT_NE(eps.find("%%Pages: 2\n"), std::string::npos);
  ASSERT_EQ(testsupport::RunProgram({"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-dDEVICEWIDTHPOINTS=144",
                                     "-dDEVICEHEIGHTPOINTS=72", "-dFIXEDMEDIA", "-sDEVICE=png16m", "-r72",
                                     "-sOutputFile=" + d.Sub("g%d.png"), d.Sub("pages.eps")},
                                    d.Sub("gs.out"), d.Sub("gs.err")),
            0);
  EXPECT_EQ(testsupport::ReadFileText(d.Sub("gs.err")), "");
  for (const char* page : {"g1.png", "g2.png"}) {
    testsupport::Image g;
    ASSERT_TRUE(testsupport::ReadPng(d.Sub(page), &g));
    ASSERT_EQ(g.width, 144);
    ASSERT_EQ(g.height, 72);
    // Dark inside the square (25..50 points), white outside it.
    EXPECT_LT(g.At(37, 37) & 0xFF, 64u);
    EXPECT_GT(g.At(10, 10) & 0xFF, 200u);
    EXPECT_GT(g.At(60, 37) & 0xFF, 200u);
    EXPECT_GT(g.At(37, 60) & 0xFF, 200u);
  }
  // Nothing open any more: only whether a stream was given.
  FILE* g = std::fopen(d.Sub("rien.eps").c_str(), "w");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(FinDocumentExport(kExportEPS, g, nullptr), 1);
  std::fclose(g);
  EXPECT_EQ(std::filesystem::file_size(d.Sub("rien.eps")), 0u);
}

}  // namespace

namespace {

TEST_F(ExportGraphique, ARibbonWiderThanTenThousandPixelsIsCutIntoNumberedStrips) {
  if (!Installe("identify")) GTEST_SKIP() << "ImageMagick is missing";
  Piano(160);
  if (HasFatalFailure()) return;
  doc->rectVue = Rect{0, 0, 300, 800};
  RecalculePartition(doc->currentScore, 7);
  const int32_t largeur = GetXDebutNotesMesure(doc->currentScore, (*doc->currentScore)->measureCount);
  ASSERT_GT(largeur, 20000) << "the score is wide enough for three strips";
  ASSERT_LT(largeur, 30000);
  const int32_t attendus = (largeur + 9999) / 10000;
  EXPECT_EQ(EcritRuban(doc, dossier.Sub("ruban.png").c_str()), attendus);
  EXPECT_FALSE(std::filesystem::exists(dossier.Sub("ruban.png")));
  for (int32_t k = 1; k <= attendus; ++k) {
    const std::string f = dossier.Sub("ruban-" + std::to_string(k) + ".png");
    const int32_t w = k < attendus ? 10000 : largeur - 10000 * (attendus - 1);
    EXPECT_EQ(Sortie({"identify", "-format", "%w %h", f}), std::to_string(w) + " 300") << f;
  }
  // The staves run across the first strip.
  testsupport::Image image;
  ASSERT_TRUE(testsupport::ReadPng(dossier.Sub("ruban-1.png"), &image));
  const auto portees = testsupport::FindPixelStaves(image, 5000);
  if (const char* garde = getenv("TESSARO_KEEP_PAGE"))
    std::filesystem::copy_file(dossier.Sub("ruban-1.png"), std::string(garde) + "/ruban-1.png",
                               std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(portees.size(), 2u);
  // One strip under ten thousand pixels is written under the chosen name.
  testsupport::LiberePartitionGravee(doc);
  doc = nullptr;
  Piano(8);
  if (HasFatalFailure()) return;
  doc->rectVue = Rect{0, 0, 300, 800};
  EXPECT_EQ(EcritRuban(doc, dossier.Sub("court.png").c_str()), 1);
  EXPECT_TRUE(std::filesystem::exists(dossier.Sub("court.png")));
}

}  // namespace

namespace {

// The export dialog's preview lays the pages out as the export does, on a page setup scaled
// below 100 %: the same page count at the export's size.
TEST_F(ExportGraphique, TheDialogsPreviewCountsThePagesTheExportWrites) {
  Piano(40);
  if (HasFatalFailure()) return;
  Reglages().Scale = 0.7f;
  doc->metriquesPages.echellePage = Reglages().Scale;
  for (const int16_t dpi : {int16_t{72}, int16_t{300}}) {
    const InfoPapier info{0, dpi, dpi, ZoneExport(2000, 2800, dpi)};
    EnregistrementSauve* sauve = PousseEnregistrementImpression(&info);
    struct C {
      InfoPapier info;
      int32_t apercu, export_;
    } c{info, 0, 0};
    RenduPagesGarde(doc, [](DocumentPartition* d, void* x) {
      auto* c = static_cast<C*>(x);
      InvalideMiseEnPage(d);
      c->apercu = -CreatePagePreview(d, nullptr, &c->info, DessinePageVueImprimee, ReglagesPrincipaux, 9999, 9999);
      FreePagePreview();
      InvalideMiseEnPage(d);
      c->export_ = ComptePagesImpression(d, DessinePageVueImprimee, nullptr, &c->info);
      return true;
    }, &c);
    RestaureEnregistrementImpression(sauve);
    InvalideMiseEnPage(doc);
    EXPECT_GE(c.export_, 2) << dpi;
    EXPECT_EQ(c.apercu, c.export_) << dpi;
  }
}

TEST_F(ExportGraphique, ACountTypedIntoThePagesFieldFitsTheScoreToThatManyPages) {
  Piano(90);
  if (HasFatalFailure()) return;
  // The layout reads the document's own page setup, as in the program.
  const ObservateursModele observateurs = Observateurs();
  ObservateursModele t = observateurs;
  t.reglagesPageDocument = GetPageSetupDocument;
  InstalleObservateurs(t);
  ReglagesExportGraphique& r = GetReglagesExportGraphique();
  const ReglagesExportGraphique avant = r;
  r.largeur = 2000;
  r.hauteur = 2800;
  r.dpi = 72;
  auto pages = [&] {
    const InfoPapier info{0, 72, 72, ZoneExport(2000, 2800, 72)};
    EnregistrementSauve* sauve = PousseEnregistrementImpression(&info);
    struct C {
      InfoPapier info;
      int32_t n;
    } c{info, 0};
    RenduPagesGarde(doc, [](DocumentPartition* d, void* x) {
      auto* c = static_cast<C*>(x);
      InvalideMiseEnPage(d);
      c->n = ComptePagesImpression(d, DessinePageVueImprimee, nullptr, &c->info);
      return true;
    }, &c);
    RestaureEnregistrementImpression(sauve);
    InvalideMiseEnPage(doc);
    return c.n;
  };
  const int32_t debut = pages();
  ASSERT_GE(debut, 3);
  const float echelle = GetReglagesPageDocument(doc)[0].Scale;
  // Fewer pages: a smaller scale whose export is that count, written where the layout reads it.
  EXPECT_EQ(AjustePagesExport(doc, debut - 1), debut - 1);
  EXPECT_EQ(pages(), debut - 1);
  EXPECT_LT(GetReglagesPageDocument(doc)[0].Scale, echelle);
  EXPECT_FLOAT_EQ(doc->metriquesPages.echellePage, GetReglagesPageDocument(doc)[0].Scale);
  // More pages than the smallest scale allows less: back up to the larger count.
  EXPECT_EQ(AjustePagesExport(doc, debut), debut);
  EXPECT_EQ(pages(), debut);
  // Nothing to fit: no count, no change.
  const float garde = GetReglagesPageDocument(doc)[0].Scale;
  EXPECT_EQ(AjustePagesExport(doc, 0), 0);
  EXPECT_EQ(AjustePagesExport(nullptr, 2), 0);
  EXPECT_FLOAT_EQ(GetReglagesPageDocument(doc)[0].Scale, garde);
  r = avant;
  InstalleObservateurs(observateurs);
}

TEST_F(ExportGraphique, GraphicObjectsAreDrawnOnTheirPage) {
  Piano(8);
  if (HasFatalFailure()) return;
  // Ink in the page's top-left quarter, where the objects go (above the first system).
  auto encre = [](const testsupport::Image& im, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if ((im.At(x, y) & 0xFF) < 0x80) ++n;
    return n;
  };
  const testsupport::Image nu = PagePropre(1, 72);
  ASSERT_GT(nu.width, 200);
  // A filled shape in black: its frame is inked on the page, nothing of it elsewhere.
  const int32_t forme = AjouteObjetGraphique(doc, 4);
  ASSERT_GE(forme, 0);
  GetObjetGraphique(doc->currentScore, forme)->colour = 0;
  GetObjetGraphique(doc->currentScore, forme)->frame = Rect{0, 100, 300, 600};
  const testsupport::Image avecForme = PagePropre(1, 72);
  EXPECT_GT(encre(avecForme, 0, 0, nu.width / 2, nu.height / 4), encre(nu, 0, 0, nu.width / 2, nu.height / 4) + 1000);
  SupprimeObjetGraphique(doc->currentScore, forme);
  // A text object's letters.
  const int32_t texte = AjouteObjetGraphique(doc, 0);
  ASSERT_GE(texte, 0);
  const char kTexte[] = "WWWW MMMM WWWW";
  ObjetGraphiquePage* o = GetObjetGraphique(doc->currentScore, texte);
  IxelSetHandleSize(o->data, sizeof kTexte);
  std::memcpy(*o->data, kTexte, sizeof kTexte);
  o->frame = Rect{0, 100, 300, 1600};
  o->textStyle.size = 24;
  const testsupport::Image avecTexte = PagePropre(1, 72);
  EXPECT_GT(encre(avecTexte, 0, 0, nu.width / 2, nu.height / 4), encre(nu, 0, 0, nu.width / 2, nu.height / 4) + 100);
}

// Rows with a dark run of more than 200 pixels across, as the middles of their bands.
std::vector<double> LignesLongues(const testsupport::Image& page) {
  std::vector<double> lignes;
  auto noirs = [&](int y) {
    int n = 0;
    for (int x = 0; x < page.width; ++x)
      if ((page.At(x, y) & 0xFF) < 0x80) ++n;
    return n;
  };
  for (int y = 0; y < page.height; ++y) {
    if (noirs(y) <= 200) continue;
    int fin = y;
    while (fin + 1 < page.height && noirs(fin + 1) > 200) ++fin;
    lignes.push_back((y + fin + 1) / 2.0);
    y = fin;
  }
  return lignes;
}

// The program's own SVG of a page drawn back through the toolkit's SVG kit, as a picture holding
// SVG is: the pixels are rsvg-convert's within a small tolerance, the staff lines where it has them.
TEST_F(ExportGraphique, TheProgramsSvgPageDrawsBackLikeRsvgConvert) {
  if (!Installe("rsvg-convert")) GTEST_SKIP() << "rsvg-convert is not installed";
  Piano(40);
  if (HasFatalFailure()) return;
  ASSERT_EQ(Exporte(kExportSVG, 72, 1, 1), 1);
  const std::string svg = dossier.Sub("score-1.svg");
  PortRecord* off = IxelSVGFileToOffscreen(svg.c_str(), 0, 0, 0);
  ASSERT_NE(off, nullptr);
  ASSERT_EQ(testsupport::RunProgram({"rsvg-convert", "-o", dossier.Sub("kit.png"), svg}), 0);
  testsupport::Image theirs;
  ASSERT_TRUE(testsupport::ReadPng(dossier.Sub("kit.png"), &theirs));
  ASSERT_EQ(off->portRect.right - off->portRect.left, theirs.width);
  ASSERT_EQ(off->portRect.bottom - off->portRect.top, theirs.height);
  // Both over white, as grey levels.
  testsupport::Image ours;
  ours.width = theirs.width;
  ours.height = theirs.height;
  int32_t rowBytes = 0;
  const auto* base = reinterpret_cast<const uint8_t*>(GetPortPixels(off, nullptr, &rowBytes));
  auto grey = [](uint32_t argb) {
    const uint32_t a = argb >> 24;
    const uint32_t sum = ((argb >> 16) & 0xFF) + ((argb >> 8) & 0xFF) + (argb & 0xFF);
    return static_cast<int>((sum * a + 3 * 255 * (255 - a)) / (3 * 255));
  };
  double diff = 0;
  for (int y = 0; y < ours.height; ++y)
    for (int x = 0; x < ours.width; ++x) {
      const uint8_t* p = base + static_cast<size_t>(y) * rowBytes + 4 * x;
      const uint32_t argb = uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
      ours.pixels.push_back(0xFF000000u | static_cast<uint32_t>(grey(argb)) * 0x010101u);
      diff += std::abs(grey(argb) - grey(theirs.At(x, y)));
    }
  DisposePort(off);
  EXPECT_LT(diff / (static_cast<double>(ours.width) * ours.height), 1.0);
  const std::vector<double> ourLines = LignesLongues(ours);
  ASSERT_GE(ourLines.size(), 10u) << "two staves at least";
  const std::vector<double> pageLines = LignesLongues(PagePropre(1, 72));
  ASSERT_EQ(ourLines.size(), pageLines.size());
  for (size_t i = 0; i < ourLines.size(); ++i) EXPECT_NEAR(ourLines[i], pageLines[i], 1.5) << i;
}

TEST_F(ExportGraphique, SvgPagesAreVectorsLaidWhereTheProgramDrawsThePage) {
  if (!Installe("xmllint") || !Installe("rsvg-convert")) GTEST_SKIP() << "xmllint or rsvg-convert is not installed";
  Piano(40);
  if (HasFatalFailure()) return;
  ASSERT_EQ(Exporte(kExportSVG, 72, 1, 1), 1);
  EXPECT_EQ(testsupport::RunProgram({"xmllint", "--noout", "--nonet", dossier.Sub("score-1.svg")}), 0);
  const std::string svg = testsupport::ReadFileText(dossier.Sub("score-1.svg"));
  EXPECT_NE(svg.find("width=\"567\" height=\"794\" viewBox=\"0,0,567,794\""), std::string::npos);
  EXPECT_EQ(svg.find("data:image/png"), std::string::npos);
  EXPECT_NE(svg.find("<line "), std::string::npos);
  // The page in points, rendered by an outside reader, has the staff lines of the program's own page.
  const std::vector<double> lignesPage = LignesLongues(PagePropre(1, 72));
  ASSERT_GE(lignesPage.size(), 10u) << "two staves at least";
  ASSERT_EQ(testsupport::RunProgram({"rsvg-convert", "-b", "white", "-o", dossier.Sub("svg.png"), dossier.Sub("score-1.svg")}), 0);
  testsupport::Image rendu;
  ASSERT_TRUE(testsupport::ReadPng(dossier.Sub("svg.png"), &rendu));
  EXPECT_EQ(rendu.width, 567);
  const std::vector<double> lignesRendu = LignesLongues(rendu);
  ASSERT_EQ(lignesRendu.size(), lignesPage.size());
  for (size_t i = 0; i < lignesPage.size(); ++i) EXPECT_NEAR(lignesRendu[i], lignesPage[i], 1.5) << i;
  // Every page side by side in one document.
  ASSERT_EQ(Exporte(kExportSVGPages, 72, 1, 99, "tout"), 1);
  const std::string tout = testsupport::ReadFileText(dossier.Sub("tout.svg"));
  EXPECT_EQ(testsupport::RunProgram({"xmllint", "--noout", "--nonet", dossier.Sub("tout.svg")}), 0);
  size_t pages = 0;
  for (size_t at = tout.find("<!-- VorlanePageStart "); at != std::string::npos;
       at = tout.find("<!-- VorlanePageStart ", at + 1))
    ++pages;
  EXPECT_NE(tout.find("<!-- VorlanePageStart 567 0 1134 794 -->"), std::string::npos);
  InfoPapier info{0, 72, 72, ZoneExport(2000, 2800, 72)};
  EnregistrementSauve* sauve = PousseEnregistrementImpression(&info);
  struct C {
    InfoPapier info;
    int32_t n;
  } c{info, 0};
  RenduPagesGarde(doc, [](DocumentPartition* d, void* x) {
    auto* c = static_cast<C*>(x);
    InvalideMiseEnPage(d);
    c->n = ComptePagesImpression(d, DessinePageVueImprimee, nullptr, &c->info);
    return true;
  }, &c);
  RestaureEnregistrementImpression(sauve);
  InvalideMiseEnPage(doc);
  EXPECT_GE(c.n, 2);
  EXPECT_EQ(pages, static_cast<size_t>(c.n));
}

// One page three ways at 150 dpi: drawn by the program, written as SVG and rendered by an
// outside reader, written as PNG: the same staff lines, the same heads at the staff steps their
// pitches and clefs give, and the title as ink in its place.
TEST_F(ExportGraphique, OneScorePageThreeWays) {
  if (!Installe("rsvg-convert") || !Installe("xmllint")) GTEST_SKIP() << "rsvg-convert or xmllint is not installed";
  doc = testsupport::GenerePartitionLignes(12);
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(GetPageSetupDocument(doc, 0, &Reglages()));
  doc->metriquesPages.echellePage = Reglages().Scale;
  const testsupport::Image ecran = PagePropre(1, 150);
  ASSERT_EQ(Exporte(kExportSVG, 150, 1, 1), 1);
  const std::string svg = dossier.Sub("score-1.svg");
  EXPECT_EQ(testsupport::RunProgram({"xmllint", "--noout", "--nonet", svg}), 0);
  // The page is in points: 150 dpi is a zoom of 150 / 72.
  ASSERT_EQ(testsupport::RunProgram({"rsvg-convert", "-b", "white", "-z", "2.0833333", "-o", dossier.Sub("rendu.png"), svg}), 0);
  testsupport::Image rendu, png;
  ASSERT_TRUE(testsupport::ReadPng(dossier.Sub("rendu.png"), &rendu));
  ASSERT_EQ(Exporte(kExportPNG, 150, 1, 1), 1);
  ASSERT_TRUE(testsupport::ReadPng(dossier.Sub("score-1.png"), &png));
  EXPECT_NEAR(rendu.width, ecran.width, 1);
  EXPECT_NEAR(rendu.height, ecran.height, 2);

  // Every head of the score has a stem of three and a half spaces; the clefs and the key's
  // sharps, which may pass for heads, have none of that length.
  auto tetesAvecHampe = [](const testsupport::Image& im, const std::vector<testsupport::PixelStaff>& p) {
    std::vector<testsupport::PixelHead> t;
    for (const testsupport::PixelHead& h : testsupport::FindPixelHeads(im, p))
      if (h.stem != 0 && h.stemSpaces > 3 && h.stemSpaces < 4.5) t.push_back(h);
    std::sort(t.begin(), t.end(), [](const auto& a, const auto& b) { return a.staff != b.staff ? a.staff < b.staff : a.cx < b.cx; });
    return t;
  };
  const std::vector<testsupport::PixelStaff> portees = testsupport::FindPixelStaves(ecran);
  ASSERT_GE(portees.size(), 4u) << "two systems of two staves";
  const std::vector<testsupport::PixelHead> tetes = tetesAvecHampe(ecran, portees);
  for (const auto& [nom, image] : {std::pair{"svg", &rendu}, std::pair{"png", &png}}) {
    SCOPED_TRACE(nom);
    const std::vector<testsupport::PixelStaff> p = testsupport::FindPixelStaves(*image);
    ASSERT_EQ(p.size(), portees.size());
    for (size_t i = 0; i < p.size(); ++i)
      for (int l = 0; l < 5; ++l) EXPECT_NEAR(p[i].lines[l], portees[i].lines[l], 1.5) << i << " " << l;
    const std::vector<testsupport::PixelHead> t = tetesAvecHampe(*image, p);
    ASSERT_EQ(t.size(), tetes.size());
    for (size_t i = 0; i < t.size(); ++i) {
      EXPECT_NEAR(t[i].cx, tetes[i].cx, 2) << i;
      EXPECT_NEAR(t[i].cy, tetes[i].cy, 2) << i;
      EXPECT_EQ(t[i].step, tetes[i].step) << i;
      EXPECT_EQ(t[i].ledgers, tetes[i].ledgers) << i;
    }
  }
  // Each staff's heads, left to right, at the steps of the pitches in its clef.
  std::vector<std::vector<int>> pas(portees.size());
  for (const testsupport::PixelHead& h : tetes)
    if (h.staff >= 0) pas[static_cast<size_t>(h.staff)].push_back(h.step);
  for (size_t s = 0; s < pas.size(); ++s) {
    SCOPED_TRACE(s);
    ASSERT_GE(pas[s].size(), 8u);
    const bool aigu = s % 2 == 0;
    for (size_t k = 0; k < pas[s].size(); ++k)
      EXPECT_EQ(pas[s][k], testsupport::PasPortee((aigu ? testsupport::kAigusLignes : testsupport::kGravesLignes)[k % 4], aigu)) << k;
  }
  // The title: ink above the first staff where the program draws it.
  auto encre = [](const testsupport::Image& im, int top, int bottom) {
    int n = 0;
    Rect b{32767, 32767, -1, -1};
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < im.width; ++x)
        if (testsupport::IsDarkPixel(im.At(x, y))) {
          ++n;
          b.left = std::min<int16_t>(b.left, static_cast<int16_t>(x));
          b.right = std::max<int16_t>(b.right, static_cast<int16_t>(x));
          b.top = std::min<int16_t>(b.top, static_cast<int16_t>(y));
          b.bottom = std::max<int16_t>(b.bottom, static_cast<int16_t>(y));
        }
    return std::pair{n, b};
  };
  const int haut = static_cast<int>(portees[0].lines[0] - 3 * portees[0].space);
  const auto [n0, b0] = encre(ecran, 0, haut);
  const auto [n1, b1] = encre(rendu, 0, haut);
  ASSERT_GT(n0, 200) << "no title drawn";
  EXPECT_GT(n1, n0 / 2);
  EXPECT_LT(n1, n0 * 2);
  EXPECT_NEAR(b1.left, b0.left, 3);
  EXPECT_NEAR(b1.right, b0.right, 3);
  EXPECT_NEAR(b1.top, b0.top, 3);
  EXPECT_NEAR(b1.bottom, b0.bottom, 3);
}

// The dialog takes its size from the page setup when the preference asks (the document's own
// sheet at 300 dpi, else the print record's sheet at its resolution), else keeps the last one;
// a page format changed in it becomes the export's, the document's own coming back.
// The save dialog opens on the proposed name's kind: a kind picked in its list is the kind
// written, even when the name keeps the extension it was proposed with; a name typed with
// another kind's extension, the list left as it opened, is that kind.
TEST_F(ExportGraphique, TheKindPickedInTheChooserIsTheKindWrittenAndATypedExtensionOtherwise) {
  Piano(2);
  if (HasFatalFailure()) return;
  static int16_t sEntree;
  static const char* sNom;
  static std::string sPropose;
  const RappelsExportGraphique rappelsAvant = GetRappelsExportGraphique();
  RappelsExportGraphique rappels = rappelsAvant;
  rappels.fichierType = [](char* name, size_t size, const char*) -> int16_t {
    sPropose = name;
    if (sNom != nullptr) std::snprintf(name, size, "%s", sNom);
    return sEntree;
  };
  InstalleRappelsExportGraphique(rappels);
  ReglagesExportGraphique& r = GetReglagesExportGraphique();
  const int32_t garde = r.dernierType;
  const struct {
    int32_t dernier;
    int16_t entree;  // 1 PNG, 3 EPS, 6 SVG, 7 SVG of pages, 8 PDF
    const char* nom;
    int32_t attendu;
  } cas[] = {
      {kExportPDF, 1, nullptr, kExportPNG},        {kExportPDF, 3, nullptr, kExportEPS},
      {kExportPDF, 8, nullptr, kExportPDF},        {kExportPDF, 8, "song.svg", kExportSVG},
      {kExportPNG, 1, "song.pdf", kExportPDF},     {kExportPNG, 1, "song.txt", kExportPNG},
      {kExportSVGPages, 7, nullptr, kExportSVGPages}, {kExportSVGPages, 6, "song.svg", kExportSVG},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(std::to_string(c.dernier) + " " + std::to_string(c.entree) + " " + (c.nom ? c.nom : ""));
    r.dernierType = c.dernier;
    sEntree = c.entree;
    sNom = c.nom;
    char chemin[kTailleCheminExport] = "";
    int32_t kind = 0;
    ASSERT_EQ(ChoisitFichierExportGraphique(doc, chemin, &kind, nullptr), 1);
    EXPECT_EQ(sPropose.substr(sPropose.rfind('.') + 1), ExtensionExport(c.dernier)) << sPropose;
    EXPECT_EQ(kind, c.attendu);
    EXPECT_EQ(r.dernierType, c.attendu);
    char ecrit[kTailleCheminExport];
    NomFichierExport(kind, chemin, 0, ecrit, sizeof ecrit);
    const std::string e = ecrit;
    EXPECT_EQ(e.substr(e.rfind('.') + 1), ExtensionExport(c.attendu)) << e;
  }
  r.dernierType = garde;
  InstalleRappelsExportGraphique(rappelsAvant);
}

TEST_F(ExportGraphique, TheDialogSizesFromThePageSetupAndKeepsItsPageFormatForTheExport) {
  Piano(8);
  if (HasFatalFailure()) return;
  RessourcesApplication res;
  ASSERT_GT(res.ref, 0);
  const RappelsExportGraphique rappelsAvant = GetRappelsExportGraphique();
  RappelsExportGraphique rappels = rappelsAvant;
  static DocumentPartition* sDoc;
  sDoc = doc;
  rappels.formatPage = [](DocumentPartition*) {
    GetReglagesPageDocument(sDoc)[0].Scale = 0.5f;
    return true;
  };
  InstalleRappelsExportGraphique(rappels);
  ReglagesExportGraphique& r = GetReglagesExportGraphique();
  const ReglagesExportGraphique garde = r;
  const uint8_t pref = ReglagesGeneraux().UsePrintSetupForGraphicalExport;
  const EnregistrementImpression* imp = GetEnregistrementImpression();
  const struct {
    uint8_t pref, paperMode;
    int16_t largeur, hauteur, dpi;
  } cas[] = {{1, 1, 2099, 2970, 300},
             {1, 0, PointsVersDixiemesMm(static_cast<int16_t>(imp->paper.right - imp->paper.left), 72),
              PointsVersDixiemesMm(static_cast<int16_t>(imp->paper.bottom - imp->paper.top), 72), imp->info.resolutionH},
             {0, 1, 1000, 1200, 72}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.pref * 10 + c.paperMode);
    ReglagesGeneraux().UsePrintSetupForGraphicalExport = c.pref;
    doc->fichier.PaperMode = c.paperMode;
    doc->fichier.paper[0] = Rect{0, 0, 842, 595};
    ReglagesPageDocument* pages = GetReglagesPageDocument(doc);
    pages[0].Scale = 0.8f;
    pages[1].Scale = 1.0f;
    r.largeur = 1000;
    r.hauteur = 1200;
    r.dpi = 72;
    testsupport::ScriptDialogue script{{{11, nullptr}, {5, nullptr}}};
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    EXPECT_EQ(DialogueExportGraphique(doc), 1);
    SetDialogScript(nullptr, nullptr);
    EXPECT_EQ(script.pos, 2u);
    EXPECT_EQ(r.largeur, c.largeur);
    EXPECT_EQ(r.hauteur, c.hauteur);
    EXPECT_EQ(r.dpi, c.dpi);
    pages = GetReglagesPageDocument(doc);
    EXPECT_FLOAT_EQ(pages[0].Scale, 0.8f);
    EXPECT_FLOAT_EQ(pages[1].Scale, 0.5f);
    EXPECT_EQ(doc->fichier.PaperMode, c.paperMode);
  }
  // A sheet under 5 mm gives 5 mm.
  doc->fichier.PaperMode = 1;
  doc->fichier.paper[0] = Rect{0, 0, 10, 10};
  int16_t l = 0, h = 0, dpi = 0;
  TailleExportPageSetup(doc, &l, &h, &dpi);
  EXPECT_EQ(l, 50);
  EXPECT_EQ(h, 50);
  ReglagesGeneraux().UsePrintSetupForGraphicalExport = pref;
  r = garde;
  InstalleRappelsExportGraphique(rappelsAvant);
  ResetServicesDialogues();
}

TEST_F(ExportGraphique, ADocumentWhoseProtectionForbidsGraphicExportIsRefused) {
  Piano(8);
  if (HasFatalFailure()) return;
  doc->fichier.protection[0] = 1;
  doc->fichier.protection[GardeExportGraphique] = 1;
  // No password is given: the dialog and the ribbon refuse before anything opens or is written.
  EXPECT_EQ(DialogueExportGraphique(doc), 0);
  EXPECT_EQ(DoExportGraphiqueModeRuban(doc), 0);
  EXPECT_TRUE(std::filesystem::is_empty(dossier.path));
  // Unlocked, the dialog goes ahead (without the shell no dialog opens) and answers 1.
  doc->fichier.protection[GardeExportGraphique] = 0;
  EXPECT_EQ(DialogueExportGraphique(doc), 1);
}

}  // namespace

TEST(ImagesPages, OnePictureMakesAWholeEpsAndADroppedDocumentWritesNothing) {
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), 0);  // the installation's prolog
  const Rect cadre{0, 0, 72, 144};
  const Rect carre{10, 10, 40, 40};
  PicHandle pic = PictureCarre(cadre, carre);
  ASSERT_NE(pic, nullptr);
  testsupport::TempFolder d;
  FILE* f = std::fopen(d.Sub("une.eps").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(EcritPictureEPS(reinterpret_cast<Handle>(pic), &cadre, nullptr, 72, f), 1);
  std::fclose(f);
  const std::string eps = testsupport::ReadFileText(d.Sub("une.eps"));
  EXPECT_EQ(eps.rfind("%!PS-Adobe-3.0\n", 0), 0u);
  EXPECT_NE(eps.find("%%Pages: 1\n"), std::string::npos);
  // Begun and dropped: nothing is left to write.
  DebutEPS();
  EXPECT_EQ(AjoutePageEPS(reinterpret_cast<Handle>(pic), &cadre, nullptr, 72), 1);
  EXPECT_EQ(FinEPS(nullptr), 0);
  EXPECT_EQ(FinEPS(nullptr), 0);
  EXPECT_EQ(AjoutePageEPS(reinterpret_cast<Handle>(pic), &cadre, nullptr, 72), 0) << "no document";
  KillPicture(pic);
}
