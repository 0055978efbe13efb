/*
 * Adds tracks to a piano-roll group and runs the dialog for the group's display settings. A new
 * track goes behind the last one, gets its own instrument slot and takes its name from the
 * instrument chosen, or is removed again on cancel. The settings dialog works on the group's head
 * staff: Init fills the items from it, Lit writes them back, and OK copies the result to the rest
 * of the group. The four colours have no control value to sit in, so they live in gReglages
 * between those two calls.
 */
#include "engine/editing/PistesPianoRoll.h"

#include <cstdio>
#include <cstring>

#include "engine/editing/ChoixCouleurs.h"
#include "engine/editing/EditionGroupes.h"
#include "engine/instruments/Instruments.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/Potards.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsPianoRoll.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/score/Groupes.h"
#include "engine/score/PorteeList.h"
#include "engine/stafftypes/AmbitusPianoRoll.h"
#include "engine/stafftypes/CouleursPistes.h"
#include "engine/stafftypes/PianoRollPortee.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/ReglagesFichierPortee.h"
#include "engine/stream/EnregistrementsCommuns.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/strings/StringUtilities.h"

namespace {

// The code counts on two unbroken runs: items 5 to 7 are backgrounds 0 to 2, and items 9 to 14 are
// the six check boxes in the order of the drapeaux arrays. Renumbering an item means checking
// both.
enum : int16_t {
  kItemOK = 1,
  kItemAnnuler = 2,
  kItemDefauts = 3,
  kItemAppliqueDirect = 4,
  kItemFond0 = 5,
  kItemFond2 = 7,
  kItemAffichePalette = 9,
  kItemAutoCouleurs = 14,
  kItemFondBlanc = 15,
  kItemFondNoir = 16,
  kItemLignesRangees = 17,
  kItemGrille = 20,
};
// The five line-width knobs in the order of rollLineWidths.
constexpr int16_t kItemsLargeurs[5] = {18, 19, 21, 22, 23};

// Shared by the fill, draw, click and read-back steps of the dialog. The colours are valid only
// after InitDialogueReglagesPianoRoll has loaded them.
struct EtatReglagesPianoRoll {
  bool appliqueDirect = false;  // kept between dialogs
  // The four colour settings while the dialog is open: white rows, black rows, row lines, grid.
  CouleurOptionPortee couleurs[4]{};
};
EtatReglagesPianoRoll gReglages;
void ResetEtatReglages() { gReglages = EtatReglagesPianoRoll{}; }
// Registered during static initialisation, so that an engine state reset also returns the dialog
// state to its defaults.
[[maybe_unused]] const bool kEtatReglagesReset = RegisterStateReset(StateLayer::kEngine, ResetEtatReglages);

// Gives the place in gReglages.couleurs, and the same k for ChampCouleur. The items are not
// consecutive, as 18 and 19 are width knobs, so a subtraction would not do.
int32_t IndexCouleur(int16_t item) {
  switch (item) {
    case kItemFondBlanc: return 0;
    case kItemFondNoir: return 1;
    case kItemLignesRangees: return 2;
    case kItemGrille: return 3;
    default: return -1;
  }
}

// k must be 0 to 3; it is not checked. The pointer leads into r itself, so writing through it
// changes the staff's settings.
CouleurOptionPortee* ChampCouleur(ReglagesPianoRoll& r, int32_t k) {
  CouleurOptionPortee* champs[4] = {&r.rollFillWhite, &r.rollFillBlack, &r.rollRowLineColour, &r.rollGridColour};
  return champs[k];
}

// Walks from the head so that tracks before the staff are compared as well as those after it. The
// staff itself is skipped, or its present name would count as taken.
bool DansGroupe(PorteeHandle staff, const char* nom) {
  for (PorteeHandle s = GetTeteGroupePortee(staff); s != nullptr; s = GetPorteeSuivanteGroupe(s)) {
    if (s == staff) continue;
    const size_t a = std::strlen((*s)->name), b = std::strlen(nom);
    if (TextCompareNoCase((*s)->name, nom, static_cast<uint16_t>(a), static_cast<uint16_t>(b)) == 0) return true;
  }
  return false;
}

void RedessineVues(PorteeHandle staff) { RappelsRoll().redessineDocument(staff); }

}  // namespace

void NommePiste(PorteeHandle staff, const char* nom) {
  if (staff == nullptr || nom == nullptr || nom[0] == 0) return;
  char essai[256];
  StrCopyN(essai, nom, sizeof essai);
  // With "Piano" and "piano-2" in the group, a new "Piano" becomes "Piano-3". The number is added
  // to nom, not to the last attempt, so suffixes do not pile up; the count stops at 9999.
  for (int32_t k = 2; DansGroupe(staff, essai) && k < 10000; ++k) std::snprintf(essai, sizeof essai, "%s-%d", nom, k);
  StrCopyN((*staff)->name, essai, sizeof((*staff)->name));
}

