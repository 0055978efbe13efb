// Items of the preferences pages bound to fields of the preference record: check boxes,
// radio groups (button k stands for value k) and colour swatches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "toolkit/dialogs/IxelDialogs.h"

using ChampDrapeau = uint8_t ReglagesGenerauxRecord::*;

struct CasePreference {
  int16_t item;
  ChampDrapeau champ;
};

template <size_t N>
void MontreCasesPreferences(DialogPtr d, const CasePreference (&cases)[N]) {
  MontreCasesPreferences(d, cases, N);
}
template <size_t N>
void LitCasesPreferences(DialogPtr d, const CasePreference (&cases)[N]) {
  LitCasesPreferences(d, cases, N);
}
template <size_t N>
bool BasculeCasePreferences(DialogPtr d, const CasePreference (&cases)[N], int16_t item) {
  return BasculeCasePreferences(d, cases, N, item);
}
void MontreCasesPreferences(DialogPtr d, const CasePreference* cases, size_t n);
void LitCasesPreferences(DialogPtr d, const CasePreference* cases, size_t n);
// Toggles the item when it is one of the check boxes; false otherwise.
bool BasculeCasePreferences(DialogPtr d, const CasePreference* cases, size_t n, int16_t item);

// A radio group whose button items[k] stands for value k.
void MontreRadioPreferences(DialogPtr d, std::initializer_list<int16_t> items, int32_t valeur);
// The value of the last button that is on (0 when none is on).
int32_t LitRadioPreferences(DialogPtr d, std::initializer_list<int16_t> items);
// Selects the item when it belongs to the group; false otherwise.
bool ChoisitRadioPreferences(DialogPtr d, std::initializer_list<int16_t> items, int16_t item);
// Every button of the group off.
void EteintRadioPreferences(DialogPtr d, std::initializer_list<int16_t> items);

// The item drawn as a popup button showing a copy of the text (which may be a shared buffer).
void DessinePopupTexte(DialogPtr d, int16_t item, const char* texte);

// The item's frame drawn in a colour of the 128-colour grid.
void DessineCadreCouleurGrille(DialogPtr d, int16_t item, int16_t couleur);
