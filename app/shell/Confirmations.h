// Confirmation questions shown over a window.
#pragma once

#include <cstdint>
#include "toolkit/windows/IxelWindows.h"

// Shows the text as a question over the window; non-zero low byte = consent.
int32_t ConfirmeTexte(WindowPtr window, int16_t option, const char* text);

// Without a user interface the answer is set here (1 at start) and the last
// question asked is kept.
void SetReponseConfirmeTexte(int32_t answer);
const char* GetDerniereQuestionConfirmee();
int32_t GetNbQuestionsConfirmees();
