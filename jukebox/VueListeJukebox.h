// The jukebox window's table: one row per entry of its list, one column per visible column,
// the column header (sorting, resizing, moving and choosing columns) and the horizontal
// scrolling of the columns. Main thread only, while the window is open.
#pragma once

#include <cstddef>
#include <cstdint>

struct JukeboxEntry;

#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/lists/IxelLists.h"

void CreeListeJukebox(DialogPtr dialog);
void DisposeListeJukebox();
// The view forgotten without disposing its list (its window is gone).
void OublieVueListeJukebox();
ListHandle GetListeVueJukebox();
void GetRectListeJukebox(Rect* out);
void GetRectEnteteJuke(Rect* out);
// LAddRow and LDelRow on the view.
void AjouteLignesListeJuke(int16_t count, int16_t row);
void SupprimeLignesListeJuke(int16_t count, int16_t row);
// The row height over 16.
float GetEchelleLigneJuke();
// The vertical scroll bar shown; both scroll bars shown or hidden.
void MontreAscenseurListeJuke();
void MontreAscenseursListeJuke(bool shown);
// The horizontal scroll bar: drawn in the dialog's item (offset 0), placed at the rectangle.
void CreeAscenseurHJuke(DialogPtr dialog, int16_t item);
void PlaceAscenseurHJuke(const Rect& rect);
// The entry's date as its column shows it.
void FormateDateEntreeJuke(const JukeboxEntry* entry, char* out, size_t size);
// The rows made again from the list (its count), the selection shown.
void RemplitVueListeJukebox();
void SelectLigneJuke(int16_t row);
int16_t GetLigneSelectJuke();
void RedessineListeJukebox();
void RedessineEnteteJuke();
// The cell size follows the list item's width and the row height.
void SetHauteurLigneJuke(int16_t height);
// The columns' horizontal offset (pixels) and its maximum.
int16_t GetDecalageJuke();
void SetDecalageJuke(int16_t offset);
int16_t MaxDecalageJuke();
// Left edge of column n (display order): the list item's left, less the offset, plus the
// widths of the visible columns before n.
int16_t XColonneJuke(int16_t n);
// The visible column under the point of the header (its index in display order), -1 when
// none; *resize when the point lies in its resize zone.
int16_t TestEnteteJuke(Point where, bool* resize);

// How a text fits a column of that width in the current font: 0 nothing drawn (the column is
// not wider than " ..." and 4 pixels), 1 drawn whole, 2 cut and ended by " ...".
int16_t ModeTexteColonneJuke(const char* text, int16_t width);
// The width a column takes when dragged to that width: at least 16.
int16_t LargeurColonneTireeJuke(int16_t width);
// Where a row dragged from source and dropped on the row under the pointer goes (dropRow -1
// above the first row): after the drop row, last when past the end, one less when it lies
// below the source. Moves the entry there, selects it and unsorts the list; false when it stays.
bool DeplaceEntreeJukebox(int16_t source, int16_t dropRow);
int16_t CibleDeplacementJukebox(int16_t source, int16_t dropRow, int16_t count);

// Mouse: the header, the rows (true when an entry was playing at the click), the scroll bar.
void ClicEnteteJukebox(Point where, int16_t modifiers);
bool ClicListeJukebox(Point where, int16_t modifiers);
void ClicAscenseurHJuke(Point where);
void AjusteCurseurEnteteJuke();
// The mark menu's item for the entry: items 1 to 7 give mark kinds 0 to 6 (and a count of at
// least 1), items from 9 the count item - 9. False for another item.
bool ChoixMarqueJuke(int16_t index, int16_t item);
// The toggles of the column menu: n from 1 to 21 shows or hides that column, 22 takes the
// default columns.
void ChoixColonneJukebox(int16_t n);
