/*
 * Offers one byte stream over a C file, optionally LZW coded, a fixed memory buffer or a growing
 * handle. The calls act on a single global state whose mode picks the branch. Opening a memory
 * stream pushes a heap copy of that state and closing it pops the copy, so opens and closes must
 * pair and nest. Failed writes and short reads leave flags on the state, which a caller can test
 * after a run of calls. The state has no lock and belongs to the main thread.
 */
#include "engine/stream/FluxMemoire.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/codecs/LZW.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/hooks/EngineHooks.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kPasHandle = 32768;

EtatFlux gFlux{};

// A file stream reads and writes through a buffer of 256 KB (the C library's own is a few KB, a
// system call every few events of a score); one file owns it at a time, the others keep theirs.
constexpr size_t kTamponFichier = 256 * 1024;
// Stays across resets: the buffer is the open file's until that file closes.
char gTamponFichier[kTamponFichier];
FILE* gProprietaireTampon = nullptr;

void DonneTampon(FILE* file) {
  if (file == nullptr || gProprietaireTampon != nullptr) return;
  // setvbuf has to come before any other operation on the file, so this runs right after opening.
  // Ownership is taken only when the call succeeds.
  if (std::setvbuf(file, gTamponFichier, _IOFBF, kTamponFichier) == 0) gProprietaireTampon = file;
}

int FermeFichierFlux(FILE* file) {
  // fclose may still flush bytes held in the shared buffer, so the buffer is given up only
  // afterwards.
  const int r = std::fclose(file);
  if (file == gProprietaireTampon) gProprietaireTampon = nullptr;
  return r;
}

void Signale(const char* text) { IxelCollapse("%s", text); }

Handle HandleFlux() { return static_cast<Handle>(gFlux.data); }

// Bytes that may be read in a memory mode: the limit, never past the block itself.
int32_t BorneLecture() {
  EtatFlux& f = gFlux;
  if (f.mode == kFluxHandle) {
    int32_t taille = IxelGetHandleSize(HandleFlux());
    return f.limit < taille ? f.limit : taille;
  }
  return f.limit;
}

// The first byte of a memory mode's block (a handle moves: taken anew at each read).
const uint8_t* OctetsLecture() {
  return gFlux.mode == kFluxHandle ? reinterpret_cast<const uint8_t*>(*HandleFlux())
                                   : static_cast<const uint8_t*>(gFlux.data);
}

// Gives the handle room for byte index position; false when it cannot grow.
bool GranditHandle(int64_t position) {
  EtatFlux& f = gFlux;
  int64_t limite = f.limit > 0 ? f.limit : 0;
  limite += kPasHandle;
  // One step may not reach a distant position: from limit 0 and position 40000, 32768 is too small
  // and the limit becomes 72768. The state's limit changes only once the handle has really grown.
  if (limite <= position) limite = position + kPasHandle;
  if (limite > INT32_MAX) return false;
  Handle h = HandleFlux();
  IxelSetHandleSize(h, static_cast<int32_t>(limite));
  if (MemError() != noErr || IxelGetHandleSize(h) < limite) return false;
  f.limit = static_cast<int32_t>(limite);
  return true;
}

void Empile(int32_t mode, bool ecriture, void* data, int32_t limite) {
  auto* copie = reinterpret_cast<EtatFlux*>(IxelNewPtr(sizeof(EtatFlux), FourCC("iocu")));
  if (copie == nullptr) {
    // Not opened: the current stream stays, its matching pop is absorbed.
    gFlux.error = 1;
    ++gFlux.missedOpenings;
    return;
  }
  *copie = gFlux;
  // Only the fields set here change. The file, the lzw flag and the error flags carry over from
  // the enclosing stream, so code in a memory mode must test the mode before trusting lzw.
  gFlux.saved = copie;
  gFlux.mode = mode;
  gFlux.write = ecriture ? 1 : 0;
  gFlux.data = data;
  gFlux.limit = limite;
  gFlux.position = 0;
  gFlux.missedOpenings = 0;
}

void Depile() {
  // A push that failed left the enclosing stream current, so its pop only lowers the counter;
  // restoring here would close one level too many.
  if (gFlux.missedOpenings > 0) {
    --gFlux.missedOpenings;
    return;
  }
  EtatFlux* copie = gFlux.saved;
  if (copie == nullptr) return;
  // The copy brings back the enclosing stream's flags as well, so an error raised inside a memory
  // stream must be read before its pop.
  gFlux = *copie;
  IxelDisposePtr(reinterpret_cast<Ptr>(copie));
}

