/*
 * Runs a modal dialog on the display settings of a tablature staff, which are split between the
 * staff (name, title, ghost rests) and its TablatureRecord (flags, styles, line colour, offsets).
 * Text styles, line colour and alignment are edited in gTab, where the draw callbacks find them,
 * while the check boxes, radio buttons and dials keep their own values until OK. OK then rebuilds
 * the record's flag byte from the controls. Instrument and measure-number settings are handed to
 * their own dialogs with the staff.
 */
#include "engine/editing/Editing.h"

#include <cstring>

#include "engine/dialogs/editing/ChampsNomPortee.h"
#include "engine/instruments/Instruments.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ChampsTexteStyle.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/Potards.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/editing/DialoguesPortee.h"
#include "engine/editing/NumerosMesures.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Tablature.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Portee.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

// Items 5 to 7 and 16 to 19 are radio groups addressed by their first and last number, so each run
// must stay consecutive.
enum : int16_t {
  kItemOK = 1,
  kItemAnnuler = 2,
  kItemTitre = 3,
  kItemAlignement = 4,
  kItemImpression0 = 5,
  kItemImpression2 = 7,
  kItemCadre1 = 8,
  kItemEchantillon = 9,   // 9/10, 11/12 and 13/14: sample and its style button
  kItemCouleurLignes = 15,
  kItemSansDurees = 16,
  kItemDurees = 17,
  kItemHampesAlignees = 18,
  kItemHampesBas = 19,
  kItemSilences = 20,
  kItemInstrument = 21,
  kItemNumerotation = 22,
  kItemOrnements = 23,
  kItemEffaceFond = 24,
  kItemCapo = 25,
  kItemLiaisons = 26,
  kItemLigatures = 27,
  kItemDecalageSymboles = 28,
  kItemHampesCentrees = 29,
  kItemDecalageHampes = 30,
  kItemCadre2 = 31,
  kItemSilencesFantomes = 32,
};

// Bits 0x01, 0x04 and 0x08 encode the four duration choices together; bit 0x02 lies outside the
// mask, so RadioDurees ignores it.
constexpr uint8_t kMasqueDurees = 0x0D;

// What the open dialog holds outside its controls.
struct EtatTablature {
  // Needed by DessineSilencesFantomes, whose arguments carry no staff.
  PorteeHandle staff = nullptr;
  StyleTexte styles[3]{};
  int16_t couleur = 0;      // palette index of the line colour
  int16_t alignement = 0;   // TitleAlignment
};
EtatTablature gTab;
// The staff is its document's: only forgotten.
void ResetEtatTablature() { gTab = EtatTablature{}; }
[[maybe_unused]] const bool kEtatTablatureReset = RegisterStateReset(StateLayer::kEngine, ResetEtatTablature);

// Items 9 and 11 show digits, and item 13 letters; the same text is passed on when the style is
// edited, so both places agree.
const char* TexteEchantillon(int16_t item) { return item == 13 ? "TAB CDEFG S/A" : "0123456789"; }

void DessineCouleurLignes(DialogPtr d, int16_t item) {
  RGBColor c;
  GetPaletteColor(gTab.couleur, &c);
  DessineCaseChoix(d, item, &c);
}

// Entry 1 stands for alignment -1, so the current value is shifted by 2 here and back again after
// a choice.
void DessineAlignement(DialogPtr d, int16_t item) { DessinePopupListe(d, item, 1041, gTab.alignement + 2); }

void DessineSilencesFantomes(DialogPtr d, int16_t item) {
  if (gTab.staff == nullptr) return;
  // The stored mode counts from 0 and the pop-up's entries from 1.
  DessinePopupListe(d, item, 1145, (*gTab.staff)->fichier.GhostRestsDisplayMode + 1);
}

// Just the three exact patterns select a duration button. Any other mix falls to the first one:
// flags 0x35 masked give 0x05, the aligned stems, while 0x09 gives kItemSansDurees and is saved as
// no duration bits.
int16_t RadioDurees(uint8_t flags) {
  switch (flags & kMasqueDurees) {
    case 0x01: return kItemDurees;
    case 0x05: return kItemHampesAlignees;
    case 0x0D: return kItemHampesBas;
    default: return kItemSansDurees;
  }
}

// The inverse of RadioDurees for the patterns it knows; both tables must change together, or a
// setting would come back as another button.
uint8_t BitsRadioDurees(int16_t radio) {
  switch (radio) {
    case kItemDurees: return 0x01;
    case kItemHampesAlignees: return 0x05;
    case kItemHampesBas: return 0x0D;
    default: return 0;
  }
}

