/*
 * Answers confirmation questions without showing them: ConfirmeTexte stores the text, cut to 511
 * characters, counts the call and returns the preset answer, 1 at first.
 */
#include "app/shell/Confirmations.h"

#include <cstring>

namespace {
int32_t gReponse = 1;
char gDerniere[512];
int32_t gNombre = 0;
}  // namespace

int32_t ConfirmeTexte(WindowPtr, int16_t, const char* text) {
  std::strncpy(gDerniere, text ? text : "", sizeof gDerniere - 1);
  gDerniere[sizeof gDerniere - 1] = 0;
  ++gNombre;
  return gReponse;
}

void SetReponseConfirmeTexte(int32_t answer) { gReponse = answer; }
const char* GetDerniereQuestionConfirmee() { return gDerniere; }
int32_t GetNbQuestionsConfirmees() { return gNombre; }
