// The duration palette's current value and tuplet, and the refreshes of the palettes.
#pragma once

#include <cstdint>

// The duration palette's current value in ticks.
int32_t GetDureeCourante();
// The palette's current tuplet code (0 none).
int32_t GetCodeRatioCourant();
// Copies the palette's current 10-byte tuplet description.
void InitTupletCourant(uint8_t* description);
void MetAJourPalettes();
void RafraichitPaletteTemps();
void RafraichitPaletteTransport(void* doc);
// The help palette shows the text of a menu (id << 16) or menu item (id << 16 | item).
void AideMenuPalette(int32_t code);
// Until the palettes exist: the values they answer, and how often they were refreshed.
void SetDureeCourante(int32_t ticks);
void SetCodeRatioCourant(int32_t code);
int32_t GetNbRafraichissementsPalettes();
int32_t GetNbRafraichissementsPaletteTemps();
int32_t GetDerniereAideMenu();
// The document's mixer palette shows the score's staves again.
void RafraichitMixeur(void* doc);
int32_t GetNbRafraichissementsMixeur();
