// MIDI maps: the instrument numbers turned into program, bank and drum note (and back), per
// MIDI port through a ".map" file's table, the map files read and written, the two stock
// maps, the initialisation bytes of a port's map and the map choice of MIDI imports and exports.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/score/InstrumentRecord.h"
#include "toolkit/core/IxelTypes.h"

constexpr int16_t kNbElementsCarte = 255;
constexpr int16_t kNbKitsCarte = 9;
constexpr int16_t kNbTouchesKit = 125;
constexpr int16_t kNbPortsCarte = 12;
constexpr int16_t kListeNomsGeneralMidi = 1018;
constexpr int16_t kListeNomsKits = 400;

struct MidiMapElt {
  int16_t Id;
  int16_t Prg;
  uint8_t IsBnk;
  int16_t Bnk;
};
struct MidiMapKey {
  int16_t Id;
  int16_t Key;
};
struct MidiMapSet {
  int16_t Id;
  int16_t Prg;
  uint8_t IsBnk;
  int16_t Bnk;
  MidiMapKey keys[kNbTouchesKit];
};
// The block of a map handle ('mmap'; 'demm' for the editor's copy, 'dmm1' for CopieCartePort).
struct MidiMap {
  char StrInitMidi[256];
  char StrDrumOpen[256];
  char StrDrumClose[256];
  MidiMapElt elts[kNbElementsCarte];
  MidiMapSet sets[kNbKitsCarte];
};
// The kits' programs in set order.
extern const int16_t kKitPrograms[kNbKitsCarte];

// The map of a handle, null for a null handle or one too small.
MidiMap* CarteDe(Handle map);
Handle NouvelleCarteMidi(OSType tag);
Handle DupliqueCarteMidi(Handle map, OSType tag);

// Instrument numbers: 20000 + kit x 125 (0 for a kit of 64 or more) + note (at most 124);
// program x 100 + the bank MSB's two digits swapped.
int32_t NumeroInstrumentPercussion(int16_t kit, int16_t note);
int32_t NumeroInstrumentProgramme(int16_t program, int16_t bank);

// The results of a translation.
struct ProgrammeMidi {
  int16_t programme;
  uint8_t drapeauBanque;
  int16_t banque;  // -1: none
  int16_t note;
};
ProgrammeMidi CalculeProgrammeMidiNumero(int32_t port, int32_t number);
// The kits only (the sound-base choice passes port -1).
ProgrammeMidi CalculeProgrammeMidiPort(int32_t port, int32_t number);
// The instrument's four MIDI values from its number through its port's map.
void CalculeProgrammeMidi(InstrumentRecord* instrument);
// The instrument's number from its MIDI values and drum flag, through map (may be null).
void CalculeNumeroInstrumentMidi(Handle map, InstrumentRecord* instrument);

// Map files. The text is the tagged settings syntax between "MapBegin" and "MapEnd".
Handle LitTexteCarteMidi(const char* text, size_t size);
// The text of a map (empty for no map).
bool EcritTexteCarteMidi(Handle map, char** text, size_t* size);
// A map file by path; null for an empty path or a file that cannot be read.
Handle LitCarteMidi(const char* path);
// The file of a map folder; a missing file is told and gives null.
Handle ChargeCarteMidi(const char* name, bool inUserFolder);
// Into the user's map folder, replacing the file; false when it could not be written.
bool SauveCarteMidi(const char* name, Handle map);
Handle LibereCarteMidi(Handle map);
// The map folders: the user's or the installation's, with a final '/'; making the user's
// folder also makes the two stock maps there when it has no map file.
bool CheminDossierMidiMap(bool inUserFolder, char* out, size_t size);
// "General MIDI 1.map" and "General MIDI 2.map" into the user's folder; false when the
// General MIDI list cannot be read or a file cannot be written.
bool CreeCartesGeneralMidi();
// The stock maps' tables (kind 1 or 2), null without the General MIDI list.
Handle CarteGeneralMidi(int16_t kind);

// The port maps (0 to 11) and their InitEnvoyee flags.
Handle CopieCartePort(int16_t port);
// Frees the port's map and installs map (owned from then on; freed for a bad port).
void SetCartePort(int16_t port, Handle map);
const MidiMap* GetCartePort(int16_t port);
void EnvoieInitCarteMidi(int16_t port);
void ReinitEnvoiCartesMidi();
bool GetInitEnvoyee(int16_t port);
// The bytes of an initialisation text: upper-case hex digits and "n" (0) in pairs, every other
// byte skipped; the count stored (at most max).
int32_t DecodeInitCarteMidi(const char* text, uint8_t* out, int32_t max);

// The General MIDI list (list 1018): its numbers and names in order, "+" names skipped.
struct SonGeneralMidi {
  int16_t numero;
  char nom[64];
};
// The entries stored (at most max); 0 when the list cannot be read.
int32_t ChargeListeGeneralMidi(SonGeneralMidi* out, int32_t max);

// The map of a MIDI import or export: kind 1 the named file, 2 the user's choice, else none.
struct ChoixCarteMidi {
  int32_t kind;
  uint8_t inUserFolder;
  char name[64];
};
Handle ChoisitCarteMidi(ChoixCarteMidi* choice);
// The map choice dialog that kind 2 opens: the folder flag and name updated, the map loaded;
// null when cancelled. Installed by the program; without it kind 2 gives no map.
typedef Handle (*DialogueChoixCarteProc)(ChoixCarteMidi* choice);
void InstalleDialogueChoixCarte(DialogueChoixCarteProc proc);
