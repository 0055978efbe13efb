// Message texts of the application's message lists.
#pragma once

#include <cstdint>

// Text of message n (list 1000 for n below 500, else list 1001 entry n - 500), in a
// static buffer; an empty text when the message is missing.
const char* GetChaineMessage(int16_t n);
void SetMaxProgression(int32_t maximum, int16_t flag);
// String index (from 1) of string list id, in a static buffer; "" when missing.
const char* GetChaineListe(int16_t id, int16_t index);
