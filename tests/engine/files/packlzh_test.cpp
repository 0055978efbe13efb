#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/files/PackLZH.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelErrorBox.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Packs into a buffer of the input's size; empty when the packer returns 0.
Bytes LzhPack(const Bytes& in) {
  Bytes out(in.size());
  int64_t m = PackLZH(false, const_cast<uint8_t*>(in.data()), static_cast<int64_t>(in.size()), false, out.data(),
                      static_cast<int64_t>(out.size()));
  EXPECT_GE(m, 0);
  out.resize(static_cast<size_t>(m));
  return out;
}

// Unpacks n bytes into a buffer of exactly n bytes (the sanitizer sees any overrun).
Bytes Unpack(const Bytes& packed, size_t n, int64_t* written = nullptr) {
  Bytes out(n);
  int64_t got = UnpackLZH(false, const_cast<uint8_t*>(packed.data()), static_cast<int64_t>(packed.size()), false,
                          out.data(), static_cast<int64_t>(n));
  if (written != nullptr) *written = got;
  EXPECT_GE(got, 0);
  EXPECT_LE(got, static_cast<int64_t>(n));
  return out;
}

struct Rng {
  uint32_t x;
  uint32_t Next() {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  }
};

// Data of several kinds in chunks: words, small binary records, bytes from a small
// alphabet and runs, with the odd stretch of random bytes.
Bytes Mixed(size_t n, uint32_t seed) {
  static const char* const words[] = {"note ", "staff ", "measure ", "tempo ", "clef ", "slur ", "voice ", "key "};
  Rng rng{seed};
  Bytes v;
  v.reserve(n);
  while (v.size() < n) {
    uint32_t kind = rng.Next() % 5;
    size_t chunk = 200 + rng.Next() % 3000;
    for (size_t k = 0; k < chunk && v.size() < n; ++k) {
      switch (kind) {
        case 0: {
          const char* w = words[rng.Next() % 8];
          for (; *w && v.size() < n; ++w) v.push_back(static_cast<uint8_t>(*w));
          break;
        }
        case 1:
          v.push_back(static_cast<uint8_t>(k % 8 < 4 ? 0 : rng.Next() % 12));
          break;
        case 2:
          v.push_back(static_cast<uint8_t>('a' + rng.Next() % 16));
          break;
        case 3:
          v.push_back(static_cast<uint8_t>(chunk));
          break;
        default:
          if (k < 64) v.push_back(static_cast<uint8_t>(rng.Next()));
          break;
      }
    }
  }
  return v;
}

TEST(PackLZH, OneRepeatedByteShrinksFarAndUnpacks) {
  Bytes in(100 * 1024, 'x');
  Bytes packed = LzhPack(in);
  ASSERT_FALSE(packed.empty());
  EXPECT_LT(packed.size(), in.size() / 100);
  EXPECT_EQ(Unpack(packed, in.size()), in);
}

TEST(PackLZH, NearlyRepeatedLinesShrinkAndUnpack) {
  // Drawing text: lines alike but for their numbers, and long stretches repeated whole, so that
  // matches run past the bytes the tree compares and most positions lie inside a match.
  std::string text;
  Rng r{7};
  char line[128];
  const std::string bloc(700, 'q');
  while (text.size() < 300 * 1024) {
    std::snprintf(line, sizeof line, "<path d=\"M %u.5 %u L %u %u\" stroke=\"#000000\" stroke-width=\"0.8\"/>\n",
                  r.Next() % 600, r.Next() % 800, r.Next() % 600, r.Next() % 800);
    text += line;
    if (r.Next() % 50 == 0) text += text.substr(text.size() - 600) + bloc;
  }
  const Bytes in(text.begin(), text.end());
  Bytes packed = LzhPack(in);
  ASSERT_FALSE(packed.empty());
  EXPECT_LT(packed.size(), in.size() / 3);
  EXPECT_EQ(Unpack(packed, in.size()), in);
}

