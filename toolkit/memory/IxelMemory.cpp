/*
 * Gives out relocatable handles and fixed pointer blocks, and keeps the result of the last
 * operation in one shared error code. In mode 0 a handle is the address of a 32-byte entry in a
 * chain of tables, and its data come from the platform allocator. In mode 3 a handle is a small
 * cell of its own, and its data lie between two guard zones that are verified when the block is
 * resized, freed or queried for its size. The helpers ending in Locked expect lock 1 to be held,
 * and the public calls wrap them. A block belongs to the mode that made it, so the mode can change
 * only while none is alive.
 */
#include "toolkit/memory/IxelMemory.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "toolkit/errors/IxelErrors.h"
#include "toolkit/platform/IxelPlatformMemory.h"
#include "toolkit/platform/PlatformSystem.h"

static_assert(sizeof(MasterPointerEntry) == 32);
// Entries() places the first entry right after the table header, so the header's size must keep
// that entry aligned.
static_assert(sizeof(MasterPointerTable) % alignof(MasterPointerEntry) == 0);

namespace {

// Held in the low byte of an entry's flags. A free entry has that byte at 0, and liveness is
// tested by comparing the whole byte.
constexpr int32_t kInUse = 0x80;
constexpr unsigned char kGuardByte = 0xDC;

// One code for the whole program, not one per thread: read it before another memory call replaces
// it.
std::atomic<int16_t> gMemError{0};
std::atomic<int32_t> gMode{0};
// Plain-mode blocks alive: handles of the tables and pointers of IxelNewPtr. The mode may
// change only while none of them (nor any memory-check block) is alive.
int64_t gPlainHandles = 0;
// Atomic because IxelNewPtr and IxelDisposePtr change it in plain mode without taking lock 1 here,
// while gPlainHandles changes under that lock.
std::atomic<int64_t> gPlainPtrs{0};
// Stays across resets: the master pointer tables hold every handle.
MasterPointerTable* gFirstTable = nullptr;

// RAII over lock 1, which is recursive.
struct MemoryLock {
  // Recursion is needed: IxelHandToHand holds the lock while IxelGetHandleSize takes it again in
  // mode 3.
  MemoryLock() { LockMemoryMutex(); }
  ~MemoryLock() { UnlockMemoryMutex(); }
  MemoryLock(const MemoryLock&) = delete;
  MemoryLock& operator=(const MemoryLock&) = delete;
};

bool CheckMode() { return gMode.load(std::memory_order_relaxed) == 3; }

// ---- Handle tables -------------------------------------------------------------

MasterPointerEntry* Entries(MasterPointerTable* t) {
  return reinterpret_cast<MasterPointerEntry*>(reinterpret_cast<char*>(t) + sizeof(MasterPointerTable));
}

// The link field has two uses: in a free entry it is the address of the previous free entry, in a
// live one the data size.
int64_t AsLink(MasterPointerEntry* e) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(e)); }

// Works because the data field is at the start of an entry, so the address of that field, which is
// the handle, is also the address of the entry.
MasterPointerEntry* AsEntry(Handle h) { return reinterpret_cast<MasterPointerEntry*>(h); }

// Allocates one zeroed entry more than count; the spare is neither on the free list nor within the
// range TableHolding accepts. The table joins the end of the chain and stays there, so handle
// addresses remain valid.
MasterPointerTable* NewTable(int32_t count) {
  size_t bytes = sizeof(MasterPointerTable) + (static_cast<size_t>(count) + 1) * sizeof(MasterPointerEntry);
  Ptr block = PlatformNewPtr(static_cast<int32_t>(bytes));
  if (!block) return nullptr;
  std::memset(block, 0, bytes);
  auto* t = reinterpret_cast<MasterPointerTable*>(block);
  t->count = count;
  MasterPointerEntry* e = Entries(t);
  for (int32_t k = 0; k < count; ++k) {
    // Free entries are chained forward through data and backward through link. With count 3, the
    // data fields give e1, e2, null and the links 0, e0, e1.
    e[k].data = k + 1 < count ? reinterpret_cast<Ptr>(&e[k + 1]) : nullptr;
    e[k].link = k > 0 ? AsLink(&e[k - 1]) : 0;
  }
  t->firstFree = e;
  MasterPointerTable** tail = &gFirstTable;
  while (*tail) tail = &(*tail)->next;
  *tail = t;
  return t;
}

