#include "engine/files/LZW.h"

// The coder and the decoder run on the main thread only: byte I/O takes no stream lock.

#include <cstring>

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

struct EntreeDecodeur {
  int16_t prefixe;  // -1 for the single bytes
  uint8_t dernier;
  uint8_t premier;
  uint16_t longueur;
};

constexpr int kTampon = 8192;

struct EtatDecodeur {
  EntreeDecodeur* table = nullptr;
  uint8_t* tampon = nullptr;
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
  int p = d.remplissage + n;
  for (int c = code; c >= 0; c = d.table[c].prefixe) d.tampon[--p] = d.table[c].dernier;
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
  gDecodeur.tampon = reinterpret_cast<uint8_t*>(IxelNewPtr(kTampon, FourCC("lsw3")));
  if (gDecodeur.table == nullptr || gDecodeur.tampon == nullptr) {
    LibereDecodeur();
    gDecodeur.fin = true;
    return false;
  }
  for (int i = 0; i < kPremierCode; ++i)
    gDecodeur.table[i] = EntreeDecodeur{-1, static_cast<uint8_t>(i), static_cast<uint8_t>(i), 1};
  gDecodeur.premierCode = true;
  return true;
}

int LitCarLZW(FILE* file) {
  EtatDecodeur& d = gDecodeur;
  if (d.lecture < d.remplissage) return DonneOctet();
  if (!d.actif || d.fin) return -1;
  int c = 0;
  if (d.premierCode || d.remiseAZero) {
    // The table starts again only when its next code is needed, so that a section
    // ending on the last code of a table does not read the bytes after it.
    d.prochain = kPremierCode;
    d.largeur = kLargeurDepart;
    if (!LitCode(file, &c)) {
      d.fin = true;
      return -1;
    }
    if (c >= kPremierCode) return -1;  // a table starts with a single byte: corrupt data
    d.premierCode = d.remiseAZero = false;
    PoseChaine(c);
    d.precedent = c;
    d.premierPrecedent = c;
    return DonneOctet();
  }
  if (!LitCode(file, &c)) {
    d.fin = true;
    return -1;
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
    const EntreeDecodeur& p = d.table[d.precedent];
    d.table[d.prochain] = EntreeDecodeur{static_cast<int16_t>(d.precedent), static_cast<uint8_t>(premier), p.premier,
                                         static_cast<uint16_t>(p.longueur + 1)};
    ++d.prochain;
    if (d.prochain + 1 == (1 << d.largeur) && d.largeur < kLargeurMax) ++d.largeur;
  }
  d.precedent = c;
  d.premierPrecedent = premier;
  return DonneOctet();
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
