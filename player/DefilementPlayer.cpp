/*
 * Computes, draws and operates the scroll bars of the player's page area, with the lyrics text
 * using the same geometry for its own vertical bar. Lengths and positions all derive from
 * RectBarreDefil: the track is the bar less its two arrows, and the thumb moves along the track in
 * proportion to the scroll value. MajBornesDefilement has to set the ranges before the bars are
 * drawn or clicked. A click passes from ClicDefilement to ClicBarreDefil, where CommenceDefilement
 * fills the shared drag state and PasDefilement applies it until the button is released.
 */
#include "player/GluePlayer.h"

#include <algorithm>

#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/core/StateResets.h"

namespace {

constexpr int16_t kDefEpaisseur = 14;
constexpr int32_t kDefPouceMin = 32;

// The drag in progress.
struct EtatDefilement {
  bool horizontal = true;
  bool fleche = false, pouce = false;
  int32_t pasPage = 0, pasFleche = 0, prise = 0, maximum = 0;
  uint32_t dernierTick = 0;
};
EtatDefilement gDef;
[[maybe_unused]] const bool kDefReset = RegisterStateReset(StateLayer::kUpper, [] { gDef = EtatDefilement{}; });

int16_t Def16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

int32_t DefLongueurBarre(const PlayerInstance* p, bool horizontal) {
  const Rect r = RectBarreDefil(p, horizontal);
  return horizontal ? r.right - r.left : r.bottom - r.top;
}

// Returns a reference, so PasDefilement can write the chosen scroll value through it.
int32_t& DefValeur(PlayerInstance* p, bool horizontal) { return horizontal ? p->scrollH : p->scrollV; }
int32_t DefMaximum(const PlayerInstance* p, bool horizontal) { return horizontal ? p->scrollHMax : p->scrollVMax; }

bool DefLyrics(const PlayerInstance* p) { return p->hasLyrics && p->lyricsMode; }

}  // namespace

Rect RectBarreDefil(const PlayerInstance* p, bool horizontal) {
  if (p == nullptr) return Rect{0, 0, 0, 0};
  if (DefLyrics(p) && p->lyricsText != nullptr) {
    // The lyrics text's own bar, in the strip kept right of it.
    const Rect t = LyricsTextRect(p);
    return horizontal ? Rect{0, 0, 0, 0} : Rect{t.top, t.right, t.bottom, Def16(t.right + kDefEpaisseur)};
  }
  const Rect z = RectZonePage(p);
  // The horizontal bar stops 14 pixels early and leaves the corner to the vertical one. In an area
  // 600 wide and 400 high it covers 0 to 586 across, and the vertical bar takes 586 to 600 over
  // the full height.
  if (horizontal) return Rect{Def16(z.bottom - kDefEpaisseur), z.left, z.bottom, Def16(z.right - kDefEpaisseur)};
  return Rect{z.top, Def16(z.right - kDefEpaisseur), z.bottom, z.right};
}

int32_t LongueurPisteDefil(const PlayerInstance* p, bool horizontal) {
  return std::max(DefLongueurBarre(p, horizontal) - 2 * kDefEpaisseur, 0);
}

// The thumb is to the track as the bar is to the content: a 400 pixel bar with a 372 pixel track
// over 1000 pixels of content gives 148. Results under 32 or longer than the track become 32.
int32_t LongueurCurseurDefil(const PlayerInstance* p, bool horizontal) {
  if (p == nullptr) return kDefPouceMin;
  const int32_t etendue = horizontal ? p->contentRect.right - p->contentRect.left : p->contentRect.bottom - p->contentRect.top;
  const int32_t piste = LongueurPisteDefil(p, horizontal);
  if (etendue <= 0) return kDefPouceMin;
  const int32_t t = static_cast<int32_t>(static_cast<float>(DefLongueurBarre(p, horizontal)) * static_cast<float>(piste) /
                                         static_cast<float>(etendue));
  return t > piste || t < kDefPouceMin ? kDefPouceMin : t;
}