void FinCodage() {
  // Needs the file still open. The lzw flag is left as it is: SetLZW sets it afterwards, and after
  // CloseFile the next OuvreFichier clears it.
  if (!gFlux.lzw) return;
  if (gFlux.write) {
    if (TermineCodageLZW(gFlux.file)) gFlux.error = 1;
  } else {
    TermineDecodageLZW(gFlux.file);
  }
}

}  // namespace

// Frees the saved copies without restoring them. The current file is not closed and the current
// block is not freed; they remain the caller's business.
void ResetFlux() {
  for (EtatFlux* s = gFlux.saved; s != nullptr;) {
    EtatFlux* enclosing = s->saved;
    IxelDisposePtr(reinterpret_cast<Ptr>(s));
    s = enclosing;
  }
  gFlux = EtatFlux{};
}

bool OuvreFichier(const char* path, const char* openMode) {
  EtatFlux& f = gFlux;
  f.error = 0;
  f.mode = kFluxFichier;
  const char* m = openMode ? openMode : "";
  f.write = (m[0] == 'w' || std::strncmp(m, "r+", 2) == 0) ? 1 : 0;
  // A file still open at this point is closed first, which also frees the shared buffer for the
  // new one.
  if (f.file != nullptr) {
    FermeFichierFlux(f.file);
    f.file = nullptr;
    EngineBigBadError("OstFiles", 4);
    if (f.lzw) {
      if (f.write) AbandonneCodageLZW();
      TermineDecodageLZW(nullptr);
    }
  }
  f.file = path ? OpenFileByPathAlt(path, m) : nullptr;
  // Only a failed open for writing warns the user; for reading, the false result is the sole sign.
  if (f.file == nullptr && m[0] == 'w' && !Rappels().modeKiosque()) {
    char text[1100];
    std::snprintf(text, sizeof text, "Can't open the file '%s' for writing.", path ? path : "");
    Rappels().avertissement(text);
  }
  f.lzw = 0;
  DonneTampon(f.file);
  // A file opened only for reading keeps its size: a seek to learn it again drops the buffer.
  f.sizedFile = nullptr;
  if (f.file != nullptr && m[0] == 'r' && std::strchr(m, '+') == nullptr) {
    // sizedFile must still be null during this call, or TessaroFileSize would answer with the old
    // fileSize instead of measuring.
    f.fileSize = TessaroFileSize();
    f.sizedFile = f.file;
  }
  return f.file != nullptr;
}

int32_t CloseFile() {
  EtatFlux& f = gFlux;
  switch (f.mode) {
    case kFluxFichier: {
      if (f.file == nullptr) return 0;
      // The coding ends before fclose because its last output goes to this file. A failure there
      // shows in GetErreurFlux, while the result tells of fclose.
      FinCodage();
      int r = FermeFichierFlux(f.file);
      f.file = nullptr;
      f.sizedFile = nullptr;
      return r == 0 ? 0 : -1;
    }
    case kFluxTampon:
      // In the memory modes the block itself is freed, unlike with FermeFluxMemoire, which leaves
      // the handle to its owner. The state is not popped; that takes a RestaureFlux call.
      IxelDisposePtr(static_cast<Ptr>(f.data));
      f.data = nullptr;
      return 0;
    case kFluxHandle:
      IxelDisposeHandle(HandleFlux());
      f.data = nullptr;
      return 0;
    default:
      Signale("CloseFile : bad  openMode\n");
      return -1;
  }
}

// Gives back the former setting, so a caller can switch coding off for a passage and then pass the
// result back in. In a memory mode nothing changes. If the coder cannot start, the flag is still
// set and the error flag tells of it.
bool SetLZW(bool on) {
  EtatFlux& f = gFlux;
  bool avant = f.lzw != 0;
  if (f.mode != kFluxFichier || on == avant) return avant;
  if (on) {
    bool ok = f.write ? LzwDebut() : DebutDecodageLZW(f.file);
    if (!ok) f.error = 1;
  } else {
    FinCodage();
  }
  f.lzw = on ? 1 : 0;
  return avant;
}

bool GetLZW() { return gFlux.lzw != 0; }

// With coding on, the file offset counts coded bytes, which is why these three calls report it;
// they still carry on.
int32_t GetPosWrite() {
  if (gFlux.lzw) Signale("GetPosWrite : LZW on");
  return gFlux.file ? static_cast<int32_t>(std::ftell(gFlux.file)) : 0;
}

