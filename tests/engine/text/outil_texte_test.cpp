/*
 * Exercises mouse work on staff texts: creating, editing, dragging and turning blocks, opening
 * links, selecting by range and drawing the anchor feedback. The fixture replaces the URL opener,
 * the text dialog and the undo hook with small functions that record or answer through file-level
 * variables, so a test sets a reply, sends a click and then reads blocks and records back. Popup
 * answers and mouse paths have to be set before the call that uses them. TearDown removes these
 * replacements, because they are installed globally.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/hooks/DialogHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/PageLayout.h"
#include "engine/score/Document.h"
#include "engine/text/DessinTextes.h"
#include "engine/text/LiensTexte.h"
#include "engine/text/OutilTexte.h"
#include "engine/score/Recalcul.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/hooks/EngineHooks.h"
#include "tests/engine/links/links_fixture.h"
#include "support/DrawingPort.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/platform/PlatformInput.h"

namespace {

// The hooks below fill or read these variables; SetUp resets them so that one test's records do
// not reach the next.
std::vector<std::string> gOutilOpened;
std::vector<int> gUndo;
std::string gReply;
bool gConfirm = true;

bool Opener(const char* url) {
  gOutilOpened.emplace_back(url);
  return true;
}

// Plays the user in the text dialog. Null stands for a cancelled dialog; a confirmed one also sets
// size 14, which shows later whether the style options were taken over. The reply is a fresh
// IxelNewPtr block with room for the terminator.
char* Dialog(const char*, const char*, OptionsTexteDialogue* options) {
  if (!gConfirm) return nullptr;
  options->style.size = 14;
  char* p = reinterpret_cast<char*>(IxelNewPtr(static_cast<int32_t>(gReply.size() + 1), FourCC("test")));
  std::memcpy(p, gReply.c_str(), gReply.size() + 1);
  return p;
}

class OutilTexte : public LinksFixture {
 protected:
  testsupport::CurrentDrawingPort port_;
  DocumentPartition doc{};
  PorteeHandle s = nullptr;

  void SetUp() override {
    SetZoomResolution(72);
    MakeScore(4);
    s = Staff();
    (*s)->frame = Rect{40, 0, 80, 2000};
    (*score)->document = &doc;
    // Calls such as SelectionneTextesZone get the document alone, and this field is their way to
    // the score.
    doc.currentScore = score;
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
    gOutilOpened.clear();
    gUndo.clear();
    gReply.clear();
    gConfirm = true;
    SetOpenURLHandler(Opener);
    InstallDialogHooks(DialogHooks{.editeTexte = Dialog});
    EngineHooks hooks{};
    hooks.rememberUndoStepForPart = [](PorteeHandle, int16_t label) {
      gUndo.push_back(label);
      return true;
    };
    InstallEngineHooks(hooks);
  }
  void TearDown() override {
    SetOpenURLHandler(nullptr);
    InstallDialogHooks(DialogHooks{});
    SetReponsesPopup(nullptr, 0);
    SetSuiviSouris(nullptr, 0);
    InstallEngineHooks(EngineHooks{});
    (*score)->document = nullptr;
    // The score's pointer to doc is cleared before this call, since doc belongs to the fixture and
    // not to the score.
    LinksFixture::TearDown();
  }
  // A free text 100 points wide at the second beat, its box from 0 to 20 below the staff top.
  int16_t Texte(const char* text) {
    BlocTexte b{};
    b.debut = 40320;
    b.fin = 40320;
    b.decalageDroit = 100;
    b.bas = 20;
    // Index -1 appends a new block and returns its index; an existing index replaces that block in
    // place.
    return SetTextBlock(s, -1, &b, text);
  }
  // The middle of the block in the window, where the staves are drawn.
  Point Milieu(int16_t n) {
    LongRect r{};
    RectFenetreBlocTexte(&doc, s, n, &r);
    // Point takes the vertical coordinate first.
    return Point{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
  }
};

// The click is a window point: the scrolled view draws the staves moved by the headers, so the
// text takes the score x under the click and shows where the click was.
TEST_F(OutilTexte, AClickOnEmptySpaceMakesATextWhereTheUserClicked) {
  const int32_t d = DecalageFenetreTextes(&doc);
  ASSERT_GT(d, 0);
  // A v of 60 is 20 below the staff top of 40. The 5 extra pixels put the click off the exact
  // beat, and d turns the score x into a window x.
  const Point click{60, static_cast<int16_t>(TimeToPixel(score, 2 * 40320) + 5 + d)};
  EXPECT_FALSE(ClicOutilTexte(&doc, s, 0x8000, click));
  EXPECT_TRUE(ClicOutilTexte(&doc, s, 0, click));  // empty text confirmed
  EXPECT_EQ((*s)->textBlockCount, 0);
  gConfirm = false;
  EXPECT_TRUE(ClicOutilTexte(&doc, s, 0, click));
  EXPECT_EQ((*s)->textBlockCount, 0);
  // One label comes from the empty reply and one from the cancelled dialog: the undo step is noted
  // even when no text results. The 0x8000 click was not handled and added none.
  EXPECT_EQ(gUndo, (std::vector<int>{209, 209}));

  gConfirm = true;
  gReply = "Hi";
  EXPECT_TRUE(ClicOutilTexte(&doc, s, 0, click));
  ASSERT_EQ((*s)->textBlockCount, 1);
  const BlocTexte* b = GetBlocTexte(s, 0);
  EXPECT_STREQ(*b->texte, "Hi");
  EXPECT_EQ(+b->debut, PixelToTime(score, click.h - d));
  // The block keeps the time of the clicked pixel in debut and the remaining distance in
  // decalageGauche; only the two together give back the clicked x.
  EXPECT_EQ(TimeToPixel(score, b->debut) + PointsToViewUnits(score, b->decalageGauche), click.h - d);
  LongRect fenetre{};
  ASSERT_TRUE(RectFenetreBlocTexte(&doc, s, 0, &fenetre));
  EXPECT_EQ(fenetre.left, click.h);
  EXPECT_EQ(+b->vue, -2);
  EXPECT_EQ(+b->selectionne, 1);
  EXPECT_EQ(+(*s)->lastTextStyle.size, 14);
  // The click was 20 below the staff top, so the box must have that height strictly inside it.
  EXPECT_LT(+b->haut, 20);
  EXPECT_GT(+b->bas, 20);
  // A click on it finds it: the popup's edit item opens it again.
  const int16_t edite[] = {1};
  SetReponsesPopup(edite, 1);
  gReply = "Ho";
  // Two pixels further right is inside the new block, so its text is changed and no second block
  // appears.
  EXPECT_TRUE(ClicOutilTexte(&doc, s, 0, Point{60, static_cast<int16_t>(click.h + 2)}));
  ASSERT_EQ((*s)->textBlockCount, 1);
  EXPECT_STREQ(*GetBlocTexte(s, 0)->texte, "Ho");
}

TEST_F(OutilTexte, ClicksOnATextFollowItsLinkDragItOrTurnIt) {
  const int16_t n = Texte("see $Whttps://example.org/a?b=1 now");
  ASSERT_GE(n, 0);
  const Point p = Milieu(n);
  const Point drag[] = {p, Point{static_cast<int16_t>(p.v + 10), static_cast<int16_t>(p.h + 30)}};
  SetSuiviSouris(drag, 2);
  EXPECT_TRUE(ClicOutilTexte(&doc, s, 0, p));
  EXPECT_EQ(gOutilOpened, std::vector<std::string>{"https://example.org/a?b=1"});
  EXPECT_EQ(+GetBlocTexte(s, n)->debut, 40320);  // not dragged

  // Words that are no web address are not opened: the text is dragged instead.
  SetTextBlock(s, n, GetBlocTexte(s, n), "$W-rf /");
  SetSuiviSouris(drag, 2);
  EXPECT_TRUE(ClicOutilTexte(&doc, s, 0, p));
  EXPECT_EQ(gOutilOpened.size(), 1u);
  EXPECT_GT(+GetBlocTexte(s, n)->debut, 40320);
  // The path went 10 down, taking the top from 0 to 10, and 30 right, which raised the start time.
  EXPECT_EQ(+GetBlocTexte(s, n)->haut, 10);
  EXPECT_EQ(+GetBlocTexte(s, n)->selectionne, 1);

  const int16_t item[] = {4};
  SetReponsesPopup(item, 1);
  EXPECT_TRUE(ClicOutilTexte(&doc, s, 0, Milieu(n)));
  EXPECT_EQ(+GetBlocTexte(s, n)->angle, 90);
  // The three handled clicks leave a single undo label between them.
  EXPECT_EQ(gUndo, std::vector<int>{38});
}

TEST_F(OutilTexte, TheRotationToolTurnsTheTextWithTheMouse) {
  const int16_t n = Texte("turn");
  const Point c = Milieu(n);
  // Pressed right of the centre and dragged above it: a quarter turn.
  const Point right{c.v, static_cast<int16_t>(c.h + 40)};
  const Point above[] = {{static_cast<int16_t>(c.v - 40), c.h}};
  UpdatePlatformInputState(0, right, 1);
  SetSuiviSouris(above, 1);
  EXPECT_TRUE(TourneBlocTexte(&doc, s, c));
  EXPECT_EQ(+GetBlocTexte(s, n)->angle, 90);
  const Point left[] = {{c.v, static_cast<int16_t>(c.h - 40)}};
  // The second drag goes from above the centre to its left, another 90 degrees, which is added to
  // the 90 the block already has.
  UpdatePlatformInputState(0, above[0], 1);
  SetSuiviSouris(left, 1);
  EXPECT_TRUE(TourneBlocTexte(&doc, s, Milieu(n)));
  EXPECT_EQ(+GetBlocTexte(s, n)->angle, 180);
  // Releases the button, as this input state is global and would outlast the test.
  UpdatePlatformInputState(0, Point{0, 0}, 0);
}

TEST_F(OutilTexte, TheLinkWordIsBoundedAndMustBeAWebAddress) {
  char out[kTailleLienTexte];
  const struct {
    std::string text;
    bool link;
    std::string word;
  } cases[] = {
      {"$Whttp://a.org", true, "http://a.org"},
      {"x $WHTTPS://a.org/p q", true, "HTTPS://a.org/p"},
      {"$Wfile:///etc/passwd", false, "file:///etc/passwd"},
      {"$Whttp://", false, "http://"},
      {"$W", false, ""},
      {"no link", false, ""},
      {"$Whttp://" + std::string(400, 'a'), true, "http://" + std::string(248, 'a')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LienDansTexte(c.text.c_str(), out, sizeof out), c.link) << c.text;
    EXPECT_EQ(std::string(out), c.word) << c.text;
  }
}

TEST_F(OutilTexte, ZoneSelectionTakesTheTextsMeetingTheSelection) {
  Texte("a");
  BlocTexte far{};
  // This is the start of bar four, well past the selection, which covers bar one.
  far.debut = 3 * 161280;
  far.fin = far.debut;
  far.decalageDroit = 10;
  far.bas = 10;
  SetTextBlock(s, -1, &far, "b");
  (*score)->selectionStart = 0;
  (*score)->selectionEnd = 161280;
  (*score)->firstSelectedStaff = 0;
  (*score)->lastSelectedStaff = 0;
  (*score)->selectionShown = 1;
  // With the third argument true, only the text meeting the range is selected, and the range is
  // hidden afterwards. The later calls pass false and also reach the text in bar four.
  SelectionneTextesZone(&doc, true, true);
  EXPECT_EQ(+GetBlocTexte(s, 0)->selectionne, 1);
  EXPECT_EQ(+GetBlocTexte(s, 1)->selectionne, 0);
  EXPECT_EQ((*score)->selectionShown, 0);
  SelectionneTextesZone(&doc, true, false);
  EXPECT_EQ(+GetBlocTexte(s, 1)->selectionne, 1);
  SelectionneTextesZone(&doc, false, false);
  EXPECT_EQ(+GetBlocTexte(s, 0)->selectionne, 0);
}

TEST_F(OutilTexte, TheAnchorFeedbackEndsInADotLeftOfTheAnchor) {
  Rect all{0, 0, 480, 640};
  EraseRect(&all);
  (*s)->shown = 1;
  const Point p{50, 300};
  DessineRepereAncrage(s, p);
  RGBColor attendu{}, vu{};
  GetPaletteColor(225, &attendu);
  // The x goes through time and back because the dot belongs to the anchor's pixel, which can
  // differ from the clicked one.
  const int16_t ax = static_cast<int16_t>(TimeToPixel(score, PixelToTime(score, p.h)) - 16);
  GetCPixel(ax, 60, &vu);
  // Only the high bytes are compared, so a difference in the low half of a 16-bit component does
  // not matter.
  EXPECT_EQ(vu.red >> 8, attendu.red >> 8);
  EXPECT_EQ(vu.green >> 8, attendu.green >> 8);
  EXPECT_EQ(vu.blue >> 8, attendu.blue >> 8);
  GetCPixel(static_cast<int16_t>(ax + 40), 60, &vu);
  EXPECT_GE(vu.red, 0xFF00);
  // Nothing without a staff under the point.
  EraseRect(&all);
  DessineRepereAncrage(s, Point{-5, 300});
  GetCPixel(static_cast<int16_t>(ax), 60, &vu);
  EXPECT_GE(vu.red, 0xFF00);
}

}  // namespace
