// The score-element script types (bar settings, clefs, key signatures, dynamics) through real
// script text on a shown score: members read and written with their clamps, the objects
// resolved again after the staff's lists change, and the changes read back from the saved file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <lua5.1/lua.hpp>

#include "engine/diagrams/Diagrammes.h"
#include "engine/diagrams/DiagrammesPortee.h"
#include "engine/drawing/Epellation.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/dynamics/ObjetsNuances.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/ReglagesGraveurPartition.h"
#include "engine/score/Clef.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/Tablature.h"
#include "engine/score/TableMesures.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "script/objects/ScriptTypes.h"
#include "support/ProgrammeTessaro.h"
#include "toolkit/memory/IxelMemory.h"
#include "tests/script/objects/ShownScoreFixture.h"

namespace {

using Texts = std::vector<std::string>;

// CalcPositionClef fills the record from the type alone, so the clefs that tests put into settings
// entries carry whatever that call derives rather than fields set by hand.
ClefRecord ElementsClef(int32_t type) {
  ClefRecord c;
  CalcPositionClef(type, &c);
  return c;
}
// The name goes straight to ParseTonalite and nothing here checks that it was understood, so pass
// a spelling the parser reads, such as "C" or "F#m".
ArmureRecord ElementsKey(const char* name) {
  ArmureRecord k;
  ParseTonalite(name, &k);
  return k;
}

// Staff 1 of a 12-bar score with settings entries at measures 0 (C major, G clef, flags 7),
// 4 (a repeating entry) and 8 (F sharp minor shown).
class ScoreElements : public ShownScoreFixture {
 protected:
  // A handle, dereferenced twice at every use. It is set once in SetUp and stops being usable when
  // a test closes the document.
  PorteeHandle staff = nullptr;
  void SetUp() override {
    ShownScoreFixture::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone, so without this check
    // the code below would go on with a score that may not exist.
    if (HasFatalFailure()) return;
    PartitionHandle s = Score();
    // Adds just the missing measures. The entries below and the tests reach measure 10, so a
    // shorter score would not hold them.
    if ((*s)->measureCount < 12) AjouteMesuresFin(s, static_cast<int16_t>(12 - (*s)->measureCount));
    staff = StaffAt(0);
    const ArmureRecord c = ElementsKey("C");
    const ArmureRecord fs = ElementsKey("F#m");
    const ClefRecord g = ElementsClef(ClefSol);
    // Flags 7 is the clef, key and time signature bits together, so this entry shows all three
    // signs. It is the setting that the repeating entry after it falls back to.
    SetReglagePorteeMesure(staff, 0, &c, &g, 7, 0, -1);
    // Flags 0 makes the entry a repeating one: it holds a clef and a key but shows no sign, so
    // walking the bar settings skips it.
    SetReglagePorteeMesure(staff, 4, &c, &g, 0, 0, -1);
    SetReglagePorteeMesure(staff, 8, &fs, &g, ReglageArmure, 0, -1);
    // Tests address entries by the fixed indexes 0, 1 and 2, so a different layout has to stop the
    // test here instead of giving misleading failures later.
    ASSERT_EQ(Measures(), (std::vector<int>{0, 4, 8}));
    // The local is made again for each script, so each one fetches the staff anew. Globals stay in
    // the shared Lua state and carry objects from one script to the next.
    prefix = "local st = FrontScore().FirstStaff ";
  }
  // The index counts entries in the list, not measures: Entry(1) is the one at measure 4. The
  // reference points into the handle's block, so take it again after a script that adds or removes
  // entries.
  PorteeDescription& Entry(int i) const { return reinterpret_cast<PorteeDescription*>(*(*staff)->settings)[i]; }
  // Measures count from 0 while scripts count bars from 1, so {0, 4, 8} are bars 1, 5 and 9 in the
  // script texts.
  std::vector<int> Measures() const {
    std::vector<int> v;
    for (int i = 0; i < (*staff)->settingsCount; ++i) v.push_back(Entry(i).measure);
    return v;
  }
  // Publishes an element object of the type with the slots as a global of the script state.
  void Publish(const char* name, int32_t tag, std::initializer_list<intptr_t> slots) {
    // PushObjectSlots wants a pointer and a count, hence the copy into a vector. It lets a test
    // build objects with slots that ordinary script text would not give, such as a wrong embedding
    // tag.
    std::vector<intptr_t> v(slots);
    PushObjectSlots(state, tag, v.data(), static_cast<int>(v.size()));
    lua_setglobal(state, name);
  }
  // Runs for the side effects and the result code, where 0 is success. Use it to leave globals
  // behind for later Values and Error calls.
  ScriptRunResult Script(const std::string& text) { return RunTestScript(prefix + text, state); }
  // A substring match keeps the expectations independent of any position or chunk name put around
  // the message.
  bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }
};

// Bar 6 is measure 5, governed by the repeating entry at measure 4, so its object resolves back to
// bar 1. Next from bar 1 skips measure 4 and lands on measure 8, which is bar 9 and also the last
// setting. Index 0, Previous of the first and Next of the last are nil.
TEST_F(ScoreElements, BarSettingsWalkOverRepeatingEntries) {
  EXPECT_EQ(Values("local b5 = st.BarSettings[6] local first = st.FirstBarSetting "
                   "return b5.Bar, first.Next.Bar, first.Next.Previous.Bar, st.LastBarSetting.Bar, "
                   "st.BarSettings[1] ~= nil, st.BarSettings[0], first.Previous, first.Next.Next, b5.Next.Bar"),
            (Texts{"1", "9", "1", "9", "true", "nil", "nil", "nil", "9"}));
  // A number on a BarSetting that is not the collection is nil; a member on the collection an error.
  EXPECT_EQ(Values("return st.FirstBarSetting[2]"), (Texts{"nil"}));
  // The unindexed collection stands for no particular bar, so it has no Bar to give. Reads and
  // writes raise different messages, and both are checked.
  EXPECT_TRUE(Contains(Error("return st.BarSettings.Bar"), "Deprecated 'BarSetting' object"));
  EXPECT_TRUE(Contains(Error("st.BarSettings.Color = 3"), "Field 'Color' : deprecated 'BarSetting' object."));
  EXPECT_TRUE(Contains(Error("return st.FirstBarSetting.Nope"), "Member 'Nope' is not part of 'BarSetting' object type"));
  EXPECT_TRUE(Contains(Error("st.FirstBarSetting.Bar = 3"), "You cannot set the 'Bar' member of a 'BarSetting' object"));
  EXPECT_TRUE(Contains(Error("st.FirstBarSetting.Nope = 3"), "Field 'Nope' of 'BarSetting' object type does not exist."));
}

TEST_F(ScoreElements, BarSettingWritesAreClampedAndBitwise) {
  // Color is held to 0..255: 300 reads 255 and -5 reads 0. Clearing IsTimeVisible must take away
  // one bit of the flags 7 and leave the clef and key bits set.
  EXPECT_EQ(Values("local b = st.FirstBarSetting b.Color = 300 local hi = b.Color b.Color = -5 "
                   "b.IsTimeVisible = 0 return hi, b.Color, b.IsClefVisible, b.IsKeyVisible, b.IsTimeVisible"),
            (Texts{"255", "0", "1", "1", "0"}));
  EXPECT_EQ(Entry(0).flags, ReglageClef | ReglageArmure);
  // Measure 5 lies in a repeating entry: its object is the first entry's, the repeating one stays so.
  EXPECT_EQ(Values("local b = st.BarSettings[6] b.IsTimeVisible = 1 b.Color = 7 "
                   "return b.Bar, st.FirstBarSetting.Color, st.FirstBarSetting.Next.Bar"),
            (Texts{"1", "7", "9"}));
  // Setting the time bit through bar 6 brings entry 0 back to three bits. Entry 1 still has flags
  // 0, which proves the write did not land on the repeating entry.
  EXPECT_EQ(Entry(0).flags, ReglageClef | ReglageArmure | ReglageSignature);
  EXPECT_EQ(Entry(1).flags, 0);
  // Writing a member through a script also has to mark the document as changed.
  EXPECT_TRUE(d->modified != 0);
}

