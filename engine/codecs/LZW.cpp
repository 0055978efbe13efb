#include "engine/codecs/LZW.h"

// The coder and the decoder run on the main thread only: byte I/O takes no stream lock.

#include <algorithm>
#include <cstring>

#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int kCodes = 4096;
constexpr int kPremierCode = 256;
constexpr int kLargeurDepart = 9;
constexpr int kLargeurMax = 12;

// ---- Coder ---------------------------------------------------------------------

// Open-addressed table from (string code, next byte) to the string's code; a slot
// belongs to the current table when its stamp equals the table's generation, so a
// reset costs nothing.
constexpr int kCases = 8192;

struct TableCodeur {
  int32_t cle[kCases];
  int16_t code[kCases];
  uint16_t generation[kCases];
};

struct EtatCodeur {
  TableCodeur* table = nullptr;
  uint16_t generation = 1;
  bool actif = false;
  bool erreur = false;
  int courant = -1;  // code of the current string, -1 before the first byte
  int prochain = kPremierCode;
  int largeur = kLargeurDepart;
  uint32_t bits = 0;
  int nbBits = 0;
};

EtatCodeur gCodeur;

int Case(int32_t cle) { return static_cast<int>((static_cast<uint32_t>(cle) * 2654435761u) >> 19); }

void NouvelleTableCodeur() {
  gCodeur.prochain = kPremierCode;
  gCodeur.largeur = kLargeurDepart;
  if (++gCodeur.generation == 0) {
    std::memset(gCodeur.table->generation, 0, sizeof gCodeur.table->generation);
    gCodeur.generation = 1;
  }
}

void SortOctet(int b, FILE* file) {
  if (file == nullptr || putc_unlocked(b, file) == EOF) gCodeur.erreur = true;
}

void EmetCode(int code, FILE* file) {
  gCodeur.bits = (gCodeur.bits << gCodeur.largeur) | static_cast<uint32_t>(code);
  gCodeur.nbBits += gCodeur.largeur;
  while (gCodeur.nbBits >= 8) {
    gCodeur.nbBits -= 8;
    SortOctet(static_cast<int>((gCodeur.bits >> gCodeur.nbBits) & 0xFF), file);
  }
  gCodeur.bits &= (1u << gCodeur.nbBits) - 1;
}

// ---- Decoder -------------------------------------------------------------------

// Each code's string is kept whole in the string store (the single bytes first), so that it
// is copied out in one move rather than walked back byte by byte along its prefixes.
struct EntreeDecodeur {
  uint32_t debut;  // offset in the store
  uint16_t longueur;
  uint8_t premier;
};

constexpr int kTampon = 8192;
constexpr uint32_t kChainesDepart = 64 * 1024;
// Strings of up to kCourte bytes are copied as one fixed block (most codes of data that does
// not repeat much are that short); both buffers keep that much room past their end.
constexpr uint32_t kCourte = 16;

void CopieChaine(uint8_t* vers, const uint8_t* depuis, uint32_t n) {
  if (n <= kCourte)
    std::memmove(vers, depuis, kCourte);  // one load and one store; the bytes past n are scratch
  else
    std::memmove(vers, depuis, n);
}

struct EtatDecodeur {
  EntreeDecodeur* table = nullptr;
  uint8_t* tampon = nullptr;
  uint8_t* chaines = nullptr;  // the string store
  uint32_t capaciteChaines = 0;
  uint32_t finChaines = 0;
  bool actif = false;
  bool fin = false;
  bool premierCode = false;
  bool remiseAZero = false;
  int avance = -1;  // look-ahead byte, -1 when none
  int prochain = kPremierCode;
  int largeur = kLargeurDepart;
  int precedent = 0;
  int premierPrecedent = 0;
  uint32_t bits = 0;
  int nbBits = 0;
  int lecture = 0;
  int remplissage = 0;
};

EtatDecodeur gDecodeur;

