// The folder form of a resource file: export of a file into a folder tree
// (one folder per type, one file per resource) and the reader of that form.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelPlatformFiles.h"
#include "toolkit/resources/ResourceFileIO.h"
#include "toolkit/resources/ResourceInternal.h"
#include "toolkit/strings/IxelStrings.h"

namespace {

// The c < 32 test also catches NUL, which strchr would otherwise match as the end of its list.
// Bytes from 128 up pass, so multi-byte UTF-8 characters stay whole.
bool IsReplacedInFileName(unsigned char c) {
  return c < 32 || strchr("\"!&*+,/:;<>?\\|", c) != nullptr;
}

// A folder name taken from a type's four characters: refused when it holds
// a NUL or a '/', or is "." or "..".
bool TypeFolderName(ResType type, char out[5]) {
  for (int i = 0; i < 4; ++i) {
    // Takes the characters from the high byte down: type 0x54455854 is shifted by 24, 16, 8 and 0
    // and gives "TEXT".
    char c = static_cast<char>(type >> (24 - 8 * i));
    if (c == 0 || c == '/') return false;
    out[i] = c;
  }
  out[4] = 0;
  return strcmp(out, ".") != 0 && strcmp(out, "..") != 0;
}

// The folder name for a resource file: its name cut at the first ".rsr"
// (else ".RSR"); refused when empty, "." or "..".
bool ExportFolderName(const char* fileName, char* out, size_t size) {
  const char* base = strrchr(fileName, '/');
  base = base ? base + 1 : fileName;
  // The cut is at the first match, not at the end of the name: "Menu.rsrc" gives "Menu", and
  // "A.rsr.old" gives "A".
  const char* cut = strstr(base, ".rsr");
  if (!cut) cut = strstr(base, ".RSR");
  size_t n = cut ? static_cast<size_t>(cut - base) : strlen(base);
  if (n == 0 || n >= size) return false;
  memcpy(out, base, n);
  out[n] = 0;
  return strcmp(out, ".") != 0 && strcmp(out, "..") != 0;
}

// "%d (%s).bin" or "%d.bin", the name in UTF-8 with unsafe characters as '_'.
void ResourceFileName(const ResourceEntry* e, char* out, size_t size) {
  if (!e->name || !e->name[0]) {
    snprintf(out, size, "%d.bin", e->id);
    return;
  }
  // At most 255 characters of the name are kept, and a MacRoman character takes up to 3 bytes in
  // UTF-8. The text grows inside this buffer, so it has to hold the converted length.
  char utf8[3 * 256 + 1];
  size_t n = strlen(e->name);
  if (n > 255) n = 255;
  memcpy(utf8, e->name, n);
  utf8[n] = 0;
  MacRomanToUTF8InPlace(utf8);
  // The replacement follows the conversion, so it tests the bytes that really go into the file
  // name.
  for (char* p = utf8; *p; ++p)
    if (IsReplacedInFileName(static_cast<unsigned char>(*p))) *p = '_';
  // LoadResourceFolderMap parses this form again: the number must come first and the name must
  // stand in parentheses, as in "128 (Main).bin".
  snprintf(out, size, "%d (%s).bin", e->id, utf8);
}

// An empty resource still gets its file. The n == 0 test keeps fwrite away from the null pointer
// the exporter passes then. The result of fclose counts too, since buffered bytes may only reach
// the disk there.
bool WriteFileBytes(const char* path, const void* bytes, size_t n) {
  FILE* f = ResIOCreatePath(path);
  if (!f) return false;
  bool ok = n == 0 || fwrite(bytes, 1, n, f) == n;
  if (fclose(f) != 0) ok = false;
  return ok;
}

// Tries each dot in turn and ignores case, so "a.b.RSRC" matches at its second dot. Only three
// letters are compared, and whatever follows them is accepted.
bool MatchesResourceFilePattern(const char* name) {
  for (const char* p = name; (p = strchr(p, '.')) != nullptr; ++p)
    if (strncasecmp(p + 1, "rsr", 3) == 0) return true;
  return false;
}

}  // namespace

