/*
 * Keeps numbered streams of PCM samples, each held in a memory block or a temporary file, and
 * edits, copies, mixes and converts them through the same calls. A stream number indexes one
 * growable table, and reads and writes start at the position stored in the stream's record. A
 * write that grows a stream can move it from memory to a file, and a new stream can resize the
 * table, so record pointers are fetched again after such calls. The staff functions at the end
 * apply these edits to a staff's stream, then update its markers.
 */
#include "engine/audio/Flux.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/audio/EchantillonsPCM.h"
#include "engine/audio/NomsFlux.h"
#include "engine/audio/TempsLecture.h"
#include "engine/audio/Marqueurs.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/ParamVoix.h"
#include "engine/score/TimeModel.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/threads/IxelLocks.h"

namespace {

// One stream. Only one storage field counts at a time: bloc when memoire is 1, fichier when it is
// 0. Length and position are in samples, not bytes, and the position may lie beyond the length: a
// read there gives zeros and a write there grows the stream first.
struct EntreeFlux {
  uint8_t enService;
  int32_t memoire;    // 1: samples in `bloc`, 0: in the temporary file
  int16_t bits;
  int32_t frequence;
  int16_t fichier;    // temporary-file slot
  Handle bloc;        // 'mtmp'
  int32_t longueur;
  int32_t position;
};

// Stream numbers are indexes into this table, so entries are never moved or compacted; a released
// slot is cleared and waits for reuse.
Handle gTable = nullptr;  // 'flux', gNbFlux entries, slot 0 unused
int16_t gNbFlux = 0;

EntreeFlux* Entrees() { return HandleData<EntreeFlux>(gTable); }

// Gives the record of an open stream, or null for 0, a number out of range or a free slot, which
// is how the public calls reject bad numbers. The pointer goes into gTable's block, so it must not
// be kept across a call that may resize the table.
EntreeFlux* E(int16_t n) {
  if (gTable == nullptr || n <= 0 || n >= gNbFlux) return nullptr;
  EntreeFlux* e = Entrees() + n;
  return e->enService ? e : nullptr;
}

// Returns 0 for a width other than 8, 16, 24 or 32 bits. Callers use that 0 as their test for an
// unusable format before they divide by it or compute offsets.
int32_t OctetsDe(const EntreeFlux* e) {
  return e->bits == 8 || e->bits == 16 || e->bits == 24 || e->bits == 32 ? e->bits / 8 : 0;
}

// 8-bit samples are unsigned with their middle at 128; the wider ones are signed, so their silence
// is zero bytes.
uint8_t OctetSilence(const EntreeFlux* e) { return e->bits == 8 ? 128 : 0; }

// Keeps a reserve of ten copy blocks. With a copy block of 65536 bytes and 16000000 bytes reported
// free, a stream must stay under 15344640 bytes to be kept in memory.
bool MemoirePossible(int64_t octets) {
  return static_cast<int64_t>(MemoireLibre()) - 10 * static_cast<int64_t>(GetTailleBlocCopie()) > octets;
}

// Releases the storage but not the slot. Both references are cleared so that a second call finds
// nothing to dispose; the caller then erases the record or gives it new storage.
void LibereStockage(EntreeFlux* e) {
  if (e->memoire) {
    if (e->bloc != nullptr) IxelDisposeHandle(e->bloc);
  } else if (e->fichier != 0) {
    TempDispose(e->fichier);
  }
  e->bloc = nullptr;
  e->fichier = 0;
}

// Disposes the blocks before the table, since the table holds the only references to them.
// Temporary-file slots are not released here.
void ResetFluxAudio() {
  if (gTable != nullptr) {
    for (int16_t i = 1; i < gNbFlux; ++i)
      if (Entrees()[i].enService && Entrees()[i].memoire && Entrees()[i].bloc != nullptr)
        IxelDisposeHandle(Entrees()[i].bloc);
    IxelDisposeHandle(gTable);
  }
  gTable = nullptr;
  gNbFlux = 0;
}
// The constant exists for its initialiser, which registers the reset at start-up.
[[maybe_unused]] const bool kFluxAudioReset = RegisterStateReset(StateLayer::kEngine, ResetFluxAudio);

// A free slot, cleared and in use; 0 when the table cannot grow.
int16_t PrendSlot() {
  if (gTable == nullptr) {
    // Starts with two entries because slot 0 means no stream and is never handed out; the first
    // stream is therefore number 1.
    gTable = IxelNewHandleClear(2 * static_cast<int32_t>(sizeof(EntreeFlux)), FourCC("flux"));
    if (gTable == nullptr) return 0;
    gNbFlux = 2;
  } else if (gNbFlux < 2) {
    IxelSetHandleSize(gTable, 2 * static_cast<int32_t>(sizeof(EntreeFlux)));
    if (IxelGetHandleSize(gTable) != 2 * static_cast<int32_t>(sizeof(EntreeFlux))) return 0;
    std::memset(Entrees() + gNbFlux, 0, (2 - static_cast<size_t>(gNbFlux)) * sizeof(EntreeFlux));
    gNbFlux = 2;
  }
  int16_t n = 0;
  for (int16_t i = 1; i < gNbFlux && n == 0; ++i)
    if (!Entrees()[i].enService) n = i;
  if (n == 0) {
    // Stream numbers are int16_t, so growth stops while the count still fits; the highest number
    // handed out is 32766.
    if (gNbFlux == INT16_MAX) return 0;
    const int32_t taille = (gNbFlux + 1) * static_cast<int32_t>(sizeof(EntreeFlux));
    IxelSetHandleSize(gTable, taille);
    // The size is read back to learn whether the resize worked. gNbFlux goes up only after that,
    // so a failed growth leaves the table usable as it was.
    if (IxelGetHandleSize(gTable) != taille) return 0;
    n = gNbFlux++;
  }
  // A reused slot or a freshly added one may hold old bytes, so the record is cleared before it is
  // marked in use.
  std::memset(Entrees() + n, 0, sizeof(EntreeFlux));
  Entrees()[n].enService = 1;
  return n;
}

// A zero-filled memory block, the memory layer's alerts off for the attempt.
Handle BlocMemoire(int64_t octets) {
  if (octets < 0 || octets > INT32_MAX) return nullptr;
  // The previous alert setting is put back whatever the outcome, because running out of memory
  // here is expected and answered by using a file.
  const Boolean avant = SetSignaleManqueMemoire(0);
  Handle h = IxelNewHandleClear(static_cast<int32_t>(octets), FourCC("mtmp"));
  SetSignaleManqueMemoire(avant);
  return h;
}

// Storage for slot n: a block of `samples` when mode 1 allows it, else an empty file.
bool DonneStockage(int16_t n, const char* nom, int32_t samples, int16_t mode) {
  EntreeFlux* e = E(n);
  const int64_t octets = static_cast<int64_t>(samples < 0 ? 0 : samples) * OctetsDe(e);
  if (mode == 1 && MemoirePossible(octets)) {
    Handle h = BlocMemoire(octets);
    // Fetched again after the allocation, before the record is written.
    e = E(n);
    if (h != nullptr) {
      e->memoire = 1;
      e->bloc = h;
      e->longueur = samples < 0 ? 0 : samples;
      return true;
    }
  }
  const int16_t f = CreeFichierTemporaire(nom != nullptr ? nom : "", static_cast<int32_t>(std::min<int64_t>(octets, INT32_MAX)));
  e = E(n);
  e->memoire = 0;
  e->fichier = f;
  e->longueur = 0;
  return f != 0;
}

// File positions and block sizes are 32-bit byte counts. At 16 bits the largest valid sample
// offset is 1073741823; the product is formed in 64 bits, so the test itself cannot overflow.
bool OffsetValide(int64_t samples, int32_t octets) { return samples >= 0 && samples * octets <= INT32_MAX; }

// Seeks the file of a file-kept stream to sample p.
bool CherchePosition(EntreeFlux* e, int64_t p) {
  if (e->memoire) return true;
  if (!OffsetValide(p, OctetsDe(e))) return false;
  return SetPosFichierTemporaire(e->fichier, static_cast<int32_t>(p * OctetsDe(e))) == 0;
}

// The stream's file is about to be written: no other stream may share its data.
bool PrepareEcriture(int16_t n) {
  EntreeFlux* e = E(n);
  return e != nullptr && (e->memoire || DetacheCopiesFichierTemporaire(e->fichier));
}

// The memory stream moves to a new file "Sos" with its samples.
bool VersFichierSecours(int16_t n) {
  const int16_t f = CreeFichierTemporaire("Sos", 0);
  EntreeFlux* e = E(n);
  if (f == 0) return false;
  const int64_t octets = static_cast<int64_t>(e->longueur) * OctetsDe(e);
  if (octets > 0 && EcritFichierTemporaire(*e->bloc, 1, static_cast<int32_t>(octets), f) != octets) {
    TempDispose(f);
    return false;
  }
  e = E(n);
  IxelDisposeHandle(e->bloc);
  e->bloc = nullptr;
  e->memoire = 0;
  e->fichier = f;
  // The file stands at the end of what was written, so it is brought back to the stream's own
  // position.
  CherchePosition(e, e->position);
  return true;
}

// Sets the length in samples; a negative one counts as 0. A memory stream that cannot grow is
// moved to a file and resized there, so after a success the caller must look again at memoire
// instead of relying on what it read before.
bool Redimensionne(int16_t n, int32_t longueur) {
  EntreeFlux* e = E(n);
  if (e == nullptr || OctetsDe(e) == 0) return false;
  if (longueur < 0) longueur = 0;
  // The position is pulled back before the data is cut, so that it does not point past the new
  // end.
  if (longueur < e->position) {
    if (CherchePosition(e, longueur)) e->position = longueur;
  }
  const int32_t bps = OctetsDe(e);
  const int64_t octets = static_cast<int64_t>(longueur) * bps;
  if (octets > INT32_MAX) return false;
  if (e->memoire) {
    const int64_t avant = static_cast<int64_t>(e->longueur) * bps;
    const Boolean signale = SetSignaleManqueMemoire(0);
    IxelSetHandleSize(e->bloc, static_cast<int32_t>(octets));
    SetSignaleManqueMemoire(signale);
    e = E(n);
    // The handle's size tells whether the resize succeeded. Going from 1000 to 1500 samples at 16
    // bits clears bytes 2000 to 2999, since a grown block's new part has no defined content.
    if (IxelGetHandleSize(e->bloc) == octets) {
      if (octets > avant) std::memset(*e->bloc + avant, 0, static_cast<size_t>(octets - avant));
      e->longueur = longueur;
      return true;
    }
    if (!VersFichierSecours(n)) return false;
    e = E(n);
  }
  if (!PrepareEcriture(n)) return false;
  e = E(n);
  if (!SetTailleFichierTemporaire(e->fichier, static_cast<int32_t>(octets))) return false;
  e = E(n);
  e->longueur = longueur;
  return true;
}

void Avance(EntreeFlux* e, int32_t count) {
  // Adds in 64 bits and stops at INT32_MAX, so a long run of reads past the end cannot wrap the
  // position to a negative value.
  const int64_t p = static_cast<int64_t>(e->position) + count;
  e->position = p > INT32_MAX ? INT32_MAX : static_cast<int32_t>(p);
}

// Writes count samples at the position without growing the stream past need.
int32_t EcritBrut(int16_t n, const void* buffer, int32_t count, const char* erreur) {
  EntreeFlux* e = E(n);
  if (e == nullptr || OctetsDe(e) == 0 || count <= 0 || buffer == nullptr) return 0;
  const int64_t fin = static_cast<int64_t>(e->position) + count;
  if (!OffsetValide(fin, OctetsDe(e))) return 0;
  if (fin > e->longueur && !Redimensionne(n, static_cast<int32_t>(fin))) return 0;
  // Redimensionne detaches shared copies only when the stream has to grow; this call covers writes
  // that stay inside the present length.
  if (!PrepareEcriture(n)) return 0;
  e = E(n);
  const int32_t bps = OctetsDe(e);
  int32_t ecrits = count;
  // Tested only now because the growth above may have turned a memory stream into a file stream.
  if (e->memoire) {
    std::memmove(*e->bloc + static_cast<int64_t>(e->position) * bps, buffer, static_cast<size_t>(count) * static_cast<size_t>(bps));
  } else {
    if (!CherchePosition(e, e->position)) return 0;
    ecrits = EcritFichierTemporaire(buffer, bps, count, e->fichier);
    if (ecrits != count) IxelCollapse("%s", erreur);
    e = E(n);
  }
  Avance(e, count);
  return ecrits;
}

}  // namespace

