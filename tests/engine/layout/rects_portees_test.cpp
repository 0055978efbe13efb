// A staff's displayed rectangle, or its neighbour's edge when it is hidden.
#include "engine/layout/RectsPortees.h"

#include "engine/score/Document.h"
#include "support/ScoreFixture.h"

namespace {

// Three staves 60 high and 100 apart span 0-60, 100-160 and 200-260, so an expected edge tells
// which neighbour it came from.
class RectsPortees : public ScoreFixture {
 protected:
  DocumentPartition doc{};
  void SetUp() override {
    MakeScore(2);
    doc.currentScore = score;
    (*score)->document = &doc;
    for (int16_t i = 0; i < 3; ++i) {
      PorteeHandle s = AddStaff();
      (*s)->shown = 1;
      (*s)->frame = Rect{static_cast<int16_t>(100 * i), 0, static_cast<int16_t>(100 * i + 60), 500};
    }
  }
};

// The next shown staff's top comes first (200 for staff 1); with none after it, the previous one's
// bottom serves (160 for staff 2).
TEST_F(RectsPortees, AHiddenStaffGivesAZeroHeightRectangleAtItsNeighbour) {
  const struct {
    const char* name;
    std::vector<uint8_t> shown;
    int16_t staff;
    bool found;
    int16_t top, bottom;
  } cas[] = {
      {"shown", {1, 1, 1}, 1, true, 100, 160},
      {"hidden between two", {1, 0, 1}, 1, true, 200, 200},
      {"hidden last", {1, 1, 0}, 2, true, 160, 160},
      {"none shown", {0, 0, 0}, 0, false, 0, 0},
      {"past the staves", {1, 1, 1}, 3, false, 0, 0},
  };
  for (const auto& c : cas) {
    // The staves outlive each case, so every flag is rewritten; a case needs one entry per staff.
    for (size_t i = 0; i < staves.size(); ++i) (*staves[i])->shown = c.shown[i];
    // Starts nonzero so that the zeros expected on failure prove the call clears the rectangle.
    Rect r{1, 1, 1, 1};
    EXPECT_EQ(GetRectPorteeAfficheeOuVoisine(&doc, c.staff, 0, &r), c.found) << c.name;
    EXPECT_EQ(r.top, c.top) << c.name;
    EXPECT_EQ(r.bottom, c.bottom) << c.name;
  }
}

}  // namespace
