// Reader of the resource map in a ".dfont" data fork.
#include <cstring>

#include "toolkit/drawing/ByteCursor.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelDfont.h"

namespace {

// Counts are stored less one, so an empty list reads 0xFFFF; values from this limit up are taken
// as no entries.
constexpr uint16_t kCountLimit = 0x7FFF;

// macStyle of an sfnt's 'head' table, or -1 when the table directory or the
// table does not lie inside the data.
long SfntStyle(const unsigned char* data, uint32_t length) {
  if (length < 12) return -1;
  uint32_t tables = BigEndian16At(data + 4);
  // The directory is a 12-byte header plus 16 bytes per table: 10 tables need 172 bytes. The check
  // runs before the loop so that each record read lies inside the data.
  if (12 + 16ull * tables > length) return -1;
  for (uint32_t i = 0; i < tables; ++i) {
    const unsigned char* rec = data + 12 + 16 * i;
    if (memcmp(rec, "head", 4) != 0) continue;
    uint64_t offset = BigEndian32At(rec + 8);
    uint64_t tableLength = BigEndian32At(rec + 12);
    // macStyle is the two bytes at 44 of the table, hence the 46. The offset is held in 64 bits,
    // so the sum cannot wrap past the check.
    if (tableLength < 46 || offset + 46 > length) return -1;
    return BigEndian16At(data + offset + 44);
  }
  return -1;
}

}  // namespace

void ProcessDFontResource(ResType type, uint32_t length, FILE* stream, int wantedStyle, Handle* kept) {
  if (type != FourCC("sfnt") || stream == nullptr || kept == nullptr) return;
  Handle h = IxelNewHandle(static_cast<long>(length), FourCC("Adf1"));
  if (h == nullptr || (length > 0 && *h == nullptr)) {
    IxelDebugTrace("Error : ProcessDFontRes no more mem\n");
    IxelDisposeHandle(h);
    return;
  }
  if (length > 0 && fread(*h, 1, length, stream) != length) {
    IxelDebugTrace("Error : ProcessDFontRes read error on file\n");
    IxelDisposeHandle(h);
    return;
  }
  // Empty data has no style and gets -1, which the test below drops even when any style is wanted.
  long style = length > 0 ? SfntStyle(reinterpret_cast<const unsigned char*>(*h), length) : -1;
  if (style >= 0 && (wantedStyle == -1 || style == wantedStyle)) {
    // Ownership of the new handle passes to the caller here; on every other path it is disposed
    // before returning.
    IxelDisposeHandle(*kept);
    *kept = h;
  } else {
    IxelDisposeHandle(h);
  }
}

Handle ProcessDFontRes(const char* path, int wantedStyle) {
  FILE* f = OpenFileByPath(path, "rb");
  if (f == nullptr) return nullptr;
  Handle kept = nullptr;
  unsigned char header[16];
  // Stays -1 when the seek fails, so the size test below rejects that case too.
  long fileSize = -1;
  if (fseek(f, 0, SEEK_END) == 0) fileSize = ftell(f);
  if (fileSize < 16 || fseek(f, 0, SEEK_SET) != 0 || fread(header, 1, 16, f) != 16) {
    fclose(f);
    return nullptr;
  }
  const uint64_t dataOffset = BigEndian32At(header);
  const uint64_t mapOffset = BigEndian32At(header + 4);
  const uint64_t mapLength = BigEndian32At(header + 12);
  if (mapLength < 30 || mapOffset + mapLength > static_cast<uint64_t>(fileSize) ||
      dataOffset > static_cast<uint64_t>(fileSize)) {
    fclose(f);
    return nullptr;
  }
  // The map is held in memory whole, because reading each resource moves the stream; offsets below
  // are relative to the map's start.
  unsigned char* map = reinterpret_cast<unsigned char*>(IxelNewPtr(static_cast<long>(mapLength), FourCC("adf1")));
  if (map == nullptr) {
    IxelDebugTrace("Error : ProcessDFontRes no more mem\n");
    fclose(f);
    return nullptr;
  }
  if (fseek(f, static_cast<long>(mapOffset), SEEK_SET) != 0 || fread(map, 1, mapLength, f) != mapLength) {
    IxelDebugTrace("Error : ProcessDFontRes read error on file\n");
    IxelDisposePtr(reinterpret_cast<Ptr>(map));
    fclose(f);
    return nullptr;
  }
  const uint64_t typeList = BigEndian16At(map + 24);
  if (typeList + 2 <= mapLength) {
    const uint16_t typesMinusOne = BigEndian16At(map + typeList);
    for (uint32_t t = 0; typesMinusOne < kCountLimit && t <= typesMinusOne; ++t) {
      // Eight-byte type entries follow the two-byte count: with the list at 28, entry 1 starts at
      // 38.
      const uint64_t entry = typeList + 2 + 8ull * t;
      if (entry + 8 > mapLength) break;
      const ResType type = BigEndian32At(map + entry);
      const uint16_t countMinusOne = BigEndian16At(map + entry + 4);
      // Reference lists are located from the start of the type list, not of the map.
      const uint64_t refList = typeList + BigEndian16At(map + entry + 6);
      if (countMinusOne >= kCountLimit) break;
      for (uint32_t r = 0; r <= countMinusOne; ++r) {
        const uint64_t ref = refList + 12ull * r;
        if (ref + 12 > mapLength) break;
        // The data offset is three bytes, high byte first: 01 02 03 gives 0x010203, or 66051,
        // added to the start of the data area.
        const uint64_t dataStart =
            dataOffset + ((static_cast<uint32_t>(map[ref + 5]) << 16) | (map[ref + 6] << 8) | map[ref + 7]);
        unsigned char lengthBytes[4];
        if (dataStart + 4 > static_cast<uint64_t>(fileSize) || fseek(f, static_cast<long>(dataStart), SEEK_SET) != 0 ||
            fread(lengthBytes, 1, 4, f) != 4) {
          IxelDebugTrace("Error : ProcessDFontRes read error on file\n");
          continue;
        }
        const uint32_t length = BigEndian32At(lengthBytes);
        // Checked before the call so that a damaged length does not size an allocation; the walk
        // goes on with the next reference.
        if (dataStart + 4 + length > static_cast<uint64_t>(fileSize)) {
          IxelDebugTrace("Error : ProcessDFontRes read error on file\n");
          continue;
        }
        // The stream now stands just past the length word, where the callee starts reading. A
        // later match replaces an earlier one, so the last wins.
        ProcessDFontResource(type, length, f, wantedStyle, &kept);
      }
    }
  }
  IxelDisposePtr(reinterpret_cast<Ptr>(map));
  fclose(f);
  return kept;
}

Handle GetDFontSfnt(const char* path, int16_t style) {
  Handle h = ProcessDFontRes(path, style);
  // The second pass reads the file again and accepts any style, so a missing bold still yields a
  // face.
  if (h == nullptr) h = ProcessDFontRes(path, -1);
  return h;
}
