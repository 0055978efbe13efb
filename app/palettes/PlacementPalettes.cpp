/*
 * Computes where palette windows go and which part of the screen they leave free. The geometry
 * functions work on plain rectangles; thin wrappers gather the rectangles from the open windows in
 * the palette list, call them, then move a window, update its Position or hand back the result.
 * Position is kept as the window's content rectangle, while snapping and screen limits also count
 * the frame around it. The same list supplies the frames that free-zone searches must avoid,
 * chosen by the Evite flag that the last two functions show and change.
 */
#include "app/palettes/PlacementPalettes.h"

#include "app/palettes/PalettesNotes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/palettes/InstallationPalettes.h"
#include "engine/drawing/Ecrans.h"
#include "engine/language/Messages.h"
#include "engine/score/ReglagesGeneraux.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "workspace/Workspace.h"

namespace {
constexpr int16_t kAimant = 10;  // the magnet zone around a frame
// Largest distance, 10 included, at which two left or two top frame edges are lined up.
constexpr int16_t kAlignement = 10;

// Reads the live window rather than Position, and needs p to have a window.
Rect Contenu(PaletteRecord* p) {
  Rect r{};
  GetWindowContentRect(&p->Fenetre->window, &r);
  return r;
}

Rect Cadre(PaletteRecord* p) {
  Rect r{};
  GetWindowStructureBounds(&p->Fenetre->window, &r);
  return r;
}
}  // namespace

Rect GardePaletteDansZone(const Rect* r, const Rect* area) {
  Rect out = *r;
  const int16_t w = static_cast<int16_t>(r->right - r->left), h = static_cast<int16_t>(r->bottom - r->top);
  int16_t left = out.left, top = out.top;
  // The right and bottom limits come before the left and top ones, so the latter win when r is too
  // large. With r 300 wide and an area from 0 to 200, left first becomes -100, then 0.
  if (left + w > area->right) left = static_cast<int16_t>(area->right - w);
  if (top + h > area->bottom) top = static_cast<int16_t>(area->bottom - h);
  if (left < area->left) left = area->left;
  if (top < area->top) top = area->top;
  OffsetRect(&out, static_cast<int16_t>(left - out.left), static_cast<int16_t>(top - out.top));
  return out;
}

bool EstPaletteMagnetique(int16_t id) {
  switch (id) {
    case kPaletteAide: case kPaletteMixage: case kPaletteVuMetre: case kPaletteClavier:
    case kPaletteUserPalette: case kPaletteMixageComplete: case kPaletteVocalith: case kPaletteModePage:
    case kPaletteStyles: case kPaletteTextStyle:
      return false;
    default:
      // An id that is neither listed above nor a user palette's counts as magnetic.
      return id < 7016 || id > 7023;
  }
}

