/*
 * Turns values into tagged chunks and back through one shared state, gChunks, which the caller
 * points at a file with SwapChunkFile or at a handle with SetChunkOutputHandle. Writers pass their
 * bytes to Ecrit, which prefers the handle to the file, and chain with && so that the first
 * failure stops the rest. Readers go through Lit and use the file even while an output handle is
 * set. ReadChunksUntil decodes each header and relies on its handler to consume exactly the data
 * announced.
 */
#include "player/ChunkStream.h"

#include <algorithm>
#include <cstring>

#include "engine/score/StylesTexte.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelFontNames.h"

namespace {

// position counts the bytes written to the handle, and capacite is the size this code has given
// it, so position stays at or below capacite. The handle is borrowed and is not freed here.
struct EtatChunks {
  FILE* fichier = nullptr;
  Handle sortie = nullptr;
  int32_t position = 0;
  int32_t capacite = 0;
};
EtatChunks gChunks;

// The constant exists for its initialiser, which registers the reset. That reset forgets the file
// and the handle without closing or freeing them.
[[maybe_unused]] const bool kResetChunks = RegisterStateReset(StateLayer::kUpper, [] { gChunks = EtatChunks{}; });

// A block at the output handle's position; the handle first grows to hold it exactly.
bool EcritDansHandle(const void* data, int32_t n) {
  EtatChunks& c = gChunks;
  if (n <= 0) return true;
  // Room left by PutChunkByte is used first: after one single byte the capacity is 65536, so a
  // 4-byte block goes to positions 1 to 4 without a resize.
  if (c.position + n >= c.capacite) {
    IxelSetHandleSize(c.sortie, c.position + n);
    if (IxelGetHandleSize(c.sortie) != c.position + n) return false;
    c.capacite = c.position + n;
  }
  // The handle is dereferenced after the resize, which may have moved its block.
  std::memcpy(*c.sortie + c.position, data, static_cast<size_t>(n));
  c.position += n;
  return true;
}

bool Ecrit(const void* data, int32_t n) {
  // An empty write succeeds even with no destination, which lets empty strings and chunks through.
  if (n <= 0) return true;
  if (gChunks.sortie != nullptr) return EcritDansHandle(data, n);
  return gChunks.fichier != nullptr && std::fwrite(data, 1, static_cast<size_t>(n), gChunks.fichier) == static_cast<size_t>(n);
}

// A short read gives false, but the bytes that were there have been stored and the file has moved
// on.
bool Lit(void* buffer, int32_t n) {
  if (n <= 0) return true;
  return gChunks.fichier != nullptr && std::fread(buffer, 1, static_cast<size_t>(n), gChunks.fichier) == static_cast<size_t>(n);
}

// Reads past n bytes of the current file.
void Saute(int64_t n) {
  if (gChunks.fichier == nullptr || n <= 0) return;
  // A seek beyond the end does not fail by itself; the next read or ChunkEOF finds out.
  std::fseek(gChunks.fichier, static_cast<long>(n), SEEK_CUR);
}

}  // namespace

// Keep the returned count: after single-byte writes the old handle can be larger than its
// contents, and only this number tells how much is valid. Bytes sent to the file are not counted.
int32_t SetChunkOutputHandle(Handle h) {
  const int32_t ecrits = gChunks.position;
  gChunks.sortie = h;
  gChunks.position = gChunks.capacite = 0;
  return ecrits;
}

// The previous file is not closed; the caller must close it or swap it back.
FILE* SwapChunkFile(FILE* f) {
  FILE* avant = gChunks.fichier;
  gChunks.fichier = f;
  return avant;
}

void CloseChunkFile() {
  if (gChunks.fichier != nullptr) std::fclose(gChunks.fichier);
  // Cleared so that a second call does not close the same file again.
  gChunks.fichier = nullptr;
}

int32_t ChunkTell() { return gChunks.fichier != nullptr ? static_cast<int32_t>(std::ftell(gChunks.fichier)) : 0; }

bool ChunkEOF() {
  if (gChunks.fichier == nullptr) return true;
  // The end is known once a read meets it: look one byte ahead.
  const int c = std::fgetc(gChunks.fichier);
  if (c == EOF) return true;
  std::ungetc(c, gChunks.fichier);
  return false;
}

void VotSkip(int32_t length) {
  if (gChunks.sortie != nullptr) IxelCollapse("%s", "VotSkip: error Handle");
  Saute(length);
}

