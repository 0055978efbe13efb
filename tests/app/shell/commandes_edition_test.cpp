// Edit command codes and note entry at the insertion cursor.
#include "app/shell/CommandesEdition.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/PaletteDurees.h"
#include "app/palettes/PalettesSaisie.h"
#include "app/palettes/TexteAide.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/Evenements.h"
#include "app/shell/Menus.h"
#include "app/editing/SaisieNotes.h"
#include "app/shell/Shell.h"
#include "engine/editing/Defilement.h"
#include "engine/measures/InsertionMesures.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/drawing/Epellation.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/links/OstLiaison.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Observateurs.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/VuePage.h"
#include "engine/selection/Selection.h"
#include "engine/selection/SelectionPlages.h"
#include "engine/score/Evenements.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TimeModel.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/PostProcess.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/SaisieCourante.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/text/OSTTEXT.h"
#include "engine/tools/settings/CoupeMesure.h"
#include "engine/tools/settings/OutilsReglages.h"
#include "engine/layout/BarGeometry.h"
#include "app/shell/CommandesMesures.h"
#include "script/EvenementsScript.h"
#include "engine/paths/Dossiers.h"
#include "engine/editing/InsertionMesuresPartition.h"
#include "support/DialogScript.h"
#include "support/DocumentsShell.h"
#include "support/MenuBarReset.h"
#include "support/ScoreHelpers.h"
#include "support/SortiesLecture.h"
#include "support/TestEnvironment.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/windows/IxelKeyMap.h"
#include "workspace/Workspace.h"
#include "app/shell/CommandesEditionFixture.h"
#include "app/palettes/PaletteEnregistre.h"
#include "app/palettes/PaletteJoue.h"
#include "app/palettes/PaletteTablature.h"
#include "app/palettes/PalettesMarques.h"
#include "app/palettes/PalettesNotes.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/layout/CurseurLecture.h"
#include "toolkit/windows/IxelKeyMap.h"
#include "engine/playback/EtatLecture.h"

namespace {

using namespace commandesedition;

TEST_F(CommandesEdition, NoteCodesTakeTheOctaveShiftAndGoBeforeTheCursorWithoutAPendingChord) {
  // Quarters at 0 and 40320, the cursor at the second: without a pending chord the note goes
  // one tick earlier and so before it; with one it joins its chord.
  struct Cas {
    int32_t code;
    int16_t shift;
    uint32_t pending;
    int pitch;
  };
  for (const Cas& c : {Cas{60, -1, 0, 48}, Cas{-1, 1, 0, 11}, Cas{64, 0, 5, 64}, Cas{-933, 2, 0, -1}}) {
    DocumentPartition* d = Document();
    ASSERT_NE(d, nullptr);
    SetDureeBrute(40320);
    SaisieNotes().derniereSaisie = 1;
    for (int32_t t : {0, 40320}) {
      PlaceCurseur(d, t);
      ASSERT_EQ(ExecuteCommandeEdition(d, 72, nullptr, false, 0), 1);
    }
    PlaceCurseur(d, 40320);
    EtatSaisieCourant().decalageOctave = c.shift;
    SaisieNotes().derniereSaisie = c.pending;
    gHooks.clear();
    EXPECT_EQ(ExecuteCommandeEdition(d, c.code, nullptr, false, 0), 1) << c.code;
    PorteeHandle s = Portee0(d);
    bool found = false;
    for (int32_t i = 0; i < (*s)->eventCount; ++i)
      found |= GetDebutEvenement(s, i) == 40320 && Ev(d, i).pitch == c.pitch;
    EXPECT_TRUE(found) << c.code;
    EXPECT_EQ(GetDebutEvenement(s, 2), c.pending != 0 ? 40320 : 80640) << c.code;
    EXPECT_EQ(Curseur(d), 40320) << c.code;
    EXPECT_NE(SaisieNotes().derniereSaisie, 0u) << c.code;
    EXPECT_EQ(gHooks, std::vector<std::string>{"OnInsertSymbol"}) << c.code;
  }
}

TEST_F(CommandesEdition, AZeroDurationBecomesAnEighthAndDurationCommandsStopAtTheirBounds) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  SetDureeBrute(0);
  PlaceCurseur(d, 0);
  ASSERT_EQ(ExecuteCommandeEdition(d, 60, nullptr, false, 0), 1);
  EXPECT_EQ(GetDureeCourante(), 20160);
  ExecuteCommandeEdition(d, -957, nullptr, false, 0);
  EXPECT_EQ(GetDureeCourante(), 161280);
  for (int32_t expected : {322560, 645120, 645120}) {
    ExecuteCommandeEdition(d, -959, nullptr, false, 0);
    EXPECT_EQ(GetDureeCourante(), expected);
  }
  ExecuteCommandeEdition(d, -951, nullptr, false, 0);
  EXPECT_EQ(GetDureeCourante(), 2520);
}

// With a rest chosen in the rest palette, a note key enters that rest (its dot too); once
// a note value is chosen again, the key enters its note.
TEST_F(CommandesEdition, ANoteKeyEntersTheRestChosenInItsPalette) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  EnregistrePalettes();
  ExecuteItemPalette(6004, 6);  // the eighth rest
  ExecuteItemPalette(6004, 11);  // its dot
  PlaceCurseur(d, 0);
  ASSERT_EQ(ExecuteCommandeEdition(d, 60, nullptr, false, 0), 1);
  EXPECT_EQ(Ev(d, 0).pitch, -1);
  EXPECT_EQ(Ev(d, 0).duration, 30240);
  ExecuteItemPalette(6002, 6);  // the quarter note
  EXPECT_FALSE(IsSelectionSilenceActive());
  ASSERT_EQ(ExecuteCommandeEdition(d, 62, nullptr, false, 0), 1);
  PorteeHandle s = Portee0(d);
  int32_t note = -1;
  for (int32_t i = 0; i < (*s)->eventCount; ++i)
    if (Ev(d, i).pitch == 62) note = i;
  ASSERT_GE(note, 0);
  EXPECT_EQ(Ev(d, note).duration, 40320);
}

