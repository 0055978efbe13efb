/*
 * Puts a styled text field on a dialog item and reads it back, and draws two other kinds of item:
 * a popup button showing one string of a list, and a framed sample of a text style. The field is
 * created empty and then filled, and both filling and reading find it again through its dialog and
 * item number.
 */
#include "engine/dialogs/editing/ChampsNomPortee.h"

#include <cstdio>
#include <cstring>

#include "engine/dialoghelpers/ChampsTexteStyle.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/language/Messages.h"
#include "engine/text/OperationsTexteStyle.h"
#include "engine/text/TexteStyle.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"

void CreeChampNomPortee(DialogPtr dialog, int16_t item, const char* text, const TextStyleRecord* style) {
  if (dialog == nullptr || style == nullptr) return;
  const StyleChampTexte champ{style->font, style->size};
  CreeTexteStyleItem(dialog, item, "", &champ, 0, true, false, 0, 0);
  if (TEHandle te = TrouveTexteStyleItem(dialog, item)) {
    const char* t = text != nullptr ? text : "";
    SetTextFromStyledData(te, t, static_cast<int32_t>(std::strlen(t)), style);
  }
}

// The caller's style, or an empty record, seeds st before the read. On each early return out and
// style keep what they held.
void LitChampNomPortee(DialogPtr dialog, int16_t item, char* out, int32_t size, TextStyleRecord* style) {
  if (dialog == nullptr || out == nullptr || size <= 0) return;
  TEHandle te = TrouveTexteStyleItem(dialog, item);
  if (te == nullptr) return;
  TextStyleRecord st = style != nullptr ? *style : TextStyleRecord{};
  char* texte = GetStyledTextOfEdit(te, size, &st);
  if (texte == nullptr) return;
  std::snprintf(out, static_cast<size_t>(size), "%s", texte);
  DisposeTextPtr(texte);
  if (style != nullptr) *style = st;
}

void DessinePopupListe(DialogPtr dialog, int16_t item, int16_t list, int32_t index) {
  // An index of 0 or less, or above 32767, gives an empty button, so the cast cannot wrap round to
  // another entry.
  const char* texte = index > 0 && index < 32768 ? GetChaineListe(list, static_cast<int16_t>(index)) : "";
  DessineItemPopup(dialog, item, texte != nullptr ? texte : "");
}

void DessineEchantillonStyleItem(DialogPtr dialog, int16_t item, const StyleTexte& s, const char* texte) {
  Rect r;
  GetItemRect(dialog, item, &r);
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(&dialog->window.port);
  EraseRect(&r);
  TextFont(s.font);
  TextFace(static_cast<uint8_t>(s.face));
  // A size of 0 or less is drawn at 12.
  TextSize(s.size > 0 ? s.size : 12);
  RGBColor c{s.red, s.green, s.blue};
  RGBForeColor(&c);
  MoveTo(static_cast<int16_t>(r.left + 4), static_cast<int16_t>(r.bottom - 4));
  IxelDrawText(texte, 0, static_cast<int16_t>(std::strlen(texte)));
  // The port's colour, font, face and size go to fixed values here, not to the ones found on
  // entry; just the current port is restored.
  ForeColor(kBlackColor);
  TextFont(0);
  TextFace(0);
  TextSize(12);
  FrameRect(&r);
  SetPort(avant);
}
