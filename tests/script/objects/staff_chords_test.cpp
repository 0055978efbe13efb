// The Staff's chord-name line, lyric line and figured-bass members through real script text:
// the computation-mode word and its bit, the typed chord line, the hidden line, the
// accompaniment check, the instrument from another score and the write gate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/score/Portee.h"
#include "support/ProgrammeTessaro.h"
#include "tests/script/objects/ShownScoreFixture.h"

namespace {

class StaffChords : public ShownScoreFixture {
 protected:
  // The prefix goes before each script, which is why the tests can use st without declaring it.
  void SetUp() override {
    ShownScoreFixture::SetUp();
    prefix = "local st = FrontScore().FirstStaff ";
  }
  // Dereferences the staff's handle anew at each call, so a test doesn't hold on to a record
  // across a script.
  PorteeRecord* Staff() const { return *StaffAt(0); }
};

TEST_F(StaffChords, ComputationModeWordAndItsExtendedSearchBit) {
  // Mode 3 reads as extended search on. Turning that off brings the mode from 3 to 0, not to a
  // value with one bit left, while the one-per-bar setting is held apart and stays 1.
  EXPECT_EQ(Values("st.AutoChordComputationMode = 3 local a = st.IsAutoChordExtendedSearch "
                   "st.IsAutoChordOnePerBar = 1 local b = st.AutoChordComputationMode "
                   "st.IsAutoChordExtendedSearch = 0 return a, b, st.AutoChordComputationMode, st.IsAutoChordOnePerBar"),
            (std::vector<std::string>{"1", "3", "0", "1"}));
  // Clamps and the held signed byte.
  EXPECT_EQ(Values("st.AutoChordNumberOfNotes = 9 st.ChordAlignment = -4 st.ExtraSpaceBetweenLyricLines = -1000 "
                   "st.FiguredBassStartDelay = 500 st.ChordFrequencyValue = 300 "
                   "return st.AutoChordNumberOfNotes, st.ChordAlignment, st.ExtraSpaceBetweenLyricLines, "
                   "st.FiguredBassStartDelay, st.ChordFrequencyValue"),
            (std::vector<std::string>{"5", "-1", "-128", "128", "256"}));
  // The record itself holds the clamped value, so the limit is applied on writing and not just by
  // the getter: 9 became 5 and the delay of 500 became 128.
  EXPECT_EQ(Staff()->fichier.AutoChordNumberOfNotes, 5);
  EXPECT_EQ(Staff()->basseChiffree.delaiDebut, 128);
}

TEST_F(StaffChords, ChordTextTypesTheLineAndAHiddenLineReadsNil) {
  // While the line is hidden its text reads nil, not an empty string.
  EXPECT_EQ(Values("local hidden = st.ChordText return hidden == nil, st.NumberOfChords, st.IsChord"),
            (std::vector<std::string>{"true", "0", "0"}));
  // IsAutoChord is set first so that its fall back to 0 can be seen: typing the text shows the
  // line and ends the automatic chords in one step.
  EXPECT_EQ(Values("st.IsAutoChord = 1 st.ChordText = 'C/G/Am/F' return st.IsChord, st.IsAutoChord, "
                   "st.ChordText ~= nil"),
            (std::vector<std::string>{"1", "0", "true"}));
  EXPECT_EQ(Staff()->fichier.IsChord, 1);
  EXPECT_EQ(Staff()->fichier.IsAutoChord, 0);
  const std::vector<std::string> text = Values("return st.ChordText");
  ASSERT_EQ(text.size(), 1u);
  // Looks for one name only, so the test does not depend on how the line spaces its chords.
  EXPECT_NE(text[0].find("Am"), std::string::npos) << text[0];
}

TEST_F(StaffChords, LyricsTextShowsTheLineWithoutVoiceParameters) {
  ASSERT_EQ(Staff()->voiceParams, nullptr);
  // Writing the text already shows the line, so the IsLyrics = 1 that follows has nothing to
  // change and makes no voice parameters. The order matters: the next test sets IsLyrics on a
  // hidden line and does get them.
  EXPECT_EQ(Values("st.LyricsText = 'la li lo' st.IsLyrics = 1 return st.IsLyrics, st.LyricsText ~= nil"),
            (std::vector<std::string>{"1", "true"}));
  EXPECT_EQ(Staff()->voiceParams, nullptr);
}

TEST_F(StaffChords, IsLyricsMakesTheVoiceParameters) {
  EXPECT_EQ(Values("st.IsLyrics = 1 return st.IsLyrics"), (std::vector<std::string>{"1"}));
  EXPECT_NE(Staff()->voiceParams, nullptr);
}

TEST_F(StaffChords, AccompanimentCheckComesBeforeTheHiddenLine) {
  // A staff without a score stands for a staff of an accompaniment pattern.
  PartitionHandle owner = Staff()->score;
  Staff()->score = nullptr;
  // The chord line is hidden on a fresh staff, where this read would give a plain nil. Getting an
  // error instead proves that the accompaniment check runs first.
  const std::string error = Error("return st.ChordText");
  // The score goes back before the expectations, so the staff is whole again whatever they find.
  Staff()->score = owner;
  EXPECT_NE(error.find("'Staff.ChordText' cannot be used on a staff belonging to an accompaniment pattern"),
            std::string::npos) << error;
}

TEST_F(StaffChords, InstrumentOfAnotherScoreIsRefused) {
  // ParamAccords5 is the field compared to prove that no refused instrument got through.
  const int16_t before = Staff()->fichier.ParamAccords5;
  // Typing the text first shows the chord line, so the refusal of the size is not due to a hidden
  // line.
  EXPECT_NE(Error("st.ChordText = 'x' st.ChordVerticalSize = 3").find("You cannot set the 'ChordVerticalSize' member"),
            std::string::npos);
  // A plain number is refused with the same message as an instrument of another score.
  EXPECT_NE(Error("st.ChordInstrument = 5").find("Impossible to set an instrument from a different score"),
            std::string::npos);
  // Here the value is a real instrument, so only the score it belongs to can be the ground for
  // refusal.
  const std::string error = Error("local other = NewScore(0) local o = other.AddStaff(0, 0, 'O') "
                                  "st.ChordInstrument = o.ChordInstrument");
  EXPECT_NE(error.find("Impossible to set an instrument from a different score"), std::string::npos) << error;
  EXPECT_EQ(Staff()->fichier.ParamAccords5, before);
}

TEST_F(StaffChords, ProtectedScoreRefusesAndTheFileKeepsTheSettings) {
  // Returning 0 shows that the script reached its end; without that the file checks below would
  // mean nothing.
  ASSERT_EQ(Values("st.IsAutoChordBarreFirst = 1 st.ChordTitle = 'Chords' st.FiguredBass = 1 return 0"),
            (std::vector<std::string>{"0"}));
  const std::string path = Save();
  testsupport::AvecDocumentDuFichier(path, [&](DocumentPartition* back) {
    PorteeRecord* staff = *(*back->currentScore)->staves[0];
    // The barre-first setting is kept in ParamAccords4, under a name that does not tell it.
    EXPECT_EQ(staff->fichier.ParamAccords4, 1);
    EXPECT_STREQ(staff->fichier.ChordTitle, "Chords");
    EXPECT_EQ(staff->fichier.FiguredBass, 1);
  });
  // The document is protected only now, because the settings above had to be written first.
  ASSERT_TRUE(testsupport::ProtegeEdition(d));
  EXPECT_NE(Error("st.IsAutoChord = 1").find("protected by its author"), std::string::npos);
  // The refused write must leave the flag as it was, besides raising the error.
  EXPECT_EQ(Staff()->fichier.IsAutoChord, 0);
}

}  // namespace
