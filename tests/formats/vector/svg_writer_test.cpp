// The SVG writer: the document frame and its pages, the number trimming, the drawing
// callbacks, the text runs and the font table, each document checked by xmllint.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "formats/vector/SVGWriter.h"
#include "formats/vector/SVGWriterState.h"
#include "support/Bytes.h"
#include "support/DfontFile.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "toolkit/drawing/IxelFloatPictures.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The copy takes the handle's size as its length, so zero bytes inside the text are kept and no
// terminator is needed. The string stays valid after the handle is disposed.
std::string Text(Handle h) { return std::string(*h, static_cast<size_t>(IxelGetHandleSize(h))); }

// The search resumes one character past each hit, so overlapping matches are counted too: "aa"
// occurs twice in "aaa".
size_t Count(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

// The document that `body` writes between the begin and the end of a one-page document.
template <typename F>
std::string Document(F body) {
  Handle out = IxelNewHandle(0, FourCC("test"));
  IxelSVGBeginDocument(out);
  SVGPlayPage(nullptr, std::array<float, 4>{0, 0, 600, 800}.data());
  // The page rectangle is set by hand to 600 by 800, which puts the page centre at (300,400). The
  // test of turned clips relies on that centre.
  SVGState().pageRect = RectF{0, 0, 600, 800};
  body();
  // A clip callback leaves its group element open for the drawing that follows. Without this
  // closing tag the page would end inside the group and xmllint would refuse the document.
  if (SVGState().clipOpen) SVGOutText("</g>\r\n");
  IxelSVGAddPage(nullptr, 0, 0, 600, 800);
  IxelSVGEndDocument();
  std::string s = Text(out);
  IxelDisposeHandle(out);
  return s;
}

// xmllint exits with 0 when the file parses, so this proves well-formed XML only. A reference to
// an id that is not defined would still pass, which is why the tests also compare ids themselves.
// The temporary folder has to live until the program has run.
bool XmlAccepts(const std::string& svg) {
  testsupport::TempFolder d;
  const std::string f = d.path + "/d.svg";
  testsupport::WriteFileText(f, svg);
  return testsupport::RunProgram({"xmllint", "--noout", "--nonet", f}) == 0;
}

// A picture recorded on a white port with `draw`.
template <typename F>
Handle Picture(F draw) {
  // The port must exist for the whole recording and goes away on return. The picture handle passes
  // to the caller, who disposes it.
  drawingtest::WhitePort port(200, 200);
  const RectF frame{0, 0, 200, 200};
  Handle pic = StartFloatPicture(&frame);
  draw();
  EndFloatPicture();
  return pic;
}

TEST(SVGDocument, EmptyPictureGivesTheWholeFrame) {
  Handle pic = Picture([] {});
  ASSERT_NE(pic, nullptr);
  Handle out = IxelNewHandle(0, FourCC("test"));
  // Rect lists top, left, bottom, right, so this is 595 wide and 842 high. RectF, used by the
  // drawing callbacks, lists left, top, right, bottom; mixing the two orders swaps width and
  // height.
  const Rect r{0, 0, 842, 595};
  EXPECT_EQ(IxelPictureToSVG(pic, &r, out), 1);
  const std::string s = Text(out);
  // With 0 as its position rfind can match only at the very start, so this is a test of the
  // prefix.
  EXPECT_EQ(s.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<svg xml:space=\"preserve\" ", 0), 0u) << s;
  // The uneven line ends are part of the expected bytes here and in the strings below, so tidying
  // them would make the test fail.
  EXPECT_NE(s.find("version=\"1.1\" width=\"595\" height=\"842\" viewBox=\"0,0,595,842\">\n<defs>\r\r\n"),
            std::string::npos);
  EXPECT_NE(s.find("<!-- Font list -->\r"), std::string::npos);
  EXPECT_NE(s.find("</defs>\r<!-- VorlanePageStart 0 0 595 842 -->\r\n<!-- VorlanePageEnd -->\r\n</svg>\r\n"),
            std::string::npos)
      << s;
  EXPECT_EQ(s.substr(s.size() - 8), "</svg>\r\n");
  EXPECT_TRUE(XmlAccepts(s)) << s;
  IxelDisposeHandle(out);
  IxelDisposeHandle(pic);
}

TEST(SVGDocument, PagesStandSideBySideAndDocumentsGetTheirOwnPrefix) {
  std::vector<std::string> prefixes;
  for (int k = 0; k < 2; ++k) {
    Handle out = IxelNewHandle(0, FourCC("test"));
    IxelSVGBeginDocument(out);
    // The prefix is copied while its document is current, since the next begin puts another one in
    // the shared state.
    prefixes.push_back(SVGState().idPrefix);
    EXPECT_EQ(IxelSVGAddPage(nullptr, 0, 0, 595, 842), 1);
    EXPECT_EQ(IxelSVGAddPage(nullptr, 0, 0, 595, 842), 1);
    IxelSVGEndDocument();
    const std::string s = Text(out);
    // The frame's width is the sum of the pages, 595 + 595 = 1190, while the height stays 842. The
    // second page therefore starts at x 595.
    EXPECT_NE(s.find("width=\"1190\" height=\"842\" viewBox=\"0,0,1190,842\""), std::string::npos) << s;
    EXPECT_NE(s.find("<!-- VorlanePageStart 0 0 595 842 -->"), std::string::npos);
    EXPECT_NE(s.find("<!-- VorlanePageStart 595 0 1190 842 -->"), std::string::npos);
    EXPECT_EQ(Count(s, "VorlanePageEnd"), 2u);
    EXPECT_TRUE(XmlAccepts(s));
    IxelDisposeHandle(out);
  }
  for (const std::string& p : prefixes) EXPECT_TRUE(std::regex_match(p, std::regex("[0-9A-Za-z_-]{5}-"))) << p;
  EXPECT_NE(prefixes[0], prefixes[1]);
}

