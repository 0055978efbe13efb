/*
 * Turns a chord record into a 32-bit content key, and grows the variant list of a rhythm pattern.
 * The key comes from packing the record's fields into a byte buffer, hashing it and folding the
 * digest. The variant code sizes the storage first and counts the new entry last.
 */
#include "engine/chords/DefinitionsAccords.h"

#include <cstdio>
#include <cstring>

#include "engine/score/ValeursAccords.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "toolkit/digest/IxelDigest.h"
#include "toolkit/memory/IxelMemory.h"

// MD5 over the fields a diagram's content is: the neck's low 16 bits, the root, accidental and
// degrees (16-bit values low byte first), the literal-name flag, the strings, the first case and
// the fingers; the 16 digest bytes folded into 4, the first the most significant.
int32_t CleAccord(const AccordRecord* c) {
  if (c == nullptr) return 0;
  // The fixed fields take 21 bytes, and each finger adds three.
  uint8_t b[64];
  int n = 0;
  auto deux = [&](int32_t v) {
    b[n++] = static_cast<uint8_t>(v & 0xFF);
    b[n++] = static_cast<uint8_t>((v >> 8) & 0xFF);
  };
  deux(c->chord.neck);
  b[n++] = c->chord.RootNote;
  b[n++] = c->chord.Accidental;
  deux(c->chord.Third);
  deux(c->chord.Seventh);
  deux(c->chord.Fifth);
  deux(c->chord.Ninth);
  b[n++] = c->chord.User;
  std::memcpy(b + n, c->frets, 6);
  n += 6;
  b[n++] = c->firstFret;
  b[n++] = c->NumberOfFingers;
  // The raw finger count is already in the buffer, while the fingers copied stop at
  // kDoigtsDiagramme.
  const int f = c->NumberOfFingers < kDoigtsDiagramme ? c->NumberOfFingers : kDoigtsDiagramme;
  std::memcpy(b + n, c->fingers, static_cast<size_t>(f) * 3);
  n += f * 3;
  char hex[33] = {};
  Md5Digest(b, static_cast<size_t>(n), hex, -8);
  uint8_t x[4] = {};
  for (int i = 0; i < 16; ++i) {
    unsigned v = 0;
    std::sscanf(hex + 2 * i, "%2x", &v);
    // Digest byte i lands in x[i % 4], so x[0] is the XOR of bytes 0, 4, 8 and 12.
    x[i % 4] ^= static_cast<uint8_t>(v);
  }
  return static_cast<int32_t>((static_cast<uint32_t>(x[0]) << 24) | (static_cast<uint32_t>(x[1]) << 16) |
                              (static_cast<uint32_t>(x[2]) << 8) | x[3]);
}

int16_t AjouteLigneMotif(Handle list, int16_t index) {
  if (list == nullptr || index < 0) return -1;
  int32_t nb = IxelGetHandleSize(list) / static_cast<int32_t>(sizeof(MotifRythme));
  if (index >= nb) return -1;
  MotifRythme* m = reinterpret_cast<MotifRythme*>(*list) + index;
  // The index is returned as int16_t, hence the ceiling on the count.
  if (m->variantCount < 0 || m->variantCount >= 32767) return -1;
  int32_t taille = (m->variantCount + 1) * static_cast<int32_t>(sizeof(VarianteMotif));
  if (m->variants == nullptr) {
    m->variants = IxelNewHandleClear(taille, FourCC("T149"));
    if (m->variants == nullptr) return -1;
  } else {
    IxelSetHandleSize(m->variants, taille);
    if (MemError() != noErr) return -1;
  }
  VarianteMotif* v = reinterpret_cast<VarianteMotif*>(*m->variants) + m->variantCount;
  std::memset(v, 0, sizeof *v);
  // Returns the new variant's index; a failed allocation leaves the count as it was.
  return m->variantCount++;
}
