// Fuzz entry of the LZH unpacker and of packed blocks, replayed over its seed corpus
// (tests/corpus/packed_block/) and deterministic mutations of it, until the fuzz
// entry tests/fuzz/packed_block_fuzz.cpp is replayed with the others. An input is a packed
// block as CompresseBlocLZH makes it: unpacked length n, stored length m, the data.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/files/CompressionBlocs.h"
#include "engine/files/PackLZH.h"
#include "support/Mutator.h"
#include "support/TestEnvironment.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/x11/IxelErrorBox.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Unpacked lengths above this are cut to it, to keep each run short.
constexpr uint32_t kFuzzMaxLength = 1u << 18;

uint32_t Word(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// The entry point: unpacks the data after the header into a buffer of exactly the
// unpacked length (the sanitizers see any write past it), then decodes the block.
int FuzzPackedBlock(const uint8_t* data, size_t size) {
  if (size < 8) {
    EXPECT_EQ(DecodeAR(data, static_cast<int32_t>(size)), nullptr);
    return 0;
  }
  uint32_t n = Word(data);
  uint32_t length = n < kFuzzMaxLength ? n : kFuzzMaxLength;
  Bytes out(length);
  int64_t got = UnpackLZH(false, const_cast<uint8_t*>(data + 8), static_cast<int64_t>(size - 8), false, out.data(),
                          length);
  EXPECT_GE(got, 0);
  EXPECT_LE(got, static_cast<int64_t>(length));
  if (n <= kFuzzMaxLength) {
    Handle h = DecodeAR(data, static_cast<int32_t>(size));
    if (h != nullptr) {
      EXPECT_EQ(IxelGetHandleSize(h), static_cast<int32_t>(n));
    }
    IxelDisposeHandle(h);
  }
  return 0;
}

Bytes ReadBytes(const std::string& path) {
  Bytes v;
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) return v;
  int c;
  while ((c = getc(f)) != EOF) v.push_back(static_cast<uint8_t>(c));
  fclose(f);
  return v;
}

std::vector<Bytes> Seeds() {
  std::vector<Bytes> seeds;
  std::string folder = testsupport::SourceDir() + "/tests/corpus/packed_block";
  if (DIR* d = opendir(folder.c_str())) {
    while (struct dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bin") == 0) seeds.push_back(ReadBytes(folder + "/" + name));
    }
    closedir(d);
  }
  return seeds;
}

TEST(PackedBlockCorpus, SeedsAndMutationsUnpackSafely) {
  std::vector<Bytes> seeds = Seeds();
  ASSERT_GE(seeds.size(), 3u);
  testsupport::Mutator m(20);
  testing::internal::CaptureStdout();
  for (const Bytes& s : seeds) FuzzPackedBlock(s.data(), s.size());
  for (int round = 0; round < 2500; ++round) {
    Bytes b = m.Mutate(seeds[round % seeds.size()]);
    FuzzPackedBlock(b.data(), b.size());
    if (round % 500 == 0) ClearErrorBoxCapture();
  }
  testing::internal::GetCapturedStdout();
  ClearErrorBoxCapture();
}

}  // namespace
