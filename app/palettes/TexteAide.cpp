#include "app/palettes/TexteAide.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/palettes/PalettesNotes.h"
#include "app/palettes/ServicesDock.h"
#include "engine/language/Language.h"
#include "engine/layout/Layout.h"
#include "engine/score/Score.h"
#include "toolkit/core/StateResets.h"

namespace {

constexpr int16_t kListeAide = 1026;
constexpr int16_t kItemIndice = 278;
constexpr int16_t kMessageVue = 590;
constexpr size_t kTailleTexte = 4499;
constexpr size_t kTailleVue = 1023;

struct EtatTexteAide {
  std::string texte;
};
EtatTexteAide gAide;
void ResetTexteAide() { gAide = EtatTexteAide{}; }
[[maybe_unused]] const bool kTexteAideReset = RegisterStateReset(StateLayer::kUpper, ResetTexteAide);

std::string Item(int16_t n) { return GetChaineListe(kListeAide, n); }

// Whether the current view keeps its own settings of that category.
bool OptionVue(DocumentPartition* doc, int16_t option) {
  if (option < 0 || option >= NbCategoriesVue) return true;
  const VueRecord* v = doc != nullptr ? GetVueCourante(doc) : nullptr;
  if (v == nullptr) return false;
  const uint8_t flags[NbCategoriesVue] = {v->SpecificPageSetup,      v->SpecificEngraver,
                                          v->SpecificScoreAppearance, v->SpecificFinePosition,
                                          v->SpecificStaffAppearance, v->SpecificConcertMode,
                                          v->SpecificPartGroup,       v->ownTitles};
  return flags[option] != 0;
}

}  // namespace

// Least form: the text is kept for `GetTexteAide` and shown in the help palette; no help balloon
//   shows it.
void AfficheAideTexte(const char* text, bool raw, bool) {
  std::string t = text != nullptr ? text : "";
  if (!raw && !t.empty()) {
    std::string tampon(t.size() * 3 + 1, '\0');
    std::memcpy(tampon.data(), t.data(), t.size());
    t = ConvertitChaineInterface(tampon.data());
  }
  if (t.size() > kTailleTexte) t.resize(kTailleTexte);
  if (t == gAide.texte) return;
  gAide.texte = t;
  RafraichitPaletteAide();
}

// Least form: the text is kept for `GetTexteAide` and shown in the help palette; no help balloon
//   shows it.
void AfficheAideItem(int16_t n) { AfficheAideTexte(Item(n).c_str(), true, false); }

// Least form: the text is kept for `GetTexteAide` and shown in the help palette; no help balloon
//   shows it.
void AfficheAideItemEtendue(int16_t n) {
  // Appended piece by piece: the release build's overlap warning rejects the chained form.
  std::string t = Item(n);
  t += '\r';
  t += Item(kItemIndice);
  if (t.size() > 519) t.resize(519);
  AfficheAideTexte(t.c_str(), true, false);
}

// Least form: the text is kept for `GetTexteAide` and shown in the help palette; no help balloon
//   shows it.
void AfficheAideVue(DocumentPartition* doc, int16_t option, int16_t n, bool withHint) {
  std::string t = Item(n);
  if (OptionVue(doc, option)) {
    char nom[256];
    GetNomVue(doc, GetIdVueCourante(doc), nom, sizeof nom);
    char suite[600];
    std::snprintf(suite, sizeof suite, FormatMessage(kMessageVue, "s", " (%s)"), nom);
    t += suite;
  }
  if (withHint) {
    t += '\r';
    t += Item(kItemIndice);
  }
  if (t.size() > kTailleVue) t.resize(kTailleVue);
  AfficheAideTexte(t.c_str(), true, false);
}

const char* GetTexteAide() { return gAide.texte.c_str(); }