bool PutChunkByte(uint8_t b) {
  EtatChunks& c = gChunks;
  if (c.sortie == nullptr) return Ecrit(&b, 1);
  // Single bytes grow the handle by 64 KB at a time.
  if (c.position >= c.capacite) {
    IxelSetHandleSize(c.sortie, c.capacite + 65536);
    if (IxelGetHandleSize(c.sortie) != c.capacite + 65536) return false;
    c.capacite += 65536;
  }
  (*c.sortie)[c.position++] = static_cast<char>(b);
  return true;
}

bool PutChunkBytes(const void* data, int32_t n) { return Ecrit(data, n); }

bool PutChunkWord(int32_t v) {
  // High byte first, and only the low 16 bits: 0x12345 is written as 23 45, and -1 as FF FF.
  const uint8_t b[2] = {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  return Ecrit(b, 2);
}

bool PutChunkLong(int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  const uint8_t b[4] = {static_cast<uint8_t>(u >> 24), static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 8),
                        static_cast<uint8_t>(u)};
  return Ecrit(b, 4);
}

bool PutChunkString(const char* text) {
  // The count has to fit the 16-bit word before the text, so longer text is cut at 65535. Null is
  // written as an empty string.
  const int32_t n = text != nullptr ? static_cast<int32_t>(std::min<size_t>(std::strlen(text), 65535)) : 0;
  return PutChunkWord(n) && Ecrit(text, n);
}

bool PutChunkRect(const Rect& r) { return PutChunkWord(r.left) && PutChunkWord(r.top) && PutChunkWord(r.right) && PutChunkWord(r.bottom); }

// Writes the tag and length only: the caller must follow with exactly v bytes, or a reader will
// look for the next header in the wrong place.
bool PutChunkHeader(uint32_t tag, int32_t v) { return PutChunkLong(static_cast<int32_t>(tag)) && PutChunkLong(v); }

bool WriteByteChunk(uint32_t tag, uint8_t b) { return PutChunkHeader(tag, 1) && PutChunkByte(b); }
bool WriteWordChunk(uint32_t tag, int32_t v) { return PutChunkHeader(tag, 2) && PutChunkWord(v & 0xFFFF); }
bool WriteLongChunk(uint32_t tag, int32_t v) { return PutChunkHeader(tag, 4) && PutChunkLong(v); }
// Horizontal before vertical, the order GetChunkPoint expects.
bool WritePointChunk(uint32_t tag, Point p) { return PutChunkHeader(tag, 4) && PutChunkWord(p.h) && PutChunkWord(p.v); }
bool WriteRectChunk(uint32_t tag, const Rect& r) { return PutChunkHeader(tag, 8) && PutChunkRect(r); }

bool WriteColorChunk(uint32_t tag, const RGBColor& c) {
  return PutChunkHeader(tag, 12) && PutChunkLong(c.red) && PutChunkLong(c.green) && PutChunkLong(c.blue);
}

bool WriteStringChunk(uint32_t tag, const char* text) {
  // The same cut as in PutChunkString, so that the header agrees with the data: "abc" gives length
  // 5, two bytes of count and three of text.
  const int32_t n = text != nullptr ? static_cast<int32_t>(std::min<size_t>(std::strlen(text), 65535)) : 0;
  return PutChunkHeader(tag, 2 + n) && PutChunkString(text);
}

bool WriteBytesChunk(uint32_t tag, const void* data, int32_t n) {
  n = std::max(n, 0);
  return PutChunkHeader(tag, n) && Ecrit(data, n);
}

bool WriteHandleChunk(uint32_t tag, Handle h) {
  // The whole handle is written, so one filled through SetChunkOutputHandle must first be cut to
  // the returned count, or its spare room is written too.
  const int32_t n = h != nullptr ? IxelGetHandleSize(h) : 0;
  return PutChunkHeader(tag, n) && (n == 0 || Ecrit(*h, n));
}

bool WriteFontChunk(uint32_t tag, int16_t font) {
  char nom[256] = {};
  GetFontName(font, nom);
  nom[255] = 0;
  const int32_t n = static_cast<int32_t>(std::strlen(nom));
  // The 4 covers two words, the font number and the name's length: a five-letter name gives a
  // chunk of 9 bytes.
  return PutChunkHeader(tag, 4 + n) && PutChunkWord(font) && PutChunkWord(n) && Ecrit(nom, n);
}

int32_t GetChunkByte() {
  uint8_t b = 0;
  return Lit(&b, 1) ? b : -1;
}

