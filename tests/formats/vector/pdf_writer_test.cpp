// The PDF writer and the SVG to PDF conversion: documents checked by qpdf and poppler, the
// cross-reference offsets, the content operators, the SVG readers, fonts and images, the
// entry points and the old side-by-side layout.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "formats/vector/PDFExport.h"
#include "formats/vector/PDFWriter.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/compress/IxelCompress.h"
#include "toolkit/compress/IxelDataCodecs.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Builds small SVG documents, converts them to PDF and checks the result both as text and through
// outside readers. Most tests wrap page bodies in the program's SVG frame, convert them, then look
// at the object table, the inflated page contents or what qpdf and poppler report. Others convert
// a fragment without a page and compare the operators it yields. The writer keeps its work in one
// shared state, reached through PDFState(), so a test that stops short of finishing a document
// must reset it or later tests would inherit its fonts, colours and offsets.
std::string PwText(Handle h) { return std::string(*h, static_cast<size_t>(IxelGetHandleSize(h))); }

// The closing zero byte is copied too, since the text is later read back from the handle as a C
// string. The caller frees the handle.
Handle PwSvg(const std::string& s) {
  Handle h = IxelNewHandle(static_cast<int32_t>(s.size() + 1), FourCC("test"));
  memcpy(*h, s.c_str(), s.size() + 1);
  return h;
}

// The program's SVG frame around pages of the given bodies, each 1000 x 1400 side by side.
std::string PwPages(const std::vector<std::string>& bodies, const std::string& defs = "") {
  std::string s = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<svg xml:space=\"preserve\" width=\"" +
                  std::to_string(1000 * bodies.size()) + "\" height=\"1400\">\n<defs>\r\n" + defs + "</defs>\r";
  for (size_t i = 0; i < bodies.size(); ++i) {
    // The marker's numbers are left, top, right and bottom in the coordinates of the whole SVG, so
    // the second page reads 1000 0 2000 1400.
    s += "<!-- VorlanePageStart " + std::to_string(i * 1000) + " 0 " + std::to_string(i * 1000 + 1000) +
         " 1400 -->\r\n" + bodies[i] + "<!-- VorlanePageEnd -->\r\n";
  }
  return s + "</svg>\r\n";
}

std::string PwToPDF(const std::string& svg, const char* title = "", const char* author = "",
                  PDFProgressProc progress = nullptr) {
  Handle h = PwSvg(svg);
  Handle pdf = SVGToPDF(h, "ident", title, author, "", progress);
  IxelDisposeHandle(h);
  // No document at all is returned as an empty string, which a stopped conversion relies on. Both
  // handles belong to this function and are freed here.
  if (pdf == nullptr) return "";
  std::string s = PwText(pdf);
  IxelDisposeHandle(pdf);
  return s;
}

// The -1 stands until qpdf has run, so a result that was never filled in cannot pass for its
// success status 0.
struct PwChecked {
  int qpdf = -1;
  std::string info, fonts, images;
};

PwChecked PwReaders(const std::string& pdf) {
  testsupport::TempFolder d;
  const std::string f = d.path + "/d.pdf";
  testsupport::WriteFileText(f, pdf);
  PwChecked c;
  // For qpdf the exit status is the verdict. The poppler tools are run for their printed listings,
  // which the tests search.
  c.qpdf = testsupport::RunProgram({"qpdf", "--check", f}, d.path + "/q.txt");
  testsupport::RunProgram({"pdfinfo", f}, d.path + "/i.txt");
  testsupport::RunProgram({"pdffonts", f}, d.path + "/f.txt");
  testsupport::RunProgram({"pdfimages", "-list", f}, d.path + "/m.txt");
  c.info = testsupport::ReadFileText(d.path + "/i.txt");
  c.fonts = testsupport::ReadFileText(d.path + "/f.txt");
  c.images = testsupport::ReadFileText(d.path + "/m.txt");
  return c;
}

// Every cross-reference entry: 20 bytes, pointing at the first digit of its "N 0 obj".
void ExpectXRefPointsAtObjects(const std::string& pdf) {
  // The last "startxref" is taken, because the same word could also occur earlier inside stream
  // data. A failed ASSERT leaves this helper but not the test that called it.
  const size_t sx = pdf.rfind("startxref\n");
  ASSERT_NE(sx, std::string::npos);
  const size_t table = std::stoul(pdf.substr(sx + 10));
  ASSERT_EQ(pdf.compare(table, 5, "xref\n"), 0);
  // Skipping 7 characters passes "xref", the newline and the "0 " of the first object number,
  // leaving the entry count. The entries start after that line.
  const size_t count = std::stoul(pdf.substr(table + 7));
  const size_t first = pdf.find('\n', table + 5) + 1;
  std::smatch m;
  // The trailer is found by arithmetic, 20 bytes for each entry, so one entry of another length
  // already breaks the /Size check.
  const std::string trailer = pdf.substr(first + 20 * count);
  ASSERT_TRUE(std::regex_search(trailer, m, std::regex("/Size (\\d+)")));
  EXPECT_EQ(std::stoul(m[1]), count);
  // Entry 0 is the head of the free list and points at no object, so the check starts at 1.
  for (size_t i = 1; i < count; ++i) {
    const std::string entry = pdf.substr(first + 20 * i, 20);
    ASSERT_EQ(entry.substr(10), " 00000 n \n") << i;
    const size_t off = std::stoul(entry.substr(0, 10));
    const std::string head = std::to_string(i) + " 0 obj\n";
    EXPECT_EQ(pdf.compare(off, head.size(), head), 0) << i << " at " << off;
  }
}