Boolean ExportResFileToFolder(const char* sourceFolderPath, const char* resourceFileName,
                              const char* targetFolderPath) {
  char folderName[1024];
  char outFolder[2048];
  char sourcePath[2048];
  if (!ExportFolderName(resourceFileName, folderName, sizeof(folderName)) ||
      !ResIOJoinPath(outFolder, sizeof(outFolder), targetFolderPath, folderName) ||
      !ResIOJoinPath(sourcePath, sizeof(sourcePath), sourceFolderPath, resourceFileName))
    return 0;
  // Must be asked before OpenResFile, which returns the existing number for a file already open.
  // Without it the end of the method would close a file that another caller still uses.
  bool wasOpen = FindResFileByName(sourcePath) != -1;
  int16_t refNum = OpenResFile(sourcePath);
  if (refNum < 0) return 0;
  ResourceMap* map = GetResFileMap(refNum);
  // When the folder cannot be made the loop is skipped, but control still reaches the close at the
  // end.
  bool made = ResIOMakeFolder(outFolder);
  bool ok = made;
  for (int16_t t = 0; made && t < map->typeCount; ++t) {
    // Taken by value, so the loop holds no pointer into the types handle while resources are being
    // loaded.
    ResourceTypeEntry te = ResTypes(map)[t];
    char typeName[5];
    char typeFolder[2100];
    if (!TypeFolderName(te.type, typeName)) {
      // A type that cannot name a folder is left out and the export goes on; only the result tells
      // that something is missing.
      ok = false;
      continue;
    }
    if (!ResIOJoinPath(typeFolder, sizeof(typeFolder), outFolder, typeName) ||
        !ResIOMakeFolder(typeFolder)) {
      ok = false;
      continue;
    }
    Handle eh = te.first;
    // The entries of all types hang on one list, and a type owns count of them in a row from
    // first. Without the count the walk would run on into the entries of another type.
    for (int16_t r = 0; r < te.count && eh; ++r) {
      Handle next = ResEntry(eh)->next;
      Handle data = LoadResource(map, eh);
      if (!data) {
        IxelCollapse("Impossible de lire la ressource");
        ok = false;
        eh = next;
        continue;
      }
      char fileName[1024];
      char filePath[3200];
      ResourceFileName(ResEntry(eh), fileName, sizeof(fileName));
      // A size of zero passes a null pointer to WriteFileBytes, which then creates an empty file.
      int32_t size = IxelGetHandleSize(data);
      if (!ResIOJoinPath(filePath, sizeof(filePath), typeFolder, fileName) ||
          !WriteFileBytes(filePath, size > 0 ? *data : nullptr, static_cast<size_t>(size)))
        ok = false;
      eh = next;
    }
  }
  // Data loaded for the export go away with the map here; a file that was open before keeps them
  // in memory.
  if (!wasOpen) CloseResFile(refNum);
  return ok ? 1 : 0;
}

Boolean ExportResFilesInFolder(const char* sourceFolderPath, const char* targetFolderPath) {
  PlatformFolderList* dir = PlatformOpenFolderList(sourceFolderPath);
  if (!dir) return 0;
  bool ok = true;
  while (const char* name = PlatformNextFolderEntry(dir)) {
    // The dot test also drops "." and "..".
    if (name[0] == '.' || !MatchesResourceFilePattern(name)) continue;
    char path[2048];
    // A path that is too long and a folder with a matching name are both passed over without
    // changing the result.
    if (!ResIOJoinPath(path, sizeof(path), sourceFolderPath, name) || ResIOIsFolder(path)) continue;
    // One failed file does not stop the others; it only turns the final result to 0.
    if (!ExportResFileToFolder(sourceFolderPath, name, targetFolderPath)) ok = false;
  }
  PlatformCloseFolderList(dir);
  return ok ? 1 : 0;
}

Boolean IsResourceFolderPath(const char*) { return 0; }

// The stream field doubles as the mark of the folder form. In such a map it is no real stream and
// must not reach a stdio call.
Boolean IsResourceFolderMap(const ResourceMap* map) {
  return map && map->stream == kResourceFolderStream ? 1 : 0;
}