// The table whose entries span the address, null when none does.
MasterPointerTable* TableHolding(const void* address) {
  const char* a = static_cast<const char*>(address);
  for (MasterPointerTable* t = gFirstTable; t; t = t->next) {
    const char* first = reinterpret_cast<const char*>(Entries(t));
    const char* end = first + static_cast<size_t>(t->count) * sizeof(MasterPointerEntry);
    if (a >= first && a < end) {
      // An address inside an entry but not at its start is no handle: first + 8 leaves a remainder
      // of 8, so the answer is null.
      return (a - first) % static_cast<ptrdiff_t>(sizeof(MasterPointerEntry)) == 0 ? t : nullptr;
    }
  }
  return nullptr;
}

// ---- Memory-check blocks (mode 3) ------------------------------------------------

struct MemBlockHeader {
  int32_t size;
  OSType tag;
};
// HeaderOf steps back by exactly this size from the data, so nothing may be placed between the
// header and the data.
static_assert(sizeof(MemBlockHeader) == 8);

// The guard loops run on these figures, kept outside the block, and not on the header, which a
// stray write could change.
struct CheckBlock {
  char* base;     // start of the allocation (pre-zone)
  int64_t total;  // bytes allocated
  int32_t pre;    // pre-zone bytes
  int32_t size;   // data bytes
};

// Live check blocks by data address, and live check handles with their tag. Never
// freed: blocks may be released during exit.
std::unordered_map<const char*, CheckBlock>* gBlocks = nullptr;
// The tag is held here as well as in the block header because a handle of size 0 has no block;
// ResizeLocked reads it back when such a handle grows.
std::unordered_map<Handle, OSType>* gCheckHandles = nullptr;

// For small blocks n cancels out of the total, which depends on h alone. With n = 250, h is 3, the
// pre-zone 768 and the post-zone 1536 - 250 = 1286, so the allocation is 768 + 8 + 250 + 1286 =
// 2312 bytes, the same for every n from 200 to 299.
void ZoneSizes(int32_t n, int64_t* pre, int64_t* post) {
  int64_t h = (static_cast<int64_t>(n) + 100) / 100;
  // Reached from n = 1600 on, where h is 17. The post-zone then runs from 4097 to 8192 bytes and
  // the total grows in steps of 4096: n = 5000 gives 4096 + 8 + 5000 + 7288 = 16392.
  if (h * 256 > 4096) {
    *pre = 4096;
    *post = 8192 - (n % 4096);
  } else {
    *pre = 256 * h;
    *post = 2 * (256 * h) - n;
  }
}

int64_t CheckTotal(int32_t n) {
  int64_t pre, post;
  ZoneSizes(n, &pre, &post);
  return pre + static_cast<int64_t>(sizeof(MemBlockHeader)) + n + post;
}

MemBlockHeader* HeaderOf(const char* data) {
  return reinterpret_cast<MemBlockHeader*>(const_cast<char*>(data) - sizeof(MemBlockHeader));
}

// Asks for an injected failure first, so that mode 3, which allocates with malloc, can be made to
// fail too.
void* PlainAllocate(size_t bytes) {
  if (AllocationAttemptFails()) return nullptr;
  return std::malloc(bytes);
}

// Lays out pre-zone, header, data and post-zone in one allocation and returns the address of the
// data, whose bytes are left unset. Callers pass n above 0.
Ptr NewCheckBlock(int32_t n, OSType tag) {
  int64_t pre, post;
  ZoneSizes(n, &pre, &post);
  int64_t total = pre + static_cast<int64_t>(sizeof(MemBlockHeader)) + n + post;
  // The sum is made in 64 bits, so a request close to INT32_MAX is refused here instead of
  // wrapping to a small allocation.
  if (total > INT32_MAX) return nullptr;
  char* base = static_cast<char*>(PlainAllocate(static_cast<size_t>(total)));
  if (!base) return nullptr;
  std::memset(base, kGuardByte, static_cast<size_t>(pre));
  // The pre-zone is a multiple of 256, so the data start 8 bytes past such a multiple: aligned to
  // 8 bytes relative to base, not to 16.
  char* data = base + pre + sizeof(MemBlockHeader);
  MemBlockHeader header{n, tag};
  std::memcpy(data - sizeof header, &header, sizeof header);
  std::memset(data + n, kGuardByte, static_cast<size_t>(post));
  if (!gBlocks) gBlocks = new std::unordered_map<const char*, CheckBlock>;
  (*gBlocks)[data] = CheckBlock{base, total, static_cast<int32_t>(pre), n};
  return data;
}

// Matches only the exact start of the data; an address further inside a block gives null. The
// result points into the map and dies when the block is erased.
CheckBlock* FindCheckBlock(const void* data) {
  if (!gBlocks || !data) return nullptr;
  auto it = gBlocks->find(static_cast<const char*>(data));
  return it == gBlocks->end() ? nullptr : &it->second;
}

