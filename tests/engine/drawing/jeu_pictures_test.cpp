/*
 * Checks the picture set that icons and button faces are drawn from, together with the effect
 * markers, shadows and colour icons that share its drawing code. Tests that need a set of their
 * own write small files, load them with ChargeDossierPictures, pass the handle to
 * InstallePictures, then query the lookups or read pixels back from a port. The installed set, the
 * background flag, the hover flag and the decoder hook are global state, so the fixture prepares
 * or resets them around each test. A theme button is recognised by the line it leaves in the draw
 * log, which is therefore cleared just before the call being checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/paths/Dossiers.h"
#include "engine/drawing/DessinEffets.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/score/ObjetFXRecord.h"
#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/resources/IxelResources.h"
#include "support/BmpFiles.h"
#include "support/TestEnvironment.h"
#include "engine/prefs/PrefsGenerales.h"
#include "toolkit/images/IxelPngCodec.h"
#include "toolkit/core/IxelHooks.h"
#include "support/DrawingPort.h"
#include "support/FilesAndPrograms.h"
#include "support/GoldenImage.h"
#include "support/TempFolder.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/themes/IxelThemeButtons.h"

namespace {

// A w x h PNG of one colour (0xAARRGGBB).
void Png(const std::string& path, int w, int h, uint32_t colour) {
  testsupport::Image image;
  image.width = w;
  image.height = h;
  image.pixels.assign(static_cast<size_t>(w) * h, colour);
  ASSERT_TRUE(testsupport::WritePng(path, image));
}

// A w x h 24-bit BMP of one colour (0xRRGGBB).
void Bmp(const std::string& path, int w, int h, uint32_t colour) {
  ASSERT_TRUE(testsupport::WriteFile(path, testsupport::BmpUni(w, h, colour)));
}

// Counts entries whatever their scale. A result of 1 shows that no duplicate exists, which
// IndexPicture could not show because it answers with a single position.
int Compte(int16_t id) {
  int n = 0;
  for (int32_t i = 0; i < NbPictures(); i++) n += GetIdPicture(i) == id;
  return n;
}

// PNG files decode through the application's decoder, as the shell installs it.
struct JeuPicturesTest : ::testing::Test {
  // GoogleTest builds a new fixture for each test, so files written here by one test are not seen
  // by the next.
  testsupport::TempFolder dossier;
  void SetUp() override {
    IxelInitGraphics(nullptr, 0);
    SetUtiliseFondJeuIcone(true);
    IxelAppHooks hooks{};
    hooks.decodeImage = PortFromPNGHandle;
    InstallIxelHooks(hooks);
  }
  void TearDown() override {
    // An empty hook table takes the decoder out again, so tests outside this fixture do not
    // inherit it.
    InstallIxelHooks(IxelAppHooks{});
    LiberePictures();
    // Some tests switch hovering on and leave it on; this is where it goes off again.
    SetRedessinSurvolControle(false);
  }
};

}  // namespace

// Seven files give three entries. 129.png and 129x2.png share id 129 and leave one entry, 140 and
// 141 give one each, and the text file, the undecodable PNG and the empty 0.png give none.
TEST_F(JeuPicturesTest, EachIdKeepsOneEntryFromTheFileReadLast) {
  std::string d = dossier.MakeFolder("set") + "/";
  Png(d + "129.png", 8, 8, 0xFFFF0000);
  Png(d + "129x2.png", 16, 16, 0xFF00FF00);
  Png(d + "140.png", 4, 4, 0xFF0000FF);
  Bmp(d + "141.bmp", 3, 2, 0x00FF00);
  testsupport::WriteFileText(d + "142.txt", "not a picture");
  testsupport::WriteFileText(d + "143.png", "not a png either");
  testsupport::WriteFileText(d + "0.png", "");
  InstallePictures(ChargeDossierPictures(d.c_str(), nullptr, true, true));
  EXPECT_EQ(Compte(129), 1);
  EXPECT_EQ(Compte(140), 1);
  EXPECT_EQ(Compte(141), 1);
  ASSERT_EQ(NbPictures(), 3);
  // IndexPicture answers a position in the handle's array, so it can be added to the data pointer
  // directly.
  const EntreePicture* e = HandleData<EntreePicture>(GetJeuPictures()) + IndexPicture(129, 1);
  // Either scale is accepted because the test does not fix the order in which the folder's files
  // are read.
  EXPECT_TRUE(e->scale == 1 || e->scale == 2);
  EXPECT_EQ(e->format, kPicturePNG);
  EXPECT_EQ(HandleData<EntreePicture>(GetJeuPictures())[IndexPicture(141, 1)].format, kPictureBMP);
  EXPECT_EQ(IndexPicture(999, 1), -1);
  // One below the first index and one past the last: both answer id 0 instead of reading outside
  // the array.
  EXPECT_EQ(GetIdPicture(-1), 0);
  EXPECT_EQ(GetIdPicture(NbPictures()), 0);

  // The flags choose between backgrounds and the others.
  LiberePictures();
  // The third argument admits ordinary pictures such as 140, the fourth backgrounds such as 129.
  // With true, false only the former remain.
  InstallePictures(ChargeDossierPictures(d.c_str(), nullptr, true, false));
  EXPECT_EQ(Compte(129), 0);
  EXPECT_EQ(Compte(140), 1);
}

// Face 129 is the normal button and 130 the pressed one. With 129 alone the theme button is drawn
// even for the normal state; with both, the set's faces replace it.
TEST_F(JeuPicturesTest, ButtonsUseTheSetsFacesOnlyWithBothBackgrounds) {
  std::string d = dossier.MakeFolder("fonds") + "/";
  Png(d + "129.png", 8, 8, 0xFFFF0000);
  InstallePictures(ChargeDossierPictures(d.c_str(), nullptr, false, true));
  EXPECT_FALSE(FondsBoutonsDisponibles());
  // DessineFondBouton takes no port, so it paints into the current one, which this object
  // provides.
  testsupport::CurrentDrawingPort port(20, 20);
  Rect r{0, 0, 10, 10};
  IxelDrawLogClear();
  DessineFondBouton(&r, false);
  EXPECT_NE(std::string(IxelDrawLogText()).find("DessineBoutonIcone 0"), std::string::npos);

  Png(d + "130.png", 8, 8, 0xFF0000FF);
  // The folder is read again so that 130 joins the set.
  LiberePictures();
  InstallePictures(ChargeDossierPictures(d.c_str(), nullptr, false, true));
  EXPECT_TRUE(FondsBoutonsDisponibles());
  IxelDrawLogClear();
  DessineFondBouton(&r, true);
  EXPECT_EQ(std::string(IxelDrawLogText()).find("DessineBoutonIcone"), std::string::npos);
  uint8_t red, green, blue, alpha;
  GetPortPixel(port.get(), 5, 5, &red, &green, &blue, &alpha);
  EXPECT_EQ(blue, 255);  // 130, the pressed face, stretched over the rectangle
  EXPECT_EQ(red, 0);

  // Hovering without 131 draws the theme face.
  SetRedessinSurvolControle(true);
  IxelDrawLogClear();
  DessineFondBouton(&r, false);
  EXPECT_NE(std::string(IxelDrawLogText()).find("DessineBoutonIcone 0"), std::string::npos);

  SetUtiliseFondJeuIcone(false);
  // The set is installed again once the flag is off, and backgrounds then count as unavailable
  // although this handle was loaded with both 129 and 130.
  InstallePictures(GetJeuPictures());
  EXPECT_FALSE(FondsBoutonsDisponibles());
  SetUtiliseFondJeuIcone(true);
}

// The port starts red (200, 0, 0). Picture 150 is all white, so column 0 keeps the red; picture
// 151 is 0x102030, so column 3 takes exactly that colour.
TEST_F(JeuPicturesTest, WhiteIsTransparentInBmpPicturesWithoutMask) {
  std::string d = dossier.MakeFolder("bmp") + "/";
  Bmp(d + "150.bmp", 2, 1, 0xFFFFFF);
  Bmp(d + "151.bmp", 2, 1, 0x102030);
  Bmp(d + "152mask.bmp", 2, 1, 0x000000);  // a mask without its picture adds nothing
  InstallePictures(ChargeDossierPictures(d.c_str(), nullptr, true, true));
  EXPECT_EQ(NbPictures(), 2);
  testsupport::CurrentDrawingPort port(4, 1);
  Rect tout{0, 0, 1, 4};
  FillRectColorAlpha(port.get(), &tout, 200, 0, 0, 100);
  // Two rectangles side by side, columns 0-1 and 2-3, each the size of a 2 x 1 picture, so no
  // scaling blurs the colours.
  Rect a{0, 0, 1, 2}, b{0, 2, 1, 4};
  DessinePicture(&a, 150, true);
  DessinePicture(&b, 151, true);
  uint8_t red, green, blue, alpha;
  GetPortPixel(port.get(), 0, 0, &red, &green, &blue, &alpha);
  EXPECT_EQ(red, 200);
  EXPECT_EQ(green, 0);
  GetPortPixel(port.get(), 3, 0, &red, &green, &blue, &alpha);
  EXPECT_EQ(red, 0x10);
  EXPECT_EQ(green, 0x20);
  EXPECT_EQ(blue, 0x30);
}

// Channel values of 254 come out as 255 and values of 1 as 0. So (254, 254, 254) counts as white
// and leaves the background's 9, while (254, 254, 253) is painted as (255, 255, 253) and (1, 100,
// 200) as (0, 100, 200).
TEST_F(JeuPicturesTest, NearWhiteIndexedPixelsAreTransparent) {
  uint8_t palette[256 * 4] = {};
  const uint8_t couleurs[3][4] = {{254, 254, 254, 1}, {254, 254, 253, 1}, {1, 100, 200, 1}};
  // Copying starts 4 bytes in, past colour 0, so that pixel values 1, 2 and 3 name the three
  // colours.
  std::memcpy(palette + 4, couleurs, sizeof couleurs);
  uint8_t pixels[3] = {1, 2, 3};
  struct Cas {
    int x;
    uint8_t r, g, b;
  } cas[] = {{0, 9, 9, 9}, {1, 255, 255, 253}, {2, 0, 100, 200}};
  testsupport::CurrentDrawingPort port(3, 1);
  Rect tout{0, 0, 1, 3};
  FillRectColorAlpha(port.get(), &tout, 9, 9, 9, 100);
  DessineImageIndexee(3, 1, palette, pixels, &tout, 100);
  for (const Cas& c : cas) {
    uint8_t red, green, blue, alpha;
    GetPortPixel(port.get(), static_cast<int16_t>(c.x), 0, &red, &green, &blue, &alpha);
    EXPECT_EQ(red, c.r) << c.x;
    EXPECT_EQ(green, c.g) << c.x;
    EXPECT_EQ(blue, c.b) << c.x;
  }
}

TEST_F(JeuPicturesTest, AnEffectMarkerShowsItsIconOrADisc) {
  std::vector<ObjetFX> fx(1);
  testsupport::CurrentDrawingPort port(32, 32);
  Rect tout{0, 0, 32, 32};
  FillRectColorAlpha(port.get(), &tout, 9, 9, 9, 100);
  DessineEffet(fx.data(), &tout);
  uint8_t red, green, blue, alpha;
  GetPortPixel(port.get(), 16, 16, &red, &green, &blue, &alpha);
  EXPECT_EQ(red, 255);  // no icon: the white disc
  EXPECT_EQ(blue, 255);
  const uint8_t rouge[4] = {220, 10, 10, 1};
  std::memcpy(fx[0].iconeCouleurs + 4, rouge, 4);
  std::fill(std::begin(fx[0].iconePixels), std::end(fx[0].iconePixels), uint8_t{1});
  DessineEffet(fx.data(), &tout);
  // The corners are read as well as the centre: the icon fills the whole 32 x 32 square, which a
  // disc would not.
  for (int16_t p : {0, 16, 31}) {
    GetPortPixel(port.get(), p, p, &red, &green, &blue, &alpha);
    EXPECT_EQ(red, 220) << p;
    EXPECT_EQ(blue, 10) << p;
  }
}

// Kind 1 lists folders holding backgrounds, kind 0 those holding other pictures. Icones has 201
// and 131 and appears in both lists; Boutons has only 130 and appears in the first. Common is left
// out although it holds 129, and the empty Vide is in neither.
TEST_F(JeuPicturesTest, SetFoldersAreListedByWhatTheyHold) {
  // The user's sets live in the documents tree of a home of the test's own.
  std::string ancienHome = getenv("HOME") ? getenv("HOME") : "";
  const char* xdg = getenv("XDG_CONFIG_HOME");
  // Copied before setenv runs, because the pointer from getenv may stop being valid once the
  // environment changes.
  std::string ancienXdg = xdg ? xdg : "";
  setenv("HOME", dossier.MakeFolder("home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", dossier.MakeFolder("config").c_str(), 1);
  // Must follow the two setenv calls, so that the user's folders are looked for under the test's
  // own home.
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);
  ASSERT_EQ(VaDossierIconesUtilisateur(), noErr);
  char chemin[kIxelPathBufferSize];
  ASSERT_NE(GetCurrentDirPath(chemin, sizeof chemin), nullptr);
  std::string icons = chemin;
  // Without its last slash the path can be joined with "/Common" and the like, and the expected
  // names then match the listed ones character for character.
  if (!icons.empty() && icons.back() == '/') icons.pop_back();
  for (const char* sous : {"Common", "Boutons", "Icones", "Vide"}) MakeFolderPath((icons + "/" + sous).c_str());
  Png(icons + "/Common/129.png", 4, 4, 0xFF000000);
  Png(icons + "/Boutons/130.png", 4, 4, 0xFF000000);
  Png(icons + "/Icones/201.png", 4, 4, 0xFF000000);
  Png(icons + "/Icones/131.png", 4, 4, 0xFF000000);
  struct Cas {
    int16_t kind;
    std::set<std::string> attendus;
  } cas[] = {{1, {icons + "/Boutons/", icons + "/Icones/"}}, {0, {icons + "/Icones/"}}};
  for (const Cas& c : cas) {
    Handle liste = ListeDossiersPictures(c.kind);
    std::set<std::string> vus;
    for (int32_t i = 0; i < NbDossiersListe(liste); i++) {
      std::string p = GetDossierListe(liste, i);
      if (p.rfind(icons, 0) == 0) vus.insert(p);  // the install folder's sets come first
    }
    EXPECT_EQ(vus, c.attendus) << c.kind;
    LibereListeDossiers(liste);
  }
  setenv("HOME", ancienHome.c_str(), 1);
  // With no earlier value the variable is removed, not left behind as an empty string.
  if (ancienXdg.empty())
    unsetenv("XDG_CONFIG_HOME");
  else
    setenv("XDG_CONFIG_HOME", ancienXdg.c_str(), 1);
  // Drops the folders found under the temporary home, so a later test does not go on using them.
  OublieDossiersInstallation();
}

// The 10..20 square moved by 4 covers 14..24. Point 19 lies in its middle and is dark, 12 lies in
// the original square but outside the moved one, and 35 is far beyond it; the last two stay white.
TEST_F(JeuPicturesTest, ShadowsDarkenAroundTheirShape) {
  testsupport::CurrentDrawingPort port(40, 40);
  Rect tout{0, 0, 40, 40};
  FillRectColorAlpha(port.get(), &tout, 255, 255, 255, 100);
  Rect r{10, 10, 20, 20};
  OmbreRect(&r, 4, 4, 80, 100);
  uint8_t red, green, blue, alpha;
  GetPortPixel(port.get(), 19, 19, &red, &green, &blue, &alpha);
  EXPECT_LT(red, 128);
  GetPortPixel(port.get(), 12, 12, &red, &green, &blue, &alpha);  // left of the moved shape
  EXPECT_EQ(red, 255);
  GetPortPixel(port.get(), 35, 35, &red, &green, &blue, &alpha);
  EXPECT_EQ(red, 255);
}

TEST_F(JeuPicturesTest, TheInstalledSetsGiveTheCommonIconsAndButtonFaces) {
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);  // the build tree's data
  InstallePictures(ChargeJeuPictures("", ""));
  EXPECT_GE(IndexPicture(120, 1), 0) << "Icons/Common is missing from the install folder";
  EXPECT_GE(IndexPicture(203, 1), 0);
  // The split score window's corner box.
  EXPECT_GE(IndexPicture(380, 1), 0);
  EXPECT_GE(IndexPicture(381, 1), 0);
  // A missing picture is painted as a solid square: the bands' row buttons, the page setup's
  // staff rows and the text style buttons.
  for (int16_t id : {501, 502, 94, 122, 305}) EXPECT_GE(IndexPicture(id, 1), 0) << id;
  EXPECT_FALSE(FondsBoutonsDisponibles());  // Common holds no backgrounds
  Handle fonds = ListeDossiersPictures(1);
  std::string relief;
  for (int32_t i = 0; i < NbDossiersListe(fonds); i++) {
    std::string p = GetDossierListe(fonds, i);
    // The leading slash in the 8 characters compared keeps out a folder whose name merely ends in
    // Relief. The size test comes first because size() - 8 would wrap on a shorter path and make
    // compare throw.
    if (p.size() > 8 && p.compare(p.size() - 8, 8, "/Relief/") == 0) relief = p;
  }
  // The list can go now, since relief holds its own copy of the path.
  LibereListeDossiers(fonds);
  ASSERT_FALSE(relief.empty());
  LiberePictures();
  InstallePictures(ChargeJeuPictures("", relief.c_str()));
  EXPECT_TRUE(FondsBoutonsDisponibles());
  EXPECT_GE(IndexPicture(120, 1), 0);
  for (int16_t id = 129; id <= 132; id++) EXPECT_EQ(Compte(id), 1) << id;
  testsupport::CurrentDrawingPort port(30, 30);
  Rect r{0, 0, 24, 24};
  SetRedessinSurvolControle(true);
  IxelDrawLogClear();
  DessineFondBouton(&r, false);  // the hover face 131
  EXPECT_EQ(std::string(IxelDrawLogText()).find("DessineBoutonIcone"), std::string::npos);
  uint8_t red, green, blue, alpha;
  GetPortPixel(port.get(), 0, 12, &red, &green, &blue, &alpha);
  EXPECT_EQ(blue, 200);
  EXPECT_EQ(red, 110);
}

// The transport pictures the jukebox draws on its dark panel (0x303020) and the solo staves
// dialog on a light one: each one's opaque pixels stand out from both.
TEST_F(JeuPicturesTest, TheTransportPicturesShowOnTheJukeboxsDarkPanelAndOnALightDialog) {
  const uint32_t fonds[] = {0x303020, 0xF2F1F0};
  for (int id = 630; id <= 633; id++) {
    testsupport::Image image;
    const std::string png = testsupport::BinaryDir() + "/resources/Icons/Common/" + std::to_string(id) + ".png";
    ASSERT_TRUE(testsupport::ReadPng(png, &image)) << png;
    for (uint32_t fond : fonds) {
      int opaques = 0, visibles = 0;
      for (uint32_t p : image.pixels) {
        // Pixels less than half opaque are left out of both counts.
        if ((p >> 24) < 128) continue;
        ++opaques;
        // The largest difference over the three channels. On 0x303020 a pixel 0x505050 differs by
        // 32, 32 and 48, so it scores 48 and does not count as visible; 0x707070 scores 80 and
        // does.
        int ecart = 0;
        for (int shift : {0, 8, 16})
          ecart = std::max(ecart, std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((fond >> shift) & 0xFF)));
        visibles += ecart >= 64;
      }
      // Keeps an almost empty picture from passing the next check, which 0 >= 0 would satisfy.
      EXPECT_GT(opaques, 40) << id;
      // Nine tenths in whole numbers: 50 opaque pixels need at least 45 visible ones.
      EXPECT_GE(visibles * 10, opaques * 9) << id << " on " << std::hex << fond;
    }
  }
}

// Colour icon 627 of the application's resources: a button face of its size where asked, its
// indexed image with rows as wide as asked, and the effect record's 32 x 32 copy of it.
TEST_F(JeuPicturesTest, ColourIconsGiveButtonsOfTheirSizeAndIndexedImages) {
  const int16_t fichier = OpenResFile((testsupport::BinaryDir() + "/resources/Tessaro.rsr").c_str());
  ASSERT_GT(fichier, 0);
  CIconHandle icon = GetCIcon(627);
  ASSERT_NE(icon, nullptr);
  // The rectangle is copied because the icon is disposed of on the next line.
  const Rect b = (*icon)->bounds;
  DisposeCIcon(icon);
  testsupport::CurrentDrawingPort port(80, 80);
  IxelDrawLogClear();
  DessineBoutonIconeId(627, 3, 4);
  char attendu[80];
  // The log gives left, top, right and bottom, so a 32 x 32 icon drawn at 3, 4 would read "3 4 35
  // 36".
  std::snprintf(attendu, sizeof attendu, "DessineBoutonIcone 0 at 3 4 %d %d", 3 + b.right - b.left, 4 + b.bottom - b.top);
  EXPECT_NE(std::string(IxelDrawLogText()).find(attendu), std::string::npos) << IxelDrawLogText();
  IxelDrawLogClear();
  DessineBoutonIconeId(999, 3, 4);
  EXPECT_EQ(std::string(IxelDrawLogText()).find("DessineBoutonIcone"), std::string::npos);

  std::vector<ObjetFX> fx(1);
  ASSERT_TRUE(InitIconeObjet(627, fx.data()));
  // The palette takes 256 colours of 4 bytes. The pixel buffer has 4 bytes more than the 16 x 8
  // asked for, filled with 0xEE to reveal a write past the end.
  std::vector<uint8_t> palette(1024, 0), pixels(16 * 8 + 4, 0xEE);
  ASSERT_TRUE(IconeIndexeeDepuisCicn(627, 16, 8, palette.data(), pixels.data()));
  EXPECT_EQ(std::memcmp(palette.data(), fx[0].iconeCouleurs, 1024), 0);
  // The small image is the top-left part of the 32-wide one, not a reduction of it. Pixel (3, 2)
  // is at 35 in rows of 16 and at 67 in rows of 32.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(pixels[y * 16 + x], fx[0].iconePixels[y * 32 + x]) << x << "," << y;
  EXPECT_EQ(pixels[16 * 8], 0xEE) << "written past the rows asked";
  EXPECT_FALSE(IconeIndexeeDepuisCicn(999, 16, 8, palette.data(), pixels.data()));
  EXPECT_FALSE(InitIconeObjet(999, fx.data()));
  EXPECT_EQ(fx[0].iconeCouleurs[3], 0);
  CloseResFile(fichier);
}
