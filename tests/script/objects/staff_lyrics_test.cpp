// The Staff's lyrics methods through real script text: bar texts, syllables at times, the
// pass lines, and the cells of the played bars with a repeat.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/OrdreJeu.h"
#include "engine/text/OSTTEXT.h"
#include "toolkit/memory/IxelMemory.h"
#include "support/ProgrammeTessaro.h"
#include "tests/script/objects/ShownScoreFixture.h"

namespace {

using Strings = std::vector<std::string>;

// Two bars of four quarter notes on a sung staff.
class StaffLyrics : public ShownScoreFixture {
 protected:
  // The eight notes start at b * 161280 + q * 40320, four to a bar. IsLyrics makes the staff a
  // sung one, which CreateLyricsArray needs.
  void SetUp() override {
    ShownScoreFixture::SetUp();
    prefix = "local s = FrontScore() local st = s.FirstStaff ";
    ASSERT_EQ(Values("if s.NumberOfBars < 2 then s.InsertBars(1, 2 - s.NumberOfBars) end st.IsLyrics = 1 "
                     "for b = 0, 1 do for q = 0, 3 do st.InsertNote(b * 161280 + q * 40320, 40320, 60 + q) end end "
                     "return s.NumberOfBars"),
              Strings{"2"});
  }
  // Bars and passes count from 0 here, while the script's bar numbers start at 1, so BarText(0)
  // shows what SetLyricsAtBar(1, ...) wrote.
  std::string BarText(int16_t bar, int16_t pass = 0) {
    return GetTextBlockData(StaffAt(0), BlocTexteParoles, bar, pass, nullptr);
  }
};

TEST_F(StaffLyrics, BarTextIsStoredReadAndRemoved) {
  // The text is stored as given, with its closing space, and a bar without lyrics reads as an
  // empty string, not nil.
  EXPECT_EQ(Values("st.SetLyricsAtBar(1, 'la li lo lu ') return st.GetLyricsAtBar(1), st.GetLyricsAtBar(2)"),
            (Strings{"la li lo lu ", ""}));
  EXPECT_EQ(BarText(0), "la li lo lu ");
  EXPECT_EQ(Values("st.SetLyricsAtBar(1, '') return st.GetLyricsAtBar(1)"), Strings{""});
  EXPECT_EQ(BarText(0), "");
  // Too few arguments: nothing, and the getters still answer a string.
  EXPECT_EQ(Values("st.SetLyricsAtBar(1) return st.GetLyricsAtBar()"), Strings{""});
}

TEST_F(StaffLyrics, SyllableAtTimeFillsMissingSyllables) {
  // The time is held as text because it is pasted into the script as it stands.
  struct Case {
    const char* before;
    const char* time;
    const char* syllable;
    const char* after;
  };
  // The time picks the note, and the note's rank in the bar picks the syllable to replace. 120960
  // is 3 * 40320, the fourth note: after "a " and "b " comes a lone space for the third, then "x
  // ". In "a-b c " the hyphen ends a syllable as a space does, so the third one is c.
  const Case cases[] = {
      {"a b ", "120960", "x", "a b  x "},   // the fourth note: one empty syllable in between
      {"a b ", "40320", "y-", "a y-"},      // a hyphen ends it: no space added
      {"", "0", "z", "z "},
      {"a b c d ", "40319", "q", "a q c d "},  // between two notes: the later one
      {"a-b c ", "80640", "n", "a-b n "},
  };
  // The bar's text is written anew in each round, so the cases do not depend on one another. The
  // last one leaves "a-b n " for the check after the loop.
  for (const Case& c : cases) {
    Values(std::string("st.SetLyricsAtBar(1, '") + c.before + "') st.SetLyricAtTime(" + c.time + ", '" + c.syllable +
           "') return 0");
    EXPECT_EQ(BarText(0), c.after) << c.before << " at " << c.time;
  }
  // An empty syllable changes nothing.
  Values("st.SetLyricAtTime(0, '') return 0");
  EXPECT_EQ(BarText(0), "a-b n ");
}

TEST_F(StaffLyrics, SyllableAtTimeReadsWithItsSeparatorAndCleaned) {
  // Each syllable keeps the hyphen or space that ends it. 241920 is the third note of bar 2: with
  // both flags at 1 the parts in [ ] and $( ) are taken out, and without them the raw text comes
  // back. Bar 1 has no lyrics, so time 0 reads as empty.
  EXPECT_EQ(Values("st.SetLyricsAtBar(2, 'do-re [x]mi$(b)ol fa') "
                   "return st.GetLyricAtTime(161280), st.GetLyricAtTime(201600), st.GetLyricAtTime(241920, 1, 1), "
                   "st.GetLyricAtTime(241920), st.GetLyricAtTime(0)"),
            (Strings{"do-", "re ", "miol ", "[x]mi$(b)ol ", ""}));
  // The $( is never closed, so cleaning has no end to stop at: the second syllable comes back
  // empty. The first, which lies before it, is untouched.
  EXPECT_EQ(Values("st.SetLyricsAtBar(1, 'a $(b c') return st.GetLyricAtTime(0, 1, 1), st.GetLyricAtTime(40320, 0, 1)"),
            (Strings{"a ", ""}));
}

TEST_F(StaffLyrics, HiddenPassReadsZero) {
  // The answer runs against the name: 1 stands for a line that shows and 0 for a hidden one.
  // Hiding covers bars 1 to 2 of pass 1, and asking for pass 0 also gives 0.
  EXPECT_EQ(Values("local before = st.IsHideLineInLyrics(1, 1) st.HideLineInLyrics(1, 2, 1) "
                   "return before, st.IsHideLineInLyrics(1, 1), st.IsHideLineInLyrics(2, 1), st.IsHideLineInLyrics(1, 0)"),
            (Strings{"1", "0", "0", "0"}));
  // UnHideLinesInLyrics takes only the range of bars, with no pass.
  EXPECT_EQ(Values("st.UnHideLinesInLyrics(1, 2) return st.IsHideLineInLyrics(1, 1)"), Strings{"1"});
}

TEST_F(StaffLyrics, AccompanimentStaffRaisesWithTheLabel) {
  // The staff loses its score for both calls, so that each error can be checked for its own
  // method's name, and gets it back before the expectations.
  PartitionHandle owner = (*StaffAt(0))->score;
  (*StaffAt(0))->score = nullptr;
  const std::string error = Error("st.SetLyricAtTime(0, 'x')");
  const std::string cell = Error("st.GetLyricsCellTime(1)");
  (*StaffAt(0))->score = owner;
  EXPECT_NE(error.find("'Staff.SetLyricAtTime(...)' cannot be used on a staff belonging to an accompaniment pattern"),
            std::string::npos) << error;
  EXPECT_NE(cell.find("'Staff.GetLyricsCellTime(...)' cannot be used"), std::string::npos) << cell;
}

TEST_F(StaffLyrics, ProtectedScoreRefusesTheChangeAndTheFileKeepsTheLyrics) {
  // 201600 is the second note of bar 2. Its first note has no syllable, which the file must keep
  // as the leading space of " mi ".
  Values("st.SetLyricAtTime(0, 'sol') st.SetLyricAtTime(201600, 'mi') return 0");
  const std::string path = Save();
  testsupport::AvecDocumentDuFichier(path, [&](DocumentPartition* back) {
    PorteeHandle staff = (*back->currentScore)->staves[0];
    EXPECT_EQ(std::string(GetTextBlockData(staff, BlocTexteParoles, 0, 0, nullptr)), "sol ");
    EXPECT_EQ(std::string(GetTextBlockData(staff, BlocTexteParoles, 1, 0, nullptr)), " mi ");
  });
  // Protecting comes last, as the lyrics could not have been written otherwise.
  ASSERT_TRUE(testsupport::ProtegeEdition(d));
  EXPECT_NE(Error("st.SetLyricAtTime(0, 'x')").find("protected by its author"), std::string::npos);
  // The text is compared too, so that an error raised after the change was made would not pass.
  EXPECT_EQ(BarText(0), "sol ");
}

// Cells are numbered from 1, one for each note in playing order. At the end of the test bar 1 has
// a single note and bar 2 none, yet cell 2 starts at 161280: a bar without notes still takes one
// cell.
TEST_F(StaffLyrics, CellsNumberTheNotesOfThePlayedBars) {
  // The two spaces after e leave the second note of bar 2 without a syllable.
  Values("st.SetLyricsAtBar(1, 'a b c d ') st.SetLyricsAtBar(2, 'e  g h ') return 0");
  // Cell 6 is that second note: 161280 + 40320 = 201600, with empty content. The eight notes leave
  // no cell 9, and there is no cell 0.
  EXPECT_EQ(Values("return st.GetLyricsCellTime(1), st.GetLyricsCellTime(6), st.GetLyricsCellContent(5), "
                   "st.GetLyricsCellContent(6), st.GetLyricsCellTime(9) == nil, st.GetLyricsCellTime(0) == nil"),
            (Strings{"0", "201600", "e ", "", "true", "true"}));
  // A time belongs to the last cell begun: 40319 is still cell 1 and 40320 is cell 2. Before 0
  // there is none.
  EXPECT_EQ(Values("return st.GetLyricsCellIndexAtTime(40320), st.GetLyricsCellIndexAtTime(40319), "
                   "st.GetLyricsCellIndexAtTime(0), st.GetLyricsCellIndexAtTime(-1) == nil"),
            (Strings{"2", "1", "1", "true"}));
  // A note written since is counted: the kept cells go with the change.
  EXPECT_EQ(Values("local before = st.GetLyricsCellTime(2) st.DeleteAllSymbols() st.InsertNote(0, 80640, 60) "
                   "return before, st.GetLyricsCellTime(2), st.GetLyricsCellIndexAtTime(161280)"),
            (Strings{"40320", "161280", "2"}));
}

TEST_F(StaffLyrics, RepeatedBarNumbersItsNotesTwice) {
  Values("st.SetLyricsAtBar(1, 'a b c d ') st.SetLyricsAtBar(2, 'e f g h ') return 0");
  // Bar 1 played twice, then bar 2.
  PartitionHandle score = Score();
  // Each entry gives the time at which the bar is played, the pass, the bar counted from 0 and the
  // bar's written time. The third one plays bar 2, written at 161280, from 322560.
  const EntreeOrdreJeu order[] = {{0, 1, 0, 0}, {161280, 2, 0, 0}, {322560, 1, 1, 161280}};
  // The score owns this handle, so the old one is freed before its place is taken.
  IxelDisposeHandle((*score)->playOrder);
  (*score)->playOrder = IxelNewHandle(static_cast<int32_t>(sizeof order), FourCC("T099"));
  ASSERT_NE((*score)->playOrder, nullptr);
  std::memcpy(*(*score)->playOrder, order, sizeof order);
  (*score)->playOrderCount = 3;
  // Bar 1 gives cells 1 to 4 and again 5 to 8, and bar 2 cells 9 to 12. Times are played ones:
  // cell 9 is at 322560 although its note is written at 161280. Cell 6 is empty because the second
  // pass has no lyrics of its own yet and does not borrow those of the first.
  EXPECT_EQ(Values("return st.GetLyricsCellTime(1), st.GetLyricsCellTime(5), st.GetLyricsCellTime(9), "
                   "st.GetLyricsCellContent(2), st.GetLyricsCellContent(6), st.GetLyricsCellContent(9), "
                   "st.GetLyricsCellIndexAtTime(201600), st.GetLyricsCellTime(13) == nil"),
            (Strings{"0", "161280", "322560", "b ", "", "e ", "6", "true"}));
  // The third note of the second pass gets a block of its own; the first pass keeps its text.
  EXPECT_EQ(Values("return st.SetLyricsCellContent(7, 'x')"), Strings{"1"});
  EXPECT_EQ(BarText(0, 0), "a b c d ");
  // Cell 7 is the third note of the second pass, so two empty syllables come before x.
  EXPECT_EQ(BarText(0, 1), "  x ");
  EXPECT_EQ(Values("return st.GetLyricsCellContent(7), st.GetLyricsCellContent(3)"), (Strings{"x ", "c "}));
}

TEST_F(StaffLyrics, CellTextStaysOneSyllable) {
  // A hyphen or space inside a cell's text would split it and shift the syllables that follow, so
  // they are stored as = and ^. A cell that does not exist or a missing text answers 0 and changes
  // nothing.
  EXPECT_EQ(Values("st.SetLyricsAtBar(1, 'a b c d ') return st.SetLyricsCellContent(2, 'x-y'), "
                   "st.SetLyricsCellContent(4, 'p q'), st.SetLyricsCellContent(99, 'z'), st.SetLyricsCellContent(1)"),
            (Strings{"1", "1", "0", "0"}));
  EXPECT_EQ(BarText(0), "a x=y c p^q ");
  EXPECT_EQ(Values("st.SetLyricsCellContent(7, '') return st.GetLyricsCellContent(7)"), Strings{""});
  // Writing an empty text to cell 7, the third note of bar 2, still fills the bar with three empty
  // syllables, one space for each.
  EXPECT_EQ(BarText(1), "   ");
}

TEST_F(StaffLyrics, LyricsArrayOnlyForASungStaff) {
  Values("st.SetLyricsAtBar(1, 'a  c d ') return 0");
  // The array has one entry for each of the eight notes, with or without a syllable; entry 3 is at
  // 2 * 40320 = 80640. Lyric keeps the closing space and Sampa does not. An empty syllable has an
  // empty Sampa and Fragment, not nil.
  EXPECT_EQ(Values("local t = st.CreateLyricsArray() return t[1].Lyric, t[2].Lyric, t[2].Sampa, t[2].Fragment, "
                   "t[3].Time, #t, t[1].Sampa, t[1].Fragment, t[3].Sampa"),
            (Strings{"a ", "", "", "", "80640", "8", "a", "eng-0/a", "c"}));
  // The new staff has no lyrics line, and the answer is nil rather than an empty table.
  EXPECT_EQ(Values("local other = s.AddStaff(0, 0, 'B') return other.CreateLyricsArray() == nil"), Strings{"true"});
}

}  // namespace