TEST_F(ScoreElements, BarSettingDeleteAndInsert) {
  // The setting at measure 0 cannot be deleted: the call answers 0 with or without an argument,
  // and the list stays as it was.
  EXPECT_EQ(Values("return st.FirstBarSetting.Delete(), st.FirstBarSetting.Delete(1)"), (Texts{"0", "0"}));
  EXPECT_EQ(Measures(), (std::vector<int>{0, 4, 8}));
  // Bar 9 starts a setting of its own followed by two repeating entries: all three go.
  const ArmureRecord fs = ElementsKey("F#m");
  const ClefRecord g = ElementsClef(ClefSol);
  SetReglagePorteeMesure(staff, 9, &fs, &g, 0, 0, -1);
  SetReglagePorteeMesure(staff, 10, &fs, &g, 0, 0, -1);
  ASSERT_EQ(Measures(), (std::vector<int>{0, 4, 8, 9, 10}));
  // Bar 11 is measure 10, a repeating entry, so Delete acts on the setting at measure 8 and takes
  // 9 and 10 along. The repeating entry at measure 4 is gone afterwards too. Lua evaluates the
  // list from left to right, so LastBarSetting is read after the deletion and gives bar 1.
  EXPECT_EQ(Values("return st.BarSettings[11].Delete(), st.LastBarSetting.Bar"), (Texts{"1", "1"}));
  EXPECT_EQ(Measures(), (std::vector<int>{0}));
  // A bar with its own entry keeps its clef and key and shows all three signs.
  SetReglagePorteeMesure(staff, 4, &fs, &g, 0, 0, -1);
  // Bar 5 is measure 4, whose entry has flags 0 and F sharp minor: it is reused and its flags
  // become 7. The parentheses around the last call force exactly one value, because a call that
  // returns nothing at the end of a list would otherwise shorten it.
  EXPECT_EQ(Values("local b = st.InsertBarSetting(5) return b.Bar, b.KeySignature.Name, b.IsTimeVisible, "
                   "st.InsertBarSetting(0), (st.InsertBarSetting())"),
            (Texts{"5", "F#m", "1", "nil", "nil"}));
  EXPECT_EQ(Entry(1).flags, 7);
  // A bar without an entry gets one with the clef and key in force there.
  EXPECT_EQ(Values("local b = st.InsertBarSetting(3) return b.Bar, b.KeySignature.Name, b.Clef.Type"),
            (Texts{"3", "C", "1"}));
  // The new entry goes between its neighbours, so the list stays ordered by measure.
  EXPECT_EQ(Measures(), (std::vector<int>{0, 2, 4}));
}

TEST_F(ScoreElements, BarSettingOrnaments) {
  // The count is saved before AddOrnament because the return list is evaluated after it.
  EXPECT_EQ(Values("local b = st.FirstBarSetting local before = b.NumberOfOrnaments local o = b.AddOrnament() "
                   "return before, b.NumberOfOrnaments, o ~= nil, b.FirstOrnament ~= nil"),
            (Texts{"0", "1", "true", "true"}));
  // The entry refers to its attached objects by a slot number, where -1 means none. The first
  // ornament must give it a slot, and deleting the last one must put it back to -1.
  ASSERT_GE(Entry(0).objectSlot, 0);
  EXPECT_EQ(Values("local b = st.FirstBarSetting b.DeleteAllOrnaments() return b.NumberOfOrnaments, b.FirstOrnament"),
            (Texts{"0", "nil"}));
  EXPECT_EQ(Entry(0).objectSlot, -1);
}

TEST_F(ScoreElements, ClefMembersDeriveTheReferencePitch) {
  struct Case {
    const char* script;
    Texts expected;
  };
  // Type 1 has reference pitch 64. Type 2 gives 43, and one line of offset moves it to 40. An
  // octave offset of -1 gives 52, twelve below 64. Type 7 is held to 3, line offset -9 to -4,
  // octave offset 5 to 2 and scale 300 to 255. Changing the scale leaves the pitch at 64.
  const Case cases[] = {
      {"c.Type = 2 local a = c.BaseNote c.LineOffset = 1 return a, c.BaseNote", {"43", "40"}},
      {"c.Type = 0 c.OctaveOffset = -1 return c.BaseNote", {"52"}},
      {"c.Type = 7 c.LineOffset = -9 c.OctaveOffset = 5 return c.Type, c.LineOffset, c.OctaveOffset", {"3", "-4", "2"}},
      {"c.Type = 1 local a = c.BaseNote c.Scale = 300 return a, c.BaseNote, c.Scale", {"64", "64", "255"}},
      {"c.IsDisplayStaffLines = 0 return c.IsDisplayStaffLines", {"0"}},
  };
  for (const Case& c : cases) {
    const ClefRecord g = ElementsClef(ClefSol);
    // Each case writes into the entry, so the G clef is put back first. That makes the expected
    // values independent of the order of the cases.
    Entry(0).clef = g;
    EXPECT_EQ(Values(std::string("local c = st.FirstBarSetting.Clef ") + c.script), c.expected) << c.script;
  }
  // The record stores the opposite of the script member: IsDisplayStaffLines 0 is a hidden flag of
  // 1. This reads what the last case wrote, so that case has to stay last.
  EXPECT_EQ(Entry(0).clef.staffHidden & 0xFF, 1);
  // The clef at measure 5 is that of the entry in force there (measure 4's).
  EXPECT_EQ(Values("local c = st.BarSettings[6].Clef c.Type = 2 return st.FirstBarSetting.Clef.Type, c.Type"),
            (Texts{"1", "2"}));
  EXPECT_EQ(Entry(1).clef.type, 2);
  // BaseNote is worked out from the type and the offsets, so it can be read but not set.
  EXPECT_TRUE(Contains(Error("st.FirstBarSetting.Clef.BaseNote = 3"), "You cannot set the 'BaseNote' member of a 'Clef' object"));
}

TEST_F(ScoreElements, ClefAndKeyRefuseAnotherEmbedding) {
  // The slots are the tag of the embedding object, the staff and the measure. A staff tag stands
  // here where a bar setting tag is expected.
  Publish("badClef", ScriptTagClef(), {ScriptTagStaff(), reinterpret_cast<intptr_t>(staff), 0});
  Publish("badKey", ScriptTagKeySignature(), {ScriptTagStaff(), reinterpret_cast<intptr_t>(staff), 0});
  // Reading, writing and calling a method are tried separately, since each has to refuse the
  // embedding by itself.
  for (const char* text : {"return badClef.Type", "badClef.Type = 1", "return badClef.Transpose(1, 0, 0, 0)"})
    EXPECT_TRUE(Contains(Error(text), "Clef : unknown type of embedding object")) << text;
  for (const char* text : {"return badKey.Name", "badKey.Name = 'D'", "return badKey.Transpose('D', 0)"})
    EXPECT_TRUE(Contains(Error(text), "KeySignature : unknown type of embedding object")) << text;
  // Before the first entry (no entry at all) the objects do not resolve.
  Publish("early", ScriptTagKeySignature(), {ScriptTagBarSetting(), reinterpret_cast<intptr_t>(staff), -3});
  EXPECT_TRUE(Contains(Error("return early.Name"), "VXGetValueKeySignature bad param number"));
}

TEST_F(ScoreElements, KeySignatureNamesAndAccidentals) {
  // Accidentals are numbered 1 to 7, so 0 and 8 answer nil instead of raising. The last call is in
  // parentheses so that it counts as one value.
  EXPECT_EQ(Values("local k = st.LastBarSetting.KeySignature return k.Name, k.GetAccidental(4), k.GetAccidental(0), "
                   "(k.GetAccidental(8))"),
            (Texts{"F#m", "1", "nil", "nil"}));
  struct Case {
    const char* name;
    const char* read;
  };
  // Lower case is accepted, "H" falls back to C, and "g#M" reads back as the minor key G#m.
  // RelativeDisplay 5 is held to 2, and writing the name puts it back to 0, which is why it is
  // saved in r beforehand.
  for (const Case& c : {Case{"bb", "Bb"}, Case{"H", "C"}, Case{"g#M", "G#m"}, Case{"C", "C"}}) {
    EXPECT_EQ(Values(std::string("local k = st.FirstBarSetting.KeySignature k.RelativeDisplay = 5 local r = k.RelativeDisplay "
                                 "k.Name = '") + c.name + "' return r, k.Name, k.RelativeDisplay"),
              (Texts{"2", c.read, "0"}))
        << c.name;
  }
  // Index 8 is ignored, not moved to the nearest one: accidental 7 still reads 3, where a write
  // held to 7 would have left 1. RelativeDisplay -1 is held to 0.
  EXPECT_EQ(Values("local k = st.FirstBarSetting.KeySignature k.Name = 'Bb' k.RelativeDisplay = -1 "
                   "k.SetAccidental(8, 1) k.SetAccidental(1, 3) return k.GetAccidental(1), k.GetAccidental(7), "
                   "k.RelativeDisplay"),
            (Texts{"3", "3", "0"}));
}

