/*
 * Builds BMP files byte by byte, draws them into an offscreen port and compares the resulting
 * pixels, then checks the writer through the bytes it leaves on disk. Reading tests pass a Bmp
 * through Fichier to Dessine, which hands back success, message and pixels in a Rendu. Writing
 * tests go through a temporary folder and read the file back. Two tests use ImageMagick as an
 * independent decoder or encoder and are skipped when it is not found.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "engine/drawing/ImagesBMP.h"
#include "engine/drawing/ImagesBMPInternal.h"
#include "support/DrawingPort.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelAlpha.h"

namespace {

typedef std::vector<uint8_t> Octets;

// Stores the low 16 bits of x, low byte first as BMP fields require. The vector must already reach
// at + 1, because nothing is appended.
void Met16(Octets& v, size_t at, uint32_t x) {
  v[at] = static_cast<uint8_t>(x);
  v[at + 1] = static_cast<uint8_t>(x >> 8);
}
void Met32(Octets& v, size_t at, uint32_t x) {
  // The whole value can be passed for the low half, since Met16 drops the upper bits.
  Met16(v, at, x);
  Met16(v, at + 2, x >> 16);
}
// The top byte is made unsigned before its shift, as a byte of 128 or more moved up by 24 bits
// would not fit in an int.
uint32_t Lit32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

// Recipe for Fichier. The fields are not checked against each other, so a damaged file is as easy
// to describe as a sound one. Pixels must come with their rows already padded to four bytes, and a
// negative height means that the top row is stored first.
struct Bmp {
  int32_t width = 2, height = 2;
  int16_t bits = 24;
  int32_t compression = 0;
  int32_t headerSize = 40;
  int32_t colorsUsed = 0;
  int32_t xRes = 0;
  Octets palette;  // blue, green, red, 0 per entry
  Octets pixels;
};

// Joins the 14-byte file header, the info header, the table and the pixels without gaps. The pixel
// offset at byte 10 stays 0, and a test that needs one writes it afterwards. headerSize must be at
// least 36, because the last header field written ends at byte 50.
Octets Fichier(const Bmp& b) {
  Octets v(14 + static_cast<size_t>(b.headerSize), 0);
  v[0] = 'B';
  v[1] = 'M';
  Met32(v, 14, static_cast<uint32_t>(b.headerSize));
  Met32(v, 18, static_cast<uint32_t>(b.width));
  Met32(v, 22, static_cast<uint32_t>(b.height));
  Met16(v, 26, 1);
  Met16(v, 28, static_cast<uint16_t>(b.bits));
  Met32(v, 30, static_cast<uint32_t>(b.compression));
  Met32(v, 38, static_cast<uint32_t>(b.xRes));
  Met32(v, 46, static_cast<uint32_t>(b.colorsUsed));
  v.insert(v.end(), b.palette.begin(), b.palette.end());
  v.insert(v.end(), b.pixels.begin(), b.pixels.end());
  // The total size is known only once the table and the pixels are in place.
  Met32(v, 2, static_cast<uint32_t>(v.size()));
  return v;
}

// The caller owns the handle and must dispose of it. An empty vector skips the copy, since its
// data pointer may be null.
Handle HandleDe(const Octets& v) {
  Handle h = IxelNewHandle(static_cast<int32_t>(v.size()), FourCC("test"));
  if (h != nullptr && !v.empty()) std::memcpy(*h, v.data(), v.size());
  return h;
}

// Draws the file at its own size into a fresh white port and returns its pixels as 0xRRGGBB.
struct Rendu {
  bool ok = false;
  std::string erreur;
  std::vector<uint32_t> px;
  int32_t w = 0;
  uint32_t At(int x, int y) const { return px[static_cast<size_t>(y * w + x)]; }
};

Rendu Dessine(const Octets& fichier, int16_t w, int16_t h) {
  testsupport::CurrentDrawingPort port(w, h);
  // Rect takes top, left, bottom, right, hence the height before the width.
  Rect tout{0, 0, h, w};
  FillRectColorAlpha(port.get(), &tout, 255, 255, 255, 100);
  Handle bmp = HandleDe(fichier);
  // Starts with a text of its own, so a successful draw has to clear it to pass the checks for an
  // empty message.
  char erreur[kTailleErreurBMP] = "stale";
  Rendu r;
  r.ok = DessineBMPHandle(bmp, &tout, 0, erreur, true);
  r.erreur = erreur;
  r.w = w;
  // Row by row from the top, the order that At counts on when it computes y * w + x.
  for (int16_t y = 0; y < h; y++)
    for (int16_t x = 0; x < w; x++) {
      uint8_t red, green, blue, alpha;
      GetPortPixel(port.get(), x, y, &red, &green, &blue, &alpha);
      r.px.push_back((uint32_t(red) << 16) | (green << 8) | blue);
    }
  IxelDisposeHandle(bmp);
  return r;
}

constexpr uint32_t kRouge = 0xFF0000, kBleu = 0x0000FF, kVert = 0x00FF00, kBlanc = 0xFFFFFF;

// Turns 0xRRGGBB colours into table entries of blue, green, red, 0; kRouge becomes 0, 0, 255, 0.
Octets Palette(std::initializer_list<uint32_t> couleurs) {
  Octets p;
  for (uint32_t c : couleurs) p.insert(p.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 0});
  return p;
}

}  // namespace

TEST(ImagesBMP, RowsGoBottomUpForAPositiveHeightAndTopDownForANegativeOne) {
  // Stored rows: red, red then blue, blue (24-bit rows padded to 8 bytes).
  Octets rangees = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0};
  Bmp b;
  b.pixels = rangees;
  struct Cas {
    int32_t height;
    int16_t bits;
    uint32_t haut, bas;
  } cas[] = {{2, 24, kBleu, kRouge}, {-2, 24, kRouge, kBleu}, {2, 32, kBleu, kRouge}};
  // With height 2 the first stored row, red, lands at the bottom; with -2 it lands on top. The
  // 32-bit rows need no padding, and their fourth byte of 0 does not make the pixels transparent.
  for (const Cas& c : cas) {
    b.height = c.height;
    b.bits = c.bits;
    b.pixels = c.bits == 24 ? rangees
                            : Octets{0, 0, 255, 0, 0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0};
    Rendu r = Dessine(Fichier(b), 2, 2);
    ASSERT_TRUE(r.ok) << r.erreur;
    EXPECT_EQ(r.erreur, "");
    EXPECT_EQ(r.At(0, 0), c.haut) << c.height << " " << c.bits;
    EXPECT_EQ(r.At(1, 0), c.haut);
    EXPECT_EQ(r.At(0, 1), c.bas);
    EXPECT_EQ(r.At(1, 1), c.bas);
  }
}

TEST(ImagesBMP, IndexedPixelsTakeTheirTableEntry) {
  // 4-bit, width 3: pixels 1, 2 in the first byte, pixel 3 in the high nibble of the second.
  Bmp quatre;
  quatre.width = 3;
  quatre.height = 1;
  quatre.bits = 4;
  quatre.colorsUsed = 3;
  quatre.palette = Palette({kBlanc, kRouge, kVert});
  // The nibble F and the two EE bytes lie beyond the width of 3 and only fill the row up to four
  // bytes.
  quatre.pixels = {0x12, 0x1F, 0xEE, 0xEE};
  // 1-bit: set bits take entry 1, most significant bit first.
  Bmp un = quatre;
  un.bits = 1;
  // A count of 0 stands for the full table of the depth, two entries at 1 bit.
  un.colorsUsed = 0;
  un.palette = Palette({kVert, kRouge});
  // 0xA0 is 1010 0000 in binary, so the three pixels take entries 1, 0, 1: red, green, red.
  un.pixels = {0xA0, 0, 0, 0};
  // 8-bit, indices past the table give black.
  Bmp huit = quatre;
  huit.bits = 8;
  // The table has three entries, so index 200 is past its end; the last byte is padding.
  huit.pixels = {2, 200, 1, 0};
  struct Cas {
    const Bmp* bmp;
    uint32_t p0, p1, p2;
  } cas[] = {{&quatre, kRouge, kVert, kRouge}, {&un, kRouge, kVert, kRouge},
             {&huit, kVert, 0x000000, kRouge}};
  for (const Cas& c : cas) {
    Rendu r = Dessine(Fichier(*c.bmp), 3, 1);
    ASSERT_TRUE(r.ok) << r.erreur;
    EXPECT_EQ(r.At(0, 0), c.p0) << c.bmp->bits;
    EXPECT_EQ(r.At(1, 0), c.p1) << c.bmp->bits;
    EXPECT_EQ(r.At(2, 0), c.p2) << c.bmp->bits;
  }
}

TEST(ImagesBMP, ALaterHeaderVersionIsSkippedBeforeTheColourTable) {
  Bmp b;
  b.width = 1;
  b.height = 1;
  b.bits = 8;
  // 84 zero bytes follow the first 40 of the header. A table read from there would make entry 1
  // black instead of blue.
  b.headerSize = 124;
  b.colorsUsed = 2;
  b.palette = Palette({kRouge, kBleu});
  b.pixels = {1, 0, 0, 0};
  Rendu r = Dessine(Fichier(b), 1, 1);
  ASSERT_TRUE(r.ok) << r.erreur;
  EXPECT_EQ(r.At(0, 0), kBleu);
}

TEST(ImagesBMP, DamagedFilesAreRefusedWithTheirMessage) {
  Bmp seize;
  seize.bits = 16;
  seize.pixels = Octets(8, 0);
  Bmp grandeTable = seize;
  grandeTable.bits = 8;
  // At four bytes an entry this comes to 2 to the power 32, which wraps to 0 in 32-bit arithmetic
  // and could pass for an empty table.
  grandeTable.colorsUsed = 0x40000000;
  Bmp tableNegative = grandeTable;
  tableNegative.colorsUsed = -1;
  Bmp hauteurMin = seize;
  hauteurMin.bits = 24;
  // INT_MIN has no positive counterpart in an int, so the usual sign change for top-down files
  // cannot give a height.
  hauteurMin.height = INT_MIN;
  Bmp tropLarge = hauteurMin;
  tropLarge.height = 2;
  // More than a 16-bit coordinate can hold, whose limit is 32767.
  tropLarge.width = 100000;
  Bmp immense = tropLarge;
  // Each side fits a 16-bit coordinate, but together they make 64 million pixels.
  immense.width = 8000;
  immense.height = 8000;
  Bmp sauteTrop = seize;
  sauteTrop.headerSize = 40;
  Octets coupeEntete = Fichier(seize);
  // Leaves the 14 bytes of the file header and only 16 of the info header's 40.
  coupeEntete.resize(30);
  Octets sautCoupe = Fichier(seize);
  // The info header now claims 4000 bytes in a file of 62.
  Met32(sautCoupe, 14, 4000);
  struct Cas {
    Octets fichier;
    const char* message;
  } cas[] = {
      {Fichier(seize), "Can't draw a 16 bits BMP to 24-bits"},
      {Octets{'B', 'M', 0}, "BMP: Bad header."},
      {Octets(60, 'x'), "BMP: Bad header."},
      {coupeEntete, "Can't extract bitMapInfo."},
      {sautCoupe, "Can't extract bitMapInfo."},
      {Fichier(grandeTable), "Can't extract bitMapInfo."},
      {Fichier(tableNegative), "Can't extract bitMapInfo."},
      {Fichier(hauteurMin), "Can't allocate color offscreen"},
      {Fichier(tropLarge), "Can't allocate color offscreen"},
      {Fichier(immense), "Can't allocate color offscreen"},
  };
  for (const Cas& c : cas) {
    Rendu r = Dessine(c.fichier, 2, 2);
    EXPECT_FALSE(r.ok) << c.message;
    EXPECT_EQ(r.erreur, c.message);
    // The top-left pixel keeps the white ground laid by Dessine, so a refused file leaves no paint
    // there.
    EXPECT_EQ(r.At(0, 0), kBlanc);
  }
}

TEST(ImagesBMP, RunLengthStreamsDecodeAndStopAtTheirData) {
  Bmp b;
  b.width = 4;
  b.height = -2;
  b.bits = 8;
  b.compression = 1;
  b.colorsUsed = 3;
  b.palette = Palette({kBlanc, kRouge, kBleu});
  // Row 0: a run of 2 red then an absolute run blue, red (padded); row 1: delta to x 2, run.
  b.pixels = {2, 1, 0, 3, 2, 1, 2, 0, 0, 0, 0, 2, 2, 0, 9, 2, 0, 1};
  // Traced: (2, 1) gives two red pixels. (0, 3) announces the indices 2, 1, 2 and a pad byte; blue
  // and red fill x 2 and 3, and the third index falls outside the width. (0, 0) ends the row, (0,
  // 2) moves right by 2 and down by 0, (9, 2) is cut to the two pixels left, and (0, 1) ends the
  // picture.
  Rendu r = Dessine(Fichier(b), 4, 2);
  ASSERT_TRUE(r.ok) << r.erreur;
  // The absolute run was 3 pixels: blue, red, blue; the row's fourth pixel stays index 0.
  EXPECT_EQ(r.At(0, 0), kRouge);
  EXPECT_EQ(r.At(1, 0), kRouge);
  EXPECT_EQ(r.At(2, 0), kBleu);
  EXPECT_EQ(r.At(3, 0), kRouge);
  // The delta jumped over these two pixels; white is both entry 0 and the colour of the port.
  EXPECT_EQ(r.At(0, 1), kBlanc);
  EXPECT_EQ(r.At(1, 1), kBlanc);
  EXPECT_EQ(r.At(2, 1), kBleu);
  EXPECT_EQ(r.At(3, 1), kBleu);

  // RLE4: runs alternate the nibbles of their byte.
  Bmp q = b;
  q.bits = 4;
  q.compression = 2;
  q.height = 1;
  // (3, 0x12) gives 1, 2, 1 and (1, 0x20) gives its high nibble 2, so four pixels come from two
  // runs.
  q.pixels = {3, 0x12, 1, 0x20, 0, 1};
  r = Dessine(Fichier(q), 4, 1);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.At(0, 0), kRouge);
  EXPECT_EQ(r.At(1, 0), kBleu);
  EXPECT_EQ(r.At(2, 0), kRouge);
  EXPECT_EQ(r.At(3, 0), kBleu);

  // Streams cut anywhere, runs and deltas leaving the image: no read or write outside.
  Octets entier = Fichier(b);
  // Starts right behind the colour table, so the headers stay whole and the stream keeps from none
  // of its 18 bytes up to 17. A short stream still counts as a success.
  for (size_t n = entier.size() - b.pixels.size(); n < entier.size(); n++) {
    Octets coupe(entier.begin(), entier.begin() + static_cast<long>(n));
    EXPECT_TRUE(Dessine(coupe, 4, 2).ok) << n;
  }
  // A run of 255 in a row of 4, a delta of 255 by 255 and an absolute run that announces 40
  // indices with three left.
  b.pixels = {255, 1, 0, 2, 255, 255, 0, 40, 1, 2, 3};
  EXPECT_TRUE(Dessine(Fichier(b), 4, 2).ok);
}

TEST(ImagesBMP, SizeAndResolutionOfTheHeader) {
  Bmp b;
  b.width = 7;
  b.height = -5;
  // Sides of 1 make sure that the 0 found in top was written by the call.
  Rect r{1, 1, 1, 1};
  int16_t resolution = 99;
  Handle h = HandleDe(Fichier(b));
  ASSERT_TRUE(GetTailleBMP(h, &r, &resolution));
  EXPECT_EQ(r.right, 7);
  // The sign of the height gives the row order only, so -5 is reported as 5.
  EXPECT_EQ(r.bottom, 5);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(resolution, 99);  // 0 pixels per metre leaves it alone
  IxelDisposeHandle(h);
  b.xRes = 2834;
  h = HandleDe(Fichier(b));
  ASSERT_TRUE(GetTailleBMP(h, nullptr, &resolution));
  // The header's value comes back as it is, in pixels per metre.
  EXPECT_EQ(resolution, 2834);
  IxelDisposeHandle(h);
  Octets court = Fichier(b);
  // One byte short of the 14 + 40 that the two headers take.
  court.resize(53);
  h = HandleDe(court);
  EXPECT_FALSE(GetTailleBMP(h, &r, nullptr));
  IxelDisposeHandle(h);
}

namespace {

// The bytes of a BMP written from an 8-bit port whose rows are given as indices.
Octets EcritPort(const std::vector<Octets>& rangees, testsupport::TempFolder& dossier) {
  // The first row sets the width, so there must be at least one row and the others must be as
  // long.
  int16_t w = static_cast<int16_t>(rangees[0].size()), h = static_cast<int16_t>(rangees.size());
  PortRecord* port = NewOffscreenPort(w, h, 8, 1);
  EXPECT_NE(port, nullptr);
  int32_t rowBytes = 0;
  uint8_t* base = reinterpret_cast<uint8_t*>(GetPortPixels(port, nullptr, &rowBytes));
  // Copied row by row, because a port row can take more bytes than its w pixels.
  for (int16_t y = 0; y < h; y++) std::memcpy(base + y * rowBytes, rangees[y].data(), w);
  std::string chemin = dossier.Sub("sortie.bmp");
  FILE* f = std::fopen(chemin.c_str(), "wb");
  EXPECT_TRUE(EcritBMPRLE8(port, w, h, 72, f));
  std::fclose(f);
  DisposePort(port);
  return testsupport::ReadFile(chemin);
}

// The ImageMagick program, Debian's own name first (another "convert" may come first on PATH);
// "" when missing.
std::string Outil(const std::string& nom, testsupport::TempFolder& dossier) {
  // An exit code of 0 is not enough: the version text must also name ImageMagick before a
  // candidate is accepted.
  for (const std::string& n : {nom + "-im6", nom})
    if (testsupport::RunProgram({n, "-version"}, dossier.Sub("v")) == 0 &&
        testsupport::ReadFileText(dossier.Sub("v")).find("ImageMagick") != std::string::npos)
      return n;
  return "";
}

}  // namespace

TEST(ImagesBMP, TheWriterCodesEachRowInRunsFromTheBottomUp) {
  testsupport::TempFolder dossier;
  Octets bas(300, 4);
  bas[0] = 1;
  bas[1] = 2;
  bas[2] = 3;
  Octets v = EcritPort({Octets(300, 9), bas}, dossier);
  // 1078 is 14 + 40 + 256 x 4: both headers and a full table. The coded rows start there.
  ASSERT_GE(v.size(), 1078u);
  EXPECT_EQ(v[0], 'B');
  EXPECT_EQ(Lit32(&v[2]), v.size());
  EXPECT_EQ(Lit32(&v[10]), 1078u);
  EXPECT_EQ(Lit32(&v[14]), 40u);
  EXPECT_EQ(Lit32(&v[18]), 300u);
  EXPECT_EQ(Lit32(&v[22]), 2u);
  EXPECT_EQ(v[28], 8);
  EXPECT_EQ(Lit32(&v[30]), 1u);
  // 72 dots per inch divided by 0.0254 is 2834.6, stored without its fraction.
  EXPECT_EQ(Lit32(&v[38]), 2834u);
  // The bottom row comes first: single pixels 1, 2 and 3, then 297 times index 4. A count is one
  // byte, so the long run splits into 255 + 42, and the 300 nines into 255 + 45. Each row closes
  // with (0, 0), and no end-of-picture code follows the last.
  Octets attendu = {1, 1, 1, 2, 1, 3, 255, 4, 42, 4, 0, 0, 255, 9, 45, 9, 0, 0};
  EXPECT_EQ(Octets(v.begin() + 1078, v.end()), attendu);
  // The image size field counts the coded rows alone, 18 bytes here.
  EXPECT_EQ(Lit32(&v[34]), attendu.size());
}

TEST(ImagesBMP, AnotherDecoderReadsTheWrittenPicture) {
  testsupport::TempFolder dossier;
  std::string identify = Outil("identify", dossier), convert = Outil("convert", dossier);
  if (identify.empty() || convert.empty()) GTEST_SKIP() << "ImageMagick is not installed";
  IxelInitGraphics(nullptr, 0);
  Rect cadre{10, 20, 13, 320};
  // Nothing is drawn between opening and closing, so the picture should come out white, 300 wide
  // and 3 high.
  PicHandle image = OpenPicture(&cadre);
  ClosePicture();
  std::string chemin = dossier.Sub("image.bmp");
  FILE* f = std::fopen(chemin.c_str(), "wb");
  ASSERT_TRUE(EcritBMPPicture(image, &cadre, &cadre, 72, f));
  std::fclose(f);
  KillPicture(image);
  Octets v = testsupport::ReadFile(chemin);
  ASSERT_GE(v.size(), 1078u + 18);
  // Each white row of 300 pixels: (255, i), (45, i), (0, 0).
  EXPECT_EQ(v[1078], 255);
  EXPECT_EQ(v[1080], 45);
  // Which index stands for white is left open; both runs just have to use the same one.
  EXPECT_EQ(v[1079], v[1081]);
  ASSERT_EQ(testsupport::RunProgram({identify, "-format", "%w %h", chemin}, dossier.Sub("i")), 0);
  EXPECT_EQ(testsupport::ReadFileText(dossier.Sub("i")), "300 3");
  ASSERT_EQ(testsupport::RunProgram({convert, chemin, "-depth", "8", "rgb:" + dossier.Sub("p")}), 0);
  Octets rgb = testsupport::ReadFile(dossier.Sub("p"));
  // Raw output has no header, so its size is width x height x three bytes.
  ASSERT_EQ(rgb.size(), 300u * 3 * 3);
  for (uint8_t c : rgb) ASSERT_EQ(c, 255);
}

TEST(ImagesBMP, FilesOfAnotherEncoderDrawAsTheirPixels) {
  testsupport::TempFolder dossier;
  std::string convert = Outil("convert", dossier);
  if (convert.empty()) GTEST_SKIP() << "ImageMagick is not installed";
  // A 5 x 3 picture of four colours as a plain PPM.
  const uint32_t image[3][5] = {{kRouge, kRouge, kBleu, kVert, kVert},
                                {kBlanc, kBleu, kBleu, kBleu, kRouge},
                                {kVert, kVert, kVert, kVert, kVert}};
  std::string ppm = "P3\n5 3\n255\n";
  for (auto& row : image)
    for (uint32_t c : row)
      ppm += std::to_string(c >> 16) + " " + std::to_string((c >> 8) & 255) + " " +
             std::to_string(c & 255) + "\n";
  testsupport::WriteFileText(dossier.Sub("in.ppm"), ppm);
  // Each form holds the options and, as its last element, the format prefix of the output name.
  const std::vector<std::string> formes[] = {
      {"-type", "TrueColor", "BMP3:"},
      {"-type", "Palette", "-compress", "RLE", "BMP3:"},
      {"-type", "Palette", "-colors", "4", "BMP3:"},
      {"-type", "TrueColorAlpha", "BMP:"},
  };
  for (const auto& forme : formes) {
    std::vector<std::string> args = {convert, dossier.Sub("in.ppm")};
    // The prefix is left out here and joined to the path on the next line, since the two must form
    // a single argument.
    args.insert(args.end(), forme.begin(), forme.end() - 1);
    args.push_back(forme.back() + dossier.Sub("out.bmp"));
    ASSERT_EQ(testsupport::RunProgram(args), 0);
    Rendu r = Dessine(testsupport::ReadFile(dossier.Sub("out.bmp")), 5, 3);
    ASSERT_TRUE(r.ok) << r.erreur;
    for (int y = 0; y < 3; y++)
      for (int x = 0; x < 5; x++) EXPECT_EQ(r.At(x, y), image[y][x]) << forme[1] << " " << x << "," << y;
  }
}

// The pixels start at the file header's offset, after any gap behind the colour table;
// an offset past the file is refused.
TEST(ImagesBMP, PixelsStartAtTheFileHeadersOffset) {
  Bmp b;
  b.bits = 8;
  b.colorsUsed = 2;
  b.width = 2;
  b.height = 1;
  b.palette = Palette({0xFF0000, 0x0000FF});
  Octets f = Fichier(b);
  const size_t debut = f.size();
  f.insert(f.end(), {0, 0, 0, 0, 0, 0});  // a gap of zero bytes: index 0, red
  f.insert(f.end(), {1, 0, 0, 0});         // the row: blue, red
  // Reading straight after the table would give red, red from the gap; from this offset the
  // indices are 1, 0, so blue, red.
  Met32(f, 10, static_cast<uint32_t>(debut + 6));
  Rendu r = Dessine(f, 2, 1);
  ASSERT_TRUE(r.ok) << r.erreur;
  EXPECT_EQ(r.At(0, 0), 0x0000FFu);
  EXPECT_EQ(r.At(1, 0), 0xFF0000u);
  Met32(f, 10, static_cast<uint32_t>(f.size() + 1));
  Rendu refuse = Dessine(f, 2, 1);
  EXPECT_FALSE(refuse.ok);
  EXPECT_EQ(refuse.erreur, "BMP: Bad header.");
}