// The inflated content streams of the document.
std::vector<std::string> PwContents(const std::string& pdf) {
  std::vector<std::string> r;
  // Page contents are recognised by the exact end of their dictionary, spaces included. Glyph
  // streams are written uncompressed and so are not collected.
  for (size_t at = pdf.find("/Filter /FlateDecode >> \nstream\n"); at != std::string::npos;
       at = pdf.find("/Filter /FlateDecode >> \nstream\n", at + 1)) {
    const size_t data = at + strlen("/Filter /FlateDecode >> \nstream\n");
    // The length comes from the nearest "/Length " before the data and not from a search for
    // "endstream", which compressed bytes might contain.
    const size_t len = std::stoul(pdf.substr(pdf.rfind("/Length ", at) + 8));
    Handle h = IxelNewHandle(static_cast<int32_t>(len), FourCC("test"));
    memcpy(*h, pdf.data() + data, len);
    Handle out = ZipDecodeHandle(h);
    // A stream that does not inflate is left out, so tests check the number of contents before
    // they index into them.
    if (out != nullptr) {
      r.push_back(PwText(out));
      IxelDisposeHandle(out);
    }
  }
  return r;
}

// What the conversion writes for one tag (or a few) of a page.
std::string PwConverted(const std::string& body, const std::string& defs = "") {
  // A document is begun so that the conversion has a state to work in, but none is finished: with
  // no page around the tags, their operators come back in rest. The output ends in "f" even when
  // nothing was drawn, which is why the expected texts close with it.
  PDFBeginDocument("", "", "", "");
  std::string rest;
  const std::string text = defs + body;
  SVGConvertToPDF(text.c_str(), nullptr, nullptr, false, true, nullptr, &rest);
  // Replaces the shared state, since the document begun above is never ended and would leave its
  // fonts and carried colours behind.
  PDFState() = PDFWriterState{};
  return rest;
}

}  // namespace

// ---- The document --------------------------------------------------------------------

TEST(PDFWriter, TwoPagesPassTheReadersWithTheirInformation) {
  const std::string pdf = PwToPDF(PwPages({"<rect x=\"10\" y=\"10\" width=\"100\" height=\"50\" fill=\"#FF0000\"/>\r\n",
                                       "<line x1=\"0\" y1=\"0\" x2=\"500\" y2=\"500\" stroke=\"#000000\"/>\r\n"}));
  // The comment line after the version holds four bytes above 127, the usual sign to other
  // programs that the file is binary.
  ASSERT_EQ(pdf.rfind("%PDF-1.4\n%\x80\x81\x82\x83\n", 0), 0u);
  const PwChecked c = PwReaders(pdf);
  EXPECT_EQ(c.qpdf, 0) << pdf;
  for (const char* line : {"Pages: +2\n", "Producer: +SvgToPdf converter vers 1.0.4", "Keywords: +music vorlane svgexport\n",
                           "Page size: +600 x 840 pts"})
    EXPECT_TRUE(std::regex_search(c.info, std::regex(line))) << line << c.info;
  // The empty title must leave no Title entry. The placeholders the writer fills in later start
  // with "$", so none may be left in this document either.
  EXPECT_EQ(c.info.find("Title:"), std::string::npos);
  EXPECT_EQ(pdf.find("$"), std::string::npos);
  EXPECT_NE(pdf.find("1 0 obj\n"), std::string::npos);
  ExpectXRefPointsAtObjects(pdf);
  const std::vector<std::string> content = PwContents(pdf);
  ASSERT_EQ(content.size(), 2u);
  // SVG units become points at 0.6, so 1000 by 1400 gives 600 by 840. The negative scale with 840
  // turns y upwards. The second page also moves by -600, because its left edge 1000 lands at 600
  // after scaling.
  EXPECT_EQ(content[0].rfind("0.6 0 0 -0.6 0 840 cm\n", 0), 0u) << content[0];
  EXPECT_EQ(content[1].rfind("0.6 0 0 -0.6 -600 840 cm\n", 0), 0u) << content[1];
  EXPECT_NE(content[0].find("1 0 0 rg\n10 10 100 50 re\nf\n"), std::string::npos) << content[0];
  EXPECT_NE(content[1].find("0 0 m\n500 500 l\nS\n"), std::string::npos) << content[1];
}

