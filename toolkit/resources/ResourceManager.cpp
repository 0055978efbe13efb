// Resource Manager: the chain of open resource files, lookups and loading.
#include <cstring>
#include <strings.h>

#include "toolkit/drawing/ByteCursor.h"
#include "toolkit/drawing/IxelByteOrder.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/ResourceFileIO.h"
#include "toolkit/resources/ResourceInternal.h"

namespace {

constexpr int32_t kMapMinimum = 30;  // text tag, two list offsets, type count

// Cuts a long text without telling the caller. size must be at least 1, since size - 1 would wrap
// around at 0.
void CopyTextCut(char* dst, size_t size, const char* src) {
  size_t n = strlen(src);
  if (n >= size) n = size - 1;
  memcpy(dst, src, n);
  dst[n] = 0;
}

// Checks every offset and count of a map buffer against the map and the file
// before anything is built from it.
bool MapIsSound(const unsigned char* map, int32_t mapLength, int32_t dataOffset,
                int64_t fileSize) {
  // The fixed part is 30 bytes long, so this test makes the reads at offsets 24 and 26 valid.
  if (mapLength < kMapMinimum) return false;
  uint32_t typeList = ResGetBE16(map + 24);
  uint32_t nameList = ResGetBE16(map + 26);
  uint32_t len = static_cast<uint32_t>(mapLength);
  if (typeList + 2 > len) return false;
  // Counts are stored less one: a word of 2 means 3 types, and 0xFFFF reads as -1 and means none.
  int32_t typeCount = static_cast<int16_t>(ResGetBE16(map + typeList)) + 1;
  // A stored 32767 would give 32768, which does not fit the 16-bit typeCount of the map.
  if (typeCount < 0 || typeCount > 32767) return false;
  // The count word takes 2 bytes and each type 8: with the list at 30 and 3 types the map must
  // reach byte 56.
  if (typeList + 2 + 8u * static_cast<uint32_t>(typeCount) > len) return false;
  for (int32_t t = 0; t < typeCount; ++t) {
    const unsigned char* te = map + typeList + 2 + 8 * t;
    int32_t count = static_cast<int16_t>(ResGetBE16(te + 4)) + 1;
    if (count < 0 || count > 32767) return false;
    // The reference list is placed relative to the type list, not to the start of the map. Each
    // reference takes 12 bytes.
    uint32_t refs = typeList + ResGetBE16(te + 6);
    if (refs + 12u * static_cast<uint32_t>(count) > len) return false;
    for (int32_t r = 0; r < count; ++r) {
      const unsigned char* re = map + refs + 12 * r;
      uint32_t nameOffset = ResGetBE16(re + 2);
      if (nameOffset != 0xFFFF) {
        uint32_t at = nameList + nameOffset;
        // The length byte itself must lie inside the map before it is read, so the two tests
        // cannot change places.
        if (at + 1 > len || at + 1 + map[at] > len) return false;
      }
      // Byte 4 holds the attributes, so the data offset has only the next 24 bits: bytes 1, 2, 3
      // give 0x010203, or 66051.
      uint32_t off24 = (static_cast<uint32_t>(re[5]) << 16) | (re[6] << 8) | re[7];
      int64_t pos = static_cast<int64_t>(dataOffset) + off24;
      // Checks only that the 4-byte length word fits in the file. The length it holds is checked
      // by ResReadLengthWord when the resource is loaded.
      if (pos + 4 > fileSize) return false;
    }
  }
  return true;
}

// Frees the entry with its data and names, but does not unlink it. The caller must have read next
// beforehand and must drop the entry from the lists.
void FreeEntry(Handle eh) {
  ResourceEntry* e = ResEntry(eh);
  IxelDisposeHandle(e->data);
  IxelDisposePtr(e->name);
  IxelDisposePtr(e->folderFileName);
  memset(e, 0, sizeof(*e));
  IxelDisposeHandle(eh);
}

// Builds the entries of a checked map buffer into map.
void ReadEntries(ResourceMap* map, const unsigned char* buf) {
  // Nothing below tests a bound, so a buffer that has not passed MapIsSound could send these reads
  // outside it.
  uint32_t typeList = ResGetBE16(buf + 24);
  uint32_t nameList = ResGetBE16(buf + 26);
  ResourceTypeEntry* types = ResTypes(map);
  for (int16_t t = 0; t < map->typeCount; ++t) {
    const unsigned char* te = buf + typeList + 2 + 8 * t;
    ResType type = ResGetBE32(te);
    int32_t count = static_cast<int16_t>(ResGetBE16(te + 4)) + 1;
    uint32_t refs = typeList + ResGetBE16(te + 6);
    // Counts the entries really made, so that the count of the type matches its run on the list
    // even when some allocations fail.
    int16_t made = 0;
    for (int32_t r = 0; r < count; ++r) {
      const unsigned char* re = buf + refs + 12 * r;
      Handle eh = IxelNewHandleClear(sizeof(ResourceEntry), FourCC("ArM1"));
      if (!eh || !*eh) continue;
      ResourceEntry* e = ResEntry(eh);
      e->type = type;
      e->id = static_cast<int16_t>(ResGetBE16(re));
      e->attributes = re[4];
      uint32_t off24 = (static_cast<uint32_t>(re[5]) << 16) | (re[6] << 8) | re[7];
      // Turned into a position from the start of the file, where the length word of the resource
      // stands.
      e->offset = static_cast<int32_t>(map->header[0] + off24);
      e->refNum = static_cast<uint16_t>(map->refNum);
      uint32_t nameOffset = ResGetBE16(re + 2);
      if (nameOffset != 0xFFFF) {
        const unsigned char* n = buf + nameList + nameOffset;
        uint32_t nlen = n[0];
        const unsigned char* text = n + 1;
        // A 'DRVR' name loses its first character: ".Sound" with length 6 is kept as "Sound" with
        // length 5.
        if (type == FourCC("DRVR") && nlen > 0) {
          ++text;
          --nlen;
        }
        // The names in the map carry a length and no terminator; the extra cleared byte supplies
        // it.
        char* name = static_cast<char*>(IxelNewPtrClear(static_cast<int32_t>(nlen) + 1, FourCC("ArM2")));
        if (name) memcpy(name, text, nlen);
        ResEntry(eh)->name = name;
      }
      ResEntry(eh)->next = map->entries;
      // Entries are pushed at the front, so the run of a type is in reverse file order and first
      // is the last reference read.
      map->entries = eh;
      ++made;
    }
    types[t].type = type;
    types[t].count = made;
    types[t].first = made > 0 ? map->entries : nullptr;
  }
}

// Looks only at the run of the type. If an id occurs twice in a map as read from a file, the later
// reference is found, since it stands nearer the front.
Handle FindInRun(ResourceMap* map, ResType type, int16_t id) {
  ResourceTypeEntry* te = ResFindType(map, type);
  if (!te) return nullptr;
  Handle eh = te->first;
  for (int16_t i = 0; i < te->count && eh; ++i) {
    if (ResEntry(eh)->id == id) return eh;
    eh = ResEntry(eh)->next;
  }
  return nullptr;
}

// n starts at 1 and follows the list order, so in a map as read from a file 1 is the last
// reference of the type.
Handle NthInRun(ResourceMap* map, ResType type, int32_t n) {
  ResourceTypeEntry* te = ResFindType(map, type);
  if (!te || n < 1 || n > te->count) return nullptr;
  Handle eh = te->first;
  for (int32_t i = 1; i < n && eh; ++i) eh = ResEntry(eh)->next;
  return eh;
}

// The n-th entry of a type over the whole chain, and its map.
Handle NthInChain(ResType type, int32_t n, ResourceMap** mapOut) {
  if (n < 1) return nullptr;
  for (ResourceMap* m = ResGlobals().chain; m; m = m->next) {
    ResourceTypeEntry* te = ResFindType(m, type);
    if (!te) continue;
    if (n <= te->count) {
      *mapOut = m;
      return NthInRun(m, type, n);
    }
    // Skips a whole file: with 3 entries in the first and 2 in the second, n = 4 becomes 1 and
    // selects the first of the second file.
    n -= te->count;
  }
  return nullptr;
}

// out must have room for 256 bytes. A resource without a name, or no entry at all, gives an empty
// string.
void CopyName(char* out, const ResourceEntry* e) {
  if (!out) return;
  if (e && e->name) {
    CopyTextCut(out, 256, e->name);
  } else {
    out[0] = 0;
  }
}

bool TypeSeenBefore(ResourceMap* upTo, int16_t upToIndex, ResType type) {
  for (ResourceMap* m = ResGlobals().chain; m; m = m->next) {
    ResourceTypeEntry* types = ResTypes(m);
    // Earlier maps are searched whole, and the map upTo only as far as upToIndex, so the type
    // being tested does not find itself.
    int16_t limit = m == upTo ? upToIndex : m->typeCount;
    for (int16_t t = 0; t < limit; ++t)
      if (types[t].type == type) return true;
    if (m == upTo) break;
  }
  return false;
}

// The n-th distinct type, files from the chain head (only the given map when
// one is given); 0 when out of range. Also counts them into countOut.
ResType NthType(ResourceMap* only, int16_t n, int16_t* countOut) {
  int16_t seen = 0;
  ResType found = 0;
  // With a given map the loop runs once; otherwise it follows the chain.
  for (ResourceMap* m = only ? only : ResGlobals().chain; m; m = only ? nullptr : m->next) {
    ResourceTypeEntry* types = ResTypes(m);
    for (int16_t t = 0; t < m->typeCount; ++t) {
      bool dup = false;
      if (only) {
        for (int16_t u = 0; u < t; ++u)
          if (types[u].type == types[t].type) dup = true;
      } else {
        dup = TypeSeenBefore(m, t, types[t].type);
      }
      if (dup) continue;
      ++seen;
      // The loop goes on after the match so that countOut gets the full count. n = 0 matches
      // nothing, which is how the counting methods call it.
      if (seen == n) found = types[t].type;
    }
  }
  if (countOut) *countOut = seen;
  return found;
}

}  // namespace

