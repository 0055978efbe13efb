/*
 * Packs data made of 16-bit samples without loss and expands it again, through coders that hide
 * whether the bytes live in a file, a resizable handle or a fixed block. A coder holds the
 * callbacks, the byte position and the one partly used byte that Bits works on. Packing takes
 * whole blocks from the source, picks a byte order and a difference order for each, and sends the
 * residuals out bit by bit; expanding undoes those steps in reverse and checks a closing sum. Both
 * directions must agree on field widths, history and sum. Releasing a coder does not flush its
 * pending bits.
 */
#include "engine/files/PackedStream.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr uint8_t kMagie[4] = {0x4D, 0x4C, 0x41, 0x50};
// Samples in a packed block, so 1200 bytes. The value also goes into the header, and the expander
// sizes its blocks from there, not from this constant.
constexpr int32_t kEchantillonsBloc = 600;
// Samples carried over from the block before. It must exceed the highest difference order tried
// (5), so that the first new sample has real predecessors at that order.
constexpr int32_t kHistorique = 6;
// Reserved 7-bit block code for samples that are all zero, with no residuals following. The
// packer's own codes end at 5 * 17 + 16 = 101, so they cannot collide with it.
constexpr int32_t kBlocVide = 127;
// Limits a header may ask of the expander's work memory and of a Rice quotient.
constexpr int64_t kBlocMax = 1 << 20;
constexpr int32_t kQuotientMax = 1 << 22;

// Stays across resets: a constant table, filled once.
uint32_t gPuissances[32];

void RemplitPuissances() {
  // Stays across resets: the table is constant once filled.
  static bool fait = false;
  if (fait) return;
  for (int i = 0; i < 32; ++i) gPuissances[i] = 1u << i;
  fait = true;
}

// ---- Bit I/O -------------------------------------------------------------------

struct Bits {
  PackedStream* s;
  // Sticky: once set it is not cleared, so callers may do several reads or writes and test it once
  // afterwards.
  bool erreur = false;

  // Bits fill a byte from the top down. masque marks the next free bit; 128 means that nothing is
  // pending, which is what the flushing code tests.
  void Ecrit(bool bit) {
    if (bit) s->octet = static_cast<uint8_t>(s->octet | s->masque);
    s->masque >>= 1;
    if (s->masque == 0) {
      if (!s->ecrireOctet(s, s->octet)) erreur = true;
      s->octet = 0;
      s->masque = 128;
    }
  }
  // Highest bit first: 5 in 3 bits goes out as 1, 0, 1. With n = 0 nothing is written. The power
  // table must be filled before this runs.
  void EcritN(uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) Ecrit((v & gPuissances[i]) != 0);
  }
  // When reading, masque 0 means that no bit is left and a byte must be fetched. Past the end of
  // the source the bits read as 0 with erreur set, so a loop waiting for a 1 bit must test erreur
  // too.
  bool Lit() {
    if (s->masque == 0) {
      int b = s->lireOctet(s);
      if (b < 0) {
        erreur = true;
        b = 0;
      }
      s->octet = static_cast<uint8_t>(b);
      s->masque = 128;
    }
    bool bit = (s->octet & s->masque) != 0;
    s->masque >>= 1;
    return bit;
  }
  uint32_t LitN(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n && !erreur; ++i) v = (v << 1) | (Lit() ? 1u : 0u);
    return v;
  }
};

// ---- Coders --------------------------------------------------------------------

PackedStream* Nouveau(void* source, int32_t size, bool writing) {
  RemplitPuissances();
  auto* s = reinterpret_cast<PackedStream*>(IxelNewPtrClear(sizeof(PackedStream), FourCC("pksf")));
  if (s == nullptr) return nullptr;
  s->source = source;
  s->taille = size;
  // Set before ReinitBitsCodeur, which chooses the starting mask from it.
  s->ecriture = writing ? 1 : 0;
  ReinitBitsCodeur(s);
  return s;
}

FILE* Fichier(PackedStream* s) { return static_cast<FILE*>(s->source); }

