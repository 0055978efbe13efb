// The TrueType reader and the outline conversion on fonts assembled table by table.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "formats/fonts/TrueType.h"
#include "support/TempFolder.h"
#include "tests/formats/fonts/FontBuilder.h"

namespace {

using fonttest::Bytes;
using fonttest::Pt;

// Builds fonts in memory, opens them through the reader and compares names, glyph lookups, outline
// steps and error codes with expected values. The outline hooks and the text sink both append to
// gSteps, so one string shows drawing steps and text in the order they came. SetUp installs the
// hooks, Open sets the sink and reads the tables, and Convert then runs one glyph; a glyph cannot
// be converted before Open has filled font_. Tests that go through several fonts close each one
// and reset font_ before the next Open.
std::string gSteps;

void Num(double v) {
  char t[32];
  // %g keeps six significant digits and drops trailing zeros, so 250/3 is written 83.3333 and 50
  // stays 50.
  snprintf(t, sizeof t, " %g", v);
  gSteps += t;
}
void RecordMove(TTFont*, double x, double y) { gSteps += "M", Num(x), Num(y), gSteps += ";"; }
void RecordLine(TTFont*, double x, double y) { gSteps += "L", Num(x), Num(y), gSteps += ";"; }
void RecordCurve(TTFont*, double a, double b, double c, double d, double e, double f) {
  gSteps += "C", Num(a), Num(b), Num(c), Num(d), Num(e), Num(f), gSteps += ";";
}
// Coordinates pass through unscaled, so the expected steps can be written in font units.
int32_t Unscaled(TTFont*, int16_t v) { return v; }
void RecordText(void*, const char* text) { gSteps += text; }

class TrueTypeReader : public ::testing::Test {
 protected:
  void SetUp() override {
    gSteps.clear();
    TTSetOutlineHooks({Unscaled, RecordMove, RecordLine, RecordCurve});
  }
  // Tests that close the font themselves set font_ to null, so that it is not closed a second time
  // here.
  void TearDown() override { TTCloseFont(font_); }

  // Opens the font and reads its tables; the reader's result.
  int32_t Open(const fonttest::Font& f, bool outline = false) {
    const std::string path = fonttest::Write(dir_.File("f.ttf"), f.Build());
    EXPECT_EQ(TTOpenFont(path.c_str(), &font_), 0);
    // The sink belongs to the opened font, so it has to be set again after each open and before a
    // glyph is converted.
    TTSetTextSink(font_, RecordText, nullptr);
    return TTReadFontInfo(font_, outline, &info_);
  }
  // The glyph's steps and text, or "error N".
  std::string Convert(uint16_t glyph, int32_t* advance = nullptr) {
    // Emptied first, so the result holds the steps of this glyph alone.
    gSteps.clear();
    // The set is zeroed for each call, so nothing written there by one conversion reaches the
    // next.
    uint8_t set[8192] = {};
    const int32_t r = TTConvertGlyph(font_, glyph, set, advance, nullptr);
    return r == 0 ? gSteps : "error " + std::to_string(r);
  }

