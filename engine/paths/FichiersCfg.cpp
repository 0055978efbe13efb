/*
 * Writes and reads a text format of keys and values through one shared cursor, gCfg, which holds
 * the file or handle, the read position and the section depth. Output runs from the keyed writers
 * through Item and the value helpers down to Sort, which picks the handle or the file. Input
 * climbs from Octet to Mot, and the typed readers convert what Mot returns. A target must be set
 * with CfgOuvreFichier or CfgOuvreHandle first, and values must be read back in the order they
 * were written, since nothing in the format tells their type.
 */
#include "engine/paths/FichiersCfg.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "engine/stream/NombresC.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kMotMax = 254;                 // bytes kept of a word by the typed readers
constexpr int32_t kDonneesMax = 64 * 1024 * 1024;  // counted data accepted by the readers

EtatFichierCfg gCfg{nullptr, nullptr, 0, 0, 0};
// The file or handle is the caller's: only forgotten.
void ResetEtatCfg() { gCfg = EtatFichierCfg{nullptr, nullptr, 0, 0, 0}; }
// Registration happens as a side effect of initializing this constant; its value is not read,
// hence maybe_unused.
[[maybe_unused]] const bool kEtatCfgReset = RegisterStateReset(StateLayer::kEngine, ResetEtatCfg);

// ---- Output --------------------------------------------------------------------

bool Sort(const void* p, int32_t n) {
  // An empty write succeeds even with no target set, so a zero count with a null pointer is
  // accepted here. A non-empty write without a target gives false.
  if (n <= 0) return true;
  if (gCfg.handle) return IxelPtrAndHand(p, gCfg.handle, n) == noErr;
  return gCfg.file && std::fwrite(p, 1, static_cast<size_t>(n), gCfg.file) == static_cast<size_t>(n);
}

bool SortTexte(const char* s) { return s == nullptr || Sort(s, static_cast<int32_t>(std::strlen(s))); }
bool SortOctet(char c) { return Sort(&c, 1); }

// One tab and one blank per level. The word reader skips both, so depth affects the layout and not
// the meaning.
bool Indentation() {
  for (int16_t i = 0; i < gCfg.depth; ++i)
    if (!Sort("\t ", 2)) return false;
  return true;
}

// The newline comes before the key, not after the values, so the last line of the output stays
// open for further values. The && chain stops at the first failed write, which may leave part of
// an item behind.
bool Item(const char* key) { return SortOctet('\n') && Indentation() && SortTexte(key) && SortOctet(' '); }

bool Nombre(int64_t v) {
  // The longest 64-bit value takes 20 characters with its sign; the blank and the terminator bring
  // it to 22.
  char t[32];
  int n = std::snprintf(t, sizeof t, "%lld ", static_cast<long long>(v));
  return Sort(t, n);
}

bool Reel(double v, int32_t decimals) {
  char t[400];
  // One byte of t is held back for the blank, which replaces the terminator; Sort gets an explicit
  // length and needs none.
  int32_t n = ReelEnTexteC(v, decimals, t, sizeof t - 1);
  t[n++] = ' ';
  return Sort(t, n);
}

// The string up to its first '"', quoted; false when it was cut there.
bool Guillemets(const char* s, bool chemin) {
  // A null string is written as "", so the reader still finds a pair of quotes.
  if (s == nullptr) s = "";
  const char* q = std::strchr(s, '"');
  size_t n = q ? static_cast<size_t>(q - s) : std::strlen(s);
  bool ok = SortOctet('"');
  if (chemin) {
    // Paths are stored with '\\' in place of '/'; Chaine turns them back when its chemin argument
    // is true.
    for (size_t i = 0; i < n && ok; ++i) ok = SortOctet(s[i] == '/' ? '\\' : s[i]);
  } else {
    ok = ok && Sort(s, static_cast<int32_t>(n));
  }
  ok = ok && SortOctet('"') && SortOctet(' ');
  // The item is complete and readable even when false is returned for a cut: ab"cd gives "ab" with
  // both its quotes.
  return ok && q == nullptr;
}

// Two digits a byte between '<' and '>', high half first: 0xA7 gives A7. A newline follows every
// 33rd byte (i = 32, 65, ...), and CfgLitHex skips it as a control byte.
bool Hex(const uint8_t* p, int32_t count) {
  static const char kChiffres[] = "0123456789ABCDEF";
  bool ok = Sort("<\n", 2);
  for (int32_t i = 0; i < count && ok; ++i) {
    char d[2] = {kChiffres[p[i] >> 4], kChiffres[p[i] & 15]};
    ok = Sort(d, 2);
    if (ok && i % 33 == 32) ok = SortOctet('\n');
  }
  return ok && SortOctet('>');
}

