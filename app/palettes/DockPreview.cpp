/*
 * Builds a two-group sample Dock bar inside a rectangle of a settings dialog and has the ordinary
 * Dock code lay it out, draw it and animate it. NewDockPreview fills private tables, makes
 * resources over them, then the bar, and keeps all of it in gApercu for the other functions.
 * Selection and hover are bits in the private catalogue's entries, so a change of either is a
 * change of bits followed by a redraw.
 */
#include <cstring>

#include "app/palettes/DockIcons.h"
#include "app/palettes/DockLayout.h"
#include "app/palettes/DockPrivate.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// RemplitTables adds 1 + 8 + 14 = 23 entries, and one more slot holds the zero id that ends the
// catalogue. Entree checks no bound, so a new entry there must raise this count.
constexpr int32_t kEntreesApercu = 23;

struct EtatApercu {
  DockIconDef catalogue[kEntreesApercu + 1];
  DockGroupDef groupes[3];
  DockSectionDef sections[4];
  DockAnimDef anims[2];
  DockBar* bar;
  DockResources* resources;
  // The entry that carries the hovered bit, or null.
  DockIconDef* survol;
};
EtatApercu gApercu;
// Stays across resets: the preview's tables are rebuilt by NewDockPreview; the bar is freed
// by DisposeDockPreview.
const uint32_t kSection1[] = {1, 4, 6, 0};
const uint32_t kSection3[] = {10, 12, 13, 0};
const uint32_t kSection4[] = {15, 16, 0};
const uint32_t kFramesPen[] = {65, 66, 67, 0};

// Forgets the pointers without freeing anything; DisposeDockPreview frees first and then calls
// this.
void ResetApercu() {
  gApercu.bar = nullptr;
  gApercu.resources = nullptr;
  gApercu.survol = nullptr;
}
const bool kApercuReset = RegisterStateReset(StateLayer::kUpper, ResetApercu);

void Entree(int32_t& n, uint32_t id, const char* name, int16_t top, int16_t left, int16_t bottom, int16_t right,
            int16_t behaviour, int16_t palette, int16_t item) {
  // Clearing the whole entry drops the state bits left by an earlier preview.
  DockIconDef& d = gApercu.catalogue[n++];
  d = DockIconDef{};
  d.id = id;
  d.imageName = name;
  d.margins[kDockMarginTop] = top;
  d.margins[kDockMarginLeft] = left;
  d.margins[kDockMarginBottom] = bottom;
  d.margins[kDockMarginRight] = right;
  d.behaviour = behaviour;
  d.paletteId = palette;
  d.item = item;
  d.widthFactor = 1000;
}