// Lists types and entries only; the data are read later by ReadFolderResource. The map needs its
// folderPath, fileName and refNum set beforehand, and linking it into the chain is left to the
// caller.
Boolean LoadResourceFolderMap(ResourceMap* map) {
  char root[2048];
  if (!ResMapFilePath(map, root, sizeof(root))) return 0;
  PlatformFolderList* dir = PlatformOpenFolderList(root);
  if (!dir) return 0;
  // Set only once the folder is open, so a return of 0 leaves the stream field as it was.
  map->stream = kResourceFolderStream;
  if (!map->types) map->types = IxelNewHandle(0, FourCC("tblk"));
  while (const char* typeName = PlatformNextFolderEntry(dir)) {
    // A type is exactly four bytes, which also rules out "." and "..".
    if (strlen(typeName) != 4 || strcmp(typeName, "..") == 0) continue;
    char typePath[2100];
    if (!ResIOJoinPath(typePath, sizeof(typePath), root, typeName) || !ResIOIsFolder(typePath))
      continue;
    if (!map->types || map->typeCount >= INT16_MAX) break;
    int32_t n = map->typeCount + 1;
    IxelSetHandleSize(map->types, n * static_cast<int32_t>(sizeof(ResourceTypeEntry)));
    // The new size is checked before typeCount is raised, so a failed resize ends the listing with
    // the earlier types intact.
    if (IxelGetHandleSize(map->types) != n * static_cast<int32_t>(sizeof(ResourceTypeEntry))) break;
    map->typeCount = static_cast<int16_t>(n);
    ResType type = (static_cast<ResType>(static_cast<unsigned char>(typeName[0])) << 24) |
                   (static_cast<ResType>(static_cast<unsigned char>(typeName[1])) << 16) |
                   (static_cast<ResType>(static_cast<unsigned char>(typeName[2])) << 8) |
                   static_cast<unsigned char>(typeName[3]);
    ResourceTypeEntry* te = &ResTypes(map)[n - 1];
    te->type = type;
    te->count = 0;
    te->first = nullptr;
    PlatformFolderList* sub = PlatformOpenFolderList(typePath);
    // A type folder that cannot be opened stays in the list with a count of 0.
    if (!sub) continue;
    while (const char* fileName = PlatformNextFolderEntry(sub)) {
      if (fileName[0] == '.') continue;
      if (ResTypes(map)[n - 1].count >= INT16_MAX) break;
      Handle eh = IxelNewHandleClear(sizeof(ResourceEntry), FourCC("rsrc"));
      if (!eh || !*eh) {
        IxelDisposeHandle(eh);
        continue;
      }
      ResourceEntry* e = ResEntry(eh);
      e->type = type;
      // strtol stops at the first character that is no digit: "128 (Main).bin" gives 128. A name
      // without a leading number gives id 0.
      e->id = static_cast<int16_t>(strtol(fileName, nullptr, 10));
      // A negative offset means there is no position in a resource file. ReleaseResource and
      // ReleaseResourcesOfType leave the data of such entries in memory.
      e->offset = -1;
      e->refNum = static_cast<uint16_t>(map->refNum);
      e->folderFileName = ResCopyName(fileName, FourCC("rfnm"));
      // The name is the text from the first '(' to the next ')': "128 (Main).bin" gives "Main".
      // Without such a pair the entry has no name.
      const char* open = strchr(fileName, '(');
      const char* close = open ? strchr(open, ')') : nullptr;
      if (open && close) {
        char name[256];
        size_t len = static_cast<size_t>(close - open - 1);
        if (len > 255) len = 255;
        memcpy(name, open + 1, len);
        name[len] = 0;
        ResEntry(eh)->name = ResCopyName(name, FourCC("rnam"));
      }
      // Each entry goes to the front of the list and first follows it. The run of this type
      // therefore starts at first and spans count entries before those of the type listed earlier.
      ResEntry(eh)->next = map->entries;
      map->entries = eh;
      te = &ResTypes(map)[n - 1];
      te->first = eh;
      te->count = static_cast<int16_t>(te->count + 1);
    }
    PlatformCloseFolderList(sub);
  }
  PlatformCloseFolderList(dir);
  return 1;
}

// Rebuilds the path as root, type folder and file name. LoadResourceFolderMap lists files with
// other extensions too, but here they give null.
Handle ReadFolderResource(ResourceMap* map, Handle eh) {
  ResourceEntry* e = ResEntry(eh);
  char typeName[5];
  if (!e->folderFileName || !HasDotExtension(e->folderFileName, "bin") || !TypeFolderName(e->type, typeName))
    return nullptr;
  char root[2048];
  char typePath[2100];
  char path[3200];
  if (!ResMapFilePath(map, root, sizeof(root)) ||
      !ResIOJoinPath(typePath, sizeof(typePath), root, typeName) ||
      !ResIOJoinPath(path, sizeof(path), typePath, e->folderFileName))
    return nullptr;
  FILE* f = ResIOOpenPath(path, "rb");
  if (!f) return nullptr;
  int64_t size = ResIOStreamSize(f);
  // Handle sizes are 32-bit, so a larger file is refused before anything is allocated.
  Handle data = size >= 0 && size <= INT32_MAX ? IxelNewHandle(static_cast<int32_t>(size), FourCC("rfih")) : nullptr;
  // A short read gives null rather than a partly filled handle. An empty file gives a handle of
  // size 0.
  if (data && size > 0 && (!*data || fread(*data, 1, static_cast<size_t>(size), f) != static_cast<size_t>(size))) {
    IxelDisposeHandle(data);
    data = nullptr;
  }
  fclose(f);
  return data;
}
