// The note dialog (1054): a note name typed, or played on the MIDI input.
#include <cstring>

#include "engine/chords/Chords.h"
#include "engine/devices/EntreesEnregistrement.h"
#include "engine/devices/Recording.h"
#include "engine/chords/NotesAccords.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/prefs/EtatOutils.h"
#include "toolkit/dialogs/IxelDialogs.h"

namespace {

// Runs a modal loop in which a pitch from 0 to 127 is either typed as a note name or taken from
// the MIDI input. Both ways meet in the name field: a played note is written there as text, and OK
// parses whatever the field holds. The caller's value changes only when OK finds a valid pitch.
enum : int16_t { kNoteOK = 1, kNoteAnnuler = 2, kNoteNom = 3 };
enum : int16_t { kDialogueNote = 1054, kMessagePasUneNote = 309 };
// Input events taken after each turn of the dialog.
constexpr int kEvenementsParTour = 10;

// A pitch outside 0 to 127 shows an empty field. The text is left selected, so typing replaces it.
void MontreNote(DialogPtr d, int16_t pitch) {
  char nom[17] = "";
  if (pitch >= 0 && pitch <= 127) NomDeNoteUTF8(pitch, 2, 99, nom);
  int16_t kind = 0;
  Handle h = nullptr;
  Rect r{};
  GetDialogItem(d, kNoteNom, &kind, &h, &r);
  if (h != nullptr) SetDialogItemTextUTF8(h, nom);
  SelectDialogItemText(d, kNoteNom, 0, 32767);
}

int16_t LitNote(DialogPtr d) {
  int16_t kind = 0;
  Handle h = nullptr;
  Rect r{};
  GetDialogItem(d, kNoteNom, &kind, &h, &r);
  char texte[256] = "";
  if (h != nullptr) GetDialogItemTextUTF8(h, texte);
  return ParseNomDeNote(texte);
}

}  // namespace

bool DialogueHauteurNote(int16_t* note) {
  if (note == nullptr) return false;
  const bool avant = GetEvtOrginAutorise();
  // The earlier setting is put back on both ways out, including when the dialog does not open.
  SetEvtOrginAutorise(true);
  DialogPtr d = OuvreDialog(kDialogueNote);
  if (d == nullptr) {
    SetEvtOrginAutorise(avant);
    return false;
  }
  SetDialogDefaultItem(d, kNoteOK);
  SetDialogCancelItem(d, kNoteAnnuler);
  MontreNote(d, *note);
  PiloteEntree* entree = OuvreEntreeEnregistrement(EntreeMidi, true);
  // Without a MIDI input the dialog still works by typing, as the event loop below is then
  // skipped.
  if (entree != nullptr) DemarreEntree(entree);
  bool ok = false;
  for (;;) {
    const int16_t item = EtapeDialogue(d);
    if (item == 0 || item == kNoteAnnuler) break;
    // The limit lets the dialog take its turn during a stream of events. Notes are handled before
    // OK is examined, so one fetched in the same turn is the one accepted.
    for (int k = 0; entree != nullptr && k < kEvenementsParTour; ++k) {
      EvenementEntree e{};
      if (!LitEvenementEntree(entree, &e)) break;
      if (e.kind == 1) MontreNote(d, e.data1);
    }
    if (item == kNoteOK) {
      const int16_t pitch = LitNote(d);
      if (pitch >= 0 && pitch <= 127) {
        *note = pitch;
        ok = true;
        break;
      }
      // An unreadable name or a pitch out of range brings a warning and leaves the dialog open for
      // another try.
      AvertissementStr(kMessagePasUneNote);
    }
  }
  FermeEntreeEnregistrement(entree);
  SetEvtOrginAutorise(avant);
  FermeDialog(d);
  return ok;
}

// Least form: the split pitch alone, edited in the note dialog 1054 (no Part gives the dialog's
//   other settings).
bool DialogueReglagesEnregistrement(int16_t* splitPitch) { return DialogueHauteurNote(splitPitch); }
