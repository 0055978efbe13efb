// The score's tempo dialog (1114): the base tempo on a knob, typed and named, the general volume
// in percent, and whether the tempo marks follow.
#include "engine/dialogs/instruments/DialogueInstrument.h"

#include <algorithm>
#include <cstring>

#include "engine/playback/Playback.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Rotatifs.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/playback/TableTempo.h"
#include "engine/score/Document.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/drawing/IxelPenText.h"

namespace {

enum : int16_t {
  kTempoOK = 1, kTempoAnnuler = 2, kTempoBouton = 3, kTempoValeur = 4, kTempoVolume = 5, kTempoMarques = 6,
  kTempoNom = 7,
};
constexpr int16_t kDialogueTempo = 1114, kListeNomsTempo = 1015, kAnnulTempo = 37;
constexpr uint32_t kPorteeAnnulTempo = 0x200 | 0x2000;  // the staves' tempo marks, the document's volume
// Every tempo set through AppliqueTempo is held to 10..300, and a typed number outside it is
// ignored.
constexpr int16_t kTempoPlusLent = 10, kTempoPlusVif = 300;

// The dialog open, for the knobs' actions and the name's drawing.
struct EtatTempo {
  DialogPtr dialog = nullptr;
  PartitionHandle score = nullptr;
  // True while tempo changes also scale the marks. It is read at the moment of each change, so
  // switching it leaves the marks already scaled as they are.
  bool marques = true;
};
EtatTempo gTempo;
const bool gReset = RegisterStateReset(StateLayer::kEngine, [] { gTempo = EtatTempo{}; });

DocumentPartition* Doc(PartitionHandle score) { return score != nullptr ? (*score)->document : nullptr; }

// The tempo applied: the marks scaled from the previous base tempo when they follow it, the
// change announced, the shown number and name brought up to it.
void AppliqueTempo(int32_t valeur, bool montreValeur) {
  PartitionHandle score = gTempo.score;
  if (score == nullptr) return;
  const int16_t tempo = static_cast<int16_t>(std::clamp<int32_t>(valeur, kTempoPlusLent, kTempoPlusVif));
  if (tempo != (*score)->tempo) {
    // The former tempo must be read before the field is overwritten: AjusteMarquesTempo gets it as
    // the old base while the score already holds the new one. An unchanged tempo skips this whole
    // block, so the knob's action and the dialog loop can both report one value without the marks
    // being scaled twice.
    const float ancien = static_cast<float>((*score)->tempo);
    (*score)->tempo = tempo;
    if (gTempo.marques) AjusteMarquesTempo(score, ancien);
    TempoPartitionModifie(score);
  }
  if (gTempo.dialog == nullptr) return;
  // False comes from the typed field, whose text then stays as the user entered it; the knob
  // passes true to have the number follow it.
  if (montreValeur) SetValTexteItem(gTempo.dialog, kTempoValeur, tempo);
  InvalItem(gTempo.dialog, kTempoNom);
}

// The general volume (0..127) from a percent, and back.
void AppliqueVolume(int32_t pourcent) {
  // The percent is clamped, then scaled with the fraction dropped: 50 gives 50 * 127 / 100 = 63,
  // and 100 gives 127. The value goes straight into the document while the dialog is open, so a
  // cancel has to put the old one back.
  DocumentPartition* doc = Doc(gTempo.score);
  if (doc == nullptr) return;
  doc->fichier.postTraitement.Volume = static_cast<int16_t>(std::clamp<int32_t>(pourcent, 0, 100) * 127 / 100);
}
int16_t PourcentVolume(PartitionHandle score) {
  DocumentPartition* doc = Doc(score);
  const int32_t v = doc != nullptr ? std::clamp<int32_t>(doc->fichier.postTraitement.Volume, 0, 127) : 0;
  // Adding 63, about half of 127, rounds to the nearest percent: a volume of 63 gives 6363 / 127 =
  // 50.
  return static_cast<int16_t>((v * 100 + 63) / 127);
}

// The knob actions get only the control, so they find the score and the dialog through gTempo.
void ActionBoutonTempo(ControlHandle c, int16_t) { AppliqueTempo(GetControlValue(c), true); }
void ActionBoutonVolume(ControlHandle c, int16_t) { AppliqueVolume(GetControlValue(c)); }

}  // namespace

int16_t ItemNomTempo(int32_t tempo) {
  static const int32_t kBornes[] = {60, 72, 83, 102, 125, 177, 198};
  int16_t item = 1;
  // The item is 1 plus the number of bounds reached: 120 passes 60, 72, 83 and 102 and gives 5.
  // Below 60 gives 1, from 198 on gives 8.
  for (int32_t b : kBornes)
    if (tempo >= b) ++item;
  return item;
}

