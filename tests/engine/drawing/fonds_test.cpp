#include <gtest/gtest.h>

#include "engine/dialoghelpers/DialogFixture.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Fonds.h"
#include "engine/hooks/RappelsModules.h"
#include "support/GoldenImage.h"
#include "support/TempFolder.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/score/Document.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"
#include "support/TestEnvironment.h"
#include "toolkit/resources/IxelResources.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/language/Messages.h"
#include "support/DrawingPort.h"
#include "support/ScoreHelpers.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/themes/IxelThemeButtons.h"

namespace {

uint32_t FondPixel(PortRecord* port, int16_t x, int16_t y) {
  uint8_t r, g, b, a;
  GetPortPixel(port, x, y, &r, &g, &b, &a);
  return (uint32_t(r) << 16) | (g << 8) | b;
}

uint32_t Palette(int16_t n) {
  RGBColor c;
  GetPaletteColor(n, &c);
  return (uint32_t(c.red >> 8) << 16) | ((c.green >> 8) << 8) | (c.blue >> 8);
}

}  // namespace

TEST(Fonds, TheBackgroundCacheDropsTheOldestLoadedPicture) {
  testsupport::CurrentDrawingPort port(8, 8);
  Rect r{0, 0, 8, 8};
  for (int16_t id = 3001; id <= 3016; id++) RemplitMotifPicture(id, 0, 0, &r);
  EXPECT_EQ(GetIdCachePictureFond(0), 3016);
  EXPECT_EQ(GetIdCachePictureFond(15), 3001);
  RemplitMotifPicture(3001, 0, 0, &r);  // a hit stays where it is
  EXPECT_EQ(GetIdCachePictureFond(15), 3001);
  RemplitMotifPicture(3017, 0, 0, &r);
  EXPECT_EQ(GetIdCachePictureFond(0), 3017);
  EXPECT_EQ(GetIdCachePictureFond(15), 3002);
  for (int16_t n = 0; n < 16; n++) EXPECT_NE(GetIdCachePictureFond(n), 3001);
  // A missing picture leaves the rectangle white.
  FillRectColorAlpha(port.get(), &r, 10, 10, 10, 100);
  RemplitMotifPicture(3017, 0, 0, &r);
  EXPECT_EQ(FondPixel(port.get(), 3, 3), 0xFFFFFFu);
}

TEST(Fonds, DocumentsWithoutPaneTakeThePageColour) {
  testsupport::CurrentDrawingPort port(8, 8);
  Rect r{0, 0, 8, 8};
  RGBColor page{0x1000, 0x8000, 0xF000};
  SetCouleurPage(&page);
  SetIdPictFondDocument(3001);
  RemplitFondDocument(nullptr, 0, 0, &r);
  EXPECT_EQ(FondPixel(port.get(), 4, 4), 0x1080F0u);
  SetIdPictFondDocument(0);
  RGBColor blanc{65535, 65535, 65535};
  SetCouleurPage(&blanc);
}

TEST(Fonds, BevelledFramesAndGradientsTakeTheirColours) {
  testsupport::CurrentDrawingPort port(20, 10);
  Rect tout{0, 0, 10, 20};
  FillRectColorAlpha(port.get(), &tout, 255, 255, 255, 100);
  DessineCadre3D(&tout, true);
  struct Cas {
    int16_t x, y, entree;
  } cas[] = {{0, 5, 255}, {5, 0, 255}, {19, 5, 251}, {5, 9, 251}, {1, 5, 246}, {5, 1, 246},
             {18, 5, 249}, {5, 8, 249}, {5, 5, 247}};
  for (const Cas& c : cas) EXPECT_EQ(FondPixel(port.get(), c.x, c.y), Palette(c.entree)) << c.x << "," << c.y;

  RGBColor noir{0, 0, 0}, blanc{65535, 65535, 65535};
  Rect bande{0, 0, 10, 16};
  DegradeHorizontal(&bande, &noir, &blanc);
  EXPECT_EQ(FondPixel(port.get(), 0, 0), 0u);
  EXPECT_EQ(FondPixel(port.get(), 8, 9), 0x7F7F7Fu);  // 8 steps of 65535 / 16, truncated
  EXPECT_EQ(FondPixel(port.get(), 15, 5), 0xEFEFEFu);
  EXPECT_EQ(FondPixel(port.get(), 16, 5), Palette(247));  // the frame's inside is left
}

TEST(Fonds, DimmingLeavesHalfThePixels) {
  testsupport::CurrentDrawingPort port(8, 8);
  Rect r{0, 0, 8, 8};
  FillRectColorAlpha(port.get(), &r, 0, 0, 0, 100);
  GriseRect(&r);
  int blancs = 0;
  for (int16_t y = 0; y < 8; y++)
    for (int16_t x = 0; x < 8; x++) blancs += FondPixel(port.get(), x, y) == 0xFFFFFFu;
  EXPECT_EQ(blancs, 32);
}