void PartiesBarreDefil(const PlayerInstance* p, bool horizontal, Rect* premiere, Rect* seconde, Rect* pouce) {
  const Rect b = RectBarreDefil(p, horizontal);
  const int32_t max = DefMaximum(p, horizontal);
  const int32_t t = LongueurCurseurDefil(p, horizontal);
  const int32_t piste = LongueurPisteDefil(p, horizontal);
  const int32_t valeur = horizontal ? p->scrollH : p->scrollV;
  // The product is taken in 64 bits before the division. With 224 pixels of free track, a value of
  // 500 out of 1000 moves the thumb by 112. A range of zero or less leaves it at the start.
  const int32_t decale = max > 0 ? static_cast<int32_t>(static_cast<int64_t>(piste - t) * valeur / max) : 0;
  Rect a{}, c{}, m{};
  if (horizontal) {
    a = Rect{b.top, b.left, b.bottom, Def16(b.left + kDefEpaisseur)};
    c = Rect{b.top, Def16(b.right - kDefEpaisseur), b.bottom, b.right};
    const int32_t debut = b.left + kDefEpaisseur + decale;
    m = Rect{b.top, Def16(debut), b.bottom, Def16(debut + t)};
  } else {
    a = Rect{b.top, b.left, Def16(b.top + kDefEpaisseur), b.right};
    c = Rect{Def16(b.bottom - kDefEpaisseur), b.left, b.bottom, b.right};
    const int32_t debut = b.top + kDefEpaisseur + decale;
    m = Rect{Def16(debut), b.left, Def16(debut + t), b.right};
  }
  if (premiere != nullptr) *premiere = a;
  if (seconde != nullptr) *seconde = c;
  if (pouce != nullptr) *pouce = m;
}

// Does nothing while the content rectangle is unchanged, unless forced; a change of mode or zoom
// that leaves the rectangle alone therefore needs force. A maximum of -1 means no bar, 0 an empty
// strip, and more than 0 a working bar.
void MajBornesDefilement(PlayerInstance* p, bool force) {
  if (p == nullptr || !p->pageShown) return;
  if (!force && EqualRect(&p->contentRect, &p->lastContentRect)) return;
  p->lastContentRect = p->contentRect;
  if (DefLyrics(p)) {
    LyricsScrollRanges(p);
    return;
  }
  if (p->linearView) {
    CalculeEtendueLineaireSiChargee(p);
    return;
  }
  if (p->zoom <= 1.0f) {
    // The whole page is seen: no bars.
    p->scrollHMax = p->scrollVMax = -1;
    p->scrollH = p->scrollV = 0;
    return;
  }
  // In the page view one scroll unit is one pixel of thumb travel, so a 372 pixel track and a 148
  // pixel thumb give a range of 224. The current values are then brought into the new range; the
  // inner max keeps the clamp's upper limit from falling below 0.
  p->scrollHMax = LongueurPisteDefil(p, true) - LongueurCurseurDefil(p, true);
  p->scrollVMax = LongueurPisteDefil(p, false) - LongueurCurseurDefil(p, false);
  p->scrollH = std::clamp(p->scrollH, 0, std::max(p->scrollHMax, 0));
  p->scrollV = std::clamp(p->scrollV, 0, std::max(p->scrollVMax, 0));
}

void DessineBarreDefil(PlayerInstance* p, bool horizontal) {
  if (p == nullptr) return;
  const int32_t max = DefMaximum(p, horizontal);
  if (max < 0) return;
  const Rect b = RectBarreDefil(p, horizontal);
  EraseRectRGBValue(&b, 0xF0F0F0);
  // With nothing to scroll the strip is still cleared, but has no arrows or thumb.
  if (max == 0) return;
  Rect a{}, c{}, m{};
  PartiesBarreDefil(p, horizontal, &a, &c, &m);
  const int16_t d = horizontal ? 0 : 1;
  DessineIconePlayer(horizontal ? 3008 : 3010, Rect{a.top, Def16(a.left + d), Def16(a.top + 14), Def16(a.left + d + 14)});
  DessineIconePlayer(horizontal ? 3009 : 3011, Rect{c.top, Def16(c.left + d), Def16(c.top + 14), Def16(c.left + d + 14)});
  if (EmptyRect(&m)) return;
  if (horizontal) InsetRect(&m, 0, 2);
  else InsetRect(&m, 2, 0);
  // scrollDragBar is 1 while the horizontal bar is held, 0 for the vertical one and -1 for
  // neither; the held thumb is darker.
  RGBForeColor24(p->scrollDragBar == (horizontal ? 1 : 0) ? 0x606060 : 0xB0B0B0);
  PaintRect(&m);
  RGBForeColor24(0x000000);
}

void DessineBarresDefil(PlayerInstance* p) {
  if (p == nullptr || !p->pageShown) return;
  // The ranges are refreshed first because both bars read their maximum to decide what to draw.
  MajBornesDefilement(p, false);
  DessineBarreDefil(p, true);
  DessineBarreDefil(p, false);
}

void RazDefilement(PlayerInstance* p) {
  if (p != nullptr) p->scrollH = p->scrollV = 0;
}

