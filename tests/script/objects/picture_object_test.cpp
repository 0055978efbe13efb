// The Picture type over a staff's graphic objects through real script text: clamps, the line
// members of pictures, the ornament's picture deleted with its mark, stale objects and the
// write gate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/drawing/ObjetGraphique.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/SlotsObjets.h"
#include "support/ProgrammeTessaro.h"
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
