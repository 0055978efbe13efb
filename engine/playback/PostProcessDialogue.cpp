/*
 * Runs the modal dialog that edits a document's post-processing settings in place. Each pass of
 * the loop shows the settings, waits for an item, stores its value in the document and applies it,
 * so changes are heard before OK. A copy taken at the start serves to undo them on any exit other
 * than OK. The recall and save buttons exchange the whole settings with the user's default copy.
 */
#include "engine/playback/PostProcess.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/BoutonsDialogue.h"
#include "engine/drawing/Rotatifs.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/Document.h"

namespace {

constexpr int16_t kDialoguePostTraitement = 1080;
// These are the item numbers the modal loop returns; they have to match the layout of dialog 1080.
enum : int16_t {
  kPostOK = 1,
  kPostAnnuler = 2,
  kPostVolume = 3,
  kPostAgc = 4,
  kPostReduction = 5,
  kPostReverb = 6,
  kPostDelaiReverb = 7,
  kPostProfondeurReverb = 8,
  kPostCadreReverb = 9,
  kPostSurround = 10,
  kPostDelaiSurround = 11,
  kPostProfondeurSurround = 12,
  kPostCadreSurround = 13,
  kPostBasses = 14,
  kPostFreqBasses = 15,
  kPostProfondeurBasses = 16,
  kPostCadreBasses = 17,
  kPostDefaut = 18,
  kPostEnregistre = 19,
};
constexpr int16_t kMessageRappelDefaut = 326, kMessageEnregistreDefaut = 327;

struct CleBouton {
  int16_t item;
  int16_t ReglagesPostTraitement::*valeur;
};
// Ties each knob to its 16-bit setting. Creation, display and reading all walk this table, so a
// new knob needs a row here and a case in the loop.
const CleBouton kBoutons[] = {{kPostVolume, &ReglagesPostTraitement::Volume},
                              {kPostAgc, &ReglagesPostTraitement::AgcDelay},
                              {kPostReduction, &ReglagesPostTraitement::NoiseRedDepth},
                              {kPostFreqBasses, &ReglagesPostTraitement::BassBoostFreq},
                              {kPostProfondeurBasses, &ReglagesPostTraitement::BassBoostDepth},
                              {kPostDelaiReverb, &ReglagesPostTraitement::DelayReverb},
                              {kPostProfondeurReverb, &ReglagesPostTraitement::DepthReverb},
                              {kPostDelaiSurround, &ReglagesPostTraitement::DelaySurround},
                              {kPostProfondeurSurround, &ReglagesPostTraitement::DepthSurround}};

// Gain control and noise reduction carry their on/off state on the knob itself, while bass boost,
// echo and surround use separate items.
void Montre(DialogPtr d, const ReglagesPostTraitement& r) {
  for (const CleBouton& b : kBoutons) SetShortRotatif(d, b.item, r.*b.valeur);
  SetActiviteRotatif(d, kPostAgc, r.IsAgc != 0);
  SetActiviteRotatif(d, kPostReduction, r.IsNoiseRed != 0);
  SetValItem(d, kPostBasses, r.IsBassBoost);
  SetValItem(d, kPostReverb, r.IsReverb);
  SetValItem(d, kPostSurround, r.IsSurround);
}

// The knob's value into its setting.
void LitBouton(DialogPtr d, int16_t item, ReglagesPostTraitement* r) {
  // An item without a row changes nothing.
  for (const CleBouton& b : kBoutons)
    if (b.item == item) r->*b.valeur = GetShortRotatif(d, item);
}

}  // namespace

bool DialoguePostTraitement(DocumentPartition* doc) {
  if (doc == nullptr) return false;
  ReglagesPostTraitement& r = doc->fichier.postTraitement;
  // A copy by value, taken before any edit, since r refers to the document's own settings.
  const ReglagesPostTraitement sauve = r;
  DialogPtr d = OuvreDialog(kDialoguePostTraitement);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, kPostAnnuler);
  for (const CleBouton& b : kBoutons) CreeRotatifItem(d, b.item, r.*b.valeur);
  for (int16_t item : {kPostCadreReverb, kPostCadreSurround, kPostCadreBasses}) InstallItemDrawProc(d, item);
  int16_t item = 0;
  do {
    // Shown again on every pass, so the controls follow a recall of the defaults as well as single
    // edits.
    Montre(d, r);
    item = DialogueModal(d);
    switch (item) {
      case kPostVolume:
        // The setting is stored first because the call after it applies what the document holds.
        LitBouton(d, item, &r);
        ChangeVolumeDocument(doc);
        break;
      case kPostAgc:
        // The knob can change its switch as well as its value, so both are read before the
        // settings are applied.
        r.IsAgc = GetActiviteRotatif(d, item) ? 1 : 0;
        LitBouton(d, item, &r);
        ActualisePostTraitement(doc);
        break;
      case kPostReduction:
        r.IsNoiseRed = GetActiviteRotatif(d, item) ? 1 : 0;
        LitBouton(d, item, &r);
        ActualisePostTraitement(doc);
        break;
      case kPostReverb:
      case kPostSurround:
      case kPostBasses: {
        // The item is flipped here and then read back, so the stored flag matches what it shows.
        InverseValItem(d, item);
        const uint8_t v = GetValItem(d, item) > 0 ? 1 : 0;
        (item == kPostReverb ? r.IsReverb : item == kPostSurround ? r.IsSurround : r.IsBassBoost) = v;
        ActualisePostTraitement(doc);
        break;
      }
      case kPostDelaiReverb:
      case kPostProfondeurReverb:
      case kPostDelaiSurround:
      case kPostProfondeurSurround:
      case kPostFreqBasses:
      case kPostProfondeurBasses:
        LitBouton(d, item, &r);
        ActualisePostTraitement(doc);
        break;
      case kPostDefaut:
        if (ConfirmeMessageFenetreDevant(kMessageRappelDefaut)) {
          // Replaces every setting at once, but Cancel still returns to the copy taken at opening.
          r = ReglagesPostTraitementUtilisateur();
          ActualisePostTraitement(doc);
        }
        break;
      case kPostEnregistre:
        if (ConfirmeMessageFenetreDevant(kMessageEnregistreDefaut)) {
          // The default copy is changed in memory first, because the save writes that copy. Cancel
          // restores the document alone and leaves the new defaults in place.
          ReglagesPostTraitementUtilisateur() = r;
          SauvePostProcessCfg();
        }
        break;
      default:
        break;
    }
  } while (item != kPostOK && item != kPostAnnuler && item > 0);
  const bool ok = item == kPostOK;
  // A zero or negative item also ends the loop and is treated like Cancel: the opening settings
  // return and are applied again.
  if (!ok) {
    r = sauve;
    ActualisePostTraitement(doc);
  }
  FermeDialog(d);
  // The document is made current only on OK, after the dialog has closed.
  if (ok) EngineActiveDocument(doc, nullptr);
  return ok;
}
