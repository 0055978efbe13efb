// Fuzz entry point of the neck readers. First byte even: the rest is a .nck file read by the
// neck-folder reader; 1 (mod 4): the rest is a neck reference inside a stream; 3 (mod 4): the
// rest is a 'Neck' resource's data for the conversion. Every neck read has
// at most 16 strings, frets within their fields and terminated texts; the table stays sorted.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/diagrams/Manches.h"
#include "engine/stream/FluxMemoire.h"
#include "fuzz/FuzzSupport.h"

namespace {

void VerifieNeck(const NeckRecord& n) {
  FUZZ_CHECK(n.stringCount >= 0 && n.stringCount <= kCordesNeckMax);
  FUZZ_CHECK(std::memchr(n.Name, 0, sizeof n.Name) && std::memchr(n.NameFR, 0, sizeof n.NameFR));
  FUZZ_CHECK(std::memchr(n.Comment, 0, sizeof n.Comment) && std::memchr(n.CommentFR, 0, sizeof n.CommentFR));
  for (int i = 0; i < n.stringCount; ++i) {
    const CordeNeck& c = n.strings[i];
    FUZZ_CHECK(c.Pch >= 0 && c.Pch <= 127 && c.Nb >= 0 && c.Nb <= 100 && c.Fst >= 0 && c.Fst <= c.Nb);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  LibereNecks();
  if ((data[0] & 1) == 0) {
    const std::string path = fuzzsupport::HomeFile("fuzz.nck");
    if (!fuzzsupport::WriteFile(path, data + 1, size - 1)) return 0;
    NeckRecord n{};
    FUZZ_CHECK(LitFichierNeck(path.c_str(), "fuzz.nck", &n));
    VerifieNeck(n);
    FUZZ_CHECK(n.Name[0] != 0 && n.NameFR[0] != 0);
    char nom[128];
    NomFichierNeck(&n, 27, "nck", nom, sizeof nom);
    FUZZ_CHECK(std::strchr(nom, '/') == nullptr && nom[0] != '.' && std::strstr(nom, "..") == nullptr);
    FUZZ_CHECK(std::strstr(nom, " .nck") == nullptr);
  } else if ((data[0] & 3) == 3) {
    NeckRecord n{};
    if (LitRessourceNeck(1001, data + 1, static_cast<int32_t>(size - 1), &n)) VerifieNeck(n);
  } else {
    OuvreFluxTampon(data + 1, static_cast<int32_t>(size - 1));
    while (!EstLectureEndommagee() && GetNbNecks() < 8) {
      const int32_t avant = GetNbNecks();
      const int32_t id = LitNeck();
      if (GetNbNecks() == avant) break;
      FUZZ_CHECK(GetIndexNeck(id) >= 0);
    }
    RestaureFlux();
    SetLectureEndommagee(false);
  }
  for (int32_t i = 0; i < GetNbNecks(); ++i) {
    VerifieNeck(*GetNeck(i));
    if (i > 0) FUZZ_CHECK(CompareNecks(GetNeck(i - 1), GetNeck(i)) <= 0);
  }
  LibereNecks();
  return 0;
}
