#include "engine/drawing/PrimitivesPortee.h"
#include "engine/drawing/ObjetGraphique.h"

#include <cstring>

#include "engine/score/GeometrieMesures.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/TimeModel.h"

namespace {

constexpr int32_t kDemiTons[7] = {0, 2, 4, 5, 7, 9, 11};

int32_t Decalage(int32_t kind) {
  switch (kind & 7) {
    case 1: return 1;
    case 3: return -1;
    case 4: return 2;
    case 5: return -2;
    default: return 0;
  }
}

int32_t Modulo(int32_t a, int32_t b) { return ((a % b) + b) % b; }

}  // namespace

void SupprimeObjetGraphiqueId(PorteeHandle staff, int32_t id) { SupprimeGraphiqueParId(staff, id); }

int32_t CalculeHauteurMidi(PorteeHandle, int32_t step, int32_t, int32_t accidental,
                           const ArmureRecord* key, AlterationsCourantes* out) {
  int32_t degre = Modulo(step, 7);
  int32_t octave = (step - degre) / 7;
  int32_t kind = accidental;
  if (kind == 2) {
    kind = out && out->degres[degre] != 2 ? out->degres[degre] : key ? key->degres[degre] : 0;
  }
  return octave * 12 + kDemiTons[degre] + Decalage(kind);
}

int32_t GetAlterationsCourantes(PorteeHandle staff, const EvenementRecord* ev,
                                AlterationsCourantes* out, uint8_t* kind, int32_t, int32_t time) {
  if (out) std::memset(out->degres, 2, sizeof(out->degres));
  if (kind) *kind = 2;
  if (ev == nullptr || ev->pitch < 0) return 0;
  ArmureRecord key;
  GetArmureAtTemps(staff, time, &key);
  int32_t p = ev->pitch;
  int32_t classe = p % 12;
  // The step whose key alteration gives the pitch class; otherwise the natural
  // step, else the step below raised.
  int32_t degre = -1;
  for (int32_t d = 0; d < 7 && degre < 0; ++d)
    if (Modulo(kDemiTons[d] + Decalage(key.degres[d]), 12) == classe) degre = d;
  uint8_t signe = 2;
  if (degre < 0) {
    for (int32_t d = 0; d < 7 && degre < 0; ++d)
      if (kDemiTons[d] == classe) degre = d, signe = 0;
    for (int32_t d = 0; d < 7 && degre < 0; ++d)
      if (kDemiTons[d] + 1 == classe) degre = d, signe = 1;
  }
  // Octave of the written step (B sharp or C flat cross the octave line).
  int32_t base = p - kDemiTons[degre] - (signe == 2 ? Decalage(key.degres[degre]) : signe == 1 ? 1 : 0);
  int32_t octave = (base - Modulo(base, 12)) / 12;
  if (signe != 2) {
    if (out) out->degres[degre] = signe;
    if (kind) *kind = signe;
  }
  return octave * 7 + degre;
}

bool GetRectMesurePassage(PartitionHandle score, PorteeHandle staff, int32_t measure, int32_t,
                          BoiteMesure* out) {
  if (score == nullptr || out == nullptr || measure < 0 || measure > 7999) return false;
  if (NbEntreesTableMesures(score) == 0) return false;
  out->left = GetXDebutMesure(score, measure);
  out->right = out->left + GetLargeurMesure(score, measure);
  out->top = staff ? (*staff)->frame.top : 0;
  out->bottom = staff ? (*staff)->frame.bottom : 0;
  return true;
}

bool GetRectMesurePassageFenetre(PartitionHandle score, PorteeHandle staff, int32_t measure,
                                 int32_t pass, Rect* out, int32_t leftOffset) {
  BoiteMesure b{};
  if (out == nullptr || !GetRectMesurePassage(score, staff, measure, pass, &b)) return false;
  out->left = static_cast<int16_t>(leftOffset + b.left);
  out->right = static_cast<int16_t>(leftOffset + b.right);
  out->top = static_cast<int16_t>(b.top);
  out->bottom = static_cast<int16_t>(b.bottom);
  return true;
}
