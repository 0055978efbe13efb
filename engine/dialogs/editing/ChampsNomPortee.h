// Pieces the staff dialogs share: the styled field of a staff name and popup items that
// show the chosen text of a string list.
#pragma once

#include <cstdint>

#include "engine/score/TextStyleRecord.h"
#include "engine/score/StylesTexte.h"
#include "toolkit/dialogs/IxelDialogs.h"

// A 256-byte styled field on the item holding the text in the style.
void CreeChampNomPortee(DialogPtr dialog, int16_t item, const char* text, const TextStyleRecord* style);
// The field's text (at most size - 1 bytes) and the style of its start.
void LitChampNomPortee(DialogPtr dialog, int16_t item, char* out, int32_t size, TextStyleRecord* style);
// The item drawn as a popup button showing string `index` of list `list`.
void DessinePopupListe(DialogPtr dialog, int16_t item, int16_t list, int32_t index);
// A sample text drawn in the style on the item, framed.
void DessineEchantillonStyleItem(DialogPtr dialog, int16_t item, const StyleTexte& style, const char* text);
// The staff outputs dialog's kept state back as at start.
void ResetSortiesPortees();
