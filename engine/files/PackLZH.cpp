#include "engine/files/PackLZH.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int kFenetre = 8192;  // dictionary size; positions are coded modulo it
constexpr int kMasqueFenetre = kFenetre - 1;
constexpr int kMatchMax = 256;
constexpr int kMatchMin = 3;
constexpr int kNC = 256 + kMatchMax - kMatchMin + 1;  // 510 character codes
constexpr int kNP = 14;                                // position codes
constexpr int kNT = 19;                                // code-length codes
constexpr int kNPT = kNT;                              // the larger of kNP and kNT
constexpr int kBitsC = 9, kBitsP = 4, kBitsT = 5;
constexpr int kLongueurMax = 16;  // longest Huffman code
constexpr int kBitsTableC = 12, kBitsTableP = 8;
constexpr uint16_t kVide = 0xFFFF;

void ErreurLZH(const char* why) { IxelErreur("Unrecoverable error while unpacking file: %s", why); }

// ---- Byte channels ----------------------------------------------------------------

struct Canal {
  bool fichier;
  FILE* f;
  uint8_t* mem;
  int64_t limite;  // negative: none
  int64_t compte;  // bytes read or written so far
};

Canal FaitCanal(bool fichier, void* p, int64_t limite) {
  Canal c{};
  c.fichier = fichier;
  if (fichier)
    c.f = static_cast<FILE*>(p);
  else
    c.mem = static_cast<uint8_t*>(p);
  c.limite = limite;
  return c;
}

// The next byte, -1 at the input limit or the end of the file.
int LZHReadByte(Canal& c) {
  if (c.limite >= 0 && c.compte >= c.limite) return -1;
  int b;
  if (c.fichier) {
    b = c.f != nullptr ? getc(c.f) : EOF;
    if (b == EOF) return -1;
  } else {
    if (c.mem == nullptr) return -1;
    b = c.mem[c.compte];
  }
  ++c.compte;
  return b;
}

// Writes one byte; -1 at the output limit or when the file refuses it.
int LZHWriteByte(Canal& c, int b) {
  if (c.limite >= 0 && c.compte >= c.limite) return -1;
  if (c.fichier) {
    if (c.f == nullptr || putc(b, c.f) == EOF) return -1;
  } else {
    if (c.mem == nullptr) return -1;
    c.mem[c.compte] = static_cast<uint8_t>(b);
  }
  ++c.compte;
  return b & 0xFF;
}

// Reads up to n bytes, fewer at the limit or the end of the file; the count read.
int64_t LitBloc(Canal& c, uint8_t* dst, int64_t n) {
  if (c.limite >= 0) n = std::min(n, c.limite - c.compte);
  if (n <= 0) return 0;
  int64_t lus;
  if (c.fichier) {
    lus = c.f != nullptr ? static_cast<int64_t>(fread(dst, 1, static_cast<size_t>(n), c.f)) : 0;
  } else {
    if (c.mem == nullptr) return 0;
    memcpy(dst, c.mem + c.compte, static_cast<size_t>(n));
    lus = n;
  }
  c.compte += lus;
  return lus;
}

// Writes up to n bytes, stopping silently at the limit; the count written.
int64_t EcritBloc(Canal& c, const uint8_t* src, int64_t n) {
  if (c.limite >= 0) n = std::min(n, c.limite - c.compte);
  if (n <= 0) return 0;
  int64_t ecrits;
  if (c.fichier) {
    ecrits = c.f != nullptr ? static_cast<int64_t>(fwrite(src, 1, static_cast<size_t>(n), c.f)) : 0;
  } else {
    if (c.mem == nullptr) return 0;
    memcpy(c.mem + c.compte, src, static_cast<size_t>(n));
    ecrits = n;
  }
  c.compte += ecrits;
  return ecrits;
}

// ---- Huffman tables ---------------------------------------------------------------

// Canonical codes from the lengths (shorter first, then by symbol). False when the
// lengths do not fill the code space exactly.
bool CodesCanoniques(int n, const uint8_t* longueurs, uint16_t* codes) {
  uint32_t compte[kLongueurMax + 2] = {};
  for (int i = 0; i < n; ++i) {
    if (longueurs[i] > kLongueurMax) return false;
    ++compte[longueurs[i]];
  }
  uint32_t somme = 0;
  for (int l = 1; l <= kLongueurMax; ++l) somme += compte[l] << (kLongueurMax - l);
  if (somme != (1u << kLongueurMax)) return false;
  uint32_t debut[kLongueurMax + 2] = {};
  for (int l = 1; l <= kLongueurMax; ++l) debut[l + 1] = debut[l] + (compte[l] << (kLongueurMax - l));
  for (int i = 0; i < n; ++i) {
    int l = longueurs[i];
    if (l == 0) continue;
    codes[i] = static_cast<uint16_t>(debut[l] >> (kLongueurMax - l));
    debut[l] += 1u << (kLongueurMax - l);
  }
  return true;
}

// Decoding table: the leading bitsTable bits give a symbol or, for longer codes, the
// root of a tree of two-way branches (nodes numbered from n in gauche/droite, which
// hold 2n entries). False when the code space is not filled exactly.
bool ConstruitTable(int n, const uint8_t* longueurs, int bitsTable, uint16_t* table, uint16_t* gauche,
                    uint16_t* droite) {
  uint16_t codes[kNC];
  if (!CodesCanoniques(n, longueurs, codes)) return false;
  std::fill(table, table + (1 << bitsTable), kVide);
  int libre = n;
  for (int s = 0; s < n; ++s) {
    int l = longueurs[s];
    if (l == 0) continue;
    uint32_t code = codes[s];
    if (l <= bitsTable) {
      uint32_t premier = code << (bitsTable - l);
      uint32_t nombre = 1u << (bitsTable - l);
      for (uint32_t k = 0; k < nombre; ++k) table[premier + k] = static_cast<uint16_t>(s);
      continue;
    }
    uint16_t* p = &table[code >> (l - bitsTable)];
    for (int i = bitsTable; i < l; ++i) {
      if (*p == kVide) {
        if (libre >= 2 * n) return false;
        gauche[libre] = droite[libre] = kVide;
        *p = static_cast<uint16_t>(libre++);
      } else if (*p < n) {
        return false;  // a shorter code is a prefix of this one
      }
      bool bit = (code >> (l - 1 - i)) & 1;
      p = bit ? &droite[*p] : &gauche[*p];
    }
    if (*p != kVide) return false;
    *p = static_cast<uint16_t>(s);
  }
  return true;
}

