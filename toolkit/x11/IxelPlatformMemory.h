// Platform allocator and numbered locks of the X11 back end.
#pragma once

#include <atomic>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/threads/IxelLocks.h"

// The Raw forms of NewPtr and DisposePtr (toolkit/memory/IxelMemory.h) take no lock:
// their callers hold lock 1.
Ptr NewPtrRaw(int32_t size);
void DisposePtrRaw(Ptr p);
// Reallocates a block from NewPtr/NewPtrRaw keeping its content up to the smaller
// size; null (old block kept) on failure; sets no error code.
Ptr ReallocPtrRaw(Ptr p, int32_t newSize);
// Size asked for a block from NewPtr/NewPtrRaw/ReallocPtrRaw; 0 for null.
int32_t GetPtrSizeRaw(Ptr p);

// Allocation-failure report switch (initially on); returns the previous value.
Boolean SetNewPtrReport(Boolean on);
Boolean GetNewPtrReport();

// Test hook consumed by every system allocation of the memory services: true when
// this allocation attempt must fail (see SetAllocationFailure in IxelMemory.h).
bool AllocationAttemptFails();
