/*
 * Lays out and paints a dock bar along one window edge. Geometry is computed in one canonical
 * frame, as if the bar lay along the top, and is converted to window coordinates just before
 * clipping or painting, so layout has no separate code per edge. BuildDockBar fills the content
 * and then lays out groups, sections and cells, each placed relative to its parent; drawing adds
 * those offsets and the group's scroll back. The info area keeps its own images and clock values
 * in bar->info, and DockUpdateInfoArea has to be called repeatedly for fades and line changes to
 * advance.
 */
#include "app/palettes/DockLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/palettes/DockIcons.h"
#include "app/palettes/DockPrivate.h"
#include "engine/editing/Editing.h"
#include "engine/drawing/Offscreens.h"
#include "engine/editing/CurseurTemps.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/text/IxelTextMeasure.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/render/IxelColorAdjust.h"
#include "toolkit/render/IxelComposite.h"
#include "toolkit/render/IxelOffscreenEffects.h"
#include "toolkit/render/IxelOffscreenResize.h"

namespace {

// Ids looked up in the bar's catalogue by RenduSimple. If an entry or its image is absent, the
// render is null and that overlay is simply not drawn.
constexpr uint32_t kIconHover = 445;
constexpr uint32_t kIconSelected = 446;
constexpr uint32_t kIconResize = 448;
constexpr uint32_t kIconSettings = 449;
constexpr int16_t kInfoFont = 13;
// This and the next three durations are compared with differences of DockNow, so they share its
// unit.
constexpr int32_t kLineDuration = 140;
constexpr int32_t kSlideTime = 18;
constexpr int32_t kFadeTime = 20;
constexpr int32_t kPauseTime = 20;
// Same unit as GetTempsTimeSlider: the largest move of the time position that DockUpdateInfoArea
// ignores.
constexpr int32_t kTimeSlack = 2520;

// Saturates instead of wrapping, so 40000 becomes 32767 and an oversized coordinate keeps its
// sign.
int16_t S16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

// Takes left, top, right, bottom, whereas a brace-initialised Rect is top, left, bottom, right.
// Mixing the two orders transposes the rectangle without any compile error.
Rect R(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return Rect{S16(top), S16(left), S16(bottom), S16(right)};
}

int32_t W(const Rect& r) { return r.right - r.left; }
int32_t H(const Rect& r) { return r.bottom - r.top; }

uint16_t Canal(double v) { return static_cast<uint16_t>(std::clamp(v, 0.0, 65535.0)); }

DockIconDef* IconeCatalogue(const DockBar* bar, uint32_t id) {
  return DockFindIconIn(DockCatalogueOf(bar != nullptr ? bar->resources : nullptr), id);
}

// The cell's rectangle in the canonical frame of the bar (sections scrolled with the group).
Rect CelluleCanon(const DockCell* cell) {
  const DockSection* s = cell->section;
  const DockGroup* g = s->group;
  Rect r = cell->rect;
  // Three frames are nested: cell in section, section in group, group in bar. Scroll applies along
  // x only and is zero or negative. With a cell at 20, a section at 100, a group at 0 and a scroll
  // of -150, the left edge lands at -30, so callers must still intersect with the group.
  OffsetRect(&r, S16(s->rect.left + g->rect.left + DockGroupScrollPixels(g)), S16(s->rect.top + g->rect.top));
  return r;
}

Rect SectionCanon(const DockSection* s) {
  const DockGroup* g = s->group;
  Rect r = s->rect;
  OffsetRect(&r, S16(g->rect.left + DockGroupScrollPixels(g)), g->rect.top);
  return r;
}

void ClipCanon(DockBar* bar, const Rect* canon) {
  Rect w;
  DockCanonToWindowRect(bar, canon, &w);
  ClipRect(&w);
}

// Drawing functions that narrow the clip finish with this instead of restoring the earlier region.
// A caller's own clip therefore does not survive a call to DockDrawCell, DockDrawGroupIn or
// DockDrawHandles.
void ClipTout() {
  const Rect tout{-32000, -32000, 32000, 32000};
  ClipRect(&tout);
}

// Leaves the port's fore colour set to c.
void PeintCanon(DockBar* bar, const Rect* canon, const RGBColor* c) {
  Rect w;
  DockCanonToWindowRect(bar, canon, &w);
  RGBForeColor(c);
  PaintRect(&w);
}

float Saturation() { return GetDockSettings()->saturation; }

// The image of a catalogue icon at a size, without margins.
PortRecord* RenduSimple(DockBar* bar, uint32_t id, int32_t w, int32_t h) {
  DockIconDef* icon = IconeCatalogue(bar, id);
  if (icon == nullptr || icon->image == nullptr) return nullptr;
  return DockRenderIcon(bar, icon->id, icon->image, icon->blackFlag, nullptr, w, h, 0, 0, 0, 0, icon->variantValue);
}

PortRecord* RenduIcone(DockBar* bar, DockIconDef* icon, int32_t w, int32_t h) {
  if (icon == nullptr || icon->image == nullptr) return nullptr;
  return DockRenderIcon(bar, icon->id, icon->image, icon->blackFlag, icon->margins, w, h, 0, 0, 0, 0,
                        icon->variantValue);
}

// The result is left in dessous and neither port is released. If either is null nothing happens,
// so callers test the lower image before treating it as the new one.
void Compose(PortRecord* dessus, PortRecord* dessous) {
  if (dessus != nullptr && dessous != nullptr) CompositeOffscreen(dessus, dessous, 0, 0, kCompositeOver);
}

// The image a variant icon shows for its current value, or null.
DockIconDef* VarianteCourante(DockBar* bar, const DockIconDef* icon) {
  DockIconDef* cat = DockCatalogueOf(bar != nullptr ? bar->resources : nullptr);
  // The catalogue has no count and ends at the entry whose id is 0. A match needs the same
  // palette, item and variant flag, with a variant value equal to the icon's current value.
  for (DockIconDef* e = cat; e != nullptr && e->id != 0; e++)
    if (e->paletteId == icon->paletteId && e->item == icon->item && e->variantFlag == icon->variantFlag &&
        e->variantValue == icon->currentValue)
      return e;
  return nullptr;
}

// Word wrap of the text at the width: the lines into out (at most kDockInfoMaxLines).
int16_t Coupe(const char* text, int32_t length, int32_t width, DockInfoLine* out) {
  int16_t n = 0;
  int32_t debut = 0;
  while (debut < length && n < kDockInfoMaxLines) {
    while (debut < length && text[debut] == ' ') debut++;
    // Trailing spaces were skipped just above, so they do not produce an empty last line.
    if (debut >= length) break;
    int32_t fin = debut, coupe = -1;
    while (fin < length && text[fin] != '\n') {
      // The fin > debut test accepts at least one character per line; without it, a width narrower
      // than one glyph would never advance and would yield empty lines.
      if (TextWidthF(text, debut, fin + 1 - debut) > static_cast<float>(width) && fin > debut) break;
      if (text[fin] == ' ') coupe = fin;
      fin++;
    }
    // Falls back to the last space when the line overflowed. If only "open fi" of "open file"
    // fits, fin stops at 7 and coupe is 4, so the line is 0 to 4 and the next one starts at 5 once
    // the space is skipped. A word with no earlier space is cut where it overflows.
    if (fin < length && text[fin] != '\n' && coupe > debut) fin = coupe;
    out[n].start = debut;
    out[n].end = fin;
    out[n].width = static_cast<int32_t>(std::lround(TextWidthF(text, debut, fin - debut)));
    n++;
    // A newline is consumed here, so two in a row give an empty line of width 0.
    debut = fin < length && text[fin] == '\n' ? fin + 1 : fin;
  }
  return n;
}

void PeintNeutre(DockBar* bar) {
  const RGBColor neutre{65535, 65535, 40960};
  const RGBColor c = DockForeColour(bar->active != 0, &neutre, Saturation());
  PeintCanon(bar, &bar->info.rect, &c);
}

// The image into the info area (turned a quarter for a left or right bar).
void PoseImageInfo(DockBar* bar, PortRecord* image, int32_t dv, float percent) {
  if (image == nullptr) return;
  // Works on a clone because the fade scales alpha in place, and the image in bar->info is posed
  // again on later frames.
  PortRecord* copie = CloneOffscreenPort(image);
  if (copie == nullptr) return;
  if (percent < 100) ScaleAlphaChannel(copie, percent);
  Rect src = image->portRect;
  Rect dest = bar->info.rect;
  OffsetRect(&dest, 0, S16(dv));
  // The destination may be shifted by dv during a slide, so the clip stays on the unshifted info
  // rectangle and the image cannot spill over the groups.
  ClipCanon(bar, &bar->info.rect);
  if (bar->position == kDockLeft || bar->position == kDockRight) {
    PortRecord* tourne = TourneOffscreenQuart(copie, 1);
    if (tourne != nullptr) {
      DisposePort(copie);
      copie = tourne;
      // A quarter turn swaps width and height, so the source rectangle must be taken again from
      // the turned port.
      src = copie->portRect;
    }
  }
  DockBlitToWindow(bar, copie, &src, &dest);
  DisposePort(copie);
  ClipTout();
}

void LibereImage(PortRecord** p) {
  if (*p != nullptr) DisposePort(*p);
  *p = nullptr;
}

// The current image becomes the previous one and a fade starts, unless one still fades.
void CommenceFondu(DockBar* bar) {
  DockInfoArea& a = bar->info;
  // A previous image still present means its fade has not been finished. Then just the incoming
  // image is replaced and the fade clock keeps running, so quick message changes do not restart
  // the fade each time.
  if (a.previousImage == nullptr) {
    a.previousImage = a.image;
    a.image = nullptr;
    a.fadeStart = DockNow();
    a.fadeDuration = kFadeTime;
  } else {
    LibereImage(&a.image);
  }
  // Renders from the current text, lines and currentLine, so those have to be set before the fade
  // is started.
  DockMakeInfoImage(bar);
}

bool SourisDansBarre(DockBar* bar) {
  Point p = DockMouseCanon(bar);
  return p.h >= 0 && p.h < bar->length && p.v >= 0 && p.v < bar->thickness;
}

// Ease-in, ease-out curve from 0 to 1. Both halves give 0.5 at t = 0.5 whatever k is, so they join
// without a jump; k = 1 is linear and a larger k makes the ends slower.
double Pente(double t, double k) {
  return t < 0.5 ? std::pow(2.0, k - 1) * std::pow(t, k) : 1 - std::pow(2.0, k - 1) * std::pow(1 - t, k);
}

}  // namespace

