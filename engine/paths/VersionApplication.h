// The program's product name and version text, and the version-number comparison.
#pragma once

#include <cstdint>

// The product name ("Tessaro" unless set) into out (size bytes).
void CopieNomProduit(char* out, int32_t size);
void SetNomProduit(const char* name);
// The version text of the 'vers' 1 resource into buffer (size bytes), followed by
// ",64bits" unless the short form is asked; "1.0.0" when no file holds one. False for a
// pre-release (the text holds the byte 0xA7).
bool GetVersionApplication(char* buffer, int32_t size, bool formeCourte = true);
// "major.minor.release" with an optional letter and number ("2.1.0b3") as one
// comparable number.
int32_t ValeurVersion(const char* text);
// 1 when a is higher than b, -1 when lower, 0 when equal.
int16_t CompareVersions(const char* a, const char* b);
// The application's version "major.minor.patch" as major * 256 + minor * 16 + patch.
uint16_t GetVersionApplicationCode();
// The build number of a build date ("Sep 22 2023", as the compiler writes it) and time
// ("10:00:00"): the months since December 2005 (16-bit) times 768, plus 24 per day and the
// hour, so that it grows with every build.
int32_t NumeroCompilation(const char* date, const char* time);
// This build's number in upper-case hexadecimal ("%lX") into buffer (16 bytes); the buffer.
char* GetNumeroCompilation(char* buffer);