TEST_F(ScoreElements, KeyAndClefTransposeFromTheirMeasure) {
  // A note in bar 5 (measure 4): D major's transposition moves it up a tone, the key starts there.
  ASSERT_EQ(Script("note = st.InsertNote(4 * 161280, 40320, 60)").code, 0);
  // With 0 as second argument the key changes to D but the note keeps pitch 60. The first setting
  // still reads C, so nothing before bar 5 was touched.
  EXPECT_EQ(Values("return note.Bar, st.BarSettings[5].KeySignature.Transpose('D', 0), st.BarSettings[5].KeySignature.Name, "
                   "st.FirstBarSetting.KeySignature.Name, note.Pitch"),
            (Texts{"5", "1", "D", "C", "60"}));
  // The key is put back to C without moving notes, so that the second call again has a whole tone
  // to cross. With 1 as second argument the note follows, from 60 to 62.
  EXPECT_EQ(Values("st.BarSettings[5].KeySignature.Transpose('C', 0) "
                   "return st.BarSettings[5].KeySignature.Transpose('D', 1), note.Pitch"),
            (Texts{"1", "62"}));
  // Bar 3 has no entry of its own, yet its clef changes while the first setting keeps type 1, so
  // the transposition starts at that bar. With three arguments instead of four the call answers 0.
  EXPECT_EQ(Values("local c = st.BarSettings[3].Clef return c.Transpose(2, 0, 0, 0), st.BarSettings[3].Clef.Type, "
                   "st.FirstBarSetting.Clef.Type, c.Transpose(2, 0, 0)"),
            (Texts{"1", "2", "1", "0"}));
}

TEST_F(ScoreElements, DynamicsListAndMembers) {
  // Without arguments the dynamic is a tempo of type 22: 120 for a reference note of 40320, with
  // an area of 80640 by 20. Activation states go from 1 to 30, so 0 is nil, and Value, StartValue
  // and Scale are nil for this type.
  EXPECT_EQ(Values("local t = st.AddDynamic() return t.Type, t.TempoReferenceNote, t.TempoValue, t.AreaLeft, "
                   "t.AreaRight, t.AreaBottom - t.AreaTop, t.GetActivationState(1), t.GetActivationState(30), "
                   "t.GetActivationState(0), t.Value, t.StartValue, t.Scale"),
            (Texts{"22", "40320", "120", "0", "80640", "20", "1", "1", "nil", "nil", "nil", "nil"}));
  // Type 1 is asked for, but different start and end values (50 and 100, then 80 and 40) turn it
  // into type 2. The return list runs from left to right, so the count of 2 and the nil for
  // Dynamics[3] are read before the last AddDynamic makes a third one.
  EXPECT_EQ(Values("local h = st.AddDynamic(1, 161280, 0, 50, 100) h.StartValue = 120 "
                   "return h.Type, h.StartValue, h.EndValue, h.Value, h.TempoValue, st.NumberOfDynamics, "
                   "st.Dynamics[1] == st.FirstDynamic, st.Dynamics[0], st.Dynamics[3], st.FirstDynamic[1], "
                   "st.LastDynamic.Index, st.AddDynamic(1, 0, 0, 80, 40).Type"),
            (Texts{"2", "120", "100", "nil", "nil", "2", "true", "nil", "nil", "nil", "2", "2"}));
  // Tempo 0 is raised to 1. Rotation 135 reads 90 and 200 reads 270 while 180 is kept, and -30
  // wraps to 330. Types are held to 1..33, so 0 reads 1 and 40 reads 33.
  EXPECT_EQ(Values("local t = st.FirstDynamic t.TempoValue = 96.5 local a = t.TempoValue t.TempoValue = 0 "
                   "local b = t.TempoValue local r = {} for _, v in ipairs({135, 200, -30, 180}) do t.Rotation = v r[#r + 1] = t.Rotation end "
                   "t.Type = 0 local low = t.Type t.Type = 40 "
                   "return a, b, r[1], r[2], r[3], r[4], low, t.Type"),
            (Texts{"96.5", "1", "90", "270", "330", "180", "1", "33"}));
  // State 31 is out of range and must change nothing, so state 5 still reads 1 until it is cleared
  // by its own number. AppliedTo follows IsGlobal: 3 while it is set and 2 once it is cleared.
  EXPECT_EQ(Values("local t = st.FirstDynamic t.SetActivationState(31, 0) local all = t.GetActivationState(5) "
                   "t.SetActivationState(5, 0) t.IsGlobal = 1 local g = t.AppliedTo t.IsGlobal = 0 "
                   "return all, t.GetActivationState(5), g, t.AppliedTo"),
            (Texts{"1", "0", "3", "2"}));
  // The palette colour nearest red, with and without '#'.
  EXPECT_EQ(Values("local t = st.FirstDynamic t.RGBColor = 'FF0000' local a = t.Color t.RGBColor = '#FF0000' "
                   "return a == t.Color, t.RGBColor"),
            (Texts{"true", "#FF0000"}));
  EXPECT_TRUE(Contains(Error("st.FirstDynamic.Index = 3"), "You cannot set the 'Index' member of a 'Dynamic' object"));
  EXPECT_TRUE(Contains(Error("st.FirstDynamic.Nope = 3"), "Field 'Nope' of 'Dynamic' object type does not exist."));
}

TEST_F(ScoreElements, CurvePointsAndInterpolation) {
  // Position 40320 is a quarter of the way from 0 to 161280, so the value is 25 of 100. The first
  // point itself answers nil while the last one answers its own value, and a position past the
  // last point is nil.
  EXPECT_EQ(Values("local c = st.AddCurve('Volu') c.SetValue(0, 0) c.SetValue(161280, 100) "
                   "return c.GetValue(40320), (c.GetValue(0)), c.GetValue(161280), (c.GetValue(200000)), "
                   "c.NumberOfValues, st.Curves['Volu'] == c, st.FirstCurve.Type, c.MinValue, c.MaxValue"),
            (Texts{"25", "nil", "100", "nil", "2", "true", "Volu", "0", "200"}));
  // A break on the first point stops the interpolation after it.
  EXPECT_EQ(Values("local c = st.Curves['Volu'] c.SetValue(0, 0, 1) c.DeleteValue(0) c.SetValue(0, 0, 1) "
                   "return (c.GetValue(40320)), c.GetIndexedValue(1)"),
            (Texts{"nil", "0", "0", "1"}));
  // 500 is held to the curve's maximum of 200, which v keeps. Lowering MaxValue to 50 also cuts
  // stored values, so the 80 at 5000 reads 50. With points at 0, 1000, 5000 and 161280, position
  // 1500 follows point 2, -1 has no point before it and 999999 follows point 4.
  EXPECT_EQ(Values("local c = st.Curves['Volu'] c.SetValue(1000, 500) local v = c.GetIndexedValue(2) "
                   "c.SetValue(5000, 80) c.MaxValue = 50 "
                   "return v, c.GetIndexedValue(3), c.GetPreviousValueIndex(1500), (c.GetPreviousValueIndex(-1)), "
                   "c.GetPreviousValueIndex(999999)"),
            (Texts{"200", "50", "2", "nil", "4"}));
  // A code outside the kinds table keeps every value at 0; the collection wants four letters.
  EXPECT_EQ(Values("local c = st.AddCurve('Zzzz') c.SetValue(0, 77) return c.MinValue, c.MaxValue, c.GetIndexedValue(1), "
                   "(st.AddCurve('Vol')), st.LastCurve.Type, st.Curves['Ster'], c.Previous.Type, (c.Next)"),
            (Texts{"0", "0", "0", "nil", "Zzzz", "nil", "Volu", "nil"}));
  // The same three-letter code that makes AddCurve answer nil raises an error when it indexes the
  // collection.
  EXPECT_TRUE(Contains(Error("return st.Curves['Vol']"), "Bad curve type"));
  EXPECT_TRUE(Contains(Error("st.Curves['Volu'].Type = 'Ste'"), "Invalid curve type"));
  EXPECT_TRUE(Contains(Error("st.Curves['Volu'].NumberOfValues = 1"), "You cannot set the 'NumberOfValues' member"));
  // Writing the code leaves the object naming the old one: it no longer resolves.
  EXPECT_TRUE(Contains(Error("local c = st.Curves['Volu'] c.Type = 'Ster' return c.Color"), "VXGetValueCurve bad param number"));
  // The previous script raised after its write had taken effect, so the curve is now found under
  // 'Ster'. Curves['Ster'] is read once more after Delete in the same list and gives nil.
  EXPECT_EQ(Values("local c = st.Curves['Ster'] c.IsActive = 0 c.MidiCommand = 'B0 07 %v' "
                   "return c.IsActive, c.MidiCommand, c.Delete(), st.Curves['Ster']"),
            (Texts{"0", "B0 07 %v", "1", "nil"}));
}

