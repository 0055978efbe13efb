/*
 * Runs the chord dialog as a loop in which the controls and one chord value are kept in step both
 * ways. A symbol typed in the name item is parsed into the chord and shown on the buttons; a
 * button pressed is read back into the chord, from which the symbol is rebuilt.
 * DefAccordVersDialogue and DialogueVersDefAccord are the two directions and must stay exact
 * inverses. The inversion has no readable control, so it lives in gDialogueAccordNom, which must
 * be set before item 69 is drawn. The caller's chord is edited while the dialog runs and put back
 * unless OK ends it.
 */
#include "engine/dialogs/tools/DialogueAccord.h"

#include <cstdio>
#include <cstring>

#include "engine/chords/Chords.h"
#include "engine/playback/Playback.h"
#include "engine/utils/EngineUtils.h"
#include "engine/chords/NomsAccords.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/score/Armure.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/Document.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/events/IxelEvents.h"

namespace {

// The interval groups take four consecutive items from their first one (13 to 16, 17 to 20, 21 to
// 24, 25 to 28), so code reaches a button as first + k; renumbering must keep the runs unbroken.
enum : int16_t {
  kItemOK = 1,
  kItemAnnuler = 2,
  kItemDo = 3,
  kItemSi = 9,
  kItemSansAlteration = 10,
  kItemBemol = 12,
  kItemTierce = 13,
  kItemQuinte = 17,
  kItemSeptieme = 21,
  kItemNeuvieme = 25,
  kItemLitteral = 29,
  kItemNom = 30,
  kItemMessage = 31,
  kItemOctave = 33,
  kItemEtiquetteOctave = 34,
  kItemEcoute = 35,
  kItemEtiquetteDo = 36,
  kItemEtiquetteRenversement = 68,
  kItemRenversement = 69,
  kItemNomConstruit = 70,
};
constexpr int16_t kMessageAccordComplet = 111, kListeRenversements = 1027, kListeLettres = 1021;

// Item values of each interval group, first item first.
constexpr int16_t kValeursTierce[4] = {2, -1, 0, 1};
constexpr int16_t kValeursQuinte[4] = {2, -1, 0, 1};
// The seventh ends with -2 where the other groups end with 1. The last entry is also the fallback
// of MetGroupe and LitGroupe, so the order matters as well as the values.
constexpr int16_t kValeursSeptieme[4] = {2, -1, 0, -2};
constexpr int16_t kValeursNeuvieme[4] = {2, -1, 0, 1};

// Kept outside the dialog function because the drawing callback of item 69 receives just the
// dialog and the item number.
struct EtatDialogueAccordNom {
  int16_t renversement = 0;  // the inversion item 69 shows
};
EtatDialogueAccordNom gDialogueAccordNom;
void ResetDialogueAccordNom() { gDialogueAccordNom = EtatDialogueAccordNom{}; }
[[maybe_unused]] const bool kResetDialogueAccordNom = RegisterStateReset(StateLayer::kEngine, ResetDialogueAccordNom);

// Only the buttons whose state changes are set: a button set again draws its label again over
// itself.
void MetValeur(DialogPtr d, int16_t item, int32_t value) {
  if (GetValItem(d, item) != value) SetValItem(d, item, value);
}

void MetRadios(DialogPtr d, int16_t first, int16_t last, int16_t chosen) {
  for (int16_t i = first; i <= last; ++i) MetValeur(d, i, i == chosen ? 1 : 0);
}

// Turns on the button whose table entry equals the value; a value absent from the table turns on
// the fourth. For the third, 0 is entry 2, hence item 13 + 2 = 15, while 5 would give item 16.
void MetGroupe(DialogPtr d, int16_t first, const int16_t (&values)[4], int16_t value) {
  int16_t choisi = static_cast<int16_t>(first + 3);
  for (int16_t k = 0; k < 4; ++k)
    if (values[k] == value) choisi = static_cast<int16_t>(first + k);
  MetRadios(d, first, static_cast<int16_t>(first + 3), choisi);
}

// The value of the last item on; an unchecked group gives its last item's.
int16_t LitGroupe(DialogPtr d, int16_t first, const int16_t (&values)[4]) {
  int16_t v = values[3];
  for (int16_t k = 0; k < 4; ++k)
    if (GetValItem(d, static_cast<int16_t>(first + k)) > 0) v = values[k];
  return v;
}

// Inversions count from 0 and list strings from 1: inversion 2 shows string 3.
void DessineItemRenversement(DialogPtr d, int16_t item) {
  DessineItemPopup(d, item, GetChaineListe(kListeRenversements, static_cast<int16_t>(gDialogueAccordNom.renversement + 1)));
}

// Works on a copy with the literal flag cleared, so the name comes from the parts and the caller's
// flag survives.
void MontreNomConstruit(DialogPtr d, const PartieAccord& chord, const ArmureRecord* key, int32_t flags) {
  PartieAccord parties = chord;
  parties.User = 0;
  char nom[kTailleNomAccord] = {};
  NomAccord(&parties, flags, key, nom);
  SetTexteItem(d, kItemNomConstruit, nom);
}

// The name field may be filled to its last byte without a terminator; the buffer is one byte
// longer and zeroed, so the text handed to the item is terminated.
void MontreNom(DialogPtr d, const PartieAccord& chord) {
  char nom[sizeof chord.name + 1] = {};
  std::memcpy(nom, chord.name, strnlen(chord.name, sizeof chord.name));
  SetTexteItem(d, kItemNom, nom);
}

}  // namespace

