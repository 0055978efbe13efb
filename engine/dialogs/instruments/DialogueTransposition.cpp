/*
 * Lets the user pick a transposition in semitones, as a preset or as a note and an octave, and
 * applies it to the instrument of a staff. The dialog's state is a local of DialogueTransposition,
 * which gTransp points to while the dialog runs so that the drawing callbacks and the preset menu
 * can reach it. The two ways of choosing keep each other in step: a preset rewrites the note and
 * octave items, and an edit of these looks up the matching preset. On OK the result is read from
 * the note and octave items, not from the state. The staff command records its undo step only once
 * the dialog and any confirmation have been accepted.
 */
#include "engine/dialogs/instruments/DialogueTransposition.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/chords/NotesAccords.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/editing/SonsReels.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/Tablature.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

enum : int16_t {
  kTranspOK = 1, kTranspAnnuler = 2, kTranspPreset = 3, kTranspNote = 4, kTranspOctave = 5, kTranspMode = 6,
};
// An entry with this number closes the list, as a missing or empty entry does.
constexpr int16_t kTranspFinListe = -9999;
constexpr int16_t kTranspEtape = 117;

// Entry i of list 1056 from the second on: its number and name; false past the list's end.
bool EntreeTransposition(int16_t i, int16_t* number, const char** name) {
  // An entry such as "-2 Name" gives -2 and "Name"; one without a space gives an empty name. The
  // name points into the list's own string, and neither output is written when the result is
  // false.
  const char* s = GetChaineListe(kListeTranspositions, i);
  short n = 0;
  if (s == nullptr || *s == 0 || std::sscanf(s, "%hd", &n) != 1 || n == kTranspFinListe) return false;
  const char* espace = std::strchr(s, ' ');
  *number = n;
  *name = espace != nullptr ? espace + 1 : "";
  return true;
}

const char* NomPreset(int16_t preset) {
  int16_t n = 0;
  const char* nom = "";
  // Preset 1, or a number past the end of the list, falls through to the text of the first entry.
  if (preset >= 2 && EntreeTransposition(preset, &n, &nom)) return nom;
  const char* libre = GetChaineListe(kListeTranspositions, 1);
  return libre != nullptr ? libre : "";
}

struct EtatTransposition {
  int16_t transposition = 0;
  int16_t preset = 1;
  int16_t mode = 1;  // entry of list 1063
};
// Not null while a dialog is running, which also makes DialogueTransposition refuse to start a
// second one.
EtatTransposition* gTransp = nullptr;
[[maybe_unused]] const bool kDialogueTranspositionReset =
    RegisterStateReset(StateLayer::kEngine, [] { gTransp = nullptr; });

void DessinePresetTransposition(DialogPtr d, int16_t item) {
  if (gTransp != nullptr) DessineItemPopup(d, item, NomPreset(gTransp->preset));
}

void DessineModeTransposition(DialogPtr d, int16_t item) {
  const char* s = gTransp != nullptr ? GetChaineListe(kListeModesTransposition, gTransp->mode) : nullptr;
  DessineItemPopup(d, item, s != nullptr ? s : "");
}

// Items 4 and 5 from the transposition: the note name without its octave, and the octave.
void MontreHauteurTransposition(DialogPtr d, int16_t transposition) {
  // Pitch 60 stands for no transposition. A transposition of -2 gives 58, shown as that pitch's
  // note name with octave 58 / 12 - 5 = -1; HauteurTransposition finds it again as 60 + 10 - 12 =
  // 58.
  const int16_t h = static_cast<int16_t>(std::clamp(transposition + 60, 0, 127));
  char nom[32] = "";
  NomDeNote(h, 2, -100, nom);
  // The octave goes by cutting digits and minus signs off the end of the name.
  size_t l = std::strlen(nom);
  while (l > 0 && ((nom[l - 1] >= '0' && nom[l - 1] <= '9') || nom[l - 1] == '-')) nom[--l] = 0;
  SetTexteItem(d, kTranspNote, nom);
  SetValTexteItem(d, kTranspOctave, h / 12 - 5);
}

// Note (in the octave from 60) plus octave x 12; -1 when the name is no note.
int32_t HauteurTransposition(DialogPtr d) {
  char nom[256] = "";
  GetTexteItem(d, kTranspNote, nom, sizeof nom);
  const int16_t p = ParseNomDeNote(nom);
  if (p < 0) return -1;
  // The remainder by 12 drops any octave typed with the note, so only the octave item counts. A
  // low octave can take the sum below 0 as well, and the callers turn down any negative result.
  return 60 + p % 12 + GetValTexteItem(d, kTranspOctave) * 12;
}

