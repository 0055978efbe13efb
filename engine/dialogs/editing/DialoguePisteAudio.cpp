/*
 * Runs a modal dialog that edits how one audio-track staff is shown: its name and title, frame,
 * waveform, time label, three colours and the label's style. Values that the dialog's controls
 * don't hold live in gPiste, because the draw callbacks receive just the dialog and an item
 * number. They are loaded from the staff on opening, changed by the pop-ups, and written back
 * together with the control values on OK. The result can then be copied to the score's other
 * staves of kind 10.
 */
#include "engine/editing/Editing.h"

#include <cstring>

#include "engine/dialogs/editing/ChampsNomPortee.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ChampsTexteStyle.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/editing/DialoguesPortee.h"
#include "engine/editing/NumerosMesures.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/PorteeQueries.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Partition.h"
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

// Items 5 to 7 form one radio group in the order of TitlePrintMode 0 to 2, so these three numbers
// must stay consecutive.
enum : int16_t {
  kItemOK = 1,
  kItemAnnuler = 2,
  kItemNom = 3,
  kItemAlignement = 4,
  kItemAffichage0 = 5,
  kItemAffichage2 = 7,
  kItemCadre = 8,
  kItemNumerotation = 9,
  kItemEncadre = 10,
  kItemCouleurFond = 11,
  kItemCouleurCadre = 12,
  kItemForme = 13,
  kItemCouleurForme = 14,
  kItemTemps = 15,
  kItemStyleTemps = 16,
  kItemToutes = 17,
};

constexpr int16_t kDialogue = 1125;
constexpr const char* kEchantillonTemps = "00:00:00";

// What the open dialog holds outside its controls.
struct EtatPisteAudio {
  int16_t alignement = 0;
  int16_t couleurs[3]{};  // fill, frame, waveform
  StyleTexte style{};
};
EtatPisteAudio gPiste;
void ResetEtatPisteAudio() { gPiste = EtatPisteAudio{}; }
// The bool exists so that the registration runs during static initialisation.
[[maybe_unused]] const bool kEtatPisteAudioReset = RegisterStateReset(StateLayer::kEngine, ResetEtatPisteAudio);

// Returns a reference, so that PopupGrilleChoix can write the chosen index straight into gPiste.
// An item other than the fill or frame one lands on entry 2, the waveform.
int16_t& Couleur(int16_t item) {
  return gPiste.couleurs[item == kItemCouleurFond ? 0 : item == kItemCouleurCadre ? 1 : 2];
}

// Pop-up entries count from 1 while the alignment starts at -1, hence the shift by 2: -1 is entry
// 1, 0 is entry 2 and 1 is entry 3.
void DessineAlignement(DialogPtr d, int16_t item) { DessinePopupListe(d, item, 1041, gPiste.alignement + 2); }

void DessineCouleur(DialogPtr d, int16_t item) {
  RGBColor c;
  GetPaletteColor(Couleur(item), &c);
  DessineCaseChoix(d, item, &c);
}

// The time label's sample in its style.
void DessineStyleTemps(DialogPtr d, int16_t item) { DessineEchantillonStyleItem(d, item, gPiste.style, kEchantillonTemps); }

// The settings every audio-track staff of the score may share: all but the name and the list
// choice.
void CopieReglagesPartages(PorteeHandle source, PorteeHandle destination) {
  PorteeRecord* d = *destination;
  const PorteeRecord* s = *source;
  d->fichier.titleStyle = s->fichier.titleStyle;
  d->fichier.TitlePrintMode = s->fichier.TitlePrintMode;
  d->audioDisplay.frame = s->audioDisplay.frame;
  d->audioDisplay.waveform = s->audioDisplay.waveform;
  d->audioDisplay.timeLabel = s->audioDisplay.timeLabel;
  d->audioDisplay.fillColour = s->audioDisplay.fillColour;
  d->audioDisplay.frameColour = s->audioDisplay.frameColour;
  d->audioDisplay.waveformColour = s->audioDisplay.waveformColour;
  d->audioDisplay.timeLabelStyle = s->audioDisplay.timeLabelStyle;
  d->textStyles[1] = s->textStyles[1];
}

}  // namespace

