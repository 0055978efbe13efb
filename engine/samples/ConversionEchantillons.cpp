#include "engine/samples/ConversionEchantillons.h"

#include <cmath>
#include <cstring>

#include "engine/audio/Audio.h"
#include "engine/files/FichiersTemporaires.h"
#include "engine/hooks/Hooks.h"
#include "engine/prefs/Prefs.h"
#include "engine/score/Score.h"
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

bool HoteBigEndian() {
  const uint16_t v = 1;
  uint8_t b;
  std::memcpy(&b, &v, 1);
  return b == 0;
}

bool LargeurConnue(int16_t width) {
  return width == 8 || width == 16 || width == 24 || width == 32;
}

int32_t Sature(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// a * b / c rounded to nearest, in 64 bits.
int64_t MulDivArrondi64(int64_t a, int64_t b, int64_t c) {
  if (c == 0) return 0;
  int64_t p = a * b;
  return (p >= 0) == (c > 0) ? (p + c / 2) / c : (p - c / 2) / c;
}

}  // namespace

int32_t GetTailleTamponSon() { return gReglagesEchantillons.tailleTamponSon; }
void SetTailleTamponSon(int32_t bytes) {
  gReglagesEchantillons.tailleTamponSon = bytes > 64 ? bytes : 64;
}

int32_t EchantillonsParBloc(int32_t rate) {
  return static_cast<int32_t>(static_cast<double>(rate) * 220.0 / 44100.0 + 0.5);
}

int32_t LitEchantillon32(const void* p, int16_t width, int16_t byteOrder) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  if (b == nullptr) return 0;
  switch (width) {
    case 8:
      return static_cast<int32_t>(static_cast<uint32_t>(b[0] ^ 0x80) << 24);
    case 16: {
      bool big = byteOrder < 0 ? HoteBigEndian() : byteOrder > 0;
      uint16_t v = big ? static_cast<uint16_t>((b[0] << 8) | b[1])
                       : static_cast<uint16_t>((b[1] << 8) | b[0]);
      return static_cast<int32_t>(static_cast<uint32_t>(v) << 16);
    }
    case 24:
      return static_cast<int32_t>((static_cast<uint32_t>(b[0]) << 8) |
                                  (static_cast<uint32_t>(b[1]) << 16) |
                                  (static_cast<uint32_t>(b[2]) << 24));
    case 32: {
      int32_t v;
      std::memcpy(&v, b, 4);
      return v;
    }
    default:
      return 0;
  }
}

void EcritEchantillon32(int32_t value, int16_t width, void* p, int16_t byteOrder) {
  uint8_t* b = static_cast<uint8_t*>(p);
  if (b == nullptr) return;
  uint32_t u = static_cast<uint32_t>(value);
  switch (width) {
    case 8:
      b[0] = static_cast<uint8_t>((u >> 24) ^ 0x80);
      break;
    case 16: {
      bool big = byteOrder < 0 ? HoteBigEndian() : byteOrder > 0;
      uint8_t hi = static_cast<uint8_t>(u >> 24), lo = static_cast<uint8_t>(u >> 16);
      b[0] = big ? hi : lo;
      b[1] = big ? lo : hi;
      break;
    }
    case 24:
      b[0] = static_cast<uint8_t>(u >> 8);
      b[1] = static_cast<uint8_t>(u >> 16);
      b[2] = static_cast<uint8_t>(u >> 24);
      break;
    case 32:
      std::memcpy(b, &value, 4);
      break;
    default:
      break;
  }
}

Ptr ReechantillonneSon(const void* data, int32_t count, int32_t inRate, int16_t inWidth,
                       bool isSigned, int32_t outRate, int16_t outWidth, int32_t* outCount) {
  int64_t h = EchantillonsParBloc(inRate), g = EchantillonsParBloc(outRate);
  int64_t n = 0;
  // Counts and positions in 64-bit integers: single precision drifts past 2^24 samples.
  if (h > 0 && g > 0 && count > 0) n = static_cast<int64_t>(count) * g / h;
  int64_t octets = LargeurConnue(outWidth) ? outWidth / 8 : 0;
  if (n * (octets ? octets : 1) > INT32_MAX) n = 0;
  if (outCount) *outCount = static_cast<int32_t>(n);
  Ptr out = IxelNewPtr(static_cast<int32_t>(n * octets > 0 ? n * octets : 1), FourCC("nopd"));
  if (out == nullptr) return nullptr;
  const uint8_t* in = static_cast<const uint8_t*>(data);
  int64_t inOctets = LargeurConnue(inWidth) ? inWidth / 8 : 0;
  for (int64_t j = 0; j < n; ++j) {
    int64_t i = j * h / g;
    int64_t reste = j * h % g;
    int32_t s0 = inOctets ? LitEchantillon32(in + i * inOctets, inWidth, -1) : 0;
    int32_t v = s0;
    if (reste != 0 && i < count - 1) {
      double r = static_cast<double>(reste) / static_cast<double>(g);
      int32_t s1 = LitEchantillon32(in + (i + 1) * inOctets, inWidth, -1);
      v = Sature(static_cast<int64_t>((1.0 - r) * s0 + r * s1));
    }
    if (!isSigned) v = static_cast<int32_t>(static_cast<uint32_t>(v) ^ 0x80000000u);
    if (octets) EcritEchantillon32(v, outWidth, out + j * octets, -1);
  }
  return out;
}

