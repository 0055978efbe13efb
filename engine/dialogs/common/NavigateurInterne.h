// Not for use outside engine/dialogs/common/: the browser's tables and text comparisons.
#pragma once

#include <strings.h>

#include <cstdint>

#include "engine/dialogs/common/NavigateurFichiers.h"

// Null without a browser or a table. The pointer leads into the handle's block, so fetch it again
// after the table is resized.
inline EntreeNavigateur* EntreesNav(const NavigateurFichiers* b) {
  return b != nullptr && b->entrees != nullptr ? reinterpret_cast<EntreeNavigateur*>(*b->entrees) : nullptr;
}
inline DossierNavigateur* DossiersNav(const NavigateurFichiers* b) {
  return b != nullptr && b->dossiers != nullptr ? reinterpret_cast<DossierNavigateur*>(*b->dossiers) : nullptr;
}
// Ignores the case of ASCII letters; neither argument may be null.
inline bool EgalSansCasseNav(const char* a, const char* b) { return strcasecmp(a, b) == 0; }
