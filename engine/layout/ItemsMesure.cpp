/*
 * Turns one measure of a staff into an ordered array of places, each with a time, a view x and a
 * layout x. CollectLineItems takes the mode and count from a text line and hands them to
 * CollectMeasureItems, which asks PositionsNotes for note places and can split the measure into
 * parts when there are none. Widths come last because they need the neighbour's x. The caller owns
 * the array, which needs room for kPositionsSyllabesMax records.
 */
#include "engine/layout/ItemsMesure.h"

#include <algorithm>
#include <cstring>

#include "engine/layout/BarGeometry.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/RepetitionsMesures.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Partition.h"
#include "toolkit/core/IxelSaturate.h"

namespace {

// Saturates instead of wrapping: an x of 40000 becomes 32767, not a negative position.
int16_t S16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// No bounds check: n must be at least 0 and below eventCount, and events must not be null.
const EvenementRecord& Ev(PorteeHandle staff, int32_t n) {
  return reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[n];
}

// The note places of the measure; geometry relative to the measure shown.
int16_t PositionsNotes(PositionSyllabe* items, PorteeHandle staff, int16_t measure, bool geometry, bool times) {
  PartitionHandle score = (*staff)->score;
  if ((*staff)->kind == 3 || (*staff)->events == nullptr || (*staff)->eventCount <= 0) return 0;
  // A repeated measure shows the notes of the one it repeats.
  const int32_t source = MesureSourceRepetition(staff, measure);
  const int32_t debut = GetTempsDebutMesure(score, source);
  // Damaged files can hold starts and lengths whose sum leaves 32 bits.
  const int32_t fin = SaturateInt32(static_cast<int64_t>(debut) + GetDureeMesure(score, source));
  const int32_t count = (*staff)->eventCount;
  int32_t e = GetEvenementAtTemps(staff, debut);
  if (e >= count || Ev(staff, e).pitch == HauteurSilenceMesure) return 0;
  const int32_t x0 = geometry ? BarContentStartX(score, source) : 0;
  const int32_t xd0 = geometry ? GetXDebutNotesMesure(score, source) : 0;
  int16_t n = 0;
  while (e < count && n < kPositionsSyllabesMax) {
    // Events chained by EvtChaine count as one chord: g runs to its last event, and a single
    // member with a pitch of 0 or more makes the group a note.
    int32_t g = e;
    bool note = Ev(staff, e).pitch >= 0;
    while (g + 1 < count && (Ev(staff, g).flags & EvtChaine)) note = Ev(staff, ++g).pitch >= 0 || note;
    const int32_t t = GetDebutEvenement(staff, g);
    if (t >= fin) break;
    const EvenementRecord& dernier = Ev(staff, g);
    const bool silence = acces_evenements::EstSilence(dernier);
    // A rest only marks the place before it; one that opens the measure has nothing to mark.
    if (silence && n > 0) items[n - 1].genre = 1;
    if (note) {
      PositionSyllabe p{};
      if (times) {
        p.temps = SaturateInt32(static_cast<int64_t>(t) - debut);
        // The delay counts 256ths of 40320 ticks: a startDelay of 64 gives 64 x 40320 / 256 =
        // 10080.
        p.decalageJeu = static_cast<uint32_t>(MulDivRound(static_cast<int32_t>(dernier.startDelay), 40320, 256));
      }
      if (geometry) {
        p.x = S16(GetXEvenement(staff, g) - x0);
        p.xMiseEnPage = S16(GetXEvenementDocument(staff, g) - xd0);
      }
      // Summed in 64 bits against overflow. With fin at 40320, a note at 30240 lasting 20160
      // reaches 50400 and is marked; one ending exactly at 40320 is not.
      p.lie = static_cast<int64_t>(t) + dernier.duration > fin ? 1 : 0;
      items[n++] = p;
    }
    e = g + 1;
  }
  return n;
}

}  // namespace

