/*
 * Turns mouse presses, drags and hovering on a Dock bar into icon commands, scrolling, resizing
 * and redraws, and moves the bar from one layout to the next. DockMouseDown only records a press;
 * the periodic DockTrack decides what it becomes and ends by running DockTick for scrolling and
 * animated icons. A new layout is built as a separate record, optionally animated, then swapped
 * into the existing bar, so the bar's address survives but pointers to its groups, sections and
 * cells do not. Icon states, scroll offsets and settings live outside the bar and carry over from
 * one layout to the next.
 */
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "app/palettes/DockIcons.h"
#include "app/palettes/DockLayout.h"
#include "app/palettes/DockPrivate.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteDock.h"
#include "app/palettes/ServicesDock.h"
#include "app/shell/Evenements.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/Shell.h"
#include "engine/editing/Editing.h"
#include "engine/drawing/Ecrans.h"
#include "engine/editing/CurseurTemps.h"
#include "engine/language/Messages.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelComposite.h"
#include "toolkit/render/IxelOffscreenEffects.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/windows/IxelWindows.h"
#include "workspace/Workspace.h"

namespace {

// A press becomes a drag at once beyond 20 units, or beyond 6 units after more than 15 ticks. With
// a path of 12 units, nothing starts at tick 10 but a drag does at tick 16.
constexpr int32_t kDragNow = 20;
constexpr int32_t kDragSlow = 6;
constexpr uint32_t kDragDelay = 15;
constexpr uint32_t kRepeatDelay = 30;
// The limit applies to scroll units per tick, before DockTrack multiplies by 4, so a drag stores a
// velocity of at most 1000 either way.
constexpr int32_t kMaxVelocity = 250;

struct EtatDockVue {
  // While this is null, DockNow reads TickCount; SetDockClock puts another tick source here.
  uint32_t (*ticks)() = nullptr;
  int32_t framesTransition = 0;
};
EtatDockVue gVue;
void ResetDockVue() { gVue = EtatDockVue{}; }
// Initialising this constant is what registers the reset, so it has to stay even though its value
// is not read here.
const bool kDockVueReset = RegisterStateReset(StateLayer::kUpper, ResetDockVue);

// Saturates where a plain cast would wrap: 40000 becomes 32767, not a negative coordinate.
int16_t S16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }
int32_t W(const Rect& r) { return r.right - r.left; }
int32_t H(const Rect& r) { return r.bottom - r.top; }

// Keeps the group's offset within the content: from V - N to 0.
void BorneDefilement(DockGroup* g) {
  if (g->def == nullptr) return;
  // With 600 visible of 1000, bas is -400, so -450 comes back to -400 and +30 to 0. When the
  // content is shorter than the view, bas is positive and the outer min brings the offset to 0.
  const int32_t bas = DockGroupVisibleLength(g) - g->contentLength;
  g->def->scrollOffset = std::min(std::max(g->def->scrollOffset, bas), 0);
}

bool Defile(const DockGroup* g) { return g != nullptr && g->contentLength > DockGroupVisibleLength(g); }

// The selection belongs to the icon definition, not the cell, so the caller passes the state from
// before its change and a cell that looks the same is not drawn again.
void RedessineSelection(DockCell* c, uint16_t avant) {
  if (c->icon->state != avant) DockRedrawCell(c);
}

void Deselectionne(DockCell* c) {
  const uint16_t avant = c->icon->state;
  c->icon->state &= static_cast<uint16_t>(~kDockSelected);
  RedessineSelection(c, avant);
}

// Clears the selection in one section but spares the cell garde, as well as other cells showing
// the same icon: they share its state, and clearing them would clear garde too.
void DeselectionneSection(DockCell* garde, uint32_t sectionId) {
  DockSection* s = DockFindSectionById(garde->section->group->bar, sectionId);
  if (s == nullptr) return;
  for (int16_t k = 0; k < s->cellCount; k++)
    if (&s->cells[k] != garde && s->cells[k].icon != garde->icon) Deselectionne(&s->cells[k]);
}

// Id 0 stands for a missing section or one without a definition; it is also the value that ends
// the id lists of DockDeselectSections.
uint32_t IdSection(const DockSection* s) { return s != nullptr && s->def != nullptr ? s->def->id : 0; }
uint32_t IdGroupe(const DockGroup* g) { return g != nullptr && g->def != nullptr ? g->def->id : 0; }

// The command runs first because it may change what the icon has to show; the refresh then reads
// the resulting state.
void CliquePalette(DockIconDef* icon) {
  ExecuteItemPalette(icon->paletteId, icon->item);
  DockRefreshIconState(icon);
}

// Each edge moves on its own and is rounded: c = 0 gives a, c = 1 gives b, and an edge going from
// 10 to 20 stands at 13 for c = 0.3.
Rect Interpole(const Rect& a, const Rect& b, float c) {
  auto l = [c](int16_t x, int16_t y) { return S16(static_cast<int32_t>(std::lround(x + (y - x) * c))); };
  return Rect{l(a.top, b.top), l(a.left, b.left), l(a.bottom, b.bottom), l(a.right, b.right)};
}

Rect Centre(const Rect& r) {
  const int16_t v = S16((r.top + r.bottom) / 2), h = S16((r.left + r.right) / 2);
  return Rect{v, h, v, h};
}

int32_t Lerp(int32_t a, int32_t b, float c) { return static_cast<int32_t>(std::lround(a + (b - a) * c)); }

// One element of the intermediate bar from its two sides (either may be missing).
template <typename T>
void Paire(const T* a, const T* b, float c, Rect* rect, int32_t* length = nullptr) {
  // An element on both sides slides between its two rectangles. One that disappears, or whose new
  // rectangle is empty, shrinks into its own centre, and one that appears grows out of its centre.
  // At least one of a and b must be non-null.
  if (a != nullptr && b != nullptr && !EmptyRect(&b->rect)) {
    *rect = Interpole(a->rect, b->rect, c);
  } else if (a != nullptr) {
    *rect = Interpole(a->rect, Centre(a->rect), c);
  } else {
    *rect = Interpole(Centre(b->rect), b->rect, c);
  }
  // Sections and groups have a content length and cells do not, so the test is made at compile
  // time. A missing side counts as length 0.
  if constexpr (requires(const T* t) { t->contentLength; }) {
    if (length != nullptr) {
      const int32_t la = a != nullptr ? a->contentLength : 0;
      const int32_t lb = b != nullptr && !EmptyRect(&b->rect) ? b->contentLength : 0;
      *length = Lerp(la, lb, c);
    }
  }
}

// The copy keeps the icon pointer of a, or of b when a is missing, so the intermediate cell draws
// the live icon without owning it.
DockCell InterpoleCellule(const DockCell* a, const DockCell* b, float c) {
  DockCell r = a != nullptr ? *a : *b;
  Paire(a, b, c, &r.rect);
  return r;
}

