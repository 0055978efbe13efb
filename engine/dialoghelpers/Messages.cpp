/*
 * Fetches strings by number into one static buffer per function, so a second call to the same
 * function overwrites the text returned earlier.
 */
#include "engine/dialoghelpers/Messages.h"

#include "toolkit/strings/StringLists.h"

const char* GetChaineMessage(int16_t n) {
  static char texte[768];
  // Cleared first, so a negative n yields empty text, not the previous message.
  texte[0] = 0;
  if (n < 0) return texte;
  // For example, 499 reads entry 499 of list 1000, and 502 reads entry 2 of list 1001.
  if (n < 500)
    GetIndString(texte, 1000, n);
  else
    GetIndString(texte, 1001, static_cast<int16_t>(n - 500));
  return texte;
}

void SetMaxProgression(int32_t, int16_t) {}

const char* GetChaineListe(int16_t id, int16_t index) {
  static char texte[768];
  texte[0] = 0;
  GetIndString(texte, id, index);
  return texte;
}
