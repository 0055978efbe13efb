// The scripts' numeric tables: the live records other script types read and fill, and the
// audio reading of NewRawTable.
#pragma once

#include <cstdint>

#include "script/engine/ScriptEngine.h"
#include "toolkit/core/IxelTypes.h"

// One table: count 32-bit values, all reals (content type 0) or all integers (1).
struct RawTableRecord {
  ScriptState* owner;
  int32_t count;
  int32_t contentType;
  int16_t valueSize;  // always 4
  void* values;       // count values, tag 'lttb'
  RawTableRecord* next;
};

// A new live zeroed table owned by the state (not pushed); null for count <= 0, a content
// type other than 0 and 1, or no memory.
RawTableRecord* NewRawTableRecord(ScriptState* state, int32_t count, int32_t contentType);
void* GetRawTableData(RawTableRecord* record);
// The RawTable at argument index: its values, count and content type; otherwise *values is
// null and the other outputs are left alone.
void GetRawTableArg(ScriptState* state, int index, void** values, int32_t* count, int16_t* contentType);
// The live record at argument index, or null (no RawTable, the null object, or released).
RawTableRecord* GetLiveRawTableArg(ScriptState* state, int index);
// True when the record is not live; compares addresses only.
bool IsRawTableReleased(const RawTableRecord* record);
// Releases the state's tables, then the FFT caches when no table of any state remains.
void DisposeScriptRawTables(ScriptState* state);

// The sample bytes of an audio file (WAV or AIFF) as interleaved host-order frames: 8 bits
// (signed or not), 16 or 32 bits integers, or bits 0 for 32-bit reals. Tag 'rauf'; null when
// the file cannot be read.
Handle LoadAudioFileSamples(const char* path, int32_t* rate, bool* stereo, int16_t* bits, bool* signed8);
// The same over a file's bytes in memory.
Handle DecodeAudioFileBytes(const uint8_t* bytes, size_t size, int32_t* rate, bool* stereo, int16_t* bits,
                            bool* signed8);

// Draws the table into the 32-bit port (rows from the top): layout 1 three values per pixel
// (red, green, blue), another layout one value through the ramp of flags; layout bit 7 adds
// an alpha value per pixel. Values low to high span the bytes; a table too short for the port,
// or high equal to low, draws nothing.
struct PortRecord;
void DrawRawTableIntoPort(RawTableRecord* table, PortRecord* port, int32_t layout, int32_t flags, float low, float high);
// The ramp's palette (red, green, blue per entry, 3840 bytes at most); its entry count.
int32_t BuildRawTableRamp(int32_t flags, uint8_t* palette);