int16_t CollectMeasureNoteItems(PositionSyllabe* items, PorteeHandle staff, int16_t measure, bool beatFallback) {
  if (items == nullptr || staff == nullptr || (*staff)->score == nullptr) return 0;
  const int16_t n = PositionsNotes(items, staff, measure, false, true);
  if (n > 0 || !beatFallback) return n;
  PartitionHandle score = (*staff)->score;
  const int32_t groupes = std::min<int32_t>(GetGroupementTemps(score, measure), kPositionsSyllabesMax);
  const int32_t duree = GetDureeMesure(score, measure);
  // Three groups in 30240 ticks fall at 0, 10080 and 20160; a group count of zero or less writes
  // nothing.
  for (int32_t i = 0; i < groupes; ++i) {
    items[i] = PositionSyllabe{};
    items[i].temps = MulDivRound(i, duree, groupes);
    items[i].genre = 2;
  }
  return static_cast<int16_t>(std::max(groupes, 0));
}

int16_t CollectMeasureItems(PositionSyllabe* items, PorteeHandle staff, int32_t mode, int32_t count, int16_t measure,
                            bool geometry, bool times, bool fallback, bool widths) {
  if (items == nullptr || staff == nullptr || (*staff)->score == nullptr) return 0;
  if (mode < PlacementMesures || mode > PlacementSignature) return 0;
  PartitionHandle score = (*staff)->score;
  if (measure < 0 || measure >= (*score)->measureCount) return 0;
  int16_t n = mode == PlacementNotes ? PositionsNotes(items, staff, measure, geometry, times) : 0;
  const int32_t duree = GetDureeMesure(score, measure);
  const int32_t debut = GetTempsDebutMesure(score, measure);
  if (n == 0 && fallback) {
    int32_t parts = 0;
    bool arrondi = false;
    switch (mode) {
      // Testing count first keeps zero out of the modulo. With a count of 4, measures 0, 4 and 8
      // get a place.
      case PlacementMesures: parts = count > 0 && measure % count == 0 ? 1 : 0; break;
      case PlacementDivisions: parts = count; break;
      case PlacementTemps:
      case PlacementNotes:
        parts = GetGroupementTemps(score, measure);
        arrondi = true;
        break;
      default: {
        SignatureMesure sig{};
        GetSignatureMesure(score, measure, &sig);
        parts = sig.ActualTimeSignatureNumerator;
      }
    }
    // A negative count becomes 0, so the loop and its divisions by parts are skipped.
    parts = std::clamp<int32_t>(parts, 0, kPositionsSyllabesMax);
    const int32_t x0 = geometry ? BarContentStartX(score, measure) : 0;
    const int32_t xd0 = geometry ? GetXDebutNotesMesure(score, measure) : 0;
    for (int32_t i = 0; i < parts; ++i) {
      PositionSyllabe p{};
      const int32_t tronque = static_cast<int32_t>(static_cast<int64_t>(i) * duree / parts);
      // Beat groups round and the other modes truncate: part 2 of 3 in 100 ticks is 67 or 66. The
      // x fields below use the truncated time in every mode.
      if (times) p.temps = arrondi ? MulDivRound(i, duree, parts) : tronque;
      if (geometry) {
        p.x = S16(TimeToPixel(score, debut + tronque) - x0);
        p.xMiseEnPage = S16(GetXOfTemps(score, debut + tronque) - xd0);
      }
      p.genre = 2;
      if (widths) p.largeurSymbole = S16(GetLargeurMesure(score, measure) / parts);
      items[i] = p;
    }
    n = static_cast<int16_t>(parts);
  }
  if (geometry && n > 0) {
    for (int16_t i = 0; i + 1 < n; ++i) {
      items[i].largeurSuivante = S16(items[i + 1].x - items[i].x);
      items[i].largeurSuivanteMiseEnPage = S16(items[i + 1].xMiseEnPage - items[i].xMiseEnPage);
    }
    // The last place has no neighbour and runs to the end of the content: x 10 and 40 in a width
    // of 100 give 30 and 60.
    items[n - 1].largeurSuivante = S16(BarContentWidth(score, measure) - items[n - 1].x);
    items[n - 1].largeurSuivanteMiseEnPage = S16(GetLargeurNotesMesure(score, measure) - items[n - 1].xMiseEnPage);
  }
  return n;
}

int16_t CollectLineItems(PositionSyllabe* items, PorteeHandle staff, int32_t line, int16_t measure, bool geometry) {
  const LigneTextePortee* l = staff != nullptr ? GetSousRecordPortee(staff, line) : nullptr;
  if (l == nullptr) return 0;
  return CollectMeasureItems(items, staff, l->placement, l->nbPlacement, measure, geometry, true, true, false);
}