TEST_F(CommandesEdition, OctaveShiftStaysWithinThreeStepsAndTheFretBoxTakesItsDigit) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  for (int i = 0; i < 4; ++i) ExecuteCommandeEdition(d, -963, nullptr, false, 0);
  EXPECT_EQ(EtatSaisieCourant().decalageOctave, 3);
  for (int i = 0; i < 7; ++i) ExecuteCommandeEdition(d, -962, nullptr, false, 0);
  EXPECT_EQ(EtatSaisieCourant().decalageOctave, -3);
  ExecuteCommandeEdition(d, -940, nullptr, false, 0);
  EXPECT_EQ(GetPosCaseTablature(), 4);
  ExecuteCommandeEdition(d, -946, nullptr, false, 0);
  EXPECT_EQ(GetPosCaseTablature(), 5);
}

TEST_F(CommandesEdition, CursorStepsBetweenStartsAndMiddles) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PlaceCurseur(d, 0);
  ExecuteCommandeEdition(d, -972, nullptr, false, 0);
  EXPECT_EQ(Curseur(d), 10080);  // empty staff: a sixteenth
  ExecuteCommandeEdition(d, -966, nullptr, false, 0);
  EXPECT_EQ(Curseur(d), 0);
  SetDureeBrute(40320);
  SaisieNotes().derniereSaisie = 1;  // a chord pending: notes go at the cursor itself
  ASSERT_EQ(ExecuteCommandeEdition(d, 60, nullptr, false, 0), 1);
  PlaceCurseur(d, 40320);
  ASSERT_EQ(ExecuteCommandeEdition(d, 62, nullptr, false, 0), 1);
  PlaceCurseur(d, 0);
  for (int32_t expected : {20160, 40320, 60480}) {
    ExecuteCommandeEdition(d, -972, nullptr, false, 0);
    EXPECT_EQ(Curseur(d), expected);
  }
  for (int32_t expected : {40320, 20160, 0}) {
    ExecuteCommandeEdition(d, -973, nullptr, false, 0);
    EXPECT_EQ(Curseur(d), expected);
  }
}

// With Shift held the arrows move the ends of the selection instead of the caret.
TEST_F(CommandesEdition, ShiftArrowsExtendTheSelection) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  SetDureeBrute(40320);
  SaisieNotes().derniereSaisie = 1;
  for (int32_t t : {0, 40320, 80640}) {
    PlaceCurseur(d, t);
    ASSERT_EQ(ExecuteCommandeEdition(d, 60, nullptr, false, 0), 1);
  }
  // Each press takes in one more quarter, from the caret's place: after the last note, two
  // presses of Shift+Left select the last two; inside, the ends step by whole notes.
  struct Cas {
    int32_t caret;
    std::vector<int32_t> codes;
    int32_t debut, fin;
  } const cases[] = {
      {120960, {-973, -973}, 40320, 120960},
      {120960, {-973, -973, -973, -973}, 0, 120960},
      {40320, {-972, -972, -973}, 0, 120960},
      {40320, {-972}, 40320, 80640},
      {0, {-973}, 0, 0},
  };
  for (const Cas& c : cases) {
    PlaceCurseur(d, c.caret);
    SetKeyCodeDown(kToucheShift, true);
    for (int32_t code : c.codes) ExecuteCommandeEdition(d, code, nullptr, false, 0);
    SetKeyCodeDown(kToucheShift, false);
    EXPECT_EQ((*d->currentScore)->selectionStart, c.debut) << "caret " << c.caret;
    EXPECT_EQ((*d->currentScore)->selectionEnd, c.fin) << "caret " << c.caret;
  }
  // Without Shift the caret goes back to one place: a shown range one tick long.
  ExecuteCommandeEdition(d, -972, nullptr, false, 0);
  EXPECT_EQ((*d->currentScore)->selectionEnd, (*d->currentScore)->selectionStart + 1);
  EXPECT_EQ((*d->currentScore)->selectionShown, 1);
}

// The full stop cycles the dots of the notes typed next; the accidental keys choose theirs,
// and the same key again takes the choice back. The typed step takes the accidental: E with
// the flat is E flat (63), F with the sharp F sharp (66).
TEST_F(CommandesEdition, DotsAndAccidentalsOfTheTypedNotes) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  struct Pas {
    int32_t code;  // a command, or a pitch to type
    int32_t duree;  // of the typed note
    int accidental;
    int pitch;
  } const pas[] = {{-961, 0, 0, 0},    {60, 60480, 2, 60}, {-961, 0, 0, 0},   {62, 70560, 2, 62},
                   {-961, 0, 0, 0},    {-952, 0, 0, 0},    {-950, 0, 0, 0},   {64, 5040, 3, 63},
                   {-949, 0, 0, 0},    {65, 5040, 1, 66},  {-949, 0, 0, 0},   {-948, 0, 0, 0},
                   {67, 5040, 0, 67},  {-948, 0, 0, 0},    {69, 5040, 2, 69}};
  SetDureeBrute(40320);
  int32_t t = 0;
  int32_t n = 0;
  for (const Pas& p : pas) {
    if (p.code < 0) {
      ExecuteCommandeEdition(d, p.code, nullptr, false, 0);
      continue;
    }
    PlaceCurseur(d, t);
    SaisieNotes().derniereSaisie = 1;
    ASSERT_EQ(ExecuteCommandeEdition(d, p.code, nullptr, false, 0), 1) << p.code;
    EXPECT_EQ(Ev(d, n).duration, p.duree) << p.code;
    EXPECT_EQ(Ev(d, n).notation, p.accidental) << p.code;
    EXPECT_EQ(Ev(d, n).pitch, p.pitch) << p.code;
    t += p.duree;
    ++n;
  }
  EXPECT_EQ(GetCodePointeCourant(), 0);
  EXPECT_EQ(GetAlterationSaisie(), 2);
}