TEST(PackLZH, DataOfManyBlocksRoundTrips) {
  // Sizes around the window (8192), the look-ahead window (16640) and a block of codes
  // (a block holds at most about 14500 codes), up to many blocks.
  const size_t sizes[] = {40, 300, 8191, 8192, 8193, 14600, 16640, 16641, 16700, 50000, 300000};
  uint32_t seed = 1;
  for (size_t n : sizes) {
    SCOPED_TRACE(n);
    Bytes in = Mixed(n, seed++);
    Bytes packed = LzhPack(in);
    if (n >= 8191) {
      ASSERT_FALSE(packed.empty());
    }
    if (packed.empty()) continue;
    EXPECT_LT(packed.size(), in.size());
    EXPECT_EQ(Unpack(packed, in.size()), in);
  }
  // Literals from a small alphabet: more codes than one block holds.
  Rng rng{7};
  Bytes letters(20000);
  for (auto& b : letters) b = static_cast<uint8_t>('a' + rng.Next() % 16);
  Bytes packed = LzhPack(letters);
  ASSERT_FALSE(packed.empty());
  EXPECT_EQ(Unpack(packed, letters.size()), letters);
}

// Random bytes repeated at a distance: the farthest the window reaches (8191) is found, one
// beyond it (8192) cannot be, and a period past the window with short repeats inside it
// (chains whose older entries the window has left) still round-trips.
TEST(PackLZH, RepeatsAtTheWindowsEdge) {
  struct Cas {
    size_t period;
    int copies;
    bool found;
  };
  for (const Cas& c : {Cas{8191, 2, true}, Cas{8192, 2, false}, Cas{8193, 5, false}}) {
    SCOPED_TRACE(c.period);
    Rng rng{static_cast<uint32_t>(c.period)};
    Bytes motif(c.period);
    for (auto& b : motif) b = static_cast<uint8_t>(rng.Next());
    Bytes in;
    for (int k = 0; k < c.copies; ++k) in.insert(in.end(), motif.begin(), motif.end());
    if (!c.found)
      for (size_t k = 0; k + 40 < in.size(); k += 97) std::memcpy(&in[k + 20], &in[k], 12);
    Bytes packed = LzhPack(in);
    if (c.found) {
      ASSERT_FALSE(packed.empty());
      EXPECT_LT(packed.size(), c.period + c.period / 8);
    } else if (packed.empty()) {
      continue;
    } else {
      EXPECT_GT(packed.size(), in.size() / 2);
    }
    EXPECT_EQ(Unpack(packed, in.size()), in);
  }
}

TEST(PackLZH, BytesThatDoNotShrinkGiveZero) {
  Rng rng{99};
  Bytes noise(5000);
  for (auto& b : noise) b = static_cast<uint8_t>(rng.Next());
  const Bytes cases[] = {Bytes{'a'}, Bytes{'a', 'b', 'c'}, Bytes{'a', 'a', 'a', 'a', 'a', 'a'}, noise};
  for (const Bytes& in : cases) {
    SCOPED_TRACE(in.size());
    EXPECT_TRUE(LzhPack(in).empty());
  }
  EXPECT_EQ(PackLZH(false, nullptr, 0, false, nullptr, 0), 0);
}

TEST(PackLZH, StreamThatDoesNotFitTheOutputLimitGivesZero) {
  Bytes in = Mixed(60000, 5);
  Bytes packed = LzhPack(in);
  ASSERT_GT(packed.size(), 10u);
  // A guard byte after the limit stays untouched.
  Bytes out(packed.size(), 0);
  out.push_back(0xA5);
  int64_t limit = static_cast<int64_t>(packed.size()) - 1;
  EXPECT_EQ(PackLZH(false, in.data(), static_cast<int64_t>(in.size()), false, out.data(), limit), 0);
  EXPECT_EQ(out.back(), 0xA5);
  out.back() = 0;
  EXPECT_EQ(PackLZH(false, in.data(), static_cast<int64_t>(in.size()), false, out.data(), limit + 1),
            static_cast<int64_t>(packed.size()));
  out.pop_back();
  EXPECT_EQ(out, packed);
}

