#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/stream/ChampsFlux.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/codecs/LZW.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Code(const Bytes& data) {
  char* buffer = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&buffer, &size);
  EXPECT_TRUE(DebutCodageLZW());
  for (unsigned char b : data) EXPECT_FALSE(EcritCarLZW(b, f));
  EXPECT_FALSE(TermineCodageLZW(f));
  fclose(f);
  Bytes out(buffer, buffer + size);
  free(buffer);
  return out;
}

// Decodes until the end; the bytes and the count of -1 results before it.
Bytes Decode(const Bytes& coded) {
  Bytes copy = coded;
  FILE* f = copy.empty() ? fopen("/dev/null", "rb") : fmemopen(copy.data(), copy.size(), "rb");
  EXPECT_NE(f, nullptr);
  Bytes out;
  DebutDecodageLZW(f);
  for (int guard = 0; guard < (1 << 24); ++guard) {
    int c = LitCarLZW(f);
    if (c >= 0)
      out.push_back(static_cast<unsigned char>(c));
    else if (EstFinLZW())
      break;
  }
  EXPECT_TRUE(EstFinLZW());
  TermineDecodageLZW(f);
  fclose(f);
  return out;
}

Bytes Random(size_t n, uint32_t seed, int alphabet) {
  std::mt19937 r(seed);
  Bytes v(n);
  for (auto& b : v) b = static_cast<unsigned char>(r() % alphabet);
  return v;
}

TEST(LZW, CodesTheFormatExactly) {
  struct Case {
    Bytes in, out;
  } cases[] = {
      {{0x41}, {0x20, 0x80}},
      {{'a'}, {0x30, 0x80}},
      {{'a', 'b', 'c'}, {0x30, 0x98, 0x8C, 0x60}},  // 97, 98, 99 and 5 bits of padding
      {{'a', 'a', 'a', 'a'}, {0x30, 0xC0, 0x0C, 0x20}},  // 97, 256, 97
      {{'A', 'B', 'A', 'B', 'A', 'B', 'A'}, {0x20, 0x90, 0xA0, 0x10, 0x20}},  // 65, 66, 256, 258
      {{}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Code(c.in), c.out);
    EXPECT_EQ(Decode(c.out), c.in);
  }
}

TEST(LZW, WidensAndResetsTheTableOnBothSides) {
  // Random bytes over a small alphabet assign codes fast: past 511 (10 bits), past 4095
  // (reset to 9 bits) several times over.
  for (int alphabet : {2, 7, 256}) {
    Bytes data = Random(200000, 5 + alphabet, alphabet);
    Bytes coded = Code(data);
    EXPECT_EQ(Decode(coded), data) << alphabet;
  }
  // A string of one byte repeated makes every code the next-free case of the decoder.
  Bytes same(100000, 'z');
  EXPECT_EQ(Decode(Code(same)), same);
}

// Lengths of the prefixes of data whose section holds exactly 3840 codes, the last
// code of a table, counted with a plain model of the coder.
std::vector<size_t> LengthsEndingAFullTable(const Bytes& data) {
  std::map<std::pair<int, int>, int> table;
  int next = 256, current = data[0];
  int emitted = 0;
  std::vector<size_t> lengths;
  for (size_t i = 1; i < data.size(); ++i) {
    if (emitted == 3839) lengths.push_back(i);
    auto found = table.find({current, data[i]});
    if (found != table.end()) {
      current = found->second;
      continue;
    }
    if (++emitted == 3840) break;
    table[{current, data[i]}] = next++;
    current = data[i];
  }
  return lengths;
}

// The codes of a section by a plain model of the dictionary, emptied at 4096 entries.
std::vector<int> ModelCodes(const Bytes& data) {
  std::map<std::pair<int, int>, int> table;
  int next = 256, current = data[0];
  std::vector<int> codes;
  for (size_t i = 1; i < data.size(); ++i) {
    auto found = table.find({current, data[i]});
    if (found != table.end()) {
      current = found->second;
      continue;
    }
    codes.push_back(current);
    table[{current, data[i]}] = next++;
    if (next == 4096) {
      table.clear();
      next = 256;
    }
    current = data[i];
  }
  codes.push_back(current);
  return codes;
}

