/*
 * Reads and writes big-endian values through one global current stream, which is a buffer to read,
 * a buffer to fill or a handle that grows. Opening a stream saves the current one on a stack and
 * closing or restoring brings it back, so each opening needs its matching close. The read version
 * is a separate global that the stack does not save.
 */
#include "engine/files/FluxMemoire.h"

#include "toolkit/memory/IxelMemory.h"

namespace {

enum Mode { Aucun, LectureTampon, EcritureTampon, EcritureMemoire };

struct EtatFlux {
  Mode mode;
  Handle handle;
  uint8_t* tampon;
  // Limit for position: reads stop there, and writes either fail there or make the handle grow.
  int32_t taille;    // bytes available (buffer) or allocated (handle)
  int32_t position;
  bool erreur;
};

constexpr int kProfondeur = 32;
EtatFlux gCourant{Aucun, nullptr, nullptr, 0, 0, false};
EtatFlux gPile[kProfondeur];
int gNiveau = 0;
int32_t gVersionLecture = 0x9960;

// Beyond 32 levels the state is not saved but the level still counts, so openings and closings
// stay paired. Coming back to such a level gives a stream with mode Aucun.
void Empile(const EtatFlux& nouveau) {
  if (gNiveau < kProfondeur) gPile[gNiveau] = gCourant;
  ++gNiveau;
  gCourant = nouveau;
}

void Depile() {
  if (gNiveau == 0) {
    gCourant = EtatFlux{Aucun, nullptr, nullptr, 0, 0, false};
    return;
  }
  --gNiveau;
  gCourant = gNiveau < kProfondeur ? gPile[gNiveau] : EtatFlux{Aucun, nullptr, nullptr, 0, 0, false};
}

void EcritOctet(uint8_t b) {
  EtatFlux& f = gCourant;
  switch (f.mode) {
    case EcritureTampon:
      // A byte that does not fit is dropped and the flag stays set for the life of this stream.
      if (f.position >= f.taille) {
        f.erreur = true;
        return;
      }
      f.tampon[f.position++] = b;
      return;
    case EcritureMemoire:
      if (f.position >= f.taille) {
        // Doubling keeps resizes rare: an empty handle goes to 1024, then 2048, 4096 and so on.
        int32_t taille = f.taille < 1024 ? 1024 : f.taille * 2;
        IxelSetHandleSize(f.handle, taille);
        if (MemError() != noErr || IxelGetHandleSize(f.handle) < taille) {
          f.erreur = true;
          return;
        }
        f.taille = taille;
      }
      (*f.handle)[f.position++] = static_cast<char>(b);
      return;
    default:
      f.erreur = true;
      return;
  }
}

}  // namespace

void OuvreFluxMemoire(Handle h) {
  // The handle's present size counts as room, so its old bytes are overwritten before it grows.
  Empile(EtatFlux{h ? EcritureMemoire : Aucun, h, nullptr, IxelGetHandleSize(h), 0, h == nullptr});
}

int32_t FermeFluxMemoire() {
  // The position is taken before the stream is dropped. The handle is cut to it: after 5 bytes
  // written, a 1024-byte handle ends at 5. ErreurFlux must be asked before this call, since the
  // flag goes with the stream.
  int32_t size = gCourant.position;
  if (gCourant.mode == EcritureMemoire && gCourant.handle != nullptr)
    IxelSetHandleSize(gCourant.handle, size);
  Depile();
  return size;
}

void OuvreFluxTampon(const void* data, int32_t size) {
  Empile(EtatFlux{LectureTampon, nullptr,
                  static_cast<uint8_t*>(const_cast<void*>(data)), data ? (size < 0 ? 0 : size) : 0,
                  0, false});
}

void OuvreFluxTamponEcriture(void* data, int32_t size) {
  Empile(EtatFlux{EcritureTampon, nullptr, static_cast<uint8_t*>(data),
                  data ? (size < 0 ? 0 : size) : 0, 0, false});
}

void RestaureFlux() { Depile(); }
void RestaureFlux2() { Depile(); }

int16_t ReadCar() {
  EtatFlux& f = gCourant;
  if (f.mode != LectureTampon || f.position >= f.taille) return -1;
  return f.tampon[f.position++];
}

int16_t ReadShort() {
  uint16_t v = 0;
  for (int i = 0; i < 2; ++i) {
    int16_t c = ReadCar();
    // Missing bytes count as 0 and raise no error: a lone 0x12 at the end reads as 0x1200.
    v = static_cast<uint16_t>((v << 8) | (c < 0 ? 0 : c));
  }
  return static_cast<int16_t>(v);
}

int32_t ReadLong() {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    int16_t c = ReadCar();
    v = (v << 8) | static_cast<uint32_t>(c < 0 ? 0 : c);
  }
  return static_cast<int32_t>(v);
}

void WriteCar(int16_t v) { EcritOctet(static_cast<uint8_t>(v)); }

void WriteShort(int16_t v) {
  auto u = static_cast<uint16_t>(v);
  EcritOctet(static_cast<uint8_t>(u >> 8));
  EcritOctet(static_cast<uint8_t>(u));
}

void WriteLong(int32_t v) {
  auto u = static_cast<uint32_t>(v);
  for (int s = 24; s >= 0; s -= 8) EcritOctet(static_cast<uint8_t>(u >> s));
}

int32_t PositionFlux() { return gCourant.position; }
bool ErreurFlux() { return gCourant.erreur; }

void SetReadVersion(int32_t version) { gVersionLecture = version == 0 ? 0x9960 : version; }

int32_t GetReadVersion() { return gVersionLecture; }
