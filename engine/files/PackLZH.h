// LZH packer: LZ77 over an 8192-byte window (hash chains, lazy matching) with static Huffman
// codes rebuilt per block.
#pragma once

#include <cstdint>

// Each end is either a FILE* (isFile true) or a memory block (isFile false).
// The packed stream has no header: the unpacker must be told the unpacked length.

// Packs inputLength bytes; writing stops at outputLimit bytes (negative: no limit).
// Returns the number of packed bytes, or 0 when the packed form would not be smaller
// than the input or not fit the limit, when the input ends early, or after an error
// (reported through IxelErreur).
int64_t PackLZH(bool inputIsFile, void* input, int64_t inputLength, bool outputIsFile, void* output,
                int64_t outputLimit);

// Packs the bytes of count memory pieces, one after the other, as one stream into memory (no
// match reaches from one piece into another); the same answers as PackLZH.
int64_t PackLZHPieces(int32_t count, const void* const* pieces, const int64_t* lengths, void* output,
                      int64_t outputLimit);

// Unpacks unpackedLength bytes from packedLength packed bytes (bits beyond them read as 0).
// The output must hold unpackedLength bytes. Returns the number of bytes written,
// smaller than unpackedLength after an error (reported through IxelErreur).
int64_t UnpackLZH(bool inputIsFile, void* input, int64_t packedLength, bool outputIsFile, void* output,
                  int64_t unpackedLength);
