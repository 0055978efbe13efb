/*
 * Packs byte pieces into handle blocks with an 8-byte header and unpacks them again. Data can be
 * parsed ahead: AjoutePaquetEnCours queues copies, PaquetTravail feeds them to the parser on a
 * worker, and FermePaquetEnCours hands over the finished parse. Making a block takes three steps,
 * OuvreBloc, PackeBloc and FermeBloc, run in a row by CompresseBlocLZHPiecesSuite, or with the
 * middle one on a worker between LanceBlocLZHPiecesSuite and TermineBlocEnFond. DecodeAR reads the
 * header back and either copies or unpacks the bytes.
 */
#include "engine/files/CompressionBlocs.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <new>
#include <vector>

#include "engine/files/PackLZH.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/threads/IxelWorker.h"

namespace {

// Writes v high byte first whatever the machine's order: 1000 gives 00 00 03 E8.
void PoseMot(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

uint32_t LitMot(const uint8_t* p) {
  // The bytes are widened before the shift, since a promoted int shifted by 24 could reach the
  // sign bit.
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

}  // namespace

struct PaquetEnCours {
  IxelGate* gate;
  IxelWorker* worker;
  AnalyseSuiteLZH* parse;
  int32_t threshold;
  // Bytes accepted so far, touched by the caller's thread only, so it needs no gate.
  int64_t received;
  // Under the gate: the bytes for the worker, their count, emptied buffers to reuse, the end.
  std::deque<std::vector<uint8_t>> queue;
  // Also counts the buffer being parsed, until the worker is done with it.
  int64_t queued;
  std::vector<std::vector<uint8_t>> spare;
  bool closed;
  bool failed;  // a copy or the worker's start failed: the bytes are dropped
};

namespace {

// Takes one buffer at a time and parses it outside the gate, so the caller can go on queueing
// meanwhile. It leaves only when the queue is empty and closed is set, so bytes queued before the
// close are still parsed.
void PaquetTravail(void* p) {
  PaquetEnCours* c = static_cast<PaquetEnCours*>(p);
  IxelEnterGate(c->gate);
  for (;;) {
    while (c->queue.empty() && !c->closed) IxelWaitGate(c->gate);
    if (c->queue.empty()) break;
    std::vector<uint8_t> bytes = std::move(c->queue.front());
    c->queue.pop_front();
    IxelLeaveGate(c->gate);
    AjouteAnalyseSuiteLZH(c->parse, bytes.data(), static_cast<int64_t>(bytes.size()));
    const int64_t n = static_cast<int64_t>(bytes.size());
    // Clearing keeps the capacity, so the next copy into this buffer can often do without an
    // allocation.
    bytes.clear();
    IxelEnterGate(c->gate);
    c->queued -= n;
    c->spare.push_back(std::move(bytes));
    // The caller may be waiting for room in the queue.
    IxelWakeGate(c->gate);
  }
  IxelLeaveGate(c->gate);
  TermineAnalyseSuiteLZH(c->parse);
}

}  // namespace

PaquetEnCours* OuvrePaquetEnCours(int32_t threshold) {
  // A null result needs no special case in the caller: AjoutePaquetEnCours ignores it and
  // FermePaquetEnCours returns null with length -1.
  if (IxelUsableCores() < 2) return nullptr;
  PaquetEnCours* c = new (std::nothrow) PaquetEnCours{};
  if (c == nullptr) return nullptr;
  c->gate = IxelNewGate();
  c->parse = NouvelleAnalyseSuiteLZH();
  c->threshold = threshold;
  if (c->gate == nullptr || c->parse == nullptr) {
    IxelDisposeGate(c->gate);
    LibereAnalyseSuiteLZH(c->parse);
    delete c;
    return nullptr;
  }
  return c;
}

void AjoutePaquetEnCours(PaquetEnCours* c, const void* bytes, int32_t n) {
  if (c == nullptr || c->failed || n <= 0 || bytes == nullptr) return;
  const auto* p = static_cast<const uint8_t*>(bytes);
  // Waiting makes sense only once a worker exists to empty the queue. The limit is tested before
  // the bytes are added, so one large call can take queued above it.
  IxelEnterGate(c->gate);
  while (c->worker != nullptr && c->queued >= kPaquetEnAttenteMax) IxelWaitGate(c->gate);
  std::vector<uint8_t> buffer;
  if (!c->spare.empty()) {
    buffer = std::move(c->spare.back());
    c->spare.pop_back();
  }
  IxelLeaveGate(c->gate);
  try {
    // The copy is made outside the gate so that the worker is not held up by it.
    buffer.assign(p, p + n);
  } catch (const std::bad_alloc&) {
    c->failed = true;
  }
  IxelEnterGate(c->gate);
  if (!c->failed) {
    c->queue.push_back(std::move(buffer));
    c->queued += n;
  }
  IxelWakeGate(c->gate);
  IxelLeaveGate(c->gate);
  c->received += n;
  // With a threshold of 1000 and calls of 400 bytes, the third call (1200) starts the worker,
  // which finds all three buffers waiting in the queue.
  if (!c->failed && c->worker == nullptr && c->received >= c->threshold) {
    c->worker = IxelStartWorker(PaquetTravail, c);
    if (c->worker == nullptr) c->failed = true;
  }
}

AnalyseSuiteLZH* FermePaquetEnCours(PaquetEnCours* c, int64_t* length) {
  if (length != nullptr) *length = -1;
  if (c == nullptr) return nullptr;
  IxelEnterGate(c->gate);
  c->closed = true;
  IxelWakeGate(c->gate);
  IxelLeaveGate(c->gate);
  // Past the join nothing else uses the parse, the queue or the gate, so they can be read and
  // freed without locking.
  IxelJoinWorker(c->worker);
  AnalyseSuiteLZH* parse = c->parse;
  // A parse is handed over only when it covers every byte received; a partial one would not match
  // the data to pack.
  if (c->worker == nullptr || c->failed || LongueurAnalyseSuiteLZH(parse) != c->received) {
    LibereAnalyseSuiteLZH(parse);
    parse = nullptr;
  }
  if (parse != nullptr && length != nullptr) *length = c->received;
  IxelDisposeGate(c->gate);
  delete c;
  return parse;
}

void LibereAnalysePaquet(AnalyseSuiteLZH* parse) { LibereAnalyseSuiteLZH(parse); }

Handle CompresseBlocLZH(const void* data, int32_t n) { return CompresseBlocLZHPieces(1, &data, &n); }

Handle CompresseBlocLZHPieces(int32_t count, const void* const* pieces, const int32_t* lengths) {
  return CompresseBlocLZHPiecesSuite(count, pieces, lengths, -1, nullptr);
}

// A block being made: its handle, the pieces, and the packed length (0 or less: stored as is).
struct BlocLZH {
  // The pieces and lengths pointers refer to this object's own vectors, so a copied BlocLZH would
  // still point into the original.
  Handle h;
  int32_t count, piece, n;
  const void* const* pieces;
  const int32_t* lengths;
  std::vector<int64_t> longueurs;
  std::vector<const void*> morceaux;  // copies of the caller's arrays
  std::vector<int32_t> tailles;
  const AnalyseSuiteLZH* parse;
  int64_t m;
};

namespace {

// Checks the pieces and allocates the block's handle (on the caller's thread).
bool OuvreBloc(BlocLZH* b, int32_t count, const void* const* pieces, const int32_t* lengths, int32_t piece,
               const AnalyseSuiteLZH* parse) {
  if (count < 0 || (count > 0 && (pieces == nullptr || lengths == nullptr))) return false;
  int64_t total = 0;
  b->longueurs.assign(static_cast<size_t>(count), 0);
  for (int32_t k = 0; k < count; ++k) {
    if (lengths[k] < 0 || (lengths[k] > 0 && pieces[k] == nullptr)) return false;
    b->longueurs[static_cast<size_t>(k)] = lengths[k];
    total += lengths[k];
  }
  // The sum is 64-bit and cannot overflow; the limit keeps n plus the 8 header bytes within
  // int32_t.
  if (total > INT32_MAX - 8) return false;
  b->n = static_cast<int32_t>(total);
  b->h = IxelNewHandle(b->n + 8, FourCC("dzip"));
  if (b->h == nullptr || *b->h == nullptr || MemError() != noErr) {
    b->h = IxelDisposeHandle(b->h);
    return false;
  }
  b->count = count;
  b->morceaux.assign(pieces, pieces + count);
  b->tailles.assign(lengths, lengths + count);
  b->pieces = b->morceaux.data();
  b->lengths = b->tailles.data();
  b->piece = piece;
  b->parse = parse;
  return true;
}

// The packing itself: touches no handle and no memory manager state but plain pointers.
void PackeBloc(void* p) {
  BlocLZH* b = static_cast<BlocLZH*>(p);
  uint8_t* bloc = reinterpret_cast<uint8_t*>(*b->h);
  // The output starts after the header's place and may take at most n bytes, the room the handle
  // has left.
  b->m = b->n > 0 ? PackLZHPiecesSuite(b->count, b->pieces, b->longueurs.data(), bloc + 8, b->n, b->piece, b->parse)
                  : 0;
}

// The header, or the bytes stored as they are when packing did not make them smaller.
Handle FermeBloc(BlocLZH* b) {
  Handle h = b->h;
  uint8_t* bloc = reinterpret_cast<uint8_t*>(*h);
  int64_t m = b->m;
  // Storing as is sets m equal to n, which is how DecodeAR recognises unpacked bytes.
  if (m <= 0) {
    int32_t at = 8;
    for (int32_t k = 0; k < b->count; ++k) {
      if (b->lengths[k] > 0) memcpy(bloc + at, b->pieces[k], static_cast<size_t>(b->lengths[k]));
      at += b->lengths[k];
    }
    m = b->n;
  } else {
    IxelSetHandleSize(h, static_cast<int32_t>(m + 8));
    // Resizing may move the block, so the pointer is taken again. For n = 1000 packed to 600, the
    // handle shrinks to 608 bytes and the header holds 1000 and 600.
    bloc = reinterpret_cast<uint8_t*>(*h);
  }
  PoseMot(bloc, static_cast<uint32_t>(b->n));
  PoseMot(bloc + 4, static_cast<uint32_t>(m));
  return h;
}

}  // namespace

Handle CompresseBlocLZHPiecesSuite(int32_t count, const void* const* pieces, const int32_t* lengths, int32_t piece,
                                   const AnalyseSuiteLZH* parse) {
  BlocLZH b{};
  if (!OuvreBloc(&b, count, pieces, lengths, piece, parse)) return nullptr;
  PackeBloc(&b);
  return FermeBloc(&b);
}

struct BlocEnFond {
  BlocLZH bloc;
  IxelWorker* worker;
};

BlocEnFond* LanceBlocLZHPiecesSuite(int32_t count, const void* const* pieces, const int32_t* lengths, int32_t piece,
                                    const AnalyseSuiteLZH* parse) {
  if (IxelUsableCores() < 2) return nullptr;
  BlocEnFond* f = new (std::nothrow) BlocEnFond{};
  if (f == nullptr) return nullptr;
  // The worker gets a pointer into f, so f stays on the heap until TermineBlocEnFond has joined
  // it. Refused pieces and a failed start both leave worker null and share the cleanup below.
  if (OuvreBloc(&f->bloc, count, pieces, lengths, piece, parse)) f->worker = IxelStartWorker(PackeBloc, &f->bloc);
  if (f->worker == nullptr) {
    IxelDisposeHandle(f->bloc.h);
    delete f;
    return nullptr;
  }
  return f;
}

Handle TermineBlocEnFond(BlocEnFond* f) {
  if (f == nullptr) return nullptr;
  // FermeBloc resizes the handle and reads m, so the packing must be over first.
  IxelJoinWorker(f->worker);
  Handle h = FermeBloc(&f->bloc);
  delete f;
  return h;
}

Handle DecodeAR(const void* block, int32_t blockLength) {
  // This also keeps blockLength - 8 from going negative before its unsigned comparison: a 608-byte
  // block may declare m up to 600.
  if (block == nullptr || blockLength < 8) return nullptr;
  const uint8_t* bloc = static_cast<const uint8_t*>(block);
  uint32_t n = LitMot(bloc);
  uint32_t m = LitMot(bloc + 4);
  // The stored length is checked against the block: the header alone is not trusted.
  if (n > static_cast<uint32_t>(kMaxBlocDecode) || m > static_cast<uint32_t>(blockLength - 8)) return nullptr;
  Handle h = IxelNewHandle(static_cast<int32_t>(n), FourCC("uzip"));
  if (h == nullptr || MemError() != noErr || (n > 0 && *h == nullptr)) {
    IxelDisposeHandle(h);
    return nullptr;
  }
  if (m == n) {
    if (n > 0) memcpy(*h, bloc + 8, n);
    return h;
  }
  int64_t obtenus = UnpackLZH(false, const_cast<uint8_t*>(bloc + 8), m, false, *h, n);
  if (obtenus != static_cast<int64_t>(n)) {
    // A block that does not unpack to its length gives null, not unreliable bytes.
    fputs("****Error : DecodeAR\n", stdout);
    IxelDisposeHandle(h);
    return nullptr;
  }
  return h;
}
