// Graph drawings of music through real script text, written to a PNG and read back by
// ImageMagick: a staff at two sizes (its line spacing measured from the pixels), the shown
// score left as it was, and a score page fitted on its dark grey ground.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/editing/InsertionMesuresPartition.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/layout/Zoom.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Recalcul.h"
#include "tests/script/objects/PictFilePixels.h"
#include "tests/script/objects/ShownScoreFixture.h"

namespace {

class GraphScores : public ShownScoreFixture {
 protected:
  PngPixels Draw(int w, int h, const std::string& drawing) { 
    return DrawPictFile([this](const std::string& t) { Values(t); }, dir.path, w, h, drawing);
  }
};

// Rows of x0..x1 dark in 9 of 10 columns: the first row of each run.
std::vector<int> StaffLineRows(const PngPixels& p, int x0, int x1) {
  std::vector<int> rows;
  int last = -10;
  for (int y = 0; y < p.height; ++y) {
    int n = 0;
    for (int x = x0; x < x1; ++x) n += p.Dark(x, y);
    if (n * 10 < (x1 - x0) * 9) continue;
    if (y > last + 1) rows.push_back(y);
    last = y;
  }
  return rows;
}

// At 50 % the staff's five lines span half of what they span at 100 %; the shown score keeps its zoom, its staff frame and where its bars stand.
TEST_F(GraphScores, AStaffIsDrawnAtItsSizeAndTheShownScoreKeepsItsLayout) {
  // The score laid out as it shows.
  InvalideCalculsPartition(Score(), 7);
  RecalculePartition(Score(), 7);
  const Rect frame = (*StaffAt(0))->frame;
  const int16_t zoom = GetZoomResolution(), resolution = (*Score())->resolutionH;
  const int32_t x = GetXOfTemps(Score(), GetTempsDebutMesure(Score(), 1));
  std::vector<int> spans;
  for (const char* size : {"", ", 0, 50"}) {
    const PngPixels p = Draw(400, 100, std::string("g.DrawStaff(0, 0, 400, 100, s.FirstStaff") + size + ")");
    const std::vector<int> rows = StaffLineRows(p, 250, 400);
    ASSERT_EQ(rows.size(), 5u) << size;
    spans.push_back(rows[4] - rows[0]);
  }
  EXPECT_GT(spans[0], 16);
  EXPECT_NEAR(spans[1], spans[0] / 2.0, 1);
  EXPECT_EQ(std::memcmp(&(*StaffAt(0))->frame, &frame, sizeof frame), 0);
  EXPECT_EQ(GetZoomResolution(), zoom);
  EXPECT_EQ((*Score())->resolutionH, resolution);
  EXPECT_EQ(GetXOfTemps(Score(), GetTempsDebutMesure(Score(), 1)), x);
  // A score in place of the staff, or no staff: nothing drawn.
  const PngPixels none = Draw(40, 40, "g.DrawStaff(0, 0, 40, 40, s) g.DrawStaff(0, 0, 40, 40)");
  EXPECT_EQ(none.rgb.find_first_not_of('\xff'), std::string::npos);
}

// A portrait page in a 300 x 297 box: dark grey on both sides, the page fitted to the box's
// height and centred, framed, on the page colour; a page past the last draws nothing, page 2
// exists once the score runs over two pages; half the scale halves the page about the origin.
TEST_F(GraphScores, AScorePageIsFittedFramedOnItsGround) {
  InfoPapier info{};
  GetRectPageImprimable(d, &info);
  const double ratio = double(info.paper.right - info.paper.left) / (info.paper.bottom - info.paper.top);
  ASSERT_LT(ratio, 1.0);
  constexpr uint32_t kGrey = 0x303030, kPage = 0xFDFFFF;
  auto check = [&](const PngPixels& p, const char* what) {
    int l = 0, r = p.width - 1;
    while (l < r && p.At(l, 150) == kGrey) ++l;
    while (r > l && p.At(r, 150) == kGrey) --r;
    EXPECT_GT(l, 0) << what;
    EXPECT_NEAR(r - l + 1, 297 * ratio, 2) << what;
    EXPECT_NEAR(l + r, 299, 2) << what << ": centred";
    EXPECT_TRUE(p.Dark(l, 150) && p.Dark(r, 150)) << what << ": framed";
    EXPECT_EQ(p.At(l + 8, 2), kPage) << what;
  };
  check(Draw(300, 297, "g.DrawScore(0, 0, 300, 297, s)"), "page 1");
  const PngPixels past = Draw(300, 297, "g.DrawScore(0, 0, 300, 297, s, 2)");
  EXPECT_EQ(past.rgb.find_first_not_of('\xff'), std::string::npos) << "no page 2 yet";
  ASSERT_GT(InsereMesures(Score(), 9999, 120, true, nullptr, true, true, InsertionTout, true), 0);
  check(Draw(300, 297, "g.DrawScore(0, 0, 300, 297, s, 2)"), "page 2");
  const PngPixels half = Draw(300, 297, "g.DrawScore(0, 0, 300, 297, s, 1, 0.5)");
  EXPECT_EQ(half.At(10, 150), kGrey);
  EXPECT_EQ(half.At(150, 200), kGrey) << "below the halved page";
  EXPECT_EQ(half.At(75, 2), kPage);
}

}  // namespace