int FichierLitOctet(PackedStream* s) {
  int c = getc(Fichier(s));
  if (c != EOF) ++s->position;
  return c == EOF ? -1 : c;
}
bool FichierEcritOctet(PackedStream* s, uint8_t b) {
  if (putc(b, Fichier(s)) == EOF) return false;
  ++s->position;
  return true;
}
// A short read still advances position by the bytes obtained, unlike the handle and block
// versions, which refuse the whole request and stay where they are.
bool FichierLitBloc(PackedStream* s, void* p, int32_t n) {
  size_t lu = std::fread(p, 1, static_cast<size_t>(n), Fichier(s));
  s->position += static_cast<int32_t>(lu);
  return lu == static_cast<size_t>(n);
}
bool FichierEcritBloc(PackedStream* s, const void* p, int32_t n) {
  size_t ecrit = std::fwrite(p, 1, static_cast<size_t>(n), Fichier(s));
  s->position += static_cast<int32_t>(ecrit);
  return ecrit == static_cast<size_t>(n);
}
bool FichierPositionne(PackedStream* s, int32_t position) {
  s->position = position;
  return std::fseek(Fichier(s), position, SEEK_SET) == 0;
}
// Measures by seeking to the end, then returns to the earlier place so that reading or writing can
// go on.
int32_t FichierTaille(PackedStream* s) {
  long ici = std::ftell(Fichier(s));
  std::fseek(Fichier(s), 0, SEEK_END);
  long taille = std::ftell(Fichier(s));
  std::fseek(Fichier(s), ici, SEEK_SET);
  return static_cast<int32_t>(taille);
}

Handle LeHandle(PackedStream* s) { return static_cast<Handle>(s->source); }

int HandleLitOctet(PackedStream* s) {
  if (s->position < 0 || s->position >= IxelGetHandleSize(LeHandle(s))) return -1;
  return static_cast<uint8_t>((*LeHandle(s))[s->position++]);
}
// Makes the handle at least fin bytes long, growing by marge beyond the present size so that
// single-byte writes do not resize each time: from size 0, the first byte asks for 4096. If that
// still falls short of fin, the size becomes fin + 4096. Sums are 64-bit so that the INT32_MAX
// test sees the true value.
bool HandleAssure(PackedStream* s, int64_t fin, int64_t marge) {
  Handle h = LeHandle(s);
  if (fin <= IxelGetHandleSize(h)) return true;
  int64_t taille = IxelGetHandleSize(h) + marge;
  if (taille < fin) taille = fin + 4096;
  if (taille > INT32_MAX) return false;
  IxelSetHandleSize(h, static_cast<int32_t>(taille));
  return MemError() == noErr && IxelGetHandleSize(h) >= fin;
}
bool HandleEcritOctet(PackedStream* s, uint8_t b) {
  if (s->position < 0 || !HandleAssure(s, static_cast<int64_t>(s->position) + 1, 4096)) return false;
  (*LeHandle(s))[s->position++] = static_cast<char>(b);
  return true;
}
bool HandleLitBloc(PackedStream* s, void* p, int32_t n) {
  if (s->position < 0 || static_cast<int64_t>(s->position) + n > IxelGetHandleSize(LeHandle(s))) return false;
  std::memcpy(p, *LeHandle(s) + s->position, static_cast<size_t>(n));
  s->position += n;
  return true;
}
bool HandleEcritBloc(PackedStream* s, const void* p, int32_t n) {
  int64_t fin = static_cast<int64_t>(s->position) + n;
  if (s->position < 0 || !HandleAssure(s, fin, static_cast<int64_t>(n) + 4096)) return false;
  // The handle is dereferenced only after HandleAssure, since resizing may move its block.
  std::memcpy(*LeHandle(s) + s->position, p, static_cast<size_t>(n));
  s->position += n;
  return true;
}
// Accepts a place past the end: reads there fail, and a handle grows when written. A negative
// place is stored as well, and the position tests in the callbacks then refuse it.
bool MemoirePositionne(PackedStream* s, int32_t position) {
  s->position = position;
  return position >= 0;
}
int32_t HandleTaille(PackedStream* s) { return IxelGetHandleSize(LeHandle(s)); }
// Cuts off the growth margin, leaving the handle to end at the current position. Seeking back
// before closing therefore shortens the result.
void HandleFerme(PackedStream* s) {
  if (s->ecriture && s->position >= 0) IxelSetHandleSize(LeHandle(s), s->position);
}

