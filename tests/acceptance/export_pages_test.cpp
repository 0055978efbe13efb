// A piano score of several pages exported from File > Export > Pages as pictures: the export
// dialog shows the first page in its preview (its staff lines found in the preview's pixels);
// the size dialog sets 150 dpi on the page setup's A4 sheet; Export with a name ending in .pdf
// writes one PDF that pdfinfo reads with every page at that size, and with .png one PNG a page of 1239 x 1753
// pixels whose pixels are those of the PDF's own pages; the ribbon export writes one PNG of the
// whole score with both staves across it. A two-page score in D exported as "SVG Multi-pages"
// (chosen in the save dialog's type pop-up) and as PNG: the SVG document passes xmllint, holds
// both pages side by side with its text as glyph outlines, and renders (rsvg-convert) with the
// staff lines and each head at the step its pitch and clef give; every PNG page passes
// pngcheck, names its software, and shows the same; PDF then picked in the pop-up, the proposed
// ".png" name kept, writes a PDF. The same score as PDF and as EPS: qpdf and
// ghostscript accept them, and their pages drawn by poppler and ghostscript show the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Exports.h"
#include "Seance.h"
#include "support/FilesAndPrograms.h"
#include "support/MenusProgramme.h"
#include "support/PartitionLignes.h"
#include "support/PartitionPiano.h"
#include "support/ScorePixels.h"

