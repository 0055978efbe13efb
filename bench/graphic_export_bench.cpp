// The graphic export of pages of a generated score of 4 staves x 96 measures (A4, as a new
// document lays it out): page 1 written as a vector SVG file at 300 dpi, and the page-count
// fit of the export dialog asked for one page fewer than the score takes (the bisection of the
// page scale with its layouts), the scale put back after each run. A score of 8 staves taking
// about 20 pages exported as one PDF and as PNG files at 300 dpi, beside ghostscript turning the
// program's own PostScript of the same pages (the EPS export) into PNG files at 300 dpi. The
// score of 40 staves x 2000 measures of eighths on A4, every page recorded as a float picture
// and written by the SVG writer (the engine's page export), once as one document of all pages
// and once page by page into documents of their own: pages, bytes, time a page and the peak
// memory of the run (VmHWM, reset before it) beside the memory held before it. The same score
// exported through the program's path as one PDF and as one EPS document of all its pages, beside
// pdftoppm and ghostscript reading the first pages of the results. The JPEG encoder on an A4 page
// at 300 dpi beside cjpeg at the same quality, and the SVG renderer on icons of the installed
// themes beside rsvg-convert.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>
#include <spawn.h>
#include <sys/wait.h>

#include "bench/BenchMemory.h"
#include "bench/BenchPages.h"
#include "bench/SideBySide.h"
#include "engine/files/PagesSVG.h"
#include "engine/paths/Dossiers.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/score/Document.h"
#include "formats/export/ExportGraphique.h"
#include "formats/vector/SVGWriter.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/images/IxelImageCodec.h"
#include "toolkit/images/IxelSvgPictures.h"
#include "toolkit/memory/IxelMemory.h"
#include "tests/support/PartitionGravee.h"

