// The sheet of a neck's chord diagrams: title and page indicator, six columns a row, pages
// counted, nothing for another neck's diagrams.
#include "engine/diagrams/FeuilleDiagrammes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/layout/Zoom.h"
#include "support/DrawingPort.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

class FeuilleDiagrammes : public ::testing::Test {
 protected:
  Handle liste = nullptr;
  void SetUp() override { SetZoomResolution(72); }
  void TearDown() override {
    if (liste != nullptr) IxelDisposeHandle(liste);
  }
  // n diagrams of neck 1001 named D0, D1, ... after `autres` of neck 2000.
  void Liste(int n, int autres = 0) {
    liste = IxelNewHandle(0, FourCC("test"));
    for (int i = 0; i < autres + n; ++i) {
      AccordRecord a{};
      std::snprintf(a.chord.name, sizeof a.chord.name, i < autres ? "X%d" : "D%d", i < autres ? i : i - autres);
      a.chord.neck = i < autres ? 2000 : 1001;
      a.chord.Seventh = 2, a.chord.Ninth = 2, a.chord.Octave = 4;
      a.firstFret = 1;
      std::memcpy(a.frets, "      ", 6);
      IxelPtrAndHand(&a, liste, static_cast<int32_t>(sizeof a));
    }
  }
  // The drawing log's position of a drawn text, -1 -1 when not drawn.
  static std::pair<int, int> Position(const std::string& log, const std::string& text) {
    const std::string cle = "DrawText \"" + text + "\" at ";
    const size_t n = log.find(cle);
    if (n == std::string::npos) return {-1, -1};
    int x = -1, y = -1;
    std::sscanf(log.c_str() + n + cle.size(), "%d %d", &x, &y);
    return {x, y};
  }
};

// 600 points wide: (600 - 12) / 96 gives 6 columns.
const Rect kZone{0, 0, 800, 600};

TEST_F(FeuilleDiagrammes, SixColumnsARowAndTheSeventhStartsTheSecond) {
  testsupport::CurrentDrawingPort port(600, 800);
  Liste(8, 2);
  IxelDrawLogClear();
  EXPECT_EQ(DessinePageDiagrammes("Guitar", liste, 1001, 1, 1, &kZone), -1);
  const std::string log = IxelDrawLogText();
  const auto d0 = Position(log, "D0"), d5 = Position(log, "D5"), d6 = Position(log, "D6");
  ASSERT_GE(d0.first, 0) << log.substr(0, 600);
  EXPECT_EQ(d5.second, d0.second);
  EXPECT_GT(d5.first, d0.first);
  EXPECT_EQ(d6.first, d0.first);  // the seventh starts the second row
  EXPECT_GT(d6.second, d0.second);
  EXPECT_EQ(Position(log, "X0").first, -1);  // another neck's diagram is not placed
  EXPECT_NE(Position(log, "Guitar").first, -1);
  EXPECT_EQ(log.find(" (1/1)"), std::string::npos);  // no indicator for one page
}

TEST_F(FeuilleDiagrammes, PagesAreCountedAndTheIndicatorNamesThePage) {
  testsupport::CurrentDrawingPort port(600, 800);
  // 96-point rows from 28 points: 8 rows of 6 a page, 48 diagrams; 100 diagrams take 3 pages.
  Liste(100);
  IxelDrawLogClear();
  EXPECT_EQ(DessinePageDiagrammes("Guitar", liste, 1001, 9999, 1, &kZone), -3);
  EXPECT_EQ(Position(IxelDrawLogText(), "D0").first, -1);  // measuring draws no diagram
  IxelDrawLogClear();
  EXPECT_EQ(DessinePageDiagrammes("Guitar", liste, 1001, 2, 3, &kZone), 3);
  const std::string log = IxelDrawLogText();
  EXPECT_NE(log.find("\" (2/3)\""), std::string::npos);
  EXPECT_NE(Position(log, "D48").first, -1);
  EXPECT_EQ(Position(log, "D47").first, -1);
  EXPECT_EQ(Position(log, "D96").first, -1);
  EXPECT_EQ(DessinePageDiagrammes("Guitar", liste, 1001, 3, 3, &kZone), -3);
}

TEST_F(FeuilleDiagrammes, ATitleAloneForANeckWithoutDiagramsAndNoneWithoutAList) {
  testsupport::CurrentDrawingPort port(600, 800);
  Liste(0, 3);
  IxelDrawLogClear();
  EXPECT_EQ(DessinePageDiagrammes("Bass", liste, 1001, 1, 1, &kZone), -1);
  const std::string log = IxelDrawLogText();
  EXPECT_NE(Position(log, "Bass").first, -1);
  EXPECT_EQ(Position(log, "X0").first, -1);
  EXPECT_EQ(DessinePageDiagrammes("Bass", nullptr, 1001, 1, 1, &kZone), -1);
  // A page narrower than a cell still places one diagram a row, page after page.
  IxelDisposeHandle(liste);
  Liste(20);
  const Rect etroite{0, 0, 800, 40};
  EXPECT_LT(DessinePageDiagrammes("", liste, 1001, 9999, 1, &etroite), -1);
}

}  // namespace

namespace {

// The cells are painted: the first diagram's grid shows in its cell, at the screen's zoom and
// at a printer's.
TEST_F(FeuilleDiagrammes, TheDiagramsInkTheirCells) {
  Liste(2);
  for (int16_t zoom : {int16_t{72}, int16_t{144}}) {
    SetZoomResolution(zoom);
    const int16_t f = static_cast<int16_t>(zoom / 72);
    drawingtest::WhitePort port(static_cast<int16_t>(600 * f), static_cast<int16_t>(800 * f));
    const Rect zone{0, 0, static_cast<int16_t>(800 * f), static_cast<int16_t>(600 * f)};
    ClipRect(&zone);
    DessinePageDiagrammes("", liste, 1001, 1, 1, &zone);
    // Six columns of 84-point cells 12 points apart, centred: the first from 18 points, its row
    // 200 points down (one page, no title).
    const Rect cellule{static_cast<int16_t>(200 * f), static_cast<int16_t>(18 * f), static_cast<int16_t>(284 * f),
                       static_cast<int16_t>(102 * f)};
    EXPECT_GT(port.Ink(cellule), 50 * f) << zoom;
  }
  SetZoomResolution(72);
}

}  // namespace
