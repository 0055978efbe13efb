// The EPS writer's callbacks, its document frame and the Type 3 fonts made from TrueType
// files, the documents rendered by ghostscript over the program's prolog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/fonts/PostScriptFonts.h"
#include "formats/vector/EPSWriter.h"
#include "support/FilesAndPrograms.h"
#include "support/GoldenImage.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "toolkit/drawing/IxelFloatPictures.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Feeds small shapes, images, pictures and fonts to the EPS writer and checks the PostScript that
// comes back, as exact text where it is short and through ghostscript where it must also draw. The
// callbacks write into a string registered with EPSSetOutput, so a test registers it first and
// detaches it when done. Picture pages are recorded in a temporary port, then added to a page list
// or a stream, after which the picture may be freed. RectF values run left, top, right, bottom,
// while Rect values run top, left, bottom, right.
const float kEwBlack[3] = {0, 0, 0};

// The writer's output calls procedures such as _pict that plain PostScript does not have, so a
// document can run only with this prolog in front of it.
std::string EwPrologPath() { return testsupport::SourceDir() + "/resources/Data/Setup.ps"; }

// ghostscript's page of the document over the program's prolog: its error output.
std::string EwGhostscript(const std::string& eps) {
  testsupport::TempFolder d;
  testsupport::WriteFileText(d.Sub("d.eps"), eps);
  // The %d in the output name gives each page its own file, so a document of several pages does
  // not overwrite its first one.
  const int status = testsupport::RunProgram({"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=png16m", "-r72",
                                              "-sOutputFile=" + d.Sub("g%d.png"), d.Sub("d.eps")},
                                             d.Sub("o.txt"), d.Sub("e.txt"));
  // Exit status, standard output and error output are joined, so a result of exactly "0" means
  // that ghostscript succeeded and printed nothing. A warning with status 0 still fails the
  // comparison and shows its text.
  return std::to_string(status) + testsupport::ReadFileText(d.Sub("o.txt")) + testsupport::ReadFileText(d.Sub("e.txt"));
}

// A float picture of a square, with a text run in the port's default font when text is given.
PicHandle EwPicture(const RectF& frame, const Rect& square, const char* text) {
  // The port is 16 by 16 although the squares are far larger: what counts is the recorded picture,
  // not the port's pixels. Text size and pen position change in this port and not in the caller's.
  PortRecord* port = NewOffscreenPort(16, 16, 32, 1);
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(port);
  PicHandle pic = StartFloatPicture(&frame);
  PaintRect(&square);
  if (text != nullptr) {
    TextSize(24);
    MoveToDrawCString(100, 300, text);
  }
  EndFloatPicture();
  // The saved port comes back before this one is disposed of, so the current port never points at
  // freed memory. The picture outlives the port and the caller frees it with KillPicture.
  SetPort(saved);
  DisposeOffscreenPort(port);
  return pic;
}

// The square moves with the argument, so pages made with different values differ in content while
// sharing one text and font. The sums are cast because at + 100 is an int, which braces will not
// narrow to a Rect's 16-bit fields.
PicHandle EwTextPage(int16_t at) {
  return EwPicture(RectF{0, 0, 800, 600}, Rect{at, at, static_cast<int16_t>(at + 100), static_cast<int16_t>(at + 100)},
                   "Page");
}

}  // namespace

