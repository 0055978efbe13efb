// The Staff's local metrics through real script text: ranges, relative kinds, merged groups,
// tidying and deleting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/score/Portee.h"
#include "engine/utils/EngineUtils.h"
#include "toolkit/memory/IxelMemory.h"
#include "tests/script/objects/ShownScoreFixture.h"

namespace {

using Strings = std::vector<std::string>;

class StaffLocalMetrics : public ShownScoreFixture {
 protected:
  void SetUp() override {
    ShownScoreFixture::SetUp();
    prefix = "local s = FrontScore() local st = s.FirstStaff ";
    // Nine bars are needed for the range 5 to 9, and the second staff is the one that the merging
    // test joins to the first.
    ASSERT_EQ(Values("if s.NumberOfBars < 9 then s.InsertBars(1, 9 - s.NumberOfBars) end s.AddStaff(0, 0, 'B') "
                     "return s.NumberOfBars"),
              Strings{"9"});
  }
};

TEST_F(StaffLocalMetrics, RangesAndRelativeKinds) {
  // The arguments are the value, then the first and last bar, counted from 1 and both included.
  // Bars 5 to 9 lie outside 2 to 4 and read 0. The range 1 to 2 reads 30 because bar 2 has it,
  // though bar 1 does not. With one argument there is no answer.
  EXPECT_EQ(Values("st.SetLocalTopMargin(30, 2, 4) return st.GetLocalTopMargin(3, 3), st.GetLocalTopMargin(5, 9), "
                   "st.GetLocalTopMargin(1, 2), st.GetLocalTopMargin(1) == nil"),
            (Strings{"30", "0", "30", "true"}));
  // A relative kind reads its value whatever the member, and follows the member afterwards.
  const int32_t height = (*StaffAt(0))->staffHeight;
  EXPECT_EQ(Values("st.SetLocalHeight(" + std::to_string(height + 12) + ", 1, 1) return st.GetLocalHeight(1, 1)"),
            Strings{std::to_string(height + 12)});
  (*StaffAt(0))->staffHeight = static_cast<int16_t>(height + 4);
  // What is stored is the distance of 12 and not the height: once the staff grows by 4, bar 1
  // reads 4 + 12 = 16 above the old height, and bar 2, which has no local height, just 4.
  EXPECT_EQ(Values("return st.GetLocalHeight(1, 1), st.GetLocalHeight(2, 2)"),
            (Strings{std::to_string(height + 16), std::to_string(height + 4)}));
}

TEST_F(StaffLocalMetrics, MergedGroupSharesTheReferenceStaffsMetrics) {
  // Both values are written through the second staff of the merged pair, to tell the shared
  // metrics from those that stay with one staff.
  Values("st.MergeWithNext() local b = st.Next b.SetLocalLyricsYPosition(7, 1, 1) b.SetLocalTopMargin(25, 1, 1) "
         "return 0");
  // The top margin is shared, so both staves read 25. The lyrics position is not: the second staff
  // has 7 and the first keeps its general value.
  EXPECT_EQ(Values("local b = st.Next return st.GetLocalTopMargin(1, 1), b.GetLocalTopMargin(1, 1), "
                   "b.GetLocalLyricsYPosition(1, 1), st.GetLocalLyricsYPosition(1, 1) == st.LyricsYPosition"),
            (Strings{"25", "25", "7", "true"}));
}

TEST_F(StaffLocalMetrics, AdjustRemovesZeroOffsetsAndDeleteEverything) {
  // A local base line equal to the staff's own is an offset of 0, which the tidying drops; the
  // right margin of 40 must survive it.
  Values("st.SetLocalBaseLine(st.BaseLine, 1, 1) st.SetLocalRightMargin(40, 1, 1) st.AdjustLocalMetrics() return 0");
  ASSERT_NE((*StaffAt(0))->eventTable, nullptr);
  // The size of a single entry shows that one of the two metrics is left.
  EXPECT_EQ(IxelGetHandleSize((*StaffAt(0))->eventTable), static_cast<int32_t>(sizeof(EntreeTableEvenements)));
  // With the entries gone, the getters fall back on the staff's general values, but the lyric
  // line's visibility has none and gives nil.
  EXPECT_EQ(Values("st.DeleteLocalMetrics() return st.GetLocalRightMargin(1, 1), st.GetLocalBaseLine(1, 1) == st.BaseLine, "
                   "st.GetLocalLyricLineVisibility(1, 1, 1) == nil"),
            (Strings{"0", "true", "true"}));
  // Deleting the last entry frees the table too: no local metrics means a null handle.
  EXPECT_EQ((*StaffAt(0))->eventTable, nullptr);
}

}  // namespace
