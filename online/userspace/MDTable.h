// The keyed string table of the online services: string values under keys compared without
// regard to ASCII case, slots that keep their index while the table lives (a removal leaves a
// hole, which the next new key fills), and a text form of "key{percent-encoded value}\n" lines
// that nests (a value may hold another table's text).
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct MDTable {
  int32_t count;   // slots in use, holes included
  Handle entries;  // count slots of (key, value) pointer blocks; null until the first key
  int32_t holes;   // slots among the first count whose key is null
};

struct MDTableSlot {
  Ptr key;
  Ptr value;
};

MDTable* MDTableNew();
void MDTableDispose(MDTable* table);
// The stored value (not a copy), or null.
const char* MDTableGet(const MDTable* table, const char* key);
int32_t MDTableGetLong(const MDTable* table, const char* key);
// 0xRRGGBB as RR x 256, GG x 256, BB x 256: 1 when the key is present, else 0 (colour cleared).
int16_t MDTableGetColor(const MDTable* table, const char* key, RGBColor* colour);
// Stores or replaces (the key takes the caller's case); a null value removes the pair.
void MDTableSet(MDTable* table, const char* key, const char* value);
void MDTableSetLong(MDTable* table, const char* key, int32_t value);
int16_t MDTableSetColor(MDTable* table, const char* key, const RGBColor* colour);
// The first slot after index (-1 to start) that holds a pair, its key and value; -1 when none.
int32_t MDTableNext(const MDTable* table, int32_t index, const char** key, const char** value);
// The text form as a new pointer block (tag 'strh'); "" for a null table.
Ptr MDTableToText(const MDTable* table);
// Stores each pair of the text form into the table (existing keys replaced).
void MDTableFromText(const char* text, MDTable* table);
// Letters, digits, "-" and "_" kept, a space as "+", any other byte as "%XX" (new block).
Ptr EncodeURLValue(const char* text);