// A body past its memory limit goes to a file of the private folder while the pages are
// added; the finished document is the same, the prefix apart, and the file is gone.
TEST(SVGDocument, ALongBodyGoesThroughAPrivateFileAndComesBackWhole) {
  Handle pic = Picture([] {
    for (int16_t k = 0; k < 40; ++k) {
      const Rect r{static_cast<int16_t>(k), static_cast<int16_t>(k), static_cast<int16_t>(k + 50),
                   static_cast<int16_t>(k + 80)};
      FrameRect(&r);
    }
  });
  // Runs the same six pages under a given memory limit and returns the document with its prefix
  // made neutral, so two runs can be compared byte for byte.
  auto document = [&](int32_t limit, bool* spilled) {
    SVGState().bodyInMemory = limit;
    Handle out = IxelNewHandle(0, FourCC("test"));
    IxelSVGBeginDocument(out);
    const std::string prefix = SVGState().idPrefix;
    std::string path;
    for (int p = 0; p < 6; ++p) {
      IxelSVGAddPage(pic, 0, 0, 200, 200);
      // The path is empty as long as the body fits in memory. It is read while pages are being
      // added, before the end of the document, and the first one seen is kept for the check that
      // the file is gone.
      if (path.empty()) path = SVGState().bodyPath;
    }
    *spilled = !path.empty();
    IxelSVGEndDocument();
    // The limit lives in the state shared by the tests, so it goes back to the default before
    // anything else can use it.
    SVGState().bodyInMemory = kSVGBodyInMemory;
    std::string s = Text(out);
    IxelDisposeHandle(out);
    // The prefix differs between documents, so it is replaced by a fixed "P-". The six characters
    // shrink to two at each replacement, so the loop ends even though it searches again from the
    // same place.
    for (size_t at = s.find(prefix); at != std::string::npos; at = s.find(prefix, at)) s.replace(at, prefix.size(), "P-");
    EXPECT_TRUE(path.empty() || !std::filesystem::exists(path)) << path;
    return s;
  };
  bool spilled = false;
  const std::string memory = document(kSVGBodyInMemory, &spilled);
  EXPECT_FALSE(spilled);
  const std::string file = document(1000, &spilled);
  EXPECT_TRUE(spilled);
  // A size above 6000 shows that the comparison covers a body well beyond the 1000 bytes allowed
  // in the second run.
  EXPECT_GT(memory.size(), 6000u);
  EXPECT_EQ(file, memory);
  EXPECT_EQ(Count(file, "VorlanePageStart"), 6u);
  EXPECT_TRUE(XmlAccepts(file));
  IxelDisposeHandle(pic);
}

// The body told to a listener page by page is the document's end, whether it stays in memory or
// goes through the file; a listener set after the document began is told it was not whole.
TEST(SVGDocument, TheBodyToldToAListenerEndsTheDocument) {
  Handle pic = Picture([] {
    for (int16_t k = 0; k < 30; ++k) {
      const Rect r{static_cast<int16_t>(k), 0, static_cast<int16_t>(k + 40), static_cast<int16_t>(2 * k + 9)};
      FrameRect(&r);
    }
  });
  // Collects what the listener receives: the bytes in order of arrival, and the number of calls.
  struct Told {
    std::string bytes;
    int calls = 0;
  };
  // The lambda captures nothing and reaches its Told through the context pointer, which must stay
  // valid while the listener is set.
  auto listen = [](const char* bytes, int32_t n, void* context) {
    auto* t = static_cast<Told*>(context);
    t->bytes.append(bytes, static_cast<size_t>(n));
    ++t->calls;
  };
  for (int32_t limit : {kSVGBodyInMemory, 1000}) {
    SCOPED_TRACE(limit);
    for (bool late : {false, true}) {
      Told told;
      SVGState().bodyInMemory = limit;
      // To be told the whole body, the listener has to be set before the document begins. The late
      // case sets it just after the begin and expects no calls and -1 as the told size.
      if (!late) IxelSVGListenBody(listen, &told);
      Handle out = IxelNewHandle(0, FourCC("test"));
      IxelSVGBeginDocument(out);
      if (late) IxelSVGListenBody(listen, &told);
      for (int p = 0; p < 5; ++p) IxelSVGAddPage(pic, 0, 0, 200, 200);
      IxelSVGEndDocument();
      // The listener is removed before `told` goes out of scope, so the writer keeps no pointer to
      // it. The told size is read further down and survives the removal.
      IxelSVGListenBody(nullptr, nullptr);
      SVGState().bodyInMemory = kSVGBodyInMemory;
      const std::string s = Text(out);
      IxelDisposeHandle(out);
      if (late) {
        EXPECT_EQ(IxelSVGToldBody(), -1);
        EXPECT_EQ(told.calls, 0);
        continue;
      }
      ASSERT_EQ(IxelSVGToldBody(), static_cast<int64_t>(told.bytes.size()));
      // Five pages and the lines that close the document make at least six calls.
      EXPECT_GE(told.calls, 6);
      ASSERT_LT(told.bytes.size(), s.size());
      EXPECT_EQ(s.substr(s.size() - told.bytes.size()), told.bytes);
      EXPECT_EQ(Count(told.bytes, "VorlanePageStart"), 5u);
      // What precedes the told bytes holds the single end of the definitions. The listener hears
      // the pages and the closing lines, not the head of the document.
      EXPECT_EQ(Count(s.substr(0, s.size() - told.bytes.size()), "</defs>"), 1u);
    }
  }
  IxelDisposeHandle(pic);
}