// Handles the neighbours one after the other, each tested against the place the previous one gave,
// so their order can change the result. The size of position never changes.
Rect AimantePosition(const Rect* position, const Rect* frame, const Rect* others, const Rect* othersPos,
                     int32_t count, const Rect* desktop) {
  Rect pos = *position;
  const int16_t w = static_cast<int16_t>(pos.right - pos.left), h = static_cast<int16_t>(pos.bottom - pos.top);
  // The four margins between content and frame. They let the code place the frame against a
  // neighbour while it stores a content position.
  const int16_t bt = static_cast<int16_t>(pos.top - frame->top), bl = static_cast<int16_t>(pos.left - frame->left);
  const int16_t bb = static_cast<int16_t>(frame->bottom - pos.bottom);
  const int16_t br = static_cast<int16_t>(frame->right - pos.right);
  Rect f = *frame;
  Rect z = f;
  InsetRect(&z, -kAimant, -kAimant);
  if (desktop != nullptr) {
    // Shift that brings the span lo..hi into dlo..dhi. The final max stops a span that is too long
    // from losing its start: 0..1200 on 0..1000 would give -200, but is held at 0.
    auto decalage = [](int16_t lo, int16_t hi, int16_t dlo, int16_t dhi) {
      int32_t d = lo < dlo ? dlo - lo : hi > dhi ? dhi - hi : 0;
      return static_cast<int16_t>(std::max<int32_t>(d, dlo - lo));
    };
    OffsetRect(&pos, decalage(f.left, f.right, desktop->left, desktop->right),
               decalage(f.top, f.bottom, desktop->top, desktop->bottom));
  }
  for (int32_t i = 0; i < count; ++i) {
    const Rect& r = others[i];
    const Rect& q = othersPos[i];
    Rect inter{};
    if (!SectRect(&z, &r, &inter)) continue;
    // An overlap wider than tall means the neighbour lies above or below; otherwise, a square
    // overlap included, it is treated as lying beside. Without margins, a 100 x 50 frame at left
    // 100, top 100 and a 100 x 100 neighbour at left 104, top 155 overlap by 100 x 5 once the zone
    // is grown. The palette goes above, to top 105, and its left edge aligns to 104.
    if (inter.right - inter.left > inter.bottom - inter.top) {
      if (pos.top < (q.top + q.bottom) / 2)
        pos.top = static_cast<int16_t>(r.top - h - bb);
      else
        pos.top = static_cast<int16_t>(r.bottom + bt);
      if (std::abs(f.left - r.left) <= kAlignement) pos.left = static_cast<int16_t>(r.left + bl);
    } else {
      // The side is chosen by comparing the content's left edge, not its centre, with the middle
      // of the neighbour's content.
      if (pos.left < (q.left + q.right) / 2)
        pos.left = static_cast<int16_t>(r.left - w - br);
      else
        pos.left = static_cast<int16_t>(r.right + bl);
      if (std::abs(f.top - r.top) <= kAlignement) pos.top = static_cast<int16_t>(r.top + bt);
    }
    pos.bottom = static_cast<int16_t>(pos.top + h);
    pos.right = static_cast<int16_t>(pos.left + w);
    // Frame and magnet zone follow the new position, otherwise the next neighbour would be tested
    // against the old place.
    f = Rect{static_cast<int16_t>(pos.top - bt), static_cast<int16_t>(pos.left - bl), static_cast<int16_t>(pos.bottom + bb),
             static_cast<int16_t>(pos.right + br)};
    z = f;
    InsetRect(&z, -kAimant, -kAimant);
  }
  return pos;
}

// Passing r as its own frame makes all four margins zero, and the null desktop skips the screen
// shift.
Rect AimanteRect(const Rect* r, const Rect* others, int32_t count) {
  return AimantePosition(r, r, others, others, count, nullptr);
}

void AimantePalette(PaletteRecord* p) {
  if (p == nullptr || p->Fenetre == nullptr) return;
  WindowPtr w = &p->Fenetre->window;
  Rect r = Contenu(p);
  // Only the snapping depends on the setting and the id. The screen limit below applies to every
  // palette that has a window.
  if (ReglagesGeneraux().PaletteMagnetique != 0 && EstPaletteMagnetique(p->Id)) {
    std::vector<Rect> cadres, positions;
    for (PaletteRecord* q = GetListePalettes(); q != nullptr; q = q->Suivante) {
      // Hidden palettes and the palette itself are left out. Both vectors grow together, so index
      // i means the same neighbour in each.
      if (q == p || q->Fenetre == nullptr || !q->Fenetre->window.visible || !EstPaletteMagnetique(q->Id)) continue;
      cadres.push_back(Cadre(q));
      positions.push_back(Contenu(q));
    }
    const Rect cadre = Cadre(p);
    r = AimantePosition(&r, &cadre, cadres.data(), positions.data(), static_cast<int32_t>(cadres.size()),
                        IxelGetDesktopRect());
  }
  // The frame (title strip, shadow) stays on the usable area of its screen.
  GardeRectDansEcran(w, &r, nullptr);
  Rect avant = Contenu(p);
  if (r.left != avant.left || r.top != avant.top) IxelMoveWindow(w, r.left, r.top, false);
  // Read back from the window, so Position is refreshed even when no move was needed.
  p->Position = Contenu(p);
}

