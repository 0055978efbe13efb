#include "app/palettes/PlacementPalettes.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/drawing/Drawing.h"
#include "engine/score/Score.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/windows/IxelWindowTracking.h"

namespace {
constexpr int16_t kAimant = 10;  // the magnet zone around a frame
constexpr int16_t kAlignement = 10;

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
  if (left + w > area->right) left = static_cast<int16_t>(area->right - w);
  if (top + h > area->bottom) top = static_cast<int16_t>(area->bottom - h);
  if (left < area->left) left = area->left;
  if (top < area->top) top = area->top;
  OffsetRect(&out, static_cast<int16_t>(left - out.left), static_cast<int16_t>(top - out.top));
  return out;
}

bool EstPaletteMagnetique(int16_t id) {
  switch (id) {
    case 6007: case 6008: case 6010: case 6011: case 6016: case 6022: case 6025: case 6027: case 6029: case 6030:
      return false;
    default:
      return id < 7016 || id > 7023;
  }
}

Rect AimantePosition(const Rect* position, const Rect* frame, const Rect* others, const Rect* othersPos,
                     int32_t count, const Rect* desktop) {
  Rect pos = *position;
  const int16_t w = static_cast<int16_t>(pos.right - pos.left), h = static_cast<int16_t>(pos.bottom - pos.top);
  const int16_t bt = static_cast<int16_t>(pos.top - frame->top), bl = static_cast<int16_t>(pos.left - frame->left);
  const int16_t bb = static_cast<int16_t>(frame->bottom - pos.bottom);
  const int16_t br = static_cast<int16_t>(frame->right - pos.right);
  Rect f = *frame;
  Rect z = f;
  InsetRect(&z, -kAimant, -kAimant);
  if (desktop != nullptr) {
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
    if (inter.right - inter.left > inter.bottom - inter.top) {
      if (pos.top < (q.top + q.bottom) / 2)
        pos.top = static_cast<int16_t>(r.top - h - bb);
      else
        pos.top = static_cast<int16_t>(r.bottom + bt);
      if (std::abs(f.left - r.left) <= kAlignement) pos.left = static_cast<int16_t>(r.left + bl);
    } else {
      if (pos.left < (q.left + q.right) / 2)
        pos.left = static_cast<int16_t>(r.left - w - br);
      else
        pos.left = static_cast<int16_t>(r.right + bl);
      if (std::abs(f.top - r.top) <= kAlignement) pos.top = static_cast<int16_t>(r.top + bt);
    }
    pos.bottom = static_cast<int16_t>(pos.top + h);
    pos.right = static_cast<int16_t>(pos.left + w);
    f = Rect{static_cast<int16_t>(pos.top - bt), static_cast<int16_t>(pos.left - bl), static_cast<int16_t>(pos.bottom + bb),
             static_cast<int16_t>(pos.right + br)};
    z = f;
    InsetRect(&z, -kAimant, -kAimant);
  }
  return pos;
}

Rect AimanteRect(const Rect* r, const Rect* others, int32_t count) {
  return AimantePosition(r, r, others, others, count, nullptr);
}

void AimantePalette(PaletteRecord* p) {
  if (p == nullptr || p->Fenetre == nullptr) return;
  WindowPtr w = &p->Fenetre->window;
  Rect r = Contenu(p);
  if (ReglagesGeneraux().PaletteMagnetique != 0 && EstPaletteMagnetique(p->Id)) {
    std::vector<Rect> cadres, positions;
    for (PaletteRecord* q = GetListePalettes(); q != nullptr; q = q->Suivante) {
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
  p->Position = Contenu(p);
}

void PlaceAideEnBasAGauche(PaletteRecord* p) {
  if (p == nullptr || p->Fenetre == nullptr) return;
  Rect zone{};
  RectEcranPrincipalUtile(&zone);
  Rect r = Contenu(p);
  int16_t w = static_cast<int16_t>(r.right - r.left), h = static_cast<int16_t>(std::max(40, r.bottom - r.top));
  if (w < 40) w = static_cast<int16_t>(zone.right - zone.left - 1);
  IxelSizeWindow(&p->Fenetre->window, w, h, true);
  IxelMoveWindow(&p->Fenetre->window, zone.left, static_cast<int16_t>(zone.bottom - h), false);
  p->Position = Contenu(p);
  // Its frame (the strip along its left side) comes onto the screen too.
  AimantePalette(p);
}