ResourceGlobals& ResGlobals() {
  // Stays across resets: the chain of open resource files, opened by a program.
  static ResourceGlobals g = {nullptr, -1, 0, 1};
  return g;
}

uint32_t ResGetBE32(const unsigned char* p) { return BigEndian32At(p); }
uint16_t ResGetBE16(const unsigned char* p) { return BigEndian16At(p); }
void ResPutBE32(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}
void ResPutBE16(unsigned char* p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v >> 8);
  p[1] = static_cast<unsigned char>(v);
}

ResourceMap* ResFindMap(int16_t refNum) {
  for (ResourceMap* m = ResGlobals().chain; m; m = m->next)
    if (m->refNum == refNum) return m;
  return nullptr;
}

// The result points into the types handle, so it must not be kept across a resize of that handle.
ResourceTypeEntry* ResFindType(ResourceMap* map, ResType type) {
  ResourceTypeEntry* types = ResTypes(map);
  for (int16_t t = 0; t < map->typeCount; ++t)
    if (types[t].type == type) return &types[t];
  return nullptr;
}

Handle ResFindEntryByData(Handle data, ResourceMap** mapOut) {
  // An entry that is not loaded holds null data, so a null handle would match the first of those.
  if (!data) return nullptr;
  for (ResourceMap* m = ResGlobals().chain; m; m = m->next) {
    for (Handle eh = m->entries; eh; eh = ResEntry(eh)->next) {
      if (ResEntry(eh)->data == data) {
        if (mapOut) *mapOut = m;
        return eh;
      }
    }
  }
  return nullptr;
}

