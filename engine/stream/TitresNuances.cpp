/*
 * Keeps each distinct title once in a process-wide, mutex-guarded table and stores only its number
 * in the record. Setting a title finds or adds its text; reading one turns the number back into
 * text.
 */
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/stream/EnregistrementsNatifs.h"

namespace {

struct TitresGardes {
  std::mutex verrou;
  std::deque<std::string> textes{std::string()};  // number 0: no title
  // The keys view the strings in textes: a deque's emplace_back leaves existing elements in place,
  // so they stay valid as titles are added.
  std::unordered_map<std::string_view, int32_t> numeros;
};

// Stays across resets: records of any document name their titles by number here.
TitresGardes& TitresNuancesGardes() {
  static TitresGardes t;
  return t;
}

}  // namespace

const char* TitreNuance(const NuanceRecord* r) {
  if (r == nullptr || r->titre <= 0) return "";
  TitresGardes& t = TitresNuancesGardes();
  std::lock_guard<std::mutex> verrou(t.verrou);
  return static_cast<size_t>(r->titre) < t.textes.size() ? t.textes[static_cast<size_t>(r->titre)].c_str() : "";
}

bool SetTitreNuance(NuanceRecord* r, const char* text) {
  if (r == nullptr) return false;
  r->titre = 0;
  if (text == nullptr || text[0] == 0) return true;
  // Cut before the lookup, so texts alike up to the limit share one number.
  const std::string_view v(text, strnlen(text, kTailleTitreNuance - 1));
  TitresGardes& t = TitresNuancesGardes();
  std::lock_guard<std::mutex> verrou(t.verrou);
  if (auto it = t.numeros.find(v); it != t.numeros.end()) {
    r->titre = it->second;
    return true;
  }
  if (t.textes.size() >= static_cast<size_t>(INT32_MAX)) return false;
  t.textes.emplace_back(v);
  const int32_t n = static_cast<int32_t>(t.textes.size() - 1);
  t.numeros.emplace(std::string_view(t.textes.back()), n);
  r->titre = n;
  return true;
}