void LibereDecodeur() {
  gDecodeur.table = reinterpret_cast<EntreeDecodeur*>(IxelDisposePtr(reinterpret_cast<Ptr>(gDecodeur.table)));
  gDecodeur.tampon = reinterpret_cast<uint8_t*>(IxelDisposePtr(reinterpret_cast<Ptr>(gDecodeur.tampon)));
  gDecodeur.chaines = reinterpret_cast<uint8_t*>(IxelDisposePtr(reinterpret_cast<Ptr>(gDecodeur.chaines)));
}

// Appends the string of code followed by one byte to the store as the next code's; false
// when the store cannot grow.
bool AjouteChaine(int code, uint8_t octet) {
  EtatDecodeur& d = gDecodeur;
  const EntreeDecodeur e = d.table[code];
  const uint32_t n = e.longueur + 1u;
  if (d.finChaines + n > d.capaciteChaines) {
    const uint32_t capacite = std::max(d.capaciteChaines * 2, d.finChaines + n);
    auto* plus = reinterpret_cast<uint8_t*>(IxelNewPtr(static_cast<int32_t>(capacite + kCourte), FourCC("lsw4")));
    if (plus == nullptr) return false;
    std::memcpy(plus, d.chaines, d.finChaines);
    IxelDisposePtr(reinterpret_cast<Ptr>(d.chaines));
    d.chaines = plus;
    d.capaciteChaines = capacite;
  }
  CopieChaine(d.chaines + d.finChaines, d.chaines + e.debut, e.longueur);
  d.chaines[d.finChaines + e.longueur] = octet;
  d.table[d.prochain] = EntreeDecodeur{d.finChaines, static_cast<uint16_t>(n), e.premier};
  d.finChaines += n;
  return true;
}

// False at the end of the file. A code cut short by the end counts as the end too,
// rather than a code made of end-of-file bits.
bool LitCode(FILE* file, int* code) {
  EtatDecodeur& d = gDecodeur;
  while (d.nbBits < d.largeur) {
    int b = d.avance;
    if (b >= 0)
      d.avance = -1;
    else
      b = getc_unlocked(file);
    if (b == EOF) return false;
    d.bits = (d.bits << 8) | static_cast<uint32_t>(b);
    d.nbBits += 8;
  }
  d.nbBits -= d.largeur;
  *code = static_cast<int>((d.bits >> d.nbBits) & ((1u << d.largeur) - 1));
  d.bits &= (1u << d.nbBits) - 1;
  return true;
}

// Appends the string of code, first byte first, after the bytes still waiting.
void PoseChaine(int code) {
  EtatDecodeur& d = gDecodeur;
  int n = d.table[code].longueur;
  if (d.remplissage + n > kTampon) {
    std::memmove(d.tampon, d.tampon + d.lecture, static_cast<size_t>(d.remplissage - d.lecture));
    d.remplissage -= d.lecture;
    d.lecture = 0;
  }
  CopieChaine(d.tampon + d.remplissage, d.chaines + d.table[code].debut, static_cast<uint32_t>(n));
  d.remplissage += n;
}

int DonneOctet() {
  EtatDecodeur& d = gDecodeur;
  int b = d.tampon[d.lecture++];
  if (d.lecture == d.remplissage) d.lecture = d.remplissage = 0;
  return b;
}

}  // namespace

bool DebutCodageLZW() {
  if (gCodeur.table == nullptr) {
    gCodeur.table = reinterpret_cast<TableCodeur*>(IxelNewPtrClear(sizeof(TableCodeur), FourCC("lzw1")));
    gCodeur.generation = 1;
  }
  gCodeur.actif = true;
  gCodeur.erreur = gCodeur.table == nullptr;
  gCodeur.courant = -1;
  gCodeur.bits = 0;
  gCodeur.nbBits = 0;
  if (gCodeur.table) NouvelleTableCodeur();
  return gCodeur.table != nullptr;
}

