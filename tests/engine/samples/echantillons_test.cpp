// Conversions of plain sample buffers: depth, rate with positions in 64 bits, the most
// significant byte first form, and the loop adjustment of every result.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/hooks/EngineHooks.h"
#include "engine/samples/Echantillons.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Builds one block holding the header and, right behind it, the samples. In valeurs, entry 0 is
// the loop start, 1 the loop end and 2 the sample count.
Handle Echantillon(uint16_t flags, uint16_t bits, uint32_t hz, int32_t loopStart, int32_t loopEnd,
                   const std::vector<int16_t>& values) {
  EnteteEchantillon h{};
  h.flags = flags;
  h.bits = bits;
  // The rate keeps its hertz in the upper 16 bits, so this form holds at most 65535 Hz.
  h.rate = hz << 16;
  h.valeurs[0] = loopStart;
  h.valeurs[1] = loopEnd;
  h.valeurs[2] = static_cast<int32_t>(values.size());
  const size_t width = bits / 8;
  Handle s = IxelNewHandle(static_cast<int32_t>(sizeof h + width * values.size()), FourCC("T020"));
  std::memcpy(*s, &h, sizeof h);
  uint8_t* d = reinterpret_cast<uint8_t*>(*s) + sizeof h;
  for (size_t i = 0; i < values.size(); ++i) {
    // 8-bit samples are unsigned bytes with silence at 128, so a case lists them as 0 to 255.
    if (bits == 8) d[i] = static_cast<uint8_t>(values[i]);
    else std::memcpy(d + 2 * i, &values[i], 2);
  }
  return s;
}
EnteteEchantillon Entete(Handle h) {
  EnteteEchantillon e;
  std::memcpy(&e, *h, sizeof e);
  return e;
}
int16_t Valeur16(Handle h, int32_t i) {
  int16_t v;
  // The samples begin 22 bytes in, after the header. The index is not checked against the count.
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(*h) + 22 + 2 * i, 2);
  return v;
}

TEST(CvtBuffDugit, ConversionsOfPlainSamples) {
  // One conversion with its input and expected result. Going from 8 to 16 bits is (v - 128) * 256,
  // so 255 gives 32512; going back keeps the high byte and adds 128, so -1 gives 127.
  struct Cas {
    const char* what;
    uint16_t bits;
    uint32_t hz;
    std::vector<int16_t> in;
    int32_t loopStart, loopEnd;
    int16_t toBits;
    uint32_t toHz;
    // Loop positions scale with the rate, and the top byte of the end holds a fraction: 5 at half
    // the rate is 2.5, stored as 2 with 0x80 on top. An end equal to the count moves down by one
    // and takes the start along, so 2 to 4 becomes 1 to 3 and the loop keeps its length.
    int32_t count, outLoopStart, outLoopEnd;
    // Only the leading samples are compared. When the rate doubles, new samples lie midway between
    // their neighbours: 16256 between 0 and 32512, then -128 between 32512 and -32768.
    std::vector<int16_t> first;
  } const cas[] = {
      {"the same form: an equal copy", 16, 44100, {1, -2, 3, -4}, 1, 3, 16, 44100, 4, 1, 3, {1, -2, 3, -4}},
      {"8-bit 22050 Hz as 16-bit 44100 Hz", 8, 22050, {128, 255, 0, 128}, 1, 3, 16, 44100, 8, 2, 6, {0, 16256, 32512, -128}},
      {"16-bit 44100 as 22050 Hz", 16, 44100, {100, 200, 300, 400, 500, 600, 700, 800}, 2, 5, 16, 22050, 4, 1, static_cast<int32_t>(0x80000002u), {100, 300, 500, 700}},
      {"8 to 16 bits", 8, 22050, {0, 128, 255}, 0, 0, 16, 22050, 3, 0, 0, {-32768, 0, 32512}},
      {"16 to 8 bits", 16, 22050, {-32768, 0, 32767, -1}, 0, 0, 8, 22050, 4, 0, 0, {0, 128, 255, 127}},
      {"a loop end at the count is lowered with its start", 16, 44100, {1, 2, 3, 4}, 2, 4, 16, 44100, 4, 1, 3, {1, 2, 3, 4}},
  };
  for (const Cas& c : cas) {
    Handle in = Echantillon(0, c.bits, c.hz, c.loopStart, c.loopEnd, c.in);
    Handle out = CvtBuffDugit(in, c.toBits, c.toHz << 16, 0);
    ASSERT_NE(out, nullptr) << c.what;
    const EnteteEchantillon e = Entete(out);
    EXPECT_EQ(e.valeurs[2], c.count) << c.what;
    EXPECT_EQ(e.bits, c.toBits) << c.what;
    EXPECT_EQ(e.rate, c.toHz << 16) << c.what;
    EXPECT_EQ(e.valeurs[0], c.outLoopStart) << c.what;
    EXPECT_EQ(e.valeurs[1], c.outLoopEnd) << c.what;
    EXPECT_EQ(TailleDonneesEchantillon(out), c.count * c.toBits / 8) << c.what;
    for (size_t i = 0; i < c.first.size(); ++i) {
      const int v = c.toBits == 16 ? Valeur16(out, static_cast<int32_t>(i)) : reinterpret_cast<uint8_t*>(*out)[22 + i];
      EXPECT_EQ(v, c.first[i]) << c.what << " sample " << i;
    }
    // The caller's buffer is never changed.
    EXPECT_EQ(Entete(in).valeurs[2], static_cast<int32_t>(c.in.size()));
    IxelDisposeHandle(out);
    IxelDisposeHandle(in);
  }
}

