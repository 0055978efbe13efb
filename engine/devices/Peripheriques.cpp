/*
 * Holds the hardware configuration in one global record: the device slots, the MIDI delays and the
 * keep-open flag. Names of configured devices are read from the slots, while names of the system's
 * own devices come from a walk of GetPeripherique. Setting slot 0 also passes its internal name on
 * to the sound output, and a reset clears both together. The choice of an instrument's output
 * looks at the internal name, so a slot with a display name but no address counts as unavailable
 * there.
 */
#include "engine/devices/Peripheriques.h"
#include "engine/devices/SortiePcm.h"

#include <cstdio>
#include <cstring>

#include "toolkit/core/StateResets.h"
#include "toolkit/sound/IxelSound.h"
#include "toolkit/files/IxelPrograms.h"

void GetVersionSysteme(char* buffer) {
  if (buffer != nullptr) GetMachineDescription(buffer, 1024);
}

namespace {
// Empties the buffer and returns false, so that a caller can fail in one statement without leaving
// old text behind.
bool SansNom(char* buffer) {
  if (buffer != nullptr) buffer[0] = 0;
  return false;
}

// The configured name of a device entry; "None" and an empty name are no device.
bool NomEntree(int16_t entry, char* buffer) {
  if (buffer == nullptr) return false;
  SlotPeripherique p{};
  PeripheriquesConfiguration(entry, &p);
  if (p.displayName[0] == 0 || std::strcmp(p.displayName, "None") == 0) return SansNom(buffer);
  std::snprintf(buffer, 256, "%s", p.displayName);
  return true;
}

enum : int16_t { kEntreeSortieDigit = 0, kEntreeMidiIn = 3, kEntreePremiereSortieMidi = 4, kNbSortiesMidiNommees = 12 };
}  // namespace

namespace {
// Device n + 1 of a list of kind (n < 0: the list's default).
bool NomPeripheriqueN(int16_t n, int16_t kind, char* buffer) {
  if (buffer == nullptr) return false;
  // The walk counts from 1: n = 0 asks for device 1, a negative n for -1, the default.
  const int32_t voulu = n < 0 ? -1 : n + 1;
  char nom[256] = "", second[256] = "";
  const int32_t compte = GetPeripherique(voulu, kind, nom, second);
  // A count below the number asked for means the list ended first. For the default there is no
  // number to compare, so an empty name alone decides.
  if ((voulu > 0 && compte < voulu) || nom[0] == 0) return SansNom(buffer);
  std::snprintf(buffer, 256, "%s", nom);
  return true;
}
}  // namespace

bool GetNomSortieDigitN(int16_t n, char* buffer) { return NomPeripheriqueN(n, 0, buffer); }
bool GetNomEntreeDigitN(int16_t n, char* buffer) { return NomPeripheriqueN(n, 1, buffer); }
bool GetNomPortSortieMidi(int16_t n, char* buffer) { return NomPeripheriqueN(n, 4, buffer); }
bool GetNomPortEntreeMidi(int16_t n, char* buffer) { return NomPeripheriqueN(n, 3, buffer); }
bool GetNomSortieMidi(int16_t index, char* buffer) {
  if (index < 0 || index >= kNbSortiesMidiNommees) return SansNom(buffer);
  // Index 0 to 11 becomes slot 4 to 15.
  return NomEntree(static_cast<int16_t>(kEntreePremiereSortieMidi + index), buffer);
}
void GetNomSortieMidiBrut(int16_t n, char* buffer) {
  if (buffer == nullptr) return;
  SlotPeripherique p{};
  // Another n leaves p empty, and the buffer receives an empty string.
  if (n >= 0 && n < kNbSortiesMidiNommees) PeripheriquesConfiguration(static_cast<int16_t>(kEntreePremiereSortieMidi + n), &p);
  std::snprintf(buffer, 256, "%s", p.displayName);
}
bool GetNomEntreeMidi(int16_t index, char* buffer) {
  return index == 0 ? NomEntree(kEntreeMidiIn, buffer) : SansNom(buffer);
}
// The result can be dropped because NomEntree empties the buffer when there is no device.
void GetPeripheriqueAudioActif(char* buffer) { NomEntree(kEntreeSortieDigit, buffer); }
void GetSortieMidiActive(char* buffer) { NomEntree(kEntreePremiereSortieMidi, buffer); }
void GetEntreeMidiActive(char* buffer) { NomEntree(kEntreeMidiIn, buffer); }

