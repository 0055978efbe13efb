/*
 * Turns a packed category code into names, text, buttons and popups by walking the starred outline
 * in the string list. DecodeCategoryCode does the lookup that the path text, the drawing, the hit
 * test and the popup rely on, so an empty name slot is their shared sign that a level has no
 * entry. A click goes from NiveauCliqueCategorie, which picks the depth, through a popup filled by
 * probing sibling positions, to ChoixCategorie, which builds the new code, and ends with a redraw.
 * The caller holds the code; nothing is cached here.
 */
#include "engine/dialoghelpers/CheminsCategories.h"

#include <cstdio>
#include <cstring>

#include "engine/drawing/Fonds.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/language/Messages.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

constexpr int16_t kListe = 1078, kMessageSans = 471;

int16_t Octet(uint32_t code, int16_t d) { return static_cast<int16_t>((code >> (8 * (3 - d))) & 0xFF); }

// Only the low byte of v is stored: AvecOctet(0x01FFFFFF, 1, 2) shifts by 16 and gives 0x0102FFFF.
uint32_t AvecOctet(uint32_t code, int16_t d, uint32_t v) {
  const int shift = 8 * (3 - d);
  return (code & ~(0xFFu << shift)) | ((v & 0xFF) << shift);
}

void Copie(char* slot, const char* text) { std::snprintf(slot, kTailleNomCategorie, "%s", text); }

int16_t Etoiles(const char* s) {
  int16_t k = 0;
  while (s[k] == '*') ++k;
  return k;
}

int16_t Remplis(uint32_t code, char path[4][kTailleNomCategorie]) {
  return DecodeCategoryCode(code, path);
}

}  // namespace

// One forward walk serves the four depths: pos is never rewound, so after a match the search for
// the next depth starts at the string just below the parent. For the strings A, *B, *C, **D the
// code 0x000100FF finds A, passes B while b drops from 1 to 0, takes C, then D, and returns 4
// because the closing 255 is examined too.
int16_t DecodeCategoryCode(uint32_t code, char path[4][kTailleNomCategorie]) {
  for (int16_t d = 0; d < 4; ++d) path[d][0] = 0;
  const int16_t n = NbChainesListe(kListe);
  int16_t pos = 1, examinees = 0;
  for (int16_t d = 0; d < 4; ++d) {
    ++examinees;
    int16_t b = Octet(code, d);
    if (b == 255) {
      if (d == 0) Copie(path[0], GetChaineMessage(kMessageSans));
      break;
    }
    bool trouve = false;
    for (; pos <= n; ++pos) {
      char s[kTailleNomCategorie];
      Copie(s, GetChaineListe(kListe, pos));
      if (s[0] == 0) {
        pos = static_cast<int16_t>(n + 1);
        break;
      }
      const int16_t k = Etoiles(s);
      if (k == d) {
        // b counts the siblings still to pass; deeper strings, the children of a passed sibling,
        // do not lower it.
        if (b > 0) {
          --b;
          continue;
        }
        Copie(path[d], s + k);
        ++pos;
        trouve = true;
        break;
      }
      // Back at the parent's depth: the byte pointed past its last child.
      if (k == d - 1) break;
    }
    if (!trouve) break;
  }
  return examinees;
}

int16_t CategoryPathText(uint32_t code, char* out, size_t size) {
  if (out == nullptr || size == 0) return -1;
  out[0] = 0;
  char path[4][kTailleNomCategorie];
  DecodeCategoryCode(code, path);
  if (path[0][0] == 0) return -1;
  int16_t noms = 0;
  size_t l = 0;
  for (int16_t d = 0; d < 4; ++d) {
    if (path[d][0] == 0) continue;
    const int w = std::snprintf(out + l, size - l, "%s%s", noms > 0 ? ">" : "", path[d]);
    if (w < 0) break;
    // snprintf returns the length it wanted, not what fitted, so l is held at the terminator;
    // later names then add no text but still count in the result.
    l = std::min(size - 1, l + static_cast<size_t>(w));
    ++noms;
  }
  return static_cast<int16_t>(noms - 1);
}

int16_t CountCategoryStrings() { return NbChainesListe(kListe); }

