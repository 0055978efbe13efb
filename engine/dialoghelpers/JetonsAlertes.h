// Silenced alerts: lines "key number value" of "Token.cfg" in the user data folder.
#pragma once

#include <cstdint>

// True when a line with that key (any case) and number exists; its value to outValue.
bool LitJetonAlerte(const char* key, int16_t number, int16_t* outValue);
// Replaces the line of that key and number (appended at the end).
void EcritJetonAlerte(const char* key, int16_t number, int16_t value);
// Rewrites the file without the lines of that key and number.
void EffaceJetonAlerte(const char* key, int16_t number);
void EffaceJetonSiPresent(const char* key, int16_t number);
void EffaceFichierJetons();
bool FichierJetonsExiste();
