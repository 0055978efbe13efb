// Finishing an imported MIDI score: staff order, drum split, irregular durations, tuplet
// marks, clef choice and the final bar.
#include "engine/tools/fit/FinitionMidi.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/editing/ActionsMesure.h"
#include "engine/editing/Editing.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/OstLois.h"
#include "engine/score/Clef.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Document.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/editing/NotesBatterie.h"
#include "engine/stafftypes/Batterie.h"
#include "engine/text/OSTTEXT.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/TempsEvenements.h"
#include "engine/tools/settings/Nolets.h"
#include "engine/chords/Chords.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/chords/NotesAccords.h"
#include "engine/editing/EditionGroupes.h"
#include "engine/hooks/RappelsGestes.h"
#include "engine/score/MesureRecord.h"
#include "toolkit/memory/IxelMemory.h"
#include "support/DialogScript.h"
#include "support/ScoreFixture.h"
#include "support/ScoreHelpers.h"

namespace {

// A document whose current score holds real staves, as the MIDI reader leaves them.
class ImportMidi : public ScoreFixture {
 protected:
  RessourcesApplication res;
  DocumentPartition* doc = nullptr;
  // The general settings are global and the tests overwrite them, so a full copy is taken before
  // each test and written back after it.
  ReglagesGenerauxRecord sauve{};