TEST(EPSCallbacks, ClipsPathsLinesAndImages) {
  std::string out;
  // The second argument is the page height used to turn y upwards: with 100, a y of 0 is written
  // as 100.00.
  EPSSetOutput(&out, 100);
  const RectF clip{0, 0, 50, 40};
  // The same clip twice must write one gsave and one path. Its right edge 50 goes out as 50.99,
  // and its bottom edge 40 as 100 - 40.99 = 59.01.
  EPSClipCallback(nullptr, &clip, 1, nullptr, 0);
  EPSClipCallback(nullptr, &clip, 1, nullptr, 0);
  EXPECT_EQ(out, "gsave newpath\n0.00 100.00 moveto\n50.99 100.00 lineto\n50.99 59.01 lineto\n0.00 59.01 lineto\n"
                 "0.00 100.00 lineto\nclosepath clip\n");
  out.clear();
  const RectF other{0, 0, 10, 10};
  // A different clip first undoes the last one with grestore, because a PostScript clip can only
  // shrink within one graphics state.
  EPSClipCallback(nullptr, &other, 1, nullptr, 0);
  EXPECT_EQ(out.rfind("grestore\ngsave newpath\n", 0), 0u) << out;
  // A one-node path still closes back to itself; a wide pen is left to the player.
  out.clear();
  // The cleared handle leaves both control points at (0, 0). They are absolute positions and not
  // offsets from the anchor, so they come out as 0.00 100.00, while the anchor (5, 5) becomes 5.00
  // 95.00.
  Handle points = IxelNewHandleClear(sizeof(CurvePointF), FourCC("test"));
  reinterpret_cast<CurvePointF*>(*points)->anchor = PointF{5, 5};
  PictPath path{-1, 0, 0, 0, 0, 1, points};
  EXPECT_EQ(EPSPathCallback(nullptr, kPictPathKind, 1, &path, kEwBlack, kEwBlack, nullptr, 0, 1, 1, nullptr), 1);
  EXPECT_NE(out.find("newpath 5.00 95.00 moveto\n0.00 100.00 0.00 100.00 5.00 95.00 curveto\nclosepath eofill\n"),
            std::string::npos)
      << out;
  // A result of 0 tells the caller that the callback did not draw the item: here the kind is not a
  // path, and below the line's pen is 5 by 1.
  EXPECT_EQ(EPSPathCallback(nullptr, kPictRect, 1, &path, kEwBlack, kEwBlack, nullptr, 0, 1, 1, nullptr), 0);
  IxelDisposeHandle(points);
  const RectF line{0, 10, 20, 10};
  EXPECT_EQ(EPSLineCallback(nullptr, &line, kEwBlack, nullptr, 0, 5, 1), 0);
  out.clear();
  // A 2 by 2 pen is taken. The line at y 10 would flip to 90 and is written at 89, one unit
  // further down, while its x values stay as given.
  EXPECT_EQ(EPSLineCallback(nullptr, &line, kEwBlack, nullptr, 0, 2, 2), 1);
  EXPECT_EQ(out, "2.0 2.0 lineWidth\n0.00 89.00 20.00 89.00 line\n");
  // Alpha 0 is white and masked; alpha 60 blended and opaque.
  PortRecord* port = NewOffscreenPort(2, 1, 32, 1);
  ASSERT_NE(port, nullptr);
  int32_t rowBytes = 0;
  auto* px = reinterpret_cast<uint8_t*>(GetPortPixels(port, nullptr, &rowBytes));
  // Two pixels of blue, green, red, alpha. The first, with alpha 0, becomes FFFFFF and sets the
  // leftmost mask bit, hence 80. The second is black with alpha 60, so over white each channel is
  // 255 - 60 = 195, or C3, and its mask bit stays clear.
  const uint8_t pixels[8] = {0, 0, 0, 0, 0, 0, 0, 60};
  memcpy(px, pixels, 8);
  out.clear();
  const RectF src{0, 0, 2, 1}, dst{10, 10, 30, 20};
  EPSImageCallback(nullptr, port, &src, &dst, 72, 72);
  DisposeOffscreenPort(port);
  EXPECT_EQ(out, "10.00 90.00  % target pos\n20.00 10.00 % target size\n2 1  % source size\n<FFFFFFC3C3C3\n>\n<\n80\n"
                 "> _pict\n");
  // The writer still holds the address of the local string, so it is detached before that string
  // goes out of scope.
  EPSSetOutput(nullptr, 0);
}

