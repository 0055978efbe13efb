/*
 * Keeps one process-wide list of typed entries, held either in a memory handle or in a file;
 * gScrap says which. PutScrap, GetScrap and IxelPurgeScrap work on the memory form: when the state
 * is 0 they call LoadScrap first and UnloadScrap afterwards, so that a list found on disk goes
 * back there. ReadEntry is the one parser of the list, and PutScrap writes the layout it expects.
 * A first put or get on a record not yet set up starts an empty list without looking at the file,
 * so LoadScrap has to come first when the file's entries are wanted.
 */
#include "toolkit/scrap/IxelScrap.h"

#include <cstdio>
#include <cstring>

#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelPlatformFiles.h"

namespace {

ScrapInfo gScrap = {0, nullptr, 0, -1, "ClpBoard.srp"};

// Three 32-bit fields come before the data: type, block length and data length. PutScrap adds no
// padding, so five bytes of data make an entry of 17 bytes.
constexpr int32_t kEntryHeader = 12;

// Starts an empty list in memory and counts that as an emptying. A state of 0 passes through
// untouched in either mode, which leaves a list on disk for the caller to load.
void SetUpIfNeeded(bool anyNegative) {
  if (gScrap.state == -1 || (anyNegative && gScrap.state < 0)) {
    gScrap.data = IxelNewHandle(0, FourCC("Asp2"));
    gScrap.size = 0;
    gScrap.state = 1;
    gScrap.count++;
  }
}

uint32_t ReadLE(const char* p) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(p);
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

void WriteLE(char* p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

struct Entry {
  int32_t at;
  OSType type;
  int32_t dataLength;
  int32_t next;
};

// The entry at offset `at`, when it lies wholly within size bytes; the next entry's offset
// must move forward.
bool ReadEntry(const char* bytes, int32_t size, int32_t at, Entry* e) {
  // The sum is taken in 64 bits so that an offset near INT32_MAX cannot wrap and pass the test.
  if (at < 0 || static_cast<int64_t>(at) + kEntryHeader > size) return false;
  e->at = at;
  e->type = ReadLE(bytes + at);
  const int32_t block = static_cast<int32_t>(ReadLE(bytes + at + 4));
  e->dataLength = static_cast<int32_t>(ReadLE(bytes + at + 8));
  if (e->dataLength < 0 || static_cast<int64_t>(at) + kEntryHeader + e->dataLength > size) return false;
  // The step comes from the block length, which counts the data length field but not the type or
  // itself: five data bytes give a block of 9, and from offset 0 the next entry starts at 9 + 8 =
  // 17. A block below 4 would step back into this header or before it, and a walk might never end.
  const int64_t next = static_cast<int64_t>(at) + block + 8;
  if (block < 4) return false;
  e->next = next > INT32_MAX ? INT32_MAX : static_cast<int32_t>(next);
  return true;
}

// Preferences folder path followed by the file name; the name alone when the folder has
// no path.
bool ScrapFilePath(char* path, int32_t size) {
  int16_t volume = 0;
  int32_t folder = 0;
  char folderPath[kIxelPathBufferSize];
  if (FindFolder(kUserDomain, FourCC("pref"), true, &volume, &folder) == noErr &&
      LookupFolderPath(folder, folderPath) && folderPath[0] != 0) {
    const int n = std::snprintf(path, static_cast<size_t>(size), "%s%s", folderPath, gScrap.fileName);
    // A result of size or more means that snprintf cut the path, and a shortened name must not be
    // opened.
    return n > 0 && n < size;
  }
  return false;
}

FILE* OpenScrapFile(const char* mode) {
  char path[kIxelPathBufferSize];
  if (ScrapFilePath(path, sizeof path)) return std::fopen(path, mode);
  return OpenFileInSearchPath(gScrap.fileName, mode, 2, nullptr, nullptr);
}

// Drops the entries where they are, without changing the state: in memory the handle is replaced
// by an empty one, on disk opening the file for writing truncates it.
void Empty() {
  if (gScrap.state == 1) {
    IxelDisposeHandle(gScrap.data);
    gScrap.data = IxelNewHandle(0, FourCC("Asp2"));
  } else if (gScrap.state == 0) {
    // The same file that loading and unloading use.
    FILE* f = OpenScrapFile("wb");
    if (f != nullptr) std::fclose(f);
  }
  gScrap.size = 0;
  gScrap.count++;
}

}  // namespace

ScrapInfo* GetScrapInfo() { return &gScrap; }

void ResetScrapState() {
  if (gScrap.data != nullptr) IxelDisposeHandle(gScrap.data);
  gScrap = ScrapInfo{0, nullptr, 0, -1, "ClpBoard.srp"};
}

OSErr ZeroScrap() {
  SetUpIfNeeded(false);
  Empty();
  return noErr;
}

// Does nothing when the list is already in memory, so the file cannot overwrite newer entries.
// gScrap changes only at the end, so a failure leaves the state and the data as they were.
OSErr LoadScrap() {
  if (gScrap.state == 1) return noErr;
  FILE* f = OpenScrapFile("rb");
  if (f == nullptr) return -1;
  long length = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
  if (length < 0 || length > INT32_MAX || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    return -1;
  }
  Handle h = IxelNewHandle(static_cast<int32_t>(length), FourCC("Asp1"));
  if (h == nullptr) {
    std::fclose(f);
    return -1;
  }
  // The data is what could be read.
  const size_t got = length > 0 ? std::fread(*h, 1, static_cast<size_t>(length), f) : 0;
  std::fclose(f);
  if (static_cast<long>(got) != length) IxelSetHandleSize(h, static_cast<int32_t>(got));
  gScrap.data = h;
  gScrap.size = static_cast<int32_t>(got);
  gScrap.state = 1;
  return noErr;
}

// Opening for writing already truncates the file, so the handle is given up only after both the
// write and the close have succeeded; the close counts because it flushes what stdio still
// buffers. On failure the state stays 1 and the entries live on in memory.
OSErr UnloadScrap() {
  if (gScrap.state != 1) return noErr;
  FILE* f = OpenScrapFile("wb");
  if (f == nullptr) return -1;
  const size_t n = static_cast<size_t>(gScrap.size);
  const bool written = (n == 0 || (gScrap.data != nullptr && std::fwrite(*gScrap.data, 1, n, f) == n));
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) return -34;
  gScrap.data = IxelDisposeHandle(gScrap.data);
  gScrap.state = 0;
  return noErr;
}

