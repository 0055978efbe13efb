// Platform allocator and numbered locks of the X11 back end.
#pragma once

#include <atomic>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/threads/IxelLocks.h"

// The platform forms of NewPtr and DisposePtr (toolkit/memory/IxelMemory.h) take no lock:
// their callers hold lock 1.
Ptr PlatformNewPtr(int32_t size);
void PlatformDisposePtr(Ptr p);
// Reallocates a block from NewPtr/PlatformNewPtr keeping its content up to the smaller
// size; null (old block kept) on failure; sets no error code.
Ptr PlatformReallocPtr(Ptr p, int32_t newSize);
// Size asked for a block from NewPtr/PlatformNewPtr/PlatformReallocPtr; 0 for null.
int32_t GetPtrSizeRaw(Ptr p);

// Memory figures the platform announces, whatever the machine has: 16000000 bytes
// free, 0x40000000 in the largest block.
int32_t GetPlatformFreeMemory();
int32_t GetPlatformLargestBlock();

// Allocation-failure report switch (initially on); returns the previous value.
Boolean SetMemoryFailureReport(Boolean on);
Boolean GetMemoryFailureReport();

// Test hook consumed by every system allocation of the memory services: true when
// this allocation attempt must fail (see SetAllocationFailure in IxelMemory.h).
bool AllocationAttemptFails();