TEST(CvtBuffDugit, TheMostSignificantByteFirstFormSwapsBothWays) {
  Handle stored = Echantillon(kEchantillonPlain, 16, 44100, 0, 0, {0x0102, 0x0304});
  Handle plain = CvtBuffDugit(stored, 16, 44100u << 16, 0);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(Entete(plain).flags, 0);
  // The two bytes of 0x0102 change places, and the flag is gone from the result's header.
  EXPECT_EQ(Valeur16(plain, 0), 0x0201);
  Handle back = CvtBuffDugit(plain, 16, 44100u << 16, kEchantillonPlain);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Entete(back).flags, kEchantillonPlain);
  // 26 bytes are the 22 of the header and two 16-bit samples, so the round trip must restore the
  // header as well.
  EXPECT_EQ(std::memcmp(*back, *stored, 26), 0);
  for (Handle h : {stored, plain, back}) IxelDisposeHandle(h);
}

TEST(CvtBuffDugit, RefusesACountPastTheData) {
  Handle s = Echantillon(0, 16, 44100, 0, 0, {1, 2});
  EnteteEchantillon e = Entete(s);
  // The header now claims three samples while the block holds data for two.
  e.valeurs[2] = 3;
  std::memcpy(*s, &e, sizeof e);
  EXPECT_EQ(CvtBuffDugit(s, 16, 22050u << 16, 0), nullptr);
  IxelDisposeHandle(s);
}

TEST(CvtBuffDugit, ADepthOf12IsAnInternalErrorWithSilence) {
  // Static, so that the lambda can reach it without a capture and still convert to a plain
  // function pointer. It outlives the test, hence the clear before use.
  static std::string erreurs;
  erreurs.clear();
  EngineHooks test{};
  test.bigBadError = [](const char* source, int32_t number) { erreurs += std::string(source) + " " + std::to_string(number); };
  InstallEngineHooks(test);
  Handle s = Echantillon(0, 16, 44100, 0, 0, {1000, -1000});
  Handle out = CvtBitsDugit(s, 12);
  // The default hooks return before the first assertion that could leave the test early.
  InstallEngineHooks(EngineHooks{});
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(erreurs, "SCVTDGIT 1");
  // Two samples of 12 bits take 24 bits, that is 3 bytes, all of them zero.
  EXPECT_EQ(TailleDonneesEchantillon(out), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(reinterpret_cast<uint8_t*>(*out)[22 + i], 0);
  IxelDisposeHandle(out);
  IxelDisposeHandle(s);
}

TEST(CvtBuffDugit, PositionsAcrossARate) {
  // Both start at -1, so a result that was not written would show.
  int32_t p = -1, r = -1;
  PositionSelonFrequence(1000, 44100u << 16, 22050u << 16, &p, &r);
  EXPECT_EQ(p, 500);
  EXPECT_EQ(r, 0);
}

TEST(CvtBuffDugit, ASampleOfNineMillionSamplesResamplesCorrectly) {
  const int32_t n = 9000000;
  std::vector<int16_t> v(static_cast<size_t>(n));
  // The values repeat every 1000 samples, so a read that is off by a few positions gives a
  // different value.
  for (int32_t i = 0; i < n; ++i) v[static_cast<size_t>(i)] = static_cast<int16_t>(i % 1000);
  Handle s = Echantillon(0, 16, 44100, 0, 0, v);
  Handle out = CvtBuffDugit(s, 16, 22050u << 16, 0);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(Entete(out).valeurs[2], 4500000);
  // Output i is input 2i: past 2^23 positions too.
  for (int32_t i : {0, 1, 4194303, 4194304, 4194305, 4499999})
    EXPECT_EQ(Valeur16(out, i), static_cast<int16_t>((2 * i) % 1000)) << i;
  IxelDisposeHandle(out);
  IxelDisposeHandle(s);
}

}  // namespace