OSErr PutScrap(int32_t length, OSType type, const void* data) {
  // Clears an earlier error, so that MemError below speaks of this call's resize.
  ClearMemError();
  SetUpIfNeeded(true);
  if (length < 0 || (length > 0 && data == nullptr)) return -1;
  const bool loaded = gScrap.state == 0;
  if (loaded && LoadScrap() != noErr) {
    IxelErreur("ScrapManager: Putscrap: Loadscrap Error");
    return -1;
  }
  const int64_t newSize = static_cast<int64_t>(gScrap.size) + length + kEntryHeader;
  bool grown = false;
  if (gScrap.data != nullptr && newSize <= INT32_MAX) {
    IxelSetHandleSize(gScrap.data, static_cast<int32_t>(newSize));
    grown = MemError() == noErr && IxelGetHandleSize(gScrap.data) == newSize;
  }
  if (!grown) {
    IxelErreur("ScrapManager: Putscrap: SetHandle Size Error: Handle %p scrap size=%d length block=%d",
               gScrap.data != nullptr ? static_cast<void*>(*gScrap.data) : nullptr, gScrap.size, length + 4);
    if (gScrap.data != nullptr) IxelSetHandleSize(gScrap.data, gScrap.size);
    if (loaded) UnloadScrap();
    return -1;
  }
  // Taken only after the resize, which may move the block the handle points to.
  char* p = *gScrap.data + gScrap.size;
  WriteLE(p, type);
  WriteLE(p + 4, static_cast<uint32_t>(length + 4));
  WriteLE(p + 8, static_cast<uint32_t>(length));
  if (length > 0) std::memcpy(p + kEntryHeader, data, static_cast<size_t>(length));
  gScrap.size = static_cast<int32_t>(newSize);
  if (loaded && UnloadScrap() != noErr) {
    IxelErreur("ScapMangger: Putscrap: UnLoadscrap Error");
    return -1;
  }
  return noErr;
}

int32_t GetScrap(Handle h, OSType type, int32_t* offset) {
  SetUpIfNeeded(true);
  if (offset != nullptr) *offset = -1;
  const bool loaded = gScrap.state == 0;
  if (loaded && LoadScrap() != noErr) {
    IxelErreur("ScapMangger: Get: Loadscrap Error");
    return -1;
  }
  if (gScrap.data == nullptr) return 0;
  int32_t result = noTypeErr;
  // The smaller of the recorded and the real length, so that neither can lead the walk past the
  // block.
  const int32_t size = gScrap.size < IxelGetHandleSize(gScrap.data) ? gScrap.size : IxelGetHandleSize(gScrap.data);
  Entry e;
  // The walk stops at an entry that runs past the data.
  for (int32_t at = 0; at < size && ReadEntry(*gScrap.data, size, at, &e); at = e.next) {
    // The first match wins, and PutScrap appends, so an older entry hides a newer one of the same
    // type until it is purged or the scrap is emptied.
    if (e.type != type) continue;
    if (h != nullptr) {
      IxelSetHandleSize(h, e.dataLength);
      if (IxelGetHandleSize(h) != e.dataLength) {
        result = -1;
        break;
      }
      if (e.dataLength > 0) std::memcpy(*h, *gScrap.data + e.at + kEntryHeader, static_cast<size_t>(e.dataLength));
    }
    // The offset counts from the start of the list to the data, past the header: an entry that
    // follows one of 17 bytes reports 17 + 12 = 29.
    if (offset != nullptr) *offset = e.at + kEntryHeader;
    result = e.dataLength;
    break;
  }
  if (loaded && UnloadScrap() != noErr) {
    IxelErreur("ScapManager: Getscrap: UnLoadscrap Error");
    return -1;
  }
  return result;
}

