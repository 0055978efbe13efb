// The Score's playback, selection, clipboard, undo and bar methods through real script text:
// the tempo's fields, the play mark's pass, the played bars, the muted beats, the copy mask
// restored, undo titles and purges, bar insertion and deletion, transposition, temporary
// staves and the protection of a locked score.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/hooks/ServicesLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/utils/EngineUtils.h"
#include "toolkit/memory/IxelMemory.h"
#include "support/CaptureMidi.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "support/ProgrammeTessaro.h"
#include "tests/script/objects/ShownScoreFixture.h"
#include "workspace/Workspace.h"

namespace {

// Drives playback, selection, clipboard, undo, bars and staves by script, and checks the outcome
// in the score's records and through Pitches. Scripts of one test share the same score, so the
// order of the calls matters: notes go in first, then marks, selection or protection are set, then
// the method under test runs. Tests that play music send the instruments to a MIDI capture and
// stop the play when they end. In 4/4 a bar is 161280 ticks and a quarter 40320.
class ScoreEditing : public ShownScoreFixture {
 protected:
  // The prefix is assigned after the base class has done its own set-up. It gives each script both
  // s, the front score, and st, its first staff.
  void SetUp() override {
    ShownScoreFixture::SetUp();
    prefix = "local s = FrontScore() local st = s.FirstStaff ";
  }
  // The pitches of the staff's notes in order.
  std::vector<int> Pitches(int staff = 0) const {
    std::vector<int> v;
    PorteeHandle p = StaffAt(staff);
    for (int32_t i = 0; i < (*p)->eventCount; ++i) {
      const auto& e = reinterpret_cast<const EvenementRecord*>(*(*p)->events)[i];
      // Events that are not notes carry a negative pitch and are left out, so the list can be
      // compared whole.
      if (e.pitch >= 0) v.push_back(e.pitch);
    }
    return v;
  }
};

TEST_F(ScoreEditing, TempoPlayMarkPlayedBarsAndFollowing) {
  // The tempo is read back to a tenth: 120.5 times 10, plus 0.5 and rounded down, is 1205. The
  // half must therefore survive storage.
  EXPECT_EQ(Values("s.SetGeneralTempo(120.5) return math.floor(s.GetGeneralTempo() * 10 + 0.5)"),
            (std::vector<std::string>{"1205"}));
  // The record splits the tempo: 120 here, and the half as 32767 in the next field.
  EXPECT_EQ((*Score())->tempo, 120);
  EXPECT_EQ((*Score())->fichier.value8, 32767);
  // Without a second argument the play mark takes pass 1. An empty text is accepted and 'zz' is
  // refused with 0; afterwards the played bars are still the whole score.
  EXPECT_EQ(Values("s.SetPlayMark(2) local a, b = s.GetPlayMark() return a, b, s.SetPlayedBars(''), "
                   "s.SetPlayedBars('zz'), s.GetPlayedBars()"),
            (std::vector<std::string>{"2", "1", "1", "0", "1-" + std::to_string((*Score())->measureCount)}));
  // Bars may be repeated in the list. The text is kept as written, and the pass check below relies
  // on bar 1 being in it twice.
  EXPECT_EQ(Values("s.InsertBars(1, 3) return s.SetPlayedBars('1-2,1-2'), s.GetPlayedBars()"),
            (std::vector<std::string>{"1", "1-2,1-2"}));
  // Bar 1 is played twice: pass 5 is held to the second.
  EXPECT_EQ(Values("s.SetPlayMark(1, 5) return s.GetPlayMark()"), (std::vector<std::string>{"1", "2"}));
  // Following belongs to the played document: with nothing playing the state stays.
  EXPECT_EQ(Values("return s.ScrollMusic(), s.ScrollMusic(0)"), (std::vector<std::string>{"0", "0"}));
  // Nothing plays: PlayMusic of a score gives nothing back, PauseMusic(1) does nothing.
  EXPECT_EQ(Values("s.PauseMusic(1) s.MuteMetronomeBeat(0) s.MuteMetronomeBeat(200) return s.StopMusic() == nil, "
                   "s.OutputLevel()"),
            (std::vector<std::string>{"true", "0", "0", "0", "0"}));
}

// The normalised volume is the render's measure, at most 255, and nothing when it cannot be had.
TEST_F(ScoreEditing, TheNormalisedVolumeIsTheRendersMeasure) {
  // mesure is what the render reports and lu is what the script must read. 300 is cut to 255, and
  // -1, a failed measure, becomes nil and not 0.
  struct Cas {
    int32_t mesure;
    const char* lu;
  } const cas[] = {{87, "87"}, {0, "0"}, {300, "255"}, {-1, "nil"}};
  for (const Cas& c : cas) {
    // A static local can be used by a lambda that captures nothing, and only such a lambda
    // converts to a plain function pointer. It is set again in each round.
    static int32_t mesure;
    mesure = c.mesure;
    // The services in place are copied and one entry is replaced, so the others go on working.
    ServicesLecture l = GetServicesLecture();
    l.volumeNormalise = [](DocumentPartition*) { return mesure; };
    InstalleServicesLecture(l);
    // The script turns nil into the text 'nil', which keeps "no measure" apart from a measure of
    // 0.
    EXPECT_EQ(Values("local v = s.ComputeNormalizedVolume() if v == nil then return 'nil' end return v"), (std::vector<std::string>{c.lu})) << c.mesure;
  }
}

TEST_F(ScoreEditing, PlayMusicGivesTheScoreThatWasPlaying) {
  testsupport::CaptureMidi capture;
  // The play stops before the capture goes, whatever the test's end.
  struct StopsThePlay {
    // Locals are destroyed in reverse order, so declaring this after the capture makes it run
    // first. It also runs when an ASSERT leaves the test early.
    ~StopsThePlay() { StoppeLecture(0, 0); }
  } stops;
  ASSERT_EQ(Values("st.InsertNote(0, 0, 60) st.InsertNote(40320, 0, 62) return 0"), (std::vector<std::string>{"0"}));
  // Sending the instruments to MIDI port 0 makes the play go through the capture.
  for (int16_t i = 0; i < (*Score())->instrumentCount; ++i) {
    (*Score())->instruments[i].source = FourCC("midi");
    (*Score())->instruments[i].port = 0;
  }
  // Nothing was playing before, so the first call has no score to give back.
  ASSERT_EQ(Values("return s.PlayMusic() == nil"), (std::vector<std::string>{"true"}));
  ASSERT_TRUE(EstPartitionCourante(d)) << "the play did not start";
  // While it plays, the tempo heard: the score's own here, which has no tempo change.
  EXPECT_EQ(Values("return math.floor(s.GetCurrentTempo() + 0.5) == math.floor(s.GetGeneralTempo() + 0.5)"),
            (std::vector<std::string>{"true"}));
  // The second call finds this same score playing and returns it. The play is still current after
  // PauseMusic(0), and ends with StopMusic below.
  EXPECT_EQ(Values("local before = s.PlayMusic() s.PauseMusic(0) return before == s"), (std::vector<std::string>{"true"}));
  EXPECT_TRUE(EstPartitionCourante(d));
  ASSERT_EQ(Values("s.StopMusic() return 0"), (std::vector<std::string>{"0"}));
  EXPECT_FALSE(EstPartitionCourante(d));
}

TEST_F(ScoreEditing, TargetPlayMusicStartsAtItsBar) {
  testsupport::CaptureMidi capture;
  struct StopsThePlay {
    ~StopsThePlay() { StoppeLecture(0, 0); }
  } stops;
  // Five notes, one at the start of each bar, make the score long enough for targets in bars 2 and
  // 4.
  ASSERT_EQ(Values("for b = 0, 4 do st.InsertNote(b * 161280, 0, 60) end s.InsertTarget(2) s.InsertTarget(4) return 0"),
            (std::vector<std::string>{"0"}));
  for (int16_t i = 0; i < (*Score())->instrumentCount; ++i) {
    (*Score())->instruments[i].source = FourCC("midi");
    (*Score())->instruments[i].port = 0;
  }
  // Kept to show that playing from a target leaves the score's own start bar as it was.
  const int16_t startBar = (*Score())->playStartMeasure;
  // The second target is the one in bar 4. PlayMusic of a target returns no value, but the call
  // inside select still starts the play.
  ASSERT_EQ(Values("local t = s.FirstTarget.Next return select('#', t.PlayMusic())"), (std::vector<std::string>{"0"}));
  ASSERT_TRUE(EstPartitionCourante(d)) << "the play did not start";
  // Three bars come before bar 4, so the play starts at 483840.
  EXPECT_EQ(GetDebutPlage(), 3 * 161280);
  EXPECT_EQ((*Score())->playStartMeasure, startBar);
}

TEST_F(ScoreEditing, CopyKeepsTheUsersMaskAndPasteFollows) {
  // A mask set as the user's own choice, to be found unchanged after the script's copy.
  SetModeCopierColler(28927);
  ASSERT_EQ(Values("st.InsertNote(0, 0, 60) st.InsertNote(0, 0, 62) s.SelectAll() s.CopySelection() "
                   "return 0"),
            (std::vector<std::string>{"0"}));
  EXPECT_EQ(GetModeCopierColler(), 28927u);
  ASSERT_EQ(Values("s.DeselectAll() s.InsertBars(1, 1) return 0"), (std::vector<std::string>{"0"}));
  // Inserting bars must leave the user's mask alone as well.
  EXPECT_EQ(GetModeCopierColler(), 28927u);
}

TEST_F(ScoreEditing, CopiedBarsArePastedAtTheSelection) {
  // Each bar has four quarters of its own pitch, 60 to 63, so the result shows where every bar
  // went. Ticks 161280 to 322560 select bar 2, with pitch 61, and the paste is aimed at bar 4,
  // which starts at 483840. Sixteen notes become twenty: the copied 61s stand before the 63s and
  // nothing is overwritten.
  ASSERT_EQ(Values("s.InsertBars(1, 3) for b = 0, 3 do for q = 0, 3 do st.InsertNote(b * 161280 + q * 40320, 40320, 60 + b) end end "
                   "s.SelectAll() s.TimeBeginSelection = 161280 s.TimeEndSelection = 322560 s.CopySelection() "
                   "s.TimeBeginSelection = 483840 s.TimeEndSelection = 645120 s.PasteSelection() return 0"),
            (std::vector<std::string>{"0"}));
  // The engine's paste puts the bar in at the selection's start; the bar there moves on.
  EXPECT_EQ(Pitches(), (std::vector<int>{60, 60, 60, 60, 61, 61, 61, 61, 62, 62, 62, 62, 61, 61, 61, 61, 63, 63, 63, 63}));
}

TEST_F(ScoreEditing, DeselectIndividuallyDeletesTheSymbolsSelectedOneByOne) {
  ASSERT_EQ(Values("st.InsertNote(0, 40320, 60) st.InsertNote(40320, 40320, 62) st.InsertNote(80640, 40320, 64) return 0"),
            (std::vector<std::string>{"0"}));
  PorteeHandle staff = StaffAt(0);
  // The pointer to the events is taken after the notes are inserted, since growing the list may
  // move its block.
  auto* events = reinterpret_cast<EvenementRecord*>(*(*staff)->events);
  // The selection is built by hand and its parts must agree: the mark on the event, the staff's
  // count of selected symbols and the score's kind of selection.
  for (int32_t i = 0; i < (*staff)->eventCount; ++i)
    if (events[i].pitch == 62) events[i].marks |= 0x04;
  (*staff)->selectedSymbols = 1;
  (*Score())->selectionKind = 1;
  ASSERT_EQ(Values("s.DeselectIndividually() return 0"), (std::vector<std::string>{"0"}));
  // Despite its name, the method removes the marked note 62 from the staff; the other two stay.
  EXPECT_EQ(Pitches(), (std::vector<int>{60, 64}));
  EXPECT_EQ((*staff)->selectedSymbols, 0);
  // Without symbols selected one by one nothing goes.
  ASSERT_EQ(Values("s.DeselectIndividually() return 0"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(Pitches(), (std::vector<int>{60, 64}));
}

TEST_F(ScoreEditing, PreserveTitlesTheStepAndUndoPurges) {
  // Preserve closes the edit as a step of its own and returns 1. The menu text must then show the
  // title in quotation marks.
  ASSERT_EQ(Values("st.InsertNote(0, 0, 60) return s.Preserve('Step')"), (std::vector<std::string>{"1"}));
  char text[256] = "";
  ASSERT_TRUE(GetUndoMenuText(d, text));
  EXPECT_NE(std::string(text).find(" \"Step\""), std::string::npos) << text;
  // After Undo(0) the step taken back can be redone, so a redo text exists.
  ASSERT_EQ(Values("st.InsertNote(960, 0, 64) s.Preserve('Two') st.InsertNote(1920, 0, 65) s.Undo(0) return 0"),
            (std::vector<std::string>{"0"}));
  EXPECT_TRUE(GetRedoMenuText(d, text));
  ASSERT_EQ(Values("s.Undo(1) return 0"), (std::vector<std::string>{"0"}));
  // Undo(1) leaves nothing to redo, unlike Undo(0) above.
  EXPECT_FALSE(GetRedoMenuText(d, text)) << text;
}

TEST_F(ScoreEditing, BarsTranspositionAndTemporaryStaves) {
  // The bar count is read first and later checks are made relative to it, so the test does not
  // depend on the length of the starting score.
  const int16_t bars = (*Score())->measureCount;
  // Bars count from 1, so bar 0 is refused with 0 and the score keeps its length.
  EXPECT_EQ(Values("return s.DeleteBars(0), s.InsertBars(0)"), (std::vector<std::string>{"0", "0"}));
  EXPECT_EQ((*Score())->measureCount, bars);
  EXPECT_EQ(Values("return s.InsertBars(1, 2)"), (std::vector<std::string>{"1"}));
  EXPECT_EQ((*Score())->measureCount, bars + 2);
  // Without a count one bar goes: two were added and one removed, which leaves bars + 1.
  EXPECT_EQ(Values("return s.DeleteBars(2)"), (std::vector<std::string>{"1"}));
  EXPECT_EQ((*Score())->measureCount, bars + 1);
  ASSERT_EQ(Values("st.InsertNote(0, 0, 60) s.PitchTranspose(12) return 0"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(Pitches(), (std::vector<int>{72}));
  const int16_t staves = (*Score())->staffCount;
  // The script's NumberOfStaves leaves the temporary staff out, while the record's staffCount
  // includes it: staves + 1 against staves + 2 after both additions.
  ASSERT_EQ(Values("s.AddTemporaryStaff(0, 0, 'T') s.AddStaff(0, 0, 'Kept') return s.NumberOfStaves"),
            (std::vector<std::string>{std::to_string(staves + 1)}));
  EXPECT_EQ((*Score())->staffCount, staves + 2);
  // The temporary staff goes and 'Kept' stays, so the script's count does not change while the
  // record's drops by one.
  ASSERT_EQ(Values("s.DeleteTemporaryStaves() return s.NumberOfStaves"),
            (std::vector<std::string>{std::to_string(staves + 1)}));
  EXPECT_EQ((*Score())->staffCount, staves + 1);
}

TEST_F(ScoreEditing, LocalMetricsTidiedAndDeleted) {
  PorteeHandle staff = StaffAt(0);
  // Three entries are written by hand into a table that the staff takes over. Tidying must leave
  // two of them.
  Handle table = IxelNewHandle(3 * static_cast<int32_t>(sizeof(EntreeTableEvenements)), FourCC("evth"));
  ASSERT_NE(table, nullptr);
  auto* e = reinterpret_cast<EntreeTableEvenements*>(*table);
  e[0] = {'G', 0, 5};
  e[1] = {'G', 1, 0};
  e[2] = {'T', 0, 7};
  // The staff's former table is released before its pointer is replaced.
  IxelDisposeHandle((*staff)->eventTable);
  (*staff)->eventTable = table;
  ASSERT_EQ(Values("s.AdjustLocalMetrics() return 0"), (std::vector<std::string>{"0"}));
  // The number of entries follows from the size of the handle. This must hold before entry 1 is
  // read: it is now the 'T' entry with 7, moved up from place 2.
  ASSERT_EQ(IxelGetHandleSize((*staff)->eventTable), 2 * static_cast<int32_t>(sizeof(EntreeTableEvenements)));
  EXPECT_EQ(reinterpret_cast<EntreeTableEvenements*>(*(*staff)->eventTable)[1].c, 7);
  ASSERT_EQ(Values("s.DeleteLocalMetrics() return 0"), (std::vector<std::string>{"0"}));
  // Deleting leaves a null pointer, not an empty table.
  EXPECT_EQ((*staff)->eventTable, nullptr);
}

TEST_F(ScoreEditing, CopyToTakesTheViewsAndAProtectedSourceCopiesNothing) {
  // The count before the copy is smaller than the source's, so the equal count afterwards comes
  // from CopyTo and was not there from the start.
  ASSERT_EQ(Values("s.NewView('A') s.NewView('B') other = NewScore(0) local before = other.NumberOfViews "
                   "s.CopyTo(other) return other.NumberOfViews == s.NumberOfViews, before < s.NumberOfViews"),
            (std::vector<std::string>{"true", "true"}));
  // Protection is set once the first copy has succeeded. The second target is a new score, so the
  // refusal comes from the protected source.
  ASSERT_TRUE(testsupport::ProtegeEdition(d));
  EXPECT_NE(Error("local third = NewScore(0) s.CopyTo(third)").find("protected by its author"), std::string::npos);
}

TEST_F(ScoreEditing, ProtectedScoreRefusesPasteBarsAndTempo) {
  // The copy is made before the score is protected, so that the paste below has something to paste
  // and fails because of the protection.
  ASSERT_EQ(Values("st.InsertNote(0, 0, 60) s.SelectAll() s.CopySelection() return 0"), (std::vector<std::string>{"0"}));
  const int16_t bars = (*Score())->measureCount;
  const std::vector<int> before = Pitches();
  ASSERT_TRUE(testsupport::ProtegeEdition(d));
  // An error ends its script, so each refused method needs an Error call of its own.
  EXPECT_NE(Error("s.PasteSelection()").find("protected by its author"), std::string::npos);
  EXPECT_NE(Error("s.InsertBars(1, 2)").find("protected by its author"), std::string::npos);
  EXPECT_NE(Error("s.SetGeneralTempo(90)").find("protected by its author"), std::string::npos);
  // The tempo and effect dialogs do not open on it.
  EXPECT_NE(Error("s.EditGeneralTempo()").find("protected by its author"), std::string::npos);
  EXPECT_NE(Error("s.EditGlobalDigitalEffects()").find("protected by its author"), std::string::npos);
  EXPECT_NE(Error("s.Undo(1)").find("protected by its author"), std::string::npos);
  // The refusals must come before any change: bars, pitches and tempo are compared with their
  // state before the protection.
  EXPECT_EQ((*Score())->measureCount, bars);
  EXPECT_EQ(Pitches(), before);
  EXPECT_NE((*Score())->tempo, 90);
}

}  // namespace