// Beams, centred stems and the stem offset can be used just while a duration display is chosen.
// Their values are kept when disabled, and OK still saves them.
void ActiveSelonDurees(DialogPtr d) {
  const uint8_t actif = GetValItem(d, kItemSansDurees) == 0 ? 1 : 0;
  for (int16_t i : {kItemLigatures, kItemHampesCentrees, kItemDecalageHampes}) ActiveItem(d, i, actif);
}

}  // namespace

// Accepts the sample items 9, 11 and 13 and ignores the rest. The style index is (item - 9) / 2,
// so item 11 draws styles[1]; gTab must have been filled by DialogueTablature first.
void DessineEchantillonStyle(DialogPtr dialog, int16_t item) {
  if (dialog == nullptr || item < 9 || item > 13 || (item & 1) == 0) return;
  DessineEchantillonStyleItem(dialog, item, gTab.styles[(item - 9) / 2], TexteEchantillon(item));
}

bool DialogueTablature(PorteeHandle staff, TablatureRecord** record) {
  if (staff == nullptr || record == nullptr || *record == nullptr) return false;
  DialogPtr d = OuvreDialog(1015);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, kItemAnnuler);
  AjouteTexteAuTitre(d, GetNomPortee(staff));
  // Kept so that the state of an enclosing run can be put back on closing; it is taken after the
  // early returns, which therefore have nothing to restore.
  const EtatTablature avant = gTab;
  gTab = EtatTablature{};
  gTab.staff = staff;
  const TablatureRecord& rec = **record;
  for (int i = 0; i < 3; ++i) gTab.styles[i] = rec.styles[i];
  // The record holds an RGB colour but the palette pop-up works on an index, so the colour is
  // converted here and turned back on OK. What gets stored is thus the palette's colour for that
  // index.
  gTab.couleur = RGBToIndex(&rec.affichage.lineColor.color);
  // The signed cast recovers -1 from a stored 255.
  gTab.alignement = static_cast<int8_t>((*staff)->fichier.TitleAlignment);

  CreeChampNomPortee(d, kItemTitre, (*staff)->name, &(*staff)->fichier.titleStyle);
  ActiveTexteStyleItem(d, kItemTitre);
  DefAfficheItem(d, kItemAlignement, DessineAlignement);
  DefAfficheItem(d, kItemSilencesFantomes, DessineSilencesFantomes);
  DefAfficheItem(d, kItemCouleurLignes, DessineCouleurLignes);
  DefAfficheItem(d, kItemCadre1, ProcItemLigne);
  DefAfficheItem(d, kItemCadre2, ProcItemLigne);
  for (int16_t i : {int16_t(9), int16_t(11), int16_t(13)}) DefAfficheItem(d, i, DessineEchantillonStyle);
  const int16_t mode = (*staff)->fichier.TitlePrintMode;
  // Modes 0 to 2 map to items 5 to 7; a value outside that range shows as mode 0.
  SetRadioGroupe(d, kItemImpression0, kItemImpression2,
                 static_cast<int16_t>(kItemImpression0 + (mode >= 0 && mode <= 2 ? mode : 0)));
  SetRadioGroupe(d, kItemSansDurees, kItemHampesBas, RadioDurees(rec.flags));
  SetValItem(d, kItemSilences, (rec.flags & 0x10) != 0);
  SetValItem(d, kItemLigatures, (rec.flags & 0x20) != 0);
  SetValItem(d, kItemCapo, rec.affichage.capo != 0);
  SetValItem(d, kItemOrnements, rec.affichage.ornaments != 0);
  SetValItem(d, kItemLiaisons, rec.affichage.slurs != 0);
  SetValItem(d, kItemEffaceFond, rec.affichage.eraseBackground != 0);
  SetValItem(d, kItemHampesCentrees, rec.stemCentred != 0);
  CreePotardItemBornes(d, kItemDecalageSymboles, rec.affichage.symbolOffset, -128, 127);
  CreePotardItemBornes(d, kItemDecalageHampes, rec.stemOffset, -128, 127);

  int16_t item = 0;
  do {
    // Called before each wait, so the dependent items are right at the first display and after a
    // click on a duration button.
    ActiveSelonDurees(d);
    item = DialogueModal(d);
    switch (item) {
      case kItemAlignement: {
        const int16_t choix = PopupListeChaines(1041, static_cast<int16_t>(gTab.alignement + 2));
        if (choix > 0) gTab.alignement = static_cast<int16_t>(choix - 2);
        DessineItemDialogue(d, item);
        break;
      }
      case kItemSilencesFantomes: {
        const int16_t choix = PopupListeChaines(1145, static_cast<int16_t>((*staff)->fichier.GhostRestsDisplayMode + 1));
        if (choix > 0) (*staff)->fichier.GhostRestsDisplayMode = static_cast<uint8_t>(choix - 1);
        DessineItemDialogue(d, item);
        break;
      }
      case 5: case 6: case 7:
        SetRadioGroupe(d, kItemImpression0, kItemImpression2, item);
        break;
      case kItemSansDurees: case kItemDurees: case kItemHampesAlignees: case kItemHampesBas:
        SetRadioGroupe(d, kItemSansDurees, kItemHampesBas, item);
        break;
      case kItemSilences: case kItemOrnements: case kItemEffaceFond: case kItemCapo: case kItemLiaisons:
      case kItemLigatures: case kItemHampesCentrees:
        InverseValItem(d, item);
        break;
      case 9: case 10: case 11: case 12: case 13: case 14: {
        // Brings a style button back to its sample: item 12 gives 12 - 1 = 11, and item 11 stays
        // 11. Both then edit styles[1], and the sample is the item redrawn.
        const int16_t echantillon = static_cast<int16_t>(item - ((item - 9) & 1));
        StyleTexte& s = gTab.styles[(echantillon - 9) / 2];
        if (ImportTextFileDialog(TexteEchantillon(echantillon), &s, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, "ffffff"))
          DessineItemDialogue(d, echantillon);
        break;
      }
      case kItemCouleurLignes:
        if (PopupGrilleChoix(kGrillePalette, &gTab.couleur)) DessineItemDialogue(d, item);
        break;
      case kItemInstrument:
        DialogueInstrumentPortee(staff);
        break;
      case kItemNumerotation:
        DialogueNumerotationMesures(nullptr, staff, true);
        break;
      default:
        break;
    }
  } while (item != kItemOK && item != kItemAnnuler && item > 0);

  const bool ok = item == kItemOK;
  if (ok) {
    LitChampNomPortee(d, kItemTitre, (*staff)->name, sizeof (*staff)->name, &(*staff)->fichier.titleStyle);
    (*staff)->fichier.TitleAlignment = static_cast<uint8_t>(gTab.alignement);
    (*staff)->fichier.TitlePrintMode = static_cast<int16_t>(GetRadioGroupe(d, kItemImpression0, kItemImpression2) - kItemImpression0);
    TablatureRecord& r = **record;
    // The byte is rebuilt from zero instead of being patched, so a bit that no control sets is
    // lost unless it is kept here. The notation flag survives except on a staff of kind 11.
    uint8_t flags = (*staff)->kind == 11 ? 0 : static_cast<uint8_t>(r.flags & DrapeauTablatureNotation);
    // With the last duration button, rests and beams chosen, the bits become 0x0D | 0x10 | 0x20 =
    // 0x3D, plus the notation flag if it was kept.
    flags = static_cast<uint8_t>(flags | BitsRadioDurees(GetRadioGroupe(d, kItemSansDurees, kItemHampesBas)));
    if (GetValItem(d, kItemSilences)) flags |= 0x10;
    if (GetValItem(d, kItemLigatures)) flags |= 0x20;
    r.flags = flags;
    for (int i = 0; i < 3; ++i) r.styles[i] = gTab.styles[i];
    r.affichage.ornaments = GetValItem(d, kItemOrnements) ? 1 : 0;
    r.affichage.eraseBackground = GetValItem(d, kItemEffaceFond) ? 1 : 0;
    r.affichage.capo = GetValItem(d, kItemCapo) ? 1 : 0;
    r.affichage.slurs = GetValItem(d, kItemLiaisons) ? 1 : 0;
    RGBColor couleur;
    GetPaletteColor(gTab.couleur, &couleur);
    r.affichage.lineColor = CouleurOptionPortee{1, couleur};
    // The dials were created with bounds -128 and 127, so the cast to int8_t loses nothing within
    // them; wider bounds would need a wider field.
    r.affichage.symbolOffset = static_cast<int8_t>(GetShortPotardItem(d, kItemDecalageSymboles));
    r.stemOffset = static_cast<int8_t>(GetShortPotardItem(d, kItemDecalageHampes));
    r.stemCentred = GetValItem(d, kItemHampesCentrees) ? 1 : 0;
  }
  gTab = avant;
  FermeDialog(d);
  return ok;
}