// ---- Unpacking ---------------------------------------------------------------------

struct Decodeur {
  Canal entree;
  uint32_t tampon;  // bits, most significant first
  int nbBits;       // valid bits in tampon
  uint32_t restants;  // codes left in the current block
  bool erreur;
  uint8_t cLong[kNC];
  uint16_t cTable[1 << kBitsTableC];
  uint16_t cGauche[2 * kNC], cDroite[2 * kNC];
  uint8_t ptLong[kNPT];
  uint16_t ptTable[1 << kBitsTableP];
  uint16_t ptGauche[2 * kNPT], ptDroite[2 * kNPT];
  uint8_t fenetre[kFenetre];
};

void Remplit(Decodeur& d) {
  while (d.nbBits <= 24) {
    int b = LZHReadByte(d.entree);
    if (b < 0) b = 0;  // past the packed length the stream reads as zero bits
    d.tampon |= static_cast<uint32_t>(b) << (24 - d.nbBits);
    d.nbBits += 8;
  }
}

void Saute(Decodeur& d, int n) {
  if (n == 0) return;
  d.tampon <<= n;
  d.nbBits -= n;
  Remplit(d);
}

uint32_t LitBits(Decodeur& d, int n) {
  if (n == 0) return 0;
  uint32_t v = d.tampon >> (32 - n);
  Saute(d, n);
  return v;
}

void TableMauvaise(Decodeur& d) {
  if (!d.erreur) ErreurLZH("Bad table");
  d.erreur = true;
}

int DecodeSymbole(Decodeur& d, const uint16_t* table, int bitsTable, const uint8_t* longueurs,
                  const uint16_t* gauche, const uint16_t* droite, int n) {
  int j = table[d.tampon >> (32 - bitsTable)];
  for (int i = bitsTable; j >= n; ++i) {
    // Complete tables have no empty branch; the guard keeps a fault from running off.
    if (j >= 2 * n || i >= kLongueurMax) {
      TableMauvaise(d);
      return 0;
    }
    j = ((d.tampon >> (31 - i)) & 1) ? droite[j] : gauche[j];
  }
  Saute(d, longueurs[j]);
  return j;
}

// Lengths of the code-length code or of the position code (alphabet n, count in
// nbit bits); special is the index after which a 2-bit count of zero lengths follows.
void LitLongueursPT(Decodeur& d, int n, int nbit, int special) {
  int compte = static_cast<int>(LitBits(d, nbit));
  if (compte == 0) {
    int seul = static_cast<int>(LitBits(d, nbit));
    if (seul >= n) return TableMauvaise(d);
    std::fill(d.ptLong, d.ptLong + kNPT, 0);
    std::fill(d.ptTable, d.ptTable + (1 << kBitsTableP), static_cast<uint16_t>(seul));
    return;
  }
  if (compte > n) return TableMauvaise(d);
  std::fill(d.ptLong, d.ptLong + kNPT, 0);
  int i = 0;
  while (i < compte) {
    int l = static_cast<int>(LitBits(d, 3));
    if (l == 7) {
      while (LitBits(d, 1) == 1) {
        if (++l > kLongueurMax) return TableMauvaise(d);
      }
    }
    d.ptLong[i++] = static_cast<uint8_t>(l);
    if (i == special) {
      int zeros = static_cast<int>(LitBits(d, 2));
      while (zeros-- > 0 && i < compte) d.ptLong[i++] = 0;
    }
  }
  if (!ConstruitTable(n, d.ptLong, kBitsTableP, d.ptTable, d.ptGauche, d.ptDroite)) TableMauvaise(d);
}

void LitLongueursC(Decodeur& d) {
  int compte = static_cast<int>(LitBits(d, kBitsC));
  if (compte == 0) {
    int seul = static_cast<int>(LitBits(d, kBitsC));
    if (seul >= kNC) return TableMauvaise(d);
    std::fill(d.cLong, d.cLong + kNC, 0);
    std::fill(d.cTable, d.cTable + (1 << kBitsTableC), static_cast<uint16_t>(seul));
    return;
  }
  if (compte > kNC) return TableMauvaise(d);
  std::fill(d.cLong, d.cLong + kNC, 0);
  int i = 0;
  while (i < compte && !d.erreur) {
    int c = DecodeSymbole(d, d.ptTable, kBitsTableP, d.ptLong, d.ptGauche, d.ptDroite, kNT);
    if (c <= 2) {
      int zeros = c == 0 ? 1 : c == 1 ? static_cast<int>(LitBits(d, 4)) + 3 : static_cast<int>(LitBits(d, 9)) + 20;
      while (zeros-- > 0 && i < compte) d.cLong[i++] = 0;
    } else {
      d.cLong[i++] = static_cast<uint8_t>(c - 2);
    }
  }
  if (d.erreur) return;
  if (!ConstruitTable(kNC, d.cLong, kBitsTableC, d.cTable, d.cGauche, d.cDroite)) TableMauvaise(d);
}

void LitEnteteBloc(Decodeur& d) {
  d.restants = LitBits(d, 16);
  // A size of 0 stands for 65536 codes, so that every block moves the output on.
  if (d.restants == 0) d.restants = 65536;
  LitLongueursPT(d, kNT, kBitsT, 3);
  if (!d.erreur) LitLongueursC(d);
  if (!d.erreur) LitLongueursPT(d, kNP, kBitsP, -1);
}

