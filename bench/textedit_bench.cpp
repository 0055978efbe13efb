// TextEdit on a 1 MB styled text (60-byte lines, the style changing every 100 bytes):
// inserting at the start, recomputing every line start and scrolling to the end, beside
// one copy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelTEStyle.h"

namespace {

constexpr int32_t kBytes = 1 << 20;

const std::string& Text() {
  static const std::string text = [] {
    std::string t;
    const char* words[] = {"allegro ", "ma ", "non ", "troppo ", "crescendo ", "poco ", "a ", "poco "};
    for (int i = 0; static_cast<int32_t>(t.size()) < kBytes; ++i) {
      t += words[i % 8];
      // A line ends when a word finishes less than 8 bytes past a multiple of 60. The first break
      // comes at 66 bytes, as 66 % 60 is 6.
      if (t.size() % 60 < 8) t += '\r';
    }
    // The last word can run past the target, so the text is cut to exactly kBytes, the length the
    // insertion and the rates below count on.
    t.resize(kBytes);
    return t;
  }();
  return text;
}

struct StyledRecord {
  PortRecord* port;
  TEHandle te;
  StyledRecord() {
    IxelInitGraphics(nullptr, 0);
    port = NewOffscreenPort(400, 300, 32, 1);
    SetPort(port);
    Rect r{0, 0, 300, 400};
    te = TEStyleNew(&r, &r);
    // This gives 10485 runs, which fits the 16-bit count at the head of the scrap; the clamp below
    // keeps that true if kBytes grows.
    int32_t runs = kBytes / 100;
    Handle scrap = IxelNewHandleClear(StyleScrapSize(runs), FourCC("bnch"));
    auto count = static_cast<int16_t>(std::min(runs, 32767));
    memcpy(*scrap, &count, 2);
    for (int32_t i = 0; i < count; ++i) {
      TEScrapEntry e{};
      e.start = i * 100;
      // Alternating the face makes each run differ from its neighbours. The last run starts at
      // 1048400 and has the remaining 176 bytes to cover.
      e.face = static_cast<uint8_t>(i % 2);
      e.size = 12;
      SetStyleScrapEntry(scrap, i, &e);
    }
    TEStyleInsert(Text().data(), kBytes, scrap, te);
    IxelDisposeHandle(scrap);
  }
  ~StyledRecord() {
    // The text record goes first, while the port it was created under still exists.
    TEDispose(te);
    DisposePort(port);
  }
};

void BM_InsertAtStart(benchmark::State& state) {
  StyledRecord r;
  for (auto _ : state) {
    TESetSelectionQuiet(r.te, 0, 0);
    TEInsert("x", 1, r.te);
    // Selecting the inserted character and deleting it brings the text back to kBytes, so every
    // iteration edits a text of the same length.
    TESetSelectionQuiet(r.te, 0, 1);
    TEDelete(r.te);
  }
  // The factor 2 counts the whole text once for the insertion and once for the deletion, as both
  // happen at its start.
  state.SetBytesProcessed(state.iterations() * kBytes * 2);
}

void BM_RecomputeLineStarts(benchmark::State& state) {
  StyledRecord r;
  for (auto _ : state) TECalText(r.te);
  benchmark::DoNotOptimize((*r.te)->nLines);
  state.SetBytesProcessed(state.iterations() * kBytes);
}

void BM_ScrollToEndAndBack(benchmark::State& state) {
  StyledRecord r;
  // The loop makes no scroll call of its own; it only moves an empty selection from one end to the
  // other, so the scrolling depends on this setting.
  TEAutoView(true, r.te);
  for (auto _ : state) {
    TESetSelect(kBytes, kBytes, r.te);
    TESetSelect(0, 0, r.te);
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

// One paragraph of 256 KB without a line end, laid out whole: linear in the text.
void BM_WrapOneLongParagraph(benchmark::State& state) {
  // This benchmark builds its own plain record rather than a StyledRecord, so no style runs enter
  // the figure.
  IxelInitGraphics(nullptr, 0);
  PortRecord* port = NewOffscreenPort(400, 300, 32, 1);
  SetPort(port);
  Rect r{0, 0, 300, 400};
  TEHandle te = TENew(&r, &r);
  std::string text;
  while (text.size() < (1u << 18)) text += "allegro ma non troppo ";
  for (auto _ : state) TESetText(text.data(), static_cast<int32_t>(text.size()), te);
  benchmark::DoNotOptimize((*te)->nLines);
  // The real size is used because whole phrases of 22 bytes overshoot 256 KB slightly: 11916 of
  // them make 262152 bytes.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  TEDispose(te);
  DisposePort(port);
}

void BM_CopySameBytes(benchmark::State& state) {
  std::vector<char> out(kBytes);
  for (auto _ : state) {
    memcpy(out.data(), Text().data(), kBytes);
    // The barrier tells the compiler that memory may be read here, so that the copies are not
    // treated as dead stores.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

BENCHMARK(BM_InsertAtStart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecomputeLineStarts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollToEndAndBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WrapOneLongParagraph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopySameBytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
