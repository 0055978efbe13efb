/*
 * Writes WAV, AIFF and raw sample files through an open FILE, and describes the export qualities.
 * A header goes out first with its sizes at 0, blocks are appended, and the closing call returns
 * to fill in the sizes. The field positions are kept in one shared state between these calls, so
 * Debut, Ecrit and Fin must run in that order, with one file of a format at a time. The raw writer
 * has neither header nor state.
 */
#include "engine/audio/EcrituresAudio.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/audio/EcrituresCompressees.h"
#include "toolkit/sound/FichiersWav.h"
#include "engine/synth/Synthe.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"

namespace {

// -1 means that no header has been written; EcritChamp refuses negative positions, so closing a
// file that was never begun fails instead of overwriting its start.
struct EtatEcritures {
  int64_t positionRiff = -1;     // the RIFF size field
  int64_t positionDonnees = -1;  // the data size field
  int64_t positionTrames = -1;   // the AIFF frame count
  int64_t positionSsnd = -1;     // the AIFF "SSND" chunk
  int64_t octetsAiff = 0;
};
EtatEcritures gEcritures;
// Its initialiser registers the reset at program start; the value itself is not read.
[[maybe_unused]] const bool kEcrituresReset = RegisterStateReset(StateLayer::kEngine, ResetEcrituresAudio);

int32_t CanauxSortie(const SortieFichierAudio* s) { return std::max<int32_t>(1, s->Stereo + 1); }
// Rounds up to whole bytes: 12 bits take 2. The minimum of 1 here and for the channels keeps the
// divisions below from dividing by zero.
int32_t OctetsEchantillon(const SortieFichierAudio* s) { return std::max<int32_t>(1, (s->NbBits + 7) / 8); }

bool EcritOctets(FILE* f, const void* data, size_t n) { return n == 0 || std::fwrite(data, 1, n, f) == n; }

int64_t PositionFichier(FILE* f) { return static_cast<int64_t>(ftello(f)); }

int64_t LongueurFichier(FILE* f) {
  // Flushing first reports buffered data that cannot be written. The file is left positioned at
  // its end.
  if (std::fflush(f) != 0 || fseeko(f, 0, SEEK_END) != 0) return -1;
  return PositionFichier(f);
}

// Writes a field of 4 bytes at a position and returns to the end of the file.
bool EcritChamp(FILE* f, int64_t position, uint32_t valeur, bool grosBout) {
  uint8_t b[4];
  // 0x01020304 is stored as 01 02 03 04 when grosBout is set and as 04 03 02 01 otherwise.
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(valeur >> (grosBout ? 24 - 8 * i : 8 * i));
  if (position < 0 || fseeko(f, static_cast<off_t>(position), SEEK_SET) != 0 || !EcritOctets(f, b, 4)) return false;
  return fseeko(f, 0, SEEK_END) == 0;
}

// Sizes beyond the 32-bit field are held at its maximum instead of wrapping to a small number.
uint32_t Borne32(int64_t v) { return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, 0xFFFFFFFFLL)); }

void Met32Be(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 3; i >= 0; --i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void Met16Be(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(static_cast<uint8_t>(x >> 8));
  v.push_back(static_cast<uint8_t>(x));
}
void MetTagAiff(std::vector<uint8_t>& v, const char* tag) { v.insert(v.end(), tag, tag + 4); }

}  // namespace

void ResetEcrituresAudio() { gEcritures = EtatEcritures{}; }

bool DebutFichierWAV(SortieFichierAudio* out) {
  if (out == nullptr || out->fichier == nullptr) return false;
  FILE* f = out->fichier;
  const int64_t debut = PositionFichier(f);
  const std::vector<uint8_t> entete =
      ConstruitEnteteWav(FrequenceDepuisCode(out->SampleRate), out->NbBits, static_cast<int16_t>(CanauxSortie(out)), 0, 0,
                         0, -1, nullptr);
  if (debut < 0 || !EcritEnteteWav(entete, f)) {
    IxelCollapse("Can't write the '.wav' file, maybe the media is write protected...");
    return false;
  }
  gEcritures.positionRiff = debut + 4;
  // The data size is the last field of the header, so its place follows from the header's length,
  // whatever that is.
  gEcritures.positionDonnees = debut + static_cast<int64_t>(entete.size()) - 4;
  return true;
}

