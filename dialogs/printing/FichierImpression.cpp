// The print record's settings file: 'X', the record's length as a little-endian u32, then the
// record's bytes (integers little-endian, a Rect as top, left, bottom, right).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "dialogs/printing/Impression.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Byte positions within the record, counted after the five-byte file header. Each text field takes
// 1024 bytes, so the name at 102 runs up to the description at 1126. The options follow their own
// four-byte length, at 2170 + 4.
constexpr size_t kOffsetMarque = 98;
constexpr size_t kOffsetNom = 102;
constexpr size_t kOffsetDescription = 1126;
constexpr size_t kOffsetFichier = 2168;
constexpr size_t kOffsetLongueurOptions = 2170;
constexpr size_t kOffsetOptions = 2174;
constexpr size_t kTailleNom = 1024;
constexpr size_t kTailleOption = 2 * kPrintTextSize;

// Stores the low 16 bits, so -1 becomes FF FF and Lit16 gives back -1. The string must already
// reach past the position, since nothing here makes it grow.
void Ecrit16(std::string& b, size_t at, int32_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void Ecrit32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void EcritRect(std::string& b, size_t at, const Rect& r) {
  Ecrit16(b, at, r.top);
  Ecrit16(b, at + 2, r.left);
  Ecrit16(b, at + 4, r.bottom);
  Ecrit16(b, at + 6, r.right);
}
int16_t Lit16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened to unsigned before shifting, so a top byte of 0x80 or more does not shift
// into the sign of an int.
uint32_t Lit32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
Rect LitRect(const uint8_t* p) { return Rect{Lit16(p), Lit16(p + 2), Lit16(p + 4), Lit16(p + 6)}; }

// A text field holds its zero within its width, and no control character before it.
bool Termine(const uint8_t* p, size_t width) {
  const void* fin = std::memchr(p, 0, width);
  if (fin == nullptr) return false;
  // The bytes are unsigned, so 0x80 and above pass and accented text is accepted.
  for (const uint8_t* c = p; c < static_cast<const uint8_t*>(fin); c++)
    if (*c < 0x20 || *c == 0x7F) return false;
  return true;
}

// Between points and dots, rounded, within 16 bits.
Rect Echelle(const Rect& r, double k) {
  // Clamped before the narrowing cast, so a large rectangle stops at the 16-bit limits instead of
  // wrapping. At 300 dpi, 595 points give 2479 dots, and 2479 dots give 595 points again.
  auto e = [k](int16_t v) { return static_cast<int16_t>(std::clamp<long>(std::lround(v * k), INT16_MIN, INT16_MAX)); };
  return Rect{e(r.top), e(r.left), e(r.bottom), e(r.right)};
}

bool RectPlein(const Rect& r) { return r.left < r.right && r.top < r.bottom; }

}  // namespace

std::string OctetsEnregistrementImpression() {
  const EnregistrementImpression* r = GetEnregistrementImpression();
  const PrintRecord& d = r->destination;
  // The handle's size in bytes gives the number of options; a null handle counts as none.
  const int32_t options = d.options != nullptr ? IxelGetHandleSize(d.options) / static_cast<int32_t>(sizeof(PrintJobOption)) : 0;
  const size_t longueur = kTailleEnregistrementImpression + static_cast<size_t>(options) * kTailleOption;
  // Zero-filled first: positions not written below stay zero, and each text gets its terminator
  // from this fill.
  std::string b(longueur, '\0');
  // A resolution of zero or less gives a scale of 1, leaving the points unchanged.
  const int16_t res = r->info.resolutionH > 0 ? r->info.resolutionH : 72;
  Ecrit16(b, 2, r->info.device);
  Ecrit16(b, 4, r->info.resolutionV);
  Ecrit16(b, 6, r->info.resolutionH);
  EcritRect(b, 8, r->info.paper);
  EcritRect(b, 16, Echelle(r->paper, res / 72.0));
  Ecrit16(b, 24, r->firstPage);
  Ecrit16(b, 26, r->lastPage);
  Ecrit16(b, 28, r->copies);
  Ecrit16(b, 64, r->info.device);
  Ecrit16(b, 66, 72);
  Ecrit16(b, 68, 72);
  EcritRect(b, 70, r->page);
  Ecrit32(b, kOffsetMarque, kMarqueEnregistrementImpression);
  const char* nom = d.printerName[0] != 0 ? d.printerName : "---";
  std::memcpy(&b[kOffsetNom], nom, std::min(std::strlen(nom), kTailleNom - 1));
  // An empty description is saved as the printer name, or as "---" when that is empty too. Loading
  // turns "---" back into an empty text.
  const char* description = d.description[0] != 0 ? d.description : nom;
  std::memcpy(&b[kOffsetDescription], description, strnlen(description, kTailleNom - 1));
  b[kOffsetFichier] = static_cast<char>(d.printToFile != 0 ? 1 : 0);
  Ecrit32(b, kOffsetLongueurOptions, static_cast<uint32_t>(options) * kTailleOption);
  for (int32_t i = 0; i < options; i++) {
    const PrintJobOption& o = reinterpret_cast<const PrintJobOption*>(*d.options)[i];
    const size_t at = kOffsetOptions + static_cast<size_t>(i) * kTailleOption;
    std::memcpy(&b[at], o.name, strnlen(o.name, kPrintTextSize - 1));
    std::memcpy(&b[at + kPrintTextSize], o.value, strnlen(o.value, kPrintTextSize - 1));
  }
  std::string fichier(5, '\0');
  fichier[0] = 'X';
  // The length covers the record alone, without the five header bytes.
  Ecrit32(fichier, 1, static_cast<uint32_t>(longueur));
  return fichier + b;
}

