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

namespace {

std::vector<std::string> gHooks;
void NoteHook(const char* name, int32_t) { gHooks.emplace_back(name); }
int32_t gDialogues = 0;
int16_t FermeAlerte(DialogPtr, void*) {
  ++gDialogues;
  return 1;
}

class CommandesEdition : public ::testing::Test {
 protected:
  RessourcesApplication res;
  int16_t langue = -1;
  std::vector<DocumentPartition*> docs;

  void SetUp() override {
    langue = testsupport::InstalleShellAnglais();
    ASSERT_GT(langue, 0);
    SetDialogScript(FermeAlerte, nullptr);
    gHooks.clear();
    SetEcouteEvenementsScript(NoteHook);
    testsupport::SortieSyntheMuette();
  }
  void TearDown() override {
    for (DocumentPartition* d : docs) FermeDocument(d);
    while (DocumentDevant() != nullptr) FermeDocument(DocumentDevant());
    SetDialogScript(nullptr, nullptr);
    testsupport::DefaitMenusEtFenetres();
    CloseResFile(langue);
  }
  DocumentPartition* Document() { return testsupport::NouveauDocumentMontre(docs); }
  static PorteeHandle Portee0(DocumentPartition* d) { return (*d->currentScore)->staves[0]; }
  static const EvenementRecord& Ev(DocumentPartition* d, int32_t i) {
    return reinterpret_cast<const EvenementRecord*>(*(*Portee0(d))->events)[i];
  }
  static int32_t Curseur(DocumentPartition* d) { return (*d->currentScore)->selectionStart; }
  static void PlaceCurseur(DocumentPartition* d, int32_t t) {
    (*d->currentScore)->selectionStart = (*d->currentScore)->selectionEnd = t;
    (*d->currentScore)->firstSelectedStaff = (*d->currentScore)->lastSelectedStaff = 0;
  }
  // A whole note of each pitch, in the first and second bars.
  static void DeuxMesures(DocumentPartition* d, int32_t first, int32_t second) {
    SetDureeBrute(161280);
    SaisieNotes().derniereSaisie = 1;
    for (int32_t t : {0, 161280}) {
      PlaceCurseur(d, t);
      ASSERT_EQ(ExecuteCommandeEdition(d, t == 0 ? first : second, nullptr, false, 0), 1);
    }
  }
};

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
      {"a first C is middle C", false, 0, 0x0863, {{60, 0}}, {60}},
      {"B to F goes down the tritone", false, 0, 0x0863, {{71, 0}, {65, 0}}, {71, 65}},
      {"a first G on the bass staff is G3, A beside it", true, 0, 0x0563, {{67, 0}, {69, 0}}, {55, 57}},
      {"F is F sharp in G major", false, 1, 0x0563, {{62, 0}, {64, 0}, {65, 0}, {67, 0}}, {62, 64, 66, 67}},
      {"the octave keys move from the last letter and a steady shift stays", false, 0, 0x0563,
       {{60, 0}, {62, 1}, {64, 1}, {65, 0}}, {60, 74, 76, 65}},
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
  for (int32_t code : {60, -933, -955, -921, -963, -913}) {
    gDialogues = 0;
    EXPECT_EQ(ExecuteCommandeEdition(d, code, nullptr, false, 0), 0) << code;
    EXPECT_GE(gDialogues, 1) << code;
  }
  EXPECT_EQ((*Portee0(d))->eventCount, events);
  EXPECT_EQ(GetDureeCourante(), 40320);
  EXPECT_EQ(GetLargeurMesureStockee(d->currentScore, 0), width);
  EXPECT_EQ(EtatSaisieCourant().decalageOctave, 0);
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

namespace {

// Per page the items' kinds, measures and frames, and the staves of their lines.
std::vector<std::vector<int32_t>> Pages(PartitionHandle score) {
  std::vector<std::vector<int32_t>> r;
  for (int32_t p = 0; p < NbEntreesTablePages(score); ++p) {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      v.insert(v.end(), {static_cast<int32_t>(it->kind), it->firstMeasure, it->endMeasure, it->frame.top,
                         it->frame.left, it->frame.bottom, it->frame.right});
      for (int32_t l = 0; l < NbLignesItem(it); ++l) v.push_back(GetLigneItem(it, l)->staff);
    }
    r.push_back(std::move(v));
  }
  return r;
}

// A score of 8 staves x 120 measures of quarters, laid out from scratch.
void PorteesRemplies(DocumentPartition* d, int portees, int32_t duree = 40320) {
  PartitionHandle score = d->currentScore;
  SuspendCalculs(score);
  AjouteMesuresFin(score, 120);
  (*score)->measureCount = 120;
  for (int s = 0; s < portees; ++s) {
    PorteeHandle staff = s < (*score)->staffCount ? (*score)->staves[s] : CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
    ASSERT_NE(staff, nullptr);
    while ((*staff)->eventCount > 0) SupprimeEvenement(staff, 0);
    for (int32_t i = 0; i < 120 * 161280 / duree; ++i) {
      ASSERT_TRUE(InsereEvenement(staff, i));
      InitSymbole(reinterpret_cast<EvenementRecord*>(*(*staff)->events) + i, 60 + i % 7, duree);
    }
  }
  ReprendCalculs(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
}

void HuitPortees(DocumentPartition* d) { PorteesRemplies(d, 8); }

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
       false, false, true},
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
  for (const bool pages : {true, false}) {
    for (const Cas& c : cas) {
      SCOPED_TRACE(std::string(c.nom) + (pages ? ", page view" : ", score view"));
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
        EXPECT_EQ(GetEntreeMiseEnPage(score, NbEntreesMiseEnPage(score) - 1)->items == derniere, c.repris);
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

namespace {

// Serves the pending update events, as the event loop does between two key presses.
void ServeMisesAJour() {
  EventRecord e{};
  int16_t item = 0;
  uint8_t fini = 0;
  while (GetNextEvent(1 << updateEvt, &e, 0)) DispatchEvent(&e, &item, &fini);
}

std::vector<uint32_t> PixelsFenetre(DocumentPartition* d) {
  const PortRecord* port = &d->window->window.port;
  int32_t w = 0, h = 0;
  if (!GetPortStoreExtent(port, &w, &h)) return {};
  std::vector<uint32_t> v;
  const auto* base = reinterpret_cast<const uint8_t*>(GetPortPixelBuffer(port));
  for (int32_t y = 0; y < h; ++y) {
    const auto* ligne = reinterpret_cast<const uint32_t*>(base + static_cast<ptrdiff_t>(y) * GetPortRowBytes(port));
    v.insert(v.end(), ligne, ligne + w);
  }
  return v;
}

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
TEST_F(CommandesEdition, ANoteTypedInTheScoreViewLeavesTheWindowAsAWholeRedrawDoes) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PartitionHandle score = d->currentScore;
  ASSERT_NO_FATAL_FAILURE(HuitPortees(d));
  if (IsDocVueMode1(d)) BasculeVueMode1(d);
  ASSERT_EQ((*score)->viewKind, 0);
  SetPortDocument(d);
  RedessinePartition(d, 15);
  ServeMisesAJour();
  ASSERT_FALSE(PixelsFenetre(d).empty());
  struct Cas {
    const char* nom;
    int16_t portee;
    int32_t temps;
    uint32_t accord;  // a pending chord: the note joins the one at the cursor
    int32_t code;
  };
  const Cas cas[] = {
      {"a chord note on the first staff", 0, 40320, 5, 64},
      {"a chord note on the third staff", 2, 2 * 40320, 5, 67},
      {"a chord note with a ledger line", 1, 3 * 40320, 5, 84},
      {"a note past the end", 0, 120 * 161280, 0, 60},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    SetDureeBrute(40320);
    PlaceCurseur(d, c.temps);
    (*score)->firstSelectedStaff = (*score)->lastSelectedStaff = c.portee;
    SaisieNotes().derniereSaisie = c.accord;
    const int32_t avant = (*(*score)->staves[c.portee])->eventCount;
    SetPortDocument(d);
    IxelDrawLogClear();
    ASSERT_EQ(ExecuteCommandeEdition(d, c.code, nullptr, false, 0), 1);
    // A chord note draws only its staff's band again.
    if (c.accord != 0) {
      EXPECT_NE(std::string(IxelDrawLogText()).find("RedessinePorteeEditee"), std::string::npos);
    }
    EXPECT_GT((*(*score)->staves[c.portee])->eventCount, avant);
    ServeMisesAJour();
    const std::vector<uint32_t> tape = PixelsFenetre(d);
    SetPortDocument(d);
    RedessinePartition(d, 15);
    ServeMisesAJour();
    const std::vector<uint32_t> entier = PixelsFenetre(d);
    ASSERT_EQ(tape.size(), entier.size());
    int32_t differents = 0;
    for (size_t i = 0; i < tape.size(); ++i) differents += tape[i] != entier[i] ? 1 : 0;
    EXPECT_EQ(differents, 0);
  }
}

// In the page view a typed note draws again only the systems in sight that hold its measures
// (nothing when its page is out of sight, a whole page whose systems moved): the window then
// holds what a redraw of the whole area draws, whether the note joins a chord on the page in
// sight, on a page out of sight, or adds a measure at the end.
TEST_F(CommandesEdition, ANoteTypedInThePageViewLeavesTheWindowAsAWholeRedrawDoes) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PartitionHandle score = d->currentScore;
  ASSERT_NO_FATAL_FAILURE(HuitPortees(d));
  if (!IsDocVueMode1(d)) BasculeVueMode1(d);
  ASSERT_EQ((*score)->viewKind, 1);
  SetPortDocument(d);
  RedessinePartition(d, 15);
  ServeMisesAJour();
  ASSERT_FALSE(PixelsFenetre(d).empty());
  ASSERT_TRUE(GetEntreeMiseEnPage(score, 0)->shown);
  ASSERT_GT(NbEntreesTablePages(score), 2);
  const int32_t horsVue = PremiereMesureEntree(score, NbEntreesTablePages(score) - 1);
  ASSERT_FALSE(GetEntreeMiseEnPage(score, NbEntreesTablePages(score) - 1)->shown);
  struct Cas {
    const char* nom;
    int16_t portee;
    int32_t temps;
    uint32_t accord;  // a pending chord: the note joins the one at the cursor
    int32_t code;
    bool rien;        // no page in sight is drawn again
  };
  const Cas cas[] = {
      {"a chord note on the first page", 0, 40320, 5, 64, false},
      {"a chord note with a ledger line on the first page", 1, 2 * 40320, 5, 84, false},
      {"a chord note on the last page, out of sight", 1, horsVue * 161280 + 40320, 5, 67, true},
      {"a note past the end", 0, 120 * 161280, 0, 60, false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    SetDureeBrute(40320);
    PlaceCurseur(d, c.temps);
    (*score)->firstSelectedStaff = (*score)->lastSelectedStaff = c.portee;
    SaisieNotes().derniereSaisie = c.accord;
    ServeMisesAJour();
    const std::vector<uint32_t> avant = PixelsFenetre(d);
    const int32_t notes = (*(*score)->staves[c.portee])->eventCount;
    SetPortDocument(d);
    IxelDrawLogClear();
    ASSERT_EQ(ExecuteCommandeEdition(d, c.code, nullptr, false, 0), 1);
    const std::string log = IxelDrawLogText();
    if (c.accord != 0) {
      EXPECT_NE(log.find("RedessinePagesEditees"), std::string::npos);
    }
    if (c.rien) {
      EXPECT_NE(log.find("RedessinePagesEditees 0 0 0 0"), std::string::npos);
    } else if (c.accord != 0) {
      // Only the edited system of the page in sight, not the whole page.
      const size_t at = log.find("RedessinePagesEditees ");
      ASSERT_NE(at, std::string::npos);
      int haut = 0, gauche = 0, bas = 0, droite = 0;
      ASSERT_EQ(std::sscanf(log.c_str() + at, "RedessinePagesEditees %d %d %d %d", &haut, &gauche, &bas, &droite), 4);
      const Rect& papier = GetEntreeMiseEnPage(score, 0)->drawnPage;
      EXPECT_GT(bas, haut);
      EXPECT_LT(bas - haut, papier.bottom - papier.top);
    }
    EXPECT_GT((*(*score)->staves[c.portee])->eventCount, notes);
    ServeMisesAJour();
    const std::vector<uint32_t> tape = PixelsFenetre(d);
    SetPortDocument(d);
    RedessinePartition(d, 15);
    ServeMisesAJour();
    const std::vector<uint32_t> entier = PixelsFenetre(d);
    ASSERT_EQ(tape.size(), entier.size());
    int32_t differents = 0, changes = 0;
    for (size_t i = 0; i < tape.size(); ++i) {
      differents += tape[i] != entier[i] ? 1 : 0;
      changes += i < avant.size() && avant[i] != entier[i] ? 1 : 0;
    }
    EXPECT_EQ(differents, 0);
    // A note in sight changes the window.
    if (!c.rien && c.accord != 0) {
      EXPECT_GT(changes, 0);
    }
  }
}

namespace {

// The window's pixels against a whole redraw of the score area: how many differ.
int32_t DifferencesAvecRedessinEntier(DocumentPartition* d) {
  const std::vector<uint32_t> vu = PixelsFenetre(d);
  SetPortDocument(d);
  RedessinePartition(d, 15);
  ServeMisesAJour();
  const std::vector<uint32_t> entier = PixelsFenetre(d);
  if (vu.size() != entier.size()) return -1;
  int32_t n = 0;
  for (size_t i = 0; i < vu.size(); ++i) n += vu[i] != entier[i] ? 1 : 0;
  return n;
}

}  // namespace

// In the page view the selection moving draws again only the staff lines it leaves and
// reaches, never the whole area: the window then holds what a whole redraw draws, for a caret
// moved along its staff, to another staff, to a system's end, a range over two staves and
// back to a caret.
TEST_F(CommandesEdition, TheSelectionMovingInThePageViewLeavesTheWindowAsAWholeRedrawDoes) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PartitionHandle score = d->currentScore;
  ASSERT_NO_FATAL_FAILURE(HuitPortees(d));
  if (!IsDocVueMode1(d)) BasculeVueMode1(d);
  SetPortDocument(d);
  RedessinePartition(d, 15);
  ServeMisesAJour();
  // The bar after page 1's first system: a caret there stands at that system's end too.
  int32_t suivante = -1;
  for (int32_t k = 0; k < NbItemsPage(score, 0) && suivante < 0; ++k) {
    const ItemMiseEnPage* it = GetItemPage(score, 0, k);
    if (it != nullptr && it->kind == ItemSysteme) suivante = it->endMeasure;
  }
  ASSERT_GT(suivante, 0);
  struct Cas {
    const char* nom;
    int32_t debut, fin;
    int16_t premiere, derniere;
  };
  const int32_t barre = GetTempsDebutMesure(score, suivante);
  // A caret shown to begin with (showing the selection first draws everything).
  SetScoreSelection(d, 0, 1, 2, 0, 0);
  ServeMisesAJour();
  const Cas cas[] = {
      {"a caret along the staff", 40320 + 1, 40320 + 2, 0, 0},
      {"a caret on another staff", 2 * 40320 + 1, 2 * 40320 + 2, 2, 2},
      {"a caret at a system's end", barre, barre + 1, 1, 1},
      {"a range over two staves", 0, 3 * 40320, 1, 2},
      {"back to a caret", 40320 + 1, 40320 + 2, 0, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    const std::vector<uint32_t> avant = PixelsFenetre(d);
    IxelDrawLogClear();
    SetScoreSelection(d, c.premiere, c.debut, c.fin, c.derniere, 0);
    EXPECT_EQ(std::string(IxelDrawLogText()).find("InvalideZonePartition"), std::string::npos) << IxelDrawLogText();
    ServeMisesAJour();
    const std::vector<uint32_t> apres = PixelsFenetre(d);
    int32_t changes = 0;
    for (size_t i = 0; i < apres.size() && i < avant.size(); ++i) changes += apres[i] != avant[i] ? 1 : 0;
    EXPECT_GT(changes, 0);
    EXPECT_EQ(DifferencesAvecRedessinEntier(d), 0);
  }
}

// Placing the caret on a page out of sight brings that page into the page view (its items
// had no place on the screen, so the view did not move).
TEST_F(CommandesEdition, TheCaretPlacedOnAPageOutOfSightBringsItIntoThePageView) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PartitionHandle score = d->currentScore;
  ASSERT_NO_FATAL_FAILURE(HuitPortees(d));
  if (!IsDocVueMode1(d)) BasculeVueMode1(d);
  SetPortDocument(d);
  RedessinePartition(d, 15);
  ServeMisesAJour();
  const int32_t derniere = NbEntreesTablePages(score) - 1;
  ASSERT_GT(derniere, 1);
  ASSERT_FALSE(GetEntreeMiseEnPage(score, derniere)->shown);
  const int32_t t = GetTempsDebutMesure(score, PremiereMesureEntree(score, derniere)) + 40320 + 1;
  SelectStaffRange(d, t, 1, 1, 1);
  ServeMisesAJour();
  EXPECT_TRUE(GetEntreeMiseEnPage(score, derniere)->shown);
  EXPECT_FALSE(GetEntreeMiseEnPage(score, 0)->shown);
  EXPECT_EQ(DifferencesAvecRedessinEntier(d), 0);
}

// A note typed into a chord in a system's first or last measure draws the staff's line of
// the neighbouring system again only when something of the staff may cross the bar line
// between them (here a beam made by hand across it, which the edited chord's new beams take
// away); the window then holds what a whole redraw draws.
TEST_F(CommandesEdition, AChordNoteAtASystemsEdgeDrawsTheNeighbouringSystemOnlyForWhatCrosses) {
  struct Cas {
    const char* nom;
    int32_t duree;       // of the score's notes
    int32_t accord;      // the edited chord: 0 the first of the second system, -1 the last of
                         // the first, and so on
    bool ligature;       // the last chord before the break beamed by hand to the first after it
    bool voisin;         // the other system's line is drawn again
  };
  const Cas cas[] = {
      {"quarters, the first chord of a system", 40320, 0, false, false},
      {"quarters, the last chord of a system", 40320, -1, false, false},
      {"eighths, the third chord of a system", 20160, 2, false, false},
      {"eighths, the third chord from a system's end", 20160, -3, false, false},
      {"eighths, the first chord of a system, beamed from the system before", 20160, 0, true, true},
      {"eighths, the third chord of a system, beamed on from the system before", 20160, 2, true, true},
      {"eighths, the last chord of a system, beamed into the next system", 20160, -1, true, true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    DocumentPartition* d = Document();
    ASSERT_NE(d, nullptr);
    PartitionHandle score = d->currentScore;
    // Two staves: the first page holds several systems.
    ASSERT_NO_FATAL_FAILURE(PorteesRemplies(d, 2, c.duree));
    if (!IsDocVueMode1(d)) BasculeVueMode1(d);
    SetPortDocument(d);
    RedessinePartition(d, 15);
    ServeMisesAJour();
    // The first two systems of page 1 and the first staff's line in each.
    const ItemMiseEnPage* systemes[2] = {};
    for (int32_t k = 0, n = 0; k < NbItemsPage(score, 0) && n < 2; ++k) {
      const ItemMiseEnPage* it = GetItemPage(score, 0, k);
      if (it != nullptr && it->kind == ItemSysteme) systemes[n++] = it;
    }
    ASSERT_NE(systemes[1], nullptr);
    ASSERT_EQ(systemes[0]->endMeasure, systemes[1]->firstMeasure);
    Rect lignes[2] = {};
    for (int s = 0; s < 2; ++s)
      for (int32_t m = 0; m < NbLignesItem(systemes[s]); ++m)
        if (const LignePorteeMiseEnPage* l = GetLigneItem(systemes[s], m); l != nullptr && l->staff == 0)
          lignes[s] = l->displayArea;
    ASSERT_GT(lignes[1].top, lignes[0].bottom);
    PorteeHandle staff = Portee0(d);
    const int32_t barre = GetTempsDebutMesure(score, systemes[1]->firstMeasure);
    const int32_t apres = GetEvenementAtTemps(staff, barre);
    ASSERT_GT(apres, 0);
    ASSERT_EQ(GetDebutEvenement(staff, apres), barre);
    if (c.ligature) {
      // By hand: the chords from the last before the break to the edited one, beamed.
      for (int32_t k = apres - 1; k < std::max(apres, apres + c.accord); ++k)
        reinterpret_cast<EvenementRecord*>(*(*staff)->events)[k].flags |= EvtLigature;
      InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
      SetPortDocument(d);
      RedessinePartition(d, 15);
      ServeMisesAJour();
    }
    SetDureeBrute(c.duree);
    PlaceCurseur(d, GetDebutEvenement(staff, apres + c.accord));
    SaisieNotes().derniereSaisie = 5;
    const int32_t notes = (*staff)->eventCount;
    SetPortDocument(d);
    IxelDrawLogClear();
    ASSERT_EQ(ExecuteCommandeEdition(d, 67, nullptr, false, 0), 1);
    ASSERT_EQ((*staff)->eventCount, notes + 1);
    const std::string log = IxelDrawLogText();
    const size_t at = log.find("RedessinePagesEditees ");
    ASSERT_NE(at, std::string::npos);
    int haut = 0, gauche = 0, bas = 0, droite = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + at, "RedessinePagesEditees %d %d %d %d", &haut, &gauche, &bas, &droite), 4);
    ASSERT_GT(bas, haut);
    const bool voisin = c.accord >= 0 ? haut < lignes[0].bottom : bas > lignes[1].top;
    EXPECT_EQ(voisin, c.voisin) << haut << " " << bas;
    ServeMisesAJour();
    EXPECT_EQ(DifferencesAvecRedessinEntier(d), 0);
    FermeDocument(d);
    docs.clear();
  }
}

namespace {

// The layouts a keystroke runs: each measure layout and each pagination (first measure,
// resolution).
struct MisesEnPageComptees {
  std::vector<std::pair<int32_t, int16_t>> mesures;
  std::vector<std::pair<int32_t, int16_t>> paginations;
};
MisesEnPageComptees gComptees;
ObservateursModele gObservateursAvant{};

void CompteMesures(PartitionHandle score, const void* format, Handle table, int32_t first, int32_t count,
                   int16_t resolution, int32_t limit) {
  gComptees.mesures.emplace_back(first, resolution);
  gObservateursAvant.miseEnPageMesures(score, format, table, first, count, resolution, limit);
}

void ComptePagination(DocumentPartition* doc, int32_t first, int32_t last) {
  gComptees.paginations.emplace_back(first, (*doc->currentScore)->resolutionH);
  gObservateursAvant.paginationMesures(doc, first, last);
}

}  // namespace

// A note typed next to a slur or a tie lays out again only what it changed: the slurs are
// shaped on a layout of their own, which leaves the score's layout and the edit's range as
// they were; the measures and pages are laid out once, from the edited measure, the window
// is drawn again from the edited staff only and then holds what a whole redraw draws, the
// pages are the whole layout's and the slur has the shape the settled score gives it.
TEST_F(CommandesEdition, ANoteTypedNextToASlurOrTieLaysOutAndDrawsOnlyWhatItChanged) {
  struct Cas {
    const char* nom;
    int32_t debut, fin;  // the link's ends, from the edited chord
    bool tenue;
  };
  const Cas cas[] = {
      {"a slur over the edited chord", -1, 1, false},
      {"a tie into the edited chord", -1, 0, true},
      {"a slur from the edited chord", 0, 3, false},
  };
  for (const bool pages : {true, false}) {
    for (const Cas& c : cas) {
      SCOPED_TRACE(std::string(c.nom) + (pages ? ", page view" : ", score view"));
      DocumentPartition* d = Document();
      ASSERT_NE(d, nullptr);
      PartitionHandle score = d->currentScore;
      ASSERT_NO_FATAL_FAILURE(HuitPortees(d));
      if (pages != IsDocVueMode1(d)) BasculeVueMode1(d);
      ASSERT_EQ((*score)->viewKind != 0, pages);
      RecalculePartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
      // The edited chord: the second beat of a measure in sight (page view: of the second
      // system of the first page).
      int32_t mesure = 2;
      for (int32_t k = 0, n = 0; pages && k < NbItemsPage(score, 0); ++k) {
        const ItemMiseEnPage* it = GetItemPage(score, 0, k);
        if (it != nullptr && it->kind == ItemSysteme && ++n == 2) mesure = it->firstMeasure + 1;
      }
      ASSERT_GT(mesure, 1);
      PorteeHandle staff = Portee0(d);
      const int32_t e = GetEvenementAtTemps(staff, GetTempsDebutMesure(score, mesure) + 40320);
      auto* ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events);
      if (c.tenue) ev[e + c.debut].pitch = ev[e + c.fin].pitch;
      ASSERT_TRUE(RelieSymboles(staff, e + c.debut, staff, e + c.fin, JeuLiaisons));
      if (c.tenue) SetTypeLiaison(staff, e + c.debut, 2);
      ASSERT_EQ(EstTenueVersSuivante(staff, e + c.debut), c.tenue);
      InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
      AjusteLiaisonsAutomatiques(score);
      SetPortDocument(d);
      RedessinePartition(d, 15);
      ServeMisesAJour();
      // Shaped once more on the settled score: the layout kept from it serves the edit.
      AjusteLiaisonsAutomatiques(score);
      // A slot of another staff whose event is forgotten stays so: the edit numbers no other
      // staff's slots again.
      PorteeHandle autre = (*score)->staves[(*score)->staffCount - 1];
      ASSERT_NE(autre, staff);
      const int16_t slotAutre = GetOuCreeObjetSymbole(autre, 3);
      ASSERT_GE(slotAutre, 0);
      GetSlotPortee(autre, slotAutre)->proprietaire = -1;

      SetDureeBrute(40320);
      PlaceCurseur(d, GetDebutEvenement(staff, e));
      SaisieNotes().derniereSaisie = 5;
      const int32_t notes = (*staff)->eventCount;
      gComptees = MisesEnPageComptees{};
      gObservateursAvant = Observateurs();
      ObservateursModele comptant = gObservateursAvant;
      comptant.miseEnPageMesures = CompteMesures;
      comptant.paginationMesures = ComptePagination;
      InstalleObservateurs(comptant);
      SetPortDocument(d);
      IxelDrawLogClear();
      const int16_t retour = ExecuteCommandeEdition(d, 67, nullptr, false, 0);
      ServeMisesAJour();
      InstalleObservateurs(gObservateursAvant);
      ASSERT_EQ(retour, 1);
      ASSERT_EQ((*staff)->eventCount, notes + 1);
      // Laid out at the view's resolution once, from the edited measure (the slurs' shaping
      // lays the score out at a resolution of its own).
      for (const auto* faites : {&gComptees.mesures, &gComptees.paginations}) {
        int32_t vue = 0;
        for (const auto& [premiere, resolution] : *faites) {
          if (resolution != (*score)->resolutionH) continue;
          ++vue;
          EXPECT_GE(premiere, mesure - 1);
        }
        EXPECT_EQ(vue, faites == &gComptees.paginations && !pages ? 0 : 1);
      }
      // The shaping's own layout of the page view, kept from the shaping before, is laid
      // out again from the edited measure too.
      for (const auto& [premiere, resolution] : gComptees.paginations) {
        if (pages && resolution != (*score)->resolutionH) {
          EXPECT_GE(premiere, mesure - 1) << resolution;
        }
      }
      const std::string log = IxelDrawLogText();
      EXPECT_NE(log.find(pages ? "RedessinePagesEditees" : "RedessinePorteeEditee"), std::string::npos) << log;
      EXPECT_EQ(GetSlotPortee(autre, slotAutre)->proprietaire, -1);
      EXPECT_EQ(DifferencesAvecRedessinEntier(d), 0);
      if (pages) {
        const auto partiel = Pages(score);
        InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
        RecalculePartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
        EXPECT_EQ(Pages(score), partiel);
      }
      // The link's start (the chord's new note may have gone before it).
      int32_t debut = -1;
      BlocLiaison tape{}, refait{};
      for (int32_t k = e + c.debut; k <= e + c.debut + 1 && debut < 0; ++k)
        if (GetDonneesLiaison(staff, k, &tape)) debut = k;
      ASSERT_GE(debut, 0);
      CalculeFormeLiaison(staff, debut, tape.hauteur < 0, false);
      ASSERT_TRUE(GetDonneesLiaison(staff, debut, &refait));
      EXPECT_EQ(std::memcmp(&tape, &refait, sizeof tape), 0);
      FermeDocument(d);
      docs.clear();
    }
  }
}