// ---- Packing -----------------------------------------------------------------------

constexpr int kTailleTexte = 2 * kFenetre + kMatchMax;
constexpr int kBitsHachage = 14;
constexpr int kTravailMax = 16384, kTravailMin = 4096;
// Match search over hash chains of the first three bytes: at most kChaineMax earlier
// positions are tried (a quarter of them once a match of kBonneLongueur is in hand), a match
// of kLongueurSuffisante ends the search, and a match of kLongueurParesseuse or more is taken
// without trying the next position for a longer one.
constexpr int kChaineMax = 32;
constexpr int kBonneLongueur = 16;
constexpr int kLongueurSuffisante = 128;
constexpr int kLongueurParesseuse = 32;
constexpr uint32_t kLoinPourTrois = 1024;

struct Encodeur {
  Canal entree, sortie;
  int64_t longueur;  // input length
  int64_t plafond;   // packed bytes must stay below it
  bool abandon, courte;
  // Window: absolute positions base .. fin of the input are in texte (the fenetre block for an
  // input read from a file, else the caller's bytes themselves).
  const uint8_t* texte;
  uint8_t* fenetre;
  int64_t base, fin;
  // Hash chains: the latest position of each hash, and for each position of the window the
  // one before it with the same hash (positions kept in 32 bits: a stale one only fails the
  // distance test or the byte comparison).
  uint32_t* tete;
  uint32_t* precedent;
  // Pending codes: a flag byte before each group of 8.
  uint8_t* travail;
  int32_t tailleTravail, posTravail, posDrapeau;
  uint32_t masque;
  uint32_t codesBloc;
  uint32_t cFreq[kNC], pFreq[kNP], tFreq[kNT];
  uint8_t cLong[kNC], ptLong[kNPT];
  uint16_t cCode[kNC], ptCode[kNPT];
  uint64_t accu;
  int nbAccu;
  // Output in memory: bytes before this count are stored without the channel's checks.
  int64_t borneDirecte;
  // Input in memory, read in place.
  bool enPlace;
};

void EmetOctet(Encodeur& e, int b) {
  if (e.abandon) return;
  if (e.sortie.compte < e.borneDirecte) {
    e.sortie.mem[e.sortie.compte++] = static_cast<uint8_t>(b);
    return;
  }
  if (e.sortie.compte + 1 >= e.plafond || LZHWriteByte(e.sortie, b) < 0) e.abandon = true;
}

void Pose(Encodeur& e, int n, uint32_t v) {
  if (n == 0) return;
  e.accu = (e.accu << n) | (v & ((1u << n) - 1));
  e.nbAccu += n;
  while (e.nbAccu >= 8) {
    e.nbAccu -= 8;
    EmetOctet(e, static_cast<int>((e.accu >> e.nbAccu) & 0xFF));
  }
}

struct Noeud {
  uint32_t freq;
  int16_t parent;
};

// Code lengths of at most 16 bits for the n frequencies. Returns the number of used
// symbols; when it is 1, *seul is that symbol (0 when none is used).
int ConstruitLongueurs(int n, const uint32_t* freq, uint8_t* longueurs, int* seul) {
  int16_t feuilles[kNC];
  int nf = 0;
  for (int i = 0; i < n; ++i) {
    longueurs[i] = 0;
    if (freq[i] != 0) feuilles[nf++] = static_cast<int16_t>(i);
  }
  *seul = nf > 0 ? feuilles[0] : 0;
  if (nf < 2) return nf;
  std::sort(feuilles, feuilles + nf,
            [&](int16_t a, int16_t b) { return freq[a] < freq[b] || (freq[a] == freq[b] && a < b); });
  // Huffman tree by two queues: the sorted leaves (nodes 0..nf-1) and the joined
  // nodes in the order they are made (nf..2nf-2).
  Noeud noeuds[2 * kNC];
  for (int i = 0; i < nf; ++i) noeuds[i] = Noeud{freq[feuilles[i]], -1};
  int fa = 0, ja = nf, jb = nf;
  auto prend = [&]() {
    if (fa < nf && (ja >= jb || noeuds[fa].freq <= noeuds[ja].freq)) return fa++;
    return ja++;
  };
  while (jb < 2 * nf - 1) {
    int a = prend();
    int b = prend();
    noeuds[jb] = Noeud{noeuds[a].freq + noeuds[b].freq, -1};
    noeuds[a].parent = noeuds[b].parent = static_cast<int16_t>(jb);
    ++jb;
  }
  int profondeur[2 * kNC];
  profondeur[jb - 1] = 0;
  uint32_t compte[kLongueurMax + 1] = {};
  for (int i = jb - 2; i >= 0; --i) {
    profondeur[i] = profondeur[noeuds[i].parent] + 1;
    if (i < nf) ++compte[std::min(profondeur[i], kLongueurMax)];
  }
  // Leaves deeper than 16 count as 16; while that overfills the code space, drop one
  // code of 16 and split one of the longest shorter codes in two.
  uint32_t somme = 0;
  for (int l = 1; l <= kLongueurMax; ++l) somme += compte[l] << (kLongueurMax - l);
  while (somme > (1u << kLongueurMax) && compte[kLongueurMax] != 0) {
    --compte[kLongueurMax];
    for (int l = kLongueurMax - 1; l > 0; --l) {
      if (compte[l] != 0) {
        --compte[l];
        compte[l + 1] += 2;
        break;
      }
    }
    --somme;
  }
  // Shortest lengths to the most frequent symbols.
  int k = nf - 1;
  for (int l = 1; l <= kLongueurMax; ++l)
    for (uint32_t c = 0; c < compte[l]; ++c) longueurs[feuilles[k--]] = static_cast<uint8_t>(l);
  return nf;
}