bool GetChunkBytes(void* buffer, int32_t n) { return Lit(buffer, n); }

int32_t GetChunkWord() {
  // Bytes that can't be read stay 0 and no error is reported, so a result of 0 may also mean the
  // end of the file.
  uint8_t b[2] = {0, 0};
  Lit(b, 2);
  return b[0] * 256 + b[1];
}

int32_t GetChunkLong() {
  uint8_t b[4] = {0, 0, 0, 0};
  Lit(b, 4);
  return static_cast<int32_t>((uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3]);
}

void GetChunkPoint(Point* p) {
  // The cast restores the sign: FF FF reads as 65535 and becomes -1. Both words are read even for
  // a null p, to keep the file in step.
  const int16_t h = static_cast<int16_t>(GetChunkWord());
  const int16_t v = static_cast<int16_t>(GetChunkWord());
  if (p != nullptr) *p = Point{v, h};
}

void GetChunkRect(Rect* r) {
  Rect x{};
  x.left = static_cast<int16_t>(GetChunkWord());
  x.top = static_cast<int16_t>(GetChunkWord());
  x.right = static_cast<int16_t>(GetChunkWord());
  x.bottom = static_cast<int16_t>(GetChunkWord());
  if (r != nullptr) *r = x;
}

void GetChunkColor(RGBColor* c) {
  // Each component occupies four bytes in the file, of which the low 16 bits are kept.
  const uint16_t red = static_cast<uint16_t>(GetChunkLong());
  const uint16_t green = static_cast<uint16_t>(GetChunkLong());
  const uint16_t blue = static_cast<uint16_t>(GetChunkLong());
  if (c != nullptr) *c = RGBColor{red, green, blue};
}

void GetChunkString(char* buffer, int32_t limit) {
  const int32_t n = GetChunkWord();
  // With limit 8 and a stored length of 20, 7 characters are kept and the other 13 skipped, so the
  // file ends up just after the string whatever the buffer's size.
  const int32_t garde = limit > 0 ? std::min(n, limit - 1) : 0;
  if (buffer != nullptr && limit > 0) {
    if (!Lit(buffer, garde)) std::memset(buffer, 0, static_cast<size_t>(garde));
    buffer[garde] = 0;
  } else {
    Saute(garde);
  }
  Saute(n - garde);
}

Handle GetChunkHandle(int32_t n) {
  Handle h = n >= 0 ? IxelNewHandle(n, FourCC("H010")) : nullptr;
  if (h == nullptr) {
    Saute(n);
    return nullptr;
  }
  // If the data is cut short, the handle is still returned, filled with zeros. The caller owns it.
  if (!Lit(*h, n)) std::memset(*h, 0, static_cast<size_t>(n));
  return h;
}

int16_t GetChunkFont() {
  const int16_t numero = static_cast<int16_t>(GetChunkWord());
  const int32_t n = GetChunkWord();
  char nom[256] = {};
  // At most 253 characters are kept, which leaves room for the terminator already in the zeroed
  // buffer; a name of 300 has its last 47 skipped.
  const int32_t garde = std::min(n, 253);
  Lit(nom, garde);
  Saute(n - garde);
  // These numbers are returned as stored, but only once the name has been consumed, so the next
  // chunk starts in the right place. Other fonts are looked up by name, with the interface font as
  // the fallback.
  switch (numero) {
    case 0: case 1: case 3: case 13: case 14: case 20: return numero;
    default: break;
  }
  int16_t trouve = 0;
  if (GetFNumExact(nom, &trouve)) return trouve;
  return GetInterfaceFontNum(0);
}

bool ReadChunksUntil(uint32_t endTag, ChunkHandler handler, void* record) {
  for (;;) {
    uint8_t entete[8];
    if (!Lit(entete, 8)) return false;
    const uint32_t tag = (uint32_t{entete[0]} << 24) | (uint32_t{entete[1]} << 16) | (uint32_t{entete[2]} << 8) | entete[3];
    const int32_t longueur = static_cast<int32_t>((uint32_t{entete[4]} << 24) | (uint32_t{entete[5]} << 16) |
                                                  (uint32_t{entete[6]} << 8) | entete[7]);
    // Checked before the handler, which therefore does not see the end tag; data announced by that
    // chunk would be left unread.
    if (tag == endTag) return true;
    // The handler has to read or skip exactly longueur bytes, since the next header is taken from
    // wherever it leaves the file.
    if (handler == nullptr || !handler(tag, longueur, record)) return false;
    if (ChunkEOF()) return false;
  }
}
