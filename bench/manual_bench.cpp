// The VorScript manual: generating every object type's chapter from the keyword dictionary and
// documentation sources written for each of its members (the generator's own path, into a text
// record), loading the saved manual file back into a manual window's text record, and printing
// the manual page by page (`PrintScriptPage` through the printing engine's `DoPrint` to an EPS
// file at 144 dpi, each page drawn into one offscreen and written before the next). Reported:
// the pages, the characters, the time per page and the peak memory of the print run (VmHWM,
// reset just before it) beside the memory held before it.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/BenchMemory.h"
#include "bench/BenchPages.h"
#include "dialogs/printing/Impression.h"
#include "engine/score/ReglagesGeneraux.h"
#include "script/engine/ScriptEngine.h"
#include "script/objects/ScriptRegistry.h"
#include "script/tools/KeywordDictionary.h"
#include "script/tools/ScriptPrint.h"
#include "script/tools/ScriptWindows.h"
#include "script/tools/manual/ManualFiles.h"
#include "script/tools/manual/ManualGenerator.h"
#include "script/tools/manual/ManualWriter.h"
#include "tests/support/EnregistrementEps.h"
#include "toolkit/text/IxelTEStyle.h"

namespace {

using benchmemory::MemoireMo;
using benchmemory::RemetPic;

// State shared by the three benchmarks, which run in the order they are registered: the generation
// fills the window's text and sections, the loading saves them to a file, and the printing
// shortens the same text in place.
struct ManualBench {
  std::string folder;
  ScriptWindowRecord window;
  bool made = false;
};

ManualBench& Bench() {
  static ManualBench b;
  return b;
}

// A documentation file for every type: a section and a described, typed, exemplified entry
// for each member the dictionary knows.
void WriteSources(const std::string& folder) {
  std::filesystem::create_directories(folder);
  // Type orders run from 1 up to and including the count; an order without a name is skipped.
  for (int order = 1; order <= ScriptTypeCount(); ++order) {
    const char* type = ScriptTypeNameAt(order);
    if (type == nullptr) continue;
    const int32_t tag = ScriptTypeTag(type);
    std::string text = "/* DESCRIPTION: The " + std::string(type) + " object type. */\r";
    text += "if(ScriptCompareKeyword(member,\"" + std::string(type) + "\")) {}\r";
    int n = 0;
    for (int32_t i = 0; i + 1 < CountSortedKeywords(); ++i) {
      const KeywordEntry* e = SortedKeywordEntry(i);
      if (e == nullptr || e->type != tag || e->name == nullptr || e->name[0] == 0) continue;
      // The section number moves on every eight members kept: members 0 to 7 get (0)Group, members
      // 8 to 15 get (1)Group.
      text += "/* SECTION: (" + std::to_string(n++ / 8) + ")Group DESCRIPTION: What " + e->name +
              " gives, in a sentence or two of plain text. TYPE: Number EXAMPLE: local v = x." + e->name +
              " NOTE: See [$JScore]. */\r";
      text += "if(ScriptCompareKeyword(member,\"" + std::string(e->name) + "\")) {}\r";
    }
    // Binary mode keeps the carriage returns as written. The folder is joined to the name as it
    // stands, so it must end in a slash.
    if (FILE* f = std::fopen((folder + "OstScriptObject" + type + ".c").c_str(), "wb")) {
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
  }
}

// Sets up once for the whole process: `made` turns true only when the text record is attached, so
// later calls return at once, while a call after a failure starts again with a new folder.
bool Prepare() {
  ManualBench& b = Bench();
  if (b.made) return true;
  IxelInitGraphics(nullptr, 0);
  benchpages::CableDessin();
  // mkdtemp writes the folder's name over the six X's, so this has to be a writable array and not
  // a pointer to a literal.
  char modele[] = "/tmp/manual_benchXXXXXX";
  const char* dossier = mkdtemp(modele);
  if (dossier == nullptr) return false;
  b.folder = std::string(dossier) + "/";
  // No script runs in this state: it is opened and closed at once, ahead of the dictionary and the
  // sources, which are written from the dictionary's entries.
  CloseScriptState(NewScriptState(true, false));
  EnsureKeywordDictionary();
  WriteSources(b.folder);
  b.made = AttachScriptTextRecord(&b.window, kScriptWindowHelp);
  return b.made;
}

void BM_GenerateObjectChapters(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("no manual");
    return;
  }
  ManualBench& b = Bench();
  size_t characters = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The old text and sections are removed untimed, so every turn generates into an empty record
    // instead of adding to the last one.
    TESetSelectionQuiet(b.window.te, 0, (*b.window.te)->length);
    TEDelete(b.window.te);
    b.window.sections.clear();
    state.ResumeTiming();
    TEInhibitRedraw(b.window.te);
    ManualContext c;
    c.output = &b.window;
    c.section = 1;
    for (int order = 1; order <= ScriptTypeCount(); ++order)
      if (const char* type = ScriptTypeNameAt(order)) WriteObjectTypeChapter(&c, type, b.folder);
    // Done once all chapters are in, when the text no longer moves under the sections.
    RefreshSectionOffsets(&b.window);
    TEAllowRedraw(b.window.te);
    characters = static_cast<size_t>((*b.window.te)->length);
  }
  state.counters["characters"] = static_cast<double>(characters);
  state.counters["sections"] = static_cast<double>(b.window.sections.size());
}
BENCHMARK(BM_GenerateObjectChapters)->Iterations(1)->Unit(benchmark::kMillisecond);

