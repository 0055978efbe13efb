// The metronome dialog (1030): on/off, the click mode, the bell and click notes and their
// instruments.
#include <cstdio>

#include "engine/chords/Chords.h"
#include "engine/editing/Editing.h"
#include "engine/instruments/Instruments.h"
#include "engine/playback/Playback.h"
#include "engine/utils/EngineUtils.h"
#include "engine/chords/NotesAccords.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/editing/DialoguesPortee.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/score/Document.h"

namespace {

// Item numbers of dialog 1030. The mode radios are 4, 7 and 10, not a run of numbers, so they are
// named one by one and stored modes go through ItemMode.
enum : int16_t {
  kMetOK = 1, kMetAnnuler = 2, kMetActif = 3, kMetMode0 = 4, kMetInstrumentCloche = 5, kMetNoteCloche = 6,
  kMetMode1 = 7, kMetInstrumentClic = 8, kMetNoteClic = 9, kMetMode2 = 10,
};
enum : int16_t { kMessagePorteeCloche = 147, kMessagePorteeClic = 148 };

// A mode other than 0 or 2 falls to radio 7: a stored 5 selects kMetMode1, and OK then writes back
// 1.
int16_t ItemMode(int16_t mode) { return mode == 0 ? kMetMode0 : mode == 2 ? kMetMode2 : kMetMode1; }

// Sets all three radios on each call, so exactly one is on whatever was shown before.
void MontreMode(DialogPtr d, int16_t item) {
  for (int16_t i : {kMetMode0, kMetMode1, kMetMode2}) SetValItem(d, i, i == item ? 1 : 0);
}

void MontreNote(DialogPtr d, int16_t item, int16_t pitch) {
  char nom[17] = "";
  // A pitch outside 0 to 127 leaves the field blank.
  if (pitch >= 0 && pitch <= 127) NomDeNoteUTF8(pitch, 2, 99, nom);  // the octave always shown
  SetTexteItemUTF(d, item, nom);
}

// The note of an item; the old pitch when the text is no note name.
int16_t LitNote(DialogPtr d, int16_t item, int16_t old) {
  char texte[256] = "";
  GetTexteItemUTF8(d, item, texte);
  const int16_t pitch = ParseNomDeNote(texte);
  return pitch >= 0 && pitch <= 127 ? pitch : old;
}

// The instrument choice on a hidden staff of the slot; the chosen slot (the old one when
// cancelled).
int16_t ChoisitInstrumentMetronome(DocumentPartition* doc, int16_t slot, int16_t message) {
  // InstrumentDialog edits a staff, so a temporary one carries the slot in its instrumentIndex.
  // Updates stay blocked from before the staff is added until it is deleted, and both later ways
  // out must end the block.
  PartitionHandle score = doc->currentScore;
  DebutBlocageMaj(score);
  PorteeHandle temp = AjoutePorteeAvecClef(score, 0, 1);
  if (temp == nullptr) {
    FinBlocageMaj(score);
    return slot;
  }
  (*temp)->shown = 0;
  (*temp)->instrumentIndex = slot;
  SetNomPortee(temp, GetChaineMessage(message));
  // The slot is read back before the staff is deleted; a refused dialog leaves it at its old
  // value.
  if (InstrumentDialog(doc, temp, 0, 0, nullptr)) slot = (*temp)->instrumentIndex;
  SupprimePortee(score, (*temp)->index, 0);
  FinBlocageMaj(score);
  return slot;
}

}  // namespace

// The on/off box, the mode and the instrument slots are edited in locals and reach the score only
// on OK, so a cancel has nothing to undo. The two notes have no local: their text fields hold them
// until OK.
bool DialogueMetronome(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  DialogPtr d = OuvreDialog(1030);
  if (d == nullptr) return false;
  SetDialogDefaultItem(d, kMetOK);
  SetDialogCancelItem(d, kMetAnnuler);
  bool actif = (*score)->metronomeActif != 0;
  int16_t modeItem = ItemMode((*score)->metronomeMode);
  int16_t cloche = (*score)->instrumentCloche, clic = (*score)->instrumentClic;
  SetValItem(d, kMetActif, actif ? 1 : 0);
  MontreMode(d, modeItem);
  MontreNote(d, kMetNoteCloche, (*score)->noteCloche);
  MontreNote(d, kMetNoteClic, (*score)->noteClic);
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    // An item of 0 or less also ends the loop and counts as a cancel, since ok needs kMetOK.
    if (item <= 0 || item == kMetOK || item == kMetAnnuler) break;
    switch (item) {
      case kMetActif:
        actif = !actif;
        SetValItem(d, kMetActif, actif ? 1 : 0);
        break;
      case kMetMode0:
      case kMetMode1:
      case kMetMode2:
        modeItem = item;
        MontreMode(d, modeItem);
        break;
      case kMetInstrumentCloche: cloche = ChoisitInstrumentMetronome(doc, cloche, kMessagePorteeCloche); break;
      case kMetInstrumentClic: clic = ChoisitInstrumentMetronome(doc, clic, kMessagePorteeClic); break;
      default: break;
    }
  }
  const bool ok = item == kMetOK;
  if (ok) {
    (*score)->metronomeActif = actif ? 1 : 0;
    (*score)->metronomeMode = modeItem == kMetMode0 ? 0 : modeItem == kMetMode2 ? 2 : 1;
    (*score)->instrumentCloche = cloche;
    (*score)->instrumentClic = clic;
    (*score)->noteCloche = LitNote(d, kMetNoteCloche, (*score)->noteCloche);
    (*score)->noteClic = LitNote(d, kMetNoteClic, (*score)->noteClic);
  }
  // Must come after the LitNote calls, which read the text fields of the open dialog.
  FermeDialog(d);
  if (ok) {
    // A playing score takes the new settings at once.
    ActualiseMetronomeEnLecture(score);
    EngineActiveDocument(doc, nullptr);
  }
  return ok;
}