namespace {

std::string Dossier() {
  static const std::string d = [] {
    char modele[] = "/tmp/tessaro_bench_export_XXXXXX";
    const char* r = mkdtemp(modele);
    return std::string(r != nullptr ? r : "/tmp");
  }();
  return d;
}

void BM_SvgExportPage300Dpi(benchmark::State& state) {
  DocumentPartition* doc = benchpages::Document(4, 96, 8);
  char chemin[kTailleCheminExport];
  int16_t r = 0;
  for (auto _ : state) {
    std::snprintf(chemin, sizeof chemin, "%s/score.svg", Dossier().c_str());
    r = DoExportGraphiqueCustom(doc, kExportSVG, 2000, 2800, 300, chemin, 1, 1, 90, false);
    if (r != 1) state.SkipWithError("the export failed");
  }
  LibereMiseEnPage(doc->currentScore);
  testsupport::LiberePartitionGravee(doc);
  std::error_code ec;
  std::filesystem::remove_all(Dossier(), ec);
}
BENCHMARK(BM_SvgExportPage300Dpi)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FitExportToOnePageLess(benchmark::State& state) {
  DocumentPartition* doc = benchpages::Document(4, 96, 8);
  const int32_t pages = AjustePagesExport(doc, 99);  // the count at the largest scale
  if (pages < 2) {
    state.SkipWithError("the score takes one page");
    return;
  }
  const float echelle = GetReglagesPageDocument(doc)[0].Scale;
  int32_t obtenu = 0;
  for (auto _ : state) {
    obtenu = AjustePagesExport(doc, pages - 1);
    state.PauseTiming();
    GetReglagesPageDocument(doc)[0].Scale = echelle;
    doc->metriquesPages.echellePage = echelle;
    state.ResumeTiming();
  }
  state.counters["pages"] = pages;
  state.counters["fitted"] = obtenu;
  LibereMiseEnPage(doc->currentScore);
  testsupport::LiberePartitionGravee(doc);
}
BENCHMARK(BM_FitExportToOnePageLess)->Unit(benchmark::kMillisecond)->Iterations(5);

extern "C" char** environ;

// Runs the program with its arguments and waits; its exit status.
int Lance(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every page of the 8-staff score as one file of the kind (PDF, EPS) or one file a page (PNG).
void ExportePages(benchmark::State& state, int32_t kind, const char* nom) {
  std::error_code ec;
  std::filesystem::create_directories(Dossier(), ec);
  InitDossiersInstallation(nullptr, 0);  // the EPS prolog
  DocumentPartition* doc = benchpages::Document(8, 40, 8);
  const int32_t pages = AjustePagesExport(doc, 99);
  char chemin[kTailleCheminExport];
  std::snprintf(chemin, sizeof chemin, "%s/%s", Dossier().c_str(), nom);
  const std::string eps = Dossier() + "/pages.eps";
  char cheminEps[kTailleCheminExport];
  std::snprintf(cheminEps, sizeof cheminEps, "%s", eps.c_str());
  if (DoExportGraphiqueCustom(doc, kExportEPS, 2100, 2970, 300, cheminEps, 1, static_cast<int16_t>(pages), 90, false) != 1) {
    state.SkipWithError("the EPS export failed");
    return;
  }
  bool ok = true;
  sidebyside::Run(
      state,
      [&] {
        std::snprintf(chemin, sizeof chemin, "%s/%s", Dossier().c_str(), nom);
        ok = ok && DoExportGraphiqueCustom(doc, kind, 2100, 2970, 300, chemin, 1, static_cast<int16_t>(pages), 90, false) == 1;
      },
      [&] {
        Lance({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=png16m", "-r300",
               "-sOutputFile=" + Dossier() + "/gs-%d.png", eps});
      });
  if (!ok) state.SkipWithError("the export failed");
  state.counters["pages"] = pages;
  state.counters["project_ms_per_page"] = state.counters["project_ms"] / std::max(1, pages);
  LibereMiseEnPage(doc->currentScore);
  testsupport::LiberePartitionGravee(doc);
  std::filesystem::remove_all(Dossier(), ec);
}

void BM_PdfExportPages300Dpi(benchmark::State& state) { ExportePages(state, kExportPDF, "score.pdf"); }
BENCHMARK(BM_PdfExportPages300Dpi)->Unit(benchmark::kMillisecond)->Iterations(1);
void BM_EpsExportPages300Dpi(benchmark::State& state) { ExportePages(state, kExportEPS, "score.eps"); }
BENCHMARK(BM_EpsExportPages300Dpi)->Unit(benchmark::kMillisecond)->Iterations(1);
void BM_PngExportPages300Dpi(benchmark::State& state) { ExportePages(state, kExportPNG, "score.png"); }
BENCHMARK(BM_PngExportPages300Dpi)->Unit(benchmark::kMillisecond)->Iterations(1);

using benchmemory::MemoireMo;
using benchmemory::RemetPic;

// The large score's pages as SVG: one document (byPage false) or one document a page.
void PagesSVGGrandePartition(benchmark::State& state, bool byPage) {
  DocumentPartition* doc = benchpages::Document(40, 2000, 8);
  if (!benchpages::PremierePageSVG(doc)) {
    state.SkipWithError("the export failed");
    return;
  }
  Rect r{};
  const int32_t pages = NbEntreesMiseEnPage(doc->currentScore);
  double secondes = 0, pic = 0;
  int64_t octets = 0;
  const double avant = MemoireMo("VmRSS");
  for (auto _ : state) {
    RemetPic();
    octets = 0;
    const auto debut = std::chrono::steady_clock::now();
    for (int32_t p = byPage ? 1 : 0; p <= (byPage ? pages : 0); ++p) {
      Handle h = ExportePagesSVG(doc, static_cast<int16_t>(p), static_cast<int16_t>(p), &r);
      if (h == nullptr) {
        state.SkipWithError("the export failed");
        break;
      }
      octets += IxelGetHandleSize(h);
      IxelDisposeHandle(h);
    }
    secondes = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    pic = MemoireMo("VmHWM");
  }
  state.counters["pages"] = pages;
  state.counters["bytes"] = static_cast<double>(octets);
  state.counters["ms_per_page"] = pages > 0 ? secondes * 1000 / pages : 0;
  state.counters["peak_MB"] = pic;
  state.counters["before_MB"] = avant;
  InstalleEcrivainSVG(EcrivainSVG{});
  LibereMiseEnPage(doc->currentScore);
  testsupport::LiberePartitionGravee(doc);
}

void BM_SvgDocumentOfTheLargeScore(benchmark::State& state) { PagesSVGGrandePartition(state, false); }
BENCHMARK(BM_SvgDocumentOfTheLargeScore)->Unit(benchmark::kMillisecond)->Iterations(1);
void BM_SvgPageByPageOfTheLargeScore(benchmark::State& state) { PagesSVGGrandePartition(state, true); }
BENCHMARK(BM_SvgPageByPageOfTheLargeScore)->Unit(benchmark::kMillisecond)->Iterations(1);

// The large score as one document of the kind through the graphic export; pdftoppm (PDF) or
// ghostscript (EPS) reading its first 20 pages at 72 dpi as the peer, per page.
void GrandePartitionVectorielle(benchmark::State& state, int32_t kind, const char* nom) {
  std::error_code ec;
  std::filesystem::create_directories(Dossier(), ec);
  InitDossiersInstallation(nullptr, 0);  // the EPS prolog
  DocumentPartition* doc = benchpages::Document(40, 2000, 8);
  benchpages::PremierePageSVG(doc);  // lays the pages out
  InstalleEcrivainSVG(EcrivainSVG{});
  const int32_t pages = NbEntreesMiseEnPage(doc->currentScore);
  const std::string fichier = Dossier() + "/" + nom;
  char chemin[kTailleCheminExport];
  double secondes = 0, pic = 0;
  const double avant = MemoireMo("VmRSS");
  for (auto _ : state) {
    std::snprintf(chemin, sizeof chemin, "%s", fichier.c_str());
    RemetPic();
    const auto debut = std::chrono::steady_clock::now();
    if (DoExportGraphiqueCustom(doc, kind, 2100, 2970, 300, chemin, 1, static_cast<int16_t>(pages), 90, false) != 1)
      state.SkipWithError("the export failed");
    secondes = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    pic = MemoireMo("VmHWM");
  }
  const auto octets = static_cast<double>(std::filesystem::file_size(fichier, ec));
  constexpr int kPagesLues = 20;
  const auto debut = std::chrono::steady_clock::now();
  if (kind == kExportPDF)
    Lance({"pdftoppm", "-r", "72", "-f", "1", "-l", std::to_string(kPagesLues), "-png", fichier, Dossier() + "/p"});
  else
    Lance({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=png16m", "-r72",
           "-dLastPage=" + std::to_string(kPagesLues), "-sOutputFile=" + Dossier() + "/g-%d.png", fichier});
  const double pair = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count();
  state.counters["pages"] = pages;
  state.counters["bytes"] = octets;
  state.counters["ms_per_page"] = pages > 0 ? secondes * 1000 / pages : 0;
  state.counters["peak_MB"] = pic;
  state.counters["before_MB"] = avant;
  state.counters["reader_ms_per_page"] = pair / kPagesLues;
  // A copy of the document for comparing builds.
  if (const char* copie = std::getenv("TESSARO_BENCH_OUTPUT"))
    std::filesystem::copy_file(fichier, std::string(copie) + "/" + nom, std::filesystem::copy_options::overwrite_existing, ec);
  LibereMiseEnPage(doc->currentScore);
  testsupport::LiberePartitionGravee(doc);
  std::filesystem::remove_all(Dossier(), ec);
}

void BM_PdfOfTheLargeScore(benchmark::State& state) { GrandePartitionVectorielle(state, kExportPDF, "large.pdf"); }
BENCHMARK(BM_PdfOfTheLargeScore)->Unit(benchmark::kMillisecond)->Iterations(1);
void BM_EpsOfTheLargeScore(benchmark::State& state) { GrandePartitionVectorielle(state, kExportEPS, "large.eps"); }
BENCHMARK(BM_EpsOfTheLargeScore)->Unit(benchmark::kMillisecond)->Iterations(1);

// An A4 page at 300 dpi of staff lines, note heads and stems on white.
std::vector<uint8_t> PageA4(int32_t w, int32_t h) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 255);
  auto encre = [&](int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
    p[0] = p[1] = p[2] = 20;
  };
  for (int32_t top = 200; top + 100 < h - 200; top += 220)
    for (int32_t line = 0; line < 5; ++line)
      for (int32_t x = 150; x < w - 150; ++x) encre(x, top + line * 24), encre(x, top + line * 24 + 1);
  for (int32_t top = 200; top + 100 < h - 200; top += 220)
    for (int32_t x = 250, k = 0; x < w - 200; x += 70, ++k) {
      const int32_t cy = top + 12 * (k % 9);
      for (int32_t dy = -10; dy <= 10; ++dy)
        for (int32_t dx = -14; dx <= 14; ++dx)
          if (dx * dx * 100 + dy * dy * 196 <= 19600) encre(x + dx, cy + dy);
      for (int32_t y = cy - 84; y < cy; ++y) encre(x + 13, y), encre(x + 14, y);
    }
  return px;
}