// An image whose colours pass a PostScript string's 65,535 bytes goes as an array of strings,
// none longer, and ghostscript draws it whole: red left, blue right, a clear band at the bottom.
TEST(EPSCallbacks, LargeImageGoesInStringsThatGhostscriptDraws) {
  // 200 x 120 pixels at 3 bytes make 72,000 bytes, just over what one string may hold, so the
  // array form is forced.
  constexpr int kW = 200, kH = 120;
  PortRecord* port = NewOffscreenPort(kW, kH, 32, 1);
  ASSERT_NE(port, nullptr);
  int32_t rowBytes = 0;
  auto* px = reinterpret_cast<uint8_t*>(GetPortPixels(port, nullptr, &rowBytes));
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Rows are stepped by rowBytes and not by 4 * kW, since a port's rows may be padded.
      uint8_t* p = px + y * rowBytes + x * 4;  // blue, green, red, alpha
      p[0] = x < kW / 2 ? 0 : 255;
      p[1] = 0;
      p[2] = x < kW / 2 ? 255 : 0;
      p[3] = y < 100 ? 255 : 0;
    }
  std::string out;
  EPSSetOutput(&out, 120);
  const RectF src{0, 0, kW, kH}, dst{0, 0, kW, kH};
  EPSImageCallback(nullptr, port, &src, &dst, 72, 72);
  EPSSetOutput(nullptr, 0);
  DisposeOffscreenPort(port);
  ASSERT_NE(out.find("[<"), std::string::npos);
  // Counts the hex digits between angle brackets, passing over line breaks. Two digits make a
  // byte, so the bound is 131,070; the whole image in one string would have 144,000.
  size_t digits = 0, longest = 0;
  for (char c : out) {
    if (c == '<' || c == '>') digits = 0;
    else if (isxdigit(static_cast<unsigned char>(c))) longest = std::max(longest, ++digits);
  }
  EXPECT_LE(longest, 2u * 65535);
  testsupport::TempFolder d;
  // The callback writes no page frame, so the header, the prolog and the showpage that puts the
  // page out are added here.
  testsupport::WriteFileText(d.Sub("i.eps"), "%!PS-Adobe-3.0\n" + testsupport::ReadFileText(EwPrologPath()) + out +
                                                 "showpage\n");
  ASSERT_EQ(testsupport::RunProgram({"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=png16m", "-r72",
                                     "-dDEVICEWIDTHPOINTS=200", "-dDEVICEHEIGHTPOINTS=120", "-dFIXEDMEDIA",
                                     "-sOutputFile=" + d.Sub("i.png"), d.Sub("i.eps")},
                                    d.Sub("o.txt"), d.Sub("e.txt")),
            0)
      << testsupport::ReadFileText(d.Sub("e.txt"));
  EXPECT_EQ(testsupport::ReadFileText(d.Sub("e.txt")), "");
  testsupport::Image page;
  ASSERT_TRUE(testsupport::ReadPng(d.Sub("i.png"), &page));
  ASSERT_EQ(page.width, kW);
  // At 72 dpi one pixel is one unit, so page positions match source positions. The last probe, at
  // row 115, lies in the clear band: its source colour is red, but alpha 0 must leave the paper
  // white.
  EXPECT_EQ(page.At(10, 10) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(page.At(190, 90) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(page.At(100 - 5, 115) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(EPSDocument, FrameFontsAndGhostscript) {
  // A list without pages gives no document, and a null prolog path is accepted on the way there.
  EXPECT_EQ(WriteEPSDocument(NewEPSPageList(), nullptr), nullptr);
  // A landscape page of a float picture at 300 dpi: a square.
  PicHandle pic = EwPicture(RectF{0, 0, 3300, 2550}, Rect{500, 500, 1000, 1000}, nullptr);
  ASSERT_NE(pic, nullptr);
  EPSPageList* list = NewEPSPageList();
  const Rect paper{0, 0, 2550, 3300};
  // The same picture goes in twice, differing only in the last argument: false gives the turned
  // page frame, true the upright one. At 300 dpi, 3300 by 2550 becomes 792 by 612 points, the
  // numbers in the bounding box.
  EXPECT_EQ(AddEPSPage(list, reinterpret_cast<Handle>(pic), &paper, &paper, 300, false), 1);
  EXPECT_EQ(AddEPSPage(list, reinterpret_cast<Handle>(pic), &paper, &paper, 300, true), 1);
  // Freed before the document is written, so the list must not depend on the caller's handle after
  // the add.
  KillPicture(pic);
  Handle h = WriteEPSDocument(list, EwPrologPath().c_str());
  ASSERT_NE(h, nullptr);
  const std::string eps(*h, static_cast<size_t>(IxelGetHandleSize(h)));
  IxelDisposeHandle(h);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test. It stops at the opening bracket because the date changes from run to run.
  EXPECT_EQ(eps.rfind("%!PS-Adobe-3.0\n%%Creator: (Vorlane IXEL EPS File)\n%%CreationDate: (", 0), 0u);
  EXPECT_NE(eps.find("%%Pages: 2\n%%BoundingBox:0 0 792 612\n%%EndComments\n%%BeginSetup\n"), std::string::npos) << eps;
  EXPECT_NE(eps.find("%%Page: 1 1\n%%BeginPageSetup\n%%EndPageSetup\ngsave\n-90 rotate\n-792 0 translate\n"),
            std::string::npos);
  EXPECT_NE(eps.find("%%Page: 2 2\n%%BeginPageSetup\n%%EndPageSetup\ngsave\n0 0 translate\n"), std::string::npos);
  EXPECT_EQ(eps.substr(eps.size() - 25), "showpage\n%%Trailer\n%%EOF\n");
  EXPECT_EQ(EwGhostscript(eps), "0");
}

TEST(PostScriptFonts, Type3ProgramsOfTrueTypeFiles) {
  const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::filesystem::exists(font)) GTEST_SKIP() << "fonts-dejavu-core is missing";
  std::string out, name;
  // One bit for each 16-bit character code: 8192 x 8 = 65,536. 'A' is 65, so its bit is bit 1 of
  // byte 8.
  std::vector<uint8_t> coverage(8192);
  ASSERT_EQ(TrueTypeToPostScript(font.c_str(), &out, &name, coverage.data()), 0);
  EXPECT_EQ(name, "DejaVuSans");
  EXPECT_EQ(out.rfind("%!PS-Adobe-3.0 Resource-Font\n", 0), 0u);
  for (const char* line : {"/FontType 3 def\n", "/Encoding ISOLatin1Encoding def\n", "/FontName /DejaVuSans def\n",
                           "/x41{", "_clf", "}_d\n", "FontName currentdict end definefont pop\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line;
  EXPECT_NE(coverage['A' / 8] & (1 << ('A' % 8)), 0);
  // A composite glyph's components are procedures written once, after the characters.
  const size_t component = out.find("false CharStrings /g");
  ASSERT_NE(component, std::string::npos);
  const std::string g = out.substr(component + 20, out.find(' ', component + 20) - component - 20);
  EXPECT_GT(out.find("/g" + g + "{"), out.rfind("/x"));
  // Outline fonts stroke; a bad file adds nothing.
  std::string outline, outName;
  // "-OUTLINE" is a request added to the path and not part of a file name. It selects the stroking
  // procedure _cls in place of the filling _clf, and the font gets its own name so that both can
  // be used together.
  ASSERT_EQ(TrueTypeToPostScript((font + "-OUTLINE").c_str(), &outline, &outName, nullptr), 0);
  EXPECT_EQ(outName, "DejaVuSans-Outline");
  EXPECT_NE(outline.find("_cls"), std::string::npos);
  testsupport::TempFolder d;
  testsupport::WriteFileText(d.Sub("bad.ttf"), std::string(64, '\x01'));
  std::string bad = "kept";
  // A failure gives a non-zero result and leaves the output string as it was. The name and
  // coverage arguments may be null.
  EXPECT_NE(TrueTypeToPostScript(d.Sub("bad.ttf").c_str(), &bad, nullptr, nullptr), 0);
  EXPECT_EQ(bad, "kept");
  // Names and strings from a font are reduced and escaped.
  EXPECT_EQ(PostScriptNameOf("Evil) def /x {"), "Evildefx");
  EXPECT_EQ(PostScriptStringOf("a(b)\\c\n\xE9"), "a\\(b\\)\\\\c\\012\\351");
  // A page of text in the converted font renders.
  std::string doc = "%!PS-Adobe-3.0\n" + testsupport::ReadFileText(EwPrologPath()) + out +
                    "/DejaVuSans 20.00 0 _ft 10 10 moveto (AB) _pr /x2D _gs (Z) _pr\nshowpage\n";
  EXPECT_EQ(EwGhostscript(doc), "0");
}

namespace {

// Builds one PFB segment: the byte 80, the kind (1 text, 2 binary), a four-byte length with the
// lowest byte first, then the data. Three bytes of data give the length 03 00 00 00.
std::string EwSegment(int type, const std::string& bytes) {
  std::string s = {'\x80', static_cast<char>(type)};
  const auto n = static_cast<uint32_t>(bytes.size());
  for (int k = 0; k < 4; ++k) s += static_cast<char>((n >> (8 * k)) & 0xFF);
  return s + bytes;
}

}  // namespace

TEST(EPSFonts, PfbSegmentsAreCheckedAndCarried) {
  const std::string head = "%!PS-AdobeFont-1.0: Tiny\n/FontName /Tiny(x)def\ncurrentfile eexec\n";
  // The explicit count of 3 is needed because the data starts with a zero byte, at which a plain C
  // string would end. The end marker, kind 3, has no length.
  const std::string whole = EwSegment(1, head) + EwSegment(2, std::string("\x00\xAB\xFF", 3)) +
                            EwSegment(1, "cleartomark\n") + "\x80\x03";
  struct Case {
    const char* what;
    std::string bytes;
    bool taken;
  };
  // The cut at 30 bytes keeps the 6-byte segment header and 24 bytes of text, fewer than the
  // header announces. The plain text case fails on its first byte, which is not 80.
  const Case cases[] = {
      {"text, binary, text and the end marker", whole, true},
      {"no end marker, segments to the end", EwSegment(1, head) + EwSegment(2, "ab"), true},
      {"bytes after the last segment without a marker", EwSegment(1, head) + "junk", false},
      {"a length past the end", EwSegment(1, head).substr(0, 30), false},
      {"a marker of kind 4", EwSegment(1, head) + EwSegment(4, "x"), false},
      {"a marker cut after its kind", EwSegment(1, head) + "\x80\x02\x01", false},
      {"no /FontName", EwSegment(1, "%!PS\n") + "\x80\x03", false},
      {"no segment at all", head, false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    std::string program = "untouched", name = "untouched";
    EXPECT_EQ(EPSReadPfb(c.bytes.data(), c.bytes.size(), &program, &name), c.taken) << c.what;
    if (!c.taken) {
      // A refused file must leave the caller's program as it was, even when the fault comes after
      // segments that were read well.
      EXPECT_EQ(program, "untouched") << c.what;
    }
  }
  std::string program, name;
  ASSERT_TRUE(EPSReadPfb(whole.data(), whole.size(), &program, &name));
  EXPECT_EQ(name, "Tiny");  // the name token ends at the delimiter, as PostScript reads it
  // Text segments pass through unchanged, while the binary one is written as hex digits and a
  // newline: 00 AB FF becomes 00ABFF.
  EXPECT_EQ(program, head + "00ABFF\ncleartomark\n");
}

TEST(EPSFonts, PfbFontRendersInGhostscript) {
  const std::string file = testsupport::ReadFileText(testsupport::SourceDir() + "/tests/corpus/pfb/standard_symbols.pfb");
  std::string program, name;
  ASSERT_TRUE(EPSReadPfb(file.data(), file.size(), &program, &name));
  EXPECT_EQ(name, "StandardSymbolsPS");
  // The eexec operator reads hex as well as binary, so the converted font can sit inside a text
  // document. It must come before the findfont that asks for it by name.
  const std::string eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 100\n" + program + "\n/" + name +
                          " findfont 24 scalefont setfont 10 40 moveto (abg) show showpage\n";
  EXPECT_EQ(EwGhostscript(eps), "0") << name;
}

namespace {

// Collects what a stream writes, with head and body kept apart so that a test can see when each
// arrives. With bodyFails set, the body sink refuses its bytes by returning false.
struct EwSinks {
  std::string head, body;
  bool bodyFails = false;
};

bool EwBody(void* ref, const char* bytes, size_t count) {
  auto* s = static_cast<EwSinks*>(ref);
  if (s->bodyFails) return false;
  s->body.append(bytes, count);
  return true;
}

bool EwHead(void* ref, const char* bytes, size_t count) {
  static_cast<EwSinks*>(ref)->head.append(bytes, count);
  return true;
}

// Removes the whole date line, newline included, because two documents made at different moments
// may differ there.
std::string EwWithoutDate(std::string eps) {
  const size_t at = eps.find("%%CreationDate:");
  if (at != std::string::npos) eps.erase(at, eps.find('\n', at) + 1 - at);
  return eps;
}

}  // namespace

// Pages streamed one at a time, each picture freed once added, make the document the page
// list makes of the same pages, fonts included; a sink that fails ends the stream.
TEST(EPSStreams, PagesStreamedMakeTheListsDocument) {
  const Rect paper{0, 0, 600, 800};
  EPSPageList* list = NewEPSPageList();
  EwSinks sinks;
  EPSStream* stream = BeginEPSStream(EwBody, EwHead, &sinks, EwPrologPath().c_str());
  ASSERT_NE(stream, nullptr);
  for (int16_t n = 0; n < 3; ++n) {
    PicHandle pic = EwTextPage(static_cast<int16_t>(100 + 50 * n));
    ASSERT_NE(pic, nullptr);
    // List and stream get the same picture, paper and resolution, and page 2 alone is turned, so
    // the comparison covers both page frames.
    EXPECT_EQ(AddEPSPage(list, reinterpret_cast<Handle>(pic), &paper, &paper, 72, n != 1), 1);
    EXPECT_EQ(AddEPSStreamPage(stream, reinterpret_cast<Handle>(pic), &paper, &paper, 72, n != 1), 1);
    KillPicture(pic);
    EXPECT_NE(sinks.body.find("%%Page: " + std::to_string(n + 1)), std::string::npos) << "written as added";
  }
  // The head states the page count, so it cannot be written until the stream ends, although it
  // comes first in the finished document.
  EXPECT_TRUE(sinks.head.empty());
  EXPECT_EQ(EPSStreamPageCount(stream), 3);
  ASSERT_TRUE(EndEPSStream(stream, true));
  Handle h = WriteEPSDocument(list, EwPrologPath().c_str());
  ASSERT_NE(h, nullptr);
  const std::string whole(*h, static_cast<size_t>(IxelGetHandleSize(h)));
  IxelDisposeHandle(h);
  const std::string streamed = sinks.head + sinks.body;
  // Without a named font in the text, the comparison below would hold without testing how fonts
  // are gathered.
  EXPECT_NE(streamed.find(" _ft "), std::string::npos) << "the text is set in a named font";
  EXPECT_EQ(EwWithoutDate(streamed), EwWithoutDate(whole));
  EXPECT_EQ(EwGhostscript(streamed), "0");

  PicHandle pic = EwTextPage(100);
  struct Case {
    const char* what;
    bool bodyFails, write, added, ended;
  };
  // When the body sink fails, the page is refused and ending fails even though writing was asked
  // for. In the abandoned stream the page goes in, but ending with false writes no head and
  // reports false.
  const Case cases[] = {{"the body cannot be written", true, true, false, false},
                        {"an abandoned stream", false, false, true, false}};
  for (const Case& c : cases) {
    EwSinks s;
    s.bodyFails = c.bodyFails;
    EPSStream* failing = BeginEPSStream(EwBody, EwHead, &s, EwPrologPath().c_str());
    EXPECT_EQ(AddEPSStreamPage(failing, reinterpret_cast<Handle>(pic), &paper, &paper, 72, true) == 1, c.added)
        << c.what;
    // The size is taken before the end call to show that ending such a stream adds nothing to the
    // body.
    const size_t body = s.body.size();
    EXPECT_EQ(EndEPSStream(failing, c.write), c.ended) << c.what;
    EXPECT_TRUE(s.head.empty()) << c.what;
    EXPECT_EQ(s.body.size(), body) << c.what;
  }
  KillPicture(pic);
  // A stream cannot begin without a body sink. One that begins but gets no page writes nothing to
  // either sink when it ends.
  EXPECT_EQ(BeginEPSStream(nullptr, EwHead, nullptr, nullptr), nullptr);
  EwSinks empty;
  EXPECT_FALSE(EndEPSStream(BeginEPSStream(EwBody, EwHead, &empty, nullptr), true)) << "no page, no document";
  EXPECT_TRUE(empty.head.empty() && empty.body.empty());
}
