// The drag callbacks of text blocks: state, rectangle and the selection they report.
#include "engine/text/RappelsBlocsTexte.h"

#include "engine/layout/Zoom.h"
#include "engine/score/Partition.h"
#include "engine/text/OSTTEXT.h"
#include "support/ScoreFixture.h"

namespace {

class RappelsBlocs : public ScoreFixture {
 protected:
  PorteeHandle staff = nullptr;
  void SetUp() override {
    SetZoomResolution(72);
    MakeScore(4);
    staff = AddStaff();
  }
  void TearDown() override {
    // The blocks are disposed of while the staff is still there, before the base class cleans up.
    DisposeTextBlocks(staff);
    ScoreFixture::TearDown();
  }
  // Returns the selection the callback reports through its parameter. The callback's own return
  // value says whether the block exists, so false there fails the test.
  bool Choisi(int16_t i, int32_t* placement = nullptr) {
    bool choisi = false;
    int32_t p = 0;
    EXPECT_TRUE(EtatSelectionBlocRappel(staff, i, &choisi, &p));
    if (placement) *placement = p;
    return choisi;
  }
};

TEST_F(RappelsBlocs, ALyricBlockWithoutALineIsNotPlacedAndNeverSelected) {
  ASSERT_EQ(AjouteBlocTexte(staff, "la"), 0);
  BlocTexte* b = GetBlocTexte(staff, 0);
  b->type = BlocTexteParoles;
  b->debut = 0;
  b->fin = 40320;
  b->passage = -1;  // maps to no lyric line
  b->selectionne = 1;
  (*score)->viewKind = 1;
  // Starts with unequal sides, so the equal ones checked below show that the callback wrote an
  // empty rectangle.
  LongRect r{1, 2, 3, 4};
  GetRectBlocRappel(staff, 0, &r);
  (*score)->viewKind = 0;
  EXPECT_EQ(r.left, r.right);
  EXPECT_EQ(r.top, r.bottom);
  int32_t placement = 0;
  EXPECT_FALSE(Choisi(0, &placement));
  EXPECT_EQ(placement, 1);
  bool choisi = true;
  // Only block 0 exists, so index 4 is refused through the return value.
  EXPECT_FALSE(EtatSelectionBlocRappel(staff, 4, &choisi, &placement));
}

TEST_F(RappelsBlocs, AFreeTextCountsAsSelectedByItsFlagOrTheInnerRangeSelection) {
  ASSERT_EQ(AjouteBlocTexte(staff, "free"), 0);
  BlocTexte* b = GetBlocTexte(staff, 0);
  b->type = BlocTexteLibre;
  b->debut = 1000;
  b->fin = 2000;
  EXPECT_FALSE(Choisi(0));
  const EtatBlocTexte etat{1, 0};
  SetEtatBlocRappel(staff, 0, &etat);
  EXPECT_TRUE(Choisi(0));
  // The flag is cleared again because it would make every range case below true by itself.
  const EtatBlocTexte aucun{0, 0};
  SetEtatBlocRappel(staff, 0, &aucun);

  PartitionRecord& s = **score;
  s.selectionShown = 1;
  s.firstSelectedStaff = s.lastSelectedStaff = static_cast<int32_t>((*staff)->index);
  struct Cas {
    int32_t debut, fin;
    bool choisi;
  };
  // The block runs from 1000 to 2000. A range takes it when the range's start plus 2 is at most
  // 2000 and its end minus 3 is at least 1000: 1998 and 1003 just pass, 1999 and 1002 just miss.
  const Cas cas[] = {
      {500, 1500, true},
      {1500, 3000, true},
      {1998, 5000, true},
      {1999, 5000, false},  // the block's end falls in the selection's first two ticks
      {0, 1003, true},
      {0, 1002, false},     // its start falls in the selection's last three ticks
      {0, 1, false},        // an insertion point selects nothing
  };
  for (const Cas& c : cas) {
    s.selectionStart = c.debut;
    s.selectionEnd = c.fin;
    EXPECT_EQ(Choisi(0), c.choisi) << c.debut << " " << c.fin;
  }
  s.firstSelectedStaff = s.lastSelectedStaff = 5;
  s.selectionStart = 0;
  s.selectionEnd = 5000;
  EXPECT_FALSE(Choisi(0));  // another staff's selection
}

}  // namespace