bool EcritSonReechantillonne(const void* data, int32_t count, int32_t inRate, int16_t inWidth,
                             bool isSigned, int16_t stream) {
  int32_t n = 0;
  Ptr p = ReechantillonneSon(data, count, inRate, inWidth, isSigned, FrequenceFlux(stream),
                             BitsFlux(stream), &n);
  if (p == nullptr) return false;
  bool ok = WriteFluxNatif(p, n, stream);
  IxelDisposePtr(p);
  return ok;
}

// Least form: no progress display; cancellation is the user's stop request (`UserAbortRequested`).
int16_t ConvertitTemporaireEnFlux(int16_t tempFile, int32_t inRate, int16_t inWidth,
                                  bool isSigned, bool deleteFile, int32_t outRate,
                                  int16_t outWidth) {
  int32_t octets = inWidth / 8;
  int32_t taille = TailleFichierTemporaire(tempFile);
  int16_t flux = 0;
  if (LargeurConnue(inWidth) && LargeurConnue(outWidth) && inRate > 0 && outRate > 0 &&
      taille >= 0) {
    int64_t trames = taille / octets;
    bool conversion = true;
    int64_t longueur;
    if (inRate == outRate) {
      longueur = trames;
      conversion = inWidth != outWidth || !isSigned;
    } else {
      longueur = MulDivArrondi64(trames, outRate, inRate);
    }
    if (longueur > INT32_MAX) longueur = INT32_MAX;
    flux = CreeFlux("Norm", static_cast<int32_t>(longueur), 1, outRate, outWidth);
    if (flux != 0) {
      SetPosFlux(flux, 0);
      SetPosFichierTemporaire(tempFile, 0);
      int32_t bloc = (GetTailleTamponSon() / 2) / octets;
      Ptr tampon = IxelNewPtr(bloc * octets, FourCC("nopb"));
      bool ok = tampon != nullptr;
      if (!ok) Rappels().alerte(kAlerteMemoire, nullptr);
      while (ok) {
        int32_t lus = LitFichierTemporaire(tampon, octets, bloc, tempFile);
        if (lus <= 0) break;
        if (conversion) {
          int32_t n = 0;
          Ptr p = ReechantillonneSon(tampon, lus, inRate, inWidth, isSigned, outRate, outWidth, &n);
          if (p == nullptr) {
            Rappels().alerte(kAlerteMemoire, nullptr);
            ok = false;
            break;
          }
          ok = WriteFluxNatif(p, n, flux);
          IxelDisposePtr(p);
        } else {
          ok = WriteFluxNatif(tampon, lus, flux);
        }
        if (UserAbortRequested()) ok = false;
      }
      if (tampon) IxelDisposePtr(tampon);
      // An empty stream (no buffer, nothing read) is a failure, not a result.
      if (!ok || LongueurFlux(flux) == 0) {
        LibereFlux(flux);
        flux = 0;
      }
    }
  }
  if (deleteFile) TempDispose(tempFile);
  return flux;
}

