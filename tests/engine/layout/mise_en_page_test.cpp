/*
 * Lays out generated scores on paper and checks the pages, systems, staff lines and measure tables
 * that result. Most tests follow one path: Genere builds a score, the test changes the page setup
 * or some measures, Dispose runs the layout, and Systemes and Invariants read the page list back.
 * Others lay out again from an edited measure and compare the result with a whole layout. The
 * fixture's document, score and page setup are shared by these helpers, so a setting changed in a
 * test holds for its later layouts until it is set again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/editing/ActionsMesure.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MetriquesLocalesPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/PageLayout.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/MargesPage.h"
#include "engine/score/Document.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/utils/EngineUtils.h"
#include "support/ModelObservers.h"
#include "support/PartitionsGenerees.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using testsupport::Generation;

// A4 at 72 dpi.
constexpr InfoPapier kA4{0, 72, 72, Rect{0, 0, 842, 595}};

// A system item with the index of its page. The item pointer leads into the page's own item block,
// so read it before the next layout, or copy what must outlast that layout.
struct Systeme {
  int page;
  const ItemMiseEnPage* item;
};

// The document here points at the score but does not own it: Libere releases the score and clears
// both pointers.
class MiseEnPage : public ::testing::Test {
 protected:
  DocumentPartition doc{};
  PartitionHandle score = nullptr;
  PageSetup ps{};

  void SetUp() override {
    InitReglagesPage(&ps, 0);
    ps.Scale = 1.0f;
    ps.InfosOnFirstPage = 0;
  }
  void TearDown() override { Libere(); }

  // The pages go first because their list is reached through the score. Clearing the pointer lets
  // TearDown, or another Genere, call this again without harm.
  void Libere() {
    if (score == nullptr) return;
    LibereMiseEnPage(score);
    LiberePartition(score);
    score = nullptr;
    doc.currentScore = nullptr;
  }
  void Genere(const Generation& g) {
    Libere();
    score = testsupport::GenerePartition(g);
    ASSERT_NE(score, nullptr);
    doc.currentScore = score;
  }
  // View 0 holds the score's own measures, where the tests make their edits; view 3 holds the
  // layout's, where they read results. The reference points into a handle's block, so fetch it
  // again after a layout.
  MesureRecord& Table(int32_t view, int32_t m) {
    return reinterpret_cast<MesureRecord*>(*(*score)->measureTables[view])[m];
  }
  // Runs the whole layout. The paper is first converted for the current setup's scale, and since
  // it is taken by value the caller's paper, or kA4, keeps its size. Set ps.Scale before calling.
  int32_t Dispose(InfoPapier paper = kA4) {
    Rect papier{};
    GetRectPapierEchelle(&ps, &paper, &papier);
    paper.paper = papier;
    return CalculeMiseEnPage(&doc, &ps, &paper);
  }
  int32_t Pages() { return NbEntreesTablePages(score); }
  std::vector<Systeme> Systemes() {
    std::vector<Systeme> v;
    for (int32_t p = 0; p < Pages(); ++p)
      for (int32_t i = 0; i < NbItemsPage(score, p); ++i)
        if (GetItemPage(score, p, i)->kind == ItemSysteme) v.push_back({p, GetItemPage(score, p, i)});
    return v;
  }
  // The entry stores left, right, top, bottom, while a Rect is top, left, bottom, right, hence the
  // order of the indexes.
  Rect Imprimable(int32_t p) {
    const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, p);
    return Rect{static_cast<int16_t>(e->printable[2]), static_cast<int16_t>(e->printable[0]),
                static_cast<int16_t>(e->printable[3]), static_cast<int16_t>(e->printable[1])};
  }
  // Appends one action on a measure counted from 0. Resizing can move the block, so the record is
  // written through the handle only afterwards, and the count must grow with it.
  void AjouteAction(int16_t bar) {
    Handle& h = (*score)->barActions;
    const int32_t n = (*score)->barActionCount;
    if (h == nullptr) h = IxelNewHandle(0, FourCC("T098"));
    IxelSetHandleSize(h, (n + 1) * static_cast<int32_t>(sizeof(ActionMesure)));
    ActionMesure a{};
    a.Bar = bar;
    reinterpret_cast<ActionMesure*>(*h)[n] = a;
    (*score)->barActionCount = static_cast<int16_t>(n + 1);
  }

  // What every layout keeps: each laid-out measure in one system, in order; x starts
  // non-decreasing inside a system; systems inside the printable area unless one staff alone
  // is taller than the page.
  void Invariants() {
    SCOPED_TRACE(::testing::Message() << "pages " << Pages());
    // The layout itself writes firstMeasure and endMeasure into the setup, so this must be called
    // after Dispose. Each system has to start where the one before ended, which rules out both
    // gaps and repeats.
    int32_t attendu = ps.firstMeasure;
    const ItemMiseEnPage* avant = nullptr;
    for (const Systeme& s : Systemes()) {
      // The parts of a system cut across pages share its measures.
      const bool suite = avant != nullptr && avant->firstMeasure == s.item->firstMeasure &&
                         avant->endMeasure == s.item->endMeasure && !s.item->firstSystem;
      avant = s.item;
      if (!suite) {
        ASSERT_EQ(s.item->firstMeasure, attendu);
      }
      ASSERT_GT(s.item->endMeasure, s.item->firstMeasure);
      attendu = s.item->endMeasure;
      for (int32_t m = s.item->firstMeasure + 1; m < s.item->endMeasure; ++m)
        EXPECT_LE(Table(3, m - 1).xDebut, Table(3, m).xDebut) << m;
      const Rect z = Imprimable(s.page);
      EXPECT_GE(s.item->frame.left, z.left);
      EXPECT_LE(s.item->frame.right, z.right);
      EXPECT_GE(s.item->frame.top, z.top);
      // The bottom edge is checked only when the tallest staff line is lower than the printable
      // area; a staff at least that tall cannot fit on any page.
      int32_t plusHaute = 0;
      for (int32_t l = 0; l < NbLignesItem(s.item); ++l) {
        const LignePorteeMiseEnPage* ligne = GetLigneItem(s.item, l);
        plusHaute = std::max(plusHaute, ligne->area.bottom - ligne->area.top);
      }
      if (plusHaute < z.bottom - z.top) {
        EXPECT_LE(s.item->frame.bottom, z.bottom) << "page " << s.page;
      }
    }
    // This holds for an empty range too: there are no systems, and the start equals the end.
    EXPECT_EQ(attendu, ps.endMeasure);
  }
};

TEST_F(MiseEnPage, GeneratedScoresKeepTheInvariantsAndPagesDoNotGrowAsTheScaleFalls) {
  const Generation cas[] = {
      {1, 40, 4, 0, 1, {}}, {6, 64, 8, 30, 7, {}}, {12, 30, 16, 50, 3, {}}, {3, 200, 2, 10, 11, {}}};
  for (const Generation& g : cas) {
    SCOPED_TRACE(::testing::Message() << g.staves << " staves, " << g.measures << " measures");
    Genere(g);
    // The starting value is larger than any page count met here, so the first scale sets no real
    // limit.
    int32_t avant = 1 << 30;
    for (float echelle : {1.2f, 1.0f, 0.8f, 0.6f, 0.4f}) {
      SCOPED_TRACE(echelle);
      for (uint8_t vides : {0, 1}) {
        // The setup is rebuilt on each pass, so nothing the previous layout wrote into it carries
        // over.
        InitReglagesPage(&ps, 0);
        ps.InfosOnFirstPage = 0;
        ps.Scale = echelle;
        ps.RemoveEmptyStaves = vides;
        ps.multiRest = vides ? MultiRestBar : 0;
        EXPECT_EQ(Dispose(), MiseEnPageFaite);
        Invariants();
        // Page counts are compared only between layouts without removed staves and grouped rests,
        // so that the scale is the one thing that differs.
        if (!vides) {
          EXPECT_LE(Pages(), avant);
          avant = Pages();
        }
      }
    }
  }
}

// With the "don't cut systems" setting (a new document's) a system that no longer fits goes
// whole to the next page; without it the rest of its staves continue there.
TEST_F(MiseEnPage, SystemsStayWholeAcrossPagesUnlessCuttingIsAllowed) {
  // Counts the cut systems over every scale and staff count. A single setting may happen to have
  // no page end inside a system, so only the total is required to be above zero.
  int coupesPermises = 0;
  for (const int staves : {2, 5}) {
    Genere({staves, 60, 4, 0, 9, {}});
    for (const float echelle : {1.0f, 0.7f, 1.3f}) {
      for (const uint8_t entier : {1, 0}) {
        SCOPED_TRACE(::testing::Message() << staves << " staves, scale " << echelle << (entier ? ", whole" : ", cut"));
        ps.Scale = echelle;
        ps.DontCutStaffGroup = entier;
        ASSERT_EQ(Dispose(), MiseEnPageFaite);
        ASSERT_GT(Pages(), 2);
        int coupes = 0;
        for (const Systeme& s : Systemes()) {
          // A part of a cut system carries only some of the staves, so its line count gives it
          // away.
          if (NbLignesItem(s.item) != staves) ++coupes;
          const Rect z = Imprimable(s.page);
          EXPECT_LE(s.item->frame.bottom, z.bottom) << "page " << s.page + 1 << ", bar " << s.item->firstMeasure + 1;
        }
        if (entier) {
          EXPECT_EQ(coupes, 0);
        } else {
          coupesPermises += coupes;
        }
      }
    }
  }
  EXPECT_GT(coupesPermises, 0) << "no page end fell inside a system";
}

// Each document's pages point at its own page setup: paginating another document leaves them.
TEST_F(MiseEnPage, EachDocumentsPagesKeepTheirOwnSetup) {
  Genere(Generation{});
  DocumentPartition autre{};
  PartitionHandle autreScore = testsupport::GenerePartition(Generation{});
  ASSERT_NE(autreScore, nullptr);
  autre.currentScore = autreScore;
  // This entry point uses the pagination kept in the document instead of the fixture's ps, and the
  // page entries point at it.
  CalculeMiseEnPageDocument(&doc);
  CalculeMiseEnPageDocument(&autre);
  ASSERT_GT(Pages(), 0);
  ASSERT_GT(NbEntreesTablePages(autreScore), 0);
  EXPECT_EQ(GetEntreeMiseEnPage(score, 0)->pageSetup, &doc.pagination);
  EXPECT_EQ(GetEntreeMiseEnPage(autreScore, 0)->pageSetup, &autre.pagination);
  // The fixture knows nothing of the second score, so the test releases it, again pages first.
  LibereMiseEnPage(autreScore);
  LiberePartition(autreScore);
}

TEST_F(MiseEnPage, MeasureRangeIsClampedAtBothEnds) {
  Genere({2, 12, 4, 0, 1, {}});
  struct Cas {
    int16_t first, last;
    int16_t debut, fin;
  };
  // FirstBar and LastBar count from 1 and include the last; the results count from 0 and stop
  // before the end, so 3 to 6 becomes 2 to 6. A reversed range such as 4 to 2 is empty at 3. The
  // lowest 16-bit value must not wrap round when 1 is taken from it.
  for (const Cas& c : {Cas{1, 9999, 0, 12}, Cas{-5, 32000, 0, 12}, Cas{4, 2, 3, 3}, Cas{32000, 40, 12, 12},
                       Cas{3, 6, 2, 6}, Cas{-32768, -32768, 0, 0}}) {
    ps.FirstBar = c.first;
    ps.LastBar = c.last;
    EXPECT_EQ(Dispose(), MiseEnPageFaite);
    EXPECT_EQ(ps.firstMeasure, c.debut) << c.first << " " << c.last;
    EXPECT_EQ(ps.endMeasure, c.fin) << c.first << " " << c.last;
    if (c.debut == c.fin) {
      EXPECT_TRUE(Systemes().empty());
    }
    Invariants();
    // Measures outside the range stay in the layout's table, marked invisible.
    for (int32_t m = 0; m < 12; ++m)
      if (m < c.debut || m >= c.fin) {
        EXPECT_EQ(Table(3, m).invisible, 1) << m;
      }
  }
}

TEST_F(MiseEnPage, AnOverWideMeasureStandsAloneSqueezed) {
  Genere({1, 8, 4, 0, 1, {}});
  // Only the score's table is edited. The layout's own entry is the one read below, and its scale
  // must come out lower, though not under 3000.
  Table(0, 3).Scale = 30000;
  ASSERT_EQ(Dispose(), MiseEnPageFaite);
  const auto s = Systemes();
  const auto seul = std::find_if(s.begin(), s.end(), [](const Systeme& x) { return x.item->firstMeasure == 3; });
  ASSERT_NE(seul, s.end());
  EXPECT_EQ(seul->item->endMeasure, 4);
  EXPECT_GE(Table(3, 3).Scale, 3000);
  EXPECT_LT(Table(3, 3).Scale, 30000);
  Invariants();
}

TEST_F(MiseEnPage, JustifiedSystemsFillTheWidthButTheLast) {
  Genere({2, 60, 8, 0, 5, {}});
  ps.JustifyBars = 1;
  ASSERT_EQ(Dispose(), MiseEnPageFaite);
  const auto s = Systemes();
  ASSERT_GT(s.size(), 3u);
  // A filled system ends one unit before the printable right edge. The loop stops before the last
  // system, which keeps its natural width until JustifyLastSystem is set.
  for (size_t i = 0; i + 1 < s.size(); ++i) EXPECT_EQ(s[i].item->frame.right, Imprimable(s[i].page).right - 1) << i;
  EXPECT_LT(s.back().item->frame.right, Imprimable(s.back().page).right - 1);
  // The first system starts further in by its own indent, so its left edge is the printable left
  // plus that indent.
  EXPECT_EQ(s.front().item->frame.left, Imprimable(s.front().page).left + RetraitPremierSysteme(&ps, true));
  ps.JustifyLastSystem = 1;
  ASSERT_EQ(Dispose(), MiseEnPageFaite);
  EXPECT_EQ(Systemes().back().item->frame.right, Imprimable(Systemes().back().page).right - 1);
}

TEST_F(MiseEnPage, MultiRestRunsAreGroupedAndSplitBeforeABarAction) {
  Genere({2, 9, 4, 0, 1, std::vector<bool>(9, true)});
  ps.multiRest = MultiRestBar;
  ps.NumberOfMultiRestBar = 1;
  ASSERT_EQ(Dispose(), MiseEnPageFaite);
  std::vector<int32_t> etats;
  for (int32_t m = 0; m < 9; ++m) etats.push_back(Table(3, m).invisible);
  // In the layout's table 2 marks the measure that stands for a group of rests and 1 the measures
  // hidden behind it. Nine empty measures make one group.
  EXPECT_EQ(etats, (std::vector<int32_t>{2, 1, 1, 1, 1, 1, 1, 1, 1}));
  AjouteAction(4);
  ASSERT_EQ(Dispose(), MiseEnPageFaite);
  etats.clear();
  for (int32_t m = 0; m < 9; ++m) etats.push_back(Table(3, m).invisible);
  // The action on measure 4 must stay visible, so the run splits into measures 0 to 3 and 4 to 8,
  // each with its own head.
  EXPECT_EQ(etats, (std::vector<int32_t>{2, 1, 1, 1, 2, 1, 1, 1, 1}));
  Invariants();
}

TEST_F(MiseEnPage, AllocationFailuresAreReportedAndAFailedFlagsArraySkipsGrouping) {
  Genere({2, 9, 4, 0, 1, std::vector<bool>(9, true)});
  ps.multiRest = MultiRestBar;
  bool echec = false, sansGroupes = false;
  // Moves the failure one allocation further on each turn. The same score is laid out every time,
  // so a failed layout must leave it fit for the next one.
  for (int32_t n = 1; n < 60; ++n) {
    // Two attempts: an allocation is tried again once memory is compacted.
    SetAllocationFailure(n, 2);
    const int32_t r = Dispose();
    // Failures are switched off before the checks, so that nothing the checks allocate is hit.
    SetAllocationFailure(0);
    if (r == MiseEnPageEchec) echec = true;
    // Here the layout is done but without grouped rests: every measure must be shown, with no
    // half-made group left behind.
    if (r == (MiseEnPageFaite | MiseEnPageSansSilencesGroupes)) {
      sansGroupes = true;
      for (int32_t m = 0; m < 9; ++m) EXPECT_EQ(Table(3, m).invisible, 0) << n << " " << m;
      EXPECT_FALSE(Systemes().empty()) << n;
    }
    if (r == MiseEnPageFaite) {
      EXPECT_EQ(Table(3, 0).invisible, 2) << n;
    }
  }
  // Both outcomes must have been met at least once, otherwise the checks in the loop would have
  // proved nothing.
  EXPECT_TRUE(echec);
  EXPECT_TRUE(sansGroupes);
}

TEST_F(MiseEnPage, ReservedPagesStayEmptyAndWithoutBands) {
  Genere({2, 10, 4, 0, 1, {}});
  ps.ReservedPages = 3;
  ASSERT_EQ(Dispose(), MiseEnPageFaite);
  ASSERT_GE(Pages(), 4);
  for (int32_t p = 0; p < 3; ++p) EXPECT_EQ(NbItemsPage(score, p), 0) << p;
  // Pages count from 0, so three reserved pages put the first system on page 3, which does get its
  // header and footer bands.
  EXPECT_EQ(Systemes().front().page, 3);
  EXPECT_NE(TrouveItemEntreeMiseEnPage(score, 3, ItemBandeHaut), nullptr);
  EXPECT_NE(TrouveItemEntreeMiseEnPage(score, 3, ItemBandeBas), nullptr);
}

TEST_F(MiseEnPage, VerticalJustificationSpreadsSystemsAndNeverMovesThemUp) {
  Genere({1, 2, 4, 0, 1, {}});
  ps.JustifyGroup = 0;
  ASSERT_EQ(Dispose(), MiseEnPageFaite);
  ASSERT_EQ(Systemes().size(), 1u);
  const Rect avant = Systemes()[0].item->frame;
  ps.JustifyGroup = 1;
  ASSERT_EQ(Dispose(), MiseEnPageFaite);
  const Rect apres = Systemes()[0].item->frame;
  // A lone system is moved down by half the free height, leaving equal room above and below. With
  // the area's bottom at 800 and a system 60 high at 100, that would be (800 - 100 - 60) / 2 =
  // 320.
  EXPECT_EQ(apres.top - avant.top, (Imprimable(0).bottom - avant.top - (avant.bottom - avant.top)) / 2);

  // A staff taller than the page: the gap would be negative and stays 0.
  (*(*score)->staves[0])->staffHeight = 2000;
  // The unjustified top is measured again, because the taller staff is a new starting point for
  // the comparison.
  ps.JustifyGroup = 0;
  ASSERT_EQ(Dispose(), MiseEnPageFaite);
  const int16_t haut = Systemes()[0].item->frame.top;
  ps.JustifyGroup = 1;
  ASSERT_EQ(Dispose(), MiseEnPageFaite);
  EXPECT_EQ(Systemes()[0].item->frame.top, haut);
}

TEST_F(MiseEnPage, EmptySystemsGoUnlessTheyHoldAJump) {
  std::vector<bool> vides(8, false);
  for (int m = 4; m < 8; ++m) vides[m] = true;
  Genere({2, 8, 4, 0, 1, vides});
  // With breaks after measures 3 and 5, the empty measures 4 to 7 form two systems, 4 to 5 and 6
  // to 7. Both are dropped, so the last system left ends at measure 4.
  Table(0, 3).IsEndOfLine = 1;
  Table(0, 5).IsEndOfLine = 1;
  ps.RemoveEmptyStaves = 1;
  ps.RemoveEmptyGroups = 1;
  ASSERT_EQ(Dispose(), MiseEnPageFaite);
  const size_t pleins = Systemes().size();
  EXPECT_EQ(Systemes().back().item->endMeasure, 4);
  // The action on measure 5 brings back the system of measures 4 and 5, cut down to its first
  // staff. The system of measures 6 and 7 stays out.
  AjouteAction(5);
  ASSERT_EQ(Dispose(), MiseEnPageFaite);
  ASSERT_EQ(Systemes().size(), pleins + 1);
  const ItemMiseEnPage* saut = Systemes().back().item;
  EXPECT_EQ(saut->firstMeasure, 4);
  ASSERT_EQ(NbLignesItem(saut), 1);
  EXPECT_EQ(GetLigneItem(saut, 0)->staff, 0);
  ps.RemoveEmptyGroups = 0;
  ASSERT_EQ(Dispose(), MiseEnPageFaite);
  // With empty systems kept, the one without an action returns as well, so there is more than one
  // system beyond the filled ones.
  EXPECT_GT(Systemes().size(), pleins + 1);
}

TEST_F(MiseEnPage, APageBreakOnTheLastMeasureLeavesAnEmptyPageWithBands) {
  Genere({2, 6, 4, 0, 1, {}});
  ASSERT_EQ(Dispose(), MiseEnPageFaite);
  const int32_t pages = Pages();
  // The break is set on the score's measure, and the page after it has no music left to hold: it
  // gets only its two bands, header first.
  Table(0, 5).IsEndOfPage = 1;
  ASSERT_EQ(Dispose(), MiseEnPageFaite);
  ASSERT_EQ(Pages(), pages + 1);
  ASSERT_EQ(NbItemsPage(score, pages), 2);
  EXPECT_EQ(GetItemPage(score, pages, 0)->kind, ItemBandeHaut);
  EXPECT_EQ(GetItemPage(score, pages, 1)->kind, ItemBandeBas);
}

// AddChordGrid appends one page after the music, laid out with the chord-grid setup at the main
// setup's scale: a chord-grid item over its printable area, then its header and footer bands. A
// relayout after an edit keeps that one page.
TEST_F(MiseEnPage, TheChordGridPageComesAfterTheMusicWithItsOwnSetup) {
  Genere({3, 60, 4, 0, 5, {}});
  ps.Scale = 0.8f;
  ASSERT_EQ(Dispose(), MiseEnPageFaite);
  const int32_t musique = Pages();
  for (int32_t p = 0; p < musique; ++p) EXPECT_EQ(TrouveItemEntreeMiseEnPage(score, p, ItemGrilleAccords), nullptr);
  ps.AddChordGrid = 1;
  ASSERT_EQ(Dispose(), MiseEnPageFaite);
  ASSERT_EQ(Pages(), musique + 1);
  Invariants();
  // Checks the last page and is called twice, after the whole layout and after the partial one, so
  // it works out the page index each time.
  auto verifie = [&] {
    const int32_t g = Pages() - 1;
    const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, g);
    EXPECT_EQ(e->pageSetup, &doc.paginationGrille);
    EXPECT_EQ(doc.paginationGrille.kind, 3u);
    EXPECT_FLOAT_EQ(doc.paginationGrille.Scale, 0.8f);
    // No system lies on this page, which the entry marks with -1.
    EXPECT_EQ(e->firstSystem, -1);
    ASSERT_EQ(NbItemsPage(score, g), 3);
    const ItemMiseEnPage* it = GetItemPage(score, g, 0);
    EXPECT_EQ(it->kind, ItemGrilleAccords);
    const Rect zone = Imprimable(g);
    EXPECT_EQ(it->frame.top, zone.top);
    EXPECT_EQ(it->frame.left, zone.left);
    EXPECT_EQ(it->frame.bottom, zone.bottom);
    EXPECT_EQ(it->frame.right, zone.right);
    // Guards the comparison above: two empty rectangles would be equal too.
    EXPECT_GT(zone.bottom - zone.top, 100);
    EXPECT_EQ(GetItemPage(score, g, 1)->kind, ItemBandeHaut);
    EXPECT_EQ(GetItemPage(score, g, 2)->kind, ItemBandeBas);
    for (int32_t p = 0; p < g; ++p) EXPECT_EQ(TrouveItemEntreeMiseEnPage(score, p, ItemGrilleAccords), nullptr) << p;
  };
  verifie();
  const auto systemes = Systemes();
  InfoPapier a4 = kA4;
  Rect papier{};
  GetRectPapierEchelle(&ps, &a4, &papier);
  a4.paper = papier;
  // The partial layout is called directly, so the paper has been scaled above in the same way as
  // Dispose does it. It starts from the second measure of the middle system, inside a system and
  // not at its start.
  ASSERT_EQ(CalculeMiseEnPageDepuis(&doc, &ps, &a4, systemes[systemes.size() / 2].item->firstMeasure + 1), MiseEnPageFaite);
  ASSERT_EQ(Pages(), musique + 1);
  verifie();
}

// AddStavesChordGrid appends a page for each staff that shows chords, before the score's grid
// page, each with the lyrics-and-diagrams setup and a line for its staff.
TEST_F(MiseEnPage, EachStaffShowingChordsGetsAChordGridPage) {
  Genere({3, 40, 4, 0, 5, {}});
  ASSERT_EQ(Dispose(), MiseEnPageFaite);
  const int32_t musique = Pages();
  (*(*score)->staves[0])->fichier.IsChord = 1;
  (*(*score)->staves[2])->fichier.IsChord = 1;
  ps.AddStavesChordGrid = 1;
  ps.AddChordGrid = 1;
  ASSERT_EQ(Dispose(), MiseEnPageFaite);
  // Two staff pages and the score's own grid page; staff 1 shows no chords and gets none.
  ASSERT_EQ(Pages(), musique + 3);
  const int16_t portees[2] = {0, 2};
  for (int32_t k = 0; k < 2; ++k) {
    const int32_t p = musique + k;
    const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, p);
    EXPECT_EQ(e->pageSetup, &doc.paginationParoles);
    const ItemMiseEnPage* it = GetItemPage(score, p, 0);
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->kind, ItemGrillePortee);
    // The page's number within the staff's grid counts from 1, here page 1 of 1.
    EXPECT_EQ(it->index, 1);
    EXPECT_EQ(it->pageCount, 1);
    ASSERT_EQ(NbLignesItem(it), 1);
    EXPECT_EQ(GetLigneItem(it, 0)->staff, portees[k]);
    EXPECT_NE(TrouveItemEntreeMiseEnPage(score, p, ItemBandeBas), nullptr);
  }
  EXPECT_EQ(doc.paginationParoles.kind, 5u);
  EXPECT_EQ(GetItemPage(score, musique + 2, 0)->kind, ItemGrilleAccords);
}

TEST_F(MiseEnPage, EveryBarIsFoundOnThePageThatHoldsIt) {
  EXPECT_EQ(EntreeDeMesure(nullptr, 0), -1);
  Genere({8, 60, 4, 0, 1, {}});
  ASSERT_EQ(Dispose(), MiseEnPageFaite);
  ASSERT_GT(Pages(), 2);
  // A page without a system gives the page count.
  EXPECT_EQ(PremiereMesureEntree(score, Pages()), Pages());
  for (const Systeme& s : Systemes())
    for (int16_t m = s.item->firstMeasure; m < s.item->endMeasure; ++m) ASSERT_EQ(EntreeDeMesure(score, m), s.page) << m;
  // A measure past the end gives the last page, while a missing score gives -1.
  EXPECT_EQ(EntreeDeMesure(score, 5000), Pages() - 1);
  EXPECT_EQ(PremiereMesureEntree(score, 0), 0);
}

TEST_F(MiseEnPage, FirstPageOnlyModeStopsAtTheSecondPage) {
  Genere({8, 200, 4, 0, 1, {}});
  ASSERT_EQ(Dispose(), MiseEnPageFaite);
  const size_t tous = Systemes().size();
  ASSERT_GT(Pages(), 2);
  doc.firstPageOnly = 1;
  ASSERT_EQ(Dispose(), MiseEnPageFaite);
  // The layout stops once a second page exists, so the count is 2 and not 1.
  EXPECT_EQ(Pages(), 2);
  EXPECT_LT(Systemes().size(), tous);
  doc.firstPageOnly = 0;
  doc.layoutDisabled = 1;
  // The old pages are released first, because a disabled layout reports success without building
  // any; otherwise the count of 0 would not show that.
  LibereMiseEnPage(score);
  EXPECT_EQ(Dispose(), MiseEnPageFaite);
  EXPECT_EQ(Pages(), 0);
}

TEST_F(MiseEnPage, LetterAdjustmentsIndentAndHeighten) {
  Genere({2, 20, 4, 0, 1, {}});
  ps.FirstGroupOffset = 0;
  ASSERT_EQ(Dispose(), MiseEnPageFaite);
  const int16_t gauche = Systemes()[0].item->frame.left;
  const int16_t hauteur = GetLigneItem(Systemes()[0].item, 1)->height;
  // At 72 dpi and scale 1 the adjustments are added unit for unit: 30 to the left edge of the
  // system holding measure 0, and 12 to the height of staff 1's line.
  ASSERT_TRUE(SetMeasureEventValue((*score)->staves[0], 'G', 0, 0, 30));
  ASSERT_TRUE(SetMeasureEventValue((*score)->staves[1], 'H', 0, 19, 12));
  ASSERT_EQ(Dispose(), MiseEnPageFaite);
  EXPECT_EQ(Systemes()[0].item->frame.left, gauche + 30);
  EXPECT_EQ(GetLigneItem(Systemes()[0].item, 1)->height, hauteur + 12);
  // A damaged block shorter than one entry reads as no adjustment.
  IxelSetHandleSize((*(*score)->staves[0])->eventTable, 7);
  EXPECT_EQ(GetMeasureEventValue((*score)->staves[0], 'G', 0, 0), 0);
}

// A height set on one system's line (as the page view's drag and typed dimensions set it)
// lays that system out taller; the others keep their heights.
TEST_F(MiseEnPage, AHeightSetOnOneSystemsLineLaysThatSystemOutTaller) {
  Genere({2, 40, 4, 0, 1, {}});
  ps.FirstGroupOffset = 0;
  ASSERT_EQ(Dispose(), MiseEnPageFaite);
  const auto avant = Systemes();
  ASSERT_GE(avant.size(), 3u);
  // The changed system and the next one must share a page, so that the third system's height is
  // compared beside the one that grew.
  ASSERT_EQ(avant[1].page, avant[2].page);
  std::vector<Rect> cadres;
  std::vector<int16_t> hauteurs;
  // Frames and heights are copied because the next layout rebuilds the items that avant points at.
  for (const Systeme& s : avant) cadres.push_back(s.item->frame), hauteurs.push_back(GetLigneItem(s.item, 1)->height);
  PositionMiseEnPage ligne{};
  ligne.page = static_cast<int16_t>(avant[1].page);
  // The line reference needs the item's index on its page, bands included, so the system is looked
  // up by its address.
  for (int32_t i = 0; i < NbItemsPage(score, avant[1].page); ++i)
    if (GetItemPage(score, avant[1].page, i) == avant[1].item) ligne.item = static_cast<int16_t>(i);
  // The score has no selection here, and the call asks for the line only, so the value goes on the
  // measures of the second system and on staff 1 alone.
  ASSERT_TRUE(SetLocalMetricForSelection(score, (*score)->staves[1], &ligne, 'H', 15, true, false));
  ASSERT_EQ(Dispose(), MiseEnPageFaite);
  const auto apres = Systemes();
  ASSERT_EQ(apres.size(), avant.size());
  EXPECT_EQ(GetLigneItem(apres[0].item, 1)->height, hauteurs[0]);
  EXPECT_EQ(GetLigneItem(apres[1].item, 1)->height, hauteurs[1] + 15);
  EXPECT_EQ(GetLigneItem(apres[2].item, 1)->height, hauteurs[2]);
  // The page's gaps are shared out again; the systems' own heights tell.
  auto Hauteur = [](const Rect& r) { return r.bottom - r.top; };
  EXPECT_EQ(Hauteur(apres[0].item->frame), Hauteur(cadres[0]));
  EXPECT_EQ(Hauteur(apres[1].item->frame), Hauteur(cadres[1]) + 15);
  EXPECT_EQ(Hauteur(apres[2].item->frame), Hauteur(cadres[2]));
  EXPECT_GT(GetLigneItem(apres[1].item, 1)->area.top, GetLigneItem(apres[1].item, 0)->area.top);
}

TEST_F(MiseEnPage, CoordinatesAreClampedNeverWrapped) {
  Genere({30, 400, 8, 0, 9, {}});
  ps.JustifyGroup = 1;
  // The paper is close to the 16-bit limit of 32767 and the systems are tall. A coordinate that
  // wrapped would turn negative and put a bottom above its top, which the order checks below would
  // catch.
  InfoPapier grand{0, 2400, 2400, Rect{0, 0, 32000, 24000}};
  ASSERT_EQ(Dispose(grand), MiseEnPageFaite);
  ASSERT_GT(Pages(), 0);
  for (int32_t p = 0; p < Pages(); ++p)
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      const Rect& r = GetItemPage(score, p, i)->frame;
      EXPECT_LE(r.top, r.bottom);
      EXPECT_LE(r.left, r.right);
      EXPECT_LE(r.bottom, 32767);
    }
}

TEST_F(MiseEnPage, RelayoutAfterAnEditKeepsTheEarlierPages) {
  Genere({6, 300, 4, 0, 3, {}});
  ASSERT_EQ(Dispose(), MiseEnPageFaite);
  const auto avant = Systemes();
  ASSERT_GT(Pages(), 4);
  const int32_t milieu = avant[avant.size() / 2].item->firstMeasure + 1;
  const int32_t page = avant[avant.size() / 2].page;
  // Kept for its address only: if the first page was left alone, its first item is still at the
  // same place after the partial layout.
  const ItemMiseEnPage* premierGarde = GetItemPage(score, 0, 0);
  Table(0, milieu).Scale = 2500;
  InfoPapier a4 = kA4;
  Rect papier{};
  GetRectPapierEchelle(&ps, &a4, &papier);
  a4.paper = papier;
  ASSERT_EQ(CalculeMiseEnPageDepuis(&doc, &ps, &a4, milieu), MiseEnPageFaite);
  EXPECT_EQ(GetItemPage(score, 0, 0), premierGarde);
  Invariants();
  // Everything is copied out of the partial layout before the whole one replaces it. The whole
  // layout is the reference: breaks, measure positions and frames must all agree.
  std::vector<std::pair<int, int>> partiel;
  for (const Systeme& s : Systemes()) partiel.emplace_back(s.item->firstMeasure, s.item->endMeasure);
  std::vector<Rect> cadres;
  for (const Systeme& s : Systemes()) cadres.push_back(s.item->frame);
  std::vector<int32_t> xs;
  for (int32_t m = 0; m < 300; ++m) xs.push_back(Table(3, m).xDebut);
  ASSERT_EQ(Dispose(), MiseEnPageFaite);
  std::vector<std::pair<int, int>> entier;
  for (const Systeme& s : Systemes()) entier.emplace_back(s.item->firstMeasure, s.item->endMeasure);
  EXPECT_EQ(partiel, entier);
  ASSERT_EQ(cadres.size(), Systemes().size());
  for (int32_t m = 0; m < 300; ++m) ASSERT_EQ(xs[m], Table(3, m).xDebut) << m;
  for (size_t i = 0; i < cadres.size(); ++i) {
    EXPECT_EQ(cadres[i].top, Systemes()[i].item->frame.top) << i;
    EXPECT_EQ(cadres[i].right, Systemes()[i].item->frame.right) << i;
  }
  // The edit must lie beyond the first page, or there would have been no earlier page to keep.
  EXPECT_GT(page, 0);
}

// Everything a layout leaves: per page its items (kind, measures, frame, staff lines) and the
// page's fields, and the layout table's measure entries.
struct Releve {
  std::vector<std::vector<int32_t>> pages;
  std::vector<uint8_t> mesures;
  bool operator==(const Releve&) const = default;
};

Releve ReleveMiseEnPage(PartitionHandle score) {
  Releve r;
  for (int32_t p = 0; p < NbEntreesTablePages(score); ++p) {
    const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, p);
    // The page's fields come first, then its items in order, each followed by its staff lines, so
    // two equal lists mean equal pages.
    std::vector<int32_t> v{e->nextFree, e->firstSystem, e->firstSystemOffset, e->printable[0], e->printable[1],
                           e->printable[2], e->printable[3]};
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      v.insert(v.end(), {static_cast<int32_t>(it->kind), it->firstMeasure, it->endMeasure, it->frame.top, it->frame.left,
                         it->frame.bottom, it->frame.right, it->firstSystem, it->lastSystem, it->firstOnPage});
      for (int32_t l = 0; l < NbLignesItem(it); ++l) {
        const LignePorteeMiseEnPage* ligne = GetLigneItem(it, l);
        v.insert(v.end(), {ligne->staff, ligne->height, ligne->area.top, ligne->area.bottom, ligne->area.right});
      }
    }
    r.pages.push_back(std::move(v));
  }
  const Handle t = (*score)->measureTables[3];
  // The measure table is taken byte for byte, so any field that the partial layout leaves
  // different shows up, even one the tests never name.
  r.mesures.assign(reinterpret_cast<const uint8_t*>(*t), reinterpret_cast<const uint8_t*>(*t) + IxelGetHandleSize(t));
  return r;
}

// The relayout after an edit of some measures gives what the whole layout gives, whether the
// later pages are taken back (the breaks come out as before) or laid out again (they moved).
TEST_F(MiseEnPage, RelayoutFromAnEditMatchesTheWholeLayout) {
  struct Cas {
    const char* nom;
    Generation g;
    bool coupe;        // systems may be cut across pages
    int16_t echelle;   // the edited measure's new Scale (0: unchanged)
    bool repris;       // the later pages must be the earlier ones, taken back
  };
  // With scale 0 nothing is edited, the breaks come out as before and the later pages can be taken
  // back. A scale of 2500 widens the measure and moves them, so they have to be laid out again.
  const Cas cas[] = {
      {"small systems, nothing moves", {4, 300, 4, 0, 3, {}}, false, 0, true},
      {"small systems, a wider measure", {4, 300, 4, 0, 3, {}}, false, 2500, false},
      {"systems cut across pages", {24, 200, 4, 0, 5, {}}, true, 0, true},
      {"cut systems, a wider measure", {24, 200, 4, 0, 5, {}}, true, 2500, false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    Genere(c.g);
    ps.DontCutStaffGroup = c.coupe ? 0 : 1;
    ASSERT_EQ(Dispose(), MiseEnPageFaite);
    // Enough pages are needed after the edit, which lies a third of the way in, for taking them
    // back to mean something.
    ASSERT_GT(Pages(), 6);
    const auto systemes = Systemes();
    const int32_t edite = systemes[systemes.size() / 3].item->firstMeasure + 1;
    const EntreeMiseEnPage* derniere = GetEntreeMiseEnPage(score, Pages() - 1);
    // The items handle identifies the last page: the same handle afterwards means the page was
    // taken back, another means it was built again.
    const Handle itemsDerniere = derniere->items;
    if (c.echelle != 0) {
      Table(0, edite).Scale = c.echelle;
    }
    InfoPapier a4 = kA4;
    Rect papier{};
    GetRectPapierEchelle(&ps, &a4, &papier);
    a4.paper = papier;
    // The last two arguments bound the edit, here a single measure. Knowing where the edit ends
    // lets the layout look for a point from which the old pages still hold.
    ASSERT_EQ(CalculeMiseEnPageDepuis(&doc, &ps, &a4, edite, edite), MiseEnPageFaite);
    const bool repris = GetEntreeMiseEnPage(score, Pages() - 1)->items == itemsDerniere;
    EXPECT_EQ(repris, c.repris);
    const Releve partiel = ReleveMiseEnPage(score);
    ASSERT_EQ(Dispose(), MiseEnPageFaite);
    const Releve entier = ReleveMiseEnPage(score);
    ASSERT_EQ(partiel.pages.size(), entier.pages.size());
    for (size_t p = 0; p < entier.pages.size(); ++p) EXPECT_EQ(partiel.pages[p], entier.pages[p]) << "page " << p;
    EXPECT_TRUE(partiel.mesures == entier.mesures);
  }
}

TEST_F(MiseEnPage, TablesCopyDeeplyAndShownFlagsFollowTheView) {
  Genere({3, 30, 4, 0, 1, {}});
  ASSERT_EQ(Dispose(), MiseEnPageFaite);
  Handle copie = DupliqueMiseEnPage((*score)->pageList);
  ASSERT_NE(copie, nullptr);
  const EntreeMiseEnPage* e = reinterpret_cast<const EntreeMiseEnPage*>(*copie);
  // The copy must have its own items and its own staff lines inside them, because it is released
  // below while TearDown still releases the original.
  ASSERT_NE(e->items, (GetEntreeMiseEnPage(score, 0)->items));
  const ItemMiseEnPage* it = reinterpret_cast<const ItemMiseEnPage*>(*e->items);
  EXPECT_NE(it->staffLines, GetItemPage(score, 0, 0)->staffLines);
  LibereTableMiseEnPage(copie);

  PorteeHandle deux = (*score)->staves[1];
  // Hiding a staff counts in the page view, not in the scrolled view, so the same staff is visible
  // in view 0 and hidden in view 1.
  SetPorteeAffichee(deux, 0);
  (*score)->viewKind = 0;
  EXPECT_TRUE(IsPorteeVisibleDansVue(score, deux));
  (*score)->viewKind = 1;
  EXPECT_FALSE(IsPorteeVisibleDansVue(score, deux));
  ASSERT_EQ(Dispose(), MiseEnPageFaite);
  // Two of the three staves keep a line, and looking up the hidden one gives null.
  EXPECT_EQ(NbLignesItem(Systemes()[0].item), 2);
  EXPECT_EQ(TrouveLignePorteeMiseEnPage(score, 0, 0, 1), nullptr);
  SetPorteeAffichee(deux, 1);
  EXPECT_TRUE(IsPorteeVisibleDansVue(score, deux));
}

}  // namespace

namespace {

// What the staves and the drawing state are while the layout places the page objects.
struct PendantMiseEnPage {
  PartitionHandle score;
  int32_t zoom = 0;
  uint8_t exacte = 0;
  int16_t resolutionH = 0, interligne = 0;
};
// The callback captures nothing, so it reaches the test's record through this pointer, which is
// valid only while the layout runs.
PendantMiseEnPage* gPendant = nullptr;

TEST_F(MiseEnPage, StavesAreMeasuredAtTheOutputResolutionAndPutBackAfter) {
  Genere({2, 8, 4, 0, 1, {}});
  (*score)->resolutionH = 144;  // shown at 200 %
  SetZoomResolution(144);
  // The staff's screen line spacing follows the zoom resolution.
  (*(*score)->staves[0])->ops.calculeMetriques = [](PorteeHandle s) {
    (*s)->lineSpacing = static_cast<int16_t>(DocToScreen(6));
  };
  RecalculePortees(score);
  ASSERT_EQ((*(*score)->staves[0])->lineSpacing, 12);
  // A copy of the whole record, not of the handle, so it keeps the values from before the layout.
  const PorteeRecord avant = **(*score)->staves[0];
  // Set to 0 so that the 1 seen during the layout can only come from the layout itself.
  SetTailleExacte(0);
  PendantMiseEnPage pendant{score};
  gPendant = &pendant;
  // The installed observers are saved and only one entry is replaced in a copy. They are put back
  // before the first check, so a failing check cannot leave a callback pointing at this test's
  // local record.
  const ObservateursModele observateurs = Observateurs();
  ObservateursModele t = observateurs;
  t.objetsPagesAPlacer = [](DocumentPartition*, const void*, const Rect*) {
    gPendant->zoom = GetZoomResolution();
    gPendant->exacte = GetTailleExacte();
    gPendant->resolutionH = (*gPendant->score)->resolutionH;
    gPendant->interligne = (*(*gPendant->score)->staves[0])->lineSpacing;
  };
  InstalleObservateurs(t);
  const InfoPapier a4{0, 300, 300, Rect{0, 0, 3508, 2480}};
  const int32_t resultat = Dispose(a4);
  InstalleObservateurs(observateurs);
  gPendant = nullptr;
  ASSERT_EQ(resultat, MiseEnPageFaite);
  EXPECT_EQ(pendant.zoom, 300);
  EXPECT_EQ(pendant.exacte, 1);
  EXPECT_EQ(pendant.resolutionH, 72);
  // The staff's spacing of 6 points becomes 6 * 300 / 72 = 25 at the output resolution, against 12
  // on the screen at 144.
  EXPECT_EQ(pendant.interligne, 25) << "the staves laid out at 300 dpi";
  // The view the score came with.
  const PorteeRecord& apres = **(*score)->staves[0];
  EXPECT_EQ(apres.lineSpacing, avant.lineSpacing);
  EXPECT_EQ(apres.frame.top, avant.frame.top);
  EXPECT_EQ(apres.frame.bottom, avant.frame.bottom);
  EXPECT_EQ(apres.headerWidth, avant.headerWidth);
  // The score's zoom and the two global settings must come back as well; otherwise the screen
  // would go on drawing at the paper's resolution.
  EXPECT_EQ((*score)->resolutionH, 144);
  EXPECT_EQ(GetZoomResolution(), 144);
  EXPECT_EQ(GetTailleExacte(), 0);
}

}  // namespace