// The count tells the reader where the raw bytes stop, so they may hold blanks, quotes or
// newlines: three bytes abc become "3 abc ". The blank after the count is the one Mot consumes,
// which leaves the reader exactly on the first data byte.
bool Compte(const void* p, int32_t count) {
  if (count < 0) count = 0;
  return Nombre(count) && Sort(p, count) && SortOctet(' ');
}

// The count is that of the original bytes, not of the escaped text. The bytes 'A', '$', 0x0A are
// written as "3 A$$$0a ": A as it is, $$ for the dollar, $0a for the newline.
bool Echappees(const uint8_t* p, int32_t count) {
  if (count < 0) count = 0;
  bool ok = Nombre(count);
  for (int32_t i = 0; i < count && ok; ++i) {
    if (p[i] == '$') {
      ok = Sort("$$", 2);
    } else if (p[i] < 0x20) {
      char t[4];
      std::snprintf(t, sizeof t, "$%02x", p[i]);
      ok = Sort(t, 3);
    } else {
      ok = SortOctet(static_cast<char>(p[i]));
    }
  }
  return ok && SortOctet(' ');
}

// Bytes of a handle, copied first: the handle may be the target itself.
template <typename F>
bool AvecHandle(Handle h, F f) {
  int32_t n = IxelGetHandleSize(h);
  // An empty handle still reaches f, so that a count of 0 is written and the reader finds its
  // value.
  if (n <= 0) return f(static_cast<const uint8_t*>(nullptr), 0);
  Ptr copie = IxelNewPtr(n, FourCC("cfgh"));
  if (copie == nullptr) return false;
  std::memcpy(copie, *h, static_cast<size_t>(n));
  bool ok = f(reinterpret_cast<const uint8_t*>(copie), n);
  IxelDisposePtr(copie);
  return ok;
}

// ---- Input ---------------------------------------------------------------------

bool EnMemoire() { return gCfg.handle != nullptr; }

// The next byte 0..255; false at the end.
bool Octet(int* c) {
  if (EnMemoire()) {
    if (gCfg.readPosition < 0 || gCfg.readPosition >= IxelGetHandleSize(gCfg.handle)) return false;
    *c = static_cast<uint8_t>((*gCfg.handle)[gCfg.readPosition++]);
    return true;
  }
  if (gCfg.file == nullptr) return false;
  int v = getc(gCfg.file);
  // The end is remembered here as well as in the stream, because the fseek calls in Reste clear
  // the stream's own end flag.
  gCfg.lastChar = static_cast<int16_t>(v == EOF ? -1 : v);
  if (v == EOF) return false;
  *c = v;
  return true;
}

// In a handle bytes 0x80-0xFF are read as signed, so they fall below the word bytes.
int CommeMot(int c) { return EnMemoire() && c >= 0x80 ? c - 256 : c; }

// Bytes left to read. For a file the position is moved to the end and put back; a stream that
// cannot seek answers kDonneesMax, which leaves the fixed maximum as the limit on counts.
int64_t Reste() {
  if (EnMemoire()) return static_cast<int64_t>(IxelGetHandleSize(gCfg.handle)) - gCfg.readPosition;
  if (gCfg.file == nullptr) return 0;
  long ici = std::ftell(gCfg.file);
  if (ici < 0 || std::fseek(gCfg.file, 0, SEEK_END) != 0) return kDonneesMax;
  long fin = std::ftell(gCfg.file);
  std::fseek(gCfg.file, ici, SEEK_SET);
  return fin - ici;
}

// The next word, at most keep bytes; false when the input ended before it began.
bool Mot(char* out, int32_t keep) {
  // The first byte above 0x20 is kept whatever it is, so a leading '-' survives; after it, a byte
  // up to 0x2D ends the word and is consumed. "-12.5 " gives -12.5, as '.' is 0x2E, but "a-b"
  // gives a, then b. A key with such a byte past its first position therefore cannot be matched by
  // a search.
  int c = 0;
  out[0] = 0;
  do {
    if (!Octet(&c)) return false;
  } while (CommeMot(c) <= 0x20);
  int32_t n = 0;
  if (n < keep) out[n++] = static_cast<char>(c);
  while (Octet(&c)) {
    if (CommeMot(c) <= 0x2D) break;
    if (n >= keep) break;  // the byte after the kept ones is dropped
    out[n++] = static_cast<char>(c);
  }
  out[n] = 0;
  return true;
}

