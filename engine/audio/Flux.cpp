#include "engine/audio/Flux.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/audio/EchantillonsPCM.h"
#include "engine/score/Score.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

struct Flux {
  bool used;
  int16_t channels;
  int32_t rate;
  int16_t bits;
  int32_t length;               // at least the samples held
  int32_t position;             // read position
  std::vector<int32_t> samples; // common 32-bit form, cut to the stream's width
};

// The sample as the stream's width keeps it.
int32_t AuFormat(int32_t value, int16_t bits) {
  switch (bits) {
    case 8: return static_cast<int32_t>(static_cast<uint32_t>(value) & 0xFF000000u);
    case 16: return static_cast<int32_t>(static_cast<uint32_t>(value) & 0xFFFF0000u);
    case 24: return static_cast<int32_t>(static_cast<uint32_t>(value) & 0xFFFFFF00u);
    case 32: return value;
    default: return 0;
  }
}

bool Ajoute(Flux* f, const int32_t* values, int32_t count) {
  if (count <= 0) return true;
  try {
    f->samples.reserve(f->samples.size() + static_cast<size_t>(count));
  } catch (...) {
    return false;
  }
  for (int32_t i = 0; i < count; ++i) f->samples.push_back(AuFormat(values[i], f->bits));
  if (static_cast<int64_t>(f->samples.size()) > f->length)
    f->length = static_cast<int32_t>(f->samples.size());
  return true;
}

constexpr int kMaxFlux = 256;
Flux gFlux[kMaxFlux];
// Every stream is freed with its samples.
void ResetFluxAudio() {
  for (Flux& f : gFlux) f = Flux{};
}
[[maybe_unused]] const bool kFluxAudioReset = RegisterStateReset(StateLayer::kEngine, ResetFluxAudio);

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

// Least form: streams keep their samples in memory in the common 32-bit form (no temporary-file
//   storage); `SetLongueurFlux` lengthens a stream with silence.
int16_t CreeFlux(const char*, int32_t, int16_t channels, int32_t rate, int16_t bits) {
  return Alloue(Flux{true, channels, rate, bits, 0, 0, {}});
}

// Least form: streams keep their samples in memory in the common 32-bit form (no temporary-file
//   storage); `SetLongueurFlux` lengthens a stream with silence.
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
  for (int32_t i = 0; i < count; ++i) {
    size_t k = static_cast<size_t>(first) + static_cast<size_t>(i);
    buffer[i] = k < f->samples.size() ? f->samples[k] : 0;
  }
  return true;
}

void SetLongueurFlux(int16_t stream, int32_t length) {
  if (Flux* f = Trouve(stream)) f->length = length < 0 ? 0 : length;
}

int32_t LongueurFlux(int16_t stream) {
  Flux* f = Trouve(stream);
  return f ? f->length : 0;
}

void SetPosFlux(int16_t stream, int32_t position) {
  if (Flux* f = Trouve(stream)) f->position = position < 0 ? 0 : position;
}

// Least form: streams keep their samples in memory in the common 32-bit form (no temporary-file
//   storage); `SetLongueurFlux` lengthens a stream with silence.
int32_t ReadFlux(int32_t* buffer, int32_t count, int16_t stream) {
  Flux* f = Trouve(stream);
  if (f == nullptr || buffer == nullptr || count <= 0) return 0;
  for (int32_t i = 0; i < count; ++i) {
    int64_t k = static_cast<int64_t>(f->position) + i;
    buffer[i] = k < static_cast<int64_t>(f->samples.size()) ? f->samples[static_cast<size_t>(k)] : 0;
  }
  int64_t next = static_cast<int64_t>(f->position) + count;
  f->position = next > INT32_MAX ? INT32_MAX : static_cast<int32_t>(next);
  return count;
}

