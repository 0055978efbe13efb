#include "engine/audio/Flux.h"

#include "engine/score/Portee.h"

namespace {

struct Flux {
  bool used;
  int16_t channels;
  int32_t rate;
  int16_t bits;
  int32_t length;
};

constexpr int kMaxFlux = 256;
Flux gFlux[kMaxFlux];

Flux* Trouve(int16_t n) {
  if (n <= 0 || n >= kMaxFlux || !gFlux[n].used) return nullptr;
  return &gFlux[n];
}

int16_t Alloue(const Flux& f) {
  for (int16_t n = 1; n < kMaxFlux; ++n) {
    if (!gFlux[n].used) {
      gFlux[n] = f;
      gFlux[n].used = true;
      return n;
    }
  }
  return 0;
}

}  // namespace

int16_t CreeFlux(const char*, int16_t, int16_t channels, int32_t rate, int16_t bits) {
  return Alloue(Flux{true, channels, rate, bits, 0});
}

int16_t DupliqueFlux(int16_t stream, int16_t, int16_t) {
  Flux* f = Trouve(stream);
  return f ? Alloue(*f) : 0;
}

int32_t FrequenceFlux(int16_t stream) {
  Flux* f = Trouve(stream);
  return f ? f->rate : 0;
}

int16_t BitsFlux(int16_t stream) {
  Flux* f = Trouve(stream);
  return f ? f->bits : 0;
}

void LibereFlux(int16_t stream) {
  if (Flux* f = Trouve(stream)) *f = Flux{};
}

int32_t LongueurFluxPiste(PorteeHandle staff) {
  Flux* f = staff ? Trouve((*staff)->streamNumber) : nullptr;
  return f ? f->length : 0;
}

bool LitEchantillonsPiste(PorteeHandle staff, int32_t first, int32_t* buffer, int32_t count) {
  Flux* f = staff ? Trouve((*staff)->streamNumber) : nullptr;
  if (f == nullptr || buffer == nullptr || first < 0 || count < 0) return false;
  if (static_cast<int64_t>(first) + count > f->length) return false;
  // Streams hold no sample data yet: every frame reads as silence.
  for (int32_t i = 0; i < count; ++i) buffer[i] = 0;
  return true;
}

void SetLongueurFlux(int16_t stream, int32_t length) {
  if (Flux* f = Trouve(stream)) f->length = length < 0 ? 0 : length;
}
