// StaffText objects through real script text: the list object's indexing, objects naming
// positions across a deletion, the background bit, views, rotation, AddText's block and the
// saved blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/score/Portee.h"
#include "engine/text/OSTTEXT.h"
#include "support/ProgrammeTessaro.h"
#include "tests/script/objects/ShownScoreFixture.h"

namespace {

// Each script starts from prefix, which declares st as the first staff. Text objects are therefore
// fetched again in each script, not carried over from the one before.
class StaffTextObject : public ShownScoreFixture {
 protected:
  void SetUp() override {
    ShownScoreFixture::SetUp();
    prefix = "local st = FrontScore().FirstStaff ";
  }
  // Counts from zero, while the script's Texts list counts from one: Block(0) is Texts[1].
  BlocTexte* Block(int n) const { return GetBlocTexte(StaffAt(0), static_cast<int16_t>(n)); }
};

TEST_F(StaffTextObject, AddTextBlockAndListIndexing) {
  // Without a position the block starts at 0, 0 and is 16 high. Its right edge is only required to
  // be positive.
  EXPECT_EQ(Values("local t = st.AddText(0, 'Dolce') return t.Type, t.AreaLeft, t.AreaRight > 0, t.AreaTop, t.AreaBottom, "
                   "t.IsEraseBackground, t.Content, st.NumberOfText"),
            (std::vector<std::string>{"0", "0", "true", "0", "16", "0", "Dolce", "1"}));
  // The face byte's 0x80 bit has the opposite sense of the member: it is set while
  // IsEraseBackground reads 0.
  EXPECT_EQ(Block(0)->style.face & 0x80, 0x80);
  // Type 7 is held to 2 and top 900 to 500. The left edge depends on the type: the type 2 block
  // keeps its -3, while the type 0 block's -5 becomes 0. Indexes 0 and 4 lie outside the three
  // blocks and give nil.
  EXPECT_EQ(Values("st.AddText(7, 'b', -3) st.AddText(0, 'c', -5, 900) local l = st.Texts "
                   "return l[1].Content, l[0] == nil, l[4] == nil, l[3].AreaLeft, l[2].AreaLeft, l[2].Type, "
                   "l[3].AreaTop, l[1][1] == nil"),
            (std::vector<std::string>{"Dolce", "true", "true", "0", "-3", "2", "500", "true"}));
}

TEST_F(StaffTextObject, ObjectsNamePositionsAcrossADeletion) {
  // second stands for position 2, not for the block 'b'. Once 'a' is deleted, 'c' has moved into
  // that position.
  EXPECT_EQ(Values("st.AddText(0, 'a') st.AddText(0, 'b') st.AddText(0, 'c') local second = st.Texts[2] "
                   "local gone = st.FirstText.Delete() return gone, second.Content, st.NumberOfText, "
                   "st.Texts[3] == nil"),
            (std::vector<std::string>{"1", "c", "2", "true"}));
  // The method value del outlives the block it removes. Its position is now past the end, so
  // reading gives nil and a second call returns 0 without an error.
  EXPECT_EQ(Values("local last = st.LastText local del = last.Delete del() return last.Content == nil, del()"),
            (std::vector<std::string>{"true", "0"}));
}

TEST_F(StaffTextObject, FaceViewsAndRotation) {
  // The background bit shares the face byte, but Face shows the letter alone. ViewIndex starts at
  // -2, reads -1 after 1 is written, and 0 after 0.
  EXPECT_EQ(Values("local t = st.AddText(0, 'x') t.Face = 'b' t.IsEraseBackground = 1 local face = t.Face "
                   "local view = t.ViewIndex t.ViewIndex = 1 local main = t.ViewIndex t.ViewIndex = 0 "
                   "t.Rotation = -370 return face, view, main, t.ViewIndex, t.Rotation"),
            (std::vector<std::string>{"B", "-2", "-1", "0", "-10"}));
  // A view index past the range raises an error; it is not clamped as the rotation is.
  const std::string error = Error("local t = st.FirstText t.ViewIndex = FrontScore().NumberOfViews + 2");
  EXPECT_NE(error.find("view index out of range"), std::string::npos) << error;
  EXPECT_NE(Error("st.FirstText.Index = 3").find("You cannot set the 'Index' member of a 'StaffText' object"),
            std::string::npos);
  EXPECT_NE(Error("st.FirstText.Zork = 3").find("Field 'Zork' of 'StaffText' object type does not exist."),
            std::string::npos);
}

TEST_F(StaffTextObject, TheFileKeepsTheBlockAndAProtectedScoreRefuses) {
  ASSERT_EQ(Values("local t = st.AddText(1, 'Dolce', 960, 40) t.Rotation = 15 return t.Type"),
            (std::vector<std::string>{"1"}));
  const std::string path = Save();
  testsupport::AvecDocumentDuFichier(path, [&](DocumentPartition* back) {
    // The staff stays a handle here because GetBlocTexte takes one.
    PorteeHandle staff = (*back->currentScore)->staves[0];
    ASSERT_EQ((*staff)->textBlockCount, 1);
    const BlocTexte* b = GetBlocTexte(staff, 0);
    EXPECT_STREQ(*b->texte, "Dolce");
    // The third and fourth arguments of AddText come back as debut and haut.
    EXPECT_EQ(b->debut, 960);
    EXPECT_EQ(b->haut, 40);
    EXPECT_EQ(b->angle, 15);
  });
  // Protection is set on the open document after the file was read back, so it has no part in the
  // checks above.
  ASSERT_TRUE(testsupport::ProtegeEdition(d));
  EXPECT_NE(Error("st.FirstText.Rotation = 3").find("protected by its author"), std::string::npos);
  EXPECT_NE(Error("st.AddText(0, 'no')").find("protected by its author"), std::string::npos);
  // Neither refused call left a trace: still one block, still at 15 degrees.
  EXPECT_EQ((*StaffAt(0))->textBlockCount, 1);
  EXPECT_EQ(Block(0)->angle, 15);
}

}  // namespace