int32_t SetPosWrite(int32_t offset) {
  if (gFlux.lzw) Signale("SetPosWrite : LZW on");
  return gFlux.file ? std::fseek(gFlux.file, offset, SEEK_SET) : -1;
}

int32_t SetPosEnd() {
  if (gFlux.lzw) Signale("SetPosEnd : LZW on");
  return gFlux.file ? std::fseek(gFlux.file, 0, SEEK_END) : -1;
}

// In memory the block is never altered: the position moves back only if the byte matches the one
// before it. The test for byte >= 0 matters because the -1 that ReadCar gives at the end would
// otherwise match a real 0xFF.
void UnGetCar(int byte) {
  if (gFlux.lzw) {
    Signale("UnGetCar");
    return;
  }
  EtatFlux& f = gFlux;
  if (f.mode == kFluxFichier) {
    if (f.file) std::ungetc(byte, f.file);
    return;
  }
  // A memory stream steps back over the byte it just gave.
  if ((f.mode == kFluxTampon || f.mode == kFluxHandle) && !f.write && f.data != nullptr && f.position > 0 && byte >= 0 &&
      OctetsLecture()[f.position - 1] == static_cast<uint8_t>(byte))
    --f.position;
}

FILE* GetFichierCourant() { return gFlux.file; }
void SetFichierCourant(FILE* file) {
  gFlux.file = file;
  // A new FILE can get the address of a closed one, so comparing pointers alone could bring back
  // an outdated size.
  gFlux.sizedFile = nullptr;
}

// The limit starts at 0 whatever the handle's size, so the first byte written goes through
// GranditHandle and makes room for 32768. FermeFluxMemoire later cuts the handle to what was
// written.
void OuvreFluxMemoire(Handle h) { Empile(kFluxHandle, true, h, 0); }

void OuvreFluxHandle(Handle h) { Empile(kFluxHandle, false, h, IxelGetHandleSize(h)); }

// Bounded by the caller's size, where the buffer modes had no limit: a reader of
// outside bytes must not run past them.
void OuvreFluxTampon(const void* data, int32_t size) {
  // A negative limit means unbounded to the functions below, so a null block or a negative size
  // must become 0, which makes the first read end at once.
  Empile(kFluxTampon, false, const_cast<void*>(data), data && size > 0 ? size : 0);
}

void OuvreFluxTamponEcriture(void* data, int32_t size) {
  Empile(kFluxTampon, true, data, data && size > 0 ? size : 0);
}

int32_t FermeFluxMemoire() {
  EtatFlux& f = gFlux;
  int32_t n = f.position;
  if (f.missedOpenings == 0) {
    // Cuts the spare room off at the position, whether the stream was opened for writing or
    // reading. To leave a handle that was read at its full size, pop with RestaureFlux instead.
    if (f.mode == kFluxHandle && f.data != nullptr) IxelSetHandleSize(HandleFlux(), n > 0 ? n : 0);
    f.mode = kFluxAucun;
    f.data = nullptr;
  } else {
    // After a missed opening, the position belongs to the enclosing stream and must not pass for a
    // written size.
    n = 0;
  }
  Depile();
  return n;
}

void RestaureFlux() { Depile(); }
void RestaureFlux2() { Depile(); }
void DepileEtatFlux() { Depile(); }

void ReserveFlux(int32_t n) {
  EtatFlux& f = gFlux;
  if (f.mode != kFluxHandle || f.data == nullptr || !f.write || n < 0) return;
  int64_t fin = static_cast<int64_t>(f.position) + n;
  if (fin < f.limit) return;
  // Leaves a step of spare room past the request: at position 1000 with a limit of 32768,
  // reserving 50000 bytes gives a limit of 83768. On failure the limit stays and the error flag is
  // raised.
  int64_t limite = fin + kPasHandle;
  Handle h = HandleFlux();
  if (limite > INT32_MAX) {
    f.error = 1;
    return;
  }
  IxelSetHandleSize(h, static_cast<int32_t>(limite));
  if (MemError() != noErr || IxelGetHandleSize(h) < limite) {
    f.error = 1;
    return;
  }
  f.limit = static_cast<int32_t>(limite);
}

// Limited to the buffer mode, as a handle's block can move and leave the pointer dangling.
// SetPtrPosFlux expects a pointer into this same block.
const void* GetPtrPosFlux() {
  if (gFlux.mode != kFluxTampon || gFlux.data == nullptr) return nullptr;
  return static_cast<const uint8_t*>(gFlux.data) + gFlux.position;
}

