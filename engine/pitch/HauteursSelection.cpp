/*
 * Both commands fill a ModificationHauteurs and pass it with a per-symbol action to
 * ModifieSelection, which walks the selection inside an update block. The semitone command moves
 * chord symbols before that walk. The echo then reads its staff and index from the same record.
 */
#include "engine/pitch/HauteursSelection.h"

#include "engine/chords/Chords.h"
#include "engine/editing/Editing.h"
#include "engine/utils/EngineUtils.h"
#include "engine/playback/Playback.h"
#include "engine/selection/Selection.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/chords/GrilleAccords.h"
#include "engine/drawing/CadresPortees.h"
#include "engine/editing/ParcoursSelection.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/score/Armure.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/EditionGregorienne.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/editing/HauteursSymboles.h"
#include "engine/score/Partition.h"

namespace {

// The key is read once, at the first selected measure, and serves the whole range, even if the key
// changes further on. The chord grid is addressed by measures, the chords on beats by times and
// staves.
void TransposeAccords(PartitionHandle score, int16_t semitones) {
  int16_t premiere = 0, derniere = 0;
  GetMesuresSelection(score, &premiere, &derniere, 0);
  ArmureRecord key;
  GetArmureConcertMesure(score, premiere, &key);
  if ((*score)->chordGridCount > 0) TransposeGrilleAccords(score, premiere, derniere, semitones, &key);
  TransposeAccordsTemps(score, (*score)->selectionStart, 0, (*score)->selectionEnd, (*score)->lastSelectedStaff,
                        semitones, &key);
}

// A zero amount returns before the block is opened, so DebutBlocageMaj always meets its
// FinBlocageMaj.
void ModifieSelection(PartitionHandle score, ActionSymbole action, ModificationHauteurs* m, bool chords) {
  if (score == nullptr || (*score)->staves == nullptr || m->amount == 0) return;
  InvalideGrilleAccords(score);
  DebutBlocageMaj(score);
  if (chords) TransposeAccords(score, m->amount);
  ForEachSelectedSymbol(score, action, FinModificationSymboles, m, 0, nullptr);
  NettoieLiaisonsGregoriennes(score);
  FinBlocageMaj(score);
  // The echo waits until the block is closed and needs a staff left in firstStaff.
  if (ReglagesGeneraux().EchoNoteDeplacee && m->firstStaff != nullptr) EcouteAccord(m->firstStaff, m->firstIndex);
}

}  // namespace

void DeplaceSelectionDegres(PartitionHandle score, int16_t steps, int16_t) {
  ModificationHauteurs m;
  m.amount = steps;
  // Chord symbols are moved by semitones only: a staff step is no interval of its own.
  ModifieSelection(score, DecaleSymboleDegres, &m, false);
}

void TransposeSelection(PartitionHandle score, int16_t semitones, int16_t value) {
  ModificationHauteurs m;
  m.amount = semitones;
  m.userCommand = value;
  ModifieSelection(score, TransposeSymbole, &m, true);
}