// The counters start at 255 so that the first string at a depth wraps to 0. Going back up sets the
// counter of the depth just left to 255 again, so its next string starts from 0. The strings A,
// *B, C with n = 2 give 0x01FFFFFF.
uint32_t CountCategoryDepths(int16_t n) {
  uint32_t b[4] = {255, 255, 255, 255};
  int16_t avant = -1;
  for (int16_t i = 1; i <= n + 1; ++i) {
    const char* s = GetChaineListe(kListe, i);
    int16_t k = Etoiles(s);
    if (k > 3) k = 3;
    b[k] = (b[k] + 1) & 0xFF;
    if (avant > k) b[avant] = 255;
    avant = k;
  }
  return (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
}

void DrawCategoryPath(DialogPtr, int16_t, const Rect* rect, uint32_t code, bool buttons) {
  if (rect == nullptr) return;
  const Rect r = *rect;
  EffaceRectFondDialogue(&r);
  TextFont(GetInterfaceFontNum());
  TextFace(0);
  TextSize(10);
  SetLissageTexte(1);
  char path[4][kTailleNomCategorie];
  DecodeCategoryCode(code, path);
  MoveTo(static_cast<int16_t>(r.left + 4), static_cast<int16_t>(r.bottom - 6));
  int16_t x = r.left, dernier = -1;
  for (int16_t d = 0; d < 4; ++d) {
    if (path[d][0] == 0) continue;
    dernier = d;
    const int16_t w = CStringWidth(path[d]);
    if (buttons) {
      const Rect bouton{static_cast<int16_t>(r.top + 2), x, static_cast<int16_t>(r.bottom - 1),
                        static_cast<int16_t>(x + w + 48)};
      DessineTexteItem(&bouton, path[d], 0, true);
      x = static_cast<int16_t>(x + w + 52);
    } else {
      if (d > 0) DrawCString(">");
      ForeColor(IsDarkMode() ? 30 : 33);
      DrawCString(path[d]);
      ForeColor(33);
    }
  }
  // The next level is probed by setting its byte to 0, its first entry: a name there means the
  // path can go deeper. A first byte of 255 is excluded because slot 0 then holds the message and
  // not a category, and dernier < 3 keeps the index within the four slots.
  if (buttons && dernier >= 0 && dernier < 3 && Octet(code, 0) != 255) {
    char suite[4][kTailleNomCategorie];
    DecodeCategoryCode(AvecOctet(code, static_cast<int16_t>(dernier + 1), 0), suite);
    if (suite[dernier + 1][0] != 0) {
      const Rect plus{static_cast<int16_t>(r.top + 2), x, static_cast<int16_t>(r.bottom - 3), static_cast<int16_t>(x + 48)};
      DessineTexteItem(&plus, "+", 0, true);
    }
  }
  SetLissageTexte(-1);
  TextSize(9);
}

// Widths come from the current port's font, so the caller sets it first. A first name 30 wide
// takes offsets 1 to 81, and the second level begins after 82.
int16_t NiveauCliqueCategorie(uint32_t code, int16_t h) {
  char path[4][kTailleNomCategorie];
  Remplis(code, path);
  if (path[0][0] == 0 || Octet(code, 0) == 255) return 0;
  int32_t s = 0;
  int16_t remplis = 0;
  for (int16_t d = 0; d < 4; ++d) {
    if (path[d][0] == 0) break;
    remplis = static_cast<int16_t>(d + 1);
    const int32_t fin = s + CStringWidth(path[d]) + 52;
    if (h > s && h < fin) return d;
    s = fin;
  }
  return remplis < 4 ? remplis : int16_t{-1};
}

// Deeper bytes are positions under the old parent, so they go back to 255. Item 5 at depth 1 of
// 0x000102FF gives 0x0003FFFF.
uint32_t ChoixCategorie(uint32_t code, int16_t depth, int16_t item) {
  if (depth < 0 || depth > 3 || item < 1) return code;
  uint32_t c = AvecOctet(code, depth, item == 1 ? 255u : static_cast<uint32_t>(item - 2));
  for (int16_t d = static_cast<int16_t>(depth + 1); d < 4; ++d) c = AvecOctet(c, d, 255);
  return c;
}

bool ClickCategoryPath(DialogPtr dialog, const Rect* rect, int32_t point, uint32_t* code) {
  if (rect == nullptr || code == nullptr) return false;
  const int16_t h = static_cast<int16_t>(point >> 16), v = static_cast<int16_t>(point & 0xFFFF);
  TextFont(GetInterfaceFontNum());
  TextSize(9);
  const int16_t d = NiveauCliqueCategorie(*code, static_cast<int16_t>(h - rect->left));
  if (d < 0) return false;
  // Popups open at screen positions.
  Point global{v, h};
  LocalToGlobal(&global);
  const Rect ancre{global.v, global.h, global.v, static_cast<int16_t>(global.h + 40)};
  MenuRef menu = NewPopupTemp(&ancre, 0);
  if (menu == nullptr) return false;
  SetTexteItemMenuCF(menu, GetChaineMessage(kMessageSans), CountMenuItems(menu));
  // The entries of that depth under the same parent.
  uint32_t base = *code;
  for (int16_t k = static_cast<int16_t>(d + 1); k < 4; ++k) base = AvecOctet(base, k, 255);
  // Positions stop at 254 because 255 means no choice. Each one is decoded until a position has no
  // name; position i becomes item i + 2, which ChoixCategorie turns back into i.
  for (uint32_t i = 0; i < 255; ++i) {
    char path[4][kTailleNomCategorie];
    DecodeCategoryCode(AvecOctet(base, d, i), path);
    if (path[d][0] == 0) break;
    SetTexteItemMenuCF(menu, path[d], CountMenuItems(menu));
  }
  const int16_t b = Octet(*code, d);
  const int16_t choix = TrackPopupTemp(menu, static_cast<int16_t>(b == 255 ? 1 : b + 2));
  DisposePopupTemp(menu);
  const uint32_t avant = *code;
  if (choix > 0) *code = ChoixCategorie(*code, d, choix);
  DrawCategoryPath(dialog, 0, rect, *code, true);
  TextFont(GetInterfaceFontNum());
  TextSize(9);
  // Picking the current entry again above the last level still counts as a change, since the
  // levels below are cleared: 0x0001FFFF becomes 0x00FFFFFF.
  return *code != avant;
}
