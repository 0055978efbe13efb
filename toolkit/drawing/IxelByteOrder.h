// Byte order and block helpers: big-endian stored data to host order and back, moves
// and fills while walking serialised data, 1-bit squares to bytes, key names and the
// keystream of scrambled resource maps.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

uint16_t SwapInt16(uint16_t value);
uint32_t SwapInt32(uint32_t value);
void SwapRect(Rect* r);
// Whole words of the buffer (length in bytes); a short tail is left.
void SwapInt16Array(void* buffer, int32_t length);
void SwapInt32Array(void* buffer, int32_t length);
void SwapInt64Array(void* buffer, int32_t length);
// Moves n bytes (overlap-safe); returns source + n.
const void* CopyBytesAdvance(void* destination, const void* source, int32_t n);
void MoveBytes(void* destination, const void* source, uint32_t n);
// Returns buffer + n.
void* FillBytesAdvance(void* buffer, int32_t n, int32_t value);
void ZeroBytes(void* buffer, int32_t n);
// Mode 1: size rows of size bytes, set bits on and clear bits off, read from bit
// firstBit of each source row; returns mode, or 0 (nothing written) for other modes.
int16_t ExpandBitsToBytes(const uint8_t* source, int32_t rowBytes, int16_t firstBit, int32_t reserved,
                          int16_t size, uint8_t* destination, int16_t mode, uint8_t on, uint8_t off);
// The key's name from the back end, zero-terminated, into buffer (at least 32 bytes).
void GetKeyName(int16_t keyCode, char* buffer);
void SeedResourceKeystream(uint8_t s0, uint8_t s1, uint8_t s2);
uint8_t NextResourceKeystreamByte();