// Gives -1 for a handle that no open file holds, including one already detached, and leaves
// ResError alone.
int16_t HomeResFile(Handle resource) {
  ResourceMap* map = nullptr;
  return ResFindEntryByData(resource, &map) != nullptr && map != nullptr ? map->refNum : -1;
}

bool ResMapFilePath(const ResourceMap* map, char* out, size_t size) {
  return ResIOJoinPath(out, size, map->folderPath, map->fileName);
}

bool ResEnsureStream(ResourceMap* map) {
  // A folder map has no single stream; its data come through ReadFolderResource.
  if (map->stream == kResourceFolderStream) return false;
  if (map->stream) return true;
  char path[2048];
  // The path is built from the folder and name found at opening, so a closed stream can be opened
  // again at any time.
  if (!ResMapFilePath(map, path, sizeof(path))) return false;
  map->stream = ResIOOpenPath(path, "rb");
  return map->stream != nullptr;
}

// The folder mark is neither passed to fclose nor cleared, because it is what tells the form of
// the map.
void ResCloseStream(ResourceMap* map) {
  if (map->stream && map->stream != kResourceFolderStream) fclose(map->stream);
  if (map->stream != kResourceFolderStream) map->stream = nullptr;
}

// On success the stream stands just after the length word, and LoadResource reads the data from
// there without another seek.
bool ResReadLengthWord(FILE* f, int32_t pos, uint32_t* lengthOut, bool* pastEnd) {
  if (pastEnd) *pastEnd = false;
  if (!f || pos < 0) return false;
  int64_t size = ResIOStreamSize(f);
  if (size < 0 || static_cast<int64_t>(pos) + 4 > size) return false;
  if (fseek(f, pos, SEEK_SET) != 0) return false;
  unsigned char b[4];
  if (fread(b, 1, 4, f) != 4) return false;
  // In a file of 100 bytes with pos 80, 16 bytes remain after the word: a length of 16 passes and
  // 17 is refused with pastEnd set.
  uint32_t len = ResGetBE32(b);
  // A length past the end of the file is refused before anything is allocated for it.
  if (static_cast<int64_t>(len) > size - pos - 4) {
    if (pastEnd) *pastEnd = true;
    return false;
  }
  *lengthOut = len;
  return true;
}