bool EcritBlocWAV(SortieFichierAudio* out, const void* data, int32_t length) {
  return out != nullptr && out->fichier != nullptr && length >= 0 && EcritOctets(out->fichier, data, static_cast<size_t>(length));
}

bool FinFichierWAV(SortieFichierAudio* out, int64_t sampleBytes) {
  if (out == nullptr || out->fichier == nullptr) return false;
  FILE* f = out->fichier;
  const int64_t longueur = LongueurFichier(f);
  if (longueur < 8) return false;
  // The RIFF size leaves out its own 8 leading bytes: a 44-byte header and 1000 bytes of samples
  // give 1036.
  return EcritChamp(f, gEcritures.positionRiff, Borne32(longueur - 8), false) &&
         EcritChamp(f, gEcritures.positionDonnees, Borne32(sampleBytes), false);
}

// The number is stored as a 16-bit exponent biased by 16383, then a mantissa whose top bit is set.
// For 44100 the highest bit is n = 15, so the exponent is 16398 (40 0E) and the mantissa is 44100
// << 16 (AC 44 00 00). The last four bytes stay 0.
void FrequenceAiff80(uint32_t rate, uint8_t out[10]) {
  std::memset(out, 0, 10);
  int n = 31;
  uint32_t mantisse = 0;
  // A rate of 0 has no set bit, and the search below would not end.
  if (rate != 0) {
    n = 31;
    while ((rate >> n) == 0) --n;
    mantisse = rate << (31 - n);
  }
  const uint16_t exposant = static_cast<uint16_t>(16383 + n);
  out[0] = static_cast<uint8_t>(exposant >> 8);
  out[1] = static_cast<uint8_t>(exposant);
  for (int i = 0; i < 4; ++i) out[2 + i] = static_cast<uint8_t>(mantisse >> (24 - 8 * i));
}

bool DebutFichierAIFF(SortieFichierAudio* out) {
  if (out == nullptr || out->fichier == nullptr) return false;
  FILE* f = out->fichier;
  const int64_t debut = PositionFichier(f);
  std::vector<uint8_t> h;
  MetTagAiff(h, "FORM");
  // A placeholder, like the frame count and the SSND size further down; FinFichierAIFF fills them
  // in.
  Met32Be(h, 0);
  MetTagAiff(h, "AIFF");
  MetTagAiff(h, "COMM");
  Met32Be(h, 18);
  Met16Be(h, static_cast<uint16_t>(CanauxSortie(out)));
  Met32Be(h, 0);
  Met16Be(h, static_cast<uint16_t>(out->NbBits));
  uint8_t taux[10];
  FrequenceAiff80(static_cast<uint32_t>(FrequenceDepuisCode(out->SampleRate)), taux);
  h.insert(h.end(), taux, taux + 10);
  MetTagAiff(h, "SSND");
  Met32Be(h, 0);
  // This zero and the next are the offset and block size of the SSND chunk. They belong to its
  // content, hence the + 8 in its final size.
  Met32Be(h, 0);
  Met32Be(h, 0);
  if (debut < 0 || !EcritOctets(f, h.data(), h.size())) {
    IxelCollapse("Can't write the '.aif' file, maybe the media is write protected...");
    return false;
  }
  // FORM, its size, AIFF, COMM, its size and the channel count take 4 + 4 + 4 + 4 + 4 + 2 = 22
  // bytes. The remaining 16 bytes of COMM bring SSND to 38.
  gEcritures.positionTrames = debut + 22;
  gEcritures.positionSsnd = debut + 38;
  gEcritures.octetsAiff = 0;
  return true;
}

