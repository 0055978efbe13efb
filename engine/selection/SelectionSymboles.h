// The walk over the selected symbols, the symbol-by-symbol selection and the note list.
#pragma once

#include <cstdint>

#include "engine/score/LongRect.h"
#include "engine/score/PorteeOps.h"
#include "engine/selection/Selection.h"
#include "toolkit/core/IxelTypes.h"
#include "engine/score/SelectionPartition.h"
#include "engine/editing/ParcoursSelection.h"


// Where the individually selected symbols lie: first and last staff carrying them, the
// earliest start and the latest end; -1 in each when none.
void GetPositionCollageSymboles(PartitionHandle score, int16_t* first, int16_t* last, int32_t* time,
                                int32_t* end);
// Individual mode and each staff's selected-symbols flag again from the symbols that
// carry the selected bit.
void UpdateSymbolSelectionFlags(PartitionHandle score);
// Clears the selected bit of every symbol and each staff's selected-symbols flag.
void DeselectionneSymboles(PartitionHandle score);

// The staff takes part in the symbol-by-symbol selection.
bool PorteeSelectionnableSymboles(PorteeHandle staff);
// Flips the selected bit of one symbol, hiding the range selection first.
void ToggleSymbolSelection(DocumentPartition* doc, PorteeHandle staff, int32_t n);
// Flips every eligible symbol whose rectangle meets `rect` (staff-view coordinates).
bool ToggleSymbolsInRect(PartitionHandle score, const LongRect* rect);
// The range selection turned into selected symbols; true when any flipped.
bool SelectSymbolsInSelection(DocumentPartition* doc);
// Rubber band from the click (window point) and its score point while the button is down.
void TrackSymbolSelectionRectangle(DocumentPartition* doc, Point mouseStart, int32_t scoreX, int32_t scoreY);
// Clears the whole symbol-by-symbol selection of the pane's score.
void ClearSymbolSelection(DocumentPartition* doc);
// Clears the selected bit of every symbol; the flags stay as they are.
void ClearSymbolSelectionBits(PartitionHandle score);
int32_t CountSelectedSymbols(PorteeHandle staff);
void MarkSelectedSymbolsForDeletion(PartitionHandle score);
void DeleteSelectedSymbols(PartitionHandle score);

// Snapshot of the selection ('pets'): staff, symbol, drag value and pitch of each selected symbol.
Handle SaveSymbolSelection(PartitionHandle score);
void RestoreSymbolSelection(PartitionHandle score, Handle snapshot);
void DisposeSymbolSelection(Handle snapshot);

// The note list ('SNot', signature 'Not3') of the selected symbols, with generated rests for
// the gaps when withRests; null when the handle cannot be made.
Handle BuildNoteList(PartitionHandle score, uint8_t withRests);
// BuildNoteList(score, 1) with symbols selected one by one, else null.
Handle BuildNoteListOfSelection(PartitionHandle score);
void DisposeNoteList(Handle list);
// The album extract and the note list of the selected symbols into the scrap ('Note').
void CopySymbolSelectionToScrap(PartitionHandle score);