TEST(Fonds, ColourSwatchesFillThePopupContentOnly) {
  DialogPtr d = testsupport::DialogOfItems({{kUserDialogItem, Rect{10, 10, 30, 90}, nullptr}});
  testsupport::CurrentDrawingPort port(100, 40);
  DessineCadreItem(d, 1, 5);
  Rect content;
  GetThemeButtonContentBounds(&GetDialogItemEntry(d, 1)->rect, 5, nullptr, &content);
  EXPECT_LT(content.right, 90);  // the popup arrow keeps its place
  EXPECT_EQ(FondPixel(port.get(), 40, 20), Palette(5));
  EXPECT_NE(FondPixel(port.get(), static_cast<int16_t>(content.right + 2), 20), Palette(5));
  DisposeDialog(d);
}

// A swatch without colour is labelled with the message that also heads the font popups: in both
// languages it says "none" and names no font (it read "No font" on colour swatches).
TEST(Fonds, TheNoneLabelOfASwatchNamesNoFont) {
  struct Langue {
    const char* fichier;
    const char* texte;
  } const langues[] = {{"/resources/Tessaro.rsr", "None"}, {"/resources/Francais.rsr", "Aucune"}};
  for (const Langue& l : langues) {
    const int16_t ref = OpenResFile((testsupport::BinaryDir() + l.fichier).c_str());
    ASSERT_GT(ref, 0) << l.fichier;
    UseResFile(ref);
    EXPECT_STREQ(GetChaineMessage(257), l.texte) << l.fichier;
    CloseResFile(ref);
  }
}

// The desk's picture and a pattern fill their rectangle within the clip in force: a partial
// redraw leaves what lies outside its update as it was.
TEST(Fonds, PictureAndPatternFillsKeepToTheClip) {
  const RessourcesApplication ressources;
  testsupport::CurrentDrawingPort port(40, 40);
  const Rect tout{0, 0, 40, 40};
  const Rect dedans{10, 10, 20, 30};  // top, left, bottom, right
  for (const bool picture : {true, false}) {
    SCOPED_TRACE(picture ? "picture" : "pattern");
    ClipRect(&tout);
    FillRectColorAlpha(port.get(), &tout, 255, 255, 255, 255);
    ClipRect(&dedans);
    if (picture) {
      ASSERT_NE(RemplitMotifPicture(2018, 0, 0, &tout), nullptr);
    } else {
      RemplitRectMotif(0, 0, &tout, 1003);
    }
    int32_t peints = 0, dehors = 0;
    for (int16_t y = 0; y < 40; ++y)
      for (int16_t x = 0; x < 40; ++x) {
        const Point p{y, x};
        const bool blanc = FondPixel(port.get(), x, y) == 0xFFFFFFu;
        if (PtInRect(p, &dedans)) {
          peints += blanc ? 0 : 1;
        } else {
          dehors += blanc ? 0 : 1;
        }
      }
    EXPECT_GT(peints, 0);
    EXPECT_EQ(dehors, 0);
  }
  ClipRect(&tout);
}

namespace {

// A 4 x 4 picture painted red on its left half, as a vector picture record.
ObjetGraphique* ImageRouge() {
  auto* o = static_cast<ObjetGraphique*>(static_cast<void*>(IxelNewPtrClear(sizeof(ObjetGraphique), FourCC("test"))));
  const Rect cadre{0, 0, 4, 4}, gauche{0, 0, 4, 2};
  testsupport::CurrentDrawingPort enregistrement(4, 4);
  PicHandle p = StartPicture(&cadre);
  const RGBColor rouge{0xFFFF, 0, 0};
  RGBForeColor(&rouge);
  PaintRect(&gauche);
  EndPictureRecording();
  o->kind = 7;
  o->donnees = p;
  return o;
}

}  // namespace

// A disabled fill erases with the colour given; a picture is rendered once into its slot and
// tiles the rectangle from the origin given; without a picture the id chooses a pattern (below
// 2000) or a picture; the colours the caller had stay.
TEST(Fonds, BackgroundFillsByPictureColourPatternOrPictureId) {
  testsupport::CurrentDrawingPort port(16, 16);
  const Rect r{0, 0, 16, 16};
  const RGBColor bleu{0, 0, 0xFFFF}, vert{0, 0xFFFF, 0};
  RGBForeColor(&vert);
  RGBBackColor(&vert);
  PortRecord* slot = nullptr;
  EXPECT_EQ(RemplitFond(false, nullptr, &slot, 0, &bleu, 0, 0, &r), nullptr);
  EXPECT_EQ(FondPixel(port.get(), 5, 5), 0x0000FFu);
  RGBColor c{};
  GetBackColor(&c);
  EXPECT_EQ(c.green, 0xFFFF);
  EXPECT_EQ(c.blue, 0);

  ObjetGraphique* image = ImageRouge();
  PortRecord* fait = RemplitFond(true, image, &slot, 0, nullptr, 0, 0, &r);
  ASSERT_NE(fait, nullptr);
  EXPECT_EQ(slot, fait);
  // Red columns 0-1, 4-5 ...; white 2-3; from x 1 the tiles start one column right.
  EXPECT_EQ(FondPixel(port.get(), 4, 9) & 0xFF0000u, 0xFF0000u);
  EXPECT_EQ(FondPixel(port.get(), 6, 9), 0xFFFFFFu);
  EXPECT_EQ(RemplitFond(true, image, &slot, 0, nullptr, 1, 0, &r), fait);
  EXPECT_EQ(FondPixel(port.get(), 4, 9), 0xFFFFFFu);
  EXPECT_EQ(FondPixel(port.get(), 6, 9) & 0xFF0000u, 0xFF0000u);
  EXPECT_EQ(FondPixel(port.get(), 7, 9), 0xFFFFFFu);
  DisposePort(slot);
  image->donnees = IxelDisposeHandle(image->donnees);
  IxelDisposePtr(reinterpret_cast<Ptr>(image));

  // Pattern 1999 leaves the picture cache; picture 2000 enters it.
  RemplitFond(true, nullptr, nullptr, 1999, nullptr, 0, 0, &r);
  EXPECT_NE(GetIdCachePictureFond(0), 1999);
  RemplitFond(true, nullptr, nullptr, 2000, nullptr, 0, 0, &r);
  EXPECT_EQ(GetIdCachePictureFond(0), 2000);
}

