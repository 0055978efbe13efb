// The note-entry palettes built here: accidentals ("Alteration", 6003), bar lines ("BarLine",
// 6005), jumps ("CibleSaut", 6026), clef, key and time signature ("Clef", 6018) and the help
// palette ("Aide", 6007); the palette button drawing they share.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// A palette button: its face (pressed when selected), then the glyph (codes up to 999) of
// the font at the size, the picture code - 1000, the text code - 2000 of list 103 or the
// time signature of code - 3000. The glyph's width.
int16_t DessineSymboleItem(int16_t code, bool selected, const Rect* r, int16_t font, float dx, float dy, float size);
// The glyph in palette colour `colour` at (x, y), then in black one pixel up-left; codes 256
// to 999 draw the low byte's glyph twice, half a glyph apart.
void DessineGlypheOmbre(int16_t code, int16_t colour, int16_t x, int16_t y);

void InstallePaletteAlteration();
void InstallePaletteBarLine();
void InstallePaletteCibleSaut();
void InstallePaletteClef();
void InstallePaletteAide();

// Accidentals: code 0 natural, 1 sharp, 2 none, 3 flat, 4 double sharp, 5 double flat; the
// value adds 0x10 for parentheses and 0x08 for the option flag.
uint8_t GetAlterationPalette();
uint8_t GetAlterationPaletteBrute();
void SetAlterationPalette(uint8_t code);
void SetOptionAlteration(bool flag);
void ResetPaletteAlteration();
void DessineItemAlteration(int16_t item, const Rect* r, int16_t zoom);

// Bar lines and jumps: the kind the next click inserts (0 none).
int16_t GetTypeBarrePalette();
void SetTypeBarrePalette(int16_t kind);
void EffaceSelectionBarLine();
void EffaceSelectionCibleSaut();
void ResetPaletteBarLine();
void DessineItemBarLine(int16_t item, const Rect* r, int16_t zoom);
void DessineItemCibleSaut(int16_t item, const Rect* r, int16_t zoom);

// Clef palette toggles.
bool GetInsertionCle();
void SetInsertionCle();
bool GetInsertionArmure();
void SetInsertionArmure();
bool GetInsertionChiffrage();
void SetInsertionChiffrage();
bool GetInsertionClefItem5();
void ResetPaletteClef();
void DessineItemClef(int16_t item, const Rect* r);

// The help palette shows the current help text again.
void RafraichitPaletteAide();

// Stand-ins of the palettes of the rest of the subsystem.
void AnnuleInsertionObjets();
bool IsSelectionSilenceActive();
void ResetOptionsDuree();
void ResetSelectionSilence();
void ResetPaletteDivers();
void ResetPaletteDynamiques();
void ResetPaletteOttava();
void ResetPaletteMicrotonal();
void RedessinePaletteGregorien();
void RedessineBoutonLanceur(int16_t id);