// A fixed figure, not a measurement: 16000000 bytes or 0. With 0, MemoirePossible refuses even an
// empty block and new streams go to files.
int32_t MemoireLibre() { return MemoireVirtuelle() ? 16000000 : 0; }

// Mode 1 asks for memory when there is room; other modes go straight to a file. The caller owns
// the returned number and gives it back with LibereFlux; 0 means failure.
int16_t CreeFlux(const char* name, int32_t samples, int16_t mode, int32_t rate, int16_t bits) {
  const int16_t n = PrendSlot();
  if (n == 0) return 0;
  EntreeFlux* e = E(n);
  e->frequence = rate;
  e->bits = bits;
  if (!DonneStockage(n, name, samples, mode)) {
    // A stream without storage is not handed out.
    std::memset(E(n), 0, sizeof(EntreeFlux));
    return 0;
  }
  E(n)->position = 0;
  return n;
}

// Returns 1 even for a stream that is not open, so callers may pass 0 or a number already
// released.
int16_t LibereFlux(int16_t stream) {
  if (EntreeFlux* e = E(stream)) {
    LibereStockage(e);
    std::memset(E(stream), 0, sizeof(EntreeFlux));
  }
  return 1;
}

namespace {

// A field of a stream, 0 for a stream that is not open.
template <class T>
T ChampFlux(int16_t stream, T EntreeFlux::*champ) {
  const EntreeFlux* e = E(stream);
  return e ? e->*champ : T{};
}

}  // namespace

