// Recording inputs: one shared driver object per input kind, counted by its users.
#pragma once

#include <cstdint>

struct PiloteEntree;
typedef bool (*OperationPilote)(PiloteEntree* pilote);

struct PiloteEntree {
  int16_t refCount;
  // 0 open (true on success), 1 close, 2 read (a LecturePilote), 3 receiver, 4 start, 5 to 11
  // the recording engine's further operations
  OperationPilote operations[12];
  uint8_t ferme;  // closed by force while users still held it
};

enum : int16_t {
  kOperationLecture = 2, kOperationDemarre = 4, kOperationSonde = 5, kOperationSetHorloge = 6,
  kOperationGetHorloge = 7, kOperationPauseHorloge = 10, kOperationReprendHorloge = 11,
};

// One input event as a driver's read operation gives it.
struct EvenementEntree {
  int32_t kind;  // 1 note on, 2 note off, 0xA0 to 0xE0 the other channel messages, 0 anything else
  uint8_t channel;
  int64_t time;  // milliseconds when taken
  uint8_t data1, data2;  // the two bytes after the status byte
  int32_t playTime;      // the play position, -1 when no score plays
  int32_t taken;         // 1 when an event was delivered
};
typedef bool (*LecturePilote)(PiloteEntree* pilote, EvenementEntree* event);

// The read operation of a driver (stored in its operation table); false when it gave no event.
void SetLecturePilote(PiloteEntree* pilote, LecturePilote read);
bool LitEvenementEntree(PiloteEntree* pilote, EvenementEntree* event);
// The start operation; false when the driver has none or it failed.
bool DemarreEntree(PiloteEntree* pilote);
// The typed operations of a table (stored cast in its slots), and their calls: the probe gives
// the level and the note it hears and a strength (-1 without a probe); the driver's clock set
// and read in milliseconds (false, -1 without them); its clock paused and resumed.
typedef int32_t (*SondePilote)(PiloteEntree* pilote, int16_t* level, int16_t* note);
typedef bool (*SetHorlogePilote)(PiloteEntree* pilote, int32_t ms);
typedef int32_t (*GetHorlogePilote)(PiloteEntree* pilote);
void SetOperationsHorlogePilote(PiloteEntree* pilote, SondePilote probe, SetHorlogePilote set, GetHorlogePilote get);
int32_t SondeEntree(PiloteEntree* pilote, int16_t* level, int16_t* note);
bool SetHorlogeEntree(PiloteEntree* pilote, int32_t ms);
int32_t GetHorlogeEntree(PiloteEntree* pilote);
bool PauseHorlogeEntree(PiloteEntree* pilote);
bool ReprendHorlogeEntree(PiloteEntree* pilote);

enum : int16_t { EntreeMidi = 0, EntreeAudio = 1 };

// Kind 0 the MIDI input, any other value the audio input; null on failure.
PiloteEntree* OuvreEntreeEnregistrement(int16_t kind, bool quiet);
void FermeEntreeEnregistrement(PiloteEntree* pilote);
// Closes the MIDI input for every user; the object lives on until the last one releases it.
void ForceFermeEntreeMidi();
// The shared driver of a kind, or null.
PiloteEntree* GetPiloteEntree(int16_t kind);
