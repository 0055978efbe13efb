// The script paths a musician waits on in signal work: a RawTable FFT of 65536 values and a
// convolution of 10^6 values with 64 taps, OpacityBlur(8) and Highlight(200) on a 1920 x 1080
// surface, 10^5 training steps of a 2-16-1 network of each kind, and SaveRecording of
// 100,000 events. Each script call runs as a script runs it.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/devices/EntreeMidiScriptee.h"
#include "script/engine/ScriptEngine.h"
#include "script/neural/NeuralNet.h"
#include "script/objects/ScriptMidi.h"

namespace {

// Times script calls, network training and the saving of a MIDI recording. One script state is
// built on first use and kept for the process; its setup text leaves the globals x, m, c, h and s,
// on which the one-line calls of the FFT, convolution and surface benchmarks act. Nothing resets
// these globals between iterations, so each call meets what the calls before it left. The training
// benchmarks use no script state. The recording benchmark shares the state, but swaps in its own
// MIDI source and clock while it runs.
ScriptState* SignalState() {
  static ScriptState* state = [] {
    ScriptState* s = NewScriptState(false, false);
    // m has 65536 / 2 + 1 = 32769 entries, the number of distinct frequencies of a real signal of
    // 65536 values. c is 1 at indices 0, 7, 14 up to 999999, since 7 * 142857 = 999999.
    const std::string setup =
        "x = NewRawTable(65536) for i = 0, 65535 do x[i] = math.sin(i * 0.1) end m = NewRawTable(32769) "
        "c = NewRawTable(1000000) for i = 0, 999999, 7 do c[i] = 1 end h = NewRawTable(64) h.Fill(1) "
        "s = Surface.New(1920, 1080, 40, 80, 120, 60)";
    RunScriptText(s, setup.data(), setup.size(), "=setup");
    return s;
  }();
  return state;
}

// The text is handed over again in each iteration, so whatever RunScriptText does to prepare it is
// part of the time. A result other than 0 counts as a failure and ends the benchmark.
void RunScriptCall(benchmark::State& state, const std::string& call) {
  ScriptState* s = SignalState();
  for (auto _ : state) {
    if (RunScriptText(s, call.data(), call.size(), "=bench") != 0) state.SkipWithError("the script failed");
  }
}

void BM_RawTableFFT65536(benchmark::State& state) { RunScriptCall(state, "x.FFT(0, 0, m)"); }
void BM_RawTableConvolve1M64(benchmark::State& state) { RunScriptCall(state, "c.Operation(0, 1000000, h, 0, 3)"); }
void BM_SurfaceOpacityBlur8(benchmark::State& state) { RunScriptCall(state, "s.OpacityBlur(8)"); }
void BM_SurfaceHighlight200(benchmark::State& state) { RunScriptCall(state, "s.Highlight(200)"); }

void TrainSteps(benchmark::State& state, int32_t kind) {
  // The rows are exclusive or: two inputs, then the wanted output. At step 1, e is {0, 1, 1}, so e
  // gives the inputs 0 and 1, and e + 2 the target 1.
  const double examples[4][3] = {{0, 0, 0}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}};
  for (auto _ : state) {
    // A new network for each iteration, so that no iteration goes on training an already trained
    // one. Its creation and disposal are timed with the 100,000 steps.
    NeuralNetRecord* r = NewNeuralNet(kind, 2, 1, 16, 1, 0, 1, 0, 1);
    for (int step = 0; step < 100000; ++step) {
      const double* e = examples[step % 4];
      TrainNeuralNet(r, e, e + 2, 1, 1.0);
    }
    benchmark::DoNotOptimize(r->counter);
    DisposeNeuralNet(r);
  }
}
void BM_KitTrain2x16x1Steps1e5(benchmark::State& state) { TrainSteps(state, 0); }
void BM_FannTrain2x16x1Steps1e5(benchmark::State& state) { TrainSteps(state, 1); }

bool NoMidiInput(uint8_t*) { return false; }
// Moved by hand, so the times of the recorded events don't depend on the machine's speed. It isn't
// set back between iterations.
uint64_t gBenchClock = 1;
uint64_t BenchClock() { return gBenchClock; }

void BM_SaveRecording100k(benchmark::State& state) {
  ScriptState* s = SignalState();
  SetSourceEntreeMidi(NoMidiInput);
  SetScriptMidiClock(BenchClock);
  const std::string start = "Midi.InBegin() assert(Midi.StartRecording() == nil)";
  const std::string save = "assert(Midi.SaveRecording('/tmp/tessaro_bench_recording.mid') == nil)";
  for (auto _ : state) {
    // Starting and filling the recording stay off the clock; the timer runs for the save alone.
    state.PauseTiming();
    if (RunScriptText(s, start.data(), start.size(), "=start") != 0) state.SkipWithError("no recording");
    // Two events a turn make the 100,000. The clock moves 3 + 2 = 5 a turn, 250,000 for a whole
    // recording.
    for (int i = 0; i < 50000; ++i) {
      gBenchClock += 3;
      MidiRecordInternalEvent(1, 0, static_cast<int16_t>(40 + i % 40), 90);
      gBenchClock += 2;
      MidiRecordInternalEvent(2, 0, static_cast<int16_t>(40 + i % 40), 0);
    }
    state.ResumeTiming();
    if (RunScriptText(s, save.data(), save.size(), "=save") != 0) state.SkipWithError("the save failed");
  }
  const std::string end = "Midi.InEnd()";
  RunScriptText(s, end.data(), end.size(), "=end");
  SetScriptMidiClock(nullptr);
  SetSourceEntreeMidi(nullptr);
}

BENCHMARK(BM_RawTableFFT65536)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawTableConvolve1M64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurfaceOpacityBlur8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurfaceHighlight200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KitTrain2x16x1Steps1e5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FannTrain2x16x1Steps1e5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveRecording100k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
