#include "engine/files/ReglagesQuantificationCfg.h"

#include <cstring>

#include "engine/paths/Paths.h"
#include "toolkit/core/StateResets.h"

namespace {

ReglagesQuantification gQuantification{};

struct CleQuantification {
  const char* key;
  int32_t ReglagesQuantification::*champ;
};
constexpr CleQuantification kCles[] = {
    {"QZ_PUISSANCE", &ReglagesQuantification::puissance},
    {"QZ_TRIOLET", &ReglagesQuantification::triolet},
    {"QZ_APPOGIATURE", &ReglagesQuantification::appogiature},
    {"QZ_TAILLE_APPOGIATURE", &ReglagesQuantification::tailleAppogiature},
    {"QZ_STACCATO", &ReglagesQuantification::staccato},
    {"QZ_TENUTO", &ReglagesQuantification::tenuto},
};

}  // namespace

// Least form: the six values are kept as read (0 at start); no recording quantizes with them.
ReglagesQuantification* GetReglagesQuantification() { return &gQuantification; }

// Least form: the six values are kept as read (0 at start); no recording quantizes with them.
void EcritReglagesQuantification() {
  CfgEcritCle("TAG_QUANTIZE_DEBUT");
  for (const CleQuantification& c : kCles) CfgEcritLong(c.key, gQuantification.*c.champ);
  CfgEcritCle("TAG_QUANTIZE_FIN");
}

// Least form: the six values are kept as read (0 at start); no recording quantizes with them.
bool LitCleQuantification(const char* key) {
  if (key == nullptr) return true;
  for (const CleQuantification& c : kCles)
    if (std::strcmp(key, c.key) == 0) gQuantification.*c.champ = CfgLitEntier();
  return true;
}

void ResetReglagesQuantification() { gQuantification = ReglagesQuantification{}; }
namespace {
[[maybe_unused]] const bool kReglagesQuantificationReset =
    RegisterStateReset(StateLayer::kEngine, ResetReglagesQuantification);
}  // namespace
