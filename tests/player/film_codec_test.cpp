// Movie pictures: the run coding's codes and its give-up rule, the RGB555 conversion, frames
// stored as differences decoded whole and from the cache, block digests, and movie files read
// and written chunk by chunk.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "player/ChunkStream.h"
#include "player/FilmTutoriel.h"
#include "support/TempFolder.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Runs the encoder and copies its bytes into a vector the tests can compare. When the encoder
// gives up, ok is false and the vector stays empty; a block it handed back is released in both
// cases.
std::vector<uint8_t> Code(const std::vector<uint8_t>& pixels, bool* ok) {
  Ptr code = nullptr;
  int32_t n = 0;
  *ok = EncodePixelRuns(pixels.data(), static_cast<int32_t>(pixels.size()), &code, &n);
  std::vector<uint8_t> r;
  if (*ok) r.assign(reinterpret_cast<uint8_t*>(code), reinterpret_cast<uint8_t*>(code) + n);
  if (code != nullptr) IxelDisposePtr(code);
  return r;
}

// The decoder allocates the pixel block, and it is copied out and released here. Failure is
// recorded with EXPECT because gtest's ASSERT macros need a function returning void.
std::vector<uint8_t> Decode(const std::vector<uint8_t>& data) {
  Ptr pixels = nullptr;
  int32_t n = 0;
  EXPECT_TRUE(DecodePixelRuns(data.data(), static_cast<int32_t>(data.size()), &pixels, &n));
  std::vector<uint8_t> r(reinterpret_cast<uint8_t*>(pixels), reinterpret_cast<uint8_t*>(pixels) + n);
  IxelDisposePtr(pixels);
  return r;
}