const DockCell* CelluleParIcone(const DockSection* s, uint32_t id) {
  for (int16_t k = 0; s != nullptr && k < s->cellCount; k++)
    if (s->cells[k].icon != nullptr && s->cells[k].icon->id == id) return &s->cells[k];
  return nullptr;
}

// Merges two versions of a section: cells of a come first, paired with b by icon id, then the
// cells found only in b. The result owns its cell array but not the icons.
DockSection InterpoleSection(const DockSection* a, const DockSection* b, float c) {
  DockSection r = a != nullptr ? *a : *b;
  Paire(a, b, c, &r.rect, &r.contentLength);
  // The colour is not blended: it takes the new value from the first intermediate frame.
  if (b != nullptr && a != nullptr) r.colour = b->colour;
  const int32_t na = a != nullptr ? a->cellCount : 0, nb = b != nullptr ? b->cellCount : 0;
  // The copied record still points at the source's cells, so it gets an array of its own;
  // otherwise disposing of the intermediate bar would free the live layout. Room for both sides
  // covers the case where no cell matches, and the extra one keeps the size above zero.
  r.cells = reinterpret_cast<DockCell*>(IxelNewPtrClear((na + nb + 1) * int32_t(sizeof(DockCell)), FourCC("dgib")));
  r.cellCount = 0;
  // Without memory the section stays valid with no cells, and the frame is drawn without them.
  if (r.cells == nullptr) return r;
  for (int32_t k = 0; k < na; k++) {
    const DockCell* autre = CelluleParIcone(b, a->cells[k].icon->id);
    r.cells[r.cellCount++] = InterpoleCellule(&a->cells[k], autre, c);
  }
  for (int32_t k = 0; k < nb; k++)
    if (CelluleParIcone(a, b->cells[k].icon->id) == nullptr) r.cells[r.cellCount++] = InterpoleCellule(nullptr, &b->cells[k], c);
  return r;
}

const DockSection* SectionParId(const DockGroup* g, uint32_t id) {
  for (int16_t k = 0; g != nullptr && k < g->sectionCount; k++)
    if (IdSection(&g->sections[k]) == id) return &g->sections[k];
  return nullptr;
}

// Same merge as InterpoleSection, one level up, with sections paired by definition id. The back
// pointers in the result are stale until DockRelinkBar runs on the finished bar.
DockGroup InterpoleGroupe(const DockGroup* a, const DockGroup* b, float c) {
  DockGroup r = a != nullptr ? *a : *b;
  Paire(a, b, c, &r.rect, &r.contentLength);
  const int32_t na = a != nullptr ? a->sectionCount : 0, nb = b != nullptr ? b->sectionCount : 0;
  r.sections =
      reinterpret_cast<DockSection*>(IxelNewPtrClear((na + nb + 1) * int32_t(sizeof(DockSection)), FourCC("dgib")));
  r.sectionCount = 0;
  if (r.sections == nullptr) return r;
  for (int32_t k = 0; k < na; k++)
    r.sections[r.sectionCount++] = InterpoleSection(&a->sections[k], SectionParId(b, IdSection(&a->sections[k])), c);
  for (int32_t k = 0; k < nb; k++)
    if (SectionParId(a, IdSection(&b->sections[k])) == nullptr)
      r.sections[r.sectionCount++] = InterpoleSection(nullptr, &b->sections[k], c);
  return r;
}

const DockGroup* GroupeParId(const DockBar* bar, uint32_t id) {
  for (int16_t k = 0; k < bar->groupCount; k++)
    if (IdGroupe(&bar->groups[k]) == id) return &bar->groups[k];
  return nullptr;
}

// Ease in and out over 0 to 1, with the second half mirroring the first. The factor 2^(k-1) makes
// both halves meet at 0.5; for k = 1.7, t = 0.25 gives about 0.15 and t = 0.75 about 0.85.
double Pente(double t, double k) {
  return t < 0.5 ? std::pow(2.0, k - 1) * std::pow(t, k) : 1 - std::pow(2.0, k - 1) * std::pow(1 - t, k);
}

// Moves the bar's layout to the new record's, frees what it held before and the record.
void Installe(DockBar* bar, DockBar* nouveau) {
  // The whole record is exchanged, not just the layout, so press or drag state that must survive
  // has to be copied into nouveau beforehand, as DockSetGeometry does. Cell, section and group
  // pointers taken from bar before the call are dead afterwards.
  DockBar ancien = *bar;
  *bar = *nouveau;
  // The groups still name nouveau as their bar, and nouveau is about to be freed.
  DockRelinkBar(bar);
  *nouveau = ancien;
  DisposeDockBar(nouveau);
}

// The old cell is left before the new one is entered, so the message clearing done on leaving
// cannot wipe the new cell's message. A null cell just ends the hover.
void CommenceSurvol(DockBar* bar, DockCell* c) {
  if (bar->hoveredCell == c) return;
  if (bar->hoveredCell != nullptr) DockHoverCell(bar->hoveredCell, false);
  bar->hoveredCell = c;
  if (c != nullptr) DockHoverCell(c, true);
}

}  // namespace

// ---- Shared with the layout and the preview ---------------------------------------------

uint32_t DockNow() { return gVue.ticks != nullptr ? gVue.ticks() : TickCount(); }

void SetDockClock(uint32_t (*ticks)()) { gVue.ticks = ticks; }

int32_t DockTransitionFramesDrawn() { return gVue.framesTransition; }

void DockCountTransitionFrame() { gVue.framesTransition++; }

// Makes the Dock window's port current for the guard's lifetime. Without a window the current port
// stays, and ok_ tells whether there is a port to draw in at all.
DockPortGuard::DockPortGuard(DockBar* bar) {
  GetPort(&saved_);
  WindowPtr w = bar != nullptr && bar->resources != nullptr ? bar->resources->window : nullptr;
  if (w != nullptr) SetPort(&w->port);
  ok_ = CurrentPort() != nullptr;
}

DockPortGuard::~DockPortGuard() {
  if (saved_ != nullptr) SetPort(saved_);
}

// GetMouse answers in the coordinates of the current port, hence the guard; the point is then
// turned into the bar's own layout coordinates, which do not depend on the screen side.
Point DockMouseCanon(DockBar* bar) {
  DockPortGuard port(bar);
  Point p{0, 0};
  GetMouse(&p);
  return DockWindowToCanonPoint(bar, p);
}

DocumentPartition* DockFrontDocument() { return DocumentDevant(); }

// Polling the event queue lets the window system show what has been drawn between two transition
// frames.
void DockFlush(DockBar*) { PollPendingEvent(); }

