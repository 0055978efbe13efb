// Bytes through the engine's current stream: what a writer puts in a growing handle, and
// a reader run over given bytes, for the tests of the file records.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/stream/FluxMemoire.h"
#include "toolkit/memory/IxelMemory.h"

namespace testsupport {

// The bytes the writer puts on a memory stream (at the write version, 0 the current one).
inline std::vector<unsigned char> BytesEcrits(const std::function<void()>& write, int32_t version = 0) {
  const int32_t before = SetWriteVersion(version);
  Handle h = IxelNewHandle(0, FourCC("test"));
  OuvreFluxMemoire(h);
  write();
  const int32_t n = FermeFluxMemoire();
  std::vector<unsigned char> out(reinterpret_cast<unsigned char*>(*h), reinterpret_cast<unsigned char*>(*h) + n);
  IxelDisposeHandle(h);
  SetWriteVersion(before);
  return out;
}

// Runs the reader over the bytes; the bytes it left unread.
inline int32_t LitOctets(const std::vector<unsigned char>& bytes, const std::function<void()>& read) {
  OuvreFluxTampon(bytes.data(), static_cast<int32_t>(bytes.size()));
  read();
  const int32_t left = static_cast<int32_t>(bytes.size()) - GetPos();
  RestaureFlux();
  return left;
}

}  // namespace testsupport
