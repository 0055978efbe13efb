// Necks of fretted instruments: their table (user necks first, then built-in ones, each by
// ascending ID), the .nck settings files of the install and user "Necks" folders, the neck
// reference written in score and chord files (user necks embedded once per file), tuning
// matching and the neck popup menu.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

constexpr int kCordesNeckMax = 16;
constexpr int32_t kNeckDefaut = 1001;
constexpr int32_t kNeckPiano = 4000;

struct CordeNeck {
  int16_t Pch;  // open string pitch
  int16_t Nb;   // fret positions
  int16_t Fst;  // number of the first fret (a short string)
};

struct NeckRecord {
  uint8_t diagramsLoaded;
  uint8_t userNeck;
  int32_t ID;
  char NameFR[64];
  char CommentFR[255];
  char Name[64];
  char Comment[255];
  int8_t Transpose;
  int8_t Mode;
  int16_t stringCount;  // 0..16, first tab line (highest) first
  CordeNeck strings[kCordesNeckMax];
  uint8_t writtenInFile;
};

// ---- Table
// Rebuilds the table from the install folder's "Necks/" (built-in) and the user's
// "Settings/Necks" (user necks), then sorts it.
void ChargeNecks();
// Appends one neck per .nck file of the current folder, its user flag set to `user`.
void ChargeNecksDossier(bool user);
// Reads one .nck file's text into `neck` (zeroed first); `fileName` names a neck without a
// "Name". False when the file cannot be opened.
bool LitFichierNeck(const char* path, const char* fileName, NeckRecord* neck);
// Writes one .nck file; false when it cannot be created.
bool EcritFichierNeck(const char* path, const NeckRecord* neck);
// Appends a neck and sorts the table again; false when memory runs out.
bool AjouteNeck(const NeckRecord* neck);
// Empties the table.
void LibereNecks();
int32_t GetNbNecks();
// The neck at an index of the table order; null outside it. Valid until the table changes.
const NeckRecord* GetNeck(int32_t index);
int32_t GetIndexNeck(int32_t id);  // -1 when absent
int32_t GetNbCordesNeck(int32_t id);  // -1 when absent
// Display name: "* " first for a user neck, the French name in a French interface.
void GetNomNeck(int32_t index, char* buffer, int32_t size);
bool NeckDiagrammesCharges(int32_t id);
void SetNeckDiagrammesCharges(int32_t id, bool value);
int CompareNecks(const NeckRecord* a, const NeckRecord* b);

// ---- References in files
void RazNecksEcrits();
// The 32-bit ID, then 1 and the definition the first time a user neck is met in the file
// being written, else 0.
void EcritNeck(int32_t id);
// Reads a reference; a definition of an ID not in the table is added as a user neck.
int32_t LitNeck();

// ---- Matching and choosing
// The neck whose open strings match the pitches modulo 12 (string order of the neck);
// built-in necks first unless the match is the default neck; 1001 when none.
int32_t TrouveNeckAccordage(int32_t stringCount, const int16_t* pitches);
// The neck popup over a dialog item: "Piano" first with `piano`, then the necks of at most 6
// strings. -1 when nothing is chosen, 4000 for the piano, else the neck's ID.
int32_t ChoisitNeckMenu(void* dialog, int16_t item, int32_t current, bool piano);

// ---- The old neck resource file
// One 'Neck' resource's data (four zero-terminated MacRoman texts: NameFR, CommentFR, Name,
// Comment; Transpose, Mode, a big-endian string count and per string Pch, Nb, Fst) as a neck of
// that ID; false when the data ends early.
bool LitRessourceNeck(int32_t id, const uint8_t* data, int32_t size, NeckRecord* neck);
// Every 'Neck' resource of the resource file at path written into the current folder as
// "<Name cut to 27>.nck", by ascending ID; the count written, -1 when it cannot be opened.
int32_t ConvertitFichierNecks(const char* path);
// Every 'Neck' resource of the install's "Rsrc/TessNeck.rsr" written into the current folder
// as "<Name cut to 27>.nck", by ascending ID; the count written, -1 (the warning "Can't find
// 'TessNeck.rsr' (neck file)" shown) when the file cannot be opened.
int32_t ConvertitNecksRessources();

// ---- File names
// A file name for a neck: its Name (cut to `cut` bytes) without separators, "..", control
// characters or a leading dot, "neck<ID>" when nothing is left, then "." and the extension.
void NomFichierNeck(const NeckRecord* neck, int32_t cut, const char* extension, char* out, int32_t size);
