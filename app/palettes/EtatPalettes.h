// The palette state file: which palettes are open, where, in which orientation and scale,
// which ones new documents avoid, and each palette's own settings; the palettes menu (141).
#pragma once

#include <cstdint>

// Writes the layout; false when the file cannot be written (the old file is kept).
bool SauveEtatPalettes(const char* path);
// Palettes.cfg in the user data folder.
void SauveEtatPalettesDefaut();
// True when the file could be opened.
bool ChargeEtatPalettes(const char* path);
void CommandeMenuPalettes(int16_t item);
// The record of the last "Dock" section read (null when none).
struct PaletteRecord;
PaletteRecord* GetPaletteDockLue();
