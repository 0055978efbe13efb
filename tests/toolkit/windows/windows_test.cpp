/*
 * Exercises the toolkit's window layer in one process: list order and highlighting by class, hit
 * testing, update regions, creation from arguments or resources, and title and label drawing. The
 * fixture initialises graphics before a test and afterwards disposes whatever is still in the
 * global window list, so tests create windows freely and leave most of them open. Several tests
 * also change global state, such as the theme collection, the log trace, the layout direction or
 * the current port, and set it back before they return. Results are read from the window records,
 * the draw log's text, the pen or the port's pixels.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/DrawingPort.h"
#include "support/TempFolder.h"
#include "toolkit/collections/IxelCollections.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/namedpictures/IxelNamedPictures.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/windows/IxelWindowDef.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/platform/IxelRefresh.h"

namespace {

bool SameRect(const Rect& a, const Rect& b) { return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right; }

// Window definition numbers passed as procID. The class tests below expect 0 to give a document, 7
// an alert and 1057 a floating palette; 8 is a document with a zoom box.
constexpr int16_t kDocument = 0, kZoomDocWindow = 8, kAlert = 7, kPalette = 1057;

// The content is 100 high and 150 wide, so Make(kDocument, 100, 100) covers v 100 to 199 and h 100
// to 249; the hit tests count on these numbers. The window asks for a close box and carries no
// refCon.
WindowPtr Make(int16_t procID, int16_t top, int16_t left, WindowPtr behind = kInFront, bool visible = true,
               const char* title = "Untitled") {
  Rect bounds{top, left, static_cast<int16_t>(top + 100), static_cast<int16_t>(left + 150)};
  return NewWindow(nullptr, &bounds, title, visible, procID, behind, true, nullptr);
}

// Front to back. Hidden windows are listed too, which the hiding test relies on.
std::vector<WindowPtr> List() {
  std::vector<WindowPtr> list;
  for (WindowPtr w = GetWindowListHead(); w != nullptr; w = w->nextWindow) list.push_back(w);
  return list;
}

// Reads the head afresh on each turn instead of following nextWindow, because a disposed record
// must not be read. The loop ends only because DisposeWindow unlinks the window.
void DisposeAll() {
  while (GetWindowListHead() != nullptr) DisposeWindow(GetWindowListHead());
}

class Windows : public ::testing::Test {
 protected:
  void SetUp() override { IxelInitGraphics(nullptr, 0); }
  void TearDown() override {
    DisposeAll();
    SetMenuBarHeight(0);
  }
};

TEST_F(Windows, ClassesKeepTheirBandsAndActivationFollowsTheClass) {
  WindowPtr doc1 = Make(kDocument, 100, 100);
  WindowPtr palette = Make(kPalette, 60, 400);
  WindowPtr doc2 = Make(kDocument, 120, 120);  // asked in front: lands behind the palette
  EXPECT_EQ(List(), (std::vector<WindowPtr>{palette, doc2, doc1}));
  EXPECT_EQ(palette->windowClass, kFloatingClass);
  EXPECT_EQ(doc2->windowClass, kDocumentClass);
  EXPECT_TRUE(doc2->hilited);
  EXPECT_FALSE(doc1->hilited);
  EXPECT_TRUE(palette->hilited);

  // Selecting raises doc1 within the document band only: the palette stays first in the list and
  // keeps its highlight.
  IxelSelectWindow(doc1);
  EXPECT_EQ(List(), (std::vector<WindowPtr>{palette, doc1, doc2}));
  EXPECT_TRUE(doc1->hilited);
  EXPECT_FALSE(doc2->hilited);
  EXPECT_TRUE(palette->hilited);

  WindowPtr alert = Make(kAlert, 200, 200, nullptr);  // even asked at the back: the alert band is in front
  EXPECT_EQ(alert->windowClass, kAlertClass);
  EXPECT_EQ(List().front(), alert);
  EXPECT_TRUE(alert->hilited);
  // An active alert takes the highlight from the palette as well, which selecting a document does
  // not do.
  EXPECT_FALSE(doc1->hilited);
  EXPECT_FALSE(palette->hilited);

  // Closing the active alert activates the next window that is not a palette.
  DisposeWindow(alert);
  EXPECT_TRUE(doc1->hilited);
  EXPECT_TRUE(palette->hilited);
  // Compares the pointer only. The alert's record is gone, so the remembered window must no longer
  // be that one.
  EXPECT_EQ(GetLastHilitedWindow() == alert, false);

  // A document sent to the back hands its highlight to the new first document.
  SendBehind(doc1, nullptr);
  EXPECT_EQ(List(), (std::vector<WindowPtr>{palette, doc2, doc1}));
  EXPECT_TRUE(doc2->hilited);
  EXPECT_FALSE(doc1->hilited);
}

TEST_F(Windows, HidingTheFrontWindowActivatesItsHiddenSuccessor) {
  WindowPtr back = Make(kDocument, 100, 100);
  WindowPtr front = Make(kDocument, 120, 120);
  // With back hidden first, no visible window remains once front is hidden. The highlight then
  // goes to the hidden one, which moves to the head of the list without being shown.
  HideWindow(back);
  ASSERT_EQ(List(), (std::vector<WindowPtr>{front, back}));
  HideWindow(front);
  EXPECT_EQ(List().front(), back);
  EXPECT_TRUE(back->hilited);
  EXPECT_FALSE(back->visible);
  EXPECT_EQ(FrontWindow(), nullptr);  // no visible window
  IxelShowWindow(back);
  EXPECT_EQ(FrontWindow(), back);
}

TEST_F(Windows, FindWindowAnswersTheParts) {
  SetMenuBarHeight(20);
  WindowPtr w = nullptr;
  // Points are (v, h). With a bar 20 high, v 5 falls inside it, and no window is reported.
  EXPECT_EQ(FindWindow(Point{5, 5}, &w), inMenuBar);
  EXPECT_EQ(w, nullptr);
  EXPECT_EQ(FindWindow(Point{700, 900}, &w), inNoWindow);
  EXPECT_EQ(w, nullptr);

  WindowPtr doc = Make(kZoomDocWindow, 100, 100);
  EXPECT_EQ(FindWindow(Point{150, 170}, &w), inContent);
  EXPECT_EQ(w, doc);
  // Along the title bar, 10 above the content.
  std::vector<int16_t> parts;
  int16_t zoomAt = -1;
  // Walks one row and notes a part only where it changes, so the checks do not depend on where
  // exactly the boxes lie or how wide they are.
  for (int16_t h = 100; h < 250; ++h) {
    int16_t part = FindWindow(Point{90, h}, &w);
    if (parts.empty() || parts.back() != part) parts.push_back(part);
    if (part == inZoomOut && zoomAt < 0) zoomAt = h;
  }
  EXPECT_NE(std::find(parts.begin(), parts.end(), inDrag), parts.end());
  EXPECT_NE(std::find(parts.begin(), parts.end(), inGoAway), parts.end());
  ASSERT_GE(zoomAt, 0) << "no zoom box on the title bar";
  // Sets the flag directly instead of zooming, so the window keeps its place and the same point
  // must now answer the opposite part.
  doc->frameFlags |= kFrameZoomed;
  EXPECT_EQ(FindWindow(Point{90, zoomAt}, &w), inZoomIn);
  // The grow box at the content's bottom-right corner.
  EXPECT_EQ(FindWindow(Point{195, 245}, &w), inGrow);
  HideWindow(doc);
  EXPECT_EQ(FindWindow(Point{150, 170}, &w), inNoWindow);
  EXPECT_EQ(FindWindowByStructure(Point{150, 170}), nullptr);
}

TEST_F(Windows, ModifiedTitleEndsInABulletInTheClassicLookOnly) {
  WindowPtr doc = Make(kDocument, 100, 100, kInFront, true, "Score");
  // The three escaped bytes are the bullet, U+2022, in UTF-8.
  const std::string bullet = "Score \xE2\x80\xA2";
  struct {
    uint8_t macLook;
    bool bulletShown;
  } cases[] = {{0, true}, {1, false}};
  SetDrawLogTrace(true);
  for (auto c : cases) {
    AddCollectionItem(GetThemeCollection(), FourCC("tval"), 5, 1, &c.macLook);
    // Cleared after the theme item is set, so the log holds only what the following call draws. In
    // the second round the window is already modified, yet its title must be drawn again.
    IxelDrawLogClear();
    EXPECT_EQ(IxelSetWindowModified(doc, true), 0);
    std::string log = IxelDrawLogText();
    EXPECT_EQ(log.find(bullet) != std::string::npos, c.bulletShown) << log;
    EXPECT_NE(log.find("Score"), std::string::npos) << log;
  }
  SetDrawLogTrace(false);
  // The theme collection is shared by the whole process; a leftover item would change the look for
  // later tests.
  RemoveCollectionItem(GetThemeCollection(), FourCC("tval"), 5);
  EXPECT_EQ(IxelSetWindowModified(nullptr, true), -1);
}

TEST_F(Windows, UpdateRegionsStayInsideTheContent) {
  WindowPtr w = Make(kDocument, 100, 100);
  // Empties the update region a new visible window may start with, so that the boxes below come
  // from the InvalRect calls alone.
  SetWindowUpdateRect(w, nullptr);
  PortRecord* saved = CurrentPort();
  // InvalRect and ValidRect work on the current port, in its local coordinates, where the content
  // is {0, 0, 100, 150}.
  SetPort(&w->port);
  Rect wide{-50, -50, 20, 30};
  InvalRect(&wide);
  // {-50, -50, 20, 30} is cut at the content's top and left edges.
  EXPECT_TRUE(SameRect((*w->updateRegion)->rgnBBox, Rect{0, 0, 20, 30}));
  Rect outside{200, 200, 300, 300};
  SetWindowUpdateRect(w, nullptr);
  InvalRect(&outside);
  EXPECT_TRUE(RgnIsEmpty(w->updateRegion));
  Rect part{10, 10, 40, 40};
  InvalRect(&part);
  // Takes columns 10 to 25 out of 10 to 40 over the full height, so a plain rectangle from 25 to
  // 40 is left.
  Rect inner{10, 10, 40, 25};
  ValidRect(&inner);
  EXPECT_TRUE(SameRect((*w->updateRegion)->rgnBBox, Rect{10, 25, 40, 40}));

  // Between BeginUpdate and EndUpdate only the update region is visible.
  BeginUpdate(w);
  EXPECT_TRUE(RgnIsEmpty(w->updateRegion));
  EXPECT_TRUE(SameRect((*w->port.visRgn)->rgnBBox, Rect{10, 25, 40, 40}));
  EndUpdate(w);
  EXPECT_TRUE(SameRect((*w->port.visRgn)->rgnBBox, w->port.portRect));
  // The window is disposed in TearDown, so its port must not stay current until then.
  SetPort(saved);
}

TEST_F(Windows, CreationLimitsAndDefaults) {
  // 9000 wide, which creation cuts to 8192.
  Rect huge{10, 10, 110, 9010};
  WindowPtr w = NewWindow(nullptr, &huge, "wide", false, kDocument, kInFront, false, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->port.portRect.right - w->port.portRect.left, 8192);
  EXPECT_EQ(w->windowKind, kUserKind);
  // Wraps to -9999 as a signed 16-bit number; the icon number below becomes -9997.
  EXPECT_EQ(w->windowMenuID, static_cast<int16_t>(55537));
  EXPECT_EQ(w->titleIconID, static_cast<int16_t>(55539));
  // Masks both flags but expects one: goAway was false, so the close box bit has to be clear.
  EXPECT_EQ(w->frameFlags & (kFrameDocument | kFrameCloseBox), kFrameDocument);
  EXPECT_STREQ(w->title, "wide");
  // Built-in transitions of documents; a 16-bit port gets no effect value.
  EXPECT_EQ(w->openTransitionKind, 7);
  EXPECT_EQ(w->openTransitionSpeed, 300);
  w->port.depth = 16;
  SetWindowEffectValue(w, 85);
  EXPECT_EQ(w->effectValue, 0);

  // Bottom lies above top and right lies left of left. Creation still succeeds, with an empty
  // content whose origin keeps the given left edge, 60.
  Rect empty{50, 60, 40, 30};
  WindowPtr e = NewWindow(nullptr, &empty, nullptr, false, kAlert, kInFront, false, nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(EmptyRect(&e->port.portRect));
  EXPECT_EQ(e->port.globalOrigin.h, 60);
  EXPECT_EQ(e->openTransitionKind, 1);
  EXPECT_EQ(e->shadow.opacity, 0);  // no 'tsha' in the theme
}

TEST_F(Windows, NewWindowFromWindResource) {
  testsupport::TempFolder folder;
  std::string path = folder.Sub("wind.rsr");
  ASSERT_EQ(CreateResFile(path.c_str()), noErr);
  int16_t ref = OpenResFile(path.c_str());
  ASSERT_GT(ref, 0);
  const unsigned char wind[] = {0, 40, 0, 30, 0, 140, 0, 230, 0, 0x08, 0, 0, 1, 0, 0, 0, 0, 7, 4, 'M', 'a', 'i', 'n'};
  const unsigned char wctb[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  const unsigned char wwnd[] = {1, 0, 1};
  // The arrays decay to pointers inside the tuple, so each size travels beside its bytes.
  for (auto [type, bytes, size] : {std::tuple{FourCC("WIND"), wind, sizeof wind},
                                   std::tuple{FourCC("wctb"), wctb, sizeof wctb},
                                   std::tuple{FourCC("wwnd"), wwnd, sizeof wwnd}}) {
    Handle h = IxelNewHandle(static_cast<int32_t>(size), FourCC("test"));
    memcpy(*h, bytes, size);
    // From here the resource file owns the handle, so it is not disposed here. The three resources
    // share number 128, the one GetNewWindow is asked for.
    AddResource(h, type, 128, "");
  }
  WindowPtr w = GetNewWindow(128, nullptr, kInFront);
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ(w->title, "Main");
  EXPECT_FALSE(w->visible);
  EXPECT_EQ(w->port.globalOrigin.v, 40);
  EXPECT_EQ(w->port.portRect.right, 200);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(w->refCon), 7u);
  EXPECT_EQ(w->frameFlags & (kFrameCloseBox | kFrameCollapseBox), kFrameCloseBox | kFrameCollapseBox);
  EXPECT_EQ(w->trackState & kTrackNoReorder, kTrackNoReorder);
  EXPECT_EQ(w->backgroundBrush, -3);
  EXPECT_EQ(w->backgroundColour.red, 0xC000);  // white content becomes grey
  EXPECT_EQ(GetNewWindow(129, nullptr, kInFront), nullptr);
  CloseResFile(ref);
}

TEST_F(Windows, MagicWordOfTheProgramRecord) {
  uint64_t record[2] = {0, 0};
  Rect bounds{10, 10, 50, 50};
  // The record is a local passed as refCon, and the window outlives it until TearDown. By then the
  // refCon has been replaced by null.
  WindowPtr w = NewWindow(nullptr, &bounds, "", false, kDocument, kInFront, false, record);
  SetMagicWindow(w, 0x53446F63);
  EXPECT_EQ(GetMagicWindow(w), 0x53446F63u);
  // No record lies at this address, so the getter has to answer 0 without reading through it.
  IxelSetWRefCon(w, reinterpret_cast<void*>(0x100));
  EXPECT_EQ(GetMagicWindow(w), 0u);
  IxelSetWRefCon(w, nullptr);
  SetMagicWindow(w, 1);  // reported, nothing stored
  EXPECT_EQ(GetMagicWindow(w), 0u);
}

TEST_F(Windows, TitleTextFollowsTheLayoutDirection) {
  testsupport::CurrentDrawingPort port;
  TextSize(10);  // 6 pixels a character
  const Rect bar{0, 0, 20, 100};
  const struct {
    bool rightToLeft;
    const char* title;
    // Horizontal pen position after drawing. Three characters take 3 * 6 = 18, so the pen ends at
    // 18 from the left, or at 100 - 18 = 82 in a right-to-left bar. A found picture moves the
    // left-to-right text by 16 + 4, giving 38.
    float penAfter;
  } cases[] = {
      {false, "abc", 18}, {true, "abc", 82},            // left-aligned; right-aligned, pen moved back
      {false, "ICON:pic,abc", 18}, {true, "ICON:pic,abc", 82},  // the picture's name is not drawn
      {false, "ICON:btok,abc", 16 + 4 + 18}, {true, "ICON:btok,abc", 82},  // a 16-pixel picture first
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rightToLeft << " " << c.title);
    SetLayoutRightToLeft(c.rightToLeft);
    DrawWindowTitleText(&bar, c.title);
    float pen[2];
    GetPenF(pen);
    EXPECT_FLOAT_EQ(pen[0], c.penAfter);
  }
  SetLayoutRightToLeft(false);
}

TEST_F(Windows, IconStaticTextsDrawThePictureBeforeTheLabel) {
  testsupport::CurrentDrawingPort port(200, 60);
  // Has to run before the lookup, which finds the picture by name.
  EnsureStandardPictures();
  Rect bounds{};
  PortRecord* picture = FindNamedPicture(nullptr, "btok", &bounds);
  ASSERT_NE(picture, nullptr);
  int32_t pictureRow = 0, portRow = 0;
  const auto* pictureBase = reinterpret_cast<const uint8_t*>(GetPortPixels(picture, nullptr, &pictureRow));
  auto* base = reinterpret_cast<uint8_t*>(GetPortPixels(port.get(), nullptr, &portRow));
  // The picture's opaque pixels stand unchanged with its top-left at (x0, y0).
  auto drawnAt = [&](int x0, int y0) {
    for (int y = 0; y < bounds.bottom; ++y)
      for (int x = 0; x < bounds.right; ++x) {
        const uint8_t* p = pictureBase + y * pictureRow + x * 4;
        // Pixels are four bytes with alpha last. Those not fully opaque are skipped, since
        // blending with the background changes them; for the others the three colour bytes must
        // match.
        if (p[3] == 255 && std::memcmp(p, base + (y0 + y) * portRow + (x0 + x) * 4, 3) != 0) return false;
      }
    return true;
  };
  const Rect r{10, 20, 40, 180};
  const struct {
    const char* text;
    // In the last case the empty name uses up the prefix, so the second "ICON:" is plain text and
    // draws no picture.
    bool picture;
  } cases[] = {{"ICON:btok,Label", true}, {"Label", false}, {"ICON:,ICON:btok,x", false}};
  for (const auto& c : cases) {
    // Paints all 60 rows white, which also removes the previous case's picture; otherwise the
    // search could find that one.
    std::memset(base, 0xFF, static_cast<size_t>(portRow) * 60);
    DrawStaticTextWithIcon(&r, c.text);
    bool found = false;
    // The left edge is fixed, but the picture may start up to 8 rows below the top, so its exact
    // vertical placement is left open.
    for (int y = r.top; y <= r.top + 8 && !found; ++y) found = drawnAt(r.left, y);
    EXPECT_EQ(found, c.picture) << c.text;
  }
}

}  // namespace
