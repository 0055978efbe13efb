// The compact codings of sample buffers and the coded forms of the conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/files/ScoreFiles.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/samples/Echantillons.h"
#include "engine/files/PackedStream.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Sample data starts this many bytes into a handle, right after the header.
constexpr int32_t kTeteCode = static_cast<int32_t>(sizeof(EnteteEchantillon));

// Builds a raw buffer: a header, then the bytes as given. The count goes into valeurs[2] without
// being checked against the data, so a test can make a buffer whose count, width and flags
// contradict its contents. The caller disposes of the handle.
Handle TamponCode(uint16_t bits, int32_t count, const std::vector<uint8_t>& data, uint16_t flags = 0) {
  EnteteEchantillon h{};
  h.flags = flags;
  h.bits = bits;
  h.rate = 44100u << 16;
  h.valeurs[2] = count;
  Handle s = IxelNewHandle(kTeteCode + static_cast<int32_t>(data.size()), FourCC("T020"));
  std::memcpy(*s, &h, sizeof h);
  if (!data.empty()) std::memcpy(*s + kTeteCode, data.data(), data.size());
  return s;
}
// The samples are laid down in the machine's own byte order, which is the plain form, and the
// count is the number of words.
Handle SeizeCode(const std::vector<int16_t>& v, uint16_t flags = 0) {
  std::vector<uint8_t> d(v.size() * 2);
  if (!v.empty()) std::memcpy(d.data(), v.data(), d.size());
  return TamponCode(16, static_cast<int32_t>(v.size()), d, flags);
}
// Copies what follows the header up to the handle's size, so tests see the length really stored
// and not the one the count claims.
std::vector<uint8_t> DonneesCode(Handle h) {
  const auto* p = reinterpret_cast<const uint8_t*>(*h);
  return std::vector<uint8_t>(p + kTeteCode, p + IxelGetHandleSize(h));
}
std::vector<int16_t> MotsCode(Handle h) {
  std::vector<uint8_t> d = DonneesCode(h);
  std::vector<int16_t> v(d.size() / 2);
  if (!v.empty()) std::memcpy(v.data(), d.data(), v.size() * 2);
  return v;
}
EnteteEchantillon EnteteCode(Handle h) {
  EnteteEchantillon e;
  std::memcpy(&e, *h, sizeof e);
  return e;
}

// The last message the conversion reported.
std::string gMessageCodage;
// Fixture that catches the text the conversion hands to the collapse hook. The text goes to a
// global, cleared before each test, because the hook has no captures. TearDown puts empty hooks
// back so that later tests don't write there.
class Codages : public ::testing::Test {
 protected:
  void SetUp() override {
    gMessageCodage.clear();
    IxelAppHooks hooks{};
    hooks.collapse = [](const char* text) { gMessageCodage = text; };
    InstallIxelHooks(hooks);
  }
  void TearDown() override { InstallIxelHooks(IxelAppHooks{}); }
};

TEST_F(Codages, OneInTwo) {
  Handle h = SeizeCode({100, 1, 200, 2, 300});
  // The flag word goes in with the coding asked for and comes out telling what was done: the coder
  // leaves its bit when it coded the data and clears it when it refused.
  uint16_t f = kDugitUnSurDeux;
  ASSERT_TRUE(Compacte1MotSur2(h, &f));
  EXPECT_EQ(f, kDugitUnSurDeux);
  // Five samples are stored as three, and the count is rounded up to the 6 that decoding will give
  // back.
  EXPECT_EQ(EnteteCode(h).valeurs[2], 6);
  EXPECT_EQ(MotsCode(h), (std::vector<int16_t>{100, 200, 300}));
  // The samples left out are rebuilt from their neighbours, (100 + 200) / 2 = 150. The last has no
  // right neighbour and gets half the stored one, 300 / 2 = 150.
  ASSERT_TRUE(Decompacte1MotSur2(h));
  EXPECT_EQ(MotsCode(h), (std::vector<int16_t>{100, 150, 200, 250, 300, 150}));
  IxelDisposeHandle(h);

  // The inner rule weighs the four neighbours; two stored samples give silence.
  struct CasCode {
    std::vector<int16_t> stored, out;
  } const cas[] = {
      {{0, 1000, 2000, 3000}, {0, 500, 1000, 1500, 2000, 2500, 3000, 1500}},
      {{-32768, 32767, -32768, 32767}, {-32768, -1, 32767, 0, -32768, -1, 32767, 16383}},
      {{500, -500}, {0, 0, 0, 0}},
  };
  // In the first row the outer gaps are plain averages, 500 and 2500, and the end is 3000 / 2 =
  // 1500. In the second, -32768 and 32767 average to -0.5, which is rounded down to -1, and half
  // of 32767 is cut to 16383.
  for (const CasCode& c : cas) {
    Handle s = SeizeCode(c.stored);
    ASSERT_TRUE(Decompacte1MotSur2(s));
    EXPECT_EQ(MotsCode(s), c.out);
    IxelDisposeHandle(s);
  }
}

