// Creating resource files, changing the in-memory map, and writing files.
#include <cstring>
#include <strings.h>

#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/ResourceFileIO.h"
#include "toolkit/resources/ResourceInternal.h"

namespace {

// Text tag at the start of every map the toolkit writes.
constexpr char kMapTextTag[24] = "Ixel resource map";

constexpr int32_t kMaxDataArea = 1 << 24;  // 24-bit data offsets

bool WriteAll(FILE* f, const void* p, size_t n) { return n == 0 || fwrite(p, 1, n, f) == n; }

bool WriteLength(FILE* f, uint32_t n) {
  unsigned char b[4];
  ResPutBE32(b, n);
  return WriteAll(f, b, 4);
}

// Copies the record (length word and data) at pos of the old file into out.
bool CopyRecord(FILE* in, int32_t pos, FILE* out, uint32_t* lengthOut) {
  uint32_t len = 0;
  if (!ResReadLengthWord(in, pos, &len)) return false;
  if (!WriteLength(out, len)) return false;
  char buf[8192];
  uint32_t left = len;
  while (left > 0) {
    size_t n = left < sizeof(buf) ? left : sizeof(buf);
    if (fread(buf, 1, n, in) != n || !WriteAll(out, buf, n)) return false;
    left -= static_cast<uint32_t>(n);
  }
  *lengthOut = len;
  return true;
}

// The name part of a path.
const char* BaseName(const char* path) {
  const char* s = strrchr(path, '/');
  return s ? s + 1 : path;
}

void Fail(OSErr code) { ResGlobals().error = code; }

// The type entry whose run holds the entry (a damaged file may list a type
// twice, so the type alone does not tell).
ResourceTypeEntry* TypeOfEntry(ResourceMap* map, Handle eh) {
  ResourceTypeEntry* types = ResTypes(map);
  ResType type = ResEntry(eh)->type;
  for (int16_t t = 0; t < map->typeCount; ++t) {
    if (types[t].type != type) continue;
    Handle p = types[t].first;
    for (int16_t i = 0; i < types[t].count && p; ++i, p = ResEntry(p)->next)
      if (p == eh) return &types[t];
  }
  return nullptr;
}

// Builds the resource map, laid out as the reader reads it, into a handle.
Handle BuildMap(ResourceMap* map, int32_t* mapLengthOut) {
  int32_t typeCount = map->typeCount;
  int32_t refCount = 0;
  ResourceTypeEntry* types = ResTypes(map);
  for (int32_t t = 0; t < typeCount; ++t) refCount += types[t].count;
  int32_t nameListOffset = 30 + 8 * typeCount + 12 * refCount;
  if (typeCount > 32768 || nameListOffset > 65535) return nullptr;

  Handle mh = IxelNewHandleClear(nameListOffset, FourCC("ArM1"));
  Handle names = IxelNewHandle(0, FourCC("Arm7"));
  if (!mh || !*mh || !names) {
    IxelDisposeHandle(mh);
    IxelDisposeHandle(names);
    return nullptr;
  }
  int32_t namesLength = 0;
  bool ok = true;
  {
    unsigned char* m = reinterpret_cast<unsigned char*>(*mh);
    memcpy(m, kMapTextTag, sizeof(kMapTextTag));
    ResPutBE16(m + 24, 28);
    ResPutBE16(m + 26, static_cast<uint16_t>(nameListOffset));
    ResPutBE16(m + 28, static_cast<uint16_t>(typeCount - 1));
  }
  int32_t refsBefore = 0;
  for (int32_t t = 0; t < typeCount && ok; ++t) {
    types = ResTypes(map);
    ResourceTypeEntry te = types[t];
    if (te.count < 0) {
      ok = false;
      break;
    }
    int32_t refList = 2 + 8 * typeCount + 12 * refsBefore;
    unsigned char* m = reinterpret_cast<unsigned char*>(*mh);
    unsigned char* tp = m + 30 + 8 * t;
    ResPutBE32(tp, te.type);
    ResPutBE16(tp + 4, static_cast<uint16_t>(te.count - 1));
    ResPutBE16(tp + 6, static_cast<uint16_t>(refList));
    Handle eh = te.first;
    for (int16_t r = 0; r < te.count; ++r) {
      if (!eh) {
        ok = false;
        break;
      }
      ResourceEntry* e = ResEntry(eh);
      unsigned char* rp = reinterpret_cast<unsigned char*>(*mh) + 28 + refList + 12 * r;
      ResPutBE16(rp, static_cast<uint16_t>(e->id));
      if (e->name && e->name[0]) {
        size_t nl = strlen(e->name);
        if (nl > 255 || namesLength > 0xFFFE) {
          ok = false;
          break;
        }
        ResPutBE16(rp + 2, static_cast<uint16_t>(namesLength));
        unsigned char len = static_cast<unsigned char>(nl);
        IxelPtrAndHand(&len, names, 1);
        IxelPtrAndHand(e->name, names, static_cast<int32_t>(nl));
        namesLength += static_cast<int32_t>(nl) + 1;
        if (IxelGetHandleSize(names) != namesLength) {
          ok = false;
          break;
        }
        rp = reinterpret_cast<unsigned char*>(*mh) + 28 + refList + 12 * r;
      } else {
        ResPutBE16(rp + 2, 0xFFFF);
      }
      rp[4] = static_cast<unsigned char>(e->attributes & ~kResChanged);
      uint32_t off = static_cast<uint32_t>(e->newOffset - kResHeaderSize);
      rp[5] = static_cast<unsigned char>(off >> 16);
      rp[6] = static_cast<unsigned char>(off >> 8);
      rp[7] = static_cast<unsigned char>(off);
      eh = e->next;
    }
    refsBefore += te.count;
  }
  if (ok && namesLength > 0) {
    IxelHandAndHand(names, mh);
    ok = IxelGetHandleSize(mh) == nameListOffset + namesLength;
  }
  IxelDisposeHandle(names);
  if (!ok) {
    IxelDisposeHandle(mh);
    return nullptr;
  }
  *mapLengthOut = nameListOffset + namesLength;
  return mh;
}

// Writes data area, map and header of map into f; false on any failure.
bool WriteWholeFile(ResourceMap* map, FILE* f, int32_t* dataLengthOut, int32_t* mapLengthOut) {
  static const unsigned char zeros[kResHeaderSize] = {};
  if (!WriteAll(f, zeros, sizeof(zeros))) return false;
  int64_t pos = kResHeaderSize;
  for (Handle eh = map->entries; eh; eh = ResEntry(eh)->next) {
    ResourceEntry* e = ResEntry(eh);
    uint32_t len = 0;
    bool fromMemory = (e->attributes & kResChanged) && (e->data || e->offset < 0);
    if (fromMemory) {
      len = static_cast<uint32_t>(IxelGetHandleSize(e->data));
      if (!WriteLength(f, len)) return false;
      if (len > 0 && !WriteAll(f, *e->data, len)) return false;
    } else {
      if (!ResEnsureStream(map) || !CopyRecord(map->stream, e->offset, f, &len)) return false;
    }
    if (pos - kResHeaderSize >= kMaxDataArea) return false;
    ResEntry(eh)->newOffset = static_cast<int32_t>(pos);
    pos += 4 + static_cast<int64_t>(len);
    if (ftell(f) != pos) {
      IxelErreur("UpdateResFile : Unsync !");
      return false;
    }
  }
  if (pos > INT32_MAX) return false;
  int32_t dataLength = static_cast<int32_t>(pos - kResHeaderSize);
  int32_t mapLength = 0;
  Handle mh = BuildMap(map, &mapLength);
  if (!mh) return false;
  bool ok = WriteAll(f, *mh, static_cast<size_t>(mapLength));
  IxelDisposeHandle(mh);
  if (!ok || !WriteResFileHeader(f, dataLength, mapLength)) return false;
  *dataLengthOut = dataLength;
  *mapLengthOut = mapLength;
  return true;
}

}  // namespace

