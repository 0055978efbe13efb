#include "engine/drawing/PrimitivesPortee.h"

#include <cstring>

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

void SupprimeObjetGraphiqueId(PorteeHandle, int32_t) {}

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

int32_t GetAlterationsCourantes(PorteeHandle, const EvenementRecord* ev, AlterationsCourantes* out,
                                uint8_t* kind, int32_t, int32_t) {
  if (out) std::memset(out->degres, 2, sizeof(out->degres));
  if (kind) *kind = 2;
  if (ev == nullptr || ev->pitch < 0) return 0;
  // Sharp spelling: a black key is the step below, raised.
  static const int8_t kDegre[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
  int32_t p = ev->pitch;
  return (p / 12) * 7 + kDegre[p % 12];
}

bool GetRectMesurePassage(PartitionHandle score, PorteeHandle staff, int32_t measure, int32_t,
                          BoiteMesure* out) {
  if (score == nullptr || out == nullptr || measure < 0) return false;
  if (measure >= NbEntreesTableMesures(score)) return false;
  const MesureRecord* m = reinterpret_cast<const MesureRecord*>(*(*score)->measureTables[0]) + measure;
  out->left = m->xDebut;
  out->right = m->xDebut + m->largeurTotale;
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
