// The controller streams of a MIDI reading: per channel and stream, the points of control
// changes, pitch bends and registered-parameter data entries, and the values in force over a
// span of time.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "formats/midi/LectureMidiInterne.h"
#include "engine/playback/CourbesEffets.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/stream/Courbes.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace midifichier {
namespace {

// The points of one kind, channel and number, in order of arrival. Nothing sorts them, so they
// have to be recorded in rising time. Both last values start at 127, so that a volume without any
// expression, or the reverse, counts against the full scale.
struct FluxControleur {
  int16_t kind = 0, canal = 0, numero = 0;
  int16_t derniereExpression = 127, dernierVolume = 127;
  std::vector<PointControleur> points;
};
std::vector<FluxControleur> gFlux;
// Streams outlive a reading, since curves and notes are worked out from them later; a state reset
// drops them.
[[maybe_unused]] const bool kFluxReset = RegisterStateReset(StateLayer::kUpper, [] { gFlux.clear(); });

// Expression (11) shares the volume stream (7).
int16_t NumeroFlux(int16_t kind, int16_t number) { return kind == kControleurMidi && number == 11 ? 7 : number; }

// The pointer leads into gFlux and is good only until a stream is added or the list is cleared.
FluxControleur* Flux(int16_t kind, int16_t channel, int16_t number) {
  for (FluxControleur& f : gFlux)
    if (f.kind == kind && f.canal == channel && f.numero == number) return &f;
  return nullptr;
}

}  // namespace

// Without this, the points of a new reading would be added to the streams of the one before.
void OublieControleursMidi() { gFlux.clear(); }

// Stores one event as a point, in the scale the other functions expect: bends around 0, volume as
// a product with expression, anything else as given. Other kinds of event are ignored.
void EnregistreControleurMidi(int16_t kind, int32_t time, int16_t channel, int16_t number, int32_t value) {
  if (kind != kControleurMidi && kind != kPitchBendMidi && kind != kParametreMidi) return;
  // A channel has one bend stream, whatever number comes with the event.
  if (kind == kPitchBendMidi) number = 0;
  const int16_t n = NumeroFlux(kind, number);
  FluxControleur* f = Flux(kind, channel, n);
  if (f == nullptr) {
    FluxControleur nouveau;
    nouveau.kind = kind;
    nouveau.canal = channel;
    nouveau.numero = n;
    gFlux.push_back(std::move(nouveau));
    // Taken after the push, which may have moved the whole vector.
    f = &gFlux.back();
  }
  int32_t v = value;
  if (kind == kPitchBendMidi) {
    // The centre 8192 becomes 0, and 0 to 16383 becomes -8192 to 8191.
    v = value - 8192;
  } else if (kind == kControleurMidi && number == 7) {
    // Volume and expression each remember their own value and store the product. Volume 100 gives
    // 100 * 127 = 12700; expression 64 after it gives 64 * 100 = 6400. The greatest, 127 * 127 =
    // 16129, fits in 16 bits. The tests use number, not n, because both share stream 7.
    f->dernierVolume = static_cast<int16_t>(value);
    v = value * f->derniereExpression;
  } else if (kind == kControleurMidi && number == 11) {
    f->derniereExpression = static_cast<int16_t>(value);
    v = value * f->dernierVolume;
  }
  const PointControleur p{time, static_cast<int16_t>(v)};
  // A point at the time of the last one replaces its value.
  if (!f->points.empty() && f->points.back().temps == time) f->points.back().valeur = p.valeur;
  else f->points.push_back(p);
}