// An address that is not a check block is passed over silently. Each zone loop stops at its first
// damaged byte, so one overrun gives one message and not one per byte.
void CheckGuardsLocked(const char* data) {
  CheckBlock* b = FindCheckBlock(data);
  if (!b) return;
  if (HeaderOf(data)->size < 0) IxelErreur("MEM ERROR: CORRUPTED PRE-BLOCK! (1)");
  for (int32_t i = 0; i < b->pre; ++i) {
    if (static_cast<unsigned char>(b->base[i]) != kGuardByte) {
      IxelErreur("MEM ERROR: CORRUPTED PRE-BLOCK! (2)");
      return;
    }
  }
  const char* end = b->base + b->total;
  // Starts at the very end of the data, so even one byte written past it shows, unless it happens
  // to equal the guard value.
  for (const char* q = data + b->size; q < end; ++q) {
    if (static_cast<unsigned char>(*q) != kGuardByte) {
      IxelErreur("MEM ERROR: CORRUPTED POST-BLOCK! (3)");
      return;
    }
  }
}

void FreeCheckBlock(const char* data) {
  CheckBlock* b = FindCheckBlock(data);
  if (!b) return;
  CheckGuardsLocked(data);
  // Copied out first, because b points into the map entry that erase destroys.
  char* base = b->base;
  gBlocks->erase(data);
  std::free(base);
}

// Resizes a check block; null (old block kept) when a new block cannot be had.
Ptr ResizeCheckBlock(Ptr data, int32_t n) {
  CheckBlock* b = FindCheckBlock(data);
  if (!b) return nullptr;
  CheckGuardsLocked(data);
  // Equal totals also mean equal pre-zones, so the data can stay where they are: sizes 1500 to
  // 4095 all give 12296 bytes with a pre-zone of 4096.
  if (CheckTotal(n) == b->total) {
    // The released end becomes guard again: going from 250 to 210 refills bytes 210 to 249.
    // Growing back in place exposes those guard bytes as data, not zeros.
    if (n < b->size) std::memset(data + n, kGuardByte, static_cast<size_t>(b->size - n));
    HeaderOf(data)->size = n;
    b->size = n;
    return data;
  }
  Ptr moved = NewCheckBlock(n, HeaderOf(data)->tag);
  if (!moved) return nullptr;
  b = FindCheckBlock(data);  // the map may have rehashed
  std::memcpy(moved, data, static_cast<size_t>(n < b->size ? n : b->size));
  char* base = b->base;
  gBlocks->erase(data);
  std::free(base);
  return moved;
}

bool IsCheckHandle(Handle h) { return h && gCheckHandles && gCheckHandles->count(h) != 0; }

// ---- Common steps under lock 1 ---------------------------------------------------

bool LiveHandleLocked(Handle h) {
  if (!h) return false;
  if (CheckMode()) return IsCheckHandle(h);
  // The table lookup comes first, so the flags of an address outside the tables are not read.
  return TableHolding(h) && (AsEntry(h)->flags & 0xFF) == kInUse;
}

int32_t SizeLocked(Handle h) {
  if (CheckMode()) {
    if (!*h) return 0;
    CheckBlock* b = FindCheckBlock(*h);
    return b ? HeaderOf(*h)->size : 0;
  }
  return AsEntry(h)->size;
}

// Size 0 gives a live handle whose data pointer is null, so callers test *h before touching the
// data. A negative size fails with memFullErr. The tag is kept in mode 3 only.
Handle NewHandleLocked(int32_t size, OSType tag) {
  ClearMemError();
  if (size < 0) {
    SetMemError(memFullErr);
    return nullptr;
  }
  if (CheckMode()) {
    Handle h = static_cast<Handle>(PlainAllocate(sizeof(Ptr)));
    if (!h) {
      SetMemError(memFullErr);
      return nullptr;
    }
    *h = nullptr;
    if (size > 0 && !(*h = NewCheckBlock(size, tag))) {
      std::free(h);
      SetMemError(memFullErr);
      return nullptr;
    }
    if (!gCheckHandles) gCheckHandles = new std::unordered_map<Handle, OSType>;
    (*gCheckHandles)[h] = tag;
    return h;
  }
  MasterPointerTable* t = gFirstTable;
  while (t && !t->firstFree) t = t->next;
  if (!t) t = NewTable(gFirstTable ? kLaterTableEntries : kFirstTableEntries);
  if (!t) {
    SetMemError(memFullErr);
    return nullptr;
  }
  MasterPointerEntry* e = t->firstFree;
  Ptr data = nullptr;
  // The data are obtained before the entry leaves the free list, so a failure here has nothing to
  // undo.
  if (size > 0 && !(data = PlatformNewPtr(size))) {
    SetMemError(memFullErr);
    return nullptr;
  }
  // While the entry is free its data field is the next free entry, so it must be read before the
  // new data pointer overwrites it.
  MasterPointerEntry* next = reinterpret_cast<MasterPointerEntry*>(e->data);
  t->firstFree = next;
  if (next) next->link = 0;
  e->data = data;
  e->size = size;
  e->flags = kInUse;
  e->reserved = 0;
  e->link = size;
  ++gPlainHandles;
  return &e->data;
}

