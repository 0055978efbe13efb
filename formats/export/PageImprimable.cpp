#include "formats/export/PageImprimable.h"

#include <cstring>
#include <string>

#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr char kDebutPage[] = "<!--|";
constexpr char kFinPage[] = "<!--ENDPAGE-->";
constexpr size_t kTailleEnTeteMax = 1024;

// Reads up to the end of the mark; false at the end of the file.
bool Cherche(FILE* file, const char* mark) {
  const size_t n = std::strlen(mark);
  size_t pris = 0;
  int c;
  while ((c = std::fgetc(file)) != EOF) {
    if (c == static_cast<unsigned char>(mark[pris])) {
      if (++pris == n) return true;
    } else {
      // The marks repeat no prefix of themselves past their first character.
      pris = c == static_cast<unsigned char>(mark[0]) ? 1 : 0;
    }
  }
  return false;
}

void Copie(char* out, size_t size, const std::string& text) {
  const size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}

}  // namespace

// Least form: reads the pages of the printable manual the build makes from the help folder; the web
//   export's printable pages are not there.
char* LitPageImprimable(FILE* file, char* title, char* name) {
  if (title != nullptr) title[0] = 0;
  if (name != nullptr) name[0] = 0;
  if (file == nullptr || !Cherche(file, kDebutPage)) return nullptr;
  // The mark's rest: "name|title-->".
  std::string enTete;
  int c;
  while ((c = std::fgetc(file)) != EOF && enTete.size() < kTailleEnTeteMax) {
    enTete.push_back(static_cast<char>(c));
    if (enTete.size() >= 3 && enTete.compare(enTete.size() - 3, 3, "-->") == 0) {
      enTete.resize(enTete.size() - 3);
      break;
    }
  }
  const size_t barre = enTete.find('|');
  if (name != nullptr) Copie(name, kTailleNomPageImprimable, enTete.substr(0, barre));
  if (title != nullptr) Copie(title, kTailleTitrePageImprimable, barre == std::string::npos ? "" : enTete.substr(barre + 1));
  // The body, up to the closing mark or the end of the file.
  std::string corps;
  const size_t n = std::strlen(kFinPage);
  while ((c = std::fgetc(file)) != EOF) {
    corps.push_back(static_cast<char>(c));
    if (corps.size() >= n && corps.compare(corps.size() - n, n, kFinPage) == 0) {
      corps.resize(corps.size() - n);
      break;
    }
  }
  char* out = IxelNewPtr(static_cast<int32_t>(corps.size() + 1), FourCC("pimp"));
  if (out == nullptr) return nullptr;
  std::memcpy(out, corps.data(), corps.size());
  out[corps.size()] = 0;
  return out;
}
