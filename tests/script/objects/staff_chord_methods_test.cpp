// The Staff's chord methods through real script text: chords numbered over the bars, names
// written into a bar's text, the staff's own diagrams and the write gate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/text/OSTTEXT.h"
#include "toolkit/memory/IxelMemory.h"
#include "support/ProgrammeTessaro.h"
#include "tests/script/objects/ShownScoreFixture.h"

namespace {

using Strings = std::vector<std::string>;

// Two bars of four quarter notes with the chord-name line shown.
class StaffChordMethods : public ShownScoreFixture {
 protected:
  // Each bar lasts 161280 and holds four notes of 40320, so note q of bar b starts at b * 161280 +
  // q * 40320: the last one at 161280 + 120960 = 282240. Bars are inserted only to reach two. The
  // tests count on exactly eight notes, hence on chord ranks 1 to 8.
  void SetUp() override {
    ShownScoreFixture::SetUp();
    prefix = "local s = FrontScore() local st = s.FirstStaff ";
    ASSERT_EQ(Values("if s.NumberOfBars < 2 then s.InsertBars(1, 2 - s.NumberOfBars) end st.IsChord = 1 "
                     "for b = 0, 1 do for q = 0, 3 do st.InsertNote(b * 161280 + q * 40320, 40320, 60 + q) end end "
                     "return s.NumberOfBars"),
              Strings{"2"});
  }
  // Reads the stored text block straight from the staff, so a test sees the exact spaces that the
  // script getters hide. The bar counts from 0 here, while GetChordBar answers from 1.
  std::string BarChords(int16_t bar) { return GetTextBlockData(StaffAt(0), BlocTexteAccords, bar, 0, nullptr); }
};

TEST_F(StaffChordMethods, ChordsAreNumberedOverTheBars) {
  // Bar numbers below 0 are read as the first bar. Bar 2 lies after both bars and gives 1 + 2 * 4
  // = 9, one past the last chord.
  EXPECT_EQ(Values("return st.GetChordIndexAtBar(0), st.GetChordIndexAtBar(-3), st.GetChordIndexAtBar(2)"),
            (Strings{"1", "1", "9"}));
  // The slash moves on to the next bar, so C D E F take ranks 1 to 4 and G A B C ranks 5 to 8.
  // Rank 6 is the second note of bar 2: 161280 + 40320 = 201600. Time 40319 still belongs to the
  // first note, and a time before 0 has no chord.
  EXPECT_EQ(Values("st.ChordText = 'C D E F/G A B C' return st.GetChordIndexAtTime(-1) == nil, "
                   "st.GetChordIndexAtTime(0), st.GetChordIndexAtTime(40319), st.GetChordIndexAtTime(161280), "
                   "st.GetChordBar(5), st.GetChordTime(6), st.GetChordName(7), st.GetChordName(0) == nil, "
                   "st.GetChordName(9) == nil"),
            (Strings{"true", "1", "1", "5", "2", "201600", "B", "true", "true"}));
  // Exactly one argument, else nothing.
  EXPECT_EQ(Values("return st.GetChordName(1, 2) == nil, st.GetChordIndexAtBar() == nil"), (Strings{"true", "true"}));
}

TEST_F(StaffChordMethods, NameWrittenAtARankPastTheBarsText) {
  Values("st.ChordText = 'C' return 0");
  (*StaffAt(0))->fichier.IsAutoChord = 1;
  // Rank 2 has no name yet, so it is filled with an empty one: its lone separator is the second
  // space in the text read back.
  Values("st.SetChordName(3, 'G7') return 0");
  EXPECT_EQ(BarChords(0), "C  G7 ");
  // Writing a name by hand has switched the automatic chords off; the filled rank reads as an
  // empty string, not nil.
  EXPECT_EQ(Values("return st.IsAutoChord, st.GetChordName(2), st.GetChordName(3)"), (Strings{"0", "", "G7"}));
  Values("st.SetChordName(1, 'Am_') st.SetChordName(5, 'F') return 0");
  // One space, not two, now stands between the first name and G7, yet G7 has kept its place.
  EXPECT_EQ(BarChords(0), "Am_ G7 ");
  // Rank 5 is the first note of the second bar, so the name goes into that bar's own text block.
  EXPECT_EQ(BarChords(1), "F ");
  // A bar text that would pass 509 characters is refused.
  Values("st.SetChordName(2, string.rep('x', 505)) return 0");
  // The 505 characters with "Am_" and "G7 " already make 511, and the refusal leaves the old text
  // whole.
  EXPECT_EQ(BarChords(0), "Am_ G7 ");
}

TEST_F(StaffChordMethods, DiagramsOfTheStaffsList) {
  // Diagram indexes start at 1, so with two diagrams both 0 and 3 give nil. Names are matched with
  // their case: 'am' does not find 'Am'.
  EXPECT_EQ(Values("local a = st.AddChordDiagram() local b = st.AddChordDiagram('Am') "
                   "return st.GetChordDiagramFromIndex(0) == nil, st.GetChordDiagramFromIndex(3) == nil, "
                   "st.GetChordDiagramFromName('Am') ~= nil, st.GetChordDiagramFromName('am') == nil, "
                   "st.GetChordDiagramFromIndex(2).ChordName"),
            (Strings{"true", "true", "true", "true", "Am"}));
  PorteeHandle staff = StaffAt(0);
  ASSERT_NE((*staff)->staffChords, nullptr);
  // The diagrams lie side by side in one handle, 96 bytes each, and the handle's size is what
  // tells their number.
  EXPECT_EQ(IxelGetHandleSize((*staff)->staffChords), 2 * 96);
  EXPECT_EQ(Values("return st.GetChordDiagramFromIndex(2).IsLocal"), Strings{"1"});
  // Duplicating appends and does not replace: two calls with two diagrams each leave four on the
  // other staff. The loop stops at the first nil, and n is counted before the source staff's own
  // list is deleted.
  EXPECT_EQ(Values("local other = s.AddStaff(0, 0, 'B') st.DuplicateChordDiagrams(other) "
                   "st.DuplicateChordDiagrams(other) local n = 0 while other.GetChordDiagramFromIndex(n + 1) do "
                   "n = n + 1 end st.DeleteChordDiagrams() return n, st.GetChordDiagramFromIndex(1) == nil"),
            (Strings{"4", "true"}));
  // An empty list is a null handle, not a handle of size 0.
  EXPECT_EQ((*staff)->staffChords, nullptr);
}

TEST_F(StaffChordMethods, ChordDiagramOnlyWhenDrawn) {
  Values("st.ChordText = 'C G' st.AddChordDiagram('C') return 0");
  // The diagram exists in the staff's list, but looking it up by chord rank gives nil while the
  // staff does not draw diagrams.
  EXPECT_EQ(Values("st.IsDrawChordDiagram = 0 return st.GetChordDiagram(1) == nil"), Strings{"true"});
  EXPECT_EQ(Values("st.IsDrawChordDiagram = 1 return st.GetChordDiagram(1) ~= nil, st.GetChordDiagram(9) == nil"),
            (Strings{"true", "true"}));
}

TEST_F(StaffChordMethods, PatternStaffAndProtectedScore) {
  // A staff with no score is treated as one of an accompaniment pattern. The owner is put back
  // before the checks, because the later script calls and the save need it.
  PartitionHandle owner = (*StaffAt(0))->score;
  (*StaffAt(0))->score = nullptr;
  const std::string error = Error("st.AddChordDiagram()");
  const std::string atBar = Error("return st.GetChordIndexAtBar(1)");
  (*StaffAt(0))->score = owner;
  // This message carries the label VXNewChordDiagram, while the next one carries the name of the
  // Staff method.
  EXPECT_NE(error.find("'VXNewChordDiagram(...)' cannot be used on a staff belonging to an accompaniment pattern"),
            std::string::npos) << error;
  EXPECT_NE(atBar.find("'Staff.GetChordIndexAtBar(...)' cannot be used"), std::string::npos) << atBar;
  Values("st.SetChordName(1, 'D') st.AddChordDiagram('D') return 0");
  const std::string path = Save();
  // The saved file is read back as a document of its own, so the checks show what was written to
  // disk and not what is still in memory.
  testsupport::AvecDocumentDuFichier(path, [&](DocumentPartition* back) {
    PorteeHandle staff = (*back->currentScore)->staves[0];
    EXPECT_EQ(std::string(GetTextBlockData(staff, BlocTexteAccords, 0, 0, nullptr)), "D ");
    ASSERT_NE((*staff)->staffChords, nullptr);
    EXPECT_EQ(IxelGetHandleSize((*staff)->staffChords), 96);
  });
  // Protection comes after the writes and the save, since from here on each of the two changes
  // tried raises an error.
  ASSERT_TRUE(testsupport::ProtegeEdition(d));
  EXPECT_NE(Error("st.SetChordName(1, 'E')").find("protected by its author"), std::string::npos);
  EXPECT_NE(Error("st.DeleteChordDiagrams()").find("protected by its author"), std::string::npos);
  EXPECT_EQ(BarChords(0), "D ");
}

}  // namespace