// The writer's own formatting gives what printf gives, halves and extremes included.
std::string PrintfTrimmed(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Gives the reference text: printf's own output, then the same trimming that SVGFormat applies, so
// a difference can come only from the formatting. The buffer has to hold the longest case, which
// is two numbers of about 300 digits or a string of 3000 characters.
std::string PrintfTrimmed(const char* format, ...) {
  char b[8192];
  va_list a;
  va_start(a, format);
  std::vsnprintf(b, sizeof b, format, a);
  va_end(a);
  std::string t = b;
  SVGTrimNumbers(&t);
  return t;
}

TEST(SVGDocument, FormattingMatchesPrintf) {
  // The short decimals sit on or near a rounding tie. 0.125 is exact in binary and is a true tie
  // at two decimals, while 2.675 is stored slightly below its written value and rounds to 2.67. A
  // formatter that scales and adds a half would get some of these wrong.
  std::vector<double> values = {0, -0.0, 0.5, 0.125, 0.005, 0.015, 1.005, 2.675, -0.004, -0.005, 1e10, -1e15, 123456.789,
                                3.0e-7, 0.0000005, 99.995, 1e300, -1e-300, std::numeric_limits<double>::infinity()};
  uint32_t seed = 12345;
  for (int k = 0; k < 3000; ++k) {
    // A fixed seed and unsigned arithmetic, which wraps by definition, give the same values on
    // each run, so a failure can be repeated.
    seed = seed * 1103515245u + 12345u;
    // The remainder keeps the sign and stays below 2000000 in size, so the values lie between
    // about -2006 and 2006. The same value divided by 8 is added as well, so 3000 rounds give 6000
    // values.
    const float v = static_cast<float>(static_cast<int32_t>(seed) % 2000000) / 997.0f;
    values.push_back(v);
    values.push_back(static_cast<double>(v) / 8.0);
  }
  for (double v : values) {
    SCOPED_TRACE(v);
    EXPECT_EQ(SVGFormat("x=\"%.2f\"", v), PrintfTrimmed("x=\"%.2f\"", v));
    EXPECT_EQ(SVGFormat("%.3f %.6f,", v, v), PrintfTrimmed("%.3f %.6f,", v, v));
  }
  // Negative and wide values check that the length modifier is respected. Where long has 64 bits,
  // -1 prints as sixteen F with %lX, and 0x123456789 keeps only 0x23456789 once it is cast to int.
  const long longs[] = {0, 1, -1, 255, 0xFFFFFF, 0x123456789L, -0x12345L, 2147483647L};
  for (long v : longs) {
    SCOPED_TRACE(v);
    EXPECT_EQ(SVGFormat("#%06lX %lX %ld %d|%5d|%-4d|%x%%", v, v, v, static_cast<int>(v), static_cast<int>(v),
                        static_cast<int>(v), static_cast<unsigned>(v)),
              PrintfTrimmed("#%06lX %lX %ld %d|%5d|%-4d|%x%%", v, v, v, static_cast<int>(v), static_cast<int>(v),
                            static_cast<int>(v), static_cast<unsigned>(v)));
  }
  EXPECT_EQ(SVGFormat("<%s a='%s' %c>", "tag", "", 'z'), "<tag a='' z>");
  // Conversions it does not handle itself still come out as printf writes them.
  EXPECT_EQ(SVGFormat("%8.2f|%e|%.3s", 1.5, 2.0, "abcdef"), PrintfTrimmed("%8.2f|%e|%.3s", 1.5, 2.0, "abcdef"));
  // The long string follows a conversion that is left to printf, so that route too must carry 3000
  // characters without cutting them.
  const std::string big(3000, 'b');
  EXPECT_EQ(SVGFormat("%e %s", 1.0, big.c_str()), PrintfTrimmed("%e %s", 1.0, big.c_str()));
}

// A number is trimmed only when a character follows it, so a bare "2.00" at the end of the text
// stays as it is. The sign of "-0.00" survives, whole numbers such as 100 keep their zeros, and a
// text opening with "<?" is left alone, as the version="1.0" of an XML declaration has to be.
TEST(SVGDocument, NumbersLoseTrailingZerosOnlyBeforeANonDigit) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"x=\"0.50\"", "x=\"0.5\""},   {"x=\"2.00\"", "x=\"2\""},         {"x=\"12.500\"", "x=\"12.5\""},
      {"x=\"-0.00\"", "x=\"-0\""},   {"x=\"100\"", "x=\"100\""},        {"2.00", "2.00"},
      {"M10.00 1.50Z", "M10 1.5Z"},  {"#FF0000 1.0;", "#FF0000 1;"}, {"<?x 2.00 ?>", "<?x 2.00 ?>"},
  };
  for (const auto& c : cases) {
    std::string t = c.text;
    SVGTrimNumbers(&t);
    EXPECT_EQ(t, c.expected) << c.text;
  }
  EXPECT_EQ(SVGFormat("<rect x=\"%.2f\" width=\"%.3f\"", 0.5, 2.0), "<rect x=\"0.5\" width=\"2\"");
  // Pieces longer than any fixed buffer are whole.
  const std::string longName(5000, 'n');
  // The 5000 characters of the name plus "<", "/" and ">" make 5003.
  EXPECT_EQ(SVGFormat("<%s/>", longName.c_str()).size(), 5003u);
}

