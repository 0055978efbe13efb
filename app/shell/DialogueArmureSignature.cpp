#include "app/shell/DialogueArmureSignature.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/dialoghelpers/DialogHelpers.h"
#include "engine/hooks/Hooks.h"
#include "engine/language/Language.h"
#include "engine/score/Score.h"
#include "engine/utils/EngineUtils.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

enum : int16_t {
  kArmureOK = 1,
  kArmureAnnuler = 2,
  kArmureNom = 3,
  kArmureBemol = 4,
  kArmureDiese = 5,
  kArmureMajeur = 6,
  kArmureMineur = 7,
  kArmureLibelleSignature = 8,
  kArmureNumerateur = 9,
  kArmureBarre = 10,
  kArmureDenominateur = 11,
  kArmureLibelle = 12,
};

constexpr int16_t kDialogueArmureSignature = 2010;
constexpr int16_t kMessageSansAlteration = 370, kMessageDieses = 371, kMessageBemols = 372;

void MontreArmure(DialogPtr d, int16_t dieses, int16_t mode) {
  char texte[128];
  if (dieses == 0)
    std::snprintf(texte, sizeof texte, "%s", GetChaineMessage(kMessageSansAlteration));
  else
    std::snprintf(texte, sizeof texte, FormatMessage(dieses > 0 ? kMessageDieses : kMessageBemols, "d", "%d"),
                  static_cast<int>(dieses > 0 ? dieses : -dieses));
  SetTexteItem(d, kArmureNom, texte);
  SetValItem(d, kArmureMajeur, mode != ModeMineur);
  SetValItem(d, kArmureMineur, mode == ModeMineur);
}

}  // namespace

int16_t NumeroArmureDeDieses(int16_t dieses) {
  dieses = std::clamp<int16_t>(dieses, -7, 7);
  return static_cast<int16_t>(dieses >= 0 ? dieses : 7 - dieses);
}

int16_t DiesesDuNumeroArmure(int16_t numero) {
  if (numero < 0 || numero >= NbArmures) return 0;
  return static_cast<int16_t>(numero <= 7 ? numero : 7 - numero);
}

// Least form: the dialog of the clef, key and time tools (hook `reglageMesure`) and of Score > Key
//   signature... is one page: the key by its count of sharps or flats and its mode, the time
//   signature by its two figures; the clef page, preview staff, beaming groups, scope and note-mode
//   popups, colour, option and system-start items, tonic name and custom or microtonal keys are
//   missing (a clef given alone is confirmed unchanged).
bool DialogueArmureSignature(ParamsReglageMesure* p) {
  if (p == nullptr || (p->key == nullptr && p->signature == nullptr && p->clef == nullptr)) return false;
  DialogPtr d = OuvreDialog(kDialogueArmureSignature);
  if (d == nullptr) return false;
  if (p->title > 0) SetWTitleUTF8(&d->window, GetChaineMessage(p->title));
  SetDialogDefaultItem(d, kArmureOK);
  SetDialogCancelItem(d, kArmureAnnuler);
  if (p->allStaves != nullptr) *p->allStaves = 1;

  const int16_t numeroAvant = p->key != nullptr ? GetNumeroArmure(p->key) : -1;
  int16_t dieses = DiesesDuNumeroArmure(numeroAvant);
  const int16_t modeAvant = p->key != nullptr && p->key->mode == ModeMineur ? int16_t(ModeMineur) : int16_t(ModeMajeur);
  int16_t mode = modeAvant;
  if (p->key != nullptr)
    MontreArmure(d, dieses, mode);
  else
    MontreItems(d, false, kArmureNom, kArmureBemol, kArmureDiese, kArmureMajeur, kArmureMineur, kArmureLibelle, -1);
  if (p->signature != nullptr) {
    SetValTexteItem(d, kArmureNumerateur, p->signature->DisplayedTimeSignatureNumerator);
    SetValTexteItem(d, kArmureDenominateur, p->signature->DisplayedTimeSignatureDenominator);
    SelectTexteItem(d, kArmureNumerateur);
  } else {
    MontreItems(d, false, kArmureLibelleSignature, kArmureNumerateur, kArmureBarre, kArmureDenominateur, -1);
  }

  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item == kArmureOK || item == kArmureAnnuler || item <= 0) break;
    if (p->key == nullptr) continue;
    if (item == kArmureBemol) dieses = std::max<int16_t>(static_cast<int16_t>(dieses - 1), -7);
    if (item == kArmureDiese) dieses = std::min<int16_t>(static_cast<int16_t>(dieses + 1), 7);
    if (item == kArmureMajeur) mode = ModeMajeur;
    if (item == kArmureMineur) mode = ModeMineur;
    MontreArmure(d, dieses, mode);
  }
  const bool ok = item == kArmureOK;
  if (ok && p->key != nullptr && (NumeroArmureDeDieses(dieses) != numeroAvant || mode != modeAvant))
    InitArmure(NumeroArmureDeDieses(dieses), mode, p->key);
  if (ok && p->signature != nullptr) {
    SignatureMesure& s = *p->signature;
    const int16_t n = std::clamp<int16_t>(GetValTexteItem(d, kArmureNumerateur), 1, 128);
    const int16_t q = std::clamp<int16_t>(GetValTexteItem(d, kArmureDenominateur), 1, 64);
    if (n != s.DisplayedTimeSignatureNumerator || n != s.ActualTimeSignatureNumerator) {
      // The record is packed: the groups are made aside.
      uint16_t groupes[8] = {};
      CalculeMasqueGroupement(n, groupes);
      std::memcpy(s.BeamMask, groupes, sizeof groupes);
    }
    if (n != s.DisplayedTimeSignatureNumerator || q != s.DisplayedTimeSignatureDenominator) {
      s.ActualTimeSignatureNumerator = n;
      s.ActualTimeSignatureDenominator = q;
      s.DisplayedTimeSignatureNumerator = n;
      s.DisplayedTimeSignatureNumerator2 = 0;
      s.DisplayedTimeSignatureDenominator = q;
    }
  }
  FermeDialog(d);
  return ok;
}

void InstalleDialogueArmureSignature() {
  DialogHooks h = GetDialogHooks();
  h.reglageMesure = DialogueArmureSignature;
  InstallDialogHooks(h);
}