void PoseLongueursPT(Encodeur& e, int n, int nbit, int special) {
  while (n > 0 && e.ptLong[n - 1] == 0) --n;
  Pose(e, nbit, static_cast<uint32_t>(n));
  int i = 0;
  while (i < n) {
    int l = e.ptLong[i++];
    if (l <= 6) {
      Pose(e, 3, static_cast<uint32_t>(l));
    } else {
      Pose(e, 3, 7);
      Pose(e, l - 6, (1u << (l - 6)) - 2);  // l - 7 ones, then a zero
    }
    if (i == special) {
      int zeros = 0;
      while (zeros < 3 && i + zeros < n && e.ptLong[i + zeros] == 0) ++zeros;
      Pose(e, 2, static_cast<uint32_t>(zeros));
      i += zeros;
    }
  }
}

int CompteC(const Encodeur& e) {
  int n = kNC;
  while (n > 0 && e.cLong[n - 1] == 0) --n;
  return n;
}

void CompteFreqT(Encodeur& e) {
  std::fill(e.tFreq, e.tFreq + kNT, 0u);
  int n = CompteC(e);
  int i = 0;
  while (i < n) {
    int l = e.cLong[i++];
    if (l != 0) {
      ++e.tFreq[l + 2];
      continue;
    }
    int zeros = 1;
    while (i < n && e.cLong[i] == 0) ++i, ++zeros;
    if (zeros <= 2) {
      e.tFreq[0] += static_cast<uint32_t>(zeros);
    } else if (zeros <= 18) {
      ++e.tFreq[1];
    } else if (zeros == 19) {
      ++e.tFreq[0];
      ++e.tFreq[1];
    } else {
      ++e.tFreq[2];
    }
  }
}

void PoseCodeT(Encodeur& e, int c) { Pose(e, e.ptLong[c], e.ptCode[c]); }

void PoseLongueursC(Encodeur& e) {
  int n = CompteC(e);
  Pose(e, kBitsC, static_cast<uint32_t>(n));
  int i = 0;
  while (i < n) {
    int l = e.cLong[i++];
    if (l != 0) {
      PoseCodeT(e, l + 2);
      continue;
    }
    int zeros = 1;
    while (i < n && e.cLong[i] == 0) ++i, ++zeros;
    if (zeros <= 2) {
      for (int k = 0; k < zeros; ++k) PoseCodeT(e, 0);
    } else if (zeros <= 18) {
      PoseCodeT(e, 1);
      Pose(e, 4, static_cast<uint32_t>(zeros - 3));
    } else if (zeros == 19) {
      PoseCodeT(e, 0);
      PoseCodeT(e, 1);
      Pose(e, 4, 15);
    } else {
      PoseCodeT(e, 2);
      Pose(e, 9, static_cast<uint32_t>(zeros - 20));
    }
  }
}

int BitsDe(uint32_t v) { return static_cast<int>(std::bit_width(v)); }

void EnvoieBloc(Encodeur& e) {
  if (e.codesBloc == 0) return;
  int seul;
  int nc = ConstruitLongueurs(kNC, e.cFreq, e.cLong, &seul);
  Pose(e, 16, e.codesBloc);
  if (nc >= 2) {
    CodesCanoniques(kNC, e.cLong, e.cCode);
    CompteFreqT(e);
    int seulT;
    int nt = ConstruitLongueurs(kNT, e.tFreq, e.ptLong, &seulT);
    if (nt >= 2) {
      CodesCanoniques(kNT, e.ptLong, e.ptCode);
      PoseLongueursPT(e, kNT, kBitsT, 3);
    } else {
      Pose(e, kBitsT, 0);
      Pose(e, kBitsT, static_cast<uint32_t>(seulT));
    }
    PoseLongueursC(e);
  } else {
    Pose(e, kBitsT, 0);
    Pose(e, kBitsT, 0);
    Pose(e, kBitsC, 0);
    Pose(e, kBitsC, static_cast<uint32_t>(seul));
  }
  int np = ConstruitLongueurs(kNP, e.pFreq, e.ptLong, &seul);
  if (np >= 2) {
    CodesCanoniques(kNP, e.ptLong, e.ptCode);
    PoseLongueursPT(e, kNP, kBitsP, -1);
  } else {
    Pose(e, kBitsP, 0);
    Pose(e, kBitsP, static_cast<uint32_t>(seul));
  }
  // The codes, read back from the work buffer.
  int32_t p = 0;
  uint32_t drapeaux = 0;
  for (uint32_t k = 0; k < e.codesBloc && !e.abandon; ++k) {
    if (k % 8 == 0) drapeaux = e.travail[p++];
    int c = e.travail[p++];
    if (drapeaux & (0x80u >> (k % 8))) {
      c += 256;
      Pose(e, e.cLong[c], e.cCode[c]);
      uint32_t distance = (static_cast<uint32_t>(e.travail[p]) << 8) | e.travail[p + 1];
      p += 2;
      int bits = BitsDe(distance);
      Pose(e, e.ptLong[bits], e.ptCode[bits]);
      if (bits > 1) Pose(e, bits - 1, distance);
    } else {
      Pose(e, e.cLong[c], e.cCode[c]);
    }
  }
  std::fill(e.cFreq, e.cFreq + kNC, 0u);
  std::fill(e.pFreq, e.pFreq + kNP, 0u);
  e.codesBloc = 0;
  e.posTravail = 0;
  e.masque = 0;
}