// ---- Drawing callbacks ---------------------------------------------------------------

const float kBlack[3] = {0, 0, 0};

TEST(SVGDrawing, ShapesAndLinesAsTheirElements) {
  const struct {
    const char* name;
    void (*draw)();
    const char* expected;
  } cases[] = {
      {"frame 2x2",
       [] {
         PictShapeRect r{RectF{10, 10, 110, 60}, 0, 0, 0, 0};
         // The pen lies inside the frame while an SVG stroke is centred on its outline, so the
         // rectangle moves in by half the pen. With a pen of 2 by 2, x goes from 10 to 11 and the
         // width from 100 to 98.
         SVGShapeCallback(nullptr, kPictRect, 0, &r, kBlack, kBlack, nullptr, 0, 2, 2, nullptr);
       },
       "<rect x=\"11\" y=\"11\" width=\"98\" height=\"48\" style=\"fill:none; stroke:#000000; stroke-linecap:butt; "
       "stroke-width:2; opacity:1;\"/>\r\n"},
      {"paint",
       [] {
         const float red[3] = {1, 0, 0};
         PictShapeRect r{RectF{1, 2, 3.5f, 4}, 0, 0, 0, 0};
         SVGShapeCallback(nullptr, kPictRect, 1, &r, red, red, nullptr, 0, 1, 1, nullptr);
       },
       "<rect x=\"1\" y=\"2\" width=\"2.5\" height=\"2\" style=\"fill:#FF0000; fill-rule:nonzero; stroke:none; "
       "opacity:1;\"/>\r\n"},
      {"vertical line",
       [] {
         // The pen hangs to the right of and below the point. A pen 1 wide puts the centre of the
         // stroke at x 5.5, and its height of 1 extends the lower end from 50 to 51.
         const RectF l{5, 5, 5, 50};
         SVGLineCallback(nullptr, &l, kBlack, nullptr, 0, 1, 1);
       },
       "<line x1=\"5.5\" y1=\"5\" x2=\"5.5\" y2=\"51\" style=\"stroke:#000000; stroke-width:1; stroke-linecap:butt; "
       "opacity:1;\"/>\r\n"},
      {"horizontal line drawn backwards",
       [] {
         // The ends are put in order first, 10 then 50. The pen height of 2 moves the centre from
         // y 8 to y 9, and the pen width of 1 extends the right end to 51.
         const RectF l{50, 8, 10, 8};
         SVGLineCallback(nullptr, &l, kBlack, nullptr, 0, 1, 2);
       },
       "<line x1=\"10\" y1=\"9\" x2=\"51\" y2=\"9\""},
      {"falling slanted line",
       [] {
         // A slanted line becomes the filled outline swept by the pen, a hexagon here: (1,0),
         // (11,20), (11,21), (10,21), (0,1) and (0,0).
         const RectF l{0, 0, 10, 20};
         SVGLineCallback(nullptr, &l, kBlack, nullptr, 0, 1, 1);
       },
       "<path d=\"M 1 0 l 10 20 l 0 1 l -1 0 l -10 -20 L 0 0 z\" style=\"fill:#000000;"},
      {"open path",
       [] {
         Handle pts = IxelNewHandle(2 * sizeof(CurvePointF), FourCC("test"));
         auto* c = reinterpret_cast<CurvePointF*>(*pts);
         // A point holds its position, then the control point of the curve arriving, then that of
         // the curve leaving. The segment therefore takes (1,1) from the first point and (9,1)
         // from the second.
         c[0] = CurvePointF{{0, 0}, {0, 0}, {1, 1}};
         c[1] = CurvePointF{{10, 0}, {9, 1}, {10, 0}};
         PictPath p{0, 2, 2, 1, 3, 2, pts};
         SVGShapeCallback(nullptr, kPictPathKind, 0, &p, kBlack, kBlack, nullptr, 0, 1, 1, nullptr);
         // The callback has written its text by the time it returns, so the points can be disposed
         // here.
         IxelDisposeHandle(pts);
       },
       "<path d=\"M0 0C1 1 9 1 10 0\" style=\"fill:none; stroke:#000000; stroke-linecap:butt; stroke-linejoin:round; "
       "stroke-miterlimit:1; stroke-width:3; opacity:1;\"/>\r\n"},
  };
  for (const auto& c : cases) {
    const std::string s = Document(c.draw);
    EXPECT_NE(s.find(c.expected), std::string::npos) << c.name << "\n" << s;
    EXPECT_TRUE(XmlAccepts(s)) << c.name;
  }
  // Kinds 1 to 5 are left to the player.
  PictShapeRect r{RectF{0, 0, 1, 1}, 0, 0, 0, 0};
  // A result of 0 tells the caller that the shape was not written.
  EXPECT_EQ(SVGShapeCallback(nullptr, kPictOval, 1, &r, kBlack, kBlack, nullptr, 0, 1, 1, nullptr), 0);
}

