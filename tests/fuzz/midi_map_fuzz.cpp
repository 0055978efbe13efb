// Fuzz entry point of the ".map" reader: the bytes as a map file's text. The map read stays
// within its tables, its written text reads back to the same map, and every number it holds
// translates through a port without reading outside the map.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/devices/CartesMidi.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Handle carte = LitTexteCarteMidi(reinterpret_cast<const char*>(data), size);
  const MidiMap* m = CarteDe(carte);
  if (m == nullptr) return 0;
  FUZZ_CHECK(std::memchr(m->StrInitMidi, 0, sizeof m->StrInitMidi) != nullptr);
  FUZZ_CHECK(std::memchr(m->StrDrumOpen, 0, sizeof m->StrDrumOpen) != nullptr);
  char* texte = nullptr;
  size_t n = 0;
  FUZZ_CHECK(EcritTexteCarteMidi(carte, &texte, &n));
  Handle relue = LitTexteCarteMidi(texte, n);
  std::free(texte);
  FUZZ_CHECK(CarteDe(relue) != nullptr);
  // The tables come back whole (a bank flag as set or clear).
  const MidiMap* r = CarteDe(relue);
  auto memes = [](const auto& a, const auto& b) {
    return a.Id == b.Id && a.Prg == b.Prg && (a.IsBnk != 0) == (b.IsBnk != 0) && a.Bnk == b.Bnk;
  };
  for (int16_t i = 0; i < kNbElementsCarte; ++i) FUZZ_CHECK(memes(r->elts[i], m->elts[i]));
  for (int16_t s = 0; s < kNbKitsCarte; ++s) {
    FUZZ_CHECK(memes(r->sets[s], m->sets[s]));
    for (int16_t k = 0; k < kNbTouchesKit; ++k)
      FUZZ_CHECK(r->sets[s].keys[k].Id == m->sets[s].keys[k].Id && r->sets[s].keys[k].Key == m->sets[s].keys[k].Key);
  }
  LibereCarteMidi(relue);
  SetCartePort(5, carte);
  for (int16_t i = 0; i < kNbElementsCarte; i += 17) CalculeProgrammeMidiNumero(5, m->elts[i].Id + 1);
  for (const MidiMapSet& s : m->sets) {
    InstrumentRecord ins{};
    ins.batterie = 1;
    ins.programme = s.Prg;
    ins.IsMidiBankChange = s.IsBnk;
    ins.MidiBankChange = s.Bnk;
    ins.noteBatterie = s.keys[0].Key;
    CalculeNumeroInstrumentMidi(carte, &ins);
    CalculeProgrammeMidiNumero(5, ins.numero);
  }
  uint8_t octets[128];
  FUZZ_CHECK(DecodeInitCarteMidi(m->StrInitMidi, octets, 128) <= 127);
  SetCartePort(5, nullptr);
  return 0;
}
