// The advanced MIDI output settings (AdvanMidi.cfg of the user's folder): per MIDI output the
// message kinds allowed on each channel, the MIDI time code switch and the MIDI map file, with
// their dialog (1130), the map chooser (1162) and the MIDI options dialog.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "toolkit/core/IxelTypes.h"

constexpr int16_t kNbSortiesMidi = 12;
constexpr int16_t kDialogueMidiAvance = 1130;
constexpr int16_t kDialogueOptionsMidi = 1192;  // 1190 is the text viewer here

struct ReglagesMidiAvances {
  uint8_t sync_mtc;
  uint8_t programChangeOk[16];
  uint8_t bankChangeOk[16];
  uint8_t pitchBendChangeOk[16];
  uint8_t GMChangeOk[16];
  uint8_t dossierMap;  // 1: the user's map folder, 0: the installation's
  char nomMap[64];     // without its extension
  Handle map;          // the loaded map, rebuilt after every load
};
static_assert(sizeof(ReglagesMidiAvances) == 144);

// The entry of output 0 to 11; null out of range.
ReglagesMidiAvances* GetReglagesMidiAvances(int16_t output);
// Every kind allowed and no time code on every output; map names and folders kept.
void ResetReglagesMidiAvances();
// Reset, AdvanMidi.cfg read, then each output's map loaded again (not when the file is missing).
bool ChargeReglagesMidiAvances();
// Reset, then the file's text read into the entries.
void LitTexteReglagesMidiAvances(const char* text, size_t size);
std::string TexteReglagesMidiAvances();
// AdvanMidi.cfg replaced through a temporary file; false (the old file whole) on failure.
bool EcritReglagesMidiAvances();

// Dialog items 8 to 71: the flag a box shows (null for another item).
uint8_t* CaseMidiAvancee(ReglagesMidiAvances* r, int16_t item);
// A click on box `item`: toggles it, and with Command its whole row of 16 takes the new value.
void BasculeCaseMidiAvancee(ReglagesMidiAvances* r, int16_t item, bool command);

// Dialog 1130 for output 0 to 11; true when confirmed. A file that cannot be written keeps the
// dialog's values in memory and is reported.
bool DialogueReglagesMidiAvances(int16_t output);

// The map files' folder: the user's or the installation's, with a final '/'.
bool CheminDossierMidiMap(bool utilisateur, char* out, size_t size);
// A map file name the user may give: no path part, no "..", no control byte, not empty.
bool NomMidiMapValide(const char* name);
// Copies the map to a new name typed by the user ("map" added); an existing file is replaced
// only when the user confirms. False when refused, cancelled or failed.
bool DupliqueMidiMap(bool utilisateur, const char* source, const char* name);
// The browser's filter: only "map" files; the name without its extension into `name`.
bool FiltreFichierMidiMap(const char* file, uint8_t* entry, char* name);
// The loaded map of a map file (null when it cannot be read).
Handle ChargeMidiMap(const char* name, uint8_t utilisateur);

// The choice of a map (dialog 1162): the folder flag and name, as in the settings.
struct ChoixMidiMap {
  uint8_t dossier;
  char nom[64];
};
// The loaded map of the chosen file, the choice updated; null when cancelled.
Handle ChoisitMidiMap(ChoixMidiMap* choice);

// The MIDI options dialog over the option word: bit 0 (item 3), bit 2 (items 4, 5), bits 4 and 5 (items 6,
// 7, 8); the new word on OK (other bits dropped), the old one otherwise.
int16_t DialogueOptionsMidi(int16_t flags);
// The word the items give: `active` item 3, `bit2` item 5 chosen, `bits45` 0, 16 or 32.
int16_t MotOptionsMidi(bool active, bool bit2, int16_t bits45);
