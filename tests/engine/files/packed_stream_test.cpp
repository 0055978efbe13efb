#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "engine/files/PackedStream.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Pack(const Bytes& data, bool* ok = nullptr) {
  Bytes source = data;
  PackedStream* in = NouveauCodeurPtr(source.data(), static_cast<int32_t>(source.size()), 0, false);
  Handle h = IxelNewHandle(0, FourCC("test"));
  PackedStream* out = NouveauCodeurHandle(h, 0, true);
  bool r = CompresseFluxRappel(in, static_cast<int32_t>(data.size()), out);
  if (ok) *ok = r;
  EXPECT_TRUE(r);
  LibereAvecFermeture(out);
  LibereAvecFermeture(in);
  Bytes packed(reinterpret_cast<unsigned char*>(*h), reinterpret_cast<unsigned char*>(*h) + IxelGetHandleSize(h));
  IxelDisposeHandle(h);
  return packed;
}

bool Unpack(const Bytes& packed, Bytes* data) {
  Bytes source = packed;
  PackedStream* in = NouveauCodeurPtr(source.data(), static_cast<int32_t>(source.size()), 0, false);
  Handle h = IxelNewHandle(0, FourCC("test"));
  PackedStream* out = NouveauCodeurHandle(h, 0, true);
  bool r = DecompresseFluxRappel(in, out);
  LibereAvecFermeture(out);
  LibereAvecFermeture(in);
  data->assign(reinterpret_cast<unsigned char*>(*h), reinterpret_cast<unsigned char*>(*h) + IxelGetHandleSize(h));
  IxelDisposeHandle(h);
  return r;
}

const Bytes kHeaderOfZero = {'M', 'L', 'A', 'P', 0, 1, 0, 0, 0, 0, 0, 0, 2, 0x58, 6};

TEST(PackedStream, EmptyStreamIsAHeaderAndAZeroSum) {
  Bytes packed = Pack({});
  Bytes expected = kHeaderOfZero;
  expected.insert(expected.end(), {0, 0, 0, 0});
  EXPECT_EQ(packed, expected);
  Bytes data{1};
  EXPECT_TRUE(Unpack(packed, &data));  // a valid empty stream expands
  EXPECT_TRUE(data.empty());
}

TEST(PackedStream, RandomDataRoundTrips) {
  std::mt19937 r(77);
  for (size_t n : {1u, 2u, 3u, 1199u, 1200u, 1201u, 2401u, 1000000u}) {
    Bytes data(n);
    for (auto& b : data) b = static_cast<unsigned char>(r());
    Bytes back;
    ASSERT_TRUE(Unpack(Pack(data), &back)) << n;
    EXPECT_EQ(back, data) << n;
  }
  // Smooth 16-bit signals in both byte orders pack small and come back.
  Bytes wave(48000);
  for (size_t i = 0; i + 1 < wave.size(); i += 2) {
    auto v = static_cast<uint16_t>(static_cast<int16_t>(10000 * std::sin(static_cast<double>(i) / 300)));
    wave[i] = static_cast<unsigned char>(i < 24000 ? v & 0xFF : v >> 8);
    wave[i + 1] = static_cast<unsigned char>(i < 24000 ? v >> 8 : v & 0xFF);
  }
  Bytes packed = Pack(wave), back;
  EXPECT_LT(packed.size(), wave.size() / 2);
  ASSERT_TRUE(Unpack(packed, &back));
  EXPECT_EQ(back, wave);
}

TEST(PackedStream, BlockLayout) {
  // 1201 bytes: a full block, then one byte whose 8 bits follow at once.
  Bytes data(1201, 0);
  data[1200] = 0xA5;
  Bytes packed = Pack(data);
  // Header, then the full block of zeros: order bit, p = 0, 600 codes "10" = 1208 bits = 151 bytes.
  ASSERT_EQ(packed.size(), 15u + 151 + 1 + 4);
  EXPECT_EQ(packed[15 + 151], 0xA5);

  // 600 equal samples: order 1, the first residual is the value, the others 0.
  Bytes flat(1200);
  for (size_t i = 0; i < flat.size(); i += 2) flat[i] = 0, flat[i + 1] = 100;  // 100 high byte first
  Bytes p = Pack(flat);
  int param = ((p[15] & 0x7F));  // bit 0 is the byte order, then 7 bits of order * 17 + k
  EXPECT_EQ(p[15] >> 7, 0);  // high byte first
  EXPECT_EQ(param / 17, 1);
  Bytes back;
  ASSERT_TRUE(Unpack(p, &back));
  EXPECT_EQ(back, flat);
}

TEST(PackedStream, BadStreamsFail) {
  Bytes good = Pack(Bytes(3000, 0x33)), back;
  Bytes wrongMagic = good;
  wrongMagic[0] = 'X';
  EXPECT_FALSE(Unpack(wrongMagic, &back));
  EXPECT_TRUE(back.empty());
  Bytes wrongVersion = good;
  wrongVersion[5] = 2;
  EXPECT_FALSE(Unpack(wrongVersion, &back));
  Bytes cut(good.begin(), good.begin() + 20);
  EXPECT_FALSE(Unpack(cut, &back));
  Bytes wrongSum = good;
  wrongSum[wrongSum.size() - 2] ^= 1;
  EXPECT_FALSE(Unpack(wrongSum, &back));
  EXPECT_EQ(back.size(), 3000u);  // everything was written before the sum was checked
  Bytes hugeBlocks = good;
  hugeBlocks[10] = 0x7F;  // block size above what the expander accepts
  EXPECT_FALSE(Unpack(hugeBlocks, &back));
}

TEST(PackedStream, FileAndBoundedCoders) {
  testsupport::TempFolder dir;
  std::string path = dir.Sub("packed.bin");
  Bytes data(5000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 13);
  FILE* f = fopen(path.c_str(), "w+b");
  ASSERT_NE(f, nullptr);
  fputs("head", f);
  PackedStream* in = NouveauCodeurPtr(data.data(), static_cast<int32_t>(data.size()), 0, false);
  PackedStream* out = NouveauCodeurFichier(f, 4, true);
  EXPECT_TRUE(CompresseFluxRappel(in, static_cast<int32_t>(data.size()), out));
  LibereAvecFermeture(out);
  LibereAvecFermeture(in);

  PackedStream* from = NouveauCodeurFichier(f, 4, false);
  Bytes back(data.size());
  PackedStream* to = NouveauCodeurPtr(back.data(), static_cast<int32_t>(back.size()), 0, true);
  EXPECT_TRUE(DecompresseFluxRappel(from, to));
  EXPECT_EQ(back, data);
  LibereAvecFermeture(to);

  // A destination block too small: the expansion fails at its end instead of writing past it.
  Bytes small(100);
  PositionneCodeur(from, 4);
  to = NouveauCodeurPtr(small.data(), static_cast<int32_t>(small.size()), 0, true);
  EXPECT_FALSE(DecompresseFluxRappel(from, to));
  LibereAvecFermeture(to);
  LibereAvecFermeture(from);
  fclose(f);
}

}  // namespace
