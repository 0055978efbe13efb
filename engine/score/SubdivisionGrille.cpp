/*
 * Walks the events of a staff once, keeping the running time and current measure, and shrinks a
 * grid step until the notes fall on it. The step starts at one denominator unit of measure 0 and
 * is divided as each note needs. How many steps fit in that unit is then combined with the
 * requested v, and the result is capped at 32.
 */
#include "engine/score/SubdivisionGrille.h"

#include <algorithm>

#include "engine/score/EvenementRecord.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Portee.h"
#include "engine/score/TimeModel.h"

namespace {

constexpr int32_t kSubdivisionMax = 32;

int32_t Plafonne(int32_t v) { return std::min(v, kSubdivisionMax); }

}  // namespace

int32_t CalculeSubdivisionPortee(PorteeHandle staff, int32_t v) {
  // A request outside 1..32 is clamped before use.
  v = std::clamp(v, 1, kSubdivisionMax);
  if (staff == nullptr || (*staff)->events == nullptr || (*staff)->eventCount <= 0) {
    return Plafonne(v);
  }
  PartitionHandle score = (*staff)->score;
  SignatureMesure premiere{};
  GetSignatureMesure(score, 0, &premiere);
  int32_t den = premiere.ActualTimeSignatureDenominator;
  if (den <= 0) return Plafonne(v);
  const int32_t unite = kTicksRonde / den;
  int32_t h = unite;
  bool tiers = false;
  int64_t t = 0;
  int32_t m = 0;
  for (int32_t i = 0; i < (*staff)->eventCount; i++) {
    const EvenementRecord e = reinterpret_cast<EvenementRecord*>(*(*staff)->events)[i];
    if (e.pitch >= 0) {
      while (m < 32766 && static_cast<int64_t>(GetTempsDebutMesure(score, m)) + GetDureeMesure(score, m) <= t) m++;
      int32_t duree = GetDureeMesure(score, m);
      SignatureMesure sig{};
      GetSignatureMesure(score, m, &sig);
      int32_t battue = duree;
      if (NbEntreesTableMesures(score) == 0) {
        battue = kTicksRonde;
      } else if (sig.ActualTimeSignatureNumerator > 0) {
        battue = duree / GetGroupementTemps(score, m);
      }
      if (battue <= 0) battue = kTicksRonde;
      int64_t reste = (t - GetTempsDebutMesure(score, m)) % battue;
      // Halves the step until the note fits or the step reaches 2; a third is tried first, but
      // taken only once per staff.
      while (reste % h != 0 && h > 2) {
        if (!tiers && h / 3 > 0 && reste % (h / 3) == 0) {
          h /= 3;
          tiers = true;
          break;
        }
        h /= 2;
      }
    }
    // Rests move the time forward too, though only notes refine the step.
    t += e.duration;
  }
  int32_t q = unite / h;
  if (q <= 0 || v % q == 0) return Plafonne(v);
  // Merges q and v prime by prime, counting shared factors once: q = 6 and v = 4 take f through 2
  // and 4 to 12.
  static const int32_t kPremiers[] = {2, 3, 5, 7, 11, 13};
  int32_t f = 1;
  for (int32_t p : kPremiers) {
    while (q % p == 0 || v % p == 0) {
      f *= p;
      if (q % p == 0) q /= p;
      if (v % p == 0) v /= p;
      if (f > 1 << 20) break;
    }
    if (q == 1 && v == 1) break;
  }
  return Plafonne(f);
}
