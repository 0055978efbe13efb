/*
 * Guesses the language of a text by scoring its letter pairs against per-language pair counts, and
 * cuts sung syllables into runs of letters. The counts are parsed from a data file at the first
 * request and kept until the state reset, unless a caller has put its own list in their place.
 * Model lines and lyrics go through the same pair index, with '_' as the word edge, so that a pair
 * met in a text finds its own count.
 */
#include "engine/lyrics/LanguesParoles.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/paths/Dossiers.h"
#include "engine/score/ParamVoix.h"
#include "engine/score/Portee.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/text/OSTTEXT.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

constexpr char kFichierModeles[] = "BayesLanguage.txt";
constexpr size_t kTailleModelesMax = 1 << 20;
constexpr uint32_t kCompteMax = 1000000;
// Index 26, the '_' letter, used both before the first and after the last letter of a word.
constexpr int kBord = kLettresModele - 1;

struct EtatLangues {
  bool charges = false;
  std::vector<ModeleLangue> livres;
  // Borrowed from the caller of SetModelesLangues: the vector must stay alive while it is set
  // here.
  const std::vector<ModeleLangue>* essai = nullptr;
};
EtatLangues gLangues;
[[maybe_unused]] const bool kLanguesReset = RegisterStateReset(StateLayer::kEngine, [] { gLangues = EtatLangues{}; });

// The letter of a byte of MacRoman or ASCII text, accents dropped; -1 for none.
int LettreModele(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= 'A' && c <= 'Z') return c - 'A';
  // MacRoman accented letters 0x80-0x9F and a few others, by their base letter.
  static const char kBase[32] = {'a', 'a', 'c', 'e', 'n', 'o', 'u', 'a', 'a', 'a', 'a', 'a', 'a', 'c', 'e', 'e',
                                 'e', 'e', 'i', 'i', 'i', 'i', 'n', 'o', 'o', 'o', 'o', 'o', 'u', 'u', 'u', 'u'};
  // A byte from 0xA0 up has no letter, so it ends a word in PairesTexte and is skipped by
  // PhonetizeSungSyllables.
  if (c >= 0x80 && c < 0xA0) return kBase[c - 0x80] - 'a';
  return -1;
}

// First letter as row, second as column: "ab" gives 0 * 27 + 1 = 1 and "z_" gives 25 * 27 + 26 =
// 701.
int IndexPaire(int a, int b) { return a * kLettresModele + b; }

// One line without its end; false past the text.
bool LigneSuivante(const char*& p, const char* fin, std::string* ligne) {
  if (p >= fin) return false;
  const char* debut = p;
  while (p < fin && *p != '\n') ++p;
  const char* bout = p;
  // Drops the CR of a CRLF end; the test against debut keeps an empty first line from reading
  // before the text.
  if (bout > debut && bout[-1] == '\r') --bout;
  ligne->assign(debut, static_cast<size_t>(bout - debut));
  if (p < fin) ++p;
  return true;
}

int LettreLigne(char c) { return c == '_' ? kBord : (c >= 'a' && c <= 'z' ? c - 'a' : -1); }

// Every pair of the words of a text, '_' at their ends, through f(index).
template <typename F>
void PairesTexte(const char* text, F f) {
  // "ab c" gives "_a", "ab", "b_", "_c", "c_". dansMot keeps a run of spaces or signs from giving
  // a "__" pair.
  int avant = kBord;
  bool dansMot = false;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    const int l = LettreModele(*p);
    if (l < 0) {
      if (dansMot) f(IndexPaire(avant, kBord));
      dansMot = false;
      avant = kBord;
      continue;
    }
    f(IndexPaire(avant, l));
    avant = l;
    dansMot = true;
  }
  if (dansMot) f(IndexPaire(avant, kBord));
}

}  // namespace

bool LitModelesLangues(const char* text, size_t size, std::vector<ModeleLangue>* out) {
  if (text == nullptr || out == nullptr) return false;
  out->clear();
  const char* p = text;
  const char* fin = text + size;
  std::string ligne;
  ModeleLangue courant;
  // dans is true between a header and its End; valide turns false at the first bad line, and the
  // rest of the section is then read but not kept.
  bool dans = false, valide = false;
  while (LigneSuivante(p, fin, &ligne)) {
    if (ligne.empty() || ligne[0] == '#') continue;
    if (!dans) {
      unsigned numero = 0;
      char code[8] = "";
      int lus = 0;
      // %n gives the length read, so a header with anything after its code is refused; its pair
      // lines are then passed over, since dans stays false.
      if (std::sscanf(ligne.c_str(), "Language %u %7s%n", &numero, code, &lus) == 2 &&
          static_cast<size_t>(lus) == ligne.size() && numero >= 1 && numero <= 65535 && std::strlen(code) == 5) {
        courant = ModeleLangue{};
        courant.langue = static_cast<uint16_t>(numero);
        std::memcpy(courant.code, code, 6);
        dans = valide = true;
      }
      continue;
    }
    if (ligne == "End") {
      // Only End stores a section, so one cut off by the end of the text is dropped. A new header
      // met before End counts as a bad line of the open section.
      if (valide && courant.total > 0) out->push_back(courant);
      dans = false;
      continue;
    }
    const int a = ligne.size() >= 4 ? LettreLigne(ligne[0]) : -1;
    const int b = ligne.size() >= 4 ? LettreLigne(ligne[1]) : -1;
    char* bout = nullptr;
    const unsigned long compte = a >= 0 && b >= 0 && ligne[2] == ' ' ? std::strtoul(ligne.c_str() + 3, &bout, 10) : 0;
    // strtoul would take spaces or a sign before the digits, hence the test of the fourth
    // character: "ab 12" passes and "ab -1" does not. bout stays null when the pair itself was bad
    // and strtoul was not called.
    if (a < 0 || b < 0 || bout == nullptr || *bout != 0 || compte > kCompteMax || ligne[3] < '0' || ligne[3] > '9') {
      valide = false;
      continue;
    }
    // A pair given twice spoils its section.
    if (courant.paires[IndexPaire(a, b)] != 0) {
      valide = false;
      continue;
    }
    courant.paires[IndexPaire(a, b)] = static_cast<uint32_t>(compte);
    courant.total += compte;
  }
  return !out->empty();
}

