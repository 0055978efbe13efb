// The Symbol script type and the pitch functions through real script text on a shown score:
// ids that follow their events and go stale, members read and written, and the written
// changes read back from the saved file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/layout/CoordonneesFenetre.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Partition.h"
#include "engine/score/Clef.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TempsEvenements.h"
#include "engine/tablature/TablatureFrettee.h"
#include "script/EvenementsScript.h"
#include "workspace/NomsCommandes.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelRects.h"
#include "workspace/Workspace.h"
#include "script/SymbolesScript.h"
#include "script/engine/ScriptServices.h"
#include "script/objects/ScriptDialog.h"
#include "support/FilesAndPrograms.h"
#include "app/palettes/PalettesMarques.h"
#include "app/shell/DispositionFenetres.h"
#include "tests/script/objects/ShownScoreFixture.h"
#include "support/ProgrammeTessaro.h"

namespace {

// Raised by the listener below and shared by the tests of this file. SetUp zeroes it, and a test
// that wants to count one command alone zeroes it again just before that command.
int gScoreChanges = 0;
// The listener hears events by name and counts only the score change, so other events passing
// through it leave the count alone. The null check comes first because building a std::string from
// a null pointer is undefined.
void CountScoreChanges(const char* name, int32_t) {
  if (name != nullptr && std::string(name) == "OnScoreChange") ++gScoreChanges;
}

// Tests drive the score through Lua text and then check it three ways: the values a script
// returns, the event records in memory, and the notes read back from a saved file. Names assigned
// without local in one script, such as held, are still there for the next one, and the tests rely
// on that to keep an object across engine changes.
class SymbolObjects : public ShownScoreFixture {
 protected:
  void SetUp() override {
    // The symbol table outlives a single test, while the tests expect literal ids such as 1 and 2.
    // It is emptied before the new score is set up so that numbering starts again at 1.
    ForgetScriptSymbol(nullptr);
    ShownScoreFixture::SetUp();
    prefix = "";
    gScoreChanges = 0;
    // Installed after the base SetUp and after the counter is zeroed, so nothing raised while the
    // score is being opened is counted.
    SetEcouteEvenementsScript(CountScoreChanges);
  }
  // The listener is taken away before the base class closes its score, so events raised during
  // closing do not reach the counter.
  void TearDown() override {
    SetEcouteEvenementsScript(nullptr);
    ShownScoreFixture::TearDown();
  }
  ScriptRunResult Run(const std::string& text) { return RunTestScript(text, state); }
  PorteeHandle Staff() const { return StaffAt(0); }
  // Goes through two handles, the staff's and its events', to the record at zero-based index i,
  // with no bounds check. The reference points into the events block, so take it again after
  // anything that inserts or deletes events.
  EvenementRecord& Event(int i) const { return reinterpret_cast<EvenementRecord*>(*(*Staff())->events)[i]; }
  // The staff's notes and rests as the saved file holds them.
  std::vector<testsupport::NoteLue> Saved() { return testsupport::NotesPortee(Save(), 0); }
};

// Follows one object, held, through an engine insert, the deletion of its event, a score change
// and the clearing of the staff's ids. A stale object reads as nil, but writing to it raises an
// error.
TEST_F(SymbolObjects, IdsFollowTheirEventsAndGoStale) {
  ASSERT_EQ(Values("local st = FrontScore().FirstStaff local lead = st.InsertNote(0, 40320, 62) "
                   "held = st.InsertNote(40320, 40320, 64) return lead.Id, held.Id, held.Time"),
            (std::vector<std::string>{"1", "2", "40320"}));
  // An insert before it: the held object still names its note.
  // An event put before it by the engine alone, without the script's knowledge.
  ASSERT_TRUE(InsereEvenement(Staff(), 0));
  // The new event lasts 40320 and sits before both notes, so held moves from 40320 to 80640. The
  // cached start times from index 0 on have to be dropped, since the insert was made without the
  // script layer.
  InitSymbole(&Event(0), 59, 40320);
  InvalideDebutsEvenements(Staff(), 0);
  ASSERT_EQ(Values("return held.Time, held.Pitch, held.Previous.Pitch, "
                   "held.Previous.Next == held"),
            (std::vector<std::string>{"80640", "64", "62", "true"}));
  PorteeHandle owner = nullptr;
  // Turns script id 2, which is held, into its staff and zero-based event index. A negative result
  // means the id names no event, hence the check before the index is used for deletion.
  const int32_t at = GetScriptSymbolIndex(2, &owner);
  ASSERT_GE(at, 0);
  ASSERT_TRUE(SupprimeEvenement(owner, at));
  EXPECT_EQ(Values("return held.Pitch, held.Time"), (std::vector<std::string>{"nil", "nil"}));
  // The message carries the member name and the id, so a script author can tell which object went
  // stale.
  EXPECT_NE(Error("held.Pitch = 3").find("VXSetValueNote : deprecated Symbol object for member 'Pitch' noteid 2"),
            std::string::npos);

  // A score change (undo) makes every Symbol stale and runs the event once.
  ASSERT_EQ(Run("first = FrontScore().FirstStaff.GetIndexedSymbol(1)").code, 0);
  // Forgetting is limited here to one score's symbols, where SetUp passes null. The event is run
  // separately, and the listener must see it exactly once.
  ForgetScriptSymbol(d->currentScore);
  RunOnScoreChange(d);
  EXPECT_EQ(gScoreChanges, 1);
  EXPECT_EQ(Values("return first.Pitch"), (std::vector<std::string>{"nil"}));
  // Every entry forgotten: the table is back to entry 0 and ids start again at 1, while the
  // old object holding id 1 names nothing.
  EXPECT_EQ(ScriptSymbolTableSize(), 1);
  EXPECT_EQ(Values("again = FrontScore().FirstStaff.GetIndexedSymbol(1) return again.Id, first.Pitch, again == first"),
            (std::vector<std::string>{"1", "nil", "false"}));
  // A duplicated staff's events carry no ids.
  ClearStaffSymbolIds(Staff());
  EXPECT_EQ(Values("return again.Pitch"), (std::vector<std::string>{"nil"}));
  // Index -1 names no event and gives 0, the value that stands for no id. This fits the table,
  // whose entry 0 remains when all symbols are forgotten.
  EXPECT_EQ(GetSymbolScriptId(Staff(), -1), 0u);
}

TEST_F(SymbolObjects, InsertionAndIndexedSymbols) {
  // Script insertions must leave the strict measure setting as they found it, so it is read before
  // and compared after.
  const bool strict = EditeMesureStrict();
  // An omitted pitch gives 60. GetIndexedSymbol counts from 1, so index 0 yields nil rather than
  // the first event.
  EXPECT_EQ(Values("local st = FrontScore().FirstStaff local a = st.InsertNote(0, 40320) "
                   "local r = st.InsertRest(40320, 40320, 1) "
                   "return a.Time, a.Pitch, r.IsRest, st.GetIndexedSymbol(0), st.GetIndexedSymbol(1) == a"),
            (std::vector<std::string>{"0", "60", "1", "nil", "true"}));
  EXPECT_EQ(EditeMesureStrict(), strict);
  // The overlaid 67 lasts 80640 against 40320 for the note already at time 0, so it is placed
  // before it in the chord and its Next is the 60. A pitch of -1 produces no object and returns
  // nil.
  EXPECT_EQ(Values("local st = FrontScore().FirstStaff local c = st.OverlayNote(0, 80640, 67, 0) "
                   "local n = st.OverlayNote(0, 40320, -1) return n, c.IsInChord, c.Next.Pitch, c.Duration"),
            (std::vector<std::string>{"nil", "1", "60", "80640"}));
  EXPECT_NE(Error("return FrontScore().FirstStaff.GetIndexedSymbol()").find("'GetIndexedSymbol': bad param number"),
            std::string::npos);
}

// Inserted notes take the automatic stem rule of their staff: down from the middle line up.
TEST_F(SymbolObjects, InsertedNotesGetTheAutomaticStem) {
  // Adds a second staff with a bass clef, which the scripts then reach as LastStaff, while
  // FirstStaff stays the treble staff.
  ASSERT_NE(CreePorteeAvecClef(Score(), TypePorteeNotation, ClefFa, false), nullptr);
  struct Case {
    // Spliced into the script text as a member of FrontScore(), so it must be a member name that
    // yields a staff.
    const char* staff;
    int pitch;
    const char* down;
  };
  const Case cases[] = {
      {"LastStaff", 60, "1"},   // bass staff, C4 above the middle line
      {"LastStaff", 50, "1"},   // bass staff, D3 on the middle line
      {"LastStaff", 40, "0"},   // bass staff, E2 below it
      {"FirstStaff", 60, "0"},  // treble staff, C4 below the middle line
      {"FirstStaff", 71, "1"},  // treble staff, B4 on the middle line
  };
  // Time moves on by a quarter for each case, on either staff, so no two notes start together and
  // form a chord, which could change the stem direction.
  int32_t time = 0;
  for (const Case& c : cases) {
    const std::string text = std::string("local n = FrontScore().") + c.staff + ".InsertNote(" + std::to_string(time) +
                             ", 40320, " + std::to_string(c.pitch) + ") return n.IsStemDown";
    EXPECT_EQ(Values(text), (std::vector<std::string>{c.down})) << c.staff << " " << c.pitch;
    time += 40320;
  }
}

// Fills two bars with quarters from 60 to 67, then a rest and a very high note, and reads members
// whose values can be worked out by hand from these numbers.
TEST_F(SymbolObjects, MembersRead) {
  ASSERT_EQ(Run("local st = FrontScore().FirstStaff for i = 0, 7 do st.InsertNote(i * 40320, 40320, 60 + i) end "
                "rest = st.InsertRest(8 * 40320, 40320) high = st.InsertNote(9 * 40320, 40320, 120)")
                .code,
            0);
  PartitionHandle score = d->currentScore;
  // The index is used on the instruments array on the next line, so a negative one, meaning no
  // valid entry, has to stop the test first.
  ASSERT_GE((*Staff())->instrumentIndex, 0);
  (*score)->instruments[(*Staff())->instrumentIndex].transposition = 12;
  // The seventh note has pitch 66 and starts at 6 * 40320 = 241920. A bar is 161280 long, so it
  // lies in bar 2, yet Beat is 7 because beats count from the start of the score. 66 is octave 4,
  // degree 6, thus F#4. The high note plays 120 + 12 = 132, held to 127. A rest gives nil for
  // Pitch and -1 for ChromaticOctave.
  EXPECT_EQ(Values("local st = FrontScore().FirstStaff local third = st.GetIndexedSymbol(7) "
                   "return rest.Pitch, rest.IsRest, rest.Name, rest.IsNote, high.PlayedPitch, third.Beat, third.Bar, "
                   "third.Name, third.LatinName, third.ChromaticOctave, third.ChromaticDegree, rest.ChromaticOctave, "
                   "st.GetIndexedSymbol(1).Beat, rest.Staff.Index, rest.Score == FrontScore()"),
            (std::vector<std::string>{"nil", "1", "Rest", "0", "127", "7", "2", "F#4", "Fa#4", "4", "6", "-1", "1",
                                      "1", "true"}));
  EXPECT_EQ(Values("local third = FrontScore().FirstStaff.GetIndexedSymbol(7) "
                   "return third.Velocity, third.Scale, third.Accidental, third.IsBeamed, third.Id > 0"),
            (std::vector<std::string>{"64", "100", "2", "0", "true"}));
  EXPECT_NE(Error("return rest.Foo").find("Member 'Foo' is not part of 'Symbol' object type"), std::string::npos);
}

TEST_F(SymbolObjects, MembersWrittenAndSaved) {
  ASSERT_EQ(Run("local st = FrontScore().FirstStaff a = st.InsertNote(0, 40320, 62) b = st.InsertNote(40320, 40320, 65) "
                "r = st.InsertRest(80640, 40320) g = st.InsertRest(120960, 40320) k = st.InsertNote(161280, 40320, 60)")
                .code,
            0);
  // 'Eb' without an octave keeps the note in its octave, so 62 becomes 63, and 'F#5' gives 78.
  // Setting Pitch on a rest leaves it a rest, while IsNote = 1 turns one into a note at 48.
  // Assigning IsRepeatBar makes the repeat sign even with the value 0. Velocity 300 is held to
  // 127.
  EXPECT_EQ(Values("a.Name = 'Eb' b.Name = 'F#5' r.Pitch = 70 local before = r.IsRest g.IsNote = 1 "
                   "k.IsRepeatBar = 0 a.Velocity = 300 "
                   "return a.Pitch, a.Accidental, b.Pitch, before, r.Pitch, g.Pitch, k.IsRepeatBar, a.Velocity"),
            (std::vector<std::string>{"63", "3", "78", "1", "nil", "48", "1", "127"}));
  // Three refusals have three wordings: a member that a rest does not accept, a member that exists
  // but is read-only, and a name the type does not know. Scripts may show these texts, so the
  // tests pin them.
  EXPECT_NE(Error("r.ChromaticOctave = 3").find("You cannot set the 'ChromaticOctave' member of a 'Rest Symbol' object"),
            std::string::npos);
  EXPECT_NE(Error("a.Time = 3").find("You cannot set the 'Time' member of a 'Symbol' object"), std::string::npos);
  EXPECT_NE(Error("a.Zork = 3").find("Field 'Zork' of Symbol object type cannot be set."), std::string::npos);
  // Five events were inserted and k became a repeat sign, which leaves four entries. A rest is
  // reported with pitch -1, so saved[2] is r, still a rest after its Pitch was assigned.
  const std::vector<testsupport::NoteLue> saved = Saved();
  // The repeat sign is no note or rest of the list.
  ASSERT_EQ(saved.size(), 4u);
  EXPECT_EQ(saved[0].pitch, 63);
  EXPECT_EQ(saved[1].pitch, 78);
  EXPECT_EQ(saved[2].pitch, -1);
  EXPECT_EQ(saved[3].pitch, 48);
}

TEST_F(SymbolObjects, DurationKeepsChordsSortedAndGivesTimeToGhostRests) {
  // A quarter at 0 and the ghost rest that fills the bar after it.
  ASSERT_EQ(Run("q = FrontScore().FirstStaff.InsertNote(0, 40320, 60)").code, 0);
  // Ghost rests are recognised by their special pitch value. Their durations are summed because
  // the filling may be split over several events, and only the total matters here.
  int32_t ghostBefore = 0;
  for (int i = 0; i < (*Staff())->eventCount; ++i)
    if (Event(i).pitch == HauteurSilenceMesure) ghostBefore += Event(i).duration;
  // The quarter becomes a half, so it needs 40320 more. That time must come out of the ghost
  // rests: with a bar of 161280, they shrink from 120960 to 80640 and what follows the bar stays
  // in place.
  ASSERT_EQ(Values("q.Duration = 80640 return q.Duration, q.Time"), (std::vector<std::string>{"80640", "0"}));
  int32_t ghostAfter = 0;
  for (int i = 0; i < (*Staff())->eventCount; ++i)
    if (Event(i).pitch == HauteurSilenceMesure) ghostAfter += Event(i).duration;
  EXPECT_EQ(ghostAfter, ghostBefore - 40320);
  // The upper note of a chord made longer moves before the lower one.
  ASSERT_EQ(Run("up = FrontScore().FirstStaff.OverlayNote(0, 40320, 72, 0)").code, 0);
  // up starts out shorter than q, 40320 against 80640, and becomes longer at 161280. Chord notes
  // are kept longest first, so the two events change places. The id travels with its event, so up
  // still equals the first symbol. Of the two chord notes, the first reads IsInChord 1 and the
  // last reads 0.
  EXPECT_EQ(Values("local lower = FrontScore().FirstStaff.GetIndexedSymbol(1) "
                   "up.Duration = 161280 local first = FrontScore().FirstStaff.GetIndexedSymbol(1) "
                   "return first == up, first.IsInChord, first.Next.Pitch, first.Next.IsInChord"),
            (std::vector<std::string>{"true", "1", "60", "0"}));
  const std::vector<testsupport::NoteLue> saved = Saved();
  ASSERT_GE(saved.size(), 2u);
  EXPECT_EQ(saved[0].pitch, 72);
  EXPECT_EQ(saved[0].duration, 161280);
}

// The note is made before the score is protected. After that a write raises an error and leaves
// the pitch at 60, while reading still works.
TEST_F(SymbolObjects, ProtectedScoreRefusesSymbolWrites) {
  ASSERT_EQ(Run("s1 = FrontScore().FirstStaff.InsertNote(0, 40320, 60)").code, 0);
  ASSERT_TRUE(testsupport::ProtegeEdition(d));
  EXPECT_NE(Error("s1.Pitch = 70").find("protected by its author"), std::string::npos);
  EXPECT_EQ(Values("return s1.Pitch"), (std::vector<std::string>{"60"}));
}

TEST_F(SymbolObjects, PitchFunctions) {
  // A name without an octave gives the bare degree, so 'C#' is 1. An unknown name gives -1, the
  // same as 'rest', so the two cannot be told apart by the result. select('#') counts returned
  // values, which separates returning nothing from returning nil.
  EXPECT_EQ(Values("return StringToPitch('C4'), StringToPitch('do4'), StringToPitch('C#'), StringToPitch('Bb3'), "
                   "StringToPitch('Max'), StringToPitch('rest'), StringToPitch('zz'), select('#', StringToPitch())"),
            (std::vector<std::string>{"60", "60", "1", "58", "127", "-1", "-1", "0"}));
  // The second argument picks letter names (1) or Latin names (0). A negative pitch can name a
  // special symbol, and 5 comes back as a plain number. With a key given, 70 in F is spelled Bb4,
  // following the flat in the key.
  EXPECT_EQ(Values("return PitchToString(60, 1), PitchToString(60, 0), PitchToString(-4), PitchToString(5), "
                   "PitchToStringAlongKeySignature(62, 'C'), PitchToStringAlongKeySignature(70, 'F')"),
            (std::vector<std::string>{"C4", "Do4", "RepeatTwoBars", "5", "D4", "Bb4"}));
  // The results are scaled and rounded to whole numbers so they compare exactly as text.
  // Fractional pitches are accepted: half a semitone is a factor of 2^(0.5/12), about 1.029302.
  EXPECT_EQ(Values("return math.floor(PitchToFrequency(69) * 1000 + 0.5), "
                   "math.floor(PitchToFrequency(69.5) / PitchToFrequency(69) * 1e6 + 0.5), "
                   "select('#', PitchToFrequency())"),
            (std::vector<std::string>{"440000", "1029302", "0"}));
  // These lie 50 and 51 cents above 440 Hz, on either side of the rounding limit. 50 cents still
  // belongs to pitch 69, while 51 goes to pitch 70 with an offset of 51 - 100 = -49. Frequencies
  // of 29.9 and 5000 are out of range and return no values at all.
  const double up50 = 440.0 * std::pow(2.0, 50.0 / 1200.0), up51 = 440.0 * std::pow(2.0, 51.0 / 1200.0);
  EXPECT_EQ(Values("local a, b = FrequencyToPitch(440) local c, e = FrequencyToPitch(" + std::to_string(up50) +
                   ") local f, g = FrequencyToPitch(" + std::to_string(up51) +
                   ") return a, b, c, e, f, g, select('#', FrequencyToPitch(29.9)), select('#', FrequencyToPitch(5000))"),
            (std::vector<std::string>{"69", "0", "69", "50", "70", "-49", "0", "0"}));
}

}  // namespace

