// Resource Manager: open resource files kept in a chain, lookups by type and
// id, name or index, data loaded on demand, and the calls that change and
// write resource files.
#pragma once

#include <cstdio>

#include "toolkit/core/IxelTypes.h"

struct MenuRecord;
struct PortRecord;
struct TERec;

// OpenResFile result when the map cannot be read.
constexpr int16_t kResMapReadFailed = -4;

// Attribute value of a resource changed in memory (never stored in a file).
constexpr uint8_t kResChanged = 2;

struct ResourceEntry {
  ResType type;
  int16_t id;
  uint8_t attributes;
  char* name;            // terminated text or null
  char* folderFileName;  // resource folders only
  int32_t offset;        // file position of the length word, -1 when not in the file
  int32_t newOffset;     // scratch of UpdateResFile
  Handle data;           // loaded data or null
  uint16_t refNum;
  Handle next;           // next ResourceEntry handle or null
};

struct ResourceTypeEntry {
  ResType type;
  int16_t count;
  Handle first;  // the ResourceEntry handle that begins this type's run
};

struct ResourceMap {
  int16_t refNum;
  char folderPath[1024];
  char fileName[1024];
  char givenName[1024];
  uint8_t changed;
  int32_t header[4];  // data offset, map offset, data length, map length
  uint16_t typeListOffset;  // offsets into the map reach 65535
  uint16_t nameListOffset;
  Handle entries;
  uint8_t keepClosed;
  FILE* stream;  // null when closed; kResourceFolderStream for a resource folder
  int16_t typeCount;
  Handle types;  // typeCount ResourceTypeEntry elements
  ResourceMap* next;
};

// Stream value that marks a map read from a resource folder.
inline FILE* const kResourceFolderStream = reinterpret_cast<FILE*>(1);

// Files and the chain.
int16_t OpenResFile(const char* name);
ResourceMap* UseResFile(int16_t refNum);
int16_t CurResFile();
int16_t TopResFile();
OSErr ResError();
ResourceMap* GetResFileMap(int16_t refNum);
int16_t FindResFileByName(const char* name);
// The reference number of the file that holds the resource; -1 for a handle that is none.
int16_t HomeResFile(Handle resource);
void SetResLoad(Boolean load);
void SetResFileKeepClosed(int16_t refNum, Boolean keepClosed);
// Writes the file when its map changed, then closes it. The result is the
// write's failure code (also left in ResError), 0 when all went well.
OSErr CloseResFile(int16_t refNum);
int32_t GetOpenFileSize(FILE* stream);

// Lookups; none changes ResError.
Handle GetResource(ResType type, int16_t id);
Handle Get1Resource(ResType type, int16_t id);
Handle GetNamedResource(ResType type, const char* name);
Handle Get1IndResource(ResType type, int16_t index);
Handle GetIndResource(ResType type, int16_t index);
// nameOut, when given, needs 256 bytes.
void GetIndResInfo(ResType type, int16_t index, int16_t* idOut, char* nameOut);
int16_t Count1Resources(ResType type);
int16_t CountResources(ResType type);
int16_t Count1Types();
int16_t CountTypes();
void Get1IndType(ResType* typeOut, int16_t index);
void GetIndType(ResType* typeOut, int16_t index);
// folderPath + fileName of the file that yields the resource into buffer
// (size bytes); 1 on success, else 0.
Boolean GetResourceFilePath(ResType type, int16_t id, char* buffer, size_t size);
Handle LoadResource(ResourceMap* map, Handle entry);

// Resource handles.
void ReleaseResource(Handle resource);
void DetachResource(Handle resource);
int16_t OwnerResFile(Handle resource);
// nameOut, when given, needs 256 bytes.
void GetResInfo(Handle resource, int16_t* idOut, ResType* typeOut, char* nameOut);
int32_t GetResourceSizeOnDisk(Handle resource);
void ReleaseResourcesOfType(ResType type);

// Changing and writing.
OSErr CreateResFile(const char* name);
void SetResInfo(Handle resource, int16_t id, const char* name);
void ChangedResource(Handle resource);
void AddResource(Handle data, ResType type, int16_t id, const char* name);
void RemoveResource(Handle resource);
void WriteResource(Handle resource);
OSErr UpdateResFile(int16_t refNum);

// Folder form.
Boolean ExportResFileToFolder(const char* sourceFolderPath, const char* resourceFileName,
                              const char* targetFolderPath);
Boolean ExportResFilesInFolder(const char* sourceFolderPath, const char* targetFolderPath);
Boolean LoadResourceFolderMap(ResourceMap* map);
Handle ReadFolderResource(ResourceMap* map, Handle entry);
Boolean IsResourceFolderPath(const char* path);
Boolean IsResourceFolderMap(const ResourceMap* map);

// Fonts. nameOut needs 256 bytes.
void GetFNum(const char* name, int16_t* numberOut);
void GetFontName(int16_t number, char* nameOut);
// The family's name as other programs know it: a theme copy's "~family" gives "family".
void GetFontFamilyName(int16_t number, char* nameOut);
// The file of the family's plain face; false when the family has none.
Boolean GetFontFile(int16_t number, char* pathOut, int32_t size);
// True for font-table numbers (bit 15) and when a 'FONT' resource of id
// number * 128 + size is in an open file.
Boolean RealFont(int16_t number, int16_t size);

// Menus: inserts after afterItem the names of the resources of a type in
// every open file (empty names and names beginning with '.' left out; a name
// met later stands above one met earlier); for 'FONT' then appends the font
// table's names not beginning with '~', their style telling the font's kind.
void InsertResMenuItems(MenuRecord* menu, ResType type, int16_t afterItem);

// Pictures and icons drawn into new 32-bit offscreens with alpha, or null when
// the resource is absent. Without a rect the icon's own bounds are used at 0,0
// and its resource is released; the picture is drawn at its frame at 0,0.
PortRecord* GetCIconOffscreen(int16_t id, const Rect* rect);
PortRecord* GetPictureOffscreen(int16_t id);

// Image files. IsPNGFile: the file starts with 0x89 'P' 'N' 'G'.
Boolean IsPNGFile(const char* path);
// The PNG image of a file in an offscreen, or null.
PortRecord* LoadImageFileOffscreen(const char* path);

// Engine wrappers.
Handle GetRessource(ResType type, int16_t id);
Handle Get1Ressource(ResType type, int16_t id);
Handle Get1IndRessource(ResType type, int16_t index);
void DetacheRessource(Handle resource);
void LibereRessource(Handle resource);
// A styled edit record for a destination holding the text of 'TEXT' resource
// id in UTF-8 (font 14, size 9, black on white); null when the resource or the
// record is missing. The resource is released.
TERec** GetTexteRessource(int16_t id, const Rect* destination);
// The memory threshold of the sample streams: the platform's memory figure
// when the "memoireVirtuelle" setting is on, else 0.
int32_t SeuilMemoireVirtuelle();
Handle NouveauHandleTemp(int32_t size);  // zero-filled, tag 'mtmp'
void LibereHandle(Handle h);
// Resizes h; 1 on success, else 0 after the memory error is reported in words.
int16_t ChangeTailleHandle(Handle h, int32_t size);
void SetFileNameConversion(Boolean on);
Boolean GetFileNameConversion();
// Sets the file layer's wide (UTF-8) file-name flag; returns its previous value.
Boolean SetWideFileNames(Boolean on);
