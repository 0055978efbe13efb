// Not for use outside app/palettes/: what the Dock's layout, interaction and preview files
// share.
#pragma once

#include <cstdint>

#include "app/palettes/Dock.h"

struct DocumentPartition;

// The Dock's tick count (TickCount unless a test sets another clock).
uint32_t DockNow();
// The mouse in the bar's canonical frame.
Point DockMouseCanon(DockBar* bar);
// The front score, or null.
DocumentPartition* DockFrontDocument();
// The drawn frames reach the screen.
void DockFlush(DockBar* bar);
// A cleared bar record, and the release of one group's sections and cells.
DockBar* DockAllocBar();
void DockFreeGroup(DockGroup* group);
// The resources' catalogue, else the global one.
DockIconDef* DockCatalogueOf(const DockResources* resources);
// Points groups, sections and cells back to their owners.
void DockRelinkBar(DockBar* bar);
// Counts one intermediate frame of a transition.
void DockCountTransitionFrame();

// Makes the bar's window port current (the current port for a bar without window) and
// restores the port before.
class DockPortGuard {
 public:
  explicit DockPortGuard(DockBar* bar);
  ~DockPortGuard();
  DockPortGuard(const DockPortGuard&) = delete;
  DockPortGuard& operator=(const DockPortGuard&) = delete;
  bool ok() const { return ok_; }

 private:
  GrafPtr saved_ = nullptr;
  bool ok_ = false;
};