void BM_JpegA4At300DpiBesideCjpeg(benchmark::State& state) {
  constexpr int32_t w = 2480, h = 3508;
  const std::vector<uint8_t> page = PageA4(w, h);
  std::error_code ec;
  std::filesystem::create_directories(Dossier(), ec);
  const std::string ppm = Dossier() + "/page.ppm";
  if (FILE* f = std::fopen(ppm.c_str(), "wb")) {
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    for (size_t i = 0; i < page.size(); i += 4) std::fwrite(&page[i], 1, 3, f);
    std::fclose(f);
  }
  int32_t octets = 0;
  sidebyside::Run(
      state,
      [&] {
        uint8_t* jpg = EncodeImageBuffer(page.data(), w, h, "jpg", 90, &octets);
        if (jpg == nullptr) state.SkipWithError("the encoder failed");
        std::free(jpg);
      },
      [&] { Lance({"cjpeg", "-quality", "90", "-outfile", Dossier() + "/cjpeg.jpg", ppm}); });
  state.counters["bytes"] = octets;
  state.counters["cjpeg_bytes"] = static_cast<double>(std::filesystem::file_size(Dossier() + "/cjpeg.jpg", ec));
  std::filesystem::remove_all(Dossier(), ec);
}
BENCHMARK(BM_JpegA4At300DpiBesideCjpeg)->Unit(benchmark::kMillisecond)->Iterations(1);