TEST(PackLZH, MemoryThatCannotBeHadIsReported) {
  const Bytes in = Mixed(30000, 4);
  const Bytes packed = LzhPack(in);
  ASSERT_FALSE(packed.empty());
  // The packer's blocks are allocated first (an input in memory is read in place: no
  // window block), the work buffer last: it is retried smaller, down to 4096 bytes. Each
  // allocation is tried twice before it fails.
  struct Case {
    int32_t nth, count;
    bool packs;
  };
  const Case cases[] = {{1, 2, false}, {2, 2, false}, {3, 2, false}, {4, 10, true}, {4, 100, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nth * 1000 + c.count);
    Bytes out(in.size());
    testing::internal::CaptureStdout();
    SetAllocationFailure(c.nth, c.count);
    int64_t m = PackLZH(false, const_cast<uint8_t*>(in.data()), static_cast<int64_t>(in.size()), false, out.data(),
                        static_cast<int64_t>(out.size()));
    SetAllocationFailure(0);
    std::string said = testing::internal::GetCapturedStdout();
    if (c.packs) {
      EXPECT_EQ(said.find("Unrecoverable"), std::string::npos);
      ASSERT_GT(m, 0);
      out.resize(static_cast<size_t>(m));
      EXPECT_EQ(Unpack(out, in.size()), in);
    } else {
      EXPECT_EQ(m, 0);
      EXPECT_NE(said.find("IxelErreur:[Unrecoverable error while unpacking file: Out of memory.]\n"),
                std::string::npos);
    }
  }
  testing::internal::CaptureStdout();
  SetAllocationFailure(1, 2);
  Bytes out(in.size());
  EXPECT_EQ(UnpackLZH(false, const_cast<uint8_t*>(packed.data()), static_cast<int64_t>(packed.size()), false,
                      out.data(), static_cast<int64_t>(out.size())),
            0);
  SetAllocationFailure(0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find(
                "IxelErreur:[Unrecoverable error while unpacking file: Out of memory.]\n"),
            std::string::npos);
  ClearErrorBoxCapture();
}

TEST(PackLZH, FilesAtBothEnds) {
  Bytes in = Mixed(70000, 11);
  FILE* src = tmpfile();
  FILE* dst = tmpfile();
  ASSERT_NE(src, nullptr);
  ASSERT_NE(dst, nullptr);
  fwrite(in.data(), 1, in.size(), src);
  rewind(src);
  int64_t m = PackLZH(true, src, static_cast<int64_t>(in.size()), true, dst, -1);
  ASSERT_GT(m, 0);
  // Read through its window, the file packs to the bytes of the same input read in place.
  rewind(dst);
  Bytes packedFile(static_cast<size_t>(m));
  ASSERT_EQ(fread(packedFile.data(), 1, packedFile.size(), dst), packedFile.size());
  EXPECT_EQ(packedFile, LzhPack(in));
  rewind(dst);
  FILE* back = tmpfile();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(UnpackLZH(true, dst, m, true, back, static_cast<int64_t>(in.size())), static_cast<int64_t>(in.size()));
  rewind(back);
  Bytes out(in.size() + 1);
  EXPECT_EQ(fread(out.data(), 1, out.size(), back), in.size());
  out.pop_back();
  EXPECT_EQ(out, in);
  // A file that ends before the stated length is not packed.
  rewind(src);
  EXPECT_EQ(PackLZH(true, src, static_cast<int64_t>(in.size()) + 10, true, dst, -1), 0);
  fclose(back);
  fclose(dst);
  fclose(src);
}

TEST(UnpackLZH, MissingBitsReadAsZero) {
  Bytes in = Mixed(40000, 3);
  Bytes packed = LzhPack(in);
  ASSERT_GT(packed.size(), 100u);
  for (size_t cut : {packed.size() - 1, packed.size() / 2, size_t{5}, size_t{0}}) {
    SCOPED_TRACE(cut);
    Bytes shortPacked(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(cut));
    Bytes padded = shortPacked;
    padded.resize(packed.size() + 4096, 0);
    int64_t a = 0, b = 0;
    testing::internal::CaptureStdout();
    Bytes fromShort = Unpack(shortPacked, in.size(), &a);
    Bytes fromPadded = Unpack(padded, in.size(), &b);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(a, b);
    EXPECT_EQ(fromShort, fromPadded);
  }
}

