/*
 * Tests lists of rectangles: adding and deleting, access by index, joining, comparing, hit
 * testing, walking with a callback and drawing. Liste appends in the order written, so positions
 * in its argument are the indexes used in the checks. Several functions take a null list as an
 * empty one. Joined lists are new lists, and each test frees the ones it made.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/score/Document.h"
#include "engine/drawing/ListesRectangles.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
// Takes left, top, right, bottom, while Rect stores top, left, bottom, right.
Rect Rct(int16_t l, int16_t t, int16_t r, int16_t b) { return Rect{t, l, b, r}; }

ListeRects Liste(std::initializer_list<Rect> rects) {
  ListeRects l = NouvelleListeRects();
  for (const Rect& r : rects) AjouteRectListe(&r, l);
  return l;
}
}  // namespace

TEST(RectLists, AddDeleteAndAccess) {
  ListeRects l = Liste({Rct(0, 0, 10, 10), Rct(20, 0, 30, 10), Rct(40, 0, 50, 10)});
  ASSERT_EQ(NbRectsListe(l), 3);
  // Index 3 equals the count and is out of range like -1: both deletions are ignored.
  SupprimeRectListe(3, l);
  SupprimeRectListe(-1, l);
  EXPECT_EQ(NbRectsListe(l), 3);
  SupprimeRectListe(1, l);
  ASSERT_EQ(NbRectsListe(l), 2);
  EXPECT_EQ(GetRectListe(l, 0)->left, 0);
  // Deleting the middle entry moves the last one down from index 2 to 1.
  EXPECT_EQ(GetRectListe(l, 1)->left, 40);
  EXPECT_EQ(GetRectListe(l, 2), nullptr);
  EXPECT_EQ(GetDernierRectListe(l)->left, 40);
  LibereListeRects(l);

  ListeRects vide = NouvelleListeRects();
  EXPECT_EQ(GetPremierRectListe(vide), nullptr);
  EXPECT_EQ(GetDernierRectListe(vide), nullptr);
  EXPECT_EQ(NbRectsListe(nullptr), 0);
  Rect seul = Rct(1, 2, 3, 4);
  ListeRects un = NouvelleListeRectsAvec(&seul);
  EXPECT_EQ(GetPremierRectListe(un), GetDernierRectListe(un));
  LibereListeRects(vide);
  LibereListeRects(un);
}

TEST(RectLists, ConcatenateAndCompare) {
  ListeRects a = Liste({Rct(0, 0, 10, 10), Rct(5, 5, 8, 8)});
  ListeRects b = Liste({Rct(1, 1, 2, 2)});
  ListeRects copie = ConcateneListesRects(a, nullptr);
  EXPECT_TRUE(EgaliteListesRects(copie, a));
  ListeRects ab = ConcateneListesRects(a, b);
  ASSERT_EQ(NbRectsListe(ab), 3);
  EXPECT_EQ(GetRectListe(ab, 2)->left, 1);
  EXPECT_FALSE(EgaliteListesRects(ab, a));
  // Changing the copy must not reach a: the joined list holds rectangles of its own.
  GetRectListe(copie, 1)->right = 9;
  EXPECT_FALSE(EgaliteListesRects(copie, a));
  ListeRects vide = NouvelleListeRects();
  EXPECT_TRUE(EgaliteListesRects(vide, nullptr));
  for (ListeRects l : {a, b, copie, ab, vide}) LibereListeRects(l);
}

TEST(RectLists, PointHitReportsLowerIndex) {
  ListeRects l = Liste({Rct(0, 0, 10, 10), Rct(5, 5, 20, 20), Rct(0, 0, 30, 30)});
  int16_t index = -1;
  // (7, 7) lies in all three rectangles and (15, 15) in the last two; the lowest index wins.
  EXPECT_TRUE(PointDansListeRects(Point{7, 7}, l, &index));
  EXPECT_EQ(index, 0);
  EXPECT_TRUE(PointDansListeRects(Point{15, 15}, l, &index));
  EXPECT_EQ(index, 1);
  EXPECT_TRUE(PointDansListeRects(Point{25, 25}, l, nullptr));
  index = -1;
  // The right and bottom edges are outside, so 30 misses the rectangle ending at 30. On a miss the
  // index is left as it was.
  EXPECT_FALSE(PointDansListeRects(Point{30, 30}, l, &index));
  EXPECT_EQ(index, -1);
  LibereListeRects(l);
}

TEST(RectLists, WalkStopsAtFirstFalseAndSeesShrinking) {
  ListeRects l = Liste({Rct(0, 0, 1, 1), Rct(1, 0, 2, 1), Rct(2, 0, 3, 1)});
  struct Etat {
    ListeRects liste;
    int appels;
    int nuls;
  } etat{l, 0, 0};
  // Empties the list during the walk. The first call removes two of three entries, the second the
  // last one. The walk still makes the three calls of the original count and passes null for
  // indexes that no longer exist, hence two nulls.
  auto supprimeTout = [](Rect* r, void* u) {
    Etat* e = static_cast<Etat*>(u);
    e->appels++;
    if (r == nullptr) e->nuls++;
    SupprimeRectListe(0, e->liste);
    SupprimeRectListe(0, e->liste);
    return true;
  };
  EXPECT_TRUE(ParcourtListeRects(l, supprimeTout, &etat));
  EXPECT_EQ(etat.appels, 3);
  EXPECT_EQ(etat.nuls, 2);

  ListeRects m = Liste({Rct(0, 0, 1, 1), Rct(1, 0, 2, 1), Rct(2, 0, 3, 1)});
  int appels = 0;
  // True for the first rectangle, whose left is 0, and false for the second, so the third is never
  // visited.
  auto arreteAuDeuxieme = [](Rect* r, void* u) {
    ++*static_cast<int*>(u);
    return r->left == 0;
  };
  EXPECT_FALSE(ParcourtListeRects(m, arreteAuDeuxieme, &appels));
  EXPECT_EQ(appels, 2);
  // A null list counts as walked to the end, without a call.
  EXPECT_TRUE(ParcourtListeRects(nullptr, arreteAuDeuxieme, &appels));
  LibereListeRects(l);
  LibereListeRects(m);
}

TEST(RectLists, FrameAndInvalidateEveryRectangle) {
  ListeRects l = Liste({Rct(1, 2, 3, 4), Rct(5, 6, 7, 8)});
  IxelDrawLogClear();
  EncadreListeRects(l);
  // The log writes left, top, right, bottom, the same order as Rct.
  EXPECT_EQ(std::string(IxelDrawLogText()), "FrameRect 1 2 3 4\nFrameRect 5 6 7 8\n");
  DocumentPartition doc{};
  IxelDrawLogClear();
  InvalideListeRects(&doc, l);
  EXPECT_EQ(std::string(IxelDrawLogText()), "InvalideRect 1 2 3 4\nInvalideRect 5 6 7 8\n");
  LibereListeRects(l);
}
