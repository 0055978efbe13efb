// SVG font documents made from TrueType files: installed fonts, a symbol font written by
// fontTools at test time, and fonts assembled table by table; xmllint reads every document.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <string>

#include "formats/fonts/SVGFonts.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "tests/formats/fonts/FontBuilder.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

namespace fs = std::filesystem;

// Converts TrueType files to SVG font documents and checks the text, its XML form and the cache
// files left behind. Convert turns a font path into the document or an error text, which
// ExpectWellFormed, Count and plain searches then examine. Source fonts lie in a temporary folder
// of the test or are installed ones, while the converted documents land in the folder named by
// GetSVGFontFolder. That folder and the header check are state outside the fixture, so tests that
// change them put them back or clear up.
const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kLiberation = "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf";

class SVGFonts : public ::testing::Test {
 protected:
  // The document of the font, or "result N".
  std::string Convert(const std::string& path) {
    // The handle starts empty and the converter fills it. Its size gives the length of the text,
    // so the copy needs no ending zero, and it must be made before the handle is disposed of.
    Handle h = IxelNewHandle(0, FourCC("test"));
    const int32_t r = TrueTypeToSVGFont(path.c_str(), h);
    std::string text(*h, *h + IxelGetHandleSize(h));
    IxelDisposeHandle(h);
    return r == 0 ? text : "result " + std::to_string(r);
  }
  // xmllint's verdict on the text, written to a file.
  void ExpectWellFormed(const std::string& text) {
    const std::string path = dir.File("doc.svg");
    ASSERT_TRUE(testsupport::WriteFile(path, testsupport::Bytes(text.begin(), text.end())));
    const int status = testsupport::RunProgram({"xmllint", "--noout", "--nonet", path}, "", dir.File("lint.txt"));
    // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
    ASSERT_NE(status, 127) << "xmllint is not installed";
    EXPECT_EQ(status, 0) << testsupport::ReadFileText(dir.File("lint.txt"));
  }
  size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    // The search resumes one character after the last match, so overlapping matches count too:
    // "aa" is found twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  testsupport::TempFolder dir;
};

