/*
 * Brings sound to the rate and width of a stream, changes the format of a staff's own stream, and
 * mixes two streams into a new one. The samples pass through the stream functions, and a write
 * counts as done only when the count returned matches the one asked for. The mixing works in
 * blocks whose size follows from the buffer setting kept here.
 */
#include "engine/samples/ConversionEchantillons.h"

#include <cmath>
#include <cstring>

#include "engine/audio/EchantillonsPCM.h"
#include "engine/audio/Flux.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/prefs/Interruption.h"
#include "engine/score/Portee.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/threads/IxelLocks.h"

namespace {

constexpr int16_t kAlerteMemoire = 405;
constexpr int32_t kVerrouFlux = 257;

struct ReglagesEchantillons {
  int32_t tailleTamponSon = 0x100000;
};
ReglagesEchantillons gReglagesEchantillons;
void ResetReglagesEchantillons() { gReglagesEchantillons = ReglagesEchantillons{}; }
[[maybe_unused]] const bool kReglagesEchantillonsReset =
    RegisterStateReset(StateLayer::kEngine, ResetReglagesEchantillons);

}  // namespace

int32_t GetTailleTamponSon() { return gReglagesEchantillons.tailleTamponSon; }
void SetTailleTamponSon(int32_t bytes) {
  // The floor of 64 bytes leaves CreeFluxKaraoke blocks of at least 8 samples; with a block of 0
  // its loop would never advance.
  gReglagesEchantillons.tailleTamponSon = bytes > 64 ? bytes : 64;
}

bool EcritSonReechantillonne(const void* data, int32_t count, int32_t inRate, int16_t inWidth,
                             bool isSigned, int16_t stream) {
  int32_t n = 0;
  Ptr p = ReechantillonneSon(data, count, inRate, inWidth, isSigned, FrequenceFlux(stream),
                             BitsFlux(stream), &n);
  if (p == nullptr) return false;
  bool ok = WriteFluxNatif(p, n, stream) == n;
  IxelDisposePtr(p);
  return ok;
}

bool ChangeFormatPisteAudio(PorteeHandle staff, int32_t rate, int16_t width) {
  if (staff == nullptr) return false;
  PorteeRecord* s = *staff;
  int32_t ancienne = s->sampleRate;
  // A rate of 0 keeps the staff's current one, and likewise for the width.
  if (rate == 0) rate = ancienne;
  if (width == 0) width = s->sampleBits;
  if (rate == ancienne && width == s->sampleBits) return true;
  if (!ConvertitFormatFlux(s->streamNumber, rate, width)) return false;
  // The handle is read again because the conversion may have moved the record.
  s = *staff;
  s->sampleRate = rate;
  s->sampleBits = width;
  int32_t n = s->markers ? IxelGetHandleSize(s->markers) / 4 : 0;
  if (n > s->markerCount) n = s->markerCount;
  if (ancienne > 0 && n > 0) {
    // Markers are sample positions and follow the rate: 1000 at 22050 becomes 2000 at 44100. The
    // product needs 64 bits, since 100000 times 44100 is already past the 32-bit range.
    int32_t* pos = HandleData<int32_t>(s->markers);
    for (int32_t i = 0; i < n; ++i)
      pos[i] = SatureEchantillon(static_cast<int64_t>(pos[i]) * rate / ancienne);
  }
  return true;
}

// Least form: no progress display; cancellation is the user's stop request (`UserAbortRequested`).
int16_t CreeFluxKaraoke(int16_t streamA, int16_t streamB, int16_t mode) {
  int32_t rateA = FrequenceFlux(streamA), rateB = FrequenceFlux(streamB);
  int32_t rate = rateA > rateB ? rateA : rateB;
  int16_t bitsA = BitsFlux(streamA), bitsB = BitsFlux(streamB);
  int16_t bits = bitsA > bitsB ? bitsA : bitsB;
  int32_t lenA = LongueurFlux(streamA), lenB = LongueurFlux(streamB);
  int32_t longueur = lenA > lenB ? lenA : lenB;
  int16_t flux = CreeFlux("Karaoke", longueur, 1, rate, bits);
  if (flux == 0) return 0;
  // Each of the three buffers holds n 32-bit samples: the default setting gives 131072 of them, or
  // 524288 bytes.
  int32_t n = GetTailleTamponSon() / 8;
  int32_t* a = reinterpret_cast<int32_t*>(IxelNewPtr(n * 4, FourCC("dec1")));
  int32_t* b = reinterpret_cast<int32_t*>(IxelNewPtr(n * 4, FourCC("dec2")));
  int32_t* c = reinterpret_cast<int32_t*>(IxelNewPtr(n * 4, FourCC("dec3")));
  bool ok = a && b && c;
  if (!ok) {
    // The stream is freed and 0 given: -1 would pass for a stream number.
    Rappels().alerte(kAlerteMemoire, nullptr);
  } else {
    // The lock is held from the rewind to the last block, so that other code taking it cannot move
    // the two read positions in between.
    AcquireLock(kVerrouFlux);
    SetPosFlux(streamA, 0);
    SetPosFlux(streamB, 0);
    for (int64_t fait = 0; ok && fait < longueur;) {
      int32_t k = static_cast<int32_t>(longueur - fait < n ? longueur - fait : n);
      ReadFlux32(a, k, streamA);
      ReadFlux32(b, k, streamB);
      for (int32_t i = 0; i < k; ++i) {
        // Mode 2 gives b minus a, which can leave the 32-bit range (-2000000000 less 2000000000),
        // so it is done in 64 bits before SatureEchantillon; the mean of two 32-bit values fits.
        if (mode == 2)
          c[i] = SatureEchantillon(static_cast<int64_t>(b[i]) - a[i]);
        else
          c[i] = static_cast<int32_t>((static_cast<double>(a[i]) + b[i]) / 2.0);
      }
      ok = WriteFlux32b(c, k, flux) == k;
      fait += k;
      // A stop request counts as a failure, so the unfinished stream is freed below and 0
      // returned.
      if (UserAbortRequested()) ok = false;
    }
    ReleaseLock(kVerrouFlux);
  }
  if (a) IxelDisposePtr(reinterpret_cast<Ptr>(a));
  if (b) IxelDisposePtr(reinterpret_cast<Ptr>(b));
  if (c) IxelDisposePtr(reinterpret_cast<Ptr>(c));
  if (!ok) {
    LibereFlux(flux);
    return 0;
  }
  return flux;
}
