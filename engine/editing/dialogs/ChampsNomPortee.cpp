/*
 * Puts text and a style into a dialog's styled text item, reads both back, and draws a popup item
 * showing one entry of a string list. The item is created empty and then filled through its edit
 * handle, which reading looks up again by the same item number.
 */
#include "engine/editing/dialogs/ChampsNomPortee.h"

#include <cstdio>
#include <cstring>

#include "engine/dialoghelpers/DialogHelpers.h"
#include "engine/drawing/Drawing.h"
#include "engine/language/Language.h"
#include "engine/text/Text.h"

void CreeChampNomPortee(DialogPtr dialog, int16_t item, const char* text, const TextStyleRecord* style) {
  if (dialog == nullptr || style == nullptr) return;
  const StyleChampTexte champ{style->font, style->size};
  CreeTexteStyleItem(dialog, item, "", &champ, 0, true, false, 0, 0);
  if (TEHandle te = TrouveTexteStyleItem(dialog, item)) {
    const char* t = text != nullptr ? text : "";
    SetTextFromStyledData(te, t, static_cast<int32_t>(std::strlen(t)), style);
  }
}

void LitChampNomPortee(DialogPtr dialog, int16_t item, char* out, int32_t size, TextStyleRecord* style) {
  if (dialog == nullptr || out == nullptr || size <= 0) return;
  TEHandle te = TrouveTexteStyleItem(dialog, item);
  if (te == nullptr) return;
  TextStyleRecord st = style != nullptr ? *style : TextStyleRecord{};
  // st starts as the caller's style, or zeroes, and is copied back only after the text was read,
  // so a failure leaves out and *style as they were.
  char* texte = GetStyledTextOfEdit(te, size, &st);
  if (texte == nullptr) return;
  std::snprintf(out, static_cast<size_t>(size), "%s", texte);
  DisposeTextPtr(texte);
  if (style != nullptr) *style = st;
}

void DessinePopupListe(DialogPtr dialog, int16_t item, int16_t list, int32_t index) {
  const char* texte = index > 0 && index < 32768 ? GetChaineListe(list, static_cast<int16_t>(index)) : "";
  DessineItemPopup(dialog, item, texte != nullptr ? texte : "");
}