char* ResCopyName(const char* name, OSType tag) {
  size_t n = strlen(name);
  char* p = static_cast<char*>(IxelNewPtrClear(static_cast<int32_t>(n + 1), tag));
  if (p) memcpy(p, name, n);
  return p;
}

int16_t OpenResFile(const char* name) {
  ResourceGlobals& g = ResGlobals();
  g.error = noErr;
  // A file already open under this name keeps its number and its place in the chain. The current
  // file is not changed in this case.
  int16_t known = FindResFileByName(name);
  if (known != -1) return known;

  char folder[1024];
  char file[1024];
  FILE* f = ResIOOpenInSearchPath(name, "rb", folder, file, sizeof(folder));
  if (!f) {
    g.error = resFNotFound;
    return -1;
  }
  // The generator is shared by all files, so it is seeded anew for each one; the decoding loop
  // below depends on starting from this state.
  SeedResourceKeystream(kResScrambleSeed[0], kResScrambleSeed[1], kResScrambleSeed[2]);
  CachedTextFont = -1;
  unsigned char head[20];
  // The 16 header bytes and the 4-byte tag after them; a shorter file is refused.
  if (fread(head, 1, 20, f) != 20) {
    IxelErreur("Error #1: RSRC file Header read error on '%s'", name);
    fclose(f);
    return -1;
  }
  ResourceMap* map = reinterpret_cast<ResourceMap*>(IxelNewPtrClear(sizeof(ResourceMap), FourCC("ArM1")));
  if (!map) {
    fclose(f);
    return -1;
  }
  map->stream = f;
  // The place where the file was found serves to open it again; the name as given serves
  // FindResFileByName.
  CopyTextCut(map->folderPath, sizeof(map->folderPath), folder);
  CopyTextCut(map->fileName, sizeof(map->fileName), file);
  CopyTextCut(map->givenName, sizeof(map->givenName), name);

  unsigned char h16[16];
  if (fseek(f, 0, SEEK_SET) != 0 || fread(h16, 1, 16, f) != 16) {
    IxelErreur("Error #2: RSRC file Header read error on '%s'", name);
    fclose(f);
    IxelDisposePtr(reinterpret_cast<Ptr>(map));
    return -1;
  }
  // Word 0 is the data offset, word 1 the map offset and word 3 the map length, all big-endian.
  for (int i = 0; i < 4; ++i) map->header[i] = static_cast<int32_t>(ResGetBE32(h16 + 4 * i));
  int32_t dataOffset = map->header[0];
  int32_t mapOffset = map->header[1];
  int32_t mapLength = map->header[3];
  int64_t fileSize = ResIOStreamSize(f);

  // A map outside the file or too small to hold its lists cannot be read.
  bool placed = dataOffset >= 0 && mapOffset >= 0 && mapLength >= kMapMinimum &&
                static_cast<int64_t>(mapOffset) + mapLength <= fileSize;
  unsigned char* buf = nullptr;
  // The buffer is allocated only after the map is known to lie inside the file, so a false length
  // cannot ask for more memory than the file's size.
  if (placed) {
    buf = reinterpret_cast<unsigned char*>(IxelNewPtr(mapLength, FourCC("are1")));
    if (!buf) {
      fclose(f);
      IxelDisposePtr(reinterpret_cast<Ptr>(map));
      return -1;
    }
  }
  if (!placed || fseek(f, mapOffset, SEEK_SET) != 0 ||
      fread(buf, 1, static_cast<size_t>(mapLength), f) != static_cast<size_t>(mapLength)) {
    IxelErreur("Resource map read error on file : %s", name);
    IxelDisposePtr(reinterpret_cast<Ptr>(buf));
    fclose(f);
    IxelDisposePtr(reinterpret_cast<Ptr>(map));
    return kResMapReadFailed;
  }
  // Without the tag at byte 16 the map is scrambled, and each byte is XORed in place with the next
  // keystream byte. A tagged file has a plain map.
  if (ResGetBE32(head + 16) != kIxelFileTag) {
    for (int32_t i = 0; i < mapLength; ++i) buf[i] ^= NextResourceKeystreamByte();
  }
  // Has to follow the decoding, since the offsets of a scrambled map mean nothing.
  if (!MapIsSound(buf, mapLength, dataOffset, fileSize)) {
    IxelErreur("Resource map read error on file : %s", name);
    IxelDisposePtr(reinterpret_cast<Ptr>(buf));
    fclose(f);
    IxelDisposePtr(reinterpret_cast<Ptr>(map));
    return kResMapReadFailed;
  }
  map->typeListOffset = ResGetBE16(buf + 24);
  map->nameListOffset = ResGetBE16(buf + 26);
  map->typeCount = static_cast<int16_t>(static_cast<int16_t>(ResGetBE16(buf + map->typeListOffset)) + 1);
  map->types = IxelNewHandleClear(static_cast<int32_t>(sizeof(ResourceTypeEntry)) * map->typeCount,
                                  FourCC("Arm3"));
  // With no types the handle has size 0, and a null block is then no failure.
  if (!map->types || (map->typeCount > 0 && !*map->types)) {
    IxelDisposeHandle(map->types);
    IxelDisposePtr(reinterpret_cast<Ptr>(buf));
    fclose(f);
    IxelDisposePtr(reinterpret_cast<Ptr>(map));
    return -1;
  }

  // One above the newest file, so numbers fall along the chain. With 1, 2 and 3 open, closing 2
  // makes the next one 4, while closing 3 makes it 3 again.
  map->refNum = g.chain ? static_cast<int16_t>(g.chain->refNum + 1) : 1;
  map->next = g.chain;
  // The map joins the chain only after the last step that can fail, so the error exits above need
  // only free their own memory and stream.
  g.chain = map;
  ReadEntries(map, buf);
  IxelDisposePtr(reinterpret_cast<Ptr>(buf));
  g.current = map->refNum;
  return map->refNum;
}

