// The printable manual: one file holding every help page, each opened by a mark
// "<!--|name|title-->" and closed by "<!--ENDPAGE-->".
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int32_t kTailleNomPageImprimable = 255;  // 254 characters and the zero
constexpr int32_t kTailleTitrePageImprimable = 256;

// The body of the next page of the open file (a block the caller frees with IxelDisposePtr),
// its file name (at most 254 characters) and its title written into the buffers; null at
// the end of the file.
char* LitPageImprimable(FILE* file, char* title, char* name);