// ---- Layout -------------------------------------------------------------------------------

DockBands DockBandMetrics(int32_t thickness) {
  // The info strip is a tenth of the thickness, at least 13, but never over a quarter. Thickness
  // 100 gives 13, leaving 87 in three bands of 29; thickness 40 is first raised to 13, then cut to
  // 10, leaving 30 in bands of 10.
  int32_t m = thickness / 10;
  if (m < 13) m = 13;
  if (m > thickness / 4) m = thickness / 4;
  const int32_t b = thickness - m;
  return DockBands{m, b, b / 3};
}

// Left and right bars swap the axes; right and bottom bars also mirror across the thickness, so
// canonical top 0 lies on the far side. For a right bar 100 thick, canonical left 10, top 0, right
// 40, bottom 20 becomes window left 80, top 10, right 100, bottom 40.
void DockCanonToWindowRect(const DockBar* bar, const Rect* c, Rect* out) {
  const int32_t t = bar->thickness;
  switch (bar->position) {
    case kDockLeft: *out = Rect{c->left, c->top, c->right, c->bottom}; break;
    case kDockRight: *out = Rect{c->left, S16(t - c->bottom), c->right, S16(t - c->top)}; break;
    case kDockBottom: *out = Rect{S16(t - c->bottom), c->left, S16(t - c->top), c->right}; break;
    default: *out = *c; break;
  }
}