// Gives the values from `from` up to but not including `to`, the first one stamped with `from`.
// With points (0,5), (10,7) and (20,9), the span 12 to 20 gives just (12,7). The default is stored
// as given, so it has to be in the stream's own scale. The caller disposes of the handle; null
// means no values or no memory.
Handle ExtraitValeursControleur(int16_t kind, int16_t number, int32_t from, int32_t to, int16_t channel,
                                int32_t defaut, int32_t* count) {
  if (count != nullptr) *count = 0;
  std::vector<PointControleur> out;
  const FluxControleur* f = Flux(kind, channel, NumeroFlux(kind, kind == kPitchBendMidi ? 0 : number));
  if (f == nullptr) {
    if (defaut != kSansDefautControleur) out.push_back({from, static_cast<int16_t>(defaut)});
  } else {
    // The value in force at `from`: the last point at or before it, else the default.
    const PointControleur* avant = nullptr;
    // No early exit: the last match in the list wins, which relies on the points being in time
    // order.
    for (const PointControleur& p : f->points)
      if (p.temps <= from) avant = &p;
    if (avant != nullptr) out.push_back({from, avant->valeur});
    else if (defaut != kSansDefautControleur) out.push_back({from, static_cast<int16_t>(defaut)});
    for (const PointControleur& p : f->points)
      if (p.temps > from && p.temps < to) out.push_back(p);
  }
  if (out.empty()) return nullptr;
  Handle h = IxelNewHandle(static_cast<int32_t>(out.size() * sizeof(PointControleur)), FourCC("T400"));
  if (h == nullptr) return nullptr;
  std::memcpy(*h, out.data(), out.size() * sizeof(PointControleur));
  if (count != nullptr) *count = static_cast<int32_t>(out.size());
  return h;
}

namespace {

// The first and last points and those where the stream turns: its local extrema.
std::vector<size_t> ExtremaControleur(const std::vector<PointControleur>& p) {
  // The values 0, 5, 5, 3, 8 give the indices 0, 2, 3, 4: a flat stretch does not change the
  // direction, and its last point is the one kept.
  std::vector<size_t> e;
  if (p.empty()) return e;
  e.push_back(0);
  int sens = 0;
  for (size_t i = 1; i < p.size(); ++i) {
    const int d = p[i].valeur > p[i - 1].valeur ? 1 : p[i].valeur < p[i - 1].valeur ? -1 : 0;
    if (d == 0) continue;
    if (sens != 0 && d != sens && e.back() != i - 1) e.push_back(i - 1);
    sens = d;
  }
  if (e.back() != p.size() - 1) e.push_back(p.size() - 1);
  return e;
}

// Changes of at most 383 between kept extrema are flattened; between kept extrema the values
// follow the straight line.
void LisseControleur(std::vector<PointControleur>& p, const std::vector<size_t>& extrema) {
  std::vector<size_t> gardes;
  for (size_t k : extrema) {
    // The comparison is with the last kept extremum, not the neighbour, so small steps cannot add
    // up unnoticed. After 1000, a 1300 becomes 1000 and is dropped, while a 1500 is kept.
    if (!gardes.empty() && std::abs(p[k].valeur - p[gardes.back()].valeur) <= 383) {
      p[k].valeur = p[gardes.back()].valeur;
      // The last point is kept even when flattened, so that the lines below reach the end of the
      // stream.
      if (k != p.size() - 1) continue;
    }
    gardes.push_back(k);
  }
  for (size_t g = 0; g + 1 < gardes.size(); ++g) {
    const PointControleur a = p[gardes[g]], b = p[gardes[g + 1]];
    for (size_t i = gardes[g] + 1; i < gardes[g + 1]; ++i) {
      const int64_t dt = b.temps - a.temps;
      // Between (0,1000) and (100,1500) a point at 50 becomes 1250. Equal times would divide by
      // zero, so they take the first value.
      p[i].valeur = static_cast<int16_t>(dt <= 0 ? a.valeur : a.valeur + (static_cast<int64_t>(b.valeur) - a.valeur) * (p[i].temps - a.temps) / dt);
    }
  }
}

// Neighbours within 119 of value v, walking out from index i, take v.
void AttireVoisins(std::vector<PointControleur>& p, size_t i, int16_t v) {
  // Each walk stops at the first point further off, so equal values beyond it are left alone.
  for (size_t k = i; k > 0 && std::abs(p[k - 1].valeur - v) <= 119; --k) p[k - 1].valeur = v;
  for (size_t k = i + 1; k < p.size() && std::abs(p[k].valeur - v) <= 119; ++k) p[k].valeur = v;
}

}  // namespace