TEST(SVGDrawing, ClipsAreDefinedOnceAndReopened) {
  const RectF one[1] = {{10, 20, 110, 220}};
  std::string s = Document([&] {
    SVGClipCallback(nullptr, one, 1, nullptr, 0);
    SVGClipCallback(nullptr, one, 1, nullptr, 0);
    SVGClipCallback(nullptr, nullptr, 0, nullptr, 0);  // nothing to write, nothing to read
    // The cache is looked at inside the body, while the document that filled it is still open. The
    // repeated clip and the empty one add no entry.
    EXPECT_EQ(SVGState().clipCache.size(), 1u);
    EXPECT_EQ(SVGState().clipCache[0].digest, 0);
  });
  EXPECT_EQ(Count(s, "<clipPath "), 1u);
  // The sides are written 0.99 larger than the rectangle, so 110 - 10 = 100 becomes 100.99 and 220
  // - 20 = 200 becomes 200.99.
  EXPECT_EQ(Count(s, "<rect x=\"10\" y=\"20\" width=\"100.99\" height=\"200.99\"/>\r"), 1u);
  // The id is "c", the six characters of the document's prefix and the index of the clip. Both
  // groups must name clip 0, since the second call reuses the first definition.
  const std::regex group("<g style=\"clip-path: url\\(#c[^;]{6}0\\);\">\r\n");
  EXPECT_EQ(std::distance(std::sregex_iterator(s.begin(), s.end(), group), std::sregex_iterator()), 2) << s;
  EXPECT_TRUE(XmlAccepts(s));

  // Several rectangles: the bounds, then the pieces; a turned clip turns about the page centre.
  const RectF several[3] = {{0, 0, 20, 20}, {0, 0, 10, 10}, {10, 10, 20, 20}};
  s = Document([&] {
    SVGClipCallback(nullptr, several, 3, nullptr, 30);
    EXPECT_NE(SVGState().clipCache[0].digest, 0);
  });
  // Two of the three rectangles are pieces, hence two transforms. The angle of 30 is written as
  // -30, about the page centre (300,400).
  EXPECT_EQ(Count(s, "transform=\"rotate(-30,300,400)\"/>"), 2u) << s;
}

TEST(SVGDrawing, EqualGradientsShareOneDefinition) {
  GradientSpec g{1, 2, {{65535, 0, 0, 255}, {0, 0, 65535, 128}, {}, {}}};
  const std::string s = Document([&] {
    PictShapeRect r{RectF{0, 0, 10, 10}, 0, 0, 0, 0};
    SVGShapeCallback(nullptr, kPictRect, 1, &r, kBlack, kBlack, nullptr, 0, 1, 1, &g);
    r.rect.left = 20;
    SVGShapeCallback(nullptr, kPictRect, 1, &r, kBlack, kBlack, nullptr, 0, 1, 1, &g);
  });
  // The ends of the gradient are given in percent, so the definition does not depend on the
  // rectangle and both shapes can refer to it.
  EXPECT_EQ(Count(s, "<linearGradient "), 1u);
  // Colours go from 16 bits to 8, so 65535 becomes 255. Alpha goes from 0..255 to 0..1 with three
  // decimals: 128 / 255 is written 0.502.
  EXPECT_NE(s.find("x2=\"100%\" y2=\"0%\">\r<stop offset=\"0%\" style=\"stop-color:rgb(255,0,0);stop-opacity:1\"/>\r"
                   "<stop offset=\"100%\" style=\"stop-color:rgb(0,0,255);stop-opacity:0.502\"/>\r</linearGradient>"),
            std::string::npos)
      << s;
  const std::regex use("fill=\"url\\(#g.{6}0\\)\" stroke=\"none\"/>");
  EXPECT_EQ(std::distance(std::sregex_iterator(s.begin(), s.end(), use), std::sregex_iterator()), 2);
  EXPECT_TRUE(XmlAccepts(s));
}

TEST(SVGDrawing, ImageDataInBase64Lines) {
  std::string line;
  // Three bytes '9' encode as "OTk5", so 19 groups make a full line of 76 characters, which holds
  // 57 bytes.
  for (int k = 0; k < 19; ++k) line += "OTk5";
  const struct {
    int32_t bytes;
    std::string data;
  } cases[] = {
      {57, line + "\r\n\r\n"},
      {58, line + "\r\nOQ==\r\n"},
      {3, "OTk5\r\n"},
      {0, "\r\n"},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> data(static_cast<size_t>(c.bytes), '9');
    const std::string s = Document([&] {
      const RectF d{1, 2, 11, 22};
      SVGWriteImage("png", &d, data.data(), c.bytes);
    });
    const size_t at = s.find("<image x='1' y='2' width='10' height='20' opacity='1' xlink:href='data:image/png;base64,\r\n");
    ASSERT_NE(at, std::string::npos) << s;
    // The expected data, with the end of the element attached, must start at the first line end
    // after the header. That way neither extra nor missing characters can pass.
    EXPECT_EQ(s.find(",\r\n" + c.data + "'/>\r\n", at), s.find(",\r\n", at)) << c.bytes << "\n" << s;
    EXPECT_TRUE(XmlAccepts(s));
  }
}

// ---- Text and fonts ---------------------------------------------------------------------