void DessineNomTempo(DialogPtr dialog, int16_t item) {
  if (dialog == nullptr) return;
  PortRecord* avant = CurrentPort();
  SetPort(&dialog->window.port);
  Rect r{};
  GetItemRect(dialog, item, &r);
  EraseRect(&r);
  // With no score in gTempo, the tempo is taken from item 4 of the dialog being drawn.
  const int16_t tempo = gTempo.score != nullptr ? (*gTempo.score)->tempo : GetValTexteItem(dialog, kTempoValeur);
  const char* nom = GetChaineListe(kListeNomsTempo, ItemNomTempo(tempo));
  if (nom != nullptr && nom[0] != 0) {
    TextFont(GetInterfaceFontNum());
    TextSize(9);
    TextFace(0);
    ForeColor(33);
    const int16_t n = static_cast<int16_t>(std::min<size_t>(std::strlen(nom), 255));
    const int16_t w = TextWidth(nom, 0, n);
    FontInfo fi{};
    GetFontInfo(&fi);
    // The text is centred on its measured width and, vertically, on its ascent and descent: for a
    // top of 100, a bottom of 120, an ascent of 9 and a descent of 3, the baseline is at 113.
    MoveTo(static_cast<int16_t>((r.left + r.right - w) / 2),
           static_cast<int16_t>((r.top + r.bottom + fi.ascent - fi.descent) / 2));
    IxelDrawText(nom, 0, n);
  }
  SetPort(avant);
}

bool DialogueTempo(PartitionHandle score) {
  DocumentPartition* doc = Doc(score);
  if (score == nullptr || doc == nullptr) return false;
  DialogPtr d = OuvreDialog(kDialogueTempo);
  if (d == nullptr) return false;
  // Changes are applied live, so both values are kept here, unclamped, for a cancel.
  const int16_t tempoAvant = (*score)->tempo;
  const int16_t volumeAvant = doc->fichier.postTraitement.Volume;
  // Set before the knobs and the name item exist, since their callbacks work from it.
  gTempo = EtatTempo{d, score, true};
  SetDialogDefaultItem(d, kTempoOK);
  SetDialogCancelItem(d, kTempoAnnuler);
  // The step is recorded before anything can change; whether it was taken decides if a cancel has
  // one to undo.
  const bool etape = EngineRememberUndoStep(doc, kPorteeAnnulTempo, kAnnulTempo, 1);
  if (ControlHandle c = CreeRotatifItem(d, kTempoBouton, std::clamp<int16_t>(tempoAvant, kTempoPlusLent, kTempoPlusVif)))
    SetActionRotatif(c, ActionBoutonTempo);
  if (ControlHandle c = CreeRotatifItem(d, kTempoVolume, PourcentVolume(score))) SetActionRotatif(c, ActionBoutonVolume);
  SetValTexteItem(d, kTempoValeur, tempoAvant);
  SetValItem(d, kTempoMarques, 1);
  DefAfficheItem(d, kTempoNom, DessineNomTempo);
  SelectTexteItem(d, kTempoValeur);
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item <= 0 || item == kTempoOK || item == kTempoAnnuler) break;
    switch (item) {
      case kTempoBouton: AppliqueTempo(GetShortRotatif(d, kTempoBouton), true); break;
      case kTempoValeur: {
        const int16_t v = GetValTexteItem(d, kTempoValeur);
        // A number out of range moves neither the knob nor the score: with 5 in the field, the
        // last tempo applied stays in force, even on OK.
        if (v >= kTempoPlusLent && v <= kTempoPlusVif) {
          SetShortRotatif(d, kTempoBouton, v);
          AppliqueTempo(v, false);
        }
        break;
      }
      case kTempoVolume: AppliqueVolume(GetShortRotatif(d, kTempoVolume)); break;
      case kTempoMarques:
        gTempo.marques = !gTempo.marques;
        SetValItem(d, kTempoMarques, gTempo.marques ? 1 : 0);
        break;
      default: break;
    }
  }
  const bool ok = item == kTempoOK;
  FermeDialog(d);
  // The dialog is closed, so its pointer must not stay in the state that AppliqueTempo and
  // DessineNomTempo read.
  gTempo = EtatTempo{};
  if (!ok) {
    // The marks come back with the undo step; the base tempo and the volume are put back here.
    if (etape) EngineUndoLastStep(doc, 1);
    // Compared after the undo, so that the change is announced only if the tempo still differs
    // from the one at opening.
    if ((*score)->tempo != tempoAvant) {
      (*score)->tempo = tempoAvant;
      TempoPartitionModifie(score);
    }
    // The saved number is stored directly, as a trip through percent could round it.
    doc->fichier.postTraitement.Volume = volumeAvant;
  }
  return ok;
}