namespace acceptance {
namespace {

namespace fs = std::filesystem;

constexpr int16_t kMenuPagesImages = 161;
constexpr int16_t kItemPagesImages = 24, kItemRuban = 2;
// A lyric line of the first measure, with an accented letter.
constexpr char kParoles[] = "Un \xc3\xa9- t\xc3\xa9 l\xc3\xa0";

std::string Sortie(const std::string& dossier, const std::vector<std::string>& args) {
  if (testsupport::RunProgram(args, dossier + "/out.txt", dossier + "/err.txt") != 0) return "failed";
  return testsupport::ReadFileText(dossier + "/out.txt");
}

// A binary PPM as opaque pixels; false when it is not one.
bool LitPpm(const std::string& path, Image* out) {
  const std::string t = testsupport::ReadFileText(path);
  int w = 0, h = 0, max = 0, lu = 0;
  if (std::sscanf(t.c_str(), "P6 %d %d %d%n", &w, &h, &max, &lu) != 3 || max != 255 || w <= 0 || h <= 0) return false;
  const size_t debut = static_cast<size_t>(lu) + 1;
  if (t.size() < debut + static_cast<size_t>(w) * h * 3) return false;
  out->width = w;
  out->height = h;
  out->pixels.resize(static_cast<size_t>(w) * h);
  const auto* p = reinterpret_cast<const unsigned char*>(t.data() + debut);
  for (size_t i = 0; i < out->pixels.size(); ++i, p += 3)
    out->pixels[i] = 0xFF000000u | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  return true;
}

// The size button (item 10) opens the size dialog on the width; 150 typed into the resolution
// two fields on, then OK; false when nothing changed on screen.
bool Resolution150(Seance& s, const Point& coin) {
  if (!s.Clic(Point{static_cast<int16_t>(coin.v + 20), static_cast<int16_t>(coin.h + 460)})) return false;
  s.AttendStable(3000);
  for (const char* k : {"Tab", "Tab", "ctrl+a"}) testsupport::Xdotool({"key", k});
  testsupport::Xdotool({"type", "--delay", "60", "150"});
  const bool ok = s.Change([&] { s.Touche("Return"); });
  s.AttendStable();
  return ok;
}

TEST_F(Acceptance, PagesExportAsPdfAndPngFilesThatOutsideReadersOpenAndAsARibbon) {
  for (const char* p : {"pdfinfo", "pdftoppm", "identify"})
    if (!fs::exists(std::string("/usr/bin/") + p)) GTEST_SKIP() << p << " is not installed";
  Seance s;
  const std::string fichier = s.travail.path + "/Pages.vor";
  ASSERT_TRUE(testsupport::EcritPartitionPiano(fichier, 96));
  ASSERT_TRUE(s.Demarre(true, {fichier})) << s.p.TexteErreurs();
  s.AttendStable();

  Image vu;
  const Point coin = OuvreExport(s, &vu);
  ASSERT_GE(coin.h, 0) << "no export dialog";
  // The preview (item 9) shows a page with staves.
  Image apercu;
  apercu.width = 330;
  apercu.height = 384;
  for (int y = 0; y < apercu.height; ++y)
    for (int x = 0; x < apercu.width; ++x) apercu.pixels.push_back(vu.At(coin.h + 10 + x, coin.v + 10 + y));
  // The preview draws the page small, its staff lines a pixel or two apart: rows of ink across
  // most of a system's width, in groups of staves.
  int lignes = 0;
  for (int y = 0; y < apercu.height; ++y) {
    int run = 0, plus = 0;
    for (int x = 0; x < apercu.width; ++x) {
      const uint32_t p = apercu.At(x, y);
      run = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 600 ? run + 1 : 0;
      plus = std::max(plus, run);
    }
    lignes += plus >= 150;
  }
  EXPECT_GE(lignes, 12) << "no staves in the preview";
  if (HasFailure()) s.Garde(vu, "export-dialog");
  ASSERT_TRUE(Resolution150(s, coin));
  const std::string pdf = ExportePages(s, "trois.pdf", "trois.pdf");
  ASSERT_FALSE(pdf.empty()) << s.p.TexteErreurs();
  const std::string info = Sortie(s.travail.path, {"pdfinfo", pdf});
  const size_t k = info.find("Pages:");
  ASSERT_NE(k, std::string::npos) << info;
  const int pages = std::atoi(info.c_str() + k + 6);
  EXPECT_GE(pages, 3) << info;
  // The page setup's A4 sheet, drawn as vectors.
  EXPECT_NE(info.find("Page size:       595 x 842 pts (A4)"), std::string::npos) << info;
  EXPECT_EQ(testsupport::RunProgram({"qpdf", "--check", pdf}, s.travail.path + "/qpdf.txt"), 0);

  // The same pages as PNG files, one a page: the PDF's pages as the reader draws them hold
  // their ink. The dialog takes the page setup's size again: the resolution is set once more.
  const Point coin2 = OuvreExport(s, &vu);
  ASSERT_GE(coin2.h, 0);
  ASSERT_TRUE(Resolution150(s, coin2));
  const std::string png = ExportePages(s, "trois.png", "trois-" + std::to_string(pages) + ".png");
  ASSERT_FALSE(png.empty()) << s.p.TexteErreurs();
  const std::string dossier = fs::path(png).parent_path().string();
  ASSERT_EQ(testsupport::RunProgram({"pdftoppm", "-r", "150", "-png", pdf, s.travail.path + "/im"}), 0);
  for (int n = 1; n <= pages; ++n) {
    SCOPED_TRACE(n);
    const std::string page = dossier + "/trois-" + std::to_string(n) + ".png";
    EXPECT_EQ(Sortie(s.travail.path, {"identify", "-format", "%w %h", page}), "1239 1753");
    char nom[64], large[64];
    std::snprintf(nom, sizeof nom, "/im-%d.png", n);
    std::snprintf(large, sizeof large, "/im-%02d.png", n);
    Image a, b;
    ASSERT_TRUE(testsupport::ReadPng(page, &a));
    ASSERT_TRUE(testsupport::ReadPng(s.travail.path + nom, &b) || testsupport::ReadPng(s.travail.path + large, &b));
    // Every dark pixel of the page has a dark pixel of the reader's within two.
    auto sombre = [](uint32_t p) { return ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) < 3 * 96; };
    int encre = 0, manquants = 0;
    for (int y = 2; y + 2 < std::min(a.height, b.height); ++y)
      for (int x = 2; x + 2 < std::min(a.width, b.width); ++x) {
        if (!sombre(a.At(x, y))) continue;
        ++encre;
        bool trouve = false;
        for (int dy = -2; dy <= 2 && !trouve; ++dy)
          for (int dx = -2; dx <= 2 && !trouve; ++dx) trouve = sombre(b.At(x + dx, y + dy));
        manquants += !trouve;
      }
    EXPECT_LT(manquants, encre / 50 + 1) << manquants << " of " << encre;
    // Each page shows piano systems.
    EXPECT_GE(Portees(a, 500).size(), 2u);
  }

