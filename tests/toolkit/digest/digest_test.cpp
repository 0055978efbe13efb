#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/digest/IxelDigest.h"

namespace {

// Runs a digest program on a file of the bytes; the first line it prints.
std::string ProgramDigest(const std::vector<std::string>& program, const std::vector<unsigned char>& data) {
  testsupport::TempFolder dir;
  std::string in = dir.Sub("in"), out = dir.Sub("out");
  if (!testsupport::WriteFile(in, data)) return "";
  std::vector<std::string> args = program;
  args.push_back(in);
  if (testsupport::RunProgram(args, out) != 0) return "";
  std::string text = testsupport::ReadFileText(out);
  return text.substr(0, text.find('\n'));
}

// Runs md5sum on the bytes and returns its 32 hex digits.
std::string SystemMd5(const std::vector<unsigned char>& data) {
  return ProgramDigest({"md5sum"}, data).substr(0, 32);
}

// Reference XXH64 written from the published description, byte at a time.
uint64_t RefXxh64(const unsigned char* p, size_t n, uint64_t seed) {
  const uint64_t P1 = 0x9E3779B185EBCA87ull, P2 = 0xC2B2AE3D27D4EB4Full, P3 = 0x165667B19E3779F9ull,
                 P4 = 0x85EBCA77C2B2AE63ull, P5 = 0x27D4EB2F165667C5ull;
  auto rotl = [](uint64_t x, int r) { return (x << r) | (x >> (64 - r)); };
  auto rd64 = [](const unsigned char* q) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | q[i];
    return v;
  };
  auto round = [&](uint64_t acc, uint64_t in) { return rotl(acc + in * P2, 31) * P1; };
  size_t i = 0;
  uint64_t h;
  if (n >= 32) {
    uint64_t v[4] = {seed + P1 + P2, seed + P2, seed, seed - P1};
    for (; i + 32 <= n; i += 32)
      for (int k = 0; k < 4; ++k) v[k] = round(v[k], rd64(p + i + 8 * k));
    h = rotl(v[0], 1) + rotl(v[1], 7) + rotl(v[2], 12) + rotl(v[3], 18);
    for (int k = 0; k < 4; ++k) h = (h ^ round(0, v[k])) * P1 + P4;
  } else {
    h = seed + P5;
  }
  h += n;
  for (; i + 8 <= n; i += 8) h = rotl(h ^ round(0, rd64(p + i)), 27) * P1 + P4;
  if (i + 4 <= n) {
    uint64_t w = p[i] | (uint64_t(p[i + 1]) << 8) | (uint64_t(p[i + 2]) << 16) | (uint64_t(p[i + 3]) << 24);
    h = rotl(h ^ (w * P1), 23) * P2 + P3;
    i += 4;
  }
  for (; i < n; ++i) h = rotl(h ^ (p[i] * P5), 11) * P1;
  h ^= h >> 33;
  h *= P2;
  h ^= h >> 29;
  h *= P3;
  h ^= h >> 32;
  return h;
}

std::vector<unsigned char> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<unsigned char> Pattern(size_t n) {
  std::vector<unsigned char> v(n);
  uint32_t x = 12345;
  for (auto& b : v) {
    x = x * 1103515245u + 12345u;
    b = static_cast<unsigned char>(x >> 16);
  }
  return v;
}

TEST(Md5, TextFormMatchesMd5sum) {
  const std::vector<std::vector<unsigned char>> inputs = {
      {}, Bytes("abc"), Bytes("The quick brown fox jumps over the lazy dog"), Pattern(55), Pattern(56),
      Pattern(64), Pattern(1 << 20)};
  for (const auto& in : inputs) {
    char text[33];
    EXPECT_FALSE(Md5Digest(in.data(), in.size(), text, -8));
    EXPECT_EQ(std::string(text), SystemMd5(in)) << "length " << in.size();
  }
}

TEST(Md5, IncrementalEqualsOneShotAndFormsAgree) {
  auto data = Pattern(1000);
  Md5Context* c = Md5New();
  ASSERT_NE(c, nullptr);
  for (size_t i = 0; i < data.size(); i += 37) Md5Update(c, data.data() + i, std::min<size_t>(37, data.size() - i));
  uint32_t words[4];
  Md5Final(c, words, 4);
  uint32_t direct[4];
  EXPECT_TRUE(Md5Digest(data.data(), data.size(), direct, 4));
  EXPECT_TRUE(Md5Equal(words, direct, 4));

  // Form 4 words are the hex text's four groups; form 1 folds them.
  char text[33];
  Md5Digest(data.data(), data.size(), text, -8);
  char rebuilt[33];
  snprintf(rebuilt, sizeof rebuilt, "%08x%08x%08x%08x", words[0], words[1], words[2], words[3]);
  EXPECT_STREQ(text, rebuilt);
  uint32_t fold = 0;
  Md5Digest(data.data(), data.size(), &fold, 1);
  EXPECT_EQ(fold, words[0] ^ words[1] ^ words[2] ^ words[3]);
  char foldText[9];
  Md5Digest(data.data(), data.size(), foldText, -2);
  char expectFold[9];
  snprintf(expectFold, sizeof expectFold, "%08x", fold);
  EXPECT_STREQ(foldText, expectFold);

  // Form 2: first 8 bytes most significant first XOR last 8 bytes in machine order.
  unsigned char raw[16];
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) raw[4 * i + k] = static_cast<unsigned char>(words[i] >> (24 - 8 * k));
  uint64_t hi = 0;
  for (int i = 0; i < 8; ++i) hi = (hi << 8) | raw[i];
  uint64_t lo;
  memcpy(&lo, raw + 8, 8);
  uint64_t two = 0;
  Md5Digest(data.data(), data.size(), &two, 2);
  EXPECT_EQ(two, hi ^ lo);
}