// The codes packed with the widths a reader expects: 9 bits below 512 entries, 10, 11, 12,
// and 9 again once the table has filled and been emptied.
TEST(LZW, TheCodeAfterAFullTableIsNineBitsWide) {
  Bytes data = Random(60000, 11, 2);
  std::vector<size_t> lengths = LengthsEndingAFullTable(data);
  ASSERT_FALSE(lengths.empty());
  Bytes part(data.begin(), data.begin() + static_cast<long>(lengths.back() + 60));
  std::vector<int> codes = ModelCodes(part);
  ASSERT_GT(codes.size(), 3850u);
  Bytes expected;
  uint32_t bits = 0;
  int pending = 0, entries = 256;
  for (size_t n = 0; n < codes.size(); ++n) {
    int width = entries < 512 ? 9 : entries < 1024 ? 10 : entries < 2048 ? 11 : 12;
    bits = (bits << width) | static_cast<uint32_t>(codes[n]);
    for (pending += width; pending >= 8; pending -= 8) expected.push_back(static_cast<unsigned char>(bits >> (pending - 8)));
    if (++entries == 4096) entries = 256;
  }
  if (pending > 0) expected.push_back(static_cast<unsigned char>(bits << (8 - pending)));

  char* buffer = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&buffer, &size);
  ASSERT_TRUE(LzwDebut());
  for (unsigned char b : part) ASSERT_EQ(LzwEcritOctet(b, f), 0);
  LzwFin(f);
  fclose(f);
  Bytes coded(buffer, buffer + size);
  free(buffer);
  EXPECT_EQ(coded, expected);
  EXPECT_EQ(Decode(coded), part);
}

TEST(LZW, SectionsEndingOnTheLastCodeOfATableStopThere) {
  // A section that ends on the last code of a table is followed by plain bytes the
  // decoder must leave unread, though its table resets before the next code.
  Bytes data = Random(60000, 11, 2);
  std::vector<size_t> lengths = LengthsEndingAFullTable(data);
  ASSERT_FALSE(lengths.empty());
  lengths.push_back(lengths.back() + 1);
  lengths.push_back(1000);
  for (size_t n : lengths) {
    Bytes part(data.begin(), data.begin() + static_cast<long>(n));
    Bytes coded = Code(part);
    coded.push_back(0x5A);
    Bytes copy = coded;
    FILE* f = fmemopen(copy.data(), copy.size(), "rb");
    DebutDecodageLZW(f);
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(LitCarLZW(f), part[i]) << n << " " << i;
    TermineDecodageLZW(f);
    EXPECT_EQ(getc(f), 0x5A) << n;
    fclose(f);
  }
}

TEST(LZW, BadCodesGiveEndsNotLinks) {
  struct Case {
    Bytes coded;
    const char* what;
  } cases[] = {
      {{0x80, 0x00}, "first code 256"},
      {{0xFF, 0xC0}, "first code 511"},
      {{0x20, 0xCB, 0x00}, "second code 300, above the next free one"},
      {{0x20}, "a code cut short by the end"},
  };
  for (const Case& c : cases) {
    Bytes out = Decode(c.coded);
    EXPECT_LE(out.size(), 1u) << c.what;
  }
  EXPECT_TRUE(Decode({}).empty());
}

