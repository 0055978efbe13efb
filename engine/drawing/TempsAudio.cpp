/*
 * Moves audio positions between samples, score time, played measures and screen coordinates.
 * Conversions between samples and ticks pass through whole milliseconds, so a round trip can lose
 * a fraction of one. These positions follow the play order, where a repeated measure appears
 * several times; GetMesurePassageJoue turns a play-order position into a written measure and a
 * pass number, which the geometry calls take. GetEchantillonAtPoint goes the other way, from a
 * point to a sample. The code keeps no state of its own.
 */
#include "engine/drawing/TempsAudio.h"

#include <cmath>

#include "engine/stafftypes/StaffTypes.h"
#include "engine/audio/Flux.h"
#include "engine/audio/PistesNumeriques.h"
#include "engine/audio/TempsLecture.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/PagesPortee.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Truncation toward zero that stays defined for values outside 32 bits.
int32_t Tronque(double d) {
  // NaN fails both range tests below and would reach the cast, which is undefined for it.
  if (std::isnan(d)) return 0;
  if (d >= 2147483647.0) return INT32_MAX;
  if (d <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(d);
}

// Stores the value before truncation when asked: 2.9 gives 2.9 in exact and returns 2.
int32_t Retour(double d, double* exact) {
  if (exact) *exact = d;
  return Tronque(d);
}

int32_t Frequence(PorteeHandle staff) { return staff ? (*staff)->sampleRate : 0; }

PartitionHandle Courante(DocumentPartition* doc) { return doc ? doc->currentScore : nullptr; }

// The pointer goes straight into the handle's block, so it holds only until that block moves or is
// resized. A null result comes with a count of 0.
const EntreeOrdreJeu* Table(PartitionHandle score, int32_t* count) {
  *count = 0;
  if (score == nullptr || (*score)->playOrder == nullptr || *(*score)->playOrder == nullptr)
    return nullptr;
  *count = (*score)->playOrderCount;
  return reinterpret_cast<const EntreeOrdreJeu*>(*(*score)->playOrder);
}

// All four edges count as inside, so a point on an edge shared by two boxes belongs to whichever
// is tested first.
bool Dans(const BoiteMesure& b, Point p) {
  return p.h >= b.left && p.h <= b.right && p.v >= b.top && p.v <= b.bottom;
}

int32_t EchantillonsDeTicks(PartitionHandle score, int32_t rate, int64_t ticks) {
  return MillisecondesVersEchantillons(rate, TicksEnMillisecondes(score, static_cast<int32_t>(ticks), 1));
}

int32_t TicksDEchantillons(PartitionHandle score, int32_t rate, int32_t samples) {
  return MillisecondesEnTicks(score, EchantillonsVersMillisecondes(rate, samples, nullptr), 1);
}

// The result is relative to the left of the measure's box, not to the window. It is 0 when the
// measure has no rectangle, so 0 alone does not prove a hit. The staff's frame is saved first and
// put back on both later exits, because placing the staff for a measure may change it.
int16_t XFenetre(DocumentPartition* doc, PorteeHandle staff, int32_t samples, Rect* r,
                 int32_t* position) {
  PartitionHandle score = Courante(doc);
  if (score == nullptr || staff == nullptr) return 0;
  int32_t rate = Frequence(staff);
  int32_t ticks = TicksDEchantillons(score, rate, samples);
  int32_t i = GetMesureAtTemps(score, ticks);
  if (position) *position = i;
  int32_t mesure = 0, passage = 0;
  GetMesurePassageJoue(doc, i, &mesure, &passage);
  Rect cadre = (*staff)->frame;
  int32_t v = 0;
  if (!IsVueMode1(score) && !IsPartitionVueModePage(score)) {
    v = ConvertitXVueFenetre(doc, 0);
  } else if (!PreparePorteePourMesure(staff, mesure, 0, &v)) {
    (*staff)->frame = cadre;
    return 0;
  }
  Rect boite{};
  int32_t x = 0;
  if (GetRectMesurePassageFenetre(score, staff, mesure, passage, &boite, v))
    x = GetXOfTemps(score, MapTemps(score, ticks)) + v - boite.left;
  if (r) *r = boite;
  (*staff)->frame = cadre;
  return static_cast<int16_t>(x);
}

}  // namespace

// The double constant keeps the product out of 32-bit arithmetic, which would overflow past 21474
// samples. At 44100, 22050 samples give 50000.
int32_t EchantillonsEnCentMillieme(int32_t rate, int32_t samples, double* exact) {
  if (rate <= 0) return Retour(0.0, exact);
  return Retour(samples * 100000.0 / rate, exact);
}