  // The same pages as JPEG files through the program's own encoder: djpeg reads each, and its
  // ink is the PNG page's within JPEG's tolerance.
  const Point coin3 = OuvreExport(s, &vu);
  ASSERT_GE(coin3.h, 0);
  ASSERT_TRUE(Resolution150(s, coin3));
  const std::string jpg = ExportePages(s, "trois.jpg", "trois-" + std::to_string(pages) + ".jpg");
  if (jpg.empty()) {
    std::string vus;
    for (const auto& e : fs::recursive_directory_iterator(s.p.Maison()))
      if (e.path().string().find("trois") != std::string::npos) vus += e.path().string() + "\n";
    s.Garde(s.Ecran(), "export-jpeg");
    FAIL() << "no JPEG pages; files: " << vus << s.p.TexteErreurs();
  }
  for (int n = 1; n <= pages; ++n) {
    SCOPED_TRACE(n);
    const std::string base = dossier + "/trois-" + std::to_string(n);
    const std::string ppm = s.travail.path + "/page.ppm";
    ASSERT_EQ(testsupport::RunProgram({"djpeg", "-outfile", ppm, base + ".jpg"}, "", s.travail.path + "/djpeg.txt"), 0);
    EXPECT_EQ(testsupport::ReadFileText(s.travail.path + "/djpeg.txt"), "");
    Image j, a;
    ASSERT_TRUE(LitPpm(ppm, &j));
    ASSERT_TRUE(testsupport::ReadPng(base + ".png", &a));
    ASSERT_EQ(j.width, a.width);
    ASSERT_EQ(j.height, a.height);
    auto gris = [](uint32_t p) { return static_cast<int>((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) / 3; };
    int64_t ecart = 0;
    int encre = 0, manquants = 0;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) {
        ecart += std::abs(gris(a.At(x, y)) - gris(j.At(x, y)));
        if (gris(a.At(x, y)) >= 96) continue;
        ++encre;
        manquants += gris(j.At(x, y)) >= 160;
      }
    EXPECT_LT(static_cast<double>(ecart) / (static_cast<double>(a.width) * a.height), 4.0);
    EXPECT_LT(manquants, encre / 50 + 1) << manquants << " of " << encre;
  }

  // File > Export > Pages as pictures > Ribbon export...: one PNG of the whole score.
  Point titre{}, exporter{};
  {
    testsupport::BarreMenusHorsEcran barre(static_cast<int16_t>(s.a.width));
    ASSERT_TRUE(barre.ok);
    MenuRef fichierMenu = GetMenuHandle(kMenuFichier), exportMenu = GetMenuHandle(kMenuExport),
            images = GetMenuHandle(kMenuPagesImages);
    ASSERT_NE(images, nullptr);
    CalcMenuSize(fichierMenu);
    CalcMenuSize(exportMenu);
    CalcMenuSize(images);
    const int16_t haut = GetMBarHeight();
    const Rect e = GetMenuItemRecord(fichierMenu, kItemExport)->itemRect;
    const Rect r1 = GetMenuItemRecord(exportMenu, 1)->itemRect, r24 = GetMenuItemRecord(exportMenu, kItemPagesImages)->itemRect;
    const Rect s1 = GetMenuItemRecord(images, 1)->itemRect, s2 = GetMenuItemRecord(images, kItemRuban)->itemRect;
    const int16_t gauche = fichierMenu->titleRect.left;
    titre = Point{static_cast<int16_t>(haut / 2), static_cast<int16_t>((gauche + fichierMenu->titleRect.right) / 2)};
    exporter = Point{static_cast<int16_t>(haut + (e.top + e.bottom) / 2), static_cast<int16_t>(gauche + 24)};
    const int16_t x136 = static_cast<int16_t>(gauche + fichierMenu->menuWidth + 40);
    const Point images24{static_cast<int16_t>(exporter.v + ((r24.top + r24.bottom) - (r1.top + r1.bottom)) / 2), x136};
    const int16_t x161 = static_cast<int16_t>(gauche + fichierMenu->menuWidth + exportMenu->menuWidth + 40);
    const Point ruban{static_cast<int16_t>(images24.v + ((s2.top + s2.bottom) - (s1.top + s1.bottom)) / 2), x161};
    ASSERT_TRUE(s.OuvreMenuBarre(titre));
    Vers(s.w, exporter);
    s.AttendStable(2000);
    Vers(s.w, Point{exporter.v, x136});
    Vers(s.w, images24);
    s.AttendStable(2000);
    Vers(s.w, Point{images24.v, x161});
    Vers(s.w, ruban);
    ASSERT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, ruban); }));
  }
  s.AttendStable(3000);
  testsupport::Xdotool({"key", "ctrl+a"});
  testsupport::Xdotool({"type", "--delay", "60", "ruban.png"});
  testsupport::Xdotool({"key", "Return"});
  std::string ruban;
  testsupport::AttendQue([&] { return !(ruban = TrouveSous(s.p.Maison(), "ruban.png")).empty() ||
                                      !(ruban = TrouveSous(s.p.Maison(), "ruban-1.png")).empty(); });
  ASSERT_FALSE(ruban.empty()) << s.p.TexteErreurs();
  s.AttendStable();
  Image bande;
  // Read once whole: the file is written after it is made.
  testsupport::AttendQue([&] { return testsupport::ReadPng(ruban, &bande); });
  ASSERT_GT(bande.width, 0);
  EXPECT_GT(bande.width, 5000);
  EXPECT_EQ(Portees(bande, bande.width / 2).size(), 2u);
  s.Quitte();
}