// One code: c < 256 a literal, otherwise a match of length c - 253 at the distance value.
void EmetCode(Encodeur& e, int c, uint32_t distance) {
  e.masque >>= 1;
  if (e.masque == 0) {
    // A group takes at most 1 + 8 * 3 bytes.
    if (e.tailleTravail - e.posTravail < 25) EnvoieBloc(e);
    e.masque = 0x80;
    e.posDrapeau = e.posTravail++;
    e.travail[e.posDrapeau] = 0;
  }
  e.travail[e.posTravail++] = static_cast<uint8_t>(c & 0xFF);
  ++e.cFreq[c];
  ++e.codesBloc;
  if (c >= 256) {
    e.travail[e.posDrapeau] |= static_cast<uint8_t>(e.masque);
    e.travail[e.posTravail++] = static_cast<uint8_t>(distance >> 8);
    e.travail[e.posTravail++] = static_cast<uint8_t>(distance);
    ++e.pFreq[BitsDe(distance)];
  }
}

inline uint8_t Octet(const Encodeur& e, int64_t pos) { return e.texte[pos - e.base]; }

// Keeps the window holding the 8191 positions before pos and the 256 from it.
void PrepareFenetre(Encodeur& e, int64_t pos) {
  if (e.enPlace || e.courte || pos - e.base <= 2 * kFenetre) return;
  memmove(e.fenetre, e.fenetre + kFenetre, static_cast<size_t>(e.fin - e.base - kFenetre));
  e.base += kFenetre;
  int64_t voulu = std::min<int64_t>(e.base + kTailleTexte, e.longueur) - e.fin;
  if (voulu > 0) {
    int64_t lus = LitBloc(e.entree, e.fenetre + (e.fin - e.base), voulu);
    e.fin += lus;
    if (lus < voulu) e.courte = true;
  }
}

// Length of the common prefix of x and y, from len (known equal) up to dispo.
inline int MemePrefixe(const uint8_t* x, const uint8_t* y, int len, int dispo) {
  if constexpr (std::endian::native == std::endian::little) {
    while (len + 8 <= dispo) {
      uint64_t a, b;
      memcpy(&a, x + len, 8);
      memcpy(&b, y + len, 8);
      if (a != b) return len + __builtin_ctzll(a ^ b) / 8;
      len += 8;
    }
  }
  while (len < dispo && y[len] == x[len]) ++len;
  return len;
}

inline uint32_t HachageCle(uint32_t cle) { return (cle * 2654435761u) >> (32 - kBitsHachage); }

inline uint32_t Hachage(const uint8_t* x) {
  return HachageCle((static_cast<uint32_t>(x[0]) << 16) | (static_cast<uint32_t>(x[1]) << 8) | x[2]);
}

// Puts pos at the head of its chain (when three bytes follow it); the previous head.
inline uint32_t Insere(Encodeur& e, int64_t pos) {
  if (e.fin - pos < kMatchMin) return static_cast<uint32_t>(pos);
  const uint32_t h = Hachage(e.texte + (pos - e.base));
  const uint32_t avant = e.tete[h];
  e.precedent[pos & kMasqueFenetre] = avant;
  e.tete[h] = static_cast<uint32_t>(pos);
  return avant;
}

// Inserts the positions de .. a - 1 (the rest of a match) in their chains.
void InsereSuite(Encodeur& e, int64_t de, int64_t a) {
  if (!e.enPlace) {
    for (int64_t k = de; k < a && !e.courte; ++k) {
      PrepareFenetre(e, k);
      Insere(e, k);
    }
    return;
  }
  // The whole input in place: the tables and bytes held in locals, the key rolled on.
  const int64_t fin = std::min(a, e.fin - (kMatchMin - 1));
  if (de >= fin) return;
  const uint8_t* t = e.texte + (de - e.base);
  uint32_t* tete = e.tete;
  uint32_t* precedent = e.precedent;
  uint32_t cle = (static_cast<uint32_t>(t[0]) << 8) | t[1];
  for (int64_t k = de; k < fin; ++k) {
    cle = ((cle << 8) | t[k - de + 2]) & 0xFFFFFF;
    const uint32_t h = HachageCle(cle);
    precedent[k & kMasqueFenetre] = tete[h];
    tete[h] = static_cast<uint32_t>(k);
  }
}

// The longest match at pos longer than `deja` along the chain from `cand` (at most 256 bytes
// and the input left); its length (`deja` when none is longer) and source in *source.
int Cherche(const Encodeur& e, int64_t pos, uint32_t cand, int deja, int64_t* source) {
  const int reste = static_cast<int>(std::min<int64_t>(kMatchMax, e.fin - pos));
  if (reste < kMatchMin || deja >= reste) return deja;
  const uint8_t* x = e.texte + (pos - e.base);
  const uint32_t ici = static_cast<uint32_t>(pos);
  int meilleure = deja;
  int chaine = deja >= kBonneLongueur ? kChaineMax / 4 : kChaineMax;
  uint32_t distance = ici - cand;
  while (distance != 0 && distance < static_cast<uint32_t>(kFenetre) && distance <= pos) {
    const uint8_t* y = x - distance;
    if (y[meilleure] == x[meilleure] && y[0] == x[0] && y[1] == x[1]) {
      const int len = MemePrefixe(x, y, 2, reste);
      // Three bytes from far back cost more than three literals.
      if (len > meilleure && (len > kMatchMin || distance <= kLoinPourTrois)) {
        meilleure = len;
        *source = pos - distance;
        if (len >= std::min(reste, kLongueurSuffisante)) break;
      }
    }
    if (--chaine == 0) break;
    const uint32_t suivante = ici - e.precedent[(ici - distance) & kMasqueFenetre];
    if (suivante <= distance) break;  // not older: the chain's entry was overwritten
    distance = suivante;
  }
  return meilleure;
}

// The lazy parse at the top of a step: the next position, and while a byte waits, the match
// found at the position before it.
struct EtatAnalyse {
  int64_t i = 0;
  int64_t P = 0;
  int L = 0;
  bool attente = false;
};

