/*
 * Finds the usable part of a screen, keeps window frames inside it, and closes the gaps that
 * hidden items leave in a dialog. The usable rectangle is the device's rectangle less the menu bar
 * on the main screen and less the docks, unless a shared flag switches the docks off. Placement
 * widens the content to the whole frame, fits each axis separately, then strips the borders again.
 * Dialog compaction marks the occupied rows and columns, then pulls the visible items over the
 * gaps.
 */
#include "engine/drawing/Ecrans.h"

#include <algorithm>
#include <vector>

#include "engine/hooks/EngineHooks.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

struct EtatEcrans {
  // While false, ExclutDocksDuRect leaves rectangles untouched, so each screen query here includes
  // the dock area.
  bool docksActifs = true;
};
EtatEcrans gEtatEcrans;
void ResetEtatEcrans() { gEtatEcrans = EtatEcrans{}; }
[[maybe_unused]] const bool kEtatEcransReset =
    RegisterStateReset(StateLayer::kEngine, ResetEtatEcrans);

void Utile(GDHandle device, Rect* out) {
  *out = (*device)->rect;
  // Only the main screen loses the menu bar height; other devices keep their full top.
  if (device == GetMainDevice()) out->top = static_cast<int16_t>(out->top + GetMBarHeight());
  ExclutDocksDuRect(out);
}

// The structure widths of the window around its content, as a rectangle of widths.
Rect LargeursCadre(IxelWindowRecord* w) {
  Rect l{0, 0, 0, 0};
  if (w == nullptr || w->structureRegion == nullptr) return l;
  const Rect& s = (*w->structureRegion)->rgnBBox;
  Rect c = w->port.portRect;
  // The port rectangle is in local coordinates and the structure region in global ones, so the
  // content is moved to its global origin before the two are compared.
  OffsetRect(&c, static_cast<int16_t>(w->port.globalOrigin.h - c.left),
             static_cast<int16_t>(w->port.globalOrigin.v - c.top));
  l.top = static_cast<int16_t>(std::max(0, c.top - s.top));
  l.left = static_cast<int16_t>(std::max(0, c.left - s.left));
  l.bottom = static_cast<int16_t>(std::max(0, s.bottom - c.bottom));
  l.right = static_cast<int16_t>(std::max(0, s.right - c.right));
  return l;
}

// One axis of the placement: lo and hi of the frame against the screen's.
void GardeAxe(int32_t* lo, int32_t* hi, int32_t ecranLo, int32_t ecranHi, bool avecMinimum,
              int32_t minimum) {
  // The near edge is settled first by sliding the frame whole, so its length is kept and the later
  // steps can rely on lo being at or past the screen's start.
  if (*lo < ecranLo) {
    *hi += ecranLo - *lo;
    *lo = ecranLo;
  }
  if (*hi <= ecranHi) return;
  if (!avecMinimum) {
    // The slide back is limited by the room before the frame. On a screen 0..100, a frame 50..120
    // moves by 20 to 30..100, but 10..130 moves only by 10 to 0..120 and still overhangs the far
    // edge.
    int32_t d = std::min(*lo - ecranLo, *hi - ecranHi);
    *lo -= d;
    *hi -= d;
    return;
  }
  *hi = ecranHi;
  // With a minimum, the frame is cut at the screen's end before it is moved. On a screen 0..100
  // with a minimum of 40, 80..130 is cut to 80..100, regrows to 80..120, then slides to 60..100.
  if (*hi - *lo < minimum) {
    *hi = *lo + minimum;
    if (*hi > ecranHi) {
      int32_t d = std::min(*lo - ecranLo, *hi - ecranHi);
      *lo -= d;
      *hi -= d;
    }
  }
}

// The compaction pass over one axis: marks of 1 (visible) and 2 (hidden only) per line,
// walked from the far end; returns the total shrink and moves the items' near edges.
int32_t CompacteAxe(std::vector<uint8_t>& lignes, int32_t seuil,
                    const std::vector<Rect*>& visibles, bool vertical) {
  int32_t n = static_cast<int32_t>(lignes.size()), fin = n - 1, total = 0;
  for (int32_t r = n - 1; r >= 0; r--) {
    if (lignes[r] != 1 && r != 0) continue;
    if (fin - r > seuil) {
      bool cache = false;
      // A gap shrinks only if a hidden item lies in it; blank space that is part of the layout
      // stays as it is.
      for (int32_t i = r + 1; i < fin && !cache; i++) cache = lignes[i] == 2;
      // With a threshold of 10, visible lines at 20 and 60 and a hidden item between them, t is 30
      // and the item starting at 60 moves to 30. Walking from the far end keeps the marks still to
      // be read valid, since only items at or beyond r have moved.
      int32_t t = fin - r - seuil;
      if (cache && t > 0) {
        for (Rect* item : visibles) {
          int16_t debut = vertical ? item->top : item->left;
          if (debut >= r)
            OffsetRect(item, vertical ? 0 : static_cast<int16_t>(-t), vertical ? static_cast<int16_t>(-t) : 0);
        }
        total += t;
      }
    }
    fin = r;
  }
  return total;
}

}  // namespace

