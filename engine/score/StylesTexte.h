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

// The 17 text style preferences (0..16). A bad n is reported ("GetStylePref bad index %d"
// and the like) and changes nothing; the getters then answer 0.
void GetStylePref(int16_t n, StyleTexte* dst);
int16_t GetFontStylePref(int16_t n);
int16_t GetSizeStylePref(int16_t n);
int16_t GetFaceStylePref(int16_t n);
void ForceStylePref(int16_t n, const StyleTexte* style);
// The current port's font, size, face and foreground colour from entry n.
void AppliqueStylePref(int16_t n);
// The 17 entries at their defaults.
void InitStylesPref();
// The interface font, size 10, plain, black.
void InitStyleTexteDefaut(StyleTexte* style);
// The interface font at size 10, the other fields 0.
void InitPoliceInterface(PoliceInterface* p);

// Short name of a staff name (UTF-8, words between blanks): words not starting upper case are
// left out, words of string list 1106 ("word=abbreviation") replaced, words longer than
// letters cut to letters - 1 characters (less a last vowel when letters > 2) plus "."; every
// kept word but the name's last is followed by a blank. dst holds 256 characters.
void AbregeNomPortee(const char* src, int16_t letters, char* dst);
// True when list 1106 holds text[first..end) before an "="; out (256) gets what follows it.
bool ChercheAbreviation(const char* text, int32_t first, int32_t end, char* out);
// The interface font number: the sans-serif interface font (-7680) when the interface language
// is 6 or flag is set, else the theme's system font.
int16_t GetInterfaceFontNum(uint8_t flag = 0);
