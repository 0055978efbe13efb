// The lyrics a script writes and reads on one staff of the large score (8 eighth notes a
// measure): SetLyricAtTime for every note, GetLyricsCellIndexAtTime for every note and the
// Score's TimeToChord for every beat, over 1000 and 2000 measures. The aim: linear in the notes
// (twice the measures at most 2.2x as long) and the lyric pass of 2000 measures under 1 s.
#include <benchmark/benchmark.h>

#include <string>

#include "app/shell/FenetresDocuments.h"
#include "BenchScripts.h"
#include "BigScoreWindow.h"

namespace {

DocumentPartition* LyricsBenchWindow(int measures) {
  DocumentPartition* doc = NewScriptBenchWindow();
  if (doc != nullptr && !benchscore::FillBigScore(doc, 0, measures)) {
    FermeDocument(doc);
    return nullptr;
  }
  return doc;
}

enum class LyricsPass { kSet, kCells, kChords };

void BM_ScriptLyrics(benchmark::State& state, LyricsPass pass) {
  const int measures = static_cast<int>(state.range(0));
  DocumentPartition* doc = LyricsBenchWindow(measures);
  if (doc == nullptr) {
    state.SkipWithError("no score window");
    return;
  }
  const std::string n = std::to_string(measures * benchscore::kPerMeasure);
  const std::string beats = std::to_string(measures * 4);
  std::string text = "local s = FrontScore() local st = s.FirstStaff st.IsLyrics = 1 ";
  int64_t items = measures * benchscore::kPerMeasure;
  switch (pass) {
    case LyricsPass::kSet: text += "for i = 0, " + n + " - 1 do st.SetLyricAtTime(i * 20160, 'la') end"; break;
    case LyricsPass::kCells: text += "for i = 0, " + n + " - 1 do st.GetLyricsCellIndexAtTime(i * 20160) end"; break;
    case LyricsPass::kChords:
      text += "for i = 0, " + beats + " - 1 do s.TimeToChord(i * 40320) end";
      items = measures * 4;
      break;
  }
  RunScriptBench(state, text, items);
  FermeDocument(doc);
}

void BM_ScriptSetLyricAtTime(benchmark::State& state) { BM_ScriptLyrics(state, LyricsPass::kSet); }
void BM_ScriptLyricsCellIndexAtTime(benchmark::State& state) { BM_ScriptLyrics(state, LyricsPass::kCells); }
void BM_ScriptTimeToChord(benchmark::State& state) { BM_ScriptLyrics(state, LyricsPass::kChords); }

}  // namespace

BENCHMARK(BM_ScriptSetLyricAtTime)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScriptLyricsCellIndexAtTime)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScriptTimeToChord)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