// The palette is laid out before it is moved, because its top is found from the final height. The
// closing AimantePalette call cannot snap it, since the help palette is not magnetic; it only
// applies the screen limit.
void PlaceAideEnBasAGauche(PaletteRecord* p) {
  if (p == nullptr || p->Fenetre == nullptr) return;
  Rect zone{};
  RectEcranPrincipalUtile(&zone);
  Rect r = Contenu(p);
  // A height under 40 is raised to 40, but a width under 40 is replaced by nearly the whole width
  // of the zone.
  int16_t w = static_cast<int16_t>(r.right - r.left), h = static_cast<int16_t>(std::max(40, r.bottom - r.top));
  if (w < 40) w = static_cast<int16_t>(zone.right - zone.left - 1);
  DisposePaletteAide(p->Fenetre, w, h);
  IxelMoveWindow(&p->Fenetre->window, zone.left, static_cast<int16_t>(zone.bottom - h), false);
  p->Position = Contenu(p);
  // Its frame (the strip along its left side) comes onto the screen too.
  AimantePalette(p);
}

// Changes only the stored positions; no window is moved here. A first pass finds the overshoot,
// which must be known before the second can choose what to shift.
void RemonteBasDisposition() {
  // The frames' bottom edge lies 2 below the content, their top 1 above.
  constexpr int32_t kBordBas = 2, kBordHaut = 1;
  Rect zone{};
  RectEcranPrincipalUtile(&zone);
  int32_t bas = zone.bottom;
  for (const PaletteRecord* p = GetListePalettes(); p != nullptr; p = p->Suivante)
    if (p->OuvrirAuChargement != 0 && p->Id != 6007 && p->Position.bottom > p->Position.top)
      bas = std::max<int32_t>(bas, p->Position.bottom + kBordBas);
  const int32_t d = bas - zone.bottom;
  if (d <= 0) return;
  const int32_t ligne = zone.top + (zone.bottom - zone.top) * 3 / 4;
  for (PaletteRecord* p = GetListePalettes(); p != nullptr; p = p->Suivante)
    if (p->Id != 6007 && p->Position.bottom > p->Position.top && p->Position.top - kBordHaut >= ligne + d)
      OffsetRect(&p->Position, 0, static_cast<int16_t>(-d));
}

namespace {

// The area of r that a window of that size can use (all of it without a size).
int64_t Aire(const Rect& r, Point taille = Point{0, 0}) {
  // Empty or inverted rectangles count as zero, so any usable rectangle beats the initial empty
  // best one.
  if (r.right <= r.left || r.bottom <= r.top) return 0;
  const int64_t w = r.right - r.left, h = r.bottom - r.top;
  return (taille.h > 0 ? std::min<int64_t>(w, taille.h) : w) * (taille.v > 0 ? std::min<int64_t>(h, taille.v) : h);
}

// Recursive search: evites[k] cuts r into the full-width strips above and below it and the
// full-height strips left and right of it, and each strip goes on to frame k + 1. In a 1000 x 800
// area, a 300 x 100 frame in the top-left corner leaves 1000 x 700 below and 700 x 800 on the
// right; the first wins.
void CherchePlace(const Rect& r, size_t k, const std::vector<Rect>& evites, Rect* meilleure,
                  Point taille = Point{0, 0}) {
  // Cutting can only reduce the area, so a branch already smaller than the best is dropped. This
  // matters because each frame can open four branches.
  if (Aire(r, taille) < Aire(*meilleure, taille)) return;
  if (k >= evites.size()) {
    // Every frame has been cleared. The strict comparison keeps the first rectangle found among
    // equals.
    if (Aire(r, taille) > Aire(*meilleure, taille)) *meilleure = r;
    return;
  }
  const Rect& p = evites[k];
  const Rect candidats[4] = {
      Rect{r.top, r.left, std::min(r.bottom, p.top), r.right},
      Rect{std::max(r.top, p.bottom), r.left, r.bottom, r.right},
      Rect{r.top, r.left, r.bottom, std::min(r.right, p.left)},
      Rect{r.top, std::max(r.left, p.right), r.bottom, r.right},
  };
  // Strips need at least 129 pixels each way. The starting area itself is not tested, so it can be
  // returned smaller when there is no frame to avoid.
  for (const Rect& c : candidats)
    if (c.right - c.left > 128 && c.bottom - c.top > 128) CherchePlace(c, k + 1, evites, meilleure, taille);
}

}  // namespace