// Puts the defaults in place first and makes every check before storing the first value, so a
// refused file leaves the defaults.
bool ChargeEnregistrementImpression(const void* bytes, size_t size) {
  EnregistrementImpression* r = GetEnregistrementImpression();
  DefautsEnregistrementImpression(r);
  const auto* f = static_cast<const uint8_t*>(bytes);
  if (f == nullptr || size < 5 || f[0] != 'X') return false;
  const uint32_t longueur = Lit32(f + 1);
  // The minimum length is checked before any field is read. Since size is at least 5 here, the
  // subtraction cannot wrap; bytes beyond the announced length are ignored.
  if (longueur < kTailleEnregistrementImpression ||
      longueur > kTailleEnregistrementImpression + kLongueurOptionsMax || size - 5 < longueur)
    return false;
  const uint8_t* p = f + 5;
  const uint32_t options = Lit32(p + kOffsetLongueurOptions);
  // The two lengths must agree and hold whole name and value pairs, which keeps the option loops
  // inside the record.
  if (options != longueur - kTailleEnregistrementImpression || options % kTailleOption != 0) return false;
  if (Lit32(p + kOffsetMarque) != kMarqueEnregistrementImpression || !Termine(p + kOffsetNom, kTailleNom) ||
      !Termine(p + kOffsetDescription, kTailleNom))
    return false;
  for (size_t at = kOffsetOptions; at < kOffsetOptions + options; at += kTailleOption)
    if (!Termine(p + at, kPrintTextSize) || !Termine(p + at + kPrintTextSize, kPrintTextSize)) return false;
  const int16_t resV = Lit16(p + 4), resH = Lit16(p + 6);
  const Rect page = LitRect(p + 8), papier = LitRect(p + 16), page72 = LitRect(p + 70);
  // The lower bound also keeps the division by resH below away from zero.
  if (resV < 15 || resV > 1540 || resH < 15 || resH > 1540 || !RectPlein(page) || !RectPlein(papier) ||
      !RectPlein(page72))
    return false;
  r->info.device = Lit16(p + 2);
  r->info.resolutionV = resV;
  r->info.resolutionH = resH;
  r->info.paper = page;
  r->paper = Echelle(papier, 72.0 / resH);
  r->page = page72;
  const int16_t first = Lit16(p + 24), last = Lit16(p + 26), copies = Lit16(p + 28);
  // Out-of-range values are replaced, not refused: pages 5 to 3 become 5 to 9999, and 1000 copies
  // become 1. The first page is settled before the last is compared with it.
  r->firstPage = first >= 1 ? first : 1;
  r->lastPage = last >= r->firstPage ? last : 9999;
  r->copies = copies >= 1 && copies <= 999 ? copies : 1;
  PrintRecord& d = r->destination;
  const char* nom = reinterpret_cast<const char*>(p + kOffsetNom);
  std::snprintf(d.printerName, sizeof d.printerName, "%s", std::strcmp(nom, "---") == 0 ? "" : nom);
  d.printToFile = p[kOffsetFichier] != 0 ? 1 : 0;
  d.mark = kMarqueEnregistrementImpression;
  r->setUp = true;
  d.device = r->info.device;
  d.resolutionV = resV;
  d.resolutionH = resH;
  d.page = page;
  // The destination keeps the paper in dots as read, while r->paper above holds it in points.
  d.paper = papier;
  d.firstPage = r->firstPage, d.lastPage = r->lastPage, d.copies = r->copies;
  const char* description = reinterpret_cast<const char*>(p + kOffsetDescription);
  std::snprintf(d.description, sizeof d.description, "%s", std::strcmp(description, "---") == 0 ? "" : description);
  // The texts can be passed straight from the buffer because Termine has found a zero within each
  // one's width.
  for (size_t at = kOffsetOptions; at < kOffsetOptions + options; at += kTailleOption)
    AddPrintJobOption(&d, reinterpret_cast<const char*>(p + at), reinterpret_cast<const char*>(p + at + kPrintTextSize));
  return true;
}