namespace {

// Starts each test with three quarters in the script globals a, b and c, at pitches 60, 62 and 64.
// They are events 0, 1 and 2 with ids 1, 2 and 3, and the tests use those numbers directly when
// they look at the engine's records. If the insertion fails, the assertion in SetUp keeps the test
// body from running.
class SymbolMethods : public SymbolObjects {
 protected:
  void SetUp() override {
    SymbolObjects::SetUp();
    ASSERT_EQ(Run("local st = FrontScore().FirstStaff a = st.InsertNote(0, 40320, 60) b = st.InsertNote(40320, 40320, 62) "
                  "c = st.InsertNote(80640, 40320, 64)")
                  .code,
              0);
  }
};

TEST_F(SymbolMethods, SlurEndsDeletionAndSettings) {
  // The slur is set from its last note but its settings are read from its first, so a returns 13
  // values and b, where no slur starts, returns none.
  EXPECT_EQ(Values("c.SlurSource = a return a.SlurTarget == c, c.SlurSource == a, select('#', b.GetSlurSettings()), "
                   "select('#', a.GetSlurSettings())"),
            (std::vector<std::string>{"true", "true", "0", "13"}));
  // Arguments left out keep their earlier values: three are given, and the fourth and thirteenth
  // must be unchanged.
  EXPECT_EQ(Values("local before = {a.GetSlurSettings()} a.SetSlurSettings(2, 7, 5) local after = {a.GetSlurSettings()} "
                   "return after[1], after[2], after[3], after[4] == before[4], after[13] == before[13]"),
            (std::vector<std::string>{"2", "7", "5", "true", "true"}));
  // The slur's last note deleted: the slur goes, its first note stays valid.
  EXPECT_EQ(Values("local gone = c.Delete() return gone, a.Pitch, a.SlurTarget, c.Pitch"),
            (std::vector<std::string>{"true", "60", "nil", "nil"}));
  EXPECT_EQ(Values("b.SlurSource = a b.SlurSource = nil return a.SlurTarget"), (std::vector<std::string>{"nil"}));
}

// ComputeSlursApparence refreshes the symbol's figure on the staff's tablature: the window gets
// that figure's area to redraw, and nothing while the staff shows no tablature.
TEST_F(SymbolMethods, ComputeSlursApparenceRedrawsTheTablatureFigure) {
  // Empties the draw log, runs the method on the named symbol and collects the areas invalidated
  // by that call alone. Lines of other kinds fail to match all four numbers and are skipped. The
  // %hd conversions need the Rect fields to be 16 bits wide.
  auto invalidated = [this](const char* symbol) {
    IxelDrawLogClear();
    EXPECT_EQ(Run(std::string(symbol) + ".ComputeSlursApparence()").code, 0);
    std::vector<Rect> rects;
    std::istringstream lines(IxelDrawLogText());
    for (std::string line; std::getline(lines, line);) {
      Rect r{};
      if (std::sscanf(line.c_str(), "InvalideRect %hd %hd %hd %hd", &r.left, &r.top, &r.right, &r.bottom) == 4)
        rects.push_back(r);
    }
    return rects;
  };
  EXPECT_TRUE(invalidated("b").empty());
  // The staff gets its tablature only now, after the check above that no area is invalidated
  // without one.
  ASSERT_EQ(Values("local st = FrontScore().FirstStaff st.Type = 7 return st.Tablature.Activate(0, 1)"), (std::vector<std::string>{"1"}));
  RedimensionneFenetreDocument(d->window, 900, 900);  // the first system in view
  // The layout is computed again after the staff type and window size change, so that the figure's
  // rectangle is current when the method and the checks below use it.
  ReprendCalculs(Score());
  const std::vector<Rect> rects = invalidated("b");
  ASSERT_EQ(rects.size(), 1u);
  LongRect figure{};
  // Index 1 is b, counted from 0. The rectangle is first in the staff's long coordinates and is
  // then converted to the window's, where it can be compared with the logged one.
  ASSERT_TRUE(GetRectTabSymbole(Staff(), 1, &figure));
  Rect expected{};
  ASSERT_TRUE(GetSymbolRectOnStaff(d, Staff(), &figure, &expected));
  Rect both{};
  // If the intersection equals the expected rectangle, the invalidated area contains the whole
  // figure. It may be somewhat larger, and the width check below sets the upper bound at a quarter
  // of the view.
  ASSERT_TRUE(SectRect(&rects[0], &expected, &both));
  EXPECT_TRUE(EqualRect(&both, &expected)) << "the whole figure";
  EXPECT_LT(rects[0].right - rects[0].left, (d->rectVue.right - d->rectVue.left) / 4) << "and not the whole score";
}

TEST_F(SymbolMethods, GraceNotesAreCappedAndInsertedBeforeTheirOwn) {
  // With nil as the first argument the grace note is appended, and with an existing one it goes
  // before it. Two calls plus fourteen in the loop reach the limit of 16, and the next call
  // returns nil without adding.
  EXPECT_EQ(Values("local g = a.AddGraceNote(nil, 0, 2) local first = a.AddGraceNote(a.FirstGraceNote, 0, 4) "
                   "local n = 2 for i = 3, 16 do a.AddGraceNote() n = n + 1 end "
                   "return n, a.NumberOfGraceNotes, a.AddGraceNote(), a.GraceNotes ~= nil"),
            (std::vector<std::string>{"16", "16", "nil", "true"}));
  PorteeHandle owner = nullptr;
  const int32_t at = GetScriptSymbolIndex(1, &owner);
  ASSERT_GE(at, 0);
  // The stored records show the order: the one added second, with offset 4, was put before the one
  // with offset 2.
  const ObjetPortee* o = GetObjetSymbole(owner, at);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(AppogiaturesLues(o)[0].PitchOffset, 4);
  EXPECT_EQ(AppogiaturesLues(o)[1].PitchOffset, 2);
  EXPECT_NE(Error("b.AddGraceNote(a.FirstGraceNote)").find("Impossible to add a grace note before a grace note of another note."),
            std::string::npos);
  EXPECT_EQ(Values("a.DeleteAllGraceNotes() return a.NumberOfGraceNotes"), (std::vector<std::string>{"0"}));
}

TEST_F(SymbolMethods, OrnamentsAndAppearance) {
  EXPECT_EQ(Values("local o = a.AddOrnament(8, 3, -4) return a.NumberOfOrnaments, o ~= nil, a.FirstOrnament ~= nil"),
            (std::vector<std::string>{"1", "true", "true"}));
  // GetAppearance copies from its argument onto b. The slur is put on a beforehand to show that
  // colour, scale and ornaments are copied, while the slur is not and stays with a.
  ASSERT_EQ(Run("a.Color = 5 a.Scale = 80 c.SlurSource = a b.GetAppearance(a)").code, 0);
  EXPECT_EQ(Values("return b.Color, b.Scale, b.NumberOfOrnaments, b.SlurTarget, a.SlurTarget == c"),
            (std::vector<std::string>{"5", "80", "1", "nil", "true"}));
  EXPECT_EQ(Values("a.DeleteAllOrnaments() return a.NumberOfOrnaments"), (std::vector<std::string>{"0"}));
  const std::vector<testsupport::NoteLue> saved = Saved();
  EXPECT_EQ(saved.size(), 3u);
}

// The active mark palette's mark goes on the symbol, and comes off again at the second call;
// with no mark chosen nothing changes. Draw draws without changing the score.
TEST_F(SymbolMethods, DefaultOrnamentsToggleTheMarkPalettesChoiceAndDrawLeavesTheScore) {
  EXPECT_EQ(Values("a.AddDefaultOrnaments() return a.NumberOfOrnaments"), (std::vector<std::string>{"0"}));
  MarqueRecord accent{};
  accent.Type = 8;
  // The chosen mark is application state, not part of the score, so it is reset further down and
  // does not carry over to later tests.
  SetMarqueMark2(accent);
  EXPECT_EQ(Values("a.AddDefaultOrnaments() local n = a.NumberOfOrnaments, a.FirstOrnament.Type "
                   "a.AddDefaultOrnaments() return n, a.NumberOfOrnaments"),
            (std::vector<std::string>{"1", "0"}));
  ResetMarqueMark2();
  // The earlier edits may have marked the document as modified, so the flag is cleared to make the
  // last check depend on Draw alone.
  d->modified = 0;
  EXPECT_EQ(Values("b.Draw() return b.Pitch"), (std::vector<std::string>{"62"}));
  EXPECT_EQ(d->modified, 0);
}

TEST_F(SymbolMethods, TiedPiecesRulesAndBeamSettings) {
  // A half note from the last beat of bar 1 is written as two tied quarters across the bar line.
  EXPECT_EQ(Values("local h = FrontScore().FirstStaff.InsertNote(120960, 40320, 67) h.Duration = 80640 local t = h.GetTiedElements() "
                   "local q = a.GetTiedElements() "
                   "return #t, t[1].time, t[1].duration, t[2].time, t[2].duration, #q, q[1].duration, "
                   "select('#', a.GetTiedElements(1))"),
            (std::vector<std::string>{"2", "120960", "40320", "161280", "40320", "1", "40320", "0"}));
  EXPECT_EQ(Values("return a.GetRelatedRule(), select('#', a.GetBeamSettings())"), (std::vector<std::string>{"nil", "0"}));
  // A rule with a title but no criterion applies to the symbol, so both relate to a. The argument
  // counts from 1 and defaults to 1, and 3 is past the last match and gives nil.
  EXPECT_EQ(Values("local st = FrontScore().FirstStaff local one = st.AddRule() one.Title = 'one' "
                   "local two = st.AddRule() two.Title = 'two' "
                   "return a.GetRelatedRule(3), a.GetRelatedRule().Title, a.GetRelatedRule(2).Title"),
            (std::vector<std::string>{"nil", "one", "two"}));
  // The symbol is made to meet the rule: its pitch, and the ornament on a staff object made for it.
  EXPECT_EQ(Values("local two = FrontScore().FirstStaff.FirstRule.Next two.IsPitchCriterion = 1 two.PitchCriterion = 'G4' "
                   "two.IsOrnamentCriterion = 1 two.OrnamentCriterion = 12 b.SetRelatedRule(two) "
                   "return a.GetRelatedRule(2), b.Pitch, b.NumberOfOrnaments, b.FirstOrnament.Type, b.GetRelatedRule(2).Title"),
            (std::vector<std::string>{"nil", "67", "1", "12", "two"}));
  EXPECT_EQ(Values("a.StartEcho() a.ComputeSlursApparence() return a.Pitch"), (std::vector<std::string>{"60"}));
  // A high note with its stem forced up gets it down again.
  ASSERT_EQ(Run("c.Pitch = 81").code, 0);
  // Bit 4 of the flags means stem down. Clearing it puts the stem up on pitch 81, well above the
  // middle line at 71, so ComputeStemDirection has something to correct.
  Event(2).flags = static_cast<uint8_t>(Event(2).flags & ~4);
  ASSERT_EQ(Run("c.ComputeStemDirection()").code, 0);
  EXPECT_NE(Event(2).flags & 4, 0);
  // The beam's nine values: words V1..V5, bytes W1 and W2, word V6, byte W3; values not given are kept.
  EXPECT_EQ(Values("c.BeamSource = a local before = {a.GetBeamSettings()} a.SetBeamSettings(40, 2, 3, 4, 5, 300) "
                   "local after = {a.GetBeamSettings()} "
                   "return #before, after[1], after[2], after[5], after[6], after[8] == before[8], after[9] == before[9]"),
            (std::vector<std::string>{"9", "40", "2", "5", "44", "true", "true"}));
}

TEST_F(SymbolMethods, DeleteRestoresTheLimitAndLeavesLaterBarsAlone) {
  const bool strict = EditeMesureStrict();
  ASSERT_EQ(Run("FrontScore().FirstStaff.InsertNote(161280, 40320, 72)").code, 0);
  // The new note is the fifth symbol because a ghost rest fills the last beat of bar 1, after a, b
  // and c. Deleting b must not pull the note of bar 2 forward from 161280.
  EXPECT_EQ(Values("local last = FrontScore().FirstStaff.GetIndexedSymbol(5) local t = last.Time "
                   "local gone = b.Delete(1) return gone, t"),
            (std::vector<std::string>{"true", "161280"}));
  EXPECT_EQ(EditeMesureStrict(), strict);
  // Starts as false so that the test also fails if the note is absent from the saved file, not
  // just if it moved.
  bool found = false;
  for (const testsupport::NoteLue& n : Saved())
    if (n.pitch == 72) found = n.start == 161280;
  EXPECT_TRUE(found) << "the note of bar 2 moved";
}

}  // namespace

