// The digital input settings dialog (1121): mono or stereo, rate and size, delay, and the
// live input level.
#include "app/shell/DialogueEntreeNumerique.h"

#include <cstdio>
#include <cstring>

#include "engine/utils/EngineUtils.h"
#include "engine/devices/CapturePcm.h"
#include "engine/devices/EntreeAudio.h"
#include "engine/devices/EntreeNumerique.h"
#include "engine/devices/SortieNumerique.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "toolkit/dialogs/IxelDialogs.h"

namespace {
namespace dialogueentreenumerique {

ReglagesEntreeNumerique& R() { return *GetReglagesEntreeNumerique(); }

enum : int16_t {
  kOK = 1, kAnnuler = 2, kPeripherique = 3, kAGC = 4, kGain = 5, kDelai = 6, kVuMetre = 7, kMono = 8,
  kStereo = 9, kControle = 10, kTaux = 11, kTaille = 12,
};
constexpr int16_t kDialogue = 1121;
constexpr int16_t kListeTaux = 108;
constexpr int16_t kListeTailles = 1167;
constexpr int32_t kTauxHz[] = {11025, 22050, 44100, 48000, 96000};
constexpr int16_t kTailles[] = {8, 16, 24, 32};

// The entries of lists 108 and 1167, 0 for a value they do not name (a file's own).
int16_t IndexTaux(int32_t code) {
  const int32_t hz = DecodeSoundRef(static_cast<uint32_t>(code));
  for (int16_t i = 0; i < 5; ++i)
    if (kTauxHz[i] == hz) return static_cast<int16_t>(i + 1);
  return 0;
}
int16_t IndexTaille(int16_t bits) {
  for (int16_t i = 0; i < 4; ++i)
    if (kTailles[i] == bits) return static_cast<int16_t>(i + 1);
  return 0;
}

// A pop-up shows its list's entry, else the value itself in the unit given.
void DessinePopup(DialogPtr d, int16_t item, int16_t liste, int16_t index, int32_t valeur, const char* unite) {
  char texte[64];
  if (index > 0) std::snprintf(texte, sizeof texte, "%s", GetChaineListe(liste, index));
  else std::snprintf(texte, sizeof texte, "%d %s", static_cast<int>(valeur), unite);
  DessineItemPopup(d, item, texte);
}

void Dessine(DialogPtr d, int16_t item) {
  if (item == kTaux)
    DessinePopup(d, item, kListeTaux, IndexTaux(R().sampleRate), DecodeSoundRef(static_cast<uint32_t>(R().sampleRate)), "Hz");
  else if (item == kTaille) DessinePopup(d, item, kListeTailles, IndexTaille(R().nbBits), R().nbBits, "bits");
  else if (item == kVuMetre) DessineVuMetre(d, item, 0);
}

}  // namespace dialogueentreenumerique
}  // namespace

using namespace dialogueentreenumerique;

void EditeConfigurationEntreeNumerique() {
  ReglagesEntreeNumerique copie = R();
  DialogPtr d = OuvreDialog(kDialogue);
  if (d == nullptr) return;
  SetDialogDefaultItem(d, kOK);
  SetDialogCancelItem(d, kAnnuler);
  // The capability test answers no for automatic gain and gain on this input: the box is
  // dimmed, and both are hidden.
  if (!EstFormatSimple(0x80)) {
    R().IsAGC = 0;
    ActiveItem(d, kAGC, 0);
  }
  SetValItem(d, kAGC, R().IsAGC);
  if (!EstFormatSimple(0x100)) {
    HideDialogItem(d, kGain);
    HideDialogItem(d, kAGC);
  }
  SetValTexteItem(d, kDelai, R().Delai);
  HideDialogItem(d, kPeripherique);
  if (!EstFormatSimple(0x8000)) {
    R().Stereo = 0;
    ActiveItem(d, kMono, 0);
    ActiveItem(d, kStereo, 0);
  }
  for (int16_t item : {kTaux, kTaille, kVuMetre}) DefAfficheItem(d, item, Dessine);
  if (!StartVuMetre()) {
    FermeDialog(d);
    Avertissement(nullptr, 1,
                  "Impossible to use digital input. Please select a valid device in Configuration > Hardware configuration");
    return;
  }
  SetRadioGroupe(d, kMono, kStereo, R().Stereo ? kStereo : kMono);
  int16_t item = 0;
  for (;;) {
    item = EtapeDialogue(d);
    if (item == 0 || item == kOK || item == kAnnuler) break;
    // A click already released leaves its mouse-up behind; the popups wait for their own.
    if (item == kTaux || item == kTaille) FlushEvents(1u << mouseUp, 0);
    switch (item) {
      case kAGC: R().IsAGC = static_cast<uint8_t>(InverseValItem(d, kAGC) & 1); break;
      case kMono: case kStereo: SetRadioGroupe(d, kMono, kStereo, item); break;
      case kTaux: {
        const int16_t choix = PopupListeChaines(kListeTaux, IndexTaux(R().sampleRate));
        // 96000 Hz lies above what 16.16 holds: the rate's code.
        if (choix >= 1 && choix <= 5) R().sampleRate = static_cast<int32_t>(EncodeSoundRef(kTauxHz[choix - 1]));
        Dessine(d, kTaux);
        break;
      }
      case kTaille: {
        const int16_t choix = PopupListeChaines(kListeTailles, IndexTaille(R().nbBits));
        if (choix >= 1 && choix <= 4) R().nbBits = kTailles[choix - 1];
        Dessine(d, kTaille);
        break;
      }
      default: break;
    }
    DessineVuMetre(d, kVuMetre, NiveauVuMetre());
    SignaleErreurCapture();
  }
  StopVuMetre();
  if (item == kOK) {
    R().IsAGC = static_cast<uint8_t>(GetValItem(d, kAGC) == 1);
    R().Delai = GetValTexteItem(d, kDelai);
    R().Stereo = static_cast<uint8_t>(GetRadioGroupe(d, kMono, kStereo) == kStereo);
    EcritConfigurationEntreeNumerique();
  } else {
    std::memcpy(R().name, copie.name, sizeof R().name);
    R().Delai = copie.Delai;
    R().sampleRate = copie.sampleRate;
    R().nbBits = copie.nbBits;
  }
  FermeDialog(d);
}
