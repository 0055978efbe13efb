// The duration palette and the other palette refreshes the engine asks for. The duration
// and tuplet the palette chooses are the engine's note-input state.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

void MetAJourPalettes();

// The duration palette ("Duree", 6002): the note values, the tuplet switch, the dots, the
// two grace notes and the three repetition marks the next notes take. The values are the
// engine's note-input state (engine/score/SaisieCourante).
void InstallePaletteDuree();
// Button item (2 to 18) into any rectangle at the zoom (percent).
void DessineItemDuree(int16_t item, const Rect* r, int16_t zoom);
// No note value, repetition mark or grace note chosen.
void ResetOptionsDuree();
void ResetChoixDuree();
// The note value's button of those ticks (none for other lengths) is clicked unless chosen.
void SelectDureeParTicks(int32_t ticks);
// The note-value command of keys, menus and scripts: lengths outside 2520..645120 only clear
// the grace notes; the value shown chosen again (or another one while a rest is chosen)
// chooses the rest of that value; else its note value is clicked.
void SetDureeCourante(int32_t ticks);
// The dot code in force set from a key (with "CouplePointePalette" in both palettes).
void SetPointeEnVigueur(int32_t n);
// The tuplet dialog on the duration palette's record (with "CouplePointePalette" the rest
// palette's too).
void EditeRatioDuree();
// The tuplet switch inverted; the rest palette's switch follows.
void BasculeTupletDuree();
// A chosen rest becomes the note of its length, else the note value becomes its rest; the
// dots go along.
void BasculeNoteSilence();
// After the note value changed by a key or a command: its button highlighted.
void RafraichitPaletteDuree();
bool GetRepetition1();
bool GetRepetition2();
bool GetRepetition4();
// A note value (or another exclusive button) is chosen.
bool IsDureeChoisie();

// The rest palette ("Silence", 6004): a chosen rest makes the next symbols rests of its
// length; its dots and tuplet switch are the duration palette's.
void InstallePaletteSilence();
void DessineItemSilence(int16_t item, const Rect* r, int16_t zoom);
bool IsSelectionSilenceActive();
void ResetSelectionSilence();
// The rest button of those ticks (none for other lengths) is clicked unless chosen.
void SelectSilenceParTicks(int32_t ticks);
void RafraichitPaletteTemps();
void RafraichitPaletteTransport(void* doc);
// The help palette shows the text of a menu (id << 16) or menu item (id << 16 | item).
void AideMenuPalette(int32_t code);
// Until the palettes exist: how often they were refreshed.
int32_t GetNbRafraichissementsPalettes();
void CompteMetAJourPalettes();
int32_t GetNbRafraichissementsPaletteTemps();
int32_t GetDerniereAideMenu();
// The document's mixer palettes show the score's staves again (counted).
void RafraichitMixeurDocument(void* doc);
int32_t GetNbRafraichissementsMixeur();
