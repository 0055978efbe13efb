/*
 * Keeps string pairs in a growable handle of slots, each pair owning two separately allocated
 * blocks. Lookups scan the slots in order, and the typed getters and setters go through MDTableGet
 * and MDTableSet. Removing a pair leaves a hole rather than shifting the others, unless it is in
 * the last slot, which is cut off. The count includes holes, so a loop over the slots must skip
 * null keys. The text form writes the pairs as lines and reads them back through MDTableSet.
 */
#include "online/userspace/MDTable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kKeyMax = 1023;

Ptr Copie(const char* s, OSType tag) {
  const size_t n = std::strlen(s);
  Ptr p = IxelNewPtr(static_cast<int32_t>(n + 1), tag);
  if (p) std::memcpy(p, s, n + 1);
  return p;
}

// The result points into the handle's block, so it must be taken again after the handle is
// resized, which may move the block.
MDTableSlot* Slots(const MDTable* t) {
  return t && t->entries ? reinterpret_cast<MDTableSlot*>(*t->entries) : nullptr;
}

// Folds only A to Z; all other bytes, those of accented UTF-8 letters included, must match
// exactly.
bool MemeCle(const char* a, const char* b) {
  for (;; a++, b++) {
    unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
    if (x == 0) return true;
  }
}

int32_t Cherche(const MDTable* t, const char* key) {
  MDTableSlot* s = Slots(t);
  if (s == nullptr || key == nullptr) return -1;
  for (int32_t i = 0; i < t->count; i++)
    if (s[i].key && MemeCle(s[i].key, key)) return i;
  return -1;
}

int HexDigit(unsigned char c) {
  if (c > '`') return c - 'a' + 10;
  if (c >= 'A') return c - 'A' + 10;
  return c - '0';
}

// Takes a length because the value ends at a brace, not at a zero byte. "%7D" gives 7 x 16 + 13 =
// 125, which is "}".
std::string Decode(const char* p, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; i++) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < n) {
      out += static_cast<char>((HexDigit(static_cast<unsigned char>(p[i + 1])) << 4 |
                                HexDigit(static_cast<unsigned char>(p[i + 2]))) & 0xFF);
      i += 2;
    } else {
      // A "%" with fewer than two bytes after it stays as it is.
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

MDTable* MDTableNew() {
  MDTable* t = reinterpret_cast<MDTable*>(IxelNewPtrClear(sizeof(MDTable), FourCC("mdtb")));
  return t;
}

// The pairs' blocks go first, as the handle's slots hold the table's pointers to them.
void MDTableDispose(MDTable* t) {
  if (t == nullptr) return;
  MDTableSlot* s = Slots(t);
  for (int32_t i = 0; s && i < t->count; i++) {
    if (s[i].key) IxelDisposePtr(s[i].key);
    if (s[i].value) IxelDisposePtr(s[i].value);
  }
  if (t->entries) IxelDisposeHandle(t->entries);
  IxelDisposePtr(reinterpret_cast<Ptr>(t));
}

const char* MDTableGet(const MDTable* t, const char* key) {
  const int32_t i = Cherche(t, key);
  return i < 0 ? nullptr : Slots(t)[i].value;
}

int32_t MDTableGetLong(const MDTable* t, const char* key) {
  const char* v = MDTableGet(t, key);
  return v ? static_cast<int32_t>(std::strtol(v, nullptr, 10)) : 0;
}

// Each 8-bit part lands in the high byte of its channel: "FF8000" gives 65280, 32768 and 0. A
// value that is present but not hexadecimal gives black and still returns 1.
int16_t MDTableGetColor(const MDTable* t, const char* key, RGBColor* colour) {
  if (colour) *colour = RGBColor{0, 0, 0};
  const char* v = MDTableGet(t, key);
  if (v == nullptr) return 0;
  unsigned int x = 0;
  if (std::sscanf(v, "%x", &x) != 1) x = 0;
  if (colour) {
    colour->red = static_cast<uint16_t>(((x >> 16) & 0xFF) * 256);
    colour->green = static_cast<uint16_t>(((x >> 8) & 0xFF) * 256);
    colour->blue = static_cast<uint16_t>((x & 0xFF) * 256);
  }
  return 1;
}

// A known key is replaced in its own slot, a new one takes a hole if there is one, and only
// otherwise does the handle grow. Neither key nor value may point into the pair being replaced,
// because its blocks are disposed before the copies are made.
void MDTableSet(MDTable* t, const char* key, const char* value) {
  if (t == nullptr || key == nullptr) return;
  const int32_t i = Cherche(t, key);
  if (i >= 0) {
    MDTableSlot* s = Slots(t);
    IxelDisposePtr(s[i].key);
    IxelDisposePtr(s[i].value);
    s[i] = MDTableSlot{nullptr, nullptr};
    if (value) {
      s[i] = MDTableSlot{Copie(key, FourCC("mdky")), Copie(value, FourCC("mdvl"))};
    } else if (i == t->count - 1) {
      // With 3 slots, removing index 2 brings count to 2, while removing index 0 keeps count at 3
      // and adds 1 to holes. Either way the other pairs keep their indexes.
      t->count--;
      IxelSetHandleSize(t->entries, t->count * static_cast<int32_t>(sizeof(MDTableSlot)));
    } else {
      t->holes++;
    }
    return;
  }
  if (value == nullptr) return;
  if (t->holes > 0) {
    MDTableSlot* s = Slots(t);
    int32_t h = -1;
    for (int32_t k = 0; s && k < t->count; k++)
      if (s[k].key == nullptr) {
        h = k;
        break;
      }
    if (t->count < 1 || h < 0) {
      IxelCollapse("%s", "MDTable inconsistency: hole not found");
      return;
    }
    s[h] = MDTableSlot{Copie(key, FourCC("mdky")), Copie(value, FourCC("mdvl"))};
    t->holes--;
    return;
  }
  const int32_t size = (t->count + 1) * static_cast<int32_t>(sizeof(MDTableSlot));
  if (t->entries == nullptr) {
    t->entries = IxelNewHandleClear(size, FourCC("mdel"));
    if (t->entries == nullptr) return;
  } else {
    IxelSetHandleSize(t->entries, size);
    // The size is read back to learn whether the handle grew; if it did not, count stays as it was
    // and the new pair is not stored.
    if (IxelGetHandleSize(t->entries) != size) return;
  }
  Slots(t)[t->count] = MDTableSlot{Copie(key, FourCC("mdky")), Copie(value, FourCC("mdvl"))};
  t->count++;
}

void MDTableSetLong(MDTable* t, const char* key, int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  MDTableSet(t, key, text);
}

int16_t MDTableSetColor(MDTable* t, const char* key, const RGBColor* c) {
  char text[8];
  // Only the high byte of a channel is kept: 0x12FF is written as 12 and reads back as 0x1200.
  std::snprintf(text, sizeof text, "%02X%02X%02X", c->red >> 8, c->green >> 8, c->blue >> 8);
  MDTableSet(t, key, text);
  return 0;
}

// Feed each result back as index until -1 comes. The key and value returned are the table's own
// blocks, valid until that pair is replaced or removed.
int32_t MDTableNext(const MDTable* t, int32_t index, const char** key, const char** value) {
  MDTableSlot* s = Slots(t);
  if (s == nullptr || t->count == 0) return -1;
  for (int32_t i = index < -1 ? 0 : index + 1; i < t->count; i++) {
    if (s[i].key == nullptr) continue;
    if (key) *key = s[i].key;
    if (value) *value = s[i].value;
    return i;
  }
  return -1;
}

Ptr EncodeURLValue(const char* text) {
  static const char kHex[] = "0123456789ABCDEF";
  const size_t n = text ? std::strlen(text) : 0;
  Ptr out = IxelNewPtr(static_cast<int32_t>(3 * n + 1), FourCC("hexp"));
  if (out == nullptr) return nullptr;
  size_t o = 0;
  for (size_t i = 0; i < n; i++) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
      out[o++] = static_cast<char>(c);
    } else if (c == ' ') {
      out[o++] = '+';
    } else {
      out[o++] = '%';
      out[o++] = kHex[c >> 4];
      out[o++] = kHex[c & 15];
    }
  }
  out[o] = 0;
  return out;
}

