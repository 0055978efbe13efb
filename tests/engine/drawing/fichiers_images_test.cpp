// Picture files and palette helpers: PNG writes, docks, corner boxes, overlap.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/drawing/Ecrans.h"
#include "engine/drawing/FichiersImages.h"
#include "support/DialogScript.h"
#include "support/DrawingPort.h"
#include "support/TempFolder.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelAlpha.h"

namespace {

// Counts encoder calls, which tells a failure before encoding from one while writing.
int gEncoded = 0;

// Encoder hook that returns 64 fixed bytes, since these tests look at the writing and not at the
// PNG format. The texts table must be non-null in every call, even from EcritPortCourantPNG, which
// is given only a path.
Handle FakePNG(PortRecord*, bool alpha, bool grey, const char* const texts[4]) {
  EXPECT_FALSE(alpha);
  EXPECT_FALSE(grey);
  EXPECT_NE(texts, nullptr);
  gEncoded++;
  Handle h = IxelNewHandle(64, FourCC("test"));
  std::memset(*h, 0x89, 64);
  return h;
}

class FichiersImages : public ::testing::Test {
 protected:
  void SetUp() override {
    RappelsImages r{};
    r.portVersPNG = FakePNG;
    InstalleRappelsImages(r);
    gEncoded = 0;
  }
  void TearDown() override { InstalleRappelsImages(RappelsImages{}); }
  testsupport::TempFolder dir;
};

TEST_F(FichiersImages, WritesAndShortWrites) {
  PortRecord* port = NewOffscreenPort(8, 8, 32, 1);
  ASSERT_NE(port, nullptr);
  const char* texts[4] = {"a", "b", "c", "d"};
  std::string path = dir.Sub("out.png");
  FILE* f = std::fopen(path.c_str(), "wb");
  EXPECT_TRUE(EcritPortPNG(port, f, texts));
  std::fclose(f);
  // Linux device on which every write fails as if the disk were full.
  FILE* plein = std::fopen("/dev/full", "wb");
  ASSERT_NE(plein, nullptr);
  // Without this the 64 bytes would wait in the stream's buffer and the write would seem to
  // succeed until fclose. It must precede any output on the stream.
  std::setvbuf(plein, nullptr, _IONBF, 0);
  EXPECT_FALSE(EcritPortPNG(port, plein, texts));  // the write falls short; the handle is freed
  std::fclose(plein);
  // The encoder ran for the failed write too.
  EXPECT_EQ(gEncoded, 2);
  // With an empty table the same call has to fail without encoding.
  InstalleRappelsImages(RappelsImages{});
  f = std::fopen(path.c_str(), "wb");
  EXPECT_FALSE(EcritPortPNG(port, f, texts));  // no encoder
  std::fclose(f);
  DisposeOffscreenPort(reinterpret_cast<GrafPtr>(port));
}

TEST_F(FichiersImages, PictureOnWhiteAndCurrentPort) {
  const Rect r{10, 20, 30, 60};
  // A null picture still gives a port of the rectangle's size: 60 - 20 = 40 wide and 30 - 10 = 20
  // high.
  PortRecord* off = PictureVersOffscreen(nullptr, &r);
  ASSERT_NE(off, nullptr);
  Rect bounds{};
  GetPortPixels(off, &bounds);
  EXPECT_EQ(bounds.right - bounds.left, 40);
  EXPECT_EQ(bounds.bottom - bounds.top, 20);
  DisposeOffscreenPort(reinterpret_cast<GrafPtr>(off));
  std::string path = dir.Sub("pict.png");
  FILE* f = std::fopen(path.c_str(), "wb");
  EXPECT_TRUE(EcritPicturePNG(nullptr, &r, f, 1, nullptr));
  std::fclose(f);
  EcritPortCourantPNG(dir.Sub("port.png").c_str());
  EcritPortCourantPNG(dir.Sub("no/such/folder.png").c_str());
  // One call for the picture and one for port.png. The path in a missing folder adds none, so the
  // file is opened before anything is encoded.
  EXPECT_EQ(gEncoded, 2);
}

TEST_F(FichiersImages, DocksCornersAndOverlap) {
  Rect r{0, 0, 100, 200};
  ExclutDocksDuRect(&r);  // no docks
  EXPECT_EQ(r.right, 200);
  EngineHooks docks{};
  docks.retireDocks = [](Rect* rect) { rect->top += 22; };
  InstallEngineHooks(docks);
  ExclutDocksDuRect(&r);
  EXPECT_EQ(r.top, 22);
  InstallEngineHooks(EngineHooks{});

  DialogPtr p = testsupport::DialogOfUserItems(2);
  testsupport::SetItemRect(p, 1, Rect{10, 10, 40, 40});   // square
  testsupport::SetItemRect(p, 2, Rect{10, 50, 30, 120});  // wide
  Rect c{};
  EXPECT_TRUE(RectCoinItemPalette(p, 6001, 1, &c));
  // In the square item the box starts at the left, 1 pixel in and 2 down from the corner (10, 10).
  EXPECT_EQ(c.left, 11);
  EXPECT_EQ(c.top, 12);
  EXPECT_TRUE(RectCoinItemPalette(p, 6001, 2, &c));
  // In the wide item the box goes to the right end: 8 pixels wide, stopping 2 short of the edge at
  // 120.
  EXPECT_EQ(c.left, 110);
  EXPECT_EQ(c.right, 118);
  EXPECT_FALSE(RectCoinItemPalette(p, 6007, 1, &c));
  EXPECT_FALSE(RectCoinItemPalette(p, 6001, 0, &c));
  // A refusal also empties the rectangle; the 118 found for item 2 must not survive.
  EXPECT_EQ(c.right, 0);

  // The corner picture fills its box (a missing one paints the box).
  {
    testsupport::CurrentDrawingPort port(60, 60);
    Rect tout{0, 0, 60, 60};
    // A white ground makes whatever the corner paints visible.
    FillRectColorAlpha(port.get(), &tout, 255, 255, 255, 100);
    DessineCoinItemPalette(p, 6001, 1, false);
    uint8_t red, green, blue, alpha;
    // Column 17, row 18 is 6 pixels inside the box, which starts at (11, 12).
    GetPortPixel(port.get(), 17, 18, &red, &green, &blue, &alpha);
    EXPECT_FALSE(red == 255 && green == 255 && blue == 255);
  }
  DisposeDialog(p);

  struct Case {
    int32_t a1, a2, b1, b2;
    bool over;
  } cases[] = {{0, 10, 10, 20, true}, {0, 10, 11, 20, false}, {5, 6, 0, 100, true}, {20, 30, 0, 19, false}};
  // Both ends belong to an interval: 0 to 10 and 10 to 20 share the value 10, while 0 to 10 and 11
  // to 20 share none.
  for (const Case& k : cases) EXPECT_EQ(IntervallesSeChevauchent(k.a1, k.a2, k.b1, k.b2), k.over);
}

}  // namespace