// Measures a run of points as delay, rise, plateau and fall around its peak. The points are taken
// by value because they are smoothed first. The shape is written only when the result is true.
bool FormeDesPoints(int16_t kind, int16_t number, std::vector<PointControleur> p, int32_t start,
                    FormeControleur* shape) {
  if (shape == nullptr || p.empty()) return false;
  FormeControleur f;
  auto plusGrand = [&]() {
    size_t m = 0;
    // Compares sizes without sign, so a downward bend can be the peak. The first of equals wins,
    // which puts the peak at the start of its plateau.
    for (size_t i = 1; i < p.size(); ++i)
      if (std::abs(p[i].valeur) > std::abs(p[m].valeur)) m = i;
    return m;
  };
  if (kind == kPitchBendMidi) {
    const size_t m = plusGrand();
    // The peak goes first, then the zeros: 0, 4000, 4090, 4096, 60, 0 becomes 0, 4096, 4096, 4096,
    // 0, 0.
    AttireVoisins(p, m, p[m].valeur);
    for (size_t i = 0; i < p.size(); ++i)
      if (p[i].valeur == 0) AttireVoisins(p, i, 0);
  } else if (kind == kControleurMidi && (number == 7 || number == 11)) {
    const std::vector<size_t> e = ExtremaControleur(p);
    // Two gaps between extrema make one full swing: 5 extrema over a time of 400 give 2 * 400 / 4
    // = 200.
    if (number == 11 && e.size() >= 5)
      f.periode = static_cast<int32_t>(2 * static_cast<int64_t>(p[e.back()].temps - p[e.front()].temps) / static_cast<int64_t>(e.size() - 1));
    LisseControleur(p, e);
  }
  bool change = false;
  for (const PointControleur& q : p) {
    f.minimum = std::min<int32_t>(f.minimum, q.valeur);
    f.maximum = std::max<int32_t>(f.maximum, q.valeur);
    // The change runs from the first to the last value other than zero.
    if (q.valeur == 0) continue;
    if (!change) f.debutChangement = q.temps;
    f.finChangement = q.temps;
    change = true;
  }
  if (!change) f.debutChangement = f.finChangement = start;
  f.premier = p.front().valeur;
  f.dernier = p.back().valeur;
  const size_t pic = plusGrand();
  f.pic = p[pic].valeur;
  f.tempsPic = std::max(p[pic].temps, start);
  // Turns the comparisons below around for a negative peak, so one code serves both directions.
  const int signe = f.pic >= 0 ? 1 : -1;
  // The rise: back from the peak while the values climbed towards it.
  size_t r = pic;
  while (r > 0 && signe * (p[r].valeur - p[r - 1].valeur) > 0) --r;
  // With start 0 and points (0,0), (10,50), (20,100), (30,100), (40,60), (50,0), the peak is at
  // 20. The rise is 20, the plateau 40 - 20 = 20, the fall 50 - 40 = 10 and the delay 0.
  f.montee = f.tempsPic - std::max(p[r].temps, start);
  size_t q = pic;
  while (q + 1 < p.size() && p[q + 1].valeur == f.pic) ++q;
  if (q + 1 >= p.size()) {
    f.plateau = kPlateauJusquALaFin;
  } else {
    f.plateau = p[q + 1].temps - f.tempsPic;
    // The fall: on from the plateau's end while the values moved away from the peak.
    size_t d = q + 1;
    while (d + 1 < p.size() && signe * (p[d].valeur - p[d + 1].valeur) > 0) ++d;
    f.descente = std::max(0, p[d].temps - p[q + 1].temps);
  }
  if (f.montee < 0) f.descente = 0;
  f.delai = f.tempsPic - f.montee - start;
  *shape = f;
  return true;
}

bool AnalyseControleurNote(int16_t kind, int16_t number, int16_t channel, int32_t start, int32_t end,
                           int32_t defaut, FormeControleur* shape) {
  int32_t n = 0;
  Handle h = ExtraitValeursControleur(kind, number, start, end, channel, defaut, &n);
  if (h == nullptr) return false;
  std::vector<PointControleur> points(static_cast<size_t>(n));
  std::memcpy(points.data(), *h, points.size() * sizeof(PointControleur));
  // The points are copied by now, and the handle belongs to this function.
  IxelDisposeHandle(h);
  return FormeDesPoints(kind, number, std::move(points), start, shape);
}

