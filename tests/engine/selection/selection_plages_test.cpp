/*
 * Checks which staves and symbols a range selection covers, and what deleting it removes, moves or
 * leaves in place. Most tests build shown staves, write raw bounds into the score with Select,
 * call a selection or deletion function, then compare pitch, duration and start through Placed.
 * Times are in ticks, 40320 to a quarter, and an end one tick after the start stands for a caret.
 * Deletion is followed through symbols, whole bars, bar actions, texts, pictures and the chord
 * grid.
 */
#include "tests/engine/selection/selection_fixture.h"

#include "engine/editing/ActionsMesure.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/TableMesures.h"
#include "toolkit/memory/IxelMemory.h"

#include <cstring>

#include "engine/drawing/GrilleAccords.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/text/OSTTEXT.h"

namespace {

// Adds nothing to the base fixture but the suite name. The last test, outside the namespaces, can
// still use it because unnamed namespace members are visible in the rest of the file.
class SelectionPlages : public SelectionFixture {};

TEST_F(SelectionPlages, RangesFollowTheSelectionBounds) {
  PorteeHandle s = Shown({{60, kQ}, {62, kQ}, {64, kQ}, {65, kQ}, {-2, kW}});
  struct Case {
    int32_t start, end;
    // Symbol indexes, with last one past the end, so equal values mean that nothing is covered.
    // The whole rest runs from 161280 to 322560 with its middle at 241920: an end there gives last
    // = 5, one tick less gives 4.
    int32_t first, last;
  } cases[] = {
      {0, 2 * kQ, 0, 2},               // two quarters
      {kQ, kQ + 1, 1, 1},              // a caret covers nothing
      {3 * kQ, 3 * kQ, 3, 3},          // an empty range
      {2 * kQ, kW + kW / 2, 2, 5},     // up to the ghost rest's middle keeps it
      {2 * kQ, kW + kW / 2 - 1, 2, 4}, // stopping before its middle leaves it
      {2 * kQ, kQ, 1, 2},              // bounds in reverse order
  };
  for (const Case& c : cases) {
    Select(0, 0, c.start, c.end);
    int32_t f = -1, e = -1;
    EXPECT_EQ(GetPlageSelectionPorteeNumero(score, 0, &f, &e), s);
    EXPECT_EQ(f, c.first) << c.start << ".." << c.end;
    EXPECT_EQ(e, c.last) << c.start << ".." << c.end;
  }
  (*s)->shown = 0;
  // Starting from -1 shows that the call itself writes 0 and 0: a hidden staff is still returned,
  // but with an empty range.
  int32_t f = -1, e = -1;
  EXPECT_EQ(GetPlageSelectionPorteeNumero(score, 0, &f, &e), s);
  EXPECT_EQ(f, 0);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(GetPlageSelectionPorteeNumero(score, 7, &f, &e), nullptr);
}

TEST_F(SelectionPlages, NormalisedSelection) {
  Shown();
  Shown();
  struct Case {
    // a and b are the first and last staff as stored. They come back in order and within the two
    // staves: 6 is lowered to 1, and 1 with -3 becomes 0 to 1.
    int32_t a, b, start, end;
    SelectionNormalisee want;
  } cases[] = {
      {-1, -1, 5, 9, {5, 9, 0, 0}},
      {1, 0, 9, 5, {5, 9, 0, 1}},
      {0, 6, 0, 1, {0, 1, 0, 1}},
      {1, -3, 0, 1, {0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    Select(c.a, c.b, c.start, c.end);
    SelectionNormalisee n{};
    GetSelectionNormalisee(score, &n);
    EXPECT_EQ(n.debut, c.want.debut);
    EXPECT_EQ(n.fin, c.want.fin);
    EXPECT_EQ(n.premiere, c.want.premiere) << c.a << "," << c.b;
    EXPECT_EQ(n.derniere, c.want.derniere) << c.a << "," << c.b;
  }
}

TEST_F(SelectionPlages, WholeStaffEmptiesAtOnceAndKeepsTheCutLength) {
  PorteeHandle s = Shown({{60, kW}, {62, kW}});
  Shown({{60, kW}});
  Shown({{60, kW}});
  SelectionnePorteeEntiere(score, 0);
  EXPECT_TRUE(SelectionContientSymboles(score));
  EXPECT_EQ(EffaceSymbolesSelection(score), 1);
  EXPECT_EQ((*s)->eventCount, 0);
  // Bars count from 0, so bar 8 starts where the eighth ends. The length kept is that of all the
  // bars plus two ticks, not the two whole notes the staff held.
  EXPECT_EQ((*s)->cutLength, GetTempsDebutMesure(score, 8) + 2);
}

TEST_F(SelectionPlages, UnequalLossesAreRealignedWithARest) {
  PorteeHandle a = Shown({{60, kQ}, {62, kQ}, {64, kQ}, {65, kQ}});
  PorteeHandle b = Shown({{67, 3 * kQ}, {69, kQ}});
  Shown({{72, kW}});
  // The range covers two quarters, but the first note of b starts inside it and goes whole, so b
  // loses three quarters where a loses two.
  Select(0, 1, 0, 2 * kQ);
  EffaceSelection(score, 0);
  EXPECT_EQ((*a)->cutLength, 2 * kQ);
  EXPECT_EQ((*b)->cutLength, 3 * kQ);
  EXPECT_EQ(Placed(a), (Placements{{64, kQ, 0}, {65, kQ, kQ}, {-2, kH, kH}}));
  // The quarter rest in front makes up b's extra loss, so 69 starts at 40320 like 65 in the other
  // staff. The closing -2 fills the bar from its half.
  EXPECT_EQ(Placed(b), (Placements{{-1, kQ, 0}, {69, kQ, kQ}, {-2, kH, kH}}));
}

TEST_F(SelectionPlages, MajorityOfShownStavesDeletesWholeMeasuresFirst) {
  for (int i = 0; i < 5; ++i) Shown({{60, kW}, {62, kW}, {64, kW}});
  int16_t before = (*score)->measureCount;
  // Three staves of five are enough for a majority, and the range is exactly bar 1.
  Select(0, 2, kW, 2 * kW);
  EXPECT_TRUE(SelectionMajoritePortees(score));
  EffaceSelection(score, 1);
  EXPECT_EQ((*score)->measureCount, before - 1);
  EXPECT_EQ(Placed((*score)->staves[0]), (Placements{{60, kW, 0}, {64, kW, kW}}));
  // The last staff is not selected and keeps its three symbols, although the score has one bar
  // fewer.
  EXPECT_EQ((*(*score)->staves[4])->eventCount, 3);
}

TEST_F(SelectionPlages, MinorityOfShownStavesDeletesSymbolsOnly) {
  for (int i = 0; i < 5; ++i) Shown({{60, kW}, {62, kW}, {64, kW}});
  int16_t before = (*score)->measureCount;
  // Two staves of five are not a majority: the bar count stays, yet the music of the selected
  // staves still closes up, 64 moving from 2 * kW to kW.
  Select(0, 1, kW, 2 * kW);
  EXPECT_FALSE(SelectionMajoritePortees(score));
  EffaceSelection(score, 1);
  EXPECT_EQ((*score)->measureCount, before);
  EXPECT_EQ(Placed((*score)->staves[0]), (Placements{{60, kW, 0}, {64, kW, kW}}));
}

TEST_F(SelectionPlages, HiddenAndGreyedStavesAreLeftAlone) {
  PorteeHandle hidden = Shown({{60, kQ}});
  PorteeHandle grey = Shown({{62, kQ}});
  (*hidden)->shown = 0;
  (*grey)->displayMode = 1;
  // Both staves lie within the bounds, so only shown at 0 on one and displayMode at 1 on the other
  // spare them.
  Select(0, 1, 0, kQ);
  EffaceSelection(score, 0);
  EXPECT_EQ((*hidden)->eventCount, 1);
  EXPECT_EQ((*grey)->eventCount, 1);
}

TEST_F(SelectionPlages, BackspaceDeletesTheSymbolBeforeTheCaret) {
  PorteeHandle s = Shown({{60, kQ}, {62, kQ}, {64, kQ}});
  Select(0, 0, 2 * kQ, 2 * kQ + 1);
  EXPECT_EQ(SupprimeSymbolePrecedent(score), 1);
  EXPECT_EQ(Placed(s), (Placements{{60, kQ, 0}, {64, kQ, kQ}, {-2, kH, kH}}));
  // The caret lands two ticks before the place of the deleted note: 40320 - 2 = 40318.
  EXPECT_EQ((*score)->selectionStart, kQ - 2);
  // At time 0 no symbol precedes the caret, so the two notes and the filling rest all remain.
  Select(0, 0, 0, 1);
  SupprimeSymbolePrecedent(score);
  EXPECT_EQ((*s)->eventCount, 3);
}

}  // namespace

namespace {

// A symbol chosen and deleted gives its time back to its bar: a rest that fills its bar keeps
// the bar (the music after it stays where it was), a note becomes room in its bar.
TEST_F(SelectionPlages, DeletedSymbolsLeaveTheTimeOfTheirBar) {
  struct Cas {
    const char* name;
    int32_t chosen;
    Placements after;
  } const cas[] = {
      {"the bar's rest", 1, {{60, kW, 0}, {-2, kW, kW}, {62, kQ, 2 * kW}, {-2, 3 * kQ, 2 * kW + kQ}, {64, kW, 3 * kW}}},
      {"a note", 2, {{60, kW, 0}, {-2, kW, kW}, {-2, kW, 2 * kW}, {64, kW, 3 * kW}}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.name);
    PorteeHandle s = Shown({{60, kW}, {-2, kW}, {62, kQ}, {-2, 3 * kQ}, {64, kW}});
    // The mark on the event, the staff's flag and the selection kind are set together to make a
    // selection by symbols; Select would store a range.
    Ev(s, c.chosen).marks |= MarqueSelection;
    (*s)->selectedSymbols = 1;
    (*score)->selectionKind = SelectionEvenements;
    EXPECT_EQ(EffaceSymbolesSelection(score), 1);
    EXPECT_EQ(Placed(s), c.after);
    // The score is kept between cases and each pass adds a staff, so this one is emptied before
    // the next deletion.
    VideSymbolesPortee(s);
  }
}

}  // namespace

namespace {

// Clearing a range takes the bar actions inside it whatever the copy mode takes; a caret
// clears none.
TEST_F(SelectionPlages, ClearingARangeTakesItsBarActionsInAnyCopyMode) {
  const uint32_t avant = GetModeCopierColler();
  const struct {
    uint32_t mode;
    int32_t fin;
    int16_t restent;
  } cas[] = {{28927u, kW + kQ, 0}, {0xFFFFu, kW + kQ, 0}, {28927u, kQ + 1, 1}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.mode);
    Reset();
    SetModeCopierColler(c.mode);
    Shown({{60, kQ}, {62, kQ}, {64, kQ}, {65, kQ}, {67, kQ}, {69, kQ}, {71, kQ}, {72, kQ}});
    ASSERT_GE(AjouteActionMesureType(score, 11, 1, false, false), 0);
    // The long range runs from 40320 to 201600 and so takes in the start of bar 1 at 161280; the
    // caret ends at 40321, well before it.
    Select(0, 0, kQ, c.fin);
    EXPECT_EQ(EffaceSelection(score, 1), 1);
    EXPECT_EQ((*score)->barActionCount, c.restent);
    IxelDisposeHandle((*score)->barActions);
  }
  SetModeCopierColler(avant);
}

}  // namespace
TEST_F(SelectionPlages, DeleteTakesTheFreeTextsPicturesAndGridOfTheSelection) {
  (*score)->document = &doc;
  PorteeHandle s = Shown({{60, kW}, {62, kW}, {64, kW}});
  Shown({{60, kW}, {62, kW}, {64, kW}});
  Shown({{60, kW}, {62, kW}, {64, kW}});
  // One text lies in the deleted bar and one a bar later; the pictures below are placed at the
  // same two times.
  AjouteBlocTexteDefaut(s, BlocTexteLibre, 10, kW + kQ, kW + 2 * kQ, "inside");
  AjouteBlocTexteDefaut(s, BlocTexteLibre, 10, 2 * kW + kQ, 2 * kW + 2 * kQ, "after");
  for (int32_t left : {kW + kQ, 2 * kW + kQ}) {
    ObjetGraphique* o = GetGraphiquePortee(s, AjouteGraphiquePortee(s));
    o->left = left;
    o->right = left + kQ;
    o->bottom = 10;
  }
  // The grid belongs to the score, not to a staff, yet deleting on one staff must clear the box of
  // bar 1 and no other.
  SetNbCasesGrille(score, 3);
  for (int32_t b = 0; b < 3; ++b) {
    CaseGrille* c = GetCaseGrille(score, b);
    c->count = 1;
    std::strcpy(c->chords[0].name, "C7");
  }
  // The first staff of three from bar 2 to bar 3: the symbols only, no whole measures.
  Select(0, 0, kW, 2 * kW);
  (*score)->measureSelection = 1;
  EffaceSelection(score, 1);
  ASSERT_EQ((*s)->textBlockCount, 1);
  // The surviving text keeps its time, 2 * 161280 + 40320 = 362880: it is not pulled back by the
  // length of the deleted bar.
  EXPECT_EQ(GetBlocTexte(s, 0)->debut, 2 * kW + kQ);
  ASSERT_EQ(NbGraphiquesPortee(s), 1);
  EXPECT_EQ(GetGraphiquePortee(s, 0)->left, 2 * kW + kQ);
  EXPECT_STREQ(GetCaseGrille(score, 0)->chords[0].name, "C7");
  EXPECT_STRNE(GetCaseGrille(score, 1)->chords[0].name, "C7");
  EXPECT_STREQ(GetCaseGrille(score, 2)->chords[0].name, "C7");
  LibereGraphiquesPortee(s);
  LibereCasesGrille(score);
}