// The score view scrolled sideways moves the pixels it shows and draws only the strip they
// uncover and the header column; a note typed at the score's end draws its staff and, from
// the measure before the one it adds, every staff: after steps either way, and after notes
// typed at the end that move the caret past the view's margin, the window holds what a whole
// redraw draws.
TEST_F(CommandesEdition, TheScoreViewScrolledSidewaysMovesItsPixelsAndDrawsOnlyTheUncoveredStrip) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PartitionHandle score = d->currentScore;
  ASSERT_NO_FATAL_FAILURE(HuitPortees(d));
  if (IsDocVueMode1(d)) BasculeVueMode1(d);
  ASSERT_EQ((*score)->viewKind, 0);
  SetPortDocument(d);
  RedessinePartition(d, 15);
  ServeMisesAJour();
  for (const int32_t pas : {-3 * 40320, -161280 - 20160, 40320, 2 * 40320, -20160}) {
    SCOPED_TRACE(pas);
    IxelDrawLogClear();
    ASSERT_EQ(DefileHorizontalement(d, pas), pas);
    EXPECT_NE(std::string(IxelDrawLogText()).find("DeplaceVueDefilee"), std::string::npos);
    ServeMisesAJour();
    EXPECT_EQ(DifferencesAvecRedessinEntier(d), 0);
  }
  // Eighths typed at the end of the score, the view following the caret: each adds a measure
  // in sight (drawn from the measure before it on) and scrolls the view.
  PorteeHandle staff = Portee0(d);
  SetDureeBrute(20160);
  const int16_t mesures = (*score)->measureCount;
  int32_t defilements = 0;
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    PlaceCurseur(d, GetDebutEvenement(staff, (*staff)->eventCount));
    if (i == 0) ScrollToStaffTime(d, 0, GetDebutEvenement(staff, (*staff)->eventCount));
    ServeMisesAJour();
    SaisieNotes().derniereSaisie = 0;
    SetPortDocument(d);
    IxelDrawLogClear();
    ASSERT_EQ(ExecuteCommandeEdition(d, 72, nullptr, false, 0), 1);
    const std::string log = IxelDrawLogText();
    EXPECT_NE(log.find("RedessinePorteeEditee"), std::string::npos) << log;
    defilements += log.find("DeplaceVueDefilee") != std::string::npos ? 1 : 0;
    ServeMisesAJour();
    EXPECT_EQ(DifferencesAvecRedessinEntier(d), 0);
  }
  EXPECT_GT((*score)->measureCount, mesures);
  EXPECT_GE(defilements, 10);
}