uint8_t* LeBloc(PackedStream* s) { return static_cast<uint8_t*>(s->source); }

int PtrLitOctet(PackedStream* s) {
  if (s->position < 0 || s->position >= s->taille) return -1;
  return LeBloc(s)[s->position++];
}
// Writing stops at the block's end, where it would run past a block the caller sized too small.
bool PtrEcritOctet(PackedStream* s, uint8_t b) {
  if (s->position < 0 || s->position >= s->taille) return false;
  LeBloc(s)[s->position++] = b;
  return true;
}
bool PtrLitBloc(PackedStream* s, void* p, int32_t n) {
  if (s->position < 0 || static_cast<int64_t>(s->position) + n > s->taille) return false;
  std::memcpy(p, LeBloc(s) + s->position, static_cast<size_t>(n));
  s->position += n;
  return true;
}
bool PtrEcritBloc(PackedStream* s, const void* p, int32_t n) {
  if (s->position < 0 || static_cast<int64_t>(s->position) + n > s->taille) return false;
  std::memcpy(LeBloc(s) + s->position, p, static_cast<size_t>(n));
  s->position += n;
  return true;
}
int32_t PtrTaille(PackedStream* s) { return s->taille; }

// ---- Codec ---------------------------------------------------------------------

int16_t Echantillon(const uint8_t* p, bool basDabord) {
  // The cast gives the sign: bytes FF FE are -257 with the low byte first and -2 with the high
  // byte first.
  return static_cast<int16_t>(basDabord ? (p[0] | (p[1] << 8)) : ((p[0] << 8) | p[1]));
}

int64_t SommeAbs(const int32_t* v, int32_t n) {
  int64_t s = 0;
  for (int32_t i = 0; i < n; ++i) s += std::llabs(v[i]);
  return s;
}

// Entry i becomes entry i minus entry i-1, from the end back to the second entry.
void Differencie(int32_t* w, int32_t n) {
  // Going backwards keeps w[i - 1] at its old value while it is needed. Unsigned arithmetic makes
  // overflow wrap, so Integre can undo it exactly.
  for (int32_t i = n - 1; i >= 1; --i)
    w[i] = static_cast<int32_t>(static_cast<uint32_t>(w[i]) - static_cast<uint32_t>(w[i - 1]));
}

void Integre(int32_t* w, int32_t n) {
  // Goes forwards, because each entry needs its predecessor already restored.
  for (int32_t i = 1; i < n; ++i)
    w[i] = static_cast<int32_t>(static_cast<uint32_t>(w[i]) + static_cast<uint32_t>(w[i - 1]));
}

// Writes the magnitude's upper part as that many 0 bits and a closing 1, then its low k bits, then
// the sign. For r = -13 and k = 2: 13 >> 2 = 3 gives 0001, the remainder 1 gives 01, the sign
// gives 1.
void EcritRice(Bits& bits, int32_t r, int k) {
  uint32_t a = r < 0 ? static_cast<uint32_t>(-static_cast<int64_t>(r)) : static_cast<uint32_t>(r);
  for (uint32_t q = a >> k; q > 0 && !bits.erreur; --q) bits.Ecrit(false);
  bits.Ecrit(true);
  bits.EcritN(a & (gPuissances[k] - 1), k);
  bits.Ecrit(r < 0);
}

int32_t LitRice(Bits& bits, int k) {
  int64_t q = 0;
  while (!bits.erreur && !bits.Lit()) {
    if (++q > kQuotientMax) {  // no residual of 16-bit data comes near this
      bits.erreur = true;
      return 0;
    }
  }
  // 64-bit, because a quotient near the limit shifted by k = 16 passes 32 bits.
  int64_t v = (q << k) + bits.LitN(k);
  if (bits.Lit()) v = -v;
  return static_cast<int32_t>(v);
}

}  // namespace

