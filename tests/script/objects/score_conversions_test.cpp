// The Score's time and position conversions through real script text on a shown score: bars,
// beats in several metres, written and played bars over a repeat, milliseconds and pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/editing/Metrique.h"
#include "engine/layout/ModesVue.h"
#include "engine/score/Document.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Partition.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "script/objects/ScoreAccess.h"
#include "tests/script/objects/ShownScoreFixture.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Sets up bars, metres and a repeat directly in the engine, then converts times and positions by
// script and compares them with figures worked out from a 4/4 bar of 161280 ticks. Several tests
// convert there and back, so that a pair of methods is checked against each other. A call in the
// middle of a Lua return list keeps its first result alone, which is why pairs are first put in
// locals.
class ScoreConversions : public ShownScoreFixture {
 protected:
  // Goes from the present number of bars to count. The time calculations depend on it, so they are
  // invalidated before a script reads them.
  void Bars(int16_t count) {
    PoseNbMesures(Score(), (*Score())->measureCount, count);
    InvalideCalculsPartition(Score(), RecalculTemps);
  }
  // Bars 1 and 2 played twice, then bars 3 and 4.
  void RepeatFirstTwoBars() {
    Bars(4);
    const int32_t bars[] = {0, 1, 0, 1, 2, 3};
    // Entry by entry, the pass that belongs to the bar above it: bars 0 and 1 come back with pass
    // 2.
    const int32_t passes[] = {1, 1, 2, 2, 1, 1};
    Handle table = IxelNewHandleClear(static_cast<int32_t>(sizeof(EntreeOrdreJeu) * 6), FourCC("T099"));
    // A failed ASSERT returns from this helper, not from the test that called it.
    ASSERT_NE(table, nullptr);
    auto* e = reinterpret_cast<EntreeOrdreJeu*>(*table);
    // Each entry holds the played time, the pass, the bar and its written time. Entry 2 is
    // {322560, 2, 0, 0}: the third bar heard is bar 0 again.
    for (int i = 0; i < 6; ++i) e[i] = EntreeOrdreJeu{i * 161280, passes[i], bars[i], bars[i] * 161280};
    if ((*Score())->playOrder != nullptr) IxelDisposeHandle((*Score())->playOrder);
    (*Score())->playOrder = table;
    (*Score())->playOrderCount = 6;
  }
};

TEST_F(ScoreConversions, BarsAndTicksInFourFour) {
  Bars(2);
  // Times up to three ticks before a bar line count as the next bar: 161277 is in bar 2, 161276
  // still in bar 1. Bar 3 of a two-bar score is accepted as its end, 322560, while the played
  // duration is one tick less. TimeToBar without an argument returns no value at all, not nil.
  EXPECT_EQ(Values("return s.TimeToBar(161277), s.TimeToBar(161276), s.TimeToBar(0), s.BarToTime(1), "
                   "s.BarToTime(3) == s.GetWrittenDuration(), s.GetWrittenDuration(), s.GetPlayedDuration(), "
                   "s.TimeToBeat(0), s.TimeToBeat(40320), s.TimeToBeat(161280), s.BeatToTime(1), s.BeatToTime(2), "
                   "select('#', s.TimeToBar())"),
            (std::vector<std::string>{"2", "1", "1", "0", "true", "322560", "322559", "1", "2", "5", "0", "40320",
                                      "0"}));
  // The shared helpers count beats from 0; two ticks before a bar line count from that bar.
  EXPECT_FLOAT_EQ(TimeToBeatPosition(Score(), 40320), 1.0f);
  // 161278 snaps to the line and gives exactly 4 beats, whereas 161276 stays a fraction below.
  EXPECT_FLOAT_EQ(TimeToBeatPosition(Score(), 161278), 4.0f);
  EXPECT_FLOAT_EQ(TimeToBeatPosition(Score(), 161276), 4.0f * 161276 / 161280);
  EXPECT_EQ(BeatPositionToTime(Score(), 1.0f), 40320);
  // Four beats fill the first bar, and the half beat adds 20160 ticks, half of 40320.
  EXPECT_EQ(BeatPositionToTime(Score(), 4.5f), 161280 + 20160);
  EXPECT_FALSE(IsScoreRecordOrphan(Score()));
  EXPECT_TRUE(IsScoreRecordOrphan(nullptr));
}