// Resizes a live handle's data; MemError says how it went, the handle keeps its old
// data on failure.
void ResizeLocked(Handle h, int32_t size) {
  ClearMemError();
  if (size < 0) {
    SetMemError(memFullErr);
    return;
  }
  if (CheckMode()) {
    Ptr old = *h;
    if (!old) {
      if (size > 0) {
        // There is no old header to copy a tag from, so the handle's map entry supplies it.
        Ptr p = NewCheckBlock(size, (*gCheckHandles)[h]);
        if (!p) {
          SetMemError(memFullErr);
          return;
        }
        *h = p;
      }
    } else if (size == 0) {
      (*gCheckHandles)[h] = HeaderOf(old)->tag;
      FreeCheckBlock(old);
      *h = nullptr;
    } else if (size != SizeLocked(h)) {
      Ptr p = ResizeCheckBlock(old, size);
      if (!p) {
        SetMemError(memFullErr);
        return;
      }
      *h = p;
    } else {
      // Setting the size a handle already has still verifies its guards.
      CheckGuardsLocked(old);
    }
    return;
  }
  MasterPointerEntry* e = AsEntry(h);
  if (size == e->size) return;
  if (!e->data) {
    if (size > 0) {
      Ptr p = PlatformNewPtr(size);
      if (!p) {
        SetMemError(memFullErr);
        return;
      }
      e->data = p;
    }
  } else if (size == 0) {
    PlatformDisposePtr(e->data);
    e->data = nullptr;
  } else if (size > e->size && size <= GetPtrSizeRaw(e->data)) {
    // Room left by an earlier growth; an injected failure still fails the growth.
    if (AllocationAttemptFails()) {
      SetMemError(memFullErr);
      return;
    }
  } else {
    // A growth takes half as much again (at most 32 MB more), so that a table grown one
    // record at a time is copied a logarithmic number of times, not once per record.
    int32_t voulu = size;
    // Only a growth is rounded up; a shrink asks for the exact size. With 1000 bytes of room,
    // growing to 1010 asks for 1500, and later growths that fit the room obtained take the branch
    // above without moving.
    if (size > e->size) {
      const int64_t capacite = GetPtrSizeRaw(e->data);
      const int64_t large = capacite + std::min<int64_t>(capacite / 2, int64_t{32} << 20);
      // The limit applies to the extra room alone: a size above it is still requested in full.
      voulu = static_cast<int32_t>(std::max<int64_t>(size, std::min<int64_t>(large, INT32_MAX - 4096)));
    }
    Ptr p = PlatformReallocPtr(e->data, voulu);
    if (!p) {
      SetMemError(memFullErr);
      return;
    }
    e->data = p;
  }
  // Records the size asked for, not the room obtained, so GetHandleSize does not show the surplus.
  e->size = size;
  e->link = size;
  ClearMemError();
}

// The Memory Manager sets only 0, -108 and -111: a negative count copies nothing and leaves
// MemError as it was.
OSErr NegativeCount() {
  IxelErreur("BlockMove negatif");
  return MemError();
}

// Offset of an address inside a handle's data, -1 when outside.
int64_t OffsetInside(Handle h, const void* address, int32_t size) {
  // The address just past the data counts as outside: with size 10, offsets 0 to 9 are inside.
  const char* a = static_cast<const char*>(address);
  if (!*h || !a || a < *h || a >= *h + size) return -1;
  return a - *h;
}

void GuardCheckHandle(Handle h) {
  // The mode is tested before locking, so in plain mode HLock and its companions do not take the
  // lock.
  if (!CheckMode() || !h) return;
  MemoryLock lock;
  if (IsCheckHandle(h) && *h) CheckGuardsLocked(*h);
}

}  // namespace

// ---- Mode and hooks ------------------------------------------------------------

MasterPointerEntry* MasterPointerTableEntries(MasterPointerTable* table) { return table ? Entries(table) : nullptr; }