PackedStream* NouveauCodeurFlux(void* source, int32_t size, PackedLitOctet readByte, PackedEcritOctet writeByte,
                                PackedLitBloc readBlock, PackedEcritBloc writeBlock, PackedPositionne seek,
                                PackedTaille getSize, PackedFerme close, int32_t start, bool writing) {
  PackedStream* s = Nouveau(source, size, writing);
  if (s == nullptr) return nullptr;
  s->lireOctet = readByte;
  s->ecrireOctet = writeByte;
  s->lireBloc = readBlock;
  s->ecrireBloc = writeBlock;
  s->positionne = seek;
  s->obtientTaille = getSize;
  s->ferme = close;
  // Comes after the callbacks are installed, since it calls the seek one.
  PositionneCodeur(s, start);
  return s;
}

PackedStream* NouveauCodeurFichier(FILE* file, int32_t start, bool writing) {
  return NouveauCodeurFlux(file, 0, FichierLitOctet, FichierEcritOctet, FichierLitBloc, FichierEcritBloc,
                           FichierPositionne, FichierTaille, nullptr, start, writing);
}

PackedStream* NouveauCodeurHandle(Handle h, int32_t start, bool writing) {
  return NouveauCodeurFlux(h, 0, HandleLitOctet, HandleEcritOctet, HandleLitBloc, HandleEcritBloc,
                           MemoirePositionne, HandleTaille, HandleFerme, start, writing);
}

PackedStream* NouveauCodeurPtr(void* p, int32_t size, int32_t start, bool writing) {
  // A null block gets size 0, so byte reads and writes fail the range test instead of touching it.
  return NouveauCodeurFlux(p, p ? size : 0, PtrLitOctet, PtrEcritOctet, PtrLitBloc, PtrEcritBloc,
                           MemoirePositionne, PtrTaille, nullptr, start, writing);
}

void PositionneCodeur(PackedStream* s, int32_t position) {
  if (s == nullptr) return;
  // A partly filled byte belongs to the old position, so it is written, padded with 0 bits, before
  // the seek.
  if (s->ecriture && s->masque != 128 && s->ecrireOctet) s->ecrireOctet(s, s->octet);
  if (s->positionne) s->positionne(s, position);
  ReinitBitsCodeur(s);
}

void ReinitBitsCodeur(PackedStream* s) {
  if (s == nullptr) return;
  s->octet = 0;
  s->masque = s->ecriture ? 128 : 0;
}

// For writing coders: a reader's mask is normally not 128, so this would write a byte. A second
// call in a row writes nothing.
void VideCodeurFlux(PackedStream* s) {
  if (s == nullptr) return;
  if (s->masque != 128 && s->ecrireOctet) s->ecrireOctet(s, s->octet);
  s->masque = 128;
  s->octet = 0;
}

void LibereAvecFermeture(PackedStream* s) {
  if (s == nullptr) return;
  if (s->ferme) s->ferme(s);
  IxelDisposePtr(reinterpret_cast<Ptr>(s));
}

