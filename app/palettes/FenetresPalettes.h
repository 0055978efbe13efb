// The palettes' side of the window list: the help balloon, the palette mode, the
// highlight of the front window around modal dialogs and the floating windows.
#pragma once

#include <cstdint>

#include "toolkit/windows/IxelWindows.h"

void FermeBulleAide();
// Opens the palette of that id unless it is shown.
void OuvrePaletteId(int16_t id);
// True when the palette of that id is open; with flag 1 it is closed.
bool GetPaletteOuverte(int16_t id, int16_t flag);
// The palette mode as at start.
void ResetFenetresPalettes();
// 0 while a modal dialog is up.
uint8_t GetModePalettes();
void SetModePalettes(uint8_t mode);
// The palettes are hidden all at once (menu 141 items 1 and 2 show and hide them).
bool PalettesMasquees();
void SetPalettesMasquees(bool hidden);
// Unhighlights the front non-floating window, and highlights the front document window.
void DesactiveFenetreDevant();
void ActiveFenetreDocument();
// A floating palette (class 105).
bool EstFenetreFlottante(WindowPtr window);
// Brings the window to the front behind the floating palettes.
void SelectWindowFloating(WindowPtr window);
