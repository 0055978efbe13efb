// The machine and its sound and MIDI devices as the reports show them: the system
// description, the device lists, the devices in use, the digital output's settings and the
// slots of the hardware configuration.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// The one-line machine description into buffer (1 KB at least).
void GetVersionSysteme(char* buffer);

// Names (buffers of 256) of the system's device n + 1 of a list (n < 0 the list's default):
// PCM outputs, PCM inputs, writable and readable sequencer ports; true when there is one.
bool GetNomSortieDigitN(int16_t n, char* buffer);
bool GetNomEntreeDigitN(int16_t n, char* buffer);
bool GetNomPortSortieMidi(int16_t n, char* buffer);
bool GetNomPortEntreeMidi(int16_t n, char* buffer);
// Names (buffers of 256): the configured MIDI output of that index (0 to 11), the configured
// MIDI input (index 0); true while there is one.
bool GetNomSortieMidi(int16_t index, char* buffer);
// The configured name of MIDI output n (0 to 11) as it is stored, "None" and empty included.
void GetNomSortieMidiBrut(int16_t n, char* buffer);
bool GetNomEntreeMidi(int16_t index, char* buffer);
// The configured digital output, first MIDI output and MIDI input (buffers of 256; empty for
// none).
void GetPeripheriqueAudioActif(char* buffer);
void GetSortieMidiActive(char* buffer);
void GetEntreeMidiActive(char* buffer);

struct ReglagesSortieNumeriqueRecord {
  uint32_t sampleRate;  // 16.16 fixed point
  int16_t bitsPerSample;
  int16_t channelCode;  // channels less 1
  int32_t speakerMask;
  int16_t voices;       // voices allocated
  uint8_t allowAudioDevice;
};
void ReglagesSortieNumerique(ReglagesSortieNumeriqueRecord* out);

// The 16 slots of the hardware configuration: 0 digital output, 1 digital input, 2 MIDI
// through, 3 MIDI input, 4 to 15 MIDI outputs.
constexpr int16_t kNbSlotsPeripheriques = 16;
struct SlotPeripherique {
  char displayName[256];
  char internalName[256];
};
void PeripheriquesConfiguration(int16_t slot, SlotPeripherique* out);
void SetPeripheriqueConfiguration(int16_t slot, const char* displayName, const char* internalName);
// The MIDI delays in milliseconds: outputs 1 to 12, and 13 the through device's (read from the
// file, never written); another n answers 0 and is not stored.
int32_t GetRetardMidi(int16_t n);
void SetRetardMidi(int16_t n, int32_t ms);
// The MIDI ports stay open between plays.
bool GetMidiAlwaysOpen();
void SetMidiAlwaysOpen(bool on);
// Keeps an instrument's output when it is available, else proposes 'obsn' port 0 or the first
// MIDI output with an address; false when no MIDI output has one and the output is not kept.
bool ValideSortieSon(OSType* device, int32_t* port);
void SetRetardMidiIn(int16_t ms);
int16_t GetRetardMidiIn();

// The devices of a kind (0 PCM outputs, 1 PCM inputs, 3 readable sequencer ports, any other
// writable ports): name and second text (PCM description or "%d:%d" address, buffers of 256)
// of device n from 1 (-1 the default); the count walked.
int32_t GetPeripherique(int32_t n, int16_t kind, char* name, char* second);
// The same walks for one list: PCM outputs, PCM inputs, writable and readable sequencer ports.
int32_t GetSortieDigit(int32_t n, char* name, char* second);
int32_t GetEntreeDigit(int32_t n, char* name, char* second);
int32_t GetPortSortieMidi(int32_t n, char* name, char* second);
int32_t GetPortEntreeMidi(int32_t n, char* name, char* second);
// Resolves the entry's address from its name: the device's position from 1, or -2 (the
// address then empty; a PCM entry's address is its name whatever is found).
int32_t TrouvePeripherique(int16_t entry);
// The same for the digital output, the digital input and the MIDI input.
int32_t TrouveSortieDigit();
int32_t TrouveEntreeDigit();
int32_t TrouveEntreeMidi();
// A device chosen by name (null or empty: none) and resolved at once: MIDI output n (0 to 11;
// the resolution's result, -2 for another n), the MIDI input (the resolution's result), the
// digital output and input (true).
int32_t SetSortieMidi(int16_t n, const char* name);
int32_t SetEntreeMidi(const char* name);
bool SetSortieDigit(const char* name);
bool SetEntreeDigit(const char* name);
// The names of a machine without configuration.
void ChoisitPeripheriquesDefaut();
// Reads Hardware.cfg (read true and the file there) or chooses the defaults, then resolves
// every entry.
void LitConfigHard(bool read);
// The keys of a Hardware.cfg text; false when it holds no "DebugCfgHard" section.
bool LitTexteConfigHard(const char* text, int32_t size);
// Writes Hardware.cfg whole (a temporary file renamed over it); false on a failed write.
bool SauveConfigHard();
