// Shared item images of the menus, inside the menu module.
#pragma once

#include <cstdint>

struct PortRecord;

struct ItemImageRecord {
  PortRecord* image;  // a 32-bit copy of the port given
  uint64_t digest;
  uint32_t refCount;
  ItemImageRecord* prev;
  ItemImageRecord* next;
};

// The cached image with the port's pixels (one more reference), else a new one; null for
// a null port.
ItemImageRecord* MakeItemImage(const PortRecord* port);
void ReleaseItemImage(ItemImageRecord* image);
int32_t CountItemImages();

// Menu state shared with the selection and the menu back end.
void SetMenuTracking(bool on);
int16_t GetLastChoiceMenu();
void SetLastChoiceMenu(int16_t id);

// Each menu file's process-wide state back as at start (called by ResetMenuState).
void ResetMenuDefState();
void ResetMenuSelectState();
void ResetMenuTrackingState();
