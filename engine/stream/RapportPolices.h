// The font report of a load: fonts replaced ("stored=>used", flag 1) and fonts not
// found (flag 0), each kept only while its report is on (both on at start).
#pragma once

#include <cstdint>

void AjouteRapportPolice(const char* text, int16_t replaced);
void SetRapportsPolices(bool replacedOn, bool missingOn);
int32_t NbRapportsPolices();
// Entry n (0 first), null beyond the count.
const char* GetRapportPolice(int32_t n);
void EffaceRapportsPolices();