bool WriteResFileHeader(FILE* f, int32_t dataLength, int32_t mapLength) {
  unsigned char h[kResHeaderSize] = {};
  ResPutBE32(h, kResHeaderSize);
  ResPutBE32(h + 4, static_cast<uint32_t>(kResHeaderSize + dataLength));
  ResPutBE32(h + 8, static_cast<uint32_t>(dataLength));
  ResPutBE32(h + 12, static_cast<uint32_t>(mapLength));
  ResPutBE32(h + 16, kIxelFileTag);
  return fseek(f, 0, SEEK_SET) == 0 && WriteAll(f, h, sizeof(h));
}

OSErr CreateResFile(const char* name) {
  if (FindResFileByName(name) != -1) {
    Fail(resFileDupErr);
    return resFileDupErr;
  }
  char folder[1024];
  char file[1024];
  FILE* found = ResIOOpenInSearchPath(name, "rb", folder, file, sizeof(folder));
  if (found) {
    fclose(found);
    Fail(resFileDupErr);
    return resFileDupErr;
  }
  FILE* f = ResIOCreatePath(name);
  if (!f) {
    Fail(resFileCreateErr);
    return resFileCreateErr;
  }
  // The empty map: text tag, list offsets 28 and 30, no types, then a zero.
  unsigned char map[32] = {};
  ResPutBE16(map + 24, 28);
  ResPutBE16(map + 26, 30);
  ResPutBE16(map + 28, 0xFFFF);
  bool ok = WriteResFileHeader(f, 0, 30) && WriteAll(f, map, sizeof(map));
  if (!ResIOSyncClose(f)) ok = false;
  if (!ok) {
    ResIODelete(name);
    Fail(resFileCreateErr);
    return resFileCreateErr;
  }
  return noErr;
}

