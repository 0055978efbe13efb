// The Score's members read and written through real script text on a shown score: the
// selection, paper and window geometry, dates, protection and the clamps of the setter, with
// the stored changes read back from the saved file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/printing/Impression.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/synth/Synthe.h"
#include "tests/script/objects/ShownScoreFixture.h"
#include "support/ProgrammeTessaro.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "workspace/Workspace.h"

namespace {

// Tests here run script text through the fixture's Values and Error, in which s is the shown
// score, then compare the results with the document d behind it. Several tests also save the score
// and read it back, so a setter that changed only the copy in memory would be noticed.
class ScoreMembers : public ShownScoreFixture {
 protected:
  // Follows the document's handle afresh at each call instead of keeping the pointer, so a check
  // made after a script reads the record the handle leads to by then.
  PartitionRecord* Score() const { return *d->currentScore; }
};

TEST_F(ScoreMembers, ReadsOfSelectionPaperDatesAndCaptions) {
  EnregistrementImpression* printer = GetEnregistrementImpression();
  // US letter, 612 x 792 points, a quarter-inch margin.
  printer->paper = Rect{-18, -18, 774, 594};
  // The margins are the gaps between the two rectangles: 0 - (-18) on the left and 774 - 756 at
  // the bottom, 18 points each. That is 63.5 tenths of a millimetre, read as 65. The 612-point
  // width is 2159 tenths, read as 2160.
  printer->page = Rect{0, 0, 756, 576};
  d->fichier.PaperMode = 0;
  Score()->selectionStart = 0;
  // The script is expected to see this end two units earlier, as 161280. An end of 2 is the edge
  // case checked further down: it reads as 2, not 0.
  Score()->selectionEnd = 161282;
  // The captions mode is stored as a character but read by scripts as a number: '#' reads as 3.
  Score()->fichier.TargetCaptionsMode = '#';
  // The fields run year, month, day, hour, minute, second, day of the week. The expected text pads
  // minutes and seconds to two digits and the hour too, but not the day or the month.
  DateTimeRec date{2000, 1, 1, 8, 5, 9, 7};
  DateToSeconds(&date, &d->fichier.CreationDate);
  EXPECT_EQ(Values("return s.PaperWidth, s.PaperHeight, s.PaperLeftMargin, s.PaperBottomMargin, s.TimeEndSelection, "
                   "s.CurrentPlayedTime, s.TargetCaptionsMode, s.CreationDate, s.IsPlaying, s.NumberOfBars > 0, "
                   "s.StaffLineThickNess == s.StaffLineThickNess, s.Next, s.IsProtectedAgainstEditing"),
            (std::vector<std::string>{"2160", "2795", "65", "65", "161280", "-2", "3", "1/1/2000 08:05:09", "0", "true",
                                      "true", "nil", "0"}));
  Score()->selectionEnd = 2;
  EXPECT_EQ(Values("return s.TimeEndSelection"), (std::vector<std::string>{"2"}));
  // A stored character that stands for no known mode reads as nil rather than as a number or an
  // error.
  Score()->fichier.TargetCaptionsMode = 'x';
  EXPECT_EQ(Values("return s.TargetCaptionsMode"), (std::vector<std::string>{"nil"}));
}

TEST_F(ScoreMembers, ProtectedScoreReadsFlagsAndMovesItsWindowOnly) {
  // From here on the document is locked against editing, so the order of checks matters only in
  // that everything below runs on a locked score.
  ASSERT_TRUE(testsupport::ProtegeEdition(d));
  // The lock state and the number of staves stay readable, while asking for a staff object is
  // refused, because that object would give access to the contents.
  EXPECT_EQ(Values("return s.IsProtectedAgainstEditing, s.NumberOfStaves"), (std::vector<std::string>{"1", "1"}));
  EXPECT_NE(Error("return s.FirstStaff").find("protected by its author"), std::string::npos);
  EXPECT_NE(Error("s.TimeBeginSelection = 0").find("protected by its author"), std::string::npos);
  EXPECT_NE(Error("s.GeneralVolume = 3").find("protected by its author"), std::string::npos);
  // Window geometry is no part of the music, so the lock does not stop this write. The value is
  // then measured on the real window, frame included, to show that the window itself was resized.
  ASSERT_EQ(Values("s.WindowWidth = 800 return s.WindowWidth"), (std::vector<std::string>{"800"}));
  Rect structure{};
  GetWindowStructureBounds(&d->window->window, &structure);
  EXPECT_EQ(structure.right - structure.left, 800);
}

TEST_F(ScoreMembers, WritesClampMarkAndSave) {
  // The mark is cleared first so that the next script shows whether a write that changes nothing
  // leaves it alone.
  d->modified = 0;
  // Taken from the score instead of assumed, so that the script writes back exactly the value
  // already stored.
  const uint8_t metronome = Score()->metronomeActif;
  ASSERT_EQ(Values(std::string("s.IsMetronomeActive = ") + (metronome ? "1" : "0") + " return s.IsChanged"),
            (std::vector<std::string>{"0"}));
  EXPECT_EQ(d->modified, 0);
  // Each write goes past its limit: volume 200 stops at 127, paper mode 7 at 3 and mirror 5 at 1.
  // Captions mode 5 is ignored, which leaves the 2 written just before. The thickness is not
  // clamped but wraps at 16 bits: 70000 - 65536 = 4464. The address is cut to 63 characters, and
  // the end of 1000 reads as 998.
  EXPECT_EQ(Values("s.GeneralVolume = 200 s.PaperMode = 7 s.TimeBeginSelection = 0 s.TimeEndSelection = 1000 "
                   "s.TargetCaptionsMode = 2 s.TargetCaptionsMode = 5 s.StaffLineThickNess = 70000 "
                   "s.AuthorEmail = string.rep('e', 100) s.HorizontalMirror = 5 "
                   "return s.GeneralVolume, s.PaperMode, s.TimeEndSelection, s.TargetCaptionsMode, s.StaffLineThickNess, "
                   "string.len(s.AuthorEmail), s.HorizontalMirror, s.IsChanged"),
            (std::vector<std::string>{"127", "3", "998", "2", "4464", "63", "1", "1"}));
  // A member that can be read but not set and a name that does not exist give the same message,
  // with the name filled in.
  EXPECT_NE(Error("s.NumberOfStaves = 3").find("You cannot set the 'NumberOfStaves' member of a 'Score' object"),
            std::string::npos);
  EXPECT_NE(Error("s.Zork = 3").find("You cannot set the 'Zork' member of a 'Score' object"), std::string::npos);
  const std::string path = Save();
  bool read = testsupport::AvecDocumentDuFichier(path, [&](DocumentPartition* back) {
    EXPECT_EQ(back->fichier.postTraitement.Volume, 127);
    // Captions mode 2, as the script wrote it, is the character 'A' in the file.
    EXPECT_EQ((*back->currentScore)->fichier.TargetCaptionsMode, 'A');
    EXPECT_EQ((*back->currentScore)->graphicSetup.StaffLineThickNess, 4464);
    EXPECT_EQ(std::string(back->fichier.AuthorEmail), std::string(63, 'e'));
  });
  EXPECT_TRUE(read);
}

// The coloured-voices word: each flag its own bit, a write marks the score.
TEST_F(ScoreMembers, ColouredVoiceFlagsAreTwoBitsOfOneWord) {
  d->modified = 0;
  // The first flag is set and later cleared with the other one set in between, so a write that
  // replaced the whole word would lose the second flag. The 5 is stored as a plain 1.
  EXPECT_EQ(Values("s.IsColoredMultiVoices = 1 s.IsPrintedColoredMultiVoices = 5 s.IsColoredMultiVoices = 0 "
                   "return s.IsColoredMultiVoices, s.IsPrintedColoredMultiVoices, s.IsChanged"),
            (std::vector<std::string>{"0", "1", "1"}));
  // Only bit 1 is left, which is the printed flag; the first flag owns bit 0.
  EXPECT_EQ(Score()->voixEnCouleurs, 2);
}

// The display and play switches act as the program's own commands do: the band is shown,
// the transport's loop, range and rhythm switches change (and are saved), the zoom moves.
TEST_F(ScoreMembers, DisplayAndPlaySwitchesActAndAreSaved) {
  ASSERT_EQ(Values("s.IsRulerDisplayed = 1 s.IsLoopPlayActive = 1 s.IsPlaySelectionActive = 1 "
                   "s.IsPlayRythmsActive = 1 s.CurrentDisplayDpi = 144 "
                   "return s.IsRulerDisplayed, s.IsLoopPlayActive, s.IsPlaySelectionActive, s.IsPlayRythmsActive, "
                   "s.CurrentDisplayDpi, s.IsSelectedIndividually, s.IsMusicPaused, s.MidiDurationMilliSecond > 0"),
            (std::vector<std::string>{"1", "1", "1", "1", "144", "0", "0", "true"}));
  // Both the band on the window and the document's stored switch are checked, since one could
  // change without the other.
  EXPECT_TRUE(IsBandeAffichee(d, kBandeRegle));
  EXPECT_EQ(d->fichier.IsRulerDisplayed, 1);
  EXPECT_EQ(Score()->playbackOptions[OptionBoucleLecture], 1);
  EXPECT_EQ(Score()->playbackOptions[OptionModePlageLecture], 1);
  EXPECT_EQ(Score()->playbackOptions[OptionRythmesActifs], 1);
  EXPECT_EQ(Score()->resolutionH, 144);
  // Pause is not a switch of its own: a held playing position other than zero is what makes the
  // score read as paused. It goes back to zero before the score is saved.
  d->positionLectureTenue = 40320;
  EXPECT_EQ(Values("return s.IsMusicPaused"), (std::vector<std::string>{"1"}));
  d->positionLectureTenue = 0;
  EXPECT_NE(Error("s.MidiDurationMilliSecond = 3").find("You cannot set"), std::string::npos);
  const std::string path = Save();
  bool read = testsupport::AvecDocumentDuFichier(path, [&](DocumentPartition* back) {
    EXPECT_EQ((*back->currentScore)->playbackOptions[OptionBoucleLecture], 1);
    EXPECT_EQ((*back->currentScore)->playbackOptions[OptionRythmesActifs], 1);
    EXPECT_EQ(back->fichier.IsRulerDisplayed, 1);
  });
  EXPECT_TRUE(read);
  // Switching off is tried as well, because setters that only ever turned things on would pass the
  // checks above.
  ASSERT_EQ(Values("s.IsRulerDisplayed = 0 s.IsLoopPlayActive = 0 return s.IsRulerDisplayed, s.IsLoopPlayActive"),
            (std::vector<std::string>{"0", "0"}));
  EXPECT_FALSE(IsBandeAffichee(d, kBandeRegle));
}

// FileName renames the document in its folder; a name with a folder in it changes nothing.
TEST_F(ScoreMembers, FileNameRenamesInTheSameFolder) {
  // Gives the document a known folder and name, so that the rename can be checked against the full
  // path and not just the last part.
  std::snprintf(d->path, sizeof d->path, "%s/first.vor", dir.path.c_str());
  ASSERT_EQ(Values("s.FileName = 'second.vor' return s.FileName"), (std::vector<std::string>{"second.vor"}));
  EXPECT_EQ(std::string(d->path), dir.path + "/second.vor");
  // Each refused name leaves the script running without an error, and FileName still reads as the
  // last accepted name.
  for (const char* bad : {"../x.vor", "/tmp/x.vor", "..", ""})
    EXPECT_EQ(Values(std::string("s.FileName = '") + bad + "' return s.FileName"), (std::vector<std::string>{"second.vor"}))
        << bad;
  EXPECT_EQ(std::string(d->path), dir.path + "/second.vor");
}

// Starts from a score that follows the printer's paper. Setting one margin must copy the printer's
// rectangles into the document and switch it to paper mode 3, where its own rectangles count.
TEST_F(ScoreMembers, PaperMarginInPrinterModeTakesThePrintersRectangles) {
  EnregistrementImpression* printer = GetEnregistrementImpression();
  printer->paper = Rect{-18, -18, 774, 594};
  printer->page = Rect{0, 0, 756, 576};
  d->fichier.PaperMode = 0;
  // With the document's own rectangles emptied, the width of 2160 and the top margin of 65 read
  // afterwards can only come from the printer's record.
  d->fichier.paper[0] = d->fichier.paper[1] = Rect{};
  // 254 tenths of a millimetre: one inch.
  EXPECT_EQ(Values("s.PaperLeftMargin = 254 return s.PaperMode, s.PaperLeftMargin, s.PaperWidth, s.PaperTopMargin"),
            (std::vector<std::string>{"3", "255", "2160", "65"}));
  // The page keeps its origin at 0 and the paper's edge moves out to -72, since 254 tenths of a
  // millimetre are 72 points. Reading that back gives 255 by the same rounding as elsewhere.
  EXPECT_EQ(d->fichier.paper[1].left, 0);
  EXPECT_EQ(d->fichier.paper[0].left, -72);
}

TEST_F(ScoreMembers, ListsAndSubObjectsOfTheScore) {
  // Empty lists give nothing; the general view is both the first and the last view.
  EXPECT_EQ(Values("return s.FirstBarAction, s.LastBarAction, s.NumberOfFreeObject, s.FirstFreeObject, "
                   "s.LastFreeObject, s.FirstView.Index, s.LastView.Index, s.NumberOfChordDiagrams, "
                   "s.NumberOfPrintedPages >= 1, s.BarActions ~= nil, s.FreeObjects ~= nil, s.Instruments ~= nil"),
            (std::vector<std::string>{"nil", "nil", "0", "nil", "nil", "1", "1", "0", "true", "true", "true", "true"}));
  // Creating objects from the script must update the counts and both ends of each list: the first
  // free object has type 1, the last has type 2, and the new view becomes the last one.
  EXPECT_EQ(Values("s.NewFreeObject(1) s.NewFreeObject(2) s.NewView('Part') "
                   "return s.NumberOfFreeObject, s.FirstFreeObject.Type, s.LastFreeObject.Type, s.LastView.Name"),
            (std::vector<std::string>{"2", "1", "2", "Part"}));
  // The first and last slots in use.
  Score()->instruments[0].enService = 0;
  // Slots count from 0 here and from 1 in scripts, so slots 2 and 4 read as Index 3 and 5. The
  // unused slot 3 between them is passed over.
  Score()->instruments[2].enService = 1;
  Score()->instruments[4].enService = 1;
  EXPECT_EQ(Values("return s.FirstInstrument.Index, s.LastInstrument.Index"), (std::vector<std::string>{"3", "5"}));
  // A title is an object: its String can be set, as the next test does, but the member itself
  // cannot be replaced.
  EXPECT_NE(Error("s.Title = 3").find("You cannot set the 'Title' member of a 'Score' object"), std::string::npos);
}

TEST_F(ScoreMembers, TitlesMetronomeInstrumentsAndStylesAreSaved) {
  // Puts slot 3 in use so that s.LastInstrument is Index 4, which must be stored as 3 for the bar
  // tick.
  Score()->instruments[3].enService = 1;
  d->modified = 0;
  ASSERT_EQ(Values("s.Title.String = 'Flute' s.Composer.String = 'Anon' "
                   "s.MetronomeInstrumentForBarTick = s.LastInstrument s.MetronomePitchForBarTick = 300 "
                   "s.MetronomeInstrumentForQuarterNoteTick = 12 "
                   "s.TargetCaptionsTextStyle.Size = 17 s.EngraverSetup.Quarter = 33 "
                   "return s.Title.String, s.Remarks.String, s.MetronomeInstrumentForBarTick.Index, "
                   "s.TargetCaptionsTextStyle.Size, s.EngraverSetup.Quarter, s.IsChanged"),
            (std::vector<std::string>{"Flute", "", "4", "17", "33", "1"}));
  // Read after the script has run, so the comparison below covers only that saving keeps the slot,
  // whichever one the number 12 led to.
  const int16_t quarterTick = Score()->instrumentClic;
  const std::string path = Save();
  bool read = testsupport::AvecDocumentDuFichier(path, [&](DocumentPartition* back) {
    EXPECT_STREQ(back->fichier.titles[0].text, "Flute");
    EXPECT_STREQ(back->fichier.titles[1].text, "Anon");
    EXPECT_EQ((*back->currentScore)->instrumentCloche, 3);
    // The pitch of 300 was held to 255, the top of an unsigned byte.
    EXPECT_EQ((*back->currentScore)->noteCloche, 255);
    EXPECT_EQ((*back->currentScore)->instrumentClic, quarterTick);
    EXPECT_EQ((*back->currentScore)->fichier.TargetCaptionsTextStyle.size, 17);
    EXPECT_EQ((*back->currentScore)->engraverSettings.noire, 33);
  });
  EXPECT_TRUE(read);
  // A protected score hands out the read-only titles, and guards its instruments.
  ASSERT_TRUE(testsupport::ProtegeEdition(d));
  EXPECT_EQ(Values("return s.Title.String"), (std::vector<std::string>{"Flute"}));
  EXPECT_NE(Error("s.Title.String = 'x'"), "");
  EXPECT_NE(Error("return s.FirstInstrument").find("protected by its author"), std::string::npos);
  EXPECT_STREQ(d->fichier.titles[0].text, "Flute");
}

}  // namespace

