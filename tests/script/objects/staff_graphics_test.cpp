// Staff methods that add graphic objects, through script text on a shown score: graphic lines'
// ends, pictures from files placed by time and scaled by the zoom, refused files and the
// recording of a drawn picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/drawing/DessinGraphiques.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/score/Partition.h"
#include "support/FilesAndPrograms.h"
#include "tests/script/objects/ShownScoreFixture.h"

namespace {

using Texts = std::vector<std::string>;

class StaffGraphics : public ShownScoreFixture {
 protected:
  void SetUp() override {
    ShownScoreFixture::SetUp();
    // The script's p is the test's own directory with its closing slash, so a file name can be
    // joined to it directly.
    prefix = "local st = FrontScore().FirstStaff local p = '" + dir.path + "/' ";
  }
  // Graphics count from 0 here and from 1 in the script's Index. The answer is null on an empty
  // staff, and it is asked for again after each addition, as an earlier pointer would be the
  // previous object.
  const ObjetGraphique* Last() const {
    const int16_t n = NbGraphiquesPortee(StaffAt(0));
    return n > 0 ? GetGraphiquePortee(StaffAt(0), n - 1) : nullptr;
  }
};

TEST_F(StaffGraphics, GraphicLinesKeepTheirEndsAroundTheirMiddle) {
  EXPECT_EQ(Values("local g = st.AddGraphicLine(0, 0, 0, 10, 0, 0, 12) return g.Index"), (Texts{"1"}));
  const ObjetGraphique* o = Last();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->resource, kRessourceLigneGraphique);
  EXPECT_EQ(o->top, 10);
  EXPECT_EQ(o->bottom, 18);
  // The ends are kept relative to the middle of the box. The line runs from 10 to 12, but the box
  // is 8 high, from 10 to 18, so its middle is 14 and the ends are 10 - 14 = -4 and 12 - 14 = -2.
  EXPECT_EQ(o->beginY, -4);
  EXPECT_EQ(o->endY, -2);
  EXPECT_EQ(o->lineWidth, 1);
  EXPECT_EQ(o->bracketSize, 8);
  // An end before the begin ends at the begin; widths of 0 or less become 1.
  Values("st.AddGraphicLine(1, 2, 1000, 40, 3, 500, -20, 0, -4, 5)");
  o = Last();
  EXPECT_EQ(o->left, 1000);
  EXPECT_EQ(o->right, 1000);
  EXPECT_EQ(o->top, -20);
  EXPECT_EQ(o->bottom, 40);
  // The box from -20 to 40 has its middle at 10. The line goes upwards, so its begin is 40 - 10 =
  // 30 and its end -20 - 10 = -30.
  EXPECT_EQ(o->beginY, 30);
  EXPECT_EQ(o->endY, -30);
  EXPECT_EQ(o->lineWidth, 1);
  EXPECT_EQ(o->bracketSize, 1);
  EXPECT_EQ(o->colour, 5);
  EXPECT_EQ(NbGraphiquesPortee(StaffAt(0)), 2);
}

TEST_F(StaffGraphics, PicturesFromFilesAreScaledByTheZoom) {
  Values("local s = Surface.New(40, 20, 255, 0, 0) s.SavePicture(p .. 'red.png')");
  ASSERT_TRUE(testsupport::WriteFileText(dir.File("text.png"), "not a picture"));
  // The extra parentheses cut each call down to its first result, so exactly two values come back.
  EXPECT_EQ(Values("return (st.AddPicture(p .. 'text.png', 0)), (st.AddPicture(p .. 'none.png'))"), (Texts{"nil", "nil"}));
  // A refused file must not leave an empty object behind in the staff's list.
  EXPECT_EQ(NbGraphiquesPortee(StaffAt(0)), 0);
  (*Score())->resolutionH = 144;
  // A resolution of 144 doubles what is drawn: the 40 by 20 picture gives 80 by 40, and the offset
  // of 5 puts it 10 below the top of the staff's frame.
  EXPECT_EQ(Values("return st.AddPicture(p .. 'red.png', 0, 5).Index"), (Texts{"1"}));
  LongRect r{};
  ASSERT_EQ(RectGraphique(d, StaffAt(0), 0, &r), 1);
  EXPECT_EQ(r.right - r.left, 80);
  EXPECT_EQ(r.bottom - r.top, 40);
  EXPECT_EQ(r.top, (*StaffAt(0))->frame.top + 10);
  // The last two arguments are percentages of width and height, applied on top of the zoom: 40 * 2
  // * 50% = 40 and 20 * 2 * 200% = 80.
  Values("st.AddPicture(p .. 'red.png', 0, 0, 1, 0, 50, 200)");
  ASSERT_EQ(RectGraphique(d, StaffAt(0), 1, &r), 1);
  EXPECT_EQ(r.right - r.left, 40);
  EXPECT_EQ(r.bottom - r.top, 80);
}

TEST_F(StaffGraphics, RecordingOnceAtATime) {
  EXPECT_EQ(Values("return (st.EndRecord())"), (Texts{"nil"}));
  // The second BeginRecord answers 0 and leaves the running recording alone, so the first
  // EndRecord still makes graphic 1. That call closes the recording, and another EndRecord gives
  // nil.
  EXPECT_EQ(Values("local a = st.BeginRecord(30, 10) local b = st.BeginRecord() "
                   "local g = st.EndRecord(12, 0) return a, b, g.Index, (st.EndRecord())"),
            (Texts{"1", "0", "1", "nil"}));
  const ObjetGraphique* o = Last();
  ASSERT_NE(o, nullptr);
  // Either kind of picture is accepted; what counts is that the object owns some data.
  EXPECT_TRUE(o->kind == 1 || o->kind == 7);
  EXPECT_NE(o->donnees, nullptr);
}

}  // namespace
