// The audio selection over audio-track staves: storing, the mode, its rectangle and drawing.
#include "tests/engine/selection/selection_fixture.h"

#include <string>

#include "engine/drawing/TempsAudio.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/selection/Selection.h"
#include "engine/selection/SelectionAudio.h"
#include "support/DrawingPort.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelRects.h"

namespace {

// Two audio staves, 60 pixels high at 1000 samples a second, over eight regular bars in a view 700
// wide and 400 high. The score points back to doc for the length of each test.
class SelectionAudio : public SelectionFixture {
 protected:
  void SetUp() override {
    SelectionFixture::SetUp();
    doc.rectVue = Rect{0, 0, 400, 700};
    doc.leftMargin = 0;
    (*score)->document = &doc;
    for (int i = 0; i < 2; ++i) {
      PorteeHandle s = Shown({}, TypePorteeAudio);
      (*s)->hauteurPortee = 60;
      (*s)->sampleRate = 1000;
    }
    MesuresRegulieres(8);
    PlacePorteesVueDefilee(&doc);
    SetDrawLogTrace(true);
  }
  void TearDown() override {
    // The trace switch belongs to no object, so it would stay on for later tests if it were not
    // turned off here.
    SetDrawLogTrace(false);
    (*score)->document = nullptr;
    SelectionFixture::TearDown();
  }
  static int Count(const std::string& s, const std::string& what) {
    int n = 0;
    // The search resumes one character after each match, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) n++;
    return n;
  }
};

TEST_F(SelectionAudio, ModeCollapsesOntoTheStartAndTicksFollow) {
  Rect r{};
  EXPECT_FALSE(GetAudioSelectionRect(&doc, &r));
  EXPECT_TRUE(EmptyRect(&r));
  // Equal bounds are stored as a caret, one tick wide, not as an empty range.
  SetAudioSelection(score, 5000, 5000);
  EXPECT_EQ((*score)->selectionStart, CentMilliemeVersTempsMappe(score, 5000));
  EXPECT_EQ((*score)->selectionEnd, (*score)->selectionStart + 1);
  (*score)->audioSelectionPos[0] = -7;
  (*score)->audioSelectionPos[1] = 9000;
  // The positions were just set to -7 and 9000, so the zeros checked below can only come from the
  // change of mode.
  IxelDrawLogClear();
  SetAudioSelectionMode(&doc, true);
  EXPECT_EQ((*score)->audioSelection, 1);
  EXPECT_EQ((*score)->audioSelectionPos[0], 0);
  EXPECT_EQ((*score)->audioSelectionPos[1], 0);
  // The text is copied before the log is cleared, because the second call is compared with it.
  const std::string changement = IxelDrawLogText();
  IxelDrawLogClear();
  SetAudioSelectionMode(&doc, true);  // no change: the score area stays
  // Only a smaller count is asked for, not zero: the repeated call may still invalidate something.
  EXPECT_LT(Count(IxelDrawLogText(), "Invalide"), Count(changement, "Invalide")) << changement;
  SetAudioSelectionMode(&doc, false);
  EXPECT_EQ((*score)->audioSelection, 0);
  // A range selection ends audio mode.
  SetAudioSelectionMode(&doc, true);
  SetScoreSelection(&doc, 0, 0, kQ, 0, 0);
  EXPECT_EQ((*score)->audioSelection, 0);
}

TEST_F(SelectionAudio, DrawingTintsOrInvertsEachPlayedBar) {
  testsupport::CurrentDrawingPort port;
  SetAudioSelectionMode(&doc, true);
  (*score)->firstSelectedStaff = 0;
  (*score)->lastSelectedStaff = 0;
  // From inside bar 0 to inside bar 2: the start bar, bar 1 whole and the end bar.
  const int32_t b1 = TempsDebutMesureCentMillieme(score, 1), b2 = TempsDebutMesureCentMillieme(score, 2);
  // With bars of 200000 units, b1 is 200000 and b2 is 400000, so the selection runs from 100000 to
  // 500000.
  SetAudioSelection(score, b1 / 2, b2 + (b2 - b1) / 2);
  Rect r{};
  ASSERT_TRUE(GetAudioSelectionRect(&doc, &r));
  EXPECT_EQ(r.top, (*staves[0])->frame.top);
  EXPECT_LT(r.left, r.right);
  IxelDrawLogClear();
  DrawAudioSelection(&doc);
  const std::string teinte = IxelDrawLogText();
  EXPECT_EQ(Count(teinte, "InvertRect"), 0) << teinte;
  (*staves[0])->audioDisplay.fillColour = 5;
  IxelDrawLogClear();
  DrawAudioSelection(&doc);
  // One inversion for each bar touched, partly or whole: 0, 1 and 2.
  EXPECT_EQ(Count(IxelDrawLogText(), "InvertRect"), 3) << IxelDrawLogText();
  // The page view never shows it.
  (*score)->viewKind = 1;
  // The fill colour stays at 5, which gave three inversions above, so zero here is due to the view
  // kind alone.
  IxelDrawLogClear();
  DrawAudioSelection(&doc);
  EXPECT_EQ(Count(IxelDrawLogText(), "InvertRect"), 0) << IxelDrawLogText();
  (*score)->viewKind = 0;
}

}  // namespace
