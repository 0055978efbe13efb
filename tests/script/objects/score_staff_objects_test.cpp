// The Score and Staff script types on shown score windows, through real script text: the
// frame's messages, staves made and walked, notes inserted, stale objects and the write gate
// of a protected score.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/FenetresDocuments.h"
#include "engine/language/Messages.h"
#include "engine/layout/Vues.h"
#include "engine/score/CiblesSaut.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/paths/Dossiers.h"
#include "script/EvenementsScript.h"
#include "script/engine/ScriptServices.h"
#include "support/CouchesHooks.h"
#include "support/DialogScript.h"
#include "support/DocumentsShell.h"
#include "support/ScoreHelpers.h"
#include "support/ScriptRun.h"
#include "tests/script/objects/ShownScoreFixture.h"
#include "workspace/Workspace.h"

namespace {

// Adds script running and error checking to the shown-score fixture. Tests pair what a script
// returns with a direct look at the score's records, so a wrong script value and a wrong stored
// value fail separately.
class ScoreStaffObjects : public ShownScoreFixture {
 protected:
  // Every call passes the same state, so a global set by one script, such as held, is still there
  // for the next. The closed-document and protected-score tests rely on this to keep an object
  // from before the change.
  ScriptRunResult Run(const std::string& text) { return RunTestScript(text, state); }
  // message is a fragment, searched for anywhere in the error report, so text around it, such as a
  // script position, does not matter.
  struct Raise {
    const char* script;
    const char* message;
  };
  // Each script raises an error whose report holds its message.
  void ExpectRaises(std::initializer_list<Raise> cases) {
    // Both checks are EXPECT, so one failing case does not hide those after it; the script text is
    // printed to tell which one failed.
    for (const Raise& c : cases) {
      const ScriptRunResult r = Run(c.script);
      EXPECT_NE(r.code, 0) << c.script;
      EXPECT_NE(r.error.find(c.message), std::string::npos) << c.script << "\n" << r.error;
    }
  }
  // Goes through the score handle again at each call, so the count is current even after a script
  // has added staves.
  int16_t Staves() const { return (*Score())->staffCount; }
  const EvenementRecord& Event(PorteeHandle staff, int i) const {
    return reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[i];
  }
};

// Names are matched by case: numberOfStaves is unknown while NumberOfStaves exists. Writing the
// latter gets a different message, since the member is known but cannot be set.
TEST_F(ScoreStaffObjects, FrameMessagesOnTheScore) {
  ExpectRaises({
      {"local s = FrontScore() return s.Foo", "Method 'Foo' is not part of object Score"},
      {"local s = FrontScore() return s.numberOfStaves", "Method 'numberOfStaves' is not part of object Score"},
      {"local s = FrontScore() s.NumberOfStaves = 3", "You cannot set the 'NumberOfStaves' member of a 'Score' object"},
  });
  // A name longer than the key buffer is cut, never overflowing it.
  const ScriptRunResult r = Run("local s = FrontScore() return s[string.rep('N', 300)]");
  // The closing quote must follow the 255th N, so this pins the exact cut: 300 characters go in,
  // and a name kept one character longer or shorter would not match.
  EXPECT_NE(r.error.find("Method '" + std::string(255, 'N') + "' is not"), std::string::npos) << r.error;
}

// m is the method taken off its object and called without it, so it must remember s by itself. Bar
// 2 starts at 161280: 161277, three units short, already counts as bar 2, while 161270, ten short,
// is still bar 1.
TEST_F(ScoreStaffObjects, MethodValueKeepsItsScoreAndTimeToBarCountsNearBarLines) {
  const ScriptRunResult r = Run(
      "local s = FrontScore() local m = s.TimeToBar local t = {} "
      "return m(0), m(161277), m(161270), s.TimeToBar(161280), s:TimeToBar(161280), s.NumberOfStaves");
  // A call in the middle of a Lua return list is adjusted to one value, so the colon call, which
  // gives no result, shows up as nil and the list keeps six entries.
  ASSERT_EQ(r.code, 0) << r.error;
  // The colon form passes the object as argument 2: two arguments, so no result.
  EXPECT_EQ(r.values, (std::vector<std::string>{"1", "2", "1", "2", "nil", "1"}));
}

TEST_F(ScoreStaffObjects, ClosedScoreReadsAndWritesGiveTheirMessages) {
  // held lives in the script state and so outlasts the document closed next.
  ASSERT_EQ(Run("held = FrontScore()").code, 0);
  FermeDocument(d);
  // Leaves no pointer to the closed document in the fixture's list.
  docs.clear();
  // Reading and writing a member of the dead score both raise, each with its own message.
  ScriptRunResult r = Run("return held.NumberOfStaves");
  EXPECT_NE(r.error.find("Score Object is invalid."), std::string::npos) << r.error;
  r = Run("held.NumberOfStaves = 2");
  EXPECT_NE(r.error.find("Deprecated object Score."), std::string::npos) << r.error;
  // Method calls on the dead score behave differently from member access: the script succeeds and
  // the call returns no value at all, not even nil.
  for (const char* script : {"return held.TimeToBar(0)", "return held.AddStaff()"}) {
    r = Run(script);
    EXPECT_EQ(r.code, 0) << r.error;
    EXPECT_TRUE(r.values.empty()) << script;
  }
  // With no score open, FrontScore likewise returns nothing.
  r = Run("return FrontScore()");
  EXPECT_TRUE(r.values.empty());
}

// The first staff is made with no arguments and gets an instrument of its own, named like the
// staff and numbered 0. The second passes -1 as its last argument and gets none.
TEST_F(ScoreStaffObjects, AddStaffWithAndWithoutAnInstrument) {
  const int16_t before = Staves();
  const ScriptRunResult r = Run(
      "local s = FrontScore() local a = s.AddStaff() local b = s.AddStaff(0, 1, 'Bass', -1) "
      "return a.Index, b.Index, b.Title, s.NumberOfStaves");
  ASSERT_EQ(r.code, 0) << r.error;
  // Must hold before the StaffAt calls below, which use the two new positions.
  ASSERT_EQ(Staves(), before + 2);
  EXPECT_EQ(r.values, (std::vector<std::string>{std::to_string(before + 1), std::to_string(before + 2), "Bass",
                                                std::to_string(before + 2)}));
  // StaffAt counts from 0 and the script's Index from 1, so the staff whose Index is before + 1 is
  // found at before.
  PorteeHandle a = StaffAt(before);
  PorteeHandle b = StaffAt(before + 1);
  EXPECT_EQ((*a)->kind, 0);
  // An ASSERT because the value is used as a subscript just below; a negative one would read in
  // front of the instrument array.
  ASSERT_GE((*a)->instrumentIndex, 0);
  const InstrumentRecord& made = (*Score())->instruments[(*a)->instrumentIndex];
  EXPECT_STREQ(made.nom, (*a)->name);
  EXPECT_EQ(made.numero, 0);
  EXPECT_STREQ((*b)->name, "Bass");
  // No instrument was made or named for the second.
  for (int i = 0; i < (*Score())->instrumentCount; ++i) EXPECT_STRNE((*Score())->instruments[i].nom, "Bass");
  // Two staves were added and the value is 1, so it works as a flag and not as a count of changes.
  EXPECT_EQ(d->modified, 1);
}

// Of four staves, position 1 is marked generated and position 3 is a tempo staff, which leaves
// positions 0 and 2 for navigation. Their Index values are 1 and 3, because Index is the place
// among all staves, while NumberOfStaves counts just the two.
TEST_F(ScoreStaffObjects, NavigationSkipsGeneratedStavesButIndexCountsThem) {
  ASSERT_EQ(Run("local s = FrontScore() s.AddStaff() s.AddStaff() s.AddStaff()").code, 0);
  // Stops the test if the score does not have the four staves whose fields are changed by position
  // next.
  ASSERT_EQ(Staves(), 4);
  (*StaffAt(1))->origin = 7;  // generated by a script
  (*StaffAt(3))->kind = TypePorteeTempo;
  // f.Next is fetched twice on purpose: two objects obtained separately for the same staff must
  // compare equal.
  const ScriptRunResult r = Run(
      "local s = FrontScore() local f = s.FirstStaff local n = f.Next "
      "return f.Index, n.Index, n.Previous.Index, f.Previous, n.Next, s.NumberOfStaves, f.Next == n");
  ASSERT_EQ(r.code, 0) << r.error;
  EXPECT_EQ(r.values, (std::vector<std::string>{"1", "3", "1", "nil", "nil", "2", "true"}));
  // Every staff generated or of kind 4: no first staff.
  (*StaffAt(0))->origin = 5;
  (*StaffAt(2))->origin = 5;
  // With no staff left to walk, FirstStaff reads nil instead of raising, and the count is 0.
  EXPECT_EQ(Run("return FrontScore().FirstStaff, FrontScore().NumberOfStaves").values,
            (std::vector<std::string>{"nil", "0"}));
}

TEST_F(ScoreStaffObjects, TemporaryStaffIsSkippedCountedAndGoneAfterTheScript) {
  const int16_t before = Staves();
  // Runs without the fixture's state, so the script gets one of its own that ends with the run.
  // With Run, the state would stay open and the temporary staff's removal could not be checked
  // here.
  const ScriptRunResult r = RunTestScript(
      "local s = FrontScore() local a = s.AddStaff() local t = s.AddTemporaryStaff() local b = s.AddStaff() "
      "return t.Index, a.Next == b, b.Previous == a, s.NumberOfStaves");
  ASSERT_EQ(r.code, 0) << r.error;
  // The temporary staff takes a place in the order, hence Index before + 2, yet a and b are
  // neighbours across it and NumberOfStaves grows by two although three staves were added.
  EXPECT_EQ(r.values, (std::vector<std::string>{std::to_string(before + 2), "true", "true", std::to_string(before + 2)}));
  // The script's own state is closed: the temporary staff is gone, the two others stay.
  ASSERT_EQ(Staves(), before + 2);
  // A nonzero origin marks a generated staff, so zero everywhere shows that the survivors are the
  // ordinary ones.
  for (int i = 0; i < Staves(); ++i) EXPECT_EQ((*StaffAt(i))->origin, 0) << i;
}

TEST_F(ScoreStaffObjects, StaffWritesAndUnknownNames) {
  // Four distinct refusals: a known member that cannot be set, an unknown one written, an unknown
  // one read, and a method called with one argument where it needs more.
  ExpectRaises({
      {"FrontScore().FirstStaff.Index = 2", "You cannot set the 'Index' member of a 'Staff' object"},
      {"FrontScore().FirstStaff.Nonsense = 2", "Field 'Nonsense' of 'Staff' object type cannot be set."},
      {"return FrontScore().FirstStaff.Nonsense", "Member 'Nonsense' is not part of 'Staff' object type"},
      {"return FrontScore().FirstStaff.InsertNote(0)", "'InsertNote': bad param number"},
  });
  // A method read as a value is a userdata and not a Lua function, so a script testing for type
  // 'function' would not recognise it.
  EXPECT_EQ(Run("return type(FrontScore().FirstStaff.InsertNote)").values, (std::vector<std::string>{"userdata"}));
}

TEST_F(ScoreStaffObjects, InsertNoteClampsThePitchAndRestoresTheLimit) {
  // Kept to compare at the end, since InsertNote's fourth argument may change this setting during
  // the call.
  const bool strict = EditeMesureStrict();
  // With no pitch given the note gets 60.
  ScriptRunResult r = Run("local st = FrontScore().FirstStaff local n = st.InsertNote(0, 40320) return n.Pitch, n.Duration, n.Time");
  ASSERT_EQ(r.code, 0) << r.error;
  EXPECT_EQ(r.values, (std::vector<std::string>{"60", "40320", "0"}));
  // The fourth argument is the opposite of the current setting; passing the same value would let a
  // missing restore go unnoticed. Pitch 300 is brought down to 127 and -5 up to 0. The notes start
  // at 40320 and 80640, end to end with the one at 0.
  r = Run("local st = FrontScore().FirstStaff return st.InsertNote(40320, 40320, 300, " +
          std::string(strict ? "0" : "1") + ").Pitch, st.InsertNote(80640, 40320, -5).Pitch");
  ASSERT_EQ(r.code, 0) << r.error;
  EXPECT_EQ(r.values, (std::vector<std::string>{"127", "0"}));
  EXPECT_EQ(EditeMesureStrict(), strict);
}

TEST_F(ScoreStaffObjects, ProtectedScoreRefusesEveryChange) {
  // The staff object has to be obtained before protection, because FirstStaff is itself refused on
  // a protected score.
  ASSERT_EQ(Run("held = FrontScore().FirstStaff").code, 0);
  ASSERT_TRUE(testsupport::ProtegeEdition(d));
  // Cleared after protecting, so that the final check on it sees the effect of the refused scripts
  // alone.
  d->modified = 0;
  const int16_t staves = Staves();
  const int32_t events = (*StaffAt(0))->eventCount;
  const char* const scripts[] = {"held.InsertNote(0, 40320, 64)", "FrontScore().AddStaff()",
                                 "held.Title = 'x'", "return FrontScore().FirstStaff", "FrontScore().InsertTarget(2)"};
  // One message covers all five scripts, whether they call a method, set a member or just ask for
  // the first staff.
  for (const char* script : scripts) {
    const ScriptRunResult r = Run(script);
    EXPECT_NE(r.error.find("because it is protected by its author."), std::string::npos) << script << "\n" << r.error;
  }
  // The error alone would not prove that nothing was done first, so staves, events, targets and
  // the modified flag are each compared with their state before the scripts.
  EXPECT_EQ(Staves(), staves);
  EXPECT_EQ((*StaffAt(0))->eventCount, events);
  EXPECT_EQ(NbCibles(Score()), 0);
  EXPECT_EQ(d->modified, 0);
  // Reading what needs no access still works.
  EXPECT_EQ(Run("return FrontScore().NumberOfStaves, held.Index").values, (std::vector<std::string>{"1", "1"}));
}

TEST_F(ScoreStaffObjects, StaffOfAClosedDocumentReadsNil) {
  ASSERT_EQ(Run("held = FrontScore().FirstStaff").code, 0);
  FermeDocument(d);
  docs.clear();
  // A staff differs from a score here: reading a member of a dead staff gives nil, where a dead
  // score raises.
  EXPECT_EQ(Run("return held.Index, held.Next").values, (std::vector<std::string>{"nil", "nil"}));
  // Writing does raise, and a method call on the next line yields no value.
  EXPECT_NE(Run("held.Title = 'x'").error.find("Deprecated 'Staff' object."), std::string::npos);
  EXPECT_TRUE(Run("return held.InsertNote(0, 40320)").values.empty());
}

TEST_F(ScoreStaffObjects, TargetsInsertedReplacedEditedAndDeleted) {
  // Taken before any target exists, to show further down that an undo step was recorded.
  const uint16_t undoKind = GetLastUndoStepKind(d);
  // InsertTarget(0) makes no target and returns nil, so the target at bar 3 is still the first one
  // and has no neighbours.
  ScriptRunResult r = Run(
      "local s = FrontScore() local t = s.InsertTarget(3) "
      "return t.Bar, t.Name, t.Next, t.Previous, s.InsertTarget(0), s.FirstTarget.Bar");
  ASSERT_EQ(r.code, 0) << r.error;
  ASSERT_EQ(r.values.size(), 6u);
  EXPECT_EQ(r.values[0], "3");
  // Without a name, the target takes a text from the string lists followed by its bar, here ' #3'.
  // The test reads the list too, so it holds whatever that text is.
  EXPECT_EQ(r.values[1], std::string(GetChaineListe(1097, 1)) + " #3");
  EXPECT_EQ(r.values[2], "nil");
  EXPECT_EQ(r.values[3], "nil");
  EXPECT_EQ(r.values[4], "nil");
  EXPECT_EQ(r.values[5], "3");
  // A second target at bar 3 replaces the first, after an undo step.
  r = Run("local s = FrontScore() local t = s.InsertTarget(3, 'Coda') return t.Name, t.DisplayCaption");
  ASSERT_EQ(r.code, 0) << r.error;
  EXPECT_EQ(r.values, (std::vector<std::string>{"Coda", "1"}));
  // Still one target after two insertions at bar 3, so the second took the place of the first.
  EXPECT_EQ(NbCibles(Score()), 1);
  EXPECT_NE(GetLastUndoStepKind(d), undoKind);
  // Bar 0 stores -1 and reads 0; after the first of two is deleted, the second's old object
  // is stale.
  r = Run(
      "local s = FrontScore() local a = s.FirstTarget local b = s.InsertTarget(5) a.Bar = 0 "
      "local bar = a.Bar a.Delete() return bar, s.FirstTarget.Bar, pcall(function() return b.Bar end)");
  ASSERT_EQ(r.code, 0) << r.error;
  // Two plain values plus the pair from pcall: false and the error message. pcall lets the stale
  // read fail without ending the script, so the values before it are still returned.
  ASSERT_EQ(r.values.size(), 4u);
  EXPECT_EQ(r.values[0], "0");
  EXPECT_EQ(r.values[1], "5");
  // b's own target was not the one deleted, and it is still in the score at bar 5, but the old
  // object no longer reaches it. After a deletion, fetch targets again.
  EXPECT_EQ(r.values[2], "false");
  EXPECT_NE(r.values[3].find("Deprecated 'Target' object"), std::string::npos) << r.values[3];
  // Next is a known member that cannot be set; Nope is unknown, with one message for writing and
  // another for reading.
  ExpectRaises({
      {"FrontScore().FirstTarget.Next = 1", "You cannot set the 'Next' member of a 'Target' object"},
      {"FrontScore().FirstTarget.Nope = 1", "Field 'Nope' of 'Target' object type does not exist."},
      {"return FrontScore().FirstTarget.Nope", "Member 'Nope' is not part of 'Target' object type"},
  });
  // CopyTo keeps the destination's bar.
  r = Run("local s = FrontScore() local a = s.InsertTarget(2, 'Segno') s.FirstTarget.CopyTo(a) "
          "return a.Bar, a.Name");
  ASSERT_EQ(r.code, 0) << r.error;
  // The copy brings the name over, so 'Segno' is not what is expected by literal; the name is read
  // from the score's first stored target.
  EXPECT_EQ(r.values, (std::vector<std::string>{"2", CiblesSaut(Score())[0].nom}));
}

TEST_F(ScoreStaffObjects, ViewsListedMovedRenamedAndDeleted) {
  // Views counts from 1 and its first entry is the general view, so A and B, the first two stored
  // views, get Index 2 and 3 and NumberOfViews is 3. Reading past the end gives nil.
  ScriptRunResult r = Run(
      "local s = FrontScore() local a = s.NewView('A') local b = s.NewView('B') local v = s.Views "
      "return v[1].Index, v[2].Name, v[3].Name, v[4], a.Index, b.Previous == a, a.Previous.Index, "
      "s.NumberOfViews, b.Next");
  ASSERT_EQ(r.code, 0) << r.error;
  EXPECT_EQ(r.values, (std::vector<std::string>{"1", "A", "B", "nil", "2", "true", "1", "3", "nil"}));
  // A moves after B and the current index follows it.
  OnViewChange(d, 0, 0);
  // Stored view 0 is A, the script's Views[2], and was just made current. Move(3) exchanges it
  // with B; the object a and the current view must both still mean A, not whatever now sits in
  // second place.
  r = Run("local s = FrontScore() local a = s.Views[2] a.Move(3) "
          "return s.Views[2].Name, s.Views[3].Name, a.Index, s.GetCurrentView().Name");
  ASSERT_EQ(r.code, 0) << r.error;
  EXPECT_EQ(r.values, (std::vector<std::string>{"B", "A", "3", "A"}));
  // The general view can be neither moved, displaced nor renamed. The last case reads Name on the
  // list itself, which is not a view, and gets the stale-object message.
  ExpectRaises({
      {"FrontScore().Views[2].Move(1)", "Impossible to move a view to/from the general view."},
      {"FrontScore().Views[1].Move(2)", "Impossible to move a view to/from the general view."},
      {"FrontScore().Views[1].Name = 'x'", "Impossible to set the name of a general view"},
      {"FrontScore().Views[2].Index = 1", "You cannot set the 'Index' member of a 'View' object"},
      {"FrontScore().Views[2].Nope = 1", "Field 'Nope' of 'View' object type does not exist."},
      {"return FrontScore().Views.Name", "Deprecated 'View' object"},
  });
  // Deleting the current view (A, now third) shows the general view; its object goes stale.
  r = Run("local s = FrontScore() local a = s.Views[3] a.Name = 'Alto' local n = a.Name a.Delete() "
          "return n, s.NumberOfViews, s.GetCurrentView().Index, pcall(function() return a.Name end)");
  ASSERT_EQ(r.code, 0) << r.error;
  // The name, the count, the current index, then pcall's false and its message.
  ASSERT_EQ(r.values.size(), 5u);
  EXPECT_EQ(r.values[0], "Alto");
  EXPECT_EQ(r.values[1], "2");
  EXPECT_EQ(r.values[2], "1");
  EXPECT_EQ(r.values[3], "false");
  // -1 stands for the general view in the document, which scripts see as Index 1.
  EXPECT_EQ(d->currentView, -1);
}

// A change through the write gate marks the score changed by the script until the scores are
// brought up to date; a refused one marks nothing.
TEST_F(ScoreStaffObjects, ChangesMarkTheScoreUntilItIsUpdated) {
  // Starts from an unmarked score, so the first check shows that merely reading NumberOfStaves
  // sets no mark.
  ClearScoreChangedByScript(Score());
  ASSERT_EQ(Run("return FrontScore().NumberOfStaves").code, 0);
  EXPECT_FALSE(IsScoreChangedByScript(Score()));
  ASSERT_EQ(Run("FrontScore().FirstStaff.InsertNote(0, 40320, 60)").code, 0);
  EXPECT_TRUE(IsScoreChangedByScript(Score()));
  // UpdateScores is what removes the mark; until then it would stay set across separate script
  // runs.
  ASSERT_EQ(Run("Application.UpdateScores()").code, 0);
  EXPECT_FALSE(IsScoreChangedByScript(Score()));
  // Protection comes after the mark is cleared, so a mark found below could only come from the
  // refused insertion.
  ASSERT_TRUE(testsupport::ProtegeEdition(d));
  EXPECT_NE(Run("FrontScore().FirstStaff.InsertNote(0, 40320, 62)").code, 0);
  EXPECT_FALSE(IsScoreChangedByScript(Score()));
}

// Every name the types' interfaces give is found, as a member or a method value, on an object
// of its type (globals as functions); the script returns the names that were not.
TEST_F(ScoreStaffObjects, EveryInterfaceNameIsFound) {
  // Each name is read inside pcall, so one run reports all the missing names together. What counts
  // is that the read does not raise: Previous of the first target is nil and still passes as
  // found. The views and targets are inserted first so that Views[2] and FirstTarget are real
  // objects to look at.
  const ScriptRunResult r = Run(
      "local missing = {}\n"
      "local function look(o, names)\n"
      "  for _, n in ipairs(names) do\n"
      "    if not pcall(function() return o[n] end) then table.insert(missing, n) end\n"
      "  end\n"
      "end\n"
      "local s = FrontScore() s.NewView('A') s.NewView('B') s.InsertTarget(3) s.InsertTarget(5)\n"
      "for _, g in ipairs({'NewPageHeader', 'DisposePageHeader', 'EditPageHeader', 'DefaultPageHeader',\n"
      "    'CopyPageHeader', 'NewPageSetup', 'DisposePageSetup', 'EditPageSetup', 'DefaultPageSetup',\n"
      "    'CopyPageSetup', 'NewTextStyle', 'DisposeTextStyle', 'DefaultTextStyle', 'CopyTextStyle',\n"
      "    'EditTextStyle', 'NewScore', 'NewScoreFromTemplate', 'FrontScore', 'GetAlreadyOpenedScore'}) do\n"
      "  if type(_G[g]) ~= 'function' then table.insert(missing, g) end\n"
      "end\n"
      "look(s, {'GetCurrentView', 'SetCurrentView', 'NewView', 'InsertTarget', 'RegenerateTargets', 'AddStaff',\n"
      "    'AddTemporaryStaff', 'NumberOfStaves', 'FirstStaff', 'Views', 'NumberOfViews', 'FirstTarget',\n"
      "    'StorageArea', 'PrintSetup', 'TimeToBar'})\n"
      "look(s.Views[2], {'Next', 'Previous', 'Index', 'Name', 'DisplayTempo', 'DisplayDynamics', 'DisplayText',\n"
      "    'SpecificPageSetup', 'SpecificEngraver', 'SpecificScoreAppearance', 'SpecificFinePosition',\n"
      "    'SpecificStaffAppearance', 'SpecificConcertMode', 'SpecificPartGroup', 'Delete', 'Move', 'CopyTo'})\n"
      "look(s.FirstTarget, {'Next', 'Previous', 'Bar', 'Name', 'DisplayCaption', 'Delete', 'CopyTo', 'PlayMusic'})\n"
      "look(s.StorageArea, {'CountItems', 'GetIndexedItemInfo', 'StoreItem', 'RetrieveItem'})\n"
      "look(s.FirstStaff, {'Next', 'Previous', 'Index', 'Title', 'InsertNote', 'OverlayNote', 'GetIndexedSymbol',\n"
      "    'Delete'})\n"
      "local t = NewTextStyle() look(t, {'Font', 'Face', 'Size', 'LineSpacing', 'Color'}) DisposeTextStyle(t)\n"
      "local h = NewPageHeader()\n"
      "look(h, {'LeftTextString', 'MiddleTextString', 'RightTextString', 'LeftTextStyle', 'MiddleTextStyle',\n"
      "    'RightTextStyle', 'AlternateOddEven', 'DontPrintOnFirstPage', 'LineAbove', 'LineBelow', 'NotOnFirstPage',\n"
      "    'LeftMargin', 'RightMargin', 'VerticalMargin'})\n"
      "DisposePageHeader(h)\n"
      "local p = NewPageSetup()\n"
      "look(p, {'Scale', 'LeftMargin', 'RightMargin', 'TopMargin', 'BottomMargin', 'FirstGroupOffset',\n"
      "    'DistanceBetweenGroup', 'FirstBar', 'LastBar', 'InfosOnFirstPage', 'AddLyrics', 'AddChordDiagrams',\n"
      "    'AddStavesChordGrid', 'AddChordGrid', 'PrintRuler', 'PrintChordGrid', 'PrintRythmsMatrix',\n"
      "    'PrintAccompanimentsMatrix', 'DontCutStaffGroup', 'JustifyBars', 'NumberOfColumns', 'MultiRestBar',\n"
      "    'MultiRepeatBar', 'NumberOfMultiRestBar', 'JumpAndTargetOnAllStaves', 'RepeatClef', 'ClefOnPreviousLine',\n"
      "    'RemoveEmptyStaves', 'EmptyStavesOnFirstGroup', 'JustifyGroup', 'JustifyGroupButNotLastPage',\n"
      "    'RemoveEmptyGroups', 'JustifyLastSystem', 'SwapLeftRightMargin', 'ReservedPages', 'PaperOrientation',\n"
      "    'BottomPageHeader', 'TopPageHeader'})\n"
      "DisposePageSetup(p)\n"
      "return table.concat(missing, ' ')");
  ASSERT_EQ(r.code, 0) << r.error;
  EXPECT_EQ(r.values, (std::vector<std::string>{""}));
}

// Global because the listener is a plain function with no place for test data; the test using it
// has to reset it first.
int gViewsEvents = 0;
// Compares the text of the name, not the pointer, and ignores other events as well as the number
// that comes with them.
void CountViewsEvents(const char* name, int32_t) {
  if (std::string(name) == "OnViewsChange") ++gViewsEvents;
}

// Follows views through copying, selection and creation from a source, counting view events
// throughout to tell which operations announce themselves.
TEST_F(ScoreStaffObjects, ViewsCopiedMadeCurrentAndMadeFromASource) {
  gViewsEvents = 0;
  SetEcouteEvenementsScript(CountViewsEvents);
  ScriptRunResult r = Run(
      "local s = FrontScore() local a = s.NewView('A') local b = s.NewView('B') "
      "a.DisplayTempo = 0 a.SpecificEngraver = 1 local bid = b.Index a.CopyTo(b) "
      "return b.Name, b.DisplayTempo, b.SpecificEngraver, s.Views[3].Name, bid");
  ASSERT_EQ(r.code, 0) << r.error;
  // CopyTo carries A's settings over, DisplayTempo 0 and SpecificEngraver 1, but B keeps its name
  // and its place at Index 3.
  EXPECT_EQ(r.values, (std::vector<std::string>{"B", "0", "1", "B", "3"}));
  EXPECT_EQ(gViewsEvents, 2);  // the two NewView; CopyTo sends none
  // The identifier is not copied either; with equal ones the two stored views could not be told
  // apart by it.
  EXPECT_NE(GetViewRecord(d, 0)->id, GetViewRecord(d, 1)->id);
  // SetCurrentView selects a stored view and the general one again.
  r = Run("local s = FrontScore() s.SetCurrentView(s.Views[3]) local c = s.GetCurrentView().Name "
          "s.SetCurrentView(s.Views[1]) return c, s.GetCurrentView().Index");
  ASSERT_EQ(r.code, 0) << r.error;
  EXPECT_EQ(r.values, (std::vector<std::string>{"B", "1"}));
  EXPECT_EQ(d->currentView, -1);
  // A copy of A put in second place; the others keep their objects.
  r = Run("local s = FrontScore() local a = s.Views[2] local c = s.NewView('C', a, 2) "
          "return c.Index, c.DisplayTempo, a.Index, a.Name, s.NumberOfViews");
  ASSERT_EQ(r.code, 0) << r.error;
  // C is made from A at place 2 and so has A's DisplayTempo of 0. A moves to 3 and its object
  // follows it there. The count of 4 is the general view, C, A and B.
  EXPECT_EQ(r.values, (std::vector<std::string>{"2", "0", "3", "A", "4"}));
  // A view made from a source sends one event, like a plain NewView, and the SetCurrentView calls
  // in between added none.
  EXPECT_EQ(gViewsEvents, 3);
  // Removes the listener so that view events from later tests no longer reach the counter.
  SetEcouteEvenementsScript(nullptr);
  // NewView checks its source as SetCurrentView checks its argument, with the same message, so the
  // number 3 is refused as not being a view.
  ExpectRaises({
      {"local s = FrontScore() s.Views[2].CopyTo(s.Views[1])", "Impossible to copy a view to the general view."},
      {"FrontScore().SetCurrentView(FrontScore())", "Impossible to set this view as current. The object is not a view."},
      {"FrontScore().NewView('x', 3)", "Impossible to set this view as current. The object is not a view."},
  });
}

TEST_F(ScoreStaffObjects, StorageAreaItemsKeepEveryByte) {
  // Items are found by a type and a number. Storing 'abcd', 1 again replaces 'x' by 'y' and the
  // count stays 1. A short type is filled with zero bytes to four, so 'ab' is found again as
  // 'ab\0\0'. Storing without data removes the item, which takes the count from 2 back to 1.
  const ScriptRunResult r = Run(
      "local a = FrontScore().StorageArea a.StoreItem('abcd', 1, 'x') "
      "local first, missing = a.RetrieveItem('abcd', 1), a.RetrieveItem('abcd', 2) "
      "a.StoreItem('abcd', 1, 'y') local replaced, count = a.RetrieveItem('abcd', 1), a.CountItems() "
      "a.StoreItem('ab', 5, 'p\\0q') local zero = a.RetrieveItem('ab\\0\\0', 5) "
      "local t, id = a.GetIndexedItemInfo(1) "
      "local none = a.GetIndexedItemInfo(0) local past = a.GetIndexedItemInfo(3) "
      "a.StoreItem('abcd', 1) "
      "return first, missing, replaced, count, string.len(zero), zero == 'p\\0q', t, id, none, past, "
      "a.CountItems(), a.CountItems('ab'), select('#', rawget(_G, 'Storage Area').CountItems()), "
      "select('#', rawget(_G, 'Storage Area').RetrieveItem('abcd', 1))");
  ASSERT_EQ(r.code, 0) << r.error;
  // The 3 is the length of 'p\0q', so data is not cut at a zero byte. Item positions run from 1,
  // so 0 and 3 give nil with two items stored. The last two zeros come from the global 'Storage
  // Area' object, tied to no score here: select('#') shows that its methods return no value, which
  // is not the same as nil.
  EXPECT_EQ(r.values, (std::vector<std::string>{"x", "nil", "y", "1", "3", "true", "ab", "5", "nil", "nil", "1", "1",
                                                "0", "0"}));
  EXPECT_NE(Run("FrontScore().StorageArea.Foo = 1").error.find("SetValue : Field 'Foo' unknown in StrTitre"),
            std::string::npos);
  // A protected score's store takes nothing.
  ASSERT_TRUE(testsupport::ProtegeEdition(d));
  EXPECT_NE(Run("FrontScore().StorageArea.StoreItem('abcd', 9, 'z')").error.find("protected by its author"),
            std::string::npos);
  // The one item left is 'ab', 5: 'abcd', 1 was removed by the script and 'abcd', 9 was refused.
  EXPECT_EQ(CountCollectionItems((*Score())->fichier.StorageArea), 1);
}

TEST_F(ScoreStaffObjects, StaffAndApplicationStoresTakeItems) {
  // The score, its staff and the application each have a separate store: items put in the last two
  // leave the score's count at 0.
  const ScriptRunResult r = Run(
      "local st = FrontScore().FirstStaff st.StorageArea.StoreItem('stf1', 3, 'staff') "
      "Application.StorageArea.StoreItem('app1', 4, 'app') "
      "return st.StorageArea.RetrieveItem('stf1', 3), Application.StorageArea.RetrieveItem('app1', 4), "
      "FrontScore().StorageArea.CountItems()");
  ASSERT_EQ(r.code, 0) << r.error;
  EXPECT_EQ(r.values, (std::vector<std::string>{"staff", "app", "0"}));
  PorteeHandle staff = (*Score())->staves[0];
  // Checked with ASSERT because the collection is handed to the counting call next.
  ASSERT_NE((*staff)->collection, nullptr);
  EXPECT_EQ(CountCollectionItems((*staff)->collection), 1);
  // A staff's store is the score's to protect; the application's is not.
  ASSERT_TRUE(testsupport::ProtegeEdition(d));
  EXPECT_NE(Run("FrontScore().FirstStaff.StorageArea.StoreItem('stf1', 5, 'z')").error.find("protected by its author"),
            std::string::npos);
  EXPECT_EQ(CountCollectionItems((*staff)->collection), 1);
  // Counts 2 for the type 'app1', numbers 4 and 5, so the second item was accepted although the
  // front score is protected.
  EXPECT_EQ(Run("Application.StorageArea.StoreItem('app1', 5, 'z') "
                "return Application.StorageArea.CountItems('app1')").values,
            (std::vector<std::string>{"2"}));
}

}  // namespace