Rect ZoneSansPalettes(const Rect* area, const Rect* frames, int32_t count) {
  const Rect a = *area;
  const double w = a.right - a.left, h = a.bottom - a.top;
  // The middle half of each dimension: 250 to 750 by 200 to 600 in a 1000 x 800 area at the
  // origin.
  const Rect centre{static_cast<int16_t>(a.top + static_cast<int32_t>(h * 0.25)),
                    static_cast<int16_t>(a.left + static_cast<int32_t>(w * 0.25)),
                    static_cast<int16_t>(a.top + static_cast<int32_t>(h * 0.75)),
                    static_cast<int16_t>(a.left + static_cast<int32_t>(w * 0.75))};
  std::vector<Rect> evites;
  for (int32_t i = 0; i < count; ++i) {
    Rect x{};
    if (!SectRect(&frames[i], &centre, &x)) evites.push_back(frames[i]);
  }
  Rect meilleure{};
  CherchePlace(a, 0, evites, &meilleure);
  // Catches both an empty result and an area that was itself too small.
  if (meilleure.right - meilleure.left > 127 && meilleure.bottom - meilleure.top > 127) return meilleure;
  Rect r = a;
  InsetRect(&r, 20, 20);
  return r;
}

namespace {

// The usable area of the window's screen (the main screen without a window); the frames of the
// visible palettes with "Evite" into cadres.
Rect CadresEvites(WindowPtr window, std::vector<Rect>* cadres) {
  Rect a{};
  if (window != nullptr)
    GetUsableScreenRect(window, &a);
  else
    RectEcranPrincipalUtile(&a);
  for (PaletteRecord* q = GetListePalettes(); q != nullptr; q = q->Suivante)
    if (q->Evite != 0 && q->Fenetre != nullptr && q->Fenetre->window.visible) cadres->push_back(Cadre(q));
  return a;
}

}  // namespace

void CalculeZoneSansPalettes(WindowPtr window, Rect* out) {
  if (out == nullptr) return;
  std::vector<Rect> cadres;
  const Rect a = CadresEvites(window, &cadres);
  *out = ZoneSansPalettes(&a, cadres.data(), static_cast<int32_t>(cadres.size()));
}

void CalculeZoneLibrePalettes(WindowPtr window, int16_t width, int16_t height, Rect* out) {
  if (out == nullptr) return;
  std::vector<Rect> cadres;
  const Rect a = CadresEvites(window, &cadres);
  Rect meilleure{};
  // Point takes the vertical value first, hence height before width. The caps change the choice:
  // for a 600 x 400 window, a 1000 x 300 space counts as 180000 and a 500 x 900 one as 200000, so
  // the second wins.
  CherchePlace(a, 0, cadres, &meilleure, Point{height, width});
  *out = meilleure;
}

// Works from the start rectangle and the total mouse movement, so repeated calls during a drag do
// not add up rounding or clamping. With no edge grabbed, the start rectangle comes back unchanged.
Rect RectRedimensionne(bool bottomRightOnly, const Rect* start, Point p0, Point p1, int16_t edges, int16_t minWidth,
                       int16_t minHeight) {
  Rect r = *start;
  int16_t prises = static_cast<int16_t>(edges & (4 | 8));
  if (!bottomRightOnly) {
    prises = 0;
    if ((edges & 1) && p0.h <= start->left + 2) prises |= 1;
    if ((edges & 2) && std::abs(p0.v - start->top) <= 3) prises |= 2;
    if ((edges & 4) && std::abs(p0.h - start->right) <= 3) prises |= 4;
    if ((edges & 8) && std::abs(p0.v - start->bottom) <= 3) prises |= 8;
  }
  const int32_t dh = p1.h - p0.h, dv = p1.v - p0.v;
  // The minimum size stops the moving edge and leaves the opposite one in place. With left 100,
  // right 300 and a minimum of 80, a drag of +150 gives 220 instead of 250.
  if (prises & 1) r.left = static_cast<int16_t>(std::min<int32_t>(start->left + dh, r.right - minWidth));
  if (prises & 2) r.top = static_cast<int16_t>(std::min<int32_t>(start->top + dv, r.bottom - minHeight));
  if (prises & 4) r.right = static_cast<int16_t>(std::max<int32_t>(start->right + dh, r.left + minWidth));
  if (prises & 8) r.bottom = static_cast<int16_t>(std::max<int32_t>(start->bottom + dv, r.top + minHeight));
  return r;
}

