// The lists of effect objects of staves and range bands: removal, copies, moves, band
// entries copied onto generated staves, settings compared, and time inserted or cut.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/playback/EffetsFX.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Divisor that turns a block's byte size into a number of entries. Entries are also shifted as raw
// bytes with memmove, so ObjetFX must stay trivially copyable.
constexpr int32_t kTailleFX = static_cast<int32_t>(sizeof(ObjetFX));

// Gives the number of entries that may be read: the stored count, held between 0 and the whole
// entries the block has room for. A count of 5 on a block of three entries gives 3; a null list
// gives 0, so loops bounded by this never dereference it.
int16_t NbListe(int16_t count, Handle list) {
  if (list == nullptr) return 0;
  return static_cast<int16_t>(std::clamp<int32_t>(count, 0, IxelGetHandleSize(list) / kTailleFX));
}

// The list must not be null. The pointer holds only until the block is resized or moved, so take
// it again after a call that can do that.
ObjetFX* Entrees(Handle list) { return reinterpret_cast<ObjetFX*>(*list); }

// The sum is made in 64 bits and clamped, so an edge near the 32-bit limit sticks there instead of
// wrapping to the other sign.
int32_t Deplace(int32_t t, int64_t delta) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{t} + delta, INT32_MIN, INT32_MAX));
}

// Each edge is tested on its own, so an entry across the insertion point stretches. With debut
// 1000 and delta 480, 1000..1200 moves to 1480..1680, while 800..1200 becomes 800..1680. An edge
// exactly at debut moves.
void Decale(int16_t count, Handle list, int32_t debut, int32_t delta) {
  for (int16_t i = 0; i < NbListe(count, list); ++i) {
    ObjetFX& e = Entrees(list)[i];
    if (e.AreaLeft >= debut) e.AreaLeft = Deplace(e.AreaLeft, delta);
    if (e.AreaRight >= debut) e.AreaRight = Deplace(e.AreaRight, delta);
  }
}

// Maps one time to where it lands once the span is gone. Cutting 100..300 turns 350 into 150 and
// 200 into 100, and leaves 50 alone.
int32_t Coupe(int32_t t, int32_t from, int32_t to) {
  if (t >= to) return t - (to - from);
  return t > from ? from : t;
}

// The span taken out of each entry; true for the entries left empty (without collapse).
void Intervalle(int16_t count, Handle list, int32_t from, int32_t to, bool collapse, uint8_t* vides) {
  // Callers make sure that to is greater than from, so this length is positive.
  const int32_t d = to - from;
  for (int16_t i = 0; i < NbListe(count, list); ++i) {
    ObjetFX& e = Entrees(list)[i];
    // With collapse an entry keeps its length and only its start decides. Cutting 100..300 moves
    // 350..500 to 150..300 and 200..500 to 100..400. An entry starting before the cut is left as
    // it is, even if it ends inside, and vides is not written.
    if (collapse) {
      if (e.AreaLeft >= to) {
        e.AreaLeft -= d;
        e.AreaRight = Deplace(e.AreaRight, -d);
      } else if (e.AreaLeft >= from) {
        const int32_t decalage = e.AreaLeft - from;
        e.AreaLeft = from;
        e.AreaRight = Deplace(e.AreaRight, -int64_t{decalage});
      }
    } else {
      // Without collapse the edges are cut separately and the entry can shrink. Cutting 100..300
      // turns 200..500 into 100..300, and 150..250 into 100..100, which is flagged as empty.
      e.AreaLeft = Coupe(e.AreaLeft, from, to);
      e.AreaRight = Coupe(e.AreaRight, from, to);
      if (vides != nullptr) vides[i] = e.AreaLeft >= e.AreaRight;
    }
  }
}

}  // namespace