bool CompresseFluxRappel(PackedStream* source, int32_t n, PackedStream* destination) {
  if (source == nullptr || destination == nullptr || n < 0) return false;
  RemplitPuissances();
  destination->ecriture = 1;
  // Drops any pending bits of the destination, so flush it first if it already holds some. The
  // packed data starts on a whole byte.
  ReinitBitsCodeur(destination);
  Bits bits{destination};
  bool erreur = false;
  // The header takes 15 bytes: 4 of signature, 2 of version, 4 of length, 4 of block size, 1 of
  // history. Empty input gives just these and the 4-byte sum.
  for (uint8_t m : kMagie) bits.EcritN(m, 8);
  bits.EcritN(1, 16);
  bits.EcritN(static_cast<uint32_t>(n), 32);
  bits.EcritN(kEchantillonsBloc, 32);
  bits.EcritN(kHistorique, 8);

  const int32_t H = kHistorique;
  std::vector<int32_t> w(H + kEchantillonsBloc, 0), residus(kEchantillonsBloc);
  std::vector<int32_t> historique(H, 0);
  std::vector<uint8_t> bloc(2 * kEchantillonsBloc);
  uint32_t somme = 0;
  int32_t reste = n;
  while (reste > 0 && !erreur && !bits.erreur) {
    int32_t b = reste < 2 * kEchantillonsBloc ? reste : 2 * kEchantillonsBloc;
    if (!source->lireBloc(source, bloc.data(), b)) {
      erreur = true;
      break;
    }
    int32_t s = b / 2;
    // A last block of one byte has no sample; skipping it here also avoids dividing by zero for
    // the mean below.
    if (s > 0) {
      // Guesses the byte order by adding up the jumps between neighbouring samples both ways; the
      // smoother reading wins, and a tie goes to high byte first. Bytes 00 01 00 02 give 512 with
      // the low byte first and 2 with the high byte first.
      int64_t a = 0, bb = 0;
      int32_t pa = 0, pb = 0;
      for (int32_t i = 0; i < s; ++i) {
        int32_t xa = Echantillon(&bloc[2 * i], true), xb = Echantillon(&bloc[2 * i], false);
        a += std::llabs(static_cast<int64_t>(xa) - pa);
        bb += std::llabs(static_cast<int64_t>(xb) - pb);
        pa = xa;
        pb = xb;
      }
      bool basDabord = a < bb;
      bits.Ecrit(basDabord);
      for (int32_t i = 0; i < H; ++i) w[i] = historique[i];
      for (int32_t i = 0; i < s; ++i) {
        int32_t x = Echantillon(&bloc[2 * i], basDabord);
        somme += static_cast<uint32_t>(x);
        w[H + i] = x;
      }
      int32_t total = H + s;
      // Must be saved before Differencie overwrites w. When the block has fewer than H samples,
      // part of the older history is kept: 2 samples leave 4 old ones.
      for (int32_t i = 0; i < H; ++i) historique[i] = w[total - H + i];

      int32_t ordre = 0, choisi = 0;
      int64_t precedente = -1, sommeChoisie = 0;
      // Differences the block again while the sum of magnitudes keeps falling. After zero history,
      // 10 20 30 40 sums to 100, then 40 (10 10 10 10), then 10 (10 0 0 0), then 20, so order 2 is
      // kept. residus holds the best pass because w has already moved on when the loop stops.
      for (;; ++ordre) {
        int64_t somme_r = SommeAbs(&w[H], s);
        if (precedente >= 0 && somme_r >= precedente) break;
        std::memcpy(residus.data(), &w[H], static_cast<size_t>(s) * sizeof(int32_t));
        choisi = ordre;
        sommeChoisie = somme_r;
        if (ordre + 1 == H || somme_r == 0) break;
        Differencie(w.data(), total);
        precedente = somme_r;
      }
      // k becomes the position of the mean's highest set bit, at most 16: a mean of 100 gives 6,
      // means of 0 and 1 give 0.
      int64_t m = sommeChoisie / s;
      int k = 0;
      while (k < 16 && (m >> (k + 1)) > 0) ++k;
      // Order and k share one number: order 2 with k = 1 gives 35, which the expander splits by 35
      // / 17 and 35 % 17.
      bits.EcritN(static_cast<uint32_t>(choisi * 17 + k), 7);
      for (int32_t i = 0; i < s && !bits.erreur; ++i) EcritRice(bits, residus[i], k);
    }
    if (b & 1) bits.EcritN(bloc[static_cast<size_t>(b - 1)], 8);
    reste -= b;
  }
  bits.EcritN(somme, 32);
  if (destination->masque != 128) VideCodeurFlux(destination);
  return !erreur && !bits.erreur;
}