// Bits written most significant first, for hand-made streams.
struct Bits {
  Bytes bytes;
  int used = 8;
  void Put(int n, uint32_t v) {
    for (int i = n - 1; i >= 0; --i) {
      if (used == 8) bytes.push_back(0), used = 0;
      if ((v >> i) & 1) bytes.back() |= static_cast<uint8_t>(0x80 >> used);
      ++used;
    }
  }
};

TEST(UnpackLZH, ReadsTheBlockLayout) {
  // Block of 3 codes "BAB": code-length code of 4 lengths (0 0 1, no zeros, 1), a
  // character table of 67 lengths (65 zeros as code 2 + 45, then 1 and 1), a position
  // table of one value, then the codes 1 0 1.
  Bits s;
  s.Put(16, 3);
  s.Put(5, 4);
  s.Put(3, 0), s.Put(3, 0), s.Put(3, 1), s.Put(2, 0), s.Put(3, 1);
  s.Put(9, 67);
  s.Put(1, 0), s.Put(9, 45), s.Put(1, 1), s.Put(1, 1);
  s.Put(4, 0), s.Put(4, 0);
  s.Put(1, 1), s.Put(1, 0), s.Put(1, 1);
  EXPECT_EQ(Unpack(s.bytes, 3), (Bytes{'B', 'A', 'B'}));

  // One-value tables: a block of one literal 'A', then a block of one match of
  // length 5 (code 258) at distance value 0: the byte before, five times.
  Bits t;
  t.Put(16, 1), t.Put(5, 0), t.Put(5, 0), t.Put(9, 0), t.Put(9, 'A'), t.Put(4, 0), t.Put(4, 0);
  t.Put(16, 1), t.Put(5, 0), t.Put(5, 0), t.Put(9, 0), t.Put(9, 258), t.Put(4, 0), t.Put(4, 0);
  EXPECT_EQ(Unpack(t.bytes, 6), Bytes(6, 'A'));

  // A position code k carries k - 1 extra bits: k = 3 with extra bits 01 is distance
  // value 5, copying from 6 bytes back: "abcdef", then a match of 4.
  Bits v;
  v.Put(16, 7);
  // Characters 'a'..'f' of length 3 and 257 (a match of 4) of length 2, coded with a
  // code-length code over 2 (a long zero run), 4 (length 2) and 5 (length 3): its
  // lengths 0 0 2 0 2 1 give 5 '0', 2 '10', 4 '11'.
  v.Put(5, 6);
  v.Put(3, 0), v.Put(3, 0), v.Put(3, 2), v.Put(2, 1), v.Put(3, 2), v.Put(3, 1);
  v.Put(9, 258);
  v.Put(2, 2), v.Put(9, 97 - 20);
  for (int i = 0; i < 6; ++i) v.Put(1, 0);
  v.Put(2, 2), v.Put(9, 154 - 20);
  v.Put(2, 3);
  // Character codes: 257 '00', 'a'..'f' 010..111. Positions: one value, 3.
  v.Put(4, 0), v.Put(4, 3);
  for (uint32_t c = 0; c < 6; ++c) v.Put(3, 2 + c);
  v.Put(2, 0), v.Put(2, 1);
  EXPECT_EQ(Unpack(v.bytes, 10), (Bytes{'a', 'b', 'c', 'd', 'e', 'f', 'a', 'b', 'c', 'd'}));
}

