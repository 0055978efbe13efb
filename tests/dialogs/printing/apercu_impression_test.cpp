// The print preview's zoom keys and wheel, its scroll bars, the margin geometry with its
// handles, and the reduction of margins that leave too little page.
#include "dialogs/printing/ApercuImpression.h"

#include <gtest/gtest.h>

#include "engine/layout/MiseEnPage.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/events/IxelEvents.h"
#include "engine/drawing/Ecrans.h"

namespace {

// Each test starts from the same page, with no zoom key, wheel or drag left over: the preview
// state is shared by the whole program, so it is reset both before and after.
class ApercuImpressionTest : public ::testing::Test {
 protected:
  PageSetup format{};
  void SetUp() override {
    ResetApercuImpression();
    // Fills the whole format with defaults first; the lines below replace only the values the
    // tests calculate with. The margins all differ between header and footer, so that a mix-up of
    // the two shows in the results.
    InitReglagesPage(&format, 0);
    format.Scale = 1.0f;
    format.LeftMargin = format.RightMargin = 100;
    format.TopMargin = format.BottomMargin = 150;
    format.BottomPageHeader.LeftMargin = 20;
    format.BottomPageHeader.RightMargin = 40;
    format.BottomPageHeader.VerticalMargin = 60;
    format.TopPageHeader.LeftMargin = 30;
    format.TopPageHeader.RightMargin = 50;
    format.TopPageHeader.VerticalMargin = 70;
    format.FirstGroupOffset = 80;
    // A 500 x 800 pixel paper at 254 dpi in an item of the same size: a tenth of a
    // millimetre is one preview pixel.
    EtatApercu().rectItem = Rect{0, 0, 800, 500};
    // Rect takes top, left, bottom, right: this is 500 wide and 800 high.
    const Rect paper{0, 0, 800, 500};
    // Comes after the format is filled, because the margin lines are worked out from it here; one
    // test reads them with no further call.
    InitApercuPage(nullptr, kItemApercu, 0, nullptr, &format, &paper, &paper, 254, 254, 1);
  }
  void TearDown() override {
    // Mouse paths are local arrays of the tests, so the pointer to them is dropped here.
    SetSuiviSouris(nullptr, 0);
    ResetApercuImpression();
  }
  // The message holds the character alone, with no key code above it. The cast to an unsigned byte
  // keeps a negative char from spreading into the upper bits.
  static EventRecord Touche(char c, bool command) {
    EventRecord e{};
    e.what = keyDown;
    e.message = static_cast<uint8_t>(c);
    e.modifiers = command ? cmdKey : 0;
    return e;
  }
};

TEST_F(ApercuImpressionTest, CommandKeysStepTheZoomWithinItsBounds) {
  // A step is 0.05 and the result is held between 0.1 and 4: 3.98 + 0.05 would be 4.03 and becomes
  // 4. An unknown key with Command is consumed though the zoom stays, while '-' without Command is
  // left to others.
  struct Cas {
    float avant;
    char key;
    bool command;
    bool consumed;
    float apres;
  } const cas[] = {
      {0.1f, '-', true, true, 0.1f},  {1.0f, '-', true, true, 0.95f}, {2.5f, '0', true, true, 1.0f},
      {1.0f, '+', true, true, 1.05f}, {4.0f, '+', true, true, 4.0f},  {3.98f, '+', true, true, 4.0f},
      {1.0f, 'x', true, true, 1.0f},  {1.0f, '-', false, false, 1.0f},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.avant << " " << c.key << " " << c.command);
    EtatApercu().zoom = c.avant;
    EventRecord e = Touche(c.key, c.command);
    EXPECT_EQ(FiltreClavierApercu(nullptr, &e), c.consumed);
    EXPECT_NEAR(EtatApercu().zoom, c.apres, 1e-5);
  }
  EventRecord relache = Touche('-', true);
  // The same key and modifier as a consumed case, so only the event kind can make the filter
  // refuse it.
  relache.what = keyUp;
  EXPECT_FALSE(FiltreClavierApercu(nullptr, &relache));
}

TEST_F(ApercuImpressionTest, TheDriverKeyChoosesThePageFirst) {
  // The callback returns the page to show, or -1 when the key is not its own. Comparing the whole
  // message with 'n' works because Touche adds no key code.
  EtatApercu().rappels.touche = [](DialogPtr, EventRecord* e) -> int16_t { return e->message == 'n' ? 3 : -1; };
  EventRecord e = Touche('n', false);
  EXPECT_TRUE(FiltreClavierApercu(nullptr, &e));
  EXPECT_EQ(EtatApercu().page, 3);
  EXPECT_TRUE(EtatApercu().nouvellePage);
}

