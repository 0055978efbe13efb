// Fuzz entry point of the MIDI recording buffer's writer: 9-byte events (a delta as a signed
// 64-bit number, then a byte count) with their bytes after them. Every delta is written in at
// most four bytes that read back as the delta within 0 and 0x0FFFFFFF, and the buffer holds
// exactly the bytes written.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/EngineGlobals.h"
#include "engine/playback/Playback.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/devices/Recording.h"
#include "engine/playback/EnregistrementMidi.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Home();
  ResetEngineGlobals();
  EtatEnregistrementMidi& e = *GetEtatEnregistrementMidi();
  e.fichier = CreeFichierTemporaire("Midi", 1048576);
  FUZZ_CHECK(e.fichier != 0);
  int64_t attendu = 0;
  for (size_t i = 0; i + 9 <= size;) {
    int64_t delta = 0;
    std::memcpy(&delta, data + i, 8);
    const int32_t n = data[i + 8] % 4;
    i += 9;
    const int32_t m = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(n), size - i));
    uint8_t octets[4] = {};
    int32_t lu = EcritNombreVariable(delta, octets);
    FUZZ_CHECK(lu >= 1 && lu <= 4);
    int64_t v = 0;
    for (int32_t k = 0; k < lu; ++k) {
      FUZZ_CHECK(((octets[k] & 0x80) != 0) == (k + 1 < lu));
      v = (v << 7) | (octets[k] & 0x7F);
    }
    FUZZ_CHECK(v == std::clamp<int64_t>(delta, 0, 0x0FFFFFFF));
    if (EcritEvenementEnregistrementMidi(delta, data + i, m)) attendu += lu + std::min(m, 3);
    i += static_cast<size_t>(m);
  }
  FUZZ_CHECK(TailleFichierTemporaire(e.fichier) == attendu);
  TempDispose(e.fichier);
  e.fichier = 0;
  ResetEngineGlobals();
  return 0;
}
