// The icon picker: the colour icons of an id range of one resource file in a scrolling grid
// of four columns.
#pragma once

#include <cstdint>

#include "toolkit/dialogs/IxelDialogs.h"

// The dialog of the icon picker that the program's own callers open.
constexpr int16_t kDialogueChoixIcone = 1196;
// The effects editor's chooser and the range of its icons in the effects' shared file.
constexpr int16_t kDialogueChoixIconeEffet = 10001, kPremiereIconeEffet = 5000, kFinIconesEffet = 10030;

// The id chosen among the 'cicn' of ids first to end - 1 in that file alone; -1 when the range
// holds none (no dialog is opened) or the dialog is closed without a choice. The dialog's item
// 1 closes it, item 2 shows the grid of cells `cellHeight` high, item 3 holds its scroll bar.
int16_t ChooseIconDialog(int16_t resFile, int16_t dialogId, int16_t first, int16_t end, int16_t cellHeight);
// The same chooser under the name its script and effects callers use.
inline int16_t BuildIconList(int16_t resFile, int16_t dialogId, int16_t first, int16_t end,
                             int16_t cellSize) {
  return ChooseIconDialog(resFile, dialogId, first, end, cellSize);
}
// The grid's drawing procedure (item 2) while the picker runs.
void DrawIconGrid(DialogPtr dialog, int16_t item);
// The index (from the grid's first shown icon) of the cell at the point of item 2's rectangle,
// -1 right of the fourth column; the caller checks it against the count.
int32_t CelluleIcone(const Rect* item, Point point, int16_t cellHeight, int32_t scroll);
