// Fuzz entry point of the MIDI driver: the bytes as messages handed to the sender (a count
// byte, then that many bytes, whatever the count says) and as the sequencer's input events
// (kind, channel, two data bytes and a tick) read for note entry and for recording. Nothing
// sent holds more bytes than it was given, and every event read has its kind's byte count.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/devices/Peripheriques.h"
#include "engine/devices/PiloteMidi.h"
#include "fuzz/FuzzSupport.h"
#include "toolkit/sound/IxelSeqFake.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InstalleSeqFake();
  SeqFakeAjoutePort(20, 0, "Synth", "In", kSeqCapEcriture | kSeqCapAbonnementEcriture);
  SeqFakeAjoutePort(24, 0, "Keys", "Out", kSeqCapLecture | kSeqCapAbonnementLecture);
  SetPeripheriqueConfiguration(4, "Synth:In", "20:0");
  SetPeripheriqueConfiguration(3, "Keys:Out", "24:0");
  OuvreSortieMidi(0);
  size_t i = 0;
  // Messages: a slot byte, a count byte, then the bytes (as many as are left).
  while (i + 2 <= size && data[i] != 0xFF) {
    const int16_t slot = static_cast<int16_t>(static_cast<int8_t>(data[i]) % 16);
    const int32_t count = data[i + 1] % 8;
    i += 2;
    const size_t reste = size - i;
    const int32_t donnes = count < static_cast<int32_t>(reste) ? count : static_cast<int32_t>(reste);
    uint8_t octets[8] = {0};
    std::memcpy(octets, data + i, static_cast<size_t>(donnes));
    SeqFakeEffaceEnvois();
    EnvoieMessageMidi(nullptr, slot, donnes, octets);
    SeqEnvoiEnregistre envoi{};
    if (SeqFakeEnvoi(0, &envoi)) {
      uint8_t o[3];
      FUZZ_CHECK(SeqOctetsEvenement(envoi.evenement, o) <= donnes);
    }
    i += static_cast<size_t>(donnes);
  }
  // Input events: nine bytes each.
  PiloteEntree pilote{};
  InitPiloteMidi(&pilote);
  OuvreEntreeMidi(&pilote);
  for (i = i + 1; i + 9 <= size; i += 9) {
    SeqEvenement ev{};
    ev.genre = static_cast<int16_t>(data[i] % 9);
    ev.canal = data[i + 1];
    ev.note = data[i + 2];
    ev.velocite = data[i + 3];
    ev.parametre = data[i + 2];
    int32_t v = 0;
    std::memcpy(&v, data + i + 4, 4);
    ev.valeur = v;
    ev.tick = static_cast<uint32_t>(v) ^ data[i + 8];
    SeqFakeAjouteEntree(ev);
    EvenementEntree e{};
    if (LitEvenementMidi(&pilote, &e)) FUZZ_CHECK(e.channel < 16 && e.data1 < 128 && e.data2 < 128);
    SeqFakeAjouteEntree(ev);
    int32_t n = 0, delta = 0;
    uint8_t octets[3] = {0};
    if (LitEvenementEnregistrementMidi(nullptr, &n, octets, &delta)) FUZZ_CHECK(n == 2 || n == 3);
  }
  ForceFermeSortiesMidi();
  RetireSeqFake();
  return 0;
}