// The program started on the two-page score of support/PartitionLignes.h (its last system full
// on A4), with the lyrics given, settled.
bool DemarreSurPartitionLignes(Seance& s, const char* lyrics = nullptr) {
  const std::string fichier = s.travail.path + "/score.mus";
  if (!testsupport::EcritPartitionLignes(fichier, 35, lyrics) || !s.Demarre(true, {fichier})) return false;
  s.AttendStable();
  return true;
}

// In the save dialog: the type pop-up (160 rows above and 449 columns left of the export
// dialog's Export button) opened, and the kind `lignes` lines above the current one chosen.
void ChoisitTypeAuDessus(Seance& s, const Point& exporter, int lignes) {
  const auto x = static_cast<int16_t>(exporter.h - 449);
  testsupport::Clique(s.w, Point{static_cast<int16_t>(exporter.v - 160), x});
  s.AttendStable(3000);
  testsupport::Clique(s.w, Point{static_cast<int16_t>(exporter.v - 160 - 19 * lignes), x});
  s.AttendStable(3000);
}

// The two pages a reader drew ("<base>-1.png", "<base>-2.png"): staves and heads in place.
void VerifieDeuxPagesLues(Seance& s, const std::string& base, const std::string& nom) {
  for (int n = 1; n <= 2; ++n) {
    Image image;
    const std::string page = base + "-" + std::to_string(n) + ".png";
    ASSERT_TRUE(testsupport::ReadPng(page, &image)) << page;
    VerifiePageLignes(image, nom + " page " + std::to_string(n));
    if (::testing::Test::HasFailure()) s.Garde(image, nom + "-page-" + std::to_string(n));
  }
}

