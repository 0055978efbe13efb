#include "app/palettes/PlacementPalettes.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/drawing/Drawing.h"
#include "engine/score/Score.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/windows/IxelWindowTracking.h"

namespace {
constexpr int16_t kPortee = 8;
constexpr int16_t kAlignement = 10;

Rect Contenu(PaletteRecord* p) {
  Rect r{};
  GetWindowContentRect(&p->Fenetre->window, &r);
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

Rect AimanteRect(const Rect* r, const Rect* others, int32_t count) {
  Rect out = *r;
  int16_t dh = 0, dv = 0;
  int32_t bestH = kPortee + 1, bestV = kPortee + 1;
  for (int32_t i = 0; i < count; ++i) {
    const Rect& o = others[i];
    const bool chevaucheV = r->bottom + kPortee >= o.top && r->top - kPortee <= o.bottom;
    const bool chevaucheH = r->right + kPortee >= o.left && r->left - kPortee <= o.right;
    if (chevaucheV) {
      for (int32_t d : {o.right - r->left, o.left - r->right})
        if (std::abs(d) < bestH) {
          bestH = std::abs(d);
          dh = static_cast<int16_t>(d);
          const int32_t a = o.top - r->top;
          dv = std::abs(a) <= kAlignement ? static_cast<int16_t>(a) : dv;
        }
    }
    if (chevaucheH) {
      for (int32_t d : {o.bottom - r->top, o.top - r->bottom})
        if (std::abs(d) < bestV) {
          bestV = std::abs(d);
          dv = static_cast<int16_t>(d);
          const int32_t a = o.left - r->left;
          if (bestH > kPortee && std::abs(a) <= kAlignement) dh = static_cast<int16_t>(a);
        }
    }
  }
  OffsetRect(&out, dh, dv);
  return out;
}

void AimantePalette(PaletteRecord* p) {
  if (p == nullptr || p->Fenetre == nullptr) return;
  Rect r = Contenu(p);
  if (ReglagesGeneraux().PaletteMagnetique != 0) {
    std::vector<Rect> autres;
    for (PaletteRecord* q = GetListePalettes(); q != nullptr; q = q->Suivante)
      if (q != p && q->Fenetre != nullptr && q->Fenetre->window.visible) autres.push_back(Contenu(q));
    r = AimanteRect(&r, autres.data(), static_cast<int32_t>(autres.size()));
  }
  // The frame (title strip, shadow) stays on the screen too.
  GardeRectDansEcran(&p->Fenetre->window, &r, nullptr);
  Rect avant = Contenu(p);
  if (r.left != avant.left || r.top != avant.top) IxelMoveWindow(&p->Fenetre->window, r.left, r.top, false);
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
}