// Least form: no progress display; cancellation is the user's stop request (`UserAbortRequested`).
bool ConvertitSonTemporaire(int16_t tempFile, int32_t inRate, bool stereo, int16_t inWidth,
                            bool isSigned, int32_t outRate, int16_t outWidth,
                            int16_t* outFirst, int16_t* outSecond, bool* outSplit) {
  if (outFirst) *outFirst = 0;
  if (outSecond) *outSecond = 0;
  if (outSplit) *outSplit = false;
  bool ok = false;
  if (!stereo) {
    int16_t f = ConvertitTemporaireEnFlux(tempFile, inRate, inWidth, isSigned, false, inRate,
                                          outWidth);
    if (outFirst) *outFirst = f;
    ok = f != 0;
  } else if (LargeurConnue(inWidth)) {
    int32_t e = inWidth / 8;
    int32_t taille = TailleFichierTemporaire(tempFile);
    int32_t b = GetTailleTamponSon() / (2 * e);
    Ptr entrelace = IxelNewPtr(2 * e * b, FourCC("nops"));
    Ptr gauche = IxelNewPtr(e * b, FourCC("nopl"));
    Ptr droite = IxelNewPtr(e * b, FourCC("nopr"));
    int16_t fg = 0, fd = 0;
    if (entrelace && gauche && droite && taille >= 0) {
      fg = CreeFichierTemporaire("Gauche", taille / 2);
      fd = CreeFichierTemporaire("Droite", taille / 2);
      ok = fg != 0 && fd != 0;
      SetPosFichierTemporaire(tempFile, 0);
      while (ok) {
        int32_t lus = LitFichierTemporaire(entrelace, e, 2 * b, tempFile) / 2;
        if (lus <= 0) break;
        for (int32_t k = 0; k < lus; ++k) {
          std::memcpy(gauche + k * e, entrelace + 2 * k * e, static_cast<size_t>(e));
          std::memcpy(droite + k * e, entrelace + (2 * k + 1) * e, static_cast<size_t>(e));
        }
        ok = EcritFichierTemporaire(gauche, e, lus, fg) == lus &&
             EcritFichierTemporaire(droite, e, lus, fd) == lus;
        if (UserAbortRequested()) ok = false;
      }
    } else {
      Rappels().alerte(kAlerteMemoire, nullptr);
    }
    if (entrelace) IxelDisposePtr(entrelace);
    if (gauche) IxelDisposePtr(gauche);
    if (droite) IxelDisposePtr(droite);
    if (ok) {
      int16_t s1 = ConvertitTemporaireEnFlux(fg, inRate, inWidth, isSigned, true, outRate, outWidth);
      fg = 0;
      int16_t s2 = 0;
      if (s1 != 0) {
        s2 = ConvertitTemporaireEnFlux(fd, inRate, inWidth, isSigned, true, outRate, outWidth);
        fd = 0;
      }
      if (outFirst) *outFirst = s1;
      if (outSecond) *outSecond = s2;
      if (outSplit) *outSplit = true;
      ok = s1 != 0 && s2 != 0;
    }
    if (fg) TempDispose(fg);
    if (fd) TempDispose(fd);
  }
  TempDispose(tempFile);
  return ok;
}

bool ChangeFormatPisteAudio(PorteeHandle staff, int32_t rate, int16_t width) {
  if (staff == nullptr) return false;
  PorteeRecord* s = *staff;
  int32_t ancienne = s->sampleRate;
  if (rate == 0) rate = ancienne;
  if (width == 0) width = s->sampleBits;
  if (rate == ancienne && width == s->sampleBits) return true;
  if (!ConvertitFormatFlux(s->streamNumber, rate, width)) return false;
  s = *staff;
  s->sampleRate = rate;
  s->sampleBits = width;
  int32_t n = s->markers ? IxelGetHandleSize(s->markers) / 4 : 0;
  if (n > s->markerCount) n = s->markerCount;
  if (ancienne > 0 && n > 0) {
    int32_t* pos = HandleData<int32_t>(s->markers);
    for (int32_t i = 0; i < n; ++i)
      pos[i] = Sature(static_cast<int64_t>(pos[i]) * rate / ancienne);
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
  int32_t n = GetTailleTamponSon() / 8;
  int32_t* a = reinterpret_cast<int32_t*>(IxelNewPtr(n * 4, FourCC("dec1")));
  int32_t* b = reinterpret_cast<int32_t*>(IxelNewPtr(n * 4, FourCC("dec2")));
  int32_t* c = reinterpret_cast<int32_t*>(IxelNewPtr(n * 4, FourCC("dec3")));
  bool ok = a && b && c;
  if (!ok) {
    // The stream is freed and 0 given: -1 would pass for a stream number.
    Rappels().alerte(kAlerteMemoire, nullptr);
  } else {
    AcquireLock(kVerrouFlux);
    SetPosFlux(streamA, 0);
    SetPosFlux(streamB, 0);
    for (int64_t fait = 0; ok && fait < longueur;) {
      int32_t k = static_cast<int32_t>(longueur - fait < n ? longueur - fait : n);
      ReadFlux(a, k, streamA);
      ReadFlux(b, k, streamB);
      for (int32_t i = 0; i < k; ++i) {
        if (mode == 2)
          c[i] = Sature(static_cast<int64_t>(b[i]) - a[i]);
        else
          c[i] = static_cast<int32_t>((static_cast<double>(a[i]) + b[i]) / 2.0);
      }
      ok = WriteFlux32b(c, k, flux);
      fait += k;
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