MasterPointerTable* FirstMasterPointerTable() {
  // The lock covers only the reading of the first pointer, not the caller's walk along the chain.
  MemoryLock lock;
  return gFirstTable;
}

namespace {
bool BlocksAliveLocked() {
  if (CheckMode()) return (gBlocks && !gBlocks->empty()) || (gCheckHandles && !gCheckHandles->empty());
  return gPlainHandles > 0 || gPlainPtrs.load() > 0;
}
}  // namespace

bool SetMemoryMode(int32_t mode) {
  if (mode != 0 && mode != 3) return false;
  MemoryLock lock;
  // A block made in one mode is unknown to the other: plain handles are absent from gCheckHandles,
  // and check handles from the tables. Asking for the current mode succeeds even with blocks
  // alive.
  if (mode != gMode.load() && BlocksAliveLocked()) return false;
  gMode.store(mode);
  return true;
}

void ResetMemoryState() {
  // Refused while blocks of mode 3 are alive, and the mode then stays; the steps below run all the
  // same.
  SetMemoryMode(0);
  SetAllocationFailure(0);
  SetMemoryFailureReport(true);
  ClearMemError();
}

int32_t GetMemoryMode() { return gMode.load(); }

// ---- Error code ----------------------------------------------------------------

OSErr MemError() { return gMemError.load(std::memory_order_relaxed); }
void ClearMemError() { gMemError.store(0, std::memory_order_relaxed); }
void SetMemError(OSErr code) { gMemError.store(code, std::memory_order_relaxed); }

// ---- Toolbox-style calls -------------------------------------------------------

Handle NewHandle(int32_t size) {
  MemoryLock lock;
  return NewHandleLocked(size, 0);
}

Handle NewHandleClear(int32_t size) {
  MemoryLock lock;
  Handle h = NewHandleLocked(size, 0);
  if (h && *h) std::memset(*h, 0, static_cast<size_t>(size));
  return h;
}

void DisposeHandle(Handle h) {
  MemoryLock lock;
  ClearMemError();
  if (CheckMode()) {
    if (!IsCheckHandle(h)) {
      SetMemError(memWZErr);
      return;
    }
    if (*h) FreeCheckBlock(*h);
    gCheckHandles->erase(h);
    std::free(h);
    return;
  }
  MasterPointerTable* t = h ? TableHolding(h) : nullptr;
  MasterPointerEntry* e = AsEntry(h);
  // An address no table holds, or an entry already free, is left alone.
  if (!t || (e->flags & 0xFF) != kInUse) {
    SetMemError(memWZErr);
    return;
  }
  if (e->data) PlatformDisposePtr(e->data);
  --gPlainHandles;
  // Clears the in-use byte only, which makes a second dispose of the same handle fail with
  // memWZErr until the entry is given out again.
  e->flags &= ~0xFF;
  // The entry goes to the head of the list, so its address is the next handle this table gives
  // out: a kept copy of a disposed handle may then name someone else's data.
  MasterPointerEntry* first = t->firstFree;
  e->data = reinterpret_cast<Ptr>(first);
  e->link = 0;
  if (first) first->link = AsLink(e);
  t->firstFree = e;
  ClearMemError();
}

int32_t GetHandleSize(Handle h) {
  if (!h) return 0;
  if (CheckMode()) {
    MemoryLock lock;
    if (!IsCheckHandle(h) || !*h) return 0;
    CheckGuardsLocked(*h);
    return SizeLocked(h);
  }
  // The handle must be live: its entry is read directly, without a lookup or the lock.
  return AsEntry(h)->size;
}

void SetHandleSize(Handle h, int32_t size) {
  MemoryLock lock;
  ClearMemError();
  if (!LiveHandleLocked(h)) {
    SetMemError(memWZErr);
    return;
  }
  // The data may move, so pointers taken from *h before the call must be read again.
  ResizeLocked(h, size);
}

Handle RecoverHandle(Ptr p) {
  MemoryLock lock;
  ClearMemError();
  // Empty handles hold a null data pointer too, so a null address would match one of them by
  // accident.
  if (!p) return nullptr;
  if (CheckMode()) {
    if (gCheckHandles) {
      for (auto& entry : *gCheckHandles) {
        if (*entry.first == p) return entry.first;
      }
    }
    return nullptr;
  }
  for (MasterPointerTable* t = gFirstTable; t; t = t->next) {
    MasterPointerEntry* e = Entries(t);
    for (int32_t k = 0; k < t->count; ++k) {
      // The in-use test matters because a free entry's data field holds the address of another
      // entry, not of a block.
      if ((e[k].flags & 0xFF) == kInUse && e[k].data == p) return &e[k].data;
    }
  }
  return nullptr;
}