// Least form: streams keep their samples in memory in the common 32-bit form (no temporary-file
//   storage); `SetLongueurFlux` lengthens a stream with silence.
bool WriteFluxNatif(const void* buffer, int32_t count, int16_t stream) {
  Flux* f = Trouve(stream);
  if (f == nullptr || (buffer == nullptr && count > 0)) return false;
  const uint8_t* p = static_cast<const uint8_t*>(buffer);
  int32_t octets = f->bits / 8;
  if (octets <= 0) return false;
  std::vector<int32_t> valeurs(static_cast<size_t>(count > 0 ? count : 0));
  for (int32_t i = 0; i < count; ++i)
    valeurs[static_cast<size_t>(i)] = LitEchantillon32(p + static_cast<int64_t>(i) * octets, f->bits, -1);
  return Ajoute(f, valeurs.data(), count);
}

// Least form: streams keep their samples in memory in the common 32-bit form (no temporary-file
//   storage); `SetLongueurFlux` lengthens a stream with silence.
bool WriteFlux32b(const int32_t* buffer, int32_t count, int16_t stream) {
  Flux* f = Trouve(stream);
  if (f == nullptr || (buffer == nullptr && count > 0)) return false;
  return Ajoute(f, buffer, count);
}

namespace {

int32_t Octets(const Flux* f) { return f->bits == 8 || f->bits == 16 || f->bits == 24 || f->bits == 32 ? f->bits / 8 : 0; }

// The samples up to `end` held in the vector (silence added), at most the stream's length.
bool Materialise(Flux* f, int64_t end) {
  if (end > f->length) end = f->length;
  if (end <= static_cast<int64_t>(f->samples.size())) return true;
  try {
    f->samples.resize(static_cast<size_t>(end), 0);
  } catch (...) {
    return false;
  }
  return true;
}

bool Ecrit32(Flux* f, int32_t first, const int32_t* values, int32_t count) {
  if (first < 0 || count < 0 || (values == nullptr && count > 0)) return false;
  const int64_t fin = static_cast<int64_t>(first) + count;
  if (fin > INT32_MAX) return false;
  if (fin > f->length) f->length = static_cast<int32_t>(fin);
  if (!Materialise(f, fin)) return false;
  for (int32_t i = 0; i < count; ++i) f->samples[static_cast<size_t>(first) + static_cast<size_t>(i)] = AuFormat(values[i], f->bits);
  return true;
}

}  // namespace

int32_t LitEchantillons32Flux(int16_t stream, int32_t first, int32_t* buffer, int32_t count) {
  Flux* f = Trouve(stream);
  if (f == nullptr || buffer == nullptr || count <= 0) return 0;
  for (int32_t i = 0; i < count; ++i) {
    const int64_t k = static_cast<int64_t>(first) + i;
    buffer[i] = k >= 0 && k < static_cast<int64_t>(f->samples.size()) ? f->samples[static_cast<size_t>(k)] : 0;
  }
  return count;
}

int32_t LitEchantillonsFlux(int16_t stream, int32_t first, void* buffer, int32_t count) {
  Flux* f = Trouve(stream);
  if (f == nullptr || buffer == nullptr || count <= 0 || Octets(f) == 0) return 0;
  uint8_t* p = static_cast<uint8_t*>(buffer);
  const int32_t octets = Octets(f);
  for (int32_t i = 0; i < count; ++i) {
    const int64_t k = static_cast<int64_t>(first) + i;
    const int32_t v = k >= 0 && k < static_cast<int64_t>(f->samples.size()) ? f->samples[static_cast<size_t>(k)] : 0;
    EcritEchantillon32(v, f->bits, p + static_cast<int64_t>(i) * octets, -1);
  }
  return count;
}

bool EcritEchantillons32Flux(int16_t stream, int32_t first, const int32_t* values, int32_t count) {
  Flux* f = Trouve(stream);
  return f != nullptr && Ecrit32(f, first, values, count);
}

bool EcritEchantillonsFlux(int16_t stream, int32_t first, const void* data, int32_t count) {
  Flux* f = Trouve(stream);
  if (f == nullptr || Octets(f) == 0 || count < 0 || (data == nullptr && count > 0)) return false;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  std::vector<int32_t> valeurs(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i)
    valeurs[static_cast<size_t>(i)] = LitEchantillon32(p + static_cast<int64_t>(i) * Octets(f), f->bits, -1);
  return Ecrit32(f, first, valeurs.data(), count);
}

