/*
 * Plays scripted input into the font chooser and checks what it shows and what it returns. While
 * the dialog runs, its input source calls RunChooserStep, which takes one step of a Script at a
 * time: a check, a click or a key. Checks read the live dialog through GetFontChooserView, so they
 * see the effect of the steps before them. Once the steps are used up, Escape is posted so that
 * the dialog ends as cancelled. The size list, size parsing and scrolling helpers are tested on
 * their own, without a dialog.
 */
#include "toolkit/fontchooser/IxelFontChooser.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/fontchooser/FontChooserInternal.h"
#include "toolkit/platform/IxelPlatformHooks.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/text/IxelFontNames.h"

namespace {

std::vector<std::string> SizeRows(int16_t minSize, int16_t maxSize) {
  // One entry more than kChooserMaxSizes leaves room for the closing row, whose negative value is
  // shown as dots.
  int16_t sizes[kChooserMaxSizes + 1];
  const int16_t rows = BuildChooserSizes(minSize, maxSize, sizes);
  std::vector<std::string> out;
  for (int16_t i = 0; i < rows; i++) out.push_back(sizes[i] < 0 ? "..." : std::to_string(sizes[i]));
  return out;
}

TEST(FontChooserSizes, ListsTheSizesBetweenTheBounds) {
  // Both bounds are included. Bounds wider than the table, as in the second case, give its 16
  // sizes and the closing row, 17 rows in all.
  EXPECT_EQ(SizeRows(9, 24), (std::vector<std::string>{"9", "10", "11", "12", "14", "16", "18", "20", "24", "..."}));
  EXPECT_EQ(SizeRows(0, 300), (std::vector<std::string>{"6", "8", "9", "10", "11", "12", "14", "16", "18", "20",
                                                        "24", "26", "28", "36", "48", "72", "..."}));
}

TEST(FontChooserSizes, TypedSizeIsKeptInBounds) {
  // A number outside 6 to 72 becomes the nearer bound, so 500 gives 72 and 2 gives 6. Text without
  // a number gives the 12 passed in as the fallback.
  struct Case {
    const char* text;
    int16_t expected;
  } cases[] = {{"500", 72}, {"2", 6}, {"30", 30}, {"", 12}, {"x", 12}};
  for (const Case& c : cases) EXPECT_EQ(ParseChooserSize(c.text, 12, 6, 72), c.expected) << c.text;
}

TEST(FontChooserSizes, ScrollingBringsTheRowIntoView) {
  // 11 visible rows from row 5: rows above become the first shown, rows below the last.
  EXPECT_EQ(ChooserScrollTo(5, 2, 11), 2);
  // Rows 5 to 15 are showing, so row 10 needs no scroll. Row 16 must become the last row shown,
  // which puts the top at 16 - 11 + 1 = 6.
  EXPECT_EQ(ChooserScrollTo(5, 10, 11), 5);
  EXPECT_EQ(ChooserScrollTo(5, 16, 11), 6);
  EXPECT_EQ(ChooserScrollTo(0, 3, 11), 0);
}

// One step of a scripted session, run by the chooser's input source.
struct Step {
  // Above zero the step is a click in that dialog item. A check carries -1, and the runner
  // recognises it by its function before it looks at this number.
  int16_t item = 0;  // 0: a key
  int16_t dh = 0, dv = 0;
  uint32_t key = 0;
  std::function<void()> check;
};
Step Click(int16_t item, int16_t dh, int16_t dv) { return Step{item, dh, dv, 0, nullptr}; }
// The key code goes above the character's eight bits: Key(13, 36) gives 36 * 256 + 13 = 9229.
Step Key(uint8_t ch, uint8_t code = 0) { return Step{0, 0, 0, static_cast<uint32_t>(code << 8 | ch), nullptr}; }
Step Check(std::function<void()> f) { return Step{-1, 0, 0, 0, std::move(f)}; }

struct Script {
  std::vector<Step> steps;
  size_t next = 0;
};

void RunChooserStep(void* user) {
  Script* s = static_cast<Script*>(user);
  if (s->next >= s->steps.size()) {
    // Escape is posted again on each later call, so a script that fails to close the dialog does
    // not leave it waiting for input.
    PostEvent(keyDown, 27);
    return;
  }
  const Step& step = s->steps[s->next++];
  if (step.check) {
    step.check();
  } else if (step.item > 0) {
    Rect r;
    GetFontChooserItemRect(step.item, &r);
    PortRecord* port = GetFontChooserPort();
    // Item rectangles are relative to the dialog's port, so its global origin is added to turn the
    // offset into a screen position.
    Point p{static_cast<int16_t>(port->globalOrigin.v + r.top + step.dv),
            static_cast<int16_t>(port->globalOrigin.h + r.left + step.dh)};
    // The platform's input state is moved to the same point before the press is posted, so that
    // the event and the recorded mouse position agree.
    UpdatePlatformInputState(0, p, 0);
    PostEventFull(mouseDown, 0, 0, 0, &p);
  } else {
    PostEvent(keyDown, step.key);
  }
}

ChooserView View() {
  ChooserView v{};
  GetFontChooserView(&v);
  return v;
}

class FontChooserTest : public ::testing::Test {
 protected:
  // Events left in the queue by an earlier test would otherwise reach the dialog ahead of the
  // script.
  void SetUp() override { FlushEvents(everyEvent, 0); }
  void TearDown() override { ResetFontChooserState(); }
  Boolean Run(std::vector<Step> steps, FontChoice* choice, int16_t options = 7, int16_t maxSize = 72) {
    script_.steps = std::move(steps);
    script_.next = 0;
    // The source keeps a plain pointer to script_, which stays valid because the script is a
    // member of the fixture and the dialog finishes within this call.
    SetFontChooserInputSource(RunChooserStep, &script_);
    return FontChooserDialog((60 << 16) | 40, "Font", 0, maxSize, choice, options);
  }
  Script script_;
};

TEST_F(FontChooserTest, SizeZeroOpensWithTwelveAndCancelKeepsTheRecord) {
  FontChoice choice{0, 5, 0, RGBColor{1, 2, 3}};
  // Starts at a value that is not a size, so the comparison fails if the check never ran.
  int16_t shown = -1;
  EXPECT_FALSE(Run({Check([&] { shown = View().size; }), Key(27)}, &choice));
  EXPECT_EQ(shown, 12);
  EXPECT_EQ(choice.size, 0);
  EXPECT_EQ(choice.style, 5);
}

TEST_F(FontChooserTest, StyleRowsToggleBitsAndStandardClearsThem) {
  FontChoice choice{0, 0, 12, RGBColor{}};
  std::vector<int16_t> seen;
  // Each note() adds the style at that moment of the script. Rows are 16 high, so the vertical
  // offsets 4, 20 and 36 fall in rows 0, 1 and 2.
  auto note = [&] { return Check([&] { seen.push_back(View().style); }); };
  // Rows: 1 Bold, 2 Italic, 0 Standard.
  ASSERT_TRUE(Run({Click(kChooserStyleList, 10, 20), note(), Click(kChooserStyleList, 10, 20), note(),
                   Click(kChooserStyleList, 10, 36), Click(kChooserStyleList, 10, 20), note(),
                   Click(kChooserStyleList, 10, 4), note(), Click(kChooserStyleList, 10, 36),
                   Click(kChooserOK, 5, 5)},
                  &choice));
  // Bold is bit 1 and Italic bit 2: Bold on gives 1, Bold again 0, Italic and Bold together 3, and
  // Standard 0. One last click on Italic before OK leaves the 2 returned in the record.
  EXPECT_EQ(seen, (std::vector<int16_t>{1, 0, 3, 0}));
  EXPECT_EQ(choice.style, 2);
}

TEST_F(FontChooserTest, TypedLetterSizeRowAndScrollBar) {
  FontChoice choice{0, 0, 12, RGBColor{}};
  // The starting values for the two rows differ from each other, so they cannot match by accident
  // if the checks do not run.
  int16_t count = 0, expectedRow = -1, rowAfterKey = -2, afterArrow = -1, afterPage = -1;
  ASSERT_TRUE(Run({Check([&] {
                     count = View().fontCount;
                     // The typed letter should select the first font whose initial is M or later,
                     // or the last font if there is none. The cast to unsigned char is needed
                     // because toupper is undefined for negative char values.
                     expectedRow = static_cast<int16_t>(count - 1);
                     for (int16_t i = 0; i < count; i++) {
                       if (std::toupper(static_cast<unsigned char>(GetFontChooserFontName(i)[0])) >= 'M') {
                         expectedRow = i;
                         break;
                       }
                     }
                   }),
                   Key('m'), Check([&] { rowAfterKey = View().fontRow; }),
                   // Row 2 of the size list: 9 points.
                   Click(kChooserSizeList, 10, 2 * 16 + 4),
                   // The size list's down arrow, then its page area below the thumb.
                   Click(kChooserSizeScroll, 8, 180 - 4), Check([&] { afterArrow = View().sizeScroll; }),
                   Click(kChooserSizeScroll, 8, 180 - 20), Check([&] { afterPage = View().sizeScroll; }),
                   Key(13, 36)},
                  &choice));
  // The font count is known only once the script has run inside the dialog, so it is tested here.
  ASSERT_GT(count, 0) << "no fonts installed";
  EXPECT_EQ(rowAfterKey, expectedRow);
  // The click at 2 * 16 + 4 = 36 falls in row 2 of a list that begins 6, 8, 9.
  EXPECT_EQ(choice.size, 9);
  EXPECT_EQ(afterArrow, 1);
  EXPECT_EQ(afterPage, 5);  // 17 rows, 11 shown: at most 6
}

TEST_F(FontChooserTest, DoubleClickOnAFontRowClosesWithIt) {
  FontChoice choice{0, 0, 12, RGBColor{}};
  std::string second;
  ASSERT_TRUE(Run({Check([&] { second = GetFontChooserFontName(1); }), Click(kChooserFontList, 20, 20),
                   Click(kChooserFontList, 22, 21)},
                  &choice));
  // The second click is 2 across and 1 down from the first, still in row 1 since 21 / 16 = 1. The
  // pair closes the dialog as accepted without a click on OK.
  if (second.empty()) GTEST_SKIP() << "fewer than two fonts";
  EXPECT_EQ(FontIDToName(choice.font), second);
}

// The name, size and style callers hand in are shown, only what is given is offered, and the
// size comes back in points.
TEST_F(FontChooserTest, ChooseFontWithDialogOffersWhatIsGivenAndAnswersPoints) {
  InitFontTable();
  ASSERT_GT(CountFonts(), 1);
  char name[kChosenFontNameSize];
  std::snprintf(name, sizeof name, "%s", GetFontNameAtIndex(1));
  // A separate copy is kept because the call may write the chosen name into the same buffer.
  const std::string given = name;
  int16_t size = 24, style = 1;
  float exact = 0;
  ChooserView shown{};
  // One rectangle starts with an area that the dialog must empty, the other starts empty and must
  // be given one, so neither check can pass without being filled in.
  Rect styles{1, 1, 1, 1}, fonts{};
  script_.steps = {Check([&] {
                     shown = View();
                     GetFontChooserItemRect(kChooserStyleList, &styles);
                     GetFontChooserItemRect(kChooserFontList, &fonts);
                   }),
                   Click(kChooserOK, 5, 5)};
  SetFontChooserInputSource(RunChooserStep, &script_);
  ASSERT_TRUE(ChooseFontWithDialog(name, &size, &style, false, 0, 72, &exact));
  EXPECT_EQ(shown.font, FontNameToID(given.c_str()));
  EXPECT_EQ(shown.size, 24);
  EXPECT_EQ(shown.style, 1);
  EXPECT_TRUE(EmptyRect(&styles)) << "the style was not to be chosen";
  EXPECT_FALSE(EmptyRect(&fonts));
  int16_t resH = 0, resV = 0;
  GetScreenResolution(&resH, &resV);
  // The dialog shows 24 as given, but the answer is scaled by the screen's vertical resolution. At
  // 96 per inch, 24 / (96 / 72) gives 18 points; at 90 it gives 19.2, which the rounded size turns
  // into 19.
  const float points = 24 / (resV / 72.0f);
  EXPECT_EQ(std::string(name), given);
  EXPECT_FLOAT_EQ(exact, points);
  EXPECT_EQ(size, static_cast<int16_t>(points + 0.5f));
  EXPECT_EQ(style, 1);

  // A new Script also puts the step index back to 0; otherwise the old index would skip its only
  // step.
  script_ = Script{{Key(27)}};
  SetFontChooserInputSource(RunChooserStep, &script_);
  size = 10;
  // Neither value is one the accepted run above would leave, so finding both intact shows that a
  // cancel writes nothing back.
  exact = -1;
  EXPECT_FALSE(ChooseFontWithDialog(name, &size, &style, true, 0, 72, &exact));
  EXPECT_EQ(size, 10);
  EXPECT_EQ(exact, -1);
  EXPECT_EQ(std::string(name), given);
}

}  // namespace