int32_t DureeEchantillons(PorteeHandle staff, int32_t samples, double* exact) {
  return EchantillonsEnCentMillieme(Frequence(staff), samples, exact);
}

// One unit at 44100 is 0.441 sample: the return value is 0 and only exact keeps the fraction.
int32_t CentMilliemeEnEchantillons(int32_t value, int32_t rate, double* exact) {
  return Retour(value * 0.00001 * rate, exact);
}

int32_t MulCoef1e5(PorteeHandle staff, int32_t value, double* exact) {
  return CentMilliemeEnEchantillons(value, Frequence(staff), exact);
}

int32_t DureePisteAudio(PorteeHandle staff) {
  return EchantillonsEnCentMillieme(Frequence(staff), LongueurFluxPiste(staff), nullptr);
}

// A count of 10 over 500 ms gives 20 per second; a zero duration gives 0 instead of a division by
// zero.
int32_t TauxParSeconde(int32_t ms, int32_t count, double* exact) {
  float d = static_cast<float>(ms), c = static_cast<float>(count);
  if (d == 0.0f) return Retour(0.0, exact);
  return Retour(c / (d * 0.001), exact);
}

// Measure starts and ends both come through here, so the end of one measure and the start of the
// next round to the same sample.
int32_t MillisecondesVersEchantillons(int32_t rate, int32_t ms) {
  float produit = static_cast<float>(ms) * static_cast<float>(rate);
  return Tronque(static_cast<double>(produit) * 0.001);
}

// At 44100, 100 samples are 2.27 ms and return 2. A zero rate, as a null staff gives, returns 0.
int32_t EchantillonsVersMillisecondes(int32_t rate, int32_t samples, double* exact) {
  float r = static_cast<float>(rate), s = static_cast<float>(samples);
  if (r <= 0.0f) return Retour(0.0, exact);
  return Retour(s / (r * 0.001), exact);
}

// One millisecond is 100 units and the division drops the rest: 250 becomes 2 ms.
int32_t CentMilliemeVersTicks(PartitionHandle score, int32_t value) {
  return MillisecondesEnTicks(score, value / 100, 1);
}

int32_t CentMilliemeVersTempsMappe(PartitionHandle score, int32_t value) {
  return MapTemps(score, CentMilliemeVersTicks(score, value));
}

// The product is formed in 64 bits, then narrowed; the result fits up to 21474836 ms, a little
// under six hours.
int32_t TicksEnCentMillieme(PartitionHandle score, int32_t ticks) {
  return static_cast<int32_t>(static_cast<int64_t>(TicksEnMillisecondes(score, ticks, 1)) * 100);
}

// Here n is a position in the play order, not a written measure number, so the time includes the
// repeats played before it.
int32_t MillisecondesDebutMesure(PartitionHandle score, int32_t n) {
  return TicksEnMillisecondes(score, GetDureeMesures(score, n), 1);
}

int32_t TempsDebutMesureCentMillieme(PartitionHandle score, int32_t n) {
  return static_cast<int32_t>(static_cast<int64_t>(MillisecondesDebutMesure(score, n)) * 100);
}

// The end is the start of position n + 1, so neighbouring measures meet without gap or overlap.
void TempsMesureCentMillieme(PartitionHandle score, int32_t n, int32_t* start, int32_t* end) {
  if (start) *start = TempsDebutMesureCentMillieme(score, n);
  if (end) *end = TempsDebutMesureCentMillieme(score, n + 1);
}

int32_t TempsToEchantillons(PartitionHandle score, int32_t rate, int32_t ticks) {
  return EchantillonsDeTicks(score, rate, ticks);
}

int32_t EchantillonDebutMesure(PartitionHandle score, int32_t rate, int32_t n) {
  return MillisecondesVersEchantillons(rate, MillisecondesDebutMesure(score, n));
}

void EchantillonsMesure(PartitionHandle score, int32_t rate, int32_t n, int32_t* start,
                        int32_t* end) {
  if (start) *start = EchantillonDebutMesure(score, rate, n);
  if (end) *end = EchantillonDebutMesure(score, rate, n + 1);
}

int32_t EchantillonsVersTicks(PartitionHandle score, int32_t rate, int32_t samples) {
  return TicksDEchantillons(score, rate, samples);
}

int32_t EchantillonsToTemps(PartitionHandle score, int32_t rate, int32_t samples) {
  return MapTemps(score, EchantillonsVersTicks(score, rate, samples));
}