// Converts the caller's buffer itself, so the same buffer must not be written twice. Unsigned
// 8-bit samples become signed (128 gives 0), and wider ones have their bytes reversed (34 12
// becomes 12 34). Bytes after the last whole sample are written unchanged.
bool EcritBlocAIFF(SortieFichierAudio* out, void* data, int32_t length) {
  if (out == nullptr || out->fichier == nullptr || length < 0) return false;
  uint8_t* b = static_cast<uint8_t*>(data);
  const int32_t octets = OctetsEchantillon(out);
  const int32_t n = length / octets;
  for (int32_t i = 0; i < n; ++i) {
    uint8_t* e = b + static_cast<size_t>(i) * octets;
    if (octets == 1)
      e[0] = static_cast<uint8_t>(e[0] - 128);
    else
      std::reverse(e, e + octets);
  }
  // The running total gives the frame count at the end, while the SSND size comes from the
  // caller's sampleBytes; the two should agree.
  gEcritures.octetsAiff += length;
  return EcritOctets(out->fichier, data, static_cast<size_t>(length));
}

bool FinFichierAIFF(SortieFichierAudio* out, int64_t sampleBytes) {
  if (out == nullptr || out->fichier == nullptr) return false;
  FILE* f = out->fichier;
  int64_t longueur = LongueurFichier(f);
  if (longueur < 8) return false;
  // The header is 54 bytes, so an odd file length after it means odd sample data.
  if (longueur & 1) {
    const uint8_t zero = 0;
    if (!EcritOctets(f, &zero, 1)) return false;
    ++longueur;
  }
  // The pad byte counts in the FORM size but not in the SSND size. For 1001 bytes of samples the
  // file is 54 + 1001 + 1 = 1056 bytes, FORM gets 1048 and SSND 1009. The first position is the
  // SSND place less 38 plus 4, the FORM size field.
  return EcritChamp(f, gEcritures.positionSsnd - 38 + 4, Borne32(longueur - 8), true) &&
         EcritChamp(f, gEcritures.positionTrames, Borne32(gEcritures.octetsAiff / (CanauxSortie(out) * OctetsEchantillon(out))), true) &&
         EcritChamp(f, gEcritures.positionSsnd + 4, Borne32(sampleBytes + 8), true);
}

bool EcritBlocBrut(SortieFichierAudio* out, const void* data, int32_t length) {
  return out != nullptr && out->fichier != nullptr && length >= 0 && EcritOctets(out->fichier, data, static_cast<size_t>(length));
}

bool InfosQualiteExport(int32_t kind, int32_t quality, int32_t rate, int16_t size, int16_t channels,
                        InfosQualiteAudio* info) {
  if (kind == kTypeAudioMp3) return InfosQualiteMP3(quality, rate, size, channels, info);
  if (kind == kTypeAudioOgg) return InfosQualiteOgg(quality, rate, size, channels, info);
  if (info == nullptr || kind != kTypeAudioWav) return false;
  *info = InfosQualiteAudio{};
  std::snprintf(info->version, sizeof info->version, "1.0");
  // A WAV file has one rate whatever the quality: 44100 Hz, 16 bits and 2 channels give 1411200 /
  // 1024 = 1378. The clamp keeps high rates within the 16-bit field.
  const int64_t kbits = static_cast<int64_t>(rate) * size * channels / 1024;
  info->KbitsNominal = info->KbitsConstant = static_cast<int16_t>(std::clamp<int64_t>(kbits, 0, 32767));
  info->SampleRate = rate;
  info->NbBits = size;
  info->NbCanaux = channels;
  return true;
}

int32_t ChoisitQualiteExport(int32_t kind, int32_t kbits, int32_t rate, int16_t size, int16_t channels) {
  int32_t meilleure = -1;
  int64_t ecart = 0;
  for (int32_t q = 0; q <= 4; ++q) {
    InfosQualiteAudio info{};
    // A quality that cannot be described is passed over, so gaps in the range do no harm.
    if (!InfosQualiteExport(kind, q, rate, size, channels, &info)) continue;
    const int64_t d = std::abs(static_cast<int64_t>(info.KbitsNominal) - kbits);
    // The strict comparison keeps the lower quality on a tie: with rates of 96 and 128, a target
    // of 112 is 16 from both and takes 96. For WAV all five are equal and 0 is chosen.
    if (meilleure < 0 || d < ecart) {
      meilleure = q;
      ecart = d;
    }
  }
  return meilleure < 0 ? 2 : meilleure;
}