TEST_F(ApercuImpressionTest, TheWheelZoomsBetweenHalfAndFour) {
  // The wheel's lower bound is 0.5, not the 0.1 of the keys, so a zoom of 0.2 reached by keys
  // jumps to 0.5 at the first turn of the wheel.
  struct Cas {
    float avant;
    int32_t delta;
    float apres;
  } const cas[] = {{1.0f, 10, 1.2f}, {1.0f, 1000, 4.0f}, {1.0f, -1000, 0.5f}, {0.2f, 1, 0.5f}, {2.0f, 0, 2.0f}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.delta);
    EtatApercu().zoom = c.avant;
    MoletteApercuPoint(c.delta, Point{100, 100});
    EXPECT_NEAR(EtatApercu().zoom, c.apres, 1e-5);
  }
}

TEST_F(ApercuImpressionTest, ScrollBarsCentreUpToZoomOneAndScrollAbove) {
  EtatApercuImpression& e = EtatApercu();
  e.rectItem = Rect{0, 0, 600, 700};  // the 500 x 800 paper is narrower and taller
  e.zoom = 1.0f;
  MetAJourDefilementApercu();
  EXPECT_FALSE(e.visibleH);
  EXPECT_FALSE(e.visibleV);
  // The offset is paper minus item, halved: -100 moves the narrower paper 100 pixels right, and
  // 100 below cuts the taller one equally at top and bottom.
  EXPECT_EQ(e.defilementH, (500 - 700) / 2);
  EXPECT_EQ(e.minH, e.maxH);
  EXPECT_EQ(e.defilementV, (800 - 600) / 2);
  e.zoom = 2.0f;
  MetAJourDefilementApercu();
  EXPECT_TRUE(e.visibleH);
  EXPECT_TRUE(e.visibleV);
  // Scrolling goes past the paper's edges: -16 shows 16 pixels above it, and the largest value,
  // 1600 + 32 - 600 = 1032, leaves 32 below it.
  EXPECT_EQ(e.minV, -16);
  EXPECT_EQ(e.maxV, 1600 + 32 - 600);
  EXPECT_EQ(e.maxH, 1000 + 32 - 700);
  Point p{10, 10};
  PageVersApercu(&p);
  // Page to preview multiplies by the zoom, then takes off the scroll: 10 x 2 = 20 less the
  // offset. The way back must undo both and give 10 again.
  EXPECT_EQ(p.h, 20 - e.defilementH);
  ApercuVersPage(&p);
  EXPECT_EQ(p.h, 10);
  EXPECT_EQ(p.v, 10);
}

TEST_F(ApercuImpressionTest, LinesFollowTheFormatAndMirrorOnEvenPages) {
  // A reference to the shared state, so the values read after CalculeLignesApercu are the new
  // ones.
  const EtatApercuImpression& e = EtatApercu();
  EXPECT_EQ(e.marges.left, 100);
  // Right and bottom lines are counted back from the paper's edge: 500 - 100 = 400, 800 - 150 =
  // 650, and for the footer 800 - 60 = 740.
  EXPECT_EQ(e.marges.right, 400);
  EXPECT_EQ(e.marges.top, 150);
  EXPECT_EQ(e.marges.bottom, 650);
  EXPECT_EQ(e.pied.top, 740);
  EXPECT_EQ(e.pied.left, 20);
  EXPECT_EQ(e.pied.right, 460);
  EXPECT_EQ(e.entete.top, 70);
  EXPECT_EQ(e.entete.left, 30);
  // The first group's indentation starts from the left margin, 100 + 80, and its line runs from
  // the header line at 70 to the footer line at 740.
  EXPECT_EQ(e.indentation.left, 180);
  EXPECT_EQ(e.indentation.top, 70);
  EXPECT_EQ(e.indentation.bottom, 740);
  // On an even page left and right trade places: the left line takes RightMargin, 100, and the
  // right one 500 - LeftMargin = 440. Header and footer do the same, giving 40 for the footer's
  // left and 500 - 30 = 470 for the header's right.
  format.SwapLeftRightMargin = 1;
  format.LeftMargin = 60;
  CalculeLignesApercu(&format, 2);
  EXPECT_EQ(e.marges.left, 100);
  EXPECT_EQ(e.marges.right, 440);
  EXPECT_EQ(e.pied.left, 40);
  EXPECT_EQ(e.entete.right, 470);
}