TEST_F(ScoreElements, BarActionPresetsAndTriggers) {
  // Bar actions belong to the score, so the scripts of this test start from it rather than from
  // the staff.
  prefix = "local s = FrontScore() ";
  // Type is worked out from the action's settings: with ActionActivation 2 the same action reads
  // 17 instead of 15. The activation is put back to 0 before the other members are read.
  EXPECT_EQ(Values("local a = s.InsertBarAction(5, 1) a.Type = 15 local t = a.Type a.ActionActivation = 2 "
                   "local t17 = a.Type a.ActionActivation = 0 "
                   "return a.Text, a.Action, a.ActionActivation, a.TriggerType, a.BarlinePosition, a.Bar, t, t17"),
            (Texts{"Da Capo", "3", "0", "1", "3", "5", "15", "17"}));
  // Setting Action to 2 alone matches no preset, so Type reads -1. Type 40 is held to 21 and
  // ActionParameter 0 is raised to 1.
  EXPECT_EQ(Values("local a = s.InsertBarAction(5, 1) a.Action = 2 local none = a.Type a.Type = 40 local t = a.Type "
                   "a.Bar = 0 local b = a.Bar a.Bar = 4 a.ActionParameter = 0 "
                   "return none, t, b, a.Bar, a.ActionParameter"),
            (Texts{"-1", "21", "0", "4", "1"}));
  // The meaning of TriggerParameter depends on TriggerType. For type 3 it is a pattern, where 'a'
  // and 'b' become O and dashes fill the rest. For type 1 it is a number, and 5000 is held to
  // 1000.
  EXPECT_EQ(Values("local a = s.InsertBarAction(3, 5) a.TriggerType = 3 a.TriggerParameter = 'a-b' local f = a.TriggerParameter "
                   "a.TriggerType = 1 a.TriggerParameter = 5000 return f, a.TriggerParameter"),
            (Texts{"O-O-------------", "1000"}));
  // A bar past the score, bar 0 and preset 22 are each refused with nil. An existing action does
  // accept 0 as its Bar, so insertion is the stricter of the two.
  EXPECT_EQ(Values("return s.InsertBarAction(8000, 15), s.InsertBarAction(0, 1), (s.InsertBarAction(2, 22))"),
            (Texts{"nil", "nil", "nil"}));
  // Delete answers 0 and the object names nothing afterwards.
  const int16_t before = (*Score())->barActionCount;
  // CopyTo carries the contents over but not the place: the target takes the text of the other
  // action and stays in bar 2.
  ASSERT_EQ(Script("copy = s.InsertBarAction(2, 5) last = s.InsertBarAction(9, 13) last.CopyTo(copy)").code, 0);
  EXPECT_EQ(Values("return copy.Text, copy.Bar, last.Delete(), copy.Delete()"), (Texts{"Fine", "2", "0", "0"}));
  // Delete answers 0 even when it works, so the count is what shows that both actions are gone.
  EXPECT_EQ((*Score())->barActionCount, before);
  EXPECT_TRUE(Contains(Error("return last.Text"), "Deprecated 'BarAction' object"));
  EXPECT_TRUE(Contains(Error("last.Text = 'x'"), "Deprecated 'BarAction' object"));
  EXPECT_TRUE(Contains(Error("s.InsertBarAction(5, 1).Next = 1"), "You cannot set the 'Next' member of a 'BarAction' object"));
}

// The text style a bar action, a free object or a title gives is a copy: writes through it leave
// the holder alone, and it stays readable once the holder is gone.
TEST_F(ScoreElements, HoldersGiveCopiesOfTheirTextStyles) {
  prefix = "local s = FrontScore() ";
  // Both holders are globals because the loop and the final script below use them again.
  ASSERT_EQ(Script("ba = s.InsertBarAction(5, 1) fo = s.NewFreeObject(0)").code, 0);
  // The reference below takes element 0, which is this test's action only if the list holds
  // exactly one.
  ASSERT_EQ((*Score())->barActionCount, 1);
  // These references point straight into the document's memory. They hold as long as the scripts
  // in the loop leave the lists alone, so the holders are deleted after the last use.
  TextStyleRecord& bar = reinterpret_cast<ActionMesure*>(*(*Score())->barActions)[0].TextStyle;
  TextStyleRecord& free = GetObjetGraphique(Score(), NbObjetsGraphiques(Score()) - 1)->textStyle;
  TextStyleRecord& title = d->fichier.titles[0].style;
  struct Holder {
    const char* member;
    TextStyleRecord* record;
  } const holders[] = {{"ba.TextStyle", &bar}, {"fo.TextStyle", &free}, {"s.Title.Style", &title}};
  for (const Holder& h : holders) {
    SCOPED_TRACE(h.member);
    *h.record = TextStyleRecord{14, 1, 18, 0xFFFF, 0x8080, 0, 100};
    // The members are read into a table before t is changed. Face 1 reads "B", and the colour
    // FFFF, 8080, 0 keeps the high byte of each component: FF8000. After the writes t has size 30,
    // while a fresh read of the holder still gives 18.
    const std::string code = std::string("local t = ") + h.member + " local read = {t.Face, t.Size, t.Color, t.LineSpacing} "
                             "t.Size = 30 t.Face = 'I' return read[1], read[2], read[3], read[4], t.Size, " + h.member + ".Size";
    EXPECT_EQ(Values(code), (Texts{"B", "18", "FF8000", "2", "30", "18"}));
    // Looking at the record itself rules out that the script merely read an unchanged copy.
    EXPECT_EQ(h.record->size, 18);
    EXPECT_EQ(h.record->face, 1);
  }
  EXPECT_TRUE(Contains(Error("ba.TextStyle = NewTextStyle()"), "You cannot set the 'TextStyle' member of a 'BarAction' object"));
  // The copies are taken before the holders are deleted. One is disposed of by the script, and the
  // other is still read afterwards.
  EXPECT_EQ(Values("kept = ba.TextStyle local other = fo.TextStyle ba.Delete() fo.Delete() DisposeTextStyle(other) "
                   "return kept.Size, kept.Face"),
            (Texts{"18", "B"}));
}

TEST_F(ScoreElements, GraceNotesIndexedClampedAndDeleted) {
  ASSERT_EQ(Script("n = st.InsertNote(0, 40320, 64) n.AddGraceNote() n.AddGraceNote() n.AddGraceNote()").code, 0);
  // IsAfter on the unindexed collection is nil, because no single grace note is meant. Previous of
  // the first and Next of the third are nil as well.
  EXPECT_EQ(Values("local all = n.GraceNotes local second = all[2] "
                   "return all[1].Index, second.Next.Index, second.Next.Next, all[1].Previous, all.IsAfter"),
            (Texts{"1", "3", "nil", "nil", "nil"}));
  // The message counts from 0, so script index 4 is reported as 3 and index 0 as -1.
  EXPECT_TRUE(Contains(Error("return n.GraceNotes[4]"), "Index 3 is out of range in grace note index"));
  EXPECT_TRUE(Contains(Error("return n.GraceNotes[0]"), "Index -1 is out of range in grace note index"));
  EXPECT_TRUE(Contains(Error("return n.GraceNotes[1][1]"),
                       "Only an unindexed GraceNote (Symbol.GraceNotes or Rule.AppliedGraceNotes) can be indexed."));
  // PitchOffset is written twice to see both limits: 200 reads 127 and -300 reads -127. Velocity
  // -5 becomes -1, Divider 9 becomes 8 and Accidental 6 becomes 5.
  EXPECT_EQ(Values("local g = n.GraceNotes[1] g.PitchOffset = 200 g.Velocity = -5 g.Divider = 9 g.Accidental = 6 "
                   "local a = g.PitchOffset g.PitchOffset = -300 "
                   "return a, g.PitchOffset, g.Velocity, g.Divider, g.Accidental"),
            (Texts{"127", "-127", "-1", "8", "5"}));
  // Deleting the first moves the others down; the last object then names nothing.
  EXPECT_EQ(Values("local third = n.GraceNotes[3] local r = n.GraceNotes[1].Delete() "
                   "return r, n.NumberOfGraceNotes, n.GraceNotes[1].PitchOffset, third.Index"),
            (Texts{"1", "2", "0", "nil"}));
  EXPECT_TRUE(Contains(Error("n.GraceNotes[1].Nope = 1"), "Field 'Nope' of 'GraceNote' object type does not exist."));
  ASSERT_EQ(Script("third = n.GraceNotes[2] n.GraceNotes[2].Delete()").code, 0);
  // Writing through an object whose grace note is gone raises, whereas reading it gave nil just
  // before.
  EXPECT_TRUE(Contains(Error("third.Velocity = 3"), "Deprecated 'GraceNote' object for 'Velocity' field."));
  // The only grace note of a note with nothing else attached: its record goes with it.
  EXPECT_EQ(Values("return n.GraceNotes[1].Delete(), n.NumberOfGraceNotes"), (Texts{"1", "0"}));
  // The note was inserted at position 0, so it is event 0 of the staff. Slot -1 means that nothing
  // is attached to it any more.
  EXPECT_EQ(reinterpret_cast<EvenementRecord*>(*(*staff)->events)[0].objectSlot, -1);
  // On a note without grace notes index 1 is nil, while on a note that has some an index past the
  // end raises.
  EXPECT_EQ(Values("return n.GraceNotes[1]"), (Texts{"nil"}));
}

