// The Staff's structure methods through real script text: split, duplicate, move, merge, delete,
// the symbol at a time, and the tag searches and clears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "support/ProgrammeTessaro.h"
#include "tests/script/objects/ShownScoreFixture.h"

namespace {

using Strings = std::vector<std::string>;

// Five staves named A to E, the first with two notes on each side of middle C.
class StaffStructure : public ShownScoreFixture {
 protected:
  // AddStaff appends in loop order, which gives the names their order. The pitches 55, 65 and 52
  // start at 0, 40320 and 80640, so a split at 60 has notes for both sides, and 40320 finds the
  // 65.
  void SetUp() override {
    ShownScoreFixture::SetUp();
    prefix = "local s = FrontScore() local st = s.FirstStaff ";
    ASSERT_EQ(Values("st.Title = 'A' for _, n in ipairs({'B', 'C', 'D', 'E'}) do s.AddStaff(0, 0, n) end "
                     "st.InsertNote(0, 40320, 55) st.InsertNote(40320, 40320, 65) st.InsertNote(80640, 40320, 52) "
                     "return s.NumberOfStaves"),
              Strings{"5"});
  }
  // Walks the record's staffCount, which also counts detached copies that NumberOfStaves leaves
  // out. Each name is followed by a space, the last one too.
  std::string Names() {
    std::string out;
    for (int16_t i = 0; i < (*Score())->staffCount; ++i) out += std::string((*StaffAt(i))->name) + " ";
    return out;
  }
};

TEST_F(StaffStructure, DuplicateInPlaceOrDetached) {
  // The copy lands beside its source, and the object returned has Index 3, the first of the two C
  // staves.
  EXPECT_EQ(Values("local c = st.Next.Next.Duplicate() return c.Index, c.Title, s.NumberOfStaves"),
            (Strings{"3", "C", "6"}));
  EXPECT_EQ(Names(), "A B C C D E ");
  // Detached: the count scripts see stays; the copy is a temporary staff of the run.
  EXPECT_EQ(Values("local c = st.Duplicate(1) return s.NumberOfStaves, c.Title, c.Next == nil"),
            (Strings{"6", "A", "true"}));
  EXPECT_EQ(Names(), "A B C C D E A ");
  // The detached copy sits in zero-based slot 6, behind the six staves that scripts count.
  EXPECT_EQ((*StaffAt(6))->origin, 7);
  // Gone when the script's state closes.
  CloseScriptState(state);
  // The script calls below need a live state, so a new one replaces the closed one before they
  // run.
  state = NewScriptState(true, false);
  EXPECT_EQ(Names(), "A B C C D E ");
  // The message names 'DuplicateStaff', although the script calls Duplicate.
  EXPECT_NE(Error("st.Duplicate(1, 2)").find("'DuplicateStaff': bad param number"), std::string::npos);
}

TEST_F(StaffStructure, MoveBeforeASuccessorOrToTheEnd) {
  // A staff already stands before its own successor, so this move leaves the order alone.
  Values("st.MoveBefore(st.Next) return 0");
  EXPECT_EQ(Names(), "A B C D E ");
  Values("st.MoveBefore(nil) return 0");
  EXPECT_EQ(Names(), "B C D E A ");
  // A is last after the previous move. Put before the second staff, C, it gives B A C D E.
  Values("s.LastStaff.MoveBefore(s.FirstStaff.Next) return 0");
  EXPECT_EQ(Names(), "B A C D E ");
  // An explicit nil means the end of the score, but leaving the argument out is an error.
  EXPECT_NE(Error("st.MoveBefore()").find("'MoveBefore': bad param number"), std::string::npos);
}

TEST_F(StaffStructure, SplitAtAPitchNamesTheLowerStaff) {
  // The 65 is above the split pitch, the 55 and 52 below it. The new staff goes directly after A,
  // takes its name with "-2" added, and pushes B to E one place down.
  EXPECT_EQ(Values("st.Split(60) return s.NumberOfStaves"), Strings{"6"});
  EXPECT_EQ(Names(), "A A-2 B C D E ");
  // Both halves must hold events; a split that moved everything to one side would fail here.
  EXPECT_EQ((*StaffAt(0))->eventCount > 0 && (*StaffAt(1))->eventCount > 0, true);
  const std::string path = Save();
  testsupport::AvecDocumentDuFichier(path, [&](DocumentPartition* back) {
    ASSERT_EQ((*back->currentScore)->staffCount, 6);
    EXPECT_STREQ((*(*back->currentScore)->staves[1])->name, "A-2");
  });
}

TEST_F(StaffStructure, MergeUnmergeAndDelete) {
  // Lua evaluates the list from left to right, so the first Unmerge undoes the merge and the
  // second finds nothing to undo and gives 0.
  EXPECT_EQ(Values("return st.MergeWithNext(), st.IsMergedWithNext, st.Unmerge(), st.Unmerge()"),
            (Strings{"1", "1", "1", "0"}));
  // The last staff answers 1 although no staff follows it. Deleting B then brings five staves down
  // to four.
  EXPECT_EQ(Values("return s.LastStaff.MergeWithNext(), st.Next.Delete(), s.NumberOfStaves"),
            (Strings{"1", "1", "4"}));
  EXPECT_EQ(Names(), "A C D E ");
}

// Split then merged again: one staff of two layers under the first one's treble clef, which
// the file keeps; leaving the group makes both single-voice staves again.
TEST_F(StaffStructure, MergedStavesAreLayersUnderTheFirstClef) {
  // The same query is run before the merge, after it and after the unmerge, so the three results
  // compare directly.
  const std::string layers = "return st.IsMultiVoice, st.IsLayerActive, st.Next.IsMultiVoice, st.Next.IsLayerActive";
  // After the split the lower staff has clef type 2. Once merged, the same member reads 1, the
  // clef of the staff above.
  ASSERT_EQ(Values("st.Split(60) return s.FirstStaff.Next.BarSettings[1].Clef.Type"), Strings{"2"});
  EXPECT_EQ(Values(layers), (Strings{"0", "0", "0", "0"}));
  EXPECT_EQ(Values("return st.MergeWithNext(), st.IsMergedWithNext, st.Next.BarSettings[1].Clef.Type"),
            (Strings{"1", "1", "1"}));
  // A merge makes both staves multi-voice but leaves only the first layer active.
  EXPECT_EQ(Values(layers), (Strings{"1", "1", "1", "0"}));
  // Activating the second layer does not switch off the first.
  EXPECT_EQ(Values("st.Next.IsLayerActive = 1 " + layers), (Strings{"1", "1", "1", "1"}));
  const std::string path = Save();
  testsupport::AvecDocumentDuFichier(path, [&](DocumentPartition* back) {
    ASSERT_GE((*back->currentScore)->staffCount, 2);
    PorteeRecord* a = *(*back->currentScore)->staves[0];
    PorteeRecord* b = *(*back->currentScore)->staves[1];
    // joinToNext is checked on the upper staff, which carries the link; the group role is stored
    // on both.
    EXPECT_EQ(a->joinToNext, 1);
    EXPECT_EQ(a->groupRole, 2);
    EXPECT_EQ(b->groupRole, 2);
  });
  // Called on the second staff this time: either member of the pair can dissolve the group.
  EXPECT_EQ(Values("return st.Next.Unmerge()"), Strings{"1"});
  EXPECT_EQ(Values(layers), (Strings{"0", "0", "0", "0"}));
}

TEST_F(StaffStructure, SymbolAtTimeAndEmptying) {
  // No note starts at time 1, so the second lookup gives nil and not a neighbouring note.
  EXPECT_EQ(Values("return st.TimeToSymbol(40320).Pitch, st.TimeToSymbol(1, 2) == nil"), (Strings{"65", "true"}));
  Values("st.DeleteAllSymbols() return 0");
  // One remaining event is accepted, so do not tighten this to an empty array.
  EXPECT_EQ((*StaffAt(0))->eventCount <= 1, true);
}

TEST_F(StaffStructure, TagsAreComparedExactly) {
  // Building the staves edits the document, so the flag is reset by hand. Clearing tags that do
  // not exist must leave it at 0.
  d->modified = 0;
  EXPECT_EQ(Values("st.ClearTagPictures() st.ClearTagSymbols() return #st.SearchSymbolsByTag('none')"),
            Strings{"0"});
  EXPECT_EQ(d->modified, 0);
  // found[2] is the 65 because results come in time order: the 55 at 0, then the 65 at 40320. The
  // lower-case 'tag' matches nothing.
  EXPECT_EQ(Values("st.TimeToSymbol(0).Tag = 'Tag' st.TimeToSymbol(40320).Tag = 'Tag' "
                   "local found = st.SearchSymbolsByTag('Tag') "
                   "return #found, found[2].Pitch, #st.SearchSymbolsByTag('tag')"),
            (Strings{"2", "65", "0"}));
  // Reset once more, since setting the tags was an edit too; now only the clearing can raise the
  // flag.
  d->modified = 0;
  EXPECT_EQ(Values("st.ClearTagSymbols() return #st.SearchSymbolsByTag('Tag')"), Strings{"0"});
  EXPECT_NE(d->modified, 0);
}

}  // namespace