// A missing or non-numeric word gives 0, and strtoll stops at the 64-bit limits when digits
// overflow.
int64_t MotEntier() {
  char m[kMotMax + 1];
  if (!Mot(m, kMotMax)) return 0;
  return std::strtoll(m, nullptr, 10);
}

// Passes over everything up to the opening quote, line ends included. A text too long for the
// buffer is cut, yet read through its closing quote so the next read starts after it. Without a
// closing quote the result is empty, not partial.
void Chaine(char* buffer, int32_t size, bool chemin) {
  if (buffer == nullptr || size <= 0) return;
  buffer[0] = 0;
  int c = 0;
  do {
    if (!Octet(&c)) return;
  } while (c != '"');
  int32_t n = 0;
  for (;;) {
    if (!Octet(&c)) {
      buffer[0] = 0;
      return;
    }
    if (c == '"') break;
    if (n < size - 1) buffer[n++] = static_cast<char>(chemin && c == '\\' ? '/' : c);
  }
  buffer[n] = 0;
}

int Chiffre(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%hx" of two bytes: the leading hexadecimal digits, 0 when none.
int PaireHex(int a, int b) {
  int x = Chiffre(a);
  if (x < 0) return 0;
  int y = Chiffre(b);
  return y < 0 ? x : x * 16 + y;
}

// A count word checked against the data left and the maximum; -1 when refused.
int32_t LitCompte() {
  // A missing count reads as 0 and is accepted as empty data. Comparing with the bytes left before
  // any allocation keeps a damaged count from reserving a large block.
  int64_t n = MotEntier();
  if (n < 0 || n > kDonneesMax || n > Reste()) return -1;
  return static_cast<int32_t>(n);
}

}  // namespace

// The previous file is returned, not closed; it stays the caller's to close or to set again.
FILE* CfgOuvreFichier(FILE* file) {
  FILE* avant = gCfg.file;
  gCfg.file = file;
  gCfg.handle = nullptr;
  gCfg.depth = 0;
  gCfg.lastChar = 0;
  return avant;
}

// The depth restarts at 0 in both directions, so going back to the file in the middle of a section
// loses that section's indentation.
Handle CfgOuvreHandle(Handle h) {
  Handle avant = gCfg.handle;
  gCfg.handle = h;
  gCfg.readPosition = 0;
  gCfg.depth = 0;
  return avant;
}

// The handle is left as it is; if one is set, it remains the current target.
void CfgFermeFichier() {
  if (gCfg.file) std::fclose(gCfg.file);
  gCfg.file = nullptr;
}

FILE* CfgFichierCourant() { return gCfg.file; }

bool CfgEcritCle(const char* key) { return Item(key); }
bool CfgEcritEntier(const char* key, int16_t v) { return Item(key) && Nombre(v); }
bool CfgEcritLong(const char* key, int32_t v) { return Item(key) && Nombre(v); }
bool CfgEcritBooleen(const char* key, bool v) { return Item(key) && Sort(v ? "1 " : "0 ", 2); }
bool CfgEcritFloat(const char* key, double v) { return Item(key) && Reel(v, 3); }
// The key goes out before the pointer is tested, so a null color leaves a key without values and
// returns false.
bool CfgEcritRGB(const char* key, const RGBColor* c) { return Item(key) && c && Nombre(c->red) && Nombre(c->green) && Nombre(c->blue); }
bool CfgEcritRect(const char* key, const Rect* r) { return Item(key) && CfgEcritRectSeul(r); }
bool CfgEcritQuatreFloats(const char* key, const float v[4]) { return Item(key) && CfgEcritQuatreFloatsSeuls(v); }
bool CfgEcritChaine(const char* key, const char* s) { return Item(key) && Guillemets(s, false); }
bool CfgEcritChemin(const char* key, const char* path) { return Item(key) && Guillemets(path, true); }

bool CfgEcritMotCle(const char* key, const char* word) { return Item(key) && CfgEcritMot(word); }

bool CfgEcritHex(const char* key, const void* bytes, int32_t count) {
  if (bytes == nullptr) count = 0;
  return Item(key) && Hex(static_cast<const uint8_t*>(bytes), count);
}