// A key of the computer keyboard names a letter: it goes to the octave nearest the staff's
// previous note (a first note to the octave of the clef's middle line), the octave keys move it
// by the shift changed since the last letter, and without an accidental chosen the key
// signature gives its sharps. A call without a key (a MIDI note) keeps the code's pitch.
TEST_F(CommandesEdition, TypedLettersTakeTheNearestOctaveAndTheKeySignature) {
  struct Touche {
    int32_t code;
    int16_t shift;
  };
  struct Cas {
    const char* name;
    bool bass;
    int16_t sharps;
    uint16_t keyMessage;
    std::vector<Touche> keys;
    std::vector<int> pitches;
  } const cas[] = {
      {"G A B C climbs to C5, G comes back down", false, 0, 0x0563, {{67, 0}, {69, 0}, {71, 0}, {60, 0}, {67, 0}},
       {67, 69, 71, 72, 67}},
      {"a first C is C5, nearest the middle line B4", false, 0, 0x0863, {{60, 0}}, {72}},
      {"a first E is E5 and a first F is F4, three steps from B4", false, 0, 0x0863, {{64, 0}}, {76}},
      {"a first F is F4", false, 0, 0x0863, {{65, 0}}, {65}},
      {"B to F goes down the tritone", false, 0, 0x0863, {{71, 0}, {65, 0}}, {71, 65}},
      {"a first G on the bass staff is G3, A beside it", true, 0, 0x0563, {{67, 0}, {69, 0}}, {55, 57}},
      {"F is F sharp in G major", false, 1, 0x0563, {{62, 0}, {64, 0}, {65, 0}, {67, 0}}, {74, 76, 78, 79}},
      {"the octave keys move from the last letter and a steady shift stays", false, 0, 0x0563,
       {{60, 0}, {62, 1}, {64, 1}, {65, 0}}, {72, 86, 88, 77}},
      {"without a key the code is the pitch", false, 0, 0, {{67, 0}, {69, 0}, {71, 0}, {60, 0}}, {67, 69, 71, 60}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.name);
    DocumentPartition* d = Document();
    ASSERT_NE(d, nullptr);
    PartitionHandle score = d->currentScore;
    if (c.bass) {
      ClefRecord clef{};
      InitClefDefaut(&clef);
      CalcPositionClef(ClefFa, &clef);
      ChangeClefPorteeEntiere(score, Portee0(d), &clef);
    }
    if (c.sharps != 0) {
      ArmureRecord key{};
      InitArmure(c.sharps, ModeMajeur, &key);
      SetArmurePartition(score, &key, 0);
    }
    SetDureeBrute(40320);
    SaisieNotes() = EtatSaisieNotes{};
    PlaceCurseur(d, 0);
    std::vector<int> pitches;
    for (const Touche& k : c.keys) {
      EtatSaisieCourant().decalageOctave = k.shift;
      SaisieNotes().derniereSaisie = 0;
      ASSERT_EQ(ExecuteCommandeEdition(d, k.code, nullptr, false, c.keyMessage), 1) << k.code;
      PlaceCurseur(d, 40320 * static_cast<int32_t>(pitches.size() + 1));
      pitches.push_back(Ev(d, static_cast<int32_t>(pitches.size())).pitch);
    }
    EXPECT_EQ(pitches, c.pitches);
    // No sign is written where the key gives the sharp.
    for (int32_t i = 0; i < static_cast<int32_t>(pitches.size()); ++i) {
      int16_t step = 0;
      uint8_t shown = 0;
      GetDegreNoteEcrite(Portee0(d), &Ev(d, i), GetDebutEvenement(Portee0(d), i), &step, &shown);
      EXPECT_EQ(shown & 0x07, 2) << "note " << i;
    }
  }
}

// A typed key names a step: the palette's accidental raises or lowers it and is written on it,
// so C with the sharp is C sharp and B with the sharp B sharp. A black key keeps its pitch and
// is only spelt; a step pushed past 127 stays as typed.
TEST_F(CommandesEdition, ATypedStepTakesThePalettesAccidental) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  struct Cas {
    int32_t typed;
    uint8_t accidental;
    int pitch;
    int16_t step;  // written step, C of octave 0 is 0
    uint8_t shown;
  } const cas[] = {
      {60, 1, 61, 35, 1},  // C sharp
      {71, 1, 72, 41, 1},  // B sharp, asked for by typing B
      {65, 3, 64, 38, 3},  // F flat
      {60, 5, 58, 35, 5},  // C double flat
      {62, 4, 64, 36, 4},  // D double sharp
      {64, 0, 64, 37, 2},  // E natural: nothing to show in C major
      {61, 3, 61, 36, 3},  // the black key, spelt D flat
      {61, 1, 61, 35, 1},  // the black key, spelt C sharp
      {62, 0x11, 63, 36, 1},  // D sharp in parentheses
      {127, 1, 127, 74, 2},  // G9 has no sharp within MIDI: it stays G
  };
  SetDureeBrute(5040);
  int32_t t = 0;
  int32_t n = 0;
  for (const Cas& c : cas) {
    SetAlterationSaisie(c.accidental);
    PlaceCurseur(d, t);
    SaisieNotes().derniereSaisie = 1;
    ASSERT_EQ(ExecuteCommandeEdition(d, c.typed, nullptr, false, 0), 1) << c.typed;
    const EvenementRecord& ev = Ev(d, n);
    EXPECT_EQ(ev.pitch, c.pitch) << c.typed << " with " << int(c.accidental);
    int16_t step = -1;
    uint8_t shown = 0;
    GetDegreNoteEcrite(Portee0(d), &ev, t, &step, &shown);
    EXPECT_EQ(step, c.step) << c.typed << " with " << int(c.accidental);
    EXPECT_EQ(shown & 0x07, c.shown) << c.typed << " with " << int(c.accidental);
    t += 5040;
    ++n;
  }
  SetAlterationSaisie(2);
}

TEST_F(CommandesEdition, AnAudioTrackStaffTakesNoNote) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  (*Portee0(d))->kind = 10;
  PlaceCurseur(d, 0);
  const int32_t avant = (*Portee0(d))->eventCount;
  EXPECT_EQ(ExecuteCommandeEdition(d, 60, nullptr, false, 0), 0);
  EXPECT_EQ(ExecuteCommandeEdition(d, -933, nullptr, false, 0), 0);
  EXPECT_EQ((*Portee0(d))->eventCount, avant);
  EXPECT_TRUE(gHooks.empty());
  (*Portee0(d))->kind = 0;
}

