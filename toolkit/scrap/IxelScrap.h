// Scrap (clipboard) of the toolkit: one list of typed entries, in memory or in the
// file ClpBoard.srp of the preferences folder.
//
// Each entry: the type as a little-endian 32-bit value (so 'TEXT' is the bytes T X E T),
// the block length (data length + 4) and the data length as little-endian 32-bit values,
// then the data. The file holds the same bytes.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct ScrapInfo {
  int32_t size;          // bytes of scrap data
  Handle data;           // while in memory
  int16_t count;         // one more each time the scrap is emptied
  int16_t state;         // -1 not set up yet, 1 in memory, 0 on disk
  const char* fileName;  // "ClpBoard.srp"
};

// Empties the scrap. Always 0.
OSErr ZeroScrap();
// Appends one entry; -1 on failure.
OSErr PutScrap(int32_t length, OSType type, const void* data);
// The data length of the first entry of the type, copied into the handle when one is given,
// with the offset of its data; -102 when no entry has the type (offset -1), -1 on failure,
// 0 when the scrap holds no data.
int32_t GetScrap(Handle h, OSType type, int32_t* offset);
// Appends the UTF-8 text (length bytes) as the program keeps texts: 'utxt' (UTF-16) and
// 'TEXT' (Mac OS Roman) entries; nothing for an empty text.
void PutScrapUTF8Text(const char* text, int32_t length);
// Removes every entry of the type.
void IxelPurgeScrap(OSType type);
// A copy of the scrap's bytes (null when empty); RestoreScrapHandle empties the scrap,
// refills it from such a copy and frees the copy.
Handle GetScrapHandleCopy();
void RestoreScrapHandle(Handle copy);
ScrapInfo* GetScrapInfo();
// Frees the scrap's data: not set up, as at start (the file is left alone).
void ResetScrapState();
// Moves the scrap from its file into memory (0, -1) and back (0, -1, -34 on a failed write).
OSErr LoadScrap();
OSErr UnloadScrap();

// Engine wrappers: the scrap's data of a type (GetScrap); PoseScrapData puts a whole handle
// on it (paramErr for a null handle).
int32_t GetScrapData(Handle h, OSType type, int32_t* offset);
OSErr PoseScrapData(Handle h, OSType type);
