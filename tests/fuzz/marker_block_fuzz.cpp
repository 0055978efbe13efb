// Fuzz entry point of an audio track's marker block: two bytes give the count the staff
// claims, the rest is the 'Mrk1' handle; the marker calls never read past the handle, the
// list stays sorted after an addition and a zone removal keeps only markers outside the zone.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzScore.h"
#include "engine/audio/Marqueurs.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 4096) return 0;
  fuzzsupport::FuzzScore partition(1);
  PorteeHandle staff = partition.AddStaff(0, {});
  Handle h = IxelNewHandle(static_cast<int32_t>(size - 2), FourCC("Mrk1"));
  if (h == nullptr) return 0;
  if (size > 2) std::memcpy(*h, data + 2, size - 2);
  (*staff)->markers = h;
  (*staff)->markerCount = static_cast<int16_t>(data[0] | data[1] << 8);
  const int32_t n = NombreMarqueurs(staff);
  FUZZ_CHECK(n >= 0 && n * 4 <= static_cast<int32_t>(size - 2));
  int32_t pos = 0;
  if (size >= 6) std::memcpy(&pos, data + 2, 4);
  (void)MarqueurSuivant(staff, pos);
  (void)MarqueurPrecedent(staff, pos);
  // A list that came sorted stays sorted with a new marker.
  bool trie = true;
  for (int32_t i = 1; i < n; ++i) trie = trie && GetMarqueur(staff, i - 1) < GetMarqueur(staff, i);
  if (AjouteMarqueur(staff, pos ^ 0x5A5A) >= 0 && trie) {
    for (int32_t i = 1; i < NombreMarqueurs(staff); ++i) FUZZ_CHECK(GetMarqueur(staff, i - 1) < GetMarqueur(staff, i));
  }
  SupprimeMarqueursZone(staff, 100, 1000);
  for (int32_t i = 0; i < NombreMarqueurs(staff); ++i) {
    const int32_t m = GetMarqueur(staff, i);
    FUZZ_CHECK(m < 100 || m >= 1100);
  }
  SupprimeMarqueur(staff, NombreMarqueurs(staff));
  if (NombreMarqueurs(staff) > 0) FUZZ_CHECK(SupprimeMarqueur(staff, 0));
  EffaceMarqueurs(staff);
  FUZZ_CHECK(NombreMarqueurs(staff) == 0);
  return 0;
}