namespace {

// The pitch-bend range in semitones at a time: registered parameter 0, 2 when absent.
double PlageBendA(int16_t channel, int32_t time) {
  const FluxControleur* f = Flux(kParametreMidi, channel, 0);
  // The value counts 128 to the semitone, so 256 is a range of 2.
  int32_t v = 2 * 128;
  if (f != nullptr)
    for (const PointControleur& p : f->points)
      if (p.temps <= time) v = p.valeur;
  return v / 128.0;
}

}  // namespace

// Draws each matching stream as a curve on every staff whose instrument uses its channel. A value
// v becomes v * 1000 / range + offset on a scale of 0 to 1000, which is then laid over the limits
// of the curve.
void CreeCourbesControleur(PartitionHandle score, OSType code, int32_t offset, int32_t range, int16_t kind,
                           int16_t number, int32_t division) {
  if (score == nullptr || range <= 0 || (*score)->staves == nullptr) return;
  const bool frequence = code == FourCC("Freq");
  // On that scale one step of the value is 1000 / range, so the threshold is about ten steps: 78
  // for a range of 127.
  const int32_t ecartMin = frequence ? 1 : 10, seuil = 10000 / range;
  const int32_t fin = acces_evenements::DebutMesure(score, (*score)->measureCount);
  for (const FluxControleur& f : gFlux) {
    if (f.kind != kind || f.numero != NumeroFlux(kind, number)) continue;
    if (kind == kPitchBendMidi) {
      if (std::all_of(f.points.begin(), f.points.end(), [](const PointControleur& p) { return p.valeur == 0; })) continue;
    } else if (f.points.size() < 2) {
      continue;
    }
    for (int16_t s = 0; s < (*score)->staffCount; ++s) {
      PorteeHandle staff = (*score)->staves[s];
      const int16_t ins = (*staff)->instrumentIndex;
      if (ins < 0 || ins >= (*score)->instrumentCount || (*score)->instruments[ins].canal != f.canal) continue;
      const int32_t n = GetOuCreeCourbe(staff, code);
      if (n < 0) continue;
      // The 0..1000 scale laid over the curve's own range.
      const ParamEffetRecord& c = reinterpret_cast<const ParamEffetRecord*>(*(*staff)->effectCurves)[n];
      // Copied out before points are added, so that nothing below depends on c still pointing at
      // the curve's record.
      const int32_t bas = c.MinValue, haut = c.MaxValue;
      auto valeur = [&](int32_t v) { return static_cast<int16_t>(bas + static_cast<int64_t>(v) * (haut - bas) / 1000); };
      // -1 marks that there is no former value; real ones are at least 0 after the clamp.
      int32_t avant = -1, tempsAvant = 0, dernierTick = 0;
      for (const PointControleur& p : f.points) {
        int32_t v = static_cast<int32_t>(static_cast<int64_t>(p.valeur) * 1000 / range) + offset;
        // Takes 500 as no bend and turns the rest into semitones on a scale from -24 to +24. With
        // a bend range of 2, v = 1000 gives 26 * 1000 / 48 = 541, and 500 stays 500.
        if (frequence) v = static_cast<int32_t>(((v - 500) / 500.0 * PlageBendA(f.canal, p.temps) + 24) * 1000 / 48);
        v = std::clamp(v, 0, 1000);
        const int32_t tick = VersTicksPartition(p.temps, division);
        // After a large jump, the former value is set again one tick earlier, so the change falls
        // between two neighbouring ticks and not across the whole gap.
        if (avant >= 0 && std::abs(v - avant) > seuil && p.temps - tempsAvant > ecartMin)
          AjoutePointCourbe(staff, n, tick - 1, valeur(avant), 0);
        AjoutePointCourbe(staff, n, tick, valeur(v), 0);
        avant = v;
        tempsAvant = p.temps;
        dernierTick = tick;
      }
      // Holds the last value on to the start of measure measureCount.
      if (avant >= 0 && fin > dernierTick) AjoutePointCourbe(staff, n, fin, valeur(avant), 0);
    }
  }
}

}  // namespace midifichier