// The document's own picture fills its background while the preference's background is on,
// from the group's first pane; freeing it goes back to the preference's fill.
TEST(Fonds, TheDocumentsPictureFillsItsBackgroundUntilFreed) {
  testsupport::CurrentDrawingPort port(8, 8);
  const Rect r{0, 0, 8, 8};
  DocumentPartition tete{}, second{};
  second.groupHead = &tete;
  tete.nextInGroup = &second;
  tete.objetFond = ImageRouge();
  SetIdPictFondDocument(3999);
  RemplitFondDocument(&second, 0, 0, &r);
  ASSERT_NE(tete.portFondDocument, nullptr);
  EXPECT_EQ(FondPixel(port.get(), 1, 1) & 0xFF0000u, 0xFF0000u);
  EXPECT_EQ(FondPixel(port.get(), 2, 1), 0xFFFFFFu);
  LibereFondDocument(&second);
  EXPECT_EQ(tete.objetFond, nullptr);
  EXPECT_EQ(tete.portFondDocument, nullptr);
  // Picture 3999 is not in the test's resources: white.
  RemplitFondDocument(&second, 0, 0, &r);
  EXPECT_EQ(FondPixel(port.get(), 1, 1), 0xFFFFFFu);
  SetIdPictFondDocument(0);
}

// A picture chosen for the document goes into its file's fields too; a document read with a
// picture draws it; removing it clears both.
TEST(Fonds, TheChosenBackgroundIsKeptByTheDocumentFile) {
  testsupport::TempFolder dossier;
  static std::string chemin;
  chemin = dossier.File("fond.png");
  testsupport::Image rouge;
  rouge.width = rouge.height = 4;
  rouge.pixels.assign(16, 0xFFFF0000u);
  ASSERT_TRUE(testsupport::WritePng(chemin, rouge));
  RappelsDialoguesPartie r = MembresInstalles<RappelsDialoguesPartie>(TableRappelsDialoguesPartie());
  r.demandeFichierOuvrir = [](char* name, int32_t size, const char*, OSType) {
    std::snprintf(name, static_cast<size_t>(size), "%s", chemin.c_str());
    return true;
  };
  InstalleRappelsDialoguesPartie(r);
  DocumentPartition tete{}, second{};
  second.groupHead = &tete;
  tete.nextInGroup = &second;
  ASSERT_TRUE(ChoisitFondDocument(&second));
  ASSERT_NE(tete.objetFond, nullptr);
  ASSERT_NE(tete.fichier.backgroundPicture, nullptr);
  EXPECT_EQ(tete.fichier.backgroundFormat, 3);
  EXPECT_EQ(IxelGetHandleSize(tete.fichier.backgroundPicture), IxelGetHandleSize(tete.objetFond->donnees));
  InstalleRappelsDialoguesPartie(RappelsDialoguesPartie{});

  // As read from a file: the file's picture alone, drawn in the background.
  LibereFondDocument(&tete);
  ObjetGraphique* pict = ImageRouge();
  IxelDisposeHandle(tete.fichier.backgroundPicture);
  tete.fichier.backgroundPicture = pict->donnees;
  tete.fichier.backgroundFormat = pict->kind;
  IxelDisposePtr(reinterpret_cast<Ptr>(pict));
  testsupport::CurrentDrawingPort port(8, 8);
  const Rect zone{0, 0, 8, 8};
  SetIdPictFondDocument(3999);
  RemplitFondDocument(&second, 0, 0, &zone);
  EXPECT_EQ(FondPixel(port.get(), 1, 1) & 0xFF0000u, 0xFF0000u);
  SupprimeFondDocument(&second);
  EXPECT_EQ(tete.objetFond, nullptr);
  EXPECT_EQ(tete.fichier.backgroundPicture, nullptr);
  EXPECT_EQ(tete.fichier.backgroundFormat, 0);
  RemplitFondDocument(&second, 0, 0, &zone);
  EXPECT_EQ(FondPixel(port.get(), 1, 1), 0xFFFFFFu);
  SetIdPictFondDocument(0);
}