void ExclutDocksDuRect(Rect* r) {
  if (r != nullptr && gEtatEcrans.docksActifs) EngineRetireDocks(r);
}

int16_t EcranDuPoint(const Rect* r, Rect* out) {
  Rect inter;
  // The first device in list order that meets the rectangle wins, even if another holds more of
  // it. A null or empty rectangle meets none and gets the main screen with a result of 0.
  for (GDHandle d = IxelGetDeviceList(); d != nullptr && r != nullptr; d = GetNextDevice(d)) {
    if (SectRect(r, &(*d)->rect, &inter)) {
      Utile(d, out);
      return 1;
    }
  }
  RectEcranPrincipalUtile(out);
  return 0;
}

int16_t EcranDuPointAvecDocks(const Rect* r, Rect* out) {
  // The flag is saved and restored rather than set back to true, so a state already switched off
  // survives. The menu bar is still removed.
  bool garde = gEtatEcrans.docksActifs;
  gEtatEcrans.docksActifs = false;
  int16_t trouve = EcranDuPoint(r, out);
  gEtatEcrans.docksActifs = garde;
  return trouve;
}

bool PointDansEcran(const Rect* r) {
  Rect ecran, inter;
  EcranDuPoint(r, &ecran);
  // The test is against the usable rectangle, so a spot lying wholly under the main menu bar
  // counts as off screen.
  return SectRect(r, &ecran, &inter);
}

bool PointSurEcran(int32_t packed) {
  int16_t h = static_cast<int16_t>(packed >> 16), v = static_cast<int16_t>(packed & 0xFFFF);
  // The high half is h and the low half v: 0x00640032 gives h 100, v 50 and the rectangle {50,
  // 100, 51, 101}. It is one pixel wide and high because an empty rectangle would intersect
  // nothing.
  Rect r{v, h, static_cast<int16_t>(v + 1), static_cast<int16_t>(h + 1)};
  return PointDansEcran(&r);
}

void RectEcranPrincipalUtile(Rect* out) {
  GDHandle d = GetMainDevice();
  if (d != nullptr) {
    Utile(d, out);
    return;
  }
  *out = *GetMainScreenRect();
  out->top = static_cast<int16_t>(out->top + GetMBarHeight());
  ExclutDocksDuRect(out);
}

void RectEcranPrincipalBrut(Rect* out) {
  *out = *GetMainScreenRect();
  // The menu bar area stays in this rectangle; only the docks are taken out.
  ExclutDocksDuRect(out);
}

void RectEcranUtileFenetre(IxelWindowRecord* window, Rect* out) {
  GDHandle d = nullptr;
  // Unlike EcranDuPoint, this picks the device that shows the largest part of the window's
  // structure.
  if (window != nullptr && window->structureRegion != nullptr)
    d = GetMaxDevice(&(*window->structureRegion)->rgnBBox);
  if (d != nullptr)
    Utile(d, out);
  else
    RectEcranPrincipalUtile(out);
}

void GardeCadreDansEcran(Rect* K, const Rect* W, const Rect* S, const Rect* M) {
  if (K == nullptr || W == nullptr || S == nullptr) return;
  // From here the four values describe the outer frame, borders included, so the title bar and
  // edges are kept on screen as well as the content.
  int32_t top = K->top - W->top, left = K->left - W->left;
  int32_t bottom = K->bottom + W->bottom, right = K->right + W->right;
  GardeAxe(&left, &right, S->left, S->right, M != nullptr, M ? M->right + W->right : 0);
  GardeAxe(&top, &bottom, S->top, S->bottom, M != nullptr, M ? M->bottom + W->bottom : 0);
  *K = Rect{static_cast<int16_t>(top + W->top), static_cast<int16_t>(left + W->left),
            static_cast<int16_t>(bottom - W->bottom), static_cast<int16_t>(right - W->right)};
}

