// The chord-grid editor: a modal grid of four measures a row over a score's chord grid,
// each cell's chords typed as text; the score changes at once, Cancel puts it back and OK
// keeps the changes as one undo step.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct DocumentPartition;

// Cells the editor can index (measures 0 to 7998).
constexpr int32_t kCasesEditeurGrille = 7999;

// Runs the editor on the document's current score from the measure's cell (-1: cell 0);
// modelsButton shows the accompaniment-model button. True when closed with OK.
bool EditeGrilleAccords(DocumentPartition* doc, int16_t measure, bool modelsButton);

// The names of cell n's chords joined with ','; empty for a cell without chords.
void TexteAccordsMesure(PartitionHandle score, int32_t n, char* out, int32_t size);

// Result of storing a cell's text.
struct StockageCase {
  int16_t avertissement;      // 0 stored, 195 a bad name, 196 too many names, -1 bad index
  int32_t debut, fin;         // the bad name's characters in the text
  bool change;                // a chord differs from what the cell held
};
// Stores the text's chord names into cell n (the grid grows to hold it); an empty text
// keeps the cell. Nothing is stored when a name is refused.
StockageCase StockeTexteCase(PartitionHandle score, int32_t n, const char* text);

// Rows of the grid for a score of that many measures.
int16_t NbLignesGrille(int32_t measures);
// The cell a move key leads to from `cell` (0x1E up, 0x1F down, 0x1C left, 0x1D right,
// Return, Tab and line feed right); *rows grows when the move goes past the last row.
// -1 for another key.
int32_t CaseApresTouche(int32_t cell, char key, int16_t* rows);
// The grid editor's print: nothing when the document's author protected printing; otherwise
// the print settings asked for the whole score, then the current score printed.
void CommandeImprimer(DocumentPartition* doc);