bool CfgEcritCleOctets(const char* key, const void* bytes, int32_t count) {
  if (bytes == nullptr) count = 0;
  return Item(key) && Compte(bytes, count);
}

bool CfgEcritCleHandle(const char* key, Handle h) { return Item(key) && CfgEcritHandle(h); }
bool CfgEcritCleDonneesEchappees(const char* key, Handle h) { return Item(key) && CfgEcritDonneesEchappees(h); }

// An omitted item counts as success, which lets these calls stand in a && chain. The reader must
// then supply the default itself, as no key is there to find.
bool CfgEcritChaineNonVide(const char* key, const char* s) { return s == nullptr || s[0] == 0 || CfgEcritChaine(key, s); }
bool CfgEcritFloatNonNul(const char* key, double v) { return v == 0 || CfgEcritFloat(key, v); }
bool CfgEcritEntierNonNul(const char* key, int16_t v) { return v == 0 || CfgEcritEntier(key, v); }
bool CfgEcritLongNonNul(const char* key, int32_t v) { return v == 0 || CfgEcritLong(key, v); }

bool CfgDebutSection(const char* key) {
  bool ok = Item(key);
  // The depth rises even when the write failed, so the matching CfgFinSection still balances it.
  ++gCfg.depth;
  return ok;
}

bool CfgDebutSectionNumero(const char* key, int16_t n) {
  bool ok = Item(key) && Nombre(n);
  ++gCfg.depth;
  return ok;
}

bool CfgDebutSectionLong(const char* key, int32_t n) {
  bool ok = Item(key) && Nombre(n);
  ++gCfg.depth;
  return ok;
}

bool CfgFinSection(const char* key) {
  // An unmatched closing key stays at depth 0 instead of going negative.
  if (gCfg.depth > 0) --gCfg.depth;
  return Item(key);
}

bool CfgFinSectionNumero(const char* key, int16_t n) {
  if (gCfg.depth > 0) --gCfg.depth;
  return Item(key) && Nombre(n);
}

bool CfgEcritIndentation() { return Indentation(); }
bool CfgEcritIndente(const char* word) { return Indentation() && SortTexte(word) && SortOctet(' '); }
bool CfgEcritMot(const char* word) { return word == nullptr || word[0] == 0 || (SortTexte(word) && SortOctet(' ')); }
bool CfgEcritNombre(int16_t v) { return Nombre(v); }
bool CfgEcritNombreLong(int32_t v) { return Nombre(v); }
bool CfgEcritFlag(bool v) { return Sort(v ? "1 " : "0 ", 2); }
bool CfgEcritFloatSeul(double v) { return Reel(v, 3); }
bool CfgEcritFloatPrecis(double v) { return Reel(v, 6); }

bool CfgEcritRectSeul(const Rect* r) {
  return r && Nombre(r->left) && Nombre(r->top) && Nombre(r->right) && Nombre(r->bottom);
}

bool CfgEcritQuatreFloatsSeuls(const float v[4]) {
  return v && Reel(v[0], 6) && Reel(v[1], 6) && Reel(v[2], 6) && Reel(v[3], 6);
}

bool CfgEcritGuillemets(const char* s) { return Guillemets(s, false); }

namespace {

int ChiffreHexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string EchappeChaineCfg(const std::string& text) {
  std::string out;
  for (char ch : text) {
    // Taken as unsigned so that bytes from 0x80 up, negative in a signed char, are not mistaken
    // for control bytes. They pass through unchanged.
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c != 0x7F && c != '"' && c != '%' && c != '\\') {
      out += ch;
      continue;
    }
    char code[4];
    // '%' is itself escaped, which keeps decoding unambiguous: a"b% becomes a%22b%25.
    std::snprintf(code, sizeof code, "%%%02X", c);
    out += code;
  }
  return out;
}

std::string DesechappeChaineCfg(const std::string& text, bool dropControls) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // A '%' without two hexadecimal digits after it is kept literally, as in "50%". Decoded output
    // is not scanned again: "%2541" gives "%41", not "A".
    if (c == '%' && i + 2 < text.size() && ChiffreHexa(text[i + 1]) >= 0 && ChiffreHexa(text[i + 2]) >= 0) {
      c = static_cast<char>(ChiffreHexa(text[i + 1]) * 16 + ChiffreHexa(text[i + 2]));
      i += 2;
    }
    const unsigned char u = static_cast<unsigned char>(c);
    if (u == 0 || (dropControls && (u < 0x20 || u == 0x7F))) continue;
    out += c;
  }
  return out;
}
bool CfgEcritCheminSeul(const char* path) { return Guillemets(path, true); }