// An SVG font of the glyphs (code, outline) with the given font-face attributes.
std::string SVGFont(const std::string& face, const std::vector<std::pair<int, std::string>>& glyphs) {
  // Glyphs advance by 600 and the font's default is 500, so a position computed from the default
  // would show up in the tests.
  std::string t = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"><defs><font horiz-adv-x=\"500\">\n";
  if (!face.empty()) t += "<font-face " + face + "/>\n";
  for (const auto& [code, d] : glyphs) {
    char u[16];
    std::snprintf(u, sizeof u, "&#x%X;", code);
    // An empty outline leaves out the d attribute, which makes a glyph that advances without
    // drawing, such as a space.
    t += std::string("<glyph unicode=\"") + u + "\" horiz-adv-x=\"600\"" + (d.empty() ? "" : " d=\"" + d + "\"") + "/>\n";
  }
  return t + "</font></defs></svg>\n";
}

// A fonts folder of SVG fonts, loaded as the installation's.
class SVGFonts : public ::testing::Test {
 protected:
  testsupport::TempFolder folder;
  // ChargeFichiersSVG takes no path and works from the current folder, so the files must be
  // written and the folder entered before the call. The push and pop under one label bring the
  // previous folder back.
  void Load(const std::vector<std::pair<std::string, std::string>>& files) {
    std::filesystem::create_directory(folder.path + "/SVGFailSafe");
    for (const auto& [name, text] : files) testsupport::WriteFileText(folder.path + "/" + name, text);
    PushPath("svg fonts");
    ASSERT_TRUE(ChangeToFolderPath((folder.path + "/").c_str()));
    ChargeFichiersSVG();
    PopPath("svg fonts");
  }
  // The run written in the family at 10 points, with face bits.
  std::string Run(const char* family, const char* text, int16_t face, std::string* printed = nullptr) {
    // The text state is set inside the body, once the document has begun. Output is captured
    // around the drawing call alone, so `printed` holds just its messages. googletest allows one
    // capture of stdout at a time, so Run must not be called within another.
    return Document([&] {
      SVGWriterState& s = SVGState();
      s.fontFamily = family;
      s.face = face;
      s.textSize = 10;
      s.textX = 100;
      s.textY = 200;
      testing::internal::CaptureStdout();
      SVGDrawString(text, 1);
      const std::string out = testing::internal::GetCapturedStdout();
      if (printed) *printed = out;
    });
  }
};

const char kFace[] = "units-per-em=\"1000\" underline-position=\"-100\" underline-thickness=\"50\"";

TEST_F(SVGFonts, TextWithoutAnSVGFontIsEscaped) {
  Load({});
  std::string printed;
  // Bits 1 and 4 ask for bold and underline, which become attributes of the text element. Markup
  // characters turn into hexadecimal references, and the control character is dropped because XML
  // 1.0 does not allow it.
  const std::string s = Run("NoSuchFamilyAnywhere", "a<b\x01\"&", 4 | 1, &printed);
  EXPECT_NE(s.find("<text x=\"100\" y=\"200\" style=\"font-family:NoSuchFamilyAnywhere; font-size:10px; opacity:1;\" "
                   "font-weight=\"bold\" text-decoration=\"underline\" stroke=\"none\" fill=\"#000000\">"
                   "a&#x3c;b&#x22;&#x26;</text>\r\n"),
            std::string::npos)
      << s;
  EXPECT_TRUE(XmlAccepts(s));
  // A family is escaped in its attribute, a name with markup stays well formed.
  const std::string odd = Run("Bad\"<&Family\x02", "x", 0);
  EXPECT_NE(odd.find("font-family:Bad&quot;&lt;&amp;Family;"), std::string::npos) << odd;
  EXPECT_TRUE(XmlAccepts(odd)) << odd;
  // A long family and a long run are written whole.
  const std::string family(1500, 'f'), run(3000, 'r');
  const std::string big = Run(family.c_str(), run.c_str(), 0);
  EXPECT_NE(big.find("font-family:" + family + "; font-size:10px;"), std::string::npos);
  EXPECT_NE(big.find(">" + run + "</text>"), std::string::npos);
}

TEST_F(SVGFonts, ShadowWritesTheLightenedCopyFirst) {
  Load({});
  const std::string s = Run("NoSuchFamilyAnywhere", "ab", 16, nullptr);
  const size_t shadow = s.find("<text x=\"100.5\" y=\"200.5\"");
  const size_t run = s.find("<text x=\"100\" y=\"200\"");
  ASSERT_NE(shadow, std::string::npos) << s;
  ASSERT_NE(run, std::string::npos);
  // SVG paints in document order, so the shadow has to come first for the run to cover it. It
  // stands half a unit to the right and below, in a light grey made from black.
  EXPECT_LT(shadow, run);
  EXPECT_NE(s.find("fill=\"#CCCCCC\">ab</text>"), std::string::npos);
}

