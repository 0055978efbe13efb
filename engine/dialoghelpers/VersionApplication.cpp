/*
 * Keeps the product name in one program-wide buffer that SetNomProduit replaces, and copies that
 * name or a fixed version text out, cut to the caller's size and terminated.
 */
#include "engine/dialoghelpers/VersionApplication.h"

#include <cstdio>

namespace {
char gProduit[256] = "Tessaro";
}

void CopieNomProduit(char* out, int32_t size) {
  if (out && size > 0) std::snprintf(out, static_cast<size_t>(size), "%s", gProduit);
}

void SetNomProduit(const char* name) {
  if (name) std::snprintf(gProduit, sizeof gProduit, "%s", name);
}

bool GetVersionApplication(char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return false;
  std::snprintf(buffer, static_cast<size_t>(size), "%s", "1.0.0");
  return true;
}