void SetResInfo(Handle resource, int16_t id, const char* name) {
  Handle eh = ResFindEntryByData(resource, nullptr);
  if (!eh) {
    Fail(resNotFound);
    return;
  }
  ResEntry(eh)->id = id;
  if (!name) return;
  IxelDisposePtr(ResEntry(eh)->name);
  ResEntry(eh)->name = name[0] ? ResCopyName(name, FourCC("are2")) : nullptr;
}

void ChangedResource(Handle resource) {
  ResourceMap* m = nullptr;
  Handle eh = ResFindEntryByData(resource, &m);
  if (!eh) {
    Fail(resNotFound);
    return;
  }
  ResourceMap* owner = ResFindMap(static_cast<int16_t>(ResEntry(eh)->refNum));
  (owner ? owner : m)->changed = 1;
  if (!*resource) {
    Fail(nilHandleErr);
    return;
  }
  ResEntry(eh)->attributes |= kResChanged;
  ResGlobals().error = noErr;
}

void AddResource(Handle data, ResType type, int16_t id, const char* name) {
  if (!data || ResFindEntryByData(data, nullptr)) {
    Fail(addResFailed);
    return;
  }
  ResourceMap* map = ResFindMap(ResGlobals().current);
  if (!map) return;
  ResourceTypeEntry* te = ResFindType(map, type);
  // Counts are 16-bit in the map and in memory.
  if ((te && te->count >= INT16_MAX) || (!te && map->typeCount >= INT16_MAX)) {
    Fail(addResFailed);
    return;
  }
  Handle eh = IxelNewHandleClear(sizeof(ResourceEntry), FourCC("ArM3"));
  if (!eh || !*eh) {
    IxelDisposeHandle(eh);
    Fail(addResFailed);
    return;
  }
  char* copy = nullptr;
  if (name && name[0]) {
    copy = ResCopyName(name, FourCC("are3"));
    if (!copy) {
      IxelDisposeHandle(eh);
      Fail(addResFailed);
      return;
    }
  }
  ResourceEntry* e = ResEntry(eh);
  e->type = type;
  e->id = id;
  e->attributes = kResChanged;
  e->name = copy;
  e->offset = -1;
  e->data = data;
  e->refNum = static_cast<uint16_t>(map->refNum);
  if (te && te->first) {
    Handle oldFirst = te->first;
    e->next = oldFirst;
    if (map->entries == oldFirst) {
      map->entries = eh;
    } else {
      Handle p = map->entries;
      while (p && ResEntry(p)->next != oldFirst) p = ResEntry(p)->next;
      if (p) ResEntry(p)->next = eh;
    }
    te->first = eh;
    te->count = static_cast<int16_t>(te->count + 1);
  } else {
    if (!te) {
      int32_t n = map->typeCount + 1;
      if (!map->types) map->types = IxelNewHandle(0, FourCC("Arm3"));
      if (map->types) IxelSetHandleSize(map->types, n * static_cast<int32_t>(sizeof(ResourceTypeEntry)));
      if (!map->types || IxelGetHandleSize(map->types) != n * static_cast<int32_t>(sizeof(ResourceTypeEntry))) {
        IxelDisposePtr(copy);
        IxelDisposeHandle(eh);
        Fail(addResFailed);
        return;
      }
      map->typeCount = static_cast<int16_t>(n);
      te = &ResTypes(map)[n - 1];
      te->type = type;
      te->count = 0;
    }
    ResEntry(eh)->next = map->entries;
    map->entries = eh;
    te->first = eh;
    te->count = static_cast<int16_t>(te->count + 1);
  }
  map->changed = 1;
}