namespace {

TEST_F(SymbolMethods, OrnamentMembersClampAndPlayParams) {
  // Out-of-range values are treated member by member. Rotation wraps by full turns, 370 to 10, and
  // keeps -30. XOffset is held to 127, SlideThickness to 80, Type to 32767, and Tag is cut to 127
  // characters. Type is set back to 10 because the play parameters checked next depend on the
  // kind.
  EXPECT_EQ(Values("o = a.AddOrnament(10) o.Rotation = 370 local r1 = o.Rotation o.Rotation = -30 "
                   "o.XOffset = 300 o.XOffsetTablature = -7 o.SlideThickness = 500 o.SlideTension = 40 o.Type = 99999 "
                   "local t = o.Type o.Type = 10 o.GraphicScale = 150 o.Tag = string.rep('t', 200) "
                   "return r1, o.Rotation, o.XOffset, o.XOffsetTablature, o.SlideThickness, o.SlideTension, t, "
                   "string.len(o.Tag), o.Index, o.Symbol == a"),
            (std::vector<std::string>{"10", "-30", "127", "-7", "80", "40", "32767", "127", "1", "true"}));
  // Kind 10 keeps five words; a single value changes the first only.
  EXPECT_EQ(Values("o.SetPlayParams(1, 2, 3, 4, 5) o.SetPlayParams(9) return o.GetPlayParams()"),
            (std::vector<std::string>{"9", "2", "3", "4", "5"}));
  // Kind 31 has four parameters, and the second is a flag: 7 is stored and read back as 1.
  // GetPlayParams with an argument returns no values.
  EXPECT_EQ(Values("local t = a.AddOrnament(31) t.SetPlayParams(4, 7, 5, 6) local n = select('#', t.GetPlayParams()) "
                   "local w, f = t.GetPlayParams() return n, w, f, select('#', t.GetPlayParams(1))"),
            (std::vector<std::string>{"4", "4", "1", "0"}));
  // The ornaments stand in the order they were added, kinds 10, 31 and 8. The list counts from 1
  // and gives nil past its end, and indexing an ornament itself by a number gives nil rather than
  // an error.
  EXPECT_EQ(Values("a.AddOrnament(8) local all = a.Ornaments "
                   "return a.NumberOfOrnaments, all[2].Index, all[4], a.FirstOrnament[1], o.Next.Type"),
            (std::vector<std::string>{"3", "2", "nil", "nil", "31"}));
  EXPECT_NE(Error("o.Index = 3").find("You cannot set the 'Index' member of a 'Ornament' object"), std::string::npos);
  EXPECT_NE(Error("o.Zork = 3").find("Field 'Zork' of 'Ornament' object type does not exist."), std::string::npos);
  EXPECT_EQ(Values("local d = o.Delete() return d, a.NumberOfOrnaments, a.FirstOrnament.Type"),
            (std::vector<std::string>{"1", "2", "31"}));
}

}  // namespace

