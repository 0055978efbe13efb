// Packed bit streams of 16-bit sample data: a 15-byte header ("MLAP", version 1, the
// byte count, 600 samples per block, a history of 6), blocks coded with a polynomial
// predictor of order 0 to 5 and Rice codes, and a 32-bit checksum. Coder objects hide
// where the bytes come from or go to.
#pragma once

#include <cstdint>
#include <cstdio>

#include "toolkit/core/IxelTypes.h"

struct PackedStream;

typedef int (*PackedLitOctet)(PackedStream* s);  // 0..255, negative at the end or on error
typedef bool (*PackedEcritOctet)(PackedStream* s, uint8_t b);
typedef bool (*PackedLitBloc)(PackedStream* s, void* p, int32_t n);
typedef bool (*PackedEcritBloc)(PackedStream* s, const void* p, int32_t n);
typedef bool (*PackedPositionne)(PackedStream* s, int32_t position);
typedef int32_t (*PackedTaille)(PackedStream* s);
typedef void (*PackedFerme)(PackedStream* s);

struct PackedStream {
  void* source;
  int32_t position;
  int32_t taille;   // size of a memory block
  uint8_t ecriture;
  uint8_t masque;   // next bit in the current byte; reader 0: fetch a byte; writer 128: none pending
  uint8_t octet;
  PackedLitOctet lireOctet;
  PackedEcritOctet ecrireOctet;
  PackedLitBloc lireBloc;
  PackedEcritBloc ecrireBloc;
  PackedPositionne positionne;
  PackedTaille obtientTaille;
  PackedFerme ferme;  // may be null
};

// Constructors (null when memory runs out); each seeks the coder to start.
PackedStream* NouveauCodeurFlux(void* source, int32_t size, PackedLitOctet readByte, PackedEcritOctet writeByte,
                                PackedLitBloc readBlock, PackedEcritBloc writeBlock, PackedPositionne seek,
                                PackedTaille getSize, PackedFerme close, int32_t start, bool writing);
PackedStream* NouveauCodeurFichier(FILE* file, int32_t start, bool writing);
// Writing grows the handle; closing cuts it to the bytes written.
PackedStream* NouveauCodeurHandle(Handle h, int32_t start, bool writing);
// A block of size bytes; reads and writes stop at its end.
PackedStream* NouveauCodeurPtr(void* p, int32_t size, int32_t start, bool writing);

// Writes a pending partial byte, moves, resets the bit state.
void PositionneCodeur(PackedStream* s, int32_t position);
void ReinitBitsCodeur(PackedStream* s);
void VideCodeurFlux(PackedStream* s);
void LibereAvecFermeture(PackedStream* s);

// Packs n bytes of the source into the destination; true when no transfer failed.
bool CompresseFluxRappel(PackedStream* source, int32_t n, PackedStream* destination);
// Expands a packed stream; true when the header was valid, no transfer failed and the
// checksum matched (an empty stream included).
bool DecompresseFluxRappel(PackedStream* source, PackedStream* destination);

// The packed form of size bytes in a new handle, and the bytes of a packed block; null on
// failure (a damaged block included).
Handle CompresseOctetsPackes(const void* data, int32_t size);
Handle DecompresseOctetsPackes(const void* data, int32_t size);
