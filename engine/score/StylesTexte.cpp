/*
 * Holds the preference text styles in the general settings, applies them to the drawing state, and
 * shortens staff names. Access to a style goes through one index check, and a bad index is
 * reported with IxelCollapse before the method gives up. InitStylesPref fills the table with a
 * common default and then adjusts some entries. AbregeNomPortee works word by word, asking
 * ChercheAbreviation for a listed short form before it cuts a word itself.
 */
#include "engine/score/StylesTexte.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/score/ReglagesGeneraux.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/strings/StringLists.h"
#include "toolkit/strings/StringUtilities.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/themes/IxelLanguage.h"

namespace {

// n as a 16-bit value; above 16 (negative values too, taken unsigned) is no entry.
bool IndexStyleValide(int16_t n) { return static_cast<uint16_t>(n) < static_cast<uint16_t>(kNbStylesPref); }

// String list whose entries have the form word=abbreviation.
constexpr int16_t kListeAbreviations = 1106;

// A character whose upper case differs from it is not upper case.
bool EstMajuscule(const std::string& c) {
  const char* haut = UTF8StrToUpper(c.c_str());
  // A character without case, such as a digit, equals its upper form and so counts as upper case.
  // A failed conversion counts as not upper case.
  const bool egal = haut != nullptr && c == haut;
  ReleaseConvertedString(haut);
  return egal;
}

bool EstVoyelle(const std::string& c) {
  static const char* const kVoyelles[] = {
      "a", "e", "i", "o", "u", "y", "\xC3\xA0", "\xC3\xA1", "\xC3\xA2", "\xC3\xA3", "\xC3\xA4", "\xC3\xA5",
      "\xC3\xA8", "\xC3\xA9", "\xC3\xAA", "\xC3\xAB", "\xC3\xAC", "\xC3\xAD", "\xC3\xAE", "\xC3\xAF",
      "\xC3\xB2", "\xC3\xB3", "\xC3\xB4", "\xC3\xB5", "\xC3\xB6", "\xC3\xB9", "\xC3\xBA", "\xC3\xBB",
      "\xC3\xBC", "\xC3\xBD", "\xC3\xBF"};
  // The table lists lower-case forms only, so the character is lowered before the comparison.
  const char* bas = UTF8StrToLower(c.c_str());
  bool voyelle = false;
  for (const char* v : kVoyelles)
    if (bas != nullptr && std::strcmp(bas, v) == 0) voyelle = true;
  ReleaseConvertedString(bas);
  return voyelle;
}

}  // namespace

void GetStylePref(int16_t n, StyleTexte* dst) {
  if (!IndexStyleValide(n)) {
    IxelCollapse("GetStylePref bad index %d", n);
    return;
  }
  // After a bad index or with a null destination nothing is written, so the caller's structure
  // keeps its content.
  if (dst != nullptr) *dst = ReglagesGeneraux().StylesPref[n];
}

int16_t GetFontStylePref(int16_t n) {
  if (IndexStyleValide(n)) return ReglagesGeneraux().StylesPref[n].font;
  IxelCollapse("GetFontStylePref bad index %d", n);
  return 0;
}

int16_t GetSizeStylePref(int16_t n) {
  if (IndexStyleValide(n)) return ReglagesGeneraux().StylesPref[n].size;
  IxelCollapse("GetSizeStylePref bad index %d", n);
  return 0;
}

int16_t GetFaceStylePref(int16_t n) {
  if (IndexStyleValide(n)) return ReglagesGeneraux().StylesPref[n].face;
  IxelCollapse("GetFaceStylePref bad index %d", n);
  return 0;
}

void ForceStylePref(int16_t n, const StyleTexte* style) {
  if (!IndexStyleValide(n)) {
    IxelCollapse("ForceStylePref bad index %d", n);
    return;
  }
  if (style != nullptr) ReglagesGeneraux().StylesPref[n] = *style;
}

void AppliqueStylePref(int16_t n) {
  if (!IndexStyleValide(n)) {
    IxelCollapse("GetStylePref bad index %d", n);
    return;
  }
  // The text state in force before is not kept here; a caller that needs it back must save it
  // first.
  const StyleTexte& style = ReglagesGeneraux().StylesPref[n];
  TextFont(style.font);
  TextSize(style.size);
  TextFace(style.face);
  const RGBColor couleur{style.red, style.green, style.blue};
  RGBForeColor(&couleur);
}

void InitStyleTexteDefaut(StyleTexte* style) {
  if (style != nullptr) *style = StyleTexte{GetInterfaceFontNum(), 0, 10, 0, 0, 0, 0};
}

