/*
 * Copies a range of one or two sample streams into an audio file, block by block. ExporteFluxAudio
 * opens the file, then calls Debut once, Bloc for each pass and Fin once on the same
 * SortieFichierAudio, and these three pick the writer for the kind. The MP3 and Ogg writers keep
 * their progress in a state of their own, so two such exports cannot be interleaved.
 */
#include "engine/audio/ExportFlux.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/audio/EchantillonsPCM.h"
#include "engine/audio/EcrituresAudio.h"
#include "engine/audio/EcrituresCompressees.h"
#include "engine/audio/Flux.h"
#include "engine/audio/TempsLecture.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/prefs/PrefsFichiers.h"
#include "toolkit/files/IxelFiles.h"

namespace {

bool Debut(SortieFichierAudio* o, int32_t kind) {
  switch (kind) {
    case kTypeAudioWav: return DebutFichierWAV(o);
    case kTypeAudioAiff: return DebutFichierAIFF(o);
    case kTypeAudioBrut: return true;
    // The compressed writers take only 16-bit samples, so other widths fail here. No ID3 encoding
    // is passed, so no tag is written.
    case kTypeAudioMp3: return o->NbBits == 16 && DebutMP3Rendu(o);
    case kTypeAudioOgg: return o->NbBits == 16 && DebutOgg(o);
    default: return false;
  }
}

bool Bloc(SortieFichierAudio* o, int32_t kind, std::vector<uint8_t>& b, int32_t n) {
  switch (kind) {
    case kTypeAudioWav: return EcritBlocWAV(o, b.data(), n);
    case kTypeAudioAiff: return EcritBlocAIFF(o, b.data(), n);
    case kTypeAudioBrut: return EcritBlocBrut(o, b.data(), n);
    case kTypeAudioMp3: return EncodeBlocMP3(o, b.data(), n);
    case kTypeAudioOgg: return EcritBlocOgg(o, b.data(), n);
    default: return false;
  }
}

bool Fin(SortieFichierAudio* o, int32_t kind, int64_t octets) {
  switch (kind) {
    case kTypeAudioWav: return FinFichierWAV(o, octets);
    case kTypeAudioAiff: return FinFichierAIFF(o, octets);
    case kTypeAudioBrut: return true;
    case kTypeAudioMp3: return FinMP3(o);
    case kTypeAudioOgg: return FinOgg(o, nullptr);
    default: return false;
  }
}

}  // namespace

bool ExporteFluxAudio(int16_t left, int16_t right, int32_t first, int32_t last, const char* path, int32_t kind,
                      bool (*stop)(int64_t written)) {
  const int16_t bits = BitsFlux(left);
  const int32_t octets = bits / 8;
  // One header describes both channels, so a right stream must match the left in width and rate.
  // An empty range (first equal to last) is accepted and gives a file without samples.
  bool ok = path != nullptr && octets > 0 && first >= 0 && last >= first &&
            (right == 0 || (BitsFlux(right) == bits && FrequenceFlux(right) == FrequenceFlux(left)));
  FILE* f = ok ? OpenFileByPath(path, "wb") : nullptr;
  ok = ok && f != nullptr;
  const int32_t canaux = right != 0 ? 2 : 1;
  SortieFichierAudio o{nullptr,
                       static_cast<int16_t>(canaux - 1),
                       canaux == 2 ? 3 : 1,
                       0xF0000000u | static_cast<uint32_t>(FrequenceFlux(left)),
                       bits,
                       2,
                       f};
  // Held until the file is closed. Every path reaches the unlock, as failures only clear ok
  // instead of returning.
  VerrouilleSon2();
  ok = ok && Debut(&o, kind);
  // Frames per pass: a copy block size of 32768 gives 2048 frames, which is 8192 bytes in 16-bit
  // stereo. The minimum is 64.
  const int32_t parPasse = std::max<int32_t>(64, std::max(GetTailleBlocCopie(), 1024) / 16);
  std::vector<int32_t> g(static_cast<size_t>(parPasse)), d(static_cast<size_t>(parPasse));
  std::vector<uint8_t> bloc(static_cast<size_t>(parPasse) * static_cast<size_t>(octets * canaux));
  int64_t ecrits = 0;
  for (int32_t at = first; ok && at < last;) {
    const int32_t n = std::min(parPasse, last - at);
    ReadFlux32Pos(left, at, g.data(), n);
    if (right != 0) ReadFlux32Pos(right, at, d.data(), n);
    uint8_t* p = bloc.data();
    for (int32_t i = 0; i < n; ++i) {
      EcritEchantillon32(g[static_cast<size_t>(i)], bits, p, -1);
      p += octets;
      if (right != 0) {
        EcritEchantillon32(d[static_cast<size_t>(i)], bits, p, -1);
        p += octets;
      }
    }
    const int32_t taille = static_cast<int32_t>(p - bloc.data());
    ok = Bloc(&o, kind, bloc, taille);
    // Counts PCM bytes, so for MP3 and Ogg the figure given to stop is not the size of the file.
    ecrits += taille;
    at += n;
    if (ok && stop != nullptr && stop(ecrits)) ok = false;
  }
  if (f != nullptr) {
    // Runs after a failure or a stop too, so that the writer finishes its file and releases what
    // it holds. ok stays false in that case, and the file is left in place.
    if (!Fin(&o, kind, ecrits)) ok = false;
    if (!ok && kind == kTypeAudioMp3) AbandonneMP3();
    if (!ok && kind == kTypeAudioOgg) AbandonneOgg();
    // Buffered data may only reach the disc here, so a failed close counts as a failed write.
    if (std::fclose(f) != 0) ok = false;
  }
  DeverrouilleSon2();
  if (!ok) Avertissement(nullptr, 0, kMessageExportInterrompu);
  return ok;
}