TEST(LZW, TablesThatCannotBeAllocatedFail) {
  SetAllocationFailure(1, 4);
  EXPECT_FALSE(DebutCodageLZW());
  EXPECT_TRUE(EcritCarLZW('a', stdout));
  TermineCodageLZW(nullptr);
  SetAllocationFailure(0);

  Bytes coded = Code({'a', 'b'});
  FILE* f = fmemopen(coded.data(), coded.size(), "rb");
  SetAllocationFailure(1, 4);
  EXPECT_FALSE(DebutDecodageLZW(f));
  SetAllocationFailure(0);
  EXPECT_EQ(LitCarLZW(f), -1);
  TermineDecodageLZW(f);
  fclose(f);

  // Through the stream: the save goes on and reports the failure.
  testsupport::TempFolder dir;
  std::string path = dir.Sub("save.bin");
  ASSERT_TRUE(OuvreFichier(path.c_str(), "wb"));
  SetAllocationFailure(1, 4);
  SetLZW(true);
  SetAllocationFailure(0);
  EXPECT_TRUE(GetErreurFlux());
  EXPECT_FALSE(WriteCar('a'));
  CloseFile();
}

TEST(LZW, StreamSectionsAlternateWithPlainBytes) {
  testsupport::TempFolder dir;
  std::string path = dir.Sub("mixed.bin");
  Bytes first = Random(9000, 1, 5), second = Random(70000, 2, 3);
  ASSERT_TRUE(OuvreFichier(path.c_str(), "wb"));
  WriteCar('H');
  EXPECT_FALSE(SetLZW(true));
  for (unsigned char b : first) ASSERT_TRUE(WriteCar(b));
  EXPECT_TRUE(SetLZW(false));
  WriteLong(0x01020304);
  SetLZW(true);
  for (unsigned char b : second) ASSERT_TRUE(WriteCar(b));
  EXPECT_EQ(CloseFile(), 0);  // ends the coded section

  ASSERT_TRUE(OuvreFichier(path.c_str(), "rb"));
  EXPECT_EQ(ReadCar(), 'H');
  SetLZW(true);
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(ReadCar(), first[i]) << i;
  SetLZW(false);
  EXPECT_EQ(ReadLong(), 0x01020304);
  SetLZW(true);
  for (size_t i = 0; i < second.size(); ++i) ASSERT_EQ(ReadCar(), second[i]) << i;
  EXPECT_EQ(ReadCar(), -1);
  EXPECT_TRUE(EstFinFlux());
  CloseFile();
}

TEST(LZW, MemoryStreamOverACodedFileComesBackToTheDecodedPosition) {
  testsupport::TempFolder dir;
  std::string path = dir.Sub("coded.bin");
  ASSERT_TRUE(OuvreFichier(path.c_str(), "wb"));
  SetLZW(true);
  for (int i = 0; i < 5000; ++i) WriteCar(static_cast<int16_t>(i % 251));
  CloseFile();

  ASSERT_TRUE(OuvreFichier(path.c_str(), "rb"));
  SetLZW(true);
  for (int i = 0; i < 1234; ++i) ASSERT_EQ(ReadCar(), i % 251);
  unsigned char inner[2] = {0xAA, 0xBB};
  OuvreFluxTampon(inner, 2);
  EXPECT_TRUE(SetLZW(false));  // a memory stream keeps the lzw field and ignores the switch
  EXPECT_TRUE(GetLZW());
  EXPECT_EQ(ReadCar(), 0xAA);
  EXPECT_EQ(ReadCar(), 0xBB);
  EXPECT_EQ(ReadCar(), -1);
  RestaureFlux();
  for (int i = 1234; i < 5000; ++i) ASSERT_EQ(ReadCar(), i % 251);
  EXPECT_EQ(ReadCar(), -1);
  CloseFile();
}