TEST(Md5, NullContextLeavesClearedResult) {
  uint32_t words[4] = {1, 2, 3, 4};
  Md5Final(nullptr, words, 4);
  EXPECT_FALSE(Md5IsNonZero(words, 4));
  Md5Update(nullptr, "x", 1);
}

TEST(Xxh64, MatchesReferenceWithFixedSeed) {
  const size_t lengths[] = {0, 1, 3, 4, 7, 8, 31, 32, 33, 63, 64, 100, 1000, 65537};
  auto data = Pattern(65537);
  for (size_t n : lengths) {
    uint64_t got = 0;
    EXPECT_EQ(Xxh64OneShot(data.data(), n, &got, 2), 1);
    EXPECT_EQ(got, RefXxh64(data.data(), n, 0xCAFEDECA)) << "length " << n;
  }
  // The reference itself, with seed 0, against the published empty-input
  // vector and against xxhsum.
  EXPECT_EQ(RefXxh64(reinterpret_cast<const unsigned char*>(""), 0, 0), 0xEF46DB3751D8E999ull);
  std::string out = ProgramDigest({"xxhsum", "-H1"}, data);
  ASSERT_GE(out.size(), 16u);
  EXPECT_EQ(strtoull(out.substr(0, 16).c_str(), nullptr, 16), RefXxh64(data.data(), data.size(), 0));
}

TEST(Xxh64, StreamedInPiecesAndForms) {
  auto data = Pattern(5000);
  Xxh64State* s = Xxh64New();
  ASSERT_NE(s, nullptr);
  size_t pieces[] = {1, 30, 2, 64, 5, 1000, 3898};
  size_t at = 0;
  for (size_t p : pieces) {
    EXPECT_EQ(Xxh64Update(s, data.data() + at, p), 1);
    at += p;
  }
  ASSERT_EQ(at, data.size());
  uint64_t words[3];
  Xxh64Digest(s, words, 6);
  uint64_t ref = RefXxh64(data.data(), data.size(), 0xCAFEDECA);
  EXPECT_EQ(words[0], ref);
  EXPECT_EQ(words[1], ref << 1);
  EXPECT_EQ(words[2], ref << 2);
  uint32_t fold;
  Xxh64OneShot(data.data(), data.size(), &fold, 1);
  EXPECT_EQ(fold, static_cast<uint32_t>(ref >> 32) ^ static_cast<uint32_t>(ref));

  EXPECT_EQ(Xxh64OneShot(nullptr, 4, &fold, 1), 0);
  Xxh64State* t = Xxh64New();
  EXPECT_EQ(Xxh64Update(t, nullptr, 4), 0);
  EXPECT_EQ(Xxh64UpdateRle(t, nullptr, 400), 0);
  Xxh64Free(t);
  Xxh64Free(nullptr);
}

uint64_t RleHash(const void* p, size_t n) {
  Xxh64State* s = Xxh64New();
  Xxh64UpdateRle(s, p, n);
  uint64_t h = 0;
  Xxh64Digest(s, &h, 2);
  return h;
}

uint64_t PlainHash(const void* p, size_t n) {
  uint64_t h = 0;
  Xxh64OneShot(p, n, &h, 2);
  return h;
}

TEST(Xxh64, RunLengthPrePass) {
  // 256 bytes of one repeated word feed the marker and the word.
  std::vector<uint32_t> same(64, 0x01020304u);
  uint32_t encoded[2] = {0x71AB5600u + 63, 0x01020304u};
  EXPECT_EQ(RleHash(same.data(), 256), PlainHash(encoded, 8));

  // Below 256 bytes the input is fed unchanged.
  std::vector<unsigned char> small(255, 7);
  EXPECT_EQ(RleHash(small.data(), small.size()), PlainHash(small.data(), small.size()));

  // Incompressible input is fed as it is.
  auto noise = Pattern(4096);
  EXPECT_EQ(RleHash(noise.data(), noise.size()), PlainHash(noise.data(), noise.size()));

  // A mix of runs, singles and marker-range words: stable and sensitive to content.
  std::vector<uint32_t> mixed;
  for (int i = 0; i < 200; ++i) mixed.push_back(0xAAAA0000u);
  mixed.push_back(0x71AB5642u);
  for (int i = 0; i < 300; ++i) mixed.push_back(0x55u);
  mixed.push_back(1);
  mixed.push_back(2);
  uint64_t a = RleHash(mixed.data(), mixed.size() * 4);
  EXPECT_EQ(a, RleHash(mixed.data(), mixed.size() * 4));
  EXPECT_NE(a, PlainHash(mixed.data(), mixed.size() * 4));
  std::vector<uint32_t> changed = mixed;
  changed[250] = 0x56u;
  EXPECT_NE(a, RleHash(changed.data(), changed.size() * 4));
  // The escaped marker-range word is not confused with a run marker.
  std::vector<uint32_t> escaped = mixed;
  escaped[200] = 0x71AB5643u;
  EXPECT_NE(a, RleHash(escaped.data(), escaped.size() * 4));

  // Trailing bytes beyond the last whole word still count.
  std::vector<unsigned char> tail(258, 0);
  uint64_t t0 = RleHash(tail.data(), tail.size());
  tail[257] = 1;
  EXPECT_NE(t0, RleHash(tail.data(), tail.size()));
}

}  // namespace