const std::vector<ModeleLangue>& ModelesLangues() {
  if (gLangues.essai != nullptr) return *gLangues.essai;
  if (!gLangues.charges) {
    // Set before the read, so that a failed one is not tried again at each call; the list then
    // stays empty until the reset.
    gLangues.charges = true;
    std::string texte;
    PushPath("LanguesParoles");
    if (VaDossierData() == noErr) {
      if (FILE* f = OpenFileExact(kFichierModeles, "rb")) {
        char tampon[4096];
        // The size is tested before each fread, so reading stops once the limit is reached and the
        // rest of a longer file is ignored.
        for (size_t n; texte.size() < kTailleModelesMax && (n = std::fread(tampon, 1, sizeof tampon, f)) > 0;)
          texte.append(tampon, n);
        std::fclose(f);
      }
    }
    // Runs on success and failure alike, to match the PushPath above.
    PopPath("LanguesParoles");
    LitModelesLangues(texte.data(), texte.size(), &gLangues.livres);
  }
  return gLangues.livres;
}

void SetModelesLangues(const std::vector<ModeleLangue>* models) { gLangues.essai = models; }

uint16_t DevineLangueTexte(const char* text) {
  const std::vector<ModeleLangue>& modeles = ModelesLangues();
  if (text == nullptr || modeles.empty()) return 0;
  std::vector<int> paires;
  PairesTexte(text, [&](int i) { paires.push_back(i); });
  if (paires.empty()) return 0;
  uint16_t meilleure = 0;
  double meilleurScore = -INFINITY;
  constexpr double kCases = kLettresModele * kLettresModele;
  for (const ModeleLangue& m : modeles) {
    double score = 0;
    // Adding 1 to the count and 729 to the total keeps the logarithm finite for a pair the model
    // lacks: count 0 and total 271 give log(1/1000). Logs are summed because a product of many
    // small ratios would underflow on a long text.
    for (int i : paires) score += std::log((m.paires[i] + 1.0) / (static_cast<double>(m.total) + kCases));
    // The comparison is strict, so on equal scores the earlier model in the list wins.
    if (score > meilleurScore) {
      meilleurScore = score;
      meilleure = m.langue;
    }
  }
  return meilleure;
}

uint16_t GuessStaffLanguage(PorteeHandle staff) {
  if (staff == nullptr) return 0;
  std::string texte;
  for (int16_t k = 0; k < (*staff)->textBlockCount; ++k) {
    const BlocTexte* b = GetBlocTexte(staff, k);
    if (b == nullptr || b->type != BlocTexteParoles) continue;
    const char* t = GetTextBlockDataIndex(staff, k, nullptr);
    // The space keeps the last word of a block from running into the first word of the next one.
    if (t != nullptr) texte.append(StyledTextPlainPart(t)).push_back(' ');
  }
  return DevineLangueTexte(texte.c_str());
}

bool PhonetizeSungSyllables(const SyllabeChantee* syllables, int32_t count, std::vector<ResultatPhoneme>* out) {
  if (out == nullptr) return false;
  out->clear();
  // The indexes of a, e, i, o, u and y.
  auto voyelle = [](int l) { return l == 0 || l == 4 || l == 8 || l == 14 || l == 20 || l == 24; };
  for (int32_t i = 0; syllables != nullptr && i < count; ++i) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(syllables[i].texte != nullptr ? syllables[i].texte : "");
    ResultatPhoneme r{syllables[i].cellule, {}};
    size_t n = 0;
    bool enVoyelles = false;
    for (; *p != 0; ++p) {
      const int l = LettreModele(*p);
      // A skipped sign does not close a run: "a-e" gives the single result "ae".
      if (l < 0) continue;
      const bool v = voyelle(l);
      // A run of vowels is one result; each consonant is one.
      if (n > 0 && (!v || !enVoyelles || n + 1 >= sizeof r.lettres)) {
        r.lettres[n] = 0;
        out->push_back(r);
        n = 0;
      }
      r.lettres[n++] = static_cast<char>('a' + l);
      enVoyelles = v;
    }
    if (n > 0) {
      r.lettres[n] = 0;
      out->push_back(r);
    }
  }
  return !out->empty();
}

void GetPhonemeSampaText(uint16_t, const ResultatPhoneme& result, char* out, size_t size) {
  if (out != nullptr && size > 0) std::snprintf(out, size, "%s", result.lettres);
}

void GetPhonemeFragmentText(uint16_t language, const ResultatPhoneme& result, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  char code[6];
  LanguageCodeFromNumber(language, code);
  std::snprintf(out, size, "%s/%s", code, result.lettres);
}
