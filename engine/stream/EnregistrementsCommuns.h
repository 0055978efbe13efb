// Helpers shared by the native-file sub-record readers and writers.
#pragma once

#include <cstdint>

#include "engine/score/StylesTexte.h"
#include "engine/score/TextStyleRecord.h"
#include "toolkit/core/IxelTypes.h"

namespace enregistrements {

// 0..255 of the next byte (0xFF at the end of the data).
uint8_t Octet();
int8_t OctetSigne();
void EcritOctet(int32_t v);
// A text style record in the file layer's form and back (the file holds no extra value:
// the record keeps its own).
void StyleVersTexte(const StyleTexte& s, TextStyleRecord* t);
void TexteVersStyle(const TextStyleRecord& t, StyleTexte* s);
// Bytes left in the current stream; a large number when it cannot be known (coded file).
int32_t OctetsRestants();
// True when 0 <= count <= limit and count records of at least `each` bytes fit in what
// is left; otherwise reports "Read error: unexpected end of file on <reader>", raises
// the damaged flag and gives false.
bool CompteAccepte(int64_t count, int64_t limit, int64_t each, const char* reader);
// The number a stored font takes: fixed fonts stay, others are found by name (a
// substitute or a missing font goes to the load's font report).
int16_t PoliceSelonNom(int16_t stored, const char* name);
bool EstPoliceFixe(int16_t number);
// An 8-bit Mac Roman text turned into UTF-8 in place (cut to size - 1 bytes).
void MacRomanVersUTF8(char* text, int32_t size);
// Copies at most size - 1 bytes of text and a zero.
void CopieTexte(char* out, int32_t size, const char* text);
// A string field of a record's text buffer of size bytes (which may lack its zero).
void EcritChaine(const char* text, int32_t size);
template <int32_t N>
inline void EcritChaine(const char (&text)[N]) {
  EcritChaine(text, N);
}
// A text-style size: the bits of a float from 39169 on, before an i16; 0 reads as 12, and a
// size reads within kTailleStyleLueMax points either way.
constexpr int16_t kTailleStyleLueMax = 500;
void EcritTailleStyle(int16_t size, int32_t version);
int16_t LitTailleStyle(int32_t version);

// One walker for a record read and written alike: each call writes the field, or reads
// it into place.
struct Parcours {
  bool ecrit;
  void b(uint8_t& v) const;
  void s(int16_t& v) const;
  void l(int32_t& v) const;
  void bs(int16_t& v) const;  // a byte kept in a 16-bit field
  void zeros(int32_t n) const;
  void style(TextStyleRecord& t) const;
  void rect(Rect& r) const;
};
// A condition "version >= n" of a record: the read version when reading; a writer
// honours only the recent ones (from 38448), so that a file saved under an older
// version word keeps the current layout of everything else.
bool Depuis(bool ecrit, int32_t n);

}  // namespace enregistrements