// Matches found at each position and taken lazily: a match is emitted only when the next
// position has none longer, else the byte goes out as a literal. Matches stay inside the input
// of e (one piece of the packed stream). Steps start at positions before `limite`; each first
// asks avant(state), and stops the parse when it answers false (the answer: true); codes go to
// emet(code, distance).
template <class Avant, class Emet>
bool Analyse(Encodeur& e, EtatAnalyse& z, int64_t limite, Avant&& avant, Emet&& emet) {
  int64_t i = z.i;
  int L = z.L;
  int64_t P = z.P;
  bool attente = z.attente;
  bool arret = false;
  while (i < limite && !e.abandon && !e.courte) {
    if (!avant(EtatAnalyse{i, P, L, attente})) {
      arret = true;
      break;
    }
    if (!e.enPlace) PrepareFenetre(e, i);
    const uint32_t cand = Insere(e, i);
    int64_t Q = 0;
    int M = kMatchMin - 1;
    if (!attente || L < kLongueurParesseuse) M = Cherche(e, i, cand, attente ? std::max(L, M) : M, &Q);
    if (attente && L >= kMatchMin && M <= L) {
      const int64_t debut = i - 1;
      emet(L + 253, static_cast<uint32_t>(debut - P - 1) & kMasqueFenetre);
      InsereSuite(e, i + 1, debut + L);
      i = debut + L;
      attente = false;
      continue;
    }
    if (attente) emet(Octet(e, i - 1), 0u);
    attente = true;
    L = M > kMatchMin - 1 ? M : 0;
    P = Q;
    ++i;
  }
  z = EtatAnalyse{i, P, L, attente};
  return arret;
}

// The whole input of e parsed and its codes put in the blocks.
void Compresse(Encodeur& e) {
  EtatAnalyse z;
  auto emet = [&e](int c, uint32_t distance) { EmetCode(e, c, distance); };
  Analyse(e, z, e.longueur, [](const EtatAnalyse&) { return true; }, emet);
  if (z.attente && !e.abandon && !e.courte) EmetCode(e, Octet(e, z.i - 1), 0);
}

// The last block and the stream's end.
void Termine(Encodeur& e) {
  EnvoieBloc(e);
  Pose(e, 7, 0);
}

template <typename T>
T* Alloue(int64_t nombre, OSType tag) {
  return reinterpret_cast<T*>(IxelNewPtr(static_cast<int32_t>(nombre * static_cast<int64_t>(sizeof(T))), tag));
}

void LibereEncodeur(Encodeur* e) {
  IxelDisposePtr(reinterpret_cast<Ptr>(e->travail));
  IxelDisposePtr(reinterpret_cast<Ptr>(e->precedent));
  IxelDisposePtr(reinterpret_cast<Ptr>(e->tete));
  IxelDisposePtr(reinterpret_cast<Ptr>(e->fenetre));
  IxelDisposePtr(reinterpret_cast<Ptr>(e));
}

// The packer's blocks (the window only for an input read from a file), its output and its
// limit for `total` input bytes; null after an error.
Encodeur* NouvelEncodeur(bool fenetre, bool outputIsFile, void* output, int64_t outputLimit, int64_t total) {
  Encodeur* e = Alloue<Encodeur>(1, FourCC("lzhe"));
  if (e == nullptr) {
    ErreurLZH("Out of memory.");
    return nullptr;
  }
  memset(e, 0, sizeof *e);
  if (fenetre) e->texte = e->fenetre = Alloue<uint8_t>(kTailleTexte, FourCC("lzhe"));
  e->tete = Alloue<uint32_t>(1 << kBitsHachage, FourCC("lzhe"));
  e->precedent = Alloue<uint32_t>(kFenetre, FourCC("lzhe"));
  int32_t taille = kTravailMax;
  while ((e->travail = Alloue<uint8_t>(taille, FourCC("lzhe"))) == nullptr && taille * 9 / 10 >= kTravailMin)
    taille = taille * 9 / 10;
  e->tailleTravail = taille;
  if ((fenetre && e->fenetre == nullptr) || e->tete == nullptr || e->precedent == nullptr || e->travail == nullptr) {
    ErreurLZH("Out of memory.");
    LibereEncodeur(e);
    return nullptr;
  }
  e->enPlace = !fenetre;
  e->sortie = FaitCanal(outputIsFile, output, outputLimit);
  // A stream that would not fit the output limit is abandoned too: a cut stream is useless.
  e->plafond = outputLimit >= 0 ? std::min(total, outputLimit + 1) : total;
  if (!outputIsFile && output != nullptr)
    e->borneDirecte = std::min(e->plafond - 1, outputLimit >= 0 ? outputLimit : e->plafond - 1);
  return e;
}

// Empty chains: heads that lie a window ahead of the start, which no position finds.
void VideChaines(Encodeur& e) {
  std::fill(e.tete, e.tete + (1 << kBitsHachage), static_cast<uint32_t>(kFenetre));
  std::fill(e.precedent, e.precedent + kFenetre, static_cast<uint32_t>(kFenetre));
}

// A parse made ahead runs on positions moved by kBiais, so that the empty chains' heads lie a
// window before its first byte.
constexpr int64_t kBiais = 2 * kFenetre;
// From this many bytes into the parsed bytes, a position's matches reach only those bytes: the
// whole stream's parse and the one made ahead find the same ones there. The states of the steps
// at the kReleves positions from it are kept: the whole stream's parse takes up the codes of the
// one made ahead at the first step where the two agree.
constexpr int64_t kAccordDe = kFenetre;
constexpr int64_t kReleves = 1 << 16;
// Bytes kept before the next step: the window and the byte that waits.
constexpr int64_t kGarde = kFenetre + 16;

struct ReleveAnalyse {
  EtatAnalyse etat;
  uint32_t code;  // codes emitted before the step
  bool vu;
};