void RemplitTables() {
  int32_t n = 0;
  Entree(n, 452, "Additions/wait.png", 0, 0, 0, 0, 0, 0, 0);
  static const char* const kFaces[8] = {
      "Background/3dbutton.png", "Background/3dbuttonoff.png", "Background/3dsquare.png",
      "Background/3dsquareoff.png", "Background/3dcircle.png", "Background/3dcircleoff.png",
      "Background/3dhollow.png", "Background/3dhollowwhite.png"};
  for (uint32_t i = 0; i < 8; i++) Entree(n, 453 + i, kFaces[i], 0, 0, 0, 0, 0, 0, 0);
  Entree(n, 1, "ActionColor/pen.png", 80, 80, 0, 0, 3, 6000, 2);
  // Entree has already advanced n, so n - 1 is the pen just added.
  gApercu.catalogue[n - 1].flags = kDockIconAnimated;
  Entree(n, 4, "ActionColor/inject.png", 10, 20, 0, 0, 3, 6000, 5);
  Entree(n, 6, "ActionColor/lasso.png", 10, 20, 0, 0, 3, 6000, 3);
  Entree(n, 10, "Window/manual.png", 10, 10, 10, 10, 2, 6000, 8);
  Entree(n, 12, "Window/download.png", 5, 10, 5, 10, 2, 6000, 10);
  Entree(n, 13, "Window/upload.png", 5, 10, 5, 10, 2, 6000, 11);
  Entree(n, 15, "Play/loudspeaker.png", 10, 10, 10, 10, 3, 6001, 2);
  Entree(n, 16, "Play/pause.png", 10, 10, 10, 10, 3, 6001, 3);
  Entree(n, 65, "Duration/blanche.png", 5, 25, 5, 25, 3, 6002, 5);
  Entree(n, 66, "Duration/noire.png", 5, 25, 5, 25, 3, 6002, 6);
  Entree(n, 67, "Duration/croche.png", 5, 25, 5, 25, 3, 6002, 7);
  Entree(n, 445, "Additions/hover.png", 0, 0, 0, 0, 0, 0, 0);
  Entree(n, 446, "Additions/selected.png", 0, 0, 0, 0, 0, 0, 0);
  Entree(n, 447, "Additions/sunburst.png", 0, 0, 0, 0, 0, 0, 0);
  // Loops over the catalogue stop at this zero id.
  gApercu.catalogue[n] = DockIconDef{};
  gApercu.groupes[0] = DockGroupDef{1, RGBColor{65535, 0, 0}, 250, 2000, 0};
  gApercu.groupes[1] = DockGroupDef{2, RGBColor{0, 65535, 0}, 250, 2000, 0};
  gApercu.groupes[2] = DockGroupDef{};
  gApercu.sections[0] = DockSectionDef{1, RGBColor{0, 0, 0}};
  gApercu.sections[1] = DockSectionDef{3, RGBColor{65535, 0, 0}};
  gApercu.sections[2] = DockSectionDef{4, RGBColor{65535, 0, 0}};
  gApercu.sections[3] = DockSectionDef{};
  gApercu.anims[0] = DockAnimDef{};
  gApercu.anims[0].iconId = 1;
  gApercu.anims[0].period = 4500;
  gApercu.anims[0].transition = 1000;
  gApercu.anims[0].phase = 600;
  gApercu.anims[0].frameLists[0] = kFramesPen;
  gApercu.anims[1] = DockAnimDef{};
}

// Starts from the definition's colour, not the current one, so repeated calls don't add up. The
// caller makes sure there is a bar.
void Recolore() {
  DockBar* bar = gApercu.bar;
  const float l = GetDockSettings()->groupLightness;
  for (int16_t g = 0; g < bar->groupCount; g++)
    for (int16_t s = 0; s < bar->groups[g].sectionCount; s++) {
      DockSection& sec = bar->groups[g].sections[s];
      if (sec.def != nullptr) sec.colour = DockSectionColour(&sec.def->colour, l);
    }
}

}  // namespace

DockBar* GetDockPreview() { return gApercu.bar; }

