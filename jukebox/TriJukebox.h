// Sorting the jukebox's list by one of its 21 keys in either direction, the selected entry
// kept selected.
#pragma once

#include <cstdint>

// Sorts the window's list (a key above 20 only re-establishes the selection); direction 0
// is descending.
void TrieJukebox(int16_t key, uint8_t direction);
// Sorts when the key is not negative; 1.
int16_t TrieJukeboxColonne(int16_t key, uint8_t direction);
// Sorts again by the list's sort column, when its kind has a key; marks the list modified.
void RetrieJukebox();
// The sort key of a column kind, -1 for the kinds that do not sort (0 and 18).
int16_t CleTriColonneJukebox(int32_t kind);
void MarqueSelectionJukebox();
void RetrouveSelectionJukebox();
