/*
 * Turns a temporary file of raw PCM into one or two mono streams named "Norm", changing rate and
 * sample width where needed. Mono data goes from ConvertitSonTemporaire straight to
 * ConvertitTemporaireEnFlux; stereo data is first split into a left and a right temporary file,
 * which are then converted one after the other. Both methods work block by block through buffers
 * sized from GetTailleTamponSon and test for the user's stop request between blocks. A stop or a
 * failed step discards the stream being built.
 */
#include "engine/files/SonsTemporaires.h"

#include <climits>
#include <cstring>

#include "engine/utils/FichiersTemporaires.h"
#include "engine/audio/EchantillonsPCM.h"
#include "engine/audio/Flux.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/prefs/Interruption.h"
#include "engine/samples/ConversionEchantillons.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int16_t kAlerteMemoire = 405;

// a * b / c rounded to nearest, in 64 bits.
int64_t MulDivArrondi64(int64_t a, int64_t b, int64_t c) {
  if (c == 0) return 0;
  int64_t p = a * b;
  // Half the divisor is added away from zero before dividing: 100 frames from 44100 to 48000 give
  // (4800000 + 22050) / 44100 = 109, where plain division gives 108.
  return (p >= 0) == (c > 0) ? (p + c / 2) / c : (p - c / 2) / c;
}

}  // namespace

// Least form: no progress display; cancellation is the user's stop request (`UserAbortRequested`).
int16_t ConvertitTemporaireEnFlux(int16_t tempFile, int32_t inRate, int16_t inWidth,
                                  bool isSigned, bool deleteFile, int32_t outRate,
                                  int16_t outWidth) {
  int32_t octets = inWidth / 8;
  int32_t taille = TailleFichierTemporaire(tempFile);
  int16_t flux = 0;
  if (LargeurEchantillonConnue(inWidth) && LargeurEchantillonConnue(outWidth) && inRate > 0 && outRate > 0 &&
      taille >= 0) {
    int64_t trames = taille / octets;
    bool conversion = true;
    int64_t longueur;
    if (inRate == outRate) {
      longueur = trames;
      // At equal rates the bytes are copied as they are only when the widths match and the samples
      // are signed; unsigned input still goes through the converter.
      conversion = inWidth != outWidth || !isSigned;
    } else {
      longueur = MulDivArrondi64(trames, outRate, inRate);
    }
    if (longueur > INT32_MAX) longueur = INT32_MAX;
    flux = CreeFlux("Norm", static_cast<int32_t>(longueur), 1, outRate, outWidth);
    if (flux != 0) {
      SetPosFlux(flux, 0);
      SetPosFichierTemporaire(tempFile, 0);
      // Counted in samples, not bytes: a 65536-byte setting and 16-bit input give 32768 / 2 =
      // 16384 samples a block.
      int32_t bloc = (GetTailleTamponSon() / 2) / octets;
      Ptr tampon = IxelNewPtr(bloc * octets, FourCC("nopb"));
      bool ok = tampon != nullptr;
      if (!ok) Rappels().alerte(kAlerteMemoire, nullptr);
      while (ok) {
        int32_t lus = LitFichierTemporaire(tampon, octets, bloc, tempFile);
        // End of data leaves ok set, so what was written so far is kept.
        if (lus <= 0) break;
        if (conversion) {
          int32_t n = 0;
          Ptr p = ReechantillonneSon(tampon, lus, inRate, inWidth, isSigned, outRate, outWidth, &n);
          if (p == nullptr) {
            Rappels().alerte(kAlerteMemoire, nullptr);
            ok = false;
            break;
          }
          ok = WriteFluxNatif(p, n, flux) == n;
          IxelDisposePtr(p);
        } else {
          ok = WriteFluxNatif(tampon, lus, flux) == lus;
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
    int16_t f = ConvertitTemporaireEnFlux(tempFile, inRate, inWidth, isSigned, false, outRate,
                                          outWidth);
    if (outFirst) *outFirst = f;
    ok = f != 0;
  } else if (LargeurEchantillonConnue(inWidth)) {
    int32_t e = inWidth / 8;
    int32_t taille = TailleFichierTemporaire(tempFile);
    // Sample pairs per pass; the interleaved buffer then takes 2 * e * b bytes and each side half
    // of that.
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
        // Halved because the read counts single samples: 7 samples read give 3 pairs, and the odd
        // one is dropped.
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
      // The call above has disposed the left file, so its number is cleared to keep the clean-up
      // below from disposing it twice. If the left conversion fails, fd is still set and is
      // disposed there.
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
  // Reached on every path, since the conversions above never dispose the caller's file themselves.
  TempDispose(tempFile);
  return ok;
}