TEST(PDFWriter, EmptyDocumentAndTitles) {
  PDFBeginDocument("", "", "", "");
  // Ending at once must still give a valid file, with an empty page tree and no placeholder left
  // in it.
  Handle h = PDFEndDocument();
  const std::string empty = PwText(h);
  IxelDisposeHandle(h);
  EXPECT_NE(empty.find("/Count 0 \n/Kids [] \n"), std::string::npos) << empty;
  EXPECT_EQ(empty.find("$"), std::string::npos);
  EXPECT_EQ(PwReaders(empty).qpdf, 0) << empty;
  ExpectXRefPointsAtObjects(empty);

  // The accented title goes out as UTF-16 behind the mark FE FF, while the plain author stays a
  // byte string with its brackets escaped. Both must read back as they were given.
  const std::string pdf = PwToPDF(PwPages({""}), "Caf\xC3\xA9", "a(b)");
  EXPECT_NE(pdf.find("/Title (\xFE\xFF\x00\x43\x00\x61\x00\x66\x00\xE9)"), std::string::npos);
  EXPECT_NE(pdf.find("/Author (a\\(b\\))"), std::string::npos);
  const PwChecked c = PwReaders(pdf);
  EXPECT_TRUE(std::regex_search(c.info, std::regex("Title: +Caf\xC3\xA9\n"))) << c.info;
  EXPECT_TRUE(std::regex_search(c.info, std::regex("Author: +a\\(b\\)\n"))) << c.info;
}

TEST(PDFWriter, OffsetsHoldWhenStreamsLookLikeHeaders) {
  // Object headers inside stream data and placeholders that grow leave the table right.
  PDFBeginDocument("", "", "", "");
  const Rect page{0, 0, 1400, 1000};
  // Twelve rounds take the object numbers past one digit, so numbers filled in later can be longer
  // than the first ones. Each round also puts uncompressed text with false object headers into a
  // glyph stream.
  for (int i = 0; i < 12; ++i) {
    PDFWritePage(&page);
    PDFBeginObject();
    std::string glyph = "%\n7 0 obj\n12 0 obj\n";
    PDFWriteCharProc(nullptr, &glyph);
    PDFEndObject();
    std::string content;
    // The contents are written after their page, so the page has to be linked to the object that
    // PDFWritePageContents returns.
    PDFLinkPageContents(PDFWritePageContents(&content, &page));
  }
  Handle h = PDFEndDocument();
  const std::string pdf = PwText(h);
  IxelDisposeHandle(h);
  ExpectXRefPointsAtObjects(pdf);
  EXPECT_EQ(PwReaders(pdf).qpdf, 0);
}

TEST(PDFWriter, ResourceDictionaryTakesOneLinePerFont) {
  PDFBeginDocument("", "", "", "");
  // The fonts are the first objects of the document, hence the references 1 0 R and 2 0 R in the
  // order of the calls.
  PDFWriteType1Font("Times-Roman", "Times-Roman", "Type1", "/Encoding /MacRomanEncoding");
  PDFWriteType1Font("Courier", "Courier", "Type1", "/Encoding /MacRomanEncoding");
  Handle h = PDFEndDocument();
  const std::string pdf = PwText(h);
  IxelDisposeHandle(h);
  EXPECT_NE(pdf.find("ImageB ] \n/Font << \n/Times-Roman 1 0 R \n/Courier 2 0 R \n >> \n \n"), std::string::npos) << pdf;
}

// ---- Operators, matrices and readers ------------------------------------------------

TEST(PDFOperators, ColoursCapsWidthsAsTheirOperators) {
  // Null and "none" in either case write nothing. A gradient reference becomes plain red, and text
  // that is no colour becomes black. In #FF8000 the 80 is 128/255 = 0.502, written as 0.5.
  const struct {
    const char* colour;
    const char* stroke;
  } colours[] = {{nullptr, ""},        {"none", ""},           {"NONE", ""},
                 {"url(#g1)", "1 0 0 RG\n"}, {"#000000", "0 0 0 RG\n"}, {"#FFFFFF", "1 1 1 RG\n"},
                 {"#FF8000", "1 0.5 0 RG\n"}, {"zz", "0 0 0 RG\n"}};
  for (const auto& c : colours) {
    std::string s, f;
    PDFColorStroke(&s, c.colour);
    PDFColorFill(&f, c.colour);
    EXPECT_EQ(s, c.stroke) << (c.colour ? c.colour : "null");
    std::string expectedFill = c.stroke;
    // The fill operator differs from the stroke operator only in its lower case, so the two
    // letters before the newline are swapped: "1 0 0 RG" becomes "1 0 0 rg".
    if (!expectedFill.empty()) expectedFill.replace(expectedFill.size() - 3, 2, "rg");
    EXPECT_EQ(f, expectedFill);
  }
  std::string t;
  PDFLineCap(&t, "Round");
  // Values without an operator leave the string alone: an unknown cap, a width of None and, here,
  // an opacity. What remains is the round cap and the width with two decimals.
  PDFLineCap(&t, "other");
  PDFLineWidth(&t, "1.5");
  PDFOpacity(&t, "0.5");
  PDFLineWidth(&t, "None");
  EXPECT_EQ(t, "1 J\n1.50 w\n");
}