// The pass is the number of earlier entries with the same measure: in the order 0, 1, 0, 1, 2,
// position 3 is measure 1, pass 1. Without a table, the position itself is the measure and the
// pass is 0.
void GetMesurePassageJoue(DocumentPartition* doc, int32_t i, int32_t* measure, int32_t* pass) {
  int32_t count;
  const EntreeOrdreJeu* e = Table(Courante(doc), &count);
  int32_t m = i, k = 0;
  // A negative position reads no entry.
  if (e && count > 0 && i >= 0) {
    if (i < count) {
      m = e[i].mesure;
      for (int32_t j = 0; j < i; ++j)
        if (e[j].mesure == m) ++k;
    } else {
      // Positions past the table continue from its last measure: with five entries ending on
      // measure 2, position 5 gives 3 and position 6 gives 4.
      m = i + static_cast<int16_t>(e[count - 1].mesure) - count + 1;
    }
  }
  if (measure) *measure = m;
  if (pass) *pass = k;
}

void GetMesurePassageEchantillon(DocumentPartition* doc, int32_t rate, int32_t samples,
                                 int32_t* measure, int32_t* pass, int32_t* position) {
  PartitionHandle score = Courante(doc);
  int32_t i = GetMesureAtTemps(score, EchantillonsVersTicks(score, rate, samples));
  if (position) *position = i;
  GetMesurePassageJoue(doc, i, measure, pass);
}

int16_t XFenetreDeTempsAudio(DocumentPartition* doc, PorteeHandle staff, int32_t value, Rect* r,
                             int32_t* position) {
  float s = static_cast<float>(Tronque(value * 0.00001 * Frequence(staff)));
  // The largest 32-bit value rounds up to 2147483648 as a float, so it needs clamping a second
  // time.
  return XFenetre(doc, staff, Tronque(s), r, position);
}

int16_t XFenetreDEchantillon(DocumentPartition* doc, PorteeHandle staff, int32_t samples,
                             Rect* r, int32_t* position) {
  return XFenetre(doc, staff, samples, r, position);
}

// Works in view coordinates and leaves the staff's frame alone, unlike XFenetre. When the measure
// has no box it returns 0 with position already set and box untouched.
int32_t XVueDEchantillon(DocumentPartition* doc, PorteeHandle staff, int32_t samples,
                         BoiteMesure* box, int32_t* position) {
  PartitionHandle score = Courante(doc);
  if (score == nullptr || staff == nullptr) return 0;
  int32_t ticks = TicksDEchantillons(score, Frequence(staff), samples);
  int32_t i = GetMesureAtTemps(score, ticks);
  if (position) *position = i;
  int32_t mesure = 0, passage = 0;
  GetMesurePassageJoue(doc, i, &mesure, &passage);
  BoiteMesure b{};
  if (!GetRectMesurePassage(score, staff, mesure, passage, &b)) return 0;
  if (box) *box = b;
  return TimeToPixel(score, MapTemps(score, ticks)) - b.left;
}

// Writes r only on success, and restores the staff's frame whether or not the measure was found.
bool GetBarRectForPass(DocumentPartition* doc, PorteeHandle staff, int32_t measure, int32_t pass, Rect* r) {
  PartitionHandle score = Courante(doc);
  if (score == nullptr || staff == nullptr) return false;
  const Rect cadre = (*staff)->frame;
  int32_t v = 0;
  bool ok = true;
  if (!IsVueMode1(score) && !IsPartitionVueModePage(score))
    v = ConvertitXVueFenetre(doc, 0);
  else
    ok = PreparePorteePourMesure(staff, measure, 0, &v);
  Rect boite{};
  ok = ok && GetRectMesurePassageFenetre(score, staff, measure, pass, &boite, v);
  (*staff)->frame = cadre;
  if (ok && r) *r = boite;
  return ok;
}