TEST_F(SVGFonts, InstalledFontsConvertAndComeFromTheCacheTheSecondTime) {
  for (const char* font : {kDejaVu, kLiberation}) {
    SCOPED_TRACE(font);
    // The skip leaves the whole test, not just this turn of the loop, so one missing font also
    // drops the cache checks below.
    if (!fs::exists(font)) GTEST_SKIP() << font << " is not installed";
    const std::string text = Convert(font);
    // rfind with position 0 can match only at the very start. A failed conversion shows its
    // "result N" text here.
    ASSERT_EQ(text.rfind("<?xml", 0), 0u) << text.substr(0, 40);
    ExpectWellFormed(text);
    EXPECT_NE(text.find("<glyph  glyph-name=\"A\" unicode=\"&#x41;\" horiz-adv-x=\""), std::string::npos);
    // A composite glyph (A with diaeresis) has its outlines.
    EXPECT_TRUE(std::regex_search(text, std::regex("unicode=\"&#xC4;\" horiz-adv-x=\"[0-9]+\"\nd=\"M")));
    // The space has no path.
    EXPECT_TRUE(std::regex_search(text, std::regex("glyph-name=\"space\" unicode=\"&#x20;\" horiz-adv-x=\"[0-9]+\" />")));
  }
  const char* folder = GetSVGFontFolder();
  ASSERT_NE(folder, nullptr);
  struct stat st {};
  ASSERT_EQ(stat(folder, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The cache name is the font's file name without its extension, followed by _1.1.svg.
  const std::string cache = std::string(folder) + "/DejaVuSans_1.1.svg";
  ASSERT_TRUE(fs::exists(cache));
  // The second call reads the cache and does not parse the font.
  ASSERT_TRUE(testsupport::WriteFile(cache, testsupport::Bytes{'m', 'a', 'r', 'k'}));
  // Only a call that returns the cached file as it stands can give "mark"; a fresh conversion
  // would give a document again.
  EXPECT_EQ(Convert(kDejaVu), "mark");
}

// A symbol font: glyphs at U+F020 to U+F0FF in a (3,0) map, made with fontTools.
TEST_F(SVGFonts, SymbolFontFromFontTools) {
  const std::string script = dir.File("make.py"), font = dir.File("Symbolic.ttf");
  // The script makes .notdef and 224 glyphs, g20 to gFF. Only .notdef and g20 stay without an
  // outline; the rest share one rectangle. The sole map has platform 3 and encoding 0, so a lookup
  // of plain 0x41 finds nothing unless it is moved to 0xF041.
  const std::string source = R"(import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable
codes = range(0x20, 0x100)
names = ['.notdef'] + ['g%02X' % c for c in codes]
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(names)
fb.setupCharacterMap({})
sub = CmapSubtable.newSubtable(4)
sub.platformID, sub.platEncID, sub.language = 3, 0, 0
sub.cmap = {0xF000 + c: 'g%02X' % c for c in codes}
fb.font['cmap'].tables = [sub]
glyphs = {}
for n in names:
    pen = TTGlyphPen(None)
    if n not in ('.notdef', 'g20'):
        pen.moveTo((100, 0)); pen.lineTo((100, 700)); pen.lineTo((500, 700)); pen.lineTo((500, 0)); pen.closePath()
    glyphs[n] = pen.glyph()
fb.setupGlyf(glyphs)
fb.setupHorizontalMetrics({n: (600, 0) for n in names})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Symbolic', 'styleName': 'Regular', 'psName': 'Symbolic-Regular',
                   'fullName': 'Symbolic Regular', 'version': 'Version 1.0'})
fb.setupOS2()
fb.setupPost()
fb.save(sys.argv[1])
)";
  ASSERT_TRUE(testsupport::WriteFile(script, testsupport::Bytes(source.begin(), source.end())));
  // Debian's python3, which python3-fonttools serves.
  const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  const int status = testsupport::RunProgram({python, script, font}, "", dir.File("py.txt"));
  // Any status but 0 skips the test, with the script's output as the reason.
  if (status != 0) GTEST_SKIP() << "python3-fonttools: " << testsupport::ReadFileText(dir.File("py.txt"));
  const std::string text = Convert(font);
  // The codes 0x20 to 0xFF are 224, and each glyph is listed twice, for example at U+0041 and
  // U+F041, which makes 448 elements.
  ExpectWellFormed(text);
  // Codes 32 to 255 reach their glyphs through the private area, and the area's own codes.
  EXPECT_EQ(Count(text, "<glyph "), 2u * 224);
  // The font calls this glyph g41, yet the document says A, so the name follows the code and not
  // the font.
  EXPECT_NE(text.find("glyph-name=\"A\" unicode=\"&#x41;\" horiz-adv-x=\"600\"\nd=\"M100 0L100 700L500 700L500 0 z\""),
            std::string::npos);
  EXPECT_NE(text.find("unicode=\"&#xF041;\""), std::string::npos);
  EXPECT_NE(text.find("units-per-em=\"1000\""), std::string::npos);
  // The range runs from the lowest code listed to the highest, across the gap between U+00FF and
  // U+F020.
  EXPECT_NE(text.find("unicode-range=\"U+0020-F0FF\""), std::string::npos);
}