// Up to 100 scalable icons of the installed themes at 48 x 48, beside rsvg-convert making a PNG
// of each.
void BM_SvgIconsBesideRsvgConvert(benchmark::State& state) {
  std::vector<std::string> icones;
  for (const char* racine : {"/usr/share/icons/Adwaita/scalable", "/usr/share/icons/hicolor/scalable"}) {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(racine, ec); !ec && it != std::filesystem::end(it);
         it.increment(ec))
      if (it->path().extension() == ".svg" && !it->is_symlink()) icones.push_back(it->path().string());
  }
  std::sort(icones.begin(), icones.end());
  if (icones.size() > 100) icones.resize(100);
  IxelInitGraphics(nullptr, 0);
  if (icones.empty()) {
    state.SkipWithError("no icon theme installed");
    return;
  }
  std::error_code ec;
  std::filesystem::create_directories(Dossier(), ec);
  int rendues = 0;
  sidebyside::Run(
      state,
      [&] {
        rendues = 0;
        for (const std::string& icone : icones)
          if (PortRecord* p = IxelSVGFileToOffscreen(icone.c_str(), 48, 48, 1)) {
            ++rendues;
            DisposePort(p);
          }
      },
      [&] {
        for (const std::string& icone : icones)
          Lance({"rsvg-convert", "-w", "48", "-h", "48", "-o", Dossier() + "/icon.png", icone});
      });
  state.counters["icons"] = static_cast<double>(icones.size());
  state.counters["rendered"] = rendues;
  std::filesystem::remove_all(Dossier(), ec);
}
BENCHMARK(BM_SvgIconsBesideRsvgConvert)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
BENCHMARK_MAIN();
