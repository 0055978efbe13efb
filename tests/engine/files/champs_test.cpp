#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/files/ChainesFichier.h"
#include "engine/paths/VersionApplication.h"
#include "engine/stream/FluxMemoire.h"
#include "support/FluxBytes.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelFontNames.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Written(const std::function<void()>& write) { return testsupport::BytesEcrits(write, GetWriteVersion()); }

// Reads from the bytes; the position reached.
int32_t Read(const Bytes& bytes, const std::function<void()>& read) {
  return static_cast<int32_t>(bytes.size()) - testsupport::LitOctets(bytes, read);
}

TEST(ChampsFlux, FieldsAreBigEndianInTheirFileOrder) {
  Rect r{1, 2, 3, 4};  // top, left, bottom, right
  LongRect lr{1, 2, 3, 4};
  struct Case {
    const char* what;
    std::function<void()> write;
    Bytes bytes;
  } cases[] = {
      {"short", [] { WriteShort(0x1234); }, {0x12, 0x34}},
      {"long", [] { WriteLong(-2); }, {0xFF, 0xFF, 0xFF, 0xFE}},
      {"little-endian short", [] { WriteShortLE(0x1234); }, {0x34, 0x12}},
      {"real", [] { WriteFloat(1.0f); }, {0x3F, 0x80, 0x00, 0x00}},
      {"rect", [&] { WriteRect(&r); }, {0, 2, 0, 1, 0, 4, 0, 3}},
      {"long rect", [&] { WriteRectLong(&lr); }, {0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 4}},
      {"short string", [] { WriteString("ab"); }, {2, 'a', 'b'}},
      {"raw text", [] { WriteTexteBrut("ab"); }, {'a', 'b', 0}},
      {"no collection", [] { WriteCollection(nullptr); }, {0, 0, 0, 0}},
      {"zeros", [] { WriteZerosCourt(3); }, {0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Written(c.write), c.bytes) << c.what;

  Rect back{};
  LongRect lback{};
  Read(Written([&] { WriteRect(&r); }), [&] { ReadRect(&back); });
  EXPECT_EQ(std::memcmp(&back, &r, sizeof r), 0);
  Read(Written([&] { WriteRectLong(&lr); }), [&] { ReadRectLong(&lback); });
  EXPECT_EQ(std::memcmp(&lback, &lr, sizeof lr), 0);
  Read({0xFF, 0xFE, 0x3F, 0x80, 0, 0, 0x34, 0x12}, [] {
    EXPECT_EQ(static_cast<uint16_t>(ReadShort()), 65534);
    EXPECT_EQ(ReadFloat(), 1.0f);
    EXPECT_EQ(ReadShortLE(), 0x1234);
    EXPECT_EQ(ReadLong(), -1);  // past the end: 0xFF bits
  });
}

TEST(ChampsFlux, StringsTakeTheShortOrTheLongLength) {
  Bytes b254 = Written([] { WriteString(std::string(254, 'x').c_str()); });
  EXPECT_EQ(b254.size(), 255u);
  EXPECT_EQ(b254[0], 254);
  Bytes b255 = Written([] { WriteString(std::string(255, 'y').c_str()); });
  ASSERT_EQ(b255.size(), 258u);
  EXPECT_EQ(Bytes(b255.begin(), b255.begin() + 4), (Bytes{0xFF, 0x00, 0xFF, 'y'}));

  char buffer[300];
  Read(b255, [&] { EXPECT_TRUE(ReadString(buffer, sizeof buffer)); });
  EXPECT_EQ(std::string(buffer), std::string(255, 'y'));

  // A string that cannot be held is cut to what the field can hold, and refused.
  std::string huge(40000, 'z');
  Bytes cut;
  cut = Written([&] { EXPECT_FALSE(WriteString(huge.c_str())); });
  EXPECT_EQ(cut.size(), 3u + 32767u);
  EXPECT_EQ(Bytes(cut.begin(), cut.begin() + 3), (Bytes{0xFF, 0x7F, 0xFF}));
}

TEST(ChampsFlux, StringReadingRules) {
  char buffer[32];
  // A long length of 0x8000 or more, or the end of data, fails with an empty string.
  Read({0xFF, 0x80, 0x00, 'a'}, [&] { EXPECT_FALSE(ReadString(buffer, sizeof buffer)); });
  EXPECT_STREQ(buffer, "");
  Read({}, [&] { EXPECT_FALSE(ReadString(buffer, sizeof buffer)); });

  // 40 bytes into 32: 31 kept, 9 passed over, the next field read right.
  Bytes forty = Written([] {
    WriteString(std::string(40, 'q').c_str());
    WriteShort(0x0102);
  });
  Read(forty, [&] {
    EXPECT_TRUE(ReadString(buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), std::string(31, 'q'));
    EXPECT_EQ(ReadShort(), 0x0102);
  });

  // Bytes 1-8 in strings of files before 0x920 are dropped.
  struct Version {
    int32_t version;
    const char* text;
  } versions[] = {{0x91F, "ab"}, {0x920, "a\x05" "b"}};
  for (const Version& v : versions) {
    int32_t before = SetReadVersion(v.version);
    Read({3, 'a', 5, 'b'}, [&] { EXPECT_TRUE(ReadString(buffer, sizeof buffer)); });
    SetReadVersion(before);
    EXPECT_STREQ(buffer, v.text) << v.version;
  }

  char zero[4];
  int32_t p = Read({'a', 'b', 0, 'c'}, [&] { ReadChaineZero(zero, sizeof zero); });
  EXPECT_STREQ(zero, "ab");
  EXPECT_EQ(p, 3);
}

TEST(ChampsFlux, VersionsAndStatus) {
  int32_t start = SetReadVersion(0);
  EXPECT_EQ(SetReadVersion(0x800), 0x9960);
  EXPECT_EQ(GetReadVersion(), 0x800);
  SetReadVersion(start);
  EXPECT_EQ(SetWriteVersion(0), GetWriteVersion());

  SetStatutConversion(0);
  SetStatutConversion(2);
  SetStatutConversion(1);
  EXPECT_EQ(GetStatutConversion(), 2);
  SetStatutConversion(0);
  VerifieConversionTexte("plain", 0);
  EXPECT_EQ(GetStatutConversion(), 0);
  // A lyric line's styled text: the flag byte 0x84 of its style block is no character.
  VerifieConversionTexte("\x01" "A1\x03" "1\x03\x84" "12.000\x03\x02la li lo ", 0);
  EXPECT_EQ(GetStatutConversion(), 0);
  VerifieConversionTexte("\xC3", 0);  // not UTF-8: the interface cannot show it
  EXPECT_EQ(GetStatutConversion(), 1);  // the toolkit works in UTF-16 mode
  SetStatutConversion(0);
  VerifieConversionTexte("\x01" "A1\x03\x02la \xC3", 0);
  EXPECT_EQ(GetStatutConversion(), 1);
  SetStatutConversion(0);
}

TEST(ChampsFlux, CollectionsRoundTrip) {
  Collection c = NewCollection();
  AddCollectionItem(c, FourCC("abcd"), 7, 3, "xyz");
  AddCollectionItem(c, FourCC("efgh"), -1, 0, nullptr);
  Bytes bytes = Written([&] { EXPECT_TRUE(WriteCollection(c)); });
  EXPECT_EQ(bytes.size(), 4u + 16 + 3 + 16);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes{0, 0, 0, 2, 'a', 'b', 'c', 'd'}));
  Collection back = nullptr;
  Read(bytes, [&] { back = ReadCollection(); });
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(CountCollectionItems(back), 2);
  char data[4] = {};
  int32_t size = 4;
  EXPECT_EQ(GetCollectionItem(back, FourCC("abcd"), 7, &size, data), noErr);
  EXPECT_EQ(size, 3);
  EXPECT_STREQ(data, "xyz");
  DisposeCollection(back);
  DisposeCollection(c);

  Read({0, 0, 0, 0}, [&] { EXPECT_EQ(ReadCollection(), nullptr); });
  // A count or size past the data is damage: the block is refused whole.
  Bytes damaged = bytes;
  damaged[3] = 0x7F;
  damaged[4 + 8 + 3] = 0x70;
  Read(damaged, [&] { back = ReadCollection(); });
  EXPECT_EQ(back, nullptr);
  // The first item whole, the second cut short: neither is kept.
  Bytes cut(bytes.begin(), bytes.end() - 4);
  cut[3] = 3;
  Read(cut, [&] { back = ReadCollection(); });
  EXPECT_EQ(back, nullptr);
}