TEST_F(ScoreElements, CommentsOfTheScoreTitles) {
  prefix = "local s = FrontScore() ";
  // Justification is held to -1..1 and the offsets to 10000 either way. Rotation keeps the
  // remainder of a full turn with its sign, so 725 reads 5 and -400 reads -40. The script's type()
  // answers the object's type name, here "Comment".
  EXPECT_EQ(Values("local t = s.Title t.String = 'Sonata' t.Justification = 7 local j = t.Justification "
                   "t.Justification = -4 t.Rotation = 725 local r = t.Rotation t.Rotation = -400 "
                   "t.HorizontalOffset = -20000 t.VerticalOffset = 20000 s.Remarks.String = 'Remark' "
                   "return t.String, j, t.Justification, r, t.Rotation, t.HorizontalOffset, t.VerticalOffset, "
                   "type(t), s.Remarks.String"),
            (Texts{"Sonata", "1", "-1", "5", "-40", "-10000", "10000", "Comment", "Remark"}));
  // The title is stored in the document itself, not just in the script object.
  EXPECT_STREQ(d->fichier.titles[0].text, "Sonata");
  EXPECT_TRUE(Contains(Error("s.Title.Style = 1"), "SetValue : Field 'Style' unknown in StrTitre"));
  EXPECT_TRUE(Contains(Error("return s.Title.Nope"), "Method 'Nope' is not part of object StrTitre"));
  // A score protected by its author hands out the read-only variant: reads work, writes raise.
  ASSERT_TRUE(testsupport::ProtegeEdition(d));
  EXPECT_EQ(Values("return type(s.Title), s.Title.String"), (Texts{"Comment Read Only", "Sonata"}));
  EXPECT_TRUE(Contains(Error("s.Title.String = 'Other'"), "because this score is protected by its author"));
  // The refused write must also leave the stored text as it was.
  EXPECT_STREQ(d->fichier.titles[0].text, "Sonata");
}

TEST_F(ScoreElements, EngraverSetupsMadeCopiedEditedAndDisposed) {
  prefix = "";
  // A new setup starts at zero, so the sum of three members is 0. Height is cut to 16 bits rather
  // than held to a limit: 70000 - 65536 = 4464. IsActive becomes 1 for 2 and 0 for -1.
  // CopyEngraverSetup takes the source first.
  EXPECT_EQ(Values("local e = NewEngraverSetup() local zero = e.Whole + e.BiggestBar + e.IsActive "
                   "DefaultEngraverSetup(e) local scale, big = e.IsComputeBarScale, e.BiggestBar "
                   "e.Height = 70000 local h = e.Height e.IsActive = 2 local on = e.IsActive e.IsActive = -1 "
                   "local f = NewEngraverSetup() CopyEngraverSetup(e, f) "
                   "return zero, scale, big, h, on, e.IsActive, f.Height, f.BiggestBar"),
            (Texts{"0", "1", "9999", "4464", "1", "0", "4464", "9999"}));
  // These two globals name no record until something gives them one, so reading a member raises.
  for (const char* text : {"return EngraverSetup.Whole", "return EngraverSetupReadOnly.Whole"})
    EXPECT_TRUE(Contains(Error(text), "Deprecated EngraverSetup object")) << text;
  EXPECT_TRUE(Contains(Error("return NewEngraverSetup().Copy"), "Method 'Copy' is not part of object EngraverSetup"));
  EXPECT_TRUE(Contains(Error("NewEngraverSetup().Nope = 1"), "SetValue : Field 'Nope' unknown in EngraverSetup"));
  // Both the missing and the wrong-typed destination have to be caught.
  for (const char* text : {"CopyEngraverSetup(NewEngraverSetup())", "CopyEngraverSetup(NewEngraverSetup(), 5)"})
    EXPECT_TRUE(Contains(Error(text), "CopySetup : bad argument")) << text;
  // Only records a script made are disposed; an object of a disposed record is refused.
  EXPECT_TRUE(Contains(Error("DisposeEngraverSetup(EngraverSetup)"), "DisposeSetup : bad argument"));
  EXPECT_TRUE(Contains(Error("gone = NewEngraverSetup() DisposeEngraverSetup(gone) DisposeEngraverSetup(gone)"),
                       "DisposeSetup : bad argument"));
  EXPECT_TRUE(Contains(Error("return gone.Whole"), "Deprecated EngraverSetup object"));
  // Reading a disposed setup raises, but writing to it is passed over: the script runs on and
  // returns 1.
  EXPECT_EQ(Values("gone.Whole = 3 return 1"), (Texts{"1"}));
  // The dialog: cancelled leaves the record, confirmed stores what it edited.
  DialogHooks h = GetDialogHooks();
  // The callback edits the setup and then answers false. The script must still read Whole as 0, so
  // the edit may not reach the record before the dialog is confirmed.
  h.reglagesGraveur = [](ReglagesGraveur* r) {
    r->ronde = 77;
    return false;
  };
  InstallDialogHooks(h);
  EXPECT_EQ(Values("kept = NewEngraverSetup() return EditEngraverSetup(kept), kept.Whole"), (Texts{"0", "0"}));
  // The same edit answered with true: now 77 has to arrive, read by the script as Whole.
  h.reglagesGraveur = [](ReglagesGraveur* r) {
    r->ronde = 77;
    return true;
  };
  InstallDialogHooks(h);
  EXPECT_EQ(Values("return EditEngraverSetup(kept), kept.Whole"), (Texts{"1", "77"}));
  EXPECT_TRUE(Contains(Error("EditEngraverSetup(EngraverSetupReadOnly)"), "EditSetup : bad argument"));
}

