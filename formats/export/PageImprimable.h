// The printable manual under the names its callers use: the page reader and the page builder
// of formats/manual.
#pragma once

#include <cstdint>
#include <cstdio>

#include "formats/manual/ManualPages.h"

constexpr int32_t kTailleNomPageImprimable = kManualTextSize;
constexpr int32_t kTailleTitrePageImprimable = 256;

// The next page of a printable manual file: its body between "<!--|" and "<!--ENDPAGE-->"
// (the caller frees it), its title and file name (254 characters at most); null at the end.
inline char* LitPageImprimable(FILE* file, char* title, char* name) {
  return ReadManualPage(file, title, name);
}
// The toolkit's hook of the folder copier for each "printable.htm" it copies.
inline void FillPrintablePage(const char* path) { BuildManualPages(path); }
