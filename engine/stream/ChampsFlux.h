// Typed fields of the engine's byte-structured files, big-endian through the current
// stream, and the read and write format versions that the record readers test.
#pragma once

#include <cstdint>

#include "engine/score/LongRect.h"
#include "toolkit/collections/IxelCollections.h"
#include "toolkit/core/IxelTypes.h"

enum : int32_t {
  kVersionCourante = 0x9960,
  kVersionSansControles = 0x920,  // from here on bytes 1-8 stay in strings
};

// 0 sets the current version; each returns the previous one.
int32_t SetReadVersion(int32_t version);
int32_t SetWriteVersion(int32_t version);
int32_t GetReadVersion();
int32_t GetWriteVersion();
// The current versions, no conversion status, no older writer, no remembered position.
void ResetEtatChamps();

// Conversion status of a load: 0 resets it, any other n raises it to n.
void SetStatutConversion(int32_t n);
int32_t GetStatutConversion();
// Raises the status for a displayed text the interface cannot show as it stands.
void VerifieConversionTexte(const char* text, int32_t value);
// Set while a native file from an older writer is read.
void SetEcrivainAncien(bool on);
bool EstEcrivainAncien();

// Numbers. Readers assemble missing bytes (-1 from ReadCar) as 0xFF bits.
int16_t ReadShort();
void WriteShort(int16_t v);
int32_t ReadLong();
int32_t LitLong();
int32_t ReadLong2();
void WriteLong(int32_t v);
void WriteLong2(int32_t v);
float ReadFloat();
void WriteFloat(float v);
int16_t ReadShortLE();
void WriteShortLE(int16_t v);
bool ReadBooleen();
// Rectangles: stored left, top, right, bottom.
void ReadRect(Rect* r);
void WriteRect(const Rect* r);
// Long rectangles: stored in the order of the record's first, third, second and fourth fields.
void ReadRectLong(LongRect* r);
void WriteRectLong(const LongRect* r);
void ReadQuatreLongs(int32_t v[4]);
void WriteQuatreLongs(const int32_t v[4]);

// Strings: a length byte (or 255 and a 16-bit length), then the bytes.
// False with an empty buffer for a negative length (end of data, 0x8000 or more).
bool ReadString(char* buffer, int32_t size);
// ReadStringNormalisee, a string read in its current form: engine/files/ChainesFichier.h.
// A text of 32768 bytes or more is written cut to 32767 bytes, and false returned.
bool WriteString(const char* text);
void WriteTexteBrut(const char* text);
void ReadChaineZero(char* buffer, int32_t size);

// Raw bytes.
bool ReadBlock(void* buffer, int32_t n);
bool WriteBlock(const void* buffer, int32_t n);
void SkipBytes(int32_t n);
void WriteZeros(int32_t n);
void WriteZerosCourt(int16_t n);

// Collections: a count, then tag, id, size and attributes of each item and its data.
Collection ReadCollection();
bool WriteCollection(Collection collection);

void MemorisePos();
void RevientPos();
void EchangeShort(int16_t* a, int16_t* b);
void EchangeLong(int32_t* a, int32_t* b);
void LectureEcritureStub(int16_t flag);
// One byte spread over the three flag bytes of a record.
void ReadOctetDrapeaux(uint8_t flags[3]);
int16_t NombreEntreesListePref();