TEST(PDFOperators, MatricesAndPoints) {
  // In the combined case the scale acts first and the move second: (1, 1) becomes (2, 2) and then
  // (12, 22). A single scale value serves both axes, a translate without y uses 0, and unknown or
  // empty functions leave the identity matrix, which is still written.
  const struct {
    const char* transform;
    const char* written;
  } cases[] = {
      {"translate(10, 20)", "1 0 0 1 10 20 cm\n"},
      {"rotate(90)", "0 1 -1 0 0 0 cm\n"},
      {"translate(10 20) scale(2)", "2 0 0 2 10 20 cm\n"},
      {"scale(3)", "3 0 0 3 0 0 cm\n"},
      {"translate(5)", "1 0 0 1 5 0 cm\n"},
      {"matrix(1 0 0 1 7 8)", "1 0 0 1 7 8 cm\n"},
      {"bogus(1) scale()", "1 0 0 1 0 0 cm\n"},
  };
  for (const auto& c : cases) {
    std::string s;
    SVGParseTransform(&s, c.transform);
    // Sines and cosines can round to a negative zero, which prints as "-0", so it is made plain
    // before the comparison.
    s = std::regex_replace(s, std::regex("-0 "), "0 ");
    EXPECT_EQ(s, c.written) << c.transform;
  }
  std::string p;
  PDFMoveTo(&p, 10, 10);
  // PDF has no relative move, so the writer adds the step to the point it remembers: 10 + 5 = 15,
  // which then becomes the current point.
  PDFRelMoveTo(&p, 5, 5);
  EXPECT_EQ(p, "10 10 m\n15 15 m\n");
  EXPECT_EQ(PDFState().curX, 15);
  // The box grows with the points drawn, so the moves above must be cleared out before the ellipse
  // is measured.
  PDFResetGlyphBox();
  std::string e;
  PDFEllipse(&e, 0, 0, 10, 5);
  EXPECT_EQ(e.rfind("0 -5 m\n", 0), 0u) << e;
  const auto& b = PDFState().box;
  // The box holds least x, greatest x, least y, greatest y. The bounds are one-sided, so a box
  // somewhat larger than the ellipse also passes.
  EXPECT_LE(b[0], -10);
  EXPECT_GE(b[1], 10);
  EXPECT_LE(b[2], -5);
  EXPECT_GE(b[3], 5);
}