DockBar* DockAllocBar() { return reinterpret_cast<DockBar*>(IxelNewPtrClear(sizeof(DockBar), FourCC("dgib"))); }

// Cell arrays go first because their pointers are stored in the section array. The icons and the
// group record itself are left alone, and the cleared fields make a second call harmless.
void DockFreeGroup(DockGroup* g) {
  for (int16_t s = 0; s < g->sectionCount; s++) IxelDisposePtr(reinterpret_cast<Ptr>(g->sections[s].cells));
  IxelDisposePtr(reinterpret_cast<Ptr>(g->sections));
  g->sections = nullptr;
  g->sectionCount = 0;
}

// Rebuilds the upward links (cell to section, section to group, group to bar) after records were
// copied or moved. Redrawing and hovering climb these links, so this must run before a copied bar
// is used.
void DockRelinkBar(DockBar* bar) {
  for (int16_t i = 0; i < bar->groupCount; i++) {
    DockGroup& g = bar->groups[i];
    g.bar = bar;
    for (int16_t s = 0; s < g.sectionCount; s++) {
      g.sections[s].group = &g;
      for (int16_t k = 0; k < g.sections[s].cellCount; k++) g.sections[s].cells[k].section = &g.sections[s];
    }
  }
  // A scroll group outside this bar's array belongs to another layout, and keeping it would let a
  // drag write into freed memory.
  if (bar->scrollGroup != nullptr && (bar->scrollGroup < bar->groups || bar->scrollGroup >= bar->groups + bar->groupCount))
    bar->scrollGroup = nullptr;
}

// ---- Hit testing ------------------------------------------------------------------------

DockGroup* DockGroupAt(DockBar* bar, int16_t h, int16_t v, int32_t* scroll) {
  if (bar == nullptr) return nullptr;
  const Point p{v, h};
  for (int16_t i = 0; i < bar->groupCount; i++) {
    DockGroup* g = &bar->groups[i];
    if (!PtInRect(p, &g->rect)) continue;
    // Written only on a hit; on a miss the caller's variable keeps its value.
    if (scroll != nullptr) *scroll = DockGroupScroll(g, nullptr, nullptr);
    return g;
  }
  return nullptr;
}

// Takes a point in bar coordinates and goes down through nested ones: sections are placed relative
// to their group's scrolled content, cells relative to their section. Gaps between cells give
// null.
DockCell* DockCellAt(DockBar* bar, int16_t h, int16_t v) {
  DockGroup* g = DockGroupAt(bar, h, v, nullptr);
  if (g == nullptr) return nullptr;
  // Removing the scroll brings the point into the content. For a group at left 100 scrolled by -40
  // pixels, h = 130 becomes 70, and in a section starting at 50 the cells are tested with 20.
  const Point p{S16(v - g->rect.top), S16(h - g->rect.left - DockGroupScrollPixels(g))};
  for (int16_t s = 0; s < g->sectionCount; s++) {
    DockSection& sec = g->sections[s];
    if (!PtInRect(p, &sec.rect)) continue;
    const Point q{S16(p.v - sec.rect.top), S16(p.h - sec.rect.left)};
    for (int16_t k = 0; k < sec.cellCount; k++)
      if (PtInRect(q, &sec.cells[k].rect)) return &sec.cells[k];
  }
  return nullptr;
}

bool DockPointInInfoArea(const DockBar* bar, Point p) { return bar != nullptr && PtInRect(p, &bar->info.rect); }

// ---- Mouse ------------------------------------------------------------------------------

void DockMouseDown(DockBar* bar, const EventRecord* event) {
  if (bar == nullptr || event == nullptr || !bar->active) return;
  if (bar->resources != nullptr && bar->resources->busy) return;
  bar->mouseDown = 1;
  // Must come before mouseDownTime is overwritten, since it measures the gap from the previous
  // press. Only time counts here, not the distance between the two presses.
  bar->doubleClick = static_cast<int32_t>(event->when - bar->mouseDownTime) < GetDoubleClickTime() ? 1 : 0;
  bar->mouseDownTime = event->when;
  bar->sampleTime = event->when;
  // Kept as the event gave it, in global coordinates; only the copy below is converted to the
  // window.
  bar->mouseDownLocal = event->where;
  Point local = event->where;
  {
    DockPortGuard port(bar);
    if (bar->resources != nullptr && bar->resources->window != nullptr) GlobalToLocal(&local);
  }
  bar->mouseDownCanon = DockWindowToCanonPoint(bar, local);
  // Shift is bit 9 of the Mac event modifiers and the right Shift key bit 13. It is read at the
  // press, so changing the key during a drag does not switch between resizing and saturation.
  bar->shiftAtMouseDown = (event->modifiers & (0x200 | 0x2000)) != 0 ? 1 : 0;
}