  void SetUp() override {
    sauve = ReglagesGeneraux();
    doc = NouvelEnregistrementDocument();
    score = NouvellePartition(doc);
    // FinaliseImportMidi receives the document alone, so the score under test has to be its
    // current one.
    doc->currentScore = score;
  }
  void TearDown() override {
    ReglagesGeneraux() = sauve;
    // The score goes before the document record that holds it. The base TearDown is not called
    // from here, as this fixture disposes of its own score.
    SupprimePartitionDuDocument(doc, score);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
    score = nullptr;
  }
  // Looks the staff up by its present position. Finishing and splitting reorder or replace staves,
  // so the tests ask again afterwards instead of relying on the handle they created.
  PorteeHandle Staff(int i) const { return (*score)->staves[i]; }
  PorteeHandle Ajoute(int16_t cle, std::initializer_list<Evt> evts, int32_t kind = 0) {
    PorteeHandle s = CreePortee(score, kind);
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns a handle.
    EXPECT_NE(s, nullptr);
    (*s)->cleImport = cle;
    for (const Evt& e : evts) Append(s, e);
    return s;
  }
};

TEST_F(ImportMidi, StavesComeOutInKeyOrderWithTempoLastAndAFinalBar) {
  ReglagesGeneraux().IsOpenMIDIQuantizeBox = 3;
  Ajoute(3, {{60, 40320}});
  // The tempo staff has the lowest key, 0, and is added second. A plain sort by key would put it
  // first; it has to end up last, with its key changed to 99.
  Ajoute(0, {}, TypePorteeTempo);
  Ajoute(1, {{62, 40320}});
  Ajoute(2, {{64, 40320}});
  ASSERT_TRUE(FinaliseImportMidi(doc, false, false));
  ASSERT_EQ((*score)->staffCount, 4);
  std::vector<int> cles;
  for (int i = 0; i < 4; ++i) cles.push_back((*Staff(i))->cleImport);
  EXPECT_EQ(cles, (std::vector<int>{1, 2, 3, 99}));
  EXPECT_EQ((*Staff(3))->kind, TypePorteeTempo);
  ASSERT_NE((*score)->barActions, nullptr);
  const auto* a = reinterpret_cast<const ActionMesure*>(*(*score)->barActions);
  // The bar actions are a packed array without a separate count here, so the count is the handle's
  // size divided by the record's.
  const int32_t n = IxelGetHandleSize((*score)->barActions) / static_cast<int32_t>(sizeof(ActionMesure));
  bool finale = false;
  for (int32_t i = 0; i < n; ++i) finale = finale || TypeActionMesure(&a[i]) == 2;
  EXPECT_TRUE(finale);
}

// The hits keep their start times; the drum staff's grid gives their lengths.
TEST_F(ImportMidi, TheDrumChannelIsSplitIntoOneDrumStaffPerSound) {
  const ObservateursModele avant = Observateurs();
  ObservateursModele o = avant;
  // Only this observer is replaced; the others stay as they were. It routes an insertion into a
  // staff of a special kind to the drum code, which the split needs to fill its new staves. It
  // captures nothing, and the last argument is ignored.
  o.insereSymboleTypePortee = [](PorteeHandle staff, const EvenementRecord* rec, int32_t t, int32_t) {
    return AjouteEvenementBatterie(staff, rec, t);
  };
  InstalleObservateurs(o);
  ReglagesGeneraux().IsOpenMIDIQuantizeBox = 3;
  ReglagesGeneraux().MidiBatterieStandard = 0;
  const int16_t inst = CreeInstrumentNumero(score, 0, "Drums", 0);
  ASSERT_GE(inst, 0);
  for (int16_t canal : {int16_t{0}, int16_t{17}}) {  // outside 1..16: no drums
    ReglagesGeneraux().CanalMIDIBatterie = canal;
    PorteeHandle s = Ajoute(0, {{36, 40320}});
    (*s)->instrumentIndex = inst;
    (*score)->instruments[inst].canal = 9;
    ASSERT_TRUE(FinaliseImportMidi(doc, false, false));
    EXPECT_EQ((*score)->staffCount, 1) << canal;
    EXPECT_EQ((*Staff(0))->kind, TypePorteeNotation) << canal;
    // Removed so that the next channel also starts from an empty score and the staff count of 1
    // keeps its meaning.
    SupprimePortee(score, 0, 0);
  }
  // The setting counts channels from 1 and the instrument from 0, so 10 here matches the canal of
  // 9 given to the instrument above.
  ReglagesGeneraux().CanalMIDIBatterie = 10;
  // Starts: 36 and 38 together at 0, 36 at 40320, a rest at 80640, 38 at 120960. The chained first
  // note takes no time of its own. Sound 36 therefore owns 0 and 40320, and sound 38 owns 0 and
  // 120960.
  PorteeHandle s = Ajoute(0, {{36, 40320, EvtChaine}, {38, 40320}, {36, 40320}, {-1, 40320}, {38, 40320}});
  (*s)->instrumentIndex = inst;
  ASSERT_TRUE(FinaliseImportMidi(doc, false, false));
  ASSERT_EQ((*score)->staffCount, 2);
  const int attendus[2][2] = {{0, 40320}, {0, 120960}};
  for (int i = 0; i < 2; ++i) {
    PorteeHandle d = Staff(i);
    EXPECT_EQ((*d)->kind, TypePorteeBatterie);
    EXPECT_EQ((*score)->instruments[(*d)->instrumentIndex].noteBatterie, i == 0 ? 36 : 38);
    std::vector<int> debuts;
    int32_t t = 0;
    // Starts are found by adding up durations, rests included. This works because a staff with a
    // single sound has no chords, whose notes would share one start.
    for (int32_t e = 0; e < (*d)->eventCount; ++e) {
      const EvenementRecord& ev = Ev(d, e);
      if (ev.pitch >= 0) debuts.push_back(t);
      t += ev.duration;
    }
    EXPECT_EQ(debuts, (std::vector<int>{attendus[i][0], attendus[i][1]})) << i;
  }
  InstalleObservateurs(avant);
}

TEST_F(ImportMidi, AStandardDrumStaffBecomesAPercussionStaffWithRules) {
  ReglagesGeneraux().IsOpenMIDIQuantizeBox = 3;
  // With this setting at 1 the two sounds stay together on one staff, where 0 gave one staff for
  // each sound.
  ReglagesGeneraux().MidiBatterieStandard = 1;
  ReglagesGeneraux().CanalMIDIBatterie = 10;
  const int16_t inst = CreeInstrumentNumero(score, 0, "Drums", 0);
  (*score)->instruments[inst].canal = 9;
  (*score)->instruments[inst].programme = 8;
  PorteeHandle s = Ajoute(0, {{36, 40320}, {38, 40320}});
  (*s)->instrumentIndex = inst;
  ASSERT_TRUE(FinaliseImportMidi(doc, false, false));
  ASSERT_EQ((*score)->staffCount, 1);
  EXPECT_EQ((*Staff(0))->kind, TypePorteeSansArmure);
  const InstrumentRecord& r = (*score)->instruments[inst];
  EXPECT_TRUE(r.batterie);
  EXPECT_EQ(r.noteBatterie, 36);
  // The number packs programme and note: 20000 + 8 * 125 + 36 = 21036.
  EXPECT_EQ(r.numero, 20000 + 8 * 125 + 36);
  // The instrument's own note is 36, so the other sound, 38, has to be reached through a rule of
  // the staff.
  EXPECT_GE(ChercheLoiNotePercussion(score, s, 38), 0);
}

class Durees : public ScoreFixture {};

TEST_F(Durees, RegularDurationsNeedNoQuantizing) {
  struct Cas {
    std::vector<int> durees;
    bool irreguliere;
  } const cas[] = {
      {{40320, 60480, 13440, 161280, 70560}, false},  // quarter, dotted, triplet, whole, double-dotted
      {{40320, 40000}, true},
      {{40320, 0}, true},  // a zero duration is irregular and ends the scan
      {{-315}, true},
  };
  for (const Cas& c : cas) {
    MakeScore(1);
    PorteeHandle s = AddStaff();
    for (int d : c.durees) Append(s, {60, d});
    EXPECT_EQ(DureesIrregulieres(score), c.irreguliere) << c.durees.back();
    // Each case needs a fresh score, so the fixture is taken down by hand. Clearing the list and
    // the pointer afterwards keeps the next TearDown, gtest's own at the end included, from
    // freeing the same handles again.
    TearDown();
    staves.clear();
    score = nullptr;
  }
}

TEST(Nolets, MissingFactorsGiveTheTupletNumber) {
  // A whole note is 161280 = 2^9 * 3^2 * 5 * 7, and the odd factors a duration lacks name its
  // tuplet. 13440 = 2^7 * 3 * 5 * 7 lacks one 3, giving 3; 8064 lacks the 5; 2880 lacks the 7;
  // 4480 = 2^7 * 5 * 7 lacks both 3s, giving 9. A dotted quarter, 60480, lacks none and gives 0,
  // as do zero and negative durations.
  const int cas[][2] = {{40320, 0}, {60480, 0}, {13440, 3}, {8064, 5}, {2880, 7}, {4480, 9},
                        {0, 0},     {-5, 0}};
  for (const auto& c : cas) EXPECT_EQ(NoletDepuisDuree(c[0]), c[1]) << c[0];
}

TEST_F(ImportMidi, TupletsAreMarkedUnlessAlreadySet) {
  ReglagesGeneraux().IsOpenMIDIQuantizeBox = 3;
  PorteeHandle s = Ajoute(0, {{60, 13440}, {60, 8064}, {60, 13440}, {60, 40320}});
  ChampsNolet t{};
  // All the tuplet fields are read first, so that writing them back changes the ratio alone.
  LitChampsNolet(Ev(s, 2), &t);
  t.ratio = 0x23;  // already a tuplet
  EcritChampsNolet(Ev(s, 2), t);
  ASSERT_TRUE(FinaliseImportMidi(doc, false, false));
  // Multiplier and divisor for each event. The preset 0x23 reads back as 3 and 2, the fifth of a
  // whole-note division as 5 and 2, and the plain quarter as 1 and 1, meaning no tuplet.
  const int attendus[][2] = {{3, 2}, {5, 2}, {3, 2}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    LitChampsNolet(Ev(s, i), &t);
    EXPECT_EQ(TupletMult(t), attendus[i][0]) << i;
    EXPECT_EQ(TupletDiv(t), attendus[i][1]) << i;
  }
  LitChampsNolet(Ev(s, 0), &t);
  EXPECT_TRUE(t.flags & IsTupletBracket);
}

TEST_F(ImportMidi, TheClefFollowsTheMeanPitch) {
  struct Cas {
    std::vector<int> hauteurs;
    int32_t clef;
    int octave;
  } const cas[] = {
      {{57, 59}, ClefFa, 0},       // mean 58: 10 from 48, 11 from 69
      {{59, 59}, ClefSol, 0},      // nearer to 69 but lowest 59: unchanged
      {{61, 84}, ClefSol, 0},
      {{85, 90}, ClefSol, 2},
      {{70, 90}, ClefSol, 1},
  };
  for (const Cas& c : cas) {
    PorteeHandle s = Ajoute(0, {});
    for (int p : c.hauteurs) Append(s, {p, 40320});
    ChoisitClefPortee(s);
    ClefRecord clef{};
    GetClefPortee(s, 0, &clef);
    EXPECT_EQ(clef.type, c.clef) << c.hauteurs[0];
    EXPECT_EQ(clef.octaveOffset, c.octave) << c.hauteurs[0];
  }
}

TEST_F(ImportMidi, ADrumInstrumentOnOnePitchBecomesADrumStaff) {
  // The number follows the drum pattern tested above: 20000 + 0 * 125 + 42. Both staves share the
  // instrument, so only their pitches can make the difference: the staff that also holds 44 stays
  // a notation staff.
  const int16_t inst = CreeInstrumentNumero(score, 20042, "Hat", 0);
  PorteeHandle une = Ajoute(0, {{42, 40320}, {42, 40320}});
  PorteeHandle deux = Ajoute(0, {{42, 40320}, {44, 40320}});
  (*une)->instrumentIndex = (*deux)->instrumentIndex = inst;
  ChoisitClefPortee(une);
  ChoisitClefPortee(deux);
  EXPECT_EQ((*une)->kind, TypePorteeBatterie);
  EXPECT_EQ((*deux)->kind, TypePorteeNotation);
}

// The pitched events of a staff: pitch and start.
std::vector<std::pair<int, int>> Notes(PorteeHandle s) {
  // Rests are skipped but still count in the index given to GetDebutEvenement. Chord notes come
  // out with the same start, which a running sum of durations would not give.
  std::vector<std::pair<int, int>> v;
  for (int32_t i = 0; i < (*s)->eventCount; ++i) {
    const EvenementRecord& e = reinterpret_cast<const EvenementRecord*>(*(*s)->events)[i];
    if (e.pitch >= 0) v.emplace_back(e.pitch, GetDebutEvenement(s, i));
  }
  return v;
}

// A rest is an event with a negative pitch.
bool AUnSilence(PorteeHandle s) {
  for (int32_t i = 0; i < (*s)->eventCount; ++i)
    if (reinterpret_cast<const EvenementRecord*>(*(*s)->events)[i].pitch < 0) return true;
  return false;
}

int16_t TypeClef(PorteeHandle s) {
  ClefRecord c{};
  GetClefPortee(s, 0, &c);
  return static_cast<int16_t>(c.type);
}

TEST_F(ImportMidi, ASplitAtAPitchSendsTheNotesBelowItDownAndTheObjectsWithThem) {
  // A chord B3-C4 across the split, C5, a rest, C3.
  PorteeHandle t = Ajoute(1, {{59, 40320, 1}, {60, 40320}, {72, 40320}, {-1, 40320}, {48, 40320}});
  SetNomPortee(t, "Piano");
  BlocTexte b{};
  b.fin = 40320;
  // Index -1 adds a block instead of replacing one. It covers the first quarter, where both halves
  // of the split chord begin, so its place does not favour either staff.
  ASSERT_GE(SetTextBlock(t, -1, &b, "dolce"), 0);
  // The split note itself stays above: 60 and 72 go to the upper staff, 59 and 48 to the lower.
  // Each keeps its start, so 48 is still at 120960, after three quarters that rests must now fill.
  EXPECT_EQ(ScindePortee(doc, t, 60), 0);
  ASSERT_EQ((*score)->staffCount, 2);
  PorteeHandle u = Staff(0), l = Staff(1);
  EXPECT_STREQ((*u)->name, "Piano");
  EXPECT_STREQ((*l)->name, "Piano-2");
  EXPECT_EQ(TypeClef(l), ClefFa);
  EXPECT_EQ(Notes(u), (std::vector<std::pair<int, int>>{{60, 0}, {72, 40320}}));
  EXPECT_EQ(Notes(l), (std::vector<std::pair<int, int>>{{59, 0}, {48, 120960}}));
  EXPECT_TRUE(AUnSilence(u)) << "the upper staff gets the rests it needs";
  EXPECT_TRUE(AUnSilence(l));
  EXPECT_EQ((*u)->textBlockCount, 0);
  EXPECT_EQ((*l)->textBlockCount, 1) << "the objects go with the lower staff";
}

TEST_F(ImportMidi, VoicesPartedAtAPitchAskedInTheNoteDialog) {
  PorteeHandle t = Ajoute(0, {{72, kTicksRonde / 4}, {60, kTicksRonde / 4}, {61, kTicksRonde / 4}, {-1, kTicksRonde / 4}});
  char nom[17] = "";
  // The text typed into the dialog is produced by the engine's own naming of note 60, so the test
  // does not depend on how octaves are numbered or notes are spelled.
  NomDeNoteUTF8(60, 2, 99, nom);
  const std::string c4 = nom;
  // Cancel leaves the stems alone.
  testsupport::ScriptDialogue annule{{{2, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &annule);
  SepareVoixParHauteur(doc, t);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Ev(t, i).stemOverride, 0) << i;
  // Notes above middle C stem up, the others down; the rest is left as it was.
  testsupport::ScriptDialogue ok{{{1, [&](DialogPtr d) { SetTexteItemUTF(d, 3, c4.c_str()); }}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &ok);
  SepareVoixParHauteur(doc, t);
  // The scripts are local objects handed over by address, so the hook is cleared before they go
  // out of scope.
  SetDialogScript(nullptr, nullptr);
  struct Attendu {
    uint8_t stem;
    bool down;
  } attendu[] = {{2, false}, {1, true}, {2, false}};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Ev(t, i).stemOverride, attendu[i].stem) << i;
    EXPECT_EQ((Ev(t, i).flags & EvtHampeBas) != 0, attendu[i].down) << i;
  }
  EXPECT_EQ(Ev(t, 3).stemOverride, 0);
}

TEST_F(ImportMidi, ASplitByStemsSendsTheStemsDownWhateverTheirPitch) {
  // Flag 4 marks a stem pointing down. The highest note, 76, carries it and the lowest, 48, does
  // not, so a split by pitch would give a different result.
  PorteeHandle t = Ajoute(1, {{76, 40320, 4}, {48, 40320}, {50, 40320, 4}});
  SetNomPortee(t, "Flute");
  // A pitch of -1 asks for the split by stem direction.
  ScindePortee(doc, t, -1);
  ASSERT_EQ((*score)->staffCount, 2);
  EXPECT_EQ(Notes(Staff(0)), (std::vector<std::pair<int, int>>{{48, 40320}}));
  EXPECT_EQ(Notes(Staff(1)), (std::vector<std::pair<int, int>>{{76, 0}, {50, 80640}}));
  EXPECT_STREQ((*Staff(1))->name, "Flute-2");
  // An unnamed staff's lower copy is named as a new staff at its place, never "-2".
  SupprimePortee(score, 1, 0);
  SupprimePortee(score, 0, 0);
  PorteeHandle sansNom = Ajoute(1, {{76, 40320, 4}, {48, 40320}});
  SetNomPortee(sansNom, "");
  ScindePortee(doc, sansNom, -1);
  ASSERT_EQ((*score)->staffCount, 2);
  EXPECT_STREQ((*Staff(0))->name, "");
  EXPECT_STREQ((*Staff(1))->name, "Staff 2");
}

TEST_F(ImportMidi, AnAutomaticSplitKeepsTheObjectsAboveAndLeavesAOneHandStaffAlone) {
  PorteeHandle haut = Ajoute(1, {{72, 40320}, {76, 40320}});
  ScindePorteeAuto(doc, haut);
  ASSERT_EQ((*score)->staffCount, 1) << "one hand empty: nothing changes";
  // The same handle is still in place, so the staff was not swapped for a copy with equal
  // contents.
  EXPECT_EQ(Staff(0), haut);
  EXPECT_EQ(Notes(haut).size(), 2u);
  SupprimePortee(score, 0, 0);
  // High and low notes alternate, 76 and 79 against 40 and 43, so both hands get something. The
  // checks leave the exact dividing pitch open and ask only that the lower staff begin below the
  // upper one.
  PorteeHandle t = Ajoute(1, {{76, 40320}, {40, 40320}, {79, 40320}, {43, 40320}});
  SetNomPortee(t, "Keys");
  BlocTexte b{};
  b.fin = 40320;
  ASSERT_GE(SetTextBlock(t, -1, &b, "p"), 0);
  ScindePorteeAuto(doc, t);
  ASSERT_EQ((*score)->staffCount, 2);
  EXPECT_STREQ((*Staff(0))->name, "Keys");
  EXPECT_STREQ((*Staff(1))->name, "Keys-2");
  // The reverse of the split at a given pitch, which sends the text block to the lower staff.
  EXPECT_EQ((*Staff(0))->textBlockCount, 1) << "the objects stay above";
  EXPECT_EQ((*Staff(1))->textBlockCount, 0);
  EXPECT_FALSE(Notes(Staff(0)).empty());
  EXPECT_FALSE(Notes(Staff(1)).empty());
  EXPECT_LT(Notes(Staff(1)).front().first, Notes(Staff(0)).front().first);
}

TEST_F(ImportMidi, AnAutomaticSplitThatChangesNothingLeavesTheStaffInItsGroup) {
  PorteeHandle haut = Ajoute(1, {{72, 40320}, {76, 40320}});
  PorteeHandle bas = Ajoute(2, {{40, 40320}, {43, 40320}});
  (*score)->firstSelectedStaff = 0;
  (*score)->lastSelectedStaff = 1;
  GroupePorteesSelection(doc, false);
  // The group has to exist before the split, or the later check that it survived would prove
  // nothing.
  ASSERT_NE((*haut)->joinToNext, 0);
  const int32_t roleHaut = (*haut)->groupRole, roleBas = (*bas)->groupRole;
  ScindePorteeAuto(doc, haut);
  ASSERT_EQ((*score)->staffCount, 2);
  EXPECT_EQ(Staff(0), haut);
  EXPECT_NE((*haut)->joinToNext, 0) << "still joined to the staff below";
  EXPECT_EQ((*haut)->groupRole, roleHaut);
  EXPECT_EQ((*bas)->groupRole, roleBas);
}

TEST_F(ImportMidi, APianoRollStaffSplitStaysOfItsKindInItsGroupAndTellsTheScripts) {
  // Static, so that the lambda can reach it without a capture and still convert to a plain
  // callback. It outlives the test, hence the reset before use.
  static int signale = 0;
  signale = 0;
  RappelsGestes r{};
  r.signaleChangementPartition = [](DocumentPartition*) { ++signale; };
  InstalleRappelsGestes(r);
  PorteeHandle t = Ajoute(1, {{76, 40320}, {40, 40320}}, TypePorteePianoRoll);
  SetNomPortee(t, "Roll");
  ScindePortee(doc, t, 60);
  // Removed straight after the split, before any assertion can leave the test early, so the
  // callback does not stay installed for other tests.
  InstalleRappelsGestes(RappelsGestes{});
  ASSERT_EQ((*score)->staffCount, 2);
  EXPECT_EQ((*Staff(0))->kind, TypePorteePianoRoll);
  EXPECT_EQ((*Staff(1))->kind, TypePorteePianoRoll);
  EXPECT_NE((*Staff(0))->joinToNext, 0) << "the two copies form one group";
  // A notation staff split at the same pitch gives its lower half a bass clef; grouped piano roll
  // copies keep the clef they share.
  EXPECT_EQ(TypeClef(Staff(1)), TypeClef(Staff(0))) << "no bass clef given in a group";
  EXPECT_EQ(Notes(Staff(0)), (std::vector<std::pair<int, int>>{{76, 0}}));
  EXPECT_EQ(Notes(Staff(1)), (std::vector<std::pair<int, int>>{{40, 40320}}));
  // One split is reported as a single change, although it creates two staves and a group.
  EXPECT_EQ(signale, 1);
}

}  // namespace
