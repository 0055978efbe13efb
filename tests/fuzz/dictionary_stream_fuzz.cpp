// Fuzz entry point of the dictionary stream expander: any bytes expand to at most a capped
// output, with a known result code; an expansion that ends well has written its pieces whole.
#include "FuzzSupport.h"

#include "script/implode/DictionaryExpand.h"

namespace {

struct DictionaryFuzzOutput {
  size_t total = 0;
  size_t pieces = 0;
};

// Refuses past 4 MB: the caller sees a failed write.
bool DictionaryFuzzWrite(void* context, const uint8_t*, size_t n) {
  auto* out = static_cast<DictionaryFuzzOutput*>(context);
  FUZZ_CHECK(n > 0 && n <= 4096);
  if (out->total + n > (size_t{4} << 20)) return false;
  out->total += n;
  out->pieces++;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DictionaryFuzzOutput out;
  const int code = ExpandDictionaryStream(data, size, DictionaryFuzzWrite, &out);
  FUZZ_CHECK(code >= 0 && code <= 6);
  if (code == 0) FUZZ_CHECK(out.pieces == 0 || out.total > (out.pieces - 1) * 4096);
  return 0;
}