TEST_F(SVGFonts, AssembledFontsShowTheDocumentsForm) {
  using fonttest::Pt;
  const auto square = [](int x) {
    return std::vector<Pt>{{x, 0, true}, {x, 100, true}, {x + 100, 100, true}, {x + 100, 0, true}};
  };
  const fonttest::Bytes twoContours = fonttest::SimpleGlyph({square(0), square(200)});
  const std::string family(1500, 'F');
  // The name carries the characters XML must escape and a control character, 0x01, which XML 1.0
  // forbids. The document is expected to escape the former and drop the latter.
  auto names = fonttest::PlainNames(family + " <&\x01\">");
  // The deltas are chosen to reach the wanted glyph: 0x20 + (2 - 0x20) = 2, the empty space glyph,
  // and 0x41 + (1 - 0x41) = 1, the two squares.
  fonttest::Font f = fonttest::MakeFont({{}, twoContours, {}}, {{0x20, 0x20, 2 - 0x20, {}}, {0x41, 0x41, 1 - 0x41, {}}}, names);
  const std::string text = Convert(fonttest::Write(dir.File("Assembled"), f.Build()));
  ExpectWellFormed(text);
  EXPECT_NE(text.find("d=\"M0 0L0 100L100 100L100 0 z M200 0L200 100L300 100L300 0 z\""), std::string::npos) << text;
  EXPECT_NE(text.find("glyph-name=\"space\" unicode=\"&#x20;\" horiz-adv-x=\"600\" />"), std::string::npos);
  EXPECT_NE(text.find("font-family=\"" + family + " &lt;&amp;&quot;&gt;\""), std::string::npos);
  EXPECT_NE(text.find("unicode-range=\"U+0020-0041\""), std::string::npos);
  // A font file without an extension keeps its whole name in the cache.
  EXPECT_TRUE(fs::exists(std::string(GetSVGFontFolder()) + "/Assembled_1.1.svg"));

  // No code from 32 up: no glyph, and the empty range.
  f = fonttest::MakeFont({{}, twoContours}, {{0x10, 0x10, 1 - 0x10, {}}});
  // Code 0x10 does have a glyph with an outline, but it lies below 32 and is left out. The
  // document must still be well formed.
  const std::string none = Convert(fonttest::Write(dir.File("None.ttf"), f.Build()));
  ExpectWellFormed(none);
  EXPECT_EQ(Count(none, "<glyph "), 0u);
  EXPECT_NE(none.find("unicode-range=\"U+FFFF-0000\""), std::string::npos);
  EXPECT_TRUE(fs::exists(std::string(GetSVGFontFolder()) + "/None_1.1.svg"));
}

TEST_F(SVGFonts, HeaderCheckRefusesAnImplausibleTableCount) {
  fonttest::Font f = fonttest::MakeFont({{}}, {});
  // Build fills the directory up to 300 entries with empty tables, so the file stays readable and
  // only the count is odd. That lets the same file convert once the check is off.
  f.claimedTables = 300;
  const std::string path = fonttest::Write(dir.File("Many.ttf"), f.Build());
  EXPECT_EQ(Convert(path), "result 2");
  SetSVGFontHeaderCheck(0);
  EXPECT_EQ(Convert(path).rfind("<?xml", 0), 0u);
  // The switch outlives the test, so it is set again for the tests that follow.
  SetSVGFontHeaderCheck(1);
  EXPECT_EQ(Convert(dir.File("missing.ttf")), "result 2");
}

TEST_F(SVGFonts, CacheDeletesOnlyItsOwnFiles) {
  fonttest::Font f = fonttest::MakeFont({{}}, {});
  Convert(fonttest::Write(dir.File("Own.ttf"), f.Build()));
  const std::string folder = GetSVGFontFolder();
  const std::string own = folder + "/Own_1.1.svg", foreign = folder + "/Foreign_1.1.svg";
  ASSERT_TRUE(fs::exists(own));
  // The foreign file has the same ending as the cache's own, so a deletion that went by name would
  // take it too.
  ASSERT_TRUE(testsupport::WriteFile(foreign, testsupport::Bytes{'x'}));
  // A name taken in the folder gets a number; the file is the cache's own.
  char path[1024];
  // The function returns an open file, which the caller closes, and writes the path it really used
  // to the buffer. The number goes before the _1.1.svg ending.
  FILE* taken = CreateSVGFontFolderFile("Own_1.1.svg", path, sizeof path);
  ASSERT_NE(taken, nullptr);
  fclose(taken);
  EXPECT_EQ(std::string(path), folder + "/Own-1_1.1.svg");
  DeleteSVGFontCache();
  EXPECT_FALSE(fs::exists(own));
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(fs::exists(foreign));
  // The foreign file survived the deletion on purpose, so the folder is removed here with what is
  // left in it.
  fs::remove_all(folder);
}

}  // namespace