void ChoisitPresetTransposition(DialogPtr d) {
  Rect r{};
  GetItemRect(d, kTranspPreset, &r);
  Point coin{r.top, r.left};
  LocalToGlobal(&coin);
  const int16_t largeur = static_cast<int16_t>(std::max<int32_t>(100, LargeurListeChaines(kListeTranspositions) + 16));
  const Rect ancre{coin.v, coin.h, static_cast<int16_t>(coin.v + r.bottom - r.top), static_cast<int16_t>(coin.h + largeur)};
  MenuRef menu = NewPopupTemp(&ancre, kListeTranspositions);
  if (menu == nullptr) return;
  int16_t n = 0;
  // Rows are inserted in list order without gaps, so a row's number is also its preset number and
  // the choice needs no conversion.
  for (int16_t i = 1;; ++i) {
    int16_t valeur = 0;
    const char* nom = nullptr;
    if (i >= 2 && !EntreeTransposition(i, &valeur, &nom)) break;
    InsertMenuItemText(menu, i == 1 ? NomPreset(1) : nom, n);
    n = i;
    if (i == gTransp->preset) CheckItem(menu, i, true);
  }
  const int16_t choix = TrackPopupTemp(menu, gTransp->preset);
  DisposePopupTemp(menu);
  // Leaving the menu without a choice changes nothing.
  if (choix <= 0) return;
  gTransp->preset = choix;
  int16_t valeur = 0;
  const char* nom = nullptr;
  // Choosing the free entry, 1, keeps the current transposition and the items that show it.
  if (choix >= 2 && EntreeTransposition(choix, &valeur, &nom)) {
    gTransp->transposition = valeur;
    MontreHauteurTransposition(d, valeur);
  }
  DessinePresetTransposition(d, kTranspPreset);
}

}  // namespace

int16_t PresetTransposition(int16_t transposition) {
  // The search stops at the first match, so of two presets with one number the earlier is
  // returned.
  for (int16_t i = 2;; ++i) {
    int16_t n = 0;
    const char* nom = nullptr;
    if (!EntreeTransposition(i, &n, &nom)) return 1;
    if (n == transposition) return i;
  }
}

bool DialogueTransposition(int16_t* transposition, int16_t* mode) {
  if (transposition == nullptr || mode == nullptr || gTransp != nullptr) return false;
  DialogPtr d = OuvreDialog(1111);
  if (d == nullptr) return false;
  EtatTransposition etat;
  etat.transposition = *transposition;
  etat.preset = PresetTransposition(*transposition);
  // It points to a local, so it must be cleared before this function returns.
  gTransp = &etat;
  SetDialogCancelItem(d, kTranspAnnuler);
  DefAfficheItem(d, kTranspPreset, DessinePresetTransposition);
  DefAfficheItem(d, kTranspMode, DessineModeTransposition);
  MontreHauteurTransposition(d, etat.transposition);
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item == kTranspOK || item == kTranspAnnuler || item <= 0) break;
    if (item == kTranspPreset) {
      ChoisitPresetTransposition(d);
    } else if (item == kTranspNote || item == kTranspOctave) {
      const int32_t h = HauteurTransposition(d);
      // An unreadable note is ignored while it is being edited, and the preset is looked up only
      // when the pitch has really moved.
      if (h >= 0 && h != etat.transposition + 60) {
        etat.transposition = static_cast<int16_t>(h - 60);
        etat.preset = PresetTransposition(etat.transposition);
        DessinePresetTransposition(d, kTranspPreset);
      }
    } else if (item == kTranspMode) {
      const int16_t choix = PopupListeChaines(kListeModesTransposition, etat.mode);
      if (choix > 0) etat.mode = choix;
      DessineModeTransposition(d, kTranspMode);
    }
  }
  // Read while the dialog still exists, since the value comes from its items.
  const int32_t h = HauteurTransposition(d);
  FermeDialog(d);
  gTransp = nullptr;
  // The caller's variables are written only past this point, so a cancel or an unreadable note
  // leaves them alone. Entry 1 of the mode list is returned as 1, entry 2 as 3 and the others as
  // 0.
  if (item != kTranspOK || h < 0) return false;
  *transposition = static_cast<int16_t>(h - 60);
  *mode = etat.mode == 1 ? 1 : etat.mode == 2 ? 3 : 0;
  return true;
}

bool CommandeTranspositionPortee(DocumentPartition* doc, PorteeHandle staff) {
  if (doc == nullptr || staff == nullptr) return false;
  PartitionHandle score = (*staff)->score;
  const int16_t i = (*staff)->instrumentIndex;
  if (score == nullptr || (*score)->instruments == nullptr || i < 0 || i >= (*score)->instrumentCount) return false;
  // The dialog opens on the instrument's present transposition and returns the new total, not a
  // difference.
  int16_t t = (*score)->instruments[i].transposition, mode = 1;
  if (!DialogueTransposition(&t, &mode)) return false;
  // A tablature's frets move too: a transposition of no whole octaves asks first.
  if (GetPartStaffRecord(staff) != nullptr && t % 12 != 0 &&
      !ConfirmeMessageFenetreDevant(kMessageTranspositionTablature))
    return false;
  EngineRememberUndoStep(doc, 0xFFFFFFFFu, kTranspEtape, 1);
  ChangeTranspositionPortee(score, staff, t, mode);
  EngineActiveDocument(doc, staff);
  return true;
}