// One pass of mouse handling, meant to be called repeatedly. While a press is held it looks for a
// drag, a resize or a repeating click; on release it performs the click; with no press it updates
// the handles' opacity and the hovered cell.
void DockTrack(DockBar* bar) {
  if (bar == nullptr || !bar->active) return;
  DockResources* res = bar->resources;
  if (res != nullptr && res->busy) return;
  // Keeps out nested passes and new presses while a click's command or a transition polls events.
  // The flag is cleared only at the end, so a return added in between would leave the Dock deaf.
  if (res != nullptr) res->busy = 1;
  const uint32_t now = DockNow();
  const Point p = DockMouseCanon(bar);
  const int32_t t = bar->thickness, l = bar->length;
  if (bar->mouseDown) {
    if (bar->hoveredCell != nullptr) {
      DockHoverCell(bar->hoveredCell, false);
      bar->hoveredCell = nullptr;
    }
    const Point d0 = bar->mouseDownCanon;
    if (QueryMouseButtons() & 3) {
      if (!bar->dragging) {
        DockGroup* presse = DockGroupAt(bar, d0.h, d0.v, nullptr);
        // Until a drag starts, pressing a group stops its coasting and restarts the velocity
        // sample, so that the time spent holding still does not count in the throw.
        if (presse != nullptr) {
          presse->velocity = 0;
          bar->sampleScroll = 0;
          bar->sampleTime = now;
        }
        const int32_t d = std::abs(p.v - d0.v) + std::abs(p.h - d0.h);
        const uint32_t ecoule = now - bar->mouseDownTime;
        if (d > kDragNow || (d > kDragSlow && ecoule > kDragDelay)) {
          // The resize corner is tested before the group below it, so a drag from there resizes
          // even over scrollable content.
          if (PtInRect(d0, &bar->resizeRect)) {
            // Keeps the distance between the edge and the pointer: with thickness 90 and a press
            // at v = 85 the base is 5, and the pointer at v = 100 asks for 105 rather than jumping
            // to 100.
            bar->resizeBase = S16(t - d0.v);
            bar->dragging = 1;
            bar->resizing = 1;
          } else if (Defile(presse)) {
            bar->scrollGroup = presse;
            bar->dragging = 1;
            presse->velocity = 0;
            bar->sampleScroll = 0;
            bar->sampleTime = now;
          }
        }
        // Past the delay, each pass clicks a repeating icon again, at the rate at which DockTrack
        // is called.
        if (!bar->dragging && ecoule > kRepeatDelay) {
          DockCell* c = DockCellAt(bar, d0.h, d0.v);
          if (c != nullptr && (c->icon->behaviour & kDockRepeats)) {
            // DockClickIcon treats a selected icon as one to switch off, so the selection is
            // cleared to make each repeat a fresh click.
            c->icon->state &= static_cast<uint16_t>(~kDockSelected);
            DockClickIcon(c);
            // The command may have rebuilt the layout and freed c, so the cell is looked up again
            // from the press point.
            if (DockCell* ici = DockCellAt(bar, d0.h, d0.v)) ici->icon->state &= static_cast<uint16_t>(~kDockSelected);
          }
        }
      }
      if (bar->resizing) {
        if (bar->shiftAtMouseDown) {
          // With Shift, the handle sets the saturation instead of the thickness: 0 at mid-height,
          // 1 at the edge. For thickness 100 and base 5, a pointer at v = 70 gives (75 - 50) / 50
          // = 0.5.
          const int32_t moitie = t / 2;
          float s = moitie > 0 ? static_cast<float>((p.v + bar->resizeBase - t * 0.5) / moitie) : 0.0f;
          s = std::clamp(s, 0.0f, 1.0f);
          if (s != GetDockSettings()->saturation) {
            GetDockSettings()->saturation = s;
            DockRedraw(bar);
          }
        } else {
          DockResizeTo(bar, p);
        }
      } else if (bar->dragging && bar->scrollGroup != nullptr) {
        DockGroup* g = bar->scrollGroup;
        const int32_t h = H(g->rect);
        // Offsets are in thousandths of the group's height, so they hold at every thickness: 5
        // units in a group 50 high make 100. lastMouse is still the point of the previous pass
        // here.
        const int32_t delta = h > 0 ? (p.h - bar->lastMouse.h) * 1000 / h : 0;
        if (g->def != nullptr) g->def->scrollOffset += delta;
        BorneDefilement(g);
        DockDrawGroup(g);
        bar->sampleScroll += delta;
        const uint32_t ecoule = now - bar->sampleTime;
        // Velocity is averaged over more than 4 ticks to smooth out single jerks: 600 scrolled in
        // 6 ticks is 100 per tick, stored as 400.
        if (ecoule > 4) {
          const int32_t v = std::clamp<int32_t>(bar->sampleScroll / static_cast<int32_t>(ecoule), -kMaxVelocity, kMaxVelocity);
          g->velocity = v * 4;
          bar->sampleScroll = 0;
          bar->sampleTime = now;
        }
      }
    } else {
      // The click happens on release but is aimed at the press point d0. The settings and resize
      // corners come first because they lie over the cells.
      bar->mouseDown = 0;
      if (!bar->dragging) {
        DockCell* c = DockCellAt(bar, d0.h, d0.v);
        if (PtInRect(d0, &bar->settingsRect)) {
          OuvrePreferencesPage("Dock");
        } else if (PtInRect(d0, &bar->resizeRect)) {
          bar->resizing = 1;
        } else if (DockPointInInfoArea(bar, d0) && !bar->resizing) {
          SetDocumentTimeSlider(DockFrontDocument());
          const Rect zone = ZoneTempsTimeSlider(&bar->info.rect);
          // The press chose the info area, but the time slider follows the release point p.
          ChercheTimeSlider(&zone, p);
        } else if (c != nullptr) {
          if ((c->icon->behaviour & kDockDoubleClickActs) && bar->doubleClick) DPDoubleClickIcon(c);
          else if (c->icon->behaviour & kDockClickActs) DockClickIcon(c);
          // The command may have changed which icons are shown, so the layout is built afresh and
          // the bar moves to it; c must not be used after this. The transition takes over nouveau.
          DockBar* nouveau = BuildDockBar(bar->length, bar->thickness, bar->position, bar->resources);
          if (nouveau != nullptr) DockAnimateTransition(bar, nouveau);
        }
      }
      bar->dragging = 0;
    }
  } else {
    // The corners follow the size of the bar. For t = 120 and l = 1000 the resize corner covers
    // 989 to 999 across and 99 to 119 down, the settings corner 979 to 999 across and 1 to 21
    // down.
    bar->resizeRect = Rect{S16(t * 5 / 6 - 1), S16(l - t / 12 - 1), S16(t - 1), S16(l - 1)};
    bar->settingsRect = Rect{1, S16(l - t / 6 - 1), S16(t / 6 + 1), S16(l - 1)};
    const int32_t w = static_cast<int32_t>(now - bar->lastMoveTime);
    double fondu = 0;
    // The handles appear when the mouse rests: from 120 ticks they fade in over 60, so 150 ticks
    // give 50. Once it moves they fade out over 18 ticks from the last resting pass, so 9 ticks
    // later the value is 50.
    if (w > 120) {
      bar->restTime = now;
      fondu = w > 179 ? 100 : (w * 100 - 12000) / 60;
    } else {
      const int32_t a = static_cast<int32_t>(now - bar->restTime);
      fondu = a < 18 ? std::max(0, 100 - a * 100 / 18) : 0;
    }
    const double ch = (bar->resizeRect.left + bar->resizeRect.right) / 2.0;
    const double cv = (bar->resizeRect.top + bar->resizeRect.bottom) / 2.0;
    const double dist = std::hypot(p.h - ch, p.v - cv);
    // Nearness shows them too: full within a third of the thickness, gone one thickness further.
    // For t = 90, a distance of 75 gives r = 0.5 and opacity 50; the stronger of the two effects
    // wins.
    const double r = t > 0 ? std::min(std::max(dist - t / 3, 0.0) / t, 1.0) : 1.0;
    const int16_t opacite = S16(static_cast<int32_t>(std::max((1 - r) * 100, fondu)));
    if (opacite != bar->handlesOpacity) {
      bar->handlesOpacity = opacite;
      Rect u;
      UnionRect(&bar->resizeRect, &bar->settingsRect, &u);
      DockRedrawRect(bar, &u);
    }
    CommenceSurvol(bar, DockCellAt(bar, p.h, p.v));
  }
  // The comparison needs the previous point, and so did the scrolling above, which is why
  // lastMouse changes only now.
  if (p.h != bar->lastMouse.h || p.v != bar->lastMouse.v) bar->lastMoveTime = now;
  bar->lastMouse = p;
  DockTick(bar);
  if (res != nullptr) res->busy = 0;
}