namespace {

TEST_F(SymbolObjects, UndoFromTheEditMenuMakesTheScoresSymbolsStaleOnce) {
  ASSERT_EQ(Run("held = FrontScore().FirstStaff.InsertNote(0, 40320, 64)").code, 0);
  // The step is recorded after the first note and before the second, so undo removes the 67 and
  // brings back the staff with the 64.
  ASSERT_TRUE(RememberUndoStep(d, ContenuPortees, 0, 0));
  ASSERT_EQ(Run("FrontScore().FirstStaff.InsertNote(40320, 40320, 67)").code, 0);
  gScoreChanges = 0;
  ExecuteItemMenu(kCmdEditUndo);
  EXPECT_EQ(gScoreChanges, 1);
  // The note at 64 is still there, yet held reads nil because undo forgot the score's symbols. A
  // script has to fetch a new object to reach it.
  EXPECT_EQ(Values("return held.Pitch, FrontScore().FirstStaff.GetIndexedSymbol(1).Pitch"),
            (std::vector<std::string>{"nil", "64"}));
}

// A step recorded with its forget flag leaves the score's symbols to be found again; one
// without keeps their places. The symbols still name their notes either way.
TEST_F(SymbolObjects, UndoStepsForgetFlagMarksTheScoresSymbolsStale) {
  ASSERT_EQ(Values("held = FrontScore().FirstStaff.InsertNote(0, 40320, 64) return held.Id"),
            (std::vector<std::string>{"1"}));
  ASSERT_EQ(GetScriptSymbolPosition(1), 0);
  ASSERT_TRUE(RememberUndoStep(d, ContenuPortees, 0, 0));
  EXPECT_EQ(GetScriptSymbolPosition(1), 0);
  // The last argument is the forget flag. It drops the stored position, which then reads as -1,
  // but not the id, so reading held.Pitch finds the event again and puts position 0 back. That
  // differs from undo itself, after which the object is stale for good.
  ASSERT_TRUE(RememberUndoStep(d, ContenuPortees, 0, 1));
  EXPECT_EQ(GetScriptSymbolPosition(1), -1);
  EXPECT_EQ(Values("return held.Pitch"), (std::vector<std::string>{"64"}));
  EXPECT_EQ(GetScriptSymbolPosition(1), 0);
}

}  // namespace

