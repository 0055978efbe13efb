#include "engine/drawing/PrimitivesPortee.h"
#include "engine/drawing/ObjetGraphique.h"

#include <algorithm>
#include <cstring>

#include "engine/drawing/Epellation.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/score/AccesEvenements.h"

namespace {

constexpr int32_t kDemiTons[7] = {0, 2, 4, 5, 7, 9, 11};

int32_t Modulo(int32_t a, int32_t b) { return ((a % b) + b) % b; }

}  // namespace

void SupprimeObjetGraphiqueId(PorteeHandle staff, int32_t id) { SupprimeGraphiqueParId(staff, id); }

// Least form: the step of a note is worked out from its pitch and the key in force (a pitch outside
//   the key is spelt natural or sharp); the accidentals of earlier notes of the measure are not
//   read.
int32_t HauteurMidiDegre(PorteeHandle, int32_t step, int32_t, int32_t accidental,
                         const ArmureRecord* key, AlterationsCourantes* out) {
  int32_t degre = Modulo(step, 7);
  int32_t octave = (step - degre) / 7;
  int32_t kind = accidental & 7;
  if (kind == 2) {
    kind = out && out->degres[degre] != 2 ? out->degres[degre] : key ? key->degres[degre] : 0;
  }
  return octave * 12 + kDemiTons[degre] + ValeurAlteration(kind & 7);
}

// Least form: the step of a note is worked out from its pitch and the key in force (a pitch outside
//   the key is spelt natural or sharp); the accidentals of earlier notes of the measure are not
//   read.
int32_t GetAlterationsOctave(PorteeHandle staff, const EvenementRecord* ev,
                             AlterationsCourantes* out, uint8_t* kind, int32_t n, int32_t time) {
  if (out) std::memset(out->degres, 2, sizeof(out->degres));
  if (kind) *kind = 2;
  if (staff == nullptr || ev == nullptr || ev->pitch < 0) return 0;
  int16_t step = 0;
  uint8_t shown = 2;
  GetAlterationsCourantes(staff, ev, &step, &shown, n, time);
  if (kind) *kind = shown;
  if (out) {
    // The kinds in force in the note's octave, with the note's own kind on its step.
    const uint8_t* table = TableAlterationsEnVigueur();
    const int32_t base = step - Modulo(step, 7);
    for (int32_t d = 0; d < 7; ++d) {
      const int32_t s = base + d;
      if (s >= 0 && s < kNbPasAlterations) out->degres[d] = table[s];
    }
    ArmureRecord key;
    GetArmureAtTemps(staff, time, &key);
    uint8_t acc = static_cast<uint8_t>(ev->notation), d;
    int16_t s;
    EpelleHauteur(&key, ev->pitch, &acc, &d, &s);
    out->degres[Modulo(step, 7)] = acc;
  }
  return step;
}

// Least form: the box of a measure from the horizontal geometry of the current view (extrapolated
//   past the table) and the staff frame; every pass of a measure gets the same box.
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

// Least form: the box of a measure from the horizontal geometry of the current view (extrapolated
//   past the table) and the staff frame; every pass of a measure gets the same box.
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

void RecalculeHauteurSymbole(PorteeHandle staff, int32_t n) {
  using acces_evenements::Evts;
  using acces_evenements::Nb;
  if (staff == nullptr || n < 0 || n >= Nb(staff)) return;
  EvenementRecord copie = Evts(staff)[n];
  if (copie.pitch < 0) return;
  PartitionHandle score = (*staff)->score;
  int32_t debut = GetDebutEvenement(staff, n);
  int32_t m = score ? std::clamp(GetMesureAtTemps(score, debut), 0, 32767) : 0;
  ArmureRecord cle;
  GetArmurePortee(staff, static_cast<int16_t>(m), &cle);
  AlterationsCourantes alt;
  uint8_t kind = 2;
  // The written step of the note as it stands, before its new accidental is applied.
  EvenementRecord ecrite = copie;
  ecrite.notation = 2;
  int32_t degre = GetAlterationsOctave(staff, &ecrite, &alt, &kind, n, debut);
  int32_t p = HauteurMidiDegre(staff, degre, -1, copie.notation, &cle, &alt);
  // A step and accidental outside the note range leave the note as it was.
  if (p < 0 || p > 127) return;
  Evts(staff)[n].pitch = static_cast<int8_t>(p);
}
