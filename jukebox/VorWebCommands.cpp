/*
 * Edits a text of "name=value;" pairs and reads the table that describes the commands. The
 * description is first split into lines, whose row numbers then select a command; name, type,
 * default and limits are fields before the first "|", and labels follow it. An entered number is
 * held within those limits and stored as a pair, while one equal to the default removes the pair.
 */
#include "jukebox/VorWebCommands.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/hooks/ServicesDialogues.h"

namespace {

// Where the command's pair starts and ends (after its ";"); npos when it has none.
size_t VwcmPaire(const std::string& t, const std::string& name, size_t* fin) {
  const std::string cle = name + "=";
  for (size_t p = t.find(cle); p != std::string::npos; p = t.find(cle, p + 1)) {
    // The name must open the text or follow a ";": "key" does not match inside "monkey=1;".
    if (p != 0 && t[p - 1] != ';') continue;
    // For "key" in "tempo=90;key=3;" the pair runs from 9 to 15. A last pair without ";" ends with
    // the text.
    const size_t pv = t.find(';', p);
    *fin = pv == std::string::npos ? t.size() : pv + 1;
    return p;
  }
  return std::string::npos;
}

// Either character inside a name or value would split the pair when it is read back.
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
  // An empty value means removal and gives kRetire even when there was no pair.
  if (value[0] == 0) {
    std::memcpy(text, sans.c_str(), sans.size() + 1);
    return ResultatCommandeVorWeb::kRetire;
  }
  const std::string paire = std::string(name) + "=" + value + ";";
  // The old pair is already out, so its room counts as free: "a=1;b=2;" with a set to 5 becomes
  // "b=2;a=5;", 8 characters and a terminator, so limit must be at least 9. When it does not fit,
  // text is left as it was.
  if (sans.size() + paire.size() + 1 > static_cast<size_t>(limit)) {
    Avertissement(nullptr, 0, "Too much data");
    return ResultatCommandeVorWeb::kTropDeDonnees;
  }
  sans += paire;
  std::memcpy(text, sans.c_str(), sans.size() + 1);
  return ResultatCommandeVorWeb::kPose;
}

namespace {

constexpr size_t kVwcmLigneMax = 263;

double VwcmNombre(std::string t) {
  for (char& c : t)
    if (c == ',') c = '.';
  return std::strtod(t.c_str(), nullptr);  // no number reads as 0
}

// "%f" without trailing zeros nor a trailing point.
std::string VwcmFormate(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%f", v);
  std::string t = b;
  if (t.find('.') != std::string::npos) {
    while (!t.empty() && t.back() == '0') t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
  }
  return t;
}

}  // namespace

std::vector<std::string> LitDescriptionCommandesVorWeb(const std::string& text) {
  std::vector<std::string> lignes;
  std::string l;
  bool barre = false;
  auto fin = [&] {
    // Blank and "#" lines take no row number, and the empty line between "\r" and "\n" vanishes
    // here too.
    if (!l.empty() && l[0] != '#') lignes.push_back(l);
    l.clear();
    barre = false;
  };
  for (const char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\n' || c == '\r') {
      fin();
      continue;
    }
    // Before the first "|" bytes above 'z' are dropped; behind it they are kept, so labels can
    // hold accented letters. The bar itself lies above 'z' and needs its own exception.
    if (u < 32 || (!barre && u > 'z' && c != '|')) continue;
    if (c == '|') barre = true;
    if (l.size() < kVwcmLigneMax) l += c;
  }
  fin();
  return lignes;
}

bool GetCommandChoice(const std::vector<std::string>& lines, int32_t row, int32_t n, std::string* out) {
  if (row < 0 || static_cast<size_t>(row) >= lines.size() || n < 0) return false;
  const std::string& l = lines[static_cast<size_t>(row)];
  // In "tempo=N;90;20;300|Tempo|" field 0 is "tempo", 1 "N", 2 "90", 3 "20" and 4 "300". out is
  // untouched when the field is missing.
  const std::string champs = l.substr(0, l.find('|'));
  size_t debut = 0;
  for (int32_t k = 0; k < n; ++k) {
    const size_t s = champs.find_first_of("=;", debut);
    if (s == std::string::npos) return false;
    debut = s + 1;
  }
  *out = champs.substr(debut, champs.find_first_of("=;", debut) - debut);
  return true;
}

bool GetCommandName(const std::vector<std::string>& lines, int32_t row, std::string* out) {
  return GetCommandChoice(lines, row, 0, out);
}

bool GetCommandType(const std::vector<std::string>& lines, int32_t row, std::string* out) {
  return GetCommandChoice(lines, row, 1, out);
}

std::string LibelleCommandeVorWeb(const std::string& line, int32_t language) {
  // In "x|A|B|" partie(0) is "A" and partie(1) is "B"; the latter also serves when the language
  // asked for has no label.
  auto partie = [&line](int32_t k) {
    size_t p = std::string::npos;
    for (int32_t i = 0; i <= k; ++i) {
      p = line.find('|', p == std::string::npos ? 0 : p + 1);
      if (p == std::string::npos) return std::string();
    }
    return line.substr(p + 1, line.find('|', p + 1) - p - 1);
  };
  const std::string l = partie(language);
  return l.empty() ? partie(1) : l;
}

ResultatCommandeVorWeb EntreNombreCommandeVorWeb(const std::vector<std::string>& lines, int32_t row, const char* entered,
                                                  char* text, int32_t limit) {
  std::string nom, defaut, mini, maxi;
  if (!GetCommandName(lines, row, &nom) || entered == nullptr || entered[0] == 0) return ResultatCommandeVorWeb::kRefuse;
  GetCommandChoice(lines, row, 2, &defaut);
  double v = VwcmNombre(entered);
  if (GetCommandChoice(lines, row, 3, &mini) && GetCommandChoice(lines, row, 4, &maxi)) {
    const double a = VwcmNombre(mini), b = VwcmNombre(maxi);
    // Limits count only when the first is below the second, so 0 and 0 mean no range. With 20 and
    // 300 an entry of "500" is stored as 300.
    if (a < b) v = std::fmin(std::fmax(v, a), b);
  }
  // Compared after limiting, so an entry pushed back onto the default removes the pair too.
  if (std::fabs(v - VwcmNombre(defaut)) < 1e-6) return SetCommandValue(text, limit, nom.c_str(), "");
  return SetCommandValue(text, limit, nom.c_str(), VwcmFormate(v).c_str());
}

std::string TexteNombreCommandeVorWeb(const std::vector<std::string>& lines, int32_t row, const char* defaultWord,
                                      int32_t language) {
  std::string defaut, mini, maxi;
  GetCommandChoice(lines, row, 2, &defaut);
  GetCommandChoice(lines, row, 3, &mini);
  GetCommandChoice(lines, row, 4, &maxi);
  char b[200];
  // Rounds to whole numbers for display: a limit of 0.75 shows as 1.
  std::snprintf(b, sizeof b, "%s: %.f [%.f,%.f] ", defaultWord ? defaultWord : "", VwcmNombre(defaut), VwcmNombre(mini),
                VwcmNombre(maxi));
  const std::string ligne = row >= 0 && static_cast<size_t>(row) < lines.size() ? lines[static_cast<size_t>(row)] : "";
  return b + LibelleCommandeVorWeb(ligne, language);
}