TEST(UnpackLZH, DamagedTablesReportBadTable) {
  struct Case {
    const char* what;
    Bits bits;
  };
  std::vector<Case> cases;
  {
    Bits b;  // code-length code of lengths 1 and 2: the code space is not filled
    b.Put(16, 1), b.Put(5, 2), b.Put(3, 1), b.Put(3, 2);
    cases.push_back({"underfull code-length code", b});
  }
  {
    Bits b;  // three lengths of 1: overfull
    b.Put(16, 1), b.Put(5, 3), b.Put(3, 1), b.Put(3, 1), b.Put(3, 1), b.Put(2, 0);
    cases.push_back({"overfull code-length code", b});
  }
  {
    Bits b;  // 20 code-length lengths for an alphabet of 19
    b.Put(16, 1), b.Put(5, 20);
    cases.push_back({"code-length count", b});
  }
  {
    Bits b;  // one-value character table of value 511
    b.Put(16, 1), b.Put(5, 0), b.Put(5, 0), b.Put(9, 0), b.Put(9, 511);
    cases.push_back({"character value", b});
  }
  {
    Bits b;  // character table with one length of 1 only
    b.Put(16, 1), b.Put(5, 0), b.Put(5, 3), b.Put(9, 1);
    cases.push_back({"underfull character table", b});
  }
  {
    Bits b;  // 15 position lengths for an alphabet of 14
    b.Put(16, 1), b.Put(5, 0), b.Put(5, 0), b.Put(9, 0), b.Put(9, 'A'), b.Put(4, 15);
    cases.push_back({"position count", b});
  }
  {
    Bits b;  // a length run of ones past 16
    b.Put(16, 1), b.Put(5, 2), b.Put(3, 7), b.Put(12, 0xFFF);
    cases.push_back({"length past 16", b});
  }
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearErrorBoxCapture();
    testing::internal::CaptureStdout();
    int64_t written = -1;
    Unpack(c.bits.bytes, 100, &written);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "IxelErreur:[Unrecoverable error while unpacking file: Bad table]\n");
    EXPECT_EQ(written, 0);
    char box[256];
    EXPECT_EQ(GetErrorBoxCapture(box, sizeof box), 1);
    EXPECT_STREQ(box, "Unrecoverable error while unpacking file: Bad table\n");
  }

  // A damaged table in a later block: the bytes before it are kept, the rest is not made.
  Bytes in = Mixed(100000, 8);
  Bytes packed = LzhPack(in);
  ASSERT_FALSE(packed.empty());
  Bytes bad = packed;
  Bits tail;
  tail.Put(16, 1), tail.Put(5, 20);
  size_t at = packed.size() / 2;
  for (size_t i = 0; i < tail.bytes.size(); ++i) bad[at + i] = tail.bytes[i];
  testing::internal::CaptureStdout();
  int64_t written = 0;
  Bytes out = Unpack(bad, in.size(), &written);
  testing::internal::GetCapturedStdout();
  EXPECT_LE(written, static_cast<int64_t>(in.size()));
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 1000), Bytes(in.begin(), in.begin() + 1000));
}

}  // namespace

namespace {

// SVG-like lines: the same words with other numbers, as the pages' drawing text.
Bytes Lignes(size_t n, uint32_t seed) {
  Rng rng{seed};
  Bytes v;
  char ligne[96];
  while (v.size() < n) {
    const int k = std::snprintf(ligne, sizeof ligne, "<path d=\"M%u %u L%u %u\" stroke-width=\"%u\"/>\r\n",
                                rng.Next() % 1000, rng.Next() % 700, rng.Next() % 1000, rng.Next() % 9, rng.Next() % 3);
    v.insert(v.end(), ligne, ligne + k);
  }
  v.resize(n);
  return v;
}

Bytes Aleatoire(size_t n, uint32_t seed) {
  Rng rng{seed};
  Bytes v(n);
  for (auto& b : v) b = static_cast<uint8_t>(rng.Next());
  return v;
}

Bytes Concat(const Bytes& a, const Bytes& b) {
  Bytes v = a;
  v.insert(v.end(), b.begin(), b.end());
  return v;
}

}  // namespace