OSErr PtrAndHand(const void* source, Handle h, int32_t count) {
  MemoryLock lock;
  ClearMemError();
  if (!LiveHandleLocked(h)) {
    SetMemError(memWZErr);
    return memWZErr;
  }
  // MemError was cleared above, so this path reports the count and returns that code with the
  // handle unchanged.
  if (count < 0) return NegativeCount();
  int32_t old = SizeLocked(h);
  if (count == 0) {
    if (CheckMode() && *h) CheckGuardsLocked(*h);
    return noErr;
  }
  if (static_cast<int64_t>(old) + count > INT32_MAX) {
    SetMemError(memFullErr);
    return memFullErr;
  }
  // A source inside the handle's own data moves with it.
  int64_t inside = OffsetInside(h, source, old);
  ResizeLocked(h, old + count);
  if (OSErr err = MemError()) return err;
  // For a source 4 bytes into the data, the offset 4 is applied to the new *h, since the old
  // address may be gone after the resize.
  const char* from = inside >= 0 ? *h + inside : static_cast<const char*>(source);
  // The ranges can overlap: with 10 old bytes, a source at offset 4 and a count of 8, bytes 4 to
  // 11 are read and 10 to 17 written.
  if (from != *h + old) std::memmove(*h + old, from, static_cast<size_t>(count));
  return noErr;
}

OSErr HandAndHand(Handle source, Handle destination) {
  MemoryLock lock;
  ClearMemError();
  if (!LiveHandleLocked(source) || !LiveHandleLocked(destination)) {
    SetMemError(memWZErr);
    return memWZErr;
  }
  int32_t count = SizeLocked(source);
  int32_t old = SizeLocked(destination);
  if (count == 0) return noErr;
  if (static_cast<int64_t>(old) + count > INT32_MAX) {
    SetMemError(memFullErr);
    return memFullErr;
  }
  // With the same handle on both sides this doubles the data: 10 bytes become 20, and the first 10
  // are copied to offset 10.
  ResizeLocked(destination, old + count);
  if (OSErr err = MemError()) return err;
  // Re-read the source: it is the destination itself when both are the same handle.
  std::memmove(*destination + old, *source, static_cast<size_t>(count));
  return noErr;
}

OSErr PtrToHand(const void* source, Handle* out, int32_t count) {
  // Without an out parameter, or for a negative count, no handle can be given: -108.
  if (!out) {
    SetMemError(memFullErr);
    return memFullErr;
  }
  *out = nullptr;
  if (count < 0) {
    NegativeCount();
    SetMemError(memFullErr);
    return memFullErr;
  }
  MemoryLock lock;
  Handle h = NewHandleLocked(count, 0);
  if (!h) return MemError();
  // A null source still gives a handle of count bytes, with their contents left unset.
  if (count > 0 && source) std::memcpy(*h, source, static_cast<size_t>(count));
  *out = h;
  return noErr;
}

OSErr PtrToXHand(const void* source, Handle h, int32_t count) {
  MemoryLock lock;
  ClearMemError();
  if (!LiveHandleLocked(h)) {
    SetMemError(memWZErr);
    return memWZErr;
  }
  if (count < 0) return NegativeCount();
  int32_t old = SizeLocked(h);
  int64_t inside = OffsetInside(h, source, old);
  // A source running past the end of the handle's own data is a pointer no block holds: -111.
  if (inside >= 0 && inside + count > old) {
    SetMemError(memWZErr);
    return memWZErr;
  }
  if (inside >= 0 && count < old) {
    // Move the bytes first: shrinking releases the end of the data.
    std::memmove(*h, *h + inside, static_cast<size_t>(count));
    inside = 0;
  }
  ResizeLocked(h, count);
  if (OSErr err = MemError()) return err;
  if (count > 0) {
    // By now inside is 0 or -1: an inner source either was moved to the front or spans the whole
    // data. The test below therefore skips the copy for it.
    const char* from = inside >= 0 ? *h + inside : static_cast<const char*>(source);
    if (from != *h) std::memmove(*h, from, static_cast<size_t>(count));
  }
  return noErr;
}

// No lock state is recorded, and ResizeLocked consults none, so the data can still move after this
// call.
void HLock(Handle h) {
  GuardCheckHandle(h);
  ClearMemError();
}

void HUnlock(Handle h) {
  GuardCheckHandle(h);
  ClearMemError();
}