int32_t LongueurFlux(int16_t stream) { return ChampFlux(stream, &EntreeFlux::longueur); }

int32_t FrequenceFlux(int16_t stream) { return ChampFlux(stream, &EntreeFlux::frequence); }

int16_t BitsFlux(int16_t stream) { return ChampFlux(stream, &EntreeFlux::bits); }

int16_t OctetsParEchantillonFlux(int16_t stream) {
  EntreeFlux* e = E(stream);
  return e ? static_cast<int16_t>(e->bits / 8) : 0;
}

int32_t PositionFlux(int16_t stream) { return ChampFlux(stream, &EntreeFlux::position); }

int32_t EstEnMemoireFlux(int16_t stream) { return ChampFlux(stream, &EntreeFlux::memoire); }

int16_t FichierTemporaireFlux(int16_t stream) {
  EntreeFlux* e = E(stream);
  return e && !e->memoire ? e->fichier : 0;
}

// Returns 0 on success and -1 on failure. A negative position becomes 0, and one beyond the end is
// accepted without growing the stream. An unchanged position skips the seek, which is enough
// because reads and writes seek the file themselves.
int32_t SetPosFlux(int16_t stream, int32_t position) {
  EntreeFlux* e = E(stream);
  if (e == nullptr) return -1;
  if (position < 0) position = 0;
  if (position == e->position) return 0;
  if (!CherchePosition(e, position)) return -1;
  E(stream)->position = position;
  return 0;
}

int16_t AssureFluxOuvert(int16_t stream) {
  EntreeFlux* e = E(stream);
  if (e == nullptr) return 0;
  if (e->memoire) return 1;
  return AssureFichierTemporaireOuvert(e->fichier) ? 1 : 0;
}

int16_t FermeFlux(int16_t stream) {
  EntreeFlux* e = E(stream);
  if (e != nullptr && !e->memoire) FermeFichierTemporaire(e->fichier);
  return 1;
}

int16_t SetLongueurFlux(int16_t stream, int32_t length) { return Redimensionne(stream, length) ? 1 : 0; }

// Returns count for any valid request, even past the end. With length 1000, position 900 and count
// 200, the buffer is cleared, 100 samples are read, the position becomes 1100 and 200 is returned;
// so the result does not tell how many samples existed.
int32_t ReadFlux(void* buffer, int32_t count, int16_t stream) {
  EntreeFlux* e = E(stream);
  if (e == nullptr || buffer == nullptr || count <= 0 || OctetsDe(e) == 0) return 0;
  const int32_t bps = OctetsDe(e);
  int64_t n = count;
  if (static_cast<int64_t>(e->position) + count > e->longueur) {
    std::memset(buffer, 0, static_cast<size_t>(count) * static_cast<size_t>(bps));
    n = std::max<int64_t>(0, static_cast<int64_t>(e->longueur) - e->position);
  }
  if (n > 0) {
    if (e->memoire) {
      std::memcpy(buffer, *e->bloc + static_cast<int64_t>(e->position) * bps, static_cast<size_t>(n * bps));
    } else {
      int32_t lus = CherchePosition(e, e->position) ? LitFichierTemporaire(buffer, bps, static_cast<int32_t>(n), e->fichier) : 0;
      // A short read is reported and the unread part of the buffer is zeroed, so the caller never
      // sees stale bytes.
      if (lus != n) {
        IxelCollapse("ReadFlux:read error");
        std::memset(static_cast<uint8_t*>(buffer) + static_cast<int64_t>(std::max(lus, 0)) * bps, 0,
                    static_cast<size_t>((n - std::max(lus, 0)) * bps));
      }
      e = E(stream);
    }
  }
  Avance(e, count);
  return count;
}

