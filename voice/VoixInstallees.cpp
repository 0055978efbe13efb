#include "voice/VoixInstallees.h"
#include "engine/hooks/RappelsModules.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <strings.h>

namespace {

struct Voix {
  const char* nom;
  int16_t genre;
  const char* langue;
  const char* champ3;
  const char* texte;
};
constexpr Voix kVoix[] = {
    {"Alice", 2, "en", "soprano", "I sing the words of your score."},
    {"Bruno", 1, "fr", "baryton", "Je chante les paroles de votre partition."},
    {"Clara", 2, "fr", "alto", "Je chante les paroles de votre partition."},
    {"David", 1, "en", "tenor", "I sing the words of your score."},
};
constexpr int16_t kNbVoix = static_cast<int16_t>(sizeof kVoix / sizeof kVoix[0]);

void Copie(char* out, size_t size, const char* text) { std::snprintf(out, size, "%s", text); }

bool Passe(const Voix& v, const char* language, int16_t gender) {
  return (language == nullptr || language[0] == 0 || strcasecmp(v.langue, language) == 0) &&
         (gender < 0 || v.genre == gender);
}

}  // namespace

// Least form: a fixed table of four voices stands for the speech services' voices.
int16_t GetInfoVoix(int16_t n, InfoVoix* out) {
  if (n < 1 || n > kNbVoix || out == nullptr) return -1;
  const Voix& v = kVoix[n - 1];
  Copie(out->nom, sizeof out->nom, v.nom);
  out->genre = v.genre;
  Copie(out->langue, sizeof out->langue, v.langue);
  Copie(out->champ3, sizeof out->champ3, v.champ3);
  Copie(out->texteEssai, sizeof out->texteEssai, v.texte);
  return 0;
}

// Least form: looks in the fixed voice table.
int16_t ChercheVoix(int16_t mode, const char* name, const char* language, int16_t gender) {
  if (mode == 3 && name != nullptr && name[0] != 0)
    for (int16_t i = 0; i < kNbVoix; ++i)
      if (std::strcmp(kVoix[i].nom, name) == 0 && Passe(kVoix[i], language, gender)) return static_cast<int16_t>(i + 1);
  for (int16_t g : {gender, int16_t{-1}})
    for (int16_t i = 0; i < kNbVoix; ++i)
      if (Passe(kVoix[i], language, g)) return static_cast<int16_t>(i + 1);
  return 1;
}

// Least form: the lyrics are not read; the staff's lyrics language stays as it is.
void DetecteLangueParoles(PorteeHandle) {}

// Least form: no speech back end; nothing is spoken.
void PrononceTexteVoix(int16_t, int16_t, int16_t, const char*) {}
