// Base64 text, PackBits run-length coding and the bit checksum over handles.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"

Handle Base64EncodeToHandle(const void* data, long n);
Handle Base64EncodeHandle(Handle handle);
// The handle's bytes (the handle is disposed of) as Base64 text without a zero byte (tag
// 'hb64'); with lineLength above 0 (rounded up to a multiple of 4) a CR LF follows every
// lineLength characters. Null when the result cannot be allocated.
Handle EncodeBase64Handle(Handle handle, int16_t lineLength);
void Base64DecodeToHandle(const char* text, Handle handle);

Handle PackBitsToHandle(const void* data, long n, Boolean addNewline);
Handle UnpackBitsToHandle(const void* data, long n, long initialSize);
bool UnpackBitsToBuffer(const void* data, long n, long capacity, void* buffer);

uint32_t SommeBitsHandle(Handle handle);
uint32_t SommeBitsPointeur(const void* data, long n);