// A coded file's bytes left are bounded by what its codes can still yield, and are 0
// once its data has ended; counts and item sizes are checked against that bound.
TEST(LZW, BytesLeftAreBoundedByTheCodedData) {
  testsupport::TempFolder dir;
  std::string path = dir.Sub("left.bin");
  ASSERT_TRUE(OuvreFichier(path.c_str(), "wb"));
  SetLZW(true);
  WriteLong(1);                       // a collection of one item claiming 2 GB
  WriteLong(FourCC("abcd"));
  WriteLong(1);
  WriteLong(0x7FFFFFF0);
  WriteLong(0);
  for (int i = 0; i < 300; ++i) WriteCar(static_cast<int16_t>(i * 7 + 1));
  CloseFile();

  ASSERT_TRUE(OuvreFichier(path.c_str(), "rb"));
  SetLZW(true);
  const int32_t debut = OctetsRestantsFlux();
  EXPECT_GE(debut, 320);
  EXPECT_LT(debut, 1 << 20);
  Collection c = ReadCollection();
  EXPECT_EQ(CountCollectionItems(c), 0);
  DisposeCollection(c);
  EXPECT_EQ(ReadCar(), 1);  // the size was refused before its data was read
  EXPECT_EQ(ReadCar(), 8);
  CloseFile();

  ASSERT_TRUE(OuvreFichier(path.c_str(), "rb"));
  SetLZW(true);
  int32_t lus = 0;
  while (ReadCar() >= 0) ++lus;
  EXPECT_EQ(lus, 320);
  EXPECT_EQ(OctetsRestantsFlux(), 0);
  EXPECT_EQ(ReadCar(), -1);
  EXPECT_TRUE(EstFinFlux());
  CloseFile();

  // The bound holds for the longest strings a table can make.
  Bytes same(200000, 'a');
  Bytes coded = Code(same);
  FILE* f = fmemopen(coded.data(), coded.size(), "rb");
  ASSERT_NE(f, nullptr);
  DebutDecodageLZW(f);
  EXPECT_GE(OctetsPossiblesLZW(static_cast<int64_t>(coded.size())), static_cast<int64_t>(same.size()));
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(LitCarLZW(f), 'a');
  long pos = ftell(f);
  EXPECT_GE(OctetsPossiblesLZW(static_cast<int64_t>(coded.size()) - pos), static_cast<int64_t>(same.size()) - 1000);
  TermineDecodageLZW(f);
  fclose(f);
}

}  // namespace

namespace {

// The results of reading n bytes one call of LitCarLZW at a time (0xFF for -1) and the
// count of real ones, as the block decoder must give them.
struct Lecture {
  Bytes octets;
  int32_t reels = 0;
};

Lecture LitParOctets(const Bytes& coded, int32_t n) {
  Bytes copy = coded;
  FILE* f = fmemopen(copy.data(), copy.size(), "rb");
  Lecture l;
  DebutDecodageLZW(f);
  for (int32_t i = 0; i < n; ++i) {
    const int c = LitCarLZW(f);
    l.octets.push_back(static_cast<unsigned char>(c));
    if (c >= 0) ++l.reels;
  }
  TermineDecodageLZW(f);
  fclose(f);
  return l;
}

Lecture LitParBlocs(const Bytes& coded, int32_t n, int32_t bloc) {
  Bytes copy = coded;
  FILE* f = fmemopen(copy.data(), copy.size(), "rb");
  Lecture l;
  l.octets.resize(static_cast<size_t>(n));
  DebutDecodageLZW(f);
  for (int32_t i = 0; i < n; i += bloc) l.reels += LitBlocLZW(f, l.octets.data() + i, std::min(bloc, n - i));
  TermineDecodageLZW(f);
  fclose(f);
  return l;
}

}  // namespace

TEST(LZW, BlocksDecodeAsManySingleBytes) {
  const Bytes texte = Random(100000, 11, 5);
  struct Case {
    Bytes coded;
    const char* what;
  } cases[] = {
      {Code(texte), "a long section over several tables"},
      {{0x20, 0xCB, 0x00, 0x41}, "a code above the next free one in the middle"},
      {{0x80, 0x00, 0x20, 0x80}, "a bad first code"},
      {{0x20}, "a code cut short by the end"},
  };
  for (const Case& c : cases) {
    const int32_t n = static_cast<int32_t>(texte.size()) + 50;  // past the end too
    const Lecture attendue = LitParOctets(c.coded, n);
    for (int32_t bloc : {1, 7, 4096, n}) {
      const Lecture l = LitParBlocs(c.coded, n, bloc);
      EXPECT_EQ(l.reels, attendue.reels) << c.what << ", blocks of " << bloc;
      EXPECT_TRUE(l.octets == attendue.octets) << c.what << ", blocks of " << bloc;
    }
  }
}