  testsupport::TempFolder dir_;
  TTFont* font_ = nullptr;
  TTFontInfo info_{};
};

const Bytes kSquare = fonttest::SimpleGlyph({{{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}}});

TEST_F(TrueTypeReader, NamesByPlatform) {
  auto names = fonttest::PlainNames();
  names.push_back({0, 3, 1, "Unicode Family"});  // after the Macintosh record: wins
  names.push_back({3, 1, 4, "Windows Full"});    // after the Macintosh one: ignored
  ASSERT_EQ(Open(fonttest::MakeFont({kSquare}, {}, names), true), 0);
  EXPECT_STREQ(info_.familyName, "Unicode Family");
  EXPECT_STREQ(info_.fullName, "Test Sans Regular");
  // The name record says TestSans-Regular; the suffix comes from opening with outline set to true.
  EXPECT_STREQ(info_.postScriptName, "TestSans-Regular-Outline");
  EXPECT_EQ(info_.unitsPerEm, 1024);
  EXPECT_EQ(info_.ascent, 800);

  TTCloseFont(font_);
  font_ = nullptr;
  names = fonttest::PlainNames();
  // Index 3 is the record with id 5. Without it reading the font fails with 9, and the font
  // remembers that code.
  names.erase(names.begin() + 3);  // the version
  EXPECT_EQ(Open(fonttest::MakeFont({kSquare}, {}, names)), 9);
  EXPECT_EQ(TTGetLastError(font_), 9);
}

TEST_F(TrueTypeReader, GlyphMaps) {
  // 6 header bytes and 256 glyph bytes, all 1; clearing the first two makes the format 0. This map
  // would give glyph 1 for 0x41 and the format 6 map glyph 2, but the lookup must give 0, as
  // neither format is used.
  Bytes format0(262, 1);
  format0[0] = format0[1] = 0;
  const struct {
    const char* what;
    Bytes cmap;
    std::vector<std::pair<uint32_t, uint16_t>> lookups;  // code, glyph
  } cases[] = {
      {"format 0 and 6 alone", fonttest::CmapTable({{1, 0, format0}, {3, 1, {0, 6, 0, 12, 0, 0, 0, 0x41, 0, 1, 0, 2}}}),
       {{0x41, 0}, {0, 0}}},
      {"direct segment", fonttest::CmapTable({{3, 1, fonttest::Format4({{0x41, 0x43, -0x40, {}}})}}),
       {{0x41, 1}, {0x43, 3}, {0x44, 0}, {0x10000, 0}}},
      {"glyph array with a delta", fonttest::CmapTable({{3, 1, fonttest::Format4({{0x41, 0x42, 5, {10, 0}}})}}),
       {{0x41, 15}, {0x42, 0}}},
      {"symbol font in the private area",
       fonttest::CmapTable({{3, 0, fonttest::Format4({{0xF020, 0xF0FF, static_cast<int16_t>(1 - 0xF020), {}}})}}),
       {{0x41, 0x22}, {0xF041, 0x22}, {0x141, 0}}},
  };
  // With the glyph array, 0x41 gives 10 + 5 = 15, while the entry 0 for 0x42 stays 0 and gets no
  // delta. In the symbol font, 0x41 is looked up as 0xF041, and 0xF041 + 1 - 0xF020 = 0x22; 0x141
  // is not cut down to 0x41.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto f = fonttest::MakeFont({kSquare}, {});
    // Replacing the table before Open is enough, since Build works out offsets and lengths from
    // the tables as they are then.
    f.tables["cmap"] = c.cmap;
    ASSERT_EQ(Open(f), 0);
    uint16_t* map = GetGlyphMap(font_);
    ASSERT_NE(map, nullptr);
    for (const auto& [code, glyph] : c.lookups) EXPECT_EQ(TTGlyphForCode(code, map), glyph) << std::hex << code;
    TTDisposeGlyphMap(map);
    TTCloseFont(font_);
    font_ = nullptr;
  }
}

