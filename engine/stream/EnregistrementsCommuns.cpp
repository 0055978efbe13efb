/*
 * Conversions and checks shared by the record readers and writers, all working on the current
 * stream: bytes, style sizes, strings, font numbers and a walker whose flag lets one field
 * sequence serve saving and loading. The order of calls is the file layout, so a reader must
 * mirror its writer exactly. The only state is the damaged flag, which stays raised after a
 * refused count until a caller clears it.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/stream/RapportPolices.h"
#include "engine/stream/EnregistrementsCommuns.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/text/IxelFontNames.h"

namespace {
bool gEndommagee = false;
}

void SetLectureEndommagee(bool on) { gEndommagee = on; }
bool EstLectureEndommagee() { return gEndommagee; }

namespace enregistrements {

uint8_t Octet() { return static_cast<uint8_t>(ReadCar()); }
int8_t OctetSigne() { return static_cast<int8_t>(ReadCar()); }
void EcritOctet(int32_t v) { WriteCar(static_cast<int16_t>(v & 0xFF)); }

int32_t OctetsRestants() { return OctetsRestantsFlux(); }

void StyleVersTexte(const StyleTexte& s, TextStyleRecord* t) {
  *t = TextStyleRecord{s.font, static_cast<uint8_t>(s.face), s.size, s.red, s.green, s.blue, 0};
}

void TexteVersStyle(const TextStyleRecord& t, StyleTexte* s) {
  s->font = t.font;
  s->face = t.face;
  s->size = t.size;
  s->red = t.red;
  s->green = t.green;
  s->blue = t.blue;
}

bool CompteAccepte(int64_t count, int64_t limit, int64_t each, const char* reader) {
  // The limit is tested before the product, which is taken in 64 bits. With 10 bytes left and each
  // 4, a count of 2 (8 bytes) passes and 3 (12 bytes) is refused. Once the flag is up, later
  // counts are refused without a second report.
  if (!gEndommagee && count >= 0 && count <= limit && count * each <= OctetsRestants()) return true;
  if (!gEndommagee) IxelCollapse("Read error: unexpected end of file on %s", reader);
  gEndommagee = true;
  return false;
}

bool EstPoliceFixe(int16_t n) {
  return n == 0 || n == 1 || n == 3 || n == 4 || n == 13 || n == 14 || n == 15 || n == 20;
}

int16_t PoliceSelonNom(int16_t stored, const char* name) {
  if (EstPoliceFixe(stored)) return stored;
  int16_t numero = stored;
  char substitut[256] = {};
  int16_t r = GetIDFontSelonNom(name, &numero, substitut);
  char rapport[600];
  if (r == 1) {
    std::snprintf(rapport, sizeof rapport, "%s=>%s", name, substitut);
    AjouteRapportPolice(rapport, 1);
  } else if (r != 0) {
    AjouteRapportPolice(name, 0);
    return stored;
  }
  return numero;
}

void MacRomanVersUTF8(char* text, int32_t size) {
  if (text == nullptr || size <= 0) return;
  char sortie[1024];
  int32_t k = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    unsigned char u[4];
    // One Mac Roman byte can become several UTF-8 bytes, so the result is built aside and copied
    // back. Stopping before a character that does not fit keeps sequences whole and leaves room
    // for the zero.
    int32_t n = UnicharToUTF8(MacRomanByteToUnichar(*p), u);
    if (k + n >= size || k + n >= static_cast<int32_t>(sizeof sortie)) break;
    std::memcpy(sortie + k, u, static_cast<size_t>(n));
    k += n;
  }
  sortie[k] = 0;
  std::memcpy(text, sortie, static_cast<size_t>(k) + 1);
}

void CopieTexte(char* out, int32_t size, const char* text) {
  if (size <= 0) return;
  size_t n = text ? strnlen(text, static_cast<size_t>(size - 1)) : 0;
  if (n) std::memcpy(out, text, n);
  out[n] = 0;
}

void EcritChaine(const char* text, int32_t size) {
  char c[1025];
  // Passing n + 1 lets a full field without a zero keep its last character: 64 filled bytes give
  // 64 characters.
  int32_t n = size < static_cast<int32_t>(sizeof c) ? size : static_cast<int32_t>(sizeof c) - 1;
  CopieTexte(c, n + 1, text);
  WriteString(c);
}

void EcritTailleStyle(int16_t size, int32_t version) {
  if (size == 0) size = 12;  // the size a 0 means, which the reader gives back
  if (version >= 39169)
    WriteFloat(static_cast<float>(size));
  else
    WriteShort(size);
}

int16_t LitTailleStyle(int32_t version) {
  int16_t size;
  if (version >= 39169) {
    float f = ReadFloat();
    // The range test precedes the cast because converting an out-of-range float is undefined; a
    // NaN fails both comparisons and so ends up as 12.
    size = f > -32768.0f && f < 32768.0f ? static_cast<int16_t>(f) : 0;
  } else {
    size = ReadShort();
  }
  if (size == 0) return 12;
  // A damaged or hostile size stays within what a page can show.
  return std::clamp<int16_t>(size, -kTailleStyleLueMax, kTailleStyleLueMax);
}

void Parcours::b(uint8_t& v) const {
  if (ecrit) EcritOctet(v);
  else v = Octet();
}
void Parcours::s(int16_t& v) const {
  if (ecrit) WriteShort(v);
  else v = ReadShort();
}
void Parcours::l(int32_t& v) const {
  if (ecrit) WriteLong(v);
  else v = ReadLong();
}
void Parcours::bs(int16_t& v) const {
  if (ecrit) EcritOctet(v);
  else v = Octet();
}
void Parcours::zeros(int32_t n) const {
  if (ecrit) WriteZeros(n);
  else SkipBytes(n);
}
void Parcours::style(TextStyleRecord& t) const {
  if (ecrit) WriteTextStyle(&t);
  else ReadTextStyle(&t);
}
void Parcours::rect(Rect& r) const {
  if (ecrit) WriteRect(&r);
  else ReadRect(&r);
}

bool Depuis(bool ecrit, int32_t n) {
  if (!ecrit) return GetReadVersion() >= n;
  // When writing, 38000 holds under whatever version, while 39169 needs a write version of at
  // least 39169.
  return n < 38448 || GetWriteVersion() >= n;
}

}  // namespace enregistrements
