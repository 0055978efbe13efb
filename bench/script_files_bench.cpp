// Scripts reading files through the File object: a 50 MB UTF-8 text line by line and whole,
// a 50 MB UTF-16 text whole, XMLParse of a 20 MB score counting its elements beside
// `xmllint --stream --noout` on the same file, and BrowseFolder over 10,000 files.
#include <benchmark/benchmark.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/score/ReglagesGeneraux.h"
#include "script/engine/ScriptEngine.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kTextBytes = 50u << 20;
constexpr size_t kXmlBytes = 20u << 20;
constexpr int kFolderFiles = 10000;

// Makes the folder on the first call. The process id keeps runs going on at the same time apart,
// and main removes the folder.
const std::string& BenchFolder() {
  static const std::string folder = [] {
    const fs::path p = fs::temp_directory_path() / ("tessaro-script-files-bench-" + std::to_string(getpid()));
    fs::create_directories(p);
    return p.string();
  }();
  return folder;
}

std::string BenchFile(const char* name) { return BenchFolder() + "/" + name; }

// Counted while MakeTexts builds the text and read afterwards for the lines/s counter.
size_t gTextLines = 0;

// About 50 MB of French lines (accents included) in UTF-8, then made UTF-16 LE with a mark.
void MakeTexts() {
  static bool made = false;
  if (made) return;
  made = true;
  // 64 characters, four of them accented: 68 bytes in UTF-8 and 128 in UTF-16. The loop therefore
  // stops at 771,012 lines, and the UTF-16 file is nearly twice the size of the UTF-8 one.
  const std::string line = "Une mélodie à deux voix, jouée lentement, puis reprise en écho.\n";
  std::string text;
  // The loop can pass the target by less than one line, so this reserve avoids any regrowth.
  text.reserve(kTextBytes + line.size());
  while (text.size() < kTextBytes) text += line, ++gTextLines;
  // The temporary stream closes at the end of this statement, so the file is complete before iconv
  // reads it.
  std::ofstream(BenchFile("text8.txt"), std::ios::binary) << text;
  // iconv writes no byte order mark for UTF-16LE, so printf puts FF FE first. The parentheses send
  // both outputs to the one file.
  const std::string command =
      "(printf '\\377\\376'; iconv -f UTF-8 -t UTF-16LE '" + BenchFile("text8.txt") + "') > '" + BenchFile("text16.txt") + "'";
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "iconv failed\n");
}

// A score-like XML of about 20 MB: parts of measures of notes with attributes and texts.
void MakeXml() {
  static bool made = false;
  if (made) return;
  made = true;
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\">\n";
  int measure = 0;
  // The size is tested once a part, so the file ends with a whole part of 100 measures. A note is
  // 6 elements, a measure 49 and a part 4901.
  while (xml.size() < kXmlBytes) {
    xml += "  <part id=\"P1\">\n";
    for (int m = 0; m < 100; ++m, ++measure) {
      xml += "    <measure number=\"" + std::to_string(measure) + "\">\n";
      for (int n = 0; n < 8; ++n)
        xml += "      <note default-x=\"" + std::to_string(20 + 30 * n) +
               "\"><pitch><step>C</step><octave>4</octave></pitch><duration>2</duration><type>eighth</type></note>\n";
      xml += "    </measure>\n";
    }
    xml += "  </part>\n";
  }
  xml += "</score-partwise>\n";
  std::ofstream(BenchFile("score.xml"), std::ios::binary) << xml;
}

// Every name ends in .txt, so the pattern of BM_BrowseFolder matches all the files.
void MakeFolder() {
  static bool made = false;
  if (made) return;
  made = true;
  const std::string folder = BenchFile("many");
  fs::create_directories(folder);
  for (int i = 0; i < kFolderFiles; ++i) std::ofstream(folder + "/f" + std::to_string(i) + ".txt") << i;
}

// Runs the script once an iteration with the path as `p`; its one numeric result checked.
void RunFileScript(benchmark::State& state, const std::string& path, const std::string& body, size_t bytes) {
  // This setting belongs to the whole program and stays 0 for the benchmarks that follow.
  ReglagesGeneraux().ScriptaccesControleAuxFichiers = 0;
  ScriptState* s = NewScriptState(true, false);
  // The path goes into a single-quoted Lua string as it is, so it must contain no quote or
  // backslash.
  const std::string text = "local p = '" + path + "' " + body;
  for (auto _ : state) {
    if (RunScriptText(s, text.data(), text.size(), "=bench", true) != 0) state.SkipWithError(LastScriptErrorReport());
  }
  // Zero means there is no byte rate to report, as for the folder walk.
  if (bytes > 0) state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  CloseScriptState(s);
}

// Read without an argument gives a line, and its nil at the end of the file stops the loop.
// MakeTexts has to run first, since it also sets gTextLines.
void BM_ReadUtf8Lines(benchmark::State& state) {
  MakeTexts();
  RunFileScript(state, BenchFile("text8.txt"),
                "local f = OpenFile(p, 'r', 4) local n = 0 while f.Read() do n = n + 1 end f.Close() return n", kTextBytes);
  // kIsRate divides by the elapsed time, so the value given is the total over all iterations.
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations() * gTextLines),
                                                 benchmark::Counter::kIsRate);
}

void BM_ReadUtf8Whole(benchmark::State& state) {
  MakeTexts();
  RunFileScript(state, BenchFile("text8.txt"), "local f = OpenFile(p, 'r', 4) local t = f.Read('a') f.Close() return string.len(t)",
                kTextBytes);
}

void BM_ReadUtf16Whole(benchmark::State& state) {
  MakeTexts();
  // The byte count comes from the file itself, because kTextBytes describes only the UTF-8 text.
  RunFileScript(state, BenchFile("text16.txt"), "local f = OpenFile(p, 'r', 7) local t = f.Read('a') f.Close() return string.len(t)",
                static_cast<size_t>(fs::file_size(BenchFile("text16.txt"))));
}

void BM_XmlParseCountingElements(benchmark::State& state) {
  MakeXml();
  RunFileScript(state, BenchFile("score.xml"),
                "local f = OpenFile(p) local n = 0 f.XMLParse(function() n = n + 1 end) f.Close() return n", kXmlBytes);
}

// The same file through xmllint's streaming reader, for comparison.
void BM_XmllintStream(benchmark::State& state) {
  MakeXml();
  // The time includes starting a shell and the xmllint process on each iteration.
  const std::string command = "xmllint --stream --noout '" + BenchFile("score.xml") + "'";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("xmllint failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kXmlBytes));
}

void BM_BrowseFolder(benchmark::State& state) {
  MakeFolder();
  RunFileScript(state, BenchFile("many"), "local n = 0 BrowseFolder(p, '*.txt', function() n = n + 1 end) return n", 0);
  state.SetItemsProcessed(state.iterations() * kFolderFiles);
}

}  // namespace

BENCHMARK(BM_ReadUtf8Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadUtf8Whole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadUtf16Whole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlParseCountingElements)->Unit(benchmark::kMillisecond);
// The work is done in a child process, whose CPU time is not counted in this one, so the rate must
// use wall time.
BENCHMARK(BM_XmllintStream)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BrowseFolder)->Unit(benchmark::kMillisecond);

// Written out in place of BENCHMARK_MAIN so that the test files are removed after the last
// benchmark. With the error_code, a failed removal neither throws nor changes the exit status.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(BenchFolder(), ec);
  return 0;
}
