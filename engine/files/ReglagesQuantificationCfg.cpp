/*
 * Keeps the quantization settings of the run in one static block and exchanges them with the
 * tagged preferences. The writer and the key reader both go through the index of a key in kCles,
 * which Valeur and Stocke turn into a field. A reset puts back the unset state, which differs from
 * the values ReglagesQuantificationDefaut gives.
 */
#include "engine/files/ReglagesQuantificationCfg.h"

#include <cstring>

#include "engine/paths/FichiersCfg.h"
#include "toolkit/core/StateResets.h"

namespace {

ReglagesQuantification gQuantification{-1, 0, 0, 0, 0, 0};

// The six keys in file order: the 16-bit fields, then the flags.
constexpr const char* kCles[] = {"QZ_PUISSANCE", "QZ_TRIOLET", "QZ_APPOGIATURE",
                                 "QZ_TAILLE_APPOGIATURE", "QZ_STACCATO", "QZ_TENUTO"};

// The index is the key's place in kCles; this switch, the one in Stocke and the array must keep
// the same order.
int32_t Valeur(const ReglagesQuantification& r, int i) {
  switch (i) {
    case 0: return r.puissance;
    case 1: return r.triolet;
    case 2: return r.appogiature;
    case 3: return r.tailleAppogiature;
    case 4: return r.staccato;
    default: return r.tenuto;
  }
}

void Stocke(ReglagesQuantification& r, int i, int16_t v) {
  // Flags take the low byte as it is: 1 stores 1, 256 stores 0 and -1 stores 255.
  const auto octet = static_cast<uint8_t>(v & 0xFF);
  switch (i) {
    case 0: r.puissance = v; break;
    case 1: r.triolet = octet; break;
    case 2: r.appogiature = octet; break;
    case 3: r.tailleAppogiature = v; break;
    case 4: r.staccato = octet; break;
    default: r.tenuto = octet; break;
  }
}

}  // namespace

ReglagesQuantification* GetReglagesQuantification() { return &gQuantification; }

void ReglagesQuantificationDefaut(ReglagesQuantification* out) {
  if (out != nullptr) *out = ReglagesQuantification{3, 0, 0, 100, 0, 0};
}

void EcritReglagesQuantification() {
  CfgEcritCle("TAG_QUANTIZE_DEBUT");
  // Writes the stored block as it stands, so a block still unset gives QZ_PUISSANCE -1.
  for (int i = 0; i < 6; ++i) CfgEcritLong(kCles[i], Valeur(gQuantification, i));
  CfgEcritCle("TAG_QUANTIZE_FIN");
}

bool LitCleQuantification(const char* key) {
  if (key == nullptr) return true;
  for (int i = 0; i < 6; ++i)
    if (std::strcmp(key, kCles[i]) == 0) Stocke(gQuantification, i, CfgLitShort());
  return true;
}

void ResetReglagesQuantification() { gQuantification = ReglagesQuantification{-1, 0, 0, 0, 0, 0}; }
namespace {
[[maybe_unused]] const bool kReglagesQuantificationReset =
    RegisterStateReset(StateLayer::kEngine, ResetReglagesQuantification);
}  // namespace