TEST(ChampsFlux, StyledStringsAreRewrittenForTheirVersion) {
  FontEntry sans{5, "Sans", 0};
  AddFontEntry(&sans);
  // One style with a line spacing of 50: writing drops the spacing field.
  const char styled[] = "\x01" "A1\x03" "1\x03" "\xC5" "12.000\x03" "14.000\x03" "11.000\x03" "Sans\x03" "50.000\x03"
                        "0\x03" "0\x03" "2\x03" "-1\x03" "\x02" "Hi";  // end marker corrected to 3
  Bytes bytes = Written([&] { EXPECT_TRUE(WriteString(styled)); });
  ASSERT_GE(bytes.size(), 3u);
  EXPECT_EQ(bytes[0], 0xFF);  // always the long form
  std::string written(bytes.begin() + 3, bytes.end());
  EXPECT_EQ(written, "\x01" "A1\x03" "1\x03" "\x85" "12.000\x03" "14.000\x03" "11.000\x03" "Sans\x03"
                     "0\x03" "0\x03" "3\x03" "-1\x03" "\x02" "Hi");

  char buffer[200];
  Read(bytes, [&] { EXPECT_TRUE(ReadStringNormalisee(buffer, sizeof buffer)); });
  EXPECT_EQ(std::string(buffer), written);

  // Before 0x920 a text is 8-bit and comes back as UTF-8.
  int32_t before = SetReadVersion(0x900);
  Read({2, 'a', 0x8E}, [&] { EXPECT_TRUE(ReadStringNormalisee(buffer, sizeof buffer)); });
  SetReadVersion(before);
  EXPECT_STREQ(buffer, "a\xC3\xA9");
  DisposeFontTable();
}

TEST(ChampsFlux, SmallFields) {
  uint8_t flags[3] = {0xF0, 0xFF, 0};
  Read({0xAF}, [&] { ReadOctetDrapeaux(flags); });  // bits 0-1 and 3 -> 0-2, bit 2 -> bit 1, 4-7 -> third
  EXPECT_EQ(flags[0], 0xF7);
  EXPECT_EQ(flags[1], 0xFF);
  EXPECT_EQ(flags[2], 0x0A);
  EXPECT_EQ(GetVersionApplicationCode(), 0x100);
  EXPECT_EQ(NombreEntreesListePref(), 9);
  int32_t a = 1, b = 2;
  EchangeLong(&a, &b);
  EXPECT_EQ(a, 2);
  Read({1, 2, 3, 4, 5}, [] {
    ReadCar();
    MemorisePos();
    SkipBytes(3);
    EXPECT_EQ(ReadCar(), 5);
    RevientPos();
    EXPECT_EQ(ReadCar(), 2);
  });
}

}  // namespace
