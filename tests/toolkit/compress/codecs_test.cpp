/*
 * Pins down three small codecs: URL-safe base64 without padding, PackBits run-length packing, and
 * a remainder computed over a block read as one large number. Helpers wrap the handle calls so
 * that the tests compare plain strings and vectors and dispose of each handle themselves. Expected
 * values are either literal bytes or come from a slow reference written out in the test, so an
 * error shared by encoder and decoder is caught as well.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/compress/IxelDataCodecs.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

std::vector<unsigned char> BytesOf(Handle h) {
  long n = IxelGetHandleSize(h);
  return n > 0 ? std::vector<unsigned char>(*h, *h + n) : std::vector<unsigned char>();
}

std::string Encode(const std::string& s) {
  Handle h = Base64EncodeToHandle(s.data(), static_cast<long>(s.size()));
  EXPECT_NE(h, nullptr);
  // The handle's size counts the terminating zero, so the text can be used directly as a C string.
  EXPECT_EQ(IxelGetHandleSize(h), static_cast<long>(strlen(*h) + 1));
  std::string out(*h);
  IxelDisposeHandle(h);
  return out;
}

std::string Decode(const char* text) {
  Handle h = IxelNewHandle(0, FourCC("test"));
  Base64DecodeToHandle(text, h);
  auto v = BytesOf(h);
  IxelDisposeHandle(h);
  return std::string(v.begin(), v.end());
}

TEST(Base64, EncodesUrlSafeWithoutPadding) {
  const struct {
    std::string in;
    const char* out;
  } cases[] = {
      {"", ""},       {"f", "Zg"},         {"fo", "Zm8"},           {"foo", "Zm9v"},
      {"foob", "Zm9vYg"}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff\xbf", "-_-_"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Encode(c.in), c.out);
    EXPECT_EQ(Decode(c.out), c.in);
  }
}

TEST(Base64, LongInputsMatchAPlainEncoder) {
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string data;
  // The shifted term adds 32 after every 256 bytes; without it the pattern would repeat with that
  // period.
  for (int i = 0; i < 1001; ++i) data.push_back(static_cast<char>(i * 73 + (i >> 3)));
  for (size_t n : {size_t(7), size_t(8), size_t(9), size_t(14), size_t(1000), size_t(1001)}) {
    std::string in = data.substr(0, n), expect;
    for (size_t i = 0; i < n; i += 3) {
      uint32_t v = static_cast<unsigned char>(in[i]) << 16;
      if (i + 1 < n) v |= static_cast<unsigned char>(in[i + 1]) << 8;
      if (i + 2 < n) v |= static_cast<unsigned char>(in[i + 2]);
      // A last group of one byte gives 2 characters and one of two bytes gives 3, with no padding:
      // "f" is 0x660000, whose top two sextets, 25 and 32, are Z and g.
      size_t chars = i + 2 < n ? 4 : i + 1 < n ? 3 : 2;
      for (size_t k = 0; k < chars; ++k) expect.push_back(alphabet[(v >> (18 - 6 * k)) & 63]);
    }
    EXPECT_EQ(Encode(in), expect) << n;
  }
}

TEST(Base64, DecodeAcceptsBothAlphabetsAndSkipsNoise) {
  EXPECT_EQ(Decode("+/+/"), "\xfb\xff\xbf");
  EXPECT_EQ(Decode("Zm9v\r\nYmE=\n"), "fooba");
  EXPECT_EQ(Decode("Z m 9 v Y g = ="), "foob");
  EXPECT_EQ(Decode("Zm9vY"), "foo");  // a lone final character gives nothing

  // Covers each byte value once. 256 leaves one byte after the groups of three, so the short last
  // group is covered too.
  std::vector<unsigned char> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<unsigned char>(i);
  Handle h = Base64EncodeToHandle(all.data(), 256);
  Handle back = IxelNewHandle(0, FourCC("test"));
  Base64DecodeToHandle(*h, back);
  EXPECT_EQ(BytesOf(back), all);
  Handle again = Base64EncodeHandle(back);
  EXPECT_STREQ(*again, *h);
  // A null text must leave the target as it was, not empty it.
  Base64DecodeToHandle(nullptr, back);
  EXPECT_EQ(BytesOf(back), all);
  IxelDisposeHandle(h);
  IxelDisposeHandle(back);
  IxelDisposeHandle(again);
}

std::vector<unsigned char> Pack(const std::vector<unsigned char>& in, bool newline = false) {
  Handle h = PackBitsToHandle(in.data(), static_cast<long>(in.size()), newline);
  EXPECT_NE(h, nullptr);
  auto v = BytesOf(h);
  IxelDisposeHandle(h);
  return v;
}

std::vector<unsigned char> Unpack(const std::vector<unsigned char>& in, long initial = 0) {
  Handle h = UnpackBitsToHandle(in.data(), static_cast<long>(in.size()), initial);
  EXPECT_NE(h, nullptr);
  auto v = BytesOf(h);
  IxelDisposeHandle(h);
  return v;
}

TEST(PackBits, EncodesAsDocumented) {
  using V = std::vector<unsigned char>;
  // 0x80 ends the packed data even when there is no input; the newline flag adds a 10 after it.
  EXPECT_EQ(Pack({}), V({0x80}));
  EXPECT_EQ(Pack({}, true), V({0x80, 10}));
  // A header above 0x80 repeats the next byte 257 minus header times: 0x81 is 128, 0xD5 is 44, and
  // 128 + 128 + 44 makes 300.
  EXPECT_EQ(Pack(V(300, 0x33)), V({0x81, 0x33, 0x81, 0x33, 0xD5, 0x33, 0x80}));
  // A pair is a run even between literal bytes.
  EXPECT_EQ(Pack({1, 2, 2, 3}), V({0x00, 1, 0xFF, 2, 0x00, 3, 0x80}));
  // A literal of 128 bytes is written at once.
  V lit(130);
  for (int i = 0; i < 130; ++i) lit[i] = static_cast<unsigned char>(i);
  V packed = Pack(lit);
  ASSERT_EQ(packed.size(), 1 + 128 + 1 + 2 + 1);
  // A header below 0x80 announces header + 1 literal bytes, so 127 covers the first 128 and the 1
  // at index 129 covers the last two.
  EXPECT_EQ(packed[0], 127);
  EXPECT_EQ(packed[129], 1);
}

TEST(PackBits, RoundTripsAndStopsAtEnd) {
  std::vector<unsigned char> data;
  // Runs of 37 nines alternate with 148 changing bytes, which is more than one literal can hold,
  // so both kinds of record and their joins are exercised.
  for (int i = 0; i < 200000; ++i) data.push_back(static_cast<unsigned char>((i / 37) % 5 == 0 ? 9 : i * 7));
  EXPECT_EQ(Unpack(Pack(data), 16), data);  // grows from a small start
  EXPECT_EQ(Unpack(Pack(data)), data);

  using V = std::vector<unsigned char>;
  // Whatever follows the 0x80 is ignored, here a literal 9.
  EXPECT_EQ(Unpack({0xFE, 7, 0x80, 0x00, 9}), V({7, 7, 7}));
  // Input that ends inside a literal or before a run's byte is cut there.
  EXPECT_EQ(Unpack({0x05, 1, 2}), V({1, 2}));
  EXPECT_EQ(Unpack({0x00, 4, 0xF0}), V({4}));

  unsigned char buf[4];
  // True means that the buffer was filled: 0xFD gives the 4 bytes wanted, while the 0xFE below
  // gives 3 and so answers false.
  EXPECT_TRUE(UnpackBitsToBuffer(V({0xFD, 5, 0x80}).data(), 3, 4, buf));
  EXPECT_EQ(memcmp(buf, "\5\5\5\5", 4), 0);
  EXPECT_FALSE(UnpackBitsToBuffer(V({0xFE, 5, 0x80}).data(), 3, 4, buf));
  // A run longer than the room left is cut at the capacity.
  EXPECT_TRUE(UnpackBitsToBuffer(V({0x00, 1, 0x81, 2}).data(), 4, 4, buf));
  EXPECT_EQ(memcmp(buf, "\1\2\2\2", 4), 0);
  // A capacity of zero is refused although nothing would need to be written.
  EXPECT_FALSE(UnpackBitsToBuffer(V({0x00, 1}).data(), 2, 0, buf));
}

TEST(SommeBits, ReadsBytesAsOneNumber) {
  const unsigned char ff = 0xFF;
  EXPECT_EQ(SommeBitsPointeur(&ff, 1), 255u);
  const unsigned char zeros[8] = {};
  EXPECT_EQ(SommeBitsPointeur(zeros, 8), 0u);
  // 0x3B9AC9C1 is 999999937 itself, 0x3B9AC9C2 one more.
  const unsigned char m[4] = {0x3B, 0x9A, 0xC9, 0xC1}, m1[4] = {0x3B, 0x9A, 0xC9, 0xC2};
  EXPECT_EQ(SommeBitsPointeur(m, 4), 0u);
  EXPECT_EQ(SommeBitsPointeur(m1, 4), 1u);
  // Bit-by-bit reference over a longer block.
  std::vector<unsigned char> data(1000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 131 + 7);
  // One subtraction per bit is enough: v stays below 999999937, so 2 * v + 1 is below twice that
  // and also fits in 32 bits.
  uint32_t v = 0;
  for (unsigned char b : data)
    for (int bit = 7; bit >= 0; --bit) {
      v = 2 * v + ((b >> bit) & 1);
      if (v > 999999936u) v -= 999999937u;
    }
  EXPECT_EQ(SommeBitsPointeur(data.data(), 1000), v);
  Handle h = IxelNewHandle(1000, FourCC("test"));
  memcpy(*h, data.data(), 1000);
  EXPECT_EQ(SommeBitsHandle(h), v);
  IxelDisposeHandle(h);
}

}  // namespace
