// State and helpers shared by the reading and writing halves of the
// Resource Manager. Not for use outside toolkit/resources/.
#pragma once

#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

constexpr OSType kIxelFileTag = FourCC("Ixel");
constexpr int32_t kResHeaderSize = 256;

// Seed of the scramble generator, set before every header read.
constexpr uint8_t kResScrambleSeed[3] = {0x49, 0x78, 0x6C};

struct ResourceGlobals {
  ResourceMap* chain;  // most recently opened first
  int16_t current;
  OSErr error;
  Boolean load;
};

ResourceGlobals& ResGlobals();

inline ResourceEntry* ResEntry(Handle h) { return HandleData<ResourceEntry>(h); }
inline ResourceTypeEntry* ResTypes(ResourceMap* map) {
  return HandleData<ResourceTypeEntry>(map->types);
}

ResourceMap* ResFindMap(int16_t refNum);
ResourceTypeEntry* ResFindType(ResourceMap* map, ResType type);
// Finds the entry whose data is the handle, in every file from the chain head.
Handle ResFindEntryByData(Handle data, ResourceMap** mapOut);
// Full path of the map's file (folderPath + fileName) into out.
bool ResMapFilePath(const ResourceMap* map, char* out, size_t size);
// Makes sure the map's stream is open for reading.
bool ResEnsureStream(ResourceMap* map);
void ResCloseStream(ResourceMap* map);
// Reads the length word at pos, refusing a length that runs past the file.
// pastEnd, when given, tells a length word that was read but claims more bytes than the
// file holds after it.
bool ResReadLengthWord(FILE* f, int32_t pos, uint32_t* lengthOut, bool* pastEnd = nullptr);
char* ResCopyName(const char* name, OSType tag);

uint32_t ResGetBE32(const unsigned char* p);
uint16_t ResGetBE16(const unsigned char* p);
void ResPutBE32(unsigned char* p, uint32_t v);
void ResPutBE16(unsigned char* p, uint16_t v);

// Writes the 256-byte header at offset 0 of f.
bool WriteResFileHeader(FILE* f, int32_t dataLength, int32_t mapLength);
