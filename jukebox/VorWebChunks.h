// The chunk layer of VorWeb data: 13-byte headers (8-byte type name, kind byte, 32-bit
// big-endian payload length), tagged values, raw chunks, lists written in one pass and
// zipped at the outermost accepted level, and a bounded reader over shared bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/core/IxelTypes.h"

struct AnalyseSuiteLZH;
struct ReglagesVorWeb;

enum : uint8_t { kChunkDonnees = 0, kChunkListe = 1, kChunkListeZippee = 2 };
constexpr int32_t kTailleEnteteChunk = 13;
// Largest payload the reader accepts.
constexpr int32_t kMaxChunkVorWeb = 256 << 20;

// Writers at the current stream position; true when every byte was written.
bool WriteTagLong(const char* name, int32_t value);
bool WriteTagFloat(const char* name, float value);
bool WriteTagFrame(const char* name, float left, float top, float right, float bottom);
// An empty or null text writes nothing and gives true.
bool WriteTagStr(const char* name, const char* text);
// A data chunk of the handle's bytes (null or empty: payload length 0).
bool WriteChunkType(const char* type, Handle h);
bool WriteChunkBytes(const char* type, const void* bytes, int32_t n);
// The same, taking h: directly inside a zipped list being written, its bytes are not copied
// into the list's stream but put in place when the list is packed.
bool WriteChunkTypeTaking(const char* type, Handle h, ReglagesVorWeb* settings);
// The same with the parse of h's last bytes made for the packer (taken; null: none).
bool WriteChunkTypeTakingParsed(const char* type, Handle h, AnalyseSuiteLZH* parse, ReglagesVorWeb* settings);
// A data chunk of the whole rest of the open file, copied through a 32 KB buffer.
bool WriteChunkTypeFile(const char* type, FILE* f);
// The fixed-layout data chunks "Long", "Frame" (left, top, right, bottom), "Time" and "Range".
bool WriteLongChunk(int32_t v);
bool WriteFrameChunk(int32_t left, int32_t top, int32_t right, int32_t bottom);
bool WritePairChunk(const char* type, int32_t a, int32_t b);

using ContenuListeVorWeb = bool (*)(void* context);
// One list whose children the content writer writes; zipped (kind 2) when the settings ask
// for it, the name is accepted and no enclosing list is zipped. zipKind: the file kind of a
// "File" list.
bool WriteListVorWeb(const char* type, OSType zipKind, ContenuListeVorWeb content, void* context,
                     ReglagesVorWeb* settings);
bool IsChunkZipped(const char* type, OSType fileKind);

// A position in a chunk tree. Copies share the bytes, so a kept copy stays valid after the
// cursor it came from entered a zipped list or was dropped.
struct ChunkCursor {
  std::shared_ptr<const std::vector<uint8_t>> data;
  int32_t base = 0;      // offset of the current payload in data
  int32_t position = 0;  // next chunk to examine, from base
  int32_t end = 0;       // length of the current payload
  uint8_t isList = 0;
};
// A cursor over a whole data file.
ChunkCursor CursorOverBytes(std::vector<uint8_t> bytes);
// Searches the current list from the position for the n-th (from 0) chunk of the type (and,
// for the tagged types, with that value name) and enters it: its payload, or the value of a
// tagged chunk. False when absent, when the current element is data, or on a damaged header.
bool FindChunk(ChunkCursor* cursor, const char* type, const char* valueName, int32_t n);
// The bytes of the current element.
const uint8_t* ChunkBytes(const ChunkCursor& cursor);
int32_t ChunkLength(const ChunkCursor& cursor);
// The current data element as text / as a big-endian integer (0 when shorter than 4 bytes).
std::string ChunkText(const ChunkCursor& cursor);
int32_t ChunkLong(const ChunkCursor& cursor, int32_t index);

// One line per chunk of the bytes (5 spaces of indent a level, "{Zipped}" after a zipped
// list), appended to out and to the debug log; false when the bytes end inside a header.
bool DumpChunks(int32_t depth, const uint8_t* bytes, int32_t length, bool zipped, std::string* out);
