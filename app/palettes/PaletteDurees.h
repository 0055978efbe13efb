// The duration palette and the palette refreshes.
#pragma once

#include <cstdint>

// The current duration and tuplet the palette writes.
#include "engine/score/SaisieCourante.h"

void MetAJourPalettes();
void RafraichitPaletteTemps();
void RafraichitPaletteTransport(void* doc);
// The help palette shows the text of a menu (id << 16) or menu item (id << 16 | item).
void AideMenuPalette(int32_t code);
// Until the palettes exist: the values they answer, and how often they were refreshed.
int32_t GetNbRafraichissementsPalettes();
int32_t GetNbRafraichissementsPaletteTemps();
int32_t GetDerniereAideMenu();
// The document's mixer palette shows the score's staves again.
void RafraichitMixeur(void* doc);
int32_t GetNbRafraichissementsMixeur();
