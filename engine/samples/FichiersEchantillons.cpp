/*
 * Converts between WAV files and sample handles, which hold a 22-byte header followed by mono
 * samples. LitFichierWav checks the file, reads its data into a temporary block, mixes it into the
 * resized handle and rewrites the header last. EcritFichierWav goes the other way for a range of
 * frames, moving the loop points to suit. Both use the rate code functions, which pack a rate in
 * hertz into the header's 32-bit field and unpack it.
 */
#include "engine/samples/FichiersEchantillons.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/samples/Echantillons.h"
#include "engine/hooks/ServicesDialogues.h"
#include "toolkit/sound/FichiersWav.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Closes the file on each return path of its user, and accepts a null file. Copying is deleted
// because two owners would close the same file twice.
struct FichierOuvert {
  FILE* f;
  explicit FichierOuvert(FILE* file) : f(file) {}
  ~FichierOuvert() {
    if (f != nullptr) std::fclose(f);
  }
  FichierOuvert(const FichierOuvert&) = delete;
  FichierOuvert& operator=(const FichierOuvert&) = delete;
};

void AvertitWav(const char* texte) { Avertissement(nullptr, 0, texte); }

// A value at its own width: 8-bit unsigned, the others signed.
int32_t LitValeur(const uint8_t* p, int16_t bits) {
  switch (bits) {
    case 8: return p[0];
    case 16: return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
    case 24:
      // The three bytes go into the top of a 32-bit word so that the sign bit lands in place. The
      // division by 256 is then exact: bytes 00 00 80 give -2147483648 / 256 = -8388608.
      return static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                  static_cast<uint32_t>(p[2]) << 24) / 256;
    default:
      return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                  static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
  }
}

// The mean of a frame's channels at 8 or 16 bits (truncated).
int32_t Moyenne(const uint8_t* p, int16_t bits, int16_t canaux) {
  // The sum is 64 bits wide because two full-scale 32-bit channels already overflow 32 bits.
  int64_t somme = 0;
  for (int16_t c = 0; c < canaux; ++c) somme += LitValeur(p + c * (bits / 8), bits);
  const int64_t m = somme / canaux;
  // 24-bit and 32-bit means are scaled down to 16 bits. Two 24-bit channels of 1000 and 2000 have
  // the mean 1500, which gives 1500 / 256 = 5.
  return static_cast<int32_t>(bits == 24 ? m / 256 : bits == 32 ? m / 65536 : m);
}

}  // namespace

uint32_t CodeFrequenceEchantillon(int32_t hertz) {
  if (hertz <= 0) return 0;
  // 61440 is 0xF000, so each code made here stays below 0xF0000000 and cannot be taken for the
  // other form: 44100 gives 0xAC440000. From 61440 up, the hertz are stored whole: 96000 gives
  // 0xF0017700.
  if (hertz < 61440) return static_cast<uint32_t>(hertz) << 16;
  return 0xF0000000u + (static_cast<uint32_t>(hertz) & 0x0FFFFFFFu);
}

int32_t HertzFrequenceEchantillon(uint32_t code) {
  // The fraction of a 16.16 code is dropped. 0xF0000000 itself is read as 16.16 and gives 61440.
  return code <= 0xF0000000u ? static_cast<int32_t>(code >> 16) : static_cast<int32_t>(code & 0x0FFFFFFFu);
}

int16_t LitFichierWav(const char* path, Handle sample) {
  if (path == nullptr || sample == nullptr) return 0;
  FichierOuvert fichier(OpenFileByPath(path, "rb"));
  if (fichier.f == nullptr) return 0;
  InfosEnteteWav h;
  switch (LitEnteteWavDetail(fichier.f, &h)) {
    case ErreurWav::kAucune: break;
    // A file that is not RIFF gives 0 without a warning, unlike the other header errors.
    case ErreurWav::kPasRiff: return 0;
    case ErreurWav::kArret: AvertitWav("User break."); return 0;
    case ErreurWav::kTailleFmt: AvertitWav("Wav file : bad chunk header size"); return 0;
    case ErreurWav::kPasDeDonnees: AvertitWav("Wav File : no data found"); return 0;
    case ErreurWav::kPasDeFmt: AvertitWav("Wav File : no header found"); return 0;
    case ErreurWav::kCompression: {
      char texte[96];
      std::snprintf(texte, sizeof texte, "Wav File : Compression mode '%d' not supported.", h.formatTag);
      AvertitWav(texte);
      return 0;
    }
    default: AvertitWav("Wav file : bad data"); return 0;
  }
  const int16_t octets = static_cast<int16_t>(h.bits / 8);
  // Only whole frames count; bytes left over after the last one are read but not converted.
  const int32_t trames = h.tailleDonnees / (octets * h.canaux);
  Ptr brut = IxelNewPtr(std::max(h.tailleDonnees, 1), FourCC("T272"));
  if (brut == nullptr) {
    IxelCollapse("Wav File : Not enough memory");
    return 0;
  }
  const bool lu = std::fread(brut, 1, static_cast<size_t>(h.tailleDonnees), fichier.f) ==
                  static_cast<size_t>(h.tailleDonnees);
  if (!lu) {
    IxelDisposePtr(brut);
    AvertitWav("Wav file : bad data");
    return 0;
  }
  // Mono at 8 or 16 bits: every channel of a frame averaged.
  const int16_t bits = h.bits == 8 ? 8 : 16;
  const int32_t taille = trames * (bits / 8);
  const int32_t avant = IxelGetHandleSize(sample);
  IxelSetHandleSize(sample, kTailleEnteteEchantillon + taille);
  // The size is read back to learn whether the handle grew. If it did not, its former size is
  // restored, and the old samples have not been touched yet.
  if (IxelGetHandleSize(sample) < kTailleEnteteEchantillon + taille) {
    IxelSetHandleSize(sample, avant);
    IxelDisposePtr(brut);
    IxelCollapse("Wav File : Not enough memory");
    return 0;
  }
  // The handle is dereferenced only after the resize, which may have moved its block.
  uint8_t* dest = reinterpret_cast<uint8_t*>(*sample) + kTailleEnteteEchantillon;
  const uint8_t* src = reinterpret_cast<const uint8_t*>(brut);
  for (int32_t i = 0; i < trames; ++i) {
    const int32_t v = Moyenne(src + static_cast<int64_t>(i) * h.canaux * octets, h.bits, h.canaux);
    if (bits == 8) {
      dest[i] = static_cast<uint8_t>(v);
    } else {
      const int16_t s16 = static_cast<int16_t>(v);
      std::memcpy(dest + 2 * i, &s16, 2);
    }
  }
  IxelDisposePtr(brut);
  EnteteEchantillon e{};
  // The old header is read back so that octetA and octetB survive. A handle that was too small to
  // hold one gets zeros there.
  if (avant >= kTailleEnteteEchantillon) std::memcpy(&e, *sample, sizeof e);
  e.flags = 0;
  e.bits = static_cast<uint16_t>(bits);
  e.rate = CodeFrequenceEchantillon(h.frequence);
  e.valeurs[0] = h.debutBoucle;
  e.valeurs[1] = h.finBoucle;
  e.valeurs[2] = trames;
  std::memcpy(*sample, &e, sizeof e);
  return 1;
}