// Two states from which the parse goes on alike; positions are counted from each parse's start.
bool MemesEtats(const EtatAnalyse& a, int64_t origineA, const EtatAnalyse& b, int64_t origineB) {
  if (a.i - origineA != b.i - origineB || a.attente != b.attente) return false;
  if (!a.attente) return true;
  return a.L == b.L && (a.L < kMatchMin || a.P - origineA == b.P - origineB);
}

}  // namespace

struct AnalyseSuiteLZH {};

namespace {

struct Suite : AnalyseSuiteLZH {
  Encodeur e;
  std::vector<uint32_t> tete, precedent;
  std::vector<uint8_t> octets;  // positions e.base .. e.fin
  EtatAnalyse z;
  // The codes: a code in the low 9 bits, its distance above.
  std::vector<std::vector<uint32_t>> codes;
  uint32_t nbCodes = 0;
  std::vector<ReleveAnalyse> releves;
  bool echec = false, fini = false;
};

constexpr uint32_t kCodesParBloc = 1 << 16;

void AjouteCode(Suite& a, int c, uint32_t distance) {
  if (a.nbCodes % kCodesParBloc == 0) {
    a.codes.emplace_back();
    a.codes.back().reserve(kCodesParBloc);
  }
  a.codes.back().push_back(static_cast<uint32_t>(c) | (distance << 9));
  ++a.nbCodes;
}

// The parse of the bytes received, up to `limite`.
void AvanceSuite(Suite& a, int64_t limite) {
  auto releve = [&a](const EtatAnalyse& z) {
    const int64_t k = z.i - kBiais - kAccordDe;
    if (k >= 0 && k < kReleves) a.releves[static_cast<size_t>(k)] = ReleveAnalyse{z, a.nbCodes, true};
    return true;
  };
  Analyse(a.e, a.z, limite, releve, [&a](int c, uint32_t distance) { AjouteCode(a, c, distance); });
}

// The codes of the parse made ahead from code `premier` on, into the blocks of e.
void RejoueSuite(Encodeur& e, const Suite& a, uint32_t premier) {
  for (uint32_t k = premier; k < a.nbCodes && !e.abandon; ++k) {
    const uint32_t v = a.codes[k / kCodesParBloc][k % kCodesParBloc];
    EmetCode(e, static_cast<int>(v & 0x1FF), v >> 9);
  }
}

// The input of e parsed, from `debut` on taking up the codes of the parse made ahead of its
// bytes from there once the two agree.
void CompresseAvecSuite(Encodeur& e, const Suite& a, int64_t debut) {
  EtatAnalyse z;
  const ReleveAnalyse* accord = nullptr;
  auto avant = [&](const EtatAnalyse& etat) {
    const int64_t k = etat.i - debut - kAccordDe;
    if (k < 0 || k >= kReleves) return true;
    const ReleveAnalyse& r = a.releves[static_cast<size_t>(k)];
    if (!r.vu || !MemesEtats(etat, debut, r.etat, kBiais)) return true;
    accord = &r;
    return false;
  };
  auto emet = [&e](int c, uint32_t distance) { EmetCode(e, c, distance); };
  if (Analyse(e, z, e.longueur, avant, emet) && accord != nullptr) {
    RejoueSuite(e, a, accord->code);
    return;
  }
  if (z.attente && !e.abandon && !e.courte) EmetCode(e, Octet(e, z.i - 1), 0);
}

// Memory pieces packed one after another into one stream, each read in place; the bytes of
// piece `piece` past its first length - (bytes of the parse) being those the parse was given.
int64_t PackeEnPlace(int32_t count, const void* const* pieces, const int64_t* lengths, bool outputIsFile, void* output,
                     int64_t outputLimit, int32_t piece = -1, const Suite* suite = nullptr) {
  int64_t total = 0;
  for (int32_t k = 0; k < count; ++k) {
    if (lengths[k] < 0 || (lengths[k] > 0 && pieces[k] == nullptr)) return 0;
    total += lengths[k];
  }
  if (total <= 0) return 0;
  Encodeur* e = NouvelEncodeur(false, outputIsFile, output, outputLimit, total);
  if (e == nullptr) return 0;
  const int64_t parses = suite != nullptr && suite->fini && !suite->echec ? suite->e.fin - kBiais : -1;
  const bool avecSuite = parses >= 0 && piece >= 0 && piece < count && parses <= lengths[piece];
  for (int32_t k = 0; k < count && !e->abandon; ++k) {
    if (lengths[k] == 0) continue;
    e->texte = static_cast<const uint8_t*>(pieces[k]);
    e->base = 0;
    e->fin = e->longueur = lengths[k];
    VideChaines(*e);
    if (avecSuite && k == piece)
      CompresseAvecSuite(*e, *suite, lengths[k] - parses);
    else
      Compresse(*e);
  }
  Termine(*e);
  const int64_t resultat = e->abandon ? 0 : e->sortie.compte;
  LibereEncodeur(e);
  return resultat;
}

}  // namespace

int64_t PackLZH(bool inputIsFile, void* input, int64_t inputLength, bool outputIsFile, void* output,
                int64_t outputLimit) {
  if (inputLength <= 0) return 0;
  if (!inputIsFile && input != nullptr) {
    const void* piece = input;
    return PackeEnPlace(1, &piece, &inputLength, outputIsFile, output, outputLimit);
  }
  Encodeur* e = NouvelEncodeur(true, outputIsFile, output, outputLimit, inputLength);
  if (e == nullptr) return 0;
  e->entree = FaitCanal(inputIsFile, input, inputLength);
  e->longueur = inputLength;
  VideChaines(*e);
  const int64_t voulu = std::min<int64_t>(kTailleTexte, inputLength);
  e->fin = LitBloc(e->entree, e->fenetre, voulu);
  // An input that ends before its stated length cannot be unpacked to that length.
  e->courte = e->fin < voulu;
  if (!e->courte) {
    Compresse(*e);
    Termine(*e);
  }
  const int64_t resultat = !e->abandon && !e->courte ? e->sortie.compte : 0;
  LibereEncodeur(e);
  return resultat;
}

