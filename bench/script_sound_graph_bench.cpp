// Sample access of the DigitalData script type: a Lua loop of 10^6 reads of `d[i]` and one of
// 10^6 writes over a 16-bit digital sound of 10^6 samples of a custom instrument (aim: 10^6
// accesses a second, the rate of script member access). Graph drawing: 10^5 `LineTo` and 10^4
// `DrawString` on a 2000 x 2000 picture file, and a 4000 x 3000 picture file written as PNG and as JPEG.
// GetBlock and SetBlock of 10^7 samples through a RawTable; `DrawScore` of a page of 40 staves.
#include <benchmark/benchmark.h>

#include "BenchScripts.h"
#include "BigScoreWindow.h"

#include <string>

#include "engine/samples/Echantillons.h"
#include "engine/score/Document.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "bench/BenchMusicFont.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The drawing core, the font table and the music font set up as the program's start sets them,
// so that the picture files hold what was drawn.
void InitBenchGraphics() {
  static const bool kGraphics = [] {
    benchmusicfont::ChargePoliceMusique();
    return true;
  }();
  (void)kGraphics;
}

constexpr int32_t kSoundSamples = 1000000;

// A score window whose first staff's instrument holds its own sound of 10^6 samples.
DocumentPartition* SoundBenchDocument() {
  static DocumentPartition* doc = nullptr;
  if (doc != nullptr) return doc;
  doc = NewScriptBenchWindow();
  if (doc == nullptr || (*doc->currentScore)->staffCount < 1) return nullptr;
  const int16_t slot = (*(*doc->currentScore)->staves[0])->instrumentIndex;
  if (slot < 0) return nullptr;
  InstrumentRecord* ins = &(*doc->currentScore)->instruments[slot];
  ins->IsCustomInstrument = 1;
  ins->sons.IsCustomDigitalSounds = 1;
  ins->sons.present = 1;
  ins->sons.modele.NumberOfDigitalSounds = 1;
  Handle h = IxelNewHandleClear(kSoundSamples * 2 + 24, FourCC("T020"));
  auto* e = reinterpret_cast<EnteteEchantillon*>(*h);
  e->flags = kDugitMsbFirst;
  e->bits = 16;
  e->rate = 44100u << 16;
  e->valeurs[2] = kSoundSamples;
  ins->sons.echantillons[0] = h;
  return doc;
}

void RunSoundLoop(benchmark::State& state, const char* body) {
  if (SoundBenchDocument() == nullptr) {
    state.SkipWithError("no document");
    return;
  }
  RunScriptBench(state,
                 std::string("local d = FrontScore().FirstStaff.Instrument.FirstDigitalSound.NativeDigitalData local x\n"
                             "for i = 1, 1000000 do ") + body + " end",
                 kSoundSamples);
}

void BM_DigitalDataRead(benchmark::State& state) { RunSoundLoop(state, "x = d[i]"); }
void BM_DigitalDataWrite(benchmark::State& state) { RunSoundLoop(state, "d[i] = i % 30000"); }

// Ten passes of 10^6 samples each way between the sound and a RawTable.
void BM_DigitalDataBlocks(benchmark::State& state) {
  if (SoundBenchDocument() == nullptr) {
    state.SkipWithError("no document");
    return;
  }
  RunScriptBench(state,
                 "local d = FrontScore().FirstStaff.Instrument.FirstDigitalSound.NativeDigitalData\n"
                 "local t = NewRawTable(1000000, 1)\n"
                 "for i = 1, 5 do d.GetBlock(1, 1000000, t) d.SetBlock(t, 1) end",
                 10 * int64_t{kSoundSamples});
}

// The first page of a score window of 40 staves drawn on an A4-shaped picture file.
void BM_GraphDrawScore(benchmark::State& state) {
  InitBenchGraphics();
  static DocumentPartition* doc = nullptr;
  if (doc == nullptr) {
    doc = NewScriptBenchWindow();
    if (doc != nullptr && !benchscore::FillBigScore(doc, 0, 40)) doc = nullptr;
  }
  if (doc == nullptr) {
    state.SkipWithError("no document");
    return;
  }
  RunScriptBench(state,
                 "local g = Graph.NewPictFile(0, 0, 840, 1188) g.EraseRect(0, 0, 840, 1188)\n"
                 "g.DrawScore(0, 0, 840, 1188, FrontScore())\n"
                 "g.WritePictFile('/tmp/script_sound_graph_bench.none')",
                 1);
}

void BM_GraphLineTo(benchmark::State& state) {
  InitBenchGraphics();
  RunScriptBench(state,
                 "local g = Graph.NewPictFile(0, 0, 2000, 2000) g.MoveTo(0, 0)\n"
                 "for i = 1, 100000 do g.LineTo((i * 37) % 2000, (i * 53) % 2000) end\n"
                 "g.WritePictFile('/tmp/script_sound_graph_bench.none')",
                 100000);
}

void BM_GraphDrawString(benchmark::State& state) {
  InitBenchGraphics();
  RunScriptBench(state,
                 "local g = Graph.NewPictFile(0, 0, 2000, 2000) g.TextFontByName('Times') g.TextSize(14)\n"
                 "for i = 1, 10000 do g.MoveTo((i * 37) % 1900, 20 + (i * 53) % 1960) g.DrawString('Tessaro') end\n"
                 "g.WritePictFile('/tmp/script_sound_graph_bench.none')",
                 10000);
}

void RunPictFileBench(benchmark::State& state, const char* file) {
  InitBenchGraphics();
  RunScriptBench(state,
                 std::string("local g = Graph.NewPictFile(0, 0, 4000, 3000) g.EraseRect(0, 0, 4000, 3000)\n"
                             "g.RGBForeColor('FF0000') g.PaintOval(100, 100, 3900, 2900)\n"
                             "g.WritePictFile('") + file + "', 2)",
                 1);
}
void BM_WritePictFilePng(benchmark::State& state) { RunPictFileBench(state, "/tmp/script_sound_graph_bench.png"); }
void BM_WritePictFileJpeg(benchmark::State& state) { RunPictFileBench(state, "/tmp/script_sound_graph_bench.jpg"); }

}  // namespace

BENCHMARK(BM_GraphLineTo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphDrawString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePictFilePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePictFileJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DigitalDataRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DigitalDataWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DigitalDataBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphDrawScore)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