// Marks the icon as hovered or not and shows or clears its help text. The mark is in the shared
// icon state, and the cell is drawn again only if it changed.
void DockHoverCell(DockCell* cell, bool enter) {
  if (cell == nullptr || cell->icon == nullptr) return;
  DockBar* bar = cell->section->group->bar;
  DockIconDef* icon = cell->icon;
  const uint16_t avant = icon->state;
  const bool travers = bar->position == kDockLeft || bar->position == kDockRight;
  if (enter) {
    char aide[512] = "";
    // This item has one message per variant, 670 to 672 for variants 0 to 2. Another variant or an
    // empty message falls back to the ordinary palette help.
    if (icon->paletteId == 6000 && icon->item == 2) {
      const char* m = icon->variant >= 0 && icon->variant <= 2 ? GetChaineMessage(S16(670 + icon->variant)) : nullptr;
      if (m != nullptr && *m != 0) {
        // The buffer starts zeroed and its last byte is never written, so a longer message is cut
        // but still terminated.
        std::strncpy(aide, m, sizeof aide - 1);
        if (travers) AfficheAideBrute(aide);
      } else {
        AideItemPalette(icon->paletteId, icon->item, aide, sizeof aide);
      }
    } else if (icon->paletteId != 0) {
      AideItemPalette(icon->paletteId, icon->item, aide, sizeof aide);
    }
    // A bar on the left or right side shows no help in its info area; any older message there is
    // removed instead.
    if (travers) DockClearInfoMessage(bar);
    else DockSetInfoMessage(bar, aide[0] != 0 ? aide : nullptr);
    icon->state |= kDockHovered;
  } else {
    icon->state &= static_cast<uint16_t>(~kDockHovered);
    DockClearInfoMessage(bar);
  }
  if (icon->state != avant) DockRedrawCell(cell);
}

// Performs a click: updates the selection, deselects the icons that exclude this one, and runs the
// palette command when there is one. An icon already selected is switched off and its command run,
// without touching its neighbours.
void DockClickIcon(DockCell* cell) {
  if (cell == nullptr || cell->icon == nullptr) return;
  DockIconDef* icon = cell->icon;
  DockSection* s = cell->section;
  if (icon->state & kDockSelected) {
    icon->state &= static_cast<uint16_t>(~kDockSelected);
    DockRedrawCell(cell);
    if (icon->paletteId != 0) CliquePalette(icon);
    return;
  }
  bool clique = icon->paletteId != 0;
  if (icon->stateVariable != nullptr) {
    // If another variant is selected in the section, the click only writes the state variable and
    // moves the selection, without running the command. This has to be checked before the
    // deselection below erases the evidence.
    for (int16_t k = 0; k < s->cellCount; k++) {
      const DockIconDef* autre = s->cells[k].icon;
      if (autre != icon && autre->stateVariable != nullptr && autre->variant != icon->variant &&
          (autre->state & kDockSelected))
        clique = false;
    }
    *icon->stateVariable = icon->variant;
  }
  bool redessine = true;
  if (icon->behaviour & kDockShowsSelection) {
    const uint32_t id = IdSection(s);
    // bascule says whether the click itself flips the selection. Where it is false, the icon's
    // look comes from the refresh after its command, in CliquePalette.
    bool bascule = true;
    switch (id) {
      case kDockSectionTools: DockDeselectSections(cell, kDockSectionTools, 0u); break;
      case kDockSectionTransport:
        DockDeselectSections(cell, kDockSectionTransport, 0u);
        redessine = false;
        break;
      case kDockSectionPlayModes:
      case kDockSectionPlayAids:
      case kDockSectionRecord: bascule = false; break;
      case kDockSectionDurations:
      case kDockSectionNoteMarks:
      case kDockSectionRests:
        // Rests, durations and note marks act as one set: choosing in one section clears the other
        // two as well.
        DockDeselectSections(cell, kDockSectionRests, kDockSectionDurations, kDockSectionNoteMarks, 0u);
        redessine = false;
        break;
      case kDockSectionAccidentals:
        // Brackets combine with an accidental, so they neither clear the five accidentals nor are
        // cleared by them.
        if (icon->id == kDockIconBrackets) bascule = false;
        else DockDeselectIcons(cell, kDockIconSharp, kDockIconFlat, kDockIconNatural, kDockIconDoubleSharp,
                               kDockIconDoubleFlat, 0u);
        break;
      default:
        // A section without definition has id 0, which ends the list at once, so nothing is
        // deselected.
        DockDeselectSections(cell, id, 0u);
        redessine = false;
        break;
    }
    if (bascule) {
      // Selected icons returned at the top and the deselection spares this cell, so the flip turns
      // the selection on.
      icon->state ^= kDockSelected;
      DockRedrawCell(cell);
    }
  }
  if (clique) {
    CliquePalette(icon);
    if (redessine) DockRedrawCell(cell);
  }
}

void DPDoubleClickIcon(DockCell* cell) {
  if (cell == nullptr || cell->icon == nullptr) return;
  switch (cell->icon->id) {
    case kDockIconNoteSize: {
      Rect r = cell->rect;
      const int16_t milieu = S16((r.left + r.right) / 2);
      const Rect champ{S16(r.top + 8), S16(milieu - 15), S16(r.top + 22), S16(milieu + 15)};
      const int32_t taille = SaisitNombreDansRect(&champ, GetTailleNotes(), 20, 200);
      // Clamped again after the entry, so the stored size stays within 20 to 200 whatever number
      // comes back.
      SetTailleNotes(S16(std::clamp<int32_t>(taille, 20, 200)));
      DockRedrawAll();
      break;
    }
    case kDockIconMetronome:
      if (DocumentPartition* doc = DocumentDevant()) OuvreReglagesMetronome(doc);
      DockRefreshIconState(cell->icon);
      break;
    case kDockIconTuplet: OuvreReglagesNolet(); break;
    // An icon given kDockDoubleClickActs needs its own case above, or its double click ends here.
    default: Collapse("DPDoubleClickIcon"); break;
  }
}

// The ids must be passed as uint32_t and end with 0u; without the final zero, the loop reads past
// the arguments. The given cell keeps its selection.
void DockDeselectSections(DockCell* cell, ...) {
  if (cell == nullptr) return;
  va_list args;
  va_start(args, cell);
  for (uint32_t id = va_arg(args, uint32_t); id != 0; id = va_arg(args, uint32_t)) DeselectionneSection(cell, id);
  va_end(args);
}

void DockDeselectIcons(DockCell* cell, ...) {
  if (cell == nullptr) return;
  DockBar* bar = cell->section->group->bar;
  va_list args;
  va_start(args, cell);
  for (uint32_t id = va_arg(args, uint32_t); id != 0; id = va_arg(args, uint32_t)) {
    // Searches the whole bar, not just the cell's section; ids not shown at the moment are
    // skipped.
    DockCell* c = DockFindCellById(bar, id);
    if (c != nullptr && c != cell) Deselectionne(c);
  }
  va_end(args);
}

