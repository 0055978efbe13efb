// The current byte stream of the engine's readers and writers: an open file
// (optionally LZW-coded), a memory buffer or a growing handle. Memory streams nest
// like a stack over the stream they were opened on. Main thread only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "toolkit/core/IxelTypes.h"

enum : int32_t {
  kFluxAucun = 0,    // no stream (after a memory stream was ended)
  kFluxFichier = 1,  // open file
  kFluxTampon = 2,   // memory buffer (a pointer block)
  kFluxHandle = 3,   // relocatable block
};

struct EtatFlux {
  FILE* file;
  int32_t mode;
  uint8_t write;
  uint8_t lzw;
  uint8_t error;  // a byte failed to be written
  void* data;     // mode 2: the buffer; mode 3: the handle
  int32_t limit;  // mode 2: the buffer's size; mode 3: the handle's size (reading) or allocation (writing)
  int32_t position;
  EtatFlux* saved;  // the enclosing stream's record ('iocu'), null when none
  int32_t missedOpenings;  // memory openings refused for want of memory, each absorbs one pop
  uint8_t shortRead;       // a read ran past the end since EffaceLectureCourte
  FILE* sizedFile;         // the file opened for reading whose size is fileSize
  int32_t fileSize;
};

// Drops every enclosing stream and the pops still to absorb: the file stream of the start,
// with no file.
void ResetFlux();

// File streams.
// Makes the file the current stream; false when it cannot be opened.
bool OuvreFichier(const char* path, const char* openMode);
// Ends the current stream: closes the file (finishing LZW coding), or frees the buffer or
// handle of a memory stream (which is not popped). 0, or -1 when the close failed.
int32_t CloseFile();
// Starts or ends LZW coding on the current file; the previous setting.
bool SetLZW(bool on);
bool GetLZW();
int32_t GetPosWrite();
int32_t SetPosWrite(int32_t offset);
int32_t SetPosEnd();
void UnGetCar(int byte);
FILE* GetFichierCourant();
void SetFichierCourant(FILE* file);

// Memory streams: each opener saves the current stream first.
void OuvreFluxMemoire(Handle h);          // writing, the handle grows as bytes arrive
void OuvreFluxHandle(Handle h);           // reading the handle's bytes
// A buffer of size bytes for reading / for writing from its start; the size bounds
// both (a read past it gives -1, a write past it sets the error).
void OuvreFluxTampon(const void* data, int32_t size);
void OuvreFluxTamponEcriture(void* data, int32_t size);
// Ends a stream opened by OuvreFluxMemoire: the handle keeps exactly the bytes
// written; the enclosing stream comes back. The byte count.
int32_t FermeFluxMemoire();
// Brings the enclosing stream back (nothing when none was saved).
void RestaureFlux();
void RestaureFlux2();
void DepileEtatFlux();
// Writing a handle: grows it once for the n bytes about to be written.
void ReserveFlux(int32_t n);
// Buffer streams: the address of the next byte (null in other modes) / sets the position from one.
const void* GetPtrPosFlux();
void SetPtrPosFlux(const void* p);

// All modes.
int ReadCar();  // 0..255, or -1 at the end or on failure
// n bytes as n ReadCar calls would give them (a missing byte reads as 0xFF), taken from the
// file's or the buffer's bytes at once; the count of bytes that were there.
int32_t LitBlocFlux(void* buffer, int32_t n);
// The next n bytes in place when the stream holds them in memory (a memory stream, or the
// buffer of a plain file): their address, the stream advanced past them; null otherwise,
// and nothing read.
const uint8_t* PrendBlocFlux(int32_t n);
// Room for the next n bytes in place (a buffer stream with room, or the buffer of a plain file
// being written): where to write them, the stream advanced past them; null otherwise, and
// nothing written.
uint8_t* PrendPlaceFlux(int32_t n);
// True while no write has failed since the stream was opened.
bool WriteCar(int16_t byte);
// n bytes as n WriteCar calls would write them, in one piece where the stream allows.
bool EcritBlocFlux(const void* buffer, int32_t n);
void SkipBlock(int32_t n);
int32_t GetPos();
void SetPos(int32_t offset);
bool EstFinFlux();
// Whether a read of the current stream ran past its end since the flag was cleared.
void EffaceLectureCourte();
bool EstLectureCourte();
// Size of the data, -1 when there is none.
int32_t TessaroFileSize();
// Every byte of the current stream from its start; the position is back at the start after.
std::vector<uint8_t> LitFluxEntier();
// Bytes left to read; for an LZW-coded file, at most what its coded bytes can still
// yield (0 once its data has ended); INT32_MAX when it cannot be known.
int32_t OctetsRestantsFlux();
bool EstFluxMemoire();
bool GetErreurFlux();
// Park the whole current record / put a parked record back, outside the stack.
void CopieEtatFlux(EtatFlux* out);
void RetablitEtatFlux(const EtatFlux* record);
// Makes the open file the current stream, for writing or reading; *saved gets the record it
// replaces, to put back with RetablitEtatFlux.
void FluxSurFichier(FILE* file, bool write, EtatFlux* saved);
// Runs read on the file at path opened for reading as a stream of its own, the caller's stream
// put aside meanwhile and back after; false when the file does not open, else read's answer.
template <class F>
bool LitFichierAPart(const char* path, F read) {
  EtatFlux garde;
  CopieEtatFlux(&garde);
  EtatFlux vide{};
  RetablitEtatFlux(&vide);
  if (!OuvreFichier(path, "rb")) {
    RetablitEtatFlux(&garde);
    return false;
  }
  const bool ok = read();
  CloseFile();
  RetablitEtatFlux(&garde);
  return ok;
}

// Older names of GetPos and GetErreurFlux.
inline int32_t PositionFlux() { return GetPos(); }
inline bool ErreurFlux() { return GetErreurFlux(); }

// The typed fields written and read through the stream.
#include "engine/stream/ChampsFlux.h"