int16_t EcritFichierWav(const char* path, Handle sample, int32_t first, int32_t frames) {
  if (path == nullptr || sample == nullptr || IxelGetHandleSize(sample) < kTailleEnteteEchantillon) return 0;
  EnteteEchantillon e{};
  std::memcpy(&e, *sample, sizeof e);
  const int16_t bits = e.bits == 8 ? 8 : 16;
  const int32_t octets = bits / 8;
  const int32_t present = TailleDonneesEchantillon(sample) / octets;
  // Packed fields are copied before std::min and std::max bind them.
  const int32_t loopStart = e.valeurs[0], loopEnd = e.valeurs[1], count = e.valeurs[2];
  // The frame count in the header is limited to what the data can hold, so the copy below never
  // reads past the handle.
  const int32_t total = std::min(std::max<int32_t>(count, 0), present);
  first = std::clamp(first, 0, total);
  if (frames <= 0) frames = total - first;
  frames = std::min(frames, total - first);
  // The low 24 bits of the loop end are the position. The top byte is carried apart, so that
  // shifting the loop does not disturb it, and is joined again for the header.
  const int32_t finBrute = loopEnd & 0x00FFFFFF;
  int32_t debut = std::max(0, loopStart - first);
  // With a loop from 1000 to 5000, first 800 and 3000 frames, the loop becomes 200 to 2999: the
  // end, 4200 after the shift, is cut to the last frame.
  int32_t fin = std::min(std::max(0, finBrute - first), std::max(frames - 1, 0));
  uint32_t fraction = static_cast<uint32_t>(loopEnd) & 0xFF000000u;
  // A loop that is empty after the cut, or that starts past the range, is written as no loop.
  if (debut >= fin || loopStart - first >= frames) {
    debut = fin = 0;
    fraction = 0;
  }
  int32_t tailleDonnees = 0;
  const std::vector<uint8_t> entete =
      ConstruitEnteteWav(HertzFrequenceEchantillon(e.rate), bits, 1, frames, debut,
                         static_cast<int32_t>(static_cast<uint32_t>(fin) | fraction), e.octetA, &tailleDonnees);
  FichierOuvert fichier(OpenFileByPath(path, "wb"));
  if (fichier.f == nullptr || !EcritEnteteWav(entete, fichier.f)) {
    AvertitWav("Can't write the Wav file : this media is write protected.");
    return 0;
  }
  const uint8_t* data = reinterpret_cast<const uint8_t*>(*sample) + kTailleEnteteEchantillon +
                        static_cast<int64_t>(first) * octets;
  // An odd data length gets one zero byte more, since RIFF chunks are padded to an even size.
  std::vector<uint8_t> sortie(static_cast<size_t>(tailleDonnees) + (tailleDonnees & 1));
  if (bits == 16) {
    for (int32_t i = 0; i < frames; ++i) {
      uint16_t v;
      std::memcpy(&v, data + 2 * i, 2);
      if (e.flags & kDugitMsbFirst) v = static_cast<uint16_t>(v >> 8 | v << 8);
      sortie[2 * i] = static_cast<uint8_t>(v);
      sortie[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
  } else if (frames > 0) {
    std::memcpy(sortie.data(), data, static_cast<size_t>(frames));
  }
  if (!sortie.empty() && std::fwrite(sortie.data(), 1, sortie.size(), fichier.f) != sortie.size()) {
    AvertitWav("Can't write the Wav file : this media is write protected.");
    return 0;
  }
  return 1;
}
