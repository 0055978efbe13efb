// Palette registration, start-up and exit: every palette's record with its key and options,
// the saved layout read at start and written at exit, the signal frame pointing at a palette,
// and the stand-ins of the palettes not built yet.
#pragma once

#include <cstdint>

#include "app/palettes/PaletteDock.h"
#include "toolkit/windows/IxelWindows.h"

void InstallePalettes();
void QuittePalettes();
bool PalettesInstallees();
// The registration step alone (no state file read, nothing opened).
void EnregistrePalettes();
// The palette id of an item of menu 1006 (-1 for other items; item 37 maps to nothing).
int16_t PaletteDuMenu(int16_t item);
// The item of menu 1006 that shows the palette (0 when none).
int16_t MenuDePalette(int16_t id);

// The signal frame: an open palette framed in green for 60 ticks.
void SignalePalette(int16_t id);
void SignalePaletteMenu(int16_t item);
void FinSignalPalette();
void EffaceSignalPalette(int16_t id);
int16_t GetSignalPalette();

// A palette whose DLOG or DITL is missing is reported once.
void SignaleModeleManquant(int16_t id);
// Clears the choices of every palette that keeps one.
void ReinitialiseChoixPalettes();

// The user palettes (app/palettes/PalettesUtilisateur.h): what the framework and the state
// file call.
void UpdateUserPaletteItems(int16_t id);
// The shortcuts of palette id, item n in every user palette drawn again at once.
void RedessineRaccourcisItem(int16_t id, int16_t item);
bool EcritPalettesUtilisateur(int16_t n);
bool LitClePaletteUtilisateur(const char* word, int16_t n);
void VideToutesPalettesUtilisateur();
void VidePaletteUtilisateur(int16_t n);

// The help balloon's window (none is made).
bool EstFenetreBulleAide(WindowPtr window);
