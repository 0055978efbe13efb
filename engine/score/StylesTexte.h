// Text style records, the default text styles and the interface font record.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct StyleTexte {
  int16_t font;
  int16_t face;
  int16_t size;
  uint16_t red, green, blue;
  int16_t extra;
};
#pragma pack(pop)
static_assert(sizeof(StyleTexte) == 14);

struct PoliceInterface {
  int16_t font;
  int16_t size;
  int16_t face;
  int16_t mode;
};

// Copies text style preference n (0..16) into dst; other n are logged.
void GetStylePref(int16_t n, StyleTexte* dst);
// Interface font 1 at size 10, the other fields 0.
void InitPoliceInterface(PoliceInterface* p);

// Abbreviation of a name: the first letters of each word (destination of 256 characters).
void AbregeNom(const char* src, int16_t letters, char* dst);
// The interface font number.
int16_t GetInterfaceFontNum();