void RemoveResource(Handle resource) {
  ResourceGlobals& g = ResGlobals();
  g.error = resNotFound;
  ResourceMap* m = nullptr;
  Handle eh = ResFindEntryByData(resource, &m);
  if (!eh) return;
  ResourceMap* owner = ResFindMap(static_cast<int16_t>(ResEntry(eh)->refNum));
  if (!owner) {
    g.error = noErr;
    return;
  }
  ResourceTypeEntry* te = TypeOfEntry(m, eh);
  ResourceEntry* e = ResEntry(eh);
  Handle next = e->next;
  if (m->entries == eh) {
    m->entries = next;
  } else {
    Handle p = m->entries;
    while (p && ResEntry(p)->next != eh) p = ResEntry(p)->next;
    if (p) ResEntry(p)->next = next;
  }
  if (te) {
    te->count = static_cast<int16_t>(te->count - 1);
    if (te->first == eh) te->first = te->count > 0 ? next : nullptr;
    if (te->count <= 0) {
      ResourceTypeEntry* types = ResTypes(m);
      int32_t index = static_cast<int32_t>(te - types);
      memmove(types + index, types + index + 1,
              sizeof(ResourceTypeEntry) * static_cast<size_t>(m->typeCount - index - 1));
      m->typeCount = static_cast<int16_t>(m->typeCount - 1);
      IxelSetHandleSize(m->types, m->typeCount * static_cast<int32_t>(sizeof(ResourceTypeEntry)));
    }
  }
  IxelDisposePtr(e->name);
  IxelDisposePtr(e->folderFileName);
  memset(e, 0, sizeof(*e));
  IxelDisposeHandle(eh);
  m->changed = 1;
  g.error = noErr;
}

