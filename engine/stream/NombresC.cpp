/*
 * Prints and parses reals in one cached C locale, which uselocale installs for the calling thread
 * only while the text is printed.
 */
#include "engine/stream/NombresC.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {

locale_t LocaleC() {
  // Stays across resets: the C locale, made once.
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

}  // namespace

int32_t ReelEnTexteC(double value, int32_t decimals, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return 0;
  locale_t avant = uselocale(LocaleC());
  int n = std::snprintf(out, static_cast<size_t>(size), "%.*f", static_cast<int>(decimals), value);
  uselocale(avant);
  if (n < 0) {
    out[0] = 0;
    return 0;
  }
  // snprintf returns the uncut length: "12.50" into 4 bytes gives 5, so 3 is returned.
  return n < size ? n : size - 1;
}

double TexteEnReelC(const char* text, const char** end) {
  char* fin = nullptr;
  double v = strtod_l(text, &fin, LocaleC());
  if (end) *end = fin;
  return v;
}