// The pieces packed with a parse of the last piece's last bytes made ahead, fed in chunks of
// any size, give the bytes of the packer alone: when the parses agree early, late or never,
// when the parsed bytes are a whole piece or too short to agree, and when they do not shrink.
TEST(PackLZHPiecesSuite, GivesTheBytesOfThePackerAlone) {
  const struct {
    const char* name;
    Bytes head, parsed;
    size_t chunk;
  } cases[] = {
      {"lines after definitions", Mixed(70000, 3), Lignes(300000, 4), 4096},
      {"one byte at a time", Lignes(9000, 5), Lignes(30000, 6), 1},
      {"chunks of odd sizes", Bytes(), Concat(Lignes(50000, 7), Mixed(120000, 8)), 777},
      {"shorter than the window", Mixed(20000, 9), Lignes(6000, 10), 1000},
      {"long runs over the join", Bytes(40000, 'a'), Bytes(90000, 'a'), 65536},
      {"random bytes", Bytes(), Aleatoire(60000, 77), 5000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes& parsed = c.parsed;
    const Bytes piece = Concat(c.head, parsed);
    const Bytes before = Lignes(500, 11), after = Lignes(300, 12);
    const void* pieces[3] = {before.data(), piece.data(), after.data()};
    const int64_t lengths[3] = {500, static_cast<int64_t>(piece.size()), 300};
    Bytes alone(piece.size() + 800), ahead(piece.size() + 800);
    const int64_t m = PackLZHPieces(3, pieces, lengths, alone.data(), static_cast<int64_t>(alone.size()));
    AnalyseSuiteLZH* suite = NouvelleAnalyseSuiteLZH();
    ASSERT_NE(suite, nullptr);
    for (size_t at = 0; at < parsed.size(); at += c.chunk)
      ASSERT_TRUE(AjouteAnalyseSuiteLZH(suite, parsed.data() + at, static_cast<int64_t>(std::min(c.chunk, parsed.size() - at))));
    TermineAnalyseSuiteLZH(suite);
    EXPECT_EQ(LongueurAnalyseSuiteLZH(suite), static_cast<int64_t>(parsed.size()));
    const int64_t k = PackLZHPiecesSuite(3, pieces, lengths, ahead.data(), static_cast<int64_t>(ahead.size()), 1, suite);
    LibereAnalyseSuiteLZH(suite);
    ASSERT_EQ(k, m);
    alone.resize(static_cast<size_t>(m));
    ahead.resize(static_cast<size_t>(k));
    EXPECT_TRUE(alone == ahead);
    if (m > 0) {
      EXPECT_TRUE(Unpack(ahead, 800 + piece.size()) == Concat(Concat(before, piece), after));
    }
  }
}

// A look-ahead that is unfinished, or of more bytes than its input segment holds, is not used.
TEST(PackLZHPiecesSuite, AParseThatCannotServeIsLeftAside) {
  const Bytes piece = Lignes(40000, 13);
  const void* pieces[1] = {piece.data()};
  const int64_t lengths[1] = {static_cast<int64_t>(piece.size())};
  Bytes alone(piece.size()), ahead(piece.size());
  const int64_t m = PackLZHPieces(1, pieces, lengths, alone.data(), lengths[0]);
  ASSERT_GT(m, 0);
  alone.resize(static_cast<size_t>(m));
  for (bool longer : {false, true}) {
    SCOPED_TRACE(longer);
    AnalyseSuiteLZH* suite = NouvelleAnalyseSuiteLZH();
    ASSERT_NE(suite, nullptr);
    const Bytes fed = longer ? Concat(Lignes(100, 14), piece) : Bytes(piece.begin() + 100, piece.end());
    ASSERT_TRUE(AjouteAnalyseSuiteLZH(suite, fed.data(), static_cast<int64_t>(fed.size())));
    if (longer) TermineAnalyseSuiteLZH(suite);
    ahead.assign(piece.size(), 0);
    const int64_t k = PackLZHPiecesSuite(1, pieces, lengths, ahead.data(), lengths[0], 0, suite);
    LibereAnalyseSuiteLZH(suite);
    ASSERT_EQ(k, m);
    ahead.resize(static_cast<size_t>(k));
    EXPECT_TRUE(ahead == alone);
  }
}