TEST_F(CommandesEdition, NewWorksWithoutADocumentAndOtherCommandsNeedOne) {
  EXPECT_EQ(ExecuteCommandeEdition(nullptr, -993, nullptr, false, 0), 0);
  EXPECT_EQ(ExecuteCommandeEdition(nullptr, 60, nullptr, false, 0), 0);
  ASSERT_EQ(DocumentDevant(), nullptr);
  // New asks for a model among the build tree's: OK takes the first.
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);
  testsupport::ScriptDialogue modele{{{1, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &modele);
  ExecuteCommandeEdition(nullptr, -995, nullptr, false, 0);
  SetDialogScript(nullptr, nullptr);
  EXPECT_EQ(modele.pos, 1u) << "the model chooser did not open";
  EXPECT_NE(DocumentDevant(), nullptr);
}

TEST_F(CommandesEdition, AProtectedDocumentRefusesEditsButNotCursorMoves) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(testsupport::ProtegeEdition(d));
  PlaceCurseur(d, 0);
  SetDureeBrute(40320);
  const int32_t events = (*Portee0(d))->eventCount;
  const int16_t width = GetLargeurMesureStockee(d->currentScore, 0);
  for (int32_t code : {60, -933, -955, -921, -963, -913, -829}) {
    gDialogues = 0;
    EXPECT_EQ(ExecuteCommandeEdition(d, code, nullptr, false, 0), 0) << code;
    EXPECT_GE(gDialogues, 1) << code;
  }
  EXPECT_EQ((*Portee0(d))->eventCount, events);
  EXPECT_EQ(GetDureeCourante(), 40320);
  EXPECT_EQ(GetLargeurMesureStockee(d->currentScore, 0), width);
  EXPECT_EQ(EtatSaisieCourant().decalageOctave, 0);
  EXPECT_EQ(GetSensTigePalette(), 0);
  gDialogues = 0;
  ExecuteCommandeEdition(d, -972, nullptr, false, 0);
  EXPECT_EQ(gDialogues, 0);
  EXPECT_NE(Curseur(d), 0);
}

TEST_F(CommandesEdition, WidthCommandsScaleEveryBarFromTheNarrowest) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PartitionHandle score = d->currentScore;
  // Content for two bars, so that both stay.
  ASSERT_NO_FATAL_FAILURE(DeuxMesures(d, 60, 60));
  ASSERT_EQ((*score)->measureTableCount, 2);
  SetLargeurMesure(score, 0, 200);
  SetLargeurMesure(score, 1, 400);
  ExecuteCommandeEdition(d, -921, nullptr, false, 0);
  EXPECT_EQ(GetLargeurMesureStockee(score, 0), 300);
  EXPECT_EQ(GetLargeurMesureStockee(score, 1), 600);
  SetLargeurMesure(score, 0, 110);
  ExecuteCommandeEdition(d, -920, nullptr, false, 0);  // at its bound: unchanged
  EXPECT_EQ(GetLargeurMesureStockee(score, 0), 110);
}

TEST_F(CommandesEdition, TheOnScreenKeyboardEntersIntoTheFrontScoreWhenAllowed) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PlaceCurseur(d, 0);
  SetDureeBrute(40320);
  const int32_t events = (*Portee0(d))->eventCount;
  ReglagesGeneraux().EvtOrginAutorise = 0;
  EXPECT_EQ(InsereNoteClavierVirtuel(60), 0);
  EXPECT_EQ((*Portee0(d))->eventCount, events);
  ReglagesGeneraux().EvtOrginAutorise = 1;
  EXPECT_EQ(InsereNoteClavierVirtuel(60), 1);
  EXPECT_EQ(SaisieNotes().documentClavier, d);
  EXPECT_NE(SaisieNotes().derniereSaisie, 0u);
  EXPECT_EQ(Ev(d, 0).pitch, 60);
  // The sensitive keyboard takes the key, repeated or not; nothing is inserted here.
  ReglagesGeneraux().ClavierSensitif = 1;
  for (bool repeat : {false, true}) EXPECT_EQ(InsereNoteClavier(d, 62, 64, false, repeat), 0);
  ReglagesGeneraux().ClavierSensitif = 0;
  EXPECT_EQ(gHooks.size(), 1u);
}

// With the cursor past the staff's end (a measure appended to an empty staff), the typed
// note goes at the cursor, the measures before it filled with rests.
TEST_F(CommandesEdition, ANoteTypedPastTheStaffsEndGoesAtTheCursor) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PorteeHandle s = Portee0(d);
  ASSERT_LE(GetDebutEvenement(s, (*s)->eventCount), 161280);
  InsereMesures(d->currentScore, 9999, 1, false, nullptr, true, true, InsertionTout, true);
  const int32_t deuxieme = GetTempsDebutMesure(d->currentScore, 1);
  ASSERT_EQ(deuxieme, 161280);
  PlaceCurseur(d, deuxieme);
  (*d->currentScore)->selectionEnd = deuxieme + 1;
  SetDureeBrute(40320);
  SaisieNotes().derniereSaisie = 0;
  ASSERT_EQ(InsereNoteClavier(d, 60, 64, false, false), 1);
  int32_t note = -1;
  for (int32_t i = 0; i < (*s)->eventCount; ++i)
    if (Ev(d, i).pitch == 60) note = i;
  ASSERT_GE(note, 0);
  EXPECT_EQ(GetDebutEvenement(s, note), deuxieme);
}

TEST_F(CommandesEdition, ZoomPlayAndWindowCodesRunOnAProtectedDocumentWithoutAsking) {
  DocumentPartition* derriere = Document();
  DocumentPartition* d = Document();
  ASSERT_NE(derriere, nullptr);
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(testsupport::ProtegeEdition(d));
  PartitionHandle score = d->currentScore;
  gDialogues = 0;
  // The four zoom codes are percentages (the score's zoom counts 72 for 100 %).
  const struct {
    int32_t code;
    int16_t zoom;
  } zooms[] = {{-931, 207}, {-930, 104}, {-929, 52}, {-928, 30}};
  for (const auto& z : zooms) {
    ExecuteCommandeEdition(d, z.code, nullptr, false, 0);
    EXPECT_EQ((*score)->resolutionH, z.zoom) << z.code;
  }
  const int16_t petit = (*score)->resolutionH;
  ExecuteCommandeEdition(d, -927, nullptr, false, 0);  // one preset step up
  EXPECT_GT((*score)->resolutionH, petit);
  VideJournalLecteur();
  ExecuteCommandeEdition(d, -934, nullptr, false, 0);
  EXPECT_NE(std::string(GetJournalLecteur()).find("LanceLecture"), std::string::npos);
  ASSERT_EQ(DocumentDevant(), d);
  ExecuteCommandeEdition(d, -999, nullptr, false, 0);
  EXPECT_EQ(DocumentDevant(), derriere);
  EXPECT_EQ(gDialogues, 0);
}

