// The scripts' codecs: RawTable.ToBase64 and FromBase64 of 10^6 values through the script, beside
// the base64 program on the same bytes; the dictionary stream expander on literal streams of
// both modes and on a stream of copies, beside zlib's inflate of the same output.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "bench/BenchProgram.h"
#include "script/engine/ScriptEngine.h"
#include "script/implode/DictionaryExpand.h"
#include "tests/support/DictionaryEncoder.h"

namespace {

constexpr int kBenchValues = 1000000;

// A state holding t (10^6 values) and its text s, ready for the timed line.
ScriptState* NewCodecState() {
  ScriptState* st = NewScriptState(true, false);
  // The values are a ramp from 0 to 996/997 that repeats every 997 entries, within the bounds 0
  // and 1 given to ToBase64.
  const std::string setup = "t = NewRawTable(" + std::to_string(kBenchValues) +
                            ") for i = 0, t.Size - 1 do t[i] = (i % 997) / 997 end s = t.ToBase64(0, 1)";
  if (RunScriptText(st, setup.data(), setup.size(), "=bench") != 0) {
    CloseScriptState(st);
    return nullptr;
  }
  return st;
}

// The line runs in the state that NewCodecState filled, where t and s are globals and so outlive
// each run. It must leave them fit for the next iteration.
void RunCodecLine(benchmark::State& state, const std::string& line) {
  ScriptState* st = NewCodecState();
  if (st == nullptr) {
    state.SkipWithError(LastScriptErrorReport());
    return;
  }
  for (auto _ : state)
    if (RunScriptText(st, line.data(), line.size(), "=bench") != 0) state.SkipWithError(LastScriptErrorReport());
  state.SetItemsProcessed(state.iterations() * kBenchValues);
  CloseScriptState(st);
}

void BM_ScriptToBase64(benchmark::State& state) { RunCodecLine(state, "local x = t.ToBase64(0, 1)"); }
// This overwrites t but leaves s alone, so each run decodes the same text.
void BM_ScriptFromBase64(benchmark::State& state) { RunCodecLine(state, "t.FromBase64(s, 0, 1)"); }

void BM_Base64ProgramSameBytes(benchmark::State& state) {
  std::vector<unsigned char> bytes(kBenchValues);
  // The script's ramp scaled to bytes. Multiplying first keeps the integer division from giving 0:
  // i % 997 = 500 gives 127500 / 997 = 127, and the highest value is 254.
  for (int i = 0; i < kBenchValues; ++i) bytes[i] = static_cast<unsigned char>((i % 997) * 255 / 997);
  const std::string path = benchprogram::WriteTempFile(bytes, "benchbase64");
  for (auto _ : state)
    if (!benchprogram::RunQuiet({"base64", "-w", "0", path})) state.SkipWithError("base64 failed");
  state.SetItemsProcessed(state.iterations() * kBenchValues);
}

// Adds up the sizes and drops the bytes, so no time goes into storing output. The context must
// point to a size_t.
bool CountPiece(void* context, const uint8_t*, size_t n) {
  *static_cast<size_t*>(context) += n;
  return true;
}

// Text of the score's words, size bytes.
std::string BenchText(size_t size) {
  static const char* const words[] = {"allegro ", "staff ", "bar ", "tempo ", "crescendo ", "fermata\n", "clef ", "beam "};
  std::string text;
  // The i / 13 term shifts the word order every 13 words: i = 13 picks word 92 % 8 = 4, where i *
  // 7 alone would pick 3.
  for (size_t i = 0; text.size() < size; ++i) text += words[(i * 7 + i / 13) % 8];
  // The last word may run past size, so the text is cut to the exact length that Expand compares
  // with.
  text.resize(size);
  return text;
}

void Expand(benchmark::State& state, const std::string& stream, size_t expected) {
  for (auto _ : state) {
    // CountPiece accumulates, so the total starts from zero in each iteration.
    size_t out = 0;
    if (ExpandDictionaryStream(reinterpret_cast<const uint8_t*>(stream.data()), stream.size(), CountPiece, &out) != 0 ||
        out != expected)
      state.SkipWithError("expansion failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(expected));
}

void BM_ExpandBinaryLiterals(benchmark::State& state) {
  const std::string text = BenchText(8 << 20);
  // The stream is encoded while the arguments are evaluated, before Expand starts its loop, so
  // encoding is not timed.
  Expand(state, testsupport::DictionaryEncoder::Encode(text, 0, 6, false), text.size());
}

void BM_ExpandAsciiLiterals(benchmark::State& state) {
  const std::string text = BenchText(8 << 20);
  Expand(state, testsupport::DictionaryEncoder::Encode(text, 1, 6, false), text.size());
}

void BM_ExpandCopies(benchmark::State& state) {
  const std::string text = BenchText(256 << 10);
  // This text is 256 KiB against 8 MiB above, so compare the byte rates and not the times.
  Expand(state, testsupport::DictionaryEncoder::Encode(text, 0, 4), text.size());
}

void BM_ZlibInflateSameText(benchmark::State& state) {
  const std::string text = BenchText(8 << 20);
  // Room for the worst case going in; compress2 replaces it with the actual length, which
  // uncompress needs.
  uLongf packedSize = compressBound(text.size());
  std::vector<Bytef> packed(packedSize);
  compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(text.data()), text.size(), 6);
  std::vector<Bytef> out(text.size());
  for (auto _ : state) {
    // uncompress reads n as the capacity and overwrites it with the length produced, so it is set
    // again each time.
    uLongf n = out.size();
    if (uncompress(out.data(), &n, packed.data(), packedSize) != Z_OK) state.SkipWithError("inflate failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

BENCHMARK(BM_ScriptToBase64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptFromBase64)->Unit(benchmark::kMillisecond);
// The work happens in another process, whose CPU time is not counted here, so the rate is taken
// from wall time.
BENCHMARK(BM_Base64ProgramSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExpandBinaryLiterals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandAsciiLiterals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandCopies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflateSameText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