TEST_F(TrueTypeReader, OutlineSteps) {
  std::vector<Pt> ring;  // 26 on-curve points
  // The heights alternate between 0 and 10, so no two neighbouring points coincide.
  for (int i = 0; i < 26; ++i) ring.push_back({i * 10, (i % 2) * 10, true});
  std::vector<Pt> ring25(ring.begin(), ring.begin() + 25);
  // Glyph 2 starts at (0, 50), halfway between its first two points. The quadratic curve with
  // control (0, 100) and end (50, 100) becomes a cubic by going two thirds of the way to the
  // control point from either end: 50 + 2/3 x 50 = 83.3333 and 50 - 2/3 x 50 = 16.6667.
  const std::vector<Bytes> glyphs = {
      kSquare,
      {},  // empty
      fonttest::SimpleGlyph({{{0, 0, false}, {0, 100, false}, {100, 100, false}, {100, 0, false}}}),
      fonttest::SimpleGlyph({ring}),
      fonttest::SimpleGlyph({ring25}),
  };
  auto f = fonttest::MakeFont(glyphs, {});
  f.SetGlyphs(glyphs, {500, 700, 650});  // glyphs 3 and 4 take the last advance
  ASSERT_EQ(Open(f), 0);
  int32_t advance = 0;
  // An empty glyph still gets its advance and a zero box, but no steps and no fill.
  EXPECT_EQ(Convert(1, &advance), "700 0 0 0 0 0 _sc\n");
  EXPECT_EQ(advance, 700);
  EXPECT_EQ(Convert(0), "500 0 0 0 100 100 _sc\nM 0 0;L 0 100;L 100 100;L 100 0;_clf");
  // Off-curve only: curves between midpoints, the last closing through the midpoint of the
  // last and first points (100 0 and 0 0).
  EXPECT_EQ(Convert(2),
            "650 0 0 0 100 100 _sc\nM 0 50;C 0 83.3333 16.6667 100 50 100;C 83.3333 100 100 83.3333 100 50;"
            "C 100 16.6667 83.3333 0 50 0;C 16.6667 0 0 16.6667 0 50;_clf");
  // The ring of 26 points comes wrapped in braces and the one of 25 does not, so the two glyphs
  // pin both sides of the limit.
  const std::string wrapped = Convert(3, &advance);
  EXPECT_EQ(advance, 650);
  EXPECT_EQ(wrapped.substr(0, 4), "{650");
  EXPECT_EQ(wrapped.substr(wrapped.size() - 7), "_clf}_e");
  EXPECT_EQ(Convert(4).find('{'), std::string::npos);
}

TEST_F(TrueTypeReader, InnerContourFollowsItsOuter) {
  // Outer squares are clockwise (negative area), the hole of the second one counter-clockwise.
  const Bytes glyph = fonttest::SimpleGlyph({
      {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}},
      {{200, 0, true}, {200, 100, true}, {300, 100, true}, {300, 0, true}},
      {{400, 0, true}, {400, 100, true}, {500, 100, true}, {500, 0, true}},
      {{220, 20, true}, {280, 20, true}, {280, 80, true}, {220, 80, true}},
  });
  ASSERT_EQ(Open(fonttest::MakeFont({glyph}, {})), 0);
  std::string order;
  const std::string steps = Convert(0);
  // Each move reads "M x y;". Skipping two characters and stopping at the next space leaves x,
  // which is different for each of the four contours.
  for (size_t at = steps.find('M'); at != std::string::npos; at = steps.find('M', at + 1))
    order += steps.substr(at + 2, steps.find(' ', at + 2) - at - 2) + ",";
  EXPECT_EQ(order, "0,200,220,400,");
}