// ---- Animation ----------------------------------------------------------------------------

int32_t DockDecayVelocity(int32_t v) {
  // Loses 8 percent and then 10 more per step, so 100 becomes 82. The constant part makes the
  // motion end: 10 gives 9 - 10, which is held at 0 instead of turning back.
  if (v > 0) return std::max(v * 92 / 100 - 10, 0);
  if (v < 0) return std::min(v * 92 / 100 + 10, 0);
  return 0;
}

// Gives how far the change to the next frame has gone, 0 to 1, and the running frame number. The
// progress stays 0 for most of a period and rises only in its final part.
float DockAnimProgress(const DockAnimDef* d, uint32_t now, uint32_t* frame) {
  const double vitesse = std::max(static_cast<double>(GetDockSettings()->animSpeed), 0.01);
  const double periode = d->period / vitesse;
  if (periode <= 0) {
    if (frame != nullptr) *frame = 0;
    return 0;
  }
  // Phase and period are in milliseconds and the clock in ticks, 0.06 per millisecond. With period
  // 2000, speed 1 and no phase, tick 345 gives 345 / 120 = 2.875: frame 2, seven eighths through.
  const double b = (d->phase * 60.0 / 1000 + now) / (0.06 * periode);
  const double u = std::floor(b);
  if (frame != nullptr) *frame = static_cast<uint32_t>(u);
  // The speed cancels out, so the transition keeps its share of the period. A transition of 500 in
  // 2000 gives m = 0.75, and 0.875 is then halfway through it, for a progress of 0.5.
  const double m = 1 - d->transition / (periode * vitesse);
  if (b - u <= m || m >= 1) return 0;
  const double t = (b - u - m) / (1 - m);
  return static_cast<float>(Pente(t, 1.7));
}

// Advances whatever moves by itself: the info area, coasting groups and animated icons. Scrolling
// goes one step per call, while the icons follow the clock.
void DockTick(DockBar* bar) {
  if (bar == nullptr) return;
  SetDocumentTimeSlider(DockFrontDocument());
  DockUpdateInfoArea(bar, false);
  for (int16_t i = 0; i < bar->groupCount; i++) {
    DockGroup* g = &bar->groups[i];
    if (g->velocity == 0) continue;
    if (g->def != nullptr) g->def->scrollOffset += g->velocity;
    // A group that reaches its end stays there while its velocity dies away over the next steps.
    BorneDefilement(g);
    g->velocity = DockDecayVelocity(g->velocity);
    DockDrawGroup(g);
  }
  if (bar->resources == nullptr) return;
  const uint32_t now = DockNow();
  // Animations are computed at most once per 4 ticks, however often this is called; lastUpdate
  // remembers the slot already handled.
  const uint32_t q = now / 4;
  for (int16_t i = 0; i < bar->groupCount; i++)
    for (int16_t s = 0; s < bar->groups[i].sectionCount; s++) {
      DockSection& sec = bar->groups[i].sections[s];
      for (int16_t k = 0; k < sec.cellCount; k++) {
        DockIconDef* icon = sec.cells[k].icon;
        if (!(icon->flags & kDockIconAnimated)) continue;
        DockAnimDef* d = DockFindAnimDef(bar->resources->animDefs, icon->id);
        if (d == nullptr || d->lastUpdate == q) continue;
        uint32_t frame = 0;
        const float progress = DockAnimProgress(d, now, &frame);
        d->lastUpdate = q;
        // Between transitions both values stay the same, so a resting animation costs no drawing.
        if (progress != d->progress || frame != d->frameCounter) {
          d->progress = progress;
          d->frameCounter = frame;
          DockRedrawCell(&sec.cells[k]);
        }
      }
    }
}

// Composes the current and next frames with the icon on top, in a new image the caller must
// dispose of. Null means there are no frames or no canvas could be made.
PortRecord* DockDrawAnimatedIcon(DockBar*, PortRecord* icon, DockAnimDef* d, uint32_t frame, int32_t width,
                                 int32_t height) {
  if (d == nullptr || d->frames == nullptr || d->frames->cellCount <= 0) return nullptr;
  const Rect taille{0, 0, S16(height), S16(width)};
  PortRecord* fond = NewAlphaOffscreen(&taille);
  if (fond == nullptr) return nullptr;
  FillRectColorAlpha(fond, &taille, 0, 0, 0, 0);
  // The frame number keeps growing, so the remainder wraps it: with 3 frames, number 5 shows frame
  // 2 followed by frame 0.
  const uint32_t n = static_cast<uint32_t>(d->frames->cellCount);
  DockCell* a = &d->frames->cells[frame % n];
  DockCell* b = &d->frames->cells[(frame + 1) % n];
  const float p = d->progress;
  const float opacite = GetDockSettings()->animOpacity * 100;
  const int32_t kind = GetDockSettings()->animKind;
  // Kind 1 squeezes the current frame downwards while the next one grows from the top: at height
  // 80 and progress 0.25, the next takes the upper 20 and the current the lower 60. Kind 2
  // crossfades; other kinds show the current frame alone.
  if (kind == 1) {
    const int32_t y = static_cast<int32_t>(p * height);
    const Rect bas{S16(y), 0, S16(height), S16(width)}, haut{0, 0, S16(y), S16(width)};
    FillRectColorAlpha(fond, &bas, 0, 0, 0, S16(static_cast<int32_t>(p * 60)));
    FillRectColorAlpha(fond, &haut, 255, 255, 255, S16(static_cast<int32_t>((1 - p) * 100)));
    // At either end of the movement one part has no height, and it is skipped rather than
    // rendered.
    if (PortRecord* fa = height - y > 0 ? DockRenderFrame(a, width, height - y, 0, 0, 0, 0) : nullptr) {
      ScaleAlphaChannel(fa, opacite);
      CompositeOffscreen(fa, fond, 0, S16(y), kCompositeOver);
      DisposePort(fa);
    }
    if (PortRecord* fb = y > 0 ? DockRenderFrame(b, width, y, 0, 0, 0, 0) : nullptr) {
      ScaleAlphaChannel(fb, opacite);
      CompositeOffscreen(fb, fond, 0, 0, kCompositeOver);
      DisposePort(fb);
    }
  } else {
    if (PortRecord* fa = DockRenderFrame(a, width, height, 0, 0, 0, 0)) {
      ScaleAlphaChannel(fa, kind == 2 ? (1 - p) * opacite : opacite);
      CompositeOffscreen(fa, fond, 0, 0, kCompositeOver);
      DisposePort(fa);
    }
    if (kind == 2) {
      if (PortRecord* fb = DockRenderFrame(b, width, height, 0, 0, 0, 0)) {
        ScaleAlphaChannel(fb, p * opacite);
        CompositeOffscreen(fb, fond, 0, 0, kCompositeOver);
        DisposePort(fb);
      }
    }
  }
  if (icon != nullptr) CompositeOffscreen(icon, fond, 0, 0, kCompositeOver);
  return fond;
}

