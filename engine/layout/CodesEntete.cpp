#include "engine/layout/CodesEntete.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "toolkit/memory/IxelMemory.h"

// Least form: expands $$, $P (page) and $N (page count) only; the date, document, measure and view
//   codes are kept as they stand.
char* RemplaceCodesEntete(DocumentPartition*, const char* text, int16_t, int16_t page, int16_t pageCount, int16_t,
                          int16_t, int32_t size) {
  if (text == nullptr || text[0] == 0 || size <= 0) return nullptr;
  char* out = reinterpret_cast<char*>(IxelNewPtrClear(size, FourCC("T244")));
  if (out == nullptr) return nullptr;
  int32_t n = 0;
  auto ajoute = [&](const std::string& piece) {
    if (n + static_cast<int32_t>(piece.size()) >= size) return;  // a piece that does not fit is dropped whole
    std::memcpy(out + n, piece.data(), piece.size());
    n += static_cast<int32_t>(piece.size());
  };
  for (size_t i = 0; text[i] != 0 && n < size - 1; ++i) {
    if (text[i] != '$') {
      out[n++] = text[i];
      continue;
    }
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
    if (c == 0) break;
    ++i;
    if (c == '$') ajoute("$");
    else if (c == 'P') ajoute(std::to_string(page));
    else if (c == 'N') ajoute(std::to_string(pageCount));
    else ajoute(std::string("$") + text[i]);
  }
  return out;
}
