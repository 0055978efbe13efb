// The custom harmonica model: its dialog (1088), which checks the note names typed in it,
// and its model files ("tes", type 'TESS').
#pragma once

#include <cstdint>

#include "engine/score/Tablature.h"
#include "toolkit/dialogs/IxelDialogs.h"

constexpr int16_t kTrousHarmonica = kTrousHarmonicaMax;
constexpr int16_t kVersionModeleHarmonica = 258;
constexpr int16_t kVersionModeleHarmonica4 = 257;  // four note columns, no option B

// The dialog edits the staff's model record (ModeleHarmonica of engine/score): its English
// name, option A the chromatic flag, option B the valved flag, value 9 the prime count, columns
// 1 to 4 the blow, draw, blow slide and draw slide rows, columns 5 to 9 the valve rows, used
// holes the hole count.

// The note of column 1 to 9 of hole 0 to 19 (0 for none).
uint8_t& NoteHarmonica(ModeleHarmonica& model, int16_t colonne, int16_t trou);

// Shows or hides the items of the options; option B is cleared while option A is set.
void ActiveItemsHarmonica(DialogPtr dialog, bool optionA, bool optionB);
// The name, value 9 and the visible cells' note names.
void RemplitDialogueHarmonica(DialogPtr dialog, const ModeleHarmonica& model);
// Reads the dialog back into the model; false (after "Bad input", the first bad cell
// selected) when a cell is not a note name. A bad cell keeps its stored note.
bool LitDialogueHarmonica(DialogPtr dialog, ModeleHarmonica* model);
// The dialog over a copy; true on OK, the edit copied back.
bool EditeModeleHarmonica(ModeleHarmonica* model);

// Model files. Reading takes files up to version 258 (257 and earlier: columns 1 to 4
// only, the rest kept); a later version or a file cut short reports "Invalid file format."
// and leaves the model as it was. False also when the file cannot be opened.
bool LitFichierModeleHarmonica(const char* path, ModeleHarmonica* model);
// Writes version 258; false when the file cannot be written.
bool EcritFichierModeleHarmonica(const char* path, const ModeleHarmonica& model);
// The editor as the engine's harmonica settings reach it.
void InstalleModeleHarmonica();