namespace {

// NewScoreFromTemplate asks for a model: OK gives a shown score from it, Cancel nothing.
TEST_F(ShownScoreFixture, NewScoreFromTemplateMakesAScoreFromTheChosenModel) {
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), 0);
  // Called with no array and a size of 0, this just asks how many documents are open.
  const int32_t before = DocumentsOuverts(nullptr, 0);
  // Answers the dialog in place of a user, first with item 2, Cancel. Changing item below switches
  // the same object to OK, so it has to stay in scope for both scripts.
  testsupport::FixedDialogAnswer answers(2);
  // select('#') tells no value from a nil one: on Cancel the function returns nothing, and the
  // open document count must not move.
  EXPECT_EQ(Values("return select('#', NewScoreFromTemplate())"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(DocumentsOuverts(nullptr, 0), before);
  answers.item = 1;
  // The new score must also be the front one, and have at least one staff that navigation would
  // count.
  EXPECT_EQ(Values("local s = NewScoreFromTemplate() return s ~= nil, s == FrontScore(), s.NumberOfStaves > 0"),
            (std::vector<std::string>{"true", "true", "true"}));
  DocumentPartition* open[64];
  const int32_t count = DocumentsOuverts(open, 64);
  ASSERT_EQ(count, before + 1);
  // The script opened a document the fixture did not make. It is added to docs so that the
  // fixture's list knows it too; d is passed over.
  for (int32_t i = 0; i < count; ++i)
    if (open[i] != d) docs.push_back(open[i]);
}

}  // namespace