bool DialogueReglagesPisteAudio(PorteeHandle staff) {
  if (staff == nullptr || *staff == nullptr) return false;
  DialogPtr d = OuvreDialog(kDialogue);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, kItemAnnuler);
  AjouteTexteAuTitre(d, GetNomPortee(staff));
  // The previous state is put back on closing, so a second run of this dialog inside a first one
  // would leave the outer one's values intact.
  const EtatPisteAudio avant = gPiste;
  gPiste = EtatPisteAudio{};
  const AffichagePisteAudio& a = (*staff)->audioDisplay;
  // OK stores the alignment as uint8_t, so -1 is kept as 255; the signed cast turns it back into
  // -1 before the shift by 2.
  gPiste.alignement = static_cast<int8_t>((*staff)->fichier.TitleAlignment);
  gPiste.couleurs[0] = a.fillColour;
  gPiste.couleurs[1] = a.frameColour;
  gPiste.couleurs[2] = a.waveformColour;
  gPiste.style = a.timeLabelStyle;

  CreeChampNomPortee(d, kItemNom, (*staff)->name, &(*staff)->fichier.titleStyle);
  ActiveTexteStyleItem(d, kItemNom);
  DefAfficheItem(d, kItemAlignement, DessineAlignement);
  DefAfficheItem(d, kItemCadre, ProcItemLigne);
  for (int16_t i : {kItemCouleurFond, kItemCouleurCadre, kItemCouleurForme}) DefAfficheItem(d, i, DessineCouleur);
  DefAfficheItem(d, kItemStyleTemps, DessineStyleTemps);
  const int16_t mode = (*staff)->fichier.TitlePrintMode;
  // A mode outside 0 to 2 selects the first button: mode 2 gives item 7, while mode 5 gives item
  // 5, and OK then stores 0 unless another button was chosen.
  SetRadioGroupe(d, kItemAffichage0, kItemAffichage2,
                 static_cast<int16_t>(kItemAffichage0 + (mode >= 0 && mode <= 2 ? mode : 0)));
  SetValItem(d, kItemEncadre, a.frame != 0);
  SetValItem(d, kItemForme, a.waveform != 0);
  SetValItem(d, kItemTemps, a.timeLabel != 0);
  // Off at each opening: the choice belongs to this run of the dialog and is not read from the
  // staff.
  SetValItem(d, kItemToutes, false);

  int16_t item = 0;
  do {
    item = DialogueModal(d);
    switch (item) {
      case kItemAlignement: {
        const int16_t choix = PopupListeChaines(1041, static_cast<int16_t>(gPiste.alignement + 2));
        // A result of 0 or less keeps the alignment; entry 3 becomes 3 - 2 = 1.
        if (choix > 0) gPiste.alignement = static_cast<int16_t>(choix - 2);
        DessineItemDialogue(d, item);
        break;
      }
      case 5: case 6: case 7:
        SetRadioGroupe(d, kItemAffichage0, kItemAffichage2, item);
        break;
      case kItemNumerotation:
        DialogueNumerotationMesures(nullptr, staff, true);
        break;
      case kItemCouleurFond: case kItemCouleurCadre: case kItemCouleurForme:
        if (PopupGrilleChoix(kGrillePalette, &Couleur(item))) DessineItemDialogue(d, item);
        break;
      case kItemStyleTemps:
        if (ImportTextFileDialog("", &gPiste.style, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, "ffffff"))
          DessineItemDialogue(d, item);
        break;
      case kItemEncadre: case kItemForme: case kItemTemps: case kItemToutes:
        InverseValItem(d, item);
        break;
      default:
        break;
    }
  } while (item != kItemOK && item != kItemAnnuler && item > 0);

  // A result of 0 or below also ends the loop and counts as Cancel here, so the values held in
  // gPiste are dropped.
  const bool ok = item == kItemOK;
  if (ok) {
    PartitionHandle score = (*staff)->score;
    // The score or its document may be absent; the settings are still written then, without an
    // undo step.
    DocumentPartition* doc = score != nullptr && *score != nullptr ? (*score)->document : nullptr;
    // Has to precede the writes below, or the undo step would hold the new values.
    if (doc != nullptr) EngineRememberUndoStep(doc, 512, 101, 1);
    LitChampNomPortee(d, kItemNom, (*staff)->name, sizeof (*staff)->name, &(*staff)->fichier.titleStyle);
    (*staff)->fichier.TitleAlignment = static_cast<uint8_t>(gPiste.alignement);
    (*staff)->fichier.TitlePrintMode = static_cast<int16_t>(GetRadioGroupe(d, kItemAffichage0, kItemAffichage2) - kItemAffichage0);
    AffichagePisteAudio& r = (*staff)->audioDisplay;
    r.timeLabelStyle = gPiste.style;
    r.frame = GetValItem(d, kItemEncadre) ? 1 : 0;
    r.waveform = GetValItem(d, kItemForme) ? 1 : 0;
    r.timeLabel = GetValItem(d, kItemTemps) ? 1 : 0;
    r.fillColour = gPiste.couleurs[0];
    r.frameColour = gPiste.couleurs[1];
    r.waveformColour = gPiste.couleurs[2];
    // Runs last because CopieReglagesPartages reads from the staff and not from the dialog, so the
    // staff must already hold the new values. The staff itself and empty slots are skipped.
    if (GetValItem(d, kItemToutes) && score != nullptr && *score != nullptr) {
      for (int16_t i = 0; i < (*score)->staffCount; ++i) {
        PorteeHandle autre = (*score)->staves[i];
        if (autre != nullptr && autre != staff && (*autre)->kind == 10) CopieReglagesPartages(staff, autre);
      }
    }
  }
  gPiste = avant;
  FermeDialog(d);
  return ok;
}