// buffer must have room for count 32-bit values even when the stream is narrower, because the
// native samples are first read into its beginning and then widened in place.
int32_t ReadFlux32(int32_t* buffer, int32_t count, int16_t stream) {
  const int32_t n = ReadFlux(buffer, count, stream);
  const int16_t bits = BitsFlux(stream);
  if (n <= 0 || bits == 32) return n;
  const int32_t bps = bits / 8;
  const uint8_t* octets = reinterpret_cast<const uint8_t*>(buffer);
  // Goes from the last sample to the first because the values widen. At 16 bits sample i is read
  // from byte 2i and written at byte 4i; in rising order the write of sample 0 would destroy
  // sample 1 before it was read.
  for (int32_t i = n - 1; i >= 0; --i) buffer[i] = LitEchantillon32(octets + static_cast<int64_t>(i) * bps, bits, -1);
  return n;
}

int32_t ReadFluxPos(int16_t stream, int32_t position, void* buffer, int32_t count) {
  SetPosFlux(stream, position);
  return ReadFlux(buffer, count, stream);
}

int32_t ReadFlux32Pos(int16_t stream, int32_t position, int32_t* buffer, int32_t count) {
  SetPosFlux(stream, position);
  return ReadFlux32(buffer, count, stream);
}

int32_t WriteFluxNatif(const void* buffer, int32_t count, int16_t stream) {
  return EcritBrut(stream, buffer, count, "WriteFluxNatif:write error");
}

int32_t WriteFluxNatifPos(int16_t stream, int32_t position, const void* buffer, int32_t count) {
  // Stops here if the seek is refused, since writing would otherwise land at the old position.
  if (SetPosFlux(stream, position) != 0) return 0;
  return WriteFluxNatif(buffer, count, stream);
}

// Converts 32-bit values to the stream's width in pieces of at most one copy block, so the
// temporary buffer stays small; a 65536-byte block takes 21845 samples at 24 bits. The result is
// the number of samples written, which is below count if a piece falls short.
int32_t WriteFlux32b(const int32_t* buffer, int32_t count, int16_t stream) {
  EntreeFlux* e = E(stream);
  if (e == nullptr || OctetsDe(e) == 0 || buffer == nullptr || count <= 0) return 0;
  if (e->bits == 32) return EcritBrut(stream, buffer, count, "WriteFlux32b:write error");
  const int16_t bits = e->bits;
  const int32_t bps = OctetsDe(e);
  const int32_t morceau = std::max<int32_t>(1, GetTailleBlocCopie() / bps);
  std::vector<uint8_t> tampon(static_cast<size_t>(std::min(count, morceau)) * static_cast<size_t>(bps));
  int32_t fait = 0;
  while (fait < count) {
    const int32_t k = std::min(count - fait, morceau);
    for (int32_t i = 0; i < k; ++i) EcritEchantillon32(buffer[fait + i], bits, tampon.data() + static_cast<size_t>(i) * static_cast<size_t>(bps), -1);
    const int32_t w = EcritBrut(stream, tampon.data(), k, "WriteFlux32b:write error");
    fait += w;
    if (w != k) break;
  }
  return fait;
}

int32_t WriteFlux32bPos(int16_t stream, int32_t position, const int32_t* buffer, int32_t count) {
  if (SetPosFlux(stream, position) != 0) return 0;
  return WriteFlux32b(buffer, count, stream);
}

// Writes silence at the current position, replacing samples already there; the stream grows only
// by the part that goes past its end. With length 1000, position 900 and count 300, samples 900 to
// 999 are overwritten and the length becomes 1200.
int16_t AjouteSilenceFlux(int16_t stream, int32_t count) {
  EntreeFlux* e = E(stream);
  if (e == nullptr || OctetsDe(e) == 0) return 0;
  if (count <= 0) return 1;
  const int64_t fin = static_cast<int64_t>(e->position) + count;
  if (!OffsetValide(fin, OctetsDe(e))) return 0;
  if (fin > e->longueur && !Redimensionne(stream, static_cast<int32_t>(fin))) return 0;
  if (!PrepareEcriture(stream)) return 0;
  e = E(stream);
  const int32_t bps = OctetsDe(e);
  if (e->memoire) {
    std::memset(*e->bloc + static_cast<int64_t>(e->position) * bps, OctetSilence(e), static_cast<size_t>(count) * static_cast<size_t>(bps));
  } else {
    // The byte count fits in 32 bits because OffsetValide has already checked the end offset,
    // which is at least as large.
    if (!CherchePosition(e, e->position) || !RemplitFichierTemporaire(e->fichier, OctetSilence(e), count * bps)) return 0;
    e = E(stream);
  }
  Avance(e, count);
  return 1;
}

int16_t EcritSilenceFluxPos(int16_t stream, int32_t position, int32_t count) {
  if (SetPosFlux(stream, position) != 0) return 0;
  return AjouteSilenceFlux(stream, count);
}