TEST_F(CommandesEdition, MeasureCodesInsertOrDeleteTheFirstSelectedMeasureAsOneUndoStep) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PartitionHandle score = d->currentScore;
  ASSERT_NO_FATAL_FAILURE(DeuxMesures(d, 60, 62));
  const int16_t mesures = (*score)->measureCount;
  PlaceCurseur(d, 161280 + 10);
  ExecuteCommandeEdition(d, -914, nullptr, false, 0);
  EXPECT_EQ((*score)->measureCount, mesures + 1);
  // The new measure holds a measure rest; the second note moved on by one measure.
  EXPECT_EQ(Ev(d, 1).pitch, -2);
  EXPECT_EQ(GetDebutEvenement(Portee0(d), 2), 2 * 161280);
  EXPECT_EQ(Ev(d, 2).pitch, 62);
  UndoLastStep(d, 0);
  EXPECT_EQ((*score)->measureCount, mesures);
  PlaceCurseur(d, 161280 + 10);
  ExecuteCommandeEdition(d, -913, nullptr, false, 0);
  EXPECT_EQ((*score)->measureCount, mesures - 1);
  EXPECT_EQ(Ev(d, 0).pitch, 60);
  for (int32_t i = 0; i < (*Portee0(d))->eventCount; ++i) EXPECT_NE(Ev(d, i).pitch, 62);
  // Down to the last measure and past it: the score still takes a note.
  PlaceCurseur(d, 10);
  for (int k = 0; k < 3; ++k) ExecuteCommandeEdition(d, -913, nullptr, false, 0);
  PlaceCurseur(d, 0);
  SaisieNotes().derniereSaisie = 0;
  EXPECT_EQ((*score)->measureCount, 1);
  EXPECT_EQ(ExecuteCommandeEdition(d, 64, nullptr, false, 0), 1);
}

}  // namespace

// A note typed in the page view lays the pages out again from the edited system only: the
// pages before it and the ones after it, whose breaks come out as before, stay as they were,
// and the result is the whole layout's.
TEST_F(CommandesEdition, ANoteTypedInThePageViewRelaysOutOnlyTheEditedPages) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PartitionHandle score = d->currentScore;
  HuitPortees(d);
  if (!IsDocVueMode1(d)) BasculeVueMode1(d);
  ASSERT_NE((*score)->viewKind, 0);
  const int32_t pages = NbEntreesMiseEnPage(score);
  ASSERT_GT(pages, 4);
  const Handle premiere = GetEntreeMiseEnPage(score, 0)->items;
  const Handle derniere = GetEntreeMiseEnPage(score, pages - 1)->items;

  // A quarter joins the chord on the first beat of measure 60.
  SetDureeBrute(40320);
  PlaceCurseur(d, GetTempsDebutMesure(score, 60));
  SaisieNotes().derniereSaisie = 5;
  const int32_t avant = (*Portee0(d))->eventCount;
  ASSERT_EQ(ExecuteCommandeEdition(d, 64, nullptr, false, 0), 1);
  ASSERT_EQ((*Portee0(d))->eventCount, avant + 1);
  ASSERT_EQ(NbEntreesMiseEnPage(score), pages);
  EXPECT_EQ(GetEntreeMiseEnPage(score, 0)->items, premiere);
  EXPECT_EQ(GetEntreeMiseEnPage(score, pages - 1)->items, derniere);
  const auto partiel = Pages(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
  ASSERT_EQ(NbEntreesMiseEnPage(score), pages);
  EXPECT_EQ(Pages(score), partiel);
}

namespace {

void Selectionne(PartitionHandle score, int16_t firstStaff, int16_t lastStaff, int32_t debut, int32_t fin) {
  PartitionRecord* p = *score;
  p->selectionShown = 1;
  p->objectSelection = 0;
  p->firstSelectedStaff = firstStaff;
  p->lastSelectedStaff = lastStaff;
  p->selectionStart = debut;
  p->selectionEnd = fin;
}

const MesureRecord& MesureTable(PartitionHandle s, int32_t m) {
  return reinterpret_cast<const MesureRecord*>(*(*s)->measureTables[0])[m];
}

}  // namespace

