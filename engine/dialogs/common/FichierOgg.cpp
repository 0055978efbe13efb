/*
 * Turns an Ogg stream into a temporary file by giving DecodeOgg two callbacks: LitOgg feeds it
 * bytes and moves the progress indicator, EcritOgg appends the samples to the slot. Flags in their
 * context structs carry a stop or a failed write back to DecodeOggFichier, which then disposes of
 * the slot. ChargeFichierOgg checks the extension, opens and measures the file, and closes it
 * itself.
 */
#include "engine/dialogs/common/FichierOgg.h"

#include <algorithm>

#include "engine/codecs/Codecs.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/dialoghelpers/Progression.h"
#include "engine/paths/FichiersApplication.h"
#include "toolkit/files/IxelFiles.h"

namespace {

struct EntreeOgg {
  FILE* f;
  int32_t proprietaire;
  bool arret = false;
};

struct SortieOgg {
  int16_t slot = 0;
  bool echec = false;
};

int32_t LitOgg(void* source, uint8_t* out, int32_t count) {
  auto* e = static_cast<EntreeOgg*>(source);
  const size_t n = std::fread(out, 1, static_cast<size_t>(std::max(count, 0)), e->f);
  if (n < static_cast<size_t>(count) && std::ferror(e->f)) return -1;
  if (AvanceProgression(static_cast<int32_t>(std::min<long>(std::ftell(e->f), INT32_MAX)), e->proprietaire)) {
    e->arret = true;
    // A stop looks like the end of the data to the decoder; arret is what tells the two apart
    // afterwards.
    return 0;
  }
  return static_cast<int32_t>(n);
}

bool EcritOgg(void* arg, const int16_t* samples, int32_t bytes) {
  auto* s = static_cast<SortieOgg*>(arg);
  // A short write sets echec for good, so later calls also return false.
  if (bytes > 0 && EcritFichierTemporaire(samples, 1, bytes, s->slot) != bytes) s->echec = true;
  return !s->echec;
}

}  // namespace

int16_t DecodeOggFichier(FILE* f, int64_t size, int32_t owner, const char* name, int32_t* rate, bool* stereo,
                                int16_t* bits, bool* sign) {
  if (f == nullptr) return 0;
  // At least 1, so an empty file still gives a range, and at most INT32_MAX, as the indicator
  // counts in 32 bits.
  DebutProgression(0, static_cast<int32_t>(std::clamp<int64_t>(size, 1, INT32_MAX)), owner);
  SortieOgg s;
  s.slot = CreeFichierTemporaire(name, 0);
  bool ok = s.slot > 0;
  if (ok) {
    EntreeOgg e{f, owner};
    int32_t r = 0;
    bool st = false, sg = false;
    int16_t b = 0;
    ok = DecodeOgg(&e, LitOgg, &s, EcritOgg, &r, &st, &b, &sg) && !e.arret && !s.echec && r > 0;
    // The outs are filled even when the decoding failed; only the returned slot tells whether they
    // count.
    if (rate != nullptr) *rate = r;
    if (stereo != nullptr) *stereo = st;
    if (bits != nullptr) *bits = b;
    if (sign != nullptr) *sign = sg;
    if (!ok) TempDispose(s.slot);
  }
  FinProgression(owner);
  return ok ? s.slot : 0;
}

int16_t ChargeFichierOgg(const char* path, int32_t* rate, bool* stereo, int16_t* bits, bool* sign) {
  if (path == nullptr || !HasExtension(path, "ogg")) return 0;
  FILE* f = OpenFileByPathAlt(path, "rb");
  if (f == nullptr) return 0;
  int64_t taille = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) taille = std::ftell(f);
  if (taille < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    return 0;
  }
  const int16_t slot = DecodeOggFichier(f, taille, kProprietaireProgressionOgg, "Ogg", rate, stereo, bits, sign);
  std::fclose(f);
  return slot;
}
