// The advanced MIDI output settings (AdvanMidi.cfg of the user's folder): per MIDI output the
// message kinds allowed on each channel, the MIDI time code switch and the MIDI map file, with
// their dialog (1130), the map chooser (1162) and the MIDI options dialog.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/devices/CartesMidi.h"
#include "toolkit/core/IxelTypes.h"

constexpr int16_t kNbSortiesMidi = 12;
constexpr int16_t kDialogueMidiAvance = 1130;
constexpr int16_t kDialogueOptionsMidi = 1190;

struct ReglagesMidiAvances {
  uint8_t sync_mtc;
  uint8_t programChangeOk[16];
  uint8_t bankChangeOk[16];
  uint8_t pitchBendChangeOk[16];
  uint8_t GMChangeOk[16];
  uint8_t dossierMap;  // 1: the user's map folder, 0: the installation's
  char nomMap[64];     // without its extension; its loaded map is the port's (SetCartePort)
};

// The entry of output 0 to 11; null out of range.
ReglagesMidiAvances* GetReglagesMidiAvances(int16_t output);
// Every kind allowed and no time code on every output; map names and folders kept.
void ResetReglagesMidiAvances();
// The twelve entries as bytes: copied into `sortie` when `taille` holds them (their size is
// returned), and put back from a copy of that size.
int32_t CopieReglagesMidiAvances(void* sortie, int32_t taille);
void RetablitReglagesMidiAvances(const void* entree, int32_t taille);
// Reset, AdvanMidi.cfg read, then each output's map installed on its port again (not when the
// file is missing).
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

// A map file name the user may give: no path part, no "..", no control byte, not empty.
bool NomMidiMapValide(const char* name);
// Copies the map to a new name typed by the user ("map" added); an existing file is replaced
// only when the user confirms. False when refused, cancelled or failed.
bool DupliqueMidiMap(bool utilisateur, const char* source, const char* name);
// The browser's filter: only "map" files; the name without its extension into `name`.
bool FiltreFichierMidiMap(const char* file, uint8_t* entry, char* name);
// The map files of both folders, the installation's first.
struct FichierMidiMap {
  bool utilisateur;
  char nom[64];
};
std::vector<FichierMidiMap> ListeFichiersMidiMap();

// The map chooser (dialog 1162): the loaded map of the chosen file, the choice's folder flag
// and name updated; null when cancelled. The program's DialogueChoixCarteProc.
Handle ChoisitMidiMap(ChoixCarteMidi* choice);
// The map editor of a map file of the user's folder (dialogs 1160 and 1161): saved and
// installed again on the ports that use it when confirmed.
bool EditeMidiMap(const char* name);
// Dialog 1160 over the map: true when confirmed; cancelled, the map is as it was.
bool DialogueCarteMidi(Handle map);

// The editor's rows and fields. Rows 0 to 254 are the elements, 255 to 263 the kits.
constexpr int16_t kNbLignesCarte = kNbElementsCarte + kNbKitsCarte;
enum ChampCarte : int16_t { kChampNom, kChampProgramme, kChampCase, kChampLsb, kChampMsb, kChampAucun };
// The field under x, from the row's left edge.
ChampCarte ChampCarteSous(int16_t x);
// The edited value stored: the program, or the bank's low 7 bits (LSB) or the bits above (MSB).
void AppliqueChampCarte(MidiMap* map, int16_t row, ChampCarte field, int16_t value);
int16_t ValeurChampCarte(const MidiMap* map, int16_t row, ChampCarte field);
// Where the key that ended an edit goes: the next field for Tab, Return and Enter (program,
// LSB, MSB, then the next row's program), the same field of the next or previous row for the
// arrows; false when editing ends.
bool ChampCarteSuivant(int16_t key, int16_t* row, ChampCarte* field);

// The MIDI options dialog over the option word: bit 0 (item 3), bit 2 (items 4, 5), bits 4 and 5 (items 6,
// 7, 8); the new word on OK (other bits dropped), the old one otherwise.
int16_t DialogueOptionsMidi(int16_t flags);
// The word the items give: `active` item 3, `bit2` item 5 chosen, `bits45` 0, 16 or 32.
int16_t MotOptionsMidi(bool active, bool bit2, int16_t bits45);