Point DockWindowToCanonPoint(const DockBar* bar, Point p) {
  const int32_t t = bar->thickness;
  switch (bar->position) {
    case kDockLeft: return Point{p.h, p.v};
    case kDockRight: return Point{S16(t - p.h), p.v};
    case kDockBottom: return Point{S16(t - p.v), p.h};
    default: return p;
  }
}

// Lengths along a group are in thousandths of its height, which keeps them independent of the
// bar's thickness: 600 by 30 pixels gives 20000. contentLength and scrollOffset use the same unit.
int32_t DockGroupVisibleLength(const DockGroup* g) {
  const int32_t h = H(g->rect);
  return h > 0 ? W(g->rect) * 1000 / h : 0;
}

int32_t DockGroupScroll(const DockGroup* g, int32_t* hiddenBefore, int32_t* hiddenAfter) {
  const int32_t v = DockGroupVisibleLength(g);
  const int32_t n = g->contentLength;
  int32_t s = g->def != nullptr ? g->def->scrollOffset : 0;
  // Keeps the end of the content from moving inside the visible end. With 20000 visible, 25000 of
  // content and an offset of -8000, the result is -5000: 5000 hidden before and 0 after. The
  // stored offset is not corrected, just the returned value.
  if (s + n < v) s = v - n;
  if (s > 0) s = 0;  // content that fits does not scroll
  if (hiddenBefore != nullptr) *hiddenBefore = -s;
  if (hiddenAfter != nullptr) *hiddenAfter = std::max(n - v + s, 0);
  return s;
}

int32_t DockGroupScrollPixels(const DockGroup* g) { return H(g->rect) * DockGroupScroll(g, nullptr, nullptr) / 1000; }

RGBColor DockSectionColour(const RGBColor* c, float lightness) {
  // A lightness of 0.5 leaves the colour alone. At 0.75 each channel keeps 75% and gains a quarter
  // of full scale, moving towards white; at 0.25 it keeps 75% and gains nothing, moving towards
  // black.
  const double d = std::fabs(static_cast<double>(lightness) - 0.5);
  const double a = lightness > 0.5f ? 65535.0 * d : 0.0;
  return RGBColor{Canal(static_cast<int32_t>(c->red * (1 - d) + a)), Canal(static_cast<int32_t>(c->green * (1 - d) + a)),
                  Canal(static_cast<int32_t>(c->blue * (1 - d) + a))};
}

RGBColor DockForeColour(bool active, const RGBColor* c, float saturation) {
  const double r = c->red, g = c->green, b = c->blue;
  // Grey reference halfway between the strongest channel and the weighted luminance. Pure red
  // gives about 42562. An inactive bar moves that halfway to mid-grey, about 37664, while an
  // active one scales each channel's distance from it by the saturation.
  const double e = (std::max({r, g, b}) + 0.2989 * r + 0.587 * g + 0.114 * b) * 0.5;
  if (!active) {
    const uint16_t gris = Canal((e + 32768) * 0.5);
    return RGBColor{gris, gris, gris};
  }
  if (saturation == 1.0f) return *c;
  const double x = saturation;
  return RGBColor{Canal((r - e) * x + e), Canal((g - e) * x + e), Canal((b - e) * x + e)};
}

void DockSetForeColor(bool active, const RGBColor* colour, float saturation) {
  const RGBColor c = DockForeColour(active, colour, saturation);
  RGBForeColor(&c);
}

void DockSetWidthFactors(DockIconDef* catalogue, int32_t position) {
  for (DockIconDef* e = catalogue; e != nullptr && e->id != 0; e++) {
    if (e->image == nullptr) continue;
    const Rect& b = e->image->portRect;
    const int32_t w = W(b), h = H(b);
    // Margins are percentages of the image's own size. A 32 by 32 image with 25% left and right
    // becomes 48 by 32, hence a factor of 1500. Side bars use square cells, so their factor is
    // fixed at 1000. Skipped entries keep the factor they had.
    const int32_t ww = w + w * e->margins[kDockMarginLeft] / 100 + w * e->margins[kDockMarginRight] / 100;
    const int32_t hh = h + h * e->margins[kDockMarginTop] / 100 + h * e->margins[kDockMarginBottom] / 100;
    if (ww <= 0 || hh <= 0) continue;
    e->widthFactor = position == kDockLeft || position == kDockRight ? 1000 : ww * 1000 / hh;
  }
}

