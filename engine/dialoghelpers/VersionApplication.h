// The program's product name and version text.
#pragma once

#include <cstdint>

// The product name ("Tessaro" unless set) into out (size bytes).
void CopieNomProduit(char* out, int32_t size);
void SetNomProduit(const char* name);
// True with the version text "major.minor.patch" in buffer (size bytes).
bool GetVersionApplication(char* buffer, int32_t size);
