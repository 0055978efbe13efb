// Graph pens, colours, shapes and pixel copies through real script text on offscreen ports: the
// pattern strings, the line caps, the colour strings and components, filled shapes read back
// pixel by pixel and a scaled copy between two surfaces.
#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "script/objects/GraphMethods.h"
#include "script/objects/ScriptTypes.h"
#include "support/CaptureMidi.h"
#include "support/FilesAndPrograms.h"
#include "tests/script/objects/ShownScoreFixture.h"
#include "support/ScriptRun.h"
#include "support/TempFolder.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRaster.h"

namespace {

// Runs Graph scripts on a 200 by 100 offscreen port made the current one. The script state lasts
// for the whole test, so globals, pen and colours set by one call of Values are still there in the
// next.
class GraphPens : public ::testing::Test {
 protected:
  void SetUp() override {
    IxelInitGraphics(nullptr, 0);
    // Kept so that TearDown can restore the port that was current before the test.
    MacGetPort(&before);
    port = NewOffscreenPort(200, 100, 32, 1);
    ASSERT_NE(port, nullptr);
    SetPort(port);
    state = NewScriptState(true, false);
    ASSERT_NE(state, nullptr);
    // Gives each test a white surface and a normal pen to start from; the pixel checks read FFFFFF
    // where nothing was drawn.
    Values("Graph.PenNormal() Graph.EraseRect(0, 0, 200, 100)");
  }
  // The script state closes while the ports still exist, and the former port becomes current
  // before the test's own are disposed of, so the current port is not left pointing at a disposed
  // one. The null checks cover a SetUp that stopped halfway.
  void TearDown() override {
    if (state != nullptr) CloseScriptState(state);
    SetPort(before);
    if (other != nullptr) DisposeOffscreenPort(other);
    if (port != nullptr) DisposeOffscreenPort(port);
  }
  // Returns the script's results as text. An error is reported with the script but does not stop
  // the test, so scripts that are meant to fail go through RunTestScript directly.
  std::vector<std::string> Values(const std::string& text) {
    const ScriptRunResult r = RunTestScript(text, state);
    EXPECT_EQ(r.code, 0) << text << "\n" << r.error;
    return r.values;
  }
  GrafPtr before = nullptr;
  PortRecord* port = nullptr;
  // A second surface for the tests that need one; storing it here leaves its disposal to TearDown.
  PortRecord* other = nullptr;
  ScriptState* state = nullptr;
};

// Digits fill the bytes from the high end: 0xF gives F0, and the ninth bit of a 0b string is the
// top bit of the second byte, 80. Spaces are skipped, digits past eight bytes are dropped, and a
// text without a known prefix gives zeros.
TEST(GraphPatterns, PatternStringsFillTheirBytes) {
  struct Case {
    const char* text;
    uint8_t bytes[8];
  } cases[] = {
      {"0xAA55AA55AA55AA55", {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}},
      {"0xF", {0xF0, 0, 0, 0, 0, 0, 0, 0}},
      {"0x1 2 3 4", {0x12, 0x34, 0, 0, 0, 0, 0, 0}},
      {"0b1010", {0xA0, 0, 0, 0, 0, 0, 0, 0}},
      {"0b11111111 1", {0xFF, 0x80, 0, 0, 0, 0, 0, 0}},
      {"0xFFFFFFFFFFFFFFFFFF", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"red", {0, 0, 0, 0, 0, 0, 0, 0}},
      {"0z12", {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    uint8_t out[8];
    // The filler is neither 0 nor a value in the table, so a byte that the parser failed to write
    // would show up, even where zero is expected.
    std::memset(out, 0x5A, sizeof out);
    ParsePatternString(c.text, out);
    EXPECT_EQ(std::memcmp(out, c.bytes, 8), 0) << c.text;
  }
}

TEST_F(GraphPens, NamedPatternsCapsAndPenSize) {
  Values("Graph.PenPat('LTGRAY')");
  uint8_t named[8];
  // The bytes are copied out first because the direct call below overwrites the same port field.
  std::memcpy(named, port->pnPat, 8);
  PenPatLtGray();
  EXPECT_EQ(std::memcmp(named, port->pnPat, 8), 0) << "names are compared without case";
  // An unknown name is no error: it sets a pattern of zeros.
  Values("Graph.PenPat('red')");
  EXPECT_EQ(std::memcmp(port->pnPat, "\0\0\0\0\0\0\0\0", 8), 0);
  // A cap of 7 is cut to 3. The pen size keeps its fraction, while the pen position is rounded,
  // 10.5 reading back as 11.
  EXPECT_EQ(Values("Graph.LineCap(7) local a = Graph.GetLineCap() Graph.LineCap(1) local b = Graph.GetLineCap() "
                   "Graph.LineCap(0) Graph.PenSize(2.5, 3) local w, h = Graph.GetPenSize() "
                   "Graph.MoveTo(10.5, 20) local x, y = Graph.GetPen() return a, b, Graph.GetLineCap(), w, h, x, y"),
            (std::vector<std::string>{"3", "1", "0", "2.5", "3", "11", "20"}));
  // The port numbers its caps differently from the script: the last LineCap(0) reads back as 0 in
  // the script but is held as 1 here.
  EXPECT_EQ(port->lineCap, 1);
}

TEST_F(GraphPens, ColourStringsAndComponents) {
  // Eight digits carry the alpha last, so 40 gives 64. Three digits are doubled, F becoming 255,
  // and leave the alpha nil. Two components are too few for ComponentsToRGB, which then returns no
  // value at all, hence the count by select.
  EXPECT_EQ(Values("local r, g, b, a = Graph.RGBToComponents('#80FF0040') local x, y, z, w = Graph.RGBToComponents('F00') "
                   "return r, g, b, a, x, y, z, tostring(w), Graph.ComponentsToRGB(255, 128, 0), "
                   "Graph.ComponentsToRGB(1, 2, 3, 4), select('#', Graph.ComponentsToRGB(255, 128))"),
            (std::vector<std::string>{"128", "255", "0", "64", "255", "0", "0", "nil", "FF8000", "01020304", "0"}));
  char first[8];
  PaletteIndexToHexString(1, first);
  // Index 300 is out of range and reads as entry 1. The script's string has no leading '#', so one
  // is skipped in the expected text if present.
  EXPECT_EQ(Values("return Graph.IndexToRGB(300), Graph.IndexToRGB(1)"),
            (std::vector<std::string>{std::string(first[0] == '#' ? first + 1 : first), std::string(first[0] == '#' ? first + 1 : first)}));
  // Setting a colour treats index 300 the same way, and the second argument goes to the port as
  // its alpha.
  Values("Graph.ForeColor(300, 128)");
  RGBColor entry{};
  GetPaletteColor(1, &entry);
  EXPECT_EQ(port->foreColor.red, entry.red);
  EXPECT_EQ(port->foreColor.blue, entry.blue);
  EXPECT_EQ(port->foreAlpha, 128);
}

// The oval's box is 100 to 200 by 0 to 100, so (101, 2) lies in the box but outside the curve and
// stays white. The cubic's middle is at (5 + 3 * 85 + 3 * 85 + 5) / 8 = 65 down and 50 across,
// hence the black pixel at (50, 65). The CurveTo with five numbers must merely raise no error.
TEST_F(GraphPens, ShapesFillTheirPixels) {
  EXPECT_EQ(Values("Graph.RGBForeColor('FF0000') Graph.PaintRect(10, 10, 50, 50) "
                   "Graph.RGBForeColor('0000FF') Graph.PaintOval(100, 0, 200, 100) "
                   "Graph.RGBForeColor('00FF00') Graph.MoveTo(0, 80) Graph.PenSize(3, 3) Graph.LineTo(90, 80) "
                   "return Graph.GetPixel(30, 30), Graph.GetPixel(60, 30), Graph.GetPixel(150, 50), "
                   "Graph.GetPixel(101, 2), Graph.GetPixel(45, 80), Graph.GetPixel(45, 70)"),
            (std::vector<std::string>{"FF0000", "FFFFFF", "0000FF", "FFFFFF", "00FF00", "FFFFFF"}));
  // A cubic curve from (0, 0) through controls to (100, 0) bulges below the pen's start.
  EXPECT_EQ(Values("Graph.EraseRect(0, 0, 200, 100) Graph.RGBForeColor('000000') Graph.PenSize(3, 3) Graph.MoveTo(0, 5) "
                   "Graph.CurveTo(0, 85, 100, 85, 100, 5) local x, y = Graph.GetPen() "
                   "Graph.CurveTo(1, 2, 3, 4, 5) return Graph.GetPixel(50, 65), Graph.GetPixel(50, 20), x, y"),
            (std::vector<std::string>{"000000", "FFFFFF", "100", "5"}));
}

TEST_F(GraphPens, CopyRectScalesAWholeSurfaceIntoAnother) {
  other = NewOffscreenPort(20, 10, 32, 1);
  ASSERT_NE(other, nullptr);
  PushTaggedObject(state, ScriptTagGraph(), other);
  // Takes the pushed object off the Lua stack and makes it the global that the script below draws
  // on, next to Graph for the current port.
  lua_setglobal(state, "small");
  // The copy enlarges 20 by 10 to 200 by 100, ten times each way: (50, 50) comes from the red (5,
  // 5) and (150, 50) from the white (15, 5).
  EXPECT_EQ(Values("small.EraseRect(0, 0, 20, 10) small.RGBForeColor('FF0000') small.PaintRect(0, 0, 10, 10) "
                   "Graph.CopyRect(small) return Graph.GetPixel(50, 50), Graph.GetPixel(150, 50), small.GetPixel(15, 5)"),
            (std::vector<std::string>{"FF0000", "FFFFFF", "FFFFFF"}));
}

// Three recorded lines make a square whose fourth side is closed by the fill, as the black pixel
// at (5, 95) shows. Moving it by 60 takes its span from 0-100 to 60-160, so (30, 50) turns white
// and (130, 50) black with both kinds of fill; a move of just one of the two outlines would make
// them differ.
TEST_F(GraphPens, PolygonsRecordLinesAndFillTheirShape) {
  EXPECT_EQ(Values("Graph.MoveTo(0, 0) local p = Graph.OpenPolygon() Graph.LineTo(100, 0) Graph.LineTo(100, 100) "
                   "Graph.LineTo(0, 100) local drawn = Graph.GetPixel(50, 0) Graph.ClosePolygon() "
                   "Graph.PaintCurvePolygon(p) local x, y = Graph.GetPen() "
                   "return p, drawn, Graph.GetPixel(50, 50), Graph.GetPixel(5, 95), Graph.GetPixel(150, 50), x, y"),
            (std::vector<std::string>{"0", "FFFFFF", "000000", "000000", "FFFFFF", "0", "100"}))
      << "lines record instead of drawing, and the curve fill keeps the pen";
  // The integer outline and the nodes move together.
  EXPECT_EQ(Values("Graph.EraseRect(0, 0, 200, 100) Graph.PaintPolygon(0) Graph.OffsetPolygon(0, 60, 0) "
                   "Graph.EraseRect(0, 0, 200, 100) Graph.PaintPolygon(0) local a, b = Graph.GetPixel(30, 50), Graph.GetPixel(130, 50) "
                   "Graph.EraseRect(0, 0, 200, 100) Graph.PaintCurvePolygon(0) "
                   "return a, b, Graph.GetPixel(30, 50), Graph.GetPixel(130, 50)"),
            (std::vector<std::string>{"FFFFFF", "000000", "FFFFFF", "000000"}));
  // Gives the ID back; the next test counts on IDs that start at 0.
  Values("Graph.KillPolygon(0)");
}

TEST_F(GraphPens, PolygonIdsAreReusedAndChecked) {
  // The IDs are 0 and 1; once 0 is killed, the next polygon takes the free place rather than
  // becoming 2.
  EXPECT_EQ(Values("local a = Graph.OpenPolygon() Graph.ClosePolygon() local b = Graph.OpenPolygon() Graph.ClosePolygon() "
                   "Graph.KillPolygon(a) local c = Graph.OpenPolygon() Graph.ClosePolygon() "
                   "Graph.EraseRect(0, 0, 200, 100) Graph.PaintPolygon(c) "
                   "return a, b, c, Graph.GetPixel(0, 0)"),
            (std::vector<std::string>{"0", "1", "0", "FFFFFF"}))
      << "a polygon without segments draws nothing";
  // Two entries after three openings confirm that the freed one was used again.
  EXPECT_EQ(ScriptGraphPolygonCount(), 2);
  Values("Graph.KillPolygon(1)");
  EXPECT_EQ(ScriptGraphPolygonCount(), 1) << "killing the last entry shrinks the table";
  Values("Graph.KillPolygon(0)");
  EXPECT_EQ(ScriptGraphPolygonCount(), 0);
  // The table is empty by now, so even ID 0 is refused, as are a negative number, one past the end
  // and a text. Each message names the method that was called.
  const std::pair<const char*, const char*> cases[] = {
      {"Graph.KillPolygon(0)", "KillPolygon, bad polygon ID"},
      {"Graph.PaintCurvePolygon(-1)", "PaintCurvePolygon, bad polygon ID"},
      {"Graph.OffsetPolygon(3, 1, 1)", "OffsetPolygon, bad polygon ID"},
      {"Graph.FramePolygon('x')", "FramePolygon, bad polygon ID"},
  };
  for (const auto& [script, message] : cases) {
    const ScriptRunResult r = RunTestScript(script, state);
    EXPECT_NE(r.error.find(message), std::string::npos) << script << ": " << r.error;
  }
}

// The red, green and blue ImageMagick reads at a pixel of an image file, each rounded to a
// multiple of 16 (JPEG's small errors kept out), as "r,g,b".
std::string PixelOfFile(const std::string& file, int x, int y, const std::string& out) {
  testsupport::RunProgram({"convert-im6.q16", file, "-format", "%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) + "}]",
                           "info:"},
                          out);
  // The program's output goes through the file out, which each call replaces.
  const std::string text = testsupport::ReadFileText(out);
  int c[3] = {-1, -1, -1};
  const size_t open = text.find('(');
  // When the colour can't be parsed the raw text is returned, so a failed comparison prints what
  // was really read.
  if (open == std::string::npos || std::sscanf(text.c_str() + open + 1, "%d,%d,%d", &c[0], &c[1], &c[2]) != 3) return text;
  // Rounds to the nearest multiple: 255 becomes (255 + 8) / 16 * 16 = 256, as does 254, and 7
  // becomes 0. Full intensity is therefore written 256 in the checks below.
  for (int& v : c) v = (v + 8) / 16 * 16;
  return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

TEST_F(GraphPens, PictFilesAreWrittenInTheirFormats) {
  testsupport::TempFolder dir;
  const std::string base = dir.path + "/pict";
  // Each use declares its own local g, so the fragment can be repeated within one script, the
  // later g hiding the earlier one.
  const std::string draw = "local g = Graph.NewPictFile(0, 0, 110, 60) local w, h = g.AreaRight, g.AreaBottom "
                           "g.EraseRect(0, 0, 110, 60) g.RGBForeColor('FF0000') g.PaintRect(20, 20, 60, 40) ";
  EXPECT_EQ(Values(draw + "local r = g.WritePictFile('" + base + ".png') return w, h, r"),
            (std::vector<std::string>{"110", "60", "1"}));
  const std::string png = testsupport::ReadFileText(base + ".png");
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(0, 4), "\x89PNG");
  EXPECT_EQ(testsupport::RunProgram({"pngcheck", "-q", base + ".png"}), 0);
  const std::string out = dir.path + "/pixel.txt";
  // Column 40 is inside the red rectangle, which runs from 20 to 60, and column 80 is outside it.
  EXPECT_EQ(PixelOfFile(base + ".png", 40, 30, out), "256,0,0");
  EXPECT_EQ(PixelOfFile(base + ".png", 80, 30, out), "256,256,256");
  // A written object's port is gone: using it again is refused, and with no picture file open
  // the write itself is.
  const ScriptRunResult again =
      RunTestScript(draw + "g.WritePictFile('" + base + "-a.png') g.WritePictFile('" + base + "-b.png')", state);
  EXPECT_NE(again.error.find("Deprecated 'Graph' object"), std::string::npos) << again.error;
  const ScriptRunResult none = RunTestScript("Graph.WritePictFile('" + base + "-c.png')", state);
  EXPECT_NE(none.error.find("Graph.WritePictFile(...): Invalid graph object"), std::string::npos) << none.error;
  // A frame away from the origin: the picture's frame is written.
  EXPECT_EQ(Values("local g = Graph.NewPictFile(10, 10, 110, 60) local w, h = g.AreaRight, g.AreaBottom "
                   "g.EraseRect(0, 0, 110, 60) g.RGBForeColor('0000FF') g.PaintRect(20, 20, 60, 40) "
                   "g.WritePictFile('" + base + "-frame.png') return w, h"),
            (std::vector<std::string>{"110", "60"}));
  // With the frame starting at (10, 10), file pixel (20, 15) is drawing point (30, 25), inside the
  // blue. Had the frame been ignored it would be (20, 15), above the rectangle and white.
  EXPECT_EQ(PixelOfFile(base + "-frame.png", 20, 15, out), "0,0,256");
  // The extension chooses the format. Three files are written in one script, and the result of the
  // last one is returned.
  EXPECT_EQ(Values(draw + "g.WritePictFile('" + base + ".bmp', 2) " + draw + "g.WritePictFile('" + base +
                   ".jpg', 2) " + draw + "return g.WritePictFile('" + base + ".tga')"),
            (std::vector<std::string>{"1"}));
  const std::string bmp = testsupport::ReadFileText(base + ".bmp");
  // Guards the reads of the header bytes below, the last at offset 28.
  ASSERT_GT(bmp.size(), 30u);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  // Offset 28 of a BMP file holds the low byte of its bits per pixel.
  EXPECT_EQ(static_cast<uint8_t>(bmp[28]), 24) << "option 2 writes 24-bit pixels";
  // A full decode by another program shows that the JPEG data is complete, beyond having the right
  // signature.
  EXPECT_EQ(testsupport::RunProgram({"djpeg", "-outfile", dir.path + "/back.ppm", base + ".jpg"}), 0);
  // The extension in capitals is accepted too, and no option is given this time.
  EXPECT_EQ(Values(draw + "return g.WritePictFile('" + base + "-8.BMP')"), (std::vector<std::string>{"1"}));
  const std::string bmp8 = testsupport::ReadFileText(base + "-8.BMP");
  // 54 bytes of headers, 256 palette entries of 4 bytes, then one byte per pixel. The file is
  // larger than that sum because BMP rows are padded to 4 bytes, 110 becoming 112.
  ASSERT_GT(bmp8.size(), 54u + 1024u + 110u * 60u);
  EXPECT_EQ(static_cast<uint8_t>(bmp8[28]), 8) << "no option writes 8-bit pixels";
  EXPECT_EQ(PixelOfFile(base + "-8.BMP", 40, 30, out), "256,0,0");
  EXPECT_EQ(PixelOfFile(base + "-8.BMP", 80, 30, out), "256,256,256");
  for (const char* ext : {".bmp", ".tga", ".jpg"}) {
    EXPECT_EQ(PixelOfFile(base + ext, 40, 30, out), "256,0,0") << ext;
    EXPECT_EQ(PixelOfFile(base + ext, 80, 30, out), "256,256,256") << ext;
  }
}

// Text needs the shell's font table: a shown score's shell.
class GraphText : public ShownScoreFixture {
 protected:
  void SetUp() override {
    ShownScoreFixture::SetUp();
    // These scripts use Graph alone, so no score variables are put in front of them.
    prefix = "";
  }
};

TEST_F(GraphText, FontsAndMeasures) {
  EXPECT_EQ(Values("Graph.TextFontByName('Times') Graph.TextSize(24) local long = string.rep('i', 2000) "
                   "local cut = string.rep('i', 1023) "
                   "return Graph.StringWidth(long) == Graph.StringWidth(cut), Graph.StringWidth(cut) > Graph.StringWidth('ii'), "
                   "Graph.IsFontExist('No Such Font Here'), Graph.CharWidth('AB') == Graph.CharWidth(65), "
                   "Graph.CharWidth(8364) > 0"),
            (std::vector<std::string>{"true", "true", "0", "true", "true"}))
      << "texts are cut at 1023 bytes; a character is a code above 10 or a text's first character";
  // Face 5 is bold (1) plus underline (4), returned as the letters BU. The colour comes back here
  // with a '#', unlike the strings from GetPixel.
  EXPECT_EQ(Values("Graph.TextSize(24) Graph.TextFace(5) Graph.RGBForeColor('102030') "
                   "local name, size, face, colour = Graph.GetCurrentFontInformations() "
                   "local ascent, descent, leading = Graph.GetCurrentFontHeight() "
                   "return type(name), size, face, colour, ascent > 0, descent > 0"),
            (std::vector<std::string>{"string", "24", "BU", "#102030", "true", "true"}));
}

// A Surface at its own size and centred on a point; a table's values plotted over the range
// given (-1 by default below) or their own, a flat table across the middle.
TEST_F(GraphPens, SurfacesAndTablePlots) {
  // The first surface covers 10 to 30 across. The second is centred on (100, 50) and covers 90 to
  // 110 by 45 to 55, so its two corners are red and column 111 is white. DrawSurface without
  // arguments answers 0, but 1 for a number in place of a surface.
  EXPECT_EQ(Values("local s = Surface.New(20, 10, 255, 0, 0, 255) Graph.EraseRect(0, 0, 200, 100) "
                   "local a = Graph.DrawSurface(s, 10, 10) local b = Graph.DrawSurface(s, 0, 0, 0, 0, 100, 50) "
                   "return a, b, Graph.GetPixel(15, 15), Graph.GetPixel(35, 15), Graph.GetPixel(91, 46), "
                   "Graph.GetPixel(109, 54), Graph.GetPixel(111, 50), Graph.DrawSurface(), Graph.DrawSurface(3)"),
            (std::vector<std::string>{"1", "1", "FF0000", "FFFFFF", "FF0000", "FF0000", "FFFFFF", "0", "1"}));
  // The first hundred values are -0.5 and the rest 0.8, so column 50 is well inside the low half.
  const std::string table = "local t = NewRawTable(200) for i = 0, 199 do t[i] = i < 100 and -0.5 or 0.8 end "
                            "Graph.PenNormal() Graph.EraseRect(0, 0, 200, 100) ";
  // With -1 at the bottom and 0.8 at the top, -0.5 lies (0.8 + 0.5) / 1.8 = 72% of the way down,
  // on row 72 of 100.
  EXPECT_EQ(Values(table + "Graph.DrawRawTable(t, 0, 0, 200, 100) return Graph.GetPixel(50, 72), Graph.GetPixel(50, 99)"),
            (std::vector<std::string>{"000000", "FFFFFF"}))
      << "-0.5 in -1 to 0.8";
  // Over its own range -0.5 is the minimum and drops to the last row.
  EXPECT_EQ(Values(table + "Graph.DrawRawTable(t) return Graph.GetPixel(50, 72), Graph.GetPixel(50, 99)"),
            (std::vector<std::string>{"FFFFFF", "000000"}))
      << "the table's own -0.5 to 0.8";
  // Equal values span no range to scale by, so the line goes to the middle row, 49. Fifty values
  // still reach across the full 200 columns.
  EXPECT_EQ(Values("local t = NewRawTable(50) for i = 0, 49 do t[i] = 0.25 end Graph.PenNormal() "
                   "Graph.EraseRect(0, 0, 200, 100) Graph.DrawRawTable(t) "
                   "return Graph.GetPixel(10, 49), Graph.GetPixel(190, 49), Graph.GetPixel(100, 99)"),
            (std::vector<std::string>{"000000", "000000", "FFFFFF"}))
      << "a flat table draws a flat line";
}

TEST_F(GraphPens, PicturesAreDrawnAtTheirSizeScaledAndCentred) {
  testsupport::TempFolder dir;
  for (const char* ext : {"png", "jpg", "bmp", "tga"}) {
    const std::string file = dir.path + "/red." + ext;
    ASSERT_EQ(testsupport::RunProgram({"convert-im6.q16", "-size", "40x20", "xc:red", file}), 0) << ext;
    const std::string draw = "Graph.EraseRect(0, 0, 200, 100) ";
    const std::string red = std::string(ext) == "jpg" ? "FE0000" : "FF0000";  // JPEG's rounding
    // Drawn at (10, 10), a 40 by 20 picture ends at (50, 30): (48, 28) is just inside, (52, 28)
    // and (20, 32) just outside.
    EXPECT_EQ(Values(draw + "local w, h = Graph.GetPictureSize('" + file + "') local r = Graph.DrawPicture('" + file +
                     "', 10, 10) return r, w, h, Graph.GetPixel(48, 28), Graph.GetPixel(52, 28), Graph.GetPixel(20, 32)"),
              (std::vector<std::string>{"1", "40", "20", red, "FFFFFF", "FFFFFF"}))
        << ext << " at its own size";
    EXPECT_EQ(Values(draw + "Graph.DrawPicture('" + file + "', 10, 10, 110, 60) "
                     "return Graph.GetPixel(105, 55), Graph.GetPixel(115, 55)"),
              (std::vector<std::string>{red, "FFFFFF"}))
        << ext << " scaled";
    // The last four numbers are a box 300 wide. Half of it, 150, less half the scaled width, 50,
    // moves the picture by 100, to columns 110 to 210.
    EXPECT_EQ(Values(draw + "Graph.DrawPicture('" + file + "', 10, 10, 110, 60, 0, 0, 300, 0) "
                     "return Graph.GetPixel(50, 30), Graph.GetPixel(150, 30)"),
              (std::vector<std::string>{"FFFFFF", red}))
        << ext << " moved right by half the box less half the picture";
  }
  // A missing file raises no error: drawing answers 0 and both sizes are 0.
  EXPECT_EQ(Values("return Graph.DrawPicture('" + dir.path + "/missing.png', 10, 10), Graph.GetPictureSize('" + dir.path +
                   "/missing.png')"),
            (std::vector<std::string>{"0", "0", "0"}));
  // BMP files through the program's BMP reader: 8-bit palette files plain and run-length
  // coded; a .bmp that holds no BMP draws nothing and still answers 1.
  for (const char* compression : {"RLE", "None"}) {
    const std::string file = dir.path + "/palette.bmp";
    // The BMP3 prefix asks ImageMagick for the version 3 header. Both passes write to the same
    // path, so the second replaces the first.
    ASSERT_EQ(testsupport::RunProgram({"convert-im6.q16", "-size", "40x20", "xc:blue", "-type", "Palette",
                                       "-compress", compression, "BMP3:" + file}),
              0);
    EXPECT_EQ(Values("Graph.EraseRect(0, 0, 200, 100) local w, h = Graph.GetPictureSize('" + file +
                     "') return Graph.DrawPicture('" + file + "', 10, 10), w, h, Graph.GetPixel(48, 28), Graph.GetPixel(52, 28)"),
              (std::vector<std::string>{"1", "40", "20", "0000FF", "FFFFFF"}))
        << compression;
  }
  const std::string fake = dir.path + "/text.bmp";
  ASSERT_TRUE(testsupport::WriteFileText(fake, "not a picture at all, only some words of text"));
  EXPECT_EQ(Values("Graph.EraseRect(0, 0, 200, 100) local w, h = Graph.GetPictureSize('" + fake +
                   "') return Graph.DrawPicture('" + fake + "', 10, 10, 50, 50), w, h, Graph.GetPixel(14, 14)"),
            (std::vector<std::string>{"1", "0", "0", "FFFFFF"}));
}

TEST_F(GraphPens, TheVirtualKeyboardLightsAndFindsItsKeys) {
  // Four octaves have 28 white keys, so a width of 700 gives each one 25 points, which the pixel
  // positions below rely on.
  other = NewOffscreenPort(700, 100, 32, 1);
  ASSERT_NE(other, nullptr);
  SetPort(other);
  // Octave 3 starts at 12 * 3 = 36, the key found at the left edge. A point beyond the keyboard
  // gives -1, and a call with too few arguments answers 0.
  EXPECT_EQ(Values("Graph.PenNormal() Graph.EraseRect(0, 0, 700, 100) local ok = Graph.InitVirtualKeyboard(0, 0, 700, 100, 3, 4) "
                   "return ok, Graph.SearchKeyVirtualKeyboard(5, 80), Graph.SearchKeyVirtualKeyboard(800, 80), "
                   "Graph.InitVirtualKeyboard(0, 0, 700)"),
            (std::vector<std::string>{"1", "36", "-1", "0"}));
  // Key 60 is two octaves, or 14 white keys, above 36: it covers 350 to 375 and has its middle at
  // 362. The next white key, 62, covers 375 to 400 and stays unlit at 387.
  EXPECT_EQ(Values("Graph.InitVirtualKeyboard(0, 0, 700, 100, 3, 4) "
                   "Graph.DrawVirtualKeyboard({48, 52, 55}, 'FF0000', 2) Graph.IdleVirtualKeyboard() "
                   "return Graph.GetPixel(362, 80), Graph.GetPixel(387, 80), Graph.IsKeyPressedVirtualKeyboard(60), "
                   "Graph.IsKeyPressedVirtualKeyboard(62)"),
            (std::vector<std::string>{"FF0000", "EEEEEE", "1", "0"}))
      << "the list's keys, 12 above the notes on four octaves from octave 3, lit red";
  std::vector<int32_t> keys;
  // Slots not in use answer false and are passed over, so keys collects the lit ones in slot
  // order.
  for (int32_t slot = 0; slot < 100; ++slot) {
    int32_t key = 0, colour = 0, state = 0;
    if (ScriptGraphKeyboardSlot(slot, &key, &colour, &state)) {
      keys.push_back(key);
      EXPECT_EQ(colour, 0xFF0000);
    }
  }
  EXPECT_EQ(keys, (std::vector<int32_t>{60, 64, 67}));
  // The idle call must come before the reads that expect a release, since that is when a released
  // key goes out. Key 62 survives status 2 and ends after DoKey with 0 and an idle call.
  EXPECT_EQ(Values("Graph.SetStatusKeyVirtualKeyboard(-1, 0) Graph.IdleVirtualKeyboard() "
                   "local a = Graph.IsKeyPressedVirtualKeyboard(60) "
                   "Graph.DoKeyVirtualKeyboard(1, 62) local b = Graph.IsKeyPressedVirtualKeyboard(62) "
                   "Graph.SetStatusKeyVirtualKeyboard(2, 62) local c = Graph.IsKeyPressedVirtualKeyboard(62) "
                   "Graph.DoKeyVirtualKeyboard(0, 62) Graph.IdleVirtualKeyboard() "
                   "return a, b, c, Graph.IsKeyPressedVirtualKeyboard(62), Graph.GetPixel(362, 80)"),
            (std::vector<std::string>{"0", "1", "1", "0", "EEEEEE"}))
      << "status -1 releases every key, 2 nothing; a released key ends at the next idle call";
  // A key played or released sends its note on channel 0, on the keyboard or off it.
  struct Case {
    const char* call;
    std::vector<uint8_t> bytes;
  } const cases[] = {
      {"Graph.DoKeyVirtualKeyboard(1, 60)", {0x90, 60, 64}},
      {"Graph.DoKeyVirtualKeyboard(0, 60)", {0x80, 60, 64}},
      {"Graph.DoKeyVirtualKeyboard(1, 62, 100)", {0x90, 62, 100}},
      {"Graph.DoKeyVirtualKeyboard(1, 20)", {0x90, 20, 64}},
  };
  for (const Case& c : cases) {
    // A new capture for each case keeps the count of one message from including those of earlier
    // calls.
    testsupport::CaptureMidi capture;
    Values(c.call);
    // Stops before the first message is read if none came.
    ASSERT_EQ(capture.messages.size(), 1u) << c.call;
    EXPECT_EQ(capture.messages[0].octets, c.bytes) << c.call;
  }
  Values("Graph.ReleaseVirtualKeyboard()");
}

}  // namespace