TEST_F(ScoreElements, FrettedTabOfAStaffsTablature) {
  TablatureRecord** part = GetStaffTable(staff, 0);
  ASSERT_TRUE(part != nullptr && *part != nullptr);
  (*part)->stringCount = 6;
  DonneesFrettees* data = DonneesFretteesPartie(*part);
  ASSERT_NE(data, nullptr);
  // Open string pitches from the highest string to the lowest, which is also the order in which
  // GetString numbers them from 1.
  const int16_t open[] = {64, 59, 55, 50, 45, 40};
  for (int i = 0; i < 6; ++i) data->strings[i] = CordeFrettee{open[i], 20, 0};
  PushTaggedObject(state, ScriptTagFrettedTab(), staff);
  lua_setglobal(state, "fret");
  prefix = "";
  // Strings are held to 16, transposition to -64, the penalty to 500, and depth 1 is raised to 2.
  // The count goes back to 6 before GetString(7), so string 7 is out of range. GetString(1) comes
  // last in the list and so gives all three of its values.
  EXPECT_EQ(Values("fret.NumberOfStrings = 20 local n = fret.NumberOfStrings fret.NumberOfStrings = 6 "
                   "fret.ImplicitTransposition = -100 fret.VoidStringPenalty = 600 fret.CalculationDepth = 1 "
                   "fret.IsArpeggio = 5 local a = fret.IsArpeggio fret.IsArpeggio = -1 "
                   "return n, fret.ImplicitTransposition, fret.VoidStringPenalty, fret.CalculationDepth, a, "
                   "fret.IsArpeggio, fret.GetString(7), fret.GetString(0), fret.GetString(1)"),
            (Texts{"16", "-64", "500", "2", "1", "0", "nil", "nil", "64", "20", "0"}));
  // Fetched again through the staff rather than reusing the earlier pointer, since the scripts
  // have written to the record in between.
  data = DonneesFretteesPartie(*GetPartStaffRecord(staff));
  EXPECT_EQ(data->fingering[4], 500);
  // Saved before SetString, to show below that changing a string is what switches the tuning
  // number to 1001.
  const int32_t tuning = data->tuningId;
  // The arguments left out keep what the string had, here 20 and 0.
  EXPECT_EQ(Values("fret.SetString(2, 50) return fret.GetString(2)"), (Texts{"50", "20", "0"}));
  data = DonneesFretteesPartie(*GetPartStaffRecord(staff));
  // The strings on either side are unchanged, so script string 2 is element 1 and nothing else was
  // written.
  EXPECT_EQ(data->strings[0].pitch, 64);
  EXPECT_EQ(data->strings[2].pitch, 55);
  EXPECT_NE(tuning, 1001);
  EXPECT_EQ(data->tuningId, 1001);
  EXPECT_TRUE(Contains(Error("fret.Nope = 1"), "SetValue : Field 'Nope' unknown in FrettedTab"));
  EXPECT_TRUE(Contains(Error("return fret.Nope"), "Method 'Nope' is not part of object FrettedTab"));
  // Another kind of tablature, and the null object, read nil and take no write.
  (*GetPartStaffRecord(staff))->partKind = 2000;
  // Cleared so that the check after the script can show that an ignored write does not mark the
  // document as changed.
  d->modified = 0;
  EXPECT_EQ(Values("fret.NumberOfStrings = 3 return fret.NumberOfStrings, FrettedTab.NumberOfStrings"), (Texts{"nil", "nil"}));
  EXPECT_EQ(d->modified, 0);
  (*GetPartStaffRecord(staff))->partKind = 0;
}

TEST_F(ScoreElements, FreeObjectsOfTheScorePages) {
  prefix = "local s = FrontScore() ";
  // A new object of type 0 is a text with an area of 200 by 200 on page 1.
  EXPECT_EQ(Values("local o = s.NewFreeObject(0) return o.Type, o.Text, o.Left, o.Top, o.Right, o.Bottom, "
                   "o.IsEraseBackground, o.Next, o.PageNumber"),
            (Texts{"0", "", "100", "0", "300", "200", "0", "nil", "1"}));
  // Pages are held to 1..9999. Rotation 370 wraps to 10 while -30 stays negative. Text written to
  // a type 1 object is not kept, and view 1 reads back as -1 while view 0 is accepted. Previous is
  // the text object made by the script before.
  EXPECT_EQ(Values("local o = s.NewFreeObject(1) o.PageNumber = 0 local p0 = o.PageNumber o.PageNumber = 20000 "
                   "o.Rotation = 370 local r = o.Rotation o.Rotation = -30 o.Text = 'Words' "
                   "o.ViewIndex = 1 local v1 = o.ViewIndex o.ViewIndex = 0 o.IsEraseBackground = 1 "
                   "return p0, o.PageNumber, r, o.Rotation, o.Type, o.Text, v1, o.ViewIndex, o.IsEraseBackground, "
                   "o.Previous.Type"),
            (Texts{"1", "9999", "10", "-30", "1", "", "-1", "0", "1", "0"}));
  EXPECT_TRUE(Contains(Error("s.NewFreeObject(0).ViewIndex = 50"), "Impossible to set view #50 in a free text object"));
  // The format follows the file name's extension.
  struct Case {
    const char* name;
    const char* format;
  };
  // The extension is compared without regard to case, as "Pic.PNG" shows, and a name without one
  // gets format 1.
  for (const Case& c : {Case{"dir/Pic.PNG", "3"}, Case{"a.fpct", "7"}, Case{"plain", "1"}, Case{"x.svg", "8"}}) {
    // Each pass makes a new object. New ones go to the end of the list, so the last index is the
    // object just named.
    ASSERT_EQ(Script(std::string("last = s.NewFreeObject(1) last.RelatedFileName = '") + c.name + "'").code, 0);
    const ObjetGraphiquePage* o = GetObjetGraphique(Score(), NbObjetsGraphiques(Score()) - 1);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(std::to_string(o->pictureFormat), c.format) << c.name;
  }
  EXPECT_EQ(Values("return last.RelatedFileName"), (Texts{"x.svg"}));
  // The whole path is kept beside its folder, and the object's content is read again from it.
  testsupport::TablesHooksSauvees kept;
  // Static so that the callback, which captures nothing, can reach it. It is cleared first because
  // it would keep its contents if the test ran again in the same process.
  static std::vector<std::pair<PartitionHandle, int32_t>> reloads;
  reloads.clear();
  ServicesDocuments reload{};
  reload.rechargeObjetGraphique = [](PartitionHandle score, int32_t n) {
    reloads.emplace_back(score, n);
    return true;
  };
  InstalleServicesDocuments(reload);
  EXPECT_EQ(Values("last.RelatedFileName = '/pics/Band.PNG' return last.RelatedFileName"), (Texts{"/pics/Band.PNG"}));
  const ObjetGraphiquePage* o = GetObjetGraphique(Score(), NbObjetsGraphiques(Score()) - 1);
  EXPECT_STREQ(o->folderPath, "/pics");
  EXPECT_STREQ(o->filePath, "/pics/Band.PNG");
  EXPECT_EQ(o->pictureFormat, 3);
  // Exactly one reload is expected, for this score and for the object that was renamed.
  EXPECT_EQ(reloads, (std::vector<std::pair<PartitionHandle, int32_t>>{{Score(), NbObjetsGraphiques(Score()) - 1}}));
  // A bare name read from a file lies in its folder.
  std::snprintf(GetObjetGraphique(Score(), NbObjetsGraphiques(Score()) - 1)->filePath, kTailleCheminObjet, "Old.png");
  // The folder "/pics" kept from the earlier write is put in front of the bare name "Old.png".
  EXPECT_EQ(Values("return last.RelatedFileName"), (Texts{"/pics/Old.png"}));
  // Writing Type clears the text even when the type stays 0, so the text is saved in t first.
  EXPECT_EQ(Values("local o = s.NewFreeObject(0) o.Text = 'Hello' local t = o.Text o.Type = 0 return t, o.Text"),
            (Texts{"Hello", ""}));
  // The collection by number; a name on it, or an object past the end, is refused.
  const int32_t count = NbObjetsGraphiques(Score());
  // The object stays in the score when the global is dropped. The list then holds count + 1
  // objects, which makes count + 2 the first index past the end.
  ASSERT_EQ(Script("all = s.NewFreeObject(0) all = nil").code, 0);
  // Index -1 makes the object stand for the whole collection instead of one entry.
  PushObjectTable(state, ScriptTagFreeObject(), d, static_cast<intptr_t>(-1));
  lua_setglobal(state, "objects");
  EXPECT_EQ(Values("return objects[1].Type, objects[0], objects[" + std::to_string(count + 2) + "]"),
            (Texts{"0", "nil", "nil"}));
  EXPECT_TRUE(Contains(Error("return objects.Type"), "Deprecated 'FreeObject' object"));
  const int32_t before = NbObjetsGraphiques(Score());
  // The method is kept in a local because it could not be looked up again once the object is gone.
  // Both calls answer 0, so the count below is what shows the deletion.
  EXPECT_EQ(Values("gone = s.NewFreeObject(0) local del = gone.Delete return del(), del()"), (Texts{"0", "0"}));
  EXPECT_EQ(NbObjetsGraphiques(Score()), before);
  EXPECT_TRUE(Contains(Error("return gone.Type"), "Deprecated 'FreeObject' object"));
}