namespace {

// The symbols the staves draw: their count and, by measure, the measure's x in the window,
// through each staff kind's drawing.
int32_t gSymbolesDessines = 0;
std::map<int32_t, int32_t> gMesuresDessinees;
int32_t (*gDessineSymbolesAvant)(PorteeHandle, int32_t, int32_t, EvenementRecord*, int32_t, int32_t, int32_t,
                                 int32_t, int16_t, int32_t, int32_t) = nullptr;
int32_t CompteSymbole(PorteeHandle staff, int32_t x, int32_t xm, EvenementRecord* ev, int32_t t, int32_t n,
                      int32_t count, int32_t m, int16_t slot, int32_t a, int32_t b) {
  ++gSymbolesDessines;
  gMesuresDessinees[m] = xm;
  return gDessineSymbolesAvant(staff, x, xm, ev, t, n, count, m, slot, a, b);
}

}  // namespace

// A narrow part of the score view drawn again draws the symbols of the measures under it
// (and of one on each side), not every symbol in sight, and the window then holds what a
// whole redraw draws: a strip inside a measure, one across a bar line, and at each edge.
TEST_F(CommandesEdition, ANarrowUpdateOfTheScoreViewDrawsOnlyTheSymbolsUnderIt) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PartitionHandle score = d->currentScore;
  ASSERT_NO_FATAL_FAILURE(HuitPortees(d));
  if (IsDocVueMode1(d)) BasculeVueMode1(d);
  ASSERT_EQ((*score)->viewKind, 0);
  SetPortDocument(d);
  RedessinePartition(d, 15);
  ServeMisesAJour();
  gDessineSymbolesAvant = (*Portee0(d))->ops.dessineSymboles;
  ASSERT_NE(gDessineSymbolesAvant, nullptr);
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    ASSERT_EQ((*(*score)->staves[k])->ops.dessineSymboles, gDessineSymbolesAvant);
    (*(*score)->staves[k])->ops.dessineSymboles = CompteSymbole;
  }
  const Rect vue = d->rectVue;
  const int16_t largeur = static_cast<int16_t>(vue.right - vue.left);
  gSymbolesDessines = 0;
  gMesuresDessinees.clear();
  SetPortDocument(d);
  RedessineZonePartition(d, &vue);
  const int32_t tous = gSymbolesDessines;
  const std::map<int32_t, int32_t> enVue = gMesuresDessinees;
  ASSERT_GT(tous, 0);
  ASSERT_GE(enVue.size(), 4u);
  // Strips of a twelfth of the width: from the left edge, two inside, and to the right edge.
  for (const int16_t gauche : {0, 3, 5, 11}) {
    SCOPED_TRACE(gauche);
    Rect bande = vue;
    bande.left = static_cast<int16_t>(vue.left + largeur * gauche / 12);
    bande.right = static_cast<int16_t>(bande.left + largeur / 12);
    gSymbolesDessines = 0;
    gMesuresDessinees.clear();
    SetPortDocument(d);
    RedessineZonePartition(d, &bande);
    ServeMisesAJour();
    EXPECT_GT(gSymbolesDessines, 0);
    EXPECT_LT(gSymbolesDessines, tous);
    // The measures under the strip, and one on each side.
    int32_t premiere = enVue.begin()->first, derniere = enVue.rbegin()->first;
    for (const auto& [m, x] : enVue) {
      if (x <= bande.left) premiere = m;
      if (x < bande.right) derniere = m;
    }
    for (const auto& [m, x] : gMesuresDessinees) {
      EXPECT_GE(m, premiere - 1) << x;
      EXPECT_LE(m, derniere + 1) << x;
    }
    EXPECT_EQ(DifferencesAvecRedessinEntier(d), 0);
  }
  for (int16_t k = 0; k < (*score)->staffCount; ++k) (*(*score)->staves[k])->ops.dessineSymboles = gDessineSymbolesAvant;
}