// The current file is where GetResource starts searching, and it goes on to older files only. An
// unknown number leaves the current file unchanged and sets ResError.
ResourceMap* UseResFile(int16_t refNum) {
  ResourceMap* m = ResFindMap(refNum);
  if (!m) {
    ResGlobals().error = resFNotFound;
    return nullptr;
  }
  ResGlobals().current = refNum;
  ResGlobals().error = noErr;
  return m;
}

int16_t CurResFile() { return ResGlobals().current; }

int16_t TopResFile() { return ResGlobals().chain ? ResGlobals().chain->refNum : -1; }

OSErr ResError() { return ResGlobals().error; }

ResourceMap* GetResFileMap(int16_t refNum) { return ResFindMap(refNum); }

// Compares the names as given to OpenResFile, ignoring case, and not the resolved paths. Two
// spellings of one path therefore count as two files.
int16_t FindResFileByName(const char* name) {
  for (ResourceMap* m = ResGlobals().chain; m; m = m->next)
    if (strcasecmp(m->givenName, name) == 0) return m->refNum;
  return -1;
}

// While loading is off, LoadResource gives an empty handle for a resource that is not in memory.
void SetResLoad(Boolean load) { ResGlobals().load = load ? 1 : 0; }

void SetResFileKeepClosed(int16_t refNum, Boolean keepClosed) {
  ResourceMap* m = ResFindMap(refNum);
  if (!m) return;
  m->keepClosed = keepClosed ? 1 : 0;
  // The stream is closed at once, and again after each later load; ResEnsureStream opens it when
  // data are needed.
  if (keepClosed) ResCloseStream(m);
}

