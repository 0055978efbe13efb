#include "app/palettes/DockLayout.h"

#include "toolkit/memory/IxelMemory.h"

// Least form: the groups are filled for the current tool but not laid out (empty rectangles).
DockBar* BuildDockBar(int32_t length, int32_t thickness, int32_t position, DockResources* resources) {
  auto* bar = reinterpret_cast<DockBar*>(IxelNewPtrClear(sizeof(DockBar), FourCC("dgib")));
  if (bar == nullptr) return nullptr;
  bar->resources = resources;
  bar->length = length;
  bar->thickness = thickness;
  bar->position = position;
  bar->active = 1;
  DockFillContent(bar);
  return bar;
}

// Least form: nothing is drawn.
void DockRedraw(DockBar*) {}

// Least form: nothing is drawn.
void DockRedrawCell(DockCell*) {}

// Least form: nothing is drawn.
void DockTick(DockBar*) {}

// Least form: the new layout is installed at once, without frames.
void DockAnimateTransition(DockBar* bar, DockBar* newBar) {
  if (bar == nullptr || newBar == nullptr) return;
  DockBar old = *bar;
  *bar = *newBar;
  for (int16_t g = 0; g < bar->groupCount; ++g) bar->groups[g].bar = bar;
  newBar->groups = old.groups;
  newBar->groupCount = old.groupCount;
  newBar->info = old.info;
  bar->info = DockInfoArea{};
  bar->info.rect = old.info.rect;
  DisposeDockBar(newBar);
}