// A note added at the end that adds a page draws the pages it changed and the new one, and
// the headers of the pages in sight only when their text reads otherwise with the new count:
// the window, on the first page, then holds what a whole redraw draws, with a header that
// shows the count and with one that does not.
TEST_F(CommandesEdition, ANoteThatAddsAPageLeavesTheWindowAsAWholeRedrawDoes) {
  for (const char* entete : {"$P / $N", "Page $P"}) {
    SCOPED_TRACE(entete);
    DocumentPartition* d = Document();
    ASSERT_NE(d, nullptr);
    PartitionHandle score = d->currentScore;
    ASSERT_NO_FATAL_FAILURE(HuitPortees(d));
    PageSetup ps{};
    ASSERT_TRUE(GetPageSetupDocument(d, 0, &ps));
    std::snprintf(ps.TopPageHeader.RightTextString, sizeof ps.TopPageHeader.RightTextString, "%s", entete);
    ps.TopPageHeader.DontPrintOnFirstPage = 0;
    ASSERT_TRUE(SetPageSetupDocument(d, 0, &ps));
    if (!IsDocVueMode1(d)) BasculeVueMode1(d);
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
    SetPortDocument(d);
    RedessinePartition(d, 15);
    ServeMisesAJour();
    const int32_t pages = NbEntreesTablePages(score);
    ASSERT_TRUE(GetEntreeMiseEnPage(score, 0)->shown);
    SetDureeBrute(40320);
    PorteeHandle staff = Portee0(d);
    bool ajoutee = false;
    // Notes at the staff's end as a typed one goes in, the caret left where it is.
    for (int i = 0; i < 600 && !ajoutee; ++i) {
      SetPortDocument(d);
      IxelDrawLogClear();
      ASSERT_GE(InsereNoteAuTemps(staff, 60, 64, 0, GetDebutEvenement(staff, (*staff)->eventCount), false, false), 0);
      ServeMisesAJour();
      ajoutee = NbEntreesTablePages(score) > pages;
    }
    ASSERT_TRUE(ajoutee);
    ASSERT_TRUE(GetEntreeMiseEnPage(score, 0)->shown);
    // Drawn from the pages that changed, not as a whole; the header of the first page again
    // only where it shows the count.
    const std::string log = IxelDrawLogText();
    EXPECT_NE(log.find("RedessinePagesEditees"), std::string::npos);
    const std::string premiere = std::string(entete) == "Page $P" ? "\"Page 1\"" : "\"1 / " + std::to_string(pages + 1) + "\"";
    EXPECT_EQ(log.find(premiere) != std::string::npos, std::string(entete) != "Page $P") << log;
    EXPECT_EQ(DifferencesAvecRedessinEntier(d), 0);
    FermeDocument(d);
    docs.clear();
  }
}

