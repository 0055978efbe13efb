// The dictionary stream expander on the format's vectors, streams of the tests' encoder in
// both modes and all dictionary sizes, cut and damaged streams and a refusing writer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "script/implode/DictionaryExpand.h"
#include "support/DictionaryEncoder.h"

namespace {

struct Output {
  std::string bytes;
  std::vector<size_t> pieces;
  size_t refuseAfter = SIZE_MAX;  // pieces accepted before refusing
};

bool Collect(void* context, const uint8_t* bytes, size_t n) {
  auto* out = static_cast<Output*>(context);
  if (out->pieces.size() >= out->refuseAfter) return false;
  out->bytes.append(reinterpret_cast<const char*>(bytes), n);
  out->pieces.push_back(n);
  return true;
}

int Expand(const std::string& in, Output* out) {
  return ExpandDictionaryStream(reinterpret_cast<const uint8_t*>(in.data()), in.size(), Collect, out);
}

std::string Bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

TEST(DictionaryExpand, VectorsHeadersAndLengths) {
  struct Case {
    std::string in;
    int code;
    std::string out;
  } const cases[] = {
      {Bytes({0x00, 0x06, 0x82, 0x02, 0xFE, 0x01}), 0, "A"},
      {Bytes({0x00, 0x04, 0x82, 0x3E, 0x04, 0xFC, 0x03}), 0, "AAAA"},
      // The example stream of the format's public description (zlib's contrib/blast, test.pk).
      {Bytes({0x00, 0x04, 0x82, 0x24, 0x25, 0x8F, 0x80, 0x7F}), 0, "AIAIAIAIAIAIA"},
      {Bytes({0x00, 0x06, 0x82, 0x02}), 3, ""},
      {Bytes({0x00, 0x07, 0x82, 0x02, 0xFE, 0x01}), 1, ""},
      {Bytes({0x02, 0x06, 0x82, 0x02, 0xFE, 0x01}), 2, ""},
      {Bytes({0x02, 0x07, 0x82, 0x02}), 3, ""},
      {Bytes({0x02, 0x07, 0x82, 0x02, 0x00}), 1, ""},
      {"", 1, ""},
      {Bytes({0x00}), 1, ""},
      {Bytes({0x00, 0x06}), 4, ""},
      // Cut before the end marker: what was decoded is written.
      {Bytes({0x00, 0x04, 0x82, 0x3E, 0x04}), 4, "AAAA"},
      {Bytes({0x00, 0x06, 0x82, 0x02, 0xFE}), 4, "A"},
  };
  for (const Case& c : cases) {
    Output out;
    EXPECT_EQ(Expand(c.in, &out), c.code) << testing::PrintToString(c.in);
    EXPECT_EQ(out.bytes, c.out) << testing::PrintToString(c.in);
  }
}

TEST(DictionaryExpand, EncodedStreamsComeBackInBothModesAndEveryDictionary) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "The score's bar " + std::to_string(i % 17) + " repeats;\n";
  std::string binary;
  for (int i = 0; i < 6000; ++i) binary.push_back(static_cast<char>((i * 7 + i / 100) & 255));
  for (int mode = 0; mode <= 1; ++mode)
    for (int bits = 4; bits <= 6; ++bits)
      for (const std::string* data : {&text, &binary}) {
        Output out;
        EXPECT_EQ(Expand(testsupport::DictionaryEncoder::Encode(*data, mode, bits), &out), 0) << mode << bits;
        EXPECT_TRUE(out.bytes == *data) << mode << " " << bits;
      }
  // Every byte value as an ASCII literal.
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  Output out;
  EXPECT_EQ(Expand(testsupport::DictionaryEncoder::Encode(all, 1, 4, false), &out), 0);
  EXPECT_TRUE(out.bytes == all);
}

TEST(DictionaryExpand, LongOutputComesInPiecesEqualToOnePiece) {
  std::string data;
  for (int i = 0; i < 10000; ++i) data.push_back(static_cast<char>("abcdefgh"[(i * 31 / 7) % 8] + i % 3));
  const std::string stream = testsupport::DictionaryEncoder::Encode(data, 0, 6);
  Output out;
  ASSERT_EQ(Expand(stream, &out), 0);
  EXPECT_EQ(out.pieces, (std::vector<size_t>{4096, 4096, 1808}));
  EXPECT_TRUE(out.bytes == data);
  // A cut stream keeps every piece before the cut.
  Output cut;
  EXPECT_EQ(Expand(stream.substr(0, stream.size() * 3 / 4), &cut), 4);
  EXPECT_GT(cut.bytes.size(), 4096u);
  EXPECT_TRUE(data.compare(0, cut.bytes.size(), cut.bytes) == 0);
}

TEST(DictionaryExpand, FailedWritesAndCopiesBeforeTheStartAreReported) {
  std::string data(9000, 'x');
  for (size_t i = 0; i < data.size(); i += 13) data[i] = 'y';
  const std::string stream = testsupport::DictionaryEncoder::Encode(data, 0, 5);
  for (size_t accepted : {0u, 1u, 2u}) {
    Output out;
    out.refuseAfter = accepted;
    EXPECT_EQ(Expand(stream, &out), 5) << accepted;
    EXPECT_EQ(out.pieces.size(), accepted);
  }
  // A copy of length 3 at distance 1 with nothing written yet, then one at distance 2 after a
  // single literal.
  Output none;
  EXPECT_EQ(Expand(Bytes({0x00, 0x04, 0x1F, 0x02, 0xFE, 0x01}), &none), 6);
  EXPECT_EQ(none.bytes, "");
  std::string tooFar = Bytes({0x00, 0x04, 0x82, 0x3E, 0x04, 0xFC, 0x03});
  tooFar[3] = 0x7E;  // the distance's low bits 1: distance 2
  Output one;
  EXPECT_EQ(Expand(tooFar, &one), 6);
  EXPECT_EQ(one.bytes, "A");
}

}  // namespace
