/*
 * Copies flag fields of the shared preference record into check boxes and back, and keeps radio
 * groups exclusive by rewriting their buttons. Toggling a box changes the dialog item alone; the
 * record takes the new state when LitCasesPreferences runs. A radio value is the button's position
 * in the list, so showing and reading a group need the same list in the same order.
 */
#include "app/prefs/LiaisonsPreferences.h"

#include <cstdio>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/score/ReglagesGeneraux.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"

void MontreCasesPreferences(DialogPtr d, const CasePreference* cases, size_t n) {
  const ReglagesGenerauxRecord& r = ReglagesGeneraux();
  for (size_t i = 0; i < n; ++i) SetValItem(d, cases[i].item, r.*(cases[i].champ) != 0 ? 1 : 0);
}

void LitCasesPreferences(DialogPtr d, const CasePreference* cases, size_t n) {
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  // Any positive item value is stored as exactly 1, so a field that held 5 comes back as 1.
  for (size_t i = 0; i < n; ++i) r.*(cases[i].champ) = GetValItem(d, cases[i].item) > 0 ? 1 : 0;
}

bool BasculeCasePreferences(DialogPtr d, const CasePreference* cases, size_t n, int16_t item) {
  for (size_t i = 0; i < n; ++i) {
    if (cases[i].item == item) {
      InverseValItem(d, item);
      return true;
    }
  }
  return false;
}

void MontreRadioPreferences(DialogPtr d, std::initializer_list<int16_t> items, int32_t valeur) {
  int32_t k = 0;
  // A value outside the list matches no position and leaves the whole group off.
  for (int16_t item : items) SetValItem(d, item, k++ == valeur ? 1 : 0);
}

int32_t LitRadioPreferences(DialogPtr d, std::initializer_list<int16_t> items) {
  int32_t k = 0, valeur = 0;
  for (int16_t item : items) {
    if (GetValItem(d, item) > 0) valeur = k;
    ++k;
  }
  return valeur;
}

bool ChoisitRadioPreferences(DialogPtr d, std::initializer_list<int16_t> items, int16_t item) {
  bool dedans = false;
  // Membership is settled before any write, so an item from elsewhere does not clear the group.
  for (int16_t i : items) dedans = dedans || i == item;
  if (!dedans) return false;
  for (int16_t i : items) SetValItem(d, i, i == item ? 1 : 0);
  return true;
}

void EteintRadioPreferences(DialogPtr d, std::initializer_list<int16_t> items) {
  for (int16_t i : items) SetValItem(d, i, 0);
}

void DessineCadreCouleurGrille(DialogPtr d, int16_t item, int16_t couleur) {
  Rect r;
  GetItemRect(d, item, &r);
  RGBColor c{};
  GetPaletteColor(couleur, &c);
  PenSize(2, 2);
  RGBForeColor(&c);
  FrameRect(&r);
  PenNormal();
  ForeColor(kBlackColor);
}

void DessinePopupTexte(DialogPtr d, int16_t item, const char* texte) {
  char copie[800];
  // Texts longer than 799 bytes are cut; null shows as empty.
  std::snprintf(copie, sizeof copie, "%s", texte != nullptr ? texte : "");
  DessineItemPopup(d, item, copie);
}