void DefAccordVersDialogue(DialogPtr d, const PartieAccord* chord, bool preview, const ArmureRecord* key,
                           int32_t flags) {
  if (d == nullptr || chord == nullptr) return;
  // Roots 0 to 6 map to items 3 to 9, so root 4 turns on item 7.
  for (int16_t i = kItemDo; i <= kItemSi; ++i) MetValeur(d, i, chord->RootNote == i - kItemDo ? 1 : 0);
  // Accidental 1 gives item 11, 3 gives item 12, and any other value item 10, which is read back
  // as 2.
  const int16_t alteration = chord->Accidental == 1 ? 1 : chord->Accidental == 3 ? 2 : 0;
  MetRadios(d, kItemSansAlteration, kItemBemol, static_cast<int16_t>(kItemSansAlteration + alteration));
  MetGroupe(d, kItemTierce, kValeursTierce, chord->Third);
  MetGroupe(d, kItemQuinte, kValeursQuinte, chord->Fifth);
  MetGroupe(d, kItemSeptieme, kValeursSeptieme, chord->Seventh);
  MetGroupe(d, kItemNeuvieme, kValeursNeuvieme, chord->Ninth);
  MetValeur(d, kItemLitteral, chord->User != 0 ? 1 : 0);
  SetValTexteItem(d, kItemOctave, chord->Octave - 1);
  if (preview) MontreNomConstruit(d, *chord, key, flags);
}

// Must run while the dialog is open. With no root button on, the chord's previous root is kept.
void DialogueVersDefAccord(DialogPtr d, PartieAccord* chord) {
  if (d == nullptr || chord == nullptr) return;
  for (int16_t i = kItemDo; i <= kItemSi; ++i)
    if (GetValItem(d, i) > 0) chord->RootNote = static_cast<uint8_t>(i - kItemDo);
  chord->Accidental = GetValItem(d, kItemSansAlteration + 1) > 0 ? 1 : GetValItem(d, kItemBemol) > 0 ? 3 : 2;
  chord->Third = LitGroupe(d, kItemTierce, kValeursTierce);
  chord->Fifth = LitGroupe(d, kItemQuinte, kValeursQuinte);
  chord->Seventh = LitGroupe(d, kItemSeptieme, kValeursSeptieme);
  chord->Ninth = LitGroupe(d, kItemNeuvieme, kValeursNeuvieme);
  chord->User = GetValItem(d, kItemLitteral) > 0 ? 1 : 0;
  char nom[256] = {};
  GetTexteItem(d, kItemNom, nom, sizeof nom);
  std::memset(chord->name, 0, sizeof chord->name);
  // At most size - 1 bytes go into the zeroed field, so a long symbol is cut and the stored name
  // keeps its terminator.
  std::memcpy(chord->name, nom, strnlen(nom, sizeof chord->name - 1));
  chord->Octave = static_cast<int16_t>(GetValTexteItem(d, kItemOctave) + 1);
}