// Changes its input in place: the rectangle is inset by a pixel and, in a row, the gaps are added
// to contentLength. A second call on the same group would shrink it again and count the gaps
// twice, so it belongs to one layout pass. Section lengths must already be filled in.
void DockLayoutGroup(DockGroup* g) {
  InsetRect(&g->rect, 1, 1);
  const int32_t h = H(g->rect), w = W(g->rect);
  if (h <= 0 || w <= 0) return;
  const int32_t n = g->sectionCount;
  const DockGroupDef* def = g->def;
  const float lightness = GetDockSettings()->groupLightness;
  if (h > w) {
    // stacked along y: square cells as high as the group is wide, one gap of w / 4
    int32_t y = 0;
    for (int32_t i = 0; i < n; i++) {
      DockSection& s = g->sections[i];
      if (s.def != nullptr) s.colour = DockSectionColour(&s.def->colour, lightness);
      s.rect = R(0, y, w, y + s.cellCount * w);
      y += s.cellCount * w + w / 4;
      InsetRect(&s.rect, 1, 1);
      // Cells are sized from the inset section, two pixels narrower than the group, so they stay
      // inside its border.
      const int32_t cw = W(s.rect);
      for (int32_t k = 0; k < s.cellCount; k++) s.cells[k].rect = R(0, k * cw, cw, (k + 1) * cw);
    }
    return;
  }
  int64_t somme = 0;
  for (int32_t i = 0; i < n; i++) somme += g->sections[i].contentLength;
  const int32_t p = static_cast<int32_t>(somme * h / 1000);
  // Free space in thousandths of the height; negative when the sections already overflow the
  // group.
  const int32_t libre = (w - p) * 1000 / h;
  int32_t gaps = 0;
  if (n > 1 && def != nullptr) {
    const int32_t mini = def->minimumGap * (n - 1);
    // Gaps take the free space up to their maximum but never go below their minimum, even if that
    // makes the content scroll. With w = 600, h = 30 and three sections totalling 14000, free
    // space is 6000; minimum 500 and maximum 2000 give 4000, that is 120 pixels or 60 per gap, and
    // the row starts at x = 30.
    gaps = mini > libre ? mini : std::min(def->maximumGap * (n - 1), libre);
  }
  g->contentLength += gaps;
  const int32_t gapPixels = gaps * h / 1000;
  int32_t x = (w - p - gapPixels) / 2;
  // Overflowing content starts at the left edge, since scrolling moves it only leftwards and could
  // not reveal anything placed before 0.
  if (x < 0) x = 0;
  const int32_t unGap = n > 1 ? gapPixels / (n - 1) : 0;
  for (int32_t i = 0; i < n; i++) {
    DockSection& s = g->sections[i];
    if (s.def != nullptr) s.colour = DockSectionColour(&s.def->colour, lightness);
    const int32_t len = s.contentLength * h / 1000;
    s.rect = R(x, 0, x + len, h);
    x += len;
    InsetRect(&s.rect, 1, 1);
    if (i + 1 < n) x += unGap;
    const int32_t y = H(s.rect);
    int32_t cx = 0;
    // Two consecutive half-size icons share one column, the first above and the second below. cx
    // advances after the second, so an open pair means the column is still in use.
    bool paireOuverte = false;
    for (int32_t k = 0; k < s.cellCount; k++) {
      DockCell& c = s.cells[k];
      if (c.icon->halfSize) {
        if (!paireOuverte) {
          c.rect = R(cx, 0, cx + y / 2, y / 2);
        } else {
          c.rect = R(cx, y / 2, cx + y / 2, y);
          cx += y / 2;
        }
        paireOuverte = !paireOuverte;
      } else {
        if (paireOuverte) cx += y / 2;  // a full-size icon breaks the pair
        paireOuverte = false;
        // The width uses the group height h, the base that also converts the section's length to
        // pixels, while the cell's height is the inset y.
        const int32_t cw = c.icon->widthFactor * h / 1000;
        c.rect = R(cx, 0, cx + cw, y);
        cx += cw;
      }
    }
  }
}

void DockLayoutBar(DockBar* bar) {
  const int32_t l = bar->length, t = bar->thickness;
  const DockBands bands = DockBandMetrics(t);
  const int32_t b = bands.usable, k = bands.band;
  bar->info.rect = R(0, b, l, t);
  int32_t w1 = 0;
  for (int32_t i = 0; i < bar->groupCount; i++)
    if (bar->groups[i].def != nullptr && bar->groups[i].def->id == 1) w1 = (b / 3) * bar->groups[i].contentLength / 1000;
  int32_t garde = 0;
  for (int32_t i = 0; i < bar->groupCount; i++) {
    DockGroup g = bar->groups[i];
    const uint32_t id = g.def != nullptr ? g.def->id : 0;
    switch (id) {
      case 1: g.rect = R(0, b - k - 1, w1, b); break;
      case 2: g.rect = R(0, 0, l, k); break;
      case 3: g.rect = R(w1, b - k - 1, l, b); break;
      case 4: g.rect = R(0, b / 3, l, 2 * k); break;
      default: g.rect = Rect{0, 0, 0, 0}; break;
    }
    // Groups with no sections, an unplaced id or no area are released here, and the survivors are
    // packed to the front of the array.
    if (g.sectionCount == 0 || EmptyRect(&g.rect)) {
      DockFreeGroup(&g);
      continue;
    }
    bar->groups[garde++] = g;
  }
  bar->groupCount = static_cast<int16_t>(garde);
  // Packing copies groups into lower slots, so a section's group pointer could still refer to the
  // old slot. Relinking comes before any code that goes through section->group, as CelluleCanon
  // and the drawing functions do.
  DockRelinkBar(bar);
  for (int32_t i = 0; i < bar->groupCount; i++) DockLayoutGroup(&bar->groups[i]);
}

DockBar* BuildDockBar(int32_t length, int32_t thickness, int32_t position, DockResources* resources) {
  DockBar* bar = DockAllocBar();
  if (bar == nullptr) return nullptr;
  bar->active = 1;
  bar->length = length;
  bar->thickness = thickness;
  bar->position = position;
  bar->resources = resources;
  // The row layout reads widthFactor and the groups' content, so the factors and the content both
  // have to be set before DockLayoutBar.
  DockSetWidthFactors(DockCatalogueOf(resources), position);
  DockFillContent(bar);
  DockLayoutBar(bar);
  const uint32_t now = DockNow();
  bar->lastMoveTime = now;
  bar->restTime = now + 120;
  return bar;
}

// ---- Drawing ------------------------------------------------------------------------------

void DockRedraw(DockBar* bar) { DockRedrawRect(bar, nullptr); }