PorteeHandle AjoutePistePianoRoll(DocumentPartition* doc, PorteeHandle staff) {
  if (doc == nullptr || staff == nullptr || (*staff)->score == nullptr) return nullptr;
  PartitionHandle score = (*staff)->score;
  // Added behind the group's last staff, so the new track does not split the group.
  PorteeHandle dernier = GetFinGroupePortee(staff);
  PorteeHandle piste = AjoutePorteeAuGroupe(doc, dernier != nullptr ? dernier : staff, true);
  if (piste == nullptr) return nullptr;
  AttribueCouleurPiste(piste);
  // A slot of its own appended; the one-slot allocation would drop the other tracks' instruments.
  const InstrumentRecord* source = (*piste)->instrument;
  // The source number is read before the call, because creating a slot may move the array that
  // source points into. With a negative result the track keeps the instrument it came with.
  const int16_t slot = CreeInstrumentNumero(score, source != nullptr ? source->numero : 0, "", 0);
  if (slot >= 0) {
    (*piste)->instrumentIndex = slot;
    // The slots moved: every staff points into the new array.
    for (int16_t i = 0; i < (*score)->staffCount; ++i) {
      PorteeRecord* p = *(*score)->staves[i];
      if (p->instrumentIndex >= 0 && p->instrumentIndex < (*score)->instrumentCount)
        p->instrument = &(*score)->instruments[p->instrumentIndex];
    }
  }
  if (!InstrumentDialog(doc, piste, 0, 0, nullptr)) {
    // Cancelling takes the track out again and gives the staff the user started from its active
    // role back.
    SupprimePortee(score, (*piste)->index, 0);
    (*staff)->groupRole = RoleGroupeActif;
    return nullptr;
  }
  // Fetched again, since the dialog may have changed the track's instrument.
  const InstrumentRecord* inst = (*piste)->instrument;
  if (inst != nullptr) NommePiste(piste, inst->nom);
  ActiveSeulePorteeGroupe(piste);
  // The head's roll settings are spread over the group so that the new track is displayed like the
  // others.
  CopieReglagesPianoRollGroupe(GetTeteGroupePortee(piste));
  LiberePortGroupe(piste);
  return piste;
}

PorteeHandle AjoutePorteeAuGroupe11(DocumentPartition* doc, PorteeHandle staff) {
  return AjoutePistePianoRoll(doc, staff);
}

void DessineItemCouleurReglages(DialogPtr dialog, int16_t item) {
  const int32_t k = IndexCouleur(item);
  if (dialog == nullptr || k < 0) return;
  Rect r;
  GetItemRect(dialog, item, &r);
  // The drawing goes to the dialog's port; the caller's port is put back at the end, on both
  // branches.
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(&dialog->window.port);
  const CouleurOptionPortee& c = gReglages.couleurs[k];
  if (c.enabled) {
    DessineCaseChoix(dialog, item, &c.color);
  } else {
    DessineFondBouton(&r, false);
    const char* texte = GetChaineMessage(257);
    ForeColor(kBlackColor);
    MoveTo(static_cast<int16_t>(r.left + 4), static_cast<int16_t>(r.bottom - 5));
    IxelDrawText(texte, 0, static_cast<int16_t>(std::strlen(texte)));
  }
  SetPort(avant);
}

void InitDialogueReglagesPianoRoll(DialogPtr dialog, PorteeHandle staff) {
  if (dialog == nullptr || staff == nullptr) return;
  ReglagesPianoRoll& r = (*staff)->pianoRoll;
  // A stored background outside 0 to 2 falls back to 0, so one radio button is always selected.
  const int32_t fond = r.rollBackground >= 0 && r.rollBackground <= 2 ? r.rollBackground : 0;
  SetRadioGroupe(dialog, kItemFond0, kItemFond2, static_cast<int16_t>(kItemFond0 + fond));
  const uint8_t drapeaux[6] = {r.rollShowPalette, r.rollStillWhilePlaying, r.rollPlainWhilePlaying,
                               r.rollShowKeyboard, r.rollFollowLeft,       r.rollAutoColours};
  for (int16_t i = 0; i < 6; ++i) SetValItem(dialog, static_cast<int16_t>(kItemAffichePalette + i), drapeaux[i] != 0);
  for (int32_t k = 0; k < 4; ++k) gReglages.couleurs[k] = *ChampCouleur(r, k);
  for (int16_t item : {kItemFondBlanc, kItemFondNoir, kItemLignesRangees, kItemGrille})
    DefAfficheItem(dialog, item, DessineItemCouleurReglages);
  for (int32_t k = 0; k < 5; ++k) {
    // The knob takes whole numbers from 0 to 16: 2.5 opens at 2, -1 at 0 and 20 at 16.
    const float v = r.rollLineWidths[k];
    CreePotardItemBornes(dialog, kItemsLargeurs[k], static_cast<int32_t>(v < 0 ? 0 : v > 16 ? 16 : v), 0, 16);
  }
}