void SetPtrPosFlux(const void* p) {
  if (gFlux.mode != kFluxTampon || gFlux.data == nullptr || p == nullptr) return;
  gFlux.position = static_cast<int32_t>(static_cast<const uint8_t*>(p) - static_cast<const uint8_t*>(gFlux.data));
}

int ReadCar() {
  EtatFlux& f = gFlux;
  switch (f.mode) {
    case kFluxFichier:
      if (f.file == nullptr) return -1;
      {
        int c = f.lzw ? LitCarLZW(f.file) : getc_unlocked(f.file);  // main thread only
        if (c < 0) f.shortRead = 1;
        return c < 0 ? -1 : c;
      }
    case kFluxTampon:
    case kFluxHandle: {
      if (f.data == nullptr || f.position < 0) return -1;
      int32_t borne = BorneLecture();
      if (borne >= 0 && f.position >= borne) {
        // The flag is only ever raised while reading, so a caller clears it with
        // EffaceLectureCourte, reads a run of fields and tests once at the end.
        f.shortRead = 1;
        return -1;
      }
      const uint8_t* octets = OctetsLecture();
      return octets[f.position++];
    }
    default:
      Signale("ReadCar : bad open mode\n");
      return -1;
  }
}

int32_t LitBlocFlux(void* buffer, int32_t n) {
  if (buffer == nullptr || n <= 0) return 0;
  auto* p = static_cast<uint8_t*>(buffer);
  EtatFlux& f = gFlux;
  int32_t lus = 0;
  if (f.mode == kFluxFichier && f.file != nullptr && !f.lzw) {
    lus = static_cast<int32_t>(fread_unlocked(p, 1, static_cast<size_t>(n), f.file));  // main thread only
  } else if (f.mode == kFluxFichier && f.file != nullptr) {
    lus = LitBlocLZW(f.file, p, n);
    if (lus < n) f.shortRead = 1;
    return lus;
  } else if ((f.mode == kFluxTampon || f.mode == kFluxHandle) && f.data != nullptr && f.position >= 0) {
    const int32_t borne = BorneLecture();
    // SetPos stores memory positions unchecked, so a position past the end must give 0 here, not a
    // negative size.
    lus = borne < 0 ? n : (borne > f.position ? std::min(n, borne - f.position) : 0);
    const uint8_t* octets = OctetsLecture();
    if (lus > 0) std::memcpy(p, octets + f.position, static_cast<size_t>(lus));
    f.position += lus;
  } else {
    for (int32_t i = 0; i < n; ++i) {
      const int c = ReadCar();
      p[i] = static_cast<uint8_t>(c);
      if (c >= 0) ++lus;
    }
    return lus;
  }
  if (lus < n) {
    // Missing bytes become 0xFF, just as the -1 of ReadCar does once cut to a byte. Asking for 4
    // with 2 left gives two real bytes, two 0xFF and a result of 2.
    std::memset(p + lus, 0xFF, static_cast<size_t>(n - lus));
    f.shortRead = 1;
  }
  return lus;
}

void EffaceLectureCourte() { gFlux.shortRead = 0; }
bool EstLectureCourte() { return gFlux.shortRead != 0; }

// Lends the bytes in place instead of copying them. In memory, a null result leaves the position
// and the short-read flag alone, so the caller can fall back on LitBlocFlux. A pointer into a
// handle holds only until that handle moves.
const uint8_t* PrendBlocFlux(int32_t n) {
  EtatFlux& f = gFlux;
  if (n <= 0) return nullptr;
  if (f.mode == kFluxFichier) return f.file != nullptr && !f.lzw ? TakeBufferedBytes(f.file, static_cast<size_t>(n)) : nullptr;
  if ((f.mode != kFluxTampon && f.mode != kFluxHandle) || f.data == nullptr || f.position < 0) return nullptr;
  const int32_t borne = BorneLecture();
  if (borne >= 0 && borne - f.position < n) return nullptr;
  const uint8_t* octets = OctetsLecture();
  const uint8_t* p = octets + f.position;
  f.position += n;
  return p;
}

// The position advances before the bytes exist, so the caller must fill all n of them. Handle
// streams get null and have to go through EcritBlocFlux.
uint8_t* PrendPlaceFlux(int32_t n) {
  EtatFlux& f = gFlux;
  if (n <= 0 || f.error != 0) return nullptr;
  if (f.mode == kFluxFichier) return f.file != nullptr && !f.lzw ? TakeBufferSpace(f.file, static_cast<size_t>(n)) : nullptr;
  if (f.mode != kFluxTampon || f.data == nullptr || f.position < 0 || (f.limit >= 0 && n > f.limit - f.position))
    return nullptr;
  uint8_t* p = static_cast<uint8_t*>(f.data) + f.position;
  f.position += n;
  return p;
}