// Returns 1 only when the point is on a bar that can scroll, and decides once what the whole press
// will do: arrow step, thumb drag or page step. Later moves of the mouse do not change that
// choice.
int16_t CommenceDefilement(PlayerInstance* p, Point where, bool horizontal) {
  if (p == nullptr) return 0;
  gDef = EtatDefilement{};
  gDef.horizontal = horizontal;
  gDef.dernierTick = TickCount();
  gDef.maximum = DefMaximum(p, horizontal);
  if (gDef.maximum <= 0) return 0;
  const Rect b = RectBarreDefil(p, horizontal);
  if (!PtInRect(where, &b)) return 0;
  Rect a{}, c{}, m{};
  PartiesBarreDefil(p, horizontal, &a, &c, &m);
  const int32_t longueur = std::max(DefLongueurBarre(p, horizontal), 1);
  // With a range of 224, a 372 pixel track and a 400 pixel bar, a page step is 208 and an arrow
  // step 26.
  gDef.pasPage = static_cast<int32_t>(static_cast<int64_t>(gDef.maximum) * LongueurPisteDefil(p, horizontal) / longueur);
  gDef.pasFleche = gDef.pasPage / 8;
  const int32_t point = horizontal ? where.h : where.v;
  const int32_t debutPouce = horizontal ? m.left : m.top;
  if (PtInRect(where, &a)) {
    gDef.fleche = true;
    gDef.pasFleche = -gDef.pasFleche;
  } else if (PtInRect(where, &c)) {
    gDef.fleche = true;
  } else if (PtInRect(where, &m)) {
    gDef.pouce = true;
    // Keeping the grip's offset stops the thumb from jumping so that its start meets the pointer.
    gDef.prise = point - debutPouce;
  } else if (point < debutPouce) {
    gDef.pasPage = -gDef.pasPage;
  }
  return 1;
}

void PasDefilement(PlayerInstance* p, Point souris) {
  if (p == nullptr) return;
  p->scrollDragBar = gDef.horizontal ? 1 : 0;
  int32_t& v = DefValeur(p, gDef.horizontal);
  if (gDef.pouce) {
    Rect a{};
    PartiesBarreDefil(p, gDef.horizontal, &a, nullptr, nullptr);
    const int32_t course = LongueurPisteDefil(p, gDef.horizontal) - LongueurCurseurDefil(p, gDef.horizontal);
    // Measures the thumb's start from the end of the first arrow. With that arrow ending at 14,
    // the mouse at 100 and a grip of 10, the distance is 76; over 200 pixels of travel and a range
    // of 1000 the value becomes 380.
    const int32_t depuis = (gDef.horizontal ? souris.h - a.right : souris.v - a.bottom) - gDef.prise;
    v = course > 0 ? static_cast<int32_t>(static_cast<int64_t>(depuis) * gDef.maximum / course) : 0;
  } else {
    v += gDef.fleche ? gDef.pasFleche : gDef.pasPage;
  }
  // The mouse may go past either end of the track, and steps may overshoot, so both paths are
  // limited here.
  v = std::clamp(v, 0, std::max(gDef.maximum, 0));
}

int16_t ClicBarreDefil(PlayerInstance* p, Point where, bool horizontal) {
  if (CommenceDefilement(p, where, horizontal) == 0) return 0;
  GrafPtr avant = nullptr;
  GetPort(&avant);
  bool premier = true;
  do {
    const uint32_t maintenant = TickCount();
    // The first step is immediate, so even a very short click scrolls once. After that the thumb
    // follows on every pass, while arrows and page steps repeat after at least 10 ticks.
    if (premier || gDef.pouce || maintenant >= gDef.dernierTick + 10) {
      // GetMouse answers in the coordinates of the current port, so the player's port must be set
      // before it is called; drawing may have changed it since the last pass.
      if (p->port != nullptr) SetPort(p->port);
      Point souris = where;
      if (!premier) GetMouse(&souris);
      PasDefilement(p, souris);
      LiberePagesPlayer(p);
      RedessinePlayer(p);
      gDef.dernierTick = maintenant;
      premier = false;
    }
    uint32_t fin = 0;
    Delay(1, &fin);
  } while (Button());
  // Cleared before the last redraw, so that the thumb returns to its normal colour.
  p->scrollDragBar = -1;
  RedessinePlayer(p);
  SetPort(avant);
  return 1;
}

bool ClicDefilement(PlayerInstance* p, Point where) {
  if (p == nullptr) return false;
  if (DefLyrics(p)) return ClickLyricsScroll(p, where);
  if (!((p->pageShown && p->zoom > 1.0f) || p->linearView)) return false;
  const Rect h = RectBarreDefil(p, true);
  // The horizontal bar is tried first; a point outside it falls through to the vertical bar, whose
  // own test decides whether the click was used.
  if (p->scrollHMax > 0 && PtInRect(where, &h)) return ClicBarreDefil(p, where, true) != 0;
  return ClicBarreDefil(p, where, false) != 0;
}