// Copies a range onto another place in the same stream, overlap allowed; whatever the destination
// does not cover of the source stays as it was. count is cut to what exists after from, and
// nothing left to move counts as success.
int16_t DeplaceBlocFlux(int16_t stream, int32_t from, int32_t to, int32_t count) {
  EntreeFlux* e = E(stream);
  if (e == nullptr || OctetsDe(e) == 0 || from < 0 || to < 0) return 0;
  count = static_cast<int32_t>(std::min<int64_t>(count, static_cast<int64_t>(e->longueur) - from));
  if (count <= 0 || from == to) return 1;
  const int64_t fin = static_cast<int64_t>(to) + count;
  if (!OffsetValide(fin, OctetsDe(e))) return 0;
  if (fin > e->longueur && !Redimensionne(stream, static_cast<int32_t>(fin))) return 0;
  e = E(stream);
  const int32_t bps = OctetsDe(e);
  if (e->memoire) {
    std::memmove(*e->bloc + static_cast<int64_t>(to) * bps, *e->bloc + static_cast<int64_t>(from) * bps,
                 static_cast<size_t>(count) * static_cast<size_t>(bps));
    // Leaves the position after the block for a move toward the start and at its beginning
    // otherwise; the file path ends with the same rule.
    e->position = to < from ? to + count : to;
    return 1;
  }
  const int32_t morceau = std::max<int32_t>(1, GetTailleBlocCopie() / bps);
  std::vector<uint8_t> tampon(static_cast<size_t>(std::min(count, morceau)) * static_cast<size_t>(bps));
  // The lock covers the whole loop because every piece moves the stream's shared position; the
  // failure return comes only after it is released.
  VerrouilleSon2();
  bool ok = true;
  for (int32_t fait = 0; ok && fait < count;) {
    const int32_t k = std::min(count - fait, morceau);
    // Forward moves copy from the start, backward ones from the end.
    const int32_t decalage = to < from ? fait : count - fait - k;
    ok = ReadFluxPos(stream, from + decalage, tampon.data(), k) == k &&
         WriteFluxNatifPos(stream, to + decalage, tampon.data(), k) == k;
    fait += k;
  }
  DeverrouilleSon2();
  if (!ok) return 0;
  SetPosFlux(stream, to < from ? to + count : to);
  return 1;
}

// Grows the stream, moves the tail up, then silences the gap. With length 1000, position 400 and
// count 100, samples 400 to 999 go to 500 to 1099 and 400 to 499 become silent. A position past
// the end is brought back to the end.
int16_t InsereSilenceFlux(int16_t stream, int32_t position, int32_t count) {
  EntreeFlux* e = E(stream);
  if (e == nullptr || position < 0 || count < 0) return 0;
  if (count == 0) return 1;
  if (position > e->longueur) position = e->longueur;
  const int32_t avant = e->longueur;
  // The growth comes first so that the tail has somewhere to go; DeplaceBlocFlux then works inside
  // the new length.
  if (static_cast<int64_t>(avant) + count > INT32_MAX || !Redimensionne(stream, avant + count)) return 0;
  if (position < avant && !DeplaceBlocFlux(stream, position, position + count, avant - position)) return 0;
  return EcritSilenceFluxPos(stream, position, count);
}

// Moves the tail down over the deleted range, then shortens the stream. With length 1000, position
// 400 and count 100, samples 500 to 999 go to 400 and the length becomes 900. A range that reaches
// the end needs no move, only a cut at position.
int16_t SupprimeBlocFlux(int16_t stream, int32_t position, int32_t count) {
  EntreeFlux* e = E(stream);
  if (e == nullptr || position < 0 || count < 0) return 0;
  if (count == 0 || position >= e->longueur) return 1;
  int32_t nouvelle = position;
  int16_t r = 1;
  if (static_cast<int64_t>(position) + count < e->longueur) {
    nouvelle = e->longueur - count;
    r = DeplaceBlocFlux(stream, position + count, position, e->longueur - position - count);
  }
  SetPosFlux(stream, position);
  e = E(stream);
  if (e->position > nouvelle) e->position = nouvelle;
  return Redimensionne(stream, nouvelle) ? r : 0;
}

// Returns a new stream in the source's format, positioned at 0 and owned by the caller, or 0. The
// source's position is not restored afterwards.
int16_t CopieExtraitFlux(int16_t stream, int32_t start, int32_t count) {
  EntreeFlux* s = E(stream);
  if (s == nullptr || OctetsDe(s) == 0 || start < 0 || count < 0) return 0;
  const int16_t n = CreeFlux("DuppFlx", count, 1, s->frequence, s->bits);
  if (n == 0) return 0;
  VerrouilleSon2();
  s = E(stream);
  bool ok = true;
  // When the source is too short, the copy is first filled with silence at full length and then
  // partly overwritten. With 1000 source samples, start 900 and count 300, the last 100 samples
  // land at 0 to 99 and 100 to 299 stay silent.
  if (static_cast<int64_t>(s->longueur) < static_cast<int64_t>(start) + count) {
    ok = AjouteSilenceFlux(n, count) != 0 && SetPosFlux(n, 0) == 0;
    count = std::max(0, E(stream)->longueur - start);
  }
  const int32_t bps = OctetsDe(E(stream));
  const int32_t morceau = std::max<int32_t>(1, GetTailleBlocCopie() / bps);
  Ptr tampon = ok && count > 0 ? IxelNewPtr(std::min(count, morceau) * bps, FourCC("dpfl")) : nullptr;
  if (ok && count > 0 && tampon == nullptr) {
    Rappels().alerte(405, nullptr);
    ok = false;
  }
  for (int32_t fait = 0; ok && fait < count;) {
    const int32_t k = std::min(count - fait, morceau);
    ok = ReadFluxPos(stream, start + fait, tampon, k) == k && WriteFluxNatif(tampon, k, n) == k;
    fait += k;
  }
  if (tampon != nullptr) IxelDisposePtr(tampon);
  DeverrouilleSon2();
  if (!ok) {
    // A copy without its samples is not handed out.
    LibereFlux(n);
    return 0;
  }
  SetPosFlux(n, 0);
  return n;
}