OSErr CloseResFile(int16_t refNum) {
  ResourceGlobals& g = ResGlobals();
  // Changes are written first, while the map, its entries and its stream still exist.
  OSErr written = UpdateResFile(refNum);
  ResourceMap* map = ResFindMap(refNum);
  if (!map) return written;
  // The map is there, so this code from the update does not count as a failure of the close.
  if (written == resFNotFound) written = noErr;
  // The write's failure stays in ResError and is returned, so a lost save is not silent.
  g.error = written;
  CachedTextFont = -1;
  Handle eh = map->entries;
  while (eh) {
    // Read before FreeEntry, which clears and disposes the entry that holds it.
    Handle next = ResEntry(eh)->next;
    FreeEntry(eh);
    eh = next;
  }
  map->entries = nullptr;
  // Walking the links rather than the maps lets the chain head and a later map be taken out in the
  // same way. The loop ends because the map was just found in this chain.
  ResourceMap** link = &g.chain;
  while (*link != map) link = &(*link)->next;
  *link = map->next;
  // The stream pointer lives in the map, so it is closed before the map is freed.
  ResCloseStream(map);
  IxelDisposeHandle(map->types);
  IxelDisposePtr(reinterpret_cast<Ptr>(map));
  // Closing another file leaves the current one alone; closing the current one makes the newest
  // open file current.
  if (g.current == refNum && g.chain) g.current = g.chain->refNum;
  return written;
}

int32_t GetOpenFileSize(FILE* stream) {
  if (!stream || stream == kResourceFolderStream) return -1;
  int64_t size = ResIOStreamSize(stream);
  // Sizes above the 32-bit range are reported as INT32_MAX, and a failed measurement stays -1.
  return size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
}

Handle LoadResource(ResourceMap* map, Handle eh) {
  ResourceGlobals& g = ResGlobals();
  ResourceEntry* e = ResEntry(eh);
  // An empty handle can be left from a load while loading was off. With loading on and a place in
  // the file, it is disposed and the data are read, so a handle received in that state must not be
  // kept.
  if (e->data) {
    // A resource not yet in the file keeps whatever data it was given.
    if (IxelGetHandleSize(e->data) != 0 || !g.load || e->offset < 0) return e->data;
    IxelDisposeHandle(e->data);
    e->data = nullptr;
  }
  // The empty handle is stored in the entry, so GetResInfo and the other lookups by handle work
  // without reading any data.
  if (!g.load) {
    Handle empty = IxelNewHandle(0, FourCC("Arm1"));
    ResEntry(eh)->data = empty;
    return empty;
  }
  // Must come before the offset test, because entries of a folder map have offset -1 and would be
  // turned away there.
  if (map->stream == kResourceFolderStream) {
    Handle data = ReadFolderResource(map, eh);
    ResEntry(eh)->data = data;
    return data;
  }
  if (e->offset < 0) return nullptr;
  uint32_t length = 0;
  bool pastEnd = false;
  if (!ResEnsureStream(map) || !ResReadLengthWord(map->stream, e->offset, &length, &pastEnd)) {
    ResCloseStream(map);
    // Data cut short by the end of the file are a short data read; nothing was allocated.
    IxelErreur(pastEnd ? "Erreur lecture datas ressource" : "Erreur lecture datas ressource #2");
    return nullptr;
  }
  Handle data = IxelNewHandle(static_cast<int32_t>(length), FourCC("Arm2"));
  // A resource of length 0 is valid and may have a null block; only missing memory for real bytes
  // is a failure.
  if (!data || (length > 0 && !*data)) {
    IxelDisposeHandle(data);
    ResCloseStream(map);
    IxelErreur("No more mem #25446");
    return nullptr;
  }
  ResEntry(eh)->data = data;
  if (length > 0 && fread(*data, 1, length, map->stream) != length) {
    ResCloseStream(map);
    IxelErreur("Erreur lecture datas ressource");
    return data;
  }
  // The next load opens the file again through ResEnsureStream.
  if (map->keepClosed) ResCloseStream(map);
  return data;
}