bool InsereEchantillonsFlux(int16_t stream, int32_t position, int32_t count) {
  Flux* f = Trouve(stream);
  if (f == nullptr || position < 0 || count < 0) return false;
  if (count == 0) return true;
  if (position > f->length) position = f->length;
  if (static_cast<int64_t>(f->length) + count > INT32_MAX) return false;
  if (!Materialise(f, position)) return false;
  try {
    if (static_cast<size_t>(position) < f->samples.size())
      f->samples.insert(f->samples.begin() + position, static_cast<size_t>(count), 0);
  } catch (...) {
    return false;
  }
  f->length += count;
  return true;
}

bool SupprimeEchantillonsFlux(int16_t stream, int32_t position, int32_t count) {
  Flux* f = Trouve(stream);
  if (f == nullptr || position < 0 || count < 0) return false;
  if (position >= f->length || count == 0) return true;
  const int32_t n = static_cast<int32_t>(std::min<int64_t>(count, static_cast<int64_t>(f->length) - position));
  const size_t debut = std::min(static_cast<size_t>(position), f->samples.size());
  const size_t fin = std::min(static_cast<size_t>(position) + static_cast<size_t>(n), f->samples.size());
  f->samples.erase(f->samples.begin() + static_cast<std::ptrdiff_t>(debut), f->samples.begin() + static_cast<std::ptrdiff_t>(fin));
  f->length -= n;
  if (f->position > f->length) f->position = f->length;
  return true;
}

namespace {
int16_t FluxPiste(PorteeHandle staff) { return staff != nullptr ? (*staff)->streamNumber : 0; }
bool Modifiee(PorteeHandle staff, bool ok) {
  if (ok) (*staff)->modified = 1;
  return ok;
}
}  // namespace

// Least form: the track's stream alone changes; its markers and its sound's undo copy are
//   left as they are.
bool InsereEspacePisteNumerique(PorteeHandle staff, int32_t position, int32_t count, int16_t) {
  const int16_t flux = FluxPiste(staff);
  return flux != 0 && Modifiee(staff, InsereEchantillonsFlux(flux, position, count));
}

// Least form: the track's stream alone changes; its markers and its sound's undo copy are
//   left as they are.
bool SupprimeDataPisteNumerique(PorteeHandle staff, int32_t position, int32_t count) {
  const int16_t flux = FluxPiste(staff);
  return flux != 0 && Modifiee(staff, SupprimeEchantillonsFlux(flux, position, count));
}

bool WriteDataNatifPisteNumerique(PorteeHandle staff, int32_t position, const void* data, int32_t count) {
  const int16_t flux = FluxPiste(staff);
  return flux != 0 && Modifiee(staff, EcritEchantillonsFlux(flux, position, data, count));
}

// Least form: streams keep their samples in memory in the common 32-bit form (no temporary-file
//   storage); `SetLongueurFlux` lengthens a stream with silence.
bool ConvertitFormatFlux(int16_t stream, int32_t rate, int16_t bits) {
  Flux* f = Trouve(stream);
  if (f == nullptr) return false;
  if (rate <= 0) rate = f->rate;
  if (bits <= 0) bits = f->bits;
  if (rate == f->rate && bits == f->bits) return true;
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  std::vector<int32_t> sortie;
  if (rate != f->rate && !f->samples.empty()) {
    int32_t n = 0;
    Ptr p = ReechantillonneSon(f->samples.data(), static_cast<int32_t>(f->samples.size()), f->rate,
                               32, true, rate, 32, &n);
    if (p == nullptr) return false;
    const int32_t* v = reinterpret_cast<const int32_t*>(p);
    sortie.assign(v, v + n);
    IxelDisposePtr(p);
  } else {
    sortie = f->samples;
  }
  f->rate = rate;
  f->bits = bits;
  f->samples.clear();
  f->length = 0;
  f->position = 0;
  return Ajoute(f, sortie.data(), static_cast<int32_t>(sortie.size()));
}

// Least form: answers as cancelled; the dialog is not shown.
bool DialogueReglagesPisteAudio(PorteeRecord**) { return false; }
