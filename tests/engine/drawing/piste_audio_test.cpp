/*
 * Checks the text labels of an audio track, the rectangles of its band in the scrolled and page
 * views, and the drawing of its waveform. The band tests write the staff's fields by hand and call
 * the geometry functions straight after, so the expected numbers follow from those fields. The
 * drawing tests make a port current, clear the draw log, draw, then search the log's text.
 */
#include "engine/drawing/PisteAudio.h"

#include "engine/layout/BarGeometry.h"
#include "engine/layout/Layout.h"
#include "support/ScoreFixture.h"
#include "support/DrawingPort.h"
#include "toolkit/drawing/IxelDrawLog.h"

#include <string>

namespace {

TEST(PisteAudio, Labels) {
  struct Cas {
    int32_t ms;
    const char* want;
  };
  // Minutes, seconds and hundredths: 61234 ms is 1 min 1 s 234 ms, shown as 01:01:23. There is no
  // hour field, so an hour reads 60:00:00.
  for (const Cas& c : {Cas{61234, "01:01:23"}, Cas{0, "00:00:00"}, Cas{599994, "09:59:99"}, Cas{3600000, "60:00:00"}}) {
    char out[32];
    LibelleTempsPiste(c.ms, out);
    EXPECT_STREQ(out, c.want);
  }
  char out[32];
  LibelleFormatPiste(48000, 16, out);
  EXPECT_STREQ(out, "48kHz/16b");
}

class BandesPiste : public ScoreFixture {
 protected:
  void SetUp() override { MakeScore(4); }
};

TEST_F(BandesPiste, BandHeightLeavesRoomForTextLinesAndPasses) {
  PorteeHandle staff = AddStaff({}, 10);
  (*staff)->frame = {100, 0, 160, 500};
  EXPECT_EQ(HauteurBandePiste(staff), 60);
  (*staff)->lyricLineCount = 2;
  // The frame's 60 rows are shared by two passes, 30 each.
  EXPECT_EQ(HauteurBandePiste(staff), 30);
  (*staff)->lyricLineCount = 0;
  (*staff)->audioDisplay.sungLineShown = 1;
  (*staff)->audioDisplay.chordLineShown = 1;
  (*staff)->audioDisplay.sungLineHeight = 40;
  (*staff)->audioDisplay.chordLineHeight = 40;
  // The two text lines ask for 80 rows against a frame of 60, so the minimum applies.
  EXPECT_EQ(HauteurBandePiste(staff), 4);  // never less than 4
  Rect r{};
  // One band below the staff's top: 100 + 4 = 104, down to 108.
  ASSERT_TRUE(RectPisteMesure(score, staff, 1, 1, &r, 0));
  EXPECT_EQ(r.top, 104);
  EXPECT_EQ(r.bottom, 108);
}

// The page view's band: from the staff's top in the stack, its text lines in view units, split
// by the passes; from the bar's content start to the next bar's start less 1.
TEST_F(BandesPiste, PageBandsTakeTheStacksTopAndTheBarsEdges) {
  PorteeHandle staff = AddStaff({}, 10);
  (*staff)->metriquesVue.bande = LongRect{0, 500, 200, 260};
  (*staff)->lyricLineCount = 2;
  LongRect r{};
  // The second half of the rows 200 to 260.
  EXPECT_EQ(RectPisteMesurePage(score, staff, 1, 1, &r), 30);
  EXPECT_EQ(r.top, 230);
  EXPECT_EQ(r.bottom, 260);
  EXPECT_EQ(r.left, BarContentStartX(score, 1));
  EXPECT_EQ(r.right, BarStartX(score, 2) - 1);
  (*staff)->lyricLineCount = 0;
  (*staff)->audioDisplay.sungLineShown = 1;
  (*staff)->audioDisplay.sungLineHeight = 20;
  EXPECT_EQ(RectPisteMesurePage(score, staff, 0, 0, &r), 60 - PointsToViewUnits(score, 20) - 4);
  (*staff)->audioDisplay.chordLineShown = 1;
  (*staff)->audioDisplay.chordLineHeight = 80;
  EXPECT_EQ(RectPisteMesurePage(score, staff, 0, 0, &r), 4);  // never less than 4
  // A null staff gives height 0.
  EXPECT_EQ(RectPisteMesurePage(score, nullptr, 0, 0, &r), 0);
}

TEST_F(BandesPiste, FormatShowsOnTheFirstMeasureOnly) {
  testsupport::CurrentDrawingPort port;
  PorteeHandle staff = AddStaff({}, 10);
  (*staff)->frame = {100, 0, 160, 500};
  (*staff)->sampleRate = 48000;
  (*staff)->sampleBits = 16;
  (*staff)->audioDisplay.timeLabel = 1;
  IxelDrawLogClear();
  for (int32_t m = 0; m < 3; ++m) DessineMesurePisteAudio(score, staff, m, m, 0, 0, true);
  const std::string log = IxelDrawLogText();
  size_t n = 0;
  // Restarting one character after each match counts the label's occurrences across the three
  // measures.
  for (size_t p = log.find("48kHz/16b"); p != std::string::npos; p = log.find("48kHz/16b", p + 1)) ++n;
  EXPECT_EQ(n, 1u) << log;
  EXPECT_NE(log.find("00:00:00"), std::string::npos);
}

TEST(DessineForme, DegenerateInputsDrawNothing) {
  const int32_t samples[4] = {INT32_MAX, INT32_MIN, 5, -5};
  const PaireTempsX map[3] = {{0, 0}, {20160, 10}, {40320, 20}};
  const PaireTempsX flat[2] = {{0, 0}, {40320, 0}};
  const Rect narrow{0, 0, 40, 1};
  const Rect band{0, 0, 40, 100};
  testsupport::CurrentDrawingPort port;
  IxelDrawLogClear();
  DessineForme(samples, 4, &narrow);
  DessineForme(samples, 0, &band);
  DessineFormeEngraver(samples, 4, &band, map, 3, 0);       // measure of no duration
  DessineFormeEngraver(samples, 4, &band, flat, 2, 40320);  // map of no width
  EXPECT_EQ(std::string(IxelDrawLogText()).find("LineTo"), std::string::npos) << IxelDrawLogText();
  // The same samples on a usable map do log lines, which shows that the absence above comes from
  // the degenerate inputs.
  DessineFormeEngraver(samples, 4, &band, map, 3, 40320);
  EXPECT_NE(std::string(IxelDrawLogText()).find("LineTo"), std::string::npos);
}

}  // namespace