Handle GetResource(ResType type, int16_t id) {
  ResourceMap* m = ResFindMap(ResGlobals().current);
  // Goes from the current file to the older ones: with 3, 2, 1 in the chain and 2 current, file 3
  // is not searched. A resource that cannot be loaded lets the search go on.
  for (; m; m = m->next) {
    Handle eh = FindInRun(m, type, id);
    if (!eh) continue;
    Handle data = LoadResource(m, eh);
    if (data) return data;
  }
  return nullptr;
}

// Searches the current file alone, with no fallback to older ones.
Handle Get1Resource(ResType type, int16_t id) {
  ResourceMap* m = ResFindMap(ResGlobals().current);
  if (!m) return nullptr;
  Handle eh = FindInRun(m, type, id);
  return eh ? LoadResource(m, eh) : nullptr;
}

Handle GetNamedResource(ResType type, const char* name) {
  if (!name) return nullptr;
  ResourceMap* m = ResFindMap(ResGlobals().current);
  for (; m; m = m->next) {
    for (Handle eh = m->entries; eh; eh = ResEntry(eh)->next) {
      ResourceEntry* e = ResEntry(eh);
      // The comparison respects case, and entries without a name never match.
      if (e->type != type || !e->name || strcmp(e->name, name) != 0) continue;
      Handle data = LoadResource(m, eh);
      if (data) return data;
      // Only the first match in a file is tried; if it fails to load, the search moves on to the
      // next file.
      break;
    }
  }
  return nullptr;
}

Handle Get1IndResource(ResType type, int16_t index) {
  ResourceMap* m = ResFindMap(ResGlobals().current);
  if (!m) return nullptr;
  // An index below 1 or above the count of the type gives null.
  Handle eh = NthInRun(m, type, index);
  return eh ? LoadResource(m, eh) : nullptr;
}

Handle GetIndResource(ResType type, int16_t index) {
  ResourceMap* m = nullptr;
  // Counts from the chain head whatever the current file is, unlike Get1IndResource.
  Handle eh = NthInChain(type, index, &m);
  return eh ? LoadResource(m, eh) : nullptr;
}

// Reads the entry only and loads no data. An index out of range gives id 0 and an empty name, and
// nameOut must have room for 256 bytes.
void GetIndResInfo(ResType type, int16_t index, int16_t* idOut, char* nameOut) {
  ResourceMap* m = nullptr;
  Handle eh = NthInChain(type, index, &m);
  if (idOut) *idOut = eh ? ResEntry(eh)->id : 0;
  CopyName(nameOut, eh ? ResEntry(eh) : nullptr);
}

int16_t Count1Resources(ResType type) {
  ResourceMap* m = ResFindMap(ResGlobals().current);
  if (!m) return 0;
  ResourceTypeEntry* te = ResFindType(m, type);
  return te ? te->count : 0;
}

int16_t CountResources(ResType type) {
  int32_t total = 0;
  for (ResourceMap* m = ResGlobals().chain; m; m = m->next) {
    ResourceTypeEntry* te = ResFindType(m, type);
    // An id present in two files counts twice, which matches the numbering GetIndResource uses.
    // The sum is 32-bit and is capped at 32767 on return.
    if (te) total += te->count;
  }
  return total > INT16_MAX ? INT16_MAX : static_cast<int16_t>(total);
}

int16_t Count1Types() {
  ResourceMap* m = ResFindMap(ResGlobals().current);
  if (!m) return 0;
  int16_t n = 0;
  // Index 0 selects no type, so the call only counts the distinct ones.
  NthType(m, 0, &n);
  return n;
}

int16_t CountTypes() {
  int16_t n = 0;
  // A type present in several files counts once: TEXT and PICT in one file and TEXT and FONT in
  // another give 3.
  if (ResGlobals().chain) NthType(nullptr, 0, &n);
  return n;
}

void Get1IndType(ResType* typeOut, int16_t index) {
  ResourceMap* m = ResFindMap(ResGlobals().current);
  // Type 0 tells that the index is out of range or that there is no current file.
  ResType t = m && index >= 1 ? NthType(m, index, nullptr) : 0;
  if (typeOut) *typeOut = t;
}