// ---- Transitions --------------------------------------------------------------------------

int16_t DockCompareBars(const DockBar* a, const DockBar* b) {
  if (a == nullptr || b == nullptr || a->groupCount != b->groupCount) return 0;
  bool pareil = true;
  for (int16_t i = 0; i < a->groupCount; i++) {
    const DockGroup& ga = a->groups[i];
    const DockGroup& gb = b->groups[i];
    if (std::memcmp(&ga.rect, &gb.rect, sizeof(Rect)) != 0 || IdGroupe(&ga) != IdGroupe(&gb)) return 0;
    if (ga.sectionCount != gb.sectionCount) {
      // The remaining groups are still examined, because a moved group further on must lower the
      // answer to 0.
      pareil = false;
      continue;
    }
    for (int16_t s = 0; s < ga.sectionCount && pareil; s++) {
      const DockSection& sa = ga.sections[s];
      const DockSection& sb = gb.sections[s];
      if (IdSection(&sa) != IdSection(&sb) || sa.cellCount != sb.cellCount) {
        pareil = false;
        break;
      }
      for (int16_t k = 0; k < sa.cellCount; k++)
        if (sa.cells[k].icon->id != sb.cells[k].icon->id ||
            ((sa.cells[k].icon->state ^ sb.cells[k].icon->state) & kDockAvailable) != 0)
          pareil = false;
    }
  }
  return pareil ? 2 : 1;
}

// Builds the layout at fraction c between two bars as a bar of its own, with groups paired by id.
// Without memory for the groups it is returned with none.
DockBar* DockInterpolateBar(const DockBar* from, const DockBar* to, float c) {
  DockBar* bar = DockAllocBar();
  if (bar == nullptr) return nullptr;
  bar->resources = from->resources;
  bar->position = from->position;
  bar->active = from->active;
  bar->handlesOpacity = from->handlesOpacity;
  bar->resizeRect = from->resizeRect;
  bar->settingsRect = from->settingsRect;
  // This copies the info area with its image pointers, so both bars hold the same images until the
  // caller hands them back and clears one side.
  bar->info = from->info;
  bar->length = Lerp(from->length, to->length, c);
  bar->thickness = Lerp(from->thickness, to->thickness, c);
  const int32_t n = from->groupCount + to->groupCount;
  bar->groups = reinterpret_cast<DockGroup*>(IxelNewPtrClear((n + 1) * int32_t(sizeof(DockGroup)), FourCC("dgib")));
  if (bar->groups == nullptr) return bar;
  for (int16_t i = 0; i < from->groupCount; i++)
    bar->groups[bar->groupCount++] =
        InterpoleGroupe(&from->groups[i], GroupeParId(to, IdGroupe(&from->groups[i])), c);
  for (int16_t i = 0; i < to->groupCount; i++)
    if (GroupeParId(from, IdGroupe(&to->groups[i])) == nullptr)
      bar->groups[bar->groupCount++] = InterpoleGroupe(nullptr, &to->groups[i], c);
  // Groups and sections were built as local values and copied into place, so their links are only
  // set right here.
  DockRelinkBar(bar);
  return bar;
}

// Moves bar to nouveau and uses nouveau up: it is emptied into bar and freed. Callers must not
// touch it, or old cell pointers, afterwards.
void DockAnimateTransition(DockBar* bar, DockBar* nouveau) {
  if (bar == nullptr || nouveau == nullptr) return;
  // Progress per tick: 30 ticks when groups appear, vanish or move, 7 when only their contents
  // change. Identical layouts are installed at once, without a redraw.
  double pas = 1.0 / 30;
  if (bar->groupCount == nouveau->groupCount) {
    const int16_t cmp = DockCompareBars(bar, nouveau);
    if (cmp == 2) {
      Installe(bar, nouveau);
      return;
    }
    if (cmp == 1) pas = 1.0 / 7;
  }
  const uint32_t debut = DockNow();
  uint32_t image = 0;
  for (;;) {
    // at least one tick a frame, so that a stopped clock still ends the loop
    const uint32_t ecoule = std::max(DockNow() - debut, image + 1);
    const double t = ecoule * pas;
    if (t >= 1) break;
    // The same curve as Pente with exponent 1.9, cut down to tenths: t = 0.25 gives about 0.134
    // and so 0.1. Intermediate layouts thus come in at most ten steps, 0 to 0.9.
    const double c = t < 0.5 ? std::floor(std::pow(2.0, 0.9) * std::pow(t, 1.9) * 10) / 10
                             : std::floor((1 - std::pow(2.0, 0.9) * std::pow(1 - t, 1.9)) * 10) / 10;
    DockBar* inter = DockInterpolateBar(bar, nouveau, static_cast<float>(c));
    if (inter != nullptr) {
      inter->transitionFrame = 1;
      DockRedraw(inter);
      DockFlush(inter);
      DockCountTransitionFrame();
      // the frame drew the bar's own info area: its images go back to the bar
      bar->info = inter->info;
      // Cleared so that disposing of the frame does not free the images the bar has just taken
      // back.
      inter->info = DockInfoArea{};
      DisposeDockBar(inter);
    }
    // Advances even when no frame could be built, so running out of memory cannot keep the loop
    // going.
    image = ecoule;
  }
  Installe(bar, nouveau);
  DockRedraw(bar);
}

// ---- Placement ----------------------------------------------------------------------------

void SetDockGeometryProc(DockBar* bar, DockGeometryProc proc) {
  // Stored in the shared resources rather than the bar, so it stays in force when a new layout
  // replaces the bar's record.
  if (bar != nullptr && bar->resources != nullptr) bar->resources->geometryProc = proc;
}

void DockNotifyGeometry(DockBar* bar, const DockGeometry* before, const DockGeometry* after) {
  if (bar == nullptr || bar->resources == nullptr || bar->resources->geometryProc == nullptr) return;
  bar->resources->geometryProc(bar->resources->window, before, after);
}

