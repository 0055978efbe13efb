// The panes of a script window: the bars follow the text, the wheel and the arrows scroll it,
// a pane splits in two showing one place, and a splitter dragged near the next pane closes it.
#include <gtest/gtest.h>

#include <string>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "script/tools/ScriptWindows.h"
#include "support/CouchesHooks.h"
#include "support/Display.h"
#include "support/ScoreHelpers.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

std::string Lines(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "line " + std::to_string(i) + "\r";
  return text;
}

class ScriptPanesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::HasDisplay()) GTEST_SKIP() << "no display";
  }
  void TearDown() override { CloseAllScriptWindows(); }
  // An editor whose text frame is 400 pixels high.
  static ScriptWindowRecord* Editor(const std::string& text) {
    ScriptWindowRecord* w = NewScriptWindow(text.data(), text.size(), "panes.vos", kScriptWindowEditor, true);
    EXPECT_NE(w, nullptr);
    if (w == nullptr) return nullptr;
    SizeWindow(&w->dialog->window, 500, static_cast<int16_t>(400 + kScriptTopBarHeight), false);
    PlaceElementsEditeurScript(w);
    return w;
  }
  static int32_t Scrolled(ScriptWindowRecord* w) { return (*w->te)->viewRect.top - (*w->te)->destRect.top; }
  RessourcesApplication res_;
  testsupport::TablesHooksSauvees tables_;
};

TEST_F(ScriptPanesTest, BarsFollowTheTextAndScrollIt) {
  ScriptWindowRecord* small = Editor("a = 1\r");
  ASSERT_NE(small, nullptr);
  ASSERT_NE(small->vBar, nullptr);
  EXPECT_EQ(GetControl32BitMaximum(small->vBar), 0);
  EXPECT_EQ(Scrolled(small), 0);

  ScriptWindowRecord* tall = Editor(Lines(400));
  ASSERT_NE(tall, nullptr);
  const int32_t unit = ScriptScrollUnit(tall);
  const int32_t shown = ((*tall->te)->viewRect.bottom - (*tall->te)->viewRect.top) / unit;
  EXPECT_EQ(GetControl32BitMaximum(tall->vBar), (*tall->te)->nLines - shown);
  WheelScriptWindow(tall, -3, false);
  EXPECT_EQ(GetControlValue(tall->vBar), 3);
  EXPECT_EQ(Scrolled(tall), 3 * unit);
  WheelScriptWindow(tall, -100000, false);
  EXPECT_EQ(GetControlValue(tall->vBar), GetControl32BitMaximum(tall->vBar));
  WheelScriptWindow(tall, 100000, false);
  EXPECT_EQ(Scrolled(tall), 0);

  // The down arrow moves one line, the page part a view less one line.
  Rect bar{};
  IxelGetControlBounds(tall->vBar, &bar);
  const int16_t x = static_cast<int16_t>((bar.left + bar.right) / 2);
  EXPECT_TRUE(ClickScriptScrollBar(tall, Point{static_cast<int16_t>(bar.bottom - 4), x}));
  EXPECT_EQ(Scrolled(tall), unit);
  EXPECT_TRUE(ClickScriptScrollBar(tall, Point{static_cast<int16_t>(bar.bottom - 24), x}));
  EXPECT_EQ(GetControlValue(tall->vBar), 1 + shown - 1);
  EXPECT_FALSE(ClickScriptScrollBar(tall, Point{100, 100}));  // in the text
}

TEST_F(ScriptPanesTest, SplittingShowsOnePlaceTwiceAndANarrowPaneCloses) {
  ScriptWindowRecord* w = Editor(Lines(400));
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->pane[0].height, 400);
  WheelScriptWindow(w, -10, false);
  const int32_t at = Scrolled(w);
  EXPECT_FALSE(SplitPaneAt(w, 0, kScriptPaneLeast));  // too little for the upper part
  EXPECT_EQ(w->lastPane, 0);

  ASSERT_TRUE(SplitPaneAt(w, 0, 200));
  EXPECT_EQ(w->lastPane, 1);
  EXPECT_EQ(w->currentPane, 1);
  EXPECT_EQ(w->pane[0].height, 200);
  EXPECT_EQ(w->pane[1].height, 200);
  EXPECT_EQ(Scrolled(w), at);
  EXPECT_EQ(w->pane[0].vOffset, -at);
  EXPECT_EQ(w->vBar, w->pane[1].vBar);
  Rect upper{}, lower{};
  GetItemRect(w->dialog, 1, &upper);
  GetItemRect(w->dialog, 6, &lower);
  EXPECT_EQ(upper.bottom, upper.top + 200 - 16);
  EXPECT_EQ(lower.top, upper.top + 200);
  EXPECT_GE((*w->te)->viewRect.top, lower.top);  // the record shows the lower pane

  // The lower pane scrolls alone; the upper keeps its place and is current again on a click.
  WheelScriptWindow(w, -5, false);
  EXPECT_EQ(w->pane[0].vOffset, -at);
  ASSERT_TRUE(FocusPaneAtPoint(w, Point{static_cast<int16_t>(upper.top + 40), static_cast<int16_t>(upper.left + 100)}));
  EXPECT_EQ(w->currentPane, 0);
  EXPECT_EQ(Scrolled(w), at);
  EXPECT_LT((*w->te)->viewRect.bottom, lower.top);

  // Three splits make four panes; no fifth.
  ASSERT_TRUE(SplitPaneAt(w, 0, 100));
  ASSERT_TRUE(SplitPaneAt(w, 2, 100));
  EXPECT_EQ(w->lastPane, 3);
  EXPECT_FALSE(SplitPaneAt(w, 3, 60));

  // A splitter dragged to within 48 pixels of the pane below closes that pane.
  const int16_t both = static_cast<int16_t>(w->pane[0].height + w->pane[1].height);
  MovePaneSplitter(w, 0, static_cast<int16_t>(both - 40));
  EXPECT_EQ(w->lastPane, 2);
  EXPECT_EQ(w->pane[0].height, both);
  EXPECT_LE(w->currentPane, w->lastPane);
  int32_t sum = 0;
  for (int p = 0; p <= w->lastPane; ++p) sum += w->pane[p].height;
  EXPECT_EQ(sum, 400);
  for (int p = 0; p < kScriptPaneSlots; ++p)  // each slot keeps its bars, shown while it holds a pane
    EXPECT_EQ(IxelIsControlVisible(w->pane[p].vBar) != 0, p <= w->lastPane) << p;
}

}  // namespace