TEST_F(Codages, OneInTwoAndTheStepTableRefuseEightBits) {
  Handle h = TamponCode(8, 4, {1, 2, 3, 4});
  // Both bits are set so that each refusal can be seen to clear its own; after the two calls none
  // is left. The bytes and the count must stay as they were.
  uint16_t f = kDugitUnSurDeux | kDugitFibo8Bits;
  EXPECT_FALSE(Compacte1MotSur2(h, &f));
  EXPECT_EQ(gMessageCodage, "Compacte1MotSur2 : echantillon non 16 bits");
  EXPECT_FALSE(CompacteFibo8bits(h, &f));
  EXPECT_EQ(gMessageCodage, "CompacteFibo8bits : echantillon non 16 bits");
  EXPECT_EQ(f, 0);
  EXPECT_EQ(DonneesCode(h), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(EnteteCode(h).valeurs[2], 4);
  IxelDisposeHandle(h);
}

TEST_F(Codages, StepTable) {
  uint16_t v[128];
  TablePasFibo(1000, v);
  EXPECT_EQ((std::vector<uint16_t>(v, v + 6)), (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ((std::vector<uint16_t>(v + 125, v + 128)), (std::vector<uint16_t>{908, 953, 1000}));
  TablePasFibo(126, v);
  EXPECT_EQ(v[0], 0);
  EXPECT_EQ(v[1], 26);
  EXPECT_EQ(v[2], 2);
  EXPECT_GT(v[3], 65000);

  // Codes of single steps under the table of 1000.
  struct CasCode {
    int16_t step;
    int8_t code;
  } const cas[] = {{1000, 127}, {-1000, -127}, {0, 0}, {1, 1}};
  for (const CasCode& c : cas) {
    // The jump from 0 to 1000 makes 1000 the largest step whatever the fourth sample is, so the
    // rows share one table. Four samples give the first one whole and three codes, the third being
    // that of c.step.
    Handle h = SeizeCode({0, 1000, 0, c.step});
    uint16_t f = kDugitFibo8Bits;
    ASSERT_TRUE(CompacteFibo8bits(h, &f));
    // After the header come 128 steps of two bytes, two bytes for the first sample and three
    // codes.
    ASSERT_EQ(IxelGetHandleSize(h), kTeteCode + 256 + 2 + 3);
    EXPECT_EQ(static_cast<int8_t>(DonneesCode(h)[256 + 2 + 2]), c.code) << c.step;
    IxelDisposeHandle(h);
  }
}

TEST_F(Codages, StepTableDecodesTheCodersRunningValues) {
  std::mt19937 gen(7);
  struct CasCode {
    const char* what;
    std::vector<int16_t> in;
  };
  std::vector<CasCode> cas = {{"a constant", std::vector<int16_t>(50, 1234)},
                          {"a lone sample", {-77}},
                          {"largest step 126", {0, 126, 0, 50, 51, 3, -70, 30}},
                          {"a full swing", {-32768, 32767, -32768, 0, 32767}}};
  std::vector<int16_t> sine;
  for (int i = 0; i < 2000; ++i) sine.push_back(static_cast<int16_t>(20000 * std::sin(i * 0.05)));
  cas.push_back({"a sine", sine});
  std::vector<int16_t> noise;
  for (int i = 0; i < 500; ++i) noise.push_back(static_cast<int16_t>(static_cast<int32_t>(gen() % 65536) - 32768));
  cas.push_back({"noise", noise});
  for (const CasCode& c : cas) {
    Handle h = SeizeCode(c.in);
    uint16_t f = kDugitFibo8Bits;
    ASSERT_TRUE(CompacteFibo8bits(h, &f)) << c.what;
    const std::vector<uint8_t> block = DonneesCode(h);
    // The coder's running values, replayed from the table and the codes it wrote.
    std::vector<int16_t> expected;
    // The first sample is in bytes 256 and 257, high byte first, right after the table. One code a
    // sample follows, so sample k has its code at 257 + k: sample 1 at byte 258.
    int32_t x = static_cast<int16_t>((block[256] << 8) | block[257]);
    expected.push_back(static_cast<int16_t>(x));
    for (size_t k = 1; k < c.in.size(); ++k) {
      const int8_t code = static_cast<int8_t>(block[257 + k]);
      // The size of the code picks the step and its sign the direction: code -3 subtracts the
      // entry in bytes 6 and 7. A code of 127 reaches byte 2 x 127 + 1 = 255, the last of the
      // table.
      const int32_t step = (block[2 * std::abs(code)] << 8) | block[2 * std::abs(code) + 1];
      // The running value is held to the 16-bit range, as the decoder's must be; a plain sum could
      // wrap round on a full swing.
      x = code >= 0 ? std::min(x + step, 32767) : std::max(x - step, -32768);
      expected.push_back(static_cast<int16_t>(x));
    }
    ASSERT_TRUE(DecompacteFibo8bits(h));
    const std::vector<int16_t> out = MotsCode(h);
    EXPECT_EQ(out, expected) << c.what;
    EXPECT_EQ(out[0], c.in[0]) << c.what;
    if (std::string(c.what) == "a constant") {
      EXPECT_EQ(out, c.in);
    }
    if (std::string(c.what) == "a sine") {
      // The sine moves by at most about 20000 x 0.05 = 1000 a sample, and the coded values may be
      // off by up to 400.
      for (size_t k = 0; k < out.size(); ++k) ASSERT_NEAR(out[k], c.in[k], 400) << k;
    }
    IxelDisposeHandle(h);
  }
}

TEST_F(Codages, RunLengthTokens) {
  struct CasCode {
    const char* what;
    uint16_t bits;
    std::vector<uint8_t> in;
    bool kept;
    std::vector<uint8_t> tokens;  // after the 6-byte header
  };
  std::vector<uint8_t> avant(20, 1);
  // The tail follows twenty different bytes, 40 to 59. They hold no run and no 0x80, so they pass
  // through the coder unchanged.
  auto suivi = [&](std::vector<uint8_t> tail) {
    std::vector<uint8_t> v(20);
    for (int i = 0; i < 20; ++i) v[static_cast<size_t>(i)] = static_cast<uint8_t>(40 + i);
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
  };
  auto tokensApres = [&](std::vector<uint8_t> tail) {
    std::vector<uint8_t> v(20);
    for (int i = 0; i < 20; ++i) v[static_cast<size_t>(i)] = static_cast<uint8_t>(40 + i);
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
  };
  std::vector<uint8_t> mots300;
  for (int i = 0; i < 300; ++i) {
    const int16_t w = 0x1234;
    uint8_t b[2];
    std::memcpy(b, &w, 2);
    mots300.insert(mots300.end(), b, b + 2);
  }
  const std::vector<CasCode> cas = {
      {"a run inside the data", 8, suivi({10, 10, 10, 10, 10, 20, 30, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}), true,
       tokensApres({0x80, 0x04, 0x0A, 0x14, 0x1E, 0x80, 0x08, 0x09, 0x09})},
      {"a run at the very end", 8, suivi({10, 10, 10, 10, 10}), false, {}},
      {"three equal bytes", 8, suivi({10, 10, 10, 0x80, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}), true,
       tokensApres({10, 10, 10, 0x80, 0x00, 0x80, 0x0B, 7, 7})},
      {"seven bytes", 8, {5, 5, 5, 5, 5, 5, 5}, false, {}},
      {"300 equal words", 16, mots300, true, {0x80, 0x00, 0xFF, 0x12, 0x34, 0x80, 0x00, 0x2B, 0x12, 0x34}},
  };
  // A token is the marker 0x80, the count less one, and the value: 0x80 0x04 0x0A is five tens. In
  // the 8-bit rows the last byte is written plainly, so ten nines are a token for nine and then
  // 0x09. The 16-bit marker takes two bytes, and 300 words need two tokens, 0xFF for 256 and 0x2B
  // for 44.
  for (const CasCode& c : cas) {
    Handle h = TamponCode(c.bits, static_cast<int32_t>(c.in.size() / (c.bits / 8)), c.in);
    uint16_t f = kDugitRle;
    EXPECT_EQ(CompacteRLE(h, &f), c.kept) << c.what;
    if (c.kept) {
      // The header ends with the length of the plain data in bytes, high byte first: 600 bytes
      // give 0x02 0x58.
      std::vector<uint8_t> head = {0, 0, 0, 0, static_cast<uint8_t>(c.in.size() >> 8), static_cast<uint8_t>(c.in.size())};
      head.insert(head.end(), c.tokens.begin(), c.tokens.end());
      EXPECT_EQ(DonneesCode(h), head) << c.what;
      EXPECT_EQ(f, kDugitRle);
      ASSERT_TRUE(DecompacteRLE(h, 1 << 20)) << c.what;
    } else {
      // Coding is refused when it doesn't pay. The 25 bytes ending in five tens would take 6 + 20
      // + 4 = 30, so the data stays plain and the bit is cleared.
      EXPECT_EQ(f, 0) << c.what;
    }
    EXPECT_EQ(DonneesCode(h), c.in) << c.what;
    IxelDisposeHandle(h);
  }
}

TEST_F(Codages, RunLengthAtTheEndAndLoneMarker) {
  // The tokens of a run at the end, and of a lone 0x80, seen through a block that shrinks.
  std::vector<uint8_t> in(40, 3);
  in.insert(in.end(), {0x80, 10, 10, 10, 10, 10});
  Handle h = TamponCode(8, static_cast<int32_t>(in.size()), in);
  uint16_t f = kDugitRle;
  ASSERT_TRUE(CompacteRLE(h, &f));
  // 0x27 is 39, so the first token gives 40 threes. The lone 0x80 is written with a count of 0 to
  // tell it from a marker, and the five tens are a token for four and one plain byte.
  const std::vector<uint8_t> d = DonneesCode(h);
  EXPECT_EQ(std::vector<uint8_t>(d.begin() + 6, d.end()),
            (std::vector<uint8_t>{0x80, 0x27, 3, 0x80, 0x00, 0x80, 0x03, 0x0A, 0x0A}));
  IxelDisposeHandle(h);
}

TEST_F(Codages, RunLengthDecoding) {
  struct CasCode {
    const char* what;
    uint16_t bits;
    std::vector<uint8_t> block;
    bool ok;
    std::vector<uint8_t> out;
  } const cas[] = {
      {"length least significant byte first", 8, {0, 0, 5, 0, 0, 0, 0x80, 0x04, 0x0A}, true, {10, 10, 10, 10, 10}},
      {"tokens past the declared length", 8, {0, 0, 0, 0, 0, 3, 0x80, 0xFF, 0x0A, 1, 2}, true, {10, 10, 10}},
      {"a cut token", 8, {0, 0, 0, 0, 0, 2, 7, 0x80}, true, {7, 0}},
      {"a declared length past the limit", 8, {0, 0, 0x7F, 0xFF, 0xFF, 0xFF, 1}, false, {}},
      {"a short block", 8, {0, 0, 0}, false, {}},
      {"a 16-bit marker of -32768", 16, {0, 0, 0, 0, 0, 4, 0x80, 0x00, 0x00, 0x00, 0x05}, true, {}},
  };
  // The output size comes from the block's own length, not from the count of 2 in the header, and
  // may not pass the 64 bytes allowed here. Read high byte first, the first row's length would be
  // 0x05000000, past that limit; the other order gives 5. In the second row 0xFF asks for 256
  // tens, but the output stops at 3. In the third the input ends after the marker, and the missing
  // byte comes out as 0.
  for (const CasCode& c : cas) {
    Handle h = TamponCode(c.bits, 2, c.block, kDugitRle);
    EXPECT_EQ(DecompacteRLE(h, 64), c.ok) << c.what;
    if (c.ok && c.bits == 8) {
      EXPECT_EQ(DonneesCode(h), c.out) << c.what;
    }
    // 0x80 0x00 0x00 is the two-byte marker with a count of 0, which stands for the sample -32768
    // itself; the last two bytes are a plain 5.
    if (c.ok && c.bits == 16) {
      EXPECT_EQ(MotsCode(h), (std::vector<int16_t>{-32768, 5})) << c.what;
    }
    IxelDisposeHandle(h);
  }
}

TEST_F(Codages, NoiseKeepsItsPlainFormThroughTheConversion) {
  std::mt19937 gen(3);
  std::vector<int16_t> noise(1000);
  for (int16_t& v : noise) v = static_cast<int16_t>(static_cast<int32_t>(gen() % 65536) - 32768);
  Handle h = SeizeCode(noise);
  // Noise has no runs worth coding, so the request is dropped and the flags come back as 0. The
  // source handle is not consumed, so both handles are disposed of below.
  Handle out = CvtBuffDugit(h, 16, 44100u << 16, kDugitRle);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(EnteteCode(out).flags, 0);
  EXPECT_EQ(MotsCode(out), noise);
  IxelDisposeHandle(out);
  IxelDisposeHandle(h);
}

// Every compact coding the format word names, coded and decoded by the conversion.
TEST_F(Codages, CodedFormsRoundTrip) {
  std::vector<int16_t> sine(3000);
  // Up to index 1500 the value doesn't change, which gives run-length coding something to shorten;
  // after that the sine moves and tries the other codings.
  for (size_t i = 0; i < sine.size(); ++i) sine[i] = static_cast<int16_t>(20000 * std::sin(static_cast<double>(std::max<size_t>(i, 1500)) * 0.02));
  struct CasCode {
    uint16_t bits, ask, stored;
    int tolerance;
  } const cas[] = {
      {16, kDugitRle, kDugitRle, 0},
      {16, kDugitMsbFirst | kDugitRle, kDugitMsbFirst | kDugitRle, 0},
      {16, kDugitUnSurDeux, kDugitUnSurDeux, 60},
      {16, kDugitFibo8Bits, kDugitFibo8Bits, 40},
      {16, kDugitUnSurDeux | kDugitFibo8Bits | kDugitRle, kDugitUnSurDeux | kDugitFibo8Bits | kDugitRle, 90},
      {8, kDugitRle, kDugitRle, 0},
      {8, kDugitFibo8Bits | kDugitRle, kDugitRle, 0},
      {16, kDugitMsbFirst, kDugitMsbFirst, 0},
      {16, kDugitPacke, kDugitMsbFirst | kDugitPacke, 0},
      {16, kDugitPacke | kDugitRle, kDugitPacke, 0},
  };
  // The conversion reaches the packed coder and decoder through these hooks. They are removed at
  // the end, because APackedRequestWithoutItsCoderStaysPlain relies on their absence.
  InstalleRappelsEchantillonsPackes({CompresseOctetsPackes, DecompresseOctetsPackes});
  for (const CasCode& c : cas) {
    Handle plain = SeizeCode(sine);
    if (c.bits == 8) {
      Handle eight = CvtBuffDugit(plain, 8, 0, 0);
      IxelDisposeHandle(plain);
      plain = eight;
    }
    gMessageCodage.clear();
    Handle coded = CvtBuffDugit(plain, static_cast<int16_t>(c.bits), 0, c.ask);
    ASSERT_NE(coded, nullptr);
    // The stored form may differ from the one asked for: an 8-bit sample loses the step-table bit,
    // as that coder takes 16 bits only, and the packed form asked for with run length is stored
    // without it.
    EXPECT_EQ(EnteteCode(coded).flags, c.stored) << c.ask;
    EXPECT_EQ(EnteteCode(coded).valeurs[2], 3000);
    if (c.stored & (kDugitRle | kDugitFibo8Bits | kDugitUnSurDeux | kDugitPacke)) {
      EXPECT_LT(IxelGetHandleSize(coded), IxelGetHandleSize(plain));
    }
    Handle back = CvtBuffDugit(coded, static_cast<int16_t>(c.bits), 0, 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(EnteteCode(back).flags, 0);
    EXPECT_EQ(IxelGetHandleSize(back), IxelGetHandleSize(plain)) << c.ask;
    const std::vector<uint8_t> a = DonneesCode(plain), b = DonneesCode(back);
    int worst = 0;
    // The last sample of one in two is half its neighbour.
    for (size_t i = 0; i + 2 < a.size() && i < b.size(); i += c.bits / 8) {
      int x, y;
      if (c.bits == 8) {
        x = a[i];
        y = b[i];
      } else {
        int16_t p, q;
        std::memcpy(&p, &a[i], 2);
        std::memcpy(&q, &b[i], 2);
        x = p;
        y = q;
      }
      worst = std::max(worst, std::abs(x - y));
    }
    EXPECT_LE(worst, c.tolerance) << c.ask;
    IxelDisposeHandle(back);
    IxelDisposeHandle(coded);
    IxelDisposeHandle(plain);
  }
  InstalleRappelsEchantillonsPackes({});
}

TEST_F(Codages, HostileCodedBuffersFailWithMessageSix) {
  struct CasCode {
    const char* what;
    uint16_t bits, flags;
    int32_t count;
    std::vector<uint8_t> data;
  } const cas[] = {
      {"a run-length block shorter than its count", 16, kDugitRle, 100, {0, 0, 0, 0, 0, 4, 0, 1, 0, 2}},
      {"one in two of an 8-bit sample", 8, kDugitUnSurDeux, 4, {1, 2, 3, 4}},
      {"a step table without its codes", 16, kDugitFibo8Bits, 4, std::vector<uint8_t>(100, 0)},
      {"an MPEG stream of an 8-bit sample", 8, kDugitMp3, 4, {1, 2, 3, 4}},
      {"an MPEG stream of noise", 16, kDugitMp3, 2000, std::vector<uint8_t>(400, 0x55)},
      {"an Ogg stream of noise", 16, kDugitOgg, 2000, std::vector<uint8_t>(400, 0x55)},
      {"a packed stream of noise", 16, kDugitPacke, 2000, std::vector<uint8_t>(400, 0x55)},
  };
  InstalleRappelsEchantillonsPackes({CompresseOctetsPackes, DecompresseOctetsPackes});
  // Each buffer contradicts itself. The first declares 4 plain bytes, two samples, for a count of
  // 100; the third has 100 bytes where the step table alone takes 256. The conversion must return
  // null with its message and leave the source as it was, since the caller still owns it.
  for (const CasCode& c : cas) {
    Handle h = TamponCode(c.bits, c.count, c.data, c.flags);
    const std::vector<uint8_t> before = DonneesCode(h);
    gMessageCodage.clear();
    EXPECT_EQ(CvtBuffDugit(h, 16, 22050u << 16, 0), nullptr) << c.what;
    EXPECT_EQ(gMessageCodage, "Digital sound conversion : no more mem (6).") << c.what;
    EXPECT_EQ(DonneesCode(h), before) << c.what;
    IxelDisposeHandle(h);
  }
  InstalleRappelsEchantillonsPackes({});
}

TEST_F(Codages, AnEightBitSampleAskedAsAStreamFails) {
  // The step table is simply dropped for 8-bit data, as CodedFormsRoundTrip shows, but a stream
  // coding asked for an 8-bit sample makes the whole conversion fail.
  for (uint16_t ask : {kDugitOgg, kDugitPacke}) {
    Handle h = TamponCode(8, 4, {1, 2, 3, 4});
    gMessageCodage.clear();
    EXPECT_EQ(CvtBuffDugit(h, 8, 0, ask), nullptr) << ask;
    EXPECT_EQ(gMessageCodage, "Digital sound conversion : no more mem (6).");
    IxelDisposeHandle(h);
  }
}

TEST_F(Codages, MpegCodedBuffers) {
  std::vector<int16_t> tone(1200);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / 44100));
  // 1199 samples stay plain; 1200 are coded.
  std::vector<int16_t> short1199(tone.begin(), tone.end() - 1);
  Handle a = SeizeCode(short1199);
  Handle plain = CvtBuffDugit(a, 16, 0, kDugitMp3);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(EnteteCode(plain).flags, 0);
  EXPECT_EQ(MotsCode(plain), short1199);

  Handle b = SeizeCode(tone);
  auto* hb = reinterpret_cast<EnteteEchantillon*>(*b);
  hb->valeurs[0] = 1100;
  hb->valeurs[1] = 0x40000000 | 1150;
  Handle coded = CvtBuffDugit(b, 16, 0, kDugitMp3 | kDugitOgg | kDugitRle);
  ASSERT_NE(coded, nullptr);
  // Of the three codings asked for, the MPEG one is stored alone.
  EXPECT_EQ(EnteteCode(coded).flags, kDugitMp3);
  EXPECT_EQ(EnteteCode(coded).valeurs[2], 1200);
  Handle back = CvtBuffDugit(coded, 16, 0, 0);
  ASSERT_NE(back, nullptr);
  const EnteteEchantillon e = EnteteCode(back);
  EXPECT_EQ(e.flags, 0);
  // Decoding drops 1048 samples, so 1200 become 152. The first two header values move by the same
  // amount, 1100 to 52 and 1150 to 102, while the high bit set in valeurs[1] is kept.
  EXPECT_EQ(e.valeurs[2], 1200 - 1048);
  EXPECT_EQ(e.valeurs[0], 1100 - 1048);
  EXPECT_EQ(static_cast<uint32_t>(e.valeurs[1]), 0x40000000u | (1150 - 1048));
  const std::vector<int16_t> v = MotsCode(back);
  ASSERT_EQ(v.size(), 152u);
  EXPECT_EQ(v[0], 0);
  IxelDisposeHandle(back);
  IxelDisposeHandle(coded);
  IxelDisposeHandle(b);
  IxelDisposeHandle(plain);
  IxelDisposeHandle(a);
}

TEST_F(Codages, OggCodedBuffersKeepTheirCount) {
  std::vector<int16_t> tone(20000);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / 44100));
  Handle h = SeizeCode(tone);
  Handle coded = CvtBuffDugit(h, 16, 0, kDugitOgg | kDugitPacke);
  ASSERT_NE(coded, nullptr);
  // With Ogg and the packed form both asked for, Ogg alone is stored. Its decoded form has as many
  // samples as the source, unlike the MPEG one.
  EXPECT_EQ(EnteteCode(coded).flags, kDugitOgg);
  EXPECT_LT(IxelGetHandleSize(coded), IxelGetHandleSize(h) / 4);
  Handle back = CvtBuffDugit(coded, 16, 0, 0);
  ASSERT_NE(back, nullptr);
  const std::vector<int16_t> v = MotsCode(back);
  ASSERT_EQ(v.size(), tone.size());
  // Ogg coding loses detail, so the energy of the error is weighed against that of the signal and
  // must stay under one percent. The first 2000 samples are left out.
  double err = 0, sig = 0;
  for (size_t i = 2000; i < v.size(); ++i) {
    err += std::pow(v[i] - tone[i], 2);
    sig += std::pow(tone[i], 2);
  }
  EXPECT_LT(err / sig, 0.01);
  IxelDisposeHandle(back);
  IxelDisposeHandle(coded);
  IxelDisposeHandle(h);
}