// Paste, cut and the measure commands lay the score out again from the edited measure only:
// the first page keeps its items and the last page is taken back when the breaks come out as
// before; in both views the result is the whole layout's.
TEST_F(CommandesEdition, PasteAndMeasureCommandsRelayOutFromTheEditedMeasure) {
  struct Cas {
    const char* nom;
    void (*commande)(DocumentPartition* d);
    bool repris;   // page view: the last page is the earlier one, taken back
    bool mesures;  // the measure count changes
    bool annule = false;  // its undo step is undone from the edited measure too
    bool reprisStrict = false;  // under strict measures the last page is taken back as well
  };
  constexpr int32_t kMesure = 161280;
  const Cas cas[] = {
      {"paste over one staff",
       [](DocumentPartition* d) {
         PartitionHandle s = d->currentScore;
         Selectionne(s, 0, 0, GetTempsDebutMesure(s, 10), GetTempsDebutMesure(s, 11));
         ExecuteCommandeEdition(d, -986, nullptr, false, 0);
         Selectionne(s, 0, 0, GetTempsDebutMesure(s, 60), GetTempsDebutMesure(s, 61));
         ExecuteCommandeEdition(d, -985, nullptr, false, 0);
       },
       false, false, true, true},
      {"paste over every staff, a measure made for it",
       [](DocumentPartition* d) {
         PartitionHandle s = d->currentScore;
         Selectionne(s, 0, 7, GetTempsDebutMesure(s, 10), GetTempsDebutMesure(s, 11));
         ExecuteCommandeEdition(d, -986, nullptr, false, 0);
         Selectionne(s, 0, 7, GetTempsDebutMesure(s, 60), GetTempsDebutMesure(s, 60) + 1);
         ExecuteCommandeEdition(d, -985, nullptr, false, 0);
       },
       false, true, true},
      {"cut of a beat",
       [](DocumentPartition* d) {
         PartitionHandle s = d->currentScore;
         Selectionne(s, 0, 0, GetTempsDebutMesure(s, 60), GetTempsDebutMesure(s, 60) + 40320);
         ExecuteCommandeEdition(d, -987, nullptr, false, 0);
       },
       true, false, true},
      {"measure inserted",
       [](DocumentPartition* d) {
         Selectionne(d->currentScore, 0, 0, 60 * kMesure + 10, 60 * kMesure + 10);
         ExecuteCommandeEdition(d, -914, nullptr, false, 0);
       },
       false, true, true},
      {"measure deleted",
       [](DocumentPartition* d) {
         Selectionne(d->currentScore, 0, 0, 60 * kMesure + 10, 60 * kMesure + 10);
         ExecuteCommandeEdition(d, -913, nullptr, false, 0);
       },
       false, true, true},
      {"measure of a length inserted", [](DocumentPartition* d) { InsereMesuresSignature(d, 60, kMesure / 2); }, false, true},
      {"measure appended", [](DocumentPartition* d) { AjouteMesureFin(d); }, false, true, true},
      {"clef tool inside a measure, which it splits",
       [](DocumentPartition* d) {
         PartitionHandle s = d->currentScore;
         const int16_t mesures = (*s)->measureCount;
         OutilClef(d, (*s)->staves[0], TimeToPixel(s, GetTempsDebutMesure(s, 60) + 40320 + 100));
         ASSERT_GT((*s)->measureCount, mesures);
       },
       false, true, true},
      {"note typed past the end, a measure made for it",
       [](DocumentPartition* d) {
         SetDureeBrute(40320);
         SaisieNotes().derniereSaisie = 0;
         PlaceCurseur(d, 120 * kMesure);
         ExecuteCommandeEdition(d, 64, nullptr, false, 0);
       },
       false, true},
      {"measure split",
       [](DocumentPartition* d) {
         PartitionHandle s = d->currentScore;
         int16_t seconde = 0;
         ASSERT_TRUE(CoupeMesureAuTemps(d, (*s)->staves[0], GetTempsDebutMesure(s, 60) + 40320, &seconde));
         RecalculeDocument(d);
       },
       false, true},
  };
  // The menu paste keeps the strict-measures setting as it is (shipped on): with it, the
  // pasted measure keeps its length and the breaks after it.
  for (const bool strict : {false, true}) {
    for (const bool pages : {true, false}) {
      for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.nom) + (pages ? ", page view" : ", score view") +
                     (strict ? ", strict measures" : ""));
        SetEditeMesureStrict(strict);
        DocumentPartition* d = Document();
        ASSERT_NE(d, nullptr);
        PartitionHandle score = d->currentScore;
        ASSERT_NO_FATAL_FAILURE(HuitPortees(d));
        if (pages != IsDocVueMode1(d)) BasculeVueMode1(d);
        ASSERT_EQ((*score)->viewKind != 0, pages);
        RecalculePartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
        const int16_t mesures = (*score)->measureCount;
        const int32_t nbPages = pages ? NbEntreesMiseEnPage(score) : 0;
        ASSERT_TRUE(!pages || nbPages > 4);
        const Handle premiere = pages ? GetEntreeMiseEnPage(score, 0)->items : nullptr;
        const Handle derniere = pages ? GetEntreeMiseEnPage(score, nbPages - 1)->items : nullptr;
        std::vector<int32_t> xAvant;
        for (int32_t m = 0; m < 50; ++m) xAvant.push_back(MesureTable(score, m).xDebut);
        const auto avant = Pages(score);
        std::vector<int32_t> xAvantTout;
        for (int32_t m = 0; m < (*score)->measureCount; ++m) xAvantTout.push_back(MesureTable(score, m).xDebut);

        c.commande(d);
        RecalculePartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
        const bool mesuresChangees = (*score)->measureCount != mesures;
        EXPECT_EQ(mesuresChangees, c.mesures);
        std::vector<int32_t> xApres;
        for (int32_t m = 0; m < 50; ++m) xApres.push_back(MesureTable(score, m).xDebut);
        EXPECT_EQ(xApres, xAvant);
        const auto partiel = Pages(score);
        std::vector<int32_t> x;
        for (int32_t m = 0; m < (*score)->measureCount; ++m) x.push_back(MesureTable(score, m).xDebut);
        if (pages) {
          EXPECT_EQ(GetEntreeMiseEnPage(score, 0)->items, premiere);
          EXPECT_EQ(GetEntreeMiseEnPage(score, NbEntreesMiseEnPage(score) - 1)->items == derniere,
                    c.repris || (strict && c.reprisStrict));
        }
        InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
        RecalculePartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
        if (pages) {
          EXPECT_EQ(Pages(score), partiel);
        }
        std::vector<int32_t> xEntier;
        for (int32_t m = 0; m < (*score)->measureCount; ++m) xEntier.push_back(MesureTable(score, m).xDebut);
        EXPECT_EQ(xEntier, x);
        if (c.annule) {
          // Undone, then redone: the pages before the edited system stay, and each layout is
          // the one before the command, then after it, as a whole layout gives it.
          const auto avantCommande = std::make_pair(avant, xAvantTout);
          const auto apresCommande = std::make_pair(partiel, x);
          for (const bool refait : {false, true}) {
            SCOPED_TRACE(refait ? "redone" : "undone");
            const Handle gardee = pages ? GetEntreeMiseEnPage(score, 0)->items : nullptr;
            if (refait)
              RedoNextStep(d);
            else
              UndoLastStep(d, 0);
            RecalculePartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
            const auto& attendu = refait ? apresCommande : avantCommande;
            if (pages) {
              EXPECT_EQ(GetEntreeMiseEnPage(score, 0)->items, gardee);
              EXPECT_EQ(Pages(score), attendu.first);
            }
            std::vector<int32_t> xDefait;
            for (int32_t m = 0; m < (*score)->measureCount; ++m) xDefait.push_back(MesureTable(score, m).xDebut);
            EXPECT_EQ(xDefait, attendu.second);
            InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
            RecalculePartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
            if (pages) {
              EXPECT_EQ(Pages(score), attendu.first);
            }
            std::vector<int32_t> xEntierDefait;
            for (int32_t m = 0; m < (*score)->measureCount; ++m) xEntierDefait.push_back(MesureTable(score, m).xDebut);
            EXPECT_EQ(xEntierDefait, attendu.second);
          }
        }
        FermeDocument(d);
        docs.clear();
      }
    }
  }
}

