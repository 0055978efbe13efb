// The text-block table helpers: appending, replacing a text, copying, ordering and ranges.
#include <cstring>
#include <string>

#include "engine/text/OSTTEXT.h"
#include "support/ScoreFixture.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

class BlocsTexte : public ScoreFixture {
 protected:
  PorteeHandle staff = nullptr;
  void SetUp() override {
    MakeScore(4);
    staff = AddStaff();
  }
  void TearDown() override {
    DisposeTextBlocks(staff);
    ScoreFixture::TearDown();
  }
  std::string Texte(int16_t i) { return GetBlocTexte(staff, i)->texte ? *GetBlocTexte(staff, i)->texte : ""; }
  void Place(int16_t i, int32_t debut, int32_t fin, int32_t haut, int32_t bas) {
    BlocTexte* b = GetBlocTexte(staff, i);
    b->debut = debut;
    b->fin = fin;
    b->haut = haut;
    b->bas = bas;
  }
};

TEST_F(BlocsTexte, AppendingCreatesTheTableAndCopiesFollowTheirOwnTexts) {
  ASSERT_EQ((*staff)->textBlocks, nullptr);
  EXPECT_EQ(AjouteBlocTexte(staff, "one"), 0);
  EXPECT_EQ(AjouteBlocTexte(staff, "two"), 1);
  EXPECT_EQ(NbBlocsTexte(staff), 2);
  EXPECT_EQ(GetBlocTexte(staff, 1)->vue, -2);
  SetTexteBloc(staff, 1, "deux");
  EXPECT_EQ(Texte(1), "deux");
  SetTexteBloc(staff, 5, "none");  // a bad index changes nothing

  Handle copie = DupliqueBlocsTexte(staff);
  ASSERT_NE(copie, nullptr);
  BlocTexte* c = reinterpret_cast<BlocTexte*>(*copie);
  ASSERT_NE(c[1].texte, GetBlocTexte(staff, 1)->texte);
  SetTexteBloc(staff, 1, "changed");
  EXPECT_STREQ(*c[1].texte, "deux");
  for (int i = 0; i < 2; ++i) IxelDisposeHandle(c[i].texte);
  IxelDisposeHandle(copie);
  EXPECT_EQ(NbBlocsTexte(nullptr), 0);
}

TEST_F(BlocsTexte, OrderIsStartThenTopThenBottomThenPlace) {
  for (int i = 0; i < 4; ++i) AjouteBlocTexte(staff, "t");
  Place(0, 100, 200, 10, 50);
  Place(1, 100, 200, 5, 60);  // smaller top first, whatever the bottoms
  Place(2, 100, 200, 5, 40);
  Place(3, 50, 400, 90, 95);
  EXPECT_LT(CompareBlocsTexte(staff, 1, 0), 0);
  EXPECT_GT(CompareBlocsTexte(staff, 0, 1), 0);
  EXPECT_LT(CompareBlocsTexte(staff, 2, 1), 0);  // equal tops: the larger bottom after
  EXPECT_LT(CompareBlocsTexte(staff, 3, 0), 0);
  Place(2, 100, 200, 5, 60);
  EXPECT_LT(CompareBlocsTexte(staff, 1, 2), 0);  // equal: table order
  EXPECT_GT(CompareBlocsTexte(staff, 2, 1), 0);
}

TEST_F(BlocsTexte, ABlockMeetsARangeByItsEndsOrBySpanningItsStart) {
  AjouteBlocTexte(staff, "t");
  Place(0, 1000, 2000, 0, 10);
  struct Cas {
    int32_t from, to;
    bool dans;
  };
  const Cas cas[] = {
      {500, 1000, true},    // the start lies in it
      {2000, 3000, true},   // the end lies in it
      {1200, 1800, true},   // the block spans its start
      {1200, 1200, false},  // an empty range inside it is not spanned
      {2001, 3000, false},
      {0, 999, false},
  };
  for (const Cas& c : cas) EXPECT_EQ(BlocTexteDansPlage(staff, 0, c.from, c.to), c.dans) << c.from << " " << c.to;
  EXPECT_FALSE(BlocTexteDansPlage(staff, 3, 0, 5000));
}

}  // namespace