// The staves of a page and its heads with a stem, left to right in each staff: each head at the
// step of its pitch in the staff's clef, treble and bass staves in turn.
TEST_F(Acceptance, PagesExportAsVectorSvgAndPngOfTheProgramsOwnCodec) {
  for (const char* p : {"xmllint", "rsvg-convert", "pngcheck"})
    if (!fs::exists(std::string("/usr/bin/") + p)) GTEST_SKIP() << p << " is not installed";
  Seance s;
  ASSERT_TRUE(DemarreSurPartitionLignes(s)) << s.p.TexteErreurs();
  Image vu;
  const Point coin = OuvreExport(s, &vu);
  ASSERT_GE(coin.h, 0) << "no export dialog";
  // The type pop-up opens on PDF, the kind of a first export, with "SVG Multi-pages" one line
  // above.
  const Point exporter{static_cast<int16_t>(coin.v + 414), static_cast<int16_t>(coin.h + 530)};
  const std::string svg = ExportePages(s, "out.svg", "out.svg", [&] { ChoisitTypeAuDessus(s, exporter, 1); });
  ASSERT_FALSE(svg.empty()) << s.p.TexteErreurs();
  const std::string dossier = fs::path(svg).parent_path().string();
  EXPECT_FALSE(fs::exists(dossier + "/out-1.svg"));
  EXPECT_EQ(testsupport::RunProgram({"xmllint", "--noout", "--nonet", svg}), 0) << svg;
  const std::string texte = testsupport::ReadFileText(svg);
  // Two A4 pages (the page setup's sheet) in points side by side; text as glyph outlines.
  EXPECT_NE(texte.find("width=\"1190\" height=\"842\" viewBox=\"0,0,1190,842\""), std::string::npos)
      << texte.substr(0, 400);
  EXPECT_NE(texte.find("<!-- VorlanePageStart 0 0 595 842 -->"), std::string::npos);
  EXPECT_NE(texte.find("<!-- VorlanePageStart 595 0 1190 842 -->"), std::string::npos);
  {
    size_t fins = 0;
    for (size_t at = texte.find("<!-- VorlanePageEnd -->"); at != std::string::npos; at = texte.find("<!-- VorlanePageEnd -->", at + 1))
      ++fins;
    EXPECT_EQ(fins, 2u);
    EXPECT_EQ(texte.find("<text "), std::string::npos);
    EXPECT_NE(texte.find("<use x="), std::string::npos);
    EXPECT_NE(texte.find("<path id=\""), std::string::npos);
    // The music font's symbols come from the SVG font of the installation's Fonts/ folder.
    EXPECT_NE(texte.find(" : SQuarvel Face 0 File "), std::string::npos);
    EXPECT_NE(texte.find("/Fonts/SQuarvel.svg Flags 1-0-1 "), std::string::npos) << texte.substr(0, 3000);
  }
  // Each page of the rendered document, cut from it.
  const std::string rendu = s.travail.path + "/rendu.png";
  ASSERT_EQ(testsupport::RunProgram({"rsvg-convert", "-b", "white", "-z", "2.0833333", "-o", rendu, svg}), 0);
  Image tout;
  ASSERT_TRUE(testsupport::ReadPng(rendu, &tout));
  for (int n = 0; n < 2; ++n) {
    Image image;
    image.width = tout.width / 2;
    image.height = tout.height;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) image.pixels.push_back(tout.At(n * image.width + x, y));
    VerifiePageLignes(image, "svg page " + std::to_string(n + 1));
    if (HasFailure()) s.Garde(image, "svg-page-" + std::to_string(n + 1));
  }

  ASSERT_GE(OuvreExport(s, &vu).h, 0);
  const std::string png2 = ExportePages(s, "out.png", "out-2.png");
  ASSERT_FALSE(png2.empty()) << s.p.TexteErreurs();
  for (int n = 1; n <= 2; ++n) {
    const std::string page = dossier + "/out-" + std::to_string(n) + ".png";
    const std::string controle = Sortie(s.travail.path, {"pngcheck", "-v", "-t", page});
    EXPECT_NE(controle.find("No errors detected"), std::string::npos) << controle;
    EXPECT_NE(controle.find("keyword: Software\n    Tessaro\n"), std::string::npos) << controle;
    Image image;
    ASSERT_TRUE(testsupport::ReadPng(page, &image));
    VerifiePageLignes(image, page);
  }

  // The pop-up now opens on PNG, with the proposed name ending in .png: PDF picked seven lines
  // below, the name left as proposed, writes a PDF.
  ASSERT_GE(OuvreExport(s, &vu).h, 0);
  s.Touche("Return");
  s.AttendStable(3000);
  ChoisitTypeAuDessus(s, exporter, -7);
  testsupport::Xdotool({"key", "Return"});
  std::string pdf;
  testsupport::AttendQue([&] {
    std::error_code e;
    for (const auto& f : fs::directory_iterator(dossier, e))
      if (f.path().extension() == ".pdf") pdf = f.path().string();
    return !pdf.empty();
  }, 30000);
  ASSERT_FALSE(pdf.empty()) << "no PDF came after PDF was picked in the type pop-up";
  AttendFichierFini(s, pdf);
  EXPECT_EQ(testsupport::ReadFileText(pdf).rfind("%PDF-", 0), 0u) << pdf;
  s.Quitte();
}