namespace {

TEST_F(CommandesEdition, PostProcessingCodesStepTheVolumeWithinItsRangeAndToggleTheSwitchesHeardAtOnce) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  ReglagesPostTraitement& r = d->fichier.postTraitement;
  SetPartitionJouee(d->currentScore, d);
  struct Cas {
    int32_t code;
    int16_t volumeAvant, volumeApres;
  } const volumes[] = {{-808, 64, 68}, {-808, 125, 127}, {-807, 64, 60}, {-807, 2, 0}};
  for (const Cas& c : volumes) {
    r.Volume = c.volumeAvant;
    const int32_t rafraichis = GetNbRafraichissementsMixeur();
    ExecuteCommandeEdition(d, c.code, nullptr, false, 0);
    EXPECT_EQ(r.Volume, c.volumeApres) << c.code << " from " << c.volumeAvant;
    EXPECT_EQ(GetNbRafraichissementsMixeur(), rafraichis + 1) << c.code;
    // The mix reads the playing document's settings from the next block on.
    ASSERT_NE(GetPostTraitementLecture(), nullptr);
    EXPECT_EQ(GetPostTraitementLecture()->Volume, c.volumeApres) << c.code;
  }
  struct Interrupteur {
    int32_t code;
    uint8_t ReglagesPostTraitement::*champ;
  } const interrupteurs[] = {{-806, &ReglagesPostTraitement::IsReverb},
                             {-805, &ReglagesPostTraitement::IsSurround},
                             {-804, &ReglagesPostTraitement::IsNoiseRed},
                             {-803, &ReglagesPostTraitement::IsBassBoost},
                             {-802, &ReglagesPostTraitement::IsAgc}};
  for (const Interrupteur& c : interrupteurs) {
    const ReglagesPostTraitement avant = r;
    ExecuteCommandeEdition(d, c.code, nullptr, false, 0);
    EXPECT_EQ(r.*c.champ, avant.*c.champ ? 0 : 1) << c.code;
    EXPECT_EQ(GetPostTraitementLecture()->*c.champ, r.*c.champ) << c.code;
    ExecuteCommandeEdition(d, c.code, nullptr, false, 0);
    EXPECT_EQ(std::memcmp(&r, &avant, sizeof r), 0) << c.code << ": twice gives the settings back";
  }
  SetPartitionJouee(nullptr, nullptr);
}

}  // namespace

// A note typed in the score view redraws what it changed (only its staff's band when the
// measures in sight and the staves keep their places): the window then holds what a redraw
// of the whole score area draws, whether the note joins a chord, fills a measure further on
// or adds a measure at the end.

namespace {

using namespace commandesedition;

int32_t Doigte() {
  MarqueRecord m{};
  return GetMarqueDoigte(&m) ? m.Type : 0;
}

// Each code in turn, and what the palettes hold after it.
struct EtapePalette {
  int32_t code;
  const char* what;
  int32_t (*lit)(DocumentPartition* d);
  int32_t expected;
};

TEST_F(CommandesEdition, PaletteCodesSetThePalettesChoices) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  // The codes that press a palette's button need its record.
  InstallePaletteEnregistre();
  InstallePaletteClef();
  InstallePalettesNuances();
  auto tab = [](DocumentPartition*) { return GetTypeTablature() * 100 + GetSensSouffle(); };
  auto accordeon = [](DocumentPartition*) { return int32_t{GetValeurAccordeon()}; };
  auto bend = [](DocumentPartition*) { return GetTypeTablature() * 100 + GetBendTablature(); };
  auto doigte = [](DocumentPartition*) { return Doigte(); };
  auto tige = [](DocumentPartition*) { return GetSensTigePalette() * 10 + GetSensTetePalette(); };
  auto forme = [](DocumentPartition*) { return int32_t{GetFormeCorpsPalette()}; };
  auto joue = [](DocumentPartition* x) {
    return GetModeSelectionLecture(x) * 100 + GetBoucleLectureDocument(x) * 10 + GetMetronomeActif(x);
  };
  auto clef = [](DocumentPartition*) {
    return (GetInsertionCle() ? 100 : 0) + (GetInsertionArmure() ? 10 : 0) + (GetInsertionChiffrage() ? 1 : 0);
  };
  auto ottava = [](DocumentPartition*) { return GetDynamiqueCourante() * 10 + GetModeEditionCourant(); };
  auto tuplet = [](DocumentPartition*) { return (IsTupletDureeActif() ? 10 : 0) + (IsTupletSilenceActif() ? 1 : 0); };
  auto enregistre = [](DocumentPartition*) {
    return GetChoixEnregistrement(0) * 100 + GetChoixEnregistrement(1) * 10 + GetChoixEnregistrement(2);
  };
  const int32_t metronome = GetMetronomeActif(d);
  const EtapePalette etapes[] = {
      {-902, "accordion, breath on", tab, 201},
      {-903, "accordion, breath off", tab, 200},
      {-901, "accordion value up", accordeon, 1},
      {-901, "", accordeon, 2},
      {-901, "", accordeon, 3},
      {-901, "accordion value stops at 3", accordeon, 3},
      {-900, "accordion value down", accordeon, 2},
      {-899, "harmonica, breath on", tab, 101},
      {-898, "harmonica, breath off", tab, 100},
      {-897, "bend up", bend, 101},
      {-896, "bend down", bend, 100},
      {-896, "bend stops at 0", bend, 100},
      {-902, "back to the accordion", tab, 201},
      {-895, "bend 14 keeps the accordion", bend, 214},
      {-897, "bend 14 does not step up", bend, 114},
      {-894, "bend 15 takes the harmonica", bend, 115},
      {-855, "mark 94", doigte, 94},
      {-854, "mark 60 replaces it", doigte, 60},
      {-854, "mark 60 again clears it", doigte, 0},
      {-853, "mark 59", doigte, 59},
      {-829, "stem 1", tige, 10},
      {-827, "inverted head", tige, 11},
      {-826, "head back", tige, 10},
      {-830, "stem automatic", tige, 0},
      {-788, "shape of -788", forme, 13},
      {-783, "shape of -783", forme, 8},
      {-774, "a code without a shape", forme, 8},
      {-767, "shape of -767", forme, 3},
      {-765, "shape of -765", forme, 26},
      {-873, "play range on", joue, 100 + metronome},
      {-872, "loop on", joue, 110 + metronome},
      {-871, "metronome switched", joue, 110 + (metronome != 0 ? 0 : 1)},
      {-873, "play range off", joue, 10 + (metronome != 0 ? 0 : 1)},
      {-817, "clef chosen", clef, 100},
      {-817, "a chosen clef stays chosen", clef, 100},
      {-815, "key signature instead", clef, 10},
      {-816, "time signature instead", clef, 1},
      {-818, "ottava 22 and edit mode 1", ottava, 221},
      {-818, "ottava stays chosen", ottava, 221},
      {-960, "tuplet on in both palettes", tuplet, 11},
      {-960, "tuplet off in both palettes", tuplet, 0},
      {-796, "record audio off", enregistre, 1},
      {-795, "record MIDI on", enregistre, 11},
      {-794, "record the keyboard off", enregistre, 10},
      {-796, "record audio on", enregistre, 110},
  };
  for (const EtapePalette& e : etapes) {
    ExecuteCommandeEdition(d, e.code, nullptr, false, 0);
    EXPECT_EQ(e.lit(d), e.expected) << e.code << " " << e.what;
  }
  InitPaletteCouleurs();
  ASSERT_GT(NbCouleursListePalette(), 2);
  ExecuteCommandeEdition(d, -763, nullptr, false, 0);
  EXPECT_EQ(GetCouleurPalette(), GetCouleurListePalette(1));
  ExecuteCommandeEdition(d, -841, nullptr, false, 0);
  EXPECT_EQ(GetFormeCorpsPalette(), -1);
  EXPECT_EQ(GetDynamiqueCourante(), 0);
}