// Adds data to what the stream holds from position on, after resampling it to the stream's rate
// and to 32 bits, so the number of samples mixed is n, not count. A mix that runs past the end
// grows the stream when it is written back.
bool MelangeDansFlux(int16_t stream, int32_t position, const void* data, int32_t rate, int16_t bits, int32_t count) {
  EntreeFlux* s = E(stream);
  if (s == nullptr || OctetsDe(s) == 0 || position < 0 || count < 0 || (count > 0 && data == nullptr) || rate <= 0)
    return false;
  if (count == 0) return true;
  int32_t n = 0;
  // Signed 32-bit values out (8-bit samples in are unsigned, as in the streams).
  Ptr ajout = ReechantillonneSon(data, count, rate, bits, true, s->frequence > 0 ? s->frequence : rate, 32, &n);
  Ptr present = ajout != nullptr && n > 0 ? IxelNewPtr(n * 4, FourCC("mlfx")) : nullptr;
  if (ajout == nullptr || (n > 0 && present == nullptr)) {
    // The resampled block belongs to this function and is released on each way out after it was
    // obtained.
    if (ajout != nullptr) IxelDisposePtr(ajout);
    Rappels().alerte(405, nullptr);
    return false;
  }
  bool ok = true;
  if (n > 0) {
    auto* a = reinterpret_cast<const int32_t*>(ajout);
    auto* p = reinterpret_cast<int32_t*>(present);
    VerrouilleSon2();
    ReadFlux32Pos(stream, position, p, n);
    for (int32_t i = 0; i < n; ++i)
      p[i] = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(p[i]) + a[i], INT32_MIN, 2147418112));
    ok = WriteFlux32bPos(stream, position, p, n) == n;
    DeverrouilleSon2();
  }
  IxelDisposePtr(ajout);
  if (present != nullptr) IxelDisposePtr(present);
  return ok;
}

// Tries a memory copy first, whatever the source's storage. Failing that, a file stream is
// duplicated through PartageFichierTemporaire and a memory stream is written to a new file; share
// matters only in the former case. The copy gets the source's format, length and position.
int16_t DupliqueFlux(int16_t stream, int16_t share, int16_t close) {
  EntreeFlux* s = E(stream);
  if (s == nullptr || OctetsDe(s) == 0) return 0;
  // Taken before the second lock and released after it; other code that needs both must keep this
  // order.
  AcquireLock(kLockSoundOutput);
  VerrouilleSon2();
  const int16_t n = PrendSlot();
  bool ok = n != 0;
  if (ok) {
    s = E(stream);
    EntreeFlux* c = E(n);
    c->bits = s->bits;
    c->frequence = s->frequence;
    const int32_t longueur = s->longueur;
    const int64_t octets = static_cast<int64_t>(longueur) * OctetsDe(s);
    if (MemoirePossible(octets) && (c->bloc = BlocMemoire(octets)) != nullptr) {
      c->memoire = 1;
      c->longueur = longueur;
      s = E(stream);
      if (s->memoire) {
        if (octets > 0) std::memcpy(*E(n)->bloc, *s->bloc, static_cast<size_t>(octets));
      } else {
        // Reading the samples moves the source's position, so it is saved and put back; a
        // duplication leaves the source where it was.
        const int32_t garde = s->position;
        ok = ReadFluxPos(stream, 0, *E(n)->bloc, longueur) == longueur;
        SetPosFlux(stream, garde);
      }
    } else if (!s->memoire) {
      const int16_t f = PartageFichierTemporaire(s->fichier, share != 0, close != 0);
      c = E(n);
      c->fichier = f;
      c->longueur = longueur;
      ok = f != 0;
    } else {
      const int16_t f = CreeFichierTemporaire("FlxDpl", static_cast<int32_t>(std::min<int64_t>(octets, INT32_MAX)));
      E(n)->fichier = f;
      ok = f != 0 && (longueur == 0 || WriteFluxNatif(*E(stream)->bloc, longueur, n) == longueur);
      if (ok && close) FermeFichierTemporaire(f);
    }
    if (ok) {
      const int32_t p = E(stream)->position;
      // An impossible position defeats SetPosFlux's shortcut for an unchanged value. Without it, a
      // source at position 0 would leave the new file unsought.
      E(n)->position = -1;
      ok = SetPosFlux(n, p) == 0;
    }
    if (!ok) {
      LibereFlux(n);
    }
  }
  DeverrouilleSon2();
  ReleaseLock(kLockSoundOutput);
  return ok ? n : 0;
}

// Least form: no progress display and no cancel; the stream is converted in one piece.
namespace {

constexpr int16_t kProgressionConversion = 9;
constexpr int32_t kTailleTamponConversion = 4096;

// The defaults do nothing and never ask to stop, so the conversion can call the three functions
// without testing for null.
const RappelsProgressionFlux kDefautsProgression{
    .debut = [](int16_t, int32_t) {}, .avance = [](int32_t) { return false; }, .fin = [] {}};
// Stays across resets: installed once by the shell.
RappelsProgressionFlux gProgression = kDefautsProgression;

}  // namespace

void InstalleRappelsProgressionFlux(const RappelsProgressionFlux& r) {
  InstalleTableHooks(gProgression, r, kDefautsProgression);
}
TableHooks TableRappelsProgressionFlux() {
  return {"RappelsProgressionFlux", &gProgression, &kDefautsProgression, sizeof(RappelsProgressionFlux)};
}

void DebutProgressionFlux(int16_t message, int32_t maximum) { gProgression.debut(message, maximum); }
bool AvanceProgressionFlux(int32_t value) { return gProgression.avance(value); }
void FinProgressionFlux() { gProgression.fin(); }

