/*
 * Checks how graphic objects attached to a score are put on its pages, drawn, clicked, dragged and
 * inserted. A test makes objects through the fixture, has PlaceObjetsGraphiquesPages hand them to
 * the pages, then takes a copy of a received item and draws or clicks it. Results are read back as
 * pixels of a small port, as the object's stored frame, or as text replayed from a recorded
 * picture. The mouse, popup answers, dialogs and link opening are scripted through process-wide
 * settings, which the fixture resets after each test. Placement must come before drawing or
 * clicking, since both take the placed item.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/hooks/DialogHooks.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "support/PagesMiseEnPage.h"
#include "engine/layout/PageLayout.h"
#include "engine/links/EditionLiaisons.h"
#include "engine/tools/page/ObjetsPages.h"
#include "engine/score/Document.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/links/links_fixture.h"
#include "engine/drawing/Offscreens.h"
#include "support/DrawingPort.h"
#include "toolkit/images/IxelImageCodec.h"
#include "toolkit/drawing/IxelPictPlayer.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/PlatformInput.h"
#include "support/SourisMinutee.h"

namespace {

// Filled by the URL handler that SetUp installs. It lives outside the fixture because that handler
// captures nothing and so cannot reach a member.
std::vector<std::string> gOpened;

// Starts each test with a score of two empty pages at 72 dpi, an empty list of received items and
// a white port.
class ObjetsPages : public LinksFixture {
 protected:
  // Made current before SetUp runs, so erasing, drawing and Pixel all work on these 200 by 200
  // pixels. Whatever a test wants to see must fall inside them.
  testsupport::CurrentDrawingPort port_{200, 200};
  DocumentPartition doc{};
  const Rect page{0, 0, 800, 600};

  void SetUp() override {
    SetZoomResolution(72);
    MakeScore(2);
    (*score)->document = &doc;
    doc.currentScore = score;
    testsupport::PagesVides(score, 2);
    Rect all{0, 0, 200, 200};
    // The colour checks count on a white ground, so a pixel that no drawing touched reads as
    // white.
    EraseRect(&all);
    VideItemsMiseEnPageRecus();
    gOpened.clear();
    SetOpenURLHandler([](const char* url) {
      gOpened.emplace_back(url);
      return true;
    });
  }
  // Scripts and hooks are process-wide, so one left installed would act in the next test. Pages
  // and objects are freed while the score still exists, and the score lets go of doc, a fixture
  // member, before the base class takes over.
  void TearDown() override {
    SetOpenURLHandler(nullptr);
    SetSuiviSouris(nullptr, 0);
    SetReponsesPopup(nullptr, 0);
    SetRenduApercu(false);
    InstallDialogHooks(DialogHooks{});
    VideItemsMiseEnPageRecus();
    LibereMiseEnPage(score);
    LibereObjetsGraphiques(score);
    (*score)->document = nullptr;
    LinksFixture::TearDown();
  }
  // Adds an object and returns its index, which the other helpers take. The frame is in tenths of
  // a millimetre, top and left first: 800 wide and 400 high. Text is stored with its final zero
  // byte, hence the length plus one.
  int32_t Objet(int32_t kind, int32_t mode, int16_t number, const char* text = nullptr) {
    int32_t n = AjouteObjetGraphique(&doc, kind);
    ObjetGraphiquePage* o = GetObjetGraphique(score, n);
    o->pageMode = mode;
    o->pageNumber = number;
    o->frame = Rect{100, 100, 500, 900};
    if (text != nullptr) {
      // The resize comes before *o->data is read for the copy, because a handle's block may move
      // when it grows.
      IxelSetHandleSize(o->data, static_cast<int32_t>(std::strlen(text) + 1));
      std::memcpy(*o->data, text, std::strlen(text) + 1);
    }
    return n;
  }
  // Pages that received object n, in order.
  static std::vector<int> Pages(int32_t n) {
    std::vector<int> v;
    for (int32_t i = 0; i < GetNbItemsMiseEnPageRecus(); ++i) {
      int32_t entry = 0;
      // entry receives the page's index counted from zero. An object repeated on several pages
      // gives one received item for each of them.
      const ItemMiseEnPage* it = GetItemMiseEnPageRecu(i, &entry, nullptr);
      if (it->index == n) v.push_back(entry);
    }
    return v;
  }
  // Returns a copy of the object's first received item, so a test can change its frame without
  // touching the list. An object that was not placed gives a zeroed item.
  static ItemMiseEnPage Item(int32_t n) {
    for (int32_t i = 0; i < GetNbItemsMiseEnPageRecus(); ++i)
      if (const ItemMiseEnPage* it = GetItemMiseEnPageRecu(i, nullptr, nullptr); it->index == n) return *it;
    return ItemMiseEnPage{};
  }
  // Takes the horizontal coordinate first, while Rect and Point start with the vertical one.
  // Colour components have 16 bits, so 0x8000 is the middle between dark and light.
  static RGBColor Pixel(int16_t h, int16_t v) {
    RGBColor c{};
    GetCPixel(h, v, &c);
    return c;
  }
};

TEST_F(ObjetsPages, ObjectsAddTheirPagesAndGoOnThePagesOfTheirMode) {
  const int32_t far = Objet(3, 0, 5);
  const int32_t after = Objet(3, 7, 0);
  PlaceObjetsGraphiquesPages(&doc, nullptr, &page, &page);
  // Index 5 needs six entries, so the two pages grow to six. Mode 7 with number 0 lands on index
  // 2, the first past the two pages that existed.
  EXPECT_EQ(NbEntreesMiseEnPage(score), 6);
  EXPECT_EQ(Pages(far), std::vector<int>{5});
  EXPECT_EQ(Pages(after), std::vector<int>{2});

  LibereObjetsGraphiques(score);
  VideItemsMiseEnPageRecus();
  testsupport::PagesVides(score, 4);
  // On four pages, mode 3 takes indexes 1 and 3, mode 4 takes 0 and 2, and mode 5 with number 2
  // runs from index 2 to the end.
  const int32_t odd = Objet(3, 3, 0), even = Objet(3, 4, 0), from = Objet(3, 5, 2);
  GetObjetGraphique(score, even)->behindMusic = 1;
  PlaceObjetsGraphiquesPages(&doc, nullptr, &page, &page);
  EXPECT_EQ(Pages(odd), (std::vector<int>{1, 3}));
  EXPECT_EQ(Pages(even), (std::vector<int>{0, 2}));
  EXPECT_EQ(Pages(from), (std::vector<int>{2, 3}));
  // Behind the music first, then the others from the last.
  EXPECT_EQ(GetItemMiseEnPageRecu(0, nullptr, nullptr)->index, even);
  // The object behind the music fills entries 0 and 1, one for each of its pages. Entry 2 is thus
  // the first of the others, and it belongs to the object created last.
  EXPECT_EQ(GetItemMiseEnPageRecu(2, nullptr, nullptr)->index, from);

  // Only the current view's objects, and none in display mode 3.
  VideItemsMiseEnPageRecus();
  GetObjetGraphique(score, odd)->viewId = -3;
  doc.pageSelection = 3;
  PlaceObjetsGraphiquesPages(&doc, nullptr, &page, &page);
  EXPECT_EQ(GetNbItemsMiseEnPageRecus(), 0);
  // Back to display mode 0, so that the object's absence now comes from its viewId and not from
  // the mode.
  doc.pageSelection = 0;
  PlaceObjetsGraphiquesPages(&doc, nullptr, &page, &page);
  EXPECT_TRUE(Pages(odd).empty());
}

TEST_F(ObjetsPages, ShapesDrawInTheirFrameWithTheSelectionAndEditingFrames) {
  const int32_t n = Objet(4, 0, 0);
  GetObjetGraphique(score, n)->colour = 0;
  PlaceObjetsGraphiquesPages(&doc, nullptr, &page, &page);
  ItemMiseEnPage item = Item(n);
  // Drawing follows the item's frame, so a small one in port pixels replaces the placed one. It
  // spans 20 to 100 across and 20 to 60 down, which puts (50, 40) inside and (150, 150) well
  // outside.
  item.frame = Rect{20, 20, 60, 100};
  DessineObjetGraphiquePage(&doc, 0, nullptr, &item);
  RGBColor inside = Pixel(50, 40);
  EXPECT_LT(inside.red, 0x8000);
  EXPECT_GE(Pixel(150, 150).red, 0xFF00);

  GetObjetGraphique(score, n)->kind = 3;  // framed only
  GetObjetGraphique(score, n)->selected = 1;
  item.frame = Rect{100, 100, 140, 180};
  DessineObjetGraphiquePage(&doc, 0, nullptr, &item);
  // The point (100, 120) lies on the left side at mid-height, where the selection shows in pure
  // red. The centre, (140, 120), must stay white because kind 3 has no fill.
  RGBColor edge = Pixel(100, 120);
  EXPECT_GE(edge.red, 0xFF00);
  EXPECT_EQ(edge.green, 0);
  EXPECT_GE(Pixel(140, 120).red, 0xFF00);  // inside stays white
  EXPECT_GE(Pixel(140, 120).green, 0xFF00);

  // Hidden in previews while one is rendered.
  GetObjetGraphique(score, n)->kind = 4;
  GetObjetGraphique(score, n)->hiddenInPreviews = 1;
  item.frame = Rect{150, 10, 190, 50};
  SetRenduApercu(true);
  DessineObjetGraphiquePage(&doc, 0, nullptr, &item);
  EXPECT_GE(Pixel(30, 170).red, 0xFF00);
  SetRenduApercu(false);
  // The same call now inks the same point, which proves that the white pixel before came from the
  // preview setting and not from a wrong place.
  DessineObjetGraphiquePage(&doc, 0, nullptr, &item);
  EXPECT_LT(Pixel(30, 170).red, 0x8000);
}

// A PNG picture on the page, red on its left half and blue on its right: unturned it fills its
// frame; a quarter turn draws it upright about the frame's centre, as the staves' pictures turn,
// and the frame's ends outside the turned box stay white.
TEST_F(ObjetsPages, APictureTurnsAboutItsFramesCentre) {
  // Four bytes a pixel, all set to 255 at first. The loop writes only the three colours, so alpha
  // stays opaque.
  std::vector<uint8_t> rgba(40 * 10 * 4, 255);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 40; ++x) {
      // Rows follow one another: x 20 on row 1 is pixel 60, at byte 240, and is the first blue one
      // of its row.
      uint8_t* p = rgba.data() + (y * 40 + x) * 4;
      p[0] = x < 20 ? 255 : 0;
      p[1] = 0;
      p[2] = x < 20 ? 0 : 255;
    }
  size_t taille = 0;
  // The encoded buffer belongs to the caller. It is copied into a handle, then released with
  // std::free.
  uint8_t* octets = EncodeImageFile(rgba.data(), 40, 10, "png", 90, &taille);
  ASSERT_NE(octets, nullptr);
  Handle png = IxelNewHandle(static_cast<int32_t>(taille), FourCC("test"));
  std::memcpy(*png, octets, taille);
  std::free(octets);
  const int32_t n = Objet(ObjetImage, 0, 0);
  ObjetGraphiquePage* o = GetObjetGraphique(score, n);
  // The handle made with the object is disposed of before its pointer is replaced, or it would
  // leak. From here the object holds png, and the format number must match the data: 3 here for
  // PNG, 4 for JPEG in the next test.
  IxelDisposeHandle(o->data);
  o->data = png;
  o->pictureFormat = 3;
  PlaceObjetsGraphiquesPages(&doc, nullptr, &page, &page);
  ItemMiseEnPage item = Item(n);
  item.frame = Rect{95, 60, 105, 140};  // 80 x 10 about (100, 100)
  auto rouge = [](RGBColor c) { return c.red > 0xC000 && c.blue < 0x4000; };
  auto bleu = [](RGBColor c) { return c.blue > 0xC000 && c.red < 0x4000; };
  auto blanc = [](RGBColor c) { return c.red > 0xF000 && c.green > 0xF000 && c.blue > 0xF000; };
  DessineObjetGraphiquePage(&doc, 0, nullptr, &item);
  EXPECT_TRUE(rouge(Pixel(70, 100)));
  EXPECT_TRUE(bleu(Pixel(130, 100)));

  Rect all{0, 0, 200, 200};
  EraseRect(&all);
  o = GetObjetGraphique(score, n);
  o->rotation = 90;
  // The first drawing was made unturned, so the object's offscreen is released before drawing at
  // the new angle.
  LibereOffscreenObjetGraphique(o);
  DessineObjetGraphiquePage(&doc, 0, nullptr, &item);
  // The staves' pictures give the direction: which end of the turned image is red.
  PortRecord* staves = OffscreenDePicture(3, png, 90);
  ASSERT_NE(staves, nullptr);
  GrafPtr avant = nullptr;
  // Pixel reads the current port, so the offscreen is made current for one sample. The test's port
  // comes back before the offscreen is disposed of, so the current port is never a freed one.
  GetPort(&avant);
  SetPort(staves);
  const Rect t = staves->portRect;
  const bool rougeEnHaut = rouge(Pixel(static_cast<int16_t>((t.left + t.right) / 2), static_cast<int16_t>(t.top + 2)));
  SetPort(avant);
  DisposePort(staves);
  const RGBColor haut = Pixel(100, 70), bas = Pixel(100, 130);
  EXPECT_TRUE(rougeEnHaut ? rouge(haut) && bleu(bas) : bleu(haut) && rouge(bas));
  // Turned by 90 degrees, the 80 by 10 picture spans 95 to 105 across and 60 to 140 down. Columns
  // 65 and 135 are inside the old frame but outside the turned box.
  EXPECT_TRUE(blanc(Pixel(65, 100)));
  EXPECT_TRUE(blanc(Pixel(135, 100)));
}

// A picture turned by 45 degrees leaves what lies under it in the corners of its turned box:
// the ground shows there, the picture in the middle; a JPEG, which has no alpha of its own, too.
TEST_F(ObjetsPages, ATurnedPictureLeavesTheGroundInItsCorners) {
  for (const auto& [format, kind] : {std::pair<const char*, int16_t>{"png", 3}, {"jpg", 4}}) {
  SCOPED_TRACE(format);
  std::vector<uint8_t> rgba(40 * 20 * 4, 255);
  // Only green and blue are cleared. Alpha stays at 255, so the see-through corners must come from
  // the turning and not from the source picture.
  for (size_t i = 0; i < rgba.size(); i += 4) rgba[i + 1] = rgba[i + 2] = 0;  // red
  size_t taille = 0;
  uint8_t* octets = EncodeImageFile(rgba.data(), 40, 20, format, 95, &taille);
  ASSERT_NE(octets, nullptr);
  Handle image = IxelNewHandle(static_cast<int32_t>(taille), FourCC("test"));
  std::memcpy(*image, octets, taille);
  std::free(octets);
  const int32_t n = Objet(ObjetImage, 0, 0);
  ObjetGraphiquePage* o = GetObjetGraphique(score, n);
  IxelDisposeHandle(o->data);
  o->data = image;
  o->pictureFormat = kind;
  o->rotation = 45;
  PlaceObjetsGraphiquesPages(&doc, nullptr, &page, &page);
  ItemMiseEnPage item = Item(n);
  item.frame = Rect{90, 80, 110, 120};  // 40 x 20 about (100, 100)
  RGBColor vert{0, 0xFFFF, 0};
  RGBForeColor(&vert);
  Rect all{0, 0, 200, 200};
  // Green differs from both the red picture and a white fill, so a corner painted by mistake would
  // show.
  PaintRect(&all);
  DessineObjetGraphiquePage(&doc, 0, nullptr, &item);
  const RGBColor milieu = Pixel(100, 100);
  EXPECT_GT(milieu.red, 0xC000);
  EXPECT_LT(milieu.green, 0x4000);
  // At 45 degrees the box is (40 + 20) x 0.707, about 42 pixels a side, so it runs from about 79
  // to 121. These points are inside it, yet about 27 pixels from the centre along a diagonal,
  // beyond the picture's half length of 20.
  for (const auto& [x, y] : {std::pair<int16_t, int16_t>{81, 81}, {119, 81}, {81, 119}, {119, 119}}) {
    const RGBColor c = Pixel(x, y);
    EXPECT_GT(c.green, 0xC000) << x << "," << y << ": the ground, not a white corner";
    EXPECT_LT(c.red, 0x4000) << x << "," << y;
  }
  }
}

TEST_F(ObjetsPages, EveryShapeKindInksOnlyItsFrame) {
  const int32_t n = Objet(3, 0, 0);
  GetObjetGraphique(score, n)->thickness = 1;
  PlaceObjetsGraphiquesPages(&doc, nullptr, &page, &page);
  ItemMiseEnPage item = Item(n);
  item.frame = Rect{40, 40, 120, 160};
  Rect all{0, 0, 200, 200};
  // One placed item serves all the kinds, because the drawing reads the kind from the object at
  // each call. The port is erased each time so that no ink carries over.
  for (int32_t kind = 3; kind <= 21; ++kind) {
    EraseRect(&all);
    GetObjetGraphique(score, n)->kind = kind;
    DessineObjetGraphiquePage(&doc, 0, nullptr, &item);
    int inside = 0, outside = 0;
    for (int16_t v = 0; v < 200; ++v)
      for (int16_t h = 0; h < 200; ++h) {
        if (Pixel(h, v).red >= 0x8000) continue;
        // The pen's half width past the frame; the group bracket's hooks curl a few units past
        // its top and bottom, and its bar stands 2 units right of the frame's left side; the
        // smooth curves through three points swing out a little near their ends.
        const int16_t past = kind == 18 || (kind >= 13 && kind <= 16) ? 8 : 3;
        // With a margin of 3 the accepted area runs from 37 to 162 across and 37 to 122 down. With
        // 8 it runs from 32 to 167 and 32 to 127.
        const bool in = h >= 40 - past && h < 160 + past && v >= 40 - past && v < 120 + past;
        (in ? inside : outside)++;
      }
    EXPECT_EQ(outside, 0) << kind;
    // Without a minimum of ink, a kind that draws nothing would pass the outside check. Kind 21 is
    // the one expected to leave the port blank.
    if (kind <= 20) EXPECT_GT(inside, 20) << kind;
    else EXPECT_EQ(inside, 0);
  }
  // A picture without data shows its frame and diagonals.
  EraseRect(&all);
  GetObjetGraphique(score, n)->kind = 1;
  DessineObjetGraphiquePage(&doc, 0, nullptr, &item);
  // Looks at the point and its eight neighbours, so a line that falls one pixel aside still
  // counts.
  auto near = [&](int16_t h, int16_t v) {
    for (int16_t dv = -1; dv <= 1; ++dv)
      for (int16_t dh = -1; dh <= 1; ++dh)
        if (Pixel(static_cast<int16_t>(h + dh), static_cast<int16_t>(v + dv)).red < 0x8000) return true;
    return false;
  };
  EXPECT_TRUE(near(100, 80));  // on the diagonal
  EXPECT_TRUE(near(40, 80));   // on the frame
  // At column 60 the diagonals pass near rows 53 and 107, so row 80 lies between them and must be
  // blank.
  EXPECT_FALSE(near(60, 80));

  // Editing frames: green, and the linked file's state recomputed.
  std::strcpy(GetObjetGraphique(score, n)->filePath, "/nonexistent/picture.png");
  doc.showGraphicFrames = 1;
  EraseRect(&all);
  DessineObjetGraphiquePage(&doc, 0, nullptr, &item);
  // The path names no existing file, and drawing with the editing frames shown is what brings the
  // state to 3.
  EXPECT_EQ(GetObjetGraphique(score, n)->linkState, 3);
  EXPECT_GE(Pixel(100, 40).green, 0xFF00);
  EXPECT_LT(Pixel(100, 40).red, 0x8000);
  // Both flags are now set, and hiding wins: the top side at (100, 40) is dark in green too, so no
  // green frame covers it.
  doc.hideGraphicFrames = 1;
  EraseRect(&all);
  DessineObjetGraphiquePage(&doc, 0, nullptr, &item);
  EXPECT_LT(Pixel(100, 40).green, 0x8000);  // the placeholder's frame only
  doc.showGraphicFrames = 0;
}

TEST_F(ObjetsPages, PageCodesShowEachPagesNumber) {
  const int32_t n = Objet(0, 2, 0, "Page $P of $N");
  PlaceObjetsGraphiquesPages(&doc, nullptr, &page, &page);
  ItemMiseEnPage item = Item(n);
  // Returns the text drawn for page index p. The drawing is recorded into a picture, then replayed
  // through a callback that gathers the text, since pixels would not give the characters back.
  auto texts = [&](int32_t p) {
    GrafPtr port = nullptr;
    GetPort(&port);
    port->classicDrawing = 1;
    Rect frame{0, 0, 200, 200};
    PicHandle pic = OpenPicture(&frame);
    DessineObjetGraphiquePage(&doc, p, nullptr, &item);
    ClosePicture();
    std::string all;
    PictCallbacks cb{};
    // The callback captures nothing, so the string to fill arrives through ref. The count gives
    // the length of each piece.
    cb.text = [](void* ref, const char* utf8, int32_t count, int16_t, int16_t, int16_t, float, float, float, float,
                 float, float, const float*, const float*, uint8_t) {
      static_cast<std::string*>(ref)->append(utf8, static_cast<size_t>(count));
    };
    IxelBrowsePicture(reinterpret_cast<Handle>(pic), nullptr, &all, &cb);
    KillPicture(pic);
    port->classicDrawing = 0;
    return all;
  };
  EXPECT_NE(texts(0).find("1"), std::string::npos);
  // No dollar sign may remain, which shows that the codes were replaced. Index 0 prints as page 1.
  EXPECT_EQ(texts(0).find("$"), std::string::npos);
  EXPECT_NE(texts(1).find("2"), std::string::npos);
}

TEST_F(ObjetsPages, ClicksMoveResizeFollowLinksAndRunCommands) {
  const int32_t text = Objet(0, 0, 0, "site $Whttps://example.org/score");
  const int32_t shape = Objet(3, 0, 0);
  // A locked object ignores the drag but still follows its link: the scripted mouse moves 20
  // pixels and the left side stays at 100.
  GetObjetGraphique(score, text)->locked = 1;
  PlaceObjetsGraphiquesPages(&doc, nullptr, &page, &page);
  ItemMiseEnPage t = Item(text), s = Item(shape);
  const Point inside{static_cast<int16_t>((t.frame.top + t.frame.bottom) / 2),
                     static_cast<int16_t>((t.frame.left + t.frame.right) / 2)};
  const Point moved[] = {{static_cast<int16_t>(inside.v + 20), static_cast<int16_t>(inside.h + 20)}};
  SetSuiviSouris(moved, 1);
  ClicObjetGraphique(&doc, 0, &t, inside);
  EXPECT_EQ(gOpened, std::vector<std::string>{"https://example.org/score"});
  EXPECT_EQ(GetObjetGraphique(score, text)->frame.left, 100);

  // The body of a shape follows the mouse; its right edge shrunk past the left stays 10 wide.
  SetSuiviSouris(moved, 1);
  ClicObjetGraphique(&doc, 0, &s, inside);
  EXPECT_GT(GetObjetGraphique(score, shape)->frame.left, 100);
  const Rect before = GetObjetGraphique(score, shape)->frame;
  // Moving the body keeps the width of 800, from 100 to 900.
  EXPECT_EQ(before.right - before.left, 800);
  // s is a copy taken at placement, so its frame has not followed the move. The clicks below are
  // aimed at that frame, while the results are read from the object.
  const Point edge{static_cast<int16_t>((s.frame.top + s.frame.bottom) / 2), s.frame.right};
  EXPECT_EQ(CodeBordsCadre(&s.frame, edge), 4);
  EXPECT_EQ(CodeBordsCadre(&s.frame, Point{s.frame.top, s.frame.left}), 3);
  // Seven pixels above the top is out of reach, although the point is level with the left side.
  EXPECT_EQ(CodeBordsCadre(&s.frame, Point{static_cast<int16_t>(s.frame.top - 7), s.frame.left}), -1);
  // At 72 dpi, 800 tenths of a millimetre are about 227 pixels, so 400 to the left goes well past
  // the left side. The left side must hold and the width stop at 10.
  const Point far[] = {{edge.v, static_cast<int16_t>(edge.h - 400)}};
  SetSuiviSouris(far, 1);
  ClicObjetGraphique(&doc, 0, &s, edge);
  const Rect after = GetObjetGraphique(score, shape)->frame;
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.right - after.left, 10);

  // Popup commands of a text: 90 degrees, then measured from the right edge.
  const int16_t items[] = {4, 10};
  // Each click uses up one answer, in order: the first turns the text, the second changes its
  // anchor.
  SetReponsesPopup(items, 2);
  ClicObjetGraphique(&doc, 0, &t, inside);
  EXPECT_EQ(GetObjetGraphique(score, text)->rotation, 90);
  ClicObjetGraphique(&doc, 0, &t, inside);
  EXPECT_EQ(GetObjetGraphique(score, text)->anchors & AncrageDroite, AncrageDroite);
  // Once anchored to the right, the position is counted afresh and starts at 0 instead of keeping
  // the old left value.
  EXPECT_EQ(GetObjetGraphique(score, text)->frame.left, 0);

  // The erase mode deletes the clicked object.
  ModePaletteEdition = 2;
  ClicObjetGraphique(&doc, 0, &s, inside);
  // The mode is global, so it is put back at once or later clicks would delete objects too.
  ModePaletteEdition = 0;
  EXPECT_EQ(NbObjetsGraphiques(score), 1);
}

// A shape's body and its edge, dragged by the real mouse whose last moves and release came in
// one batch, end as the same drags followed step by step.
TEST_F(ObjetsPages, ADragReadInOneBatchEndsWhereTheButtonWentUp) {
  const int32_t shape = Objet(3, 0, 0);
  PlaceObjetsGraphiquesPages(&doc, nullptr, &page, &page);
  const ItemMiseEnPage s = Item(shape);
  const Point inside{static_cast<int16_t>((s.frame.top + s.frame.bottom) / 2),
                     static_cast<int16_t>((s.frame.left + s.frame.right) / 2)};
  const Point edge{inside.v, s.frame.right};
  // The simulated mouse takes global coordinates, while clicks are given in the port's own.
  auto global = [](Point p) {
    LocalToGlobal(&p);
    return p;
  };
  for (const Point& from : {inside, edge}) {
    const Point to{static_cast<int16_t>(from.v + 20), static_cast<int16_t>(from.h - 30)};
    const Rect start = GetObjetGraphique(score, shape)->frame;
    // The scripted drag gives the reference result. The script is then removed, so that the second
    // click reads the simulated mouse instead.
    SetSuiviSouris(&to, 1);
    ClicObjetGraphique(&doc, 0, &s, from);
    SetSuiviSouris(nullptr, 0);
    const Rect expected = GetObjetGraphique(score, shape)->frame;
    // The right side moves in both cases, by a shift of the body or a pull on the edge. Without
    // this check, two drags that did nothing would compare as equal.
    ASSERT_NE(expected.right, start.right);
    // Both drags must start from the same frame, the one the placed item shows, or their ends
    // could not be compared.
    GetObjetGraphique(score, shape)->frame = start;
    {
      testsupport::SourisMinutee mouse(global(from), 1, {{0, global(to), 0}});
      ClicObjetGraphique(&doc, 0, &s, from);
    }
    const Rect got = GetObjetGraphique(score, shape)->frame;
    EXPECT_EQ(got.left, expected.left) << (from.h == edge.h ? "edge" : "body");
    EXPECT_EQ(got.right, expected.right) << (from.h == edge.h ? "edge" : "body");
    EXPECT_EQ(got.top, expected.top) << (from.h == edge.h ? "edge" : "body");
    GetObjetGraphique(score, shape)->frame = start;
  }
  // Clears the shared input state, so the last simulated position does not reach another test.
  UpdatePlatformInputState(0, Point{0, 0}, 0);
}

TEST_F(ObjetsPages, TheInsertionToolKeepsTheObjectOnlyWhenTheDialogIsConfirmed) {
  const Point click{72, 144};  // one and two inches at 72 dpi
  // With no dialog hook installed the insertion is not confirmed: the tool's kind comes back
  // unchanged and no object stays.
  EXPECT_EQ(InsereObjetGraphiqueAuClic(&doc, 5, click), 5);
  EXPECT_EQ(NbObjetsGraphiques(score), 0);
  // The hook acts as a confirmed dialog that also changes the kind. The call then returns 6, the
  // kind chosen there, and not the 5 it was given.
  InstallDialogHooks(DialogHooks{.objetGraphique = [](DocumentPartition* d, int32_t n) {
    GetObjetGraphique(d->currentScore, n)->kind = 6;
    return true;
  }});
  EXPECT_EQ(InsereObjetGraphiqueAuClic(&doc, 5, click), 6);
  ASSERT_EQ(NbObjetsGraphiques(score), 1);
  const Rect f = GetObjetGraphique(score, 0)->frame;
  // The click's 144 pixels across are two inches, or 508 tenths of a millimetre, and its 72 down
  // are 254. The new object starts as a square of 200.
  EXPECT_EQ(f.left, 508);  // tenths of a millimetre
  EXPECT_EQ(f.top, 254);
  EXPECT_EQ(f.right - f.left, 200);
  EXPECT_EQ(f.bottom - f.top, 200);
  int32_t where = -1, item = -1;
  // Inserting adds the object to the score only. The search looks through the pages, so it fails
  // until the placement has run.
  EXPECT_FALSE(ChercheObjetGraphiqueDansPages(score, 0, &where, &item));
  PlaceObjetsGraphiquesPages(&doc, nullptr, &page, &page);
  EXPECT_TRUE(ChercheObjetGraphiqueDansPages(score, 0, &where, &item));
  EXPECT_EQ(where, 0);
}

}  // namespace