TEST_F(CommandesEdition, NoteRestSwitchKeepsTheValueAndDotsAndTheResetClearsThem) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  SetDureeCourante(40320);
  SetPointeEnVigueur(1);
  ExecuteCommandeEdition(d, -947, nullptr, false, 0);
  EXPECT_TRUE(IsSelectionSilenceActive());
  EXPECT_EQ(GetDureeBrute(), 40320);
  EXPECT_EQ(GetTypePointeSilence(), 1);
  ExecuteCommandeEdition(d, -947, nullptr, false, 0);
  EXPECT_FALSE(IsSelectionSilenceActive());
  EXPECT_EQ(GetDureeBrute(), 40320);
  EXPECT_EQ(GetTypePointeDuree(), 1);
  ExecuteCommandeEdition(d, -949, nullptr, false, 0);
  ExecuteCommandeEdition(d, -855, nullptr, false, 0);
  ASSERT_EQ(GetAlterationSaisie(), 1);
  ExecuteCommandeEdition(d, -852, nullptr, false, 0);
  EXPECT_EQ(GetAlterationSaisie(), 2);
  EXPECT_EQ(GetTypePointeDuree(), 0);
  EXPECT_EQ(GetTypePointeSilence(), 0);
  EXPECT_EQ(Doigte(), 0);
}

TEST_F(CommandesEdition, FollowingThePlayPositionBringsThePlayedScoreToFrontAtThatPlace) {
  DocumentPartition* joue = Document();
  ASSERT_NE(joue, nullptr);
  HuitPortees(joue);
  DocumentPartition* devant = Document();
  ASSERT_NE(devant, nullptr);
  ASSERT_EQ(DocumentDevant(), devant);
  ExecuteCommandeEdition(devant, -932, nullptr, false, 0);
  EXPECT_EQ(DocumentDevant(), devant) << "nothing plays";
  SetPartitionJouee(joue->currentScore, joue);
  SetPositionLecture(GetTempsDebutMesure(joue->currentScore, 40));
  ASSERT_LT(PremiereMesureEnVue(joue), 30);
  ExecuteCommandeEdition(devant, -932, nullptr, false, 0);
  EXPECT_EQ(DocumentDevant(), joue);
  EXPECT_GE(PremiereMesureEnVue(joue), 30);
  EXPECT_LE(PremiereMesureEnVue(joue), 40);
  SetPartitionJouee(nullptr, nullptr);
}

// The play idle clock: each reading is one tick on; the held key comes up at tick 6, when the
// wound position is read.
constexpr int16_t kToucheTenue = 0x7C;
uint32_t gTicksTouche = 0;
DocumentPartition* gDocumentTouche = nullptr;
int32_t gPositionRelachee = -1;
uint32_t HorlogeToucheTenue() {
  if (++gTicksTouche == 6) {
    SetKeyCodeDown(kToucheTenue, false);
    gPositionRelachee = gDocumentTouche->positionLectureTenue;
  }
  return gTicksTouche;
}

TEST_F(CommandesEdition, HeldKeyPlayWindsWhileTheKeyStaysDownAndDropsItsPendingEvents) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  HuitPortees(d);
  SetHorlogePaletteJoue(HorlogeToucheTenue);
  gDocumentTouche = d;
  const uint16_t message = kToucheTenue << 8;
  int32_t avant = 0;
  for (int32_t code : {-814, -813}) {
    gTicksTouche = 0;
    SetKeyCodeDown(kToucheTenue, true);
    ASSERT_EQ(PostEvent(keyDown, message), 0);
    ExecuteCommandeEdition(d, code, nullptr, false, message);
    StoppeLecture(1, 0);
    EXPECT_GE(gTicksTouche, 6u) << code << ": the wind stopped before the key came up";
    const int32_t apres = gPositionRelachee;
    if (code == -814) EXPECT_GT(apres, 4000 * 2) << "several steps forward";
    else EXPECT_LT(apres, avant);
    avant = apres;
    // The wind goes back from the end of the first.
    d->positionLectureTenue = apres;
    EventRecord e{};
    EXPECT_FALSE(GetNextEvent(1 << keyDown, &e, 0)) << code;
  }
  SetHorlogePaletteJoue(nullptr);
}

TEST_F(CommandesEdition, MeasureDialogCodesOpenTheirDialogs) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  for (int32_t code : {-849, -809}) {
    gDialogues = 0;
    ExecuteCommandeEdition(d, code, nullptr, false, 0);
    EXPECT_EQ(gDialogues, 1) << code;
  }
}

}  // namespace