void SupprimeFXListe(int16_t n, int16_t* count, Handle* list) {
  if (count == nullptr || list == nullptr) return;
  const int16_t nb = NbListe(*count, *list);
  // Checked against the bounded count, so a bad index, or any index on a null or empty list,
  // reports the error and changes nothing.
  if (n < 0 || n >= nb) {
    EngineBigBadError("OstFXs", 1);
    return;
  }
  ObjetFX* e = Entrees(*list);
  // The tail must close the gap before the block shrinks, or the last entry would be cut off.
  // Removing the last entry moves zero bytes.
  std::memmove(static_cast<void*>(e + n), e + n + 1, static_cast<size_t>(nb - n - 1) * sizeof(ObjetFX));
  *count = static_cast<int16_t>(nb - 1);
  IxelSetHandleSize(*list, (nb - 1) * kTailleFX);
}

void SupprimeFX(PorteeHandle staff, int16_t n) {
  if (staff == nullptr) return;
  SupprimeFXListe(n, &(*staff)->effectCount, &(*staff)->effects);
}

void LibereFXPortee(PorteeHandle staff) {
  if (staff == nullptr) return;
  (*staff)->effects = IxelDisposeHandle((*staff)->effects);
  (*staff)->effectCount = 0;
}

// The caller receives the new handle but not the number of entries, which it must take from the
// staff. Null when there is no staff or no list.
Handle CopieFXPortee(PorteeHandle staff) {
  return staff != nullptr && (*staff)->effects != nullptr ? IxelHandToHand((*staff)->effects, FourCC("dfx1")) : nullptr;
}

// Returns the index of the effect in the target, or -1. Within one staff the index stays and only
// the rectangle can change.
int16_t DeplaceFXPortee(PorteeHandle source, PorteeHandle target, int16_t n, const LongRect* rect) {
  if (source == nullptr || target == nullptr || GetFX(source, n) == nullptr) return -1;
  if (source != target) {
    // Copied by value first, because the removal slides later entries over this slot.
    const ObjetFX copie = *GetFX(source, n);
    SupprimeFX(source, n);
    n = AjouteFX(target);
    if (n < 0) return -1;
    *GetFX(target, n) = copie;
  }
  if (rect != nullptr) SetRectFX(target, n, rect);
  return n;
}

// Clears the marks that make CopieFXPlagesVersPortee skip entries it has already taken, so that
// they can be copied again.
void EffaceMarquesPlagesFX(int16_t count, Handle list) {
  for (int16_t i = 0; i < NbListe(count, list); ++i) Entrees(list)[i].pris = 0;
}

void CopieFXPlagesVersPortee(int16_t count, Handle list, int32_t line, PorteeHandle staff) {
  if (staff == nullptr) return;
  for (int16_t i = 0; i < NbListe(count, list); ++i) {
    // In these lists AreaTop holds the line number the entry belongs to, not a height. The mark
    // keeps a later call for the same line from copying it twice.
    if (Entrees(list)[i].pris != 0 || Entrees(list)[i].AreaTop != line) continue;
    Entrees(list)[i].pris = 1;
    const int16_t k = AjouteFX(staff);
    if (k < 0) return;
    // Both entries are looked up again after the addition, not held across it, since adding can
    // move a list.
    ObjetFX* e = GetFX(staff, k);
    *e = Entrees(list)[i];
    // The line number means nothing as a height on the staff, so fixed vertical bounds replace it.
    // The width is fixed too, and the band entry's own right edge is ignored.
    e->AreaTop = -42;
    e->AreaBottom = -10;
    e->AreaRight = Deplace(e->AreaLeft, 100800);
  }
}