void GardeRectDansEcranDonne(IxelWindowRecord* window, Rect* content, const Rect* screen,
                             const Rect* minimum) {
  Rect w = LargeursCadre(window);
  GardeCadreDansEcran(content, &w, screen, minimum);
}

void GardeRectDansEcran(IxelWindowRecord* window, Rect* content, const Rect* minimum) {
  if (content == nullptr) return;
  Rect ecran;
  // The screen is chosen from the content's position before any move.
  EcranDuPoint(content, &ecran);
  GardeRectDansEcranDonne(window, content, &ecran, minimum);
}

void SurligneRect(const Rect* r) { HiliteRect(r); }

// The size is the extent of the items; the new size is returned, not given to the window.
void CompacteDialogue(DialogRecord* dialog, int16_t listId, bool horizontal, int16_t horizontalThreshold,
                      bool vertical, int16_t verticalThreshold, int16_t* newWidth,
                      int16_t* newHeight) {
  if (dialog == nullptr) return;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(&dialog->window.port);
  Rect port;
  GetWindowPortBounds(&dialog->window, &port);
  // H counts pixel rows and V pixel columns, so retraitH below is a loss of height and retraitV a
  // loss of width.
  const int32_t H = std::max<int32_t>(port.bottom - port.top, 0), V = std::max<int32_t>(port.right - port.left, 0);
  // Items appended after the list (or a list longer than the dialog) are left out.
  const int32_t n = std::min<int32_t>(CountDITL(listId), CountDialogItems(dialog));
  std::vector<Rect> places(static_cast<size_t>(std::max(n, 0)) + 1);
  std::vector<bool> cache(static_cast<size_t>(std::max(n, 0)) + 1);
  for (int32_t i = 1; i <= n; i++) {
    DialogItemEntry* e = GetDialogItemEntry(dialog, static_cast<int16_t>(i));
    Rect r = e ? e->rect : Rect{0, 0, 0, 0};
    cache[i] = r.left >= 16000;
    // Hidden items are parked far to the right; shifting the copy back shows which rows and
    // columns they would occupy, while the entry itself stays parked.
    if (cache[i]) OffsetRect(&r, -kItemCache, 0);
    places[i] = r;
  }
  std::vector<uint8_t> rangees(static_cast<size_t>(H)), colonnes(static_cast<size_t>(V));
  // Hidden items are marked first and visible ones second, so a line shared by both ends as 1 and
  // is never treated as removable.
  for (int passe = 2; passe >= 1; passe--)
    for (int32_t i = 1; i <= n; i++) {
      if (cache[i] != (passe == 2)) continue;
      const Rect& r = places[i];
      // Clipping to the port keeps the index inside the vectors when an item sticks out of the
      // dialog.
      for (int32_t y = std::max<int32_t>(r.top, 0); y < std::min<int32_t>(r.bottom, H); y++) rangees[y] = static_cast<uint8_t>(passe);
      for (int32_t x = std::max<int32_t>(r.left, 0); x < std::min<int32_t>(r.right, V); x++) colonnes[x] = static_cast<uint8_t>(passe);
    }
  std::vector<Rect*> visibles;
  // These point at the dialog's own entries, so CompacteAxe moves the items directly.
  for (int32_t i = 1; i <= n; i++)
    if (DialogItemEntry* e = GetDialogItemEntry(dialog, static_cast<int16_t>(i)); e && !cache[i]) visibles.push_back(&e->rect);
  int32_t retraitH = vertical ? CompacteAxe(rangees, verticalThreshold, visibles, true) : 0;
  int32_t retraitV = horizontal ? CompacteAxe(colonnes, horizontalThreshold, visibles, false) : 0;
  // Compaction changed only the item rectangles; controls keep their own position and have to
  // follow.
  for (int32_t i = 1; i <= n; i++)
    if (DialogItemEntry* e = GetDialogItemEntry(dialog, static_cast<int16_t>(i)); e && !cache[i] && e->control)
      MoveControl(e->control, e->rect.left, e->rect.top);
  const int16_t w = static_cast<int16_t>(V - retraitV), h = static_cast<int16_t>(H - retraitH);
  SizeWindow(&dialog->window, w, h, false);
  SetPort(saved);
  if (newWidth != nullptr) *newWidth = w;
  if (newHeight != nullptr) *newHeight = h;
}
