/*
 * Draws the bottom bar's labels and page counter and runs its command popup. The two drawing
 * functions share one font setup and one grey-text routine, and set the fore colour to 33 (black)
 * when done. PopupCommandes copies texts and marks from the menu bar into a temporary menu, then
 * turns the chosen position back into the original menu item.
 */
#include "app/shell/BarreEtat.h"

#include <cstdio>

#include "app/shell/Menus.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/score/StylesTexte.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/menus/IxelMenus.h"
#include "workspace/Workspace.h"

namespace {

constexpr int16_t kTailleLibelle = 9;
constexpr int16_t kIconeLibelle = 845;
constexpr int16_t kLargeurPopup = 80;
constexpr int16_t kHauteurEntreePopup = 12;

int16_t Vers16(int32_t v) { return static_cast<int16_t>(v); }

void PoliceLibelle() {
  TextFont(GetInterfaceFontNum());
  TextFace(0);
  TextSize(kTailleLibelle);
}

void TexteEn(uint16_t gris, int32_t h, int32_t v, const char* text) {
  const RGBColor c{gris, gris, gris};
  RGBForeColor(&c);
  MoveToDrawCString(Vers16(h), Vers16(v), text);
}

}  // namespace

void DessineLibelleGrave(const char* text, const Rect* r, bool engraved, bool withIcon) {
  if (text == nullptr || r == nullptr) return;
  PoliceLibelle();
  if (engraved) {
    // The passes lie one pixel apart on the diagonal and overlap, so the dark one has to come last
    // to stay on top.
    TexteEn(0xFFFF, r->left + 3, r->bottom - 3, text);
    TexteEn(53248, r->left + 1, r->bottom - 5, text);
    if (withIcon) DessineIcone32(kIconeLibelle, Vers16(r->right - 3), Vers16(r->bottom - 7));
    TexteEn(16384, r->left + 2, r->bottom - 4, text);
  } else {
    TexteEn(40960, r->left + 2, r->bottom - 4, text);
  }
  ForeColor(33);
}

void DessineCompteurPages(const Rect* r, int32_t number, int32_t total, int16_t boxWidth, bool active) {
  if (r == nullptr) return;
  Rect boite{r->top, r->left, r->bottom, Vers16(r->right - boxWidth)};
  InsetRect(&boite, 2, 2);
  PenNormal();
  const RGBColor cadre{32768, 32768, 32768};
  RGBForeColor(&cadre);
  FrameRect(&boite);
  // One pixel further in, so that the erase leaves the frame standing.
  InsetRect(&boite, 1, 1);
  EraseRect(&boite);
  char texte[16];
  std::snprintf(texte, sizeof texte, "%d", number);
  PoliceLibelle();
  FontInfo fi;
  GetFontInfo(&fi);
  // Centres the text: 20 pixels wide in a box from 10 to 60, it starts at (70 - 20) / 2 + 1 = 26.
  const int32_t h = (boite.left + boite.right - CStringWidth(texte)) / 2 + 1;
  const int32_t v = (boite.top + boite.bottom + fi.ascent - fi.descent) / 2 + 1;
  TexteEn(active ? 0 : 16384, h, v, texte);
  std::snprintf(texte, sizeof texte, "/%d", total);
  const Rect partTotal{r->top, Vers16(r->right - boxWidth), r->bottom, r->right};
  DessineLibelleGrave(texte, &partTotal, active, false);
  ForeColor(33);
}

void PopupCommandes(Point at, const int16_t* pairs) {
  // Comes before the copy below, which takes each item's text and mark as they stand at that
  // moment.
  MetAJourMenus();
  int16_t n = 0;
  while (pairs != nullptr && pairs[2 * n] > 0) n++;
  // The anchor rises 12 pixels per entry: three entries at v 500 give a top of 464.
  const Rect ancre{Vers16(at.v - kHauteurEntreePopup * n), at.h, at.v, Vers16(at.h + kLargeurPopup)};
  MenuRef popup = NewPopupTemp(&ancre, 0);
  if (popup == nullptr) return;
  for (int16_t i = 0; i < n; i++) {
    MenuRef source = GetMenuHandle(pairs[2 * i]);
    char texte[256] = "";
    int16_t marque = 0;
    GetMenuItemTextUTF8(source, pairs[2 * i + 1], texte, sizeof texte);
    if (source != nullptr) GetItemMark(source, pairs[2 * i + 1], &marque);
    // a placeholder first, so that the copied text is not read for metacharacters
    const int16_t item = InsertMenuItemText(popup, " ", CountMenuItems(popup));
    SetMenuItemTextUTF8(popup, item, texte);
    SetItemMark(popup, item, static_cast<uint8_t>(marque));
  }
  const int16_t choix = TrackPopupTemp(popup, 0);
  // The popup is disposed of before the command runs; only the position is still needed. A result
  // outside 1 to n runs nothing.
  DisposePopupTemp(popup);
  if (choix >= 1 && choix <= n) ExecuteItemMenu(ItemMenu{pairs[2 * (choix - 1)], pairs[2 * (choix - 1) + 1]});
}