void WriteResource(Handle resource) {
  ResourceGlobals& g = ResGlobals();
  Handle eh = ResFindEntryByData(resource, nullptr);
  if (!eh || !(ResEntry(eh)->attributes & kResChanged)) {
    g.error = resNotFound;
    return;
  }
  ResourceMap* map = ResFindMap(static_cast<int16_t>(ResEntry(eh)->refNum));
  if (!map || map->stream == kResourceFolderStream) {
    g.error = resFNotFound;
    return;
  }
  char path[2048];
  ResCloseStream(map);
  FILE* f = ResMapFilePath(map, path, sizeof(path)) ? ResIOOpenPath(path, "rb+") : nullptr;
  if (!f) {
    ResEnsureStream(map);
    g.error = resFNotFound;
    return;
  }
  map->stream = f;
  int64_t fileEnd = ResIOStreamSize(f);
  uint32_t newLength = static_cast<uint32_t>(IxelGetHandleSize(resource));
  int64_t place = fileEnd;
  int32_t offset = ResEntry(eh)->offset;
  int64_t mapEnd = static_cast<int64_t>(map->header[1]) + map->header[3];
  if (offset >= mapEnd) {
    uint32_t oldLength = 0;
    if (ResReadLengthWord(f, offset, &oldLength) &&
        (newLength < oldLength || offset + 4 + static_cast<int64_t>(oldLength) == fileEnd))
      place = offset;
  }
  bool ok = fileEnd >= 0 && place + 4 + static_cast<int64_t>(newLength) <= INT32_MAX &&
            fseek(f, static_cast<long>(place), SEEK_SET) == 0 && WriteLength(f, newLength) &&
            (newLength == 0 || WriteAll(f, *resource, newLength)) && fflush(f) == 0;
  ResCloseStream(map);
  if (!ok) {
    if (!map->keepClosed) ResEnsureStream(map);
    g.error = resNotFound;
    return;
  }
  ResEntry(eh)->attributes &= static_cast<uint8_t>(~kResChanged);
  ResEntry(eh)->offset = static_cast<int32_t>(place);
  if (!map->keepClosed) ResEnsureStream(map);
  g.error = noErr;
}

OSErr UpdateResFile(int16_t refNum) {
  ResourceGlobals& g = ResGlobals();
  ResourceMap* map = ResFindMap(refNum);
  if (!map) {
    g.error = resFNotFound;
    return resFNotFound;
  }
  if (!map->changed || map->stream == kResourceFolderStream) return noErr;
  ResEnsureStream(map);

  char filePath[2048];
  char tmpPath[2100];
  char tmpName[1100];
  snprintf(tmpName, sizeof(tmpName), "%s.tmp", BaseName(map->givenName));
  if (!ResMapFilePath(map, filePath, sizeof(filePath)) ||
      !ResIOJoinPath(tmpPath, sizeof(tmpPath), map->folderPath, tmpName)) {
    Fail(resNotFound);
    return resNotFound;
  }
  // Written to a synced temporary file renamed over the original: a failed write keeps it.
  FILE* tmp = ResIOCreatePath(tmpPath);
  if (!tmp) {
    IxelErreur("UpdateResFile : can't open temp file for writing!");
    Fail(resNotFound);
    return resNotFound;
  }
  int32_t dataLength = 0;
  int32_t mapLength = 0;
  bool ok = WriteWholeFile(map, tmp, &dataLength, &mapLength);
  if (!ResIOSyncClose(tmp)) ok = false;
  if (ok) {
    // The new file replaces the old one in a single step; the old one stays
    // whole until then.
    ResCloseStream(map);
    if (!ResIORename(tmpPath, filePath)) {
      printf("****Error : Update ress file can't rename file '%s' to '%s'\n", tmpPath, filePath);
      ok = false;
    }
  }
  if (!ok) {
    ResIODelete(tmpPath);
    Fail(resNotFound);
    return resNotFound;
  }
  for (Handle eh = map->entries; eh; eh = ResEntry(eh)->next) {
    ResourceEntry* e = ResEntry(eh);
    e->attributes &= static_cast<uint8_t>(~kResChanged);
    e->offset = e->newOffset;
  }
  map->header[0] = kResHeaderSize;
  map->header[1] = kResHeaderSize + dataLength;
  map->header[2] = dataLength;
  map->header[3] = mapLength;
  map->typeListOffset = 28;
  map->changed = 0;
  g.error = noErr;
  return noErr;
}