bool EcritCarLZW(int byte, FILE* file) {
  EtatCodeur& c = gCodeur;
  if (!c.actif || c.table == nullptr) return true;
  byte &= 0xFF;
  if (c.courant < 0) {
    c.courant = byte;
    return c.erreur;
  }
  int32_t cle = (c.courant << 8) | byte;
  int i = Case(cle);
  TableCodeur& t = *c.table;
  while (t.generation[i] == c.generation) {
    if (t.cle[i] == cle) {
      c.courant = t.code[i];
      return c.erreur;
    }
    i = (i + 1) & (kCases - 1);
  }
  EmetCode(c.courant, file);
  t.generation[i] = c.generation;
  t.cle[i] = cle;
  t.code[i] = static_cast<int16_t>(c.prochain);
  ++c.prochain;
  if (c.prochain == kCodes)
    NouvelleTableCodeur();
  else if (c.prochain == (1 << c.largeur))
    ++c.largeur;
  c.courant = byte;
  return c.erreur;
}

bool TermineCodageLZW(FILE* file) {
  EtatCodeur& c = gCodeur;
  if (!c.actif) return false;
  if (c.table && c.courant >= 0) EmetCode(c.courant, file);
  if (c.nbBits > 0) SortOctet(static_cast<int>((c.bits << (8 - c.nbBits)) & 0xFF), file);
  c.actif = false;
  c.table = reinterpret_cast<TableCodeur*>(IxelDisposePtr(reinterpret_cast<Ptr>(c.table)));
  bool erreur = c.erreur;
  c.erreur = false;
  return erreur;
}

void AbandonneCodageLZW() {
  gCodeur.actif = false;
  gCodeur.erreur = false;
  gCodeur.table = reinterpret_cast<TableCodeur*>(IxelDisposePtr(reinterpret_cast<Ptr>(gCodeur.table)));
}

namespace {
// Tables of a coding or decoding left unfinished are freed.
void ResetEtatLZW() {
  AbandonneCodageLZW();
  gCodeur = EtatCodeur{};
  LibereDecodeur();
  gDecodeur = EtatDecodeur{};
}
[[maybe_unused]] const bool kEtatLZWReset = RegisterStateReset(StateLayer::kEngine, ResetEtatLZW);
}  // namespace

bool DebutDecodageLZW(FILE* file) {
  LibereDecodeur();
  gDecodeur = EtatDecodeur{};
  gDecodeur.actif = true;
  gDecodeur.avance = file ? getc_unlocked(file) : EOF;
  if (gDecodeur.avance == EOF) {
    gDecodeur.avance = -1;
    gDecodeur.fin = true;
    return true;
  }
  gDecodeur.table = reinterpret_cast<EntreeDecodeur*>(IxelNewPtr(kCodes * sizeof(EntreeDecodeur), FourCC("lsw2")));
  gDecodeur.tampon = reinterpret_cast<uint8_t*>(IxelNewPtr(kTampon + kCourte, FourCC("lsw3")));
  gDecodeur.chaines = reinterpret_cast<uint8_t*>(IxelNewPtr(kChainesDepart + kCourte, FourCC("lsw4")));
  if (gDecodeur.table == nullptr || gDecodeur.tampon == nullptr || gDecodeur.chaines == nullptr) {
    LibereDecodeur();
    gDecodeur.fin = true;
    return false;
  }
  gDecodeur.capaciteChaines = kChainesDepart;
  gDecodeur.finChaines = kPremierCode;
  for (int i = 0; i < kPremierCode; ++i) {
    gDecodeur.chaines[i] = static_cast<uint8_t>(i);
    gDecodeur.table[i] = EntreeDecodeur{static_cast<uint32_t>(i), 1, static_cast<uint8_t>(i)};
  }
  gDecodeur.premierCode = true;
  return true;
}

