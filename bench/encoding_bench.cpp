// UTF-8 to Mac OS Roman of 10 MB of text: the toolkit's converter against iconv.
#include <iconv.h>

#include <string>

#include <benchmark/benchmark.h>

#include "toolkit/encodings/IxelEncodings.h"

namespace {

const std::string& SampleText() {
  static const std::string text = [] {
    const std::string sentence =
        "Le c\xC5\x93ur d\xC3\xA9\xC3\xA7u mais l'\xC3\xA2me plut\xC3\xB4t na\xC3\xAFve, "
        "Lou\xC3\xBFs r\xC3\xAAva de crapa\xC3\xBCter en cano\xC3\xAB au del\xC3\xA0 des "
        "\xC3\xAEles, pr\xC3\xA8s du m\xC3\xA4lstr\xC3\xB6m o\xC3\xB9 br\xC3\xBBlent les "
        "nov\xC3\xA6. 1234567890 ABCDEFGHIJ\n";
    // Only whole sentences are appended, up to 10 MiB, so the text never ends in the middle of a
    // two-byte character.
    std::string t;
    while (t.size() + sentence.size() <= 10 * 1024 * 1024) t += sentence;
    return t;
  }();
  return text;
}

void BM_IxelUTF8ToMacRoman(benchmark::State& state) {
  const std::string& text = SampleText();
  for (auto _ : state) {
    int32_t n = 0;
    // The result is released within the timed loop, so its handling counts here, whereas the iconv
    // loop reuses one buffer.
    char* out = UTF8TextToMacRoman(text.data(), 0, static_cast<int32_t>(text.size()), &n);
    benchmark::DoNotOptimize(out);
    ReleaseConvertedString(out);
  }
  // The rate counts UTF-8 bytes read, not Mac Roman bytes written, in both benchmarks.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_IconvUTF8ToMacRoman(benchmark::State& state) {
  const std::string& text = SampleText();
  iconv_t cd = iconv_open("MACINTOSH", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    state.SkipWithError("iconv has no MACINTOSH converter");
    return;
  }
  // Mac Roman takes one byte per character and UTF-8 at least one, so the input's size is enough:
  // é shrinks from two bytes to one.
  std::string out(text.size(), '\0');
  for (auto _ : state) {
    // Returns the descriptor to its initial state. Because iconv advances the pointers and counts
    // it is given, they are set anew for each pass too.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* o = out.data();
    size_t outLeft = out.size();
    iconv(cd, &in, &inLeft, &o, &outLeft);
    benchmark::DoNotOptimize(o);
  }
  iconv_close(cd);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

}  // namespace

BENCHMARK(BM_IxelUTF8ToMacRoman)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IconvUTF8ToMacRoman)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
