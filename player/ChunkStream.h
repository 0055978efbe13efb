// The byte layer of the tutorial movie files: big-endian values and tagged chunks (a tag, a
// signed 32-bit length, the data) written to the current stdio file or into a handle that grows
// as it fills, read back from the current file, and the loop that hands each chunk to a handler
// until an end tag. One process-wide state, main thread only.
#pragma once

#include <cstdint>
#include <cstdio>

#include "toolkit/core/IxelTypes.h"

// The bytes written into the previous output handle; the handle given (null: the current file
// again) becomes the output, its position and capacity 0.
int32_t SetChunkOutputHandle(Handle h);
// The file made current; the previous one.
FILE* SwapChunkFile(FILE* f);
void CloseChunkFile();
// The current file's position (0 without a file) and its end-of-file state.
int32_t ChunkTell();
bool ChunkEOF();
// Skips a chunk's data in the current file; 0 or less does nothing.
void VotSkip(int32_t length);

// Writers: to the output handle when one is set, else to the current file.
bool PutChunkByte(uint8_t b);
bool PutChunkBytes(const void* data, int32_t n);
bool PutChunkWord(int32_t v);
bool PutChunkLong(int32_t v);
bool PutChunkString(const char* text);
bool PutChunkRect(const Rect& r);
bool PutChunkHeader(uint32_t tag, int32_t v);
bool WriteByteChunk(uint32_t tag, uint8_t b);
bool WriteWordChunk(uint32_t tag, int32_t v);
bool WriteLongChunk(uint32_t tag, int32_t v);
bool WritePointChunk(uint32_t tag, Point p);
bool WriteRectChunk(uint32_t tag, const Rect& r);
bool WriteColorChunk(uint32_t tag, const RGBColor& c);
bool WriteStringChunk(uint32_t tag, const char* text);
bool WriteBytesChunk(uint32_t tag, const void* data, int32_t n);
bool WriteHandleChunk(uint32_t tag, Handle h);
bool WriteFontChunk(uint32_t tag, int16_t font);

// Readers, from the current file.
int32_t GetChunkByte();  // -1 at the end of the file
bool GetChunkBytes(void* buffer, int32_t n);
int32_t GetChunkWord();  // 0 to 65535
int32_t GetChunkLong();
void GetChunkPoint(Point* p);
void GetChunkRect(Rect* r);
void GetChunkColor(RGBColor* c);
// A counted string: at most limit - 1 characters kept and terminated, the rest read past.
void GetChunkString(char* buffer, int32_t limit);
// n bytes in a new handle (tag 'H010'); null, the bytes skipped, when it cannot be made.
Handle GetChunkHandle(int32_t n);
// A font chunk's data: the number of the font of that name.
int16_t GetChunkFont();

// Reads chunk after chunk, each given to the handler (which reads or skips its data), until the
// end tag: true; false at the end of the file or when the handler answers false.
using ChunkHandler = bool (*)(uint32_t tag, int32_t length, void* record);
bool ReadChunksUntil(uint32_t endTag, ChunkHandler handler, void* record);