// ---- Picture files read into a graphic object's picture ----

#include "engine/drawing/ObjetGraphique.h"
#include "engine/drawing/DessinGraphiques.h"
#include "engine/drawing/Offscreens.h"
#include "engine/hooks/ServicesDialogues.h"
#include "toolkit/dialoghelpers/IxelDialogHelpers.h"
#include "toolkit/images/IxelImageCodec.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A real image file of the format, w x h, red.
std::vector<uint8_t> ImageFichier(const char* format, int32_t w, int32_t h) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4));
  // Sets red and alpha; green and blue keep the zero the vector was filled with.
  for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = 255, rgba[i + 3] = 255;
  size_t n = 0;
  uint8_t* octets = EncodeImageFile(rgba.data(), w, h, format, 90, &n);
  // The encoder's block is copied into the vector, then released with free.
  std::vector<uint8_t> out(octets, octets + n);
  std::free(octets);
  return out;
}

void Ecrit(const std::string& path, const std::vector<uint8_t>& octets) {
  FILE* f = std::fopen(path.c_str(), "wb");
  // A failed assertion leaves only this helper; the calling test carries on.
  ASSERT_NE(f, nullptr);
  std::fwrite(octets.data(), 1, octets.size(), f);
  std::fclose(f);
}

// What the file chooser hook answers and what it was asked. An empty nom plays a cancelled
// chooser.
struct ChoixFichier {
  std::string nom;
  int32_t appels = 0;
  std::string extensions;
} gChoix;

class ImagesObjet : public ::testing::Test {
 protected:
  testsupport::TempFolder dir;
  void SetUp() override {
    gChoix = ChoixFichier{};
    // Starts from the members already installed, so only the file chooser is replaced.
    RappelsDialoguesPartie r = MembresInstalles<RappelsDialoguesPartie>(TableRappelsDialoguesPartie());
    r.demandeFichierOuvrir = [](char* name, int32_t size, const char* extensions, OSType) {
      ++gChoix.appels;
      gChoix.extensions = extensions;
      if (gChoix.nom.empty()) return false;
      std::snprintf(name, static_cast<size_t>(size), "%s", gChoix.nom.c_str());
      return true;
    };
    InstalleRappelsDialoguesPartie(r);
    ResetServicesDialogues();
  }
  void TearDown() override {
    InstalleRappelsDialoguesPartie(RappelsDialoguesPartie{});
    ResetServicesDialogues();
  }
};