bool DialogueAccord(DocumentPartition* doc, PartieAccord* chord, bool shortForm, const ArmureRecord* key,
                    int32_t flags) {
  if (chord == nullptr) return false;
  // Taken before the full form sets the literal flag, so Cancel undoes that too.
  const PartieAccord sauve = *chord;
  DialogPtr d = OuvreDialog(kDialogueAccord);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, kItemAnnuler);
  if (ReglagesGeneraux().NoteAmericaine != 0)
    for (int16_t i = 0; i < 7; ++i)
      SetTexteItem(d, static_cast<int16_t>(kItemEtiquetteDo + i), GetChaineListe(kListeLettres, static_cast<int16_t>(i + 1)));
  if (shortForm) {
    MontreItems(d, 0, kItemOctave, kItemEtiquetteOctave, kItemEtiquetteRenversement, kItemRenversement, kItemMessage, -1);
  } else {
    SetTexteItem(d, kItemMessage, GetChaineMessage(kMessageAccordComplet));
    chord->User = 1;
  }
  if (doc == nullptr) MontreItem(d, kItemEcoute, false);
  // Set before the drawing routine is installed, so that item 69 first shows the chord's own
  // inversion.
  gDialogueAccordNom.renversement = chord->Inversion;
  DefAfficheItem(d, kItemRenversement, DessineItemRenversement);
  MontreNom(d, *chord);
  DefAccordVersDialogue(d, chord, true, key, flags);
  SelectTexteItem(d, kItemNom);
  // The item handled last: pressing the same radio button twice in a row would change nothing, so
  // the second press is skipped. Typing a name also updates it, which lets the button pressed
  // before the typing act again.
  int16_t precedent = 0, item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item == kItemOK || item == kItemAnnuler || item <= 0) break;
    if (item == kItemLitteral) InverseValItem(d, kItemLitteral);
    if (item == kItemNom) {
      // In the short form with the literal box on, the text is free and is not parsed, so the
      // parts stay as they are.
      if (!(shortForm && GetValItem(d, kItemLitteral) > 0)) {
        DialogueVersDefAccord(d, chord);
        // The parser fills the whole chord, so the octave and inversion are saved first. The
        // octave is put back after a successful parse; the inversion too, unless the full form
        // read a nonzero one from the symbol, which then becomes the one shown.
        const int16_t octave = chord->Octave, renversement = chord->Inversion;
        char texte[256] = {};
        GetTexteItem(d, kItemNom, texte, sizeof texte);
        ArmureRecord cle{};
        if (key == nullptr) InitArmureDefaut(&cle);
        if (ParseNomAccord(texte, key != nullptr ? key : &cle, static_cast<int16_t>(flags), chord) == 1) {
          chord->Octave = octave;
          if (shortForm || chord->Inversion == 0) chord->Inversion = renversement;
          else gDialogueAccordNom.renversement = chord->Inversion;
          InvalItem(d, kItemRenversement);
        }
        // Refreshes the buttons and item 70 but not item 30, so the text being typed is not
        // rewritten under the user.
        DefAccordVersDialogue(d, chord, true, key, flags);
      }
      precedent = item;
      continue;
    }
    if (item == precedent && item != kItemRenversement && item != kItemEcoute && item != kItemLitteral) continue;
    precedent = item;
    if (item >= kItemDo && item <= kItemNeuvieme + 3) {
      const int16_t groupes[][2] = {{kItemDo, kItemSi}, {kItemSansAlteration, kItemBemol}, {kItemTierce, kItemTierce + 3},
                                    {kItemQuinte, kItemQuinte + 3}, {kItemSeptieme, kItemSeptieme + 3},
                                    {kItemNeuvieme, kItemNeuvieme + 3}};
      for (const auto& g : groupes)
        if (item >= g[0] && item <= g[1]) MetRadios(d, g[0], g[1], item);
    }
    if (item == kItemEcoute) {
      // A click already released leaves its mouse-up behind.
      FlushEvents(1u << mouseUp, 0);
      DialogueVersDefAccord(d, chord);
      // DialogueVersDefAccord does not read the inversion, so it is added here before the chord is
      // played. Without a playable staff, instrument 0 is used.
      chord->Inversion = gDialogueAccordNom.renversement;
      if (doc != nullptr && doc->currentScore != nullptr) {
        PorteeHandle jouable = GetPremierePorteeJouable(doc->currentScore);
        EcouteAccordNom(doc->currentScore, jouable != nullptr ? (*jouable)->instrumentIndex : 0, chord);
      }
      continue;
    }
    if (item == kItemRenversement) {
      FlushEvents(1u << mouseUp, 0);
      // The choice counts from 1, so choice 3 stores inversion 2; 0 or less leaves the inversion
      // unchanged.
      const int16_t choix = PopupListeChainesPremieres(kListeRenversements, 0, 9);
      if (choix > 0) {
        gDialogueAccordNom.renversement = static_cast<int16_t>(choix - 1);
        chord->Inversion = gDialogueAccordNom.renversement;
        InvalItem(d, kItemRenversement);
      }
    }
    // A literal symbol in the short form must survive button presses, so the rebuilding below is
    // skipped. The full form rebuilds the name even with the box on.
    if (shortForm && GetValItem(d, kItemLitteral) > 0) continue;
    DialogueVersDefAccord(d, chord);
    char nom[kTailleNomAccord] = {};
    // The literal flag is cleared in the copy only, so the symbol follows the parts while the
    // chord keeps the state of the box.
    PartieAccord parties = *chord;
    parties.User = 0;
    NomAccord(&parties, flags, key, nom);
    SetTexteItem(d, kItemNom, nom);
    std::memset(chord->name, 0, sizeof chord->name);
    std::memcpy(chord->name, nom, strnlen(nom, sizeof chord->name - 1));
    DefAccordVersDialogue(d, chord, true, key, flags);
  }
  if (item == kItemOK) {
    // Reads the controls once more before the dialog closes, since repeated edits of the octave
    // are skipped by the loop and the last press may not have been read.
    DialogueVersDefAccord(d, chord);
    if (!shortForm) chord->Inversion = gDialogueAccordNom.renversement;
  }
  FermeDialog(d);
  if (item != kItemOK) {
    *chord = sauve;
    return false;
  }
  return true;
}