TEST(SVGReaders, AttributesStylesAndNumbers) {
  // In the first case stroke-width stands before stroke and must not be taken for it. The others
  // cover a bare style list, a style attribute inside a tag, single quotes, an absent name and a
  // tag cut off before its value.
  const struct {
    const char* text;
    const char* name;
    const char* value;  // null: not found
  } cases[] = {
      {"<line stroke-width=\"2\" stroke=\"#000000\"/>", "stroke", "#000000"},
      {"fill:#FF0000;stroke:none", "fill", "#FF0000"},
      {"<rect style=\"fill:#00FF00;stroke:none\"/>", "fill", "#00FF00"},
      {"<rect x='12.5' y=\"3\"/>", "x", "12.5"},
      {"<rect width=\"3\"/>", "x", nullptr},
      {"<rect x", "x", nullptr},
  };
  for (const auto& c : cases) {
    std::string v;
    const bool found = SVGGetAttribute(c.text, c.name, &v);
    EXPECT_EQ(found, c.value != nullptr) << c.text;
    if (c.value != nullptr) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  // The reader moves the pointer on with each call. The first call returns 1.5 and takes the
  // attached "-2" along, so the next two give 3 and 4, with space and comma both separating.
  const char* d = "1.5-2 3,4";
  EXPECT_FLOAT_EQ(SVGReadPathNumber(&d), 1.5f);
  EXPECT_FLOAT_EQ(SVGReadPathNumber(&d), 3);
  EXPECT_FLOAT_EQ(SVGReadPathNumber(&d), 4);
}

// ---- The conversion ------------------------------------------------------------------

TEST(SVGToPDFConversion, PathsShapesAndCarriedValues) {
  // The relative "l5 0" is written as the absolute point 15 10. The first f paints the path and
  // the second is the one that ends every conversion.
  EXPECT_EQ(PwConverted("<path d=\"M10 10 l5 0 z\" fill=\"#FF0000\"/>"), "1 0 0 rg\n10 10 m\n15 10 l\nh\nf\nf\n");
  // Output is captured because an unsupported path command is reported by printing. The command is
  // dropped and the rest of the path is still stroked.
  testing::internal::CaptureStdout();
  const std::string h = PwConverted("<path d=\"M10 10 H 20\" stroke=\"#000000\"/>");
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Command [H] unknow in path"), std::string::npos);
  EXPECT_EQ(h, "0 0 0 RG\n10 10 m\nS\nf\n");
  EXPECT_EQ(PwConverted("<path d=\"M1 1 L2 2\" fill=\"none\" stroke=\"none\"/>"), "1 1 m\n2 2 l\nf\n");
  // The rectangle has no fill of its own and takes the green of the path before it: colours carry
  // from tag to tag.
  EXPECT_EQ(PwConverted("<path d=\"M1 1\" fill=\"#00FF00\"/><rect x=\"0\" y=\"0\" width=\"2\" height=\"3\"/>"),
            "0 1 0 rg\n1 1 m\nf\n0 1 0 rg\n0 0 2 3 re\nf\nf\n");
  EXPECT_EQ(PwConverted("<linearGradient id=\"g\"><stop offset=\"0\"/></linearGradient>"), "f\n");
  // A group with a transform and a clip path applies the transform only.
  const std::string clip = "<clipPath id=\"c1\"><rect x=\"0\" y=\"0\" width=\"5\" height=\"5\"/></clipPath>";
  EXPECT_EQ(PwConverted("<g transform=\"translate(3 4)\" style=\"clip-path: url(#c1);\">", clip),
            "q\n1 0 0 1 3 4 cm\nf\n");
  // With no transform on the group, the clip path is looked up by its id and its rectangle becomes
  // the clip: W sets it and n ends the path without painting.
  EXPECT_EQ(PwConverted("<g style=\"clip-path: url(#c1);\">", clip), "q\n0 0 5 5 re\nW\nn\nf\nf\n");
}

TEST(SVGToPDFConversion, TextFontsAndGlyphs) {
  const std::string text = PwConverted("<text x=\"10\" y=\"20\" style=\"font-family:Times New Roman; font-size:12px;\" "
                                     "font-style=\"italic\" fill=\"#000000\">&#x41;&#x263A;\xC3\xA9</text>");
  // The page is flipped, so the text matrix flips y again to keep letters upright. Italic is made
  // by slanting the upright font: 0.1763 is the tangent of 10 degrees.
  EXPECT_NE(text.find("/Times-Roman 12 Tf\n1 0 0 1 10 20 cm\n1 0 0 -1 0 0 Tm\n1 0 -0.1763 1 0 0 cm\n"),
            std::string::npos)
      << text;
  // Text goes out in the Mac Roman encoding, where the accented e is 8E. U+263A has no place there
  // and becomes a question mark.
  EXPECT_NE(text.find("(A?\x8E) Tj"), std::string::npos) << text;
  // Font comments: a second Times New Roman face 0 becomes TimesNewRoman0.
  PDFBeginDocument("", "", "", "");
  std::string rest;
  const char* fonts =
      "<!-- Font 0 ID F1 : Times New Roman Face 0 --><!-- Font 1 ID F2 : Times New Roman Face 0 -->"
      "<path id=\"F1-41\" d=\"M0 0 L10 0 L10 10 z\"/><use x=\"5\" y=\"6\" xlink:href=\"#F1-41\"/>";
  // Called directly and not through PwConverted, which would reset the state before the font names
  // could be read from it.
  SVGConvertToPDF(fonts, nullptr, nullptr, false, true, nullptr, &rest);
  EXPECT_EQ(PDFListFind(&PDFState().fontIds, "F1")->value, "TimesNewRoman");
  EXPECT_EQ(PDFListFind(&PDFState().fontIds, "F2")->value, "TimesNewRoman0");
  // The reference F1-41 splits into the font id F1 and the hex code 41, the letter A, so a placed
  // glyph becomes text in a font of size 1 at the position 5 6.
  EXPECT_NE(rest.find("/TimesNewRoman 1 Tf\n1 0 0 -1 5 6 Tm\n(A) Tj\n"), std::string::npos) << rest;
  PDFState() = PDFWriterState{};
  testing::internal::CaptureStdout();
  EXPECT_EQ(PwConverted("<use xlink:href=\"#F9-41\"/>"), "f\n");
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Object 'F9-41' not found"), std::string::npos);
}

TEST(SVGToPDFConversion, Type3FontsAndImagesReachTheReaders) {
  // A 2 x 1 PNG with alpha: one opaque red pixel and one clear one.
  testsupport::TempFolder d;
  ASSERT_EQ(testsupport::RunProgram({"convert", "-size", "2x1", "xc:red", "-alpha", "set", "-fill", "none", "-draw",
                                     "point 1,0", "PNG32:" + d.path + "/a.png"}),
            0);
  const testsupport::Bytes png = testsupport::ReadFile(d.path + "/a.png");
  Handle b64 = Base64EncodeToHandle(png.data(), static_cast<long>(png.size()));
  // The encoded text is taken up to its zero byte if there is one, and at most to the handle's
  // size, so the read cannot run past the end.
  const std::string data(*b64, strnlen(*b64, static_cast<size_t>(IxelGetHandleSize(b64))));
  IxelDisposeHandle(b64);
  const std::string image = "<image x='10' y='10' width='20' height='10' xlink:href='data:image/png;base64," + data + "'/>";
  const std::string defs =
      "<!-- Font 0 ID F3 : Music Face 0 -->\r<path id=\"F3-41\" d=\"M0 0 L10 0 L10 10 z\"/>\r"
      "<path id=\"F3-42\" d=\"M0 0 L20 0 L20 10 z\"/>\r";
  const std::string body = "<use x=\"100\" y=\"100\" xlink:href=\"#F3-41\"/><use x=\"120\" y=\"100\" "
                           "xlink:href=\"#F3-42\"/><text x=\"10\" y=\"300\" style=\"font-family:Times; "
                           "font-size:20px;\">Hi</text>" +
                           image + image;
  const std::string pdf = PwToPDF(PwPages({body}, defs));
  // Codes are decimal and glyph names are the hex part of the SVG ids, so 41 is listed at 65 and
  // 42 at 66. The widths 10 and 20 are those of the two outlines.
  EXPECT_NE(pdf.find("/Differences [\n65 /41\n66 /42\n] >>"), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("/FirstChar 65 /LastChar 66 /Widths [10 20 ]"), std::string::npos);
  // Matches the uncompressed glyph streams, whose dictionary holds only a length. The stated
  // length must equal the bytes found, and each glyph must open with its width in a d0 operator.
  const std::regex proc("<</Length (\\d+) >>\nstream\n([^]*?)\nendstream");
  for (std::sregex_iterator i(pdf.begin(), pdf.end(), proc), e; i != e; ++i) {
    EXPECT_EQ(std::stoul((*i)[1]), (*i)[2].length());
    EXPECT_EQ((*i)[2].str().rfind("10.000000 0.000000 d0\n", 0) == 0 || (*i)[2].str().rfind("20.000000 0.000000 d0\n", 0) == 0, true);
  }
  const PwChecked c = PwReaders(pdf);
  EXPECT_EQ(c.qpdf, 0);
  EXPECT_NE(c.fonts.find("Music"), std::string::npos) << c.fonts;
  EXPECT_NE(c.fonts.find("Type 3"), std::string::npos);
  EXPECT_NE(c.fonts.find("Times-Roman"), std::string::npos);
  const std::vector<std::string> content = PwContents(pdf);
  ASSERT_FALSE(content.empty());
  // An image fills a unit square in PDF, so the matrix gives its size, 20 by 10, with y flipped.
  // The origin is the bottom edge at 10 + 10 = 20. The second placement gets a name of its own.
  EXPECT_NE(content.back().find("q\n20 0 0 -10 10 20 cm\n/Image1 Do\nQ\n"), std::string::npos) << content.back();
  EXPECT_NE(content.back().find("/Image2 Do"), std::string::npos);
  // In the listing the colour image is followed by its alpha channel as a separate grey mask of
  // the same size.
  EXPECT_TRUE(std::regex_search(c.images, std::regex("image +2 +1 +rgb[^\n]*\n[^\n]*smask +2 +1 +gray")))
      << c.images;
  ExpectXRefPointsAtObjects(pdf);
}

TEST(SVGToPDFConversion, PagesMarkersAndProgress) {
  PDFBeginDocument("", "", "", "");
  std::string rest;
  SVGConvertToPDF("<!-- VorlanePageStart 1000 0 2000 1400 -->", nullptr, nullptr, false, true, nullptr, &rest);
  // The page's left edge, 1000, is kept as a negative offset, which moves its contents back to x
  // 0.
  EXPECT_EQ(PDFState().pageOffset, -1000);
  EXPECT_NE(PDFState().out.find("/MediaBox [ 0 0 600 840 ]"), std::string::npos);
  PDFState() = PDFWriterState{};
  // The callback is a plain function pointer, so its lambda can capture nothing and counts in a
  // static variable. The count is set again here in case the test is repeated in one process.
  static int calls;
  calls = 0;
  const std::string stopped = PwToPDF(PwPages({"", ""}), "", "", [](int32_t page, int32_t) -> int16_t {
    ++calls;
    return page >= 2 ? 0 : 1;
  });
  EXPECT_EQ(stopped, "");
  EXPECT_EQ(calls, 3);
}

// ---- Entry points and the old layout --------------------------------------------------

TEST(PDFExport, OldLayoutGetsItsMarkers) {
  // Writes the layout without page markers: all clip rectangles first, then one group for each. A
  // pair gives the clip's number and its x, and a negative x also makes the rectangle 900 wide,
  // not the 1000 of a page.
  auto old = [](int width, const std::vector<std::pair<int, int>>& clips) {
    std::string s = "<svg xml:space=\"preserve\" width=\"" + std::to_string(width) + "\" height=\"1400\">";
    for (const auto& [c, x] : clips)
      s += "<clipPath id=\"c" + std::to_string(c) + "\"><rect x=\"" + std::to_string(x) + "\" y=\"0\" width=\"" +
           (x < 0 ? "900" : "1000") + "\" height=\"1400\"/></clipPath>";
    for (const auto& [c, x] : clips) s += "<g style=\"clip-path: url(#c" + std::to_string(c) + ");\"></g>";
    return s + "</svg>";
  };
  // A width of 3000 stands for three pages and gets three markers when the clips are numbered 0
  // and 1. A jump from 0 to 2 leaves one marker and reports two pages lost, and the narrow clip in
  // a 2000 wide document loses one. At 1500, which is no multiple of 1000, the text is left as it
  // was.
  const struct {
    std::string svg;
    int starts;
    const char* lost;
  } cases[] = {
      {old(3000, {{0, 0}, {1, 2000}}), 3, nullptr},
      {old(3000, {{0, 0}, {2, 1000}}), 1, "2 pages lost"},
      {old(2000, {{0, 0}, {1, -1}}), 1, "1 pages lost"},
      {old(1500, {{0, 0}}), 0, nullptr},
      {PwPages({""}), 1, nullptr},
  };
  for (const auto& c : cases) {
    Handle h = PwSvg(c.svg);
    testing::internal::CaptureStdout();
    // Text that already has markers is not handed to the converter, so its last case checks that
    // the count finds the one marker there.
    if (c.svg.find("VorlanePageStart") == std::string::npos) IxelConvertOldSVGFormat(h);
    const std::string printed = testing::internal::GetCapturedStdout();
    const std::string s(*h);
    IxelDisposeHandle(h);
    size_t n = 0;
    for (size_t at = s.find("VorlanePageStart"); at != std::string::npos; at = s.find("VorlanePageStart", at + 1)) ++n;
    EXPECT_EQ(n, static_cast<size_t>(c.starts)) << c.svg;
    EXPECT_EQ(printed.find(c.lost != nullptr ? c.lost : "lost") != std::string::npos, c.lost != nullptr) << printed;
    if (c.starts == 0 || c.svg.find("Vorlane") != std::string::npos) {
      EXPECT_EQ(s, c.svg);
    }
  }
}

TEST(PDFExport, PageListKeepsEachPagesFontsAndFiles) {
  const std::string defs = "<!-- Font 0 ID F1 : Music Face 0 -->\r<path id=\"F1-41\" d=\"M0 0 L10 0 L10 10 z\"/>\r";
  std::vector<SVGPageEntry> entries;
  // The pages share the id F1 and its glyph but set their text in different families, so a font
  // list mixed up between pages would show.
  for (const char* family : {"Times", "Courier", "Helvetica"}) {
    const std::string body = std::string("<use x=\"100\" y=\"100\" xlink:href=\"#F1-41\"/><text x=\"10\" y=\"30\" "
                                         "style=\"font-family:") +
                             family + "; font-size:20px;\">Hi</text>";
    entries.push_back({PwSvg(PwPages({body}, defs)), Rect{0, 0, 1400, 1000}});
  }
  Handle pdf = SVGListToPDF(entries.data(), 3, "id", "", "", "");
  const std::string s = PwText(pdf);
  IxelDisposeHandle(pdf);
  // The list conversion leaves the SVG handles with the caller, who frees them after use.
  for (SVGPageEntry& e : entries) IxelDisposeHandle(e.svg);
  testsupport::TempFolder d;
  testsupport::WriteFileText(d.path + "/l.pdf", s);
  for (int page = 1; page <= 3; ++page) {
    const std::string p = std::to_string(page);
    // The same number as first and last page limits the listing to one page.
    ASSERT_EQ(testsupport::RunProgram({"pdffonts", "-f", p, "-l", p, d.path + "/l.pdf"}, d.path + "/f.txt"), 0);
    const std::string fonts = testsupport::ReadFileText(d.path + "/f.txt");
    EXPECT_NE(fonts.find(page == 1 ? "Times-Roman" : page == 2 ? "Courier" : "Helvetica"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("Music"), std::string::npos) << fonts;
  }
  EXPECT_EQ(PwReaders(s).qpdf, 0);
  ExpectXRefPointsAtObjects(s);
  // Written to a file: 1; a file that cannot take the bytes: 0.
  Handle svg = PwSvg(PwPages({""}));
  FILE* f = fopen((d.path + "/w.pdf").c_str(), "wb");
  EXPECT_EQ(SVGToPDFFile(svg, f, nullptr, "id", "", "", "", nullptr), 1);
  fclose(f);
  FILE* full = fopen("/dev/full", "wb");
  if (full != nullptr) {
    // Opening /dev/full works but writing to it fails for lack of space. Without buffering the
    // error reaches the write itself, while a buffered file might not show it until fclose.
    setvbuf(full, nullptr, _IONBF, 0);
    EXPECT_EQ(SVGToPDFFile(svg, full, nullptr, "id", "", "", "", nullptr), 0);
    fclose(full);
  }
  IxelDisposeHandle(svg);
}

// Pages spilled to the private folder as they finish make the document that memory makes, in a
// handle and in a file; dates and the file identifier aside.
TEST(PDFExport, SpilledPagesMakeTheSameDocument) {
  const std::string defs = "<!-- Font 0 ID F1 : Music Face 0 -->\r<path id=\"F1-41\" d=\"M0 0 L10 0 L10 10 z\"/>\r";
  std::vector<Handle> pages;
  // Times comes back on the last page, so a font first used on a page already spilled is needed
  // again later.
  for (const char* family : {"Times", "Courier", "Helvetica", "Times"}) {
    const std::string body = std::string("<use x=\"100\" y=\"100\" xlink:href=\"#F1-41\"/><text x=\"10\" y=\"30\" "
                                         "style=\"font-family:") +
                             family + "; font-size:20px;\">Hi</text><line x1=\"0\" y1=\"0\" x2=\"500\" y2=\"700\" "
                             "stroke=\"#FF0000\"/>";
    pages.push_back(PwSvg(PwPages({body}, defs)));
  }
  auto masked = [](std::string s) {
    s = std::regex_replace(s, std::regex("\\(D:[0-9]+\\)"), "(D)");
    return std::regex_replace(s, std::regex("/ID \\[[^\\]]*\\]"), "/ID");
  };
  testsupport::TempFolder d;
  auto document = [&](size_t past, bool toFile, bool* spilled) {
    PDFPagesBegin("id", "Title", "", "");
    // The threshold is set after the document is begun and before its first page, so that it holds
    // for the pages that follow.
    PDFState().spillPast = past;
    std::string path;
    for (Handle h : pages) {
      EXPECT_TRUE(SVGPageToPDF(h, nullptr));
      // The path is noted while pages are being added, because after the end call the file must be
      // gone and its name is needed to check that.
      if (path.empty()) path = PDFState().spillPath;
    }
    *spilled = !path.empty();
    std::string s;
    if (toFile) {
      const std::string f = d.path + "/s.pdf";
      FILE* out = fopen(f.c_str(), "wb");
      EXPECT_EQ(PDFPagesEndToFile(out), 1);
      // Closing writes out what is still buffered, so it has to come before the file is read back.
      fclose(out);
      s = testsupport::ReadFileText(f);
    } else {
      Handle pdf = PDFPagesEnd();
      s = PwText(pdf);
      IxelDisposeHandle(pdf);
    }
    EXPECT_TRUE(path.empty() || !std::filesystem::exists(path)) << path;
    return s;
  };
  bool spilled = false;
  // 16 << 20 is 16,777,216 bytes, far more than these four pages need, so this run stays in memory
  // and serves as the reference. The runs below spill past a single byte.
  const std::string memory = document(size_t{16} << 20, false, &spilled);
  EXPECT_FALSE(spilled);
  for (bool toFile : {false, true}) {
    const std::string s = document(1, toFile, &spilled);
    EXPECT_TRUE(spilled);
    EXPECT_EQ(masked(s), masked(memory)) << toFile;
    ExpectXRefPointsAtObjects(s);
    EXPECT_EQ(PwReaders(s).qpdf, 0);
    // Placeholders must also be filled in the part that had already gone to disk.
    EXPECT_EQ(s.find("$POS"), std::string::npos);
  }
  // Dropped unfinished: the spilled part goes.
  PDFPagesBegin("id", "", "", "");
  PDFState().spillPast = 1;
  SVGPageToPDF(pages[0], nullptr);
  // The name is copied first, because the document is dropped before the check that its file has
  // gone.
  const std::string path = PDFState().spillPath;
  EXPECT_FALSE(path.empty());
  PDFPagesDrop();
  EXPECT_FALSE(std::filesystem::exists(path));
  for (Handle h : pages) IxelDisposeHandle(h);
}