int64_t PackLZHPieces(int32_t count, const void* const* pieces, const int64_t* lengths, void* output,
                      int64_t outputLimit) {
  if (count <= 0 || pieces == nullptr || lengths == nullptr || output == nullptr) return 0;
  return PackeEnPlace(count, pieces, lengths, false, output, outputLimit);
}

int64_t UnpackLZH(bool inputIsFile, void* input, int64_t packedLength, bool outputIsFile, void* output,
                  int64_t unpackedLength) {
  if (unpackedLength <= 0) return 0;
  Decodeur* d = Alloue<Decodeur>(1, FourCC("lzhd"));
  if (d == nullptr) {
    ErreurLZH("Out of memory.");
    return 0;
  }
  memset(d, 0, sizeof *d);
  d->entree = FaitCanal(inputIsFile, input, packedLength < 0 ? 0 : packedLength);
  Canal sortie = FaitCanal(outputIsFile, output, unpackedLength);
  Remplit(*d);
  int64_t produits = 0;
  uint32_t copie = 0, source = 0;  // match bytes left to copy and where from
  while (produits < unpackedLength && !d->erreur) {
    int piece = static_cast<int>(std::min<int64_t>(kFenetre, unpackedLength - produits));
    int r = 0;
    for (;;) {
      for (; copie > 0 && r < piece; --copie) {
        d->fenetre[r++] = d->fenetre[source];
        source = (source + 1) & kMasqueFenetre;
      }
      if (r >= piece) break;
      if (d->restants == 0) {
        LitEnteteBloc(*d);
        if (d->erreur) break;
      }
      --d->restants;
      int c = DecodeSymbole(*d, d->cTable, kBitsTableC, d->cLong, d->cGauche, d->cDroite, kNC);
      if (d->erreur) break;
      if (c < 256) {
        d->fenetre[r++] = static_cast<uint8_t>(c);
        continue;
      }
      int k = DecodeSymbole(*d, d->ptTable, kBitsTableP, d->ptLong, d->ptGauche, d->ptDroite, kNP);
      if (d->erreur) break;
      uint32_t distance = k == 0 ? 0 : (1u << (k - 1)) + LitBits(*d, k - 1);
      source = (static_cast<uint32_t>(r) - distance - 1) & kMasqueFenetre;
      copie = static_cast<uint32_t>(c - 253);
    }
    int64_t ecrits = EcritBloc(sortie, d->fenetre, r);
    produits += ecrits;
    if (ecrits < r) break;
  }
  IxelDisposePtr(reinterpret_cast<Ptr>(d));
  return produits;
}

AnalyseSuiteLZH* NouvelleAnalyseSuiteLZH() {
  Suite* a = new (std::nothrow) Suite;
  if (a == nullptr) return nullptr;
  try {
    a->tete.assign(1 << kBitsHachage, 0);
    a->precedent.assign(kFenetre, 0);
    a->releves.assign(static_cast<size_t>(kReleves), ReleveAnalyse{});
  } catch (const std::bad_alloc&) {
    delete a;
    return nullptr;
  }
  Encodeur& e = a->e;
  memset(&e, 0, sizeof e);
  e.tete = a->tete.data();
  e.precedent = a->precedent.data();
  e.enPlace = true;
  VideChaines(e);
  e.base = e.fin = kBiais;
  a->z.i = kBiais;
  return a;
}

bool AjouteAnalyseSuiteLZH(AnalyseSuiteLZH* parse, const void* bytes, int64_t n) {
  Suite* a = static_cast<Suite*>(parse);
  if (a == nullptr || a->fini || n < 0 || (n > 0 && bytes == nullptr)) return false;
  if (a->echec) return false;
  try {
    // The bytes before the window of the next step go once they pass a megabyte.
    const int64_t garde = std::max<int64_t>(a->e.base, a->z.i - kGarde);
    if (garde - a->e.base >= (1 << 20)) {
      a->octets.erase(a->octets.begin(), a->octets.begin() + (garde - a->e.base));
      a->e.base = garde;
    }
    const auto* p = static_cast<const uint8_t*>(bytes);
    a->octets.insert(a->octets.end(), p, p + n);
    a->e.texte = a->octets.data();
    a->e.fin = a->e.base + static_cast<int64_t>(a->octets.size());
    // A step needs the longest match's bytes after it.
    AvanceSuite(*a, a->e.fin - kMatchMax + 1);
  } catch (const std::bad_alloc&) {
    a->echec = true;
  }
  return !a->echec;
}

void TermineAnalyseSuiteLZH(AnalyseSuiteLZH* parse) {
  Suite* a = static_cast<Suite*>(parse);
  if (a == nullptr || a->fini) return;
  a->fini = true;
  if (a->echec) return;
  try {
    AvanceSuite(*a, a->e.fin);
    if (a->z.attente) AjouteCode(*a, Octet(a->e, a->z.i - 1), 0);
  } catch (const std::bad_alloc&) {
    a->echec = true;
  }
}

int64_t LongueurAnalyseSuiteLZH(const AnalyseSuiteLZH* parse) {
  const Suite* a = static_cast<const Suite*>(parse);
  return a != nullptr && !a->echec ? a->e.fin - kBiais : -1;
}

void LibereAnalyseSuiteLZH(AnalyseSuiteLZH* parse) { delete static_cast<Suite*>(parse); }

int64_t PackLZHPiecesSuite(int32_t count, const void* const* pieces, const int64_t* lengths, void* output,
                           int64_t outputLimit, int32_t piece, const AnalyseSuiteLZH* suite) {
  if (count <= 0 || pieces == nullptr || lengths == nullptr || output == nullptr) return 0;
  return PackeEnPlace(count, pieces, lengths, false, output, outputLimit, piece, static_cast<const Suite*>(suite));
}
