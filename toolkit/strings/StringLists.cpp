/*
 * Finds one string of a 'STR#' resource by stepping over the length-prefixed entries before it,
 * and can convert the copy to UTF-8 in the caller's buffer.
 */
#include "toolkit/strings/StringLists.h"

#include <cstring>

#include "toolkit/drawing/ByteCursor.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

Boolean GetIndString(char* dst, int16_t id, int16_t index) {
  dst[0] = 0;
  Handle list = GetResource(FourCC("STR#"), id);
  if (!list || !*list || index < 1) return 0;
  int32_t size = IxelGetHandleSize(list);
  if (size < 2) return 0;
  const unsigned char* base = reinterpret_cast<const unsigned char*>(*list);
  const unsigned char* cursor = base;
  uint16_t count = ReadBigEndian16(&cursor);
  if (index > count) return 0;
  // Every length is checked against the resource's size: a count larger
  // than the strings present reads as a missing string.
  int32_t pos = 2;
  // An entry takes its length byte plus its text: after texts of 3 and 5 bytes, string 3 starts at
  // 2 + 4 + 6 = 12.
  for (int16_t i = 1; i < index; ++i) {
    if (pos >= size) return 0;
    pos += 1 + base[pos];
  }
  if (pos >= size) return 0;
  int32_t length = base[pos];
  if (pos + 1 + length > size) return 0;
  memcpy(dst, base + pos + 1, static_cast<size_t>(length));
  dst[length] = 0;
  return 1;
}

Boolean GetIndStringUTF8(char* dst, int16_t id, int16_t index) {
  Boolean found = GetIndString(dst, id, index);
  // Runs after a failed look-up too, when dst holds the empty string.
  MacRomanToUTF8InPlace(dst);
  return found;
}