// Two pages exported as PDF (the kind a first export offers) and as EPS (five lines above it in
// the type pop-up): qpdf finds no fault, poppler reads two A4 pages with their fonts and the lyric's "é",
// ghostscript draws the EPS without a word on its error stream, and every page drawn shows the
// staff lines and each head at the step its pitch and clef give.
TEST_F(Acceptance, PagesExportAsVectorPdfAndEpsThatOutsideReadersDraw) {
  for (const char* p : {"qpdf", "pdfinfo", "pdffonts", "pdftoppm", "pdftotext", "gs"})
    if (!fs::exists(std::string("/usr/bin/") + p)) GTEST_SKIP() << p << " is not installed";
  Seance s;
  ASSERT_TRUE(DemarreSurPartitionLignes(s, kParoles)) << s.p.TexteErreurs();
  Image vu;
  const Point coin = OuvreExport(s, &vu);
  ASSERT_GE(coin.h, 0) << "no export dialog";
  const Point exporter{static_cast<int16_t>(coin.v + 414), static_cast<int16_t>(coin.h + 530)};
  const std::string pdf = ExportePages(s, "out.pdf", "out.pdf");
  ASSERT_FALSE(pdf.empty()) << s.p.TexteErreurs();
  EXPECT_EQ(testsupport::RunProgram({"qpdf", "--check", pdf}, s.travail.path + "/qpdf.txt"), 0)
      << testsupport::ReadFileText(s.travail.path + "/qpdf.txt");
  const std::string info = Sortie(s.travail.path, {"pdfinfo", pdf});
  EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Page size:       595 x 842 pts (A4)"), std::string::npos) << info;
  // The header, its rule and at least one font.
  const std::string polices = Sortie(s.travail.path, {"pdffonts", pdf});
  EXPECT_GE(std::count(polices.begin(), polices.end(), '\n'), 3) << polices;
  ASSERT_EQ(testsupport::RunProgram({"pdftoppm", "-r", "150", "-png", pdf, s.travail.path + "/pdf"}), 0);
  VerifieDeuxPagesLues(s, s.travail.path + "/pdf", "pdf");
  // The lyric's accented syllable is text a reader takes out again.
  EXPECT_NE(Sortie(s.travail.path, {"pdftotext", "-q", pdf, "-"}).find("\xc3\xa9"), std::string::npos);

  ASSERT_GE(OuvreExport(s, &vu).h, 0);
  const std::string eps = ExportePages(s, "out.eps", "out.eps", [&] { ChoisitTypeAuDessus(s, exporter, 5); });
  ASSERT_FALSE(eps.empty()) << s.p.TexteErreurs();
  EXPECT_EQ(testsupport::ReadFileText(eps).rfind("%!PS-Adobe-3.0\n", 0), 0u);
  const std::string sortie = s.travail.path + "/eps-%d.png", erreurs = s.travail.path + "/gs.txt";
  // At 200 dpi the head finder tells a head on a ledger line from its stem wherever it falls on
  // the A4 page (at 300 dpi the smoothed ledger may take in the stem's columns).
  ASSERT_EQ(testsupport::RunProgram({"gs", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-q", "-sDEVICE=png16m", "-r200",
                                     "-dTextAlphaBits=4", "-dGraphicsAlphaBits=4", "-dDEVICEWIDTHPOINTS=595",
                                     "-dDEVICEHEIGHTPOINTS=842", "-dFIXEDMEDIA", "-sOutputFile=" + sortie, eps},
                                    s.travail.path + "/gs-out.txt", erreurs),
            0)
      << testsupport::ReadFileText(erreurs);
  EXPECT_EQ(testsupport::ReadFileText(erreurs), "");
  EXPECT_FALSE(fs::exists(s.travail.path + "/eps-3.png"));
  VerifieDeuxPagesLues(s, s.travail.path + "/eps", "eps");
  // The same for the EPS, made a PDF by ghostscript.
  const std::string depuisEps = s.travail.path + "/eps.pdf";
  ASSERT_EQ(testsupport::RunProgram({"gs", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-q", "-sDEVICE=pdfwrite",
                                     "-sOutputFile=" + depuisEps, eps}, s.travail.path + "/gs-out.txt", erreurs),
            0);
  EXPECT_NE(Sortie(s.travail.path, {"pdftotext", "-q", depuisEps, "-"}).find("\xc3\xa9"), std::string::npos);
  s.Quitte();
}

}  // namespace
}  // namespace acceptance