bool EcritBlocFlux(const void* buffer, int32_t n) {
  if (n <= 0) return gFlux.error == 0;
  const auto* p = static_cast<const uint8_t*>(buffer);
  EtatFlux& f = gFlux;
  if (f.mode == kFluxFichier && f.file != nullptr && !f.lzw) {
    if (fwrite_unlocked(p, 1, static_cast<size_t>(n), f.file) != static_cast<size_t>(n)) f.error = 1;
    return f.error == 0;
  }
  if (f.mode == kFluxTampon && f.data != nullptr && f.position >= 0 &&
      (f.limit < 0 || n <= f.limit - f.position)) {
    std::memcpy(static_cast<uint8_t*>(f.data) + f.position, p, static_cast<size_t>(n));
    f.position += n;
    return f.error == 0;
  }
  if (f.mode == kFluxHandle && f.data != nullptr && f.position >= 0) {
    // As WriteCar byte by byte: the handle grows by its step past the block's end, once.
    const int64_t fin = int64_t{f.position} + n;
    // GranditHandle takes the index of the last byte, hence fin - 1. From position 32760, 20 bytes
    // end at 32780, past a limit of 32768, and the limit becomes 65536. The real size is checked
    // too, since the handle may have been resized elsewhere.
    if ((fin > f.limit && !GranditHandle(fin - 1)) || fin > IxelGetHandleSize(HandleFlux())) {
      f.error = 1;
      return false;
    }
    std::memcpy(*HandleFlux() + f.position, p, static_cast<size_t>(n));
    f.position = static_cast<int32_t>(fin);
    return f.error == 0;
  }
  // Reached by coded files and by buffers that are too small. With 3 bytes of room and 5 to write,
  // three are stored, then the fourth raises the error and stops the loop.
  for (int32_t i = 0; i < n; ++i)
    if (!WriteCar(p[i])) return false;
  return true;
}

bool WriteCar(int16_t byte) {
  EtatFlux& f = gFlux;
  auto b = static_cast<uint8_t>(byte);
  switch (f.mode) {
    case kFluxFichier:
      if (f.file == nullptr)
        f.error = 1;
      else if (f.lzw) {
        if (LzwEcritOctet(b, f.file)) f.error = 1;
      } else if (putc_unlocked(b, f.file) == EOF) {
        f.error = 1;
      }
      break;
    case kFluxTampon:
      if (f.data != nullptr && f.position >= 0 && (f.limit < 0 || f.position < f.limit))
        static_cast<uint8_t*>(f.data)[f.position++] = b;
      else
        f.error = 1;
      break;
    case kFluxHandle:
      // A handle that cannot grow sets the error; the byte is never stored past the block.
      if (f.data == nullptr || f.position < 0 || (f.position >= f.limit && !GranditHandle(f.position)) ||
          f.position >= IxelGetHandleSize(HandleFlux())) {
        f.error = 1;
        break;
      }
      (*HandleFlux())[f.position++] = static_cast<char>(b);
      break;
    default:
      Signale("WriteCar : bad  openMode\n");
      return false;
  }
  // The error flag is sticky, so false can also stem from an earlier write on this stream.
  return f.error == 0;
}

void SkipBlock(int32_t n) {
  EtatFlux& f = gFlux;
  switch (f.mode) {
    case kFluxFichier:
      if (f.file == nullptr) return;
      if (f.lzw) {
        // Coded data cannot be seeked, so the bytes are decoded and dropped; a negative n
        // therefore skips nothing.
        for (int32_t i = 0; i < n; ++i)
          if (LitCarLZW(f.file) < 0 && EstFinLZW()) break;
      } else {
        std::fseek(f.file, n, SEEK_CUR);
      }
      return;
    case kFluxTampon:
    case kFluxHandle: {
      // The sum is taken in 64 bits, then held within the block: from position 10 with limit 100,
      // skipping 500 lands on 100 and skipping -50 on 0.
      int64_t p = static_cast<int64_t>(f.position) + n;
      if (p < 0) p = 0;
      if (f.limit >= 0 && p > f.limit) p = f.limit;
      if (p > INT32_MAX) p = INT32_MAX;
      f.position = static_cast<int32_t>(p);
      return;
    }
    default:
      Signale("SkipBlock : bad open mode\n");
  }
}

