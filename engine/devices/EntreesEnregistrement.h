// Recording inputs: one shared driver object per input kind, counted by its users.
#pragma once

#include <cstdint>

struct PiloteEntree;
typedef bool (*OperationPilote)(PiloteEntree* pilote);

struct PiloteEntree {
  int16_t refCount;
  // 0 open (true on success), 1 close, 2 to 11 the recording engine's further operations
  OperationPilote operations[12];
  uint8_t ferme;  // closed by force while users still held it
};

enum : int16_t { EntreeMidi = 0, EntreeAudio = 1 };

// Kind 0 the MIDI input, any other value the audio input; null on failure.
PiloteEntree* OuvreEntreeEnregistrement(int16_t kind, bool quiet);
void FermeEntreeEnregistrement(PiloteEntree* pilote);
// Closes the MIDI input for every user; the object lives on until the last one releases it.
void ForceFermeEntreeMidi();
// The shared driver of a kind, or null.
PiloteEntree* GetPiloteEntree(int16_t kind);