// Only the parameters used by the selected types count, so leftover values of an inactive type
// don't make two settings differ. Two null pointers are equal; one null is not.
bool ParamsFXEgaux(const ParamFx* a, const ParamFx* b) {
  if (a == nullptr || b == nullptr) return a == b;
  if (a->ResonatorType != b->ResonatorType || a->DistortionType != b->DistortionType ||
      a->FlangerType != b->FlangerType || a->EqualizerType != b->EqualizerType || a->PanningType != b->PanningType ||
      a->ReverbType != b->ReverbType)
    return false;
  // The types already match here, so testing those of a is enough. Resonator types other than 2, 3
  // and 4 have no parameters compared.
  switch (a->ResonatorType) {
    case 2:
      if (a->FixedResonatorFrequency != b->FixedResonatorFrequency ||
          a->FixedResonatorFrequencyFlag != b->FixedResonatorFrequencyFlag ||
          a->FixedResonatorResonance != b->FixedResonatorResonance ||
          a->FixedResonatorResonanceFlag != b->FixedResonatorResonanceFlag || a->FixedResonatorGain != b->FixedResonatorGain)
        return false;
      break;
    case 3:
      if (a->LFOResonatorStartFrequency != b->LFOResonatorStartFrequency ||
          a->LFOResonatorMinFrequency != b->LFOResonatorMinFrequency ||
          a->LFOResonatorMaxFrequency != b->LFOResonatorMaxFrequency ||
          a->LFOResonatorResonance != b->LFOResonatorResonance ||
          a->LFOResonatorResonanceFlag != b->LFOResonatorResonanceFlag || a->LFOResonatorGain != b->LFOResonatorGain ||
          a->LFOResonatorPeriod != b->LFOResonatorPeriod || a->LFOResonatorDirection != b->LFOResonatorDirection)
        return false;
      break;
    case 4:
      if (a->WahResonatorMinFrequency != b->WahResonatorMinFrequency ||
          a->WahResonatorMaxFrequency != b->WahResonatorMaxFrequency ||
          a->WahResonatorMinVolume != b->WahResonatorMinVolume || a->WahResonatorMaxVolume != b->WahResonatorMaxVolume ||
          a->WahResonatorResonance != b->WahResonatorResonance ||
          a->WahResonatorResonanceFlag != b->WahResonatorResonanceFlag || a->WahResonatorGain != b->WahResonatorGain)
        return false;
      break;
    default:
      break;
  }
  if (a->DistortionType == 2 && (a->DistortionPower != b->DistortionPower || a->DistortionGain != b->DistortionGain ||
                                 a->DistortionTone != b->DistortionTone))
    return false;
  if (a->DistortionType == 3 && (a->OverdrivePower != b->OverdrivePower || a->OverdriveGain != b->OverdriveGain ||
                                 a->OverdriveTone != b->OverdriveTone))
    return false;
  // Every non-zero flanger type is compared on the same four parameters.
  if (a->FlangerType != 0 && (a->FlangerMinDelay != b->FlangerMinDelay || a->FlangerMaxDelay != b->FlangerMaxDelay ||
                              a->FlangerPeriod != b->FlangerPeriod || a->FlangerPower != b->FlangerPower))
    return false;
  if (a->EqualizerType == 2 &&
      (a->EqualizerBass != b->EqualizerBass || a->EqualizerTreble != b->EqualizerTreble ||
       a->EqualizerBassTrebleSmooth != b->EqualizerBassTrebleSmooth || a->EqualizerGain != b->EqualizerGain ||
       a->EqualizerGainSmooth != b->EqualizerGainSmooth || a->EqualizerLimiter != b->EqualizerLimiter))
    return false;
  // EqualizerGainSmooth is shared by equalizer types 2 and 3, so both branches test it.
  if (a->EqualizerType == 3 &&
      (a->MultibandEQGain != b->MultibandEQGain || a->EqualizerGainSmooth != b->EqualizerGainSmooth ||
       std::memcmp(a->MultibandEQLevels, b->MultibandEQLevels, sizeof a->MultibandEQLevels) != 0))
    return false;
  if (a->PanningType == 2 && (a->FixedPanningValue != b->FixedPanningValue || a->FixedFadingValue != b->FixedFadingValue ||
                              a->FixedPanningSmooth != b->FixedPanningSmooth))
    return false;
  if (a->PanningType == 3 &&
      (a->LFOPanningStartValue != b->LFOPanningStartValue || a->LFOPanningMinValue != b->LFOPanningMinValue ||
       a->LFOPanningMaxValue != b->LFOPanningMaxValue || a->LFOFaderMinValue != b->LFOFaderMinValue ||
       a->LFOFaderMaxValue != b->LFOFaderMaxValue || a->LFOPanningPeriod != b->LFOPanningPeriod ||
       a->LFOPanningDirection != b->LFOPanningDirection))
    return false;
  if (a->ReverbType == 2 &&
      (a->DelayTime != b->DelayTime || a->DelayPower != b->DelayPower || a->DelayPingPong != b->DelayPingPong))
    return false;
  if (a->ReverbType == 3 && (a->MultipleDelayTime != b->MultipleDelayTime ||
                             a->MultipleDelayPower != b->MultipleDelayPower ||
                             a->MultipleDelayPingPong != b->MultipleDelayPingPong))
    return false;
  if (a->ReverbType == 4 &&
      (a->ReverbTime != b->ReverbTime || a->ReverbPower != b->ReverbPower || a->ReverbPingPong != b->ReverbPingPong))
    return false;
  return true;
}

