// Offscreen slots of cached drawings.
#pragma once

typedef void* OffscreenSlot;  // an offscreen world, null when none

// Disposes the offscreen the slot holds and clears the slot.
void LibereOffscreen(OffscreenSlot* slot);