void NewDockPreview(WindowPtr dialog, const Rect* item) {
  if (item == nullptr) return;
  // The old bar points into the tables that RemplitTables is about to overwrite, so it goes first.
  DisposeDockPreview();
  RemplitTables();
  gApercu.resources = NewDockResources(dialog, gApercu.groupes, gApercu.sections, gApercu.catalogue, gApercu.anims);
  if (gApercu.resources == nullptr) return;
  DockBar* bar = DockAllocBar();
  if (bar == nullptr) return;
  // Stored before the groups are allocated, so that DisposeDockPreview can still free the bar if
  // that allocation fails.
  gApercu.bar = bar;
  const int32_t w = item->right - item->left, h = item->bottom - item->top;
  bar->active = 1;
  bar->position = kDockTop;
  bar->length = w;
  bar->thickness = h;
  bar->resources = gApercu.resources;
  // The assignment clears every other state bit; icon 15 then starts out selected.
  for (DockIconDef* e = gApercu.catalogue; e->id != 0; e++) e->state = kDockAvailable;
  if (DockIconDef* hp = DockFindIconIn(gApercu.catalogue, 15)) hp->state |= kDockSelected;
  DockSetWidthFactors(gApercu.catalogue, kDockTop);
  bar->groups = reinterpret_cast<DockGroup*>(IxelNewPtrClear(2 * int32_t(sizeof(DockGroup)), FourCC("dgib")));
  if (bar->groups == nullptr) return;
  bar->groupCount = 2;
  for (int16_t g = 0; g < 2; g++) {
    bar->groups[g].def = &gApercu.groupes[g];
    bar->groups[g].bar = bar;
  }
  // The sections are filled before the rectangles are set, because the split between the groups
  // depends on contentLength.
  DockFillGroupSection(bar, 1, 1, kSection1);
  DockFillGroupSection(bar, 2, 3, kSection3);
  DockFillGroupSection(bar, 2, 4, kSection4);
  // contentLength is in per mille of the height: with h 100, contentLength 2500 and left 10, the
  // first group ends at 10 + 250 = 260 and the second runs from 261 to the item's right edge.
  const int32_t droite1 = item->left + h * bar->groups[0].contentLength / 1000;
  bar->groups[0].rect = Rect{item->top, item->left, item->bottom, static_cast<int16_t>(droite1)};
  bar->groups[1].rect = Rect{item->top, static_cast<int16_t>(droite1 + 1), item->bottom, item->right};
  DockRelinkBar(bar);
  for (int16_t g = 0; g < 2; g++) DockLayoutGroup(&bar->groups[g]);
  const uint32_t now = DockNow();
  bar->lastMoveTime = now;
  bar->restTime = now + 120;
}

void DockPreviewRecolour(const Rect* r) {
  if (gApercu.bar == nullptr) return;
  Recolore();
  DockRedrawRect(gApercu.bar, r);
}

void DockPreviewDrawButtonFace(const Rect* r) {
  if (gApercu.bar == nullptr) return;
  DockPortGuard port(gApercu.bar);
  DockDrawButtonFace(gApercu.bar, r);
}

// Takes the bar as it is; DockPreviewSelect and DockPreviewHover test it before calling.
DockIconDef* DockPreviewIconAt(Point p) {
  DockCell* cell = DockCellAt(gApercu.bar, p.h, p.v);
  return cell != nullptr ? cell->icon : nullptr;
}

// Leaves at most one icon selected; a point on no icon matches no entry and clears the selection.
void DockPreviewSelect(const Rect* r, Point where) {
  if (gApercu.bar == nullptr) return;
  DockIconDef* choisi = DockPreviewIconAt(where);
  for (DockIconDef* e = gApercu.catalogue; e->id != 0; e++) {
    if (e == choisi) e->state |= kDockSelected;
    else e->state &= static_cast<uint16_t>(~kDockSelected);
  }
  DockPreviewRecolour(r);
}

// Redraws only when the icon under the point changes, but runs DockTick at each call, so the
// caller must keep calling while the mouse rests for the animation to go on.
void DockPreviewHover(const Rect* r, Point where) {
  if (gApercu.bar == nullptr) return;
  DockIconDef* ici = DockPreviewIconAt(where);
  if (ici != gApercu.survol) {
    if (gApercu.survol != nullptr) gApercu.survol->state &= static_cast<uint16_t>(~kDockHovered);
    if (ici != nullptr) ici->state |= kDockHovered;
    gApercu.survol = ici;
    DockPreviewRecolour(r);
  }
  DockTick(gApercu.bar);
}

void DisposeDockPreview() {
  // The bar goes before the icons and resources it uses. Each is tested by itself, since
  // NewDockPreview may stop after making the resources only.
  if (gApercu.bar != nullptr) DisposeDockBar(gApercu.bar);
  if (gApercu.resources != nullptr) {
    DockReleaseIcons(gApercu.catalogue);
    DisposeDockResources(gApercu.resources);
  }
  ResetApercu();
}