int32_t GetPos() {
  EtatFlux& f = gFlux;
  switch (f.mode) {
    case kFluxFichier:
      return f.file ? static_cast<int32_t>(std::ftell(f.file)) : 0;
    case kFluxTampon:
    case kFluxHandle:
      return f.position;
    default:
      Signale("GetPos : bad  openMode\n");
      return 0;
  }
}

void SetPos(int32_t offset) {
  EtatFlux& f = gFlux;
  switch (f.mode) {
    case kFluxFichier:
      if (f.file) std::fseek(f.file, offset, SEEK_SET);
      return;
    case kFluxTampon:
    case kFluxHandle:
      f.position = offset;
      return;
    default:
      Signale("SetPos : bad  openMode\n");
  }
}

bool EstFinFlux() {
  EtatFlux& f = gFlux;
  switch (f.mode) {
    case kFluxTampon:
    case kFluxHandle: {
      int32_t borne = BorneLecture();
      // True as soon as the last byte has been read, whereas feof on a plain file turns true only
      // after a read has failed. A loop that must serve both should also check what ReadCar
      // returns.
      return borne >= 0 && f.position >= borne;
    }
    default:
      if (f.file == nullptr) return true;
      if (f.lzw && !f.write) return EstFinLZW();
      return feof_unlocked(f.file) != 0;  // main thread only
  }
}

std::vector<uint8_t> LitFluxEntier() {
  std::vector<uint8_t> octets;
  SetPos(0);
  const int32_t taille = TessaroFileSize();
  if (taille > 0) {
    octets.resize(static_cast<size_t>(taille));
    // The second resize drops the padding when fewer bytes came than the size announced. The
    // stream is left at its start, not where the caller had it.
    octets.resize(static_cast<size_t>(std::max(0, LitBlocFlux(octets.data(), taille))));
  }
  SetPos(0);
  return octets;
}

int32_t TessaroFileSize() {
  EtatFlux& f = gFlux;
  switch (f.mode) {
    case kFluxFichier: {
      if (f.file == nullptr) return -1;
      if (f.file == f.sizedFile) return f.fileSize;
      long ici = std::ftell(f.file);
      std::fseek(f.file, 0, SEEK_END);
      long taille = std::ftell(f.file);
      std::fseek(f.file, ici, SEEK_SET);
      return static_cast<int32_t>(taille);
    }
    case kFluxTampon:
    case kFluxHandle:
      // For a handle being written this is the room allotted, not the bytes written so far; GetPos
      // gives the latter.
      return f.limit;
    default:
      Signale("TessaroFileSize : bad  openMode\n");
      return -1;
  }
}

int32_t OctetsRestantsFlux() {
  int32_t taille = TessaroFileSize();
  // An unknown size counts as unlimited, so count checks based on it do not refuse valid data.
  if (taille < 0) return INT32_MAX;
  int32_t reste = taille - GetPos();
  if (reste < 0) reste = 0;
  // The memory test is needed because a memory stream inherits the lzw flag of the file beneath
  // it. For a coded file, the coded bytes left are turned into a bound on the decoded ones.
  if (!EstFluxMemoire() && GetLZW()) {
    if (gFlux.write) return INT32_MAX;
    int64_t possibles = OctetsPossiblesLZW(reste);
    return possibles > INT32_MAX ? INT32_MAX : static_cast<int32_t>(possibles);
  }
  return reste;
}

bool EstFluxMemoire() { return gFlux.mode == kFluxTampon || gFlux.mode == kFluxHandle; }
bool GetErreurFlux() { return gFlux.error != 0; }

void CopieEtatFlux(EtatFlux* out) {
  if (out) *out = gFlux;
}

// The copy is shallow and holds the pointer to the pushed states, so pushes and pops made since
// CopieEtatFlux must balance, or that chain would be lost or already freed.
void RetablitEtatFlux(const EtatFlux* record) {
  if (record) gFlux = *record;
}

void FluxSurFichier(FILE* file, bool write, EtatFlux* saved) {
  CopieEtatFlux(saved);
  // Starting from a cleared state keeps pops made on this file from reaching the outer chain. The
  // caller brings the former stream back by passing saved to RetablitEtatFlux.
  gFlux = EtatFlux{};
  gFlux.file = file;
  gFlux.mode = kFluxFichier;
  gFlux.write = write ? 1 : 0;
}