TEST_F(ScoreConversions, BeatsPerBarFollowTheMetre) {
  struct Metre {
    int num, den;
    const char* beats;
  };
  // 6/8, 9/8 and 12/8 count a beat for every three eighths, 10/4 counts five, and 11/8 counts each
  // eighth.
  const Metre metres[] = {{6, 8, "2"}, {9, 8, "3"}, {12, 8, "4"}, {10, 4, "5"}, {11, 8, "11"}};
  for (const Metre& m : metres) {
    Bars(3);
    SetSignaturePartition(Score(), m.num, m.den);
    InvalideCalculsPartition(Score(), RecalculTemps);
    // The division is exact for these metres: 6/8 gives 120960 ticks, 10/4 gives 403200 and 11/8
    // gives 221760.
    const int bar = 161280 * m.num / m.den;
    // Beat 1 plus one bar's beats at the second bar line; back again through BeatToTime.
    const std::vector<std::string> v =
        Values("local b = s.TimeToBeat(" + std::to_string(bar) + ") return b - 1, s.BeatToTime(b), s.TimeToBar(" +
               std::to_string(bar) + ")");
    EXPECT_EQ(v, (std::vector<std::string>{m.beats, std::to_string(bar), "2"})) << m.num << "/" << m.den;
  }
}

TEST_F(ScoreConversions, WrittenAndPlayedBarsOverARepeat) {
  RepeatFirstTwoBars();
  // Written bar 1 on pass 2 is played bar 3, and a third pass does not exist, so it gives 0 as a
  // bar and -1 as a time. Written time 10 on pass 2 is played at 322560 + 10, and back. Played bar
  // 5 follows four bars, so it starts at 645120.
  EXPECT_EQ(Values("local w, p = s.PlayedBarToWrittenBar(3) local w0, p0 = s.PlayedBarToWrittenBar(0) "
                   "local t, pass = s.PlayedTimeToWrittenTime(2 * 161280 + 10) "
                   "return s.WrittenBarToPlayedBar(1, 2), s.WrittenBarToPlayedBar(1, 3), w, p, w0, p0, t, pass, "
                   "s.WrittenTimeToPlayedTime(10, 2), s.WrittenTimeToPlayedTime(10, 3), s.PlayedTimeToPlayedBar(161277), "
                   "s.PlayedBarToPlayedTime(5)"),
            (std::vector<std::string>{"3", "0", "1", "2", "0", "0", "10", "2", "322570", "-1", "2", "645120"}));
}

TEST_F(ScoreConversions, MillisecondsAndPixels) {
  Bars(4);
  // A negative time is treated as 0. The duration method takes no argument and returns nothing
  // when given one.
  EXPECT_EQ(Values("return s.PlayedTimeToMs(-5) == s.PlayedTimeToMs(0), select('#', s.ScoreDurationMilliSecond(1)), "
                   "s.ScoreDurationMilliSecond() > 0, s.MsToPlayedTime(s.PlayedTimeToMs(161280)), s.PlayedTimeToMs(), "
                   "s.WrittenTimeToTempo(0) > 0"),
            (std::vector<std::string>{"true", "0", "true", "161280", "-1", "true"}));
  // A pixel of an event's start gives the time back, in the page view and the scroll view.
  for (int page = 0; page < 2; ++page) {
    SetVueMode(Score(), page);
    // The mask has its sixteen bits set, so no position worked out for the former view is used for
    // the pixels.
    InvalideCalculsPartition(Score(), 0xFFFF);
    for (int t : {0, 161280, 322560})
      EXPECT_EQ(Values("return s.AbsolutePixelToWrittenTime(s.WrittenTimeToAbsolutePixel(" + std::to_string(t) + "))"),
                (std::vector<std::string>{std::to_string(t)}))
          << "page view " << page;
  }
}

}  // namespace