TEST_F(Codages, APackedRequestWithoutItsCoderStaysPlain) {
  // Without the packed coder installed the data stays plain and says so.
  Handle h = SeizeCode({0x0102, 0x0304});
  Handle out = CvtBuffDugit(h, 16, 0, kDugitPacke);
  ASSERT_NE(out, nullptr);
  // The byte-order bit is not in this mask, so the data may be stored high byte first. That is why
  // the words are compared after a second conversion has brought back the plain form.
  EXPECT_EQ(EnteteCode(out).flags & (kDugitPacke | kDugitMp3 | kDugitOgg | kDugitRle), 0);
  Handle back = CvtBuffDugit(out, 16, 0, 0);
  EXPECT_EQ(MotsCode(back), (std::vector<int16_t>{0x0102, 0x0304}));
  IxelDisposeHandle(back);
  IxelDisposeHandle(out);
  IxelDisposeHandle(h);
}

// The coded streams written out as files pass the outside readers of their formats.
TEST_F(Codages, CodedStreamsPassOutsideReaders) {
  if (!std::filesystem::exists("/usr/bin/mpg123") || !std::filesystem::exists("/usr/bin/ogginfo"))
    GTEST_SKIP() << "mpg123 or ogginfo missing (install mpg123 and vorbis-tools)";
  std::vector<int16_t> tone(88200);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / 44100));
  testsupport::TempFolder dir;
  struct CasCode {
    uint16_t ask;
    const char* file;
    std::vector<std::string> reader;
    const char* said;
  } const cas[] = {{kDugitMp3, "coded.mp3", {"mpg123", "-t"}, "44100 mono"},
                   {kDugitOgg, "coded.ogg", {"ogginfo"}, "Rate: 44100"}};
  for (const CasCode& c : cas) {
    Handle h = SeizeCode(tone);
    Handle coded = CvtBuffDugit(h, 16, 0, c.ask);
    ASSERT_NE(coded, nullptr);
    ASSERT_EQ(EnteteCode(coded).flags, c.ask);
    const std::string path = dir.File(c.file), out = dir.File("out.txt");
    const std::vector<uint8_t> data = DonneesCode(coded);
    // The bytes after the sample header are the complete stream, so they make a file as they
    // stand.
    ASSERT_TRUE(testsupport::WriteFile(path, data.data(), data.size()));
    std::vector<std::string> args = c.reader;
    args.push_back(path);
    // Output and errors go to the same file, so c.said is found on whichever of the two the tool
    // prints it.
    EXPECT_EQ(testsupport::RunProgram(args, out, out), 0) << c.file << ": " << testsupport::ReadFileText(out);
    EXPECT_NE(testsupport::ReadFileText(out).find(c.said), std::string::npos) << testsupport::ReadFileText(out);
    IxelDisposeHandle(coded);
    IxelDisposeHandle(h);
  }
}

