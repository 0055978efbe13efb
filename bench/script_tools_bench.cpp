// The scripts' development tools: building the keyword dictionary over every registered
// type, a member handler's look-ups, colouring and laying out a 5000-line script to its first
// drawing, and searching 200 script files for a word with every match's result line.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "script/tools/KeywordDictionary.h"
#include "script/tools/ScriptSearch.h"
#include "script/tools/ScriptWindows.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/text/IxelTextEdit.h"

namespace {

// Times the keyword dictionary, member name comparison, script layout and text search by calling
// the tools directly, without running a script. The first benchmark rebuilds the dictionary in
// each iteration; those that need it ready call EnsureKeywordDictionary before their loop, which
// keeps the build out of their times. The layout and search benchmarks share one generator of
// script text, so their input is the same in each run. The layout needs the graphics started and a
// current port before it draws.
void BM_BuildKeywordDictionary(benchmark::State& state) {
  for (auto _ : state) {
    BuildKeywordDictionary();
    benchmark::DoNotOptimize(CountSortedKeywords());
  }
  state.counters["entries"] = CountSortedKeywords();
}

// The loop takes the six names in turn, so the reported time is a mean over them. The 6 in the
// index must follow the length of the list.
void BM_IsKnownKeyword(benchmark::State& state) {
  EnsureKeywordDictionary();
  const char* const names[] = {"Title", "NumberOfStaves", "Nothing", "and", "VorScriptVersion", "Zzz"};
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(IsKnownKeyword(7, names[i++ % 6], kKeywordKindMember, kKeywordAccessRead));
  }
}

void BM_MemberNameIs(benchmark::State& state) {
  // A getter's run of comparisons before it meets its member: 20 literals.
  const char* const literals[] = {"Index", "Next", "Previous", "Title", "Name", "Value", "Width", "Height", "Left", "Top",
                                  "Right", "Bottom", "Type", "Source", "Caption", "IsDefault", "IsCancel", "UserTable",
                                  "ContextHelp", "Methods"};
  // The name sought is the last of the list, so a pass makes 19 failing comparisons before the one
  // that matches.
  for (auto _ : state) {
    int found = 0;
    for (const char* l : literals) found += MemberNameIs("Methods", l);
    benchmark::DoNotOptimize(found);
  }
}

std::string LongScript(int lines) {
  std::string text;
  char line[160];
  for (int i = 0; i < lines; ++i) {
    snprintf(line, sizeof line, "local value%d = Application.VorScriptVersion .. \"text\" -- line %d\r", i, i);
    text += line;
  }
  return text;
}

void BM_ColourAndLayout5000Lines(benchmark::State& state) {
  IxelInitGraphics(nullptr, 0);
  EnsureKeywordDictionary();
  PortRecord* port = NewOffscreenPort(800, 600, 32, 1);
  SetPort(port);
  const std::string text = LongScript(5000);
  int32_t lines = 0;
  for (auto _ : state) {
    // A fresh record each time, so no colouring or layout is carried over from the iteration
    // before.
    ScriptWindowRecord* w = new ScriptWindowRecord();
    AttachScriptTextRecord(w, kScriptWindowEditor);
    LoadScriptTextWithTrailer(w, text.data(), text.size(), nullptr);
    // A Rect holds top, left, bottom, right: this is 600 high and 800 wide, the size of the port,
    // which takes its width first.
    Rect view{0, 0, 600, 800};
    TEUpdate(&view, w->te);
    // Read before TEDispose frees the text record; -1 tells that there was none.
    lines = w->te ? (*w->te)->nLines : -1;
    TEDispose(w->te);
    delete w;
  }
  DisposePort(port);
  state.counters["lines"] = lines;
}

void BM_Search200Scripts(benchmark::State& state) {
  // An array and not a pointer to a literal, because mkdtemp writes the folder's final name over
  // the X characters.
  char folder[] = "/tmp/tessaro_bench_XXXXXX";
  if (mkdtemp(folder) == nullptr) return;
  std::vector<std::string> paths;
  // The word searched for stands once in each line, so 200 files of 300 lines hold it 60,000
  // times.
  const std::string text = LongScript(300);
  for (int i = 0; i < 200; ++i) {
    paths.push_back(std::string(folder) + "/s" + std::to_string(i) + ".vos");
    FILE* f = OpenFileExact(paths.back().c_str(), "wb");
    if (f == nullptr) return;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
  }
  SearchSettings settings;
  snprintf(settings.text, sizeof settings.text, "%s", "VorScriptVersion");
  settings.wholeWord = true;
  for (auto _ : state) {
    // The files are opened and read again in each iteration, so the time covers reading as well as
    // searching.
    size_t lines = 0;
    for (const std::string& p : paths) {
      FILE* f = OpenFileExact(p.c_str(), "rb");
      std::string body;
      char buffer[8192];
      // A file is 20,180 bytes, read as 8192, 8192 and 3796; the next read gives 0 and ends the
      // loop. A file that didn't open leaves the body empty.
      for (size_t n; f != nullptr && (n = fread(buffer, 1, sizeof buffer, f)) > 0;) body.append(buffer, n);
      if (f != nullptr) fclose(f);
      const int32_t n = static_cast<int32_t>(body.size());
      for (int32_t m : FindSearchMatches(body.data(), n, 0, n, settings)) {
        int32_t bold = 0;
        // 16 is the length of VorScriptVersion and must change with it. Adding up the sizes gives
        // DoNotOptimize a value that depends on every result line.
        lines += SearchResultLine("s.vos", 1, body.data() + m, 16, 0, 16, m, &bold).size();
      }
    }
    benchmark::DoNotOptimize(lines);
  }
  // The files go first, since remove deletes a folder only when it is empty.
  for (const std::string& p : paths) std::remove(p.c_str());
  std::remove(folder);
}

}  // namespace

BENCHMARK(BM_BuildKeywordDictionary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IsKnownKeyword);
BENCHMARK(BM_MemberNameIs);
BENCHMARK(BM_ColourAndLayout5000Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search200Scripts)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