// Moves or resizes the Dock: window, reserved screen margins, layout, then notification. Nothing
// happens, and nobody is notified, when all three values are unchanged.
void DockSetGeometry(DockBar* bar, int32_t position, int32_t length, int32_t thickness) {
  if (bar == nullptr) return;
  // A value with bit 15 set, such as -1, means keep the current one.
  if (length & 0x8000) length = bar->length;
  if (thickness & 0x8000) thickness = bar->thickness;
  if (position == bar->position && length == bar->length && thickness == bar->thickness) return;
  const DockGeometry avant{bar->position, bar->length, bar->thickness};
  const Rect origine{0, 0, 1, 1};
  Rect ecran{};
  EcranDuPointAvecDocks(&origine, &ecran);
  WindowPtr w = bar->resources != nullptr ? bar->resources->window : nullptr;
  Rect marges{0, 0, 0, 0};
  if (w != nullptr) {
    switch (position) {
      case kDockLeft:
        // On the sides the bar stands upright, so thickness becomes the window's width and length
        // its height.
        SizeWindow(w, S16(thickness), S16(length), true);
        MoveWindow(w, ecran.left, ecran.top, false);
        break;
      case kDockRight:
        SizeWindow(w, S16(thickness), S16(length), true);
        // Anchored by its outer edge: on a screen ending at 1920, a thickness of 90 puts the left
        // edge at 1830.
        MoveWindow(w, S16(ecran.right - thickness), ecran.top, false);
        break;
      case kDockBottom:
        SizeWindow(w, S16(length), S16(thickness), true);
        MoveWindow(w, ecran.left, S16(ecran.bottom - thickness), false);
        break;
      default: SizeWindow(w, S16(length), S16(thickness), true); break;
    }
  }
  switch (position) {
    case kDockLeft: marges.left = S16(thickness); break;
    case kDockRight: marges.right = S16(thickness); break;
    case kDockBottom: marges.bottom = S16(thickness); break;
    default: marges.top = S16(thickness); break;
  }
  // The other three margins are zero, so changing sides also releases the space held on the old
  // one.
  SetReservedScreenMargins(&marges);
  DockBar* nouveau = BuildDockBar(length, thickness, position, bar->resources);
  if (nouveau != nullptr) {
    // Installe overwrites the whole record, so the press in progress is carried over; otherwise a
    // resize drag would stop at its first step.
    nouveau->active = bar->active;
    nouveau->resizing = bar->resizing;
    nouveau->shiftAtMouseDown = bar->shiftAtMouseDown;
    nouveau->mouseDownLocal = bar->mouseDownLocal;
    nouveau->mouseDownCanon = bar->mouseDownCanon;
    nouveau->mouseDownTime = bar->mouseDownTime;
    nouveau->doubleClick = bar->doubleClick;
    nouveau->dragging = bar->dragging;
    nouveau->resizeBase = bar->resizeBase;
    nouveau->mouseDown = bar->mouseDown;
    Installe(bar, nouveau);
    DockRedraw(bar);
  }
  const DockGeometry apres{position, length, thickness};
  DockNotifyGeometry(bar, &avant, &apres);
}

void DockResizeTo(DockBar* bar, Point canon) {
  if (bar == nullptr) return;
  // resizeBase keeps the grip distance taken when the drag began, so the edge follows the pointer
  // without a jump.
  const int32_t t = std::clamp<int32_t>(bar->resizeBase + canon.v, kDockMinThickness, kDockMaxThickness);
  GetDockSettings()->height = t;
  if (t == bar->thickness) return;
  DockSetGeometry(bar, bar->position, bar->length, t);
}

// Reserves the Dock's new space and pushes visible windows that overlap it out of the way;
// document and search windows are also shrunk to the room left.
void DockWindowMoved(WindowPtr dock, const DockGeometry*, const DockGeometry* after) {
  if (dock == nullptr || after == nullptr) return;
  Rect marges{0, 0, 0, 0};
  switch (after->position) {
    case kDockLeft: marges.left = S16(after->thickness); break;
    case kDockRight: marges.right = S16(after->thickness); break;
    case kDockBottom: marges.bottom = S16(after->thickness); break;
    default: marges.top = S16(after->thickness); break;
  }
  SetReservedScreenMargins(&marges);
  Rect cadreDock{};
  GetWindowStructureBounds(dock, &cadreDock);
  Rect ecran{};
  EcranDuPointAvecDocks(&cadreDock, &ecran);
  Rect utile = ecran;
  DockExcludeFromRect(&utile);
  for (WindowPtr w = GetWindowListHead(); w != nullptr; w = GetNextWindow(w)) {
    if (w == dock || !w->visible) continue;
    Rect s{}, inter{};
    GetWindowStructureBounds(w, &s);
    if (!SectRect(&s, &cadreDock, &inter)) continue;
    int32_t dh = 0, dv = 0;
    switch (after->position) {
      // Each shift is just enough to clear the Dock: with the Dock starting at 1830 and a window
      // ending at 1900, the window goes 70 to the left.
      case kDockRight: dh = -(s.right - cadreDock.left); break;
      case kDockBottom: dv = -(s.bottom - cadreDock.top); break;
      case kDockLeft: dh = cadreDock.right - s.left; break;
      default: dv = cadreDock.bottom - s.top; break;
    }
    Rect n = s;
    OffsetRect(&n, S16(dh), S16(dv));
    // A window too large for the room would leave the screen on the far side, so its top left
    // corner is brought back in.
    if (n.left < ecran.left) OffsetRect(&n, S16(ecran.left - n.left), 0);
    if (n.top < ecran.top) OffsetRect(&n, 0, S16(ecran.top - n.top));
    Rect contenu{};
    GetWindowContentBounds(w, &contenu);
    // The shift was worked out on the outer frame, but the call places the content, so only the
    // difference is applied. The false keeps the window order, which this walk through the list
    // depends on.
    MacMoveWindow(w, S16(contenu.left + n.left - s.left), S16(contenu.top + n.top - s.top), false);
    if (IsDocumentFenetre(w) || EstFenetreRecherche(w)) {
      // The frame around the content is taken off the usable size: with 1000 usable and a frame 22
      // taller than its content, the content gets at most 978. The min means a window is never
      // enlarged.
      const int32_t largeur = std::min<int32_t>(W(contenu), W(utile) - (W(s) - W(contenu)));
      const int32_t hauteur = std::min<int32_t>(H(contenu), H(utile) - (H(s) - H(contenu)));
      if (largeur > 0 && hauteur > 0) SizeWindow(w, S16(largeur), S16(hauteur), true);
    }
  }
}

// Takes the Dock's thickness off the rectangle in place, once for each bar in the list and on the
// side where that bar sits.
void DockExcludeFromRect(Rect* r) {
  if (r == nullptr) return;
  for (DockBarNode* n = DockBarList(); n != nullptr; n = n->next) {
    const int32_t t = EpaisseurDock();
    if (t <= 0) continue;
    switch (n->bar->position) {
      case kDockLeft: r->left = S16(r->left + t); break;
      case kDockRight: r->right = S16(r->right - t); break;
      case kDockBottom: r->bottom = S16(r->bottom - t); break;
      default: r->top = S16(r->top + t); break;
    }
  }
}