TEST_F(ScoreElements, FreeObjectRecordsAPicture) {
  prefix = "local s = FrontScore() ";
  // A second BeginRecord while one is open answers 0, and a second EndRecord passes without an
  // error. The object starts as a text and becomes type 1 once it holds a picture.
  EXPECT_EQ(Values("pic = s.NewFreeObject(0) local a = pic.BeginRecord(100, 50) local b = pic.BeginRecord(100, 50) "
                   "pic.EndRecord() pic.EndRecord() return a, b, pic.Type"),
            (Texts{"1", "0", "1"}));
  const ObjetGraphiquePage* o = GetObjetGraphique(Score(), NbObjetsGraphiques(Score()) - 1);
  ASSERT_NE(o, nullptr);
  EXPECT_NE(o->data, nullptr);
  EXPECT_TRUE(o->pictureFormat == 1 || o->pictureFormat == 7);
  // A recording whose object went away ends without writing into the list.
  const int32_t count = NbObjetsGraphiques(Score());
  // EndRecord is fetched before the object is deleted, so the recording can still be closed
  // through it.
  EXPECT_EQ(Values("local o = s.NewFreeObject(0) local stop = o.EndRecord local r = o.BeginRecord(10, 10) "
                   "o.Delete() stop() return r"),
            (Texts{"1"}));
  EXPECT_EQ(NbObjetsGraphiques(Score()), count);
}

// The GraphRecord of a free object, a staff and an ornament is one Graph object over the
// document's port: what it draws between BeginRecord and EndRecord goes into the picture.
TEST_F(ScoreElements, GraphRecordDrawsIntoTheRecordedPicture) {
  prefix = "local s = FrontScore() local st = s.FirstStaff ";
  // The three holders have to give equal objects, and these must differ from the Graph global.
  EXPECT_EQ(Values("g = s.NewFreeObject(0).GraphRecord local o = st.InsertNote(0, 40320, 60).AddOrnament(1) "
                   "return g == st.GraphRecord, g == o.GraphRecord, g == Graph"),
            (Texts{"true", "true", "false"}));
  // Records the drawing into a new free object and returns the size of the picture in bytes, or -1
  // when there is none.
  const auto recorded = [&](const char* drawing) {
    EXPECT_EQ(Values(std::string("local f = s.NewFreeObject(0) f.BeginRecord(100, 50) ") + drawing +
                     " f.EndRecord() return f.Type"),
              (Texts{"1"}));
    const ObjetGraphiquePage* o = GetObjetGraphique(Score(), NbObjetsGraphiques(Score()) - 1);
    return o != nullptr && o->data != nullptr ? IxelGetHandleSize(o->data) : -1;
  };
  // Even an empty recording has a size above 0, so the test for real drawing is that its picture
  // is larger than this one.
  const int32_t empty = recorded("");
  const int32_t drawn = recorded("g.FrameRect(0, 0, 40, 20) g.PaintOval(10, 10, 30, 30) g.MoveTo(0, 0) g.LineTo(90, 45)");
  EXPECT_GT(empty, 0);
  EXPECT_GT(drawn, empty);
  EXPECT_TRUE(Contains(Error("s.FirstStaff.GraphRecord = g"), "You cannot set the 'GraphRecord' member of a 'Staff' object"));
  EXPECT_TRUE(Contains(Error("s.NewFreeObject(0).GraphRecord = g"), "You cannot set the 'GraphRecord' member"));
  EXPECT_TRUE(Contains(Error("st.FirstSymbol.FirstOrnament.GraphRecord = g"), "You cannot set the 'GraphRecord' member"));
  // The document closed: the object it handed out no longer draws.
  FermeDocument(d);
  // The document is closed already, so the list must not go on holding it.
  docs.clear();
  // The old prefix would call FrontScore() with this document closed and might fail before the
  // line under test.
  prefix = "";
  EXPECT_TRUE(Contains(Error("g.FrameRect(0, 0, 4, 4)"), "Deprecated 'Graph' object"));
}

TEST_F(ScoreElements, DiagramsPlacedDuplicatedAndGlobal) {
  // The area is 80640 wide and 20 high from the given corner. A far position is held to
  // 1612638720, which is 9999 bars of 161280. FingerColor 300 becomes 255 and ChordNumber 12
  // becomes 10.
  EXPECT_EQ(Values("local g = st.AddDiagram(40320, 10) g.AreaLeft = 2000000000 local far = g.AreaLeft g.AreaLeft = 40320 "
                   "g.FingerColor = 300 g.ChordNumber = 12 g.ChordName = 'Am7' "
                   "return g.AreaLeft, g.AreaRight, g.AreaTop, g.AreaBottom, far, g.FingerColor, g.ChordNumber, "
                   "g.ChordName, g.Index, g.IsLocal, st.Diagrams[1] == g, st.Diagrams[2], st.FirstDiagram.Index, "
                   "st.LastDiagram.Index, g.Next"),
            (Texts{"40320", "120960", "10", "30", "1612638720", "255", "10", "Am7", "1", "0", "true", "nil", "1", "1",
                   "nil"}));
  // A copy in the staff's own list: local, without an index, its placement fields not kept.
  EXPECT_EQ(Values("local c = st.FirstDiagram.Duplicate() c.FingerColor = 9 "
                   "return c.IsLocal, c.Index, c.ChordName, c.FingerColor, c.Delete(), c.ChordName"),
            (Texts{"1", "nil", "Am7", "0", "0", "nil"}));
  // The staff's own list may not exist at all, which counts as empty. Either way the duplicate
  // must have left nothing behind.
  EXPECT_EQ((*staff)->staffChords == nullptr ? 0 : GetNbAccords((*staff)->staffChords), 0);
  // A diagram takes four fingers, so the fifth AddFinger answers 0 and the count stays at 4.
  EXPECT_EQ(Values("local c = st.FirstDiagram.Duplicate() return c.AddFinger(1, 6), c.AddFinger(2, 5), c.AddFinger(3, 4), "
                   "c.AddFinger(4, 3), c.AddFinger(5, 2), c.NumberOfFingers, c.GetFinger(1)"),
            (Texts{"1", "1", "1", "1", "0", "4", "1", "6", "6"}));
  // The fingers went into the duplicate, so the placed diagram still has none.
  EXPECT_EQ(Values("local c = st.FirstDiagram return c.GetFinger(2)"), (Texts{"0", "0", "0"}));
  EXPECT_EQ(Values("return st.FirstDiagram.GetCellFromString(7)"), (Texts{"-2", "-1"}));
  // Entries of the global library are read only.
  PushObjectTable(state, ScriptTagDiagram(), nullptr, static_cast<intptr_t>(0));
  lua_setglobal(state, "global");
  EXPECT_TRUE(Contains(Error("global.ChordName = 'C'"), "'ChordName' cannot be used on a diagram belonging to a global database"));
  // A negative index on a real staff also names an entry of the global library, so the same
  // refusal applies.
  PushObjectTable(state, ScriptTagDiagram(), staff, static_cast<intptr_t>(-5));
  lua_setglobal(state, "staffGlobal");
  EXPECT_TRUE(Contains(Error("staffGlobal.ChordName = 'C'"), "duplicate it using diagram.Duplicate()"));
  // Passes whether the method is missing or answers 0, because what matters is that nothing is
  // deleted.
  EXPECT_EQ(Values("local del = staffGlobal.Delete return del and del() or 0"), (Texts{"0"}));
  EXPECT_EQ(Values("return st.FirstDiagram.Delete(), st.FirstDiagram"), (Texts{"1", "nil"}));
}

// A fixed-scale diagram keeps its area in 1/32 points: written as a time it moves the drawn
// edge, read it gives the time at that edge.
TEST_F(ScoreElements, FixedScaleDiagramAreasGoThroughTheView) {
  // Once IsFixedScale is 0 the same stored number is read as a time, so it no longer matches a.
  const Texts t = Values("local g = st.AddDiagram(0, 0) g.IsFixedScale = 1 g.AreaLeft = 80640 local a = g.AreaLeft "
                         "g.AreaRight = 241920 local b = g.AreaRight g.IsFixedScale = 0 "
                         "return a, b, g.AreaLeft ~= a");
  // Indexing t below needs all three values, so a failed script has to stop the test here.
  ASSERT_EQ(t.size(), 3u);
  // Going through drawn points loses precision, so a sixteenth of 40320 is allowed either way.
  EXPECT_NEAR(std::stod(t[0]), 80640, 2520) << "the time comes back through the view";
  EXPECT_NEAR(std::stod(t[1]), 241920, 2520);
  EXPECT_EQ(t[2], "true") << "stored in points, not as a time";
}