namespace {

// Counts open documents through an array of 64, the most this helper can report. The tests compare
// counts from before and after a script, so documents already open do not matter.
int32_t OpenDocuments() {
  DocumentPartition* open[64];
  return DocumentsOuverts(open, 64);
}

TEST_F(ScoreMembers, NewScoreHiddenIsClosedWithItsStateAndShownOneStays) {
  const int32_t before = OpenDocuments();
  // A state of its own, closed after the script: its hidden score goes without a question.
  const ScriptRunResult hidden = RunTestScript(
      "local n = NewScore(0) n.GeneralVolume = 3 return n.NumberOfStaves, n.IsChanged, FrontScore() == n");
  ASSERT_EQ(hidden.code, 0) << hidden.error;
  // The hidden score has no staves, is marked as changed by the volume write, and did not become
  // the front score.
  EXPECT_EQ(hidden.values, (std::vector<std::string>{"0", "1", "false"}));
  EXPECT_EQ(OpenDocuments(), before);
  const ScriptRunResult shown = RunTestScript("local n = NewScore() return n.NumberOfStaves");
  ASSERT_EQ(shown.code, 0) << shown.error;
  EXPECT_EQ(shown.values, (std::vector<std::string>{"0"}));
  ASSERT_EQ(OpenDocuments(), before + 1);
  DocumentPartition* open[64];
  const int32_t count = DocumentsOuverts(open, 64);
  // The shown score outlives its script, so it joins the fixture's list of documents, leaving out
  // d and those already listed.
  for (int32_t i = 0; i < count; ++i)
    if (open[i] != d && std::find(docs.begin(), docs.end(), open[i]) == docs.end()) docs.push_back(open[i]);
}

TEST_F(ScoreMembers, NewScoreMetronomeAndFrontScoreBringsTheGivenOneForward) {
  // The new scores take the program's playback settings.
  ReglagesPostTraitement& defaults = ReglagesPostTraitementUtilisateur();
  // The settings belong to the whole program, so the old volume is kept and put back right after
  // the script, before any check that could end the test early.
  const int16_t volume = defaults.Volume;
  defaults.Volume = 77;
  const ScriptRunResult r = RunTestScript(
      "local s = FrontScore() local plain = NewScore(1, 0) local ticking = NewScore(1) "
      "local front = FrontScore() local before = FrontScore(s) "
      "return front == ticking, before == ticking, FrontScore() == s, plain.GeneralVolume",
      state);
  defaults.Volume = volume;
  DocumentPartition* open[64];
  const int32_t count = DocumentsOuverts(open, 64);
  int withBell = 0, without = 0;
  for (int32_t i = 0; i < count; ++i)
    if (open[i] != d && std::find(docs.begin(), docs.end(), open[i]) == docs.end()) {
      docs.push_back(open[i]);
      // A score made with its metronome has a bell instrument of 0 or more, and one made without
      // it has a negative value. The scores are told apart this way because the script's names for
      // them are gone by now.
      ++((*open[i]->currentScore)->instrumentCloche >= 0 ? withBell : without);
    }
  ASSERT_EQ(r.code, 0) << r.error;
  // The score made last is in front. FrontScore(s) brings s forward but returns the score that was
  // in front before, here the ticking one.
  EXPECT_EQ(r.values, (std::vector<std::string>{"true", "true", "true", "77"}));
  EXPECT_EQ(withBell, 1);
  EXPECT_EQ(without, 1);
}

}  // namespace
