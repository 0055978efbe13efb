// The Score's chord-grid, chord-diagram, tag and header-code methods through real script text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/score/ChampsFichier.h"
#include "engine/score/Partition.h"
#include "engine/score/ValeursAccords.h"
#include "support/DialogScript.h"
#include "support/ProgrammeTessaro.h"
#include "tests/script/objects/ShownScoreFixture.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using Strings = std::vector<std::string>;

// Four bars of 4/4; bar 1 of the grid holds two chords, the grid has no record past bar 2.
class ScoreChordsTags : public ShownScoreFixture {
 protected:
  // Brings the score to four bars by script, then replaces its chord grid by hand. The grid is
  // made shorter than the score on purpose, so that the tests meet a bar with chords, a bar whose
  // record holds none and bars without a record.
  void SetUp() override {
    ShownScoreFixture::SetUp();
    // Bars are added when there are too few but never removed, so a starting score of more than
    // four bars stops the test here.
    ASSERT_EQ(Values("if s.NumberOfBars < 4 then s.InsertBars(1, 4 - s.NumberOfBars) end return s.NumberOfBars"),
              Strings{"4"});
    PartitionHandle score = Score();
    // The score owns its grid handle, so the old one is released before the pointer to it is
    // overwritten.
    IxelDisposeHandle((*score)->chordGrid);
    (*score)->chordGrid = IxelNewHandleClear(2 * static_cast<int32_t>(sizeof(CaseGrille)), FourCC("grid"));
    (*score)->chordGridCount = 2;
    // The block was allocated cleared, so bar 2 keeps a count of 0.
    reinterpret_cast<CaseGrille*>(*(*score)->chordGrid)[0].count = 2;
  }
};

TEST_F(ScoreChordsTags, ChordAtATimeAndABarsChords) {
  // Two chords share a bar of 161280 ticks, so the second starts at 80640 and tick 80639 still
  // belongs to the first. Tick 161280 opens bar 2, which has no chord, and 400000 lies in bar 3,
  // past the grid; both give nil.
  EXPECT_EQ(Values("local a, i, n = s.TimeToChord(80639) local b, j, m = s.TimeToChord(80640) "
                   "return i, n, j, m, s.TimeToChord(161280) == nil, s.TimeToChord(400000) == nil"),
            (Strings{"1", "2", "2", "2", "true", "true"}));
  // Bar 2 has an empty record and bar 4 none, yet both give a list and the count 0. Bar 5 is
  // outside the score and gives nil.
  EXPECT_EQ(Values("local c, n = s.GetBarChords(2) local d, m = s.GetBarChords(4) "
                   "return c ~= nil, n, d ~= nil, m, s.GetBarChords(5) == nil"),
            (Strings{"true", "0", "true", "0", "true"}));
}

TEST_F(ScoreChordsTags, DiagramListOfTheScore) {
  EXPECT_EQ(Values("local none = s.GetChordDiagramFromIndex(1) == nil local a = s.AddChordDiagram('C') "
                   "return none, s.GetChordDiagramFromIndex(1).ChordName, s.GetChordDiagramFromIndex(0) == nil, "
                   "s.GetChordDiagramFromIndex(2) == nil, s.GetChordDiagramFromName('C') ~= nil"),
            (Strings{"true", "C", "true", "true", "true"}));
  // Another neck: not found by name.
  (*Score())->fichier.ChordGridDiagramNeck = 3;
  // The neck was changed straight in the score's record, so the diagram made under the former neck
  // no longer matches the name search.
  EXPECT_EQ(Values("return s.GetChordDiagramFromName('C') == nil"), Strings{"true"});
  // Duplicating adds to the target without looking for doubles: one diagram copied twice gives 2.
  // The count is taken by walking the places until nil.
  EXPECT_EQ(Values("local t = NewScore(0) s.DuplicateChordDiagrams(t) s.DuplicateChordDiagrams(t) "
                   "local n = 0 while t.GetChordDiagramFromIndex(n + 1) do n = n + 1 end "
                   "s.DeleteChordDiagrams() return n, s.GetChordDiagramFromIndex(1) == nil"),
            (Strings{"2", "true"}));
  EXPECT_EQ((*Score())->fichier.chordDiagrams, nullptr);
}