void GetIndType(ResType* typeOut, int16_t index) {
  ResType t = ResGlobals().chain && index >= 1 ? NthType(nullptr, index, nullptr) : 0;
  if (typeOut) *typeOut = t;
}

Boolean GetResourceFilePath(ResType type, int16_t id, char* buffer, size_t size) {
  ResourceMap* m = ResFindMap(ResGlobals().current);
  for (; m; m = m->next) {
    Handle eh = FindInRun(m, type, id);
    // The load test makes this stop at the same file from which GetResource would take the data.
    // The resource stays loaded afterwards.
    if (!eh || !LoadResource(m, eh)) continue;
    return ResMapFilePath(m, buffer, size) ? 1 : 0;
  }
  return 0;
}

void ReleaseResource(Handle resource) {
  Handle eh = ResFindEntryByData(resource, nullptr);
  if (!eh) {
    ResGlobals().error = resNotFound;
    return;
  }
  // A resource added and not yet written has nowhere to be read back from: it stays.
  if (ResEntry(eh)->offset < 0) {
    ResGlobals().error = noErr;
    return;
  }
  // The entry forgets the handle and stays listed, so the next GetResource reads the data from the
  // file again.
  ResEntry(eh)->data = nullptr;
  IxelDisposeHandle(resource);
  ResGlobals().error = noErr;
}

// Afterwards the handle belongs to no entry, so a later ReleaseResource on it only reports
// resNotFound.
void DetachResource(Handle resource) {
  Handle eh = ResFindEntryByData(resource, nullptr);
  if (!eh) {
    ResGlobals().error = resNotFound;
    return;
  }
  // The caller owns the handle; a resource added and not yet written keeps a copy to be read
  // again, as a written one is read back from its file.
  ResEntry(eh)->data = ResEntry(eh)->offset < 0 ? IxelHandToHand(resource, FourCC("rsrc")) : nullptr;
  ResGlobals().error = noErr;
}

// The file number is stored in the entry as unsigned and is converted back here.
int16_t OwnerResFile(Handle resource) {
  Handle eh = ResFindEntryByData(resource, nullptr);
  if (!eh) {
    ResGlobals().error = resNotFound;
    return -1;
  }
  return static_cast<int16_t>(ResEntry(eh)->refNum);
}

void GetResInfo(Handle resource, int16_t* idOut, ResType* typeOut, char* nameOut) {
  Handle eh = ResFindEntryByData(resource, nullptr);
  // Each output may be null, and an unknown handle fills them with zeros and an empty name. A
  // success does not clear an earlier ResError.
  if (!eh) ResGlobals().error = resNotFound;
  ResourceEntry* e = eh ? ResEntry(eh) : nullptr;
  if (idOut) *idOut = e ? e->id : 0;
  if (typeOut) *typeOut = e ? e->type : 0;
  CopyName(nameOut, e);
}

int32_t GetResourceSizeOnDisk(Handle resource) {
  ResourceMap* m = nullptr;
  Handle eh = ResFindEntryByData(resource, &m);
  uint32_t length = 0;
  // Reads the length word from the file, not the size of the handle in memory. Folder maps fail at
  // the stream and unwritten resources at their negative offset, and both report resNotFound.
  if (!eh || !ResEnsureStream(m) || !ResReadLengthWord(m->stream, ResEntry(eh)->offset, &length)) {
    ResGlobals().error = resNotFound;
    return -1;
  }
  if (m->keepClosed) ResCloseStream(m);
  return static_cast<int32_t>(length);
}

void ReleaseResourcesOfType(ResType type) {
  for (ResourceMap* m = ResGlobals().chain; m; m = m->next) {
    for (Handle eh = m->entries; eh; eh = ResEntry(eh)->next) {
      ResourceEntry* e = ResEntry(eh);
      // Covers every open file. Entries with a negative offset keep their data, since they have no
      // place in a file to be read back from.
      if (e->type != type || !e->data || e->offset < 0) continue;
      IxelDisposeHandle(e->data);
      // The entry stays on the list without data, so a later request loads it again.
      ResEntry(eh)->data = nullptr;
    }
  }
}