// Takes a point in view coordinates and returns -1 when it meets no measure of the staff.
// PixelToBarIndex gives the written measure; its passes are then tried in play order until a box
// holds the point.
int32_t GetEchantillonAtPoint(DocumentPartition* doc, PorteeHandle staff, Point p) {
  PartitionHandle score = Courante(doc);
  if (score == nullptr || staff == nullptr) return -1;
  int32_t rate = Frequence(staff);
  int32_t c = PixelToBarIndex(score, p.h);
  int32_t count;
  const EntreeOrdreJeu* e = Table(score, &count);
  BoiteMesure b{};
  if (e == nullptr) {
    if (!GetRectMesurePassage(score, staff, c, 0, &b)) return -1;
    if (Dans(b, p)) return EchantillonsDeTicks(score, rate, PixelToTime(score, p.h));
    // Widening the box to the left also accepts a point just before the measure, which then snaps
    // to the measure's start.
    b.left -= DefaultBarWidth(score, 0);
    if (Dans(b, p)) return EchantillonsDeTicks(score, rate, GetTempsDebutMesure(score, c));
    return -1;
  }
  if (count <= 0) return -1;
  int32_t passage = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (e[i].mesure != c) continue;
    // The pass advances even when its box cannot be found, so the numbers keep matching those of
    // GetMesurePassageJoue.
    int32_t k = passage++;
    if (!GetRectMesurePassage(score, staff, c, k, &b)) continue;
    int32_t r = -1;
    if (Dans(b, p)) {
      // The offset inside the written measure is added to the start of this pass: pixel time 1500
      // in a measure written at 1000 and played at 5000 gives 5500.
      int64_t t = static_cast<int64_t>(PixelToTime(score, p.h)) + GetDureeMesures(score, i) -
                  GetTempsDebutMesure(score, c);
      r = EchantillonsDeTicks(score, rate, t);
    } else {
      b.left -= DefaultBarWidth(score, i);
      if (Dans(b, p)) r = EchantillonsDeTicks(score, rate, GetDureeMesures(score, i));
    }
    if (r >= 0) return r;
    e = Table(score, &count);
  }
  // Measures past the table follow its last entry in order.
  int32_t suivante = e[count - 1].mesure + 1;
  for (int32_t g = suivante; g < 8000; ++g) {
    // The walk stops at the first box starting at or beyond the point, since it counts on later
    // measures lying further right.
    if (!GetRectMesurePassage(score, staff, g, 0, &b) || b.left >= p.h) break;
    if (Dans(b, p)) {
      // Offsets run from the first measure after the table, added to the whole played length:
      // pixel time 4200, that measure at 3000 and a length of 5000 give 6200.
      int64_t t = static_cast<int64_t>(PixelToTime(score, p.h)) + GetDureeMesures(score, count) -
                  GetTempsDebutMesure(score, suivante);
      return EchantillonsDeTicks(score, rate, t);
    }
  }
  return -1;
}

// A miss returns -1, with -1.0 in exact, to stay distinct from 0, the start of the track.
int32_t TempsAudioAtPoint(DocumentPartition* doc, PorteeHandle staff, Point p, double* exact) {
  int32_t s = GetEchantillonAtPoint(doc, staff, p);
  if (s < 0) return Retour(-1.0, exact);
  return EchantillonsEnCentMillieme(Frequence(staff), s, exact);
}

// The caller owns the returned block and frees it with IxelDisposePtr. Any failure returns null
// and leaves count unwritten.
int32_t* LitEchantillonsMesure(PartitionHandle score, PorteeHandle staff, int32_t n,
                               int32_t* count) {
  if (score == nullptr || staff == nullptr) return nullptr;
  int32_t rate = Frequence(staff);
  int32_t premier = MillisecondesVersEchantillons(rate, MillisecondesDebutMesure(score, n));
  int32_t dernier = MillisecondesVersEchantillons(rate, MillisecondesDebutMesure(score, n + 1));
  // The difference is taken in 64 bits, and the limit below keeps nb * 4 bytes within the 32-bit
  // size passed to IxelNewPtr.
  int64_t nb = static_cast<int64_t>(dernier) - premier;
  // An empty or backward range reads nothing.
  if (nb <= 0 || nb > INT32_MAX / 4) return nullptr;
  Ptr p = IxelNewPtr(static_cast<int32_t>(nb * 4), FourCC("gdpm"));
  if (p == nullptr) return nullptr;
  // A measure that the track's end cuts shows its sound, then silence.
  VerrouilleSon2();
  // The length test and the read stay under one lock, and a start outside the track skips the
  // read. No return may come before the unlock.
  bool ok = premier >= 0 && premier < LongueurFluxPiste(staff) &&
            LitPiste32(staff, premier, reinterpret_cast<int32_t*>(p), static_cast<int32_t>(nb)) == 1;
  DeverrouilleSon2();
  if (!ok) {
    IxelDisposePtr(p);
    return nullptr;
  }
  if (count) *count = static_cast<int32_t>(nb);
  return reinterpret_cast<int32_t*>(p);
}