// A second outside reader of the MPEG stream reads its rate and channel count.
TEST_F(Codages, TheMpegStreamReadsAs44100HzMonoElsewhereToo) {
  if (!std::filesystem::exists("/usr/bin/ffprobe")) GTEST_SKIP() << "ffprobe missing (install ffmpeg)";
  std::vector<int16_t> tone(44100);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / 44100));
  testsupport::TempFolder dir;
  Handle h = SeizeCode(tone);
  Handle coded = CvtBuffDugit(h, 16, 0, kDugitMp3);
  ASSERT_NE(coded, nullptr);
  // Errors get their own file here, so the text searched below is the tool's answer alone.
  const std::string path = dir.File("coded.mp3"), out = dir.File("out.txt"), err = dir.File("err.txt");
  const std::vector<uint8_t> data = DonneesCode(coded);
  ASSERT_TRUE(testsupport::WriteFile(path, data.data(), data.size()));
  EXPECT_EQ(testsupport::RunProgram({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name,sample_rate,channels",
                                     "-of", "default=noprint_wrappers=1", path},
                                    out, err),
            0)
      << testsupport::ReadFileText(err);
  const std::string said = testsupport::ReadFileText(out);
  EXPECT_NE(said.find("codec_name=mp3"), std::string::npos) << said;
  EXPECT_NE(said.find("sample_rate=44100"), std::string::npos) << said;
  EXPECT_NE(said.find("channels=1"), std::string::npos) << said;
  IxelDisposeHandle(coded);
  IxelDisposeHandle(h);
}

}  // namespace
