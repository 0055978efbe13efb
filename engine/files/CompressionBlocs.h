// Packed blocks in handles: unpacked length n and stored length m (32-bit big-endian),
// then m bytes, LZH-packed unless m equals n.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Largest unpacked length DecodeAR accepts.
constexpr int32_t kMaxBlocDecode = 256 << 20;

// A new handle ('dzip') of m + 8 bytes; the bytes are stored as they are when packing
// does not make them smaller. Null when it cannot be allocated.
Handle CompresseBlocLZH(const void* data, int32_t n);
// The same block for the bytes of count pieces one after the other, packed where they lie.
Handle CompresseBlocLZHPieces(int32_t count, const void* const* pieces, const int32_t* lengths);

// A new handle ('uzip') of exactly n bytes from a block of blockLength bytes. Null when
// the block is shorter than its header says, n is above kMaxBlocDecode, the handle
// cannot be allocated, or the unpacker does not give n bytes ("****Error : DecodeAR").
Handle DecodeAR(const void* block, int32_t blockLength);
