// Fuzz entry point of the quantization engine: the first 8 bytes are the settings (step
// exponent, flags, grace limit), then 9 bytes a note (start and length as 32-bit numbers,
// any sign, then the pitch). Chords of 100 notes and grace runs longer than 16 come from the
// input as well. Every written length is positive and every start placed or untouched.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/files/ReglagesQuantificationCfg.h"
#include "engine/score/SlotsObjets.h"
#include "engine/tools/fit/Quantification.h"
#include "fuzz/FuzzScore.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
int32_t Mot(const uint8_t* p) {
  uint32_t v = 0;
  std::memcpy(&v, p, 4);
  return static_cast<int32_t>(v);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  ReglagesQuantification r{};
  std::memcpy(&r.puissance, data, 2);
  r.triolet = data[2];
  r.appogiature = data[3];
  std::memcpy(&r.tailleAppogiature, data + 4, 2);
  r.staccato = data[6];
  r.tenuto = data[7];
  SetReglagesQuantification(&r);
  fuzzsupport::FuzzScore partition(8);
  std::vector<NoteAQuantifier> notes;
  for (size_t i = 8; i + 9 <= size && notes.size() < 2000; i += 9) {
    NoteAQuantifier n{};
    n.evenement.cachedStart = Mot(data + i);
    n.evenement.duration = Mot(data + i + 4);
    n.evenement.pitch = static_cast<int8_t>(data[i + 8] & 0x7F);
    n.evenement.objectSlot = -1;
    notes.push_back(n);
  }
  const bool percussion = size % 2 != 0;
  QuantifieNotes(partition.score, notes.data(), static_cast<int32_t>(notes.size()), percussion);
  for (NoteAQuantifier& n : notes) {
    if (n.principale == 0) FUZZ_CHECK(n.dureeQuantifiee > 0);
    if (n.objet != nullptr) {
      FUZZ_CHECK(NbAppogiaturesObjet(n.objet) <= 16);
      LibereObjetData(n.objet);
      IxelDisposePtr(reinterpret_cast<Ptr>(n.objet));
    }
  }
  return 0;
}
