// zlib and gzip files: a gzip file unpacked to a stream, a zlib stream inflated
// from an offset into a file; what is packed must come back.
#include "FuzzSupport.h"

#include <cstring>
#include <vector>

#include "toolkit/compress/IxelCompress.h"

namespace {

std::vector<uint8_t> ReadBack(const std::string& path) {
  std::vector<uint8_t> v;
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) return v;
  int c;
  while ((c = fgetc(f)) != EOF) v.push_back(static_cast<uint8_t>(c));
  fclose(f);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Input in{data, size};
  uint8_t what = in.Byte();
  const std::string source = fuzzsupport::HomeFile("packed");
  const std::string target = fuzzsupport::HomeFile("unpacked");
  if (!fuzzsupport::WriteFile(source, in.data, in.size)) return 0;
  if (FILE* out = fopen(target.c_str(), "wb")) {
    int r = GunzipToStream(source.c_str(), out);
    FUZZ_CHECK(r == 0 || r == 253 || r == 254 || r == 255);  // the stream is closed
  }
  FUZZ_CHECK(InflateFileToFile(source.c_str(), target.c_str(), what % 32) <= 0);

  // Round trips of the input as plain data.
  const std::string packed = fuzzsupport::HomeFile("packed2");
  int r = (what & 1) ? GzipFile(source.c_str(), packed.c_str())
                     : CompressFileToFile(source.c_str(), packed.c_str());
  FUZZ_CHECK(r == 0);
  if (what & 1) {
    FILE* out = fopen(target.c_str(), "wb");
    FUZZ_CHECK(out != nullptr);
    FUZZ_CHECK(GunzipToStream(packed.c_str(), out) == 0);
  } else {
    FUZZ_CHECK(InflateFileToFile(packed.c_str(), target.c_str(), 0) == 0);
  }
  std::vector<uint8_t> back = ReadBack(target);
  FUZZ_CHECK(back.size() == in.size && (in.size == 0 || memcmp(back.data(), in.data, in.size) == 0));
  return 0;
}
