// The controller streams of a MIDI reading: per channel and stream, the points of control
// changes, pitch bends and registered-parameter data entries, and the values in force over a
// span of time.
#include <cstring>
#include <utility>
#include <vector>

#include "formats/midi/LectureMidiInterne.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace midifichier {
namespace {

struct FluxControleur {
  int16_t kind = 0, canal = 0, numero = 0;
  int16_t derniereExpression = 127, dernierVolume = 127;
  std::vector<PointControleur> points;
};
std::vector<FluxControleur> gFlux;
[[maybe_unused]] const bool kFluxReset = RegisterStateReset(StateLayer::kUpper, [] { gFlux.clear(); });

// Expression (11) shares the volume stream (7).
int16_t NumeroFlux(int16_t kind, int16_t number) { return kind == kControleurMidi && number == 11 ? 7 : number; }

FluxControleur* Flux(int16_t kind, int16_t channel, int16_t number) {
  for (FluxControleur& f : gFlux)
    if (f.kind == kind && f.canal == channel && f.numero == number) return &f;
  return nullptr;
}

}  // namespace

void OublieControleursMidi() { gFlux.clear(); }

void EnregistreControleurMidi(int16_t kind, int32_t time, int16_t channel, int16_t number, int32_t value) {
  if (kind != kControleurMidi && kind != kPitchBendMidi && kind != kParametreMidi) return;
  if (kind == kPitchBendMidi) number = 0;
  const int16_t n = NumeroFlux(kind, number);
  FluxControleur* f = Flux(kind, channel, n);
  if (f == nullptr) {
    FluxControleur nouveau;
    nouveau.kind = kind;
    nouveau.canal = channel;
    nouveau.numero = n;
    gFlux.push_back(std::move(nouveau));
    f = &gFlux.back();
  }
  int32_t v = value;
  if (kind == kPitchBendMidi) {
    v = value - 8192;
  } else if (kind == kControleurMidi && number == 7) {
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

}  // namespace midifichier