void DockRedrawRect(DockBar* bar, const Rect* r) {
  if (bar == nullptr) return;
  DockPortGuard port(bar);
  if (!port.ok()) return;
  const Rect tout = R(0, 0, bar->length, bar->thickness);
  const Rect zone = r != nullptr ? *r : tout;
  // This clip covers just the background and bands, because drawing a group reopens it. Groups
  // receive the zone as an argument, and the info area clips itself.
  ClipCanon(bar, &zone);
  const RGBColor fond{32000, 32000, 32000};
  PeintCanon(bar, &zone, &fond);
  const int32_t b = DockBandMetrics(bar->thickness).usable;
  const Rect bande1 = R(0, b / 3, bar->length, 2 * (b / 3) - 1);
  const Rect bande2 = R(0, 2 * (b / 3), bar->length, b - 1);
  const RGBColor c1{50000, 50000, 40000}, c2{50000, 40000, 50000};
  PeintCanon(bar, &bande1, &c1);
  PeintCanon(bar, &bande2, &c2);
  for (int32_t i = 0; i < bar->groupCount; i++) DockDrawGroupIn(&bar->groups[i], &zone);
  Rect x;
  // The info area is forced because its background has just been painted over; handles follow so
  // that they end up on top.
  if (r == nullptr || SectRect(r, &bar->info.rect, &x)) DockUpdateInfoArea(bar, true);
  DockDrawHandles(bar);
  ClipTout();
}

void DockDrawGroup(DockGroup* g) { DockDrawGroupIn(g, nullptr); }

void DockDrawGroupIn(DockGroup* g, const Rect* r) {
  if (g == nullptr || EmptyRect(&g->rect)) return;
  DockBar* bar = g->bar;
  DockPortGuard port(bar);
  if (!port.ok()) return;
  Rect zone = g->rect;
  if (r != nullptr && !SectRect(r, &g->rect, &zone)) return;
  ClipCanon(bar, &zone);
  const RGBColor couleur = g->def != nullptr ? g->def->colour : RGBColor{0, 0, 0};
  const RGBColor c = DockForeColour(bar->active != 0, &couleur, Saturation());
  PeintCanon(bar, &zone, &c);
  // Hover highlights are suppressed during a transition or a resize.
  const bool survol = !bar->transitionFrame && !bar->resizing;
  for (int32_t i = 0; i < g->sectionCount; i++) {
    DockSection& s = g->sections[i];
    Rect rs = SectionCanon(&s), clip;
    // Intersecting with the group's zone stops a scrolled section from painting over its
    // neighbours, and cells get this clip rather than their full rectangle.
    if (!SectRect(&rs, &zone, &clip)) continue;
    for (int32_t k = 0; k < s.cellCount; k++)
      if (!EmptyRect(&s.cells[k].rect)) DockDrawCell(&s.cells[k], survol, &clip);
  }
  DockDrawScrollShades(g);
  DockDrawHandles(bar);
  ClipTout();
}

void DockRedrawCell(DockCell* cell) {
  if (cell == nullptr || cell->section == nullptr || cell->section->group == nullptr) return;
  DockGroup* g = cell->section->group;
  DockBar* bar = g->bar;
  DockPortGuard port(bar);
  if (!port.ok()) return;
  Rect rs = SectionCanon(cell->section), clip;
  if (!SectRect(&rs, &g->rect, &clip)) return;
  DockDrawCell(cell, !bar->transitionFrame && !bar->resizing, &clip);
  // The cell was painted over whatever lay on top of it, so the shades and handles are laid down
  // again.
  DockDrawScrollShades(g);
  DockDrawHandles(bar);
}

