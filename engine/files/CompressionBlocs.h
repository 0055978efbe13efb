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

// The bytes of a block's last piece parsed for the packer on a worker thread while they are
// made, so that the packing at the end has little left to do; the block is the same.
struct PaquetEnCours;
struct AnalyseSuiteLZH;
// Null when the process may use one core only (the block is then packed in place). The worker
// starts once `threshold` bytes have come; before, they are only kept.
PaquetEnCours* OuvrePaquetEnCours(int32_t threshold);
// The next bytes, copied for the worker; waits while it has kPaquetEnAttenteMax bytes to take.
void AjoutePaquetEnCours(PaquetEnCours* packing, const void* bytes, int32_t n);
constexpr int32_t kPaquetEnAttenteMax = 4 << 20;
// The end of the bytes: waits for the worker and frees the packing. The parse (freed by
// LibereAnalysePaquet), null when the worker never started or failed; *length gets its bytes.
AnalyseSuiteLZH* FermePaquetEnCours(PaquetEnCours* packing, int64_t* length);
void LibereAnalysePaquet(AnalyseSuiteLZH* parse);
// CompresseBlocLZHPieces where the last bytes of piece `piece` are those given to the parse.
Handle CompresseBlocLZHPiecesSuite(int32_t count, const void* const* pieces, const int32_t* lengths, int32_t piece,
                                   const AnalyseSuiteLZH* parse);
// The same block packed on a worker thread while the caller does other work; the pieces and the
// parse must stay untouched until TermineBlocEnFond. Null when the process may use one core only,
// the pieces are wrong or the thread cannot start (the caller then packs in place).
struct BlocEnFond;
BlocEnFond* LanceBlocLZHPiecesSuite(int32_t count, const void* const* pieces, const int32_t* lengths, int32_t piece,
                                    const AnalyseSuiteLZH* parse);
// Waits for the worker: the block, as CompresseBlocLZHPiecesSuite makes it; null for null.
Handle TermineBlocEnFond(BlocEnFond* packing);

// A new handle ('uzip') of exactly n bytes from a block of blockLength bytes. Null when
// the block is shorter than its header says, n is above kMaxBlocDecode, the handle
// cannot be allocated, or the unpacker does not give n bytes ("****Error : DecodeAR").
Handle DecodeAR(const void* block, int32_t blockLength);