// Each damaged table stops the call with error 7 (16 for the flags), never a read outside it.
TEST_F(TrueTypeReader, DamagedTablesFailWithTheirCode) {
  // Each case starts from a fresh sound font, so it holds one kind of damage only. The segment
  // maps 0x41 to glyph 0.
  auto base = [] { return fonttest::MakeFont({kSquare}, {{0x41, 0x41, -0x41, {}}}); };
  Bytes repeat = fonttest::SimpleGlyph({{{0, 0, true}, {0, 100, true}, {100, 100, true}}});
  // The flags start at byte 14, after 10 header bytes, one 2-byte contour end and the 2-byte
  // instruction length. Bit 8 repeats the flag 5 more times, which makes 6 flags for 3 points.
  repeat[14] = 1 | 8, repeat[15] = 5;  // a repeat of 5 in a 3-point glyph
  struct Case {
    const char* what;
    fonttest::Font font;
    // The expected results of Open and Convert, then the map's error. In atGlyph, 0 means that the
    // conversion works and -1 that it is not tried; mapError 0 leaves the map unchecked.
    int32_t atInfo, atGlyph, mapError;
  };
  std::vector<Case> cases;
  auto add = [&](const char* what, auto edit, int32_t atInfo, int32_t atGlyph, int32_t mapError = 0) {
    fonttest::Font f = base();
    edit(f);
    cases.push_back({what, f, atInfo, atGlyph, mapError});
  };
  // The storage offset changes from 66 to 240, while the table is 126 bytes long.
  add("name storage past the table", [](fonttest::Font& f) { f.tables["name"][5] = 0xF0; }, 7, -1);
  add("hhea cut short", [](fonttest::Font& f) { f.tables["hhea"].resize(20); }, 7, -1);
  // Byte 10 belongs to the subtable's 32-bit offset, which grows from 12 to 0x7F0C. Reading the
  // font still works; the error shows only when the map is asked for.
  add("cmap subtable past the table", [](fonttest::Font& f) { f.tables["cmap"][10] = 0x7F; }, 0, 0, 7);
  add("idRangeOffset past the table", [](fonttest::Font& f) {
    f.tables["cmap"] = fonttest::CmapTable({{3, 1, fonttest::Format4({{0x41, 0x42, 0, {3}}})}});
    Bytes& c = f.tables["cmap"];
    // The last 6 bytes are two range offsets and one glyph. This changes the first offset from 4
    // to 0x4004.
    c[c.size() - 6] = 0x40;  // the segment's range offset
  }, 0, 0, 7);
  // The second loca entry, where glyph 0 ends, becomes 255, but glyf has 34 bytes.
  add("loca past glyf", [](fonttest::Font& f) { f.tables["loca"][7] = 0xFF; }, 0, 7);
  add("hmtx empty", [](fonttest::Font& f) { f.tables["hmtx"].clear(); }, 0, 7);
  // The instruction length becomes 0x7F00, far more than the glyph holds.
  add("instructions past the glyph", [](fonttest::Font& f) { f.tables["glyf"][12] = 0x7F; }, 0, 7);
  add("contour ends going back", [](fonttest::Font& f) {
    f.SetGlyphs({fonttest::SimpleGlyph({{{0, 0, true}, {9, 9, true}}, {{5, 5, true}}})}, {600});
    f.tables["glyf"][13] = 0;  // the second contour ends at point 0
  }, 0, 7);
  add("flag repeat past the points", [&](fonttest::Font& f) { f.SetGlyphs({repeat}, {600}); }, 0, 16);
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Open(c.font), c.atInfo);
    if (c.atGlyph > 0) {
      EXPECT_EQ(Convert(0), "error " + std::to_string(c.atGlyph));
    } else if (c.atGlyph == 0) {
      EXPECT_EQ(Convert(0).find("error"), std::string::npos);
    }
    uint16_t* map = GetGlyphMap(font_);
    if (c.mapError) {
      EXPECT_EQ(TTGlyphForCode(0x41, map), 0);
      // A damaged map makes the lookup give 0, just like an unmapped code, so only the font's last
      // error tells the two apart.
      EXPECT_EQ(TTGetLastError(font_), c.mapError);
    }
    TTDisposeGlyphMap(map);
    TTCloseFont(font_);
    font_ = nullptr;
  }
  // A file shorter than its directory does not open.
  Bytes cut = base().Build();
  // The font has 8 tables, so its directory needs 12 + 8 x 16 = 140 bytes.
  cut.resize(40);
  TTFont* f = nullptr;
  EXPECT_EQ(TTOpenFont(fonttest::Write(dir_.File("cut.ttf"), cut).c_str(), &f), 7);
  EXPECT_EQ(f, nullptr);
  // A file that cannot be found gives 4, apart from the 7 of a damaged one.
  EXPECT_EQ(TTOpenFont(dir_.File("missing.ttf").c_str(), &f), 4);
}

}  // namespace