// A note that adds a page draws again the text blocks that read the page count: a block with
// "$N" has the whole area drawn again, one without it leaves the partial redraw; each time the
// window then holds what a whole redraw draws.
TEST_F(CommandesEdition, ANoteThatAddsAPageDrawsAgainTheTextsThatReadTheCount) {
  struct Cas {
    const char* nom;
    const char* bloc;  // a free text block over the first staff's first bars
    bool partiel;      // drawn from the pages that changed
  };
  const Cas cas[] = {
      {"a text block reading the count", "of $N pages", false},
      {"a text block that does not", "Allegro", true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    DocumentPartition* d = Document();
    ASSERT_NE(d, nullptr);
    PartitionHandle score = d->currentScore;
    ASSERT_NO_FATAL_FAILURE(HuitPortees(d));
    PorteeHandle staff = Portee0(d);
    ASSERT_GE(AjouteBlocTexteDefaut(staff, BlocTexteLibre, -30, 0, 40320 * 2, c.bloc), 0);
    if (!IsDocVueMode1(d)) BasculeVueMode1(d);
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
    SetPortDocument(d);
    RedessinePartition(d, 15);
    ServeMisesAJour();
    const int32_t pages = NbEntreesTablePages(score);
    ASSERT_TRUE(GetEntreeMiseEnPage(score, 0)->shown);
    SetDureeBrute(40320);
    bool ajoutee = false;
    for (int i = 0; i < 600 && !ajoutee; ++i) {
      SetPortDocument(d);
      IxelDrawLogClear();
      ASSERT_GE(InsereNoteAuTemps(staff, 60, 64, 0, GetDebutEvenement(staff, (*staff)->eventCount), false, false), 0);
      ServeMisesAJour();
      ajoutee = NbEntreesTablePages(score) > pages;
    }
    ASSERT_TRUE(ajoutee);
    ASSERT_TRUE(GetEntreeMiseEnPage(score, 0)->shown);
    const std::string log = IxelDrawLogText();
    EXPECT_EQ(log.find("RedessinePagesEditees") != std::string::npos, c.partiel);
    EXPECT_EQ(DifferencesAvecRedessinEntier(d), 0);
    FermeDocument(d);
    docs.clear();
  }
}
// The bar commands leave the caret two ticks before a bar line: a quarter typed there goes into
// that bar, past the staff's end (the bars between filled with their rests) and into a bar's
// rest after another bar's rest alike.
TEST_F(CommandesEdition, ANoteTypedAfterTheNextBarCommandGoesIntoThatBar) {
  struct Cas {
    const char* name;
    int32_t firstWhole;  // where a whole note is typed first
    std::vector<int32_t> moves;
    int32_t start;  // of the quarter typed then
  } const cas[] = {
      {"past the staff's end", 0, {-966, -969, -969}, 2 * 161280},
      {"into a bar's rest after a bar's rest", 2 * 161280, {-966, -969}, 161280},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.name);
    DocumentPartition* d = Document();
    ASSERT_NE(d, nullptr);
    SaisieNotes() = EtatSaisieNotes{};
    SetDureeBrute(161280);
    PlaceCurseur(d, c.firstWhole);
    ASSERT_EQ(ExecuteCommandeEdition(d, 60, nullptr, false, 0), 1);
    SaisieNotes().derniereSaisie = 0;
    for (int32_t m : c.moves) ExecuteCommandeEdition(d, m, nullptr, false, 0);
    SetDureeBrute(40320);
    ASSERT_EQ(ExecuteCommandeEdition(d, 62, nullptr, false, 0), 1);
    PorteeHandle s = Portee0(d);
    int32_t debut = -1, mesures = 0;
    for (int32_t i = 0; i < (*s)->eventCount; ++i) {
      if (Ev(d, i).pitch == 62) debut = GetDebutEvenement(s, i);
      if (Ev(d, i).pitch == 60) {
        EXPECT_EQ(GetDebutEvenement(s, i), c.firstWhole);
      }
      mesures += Ev(d, i).pitch == HauteurSilenceMesure && Ev(d, i).duration == 161280;
    }
    EXPECT_EQ(debut, c.start);
    EXPECT_EQ(mesures, 1) << "the bar left empty keeps its rest";
  }
}
// Undo puts the caret back where it stood when the undone note was typed, redo where it stood
// before the undo.
TEST_F(CommandesEdition, UndoPutsTheCaretBackBeforeTheUndoneNote) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  SaisieNotes() = EtatSaisieNotes{};
  SetDureeBrute(40320);
  for (int32_t t : {0, 40320}) {
    PlaceCurseur(d, t);
    ASSERT_EQ(ExecuteCommandeEdition(d, 60, nullptr, false, 0), 1);
    SaisieNotes().derniereSaisie = 0;
  }
  PlaceCurseur(d, 80639);
  UndoLastStep(d, 0);
  EXPECT_EQ(Curseur(d), 40320);
  EXPECT_EQ((*d->currentScore)->firstSelectedStaff, 0);
  int32_t notes = 0;
  for (int32_t i = 0; i < (*Portee0(d))->eventCount; ++i) notes += Ev(d, i).pitch == 60;
  EXPECT_EQ(notes, 1);
  RedoNextStep(d);
  EXPECT_EQ(Curseur(d), 80639);
}

// A quarter typed between the notes of a full bar that ends the staff has no room: nothing
// changes, and the help line says why.
TEST_F(CommandesEdition, ANoteWithoutRoomAtTheCaretIsRefusedAndTheHelpLineSaysWhy) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  ReglagesGeneraux().BulleAideActive = 1;
  SaisieNotes() = EtatSaisieNotes{};
  SetDureeBrute(40320);
  for (int32_t t : {0, 40320, 80640, 120960}) {
    PlaceCurseur(d, t);
    ASSERT_EQ(ExecuteCommandeEdition(d, 60, nullptr, false, 0), 1);
    SaisieNotes().derniereSaisie = 0;
  }
  const int32_t avant = (*Portee0(d))->eventCount;
  AfficheAideTexte("", true, false);
  PlaceCurseur(d, 40320);
  EXPECT_EQ(ExecuteCommandeEdition(d, 62, nullptr, false, 0), 0);
  EXPECT_EQ((*Portee0(d))->eventCount, avant);
  EXPECT_NE(std::string(GetTexteAide()).find("no room"), std::string::npos) << GetTexteAide();
  EXPECT_EQ(Curseur(d), 40320) << "a refused note leaves the caret";
}
