#include "engine/chords/DefinitionsAccords.h"

#include <cstring>

#include "engine/stream/Stream.h"
#include "toolkit/digest/IxelDigest.h"
#include "toolkit/memory/IxelMemory.h"


// Least form: MD5 over the neck, root, accidental, the four quality values, frets, first fret and
//   fingers of the entry; the field set is not checked against the chord dialogs yet.
int32_t CleAccord(const AccordRecord* c) {
  if (c == nullptr) return 0;
  uint8_t b[64];
  int n = 0;
  std::memcpy(b + n, &c->chord.neck, 4);
  n += 4;
  b[n++] = c->chord.RootNote;
  b[n++] = c->chord.Accidental;
  const int16_t q[4] = {c->chord.Third, c->chord.Seventh, c->chord.Fifth, c->chord.Ninth};
  std::memcpy(b + n, q, sizeof q);
  n += static_cast<int>(sizeof q);
  std::memcpy(b + n, c->frets, 6);
  n += 6;
  b[n++] = c->firstFret;
  int f = c->NumberOfFingers < kDoigtsDiagramme ? c->NumberOfFingers : kDoigtsDiagramme;
  std::memcpy(b + n, c->fingers, static_cast<size_t>(f) * 3);
  n += f * 3;
  uint32_t w[4] = {};
  Md5Digest(b, static_cast<size_t>(n), w, 4);
  return static_cast<int32_t>(__builtin_bswap32(w[0] ^ w[1] ^ w[2] ^ w[3]));
}

// Least form: the first entry of the same name and neck, distance 0.
int32_t CherchePositionAccord(Handle list, const AccordRecord* chord, int32_t* distance, int16_t) {
  if (distance) *distance = 0;
  if (list == nullptr || chord == nullptr) return -1;
  int32_t n = IxelGetHandleSize(list) / static_cast<int32_t>(sizeof(AccordRecord));
  const AccordRecord* e = reinterpret_cast<const AccordRecord*>(*list);
  for (int32_t i = 0; i < n; ++i)
    if (std::strcmp(e[i].chord.name, chord->chord.name) == 0 && e[i].chord.neck == chord->chord.neck) return i;
  return -1;
}

int16_t AjouteVarianteMotif(Handle list, int16_t index) {
  if (list == nullptr || index < 0) return -1;
  int32_t nb = IxelGetHandleSize(list) / static_cast<int32_t>(sizeof(MotifRythme));
  if (index >= nb) return -1;
  MotifRythme* m = reinterpret_cast<MotifRythme*>(*list) + index;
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
  return m->variantCount++;
}
