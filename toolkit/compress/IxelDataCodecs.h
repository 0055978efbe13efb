// Base64 text, PackBits run-length coding and the bit checksum over handles.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"

Handle Base64EncodeToHandle(const void* data, long n);
Handle Base64EncodeHandle(Handle handle);
void Base64DecodeToHandle(const char* text, Handle handle);

Handle PackBitsToHandle(const void* data, long n, Boolean addNewline);
Handle UnpackBitsToHandle(const void* data, long n, long initialSize);
bool UnpackBitsToBuffer(const void* data, long n, long capacity, void* buffer);

uint32_t SommeBitsHandle(Handle handle);
uint32_t SommeBitsPointeur(const void* data, long n);
