// The Picture type over a staff's graphic objects through real script text: clamps, the line
// members of pictures, the ornament's picture deleted with its mark, stale objects and the
// write gate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/drawing/ObjetGraphique.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/SlotsObjets.h"
#include "support/ProgrammeTessaro.h"
#include "support/FilesAndPrograms.h"
#include "toolkit/drawing/IxelPorts.h"
#include "tests/script/objects/ShownScoreFixture.h"

namespace {

class PictureObjects : public ShownScoreFixture {
 protected:
  void SetUp() override {
    ShownScoreFixture::SetUp();
    prefix = "local st = FrontScore().FirstStaff ";
    // A picture at the first bar and a graphic line at the second.
    for (int i = 0; i < 2; ++i) {
      const int16_t k = AjouteGraphiquePortee(StaffAt(0));
      ASSERT_GE(k, 0);
      ObjetGraphique* o = GetGraphiquePortee(StaffAt(0), k);
      o->kind = i == 0 ? 3 : 0;
      o->resource = static_cast<int16_t>(i == 0 ? 0 : 999);
      o->left = i * 161280;
      o->right = o->left + 80640;
      o->top = -10;
      o->bottom = 30;
      o->lineWidth = 2;
    }
  }
  ObjetGraphique* Graphic(int i) const { return GetGraphiquePortee(StaffAt(0), i); }
};

TEST_F(PictureObjects, MembersClampAndLineMembersReadOnLinesOnly) {
  EXPECT_EQ(Values("local p = st.FirstPicture p.AreaTop = 600 p.Rotation = 725 p.GraphicLineWidth = 40 p.Layer = 7 "
                   "local l = st.LastPicture l.GraphicLineBeginYPos = 20 "
                   "return st.NumberOfPictures, p.AreaTop, p.Rotation, p.GraphicLineWidth, l.GraphicLineWidth, p.Layer, "
                   "p.IsRelatedToOrnament, p.Next.Index, p.Previous, st.Pictures[2].Type, st.Pictures[3], "
                   "l.GraphicLineBeginYPos, p.AreaLeft, l.AreaRight, p.Staff.Index"),
            (std::vector<std::string>{"2", "500", "5", "nil", "2", "1", "0", "2", "nil", "0", "nil", "20", "0", "241920",
                                      "1"}));
  EXPECT_EQ(Graphic(0)->lineWidth, 40) << "a picture's line width is stored though it does not read";
  EXPECT_EQ(Graphic(1)->beginY, 10);
  EXPECT_NE(Error("st.FirstPicture.Index = 1").find("You cannot set the 'Index' member of a 'Picture' object"),
            std::string::npos);
  EXPECT_NE(Error("st.NumberOfPictures = 1").find("You cannot set the 'NumberOfPictures' member of a 'Staff' object"),
            std::string::npos);
}

TEST_F(PictureObjects, AnOrnamentsPictureGoesWithItsMark) {
  ASSERT_EQ(Values("n = st.InsertNote(0, 40320, 60) o = n.AddOrnament(106) return n.NumberOfOrnaments"),
            (std::vector<std::string>{"1"}));
  ObjetPortee* slot = GetObjetSymbole(StaffAt(0), 0);
  ASSERT_NE(slot, nullptr);
  const int32_t id = NouvelIdGraphique(StaffAt(0));
  GetMarqueListe(slot->marques, 0)->zone.p.idObjet = id;
  Graphic(1)->linkId = id;
  EXPECT_EQ(Values("local l = st.LastPicture local related = l.IsRelatedToOrnament "
                   "return related, l.Delete(), n.NumberOfOrnaments"),
            (std::vector<std::string>{"1", "1", "0"}));
  EXPECT_EQ(NbGraphiquesPortee(StaffAt(0)), 1);
  EXPECT_EQ(Values("held = st.FirstPicture return held.Delete(), held.Type, st.NumberOfPictures"),
            (std::vector<std::string>{"1", "nil", "0"}));
  EXPECT_NE(Error("held.Layer = 1").find("Field 'Layer' : deprecated 'Picture' object."), std::string::npos);
}

TEST_F(PictureObjects, ProtectedScoreRefusesPictureWrites) {
  ASSERT_TRUE(testsupport::ProtegeEdition(d));
  EXPECT_NE(Error("st.FirstPicture.Color = 3").find("protected by its author"), std::string::npos);
  EXPECT_NE(Error("return st.FirstPicture.Delete()").find("protected by its author"), std::string::npos);
  EXPECT_EQ(Graphic(0)->colour, 0);
  EXPECT_EQ(NbGraphiquesPortee(StaffAt(0)), 2);
}

}  // namespace