namespace {

TEST_F(SymbolMethods, GraceNoteSettingsTagAndTablatureMembers) {
  // b has no grace notes, so its display duration reads 0 and the write of 9 has no effect. Once a
  // has one, 256 is accepted and 0 is raised to 1. Members that do not apply to this staff read as
  // nil, and an unset tag is an empty string.
  EXPECT_EQ(Values("local before = b.GraceNoteStdDisplayDuration b.GraceNoteStdDisplayDuration = 9 "
                   "a.AddGraceNote() a.GraceNoteStdDisplayDuration = 256 local top = a.GraceNoteStdDisplayDuration "
                   "a.GraceNoteStdDisplayDuration = 0 local low = a.GraceNoteStdDisplayDuration a.IsGraceNoteDisplayed = 0 "
                   "c.Tag = string.rep('t', 200) "
                   "return before, b.GraceNoteStdDisplayDuration, top, low, a.IsGraceNoteDisplayed, string.len(c.Tag), "
                   "a.IsAccordionPush, a.TabCell, a.ComputeTab, b.Tag"),
            (std::vector<std::string>{"0", "0", "256", "1", "0", "127", "nil", "nil", "1", ""}));
}

}  // namespace

namespace {

TEST_F(SymbolMethods, ColourZeroReadsTheStaffsColourAndATextStoresTheNearestIndex) {
  // This raw pointer is used at once, before any script runs, because a change to the score may
  // move the block behind the handle.
  PorteeRecord* staff = *Staff();
  staff->fichier.SymbolDefaultColor.enabled = 1;
  // Channels are 16 bits wide and the text form shows their high bytes, so FF00, 8000 and 0 read
  // as FF8000. Colour index 0 makes the symbol take this staff colour.
  staff->fichier.SymbolDefaultColor.color = RGBColor{0xFF00, 0x8000, 0};
  EXPECT_EQ(Values("a.Color = 0 local own = a.RGBColor a.RGBColor = own return own, a.Color > 0"),
            (std::vector<std::string>{"FF8000", "true"}));
  RGBColor nearest{};
  GetPaletteColor(static_cast<int16_t>(std::stoi(Values("return a.Color")[0])), &nearest);
  // The palette need not hold the exact colour, so only the top four bits of red are compared.
  EXPECT_EQ(nearest.red >> 12, 0xF);
}

}  // namespace