// Only Position is written; applying it to the window is left to the caller.
void RedimensionneRect(PaletteRecord* p, bool bottomRightOnly, const Rect* start, Point p0, Point p1, int16_t edges,
                       int16_t minWidth, int16_t minHeight) {
  if (p == nullptr || start == nullptr) return;
  p->Position = RectRedimensionne(bottomRightOnly, start, p0, p1, edges, minWidth, minHeight);
}

// Clips edges one by one, so the rectangle shrinks where GardePaletteDansZone would shift it. Only
// the margins between content and frame are used: with 4 pixels of frame on the right and an area
// ending at 1000, the content stops at 996.
Rect BornePaletteDansZone(const Rect* r, const Rect* content, const Rect* frame, const Rect* area) {
  Rect out = *r;
  out.left = static_cast<int16_t>(std::max<int32_t>(out.left, area->left + (content->left - frame->left)));
  out.top = static_cast<int16_t>(std::max<int32_t>(out.top, area->top + (content->top - frame->top)));
  out.right = static_cast<int16_t>(std::min<int32_t>(out.right, area->right - (frame->right - content->right)));
  out.bottom = static_cast<int16_t>(std::min<int32_t>(out.bottom, area->bottom - (frame->bottom - content->bottom)));
  return out;
}

void SuitPoigneePalette(DialogPtr d, int16_t minWidth, int16_t minHeight, void (*layout)(DialogPtr, PaletteRecord*)) {
  PaletteRecord* p = d != nullptr ? GetPaletteDeFenetre(&d->window) : nullptr;
  if (p == nullptr || layout == nullptr) return;
  Point p0{};
  GetMousePosition(&p0);
  const Rect depart = p->Position;
  const bool coin = std::abs(depart.right - p0.h) <= 15 && std::abs(depart.bottom - p0.v) <= 15;
  // The body runs before the button is tested, so even a very short click lays the palette out
  // once.
  do {
    Point p1{};
    GetMousePosition(&p1);
    RedimensionneRect(p, coin, &depart, p0, p1, 15, minWidth, minHeight);
    Rect ecran{};
    GetUsableScreenRect(&d->window, &ecran);
    // Read before layout runs, these describe the window as the previous pass left it. That is
    // enough, as only their differences count.
    const Rect contenu = Contenu(p), cadre = Cadre(p);
    p->Position = BornePaletteDansZone(&p->Position, &contenu, &cadre, &ecran);
    layout(d, p);
  } while (Button());
}

int16_t LignesListeEvite(LigneEvite* out, int16_t max) {
  int16_t n = 0;
  for (int16_t id = 6000; id <= 6034 && n < max; ++id) {
    // The user palettes take the place of 6016 in the order, and 7016 stands for all eight.
    const int16_t record = id == 6016 ? 7016 : id;
    PaletteRecord* p = TrouvePalette(record);
    if (p == nullptr || id == 6021 || id == 6030 || id == 6031) continue;
    LigneEvite& l = out[n];
    l.id = record;
    l.texte[0] = 0;
    if (id == 6008 || id == 6022) {
      if (MenuRef m = GetMenuHandle(143)) GetMenuItemTextUTF8(m, id == 6008 ? 1 : 2, l.texte, sizeof l.texte);
    } else if (id == 6007) {
      std::snprintf(l.texte, sizeof l.texte, "%s", GetChaineListe(1017, 11));
    } else {
      const int16_t item = id == 6016 ? 37 : MenuDePalette(id);
      if (MenuRef m = GetMenuHandle(1006); m != nullptr && item > 0) GetMenuItemTextUTF8(m, item, l.texte, sizeof l.texte);
    }
    // A row without text is not counted, and its slot in out is reused by the next id.
    if (l.texte[0] == 0) continue;
    l.choisie = p->Evite != 0;
    ++n;
  }
  return n;
}

// Writing the flag to all eight user palettes keeps them equal, which the list relies on when it
// reads only 7016. An unregistered id changes nothing.
void AppliqueChoixEvite(int16_t id, bool avoided) {
  if (id == 7016) {
    for (int16_t u = 7016; u <= 7023; ++u)
      if (PaletteRecord* p = TrouvePalette(u)) p->Evite = avoided ? 1 : 0;
    return;
  }
  if (PaletteRecord* p = TrouvePalette(id)) p->Evite = avoided ? 1 : 0;
}
