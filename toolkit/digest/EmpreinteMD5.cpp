#include "toolkit/digest/EmpreinteMD5.h"

#include <cstdio>

#include "toolkit/core/StateResets.h"
#include "toolkit/digest/IxelDigest.h"

namespace {
// Forms of the toolkit's digest: the folded 32-bit code and the four words.
constexpr int kFormeCode = 1;
constexpr int kFormeMots = 4;

Md5Context* gFlux = nullptr;
// A stream left open is freed.
void ResetFluxMD5() {
  if (gFlux) Md5Final(gFlux, nullptr, kFormeCode);
  gFlux = nullptr;
}
[[maybe_unused]] const bool kFluxMD5Reset = RegisterStateReset(StateLayer::kToolkit, ResetFluxMD5);

size_t Longueur(int32_t length) { return length > 0 ? static_cast<size_t>(length) : 0; }
}  // namespace

void MD5Digest(const void* data, int32_t length, uint32_t* code) {
  uint32_t resultat = 0;
  Md5Digest(data, Longueur(length), &resultat, kFormeCode);
  if (code) *code = resultat;
}

void MD5DigestBytes(const void* data, int32_t length, MD5Value* value) {
  MD5Value resultat{};
  Md5Digest(data, Longueur(length), resultat.mots, kFormeMots);
  if (value) *value = resultat;
}

void MD5StreamBegin() {
  if (gFlux) Md5Final(gFlux, nullptr, kFormeCode);
  gFlux = Md5New();
}

void MD5StreamAdd(const void* data, int32_t length) { Md5Update(gFlux, data, Longueur(length)); }

uint32_t MD5StreamCode32() {
  uint32_t code = 0;
  if (!gFlux) return 0;
  Md5Final(gFlux, &code, kFormeCode);  // frees the context
  gFlux = nullptr;
  return code;
}

bool MD5IsNonZero(const MD5Value& value) { return Md5IsNonZero(value.mots, 4); }

bool MD5Equal(const MD5Value& a, const MD5Value& b) { return Md5Equal(a.mots, b.mots, 4); }

void MD5ToText(const MD5Value& value, char* buffer) {
  std::snprintf(buffer, 33, "%08x%08x%08x%08x", value.mots[0], value.mots[1], value.mots[2],
                value.mots[3]);
}