// Returns a converted copy and leaves the source's samples and position unchanged. When rate and
// width already match it is a plain duplicate. A cancelled conversion returns 0 just like a failed
// one, and the partial copy is released.
int16_t CvtFluxSR(int16_t stream, int32_t rate, int16_t bits) {
  EntreeFlux* s = E(stream);
  if (s == nullptr || OctetsDe(s) == 0 || rate <= 0 || (bits != 8 && bits != 16 && bits != 24 && bits != 32)) return 0;
  if (rate == s->frequence && bits == s->bits) return DupliqueFlux(stream, 0, 1);
  const int32_t ancienne = s->frequence > 0 ? s->frequence : rate;
  const int32_t longueur = s->longueur;
  const int32_t nouvelle = MulDivRound(longueur, rate, ancienne);
  // The piece is counted in samples of the source's width: 4096 bytes make 2048 samples at 16 bits
  // and 1365 at 24.
  const int32_t morceau = std::max<int32_t>(1, kTailleTamponConversion / OctetsDe(s));
  const int16_t n = CreeFlux("CvtFluxSR", nouvelle, 1, rate, bits);
  if (n == 0) return 0;
  VerrouilleSon2();
  gProgression.debut(kProgressionConversion, longueur);
  bool ok = true, arret = false;
  const int32_t garde = E(stream)->position;
  std::vector<int32_t> valeurs(static_cast<size_t>(morceau));
  // Chunk by chunk: each is resampled on its own and lands where the samples before it end.
  int64_t ecrits = 0;
  for (int32_t lus = 0; ok && !arret && lus < longueur;) {
    const int32_t k = std::min(morceau, longueur - lus);
    ok = ReadFlux32Pos(stream, lus, valeurs.data(), k) == k;
    // The target is computed from the start of the stream, not from this piece alone, so rounding
    // does not add up. From 48000 to 44100, 2048 samples give 1882 and 4096 give 3763, so the
    // second piece may write 1881. If a piece yields fewer samples than its target, the next
    // target makes up the difference.
    const int64_t cible = static_cast<int64_t>(MulDivRound(lus + k, rate, ancienne)) - ecrits;
    if (ok && rate != ancienne) {
      int32_t sortis = 0;
      Ptr p = ReechantillonneSon(valeurs.data(), k, ancienne, 32, true, rate, 32, &sortis);
      ok = p != nullptr;
      if (ok) {
        // Limited by what the resampler gave, by the target and by the room left in the final
        // length, so the copy cannot outgrow nouvelle.
        const int32_t w = static_cast<int32_t>(std::clamp<int64_t>(std::min<int64_t>(sortis, cible), 0, nouvelle - ecrits));
        ok = WriteFlux32bPos(n, static_cast<int32_t>(ecrits), reinterpret_cast<const int32_t*>(p), w) == w;
        ecrits += w;
        IxelDisposePtr(p);
      }
    } else if (ok) {
      ok = WriteFlux32bPos(n, static_cast<int32_t>(ecrits), valeurs.data(), k) == k;
      ecrits += k;
    }
    lus += k;
    arret = gProgression.avance(lus);
  }
  SetPosFlux(stream, garde);
  // Fixes the exact final length whatever the pieces added up to, and rewinds the copy for the
  // caller.
  if (ok && !arret) ok = Redimensionne(n, nouvelle) && SetPosFlux(n, 0) == 0;
  gProgression.fin();
  DeverrouilleSon2();
  if (!ok || arret) {
    LibereFlux(n);
    return 0;
  }
  return n;
}

// Converts a stream in place: its number stays valid, so holders of the number need no update.
// Stream 0 counts as success because there is nothing to convert.
int16_t ChangeFormatFlux(int16_t stream, int32_t rate, int16_t bits) {
  if (stream == 0) return 1;
  EntreeFlux* e = E(stream);
  if (e == nullptr) return 0;
  if (rate == e->frequence && bits == e->bits) return 1;
  // An empty stream has no samples to convert, so changing the format fields is enough.
  if (e->longueur == 0) {
    if (rate <= 0 || (bits != 8 && bits != 16 && bits != 24 && bits != 32)) return 0;
    e->frequence = rate;
    e->bits = bits;
    return 1;
  }
  const int16_t c = CvtFluxSR(stream, rate, bits);
  // The old storage is still untouched at this point, so a failed or cancelled conversion leaves
  // the stream as it was.
  if (c == 0) return 0;
  e = E(stream);
  const int32_t ancienne = e->frequence > 0 ? e->frequence : rate;
  // Keeps the same moment in the sound: position 1000 at 44100 becomes 500 at 22050.
  const int64_t p = static_cast<int64_t>(rate) * e->position / ancienne;
  LibereStockage(e);
  EntreeFlux copie = *E(c);
  // The converted storage changes owner. The temporary slot is erased without LibereFlux, which
  // would dispose the block or file that the stream is about to take over.
  std::memset(E(c), 0, sizeof(EntreeFlux));
  e = E(stream);
  e->memoire = copie.memoire;
  e->bloc = copie.bloc;
  e->fichier = copie.fichier;
  e->longueur = copie.longueur;
  e->frequence = rate;
  e->bits = bits;
  e->position = 0;
  CherchePosition(e, 0);
  if (SetPosFlux(stream, static_cast<int32_t>(std::min<int64_t>(p, INT32_MAX))) != 0) E(stream)->position = 0;
  return 1;
}

// Looks through the score's staves for streams kept in a file slot that is an alias of another,
// and makes those files independent. Memory streams are passed over, since they share nothing.
void DetacheFluxPartition(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    // A sung staff's stream is the singing engine's while it runs.
    if (staff == nullptr || ((*staff)->sung && ChantActif)) continue;
    EntreeFlux* e = E((*staff)->streamNumber);
    if (e == nullptr || e->memoire || e->fichier == 0) continue;
    const FichierTemporaire* t = GetSlotTemporaire(e->fichier);
    if (t != nullptr && t->aliasDe != 0) RendIndependantFichierTemporaire(e->fichier);
  }
}