namespace {

// Decodes the next code's string into the waiting bytes: 1 when it did, 0 at the end, -1 for a
// code that cannot be valid (nothing added; the next call goes on with the next code).
int DecodeChaine(FILE* file) {
  EtatDecodeur& d = gDecodeur;
  if (!d.actif || d.fin) return 0;
  int c = 0;
  if (d.premierCode || d.remiseAZero) {
    // The table starts again only when its next code is needed, so that a section
    // ending on the last code of a table does not read the bytes after it.
    d.prochain = kPremierCode;
    d.largeur = kLargeurDepart;
    d.finChaines = kPremierCode;
    if (!LitCode(file, &c)) {
      d.fin = true;
      return 0;
    }
    if (c >= kPremierCode) return -1;  // a table starts with a single byte: corrupt data
    d.premierCode = d.remiseAZero = false;
    PoseChaine(c);
    d.precedent = c;
    d.premierPrecedent = c;
    return 1;
  }
  if (!LitCode(file, &c)) {
    d.fin = true;
    return 0;
  }
  if (c > d.prochain) return -1;
  int premier;
  if (c < d.prochain) {
    PoseChaine(c);
    premier = d.table[c].premier;
  } else {
    PoseChaine(d.precedent);
    d.tampon[d.remplissage++] = static_cast<uint8_t>(d.premierPrecedent);
    premier = d.premierPrecedent;
  }
  if (d.prochain == kCodes - 2) {
    d.remiseAZero = true;
  } else {
    if (!AjouteChaine(d.precedent, static_cast<uint8_t>(premier))) {
      d.fin = true;  // no room for the table: the section ends here
      return 1;
    }
    ++d.prochain;
    if (d.prochain + 1 == (1 << d.largeur) && d.largeur < kLargeurMax) ++d.largeur;
  }
  d.precedent = c;
  d.premierPrecedent = premier;
  return 1;
}

}  // namespace

int LitCarLZW(FILE* file) {
  EtatDecodeur& d = gDecodeur;
  if (d.lecture < d.remplissage) return DonneOctet();
  return DecodeChaine(file) > 0 ? DonneOctet() : -1;
}

int32_t LitBlocLZW(FILE* file, uint8_t* out, int32_t n) {
  EtatDecodeur& d = gDecodeur;
  int32_t i = 0, lus = 0;
  while (i < n) {
    if (d.lecture < d.remplissage) {
      const int32_t k = std::min(n - i, d.remplissage - d.lecture);
      std::memcpy(out + i, d.tampon + d.lecture, static_cast<size_t>(k));
      d.lecture += k;
      if (d.lecture == d.remplissage) d.lecture = d.remplissage = 0;
      i += k;
      lus += k;
      continue;
    }
    const int r = DecodeChaine(file);
    if (r > 0) continue;
    if (r == 0) {
      std::memset(out + i, 0xFF, static_cast<size_t>(n - i));
      break;
    }
    out[i++] = 0xFF;  // the byte of a code that cannot be valid
  }
  return lus;
}

bool EstFinLZW() { return gDecodeur.fin && gDecodeur.lecture >= gDecodeur.remplissage; }

int64_t OctetsPossiblesLZW(int64_t fileBytes) {
  const EtatDecodeur& d = gDecodeur;
  int64_t attente = d.remplissage - d.lecture;
  if (!d.actif || d.fin) return attente;
  if (fileBytes < 0) fileBytes = 0;
  int64_t bits = fileBytes * 8 + d.nbBits + (d.avance >= 0 ? 8 : 0);
  int64_t codes = bits / kLargeurDepart;
  // A table of n entries past the single bytes holds strings of at most n + 1 bytes;
  // each code adds at most one entry.
  constexpr int64_t kPlusLongue = kCodes - kPremierCode + 1;
  int64_t longueur = d.premierCode || d.remiseAZero ? 1 : d.prochain - kPremierCode + 2;
  if (longueur > kPlusLongue) longueur = kPlusLongue;
  int64_t croissants = kPlusLongue - longueur;
  if (croissants > codes) croissants = codes;
  return attente + croissants * longueur + croissants * (croissants + 1) / 2 + (codes - croissants) * kPlusLongue;
}

void TermineDecodageLZW(FILE*) {
  LibereDecodeur();
  gDecodeur = EtatDecodeur{};
}
