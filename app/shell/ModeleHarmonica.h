// The custom harmonica model: its dialog (1088), which checks the note names typed in it,
// and its model files ("tes", type 'TESS').
#pragma once

#include <cstdint>

#include "toolkit/dialogs/IxelDialogs.h"

constexpr int16_t kTrousHarmonica = 20;
constexpr int16_t kVersionModeleHarmonica = 258;
constexpr int16_t kVersionModeleHarmonica4 = 257;  // four note columns, no option B

struct ModeleHarmonica {
  char identification[40];
  char nom[32];
  int16_t trousUtilises;  // holes whose column 1 or 2 holds a note
  int16_t optionA;        // shows columns 3 and 4
  int16_t reserve;        // 0 while option B is set
  int8_t colonnes1a4[4][kTrousHarmonica];
  int16_t valeur9;  // 0 to 32
  uint8_t optionB;  // shows columns 5 to 9; 0 while option A is set
  int8_t colonnes5a9[5][kTrousHarmonica];
};
static_assert(sizeof(ModeleHarmonica) == 262);

// The note of column 1 to 9 of hole 0 to 19 (0 for none).
int8_t& NoteHarmonica(ModeleHarmonica& model, int16_t colonne, int16_t trou);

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
