#include "jukebox/VorWebCommands.h"

#include <cstring>

#include "engine/hooks/ServicesDialogues.h"

namespace {

// Where the command's pair starts and ends (after its ";"); npos when it has none.
size_t VwcmPaire(const std::string& t, const std::string& name, size_t* fin) {
  const std::string cle = name + "=";
  for (size_t p = t.find(cle); p != std::string::npos; p = t.find(cle, p + 1)) {
    if (p != 0 && t[p - 1] != ';') continue;
    const size_t pv = t.find(';', p);
    *fin = pv == std::string::npos ? t.size() : pv + 1;
    return p;
  }
  return std::string::npos;
}

bool VwcmSur(const char* s) { return std::strpbrk(s, ";=") == nullptr; }

}  // namespace

bool GetCommandValue(const char* text, const char* name, std::string* value) {
  if (text == nullptr || name == nullptr || name[0] == 0) return false;
  const std::string t = text;
  size_t fin = 0;
  const size_t p = VwcmPaire(t, name, &fin);
  if (p == std::string::npos) return false;
  const size_t debut = p + std::strlen(name) + 1;
  *value = t.substr(debut, (fin > debut && t[fin - 1] == ';' ? fin - 1 : fin) - debut);
  return true;
}

ResultatCommandeVorWeb SetCommandValue(char* text, int32_t limit, const char* name, const char* value) {
  if (text == nullptr || limit <= 0 || name == nullptr || name[0] == 0 || value == nullptr || !VwcmSur(name) ||
      !VwcmSur(value))
    return ResultatCommandeVorWeb::kRefuse;
  std::string t(text, strnlen(text, static_cast<size_t>(limit)));
  size_t fin = 0;
  const size_t p = VwcmPaire(t, name, &fin);
  std::string sans = t;
  if (p != std::string::npos) sans.erase(p, fin - p);
  if (value[0] == 0) {
    std::memcpy(text, sans.c_str(), sans.size() + 1);
    return ResultatCommandeVorWeb::kRetire;
  }
  const std::string paire = std::string(name) + "=" + value + ";";
  if (sans.size() + paire.size() + 1 > static_cast<size_t>(limit)) {
    Avertissement(nullptr, 0, "Too much data");
    return ResultatCommandeVorWeb::kTropDeDonnees;
  }
  sans += paire;
  std::memcpy(text, sans.c_str(), sans.size() + 1);
  return ResultatCommandeVorWeb::kPose;
}