TEST_F(ApercuImpressionTest, DraggingAHandleStoresWhereItWasReleased) {
  Rect poignees[kNbPoigneesApercu];
  PlaceMarqueursApercu(poignees);
  // Handle 4 is the footer's left margin. Three pixels in from its corner is a point inside it.
  const Point surPied{static_cast<int16_t>(poignees[4].top + 3), static_cast<int16_t>(poignees[4].left + 3)};
  // Test mode finds the handle and changes nothing.
  const PageSetup avant = format;
  EXPECT_TRUE(DeplaceMargeApercuPoint(&format, true, 1, surPied));
  EXPECT_EQ(std::memcmp(&avant, &format, sizeof format), 0);
  EXPECT_FALSE(DeplaceMargeApercuPoint(&format, true, 1, Point{400, 250}));

  // The drag follows these points and the last one counts as the release, so 75 is stored and not
  // 50. The height stays the same, which leaves only the sideways move to change anything.
  const Point chemin[] = {{surPied.v, 50}, {surPied.v, 75}};
  SetSuiviSouris(chemin, 2);
  EXPECT_TRUE(DeplaceMargeApercuPoint(&format, false, 1, surPied));
  EXPECT_EQ(format.BottomPageHeader.LeftMargin, 75);
  EXPECT_EQ(EtatApercu().pied.left, 75);

  // On an even mirrored page the left margin handle drives the right margin.
  format.SwapLeftRightMargin = 1;
  CalculeLignesApercu(&format, 2);
  // The handles are placed from the current lines, so they must be fetched again once the lines
  // have been calculated for page 2.
  PlaceMarqueursApercu(poignees);
  const Point surMarge{static_cast<int16_t>(poignees[0].top + 3), static_cast<int16_t>(poignees[0].left + 3)};
  const Point versDroite[] = {{surMarge.v, 120}};
  SetSuiviSouris(versDroite, 1);
  EXPECT_TRUE(DeplaceMargeApercuPoint(&format, false, 2, surMarge));
  EXPECT_EQ(format.RightMargin, 120);
  EXPECT_EQ(format.LeftMargin, 100);
}

TEST_F(ApercuImpressionTest, HeaderAndFooterBandsAnswerAClick) {
  // Both points lie just above their line: 735 against the footer's 740, and 60 against the
  // header's 70.
  EXPECT_TRUE(ClicEnteteApercuPoint(&format, true, Point{735, 250}));   // footer band
  EXPECT_TRUE(ClicEnteteApercuPoint(&format, true, Point{60, 250}));    // header band
  EXPECT_FALSE(ClicEnteteApercuPoint(&format, true, Point{400, 250}));
  EXPECT_EQ(ClicApercuImpressionPoint(&format, true, Point{735, 250}), 1);
  EXPECT_EQ(ClicApercuImpressionPoint(&format, true, Point{400, 250}), 0);
}

TEST_F(ApercuImpressionTest, MarginsLeavingTooLittlePageAreReducedToLeave64Pixels) {
  format.LeftMargin = 300;
  format.RightMargin = 200;  // 500 - 300 - 200 < 64
  format.TopMargin = 400;
  format.BottomMargin = 390;
  LimiteMarges(&format);
  EXPECT_EQ(format.LeftMargin, 300);
  // Left and top are kept and the opposite margin gives way: 500 - 300 - 64 = 136 on the right,
  // and 800 - 400 - 64 = 336 at the bottom.
  EXPECT_EQ(format.RightMargin, 500 - 300 - 64);
  EXPECT_EQ(format.TopMargin, 400);
  EXPECT_EQ(format.BottomMargin, 800 - 400 - 64);
  const PageSetup large = format;
  LimiteMarges(&format);  // leaves 64 already
  EXPECT_EQ(format.RightMargin, large.RightMargin);
  EXPECT_EQ(format.BottomMargin, large.BottomMargin);
}

// The preview fills the usable screen with its whole window: the title bar and the frame
// stay inside it, below the menu bar, never under it.
TEST(PlaceFenetreApercu, TheWholeWindowStaysInsideTheUsableScreen) {
  const Rect bounds{60, 60, 260, 460};
  // Passing -1 as the window behind puts the dialog in front of the others. It is created hidden
  // and much smaller than the screen, so its final size comes from PlaceFenetreApercu.
  DialogPtr d = NewDialog(nullptr, &bounds, "Print preview", false, 0, reinterpret_cast<WindowPtr>(-1), false, nullptr,
                          nullptr);
  ASSERT_NE(d, nullptr);
  PlaceFenetreApercu(d);
  Rect ecran{}, contenu{}, cadre{};
  RectEcranPrincipalUtile(&ecran);
  GetWindowContentBounds(&d->window, &contenu);
  // This Rect holds the thickness of the frame on each side, not a position: the window's outer
  // top is the content's top less cadre.top.
  GetWindowStructureWidths(&d->window, &cadre);
  // With no title bar the content and the whole window would share a top edge, and the next check
  // could not tell them apart.
  EXPECT_GT(cadre.top, 0) << "the window has a title bar";
  EXPECT_GE(contenu.top - cadre.top, ecran.top);
  EXPECT_GE(contenu.left - cadre.left, ecran.left);
  EXPECT_LE(contenu.bottom + cadre.bottom, ecran.bottom);
  EXPECT_LE(contenu.right + cadre.right, ecran.right);
  // Most of the screen: within 8 pixels of each edge.
  EXPECT_LE(contenu.top - cadre.top - ecran.top, 8);
  EXPECT_LE(ecran.bottom - contenu.bottom - cadre.bottom, 8);
  // Reached even when a check above fails, since EXPECT does not leave the test.
  DisposeDialog(d);
}

}  // namespace
