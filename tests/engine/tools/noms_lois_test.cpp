/*
 * Checks rule-name labels at three levels: the layout of bare label entries, the order in which
 * entries are compared, and a full pass over a staff. The first two work on plain structs and need
 * neither score nor drawing port. The full pass measures text, so it runs with a current port, and
 * its outcome is read back from the marks attached to the notes. Its steps share one staff, so
 * each pass starts from the labels left by the pass before.
 */
#include "engine/tools/NomsLois.h"

#include "engine/links/OstLois.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/SlotsObjets.h"
#include "support/DrawingPort.h"
#include "toolkit/drawing/IxelTextState.h"
#include "support/ScoreFixture.h"

namespace {

// All entries share one position, so labels of any width collide unless the layout separates them.
std::vector<EntreeNomLoi> NouvellesEntrees(size_t n, int32_t x, int16_t y) {
  std::vector<EntreeNomLoi> e(n);
  for (auto& entry : e) {
    entry.x = x;
    entry.y = y;
    entry.isNew = 1;
  }
  return e;
}

TEST(PlaceNomsLois, LabelsStackAboveThenBelowThenAtTheirNote) {
  // With labels 10 high, the fifth ends at 50, within the limit of 54. A sixth would end at 60, so
  // it goes to the bottom instead, at 200 - 10 = 190.
  const GeometrieNomsLois g{0, 200, 100, 8, 10, 127, 0};
  std::vector<EntreeNomLoi> e = NouvellesEntrees(8, 50, 120);
  std::vector<int32_t> widths(8, 20);
  PlaceNomsLois(e.data(), 8, widths.data(), &g);
  std::vector<int32_t> tops;
  for (const auto& x : e) tops.push_back(x.rect.top);
  // Five fit above the staff (bottoms at or above 100 - 36 - 10), then below from the bottom up.
  EXPECT_EQ(tops, (std::vector<int32_t>{0, 10, 20, 30, 40, 190, 180, 170}));
  EXPECT_EQ(e[0].rect.left, 50);

  // A label that keeps meeting others moves right and finally sits at its note.
  const GeometrieNomsLois tight{0, 20, 10, 0, 10, 30, 0};
  std::vector<EntreeNomLoi> f = NouvellesEntrees(3, 0, 77);
  // The second label covers 20 to 40, right beside the first at 0 to 20, which blocks the third
  // when it moves right. The third ends at its own x and y, and 77 cannot be mistaken for a
  // stacked row in a height of 20.
  f[1].x = 20;
  std::vector<int32_t> w(3, 20);
  PlaceNomsLois(f.data(), 3, w.data(), &tight);
  EXPECT_EQ(f[2].rect.top, 77);
  EXPECT_EQ(f[2].rect.left, 0);
}

// A negative result puts the first argument earlier. Each step levels the key tested before it, so
// the next key decides.
TEST(CompareNomsLois, OldLabelsFirstThenRightmostThenLowest) {
  EntreeNomLoi a{}, b{};
  a.isNew = 0;
  b.isNew = 1;
  b.x = 500;
  EXPECT_LT(CompareNomsLois(&a, &b), 0);
  a.isNew = 1;
  a.x = 600;
  EXPECT_LT(CompareNomsLois(&a, &b), 0);
  a.x = 500;
  a.y = 3;
  b.y = 9;
  EXPECT_GT(CompareNomsLois(&a, &b), 0);
}

class NomsLoisPortee : public ScoreFixture {
 protected:
  PorteeHandle staff = nullptr;
  void SetUp() override {
    MakeScore(2);
    staff = AddStaff({{60, 40320}, {62, 40320}, {-1, 40320}, {64, 40320}});
    (*staff)->lineSpacing = 8;
    (*staff)->frame = {100, 0, 160, 600};
    LoiRecord rule{};
    std::strcpy(rule.Title, "Legato");
    // With -1 in all four criteria the rule applies to every note, which leaves the display mode
    // alone to choose the labels.
    rule.ShapeCriterion = rule.PitchCriterion = rule.ColorCriterion = rule.AppliedInstrument = -1;
    rule.TitleDisplayMode = 3;
    (*staff)->rules = IxelNewHandle(0, FourCC("test"));
    // The record is appended to an empty handle, which only adds bytes, so ruleCount has to be set
    // separately.
    IxelPtrAndHand(&rule, (*staff)->rules, sizeof rule);
    (*staff)->ruleCount = 1;
  }
  void TearDown() override {
    // The marks are reachable only through the slots, so they go before the slot handle, and the
    // staff's handles go before the score.
    for (int32_t s = 0; s < (*staff)->objectSlotCount; ++s) IxelDisposeHandle(GetSlotPortee(staff, s)->marques);
    IxelDisposeHandle((*staff)->objectSlots);
    IxelDisposeHandle((*staff)->rules);
    ScoreFixture::TearDown();
  }
  void Mode(int32_t m) { HandleData<LoiRecord>((*staff)->rules)[0].TitleDisplayMode = m; }
  // Indices count every event, so the rest holds index 2.
  std::vector<int> Labelled() {
    std::vector<int> v;
    for (int32_t n = 0; n < (*staff)->eventCount; ++n)
      if (NbMarquesTypeSymbole(staff, n, kMarqueNomLoi) > 0) v.push_back(n);
    return v;
  }
};

TEST_F(NomsLoisPortee, ModesChooseTheNotesAndRemovedRulesTakeTheirLabels) {
  testsupport::CurrentDrawingPort port;
  const uint8_t shifted = EvtTeteDecalee;
  Ev(staff, 1).flags = shifted;
  TextSize(9);
  AfficheNomsLoisPortee(staff);
  EXPECT_EQ(Labelled(), (std::vector<int>{0, 1, 3}));  // every note, not the rest
  EXPECT_EQ(GetPortTextSizeF(), 9.0f);  // measured in the scratch port
  ObjetPortee* o = GetObjetSymbole(staff, 0);
  ASSERT_NE(o, nullptr);
  int32_t i = ChercheIndexMarque(o, kMarqueNomLoi);
  ASSERT_GE(i, 0);
  EXPECT_STREQ(GetMarqueListe(o->marques, i)->zone.texte, "Legato");
  EXPECT_EQ(Ev(staff, 1).flags, shifted);  // the working bit leaves the flags alone
  EXPECT_EQ(Ev(staff, 1).marks & 0x08, 0);

  AfficheNomsLoisPortee(staff);  // a second pass keeps one label per note
  for (int32_t n : {0, 1, 3}) EXPECT_EQ(NbMarquesTypeSymbole(staff, n, kMarqueNomLoi), 1);

  // The labels on notes 1 and 3 must disappear in the same pass that keeps the one on note 0.
  Mode(1);
  AfficheNomsLoisPortee(staff);
  EXPECT_EQ(Labelled(), (std::vector<int>{0}));
  Mode(0);
  AfficheNomsLoisPortee(staff);
  EXPECT_TRUE(Labelled().empty());
}

}  // namespace