void IxelPurgeScrap(OSType type) {
  const bool loaded = gScrap.state == 0;
  if (loaded && LoadScrap() != noErr) {
    IxelErreur("ScapManager: IxelPurgeScrap: Loadscrap Error");
    return;
  }
  if (gScrap.data == nullptr) return;
  // The entries to keep are gathered in a second handle, and the old one is replaced only when all
  // of them have been copied.
  Handle kept = IxelNewHandle(0, FourCC("Asp3"));
  if (kept == nullptr) return;
  const int32_t size = gScrap.size < IxelGetHandleSize(gScrap.data) ? gScrap.size : IxelGetHandleSize(gScrap.data);
  Entry e;
  bool failed = false;
  for (int32_t at = 0; at < size && ReadEntry(*gScrap.data, size, at, &e); at = e.next) {
    if (e.type == type) continue;
    if (IxelPtrAndHand(*gScrap.data + e.at, kept, kEntryHeader + e.dataLength) != noErr) {
      failed = true;
      break;
    }
  }
  if (failed) {
    // The scrap stays as it was.
    IxelDisposeHandle(kept);
  } else {
    IxelDisposeHandle(gScrap.data);
    gScrap.data = kept;
    gScrap.size = IxelGetHandleSize(kept);
  }
  if (loaded && UnloadScrap() != noErr) IxelErreur("ScapManager: IxelPurgeScrap: UnLoadscrap Error");
}

Handle GetScrapHandleCopy() {
  if (gScrap.size == 0 || gScrap.data == nullptr) return nullptr;
  const int32_t size = gScrap.size < IxelGetHandleSize(gScrap.data) ? gScrap.size : IxelGetHandleSize(gScrap.data);
  Handle copy = IxelNewHandle(size, FourCC("Asp4"));
  if (copy == nullptr) return nullptr;
  if (size > 0) std::memcpy(*copy, *gScrap.data, static_cast<size_t>(size));
  return copy;
}

void RestoreScrapHandle(Handle copy) {
  SetUpIfNeeded(false);
  Empty();
  const int32_t size = copy != nullptr ? IxelGetHandleSize(copy) : 0;
  if (size > 0 && gScrap.state == 1 && gScrap.data != nullptr) {
    IxelSetHandleSize(gScrap.data, size);
    if (IxelGetHandleSize(gScrap.data) == size) {
      std::memcpy(*gScrap.data, *copy, static_cast<size_t>(size));
      // Set only once the handle has really grown; otherwise the list still reads as empty.
      gScrap.size = size;
    }
  }
  IxelDisposeHandle(copy);
}

int32_t GetScrapData(Handle h, OSType type, int32_t* offset) { return GetScrap(h, type, offset); }

OSErr PoseScrapData(Handle h, OSType type) {
  if (h == nullptr) return paramErr;
  return PutScrap(IxelGetHandleSize(h), type, *h);
}

void PutScrapUTF8Text(const char* text, int32_t length) {
  if (text == nullptr || length <= 0) return;
  int32_t units = 0;
  UniChar* utf16 = UTF8ToUTF16(text, 0, length, &units);
  // PutScrap takes bytes, and a UTF-16 unit has two: "é!" is 3 bytes of UTF-8, 2 units and so 4
  // bytes of 'utxt', then 2 bytes of 'TEXT'. Each form is added on its own, so one that cannot be
  // converted does not hold back the other.
  if (utf16 != nullptr && units > 0) PutScrap(units * 2, FourCC("utxt"), utf16);
  ReleaseConvertedString(utf16);
  int32_t bytes = 0;
  char* roman = UTF8TextToMacRoman(text, 0, length, &bytes);
  if (roman != nullptr && bytes > 0) PutScrap(bytes, FourCC("TEXT"), roman);
  ReleaseConvertedString(roman);
}
