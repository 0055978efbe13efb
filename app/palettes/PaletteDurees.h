// The duration palette and the other palette refreshes the engine asks for. The duration
// and tuplet the palette chooses are the engine's note-input state.
#pragma once

#include <cstdint>

#include "engine/score/Score.h"

void MetAJourPalettes();
void RafraichitPaletteTemps();
void RafraichitPaletteTransport(void* doc);
// The help palette shows the text of a menu (id << 16) or menu item (id << 16 | item).
void AideMenuPalette(int32_t code);
// Until the palettes exist: how often they were refreshed.
int32_t GetNbRafraichissementsPalettes();
void CompteMetAJourPalettes();
int32_t GetNbRafraichissementsPaletteTemps();
int32_t GetDerniereAideMenu();
// The document's mixer palette shows the score's staves again.
void RafraichitMixeur(void* doc);
int32_t GetNbRafraichissementsMixeur();