TEST_F(SVGFonts, GlyphReferencesWithSynthesizedStyles) {
  Load({});
  // The file is written after Load, so it can only be found through the lookup in the fail-safe
  // folder, not in the table that Load filled.
  testsupport::WriteFileText(folder.path + "/SVGFailSafe/Plainfam.svg",
                             SVGFont(kFace, {{'a', "M0 0L100 700Z"}, {'b', "M0 0L200 700Z"}, {' ', ""}}));
  std::string printed;
  std::string s = Run("Plainfam", "ab a", 1, &printed);
  // Bold asked, only the plain file: looked for twice, drawn plain and overprinted.
  EXPECT_GE(Count(printed, "NumSVGFont error : can't locate file for 'Plainfam'\n"), 2u) << printed;
  // Ten points over 1000 units per em give the scale 0.01. The y scale is negative because font
  // outlines have y pointing up while the page has it pointing down.
  EXPECT_NE(s.find("<g transform=\"translate(100 200) scale(0.01,-0.01)\" stroke=\"none\" fill=\"#000000\">\r\n"),
            std::string::npos)
      << s;
  EXPECT_EQ(Count(s, "<use "), 12u) << s;  // 3 glyphs with outlines, 4 each; the space has none
  EXPECT_NE(s.find("<use x=\"0\" xlink:href=\"#"), std::string::npos);
  // With the scale 0.01 as m, d is 300 * 0.01 + 12 = 15, and the last overprint lies at 3 * 15 =
  // 45.
  EXPECT_NE(s.find("<use x=\"45\" xlink:href=\"#"), std::string::npos);  // 3 d, d = 300 m + 12 font units
  // The position is 3 * 600: the space advances like the letters, and the overprinting for bold
  // does not widen the advance.
  EXPECT_NE(s.find("<use x=\"1800\" xlink:href=\"#"), std::string::npos);  // after three advances
  EXPECT_EQ(Count(s, "<path id=\""), 2u);  // each glyph defined once
  EXPECT_NE(s.find("d=\"M0 0L100 700Z\"  stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\r"), std::string::npos);
  EXPECT_TRUE(XmlAccepts(s));

  s = Run("Plainfam", "a", 2 | 4, nullptr);
  EXPECT_NE(s.find("scale(0.01,-0.01) skewX(10)\" stroke=\"none\""), std::string::npos) << s;
  // The line is drawn inside the flipped group, so y -100 falls below the baseline. Its length is
  // the glyph's advance of 600, and its position and thickness come from the font-face attributes.
  EXPECT_NE(s.find("<line x1=\"0\" y1=\"-100\" x2=\"600\" y2=\"-100\" style=\"stroke-width:50; fill:none; "
                   "stroke:#000000; stroke-linecap:butt; opacity:1;\"/>"),
            std::string::npos)
      << s;
  EXPECT_TRUE(XmlAccepts(s));
}

// A character the family lacks comes from another installed family that maps it; one no
// family maps (U+0378 is unassigned) becomes a Times text, reported once.
TEST_F(SVGFonts, MissingCharactersComeFromAnotherFamilyElseBecomeTimesTexts) {
  Load({{"Onlya.svg", SVGFont(kFace, {{'a', "M0 0L1 1Z"}})}});
  std::string printed;
  // The bytes CD B8 are U+0378 in UTF-8, and the last character is a control character. They take
  // the two routes for a character that has no glyph.
  const std::string s = Run("Onlya", "ab\xCD\xB8\x01", 0, &printed);
  EXPECT_EQ(Count(s, "<g transform="), 1u) << s;
  std::smatch a, b;
  // A glyph id ends with its code in hexadecimal, and the part before it identifies the font.
  // Comparing the captured parts therefore tells whether two glyphs come from the same font.
  ASSERT_TRUE(std::regex_search(s, a, std::regex("<use x=\"0\" xlink:href=\"#([^\"]+)-61\"")));
  ASSERT_TRUE(std::regex_search(s, b, std::regex("<use x=\"600\" xlink:href=\"#([^\"]+)-62\"")));
  EXPECT_NE(a[1], b[1]) << "b is another family's glyph";
  EXPECT_NE(s.find("<path id=\"" + b[1].str() + "-62\" d=\"M"), std::string::npos) << s;
  EXPECT_EQ(Count(printed, "unicode '62' not found"), 0u) << printed;
  EXPECT_EQ(Count(s, "font-family:Times;"), 1u);  // the control character is not written
  EXPECT_NE(s.find("style=\"font-family:Times; font-size:10px; opacity:1;\" stroke=\"none\" "
                   "fill=\"#000000\">&#x0378;</text>"),
            std::string::npos)
      << s;
  EXPECT_EQ(Count(printed, "IxelSVGDisplayCustomChars :  unicode '378' not found in font 'Onlya'\n"), 1u) << printed;
  EXPECT_EQ(Count(printed, "unicode '1' not found"), 1u);
  EXPECT_TRUE(XmlAccepts(s)) << s;
}

// A ".dfont" converts through its TrueType data, written to the private folder and deleted
// after; one without TrueType data gives no font.
TEST_F(SVGFonts, ADfontConvertsThroughItsExtractedTrueTypeData) {
  const testsupport::Bytes ttf = testsupport::ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  if (ttf.empty()) GTEST_SKIP() << "fonts-dejavu-core is missing";
  const std::string dfont = folder.path + "/Deja.dfont", empty = folder.path + "/Empty.dfont";
  ASSERT_TRUE(testsupport::WriteFile(dfont, testsupport::MakeDfont({{"sfnt", ttf}})));
  ASSERT_TRUE(testsupport::WriteFile(empty, testsupport::MakeDfont({{"sfnt", {}}})));
  SVGFontRecord r{};
  // The flag is set beforehand so that the test sees a successful conversion clear it.
  r.failed = 1;
  ASSERT_TRUE(SVGFontFromFile(&r, dfont.c_str(), "Deja/Vu", 0));
  EXPECT_EQ(r.failed, 0);
  EXPECT_EQ(r.loaded, 1);
  // A font without a font-face gets 1 unit per em, so a larger value shows that the real figure
  // was read.
  EXPECT_GT(r.unitsPerEm, 1);
  EXPECT_NE(r.data.find("unicode=\"&#x41;\""), std::string::npos);
  // The slash in the family name becomes an underscore; left as it was, it would act as a folder
  // separator in the file's path.
  EXPECT_NE(r.filePath.find("Deja_Vu-0.ttf"), std::string::npos) << r.filePath;
  EXPECT_FALSE(std::filesystem::exists(r.filePath)) << "the extracted file is deleted";
  SVGFontRecord none{};
  EXPECT_FALSE(SVGFontFromFile(&none, empty.c_str(), "Empty", 0));
}