bool CfgEcritHandle(Handle h) {
  return AvecHandle(h, [](const uint8_t* p, int32_t n) { return Compte(p, n); });
}

bool CfgEcritDonneesEchappees(Handle h) {
  return AvecHandle(h, [](const uint8_t* p, int32_t n) { return Echappees(p, n); });
}

bool CfgEcritCar(int c) { return SortOctet(static_cast<char>(c)); }
bool CfgEcritOctets(const void* bytes, int32_t count) { return bytes == nullptr || Sort(bytes, count); }

// A handle is at its end right after its last byte, a file only once a read has hit the end.
// Trailing blanks thus still count as input in both cases.
bool CfgEstFin() {
  if (EnMemoire()) return gCfg.readPosition >= IxelGetHandleSize(gCfg.handle);
  return gCfg.file == nullptr || std::feof(gCfg.file) || gCfg.lastChar == -1;
}

int CfgLitCar() {
  int c = 0;
  if (!Octet(&c)) return -1;
  return c;
}

// With a null buffer the bytes are consumed and counted but not stored, which skips n bytes.
int32_t CfgLitOctets(void* buffer, int32_t n) {
  auto* p = static_cast<uint8_t*>(buffer);
  int32_t k = 0;
  int c = 0;
  while (k < n && Octet(&c)) {
    if (p) p[k] = static_cast<uint8_t>(c);
    ++k;
  }
  return k;
}

bool CfgLitMot(char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return false;
  buffer[0] = 0;
  if (CfgEstFin()) return false;
  // The result of Mot is not passed on: when only blanks were left, the answer is true with an
  // empty buffer.
  Mot(buffer, size - 1);
  return true;
}

// Keeps the low 16 bits, so 70000 gives 4464, whereas CfgLitEntier clamps to its range.
int16_t CfgLitShort() { return static_cast<int16_t>(MotEntier()); }