int8_t HGetState(Handle h) {
  GuardCheckHandle(h);
  ClearMemError();
  return 0;
}

void HSetState(Handle h, int8_t state) {
  (void)state;
  GuardCheckHandle(h);
}

// Overlapping ranges are allowed. A negative count is reported and copies nothing, and MemError is
// left alone in every case.
void BlockMove(const void* source, void* destination, int32_t count) {
  if (count < 0) {
    IxelErreur("BlockMove negatif");
    return;
  }
  if (count == 0 || source == destination) return;
  std::memmove(destination, source, static_cast<size_t>(count));
}

// The figures are constants, not measurements; either pointer may be null.
void PurgeSpace(int32_t* total, int32_t* contiguous) {
  ClearMemError();
  if (total) *total = 16000000;
  if (contiguous) *contiguous = 1073741824;
}

namespace {
// Stays across resets: installed by the program.
MemoryFlushProc gMemoryFlushProc = nullptr;
}  // namespace

void SetMemoryFlushProc(MemoryFlushProc proc) { gMemoryFlushProc = proc; }

int32_t MaxMem(int32_t* growable) {
  ClearMemError();
  // The installed procedure runs before the answer, although the figures returned are fixed and do
  // not reflect what it releases.
  if (gMemoryFlushProc) gMemoryFlushProc();
  if (growable) *growable = 16000000;
  return 1073741824;
}

int32_t CompactMem(int32_t needed) {
  (void)needed;
  return 1;
}

void CheckBlockGuards(const void* data) {
  if (!data) return;
  MemoryLock lock;
  // Has an effect only for the start address of a mode 3 block; for other addresses the lookup
  // finds nothing.
  CheckGuardsLocked(static_cast<const char*>(data));
}

int32_t FreeMem() { return 16000000; }
int32_t MaxBlock() { return 200000; }
int32_t TempFreeMem() { return 0; }
void MaxApplZone() {}
void PurgeMem(int32_t needed) { (void)needed; }

Ptr NewPtrClear(int32_t size) {
  Ptr p = NewPtr(size);
  if (p) std::memset(p, 0, static_cast<size_t>(size));
  return p;
}

void GetZoneDescriptor(void* out16) {
  static const unsigned char kZone[16] = {};
  if (out16) std::memcpy(out16, kZone, sizeof kZone);
}

void CountMemoryHandles(int32_t* tables, int32_t* handlesInUse) {
  MemoryLock lock;
  int32_t nTables = 0, inUse = 0;
  if (CheckMode()) {
    // In mode 3 the table count is reported as 0, even if tables remain from an earlier spell in
    // plain mode.
    inUse = gCheckHandles ? static_cast<int32_t>(gCheckHandles->size()) : 0;
  } else {
    for (MasterPointerTable* t = gFirstTable; t; t = t->next) {
      ++nTables;
      MasterPointerEntry* e = Entries(t);
      for (int32_t k = 0; k < t->count; ++k) inUse += (e[k].flags & 0xFF) == kInUse;
    }
  }
  if (tables) *tables = nTables;
  if (handlesInUse) *handlesInUse = inUse;
}

// ---- Public calls --------------------------------------------------------------

Ptr IxelNewPtr(int32_t size, OSType tag) {
  if (!CheckMode()) {
    Ptr p = NewPtr(size);
    if (p) gPlainPtrs.fetch_add(1, std::memory_order_relaxed);
    return p;
  }
  MemoryLock lock;
  ClearMemError();
  // In mode 3 a null result for size 0 is no failure, and MemError stays 0; a negative size gives
  // null with memFullErr.
  if (size == 0) return nullptr;
  Ptr p = size > 0 ? NewCheckBlock(size, tag) : nullptr;
  if (!p) SetMemError(memFullErr);
  return p;
}

Ptr IxelNewPtrClear(int32_t size, OSType tag) {
  Ptr p = IxelNewPtr(size, tag);
  if (p) std::memset(p, 0, static_cast<size_t>(size));
  return p;
}

// Allocates a new block, copies and then frees the old one, so the address changes on success.
// Growing from 100 to 160 leaves bytes 100 to 159 zero. A new size of 0 disposes of the block and
// returns null.
Ptr IxelReallocPtr(Ptr p, int32_t newSize, OSType tag) {
  if (!p) return IxelNewPtrClear(newSize, tag);
  int32_t old;
  if (CheckMode()) {
    MemoryLock lock;
    CheckBlock* b = FindCheckBlock(p);
    if (!b) {
      SetMemError(memWZErr);
      return nullptr;
    }
    old = b->size;
  } else {
    old = GetPtrSizeRaw(p);
  }
  if (newSize == 0) {
    IxelDisposePtr(p);
    return nullptr;
  }
  Ptr moved = IxelNewPtrClear(newSize, tag);
  // The old block is still alive here, so a caller must not overwrite its only pointer with the
  // null result.
  if (!moved) return nullptr;
  std::memcpy(moved, p, static_cast<size_t>(old < newSize ? old : newSize));
  IxelDisposePtr(p);
  return moved;
}

