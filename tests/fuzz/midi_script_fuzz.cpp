// Fuzz entry point of the scripted MIDI input: arbitrary bytes as the file the driver reads,
// every message taken through the MIDI driver's read operation.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/devices/EntreeMidiScriptee.h"
#include "engine/devices/EntreesEnregistrement.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzzsupport::HomeFile("midi.bin");
  if (!fuzzsupport::WriteFile(path, data, size) || !OuvreEntreeMidiScriptee(path.c_str())) return 0;
  PiloteEntree* pilote = OuvreEntreeEnregistrement(EntreeMidi, true);
  EvenementEntree ev{};
  size_t messages = 0;
  while (LitEvenementEntree(pilote, &ev)) {
    // Each message takes at least one byte of the input, and data bytes stay below 0x80.
    if (++messages > size || ev.data1 > 0x7F || ev.data2 > 0x7F) std::abort();
    ev = EvenementEntree{};
  }
  FermeEntreeEnregistrement(pilote);
  FermeEntreeMidiScriptee();
  return 0;
}