int32_t CfgLitEntier() {
  int64_t v = MotEntier();
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

float CfgLitFloat() {
  char m[kMotMax + 1];
  if (!Mot(m, kMotMax)) return 0;
  double v = TexteEnReelC(m, nullptr);
  // NaN, the one value unequal to itself, becomes 0. The clamp stays below the largest float,
  // since converting a double outside that range is undefined.
  return v != v ? 0.0f : static_cast<float>(std::clamp(v, -3.0e38, 3.0e38));
}

bool CfgLitBooleen() {
  char m[kMotMax + 1];
  if (!Mot(m, kMotMax)) return false;
  return std::strcmp(m, "1") == 0 || strcasecmp(m, "true") == 0;
}

void CfgLitShorts(Rect* r) {
  if (r == nullptr) return;
  int16_t* champs[4] = {&r->left, &r->top, &r->right, &r->bottom};
  for (int16_t* c : champs)
    if (!CfgEstFin()) *c = CfgLitShort();
}

void CfgLitQuatreFloats(float v[4]) {
  if (v == nullptr) return;
  for (int i = 0; i < 4; ++i)
    if (!CfgEstFin()) v[i] = CfgLitFloat();
}

// Read as 32-bit values because components go up to 65535, beyond a signed short. At the end of
// the input they become 0, unlike the rectangle's fields, which keep their values.
void CfgLitRGB(RGBColor* c) {
  if (c == nullptr) return;
  c->red = static_cast<uint16_t>(CfgLitEntier());
  c->green = static_cast<uint16_t>(CfgLitEntier());
  c->blue = static_cast<uint16_t>(CfgLitEntier());
}

void CfgLitChaine(char* buffer, int32_t size) { Chaine(buffer, size, false); }
void CfgLitChemin(char* buffer, int32_t size) { Chaine(buffer, size, true); }

// Leading newlines are skipped too, so blank lines are never returned. True does not mean an empty
// buffer: a last line "abc" without a newline gives both abc and true.
bool CfgLitLigneTestFin(char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return CfgEstFin();
  buffer[0] = 0;
  int c = 0;
  do {
    if (!Octet(&c)) return true;
  } while (c <= 0x20);
  int32_t n = 0;
  bool fin = false;
  for (;;) {
    if (c == '\n') break;
    if (n < size - 1) buffer[n++] = static_cast<char>(c);
    if (!Octet(&c)) {
      fin = true;
      break;
    }
  }
  buffer[n] = 0;
  return fin;
}

void CfgLitLigne(char* buffer, int32_t size) { CfgLitLigneTestFin(buffer, size); }

bool CfgSauteLigne() {
  int c = 0;
  while (Octet(&c))
    if (c == '\n') return true;
  return false;
}

int32_t CfgLitHex(void* buffer, int32_t size) {
  auto* p = static_cast<uint8_t*>(buffer);
  if (p == nullptr || size <= 0) return 0;
  std::memset(p, 0, static_cast<size_t>(size));
  int c = 0;
  do {
    if (!Octet(&c)) return 0;
  } while (c != '<');
  int32_t k = 0;
  // Stops at '>' or when the buffer is full. In the second case the rest of the block, '>'
  // included, remains for the next read.
  while (k < size) {
    int a = 0, b = 0;
    do {
      if (!Octet(&a)) return k;
    } while (a < 0x20);
    if (a == '>') return k;
    do {
      if (!Octet(&b)) return k;
    } while (b < 0x20);
    p[k++] = static_cast<uint8_t>(PaireHex(a, b));
  }
  return k;
}

Handle CfgLitHandle() {
  int32_t n = LitCompte();
  if (n < 0) return nullptr;
  Handle h = IxelNewHandle(n, FourCC("aaaa"));
  if (h == nullptr) return nullptr;
  int32_t lu = CfgLitOctets(*h, n);
  // If the input ended early, the handle is shrunk to the bytes really read.
  if (lu < n) IxelSetHandleSize(h, lu);
  return h;
}

char* CfgLitTexte() {
  int32_t n = LitCompte();
  if (n < 0) return nullptr;
  // The extra byte holds the terminator; LitCompte's maximum keeps n + 1 from overflowing. The
  // caller owns the block and releases it with IxelDisposePtr.
  char* t = IxelNewPtr(n + 1, FourCC("trst"));
  if (t == nullptr) return nullptr;
  int32_t lu = CfgLitOctets(t, n);
  t[lu] = 0;
  return t;
}

Handle CfgLitTexteHandle() {
  char* t = CfgLitTexte();
  if (t == nullptr) return nullptr;
  // The size is taken from the text, not the count, so it ends at the first NUL; the terminator is
  // part of the handle, and an empty text gives one byte.
  auto n = static_cast<int32_t>(std::strlen(t)) + 1;
  Handle h = IxelNewHandle(n, FourCC("aaaa"));
  if (h) std::memcpy(*h, t, static_cast<size_t>(n));
  IxelDisposePtr(t);
  return h;
}

int32_t CfgLitDonneesEchappees(Handle h) {
  int32_t n = LitCompte();
  if (h == nullptr || n < 0) return 0;
  // The handle takes the announced size and is zeroed, so after an early end the bytes past the
  // returned count are 0.
  IxelSetHandleSize(h, n);
  if (MemError() != noErr || IxelGetHandleSize(h) < n) return 0;
  if (n > 0) std::memset(*h, 0, static_cast<size_t>(n));
  int32_t k = 0;
  int c = 0;
  while (k < n && Octet(&c)) {
    if (c == '$') {
      // The escape's second and third bytes are read here, so "$0a" advances k by one, matching a
      // count of decoded bytes.
      int a = 0, b = 0;
      if (!Octet(&a)) break;
      if (a == '$') {
        c = '$';
      } else {
        if (!Octet(&b)) break;
        c = PaireHex(a, b);
      }
    }
    (*h)[k++] = static_cast<char>(c);
  }
  return k;
}

bool CfgChercheCleContexte(const char* key, CfgRappelCleContexte callback, void* context) {
  char m[kMotMax + 1];
  // Values the callback does not consume come back as words of their own, and are compared with
  // key like the others.
  while (Mot(m, kMotMax)) {
    if (key && std::strcmp(m, key) == 0) return true;
    if (callback && !callback(m, context)) return false;
  }
  return false;
}

bool CfgChercheCle(const char* key, CfgRappelCle callback) {
  if (callback == nullptr) return CfgChercheCleContexte(key, nullptr, nullptr);
  // The plain callback travels as the context pointer, since a lambda that captures it could not
  // convert to a function pointer. This relies on a platform where function pointers fit in a
  // void*.
  return CfgChercheCleContexte(
      key, [](const char* word, void* c) { return reinterpret_cast<CfgRappelCle>(c)(word); },
      reinterpret_cast<void*>(callback));
}