bool DecompresseFluxRappel(PackedStream* source, PackedStream* destination) {
  if (source == nullptr || destination == nullptr) return false;
  RemplitPuissances();
  // Marks the source as a reader, so closing a handle coder later does not trim its handle.
  source->ecriture = 0;
  ReinitBitsCodeur(source);
  Bits bits{source};
  for (uint8_t m : kMagie)
    if (bits.LitN(8) != m || bits.erreur) return false;
  if (bits.LitN(16) != 1 || bits.erreur) return false;
  uint32_t n = bits.LitN(32);
  // Held in 64 bits so that a large 32-bit count stays positive and fails the limit test below.
  int64_t echantillons = bits.LitN(32);
  int32_t H = static_cast<int32_t>(bits.LitN(8));
  // The header sizes the work memory: a count or block size past what a stream can hold is damage.
  if (bits.erreur || n > INT32_MAX || echantillons < 1 || echantillons > kBlocMax) return false;
  int32_t octetsBloc = static_cast<int32_t>(echantillons * 2);
  std::vector<int32_t> w(static_cast<size_t>(H + echantillons), 0);
  std::vector<int32_t> historique(static_cast<size_t>(H), 0);
  std::vector<uint8_t> bloc(static_cast<size_t>(octetsBloc));
  uint32_t somme = 0;
  bool erreur = false;
  int64_t reste = n;
  while (reste > 0 && !erreur && !bits.erreur) {
    int32_t b = reste < octetsBloc ? static_cast<int32_t>(reste) : octetsBloc;
    int32_t s = b / 2;
    if (s > 0) {
      bool basDabord = bits.Lit();
      auto p = static_cast<int32_t>(bits.LitN(7));
      int32_t total = H + s;
      if (p == kBlocVide) {
        for (int32_t i = 0; i < H; ++i) w[i] = historique[i];
        for (int32_t i = 0; i < s; ++i) w[H + i] = 0;
      } else {
        int32_t ordre = p / 17;
        int k = p % 17;
        for (int32_t i = 0; i < H; ++i) w[i] = historique[i];
        // Only the history is differenced, giving the starting values that Integre needs. With
        // order 1, a history ending in 12 and a first residual of 3, integration rebuilds the 12
        // and then yields 15.
        for (int32_t o = 0; o < ordre; ++o) Differencie(w.data(), H);
        for (int32_t i = 0; i < s && !bits.erreur; ++i) w[H + i] = LitRice(bits, k);
        for (int32_t o = 0; o < ordre; ++o) Integre(w.data(), total);
      }
      if (bits.erreur) break;
      for (int32_t i = 0; i < H; ++i) historique[i] = w[total - H + i];
      for (int32_t i = 0; i < s; ++i) {
        auto x = static_cast<int16_t>(w[H + i]);
        // Adds the signed sample modulo 2^32, as the packer does. An odd last byte is not part of
        // the sum.
        somme += static_cast<uint32_t>(static_cast<int32_t>(x));
        auto u = static_cast<uint16_t>(x);
        bloc[2 * i] = static_cast<uint8_t>(basDabord ? u & 0xFF : u >> 8);
        bloc[2 * i + 1] = static_cast<uint8_t>(basDabord ? u >> 8 : u & 0xFF);
      }
    }
    if (b & 1) bloc[static_cast<size_t>(b - 1)] = static_cast<uint8_t>(bits.LitN(8));
    // Stops before an incomplete block is written. Earlier blocks have already reached the
    // destination, so a false result can leave partial output there.
    if (bits.erreur) break;
    if (!destination->ecrireBloc(destination, bloc.data(), b)) erreur = true;
    reste -= b;
  }
  if (erreur || bits.erreur) return false;
  // Read after zero blocks as well: the packer writes an empty stream as its header and a zero sum.
  uint32_t attendu = bits.LitN(32);
  return !bits.erreur && attendu == somme;
}

namespace {
// The caller owns the returned handle; null input or a negative size gives null.
Handle TransformeOctetsPackes(const void* data, int32_t size, bool packing) {
  if (data == nullptr || size < 0) return nullptr;
  Handle out = IxelNewHandle(0, FourCC("T020"));
  if (out == nullptr) return nullptr;
  // The const_cast holds because this coder is opened for reading and neither direction writes to
  // its source.
  PackedStream* in = NouveauCodeurPtr(const_cast<void*>(data), size, 0, false);
  PackedStream* w = NouveauCodeurHandle(out, 0, true);
  bool ok = in != nullptr && w != nullptr;
  if (ok) ok = packing ? CompresseFluxRappel(in, size, w) : DecompresseFluxRappel(in, w);
  LibereAvecFermeture(in);
  // Closed before a failed result is disposed of, since closing still resizes the handle. Both
  // releases accept null.
  LibereAvecFermeture(w);
  if (!ok) out = IxelDisposeHandle(out);
  return out;
}
}  // namespace

Handle CompresseOctetsPackes(const void* data, int32_t size) { return TransformeOctetsPackes(data, size, true); }
Handle DecompresseOctetsPackes(const void* data, int32_t size) { return TransformeOctetsPackes(data, size, false); }
