/*
 * Filters menu text in place; the write position never passes the read position.
 */
#include "toolkit/text/IxelMenuText.h"

#include <cstring>

void StripMenuMetaChars(char* text) {
  if (!text) return;
  char* out = text;
  for (const char* p = text; *p; ++p)
    if (!strchr("^\r!(-/;<", *p)) *out++ = *p;
  *out = 0;
}
