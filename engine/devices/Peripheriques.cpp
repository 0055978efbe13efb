#include "engine/devices/Peripheriques.h"

#include <cstdio>

#include "toolkit/files/IxelPrograms.h"

void GetInfosSysteme(char* buffer) {
  if (buffer != nullptr) GetMachineDescription(buffer, 1024);
}

namespace {
bool SansNom(char* buffer) {
  if (buffer != nullptr) buffer[0] = 0;
  return false;
}
}  // namespace

// Least form: no device list is read (no sound or MIDI device is opened yet): every name is empty.
bool GetNomPeripheriqueAudio(int16_t, char* buffer) { return SansNom(buffer); }
// Least form: no device list is read (no sound or MIDI device is opened yet): every name is empty.
bool GetNomSortieMidi(int16_t, char* buffer) { return SansNom(buffer); }
// Least form: no device list is read (no sound or MIDI device is opened yet): every name is empty.
bool GetNomEntreeMidi(int16_t, char* buffer) { return SansNom(buffer); }
// Least form: no device list is read (no sound or MIDI device is opened yet): every name is empty.
void GetPeripheriqueAudioActif(char* buffer) { SansNom(buffer); }
// Least form: no device list is read (no sound or MIDI device is opened yet): every name is empty.
void GetSortieMidiActive(char* buffer) { SansNom(buffer); }
// Least form: no device list is read (no sound or MIDI device is opened yet): every name is empty.
void GetEntreeMidiActive(char* buffer) { SansNom(buffer); }

// Least form: 44100 Hz, 16 bits, stereo, no speaker mask, no voices allocated and no audio device
//   allowed (no Hardware.cfg device settings yet).
void ReglagesSortieNumerique(ReglagesSortieNumeriqueRecord* out) {
  if (out == nullptr) return;
  *out = ReglagesSortieNumeriqueRecord{};
  out->sampleRate = 44100u << 16;
  out->bitsPerSample = 16;
  out->channelCode = 1;
}

// Least form: no device list is read (no sound or MIDI device is opened yet): every name is empty.
void PeripheriquesConfiguration(int16_t, SlotPeripherique* out) {
  if (out != nullptr) *out = SlotPeripherique{};
}
