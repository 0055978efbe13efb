/*
 * Copies the word after the first "$W" into a fixed buffer and opens it only when it starts as an
 * http or https address.
 */
#include "engine/text/LiensTexte.h"

#include <cstring>
#include <strings.h>

#include "engine/text/TexteStyle.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "toolkit/files/IxelOpenURL.h"

bool LienDansTexte(const char* text, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return false;
  out[0] = 0;
  if (text == nullptr) return false;
  const char* code = std::strstr(StyledTextPlainPart(text), "$W");
  if (code == nullptr) return false;
  const char* mot = code + 2;
  // The word stops at a blank, a control byte or the terminator, and is cut at size - 1 bytes to
  // leave room for the zero.
  int32_t n = 0;
  while (n < size - 1 && static_cast<uint8_t>(mot[n]) >= '!') ++n;
  std::memcpy(out, mot, static_cast<size_t>(n));
  out[n] = 0;
  // Only web addresses leave the program: a file path or another scheme is not opened.
  return (strncasecmp(out, "http://", 7) == 0 && out[7] != 0) || (strncasecmp(out, "https://", 8) == 0 && out[8] != 0);
}

bool OuvreLienTexte(const char* text) {
  char lien[kTailleLienTexte];
  if (!LienDansTexte(text, lien, sizeof lien)) return false;
  return OpenURL(lien);
}