void LitDialogueReglagesPianoRoll(DialogPtr dialog, PorteeHandle staff) {
  if (dialog == nullptr || staff == nullptr) return;
  ReglagesPianoRoll& r = (*staff)->pianoRoll;
  // The inverse of the fill step: radio item 6 gives background 1.
  r.rollBackground = GetRadioGroupe(dialog, kItemFond0, kItemFond2) - kItemFond0;
  uint8_t* drapeaux[6] = {&r.rollShowPalette, &r.rollStillWhilePlaying, &r.rollPlainWhilePlaying,
                          &r.rollShowKeyboard, &r.rollFollowLeft,       &r.rollAutoColours};
  for (int16_t i = 0; i < 6; ++i)
    *drapeaux[i] = GetValItem(dialog, static_cast<int16_t>(kItemAffichePalette + i)) > 0 ? 1 : 0;
  for (int32_t k = 0; k < 4; ++k) *ChampCouleur(r, k) = gReglages.couleurs[k];
  for (int32_t k = 0; k < 5; ++k) r.rollLineWidths[k] = static_cast<float>(GetShortPotardItem(dialog, kItemsLargeurs[k]));
}

bool DialogueReglagesPianoRoll(PorteeHandle staff) {
  PorteeHandle tete = GetTeteGroupePortee(staff);
  if (tete == nullptr || *tete == nullptr) return false;
  ReglagesPianoRoll sauve{};
  // Needed for cancelling, because both the defaults button and direct applying write to the head
  // while the dialog is open.
  CopieReglagesAffichagePianoRoll((*tete)->pianoRoll, sauve);
  DialogPtr d = OuvreDialog(1191);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, kItemAnnuler);
  InitDialogueReglagesPianoRoll(d, tete);
  SetValItem(d, kItemAppliqueDirect, gReglages.appliqueDirect);
  int16_t item = 0;
  do {
    item = DialogueModal(d);
    switch (item) {
      case kItemDefauts:
        // The defaults go into the staff first, since the fill step reads from there; the items
        // then have to be redrawn to show them.
        ReglagesAffichagePianoRoll(tete);
        InitDialogueReglagesPianoRoll(d, tete);
        for (int16_t i = 3; i <= 23; ++i) DessineItemDialogue(d, i);
        break;
      case kItemAppliqueDirect:
        gReglages.appliqueDirect = InverseValItem(d, item) != 0;
        break;
      case 5: case 6: case 7:
        SetRadioGroupe(d, kItemFond0, kItemFond2, item);
        break;
      case 9: case 10: case 11: case 12: case 13: case 14:
        InverseValItem(d, item);
        break;
      case kItemFondBlanc: case kItemFondNoir: case kItemLignesRangees: case kItemGrille: {
        CouleurOptionPortee& c = gReglages.couleurs[IndexCouleur(item)];
        // The colour picker works on a copy, which is then written to the shared state and not to
        // the staff, so the choice waits for the next read-back.
        OptionCouleur o{c.enabled, c.color};
        ChoisitCouleurSouris(GetChaineMessage(257), &o);
        c = CouleurOptionPortee{o.enabled, o.color};
        DessineItemDialogue(d, item);
        break;
      }
      default:
        break;
    }
    // Tested after the switch, so ticking the direct option applies at once what was chosen before
    // it. Only the head is changed here; the other tracks wait for OK.
    if (item != kItemOK && item != kItemAnnuler && item > 0 && gReglages.appliqueDirect) {
      LitDialogueReglagesPianoRoll(d, tete);
      RedessineVues(tete);
    }
  } while (item != kItemOK && item != kItemAnnuler && item > 0);

  // An item of 0 or less also ends the loop and is treated like cancelling.
  const bool ok = item == kItemOK;
  if (ok) {
    PartitionHandle score = (*tete)->score;
    EngineActiveDocument(score != nullptr ? (*score)->document : nullptr, tete);
    EngineRememberUndoStepForPart(tete, 207);
    LitDialogueReglagesPianoRoll(d, tete);
    CopieReglagesPianoRollGroupe(tete);
    LiberePortGroupe(tete);
  } else {
    CopieReglagesAffichagePianoRoll(sauve, (*tete)->pianoRoll);
    RedessineVues(tete);
  }
  FermeDialog(d);
  return ok;
}
