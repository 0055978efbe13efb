#include "engine/paths/VersionApplication.h"

#include <cstdio>
#include <cstring>

#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace {
// Stays across resets: the product's name, set once at start.
char gProduit[256] = "Tessaro";
}

// Least form: the fixed product name "Tessaro", without the trailing blank.
void CopieNomProduit(char* out, int32_t size) {
  if (out && size > 0) std::snprintf(out, static_cast<size_t>(size), "%s", gProduit);
}

// Least form: the fixed product name "Tessaro", without the trailing blank.
void SetNomProduit(const char* name) {
  if (name) std::snprintf(gProduit, sizeof gProduit, "%s", name);
}

bool GetVersionApplication(char* buffer, int32_t size, bool formeCourte) {
  if (buffer == nullptr || size <= 0) return false;
  char version[256] = "1.0.0";
  Handle h = GetResource(FourCC("vers"), 1);
  if (h != nullptr && *h != nullptr && IxelGetHandleSize(h) > 7) {
    const auto* p = reinterpret_cast<const unsigned char*>(*h);
    int32_t length = p[6];
    if (length > IxelGetHandleSize(h) - 7) length = IxelGetHandleSize(h) - 7;
    std::memcpy(version, p + 7, static_cast<size_t>(length));
    version[length] = 0;
  }
  std::snprintf(buffer, static_cast<size_t>(size), "%s%s", version, formeCourte ? "" : ",64bits");
  return std::strchr(version, '\xA7') == nullptr;
}

int32_t ValeurVersion(const char* text) {
  if (text == nullptr) return 0;
  int major = 0, minor = 0, release = 0;
  char rest[256] = "";
  std::sscanf(text, "%d.%d.%d%255s", &major, &minor, &release, rest);
  int weight = 0;
  if (rest[0] >= 'a' && rest[0] <= 'z' && !(rest[1] >= 'a' && rest[1] <= 'z')) weight = rest[0] - 'a' + 1;
  int number = 0;
  if (rest[0] != 0) std::sscanf(rest, "%*c%d", &number);
  int64_t value = int64_t{major} * 810000 + int64_t{minor} * 27000 + int64_t{release} * 900 + weight * 30;
  if (number != 0) value += number - 29;
  return static_cast<int32_t>(value);
}

int16_t CompareVersions(const char* a, const char* b) {
  int32_t va = ValeurVersion(a), vb = ValeurVersion(b);
  return va > vb ? 1 : va < vb ? -1 : 0;
}

uint16_t GetVersionApplicationCode() {
  char text[64];
  short major = 0, minor = 0, patch = 0;
  if (GetVersionApplication(text, sizeof text)) std::sscanf(text, "%hd.%hd.%hd", &major, &minor, &patch);
  return static_cast<uint16_t>(major * 256 + minor * 16 + patch);
}

int32_t NumeroCompilation(const char* date, const char* time) {
  static const char* const kMois[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (date == nullptr || time == nullptr) return 0;
  int16_t mois = 0;
  while (mois < 12 && std::strncmp(date, kMois[mois], 3) != 0) ++mois;
  short jour = 0, annee = 0, heure = 0, minute = 0, seconde = 0;
  std::sscanf(date, "%*s %hd %hd", &jour, &annee);
  std::sscanf(time, "%hd:%hd:%hd", &heure, &minute, &seconde);
  const int16_t mois2005 = static_cast<int16_t>(mois + 12 * annee - 24071);
  return static_cast<int32_t>(mois2005) * 768 + 24 * jour + heure;
}

char* GetNumeroCompilation(char* buffer) {
  if (buffer == nullptr) return nullptr;
  std::snprintf(buffer, 16, "%lX", static_cast<unsigned long>(static_cast<uint32_t>(NumeroCompilation(__DATE__, __TIME__))));
  return buffer;
}