TEST(CodecFilm, RunCodesAndTheirGiveUp) {
  bool ok = false;
  // The first four bytes are the plain length in bytes, high byte first. Then 0x80 0 announces a
  // run, the next byte is the count less one (3 for four pixels) and the pixel follows. The result
  // takes 9 bytes for 8 of pixels and is still accepted, so giving up is not a plain comparison of
  // the final sizes.
  EXPECT_EQ(Code({0x12, 0x34, 0x12, 0x34, 0x12, 0x34, 0x12, 0x34}, &ok),
            (std::vector<uint8_t>{0, 0, 0, 8, 0x80, 0, 3, 0x12, 0x34}));
  EXPECT_TRUE(ok);
  Code({0x12, 0x34, 0x12, 0x34}, &ok);
  EXPECT_FALSE(ok) << "the length alone reaches the plain size";
  // A count of 0 after 0x80 0 stands for the pixel 0x8000 itself, with no pixel bytes after it.
  // Without this form a real 0x8000 would be read as the start of a run.
  EXPECT_EQ(Decode({0, 0, 0, 4, 0x80, 0, 0, 0x80, 0, 0}), (std::vector<uint8_t>{0x80, 0, 0x80, 0}));
  EXPECT_EQ(Decode({0, 0, 0, 8, 0x80, 0, 3, 0x12, 0x34}), (std::vector<uint8_t>{0x12, 0x34, 0x12, 0x34, 0x12, 0x34, 0x12, 0x34}));
  // 300 equal pixels: a run of 256, then one of 44.
  std::vector<uint8_t> long300;
  // 300 pixels of two bytes make 600 bytes, 0x258, hence the length 0, 0, 2, 0x58. One count byte
  // reaches 255, that is 256 pixels, so the remaining 44 need a second run with count 43.
  for (int i = 0; i < 300; ++i) long300.insert(long300.end(), {0x01, 0x02});
  const std::vector<uint8_t> c = Code(long300, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(c, (std::vector<uint8_t>{0, 0, 2, 0x58, 0x80, 0, 255, 1, 2, 0x80, 0, 43, 1, 2}));
  EXPECT_EQ(Decode(c), long300);
  // A code cut short and a declared length shorter than the codes: nothing written past it.
  EXPECT_EQ(Decode({0, 0, 0, 4, 0x80, 0, 9, 0x12, 0x34}), (std::vector<uint8_t>{0x12, 0x34, 0x12, 0x34}));
  // The data ends on half a pixel. The lone 0x80 is not copied, and the rest of the declared four
  // bytes reads as zero.
  EXPECT_EQ(Decode({0, 0, 0, 4, 0x11, 0x22, 0x80}), (std::vector<uint8_t>{0x11, 0x22, 0, 0}));
}

class Ports : public ::testing::Test {
 protected:
  void SetUp() override { IxelInitGraphics(nullptr, 0); }
  // Writes one pixel straight into the port's memory, blue byte first, leaving the fourth byte
  // alone. Rows are stepped by rowBytes, which need not equal four times the width. Nothing checks
  // x and y, so they must lie inside the port.
  static void Pixel(PortRecord* p, int x, int y, uint8_t b, uint8_t g, uint8_t r) {
    int32_t rowBytes = 0;
    uint8_t* base = reinterpret_cast<uint8_t*>(GetPortPixels(p, nullptr, &rowBytes));
    uint8_t* px = base + y * rowBytes + 4 * x;
    px[0] = b, px[1] = g, px[2] = r;
  }
  // Returns the port's picture as 16-bit words in byte form. The block from PortToPixels555
  // belongs to the caller and is released once copied.
  static std::vector<uint8_t> Mots(PortRecord* p) {
    int32_t n = 0;
    Ptr m = PortToPixels555(p, &n);
    std::vector<uint8_t> r(reinterpret_cast<uint8_t*>(m), reinterpret_cast<uint8_t*>(m) + n);
    IxelDisposePtr(m);
    return r;
  }
};

TEST_F(Ports, TheColourWordAndBack) {
  PortRecord* p = NewOffscreenPort(1, 1, 32, 1);
  Pixel(p, 0, 0, 0xFF, 0x80, 0x08);
  // Each colour keeps its top five bits: red 0x08 gives 1, green 0x80 gives 16, blue 0xFF gives
  // 31. 1 * 1024 + 16 * 32 + 31 is 0x061F, stored high byte first.
  EXPECT_EQ(Mots(p), (std::vector<uint8_t>{0x06, 0x1F}));
  const uint8_t mot[2] = {0x06, 0x1F};
  PortRecord* q = NewPortFromPixels555(Rect{0, 0, 1, 1}, mot, 2);
  uint8_t* px = reinterpret_cast<uint8_t*>(GetPortPixels(q));
  // Blue comes back as 31 * 8 = 0xF8, not 0xFF, because its low three bits were dropped. Green and
  // red were multiples of 8 and return unchanged.
  EXPECT_EQ(px[0], 0xF8);
  EXPECT_EQ(px[1], 0x80);
  EXPECT_EQ(px[2], 0x08);
  DisposeOffscreenPort(p);
  DisposeOffscreenPort(q);
}

// A movie of three 16 x 8 frames: a picture, the same picture, one pixel changed.
struct FilmCode {
  TutorialMovie m{};
  ~FilmCode() {
    // The cached port is released separately and its pointer cleared before the frames go, so
    // nothing afterwards can find a pointer to a released port.
    if (m.cached != nullptr) DisposeOffscreenPort(m.cached);
    m.cached = nullptr;
    DisposeMovieFrames(&m);
  }
};

// Appends the port's present picture as a frame. The words are a fresh copy, so the caller can go
// on drawing in the same port for the next frame. Coding is set to 0 because the picture is stored
// whole, not as a difference.
void AjouteImage(FilmCode* f, PortRecord* port) {
  const int16_t i = InsertMovieFrame(&f->m, 9999);
  int32_t n = 0;
  Ptr mots = PortToPixels555(port, &n);
  ASSERT_TRUE(SetDataImageFrame(&f->m, i, mots, n));
  MovieFrameAt(&f->m, i)->coding = 0;
  MovieFrameAt(&f->m, i)->loaded = 1;
  IxelDisposePtr(mots);
}

TEST_F(Ports, DifferencesDecodeWholeAndTheCacheServesTheSameFrameAgain) {
  FilmCode f;
  f.m.width = 16;
  f.m.height = 8;
  PortRecord* a = NewOffscreenPort(16, 8, 32, 1);
  for (int x = 0; x < 16; ++x) Pixel(a, x, 2, 0x40, 0x80, 0xC0);
  AjouteImage(&f, a);
  AjouteImage(&f, a);
  Pixel(a, 5, 5, 0xF8, 0, 0);
  AjouteImage(&f, a);
  // Taken after the last change, so this is frame 2: the coloured row 2 plus the pixel at 5, 5.
  // Both sides are compared as 555 words, so bits lost in the conversion cannot make them differ.
  const std::vector<uint8_t> attendu = Mots(a);
  CompactMovieFrames(&f.m, 3);
  EXPECT_EQ(MovieFrameAt(&f.m, 1)->coding, 3);
  EXPECT_EQ(MovieFrameAt(&f.m, 2)->coding, 3);
  // The plain picture takes 2 * 16 * 8 = 256 bytes. Frame 1 equals frame 0, so its difference is
  // one value repeated and shrinks below that.
  EXPECT_LT(IxelGetHandleSize(MovieFrameAt(&f.m, 1)->picture), 2 * 16 * 8) << "an unchanged frame packs into runs";
  PortRecord* d = DecodeMovieFrame(&f.m, 2);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Mots(d), attendu);
  EXPECT_EQ(f.m.cachedIndex, 2);
  // The caller owns the decoded port. Releasing it before the second decode shows that the cache
  // keeps a picture of its own.
  DisposeOffscreenPort(d);
  // From the cache, the same picture.
  d = DecodeMovieFrame(&f.m, 2);
  EXPECT_EQ(Mots(d), attendu);
  DisposeOffscreenPort(d);
  // A reference chosen by digest: frame 1 is frame 0 again.
  CompactMovieFrames(&f.m, 5);
  EXPECT_EQ(MovieFrameAt(&f.m, 2)->coding, 5);
  // Marks the cache as holding no frame. Otherwise the picture kept from the earlier decode could
  // be served and the new coding would go untested.
  f.m.cachedIndex = -1;
  d = DecodeMovieFrame(&f.m, 2);
  EXPECT_EQ(Mots(d), attendu);
  DisposeOffscreenPort(d);
  DisposeOffscreenPort(a);
}