Ptr IxelDisposePtr(Ptr p) {
  if (!p) return nullptr;
  if (!CheckMode()) {
    DisposePtr(p);
    // Pointers obtained from NewPtr directly were not counted, so disposing of one here could take
    // the count below 0; it is then put back to 0.
    if (gPlainPtrs.fetch_sub(1, std::memory_order_relaxed) <= 0) gPlainPtrs.store(0);
    return nullptr;
  }
  MemoryLock lock;
  ClearMemError();
  if (FindCheckBlock(p)) {
    FreeCheckBlock(p);
  } else {
    SetMemError(memWZErr);
  }
  return nullptr;
}

Handle IxelNewHandle(int32_t size, OSType tag) {
  MemoryLock lock;
  return NewHandleLocked(size, tag);
}

Handle IxelNewHandleClear(int32_t size, OSType tag) {
  MemoryLock lock;
  Handle h = NewHandleLocked(size, tag);
  if (h && *h) std::memset(*h, 0, static_cast<size_t>(size));
  return h;
}

int32_t IxelGetHandleSize(Handle h) {
  // Null and empty handles are answered here, before any lookup, and leave MemError untouched.
  if (!h || !*h) return 0;
  return GetHandleSize(h);
}

void IxelSetHandleSize(Handle h, int32_t size) { SetHandleSize(h, size); }

Handle IxelHandToHand(Handle h, OSType tag) {
  if (!h) return nullptr;
  // Held from the size query to the copy, so no call that takes this lock can resize the source in
  // between. An empty source gives an empty live handle, not null.
  MemoryLock lock;
  int32_t size = IxelGetHandleSize(h);
  Handle copy = NewHandleLocked(size, tag);
  if (copy && size > 0) BlockMove(*h, *copy, size);
  return copy;
}

OSErr IxelHandAndHand(Handle source, Handle destination) {
  // Null handles count as nothing to do and return noErr, where HandAndHand would answer memWZErr.
  if (!source || !destination || IxelGetHandleSize(source) == 0) return noErr;
  return HandAndHand(source, destination);
}

OSErr IxelPtrAndHand(const void* source, Handle h, int32_t count) {
  if (!h || count == 0) return noErr;
  return PtrAndHand(source, h, count);
}

Handle IxelDisposeHandle(Handle h) {
  if (h) DisposeHandle(h);
  return nullptr;
}

int32_t IxelGetPtrSize(Ptr p) {
  // Sizes and tags of pointers are known in mode 3 only; plain mode answers 0 for any pointer.
  if (!p || !CheckMode()) return 0;
  MemoryLock lock;
  return FindCheckBlock(p) ? HeaderOf(p)->size : 0;
}

OSType IxelGetPtrTag(Ptr p) {
  if (!p || !CheckMode()) return 0;
  MemoryLock lock;
  return FindCheckBlock(p) ? HeaderOf(p)->tag : 0;
}

// Returns the number of live handles, which may exceed max; at most max tags are written. A null
// out therefore just counts them. The tags come in the map's order, which is unspecified.
int32_t GetLiveHandleTags(OSType* out, int32_t max) {
  if (!CheckMode()) return 0;
  MemoryLock lock;
  int32_t n = 0;
  if (gCheckHandles != nullptr)
    for (const auto& [h, tag] : *gCheckHandles) {
      // A handle with data gives the tag in its block header, an empty one the tag kept in the
      // map.
      if (out != nullptr && n < max) out[n] = *h && FindCheckBlock(*h) ? HeaderOf(*h)->tag : tag;
      ++n;
    }
  return n;
}

OSType IxelGetHandleTag(Handle h) {
  if (!h || !CheckMode()) return 0;
  MemoryLock lock;
  // An empty handle gives 0 here, although GetLiveHandleTags lists it under the tag kept in the
  // map.
  if (!IsCheckHandle(h) || !*h || !FindCheckBlock(*h)) return 0;
  return HeaderOf(*h)->tag;
}

void IxelPrefaultBlock(void* block, size_t size) { PrefaultBlock(block, size); }

void IxelReleaseBlockPages(void* block, size_t size) { ReleaseBlockPages(block, size); }