// Saves what the shared window holds, untimed, then times reading it back into a fresh window
// record.
void BM_LoadManual(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("no manual");
    return;
  }
  ManualBench& b = Bench();
  const std::string path = b.folder + "manual";
  ManualFileData data;
  data.compressed = 1;
  data.text = ScriptWindowText(&b.window);
  // The style scrap is taken from the selection, so the whole text is selected first.
  TESetSelectionQuiet(b.window.te, 0, (*b.window.te)->length);
  if (Handle scrap = TEGetStyleScrap(b.window.te)) {
    // The bytes are copied out because the handle is disposed on the next line.
    data.styles.assign(*scrap, static_cast<size_t>(IxelGetHandleSize(scrap)));
    IxelDisposeHandle(scrap);
  }
  data.sections = b.window.sections;
  if (!WriteManualFile(path.c_str(), data)) {
    state.SkipWithError("the manual was not written");
    return;
  }
  for (auto _ : state) {
    ManualFileData back;
    ScriptWindowRecord w;
    if (LoadManualFile(path.c_str(), &back) != kManualFileRead || !AttachScriptTextRecord(&w, kScriptWindowHelp)) {
      state.SkipWithError("the manual was not read");
      break;
    }
    // The insertion takes its styles as a handle, so the bytes read are copied into one of exactly
    // their size; it is released after the insertion, within the timing.
    Handle scrap = IxelNewHandle(static_cast<int32_t>(back.styles.size()), FourCC("styl"));
    std::memcpy(*scrap, back.styles.data(), back.styles.size());
    TEInhibitRedraw(w.te);
    TEStyleInsertNoCaret(back.text.data(), static_cast<int32_t>(back.text.size()), scrap, w.te);
    TEAllowRedraw(w.te);
    w.sections = back.sections;
    IxelDisposeHandle(scrap);
    state.PauseTiming();
    TEDispose(w.te);
    state.ResumeTiming();
  }
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_LoadManual)->Iterations(3)->Unit(benchmark::kMillisecond);

// Page callback for `DoPrint`: it uses only the page index and the paper, and finds the manual
// through `Bench()`, since the benchmark passes no document.
int32_t PageDuManuel(DocumentPartition*, PageSetup*, void*, int16_t index, int16_t, int16_t, const InfoPapier* paper) {
  return PrintScriptPage(&Bench().window, index, &paper->paper, paper->resolutionV);
}

void BM_PrintManual(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("no manual");
    return;
  }
  ManualBench& b = Bench();
  // The manual cut to about the pages asked (150, then 50).
  constexpr int16_t kDpi = 144;
  const std::string fichier = b.folder + "manual.eps";
  // The folder is given without its closing slash, the file name apart; together they must give
  // the path in `fichier`, which is checked after the print.
  testsupport::InstalleEnregistrementEps(b.folder.substr(0, b.folder.size() - 1), "manual.eps");
  EnregistrementImpression* r = GetEnregistrementImpression();
  r->info.resolutionH = r->info.resolutionV = kDpi;
  // The device paper is in dots, 842 x 144 / 72 = 1684 by 595 x 144 / 72 = 1190, while the
  // rectangles on the next line keep the unscaled 842 by 595.
  r->info.paper = Rect{0, 0, static_cast<int16_t>(842 * kDpi / 72), static_cast<int16_t>(595 * kDpi / 72)};
  r->paper = r->page = Rect{0, 0, 842, 595};
  r->destination.printToFile = 1;
  ReglagesGeneraux().ModeAppercu = 0;
  const Rect area = r->info.paper;
  ClearChapterPages();
  // Asked for page 9999, past the manual's end, the call gives the page count as a negative
  // number.
  int32_t pages = -PrintScriptPage(&b.window, 9999, &area, kDpi);
  while (pages > state.range(0) && (*b.window.te)->length > 1000) {
    // Keeps the share of the text that the wanted pages are of the present ones: 600000 characters
    // on 300 pages, with 150 asked, leave 300000. The product is taken in 64 bits as it can pass
    // the 32-bit range. Pages need not shrink in exact proportion, so they are counted again after
    // each cut, until they fit or the text is down to 1000 characters.
    const int32_t keep = static_cast<int32_t>(static_cast<int64_t>((*b.window.te)->length) * state.range(0) / pages);
    TESetSelectionQuiet(b.window.te, keep, (*b.window.te)->length);
    TEDelete(b.window.te);
    pages = -PrintScriptPage(&b.window, 9999, &area, kDpi);
  }
  double pic = 0, secondes = 0;
  const double avant = MemoireMo("VmRSS");
  for (auto _ : state) {
    state.PauseTiming();
    // Without this reset the peak would still hold whatever the generation, the loading or an
    // earlier print had reached.
    RemetPic();
    state.ResumeTiming();
    const auto debut = std::chrono::steady_clock::now();
    const bool ok = DoPrint(nullptr, nullptr, PageDuManuel, nullptr, nullptr, nullptr, nullptr, 0);
    secondes = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    state.PauseTiming();
    pic = MemoireMo("VmHWM");
    struct stat st {};
    // A print counts only if the engine reports success and the file is there.
    if (!ok || stat(fichier.c_str(), &st) != 0) {
      state.SkipWithError("the manual did not print");
      break;
    }
    // Removed so that the check after a later print can't be met by this one's file.
    unlink(fichier.c_str());
    state.ResumeTiming();
  }
  state.counters["pages"] = pages;
  state.counters["peak_MB"] = pic;
  state.counters["before_MB"] = avant;
  // Taken from the clock around `DoPrint` alone, without the check and removal of the file.
  state.counters["ms_per_page"] = pages > 0 ? secondes * 1000.0 / pages : 0;
  testsupport::RetireEnregistrementEps();
}
// The larger size must come first: the text is cut in place and not generated again, so the run
// for 50 pages shortens what the run for 150 left.
BENCHMARK(BM_PrintManual)->Arg(150)->Arg(50)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