// The count at the head of a digest.
int32_t Blocs(Ptr d) {
  // The unsigned view keeps bytes of 0x80 and above from turning negative before the four are
  // joined, high byte first.
  const uint8_t* o = reinterpret_cast<const uint8_t*>(d);
  return (o[0] << 24) | (o[1] << 16) | (o[2] << 8) | o[3];
}

TEST(CodecFilm, DigestsHoldOneByteAWholeBlock) {
  std::vector<uint8_t> pixels(20 * 10 * 4, 0);
  // The second argument is the row size in bytes, 20 * 4. Two whole blocks fit in 20 x 10, and the
  // strips left over are not counted.
  Ptr d = BlockDigest(pixels.data(), 80, 20, 10);
  EXPECT_EQ(Blocs(d), 2);
  IxelDisposePtr(d);
  std::vector<uint8_t> etroit(7 * 100 * 4, 0);
  // Seven pixels are narrower than a block, so even 100 rows give none. The digest still exists,
  // with a count of 0.
  d = BlockDigest(etroit.data(), 28, 7, 100);
  EXPECT_EQ(Blocs(d), 0);
  IxelDisposePtr(d);
}

// Chunks of a movie file written by hand around the frame writer.
TEST(LectureFilm, AFrameWrittenReadsBackWithItsOverlays) {
  testsupport::TempFolder dossier;
  const std::string chemin = dossier.path + "/essai.vot";
  {
    TutorialMovie m{};
    InsertMovieFrame(&m, 9999);
    ASSERT_TRUE(SetDataFrame(&m, 0, "pict", 4, "cu", Rect{1, 2, 3, 4}, 2, 5));
    MovieFrame* f = MovieFrameAt(&m, 0);
    // 40000 is above 32767, so it would come back negative if the duration passed through a signed
    // 16-bit value.
    f->duration = 40000;
    f->coding = 5;
    f->reference = 0;
    f->cursorTarget = Rect{5, 6, 7, 8};
    const int16_t bulle = AddOverlay(f);
    ASSERT_TRUE(SetOverlayText(f, bulle, "Click here"));
    const int16_t loupe = AddOverlay(f);
    OverlayAt(f, loupe)->kind = 3;
    OverlayAt(f, loupe)->rect = Rect{10, 20, 30, 40};
    FILE* out = std::fopen(chemin.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    // The chunk writers take no file argument and write to the current one. The former file is
    // kept so that it can be put back after this one is closed.
    FILE* avant = SwapChunkFile(out);
    PutChunkHeader(FourCC("entd"), 0);
    WriteWordChunk(FourCC("vers"), 2);
    WriteStringChunk(FourCC("crea"), std::string(300, 'c').c_str());
    PutChunkHeader(FourCC("entf"), 0);
    WriteWordChunk(FourCC("xize"), 16);
    WriteWordChunk(FourCC("yize"), 8);
    // A chunk the movie has no use for. The reader has to step over its 12 bytes to find the frame
    // that follows.
    WriteBytesChunk(FourCC("junk"), "twelve bytes", 12);
    ASSERT_TRUE(WriteMovieFrame(&m, 0));
    PutChunkHeader(FourCC("end "), 0);
    CloseChunkFile();
    SwapChunkFile(avant);
    DisposeMovieFrames(&m);
  }
  TutorialMovie lu{};
  ASSERT_TRUE(LoadTutorialMovie(&lu, chemin.c_str()));
  EXPECT_EQ(lu.width, 16);
  // The 300 characters written come back cut to 254.
  EXPECT_EQ(std::string(lu.creator).size(), 254u);
  ASSERT_EQ(CountMovieFrames(&lu), 1);
  const MovieFrame* f = MovieFrameAt(&lu, 0);
  EXPECT_EQ(f->loaded, 1);
  EXPECT_EQ(f->duration, 40000);
  EXPECT_EQ(f->coding, 5);
  EXPECT_EQ(f->button, 5);
  EXPECT_EQ(f->cursor.left, 2);
  EXPECT_EQ(f->cursorTarget.bottom, 7);
  ASSERT_NE(f->picture, nullptr);
  EXPECT_EQ(std::string(*f->picture, 4), "pict");
  ASSERT_EQ(CountOverlays(f), 2);
  const MovieOverlay* o = reinterpret_cast<const MovieOverlay*>(*f->overlays);
  // Overlay text carries no closing zero, so its length comes from the size of the handle.
  EXPECT_EQ(std::string(*o[0].data, static_cast<size_t>(IxelGetHandleSize(o[0].data))), "Click here");
  EXPECT_EQ(o[1].kind, 3);
  EXPECT_EQ(o[1].rect.right, 40);
  // This colour was not set above: it is the default given by AddOverlay, and it must survive the
  // trip through the file.
  EXPECT_EQ(o[1].backColour.green, 0xF96D);
  EXPECT_EQ(lu.loadable, 9999);
  DisposeMovieFrames(&lu);
  TutorialMovie absent{};
  EXPECT_FALSE(LoadTutorialMovie(&absent, (dossier.path + "/none.vot").c_str()));
}

}  // namespace