TEST_F(ScoreChordsTags, TagsOverEveryStaff) {
  // Clearing tags where nothing is tagged must not mark the score as modified.
  d->modified = 0;
  EXPECT_EQ(Values("s.ClearTagSymbols() s.ClearTagFreeObjects() return #s.SearchSymbolsByTag('x'), "
                   "#s.SearchFreeObjectsByTag('x')"),
            (Strings{"0", "0"}));
  EXPECT_EQ(d->modified, 0);
  // Results follow the staff order, so t[2] is the 67 of the added staff. Case counts: 'tag' does
  // not find 'Tag'.
  EXPECT_EQ(Values("local a = s.FirstStaff local b = s.AddStaff(0, 0, 'B') "
                   "a.InsertNote(0, 40320, 60).Tag = 'Tag' b.InsertNote(0, 40320, 67).Tag = 'Tag' "
                   "local t = s.SearchSymbolsByTag('Tag') return #t, t[2].Pitch, #s.SearchSymbolsByTag('tag')"),
            (Strings{"2", "67", "0"}));
  EXPECT_EQ(Values("s.ClearTagSymbols() return #s.SearchSymbolsByTag('Tag')"), Strings{"0"});
  EXPECT_NE(d->modified, 0);
}

TEST_F(ScoreChordsTags, HeaderCodesOfAText) {
  EXPECT_EQ(Values("return s.SubstTokenString('plain text')"), Strings{"plain text"});
  // A doubled dollar sign gives one dollar sign, and a single one with nothing after it
  // disappears.
  EXPECT_EQ(Values("return s.SubstTokenString('a $$ b'), s.SubstTokenString('$')"), (Strings{"a $ b", ""}));
}

TEST_F(ScoreChordsTags, StaffChoiceThroughTheScriptsFilter) {
  EXPECT_EQ(Values("return s.UserChooseStaves(1, 0, function(st) return 0 end)"), Strings{"0"});
  // The filter may answer with the text '1' as well as a number. The staff it accepts is then
  // flagged InUserChoice.
  EXPECT_EQ(Values("local r = s.UserChooseStaves(1, 0, function(st) return '1' end) "
                   "return r, s.FirstStaff.InUserChoice"),
            (Strings{"1", "1"}));
  // An error raised inside the filter comes out as the error of the calling script, with its text
  // kept.
  EXPECT_NE(Error("s.UserChooseStaves(1, 0, function(st) error('in the filter') end)").find("in the filter"),
            std::string::npos);
}

TEST_F(ScoreChordsTags, CommentsAndBarActionsDialogs) {
  testsupport::ScriptDialogue script;
  // The address of the local script is registered once. Later assignments refill the same object,
  // so it need not be registered again.
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  d->modified = 0;
  script.pas = {{1, nullptr}};
  EXPECT_TRUE(Values("return s.DisplayComments()").empty());
  // One step used proves that a dialog opened and was answered; an empty result alone would not
  // show it.
  EXPECT_EQ(script.pos, 1u) << "the comments shown";
  EXPECT_EQ(d->modified, 0);
  // Cancel answers 0 and leaves the score alone; OK answers 1.
  script = testsupport::ScriptDialogue{};
  script.pas = {{2, nullptr}};
  EXPECT_EQ(Values("return s.EditBarActions()"), Strings{"0"});
  EXPECT_EQ(d->modified, 0);
  script = testsupport::ScriptDialogue{};
  script.pas = {{1, nullptr}};
  EXPECT_EQ(Values("return s.EditBarActions()"), Strings{"1"});
  EXPECT_NE(d->modified, 0);
  script = testsupport::ScriptDialogue{};
  script.pas = {{1, nullptr}};
  EXPECT_TRUE(Values("return s.EditComments()").empty());
  EXPECT_EQ(script.pos, 1u) << "the comments edited";
  // The registered pointer must go before the local script does. The checks above are EXPECTs, so
  // a failed one does not skip this line.
  SetDialogScript(nullptr, nullptr);
}

}  // namespace
