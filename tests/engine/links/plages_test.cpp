/*
 * Checks lists of measure ranges kept in a resizable handle, where a range has a row, inclusive
 * first and last measures and a key. The tests build a list, apply an edit such as a deletion, a
 * paste or an overlap resolution, and compare what is left in storage order, since later calls
 * refer to ranges by index. An edit can move, clip, split or remove ranges, which shifts those
 * indexes. The fixture installs a confirmation callback whose answer and call count are globals.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/hooks/RappelsFichiers.h"
#include "engine/links/Liens.h"
#include "engine/links/Plages.h"
#include "engine/playback/EffetsFX.h"
#include "support/ScoreFixture.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

struct P {
  int row, first, last, key;
  bool operator==(const P&) const = default;
};

std::vector<P> Ranges(Handle list) {
  std::vector<P> out;
  for (int32_t i = 0; i < NbPlages(list); ++i) {
    const Plage& p = PlagesDe(list)[i];
    out.push_back({p.row, p.first, p.last, p.key});
  }
  return out;
}

// Index -1 adds at the end, so the ranges keep the order of the braces and a test can name them by
// position.
Handle Liste(std::initializer_list<P> ranges) {
  Handle h = NouvelleListePlages(0);
  EXPECT_NE(h, nullptr);
  for (const P& p : ranges)
    AjoutePlage(h, -1, static_cast<int16_t>(p.row), static_cast<int16_t>(p.first),
                static_cast<int16_t>(p.last), static_cast<int16_t>(p.key));
  return h;
}

int16_t Derniere(Handle h) { return reinterpret_cast<ListePlages*>(*h)->lastMeasure; }

// The callback is a plain function without a context argument, so its count and answer live in
// globals that SetUp resets for each test.
int gQuestionsPlages = 0;
bool gReponse = true;
bool Repond(const char*) {
  ++gQuestionsPlages;
  return gReponse;
}

class Plages : public ScoreFixture {
 protected:
  void SetUp() override {
    MakeScore(12);
    RappelsFichiers r{};
    r.confirmeTexte = Repond;
    InstalleRappelsFichiers(r);
    gQuestionsPlages = 0;
    gReponse = true;
  }
  void TearDown() override {
    // The callbacks outlive the fixture, so an empty set is put back to keep Repond out of later
    // tests.
    InstalleRappelsFichiers(RappelsFichiers{});
    ScoreFixture::TearDown();
  }
};

}  // namespace

TEST_F(Plages, MeasureEditsMoveClipAndRemoveRanges) {
  struct Cas {
    const char* what;
    // Deleting 3..5 clips 2..4 to 2..2, drops 3..5, turns 4..9 into 3..6 and moves 6..8 back to
    // 3..5.
    std::vector<P> before;
    void (*edit)(PartitionHandle, Handle);
    // Inserting two measures before 4 moves 4..6 to 6..8, stretches 2..5 to 2..7 because it spans
    // the point, and leaves 0..3 alone.
    std::vector<P> after;
    int lastMeasure;
  } cas[] = {
      {"delete 3..5",
       {{0, 0, 2, 0}, {0, 2, 4, 1}, {0, 3, 5, 2}, {1, 4, 9, 3}, {2, 6, 8, 4}},
       [](PartitionHandle s, Handle h) { SupprimeIntervallePlages(s, h, 3, 3); },
       {{0, 0, 2, 0}, {0, 2, 2, 1}, {1, 3, 6, 3}, {2, 3, 5, 4}}, 6},
      {"insert 2 before 4",
       {{0, 4, 6, 0}, {1, 2, 5, 1}, {2, 0, 3, 2}},
       [](PartitionHandle s, Handle h) { DecalePlagesMesures(s, h, 4, 2, 0); },
       {{0, 6, 8, 0}, {1, 2, 7, 1}, {2, 0, 3, 2}}, 8},
      {"clear 4..6",
       {{0, 2, 9, 5}, {1, 4, 6, 1}, {2, 4, 8, 2}},
       [](PartitionHandle, Handle h) { EffaceIntervallePlages(h, 4, 6); },
       {{0, 2, 3, 5}, {0, 7, 9, 5}, {2, 7, 8, 2}}, 9},
      {"compact rows",
       {{0, 0, 3, 0}, {1, 4, 7, 1}, {2, 2, 5, 2}},
       [](PartitionHandle, Handle h) { NettoieListePlages(h); },
       {{0, 0, 3, 0}, {0, 4, 7, 1}, {1, 2, 5, 2}}, 7},
      {"copy 3..6",
       {{0, 0, 2, 0}, {0, 1, 4, 1}, {1, 5, 9, 2}, {2, 7, 9, 3}},
       [](PartitionHandle, Handle h) {
         // The copy has to be taken before h is emptied. Its ranges are clipped but keep their
         // measure numbers: 1..4 comes back as 3..4 and 5..9 as 5..6.
         Handle c = CopiePlagesEntre(h, 3, 6);
         VidePlages(h);
         for (int32_t i = 0; i < NbPlages(c); ++i) {
           const Plage p = PlagesDe(c)[i];
           AjoutePlage(h, -1, p.row, p.first, p.last, p.key);
         }
         SupprimePlagesVides(h);
         LibereListePlages(&c);
       },
       {{0, 3, 4, 1}, {1, 5, 6, 2}}, 6},
      {"owner deletes item 2",
       {{0, 0, 1, 2}, {0, 2, 3, 3}, {1, 0, 5, 4}, {2, 1, 1, 1}},
       [](PartitionHandle, Handle h) { SupprimeReferencePlages(h, 2); },
       {{0, 2, 3, 2}, {1, 0, 5, 3}, {2, 1, 1, 1}}, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.what);
    Handle h = NouvelleListePlages(0);
    for (const P& p : c.before)
      AjoutePlage(h, -1, static_cast<int16_t>(p.row), static_cast<int16_t>(p.first),
                  static_cast<int16_t>(p.last), static_cast<int16_t>(p.key));
    c.edit(score, h);
    // When rows are compacted, 4..7 fits after 0..3 in row 0, while 2..5 overlaps both and takes
    // row 1. When item 2 is deleted, its range goes, keys 3 and 4 become 2 and 3, and key 1 stays.
    EXPECT_EQ(Ranges(h), c.after);
    // A lastMeasure of 0 in the table means that the value is not checked.
    if (c.lastMeasure) {
      EXPECT_EQ(Derniere(h), c.lastMeasure);
    }
    // The block must be exactly the header plus one Plage per remaining range, so removals have to
    // shrink it.
    EXPECT_EQ(IxelGetHandleSize(h), static_cast<int32_t>(sizeof(ListePlages) + c.after.size() * sizeof(Plage)));
    LibereListePlages(&h);
    EXPECT_EQ(h, nullptr);
  }
}

TEST_F(Plages, SplitPieceKeepsEveryField) {
  Handle h = Liste({{3, 2, 9, 5}});
  Plage& p = PlagesDe(h)[0];
  p.patternOffset = 2;
  p.textColour = 7;
  p.fillColour = 9;
  EffaceIntervallePlages(h, 4, 6);
  ASSERT_EQ(NbPlages(h), 2);
  // The list is read through the handle again, as adding the piece 7..9 may have moved the block.
  const Plage& q = PlagesDe(h)[1];
  EXPECT_EQ((P{q.row, q.first, q.last, q.key}), (P{3, 7, 9, 5}));
  EXPECT_EQ(q.patternOffset, 2);
  EXPECT_EQ(q.textColour, 7);
  EXPECT_EQ(q.fillColour, 9);
  LibereListePlages(&h);
}

TEST_F(Plages, EffectObjectTimesFollowDeletedMeasures) {
  Handle h = Liste({});
  const int32_t m = 161280;
  ListePlages* l = reinterpret_cast<ListePlages*>(*h);
  l->effects = IxelNewHandleClear(3 * sizeof(ObjetFX), FourCC("TFx1"));
  l->effectCount = 3;
  ObjetFX* fx = reinterpret_cast<ObjetFX*>(*l->effects);
  fx[0].AreaLeft = m, fx[0].AreaRight = m + 1;              // before the deleted span
  fx[1].AreaLeft = 3 * m + 5, fx[1].AreaRight = 4 * m;      // inside: to its start
  fx[2].AreaLeft = 6 * m, fx[2].AreaRight = 7 * m;          // after: moved back by two measures
  // The arguments are a first measure and a count: measures 3 and 4 go, that is the times from 3 *
  // m up to 5 * m.
  SupprimeIntervallePlages(score, h, 3, 2);
  fx = reinterpret_cast<ObjetFX*>(*reinterpret_cast<ListePlages*>(*h)->effects);
  EXPECT_EQ(fx[0].AreaLeft, m);
  EXPECT_EQ(fx[0].AreaRight, m + 1);
  EXPECT_EQ(fx[1].AreaLeft, 3 * m);
  // Both ends fell in the deleted span, so the object shrinks to zero length but keeps its place
  // in the array.
  EXPECT_EQ(fx[1].AreaRight, 3 * m);
  EXPECT_EQ(fx[2].AreaLeft, 4 * m);
  EXPECT_EQ(fx[2].AreaRight, 5 * m);
  Handle copy = DupliquePlages(h);
  // The two lists are freed separately, so the copy needs an effects block of its own.
  EXPECT_NE(reinterpret_cast<ListePlages*>(*copy)->effects, reinterpret_cast<ListePlages*>(*h)->effects);
  LibereListePlages(&copy);
  VidePlages(h);
  EXPECT_EQ(reinterpret_cast<ListePlages*>(*h)->effects, nullptr);
  LibereListePlages(&h);
}

TEST_F(Plages, PrecedenceInARowAndItsConfirmation) {
  // The new range 3..6 (index 3) cuts 0..9 of its row, removes 3..6, leaves row 1 alone.
  Handle h = Liste({{0, 0, 9, 1}, {0, 3, 6, 2}, {1, 0, 9, 3}, {0, 3, 6, 4}});
  reinterpret_cast<ListePlages*>(*h)->selected = 1;
  EXPECT_EQ(ResoutChevauchementsPlage(nullptr, h, 3, false), 1);
  // The first range keeps 0..2 in place and its other piece, 7..9, goes to the end with the same
  // key. The removal of old index 1 moves the new range from 3 to 2 and clears the selection,
  // which pointed at it.
  EXPECT_EQ(Ranges(h), (std::vector<P>{{0, 0, 2, 1}, {1, 0, 9, 3}, {0, 3, 6, 4}, {0, 7, 9, 1}}));
  EXPECT_EQ(reinterpret_cast<ListePlages*>(*h)->selected, -1);
  EXPECT_EQ(gQuestionsPlages, 0);

  // Asked once; a refusal changes nothing.
  AjoutePlage(h, -1, 0, 1, 8, 5);
  gReponse = false;
  const auto before = Ranges(h);
  EXPECT_EQ(ResoutChevauchementsPlage(nullptr, h, 4, true), 0);
  EXPECT_EQ(Ranges(h), before);
  EXPECT_EQ(gQuestionsPlages, 1);
  gReponse = true;
  EXPECT_EQ(ResoutChevauchementsPlage(nullptr, h, 4, true), 1);
  EXPECT_EQ(gQuestionsPlages, 2);
  // The range 1..8 trims 0..2 to 0..0 and 7..9 to 9..9, and swallows 3..6.
  EXPECT_EQ(Ranges(h), (std::vector<P>{{0, 0, 0, 1}, {1, 0, 9, 3}, {0, 9, 9, 1}, {0, 1, 8, 5}}));
  // No overlap: no question.
  AjoutePlage(h, -1, 2, 0, 3, 6);
  // One range was removed and one added, so the newest is at index 4 again; it is alone in row 2.
  EXPECT_EQ(ResoutChevauchementsPlage(nullptr, h, 4, true), 1);
  EXPECT_EQ(gQuestionsPlages, 2);
  LibereListePlages(&h);
}

TEST_F(Plages, PasteMapsKeysAndWins) {
  Handle src = Liste({{0, 0, 5, 0}, {1, 2, 9, 1}, {0, 8, 9, 2}, {2, 3, 4, -1}});
  Handle dst = Liste({{0, 0, 9, 7}});
  auto map = [](void*, int32_t key) { return key == 1 ? -1 : key + 10; };
  // Only measures 3..8 are pasted: 0..5 arrives as 3..5 with key 10, and 8..9 as 8..8 with key 12.
  // The range whose key maps to -1 is dropped, as is the one whose key is already -1. Each pasted
  // range cuts the 0..9 already there.
  InserePlagesDepuis(src, dst, 3, 8, map, nullptr);
  EXPECT_EQ(Ranges(dst), (std::vector<P>{{0, 0, 2, 7}, {0, 3, 5, 10}, {0, 6, 7, 7}, {0, 8, 8, 12}, {0, 9, 9, 7}}));
  LibereListePlages(&src);
  LibereListePlages(&dst);
}

TEST_F(Plages, QueriesAndHeight) {
  Handle h = Liste({});
  ListePlages* l = reinterpret_cast<ListePlages*>(*h);
  l->rowHeight = 14;
  EXPECT_EQ(RecalculeHauteurPlages(h), 1);
  EXPECT_EQ(GetHauteurPlages(h), 16);
  EXPECT_EQ(Derniere(h), 0);
  AjoutePlage(h, -1, 2, 0, 5, 1);
  AjoutePlage(h, -1, 2, 3, 5, 2);
  AjoutePlage(h, -1, 2, 6, 8, 3);
  EXPECT_EQ(RecalculeHauteurPlages(h), 1);
  // Rows count up to the highest one used, even if those below are empty: 3 * 14 + 2 = 44. An
  // empty list still has one row, 14 + 2 = 16.
  EXPECT_EQ(GetHauteurPlages(h), 44);
  EXPECT_EQ(RecalculeHauteurPlages(h), 0);
  // The search wants the latest range ending at or before the given measure. Ranges 0 and 1 both
  // end at 5 and the lower index wins; nothing ends by 4, hence -1.
  EXPECT_EQ(ChercheDernierePlageRangee(h, 2, 5), 0);
  EXPECT_EQ(ChercheDernierePlageRangee(h, 2, 4), -1);
  EXPECT_EQ(ChercheDernierePlageRangee(h, 2, 9), 2);
  EXPECT_TRUE(ListePlagesContientCle(h, 2));
  EXPECT_FALSE(ListePlagesContientCle(h, 4));
  reinterpret_cast<ListePlages*>(*h)->rowMuted[2] = 1;
  EXPECT_FALSE(PlageActivePourElement(h, 2));
  reinterpret_cast<ListePlages*>(*h)->rowMuted[2] = 0;
  EXPECT_TRUE(PlageActivePourElement(h, 2));
  LibereListePlages(&h);
}

TEST_F(Plages, TheScoresListsGiveTheirLastMeasure) {
  EXPECT_EQ(GetDerniereMesurePlages1(score), 0);  // no lists
  EXPECT_EQ(GetDerniereMesurePlages2(score), 0);
  (*score)->rangeList0 = Liste({{0, 2, 6, 0}, {1, 1, 3, 0}});
  (*score)->rangeList1 = Liste({{0, 4, 9, 0}, {0, 12, 11, 0}});
  // The range 12..11 ends before it starts, so it counts as empty and is purged; the second list's
  // last measure is then 9, not 11.
  for (Handle h : {(*score)->rangeList0, (*score)->rangeList1}) SupprimePlagesVides(h);  // as every edit ends
  EXPECT_EQ(GetDerniereMesurePlages1(score), 6);
  EXPECT_EQ(GetDerniereMesurePlages2(score), 9);
  // Passing the field's own address lets the call null it, so the score keeps no pointer to a
  // freed list when the fixture is torn down.
  LibereListePlages(&(*score)->rangeList0);
  LibereListePlages(&(*score)->rangeList1);
}
