// Memory Manager: pointer blocks and handles tagged with a four-character owner code.
#pragma once

#include "toolkit/core/IxelTypes.h"

// A handle is the address of an entry; its first field is the master pointer.
struct MasterPointerEntry {
  Ptr data;          // master pointer in use; next free entry of the table while free
  int32_t size;      // data size in bytes
  int32_t flags;     // 0x80 in use, low byte 0 when free
  int16_t reserved;  // 0 at allocation
  int64_t link;      // size copy in use; previous free entry of the table while free
};

struct MasterPointerTable {
  int32_t count;                  // number of entries
  MasterPointerTable* next;       // next table, in creation order
  MasterPointerEntry* firstFree;  // head of the free list, null when full
  // count + 1 entries follow (the last one is never used)
};

constexpr int32_t kFirstTableEntries = 65000;
constexpr int32_t kLaterTableEntries = 20000;

// Entries of a table.
MasterPointerEntry* MasterPointerTableEntries(MasterPointerTable* table);
// The first table of the chain, null before the first handle.
MasterPointerTable* FirstMasterPointerTable();

// Allocator strategy: 0 plain (the program's mode), 3 memory check with guard zones.
// Changes only while no block of the current mode is alive; returns false when refused.
bool SetMemoryMode(int32_t mode);
int32_t GetMemoryMode();
// In the check mode, the tags of the live handles into out[0..max-1]; their count (0 in the
// plain mode, whose handles carry no tag).
int32_t GetLiveHandleTags(OSType* out, int32_t max);
// The plain mode when no block holds the current one, no failing allocations, failures
// reported, no error.
void ResetMemoryState();

// Test hook: the nth next system allocation attempt of the memory services fails,
// and the count - 1 attempts after it too. nth 0 switches the hook off.
void SetAllocationFailure(int32_t nth, int32_t count = 1);

// The data of a handle seen as records of type T; null for a null handle. The address is
// good until the handle is next resized.
template <typename T>
inline T* HandleData(Handle h) {
  return h ? reinterpret_cast<T*>(*h) : nullptr;
}

// ---- Public calls --------------------------------------------------------------

// Plain pointer blocks of the platform allocator, untagged; they hold the memory lock.
// A size of 0 gives null without error.
Ptr NewPtr(int32_t size);
void DisposePtr(Ptr p);

Ptr IxelNewPtr(int32_t size, OSType tag);
Ptr IxelNewPtrClear(int32_t size, OSType tag);
Ptr IxelReallocPtr(Ptr p, int32_t newSize, OSType tag);
Ptr IxelDisposePtr(Ptr p);  // always null
Handle IxelNewHandle(int32_t size, OSType tag);
Handle IxelNewHandleClear(int32_t size, OSType tag);
int32_t IxelGetHandleSize(Handle h);
void IxelSetHandleSize(Handle h, int32_t size);
Handle IxelHandToHand(Handle h, OSType tag);
OSErr IxelHandAndHand(Handle source, Handle destination);
OSErr IxelPtrAndHand(const void* source, Handle h, int32_t count);
Handle IxelDisposeHandle(Handle h);  // always null
int32_t IxelGetPtrSize(Ptr p);
OSType IxelGetPtrTag(Ptr p);
OSType IxelGetHandleTag(Handle h);

// ---- Toolbox-style calls -------------------------------------------------------

Handle NewHandle(int32_t size);
Handle NewHandleClear(int32_t size);
void DisposeHandle(Handle h);
int32_t GetHandleSize(Handle h);
void SetHandleSize(Handle h, int32_t size);
Handle RecoverHandle(Ptr p);
OSErr PtrAndHand(const void* source, Handle h, int32_t count);
OSErr HandAndHand(Handle source, Handle destination);
OSErr PtrToHand(const void* source, Handle* out, int32_t count);
OSErr PtrToXHand(const void* source, Handle h, int32_t count);
void HLock(Handle h);
void HUnlock(Handle h);
int8_t HGetState(Handle h);
void HSetState(Handle h, int8_t state);
OSErr MemError();
void ClearMemError();
void SetMemError(OSErr code);  // for the platform allocator
void BlockMove(const void* source, void* destination, int32_t count);
void PurgeSpace(int32_t* total, int32_t* contiguous);
// Calls the flush procedure (the text layer's caches, installed once it loads a font).
int32_t MaxMem(int32_t* growable);
typedef void (*MemoryFlushProc)();
void SetMemoryFlushProc(MemoryFlushProc proc);
int32_t CompactMem(int32_t needed);
// Guard-zone check of a memory-check block given its data address (mode 3).
void CheckBlockGuards(const void* data);

// Rest of the Toolbox-style set.
int32_t FreeMem();        // 16000000
int32_t MaxBlock();       // 200000
int32_t TempFreeMem();    // 0
void MaxApplZone();       // nothing
void PurgeMem(int32_t needed);  // nothing
Ptr NewPtrClear(int32_t size);
void GetZoneDescriptor(void* out16);  // copies a fixed 16-byte zone descriptor
void CountMemoryHandles(int32_t* tables, int32_t* handlesInUse);

// ---- Reporting wrappers --------------------------------------------------------

OSErr GetErreurMemoire();
// Reports a memory error code in words (through IxelCollapse).
void ReportMemoryError(OSErr code);
int16_t TestErreurMemoire();
Boolean SetSignaleManqueMemoire(Boolean on);
int32_t GetMemoireLibre();
int8_t VerrouilleHandle(Handle h);
int8_t VerrouilleHandleEtat(Handle h);
void DeverrouilleHandle(Handle h, int8_t state);
void DeverrouilleHandleEtat(Handle h, int8_t state);
void DisposeHandleNull(Handle* h);
void DisposePtrNull(Ptr* p);
Ptr DupliqueBloc(const void* source, int32_t size);
int16_t RecopieHandle(Handle source, Handle destination);
// Lays in the pages of a block about to be written whole, at once rather than one fault a
// page; nothing where the system cannot.
void IxelPrefaultBlock(void* block, size_t size);
// Gives the whole pages inside a block back to the system, the block staying allocated: its
// content is lost (they read as zeros), so nothing may read it again before it is freed.
void IxelReleaseBlockPages(void* block, size_t size);
