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

// A parse of a stream's last bytes made ahead, as they come (on another thread than the
// packing), that the packing of the whole stream takes up in place of its own once the two
// agree: the packed bytes are those of PackLZHPieces.
struct AnalyseSuiteLZH;
AnalyseSuiteLZH* NouvelleAnalyseSuiteLZH();  // null when out of memory
// The next n bytes, parsed as far as they allow; false after a failure (then and later).
bool AjouteAnalyseSuiteLZH(AnalyseSuiteLZH* parse, const void* bytes, int64_t n);
// The end of the bytes: the rest parsed.
void TermineAnalyseSuiteLZH(AnalyseSuiteLZH* parse);
// The bytes given; -1 after a failure.
int64_t LongueurAnalyseSuiteLZH(const AnalyseSuiteLZH* parse);
void LibereAnalyseSuiteLZH(AnalyseSuiteLZH* parse);
// PackLZHPieces where the last LongueurAnalyseSuiteLZH(suite) bytes of input segment number
// `piece` are those the finished look-ahead was given (one unfinished, failed or longer than
// that segment is not used).
int64_t PackLZHPiecesSuite(int32_t count, const void* const* pieces, const int64_t* lengths, void* output,
                           int64_t outputLimit, int32_t piece, const AnalyseSuiteLZH* suite);
