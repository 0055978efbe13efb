/*
 * Turns numbers, sizes, durations, counts and dates into text in the caller's buffer. Text is cut
 * at the size given, and the functions that take no size write up to six bytes. Longer texts start
 * empty and grow piece by piece through Ajoute. Their words come from GetChaineListe, whose buffer
 * is shared, so each word is written out before the next one is fetched. The only state kept is
 * gSeparateur, which number writing and number reading both obey.
 */
#include "engine/utils/Formatage.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/language/Messages.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/prefs/IxelPrefs.h"

namespace {

// Items used here: 1 to 5 size units, 6 and 7 days, 8 and 9 weeks, 10 the empty size, 11 to 14 the
// two kinds of count, 15 the word between them, 16 and 17 the remaining-time texts.
constexpr int16_t kListeFormats = 6202;
// 0 means that the locale decides at each call.
uint16_t gSeparateur = 0;

// Appends to out (size bytes) what the format gives.
void Ajoute(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
// out must already hold a terminated string, as its length gives the place to write. Nothing is
// added once only the final zero fits.
void Ajoute(char* out, size_t size, const char* format, ...) {
  const size_t n = std::strlen(out);
  if (n + 1 >= size) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(out + n, size - n, format, args);
  va_end(args);
}

// A null text is copied as an empty one, and a null out is skipped, so callers may pass optional
// buffers straight through.
void Copie(char* out, size_t size, const char* text) {
  if (out != nullptr && size > 0) std::snprintf(out, size, "%s", text ? text : "");
}

}  // namespace

uint16_t SeparateurDecimalFormatage() { return gSeparateur != 0 ? gSeparateur : GetLocaleDecimalSeparator(); }
void SetSeparateurDecimalFormatage(uint16_t separator) { gSeparateur = separator; }
void ResetFormatage() { gSeparateur = 0; }

char* FloatToString(char* out, size_t size, float value) {
  if (out == nullptr || size == 0) return out;
  std::snprintf(out, size, "%f", static_cast<double>(value));
  // 2.5 goes from "2.500000" to "2.5", and 3 from "3." to "3". Without a point the zeros belong to
  // the whole part: 100 cut to "100" by a four-byte buffer must keep them.
  if (std::strchr(out, '.') != nullptr) {
    size_t n = std::strlen(out);
    while (n > 0 && out[n - 1] == '0') out[--n] = 0;
    while (n > 0 && out[n - 1] == '.') out[--n] = 0;
  }
  const char sep = static_cast<char>(SeparateurDecimalFormatage());
  if (sep != '.')
    for (char* p = out; *p; ++p)
      if (*p == '.') *p = sep;
  return out;
}

float StringToFloat(const char* text) {
  if (text == nullptr) return 0;
  char copie[264];
  // The copy is there to be changed; characters past the 263rd are ignored. Under a comma
  // separator "2,5" becomes "2.5", while under a point strtod stops at the comma and gives 2.
  std::snprintf(copie, sizeof copie, "%s", text);
  if (SeparateurDecimalFormatage() != '.')
    for (char* p = copie; *p; ++p)
      if (*p == ',') *p = '.';
  return static_cast<float>(std::strtod(copie, nullptr));
}

// out needs six bytes: 65535 takes five digits and the zero.
char* ShortToDecimalString(char* out, uint16_t value) {
  if (out != nullptr) std::snprintf(out, 6, "%u", static_cast<unsigned>(value));
  return out;
}

// Each unit is used only when the rest is strictly greater than it, so exactly 3600 seconds reads
// "60mn". For 3725 the rest goes 3725, 125, 5, which gives "1h", " 02mn" and " 05sec".
char* FormatDuration(uint32_t seconds, char* out, size_t size) {
  if (out == nullptr || size == 0) return out;
  out[0] = 0;
  if (seconds == 0) {
    Copie(out, size, "<1 sec");
    return out;
  }
  uint32_t reste = seconds;
  if (reste > 604800) {
    const uint32_t n = reste / 604800;
    Ajoute(out, size, "%lu %s", static_cast<unsigned long>(n), GetChaineListe(kListeFormats, n == 1 ? 8 : 9));
    reste %= 604800;
  }
  if (reste > 86400) {
    const uint32_t n = reste / 86400;
    if (out[0] != 0) Ajoute(out, size, " ");
    Ajoute(out, size, "%lu %s", static_cast<unsigned long>(n), GetChaineListe(kListeFormats, n == 1 ? 6 : 7));
    reste %= 86400;
  }
  struct Unite {
    uint32_t secondes;
    const char* nom;
  };
  const Unite unites[] = {{3600, "h"}, {60, "mn"}};
  for (const Unite& u : unites) {
    if (reste <= u.secondes) continue;
    // The first part written has no padding; the later ones get a space and two digits. An empty
    // out is what tells them apart.
    Ajoute(out, size, out[0] == 0 ? "%lu%s" : " %02lu%s", static_cast<unsigned long>(reste / u.secondes), u.nom);
    reste %= u.secondes;
  }
  if (reste != 0) Ajoute(out, size, out[0] == 0 ? "%lu%s" : " %02lu%s", static_cast<unsigned long>(reste), "sec");
  return out;
}

char* FormatRemainingTime(int32_t startTick, int32_t done, int32_t total, char* out, size_t size) {
  if (out == nullptr || size == 0) return out;
  int16_t item = 16;
  if (done > 0 && total > 0) {
    if (done >= total) {
      item = 17;
    } else {
      // The unsigned difference stays right when the tick counter wraps. Ticks per item are whole:
      // 600 ticks for 10 items of 40 give 60 each, times 30 left, over 60 ticks a second, so 30
      // seconds. Below one tick per item the result is 0 and item 16 is shown.
      const uint32_t ecoule = TickCount() - static_cast<uint32_t>(startTick);
      const uint32_t secondes =
          static_cast<uint32_t>((static_cast<uint64_t>(ecoule / static_cast<uint32_t>(done)) *
                                 static_cast<uint32_t>(total - done)) / 60);
      if (secondes != 0) return FormatDuration(secondes, out, size);
    }
  }
  std::snprintf(out, size, " %s", GetChaineListe(kListeFormats, item));
  return out;
}

void FormatByteSize(char* number, size_t numberSize, char* unit, size_t unitSize, float bytes) {
  if (bytes <= 0) {
    Copie(number, numberSize, GetChaineListe(kListeFormats, 10));
    Copie(unit, unitSize, "");
    return;
  }
  const double taille = bytes;
  const double kilo = 1024.0;
  struct Palier {
    double limite, diviseur;
  };
  const Palier paliers[] = {{kilo, 1}, {kilo * kilo, kilo}, {kilo * kilo * kilo, kilo * kilo},
                            {kilo * kilo * kilo * kilo, kilo * kilo * kilo}};
  // The largest unit stands unless a lower limit fits. 1536 is not below 1024 but is below 1024 *
  // 1024, so it takes item 2 and prints "1.50".
  int16_t item = 5;
  double diviseur = kilo * kilo * kilo * kilo;
  for (int16_t i = 0; i < 4; ++i)
    if (taille < paliers[i].limite) {
      item = static_cast<int16_t>(i + 1);
      diviseur = paliers[i].diviseur;
      break;
    }
  Copie(unit, unitSize, GetChaineListe(kListeFormats, item));
  if (number != nullptr && numberSize > 0) std::snprintf(number, numberSize, "%.2f", taille / diviseur);
}

namespace {

// un is the item of the singular and the plural follows it. A count below 1 leaves an empty
// string, which FormatCountBothKinds relies on to drop the joining word.
char* Compte(int32_t count, int16_t un, char* out, size_t size) {
  if (out == nullptr || size == 0) return out;
  out[0] = 0;
  if (count >= 1) std::snprintf(out, size, "%d %s", count, GetChaineListe(kListeFormats, count == 1 ? un : un + 1));
  return out;
}

}  // namespace

char* FormatCountFirstKind(int32_t count, char* out, size_t size) { return Compte(count, 11, out, size); }
char* FormatCountSecondKind(int32_t count, char* out, size_t size) { return Compte(count, 13, out, size); }

char* FormatCountBothKinds(int32_t first, int32_t second, char* out, size_t size) {
  if (out == nullptr || size == 0) return out;
  char deuxieme[256];
  FormatCountFirstKind(first, out, size);
  FormatCountSecondKind(second, deuxieme, sizeof deuxieme);
  if (out[0] != 0 && deuxieme[0] != 0) Ajoute(out, size, " %s ", GetChaineListe(kListeFormats, 15));
  Ajoute(out, size, "%s", deuxieme);
  return out;
}

char* FormatDateTime(uint32_t seconds, char* out, size_t size, int16_t language) {
  if (out == nullptr || size == 0) return out;
  DateTimeRec d{};
  SecondsToDate(seconds, &d);
  // Each name is taken before the next call overwrites the shared buffer.
  char jour[256], mois[256];
  // language picks the lists of names, while LangueProgramme alone picks the layout, so the two
  // may differ.
  Copie(jour, sizeof jour, GetChaineListe(static_cast<int16_t>(300 + language), d.dayOfWeek));
  Copie(mois, sizeof mois, GetChaineListe(static_cast<int16_t>(320 + language), d.month));
  if (LangueProgramme == 1)
    std::snprintf(out, size, "%d:%02d:%02d %d %s %d %s", d.hour, d.minute, d.second, d.year, mois, d.day, jour);
  else if (LangueProgramme == 8)
    std::snprintf(out, size, "%s, %s %d %d %d:%02d:%02d", jour, mois, d.day, d.year, d.hour, d.minute, d.second);
  else
    std::snprintf(out, size, "%s %d %s %d %d:%02d:%02d", jour, d.day, mois, d.year, d.hour, d.minute, d.second);
  return out;
}

void GetVolumeLabel(int16_t, char* out) { Copie(out, 6, "Vol"); }
void GetTempoLabel(int16_t, char* out) { Copie(out, 6, "Tempo"); }

void GetLeftInitial(int16_t language, char* out) {
  const char* t = "L";
  if (language == 0) t = "G";
  if (language == 2) t = "S";
  if (language == 4) t = "I";
  if (language == 6) t = "E";
  Copie(out, 6, t);
}

// "D" goes to the same four language codes for which GetLeftInitial leaves its default.
void GetRightInitial(int16_t language, char* out) {
  const bool latin = language == 0 || language == 2 || language == 4 || language == 6;
  Copie(out, 6, latin ? "D" : "R");
}

void GetPanLabel(int16_t language, char* out) {
  const char* t = "Pan";
  if (language == 0 || language == 2 || language == 4) t = "St.";
  if (language == 6) t = "Bal";
  Copie(out, 6, t);
}

void GetPanLabelAlt(int16_t language, char* out) { Copie(out, 6, language == 3 ? "Pan" : "Pan."); }