void DecaleFXListe(PartitionHandle score, int16_t count, Handle list, int32_t measure, int32_t measures, int32_t delta) {
  if (score == nullptr) return;
  const int32_t debut = GetTempsDebutMesure(score, measure);
  // A negative delta asks for the length of the given measures, read from the score. If they start
  // at 5760 and the next one at 9600, the shift is 3840. The score's times must therefore still
  // describe those measures.
  if (delta < 0) delta = GetTempsDebutMesure(score, measure + measures) - debut;
  Decale(count, list, debut, delta);
}

void DecaleFX(PorteeHandle staff, int32_t measure, int32_t count, int32_t delta) {
  if (staff == nullptr) return;
  DecaleFXListe((*staff)->score, (*staff)->effectCount, (*staff)->effects, measure, count, delta);
}

void SupprimeIntervalleFXListe(int16_t count, Handle list, int32_t from, int32_t to, bool collapse) {
  // No flags are passed, so emptied entries stay in the list with zero length, and its count and
  // indexes don't change.
  if (to > from) Intervalle(count, list, from, to, collapse, nullptr);
}

void SupprimeIntervalleFX(PorteeHandle staff, int32_t from, int32_t to, bool collapse) {
  if (staff == nullptr || to <= from) return;
  const int16_t nb = NbFX(staff);
  // The extra slot keeps the vector non-empty when the staff has no effects.
  std::vector<uint8_t> vides(static_cast<size_t>(nb) + 1, 0);
  Intervalle(nb, (*staff)->effects, from, to, collapse, vides.data());
  // Goes from the end so that a removal shifts only entries already tested, and the flags still
  // match the indexes below.
  for (int16_t i = static_cast<int16_t>(nb - 1); i >= 0; --i)
    if (vides[i]) SupprimeFX(staff, i);
}

void SupprimeMesuresFXListe(PartitionHandle score, int16_t count, Handle list, int32_t measure, int32_t measures) {
  if (score == nullptr) return;
  // Both limits come from the score's current measure times, so call this before the measures
  // themselves are removed.
  SupprimeIntervalleFXListe(count, list, GetTempsDebutMesure(score, measure), GetTempsDebutMesure(score, measure + measures),
                            false);
}

void SupprimeMesuresFX(PorteeHandle staff, int32_t measure, int32_t count) {
  if (staff == nullptr) return;
  PartitionHandle score = (*staff)->score;
  // Without collapse, an effect lying wholly inside the removed measures is deleted from the
  // staff, and one that overlaps them is shortened.
  SupprimeIntervalleFX(staff, GetTempsDebutMesure(score, measure), GetTempsDebutMesure(score, measure + count), false);
}