TEST_F(ScoreElements, DiagramStringValueIsParsedBack) {
  struct Case {
    const char* written;
    Texts read;  // StringValue, FirstCase, NumberOfFingers
  };
  // A lower-case x reads back in capitals. Open and muted strings take no finger, so x32010 needs
  // 3. In 133211 the three strings at 1 share one finger, which gives 4 in total.
  const Case cases[] = {
      {"x32010", {"X32010", "1", "3"}},
      {"133211", {"133211", "1", "4"}},
      {"X8798X", {"X8798X", "4", "4"}},
      {"000000", {"000000", "1", "0"}},
  };
  // Both globals go through the same cases, because a diagram placed on the staff and a local
  // duplicate are stored in different places.
  Values("g = st.AddDiagram(0, 0) c = st.FirstDiagram.Duplicate()");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    for (const char* target : {"g", "c"}) {
      const std::string code = std::string(target) + ".StringValue = '" + c.written + "' return " + target +
                               ".StringValue, " + target + ".FirstCase, " + target + ".NumberOfFingers";
      EXPECT_EQ(Values(code), c.read) << target;
    }
  }
  // A text of seven characters or more is read for its first five; the key follows the fingering.
  const int32_t key = GetDiagrammePorteeObjet(staff, 0)->key;
  EXPECT_EQ(Values("g.StringValue = 'x32010' .. string.rep('1', 300) return g.StringValue"), (Texts{"X32010"}));
  EXPECT_NE(GetDiagrammePorteeObjet(staff, 0)->key, key);
}

TEST_F(ScoreElements, ChordsOfTheChordGrid) {
  (*Score())->measureCount = 12;
  SetNbCasesGrille(Score(), 12);
  ASSERT_GE((*Score())->chordGridCount, 2);
  // Bar and position count from 0 here, while scripts count both from 1. Position -1 names the
  // whole bar, which is then indexed for its chords.
  auto chordAt = [&](const char* name, int32_t bar, int32_t position) {
    PushObjectTable(state, ScriptTagChord(), d, static_cast<intptr_t>(bar), static_cast<intptr_t>(position));
    lua_setglobal(state, name);
  };
  chordAt("first", 0, 0);
  chordAt("fourth", 0, 3);
  chordAt("bar", 0, -1);
  chordAt("later", 1, 5);
  chordAt("second", 1, 0);
  prefix = "";
  // Naming position 4 of a one-chord bar grows the bar with copies of its last chord.
  EXPECT_EQ(Values("first.Name = 'C' fourth.Name = 'G7' "
                   "return bar[2].Name, bar[3].Name, fourth.Name, fourth.User, fourth.PositionInBar, fourth.BarNumber"),
            (Texts{"C", "C", "G7", "1", "4", "1"}));
  // With the fourth gone, three chords share the bar: 161280 / 3 = 53760, so they start at 0,
  // 53760 and 107520.
  EXPECT_EQ(Values("bar[4].Delete() return bar[1].TimePosition, bar[2].TimePosition, bar[3].TimePosition, bar[4].Name"),
            (Texts{"0", "53760", "107520", "nil"}));
  // Octave 9 is held to 4 and Inversion 12 to 8. Bar 2 has no sixth chord, so even the method
  // reads nil there, while its first chord can be split in two.
  EXPECT_EQ(Values("first.Octave = 9 local high = first.Octave first.Inversion = 12 "
                   "return high, first.Inversion, later.Name, later.Split, second.Split()"),
            (Texts{"4", "8", "nil", "nil", "1"}));
  const CaseGrille* grid = reinterpret_cast<const CaseGrille*>(*(*Score())->chordGrid);
  // The record keeps the octave one higher than the script reads it: 5 for 4.
  EXPECT_EQ(grid[0].chords[0].Octave, 5);
  EXPECT_EQ(grid[1].count, 2);
  // A bar holds at most 16 chords, so the last of the twenty splits answers 0. Deleting one leaves
  // 15, the number the copy below is checked against.
  EXPECT_EQ(Values("local only = 0 for i = 1, 20 do only = first.Split() end return only, bar[16].Name, first.Delete()"),
            (Texts{"0", "C", "1"}));
  // A bar copied whole into another bar; a single chord into a whole bar is refused.
  chordAt("target", 1, -1);
  EXPECT_EQ(Values("return bar.CopyTo(target), first.CopyTo(target), target[15].Name"), (Texts{"1", "0", "C"}));
  EXPECT_TRUE(Contains(Error("first.BarNumber = 3"), "You cannot set the 'BarNumber' member of a 'Chord' object"));
  EXPECT_TRUE(Contains(Error("bar.Name = 'D'"), "Field 'Name' : deprecated 'Chord' object."));
}

// Objects whose element went away answer their type's message or nil and never read it.
TEST_F(ScoreElements, StaleObjects) {
  // The methods are stored as values so that they can still be called when a lookup on their
  // object would be refused.
  ASSERT_EQ(Script("gone = st.AddDynamic() later = st.BarSettings[9] key = later.KeySignature clef = later.Clef "
                "transpose = key.Transpose delete = later.Delete deleteGone = gone.Delete st.BarSettings[9].Delete()").code, 0);
  EXPECT_EQ(Measures(), (std::vector<int>{0}));
  // The entry at measure 8 is gone, but the objects resolve by measure, so they now give the
  // setting in force there: bar 1 in C.
  EXPECT_EQ(Values("return later.Bar, key.Name"), (Texts{"1", "C"}));
  // The dynamic is removed through the engine, not through the script object, which therefore
  // hears nothing about it.
  ASSERT_NE(SupprimeNuance(staff, 0, true), kIndexNuanceInvalide);
  // While the staff still exists a vanished dynamic reads nil. After the document is closed the
  // same read raises instead.
  EXPECT_EQ(Values("return gone.Type, gone.Delete, deleteGone()"), (Texts{"nil", "nil", "0"}));
  EXPECT_TRUE(Contains(Error("gone.Type = 3"), "Field 'Type' : deprecated 'Dynamic' object."));
  // The document closed: every object of its staff is refused without reading the staff.
  FermeDocument(d);
  docs.clear();
  prefix = "";
  EXPECT_TRUE(Contains(Error("return later.Bar"), "VXGetValueBarSetting bad param number"));
  EXPECT_TRUE(Contains(Error("later.Color = 3"), "Field 'Color' : deprecated 'BarSetting' object."));
  EXPECT_TRUE(Contains(Error("return key.Name"), "VXGetValueKeySignature bad param number"));
  EXPECT_TRUE(Contains(Error("clef.Type = 1"), "Field 'Type' : deprecated 'Clef' object."));
  EXPECT_TRUE(Contains(Error("return gone.Type"), "VXGetValueDynamic bad param number"));
  // Methods saved earlier answer 0 rather than raising, even with the document closed.
  EXPECT_EQ(Values("return delete(), transpose('D', 0)"), (Texts{"0", "0"}));
}

TEST_F(ScoreElements, ChangesReachTheSavedFile) {
  ASSERT_EQ(Script("local first = st.FirstBarSetting first.KeySignature.Name = 'Bb' st.BarSettings[9].Clef.Type = 2 "
                "first.Color = 12 local t = st.AddDynamic() t.TempoValue = 96.5").code, 0);
  const std::string path = Save();
  // Assertions inside the lambda leave just the lambda, so this flag shows that it ran to its end.
  bool read = false;
  ASSERT_TRUE(testsupport::AvecDocumentDuFichier(path, [&](DocumentPartition* back) {
    PorteeHandle s = (*back->currentScore)->staves[0];
    ASSERT_GE((*s)->settingsCount, 2);
    const auto* e = reinterpret_cast<const PorteeDescription*>(*(*s)->settings);
    char name[8];
    NomTonalite(&e[0].key, name);
    EXPECT_STREQ(name, "Bb");
    EXPECT_EQ(e[0].option, 12);
    // The entry is looked up by measure, which leaves the test free of how many entries the saved
    // file holds before it.
    const int16_t at8 = GetIndexReglagePorteeMesure(s, 8);
    ASSERT_GE(at8, 0);
    EXPECT_EQ(e[at8].clef.type, 2);
    ASSERT_EQ(NbNuances(s), 1);
    EXPECT_EQ(GetNuance(s, 0)->Type, 22);
    // The tempo 96.5 is split in the record: 96 in StartValue and the fraction as 50 hundredths in
    // EndValue.
    EXPECT_EQ(GetNuance(s, 0)->StartValue, 96);
    EXPECT_EQ(GetNuance(s, 0)->EndValue, 50);
    read = true;
  }));
  EXPECT_TRUE(read);
}

}  // namespace
