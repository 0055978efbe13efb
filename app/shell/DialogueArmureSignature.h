// The dialog of a measure's key and time signature (2010), installed as the engine's dialog
// of the clef, key and time tools.
#pragma once

#include <cstdint>

struct ParamsReglageMesure;

// Edits the key and the time signature it is given in place; true when confirmed.
bool DialogueArmureSignature(ParamsReglageMesure* params);
void InstalleDialogueArmureSignature();

// The key number of the engine's table (0 none, 1 to 7 sharps, 8 to 14 one to seven flats)
// for a count of sharps (negative: flats), and back.
int16_t NumeroArmureDeDieses(int16_t dieses);
int16_t DiesesDuNumeroArmure(int16_t numero);