TEST_F(ImagesObjet, TheExtensionGivesTheKind) {
  const struct {
    const char* nom;
    int32_t genre;
  } kCas[] = {{"a.bmp", 2}, {"a.PNG", 3}, {"a.jpg", 4}, {"b.JPEG", 4}, {"a.gif", 5}, {"a.fpct", 7},
              {"a.tif", 1}, {"a.pct", 1}, {"png", 1},  {"dir.png/x", 1}, {"a.", 1}};
  // The case of the extension is ignored and it counts only in the last part of the path, so
  // dir.png/x has none. Names with no extension or an empty one give 1, as do tif and pct.
  for (const auto& c : kCas) EXPECT_EQ(GenreImageFichier(c.nom), c.genre) << c.nom;
}

// Each bitmap file is kept whole with its kind and drawn from its decoded image; bytes that do
// not start as the extension's format, and a TIFF the picture reader cannot convert, are
// refused and leave the record as it was.
TEST_F(ImagesObjet, FilesAreKeptWholeByKindAndRefusedWhenTheirBytesDisagree) {
  for (const auto& [format, genre] : {std::pair<const char*, int32_t>{"png", 3}, {"bmp", 2}, {"jpg", 4}}) {
    const std::string path = dir.Sub(std::string("image.") + format);
    const auto octets = ImageFichier(format, 50, 30);
    Ecrit(path, octets);
    ObjetGraphique o{};
    ASSERT_TRUE(LitImageFichier(path.c_str(), &o)) << format;
    EXPECT_EQ(o.kind, genre);
    ASSERT_NE(o.donnees, nullptr);
    // Stops the test on a wrong size, so the comparison below cannot read past the handle.
    ASSERT_EQ(IxelGetHandleSize(o.donnees), static_cast<int32_t>(octets.size()));
    EXPECT_EQ(std::memcmp(*o.donnees, octets.data(), octets.size()), 0);
    Rect nature{};
    EXPECT_EQ(GetImageObjetGraphique(&o, &nature), 1) << format;
    EXPECT_EQ(nature.right - nature.left, 50);
    EXPECT_EQ(nature.bottom - nature.top, 30);
    // A quarter turn gives the image its other proportions.
    SetRotationGraphique(&o, 90);
    GetImageObjetGraphique(&o, &nature);
    // The 50 x 30 image is now about 30 wide; 2 pixels are allowed for rounding in the turn.
    EXPECT_NEAR(nature.right - nature.left, 30, 2) << format;
    // The record does not release its picture or its cached drawing, so each pass disposes of
    // both.
    IxelDisposeHandle(o.donnees);
    LibereOffscreen(&o.dessinCache);
  }
  // PNG bytes named ".jpg", text named ".png", a TIFF: refused, the record untouched.
  Ecrit(dir.Sub("faux.jpg"), ImageFichier("png", 4, 4));
  Ecrit(dir.Sub("texte.png"), std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'});
  Ecrit(dir.Sub("scan.tif"), std::vector<uint8_t>{'I', 'I', 42, 0, 8, 0, 0, 0});
  ObjetGraphique o{};
  o.kind = 3;
  // Gives the record a picture beforehand, so a refusal that replaced or cleared it would be
  // noticed.
  o.donnees = IxelNewHandle(3, FourCC("test"));
  const Handle avant = o.donnees;
  for (const char* nom : {"faux.jpg", "texte.png", "scan.tif", "absent.png"}) {
    EXPECT_FALSE(LitImageFichier(dir.Sub(nom).c_str(), &o)) << nom;
    EXPECT_EQ(o.donnees, avant);
    EXPECT_EQ(o.kind, 3);
  }
  IxelDisposeHandle(o.donnees);
}

// The chooser offers the picture extensions, reads the file chosen, warns about one it cannot
// read, and gives the current folder back.
TEST_F(ImagesObjet, TheChooserReadsTheFileAndWarnsAboutAnUnreadableOne) {
  Ecrit(dir.Sub("photo.png"), ImageFichier("png", 8, 8));
  // Three bytes are too short even for the six-byte GIF signature, so reading must fail although
  // the extension is offered.
  Ecrit(dir.Sub("casse.gif"), std::vector<uint8_t>{'G', 'I', 'F'});
  char avant[kSavedFolderSize] = "";
  SaveCurrentFolder(avant);
  ObjetGraphique o{};
  // The hook's nom is still empty here. The count of 0 checked further on shows that cancelling
  // brings no warning.
  EXPECT_FALSE(ChoisitImageFichier(&o)) << "cancelled";
  EXPECT_EQ(gChoix.extensions, "bmp,pct,fpct,png,jpg,gif,tif");
  gChoix.nom = dir.Sub("photo.png");
  ASSERT_TRUE(ChoisitImageFichier(&o));
  EXPECT_EQ(o.kind, 3);
  EXPECT_EQ(GetNbAvertissements(), 0);
  gChoix.nom = dir.Sub("casse.gif");
  EXPECT_FALSE(ChoisitImageFichier(&o));
  EXPECT_EQ(GetNbAvertissements(), 1);
  EXPECT_EQ(o.kind, 3) << "the picture read before stays";
  char apres[kSavedFolderSize] = "";
  SaveCurrentFolder(apres);
  EXPECT_STREQ(apres, avant);
  IxelDisposeHandle(o.donnees);
  LibereOffscreen(&o.dessinCache);
}

// A PNG object draws its decoded pixels scaled into the rectangle, not the crossed box.
TEST_F(ImagesObjet, ABitmapObjectDrawsItsPixels) {
  const std::string path = dir.Sub("rouge.png");
  Ecrit(path, ImageFichier("png", 20, 10));
  ObjetGraphique o{};
  ASSERT_TRUE(LitImageFichier(path.c_str(), &o));
  testsupport::CurrentDrawingPort port(80, 40);
  // 40 x 20, so the 20 x 10 image is drawn at twice its size.
  Rect r{5, 5, 25, 45};
  DessineObjetGraphique(&r, &o);
  int32_t ligne = 0;
  const auto* base = reinterpret_cast<const uint8_t*>(GetPortPixels(port.get(), nullptr, &ligne));
  ASSERT_NE(base, nullptr);
  // Column 25, row 15 is the centre of the rectangle. Rows are ligne bytes apart and a pixel takes
  // 4 bytes.
  const uint8_t* px = base + 15 * ligne + 25 * 4;  // blue, green, red, alpha
  EXPECT_GT(px[2], 200) << "red inside the rectangle";
  EXPECT_LT(px[1], 60);
  // Column 70, row 35 lies in the port but beyond the rectangle's right and bottom edges.
  const uint8_t* dehors = base + 35 * ligne + 70 * 4;
  EXPECT_FALSE(dehors[2] > 200 && dehors[1] < 60) << "nothing red outside it";
  // The drawing leaves its decoded image in the record, which is why the test releases it below.
  EXPECT_NE(o.dessinCache, nullptr) << "kept for the next drawing";
  IxelDisposeHandle(o.donnees);
  LibereOffscreen(&o.dessinCache);
}

// A quarter-turned picture keeps its proportions: drawn standing up about its rectangle's
// centre, not squeezed into the rectangle; what the turn leaves uncovered keeps the ground.
TEST_F(ImagesObjet, ATurnedPictureStandsAboutItsRectanglesCentre) {
  const std::string path = dir.Sub("rouge.png");
  Ecrit(path, ImageFichier("png", 40, 20));
  ObjetGraphique o{};
  ASSERT_TRUE(LitImageFichier(path.c_str(), &o));
  SetRotationGraphique(&o, 90);
  testsupport::CurrentDrawingPort port(120, 120);
  // Turned, the picture is 20 wide and 40 high about the same centre: columns 50 to 70, rows 40 to
  // 80.
  Rect r{50, 40, 70, 80};  // 40 x 20 about (60, 60)
  DessineObjetGraphique(&r, &o);
  int32_t ligne = 0;
  const auto* base = reinterpret_cast<const uint8_t*>(GetPortPixels(port.get(), nullptr, &ligne));
  ASSERT_NE(base, nullptr);
  // Takes a column and a row. The limits leave room for small colour changes from turning and
  // scaling.
  auto rouge = [&](int x, int y) {
    const uint8_t* px = base + y * ligne + x * 4;
    return px[2] > 200 && px[1] < 60;
  };
  EXPECT_TRUE(rouge(60, 60));
  EXPECT_TRUE(rouge(60, 44)) << "above the rectangle, inside the turned picture";
  EXPECT_TRUE(rouge(60, 76)) << "below it";
  // Column 44 is inside the rectangle, which starts at 40, but left of the turned picture, which
  // starts at 50.
  EXPECT_FALSE(rouge(44, 60)) << "the rectangle's ends lie outside the turned picture";
  EXPECT_FALSE(rouge(76, 60));
  IxelDisposeHandle(o.donnees);
  LibereOffscreen(&o.dessinCache);
}

}  // namespace