// Only values are encoded. That turns their braces into "%7B" and "%7D", which is what lets a
// value hold another table's text; keys go out as they are, so a key must not contain "{". The
// caller owns the block.
Ptr MDTableToText(const MDTable* t) {
  std::string text;
  MDTableSlot* s = Slots(t);
  for (int32_t i = 0; s && i < t->count; i++) {
    if (s[i].key == nullptr) continue;
    Ptr v = EncodeURLValue(s[i].value);
    text += std::string(s[i].key) + "{" + (v ? v : "") + "}\n";
    if (v) IxelDisposePtr(v);
  }
  return Copie(text.c_str(), FourCC("strh"));
}

// The key is what precedes "{", trimmed of bytes up to 32, which also drops the newline left by
// the previous pair. The value runs to the next "}", or to the end of the text when there is none;
// without a further "{" the reading stops.
void MDTableFromText(const char* text, MDTable* t) {
  if (text == nullptr || t == nullptr) return;
  size_t pos = 0;
  const size_t n = std::strlen(text);
  while (pos < n) {
    const char* brace = static_cast<const char*>(std::memchr(text + pos, '{', n - pos));
    if (brace == nullptr) return;
    size_t a = pos, b = static_cast<size_t>(brace - text);
    while (a < b && static_cast<unsigned char>(text[a]) <= 32) a++;
    while (b > a && static_cast<unsigned char>(text[b - 1]) <= 32) b--;
    std::string key(text + a, b - a);
    if (key.size() > kKeyMax) key.clear();
    const size_t start = static_cast<size_t>(brace - text) + 1;
    const char* close = static_cast<const char*>(std::memchr(text + start, '}', n - start));
    const size_t end = close ? static_cast<size_t>(close - text) : n;
    const std::string value = Decode(text + start, end - start);
    MDTableSet(t, key.c_str(), value.c_str());
    pos = close ? end + 1 : n;
  }
}