void DockDrawCell(DockCell* cell, bool hoverAllowed, const Rect* r) {
  if (cell == nullptr || cell->icon == nullptr) return;
  DockSection* s = cell->section;
  DockBar* bar = s->group->bar;
  Rect canon = CelluleCanon(cell);
  Rect vue = canon;
  if (r != nullptr && !SectRect(&canon, r, &vue)) return;
  if (EmptyRect(&vue)) return;
  DockPortGuard port(bar);
  if (!port.ok()) return;
  const bool actif = bar->active != 0;
  Rect fen;
  DockCanonToWindowRect(bar, &canon, &fen);
  const int32_t echelle = std::max<int32_t>(GetWindowScale(CurrentPort()), 1);
  // Pixel size comes from the window rectangle, not the canonical one, because icons stay upright
  // on side bars. It is multiplied by the window scale so the image is rendered at display
  // resolution.
  const int32_t w = W(fen) * echelle, h = H(fen) * echelle;
  ClipCanon(bar, &vue);
  DockSetForeColor(actif, &s->colour, Saturation());
  PaintRect(&fen);
  Rect face = fen;
  InsetRect(&face, 1, 1);
  DockDrawButtonFace(bar, &face);
  DockIconDef* icon = cell->icon;
  // Only the picture is taken from the variant entry; state, flags and animation are still read
  // from cell->icon. If no variant matches, the cell is left with its background and button face.
  if (icon->variantFlag) icon = VarianteCourante(bar, icon);
  PortRecord* image = icon != nullptr ? RenduIcone(bar, icon, w, h) : nullptr;
  if (image == nullptr) {
    ClipTout();
    return;
  }
  if (actif) {
    if (hoverAllowed && (cell->icon->state & kDockHovered)) {
      PortRecord* halo = RenduSimple(bar, kIconHover, w, h);
      if (halo != nullptr) {
        const RGBColor& c = s->colour;
        // Halo opacity follows the section's brightness: 20% on black, 60% on mid-grey, 100% on
        // white.
        ScaleAlphaChannel(halo, static_cast<float>((0.3 * c.red + 0.5 * c.green + 0.2 * c.blue) / 65535 * 80 + 20));
        // The icon is merged into the halo, which then becomes the image. From here on, image is
        // the one port this function owns, and each step that replaces it disposes of the old one
        // first.
        Compose(image, halo);
        DisposePort(image);
        image = halo;
      }
    }
    DockAnimDef* anim = (cell->icon->flags & kDockIconAnimated) && bar->resources != nullptr
                            ? DockFindAnimDef(bar->resources->animDefs, cell->icon->id)
                            : nullptr;
    if (anim != nullptr && anim->frames != nullptr && anim->frames->cellCount > 0) {
      PortRecord* fondAnim = nullptr;
      if (anim->progress != 0) {
        fondAnim = DockDrawAnimatedIcon(bar, image, anim, anim->frameCounter, w, h);
        if (fondAnim != nullptr) {
          DisposePort(image);
          image = fondAnim;
        }
      } else {
        // The counter grows freely and wraps by modulo: with 8 frames, 19 shows frame 3. The
        // cellCount test above is what prevents a division by zero.
        DockCell* frame = &anim->frames->cells[anim->frameCounter % static_cast<uint32_t>(anim->frames->cellCount)];
        fondAnim = DockRenderFrame(frame, w, h, 0, 0, 0, 0);
        if (fondAnim != nullptr) {
          ScaleAlphaChannel(fondAnim, GetDockSettings()->animOpacity * 100);
          Compose(image, fondAnim);
          DisposePort(image);
          image = fondAnim;
        }
      }
    }
    if (cell->icon->state & kDockSelected) {
      PortRecord* sel = RenduSimple(bar, kIconSelected, w, h);
      if (sel != nullptr) {
        Rect src = sel->portRect;
        // The selection background goes straight to the window, before the lightened icon is
        // blitted over it at the end.
        DockBlitToWindow(bar, sel, &src, &canon);
        DisposePort(sel);
      }
      AdjustHueSaturationLightness(image, 0, 0, 70);
      int16_t oh = 0, ov = 0;
      PortRecord* ombre = MakeDropShadow(image, 0, 0, 0, 0, 0, S16(static_cast<int32_t>(h * 0.001 * 190)), 100, &oh, &ov);
      if (ombre != nullptr) {
        // The shadow port may be larger than the icon, so the icon's area is cut back out at the
        // returned offsets. This keeps the final blit at the original size; if the cut fails, the
        // lightened icon is used without a shadow.
        const Rect part = R(oh, ov, oh + W(image->portRect), ov + H(image->portRect));
        PortRecord* coupe = CopyOffscreenPart(ombre, &part);
        DisposePort(ombre);
        if (coupe != nullptr) {
          DisposePort(image);
          image = coupe;
        }
      }
    }
  }
  if (!actif) ScaleAlphaChannel(image, 20);
  Rect src = image->portRect;
  DockBlitToWindow(bar, image, &src, &canon);
  DisposePort(image);
  ClipTout();
}

void DockDrawButtonFace(DockBar* bar, const Rect* fen) {
  if (bar == nullptr || fen == nullptr) return;
  const int16_t position = GetDockSettings()->button;
  DockIconDef* cat = DockCatalogueOf(bar->resources);
  if (position <= 0 || cat == nullptr) return;
  // The setting is an index into a list that has no count, so the entries before it are checked
  // for the terminator first. Index 0 or below means no button face.
  for (int16_t i = 0; i < position; i++)
    if (cat[i].id == 0) return;
  DockIconDef* f = &cat[position];
  if (f->id == 0 || f->image == nullptr) return;
  const int32_t echelle = std::max<int32_t>(GetWindowScale(CurrentPort()), 1);
  PortRecord* img = DockRenderIcon(bar, f->id, f->image, f->blackFlag, nullptr, W(*fen) * echelle, H(*fen) * echelle, 0,
                                   0, 0, 0, f->variantValue);
  if (img == nullptr) return;
  if (!bar->active) ScaleAlphaChannel(img, 20);
  // QuickDraw copies tint pixels with the port's fore and back colours, and the section colour
  // from the cell background would otherwise still be set. The rectangle is already in window
  // coordinates, so DockBlitToWindow would convert it a second time.
  ForeColor(33);
  BackColor(30);
  CopieImage(img, &img->portRect, fen, true);
  DisposePort(img);
}

void DockBlitToWindow(DockBar* bar, PortRecord* image, const Rect* src, const Rect* canonDest) {
  if (bar == nullptr || image == nullptr) return;
  Rect dest;
  DockCanonToWindowRect(bar, canonDest, &dest);
  ForeColor(33);  // black
  BackColor(30);  // white
  CopieImage(image, src, &dest, true);
}

void DockDrawScrollShades(DockGroup* g) {
  if (g == nullptr || EmptyRect(&g->rect)) return;
  int32_t avant = 0, apres = 0;
  DockGroupScroll(g, &avant, &apres);
  if (g->contentLength <= DockGroupVisibleLength(g)) return;
  DockBar* bar = g->bar;
  DockPortGuard port(bar);
  if (!port.ok()) return;
  const int32_t h = H(g->rect);
  // The blit converts the rectangle but does not turn the pixels, so the direction of the fade is
  // chosen here from the bar's orientation.
  const bool travers = bar->position == kDockLeft || bar->position == kDockRight;
  for (int fin = 0; fin < 2; fin++) {
    const int32_t cache = fin == 0 ? avant : apres;
    if (cache <= 0) continue;
    const Rect cent{0, 0, 100, 100};
    PortRecord* ombre = NewAlphaOffscreen(&cent);
    if (ombre == nullptr) continue;
    FillRectColorAlpha(ombre, &cent, 0, 0, 0, 100);
    if (!travers)
      fin == 0 ? ProgressiveFadeAlpha(ombre, 50, 0, 50, 0) : ProgressiveFadeAlpha(ombre, 0, 50, 0, 50);
    else
      fin == 0 ? ProgressiveFadeAlpha(ombre, 50, 50, 0, 0) : ProgressiveFadeAlpha(ombre, 0, 0, 50, 50);
    // Slides the shade out of the group when less than one group height is hidden, so it grows in
    // gradually while scrolling. With 400 hidden and h = 30 it is pushed out by 18 pixels and 12
    // remain visible.
    const int32_t pousse = std::max(1000 - cache, 0) * h / 1000;
    Rect carre = fin == 0 ? R(g->rect.left - pousse, g->rect.top, g->rect.left - pousse + h, g->rect.bottom)
                          : R(g->rect.right - h + pousse, g->rect.top, g->rect.right + pousse, g->rect.bottom);
    ClipCanon(bar, &g->rect);
    DockBlitToWindow(bar, ombre, &cent, &carre);
    DisposePort(ombre);
  }
  ClipTout();
}