// Times writing, duplicating and reading back 10485760 samples of 16 bits, and returns the elapsed
// ticks, -1 on failure or -2 when avance asks to stop. The callback receives samples written and
// is not consulted during the reading.
int32_t MesureDebitFlux(bool (*avance)(int32_t done)) {
  constexpr int32_t kEchantillons = 10485760;
  const int32_t B = GetTailleBlocCopie();
  Ptr tampon = IxelNewPtr(B, FourCC("dupf"));
  if (tampon == nullptr) return -1;
  for (int32_t i = 0; i < B; ++i) tampon[i] = static_cast<char>(i * 37);
  const uint32_t debut = TickCount();
  // The 20971520 bytes exceed the 16000000 that MemoireLibre can report, so this stream goes to a
  // file even though mode 1 asks for memory; the disk is therefore part of what is timed.
  const int16_t f = CreeFlux("FlxChk", kEchantillons, 1, 44100, 16);
  bool ok = f != 0, arret = false;
  int64_t ecrits = 0;
  while (ok && !arret && ecrits < 2LL * kEchantillons) {
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(B, 2LL * kEchantillons - ecrits)) / 2;
    ok = WriteFluxNatif(tampon, n, f) == n;
    ecrits += 2LL * n;
    arret = avance != nullptr && avance(static_cast<int32_t>(ecrits / 2));
  }
  const int16_t d = ok && !arret ? DupliqueFlux(f, 0, 0) : 0;
  if (ok && !arret) ok = d != 0 && SetPosFlux(f, 0) == 0;
  for (int64_t lus = 0; ok && !arret && lus < 2LL * kEchantillons;) {
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(B, 2LL * kEchantillons - lus)) / 2;
    ReadFlux(tampon, n, f);
    lus += 2LL * n;
  }
  const uint32_t fin = TickCount();
  // d is 0 when the duplication was not reached or failed, which LibereFlux accepts.
  LibereFlux(d);
  LibereFlux(f);
  IxelDisposePtr(tampon);
  if (arret) return -2;
  if (!ok) return -1;
  return static_cast<int32_t>(fin - debut);
}

// Reads a window that may begin before the stream. With first -100 and count 250, 100 zeros come
// first, then samples 0 to 149; a window wholly before the start is all zeros and reads nothing.
int32_t LitEchantillons32Flux(int16_t stream, int32_t first, int32_t* buffer, int32_t count) {
  if (E(stream) == nullptr || buffer == nullptr || count <= 0) return 0;
  int32_t avant = 0;
  if (first < 0) {
    // Negated in 64 bits because INT32_MIN has no positive counterpart in 32 bits.
    avant = static_cast<int32_t>(std::min<int64_t>(count, -static_cast<int64_t>(first)));
    std::fill(buffer, buffer + avant, 0);
  }
  if (count > avant) ReadFlux32Pos(stream, first + avant, buffer + avant, count - avant);
  return count;
}

int32_t LitEchantillonsFlux(int16_t stream, int32_t first, void* buffer, int32_t count) {
  EntreeFlux* e = E(stream);
  if (e == nullptr || buffer == nullptr || count <= 0 || OctetsDe(e) == 0) return 0;
  const int32_t bps = OctetsDe(e);
  uint8_t* p = static_cast<uint8_t*>(buffer);
  int32_t avant = 0;
  if (first < 0) {
    avant = static_cast<int32_t>(std::min<int64_t>(count, -static_cast<int64_t>(first)));
    // The zero is written through the sample converter instead of clearing bytes, since the byte
    // for silence depends on the width.
    for (int32_t i = 0; i < avant; ++i) EcritEchantillon32(0, e->bits, p + static_cast<int64_t>(i) * bps, -1);
  }
  if (count > avant) ReadFluxPos(stream, first + avant, p + static_cast<int64_t>(avant) * bps, count - avant);
  return count;
}

bool InsereEchantillonsFlux(int16_t stream, int32_t position, int32_t count) {
  return InsereSilenceFlux(stream, position, count) != 0;
}

int32_t LongueurFluxPiste(PorteeHandle staff) { return staff ? LongueurFlux((*staff)->streamNumber) : 0; }

// Stricter than the stream reads: a range that is not wholly inside the staff's stream is refused
// instead of being padded with zeros. An empty range inside it succeeds without touching buffer.
bool LitEchantillonsPiste(PorteeHandle staff, int32_t first, int32_t* buffer, int32_t count) {
  const int16_t flux = staff ? (*staff)->streamNumber : 0;
  if (E(flux) == nullptr || buffer == nullptr || first < 0 || count < 0) return false;
  if (static_cast<int64_t>(first) + count > LongueurFlux(flux)) return false;
  return count == 0 || ReadFlux32Pos(flux, first, buffer, count) == count;
}

// A rate or width of 0 or less means keep the present one, so a caller can change just one of
// them.
bool ConvertitFormatFlux(int16_t stream, int32_t rate, int16_t bits) {
  if (E(stream) == nullptr) return false;
  if (rate <= 0) rate = FrequenceFlux(stream);
  if (bits <= 0) bits = BitsFlux(stream);
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  return ChangeFormatFlux(stream, rate, bits) != 0;
}

namespace {
int16_t FluxPiste(PorteeHandle staff) { return staff != nullptr ? (*staff)->streamNumber : 0; }
// Marks the staff as modified only when the edit succeeded, and passes the result on so that it
// can sit inside a condition.
bool Modifiee(PorteeHandle staff, bool ok) {
  if (ok) (*staff)->modified = 1;
  return ok;
}
}  // namespace

// Markers stay where they are on an insertion; a deletion removes the ones inside it.
bool InsereEspacePisteNumerique(PorteeHandle staff, int32_t position, int32_t count, int16_t) {
  const int16_t flux = FluxPiste(staff);
  if (flux == 0 || !Modifiee(staff, InsereEchantillonsFlux(flux, position, count))) return false;
  DecaleMarqueurs(staff, position, count);
  return true;
}

// Follows the same order as the insertion: the samples go first, and the markers of the range are
// removed only if that succeeded.
bool SupprimeDataPisteNumerique(PorteeHandle staff, int32_t position, int32_t count) {
  const int16_t flux = FluxPiste(staff);
  if (flux == 0 || !Modifiee(staff, SupprimeEchantillonsFlux(flux, position, count))) return false;
  SupprimeMarqueursZone(staff, position, count);
  return true;
}

// Least form: plain insertion and deletion; the marker-bounded mode (only the samples up to
//   the next marker move) is missing.
bool InsereSilencePisteNumerique(PorteeHandle staff, int32_t position, int32_t count) {
  return InsereEspacePisteNumerique(staff, position, count, 1);
}

// Least form: plain insertion and deletion; the marker-bounded mode (only the samples up to
//   the next marker move) is missing.
bool SupprimeSamplesPisteNumerique(PorteeHandle staff, int32_t position, int32_t count) {
  return SupprimeDataPisteNumerique(staff, position, count);
}