TEST_F(SVGFonts, RightToLeftRunsBecomeImages) {
  Load({});
  // The bytes are the Hebrew letters alef and bet. The expected data starts with the PNG signature
  // in base64, and no text element may be written beside the image.
  const std::string s = Run("DejaVu Sans", "\xD7\x90\xD7\x91", 0, nullptr);
  EXPECT_NE(s.find("xlink:href='data:image/png;base64,\r\niVBORw0KGgo"), std::string::npos) << s;
  EXPECT_EQ(s.find("<text"), std::string::npos);
  EXPECT_TRUE(XmlAccepts(s));
}

TEST_F(SVGFonts, FontTableLookups) {
  Load({{"Symbolish.svg", SVGFont("units-per-em=\"2048\" unicode-range=\"U+F020-F0FF\"", {{0xF041, "M1 1Z"}})},
        {"Nofaceone.svg", SVGFont("", {{'q', "M2 2Z"}})},
        {"Twina.svg", SVGFont(kFace, {{'a', "M3 3Z"}})},
        {"Twinb.svg", SVGFont(kFace, {{'a', "M4 4Z"}})}});
  SVGWriterState& st = SVGState();
  const int32_t symbol = NumSVGFont("Symbolish", 0);
  ASSERT_GE(symbol, 0);
  EXPECT_EQ(st.fontTable[static_cast<size_t>(symbol)].firstCode, 0xF020);
  EXPECT_EQ(st.fontTable[static_cast<size_t>(symbol)].lastCode, 0xF0FF);
  // Without a font-face element the units per em fall back to 1, which keeps the division by it
  // defined.
  EXPECT_EQ(st.fontTable[static_cast<size_t>(NumSVGFont("Nofaceone", 0))].unitsPerEm, 1);

  std::string printed;
  const std::string s = Document([&] {
    int32_t key = 0;
    float advance = 0;
    bool outline = false;
    // Code 0x41 finds the glyph at 0xF041 because the font's range starts at 0xF020. The scale is
    // 20.48 / 2048 = 0.01, so the advance of 600 becomes 6.
    EXPECT_FLOAT_EQ(GetSVGChar("Symbolish", 0x41, 0, &key, &advance, &outline, 20.48f), 0.01f);
    EXPECT_TRUE(outline);
    EXPECT_FLOAT_EQ(advance, 6);
    ASSERT_EQ(st.glyphTable.size(), 1u);
    // The glyph is kept under the code that was asked for, not the 0xF041 of the font, and its id
    // ends in "-41" accordingly.
    EXPECT_EQ(st.glyphTable[0].code, 0x41);
    // A family with no file and no fail-safe: told once; bold italic tries three styles.
    testing::internal::CaptureStdout();
    // The second call must fail without a message, so the failure has to be remembered between
    // lookups.
    EXPECT_LT(NumSVGFont("Nowhere", 0), 0);
    EXPECT_LT(NumSVGFont("Nowhere", 0), 0);
    EXPECT_LT(NumSVGFont("Elsewhere", 3), 0);
    printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(GetSVGChar("Nowhere", 'a', 0, &key, &advance, &outline, 12), 0);
    // For a family that cannot be found the scale is 0 and the key is -1, so callers must check
    // before using the key as an index.
    EXPECT_EQ(key, -1);
    // Two folder fonts with the same code keep two glyphs.
    SVGState().fontFamily = "Twina";
    SVGState().textSize = 10;
    SVGDrawString("a", 1);
    SVGState().fontFamily = "Twinb";
    SVGDrawString("a", 1);
  });
  EXPECT_EQ(Count(printed, "can't locate file for 'Nowhere'"), 1u) << printed;
  EXPECT_EQ(Count(printed, "can't locate file for 'Elsewhere'"), 3u);
  EXPECT_NE(s.find("-41\" d=\"M1 1Z\""), std::string::npos) << s;
  std::smatch a, b;
  ASSERT_TRUE(std::regex_search(s, a, std::regex("<path id=\"([^\"]+)\" d=\"M3 3Z\"")));
  ASSERT_TRUE(std::regex_search(s, b, std::regex("<path id=\"([^\"]+)\" d=\"M4 4Z\"")));
  // Both glyphs have the code of "a", so the font has to be part of the id. Otherwise the second
  // run would show the outline of the first.
  EXPECT_NE(a[1], b[1]);
  EXPECT_NE(s.find("xlink:href=\"#" + a[1].str() + "\""), std::string::npos);
  EXPECT_NE(s.find("xlink:href=\"#" + b[1].str() + "\""), std::string::npos);
  EXPECT_NE(s.find("<!-- Font 0 ID "), std::string::npos);
  EXPECT_TRUE(XmlAccepts(s)) << s;
  // Folder fonts stay for the next document, the ones made for this one are gone.
  for (const SVGFontRecord& r : st.fontTable) EXPECT_EQ(r.inUse, 1) << r.name;
}

}  // namespace