void DockDrawHandles(DockBar* bar) {
  if (bar == nullptr || bar->handlesOpacity <= 0) return;
  DockPortGuard port(bar);
  if (!port.ok()) return;
  const float opacite = static_cast<float>(std::min<int16_t>(bar->handlesOpacity, 100));
  const bool travers = bar->position == kDockLeft || bar->position == kDockRight;
  for (int k = 0; k < 2; k++) {
    const Rect& canon = k == 0 ? bar->resizeRect : bar->settingsRect;
    if (EmptyRect(&canon) || (k == 0 && !bar->active)) continue;
    Rect fen;
    DockCanonToWindowRect(bar, &canon, &fen);
    PortRecord* img = nullptr;
    if (k == 0 && travers) {
      // Rendered with width and height exchanged, so that after the quarter turn it fits the
      // window rectangle. The settings icon is not turned.
      PortRecord* droit = RenduSimple(bar, kIconResize, H(fen), W(fen));
      if (droit != nullptr) {
        img = TourneOffscreenQuart(droit, 3);
        DisposePort(droit);
      }
    } else {
      img = RenduSimple(bar, k == 0 ? kIconResize : kIconSettings, W(fen), H(fen));
    }
    if (img == nullptr) continue;
    ScaleAlphaChannel(img, opacite);
    ClipRect(&fen);
    ForeColor(33);
    BackColor(30);
    CopieImage(img, &img->portRect, &fen, true);
    DisposePort(img);
  }
  ClipTout();
}

// ---- Info area ----------------------------------------------------------------------------

void DockSetInfoMessage(DockBar* bar, const char* text) {
  if (bar == nullptr) return;
  DockInfoArea& a = bar->info;
  // Repeating the same text leaves the running fade and line sequence untouched.
  if (text != nullptr && a.text != nullptr && std::strcmp(text, a.text) == 0) return;
  if (a.text != nullptr) IxelDisposePtr(a.text);
  a.text = nullptr;
  a.textLength = 0;
  a.lineCount = 0;
  a.currentLine = 0;
  if (text != nullptr) {
    const int32_t n = static_cast<int32_t>(std::strlen(text));
    a.text = IxelNewPtr(n + 1, FourCC("eltx"));
    if (a.text != nullptr) {
      std::memcpy(a.text, text, static_cast<size_t>(n) + 1);
      a.textLength = n;
    }
    // Must precede the wrapping, which measures the text at this size.
    a.textSize = S16(H(a.rect) * 3 / 4);
    a.lastLineChange = DockNow();
    a.lineDuration = kLineDuration;
    a.slideTime = kSlideTime;
    if (a.text != nullptr) {
      DockPortGuard port(bar);
      TextFont(kInfoFont);
      TextFace(0);
      TextSize(a.textSize);
      const int32_t large = W(a.rect);
      DockInfoLine lignes[kDockInfoMaxLines];
      const int16_t n1 = Coupe(a.text, a.textLength, large, lignes);
      int32_t largeur = large;
      if (n1 > 1) {
        // the narrowest width that still gives n1 lines at most
        int32_t bas = large / 4, haut = large;
        // Bisection to even out line lengths: haut stays a width that wraps to at most n1 lines,
        // bas moves up past widths that need more, and the search stops within 2 pixels.
        while (haut - bas > 2) {
          const int32_t milieu = (bas + haut) / 2;
          DockInfoLine essai[kDockInfoMaxLines];
          if (Coupe(a.text, a.textLength, milieu, essai) <= n1) haut = milieu;
          else bas = milieu;
        }
        largeur = haut;
      }
      a.lineCount = Coupe(a.text, a.textLength, largeur, a.lines);
    }
  } else {
    // Forgets that the time was shown, so the next update with the mouse outside the bar repaints
    // it even if the position has not moved.
    bar->timeShown = 0;
  }
  CommenceFondu(bar);
  DockUpdateInfoArea(bar, false);
}

void DockClearInfoMessage(DockBar* bar) {
  if (bar == nullptr || bar->info.text == nullptr) return;
  DockSetInfoMessage(bar, nullptr);
}

void DockShowMessage(DockBar* bar, const char* text) {
  if (bar == nullptr) return;
  DockSetInfoMessage(bar, text);
  // Zeroed clocks make the fade and the current line's time count as elapsed. With the mouse over
  // the bar, the forced update then shows the message at full opacity at once.
  bar->info.lastLineChange = 0;
  bar->info.fadeStart = 0;
  DockUpdateInfoArea(bar, true);
}

