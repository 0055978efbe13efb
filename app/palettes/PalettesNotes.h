// The note-entry palettes built here: accidentals ("Alteration", 6003), bar lines ("BarLine",
// 6005), jumps ("CibleSaut", 6026), clef, key and time signature ("Clef", 6018) and the help
// palette ("Aide", 6007); the palette button drawing they share.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"

struct MarqueRecord;

// A palette button: its face (pressed when selected), then the glyph (codes up to 999) of
// the font at the size, the picture code - 1000, the text code - 2000 of list 103 or the
// time signature of code - 3000. The glyph's width.
int16_t DessineIconePalette(int16_t code, bool selected, const Rect* r, int16_t font, float dx, float dy, float size);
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

// Note aspect ("Aspect", 6012): head kind (-1 none chosen), stem (0 automatic, 1, 2 forced),
// head on the other side, colour index (0 none) and size in percent (20..200) of new notes.
void InstallePaletteAspect();
int16_t GetFormeCorpsPalette();
int16_t GetSensTigePalette();
uint8_t GetSensTetePalette();
int16_t GetCouleurPalette();
int16_t GetEchelleNotePalette();
// The setters redraw their item while the palette is open (a kind without an item: none).
void SetFormeCorpsPalette(int16_t kind);
void SetSensTigePalette(int16_t v);
void SetSensTetePalette(uint8_t v);
void SetCouleurPalette(int16_t v);
void SetEchelleNotePalette(int16_t v);
void SetEchelleNoteSansDessin(int16_t v);
void ResetSensTetePalette();
void ResetPaletteAspect();
// The glyph of a head kind (0 for kinds without one).
int16_t GetGlypheFormeCorps(int16_t kind);
void DessineItemAspect(int16_t item, const Rect* r, int16_t zoom);
// Lets the user type the size in the framed rectangle: 20..200.
int16_t SaisitEchelleNote(const Rect* r, int16_t value);
// After the palette is turned (phase 0): item 23 takes item 22's rectangle moved one cell
// right (flag set) or one cell down. Always 1.
int16_t DispositionAspect(DialogPtr window, int16_t flag, int16_t phase, int16_t zoom);
// The size slider's value for the mouse at mouseH over a bar whose left edge is barLeft.
int16_t ValeurBarreEchelle(int16_t mouseH, int16_t barLeft);

// The help palette shows the current help text again.
void RafraichitPaletteAide();
// The help palette sized width x height (at least 40 x 40), its text filling it (beside the
// old look's strip), its content the palette's position.
void DisposePaletteAide(DialogPtr window, int16_t width, int16_t height);
// The open help palette as tall as its text needs.
void AjustePaletteAideAuTexte();

// Stand-ins of the palettes of the rest of the subsystem.
void AnnuleInsertionObjets();
void ResetPaletteDivers();
void ResetChoixDynamiques();
void ResetChoixOttava();
void ResetPaletteMicrotonal();
void RedessinePaletteGregorien();
// The mark palettes' chosen mark copied into the record; false when there is none.
bool CopieMarqueDoigte(MarqueRecord* mark);
bool CopieMarqueMark2(MarqueRecord* mark);
bool CopieMarqueMark3(MarqueRecord* mark);
bool CopieMarqueMicrotonal(MarqueRecord* mark);