void InitStylesPref() {
  StyleTexte* styles = ReglagesGeneraux().StylesPref;
  // Entries not named below keep this default, and those that are named change only the fields
  // given. Entry 11, for example, takes another font but keeps the default size.
  for (int16_t i = 0; i < kNbStylesPref; ++i) InitStyleTexteDefaut(&styles[i]);
  // Starts at 0 so that a lookup that writes nothing still leaves a defined font number.
  int16_t times = 0;
  GetIDFontSelonNom("Times", &times, nullptr);
  int16_t doduzu = 0;
  GetFNum("Za Doduzu", &doduzu);
  constexpr int16_t kGras = 1;
  styles[1].font = times, styles[1].face = kGras, styles[1].size = 8;
  styles[2].font = times, styles[2].size = 12;
  styles[3].font = times, styles[3].face = kGras, styles[3].size = 12;
  styles[4].font = times, styles[4].size = 12;
  styles[10].font = GetInterfaceFontNum();
  styles[11].font = doduzu;
  styles[16].font = GetInterfaceFontNum(), styles[16].size = 9;
}

void InitPoliceInterface(PoliceInterface* p) {
  if (p == nullptr) return;
  *p = PoliceInterface{GetInterfaceFontNum(), 10, 0, 0};
}

bool ChercheAbreviation(const char* text, int32_t first, int32_t end, char* out) {
  // Cleared at the start, so a failed search leaves an empty string.
  if (out != nullptr) out[0] = 0;
  if (text == nullptr || end < first) return false;
  const size_t n = static_cast<size_t>(end - first);
  char entry[766];
  // Indexes start at 1 and the scan ends when the list has no more strings. The upper bound keeps
  // the 16-bit index from overflowing.
  for (int16_t i = 1; i < 0x7FFF && GetIndStringUTF8(entry, kListeAbreviations, i); ++i) {
    const char* egal = std::strchr(entry, '=');
    // The part before the equals sign must have the same length in bytes and then the same bytes.
    // An entry Violon=Vln matches Violon, but neither Violons nor violon.
    if (egal == nullptr || static_cast<size_t>(egal - entry) != n) continue;
    if (std::memcmp(entry, text + first, n) != 0) continue;
    // The limit is 256, so out needs that much room, as the buffer in AbregeNomPortee has.
    if (out != nullptr) StrCopyN(out, egal + 1, 256);
    return true;
  }
  return false;
}

void AbregeNomPortee(const char* src, int16_t letters, char* dst) {
  if (dst == nullptr) return;
  dst[0] = 0;
  if (src == nullptr) return;
  std::string out;
  const int32_t len = static_cast<int32_t>(std::strlen(src));
  int32_t i = 0;
  bool fin = false;
  while (!fin) {
    while (i < len && src[i] == ' ') ++i;
    if (i >= len) break;
    const int32_t debut = i;
    while (i < len && src[i] != ' ') ++i;
    const int32_t finMot = i;
    // Looks past the following spaces to learn whether this is the last word, since a separator is
    // added only between words.
    int32_t j = i;
    while (j < len && src[j] == ' ') ++j;
    fin = j >= len;
    const int32_t premier = UTF8NextCharOffset(src, debut, len);
    // A word that starts in lower case is dropped with its separator: Cor de Basset becomes Cor
    // Basset when letters is 6 and no abbreviation is listed.
    if (!EstMajuscule(std::string(src + debut, static_cast<size_t>(premier - debut)))) continue;
    char abreviation[256];
    if (ChercheAbreviation(src, debut, finMot, abreviation)) {
      out += abreviation;
    } else if (UTF8CharCount(src + debut, finMot - debut) > letters) {
      int32_t coupe = debut;
      int32_t dernier = debut;
      // Keeps letters - 1 characters, leaving one place for the full stop; dernier trails one
      // character behind coupe. The steps follow whole UTF-8 characters, so an accented letter is
      // not split.
      for (int16_t k = 0; k < letters - 1; ++k) {
        dernier = coupe;
        coupe = UTF8NextCharOffset(src, coupe, finMot);
      }
      // A cut that ends on a vowel goes back one character, once. With letters at 4, Basset gives
      // Bas. while Piano stops at Pia and becomes Pi. instead. Requiring more than 2 letters
      // ensures that at least one character remains.
      if (letters > 2 && coupe > debut && EstVoyelle(std::string(src + dernier, static_cast<size_t>(coupe - dernier))))
        coupe = dernier;
      out.append(src + debut, static_cast<size_t>(coupe - debut));
      out += '.';
    } else {
      out.append(src + debut, static_cast<size_t>(finMot - debut));
    }
    if (!fin) out += ' ';
  }
  StrCopyN(dst, out.c_str(), 256);
}

int16_t GetInterfaceFontNum(uint8_t flag) {
  // A nonzero flag or language 6 gives a fixed font number without asking the system for its own.
  if (flag != 0 || IxelGetLanguage() == 6) return -7680;
  return static_cast<int16_t>(GetSystemFontNum());
}