void DockMakeInfoImage(DockBar* bar) {
  if (bar == nullptr) return;
  DockInfoArea& a = bar->info;
  LibereImage(&a.image);
  const Rect taille = R(0, 0, W(a.rect), H(a.rect));
  if (EmptyRect(&taille)) return;
  a.image = NewAlphaOffscreen(&taille);
  if (a.image == nullptr) return;
  FillRectColorAlpha(a.image, &taille, 255, 255, 192, 100);
  if (a.text == nullptr) {
    const RGBColor neutre{65535, 65535, 40960};
    const RGBColor c = DockForeColour(bar->active != 0, &neutre, Saturation());
    // The same colour as PeintNeutre, so a message that fades out to no text blends into the plain
    // background.
    FillRectColorAlpha(a.image, &taille, c.red >> 8, c.green >> 8, c.blue >> 8, 100);
    return;
  }
  // currentLine equal to lineCount is the blank step between two passes through the lines, so the
  // plain fill stays as the image.
  if (a.currentLine >= a.lineCount) return;
  // Glyphs are drawn white on black so that their brightness, including smoothed edges, can become
  // the alpha channel; the text then fades and slides over any background.
  FillRectColorAlpha(a.image, &taille, 0, 0, 0, 100);
  GrafPtr avant = CurrentPort();
  SetPort(a.image);
  TextFont(kInfoFont);
  TextFace(0);
  TextSize(a.textSize);
  const RGBColor blanc{65535, 65535, 65535};
  RGBForeColor(&blanc);
  const DockInfoLine& l = a.lines[a.currentLine];
  MoveTo(S16(W(taille) / 2 - l.width / 2), S16(H(taille) * 4 / 5));
  IxelDrawText(a.text, S16(l.start), S16(l.end - l.start));
  SetPort(avant);
  AlphaFromLuminance(a.image);
  MixChannels(a.image, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);  // black, the alpha kept
}

void DockUpdateInfoArea(DockBar* bar, bool force) {
  if (bar == nullptr || EmptyRect(&bar->info.rect)) return;
  DockPortGuard port(bar);
  if (!port.ok()) return;
  DockInfoArea& a = bar->info;
  const uint32_t now = DockNow();
  if (SourisDansBarre(bar)) {
    // While the mouse is over the bar, messages replace the time display, so it must be repainted
    // when the mouse leaves.
    bar->timeShown = 0;
    const bool fondu = now < a.fadeStart + static_cast<uint32_t>(a.fadeDuration);
    // A previous image left after the fade's end forces one last frame at full opacity. That frame
    // releases it, and only then can the lines start to advance.
    if (fondu || force || a.previousImage != nullptr) {
      PeintNeutre(bar);
      const double t = a.fadeDuration > 0 ? static_cast<double>(now - a.fadeStart) / a.fadeDuration : 1;
      if (fondu && t < 1) {
        // Cross-fade over the neutral background: 5 units into a fade of 20, the old image is at
        // 75% and the new one at 25%.
        PoseImageInfo(bar, a.previousImage, 0, static_cast<float>((1 - t) * 100));
        PoseImageInfo(bar, a.image, 0, static_cast<float>(t * 100));
      } else {
        if (a.image == nullptr) DockMakeInfoImage(bar);
        PoseImageInfo(bar, a.image, 0, 100);
        LibereImage(&a.previousImage);
      }
      DockDrawHandles(bar);
    } else if (a.lineCount > 1) {
      const bool pause = a.currentLine >= a.lineCount;
      const uint32_t duree = pause ? kPauseTime : static_cast<uint32_t>(a.lineDuration);
      if (now - a.lastLineChange >= duree) {
        const uint32_t echeance = a.lastLineChange + duree;
        PortRecord* ancienne = a.image;
        a.image = nullptr;
        // Steps through the lines and then the blank: three lines give 0, 1, 2, 3 (blank), then 0
        // again.
        a.currentLine = S16(pause ? 0 : a.currentLine + 1);
        DockMakeInfoImage(bar);
        const int32_t hauteur = H(a.rect);
        uint32_t pas = 0;
        for (;;) {
          // The slide runs inside this call and blocks until it ends. Time is counted from the
          // moment the change was due, and pas advances it by at least one unit per frame even if
          // the clock stands still, which bounds the frame count by slideTime. An update arriving
          // later than that skips the slide and shows the new line directly.
          const uint32_t ici = std::max(DockNow(), echeance + pas);
          const double t = static_cast<double>(ici - echeance) / a.slideTime;
          if (t >= 1) break;
          const int32_t u = static_cast<int32_t>(Pente(t, 1.3) * hauteur);
          PeintNeutre(bar);
          // The old line leaves upwards while the new one follows exactly one area height below
          // it, so the two never overlap.
          PoseImageInfo(bar, ancienne, -u, 100);
          PoseImageInfo(bar, a.image, hauteur - u, 100);
          DockFlush(bar);
          pas++;
        }
        if (ancienne != nullptr) DisposePort(ancienne);
        PeintNeutre(bar);
        PoseImageInfo(bar, a.image, 0, 100);
        a.lastLineChange = DockNow();
        DockDrawHandles(bar);
      }
    }
    return;
  }
  DocumentPartition* doc = DockFrontDocument();
  const int32_t position = doc != nullptr ? GetTempsTimeSlider(doc) : 0;
  // shownPosition changes only when the slider is painted, so small moves add up until they pass
  // the slack: after showing 10000, 12520 is skipped and 12521 repaints.
  if (bar->timeShown && doc == a.shownDocument && std::abs(position - a.shownPosition) <= kTimeSlack && !force) return;
  bar->timeShown = 1;
  a.shownDocument = doc;
  a.shownPosition = position;
  if (a.image == nullptr) DockMakeInfoImage(bar);
  if (a.image == nullptr) return;
  const Rect taille = a.image->portRect;
  // The slider is painted into the same a.image that holds messages, so the next message can fade
  // in from it. Without a document, the area stays white.
  FillRectColorAlpha(a.image, &taille, 255, 255, 255, 100);
  GrafPtr avant = CurrentPort();
  SetPort(a.image);
  SetDocumentTimeSlider(doc);
  if (doc != nullptr) {
    const Rect zone = ZoneTempsTimeSlider(&taille);
    DessineBarreTimeSlider(&taille, &zone);
  }
  SetPort(avant);
  PoseImageInfo(bar, a.image, 0, 100);
  DockDrawHandles(bar);
}