// The digital output's format from the settings in use; the audio device is allowed when the
// hardware configuration names a digital output.
void ReglagesSortieNumerique(ReglagesSortieNumeriqueRecord* out) {
  if (out == nullptr) return;
  *out = ReglagesSortieNumeriqueRecord{};
  const ReglagesDigit* r = GetReglagesDigit();
  out->sampleRate = r->sampleRate;
  out->bitsPerSample = r->bits;
  out->channelCode = r->stereo != 0 ? 1 : 0;
  out->speakerMask = static_cast<int32_t>(GetMasqueHautParleurs(r));
  out->voices = static_cast<int16_t>(GetEtatSynthe().nbVoixAllouees);
  // The text is not used, but NomEntree answers false without a buffer.
  char nom[256];
  out->allowAudioDevice = NomEntree(kEntreeSortieDigit, nom) ? 1 : 0;
}

namespace {
struct ConfigurationMateriel {
  SlotPeripherique slots[kNbSlotsPeripheriques] = {};
  // Delay n is kept at index n - 1.
  int32_t retards[13] = {};
  bool toujoursOuvert = false;
  int16_t retardEntree = 0;
};
ConfigurationMateriel gConfig;
// The sound output was given its name from slot 0, so it is cleared with the slots.
void ResetConfigurationMateriel() {
  gConfig = ConfigurationMateriel{};
  SetSoundOutputDeviceName(nullptr);
}
[[maybe_unused]] const bool kConfigurationMaterielReset =
    RegisterStateReset(StateLayer::kEngine, ResetConfigurationMateriel);
}  // namespace

// Gives a copy, so changing it does not change the configuration; a slot out of range gives an
// empty one.
void PeripheriquesConfiguration(int16_t slot, SlotPeripherique* out) {
  if (out == nullptr) return;
  *out = slot >= 0 && slot < kNbSlotsPeripheriques ? gConfig.slots[slot] : SlotPeripherique{};
}

// A null name is stored as empty, longer ones are cut to 255 bytes, and a slot out of range is
// ignored.
void SetPeripheriqueConfiguration(int16_t slot, const char* displayName, const char* internalName) {
  if (slot < 0 || slot >= kNbSlotsPeripheriques) return;
  SlotPeripherique& p = gConfig.slots[slot];
  std::snprintf(p.displayName, sizeof(p.displayName), "%s", displayName != nullptr ? displayName : "");
  std::snprintf(p.internalName, sizeof(p.internalName), "%s", internalName != nullptr ? internalName : "");
  // Short sounds and the beep play on the configured digital output ("default" without one).
  if (slot == 0) SetSoundOutputDeviceName(std::strcmp(p.displayName, "None") == 0 ? nullptr : p.internalName);
}

int32_t GetRetardMidi(int16_t n) { return n >= 1 && n <= 13 ? gConfig.retards[n - 1] : 0; }
void SetRetardMidi(int16_t n, int32_t ms) {
  if (n >= 1 && n <= 13) gConfig.retards[n - 1] = ms;
}
bool GetMidiAlwaysOpen() { return gConfig.toujoursOuvert; }
void SetRetardMidiIn(int16_t ms) { gConfig.retardEntree = ms; }
int16_t GetRetardMidiIn() { return gConfig.retardEntree; }
void SetMidiAlwaysOpen(bool on) { gConfig.toujoursOuvert = on; }

// Both arguments are read and may be rewritten. With 'midi' port 3, slot 7 is examined: if it has
// an address nothing changes; if not, and slot 6 is the first MIDI output with one, the port
// becomes 2.
bool ValideSortieSon(OSType* device, int32_t* port) {
  if (device == nullptr || port == nullptr) return false;
  const bool pcm = gConfig.slots[0].internalName[0] != 0;
  if (*device == FourCC("obsn") || *device == FourCC("vors") || *device == FourCC("exmo")) {
    // Kept with its port untouched, since these devices all play through the digital output.
    if (pcm) return true;
  } else if (*device == FourCC("midi") && *port >= 0 && *port < 12) {
    if (gConfig.slots[*port + 4].internalName[0] != 0) return true;
  }
  if (pcm) {
    *device = FourCC("obsn");
    *port = 0;
  }
  // The first output with an address wins, port p being slot p + 4.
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