namespace {

// Degrees in the key, the drawn height and accidental, the selection and the drawn box.
TEST_F(SymbolMethods, DegreesHeightsSelectionAndPixels) {
  EXPECT_EQ(Values("return c.DiatonicDegree, c.DiatonicOffset, a.DiatonicDegree, a.DiatonicOctave + 1 == "
                   "b.DiatonicOctave + 1, c.DisplayedHeight - a.DisplayedHeight, c.DisplayedAccidental"),
            (std::vector<std::string>{"3", "0", "1", "true", "2", "2"}));
  // Two half spacings up from E is G; degree 5 of C major is G, an offset of 1 raises it.
  EXPECT_EQ(Values("c.DisplayedHeight = c.DisplayedHeight + 2 local g = c.Pitch b.DisplayedAccidental = 1 "
                   "a.DiatonicDegree = 5 local five = a.Pitch a.DiatonicOffset = 1 "
                   "return g, b.Pitch, b.Accidental, five, a.Pitch"),
            (std::vector<std::string>{"67", "63", "1", "67", "68"}));
  ASSERT_EQ(Run("FrontScore().FirstStaff.InsertRest(120960, 40320)").code, 0);
  // The rest follows three quarters and is symbol 4. It has no degree in the key, so
  // DiatonicDegree is nil, and setting a diatonic member is refused with a different wording from
  // the one ChromaticOctave uses for a rest.
  EXPECT_EQ(Values("local r = FrontScore().FirstStaff.GetIndexedSymbol(4) return r.DiatonicDegree, r.IsRest"),
            (std::vector<std::string>{"nil", "1"}));
  EXPECT_NE(Error("FrontScore().FirstStaff.GetIndexedSymbol(4).DiatonicOctave = 3")
                .find("You cannot set the 'DiatonicOctave' member of a 'Ghost Rest or Repeat symbol' object"),
            std::string::npos);

  PartitionHandle score = d->currentScore;
  (*score)->firstSelectedStaff = (*score)->lastSelectedStaff = 0;
  (*score)->selectionStart = 40320;
  (*score)->selectionEnd = 80640;
  // The selection runs from 40320 up to but not including 80640. b starts on its first moment and
  // is selected, a ends there and is not, and c starts at its end and is not.
  EXPECT_EQ(Values("return a.IsSelected, b.IsSelected, c.IsSelected"), (std::vector<std::string>{"0", "1", "0"}));
  EXPECT_EQ(Values("return b.HorizontalPixelPosition > a.HorizontalPixelPosition, b.HorizontalPixelSize > 0, "
                   "b.VerticalPixelSize > 0"),
            (std::vector<std::string>{"true", "true", "true"}));
}

// An interface file whose dialog defines script event handlers; the companion script keeps what
// they were given.
std::string WriteWatcher(const testsupport::TempFolder& dir, const char* name, const std::string& handlers) {
  testsupport::WriteFileText(dir.File(std::string(name) + ".vos"), "seen = ''\n");
  testsupport::WriteFileText(dir.File(std::string(name) + ".vof"),
                             "Begin\nTitle \"Watch\"\nRect 0 0 80 200\nItemBegin\nType Dialog\nScript \"" + handlers +
                                 "\"\nItemEnd\nEnd\n");
  return dir.File(std::string(name) + ".vof");
}

// Reads the global seen from the window's own Lua state, as each window has a separate one. The
// text is copied before the pop because Lua owns the string, and the pop leaves the stack as it
// was found.
std::string Seen(WindowPtr w) {
  ScriptState* L = GetFloatingWindowDialog(w)->handlerState;
  lua_getglobal(L, "seen");
  const char* text = lua_tostring(L, -1);
  const std::string seen = text != nullptr ? text : "";
  lua_pop(L, 1);
  return seen;
}

// The floating windows hear the events in window order with the Score, the object and the
// flagged numbers; the first answer whose low byte is 0 refuses and ends the round.
TEST_F(SymbolObjects, ScriptEventsReachTheFloatingWindowsHandlers) {
  const std::string back = WriteWatcher(
      dir, "Back",
      "function OnInjectScore(d, s, staff, x, y, t)\\r seen = seen .. 'back ' .. tostring(x) .. ' '\\rend\\r");
  // Opened first so that it ends up behind the other window and hears an event after it. Its
  // handler returns nothing, which counts as no answer.
  WindowPtr wb = OpenScriptFloatingWindow(back.c_str());
  ASSERT_NE(wb, nullptr);
  const std::string front = WriteWatcher(
      dir, "Front",
      "function OnInjectScore(d, s, staff, x, y, t)\\r"
      " seen = seen .. s.NumberOfStaves .. ' ' .. staff.Index .. ' ' .. x .. ' ' .. y .. ' ' .. tostring(t) .. ' '\\r"
      " return answer\\rend\\r"
      "function OnWillInjectSymbol(d, s, sym)\\r seen = seen .. sym.Pitch .. ' '\\r return false\\rend\\r"
      "function OnStartPrint(d, s)\\r error('broken')\\rend\\r");
  WindowPtr wf = OpenScriptFloatingWindow(front.c_str());
  ASSERT_NE(wf, nullptr);
  ASSERT_EQ(GetWindowListHead(), wf) << "the newer window is in front";
  ScriptState* L = GetFloatingWindowDialog(wf)->handlerState;

  struct Case {
    int32_t answer;  // of the front window's handler (0: none)
    int32_t result;
    const char* front;
    const char* back;
  };
  const Case cases[] = {
      {0, 1, "1 1 12 34 nil ", "back 12 "},  // no answer: the next window hears it
      {1, 1, "1 1 12 34 nil ", "back 12 "},
      {256, 256, "1 1 12 34 nil ", ""},      // low byte 0: refused, the back window never hears it
  };
  for (const Case& c : cases) {
    // The front handler returns its global answer, so setting it from here chooses the reply. Nil
    // stands for a handler that gives no answer. Both logs are emptied for each case, since the
    // handlers append to them.
    if (c.answer != 0) lua_pushnumber(L, c.answer);
    else lua_pushnil(L);
    lua_setglobal(L, "answer");
    lua_pushstring(L, "");
    lua_setglobal(L, "seen");
    lua_pushstring(GetFloatingWindowDialog(wb)->handlerState, "");
    lua_setglobal(GetFloatingWindowDialog(wb)->handlerState, "seen");
    // After the staff's zero-based index come pairs of a flag and a number. Flags of 1 pass 12 and
    // 34 on, while the flag of 0 makes the third argument nil and its 56 is not seen. Staff 0
    // reaches the script as Index 1.
    const int32_t r = CallScriptEvent(d, "OnInjectScore", kTypeScriptPortee, 0, 1, 12, 1, 34, 0, 56);
    // The answer comes back unchanged, so 256 is returned as 256. What refuses is its low byte:
    // 256 & 255 is 0.
    EXPECT_EQ(r, c.result) << c.answer;
    EXPECT_EQ(ScriptEventAllows(r), c.result == 1) << c.answer;
    EXPECT_EQ(Seen(wf), c.front) << c.answer;
    EXPECT_EQ(Seen(wb), c.back) << c.answer;
  }
  // A Symbol by its script id; a false answer refuses.
  const std::vector<std::string> made = Values("return FrontScore().FirstStaff.InsertNote(0, 40320, 64).Id");
  ASSERT_EQ(made.size(), 1u);
  lua_pushstring(L, "");
  lua_setglobal(L, "seen");
  EXPECT_EQ(CallScriptEvent(d, "OnWillInjectSymbol", kTypeScriptSymbole, std::stoi(made[0]), 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(Seen(wf), "64 ");
  // No handler: 1. A failing handler answers nothing and closes its window at the next idle pass.
  EXPECT_EQ(CallScriptEvent(d, "OnViewsChange", 0, 0, 0, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(CallScriptEvent(d, "OnStartPrint", 0, 0, 0, 0, 0, 0, 0, 0), 1);
  // The failed window is closed here, not during the event, so wf and L must not be used after
  // this line. The back window is then closed by hand so that it does not stay open for later
  // tests.
  IdleScriptFloatingWindows();
  EXPECT_EQ(FindScriptFloatingWindow("Front"), nullptr);
  EXPECT_EQ(CloseScriptFloatingWindow(wb), 1);
}

}  // namespace