namespace {

// Scales against the picture's own frame (32 x 32 for a picture without data), edges in points,
// and the fixed-scale flag, which keeps the place and size.
TEST_F(PictureObjects, ScalesEdgesAndFixedScale) {
  const std::vector<std::string> v =
      Values("local p = st.FirstPicture local h0, v0 = p.HorizontalScale, p.VerticalScale "
             "local l0, r0 = p.AreaLeftAbsolutePixel, p.AreaRightAbsolutePixel "
             "p.HorizontalScale = 50 p.HorizontalScale = 50 local h4 = p.HorizontalScale "
             "p.VerticalScale = 50 local r4 = p.AreaRightAbsolutePixel "
             "p.IsFixedScale = 1 "
             "return p.HorizontalPixelSize, p.VerticalPixelSize, v0, p.VerticalScale, 4 * h4 - h0, "
             "4 * (r4 - l0) - (r0 - l0), p.IsFixedScale, p.AreaLeftAbsolutePixel - l0, p.AreaRightAbsolutePixel - r4, "
             "p.HorizontalScale - h4");
  ASSERT_EQ(v.size(), 10u);
  EXPECT_EQ(v[0], "32");
  EXPECT_EQ(v[1], "32");
  EXPECT_EQ(v[2], "125");
  EXPECT_EQ(v[3], "62");
  // Within the bar, where times and places are proportional.
  EXPECT_LE(std::abs(std::stoi(v[4])), 4) << "writing multiplies the width";
  EXPECT_LE(std::abs(std::stoi(v[5])), 4);
  EXPECT_EQ(v[6], "1");
  for (int i = 7; i < 10; ++i) EXPECT_LE(std::abs(std::stoi(v[i])), 1) << i;
  EXPECT_EQ(Graphic(0)->fixedScale, 1);
  // A fixed-scale object's time is written through its place.
  const std::vector<std::string> t = Values("local p = st.FirstPicture p.AreaRight = 161280 return p.AreaRight, p.AreaLeft");
  ASSERT_EQ(t.size(), 2u);
  EXPECT_NEAR(std::stoi(t[0]), 161280, 2016);
  EXPECT_NEAR(std::stoi(t[1]), 0, 2016);
}

// The picture dialog as a person answers it: the scales it was given, then OK with the width
// halved and the height doubled, or Cancel.
struct PictureDialogAnswer {
  bool ok = true;
  float h = 0, v = 0;
};
PictureDialogAnswer gPictureAnswer;
bool AnswerPictureDialog(PartitionHandle, PorteeHandle, int16_t, float* h, float* v) {
  gPictureAnswer.h = *h;
  gPictureAnswer.v = *v;
  if (gPictureAnswer.ok) *h /= 2, *v *= 2;
  return gPictureAnswer.ok;
}

// Select opens the dialog on the picture's scales and sizes it from the answer; DrawPicture
// of a stale object does nothing.
TEST_F(PictureObjects, SelectSizesThePictureFromTheDialog) {
  DialogHooks hooks{};
  hooks.imageObjet = AnswerPictureDialog;
  InstallDialogHooks(hooks);
  gPictureAnswer = PictureDialogAnswer{};
  const std::vector<std::string> v =
      Values("local p = st.FirstPicture local h0, v0 = p.HorizontalScale, p.VerticalScale "
             "local r = p.Select() return r, 2 * p.HorizontalScale - h0, p.VerticalScale, v0");
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0], "1");
  EXPECT_LE(std::abs(std::stoi(v[1])), 4) << "the width follows the halved scale";
  EXPECT_EQ(v[3], "125");
  EXPECT_EQ(v[2], "250");
  EXPECT_NEAR(gPictureAnswer.v, 125.0f, 0.5f);
  gPictureAnswer.ok = false;
  EXPECT_EQ(Values("local p = st.FirstPicture local v0 = p.VerticalScale return p.Select(), p.VerticalScale - v0"),
            (std::vector<std::string>{"0", "0"}));
  InstallDialogHooks(DialogHooks{});
  EXPECT_EQ(Values("local p = st.Pictures[2] p.Delete() p.DrawPicture(10, 10) st.FirstPicture.DrawPicture(5, 5, 40, 40) "
                   "return st.NumberOfPictures"),
            (std::vector<std::string>{"1"}));
}

}  // namespace

namespace {

// An ornament made a picture ornament from a file or from a recording: a graphic object of
// the staff tied to the mark, the port before the recording given back in every path.
TEST_F(PictureObjects, OrnamentPicturesFromAFileAndFromARecording) {
  const std::string png = dir.path + "/dot.png";
  ASSERT_EQ(testsupport::RunProgram({"convert-im6.q16", "-size", "12x8", "xc:red", png}, "", dir.path + "/err.txt"), 0);
  ASSERT_EQ(Values("n = st.InsertNote(0, 40320, 60) m = st.InsertNote(40320, 40320, 62) "
                   "a = n.AddOrnament(1) b = m.AddOrnament(1) return n.NumberOfOrnaments"),
            (std::vector<std::string>{"1"}));
  EXPECT_EQ(Values("local missing = a.AddPicture('" + dir.path + "/none.png') "
                   "return missing, select('#', a.EndRecord()), a.AddPicture('" + png + "', 5), a.Type, a.GraphicScale, "
                   "st.NumberOfPictures, st.LastPicture.IsRelatedToOrnament, st.LastPicture.HorizontalPixelSize"),
            (std::vector<std::string>{"0", "0", "1", "106", "200", "3", "1", "12"}));
  // The port current before a recording is current again after it.
  PortRecord* before = NewOffscreenPort(8, 8, 32, 1);
  ASSERT_NE(before, nullptr);
  SetPort(before);
  EXPECT_EQ(Values("local first = b.BeginRecord(50, 40) local second = a.BeginRecord() "
                   "return first, second, b.EndRecord(0.5), b.Type, b.GraphicScale, st.NumberOfPictures"),
            (std::vector<std::string>{"1", "0", "1", "106", "50", "4"}));
  GrafPtr after = nullptr;
  GetPort(&after);
  EXPECT_EQ(after, before);
  SetPort(before);
  // The symbol gone while recording: nothing is added and the recording is closed.
  EXPECT_EQ(Values("local o = st.InsertNote(80640, 40320, 64).AddOrnament(1) local started = o.BeginRecord() "
                   "local finish = o.EndRecord o.Symbol.Delete() "
                   "return started, finish(), a.BeginRecord(), a.EndRecord(), st.NumberOfPictures"),
            (std::vector<std::string>{"1", "0", "1", "1", "5"}));
  GetPort(&after);
  EXPECT_EQ(after, before);
  SetPort(nullptr);
  DisposePort(before);
}

}  // namespace
