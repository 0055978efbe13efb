// Fuzz entry point of an audio-track staff's block in a native score file: byte 0 picks the
// file version (current, 38000, 2403, 2047) and the skip flag, the rest is the block. A read
// either fails leaving no stream, or gives a stream of the block's announced count (empty
// when skipping); the reader never passes the block's bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzScore.h"
#include "engine/files/PackedStream.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/audio/Flux.h"
#include "engine/audio/Marqueurs.h"
#include "engine/audio/PistesNumeriques.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/FluxMemoire.h"
#include "fuzz/FuzzSupport.h"

namespace {

int32_t Be32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
                              static_cast<uint32_t>(p[2]) << 8 | p[3]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool pret = [] {
    static const std::string dossier = fuzzsupport::Home() + "/tmp";
    SetDossierTemporairePrefere(dossier.c_str());
    InstalleRappelsEchantillonsPackes({CompresseOctetsPackes, DecompresseOctetsPackes});
    return InitDossierTemporaire();
  }();
  if (!pret || size < 1 || size > (1 << 20)) return 0;
  static const int32_t kVersions[] = {0, 38000, 2403, 2047};
  const int32_t version = kVersions[data[0] & 3];
  const bool skip = (data[0] & 4) != 0;
  const uint8_t* block = data + 1;
  const int32_t n = static_cast<int32_t>(size - 1);
  // The count at its place (after rate and bits when the version has them); counts that would
  // make a replay write more than 64 MiB of silence are passed over.
  const int32_t at = version == 0 || version > 2403 ? 10 : 4;
  if (n >= at + 4 && Be32(block + at) > (1 << 24)) return 0;

  fuzzsupport::FuzzScore partition(1);
  PorteeHandle staff = partition.AddStaff(10, {});
  const int32_t garde = SetReadVersion(version);
  EffaceLectureCourte();
  SetLectureEndommagee(false);
  OuvreFluxTampon(block, n);
  const bool ok = LitPisteNumerique(staff, skip);
  const int32_t lus = GetPos();
  RestaureFlux();
  SetReadVersion(garde);
  FUZZ_CHECK(lus <= n);
  if (ok) {
    FUZZ_CHECK((*staff)->streamNumber != 0);
    const int32_t total = Be32(block + at);
    FUZZ_CHECK(LongueurFluxPiste(staff) == (skip ? 0 : total));
  } else {
    FUZZ_CHECK((*staff)->streamNumber == 0);
  }
  EffaceMarqueurs(staff);
  LibereFlux((*staff)->streamNumber);
  (*staff)->streamNumber = 0;
  EffaceLectureCourte();
  SetLectureEndommagee(false);
  return 0;
}
