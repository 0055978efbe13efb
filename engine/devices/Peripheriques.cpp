#include "engine/devices/Peripheriques.h"

#include <cstdio>

#include "toolkit/core/StateResets.h"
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

namespace {
struct ConfigurationMateriel {
  SlotPeripherique slots[kNbSlotsPeripheriques] = {};
  int32_t retards[13] = {};
  bool toujoursOuvert = false;
  int16_t retardEntree = 0;
};
ConfigurationMateriel gConfig;
void ResetConfigurationMateriel() { gConfig = ConfigurationMateriel{}; }
[[maybe_unused]] const bool kConfigurationMaterielReset =
    RegisterStateReset(StateLayer::kEngine, ResetConfigurationMateriel);
}  // namespace

void PeripheriquesConfiguration(int16_t slot, SlotPeripherique* out) {
  if (out == nullptr) return;
  *out = slot >= 0 && slot < kNbSlotsPeripheriques ? gConfig.slots[slot] : SlotPeripherique{};
}

void SetPeripheriqueConfiguration(int16_t slot, const char* displayName, const char* internalName) {
  if (slot < 0 || slot >= kNbSlotsPeripheriques) return;
  SlotPeripherique& p = gConfig.slots[slot];
  std::snprintf(p.displayName, sizeof(p.displayName), "%s", displayName != nullptr ? displayName : "");
  std::snprintf(p.internalName, sizeof(p.internalName), "%s", internalName != nullptr ? internalName : "");
}

int32_t GetRetardMidi(int16_t n) { return n >= 1 && n <= 13 ? gConfig.retards[n - 1] : 0; }
void SetRetardMidi(int16_t n, int32_t ms) {
  if (n >= 1 && n <= 13) gConfig.retards[n - 1] = ms;
}
bool GetMidiAlwaysOpen() { return gConfig.toujoursOuvert; }
void SetRetardMidiIn(int16_t ms) { gConfig.retardEntree = ms; }
int16_t GetRetardMidiIn() { return gConfig.retardEntree; }
void SetMidiAlwaysOpen(bool on) { gConfig.toujoursOuvert = on; }

bool ValideSortieSon(OSType* device, int32_t* port) {
  if (device == nullptr || port == nullptr) return false;
  const bool pcm = gConfig.slots[0].internalName[0] != 0;
  if (*device == FourCC("obsn") || *device == FourCC("vors") || *device == FourCC("exmo")) {
    if (pcm) return true;
  } else if (*device == FourCC("midi") && *port >= 0 && *port < 12) {
    if (gConfig.slots[*port + 4].internalName[0] != 0) return true;
  }
  if (pcm) {
    *device = FourCC("obsn");
    *port = 0;
  }
  for (int32_t p = 0; p < 12; ++p) {
    if (gConfig.slots[p + 4].internalName[0] != 0) {
      *device = FourCC("midi");
      *port = p;
      return true;
    }
  }
  *device = FourCC("obsn");
  *port = 0;
  return false;
}
