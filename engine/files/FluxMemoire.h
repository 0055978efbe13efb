// Current data stream over memory: big-endian reads and writes.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"

// Makes the handle the current stream for writing from its start (mode 3),
// saving the previous stream state.
void OuvreFluxMemoire(Handle h);
// Sets the handle's size to the bytes written, restores the previous state; returns the size.
int32_t FermeFluxMemoire();
// A plain buffer of size bytes as the current stream for reading / for writing from its start.
void OuvreFluxTampon(const void* data, int32_t size);
void OuvreFluxTamponEcriture(void* data, int32_t size);
void RestaureFlux();
void RestaureFlux2();

int32_t ReadLong();
int16_t ReadShort();
int16_t ReadCar();     // -1 at the end
void WriteLong(int32_t v);
void WriteShort(int16_t v);
void WriteCar(int16_t v);

// Bytes read or written so far in the current stream.
int32_t PositionFlux();
// True when a write did not fit (buffer full or handle could not grow).
bool ErreurFlux();

void SetReadVersion(int32_t version);  // 0 means the current version 0x9960
int32_t GetReadVersion();
