#include "engine/chords/NomsAccords.h"

#include <cstdio>
#include <cstring>

#include "engine/chords/NotesAccords.h"
#include "engine/score/Score.h"
#include "toolkit/strings/StringUtilities.h"

namespace {

constexpr int16_t kAbsent = 2;
constexpr int16_t kDemiTons[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int8_t kLettreTouche[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
constexpr bool kToucheBlanche[12] = {true, false, true, false, true, true, false, true, false, true, false, true};

bool DebutSansCasse(const char* s, const char* mot) {
  const int32_t n = static_cast<int32_t>(std::strlen(mot));
  return static_cast<int32_t>(std::strlen(s)) >= n && StrCompareNoCaseNoAccent(s, mot, n) == 0;
}

// The roman numeral at s (case-sensitive, longest first): its degree 0..6 and whether it is
// small (minor); its length, 0 when none.
int32_t LitChiffreRomain(const char* s, int16_t* degre, bool* mineur) {
  struct Chiffre {
    const char* texte;
    int16_t degre;
  };
  static constexpr Chiffre kChiffres[] = {{"iii", 2}, {"III", 2}, {"vii", 6}, {"VII", 6}, {"ii", 1},
                                          {"II", 1},  {"iv", 3},  {"IV", 3},  {"vi", 5},  {"VI", 5},
                                          {"i", 0},   {"I", 0},   {"v", 4},   {"V", 4}};
  for (const Chiffre& c : kChiffres) {
    const size_t n = std::strlen(c.texte);
    if (std::strncmp(s, c.texte, n) == 0) {
      *degre = c.degre;
      *mineur = c.texte[0] == 'i' || c.texte[0] == 'v';
      return static_cast<int32_t>(n);
    }
  }
  return 0;
}

// Lowers a third, fifth or ninth of 0 or 1 by one.
void Abaisse(int16_t* champ) {
  if (*champ == 0 || *champ == 1) --*champ;
}

void SeptiemeMineureSiAbsente(PartieAccord* c, bool ajoute) {
  if (!ajoute && c->Seventh == kAbsent) c->Seventh = -1;
}

}  // namespace

int16_t ParseNomAccord(const char* text, const ArmureRecord* key, int16_t flags, PartieAccord* chord) {
  if (chord == nullptr) return 0;
  (void)(flags & 0x34);
  chord->Octave = 4;
  chord->Third = 0;
  chord->Seventh = kAbsent;
  chord->Fifth = 0;
  chord->Ninth = kAbsent;
  chord->Inversion = 0;
  chord->RootNote = 255;
  if (text == nullptr) return 0;
  char t[256];
  std::snprintf(t, sizeof t, "%s", text);
  // A first "aug" stands for three augmented-fifth signs.
  for (size_t i = 0; t[i] != 0; ++i)
    if (DebutSansCasse(t + i, "aug")) {
      t[i] = t[i + 1] = t[i + 2] = '+';
      break;
    }
  const char* p = t;
  while (*p == ' ') ++p;
  const bool romain = *p == 'I' || *p == 'V' || *p == 'i' || *p == 'v' ||
                      ((*p == '#' || *p == 'b') && (p[1] == 'I' || p[1] == 'V' || p[1] == 'i' || p[1] == 'v'));
  if (!romain) {
    const char* c = p;
    const int16_t lettre = LitLettreNote(&c);
    if (lettre < 0) return 0;
    chord->RootNote = static_cast<uint8_t>(lettre);
    chord->Accidental = 2;
    if (*c == '#') {
      chord->Accidental = 1;
      ++c;
    } else if (*c == 'b') {
      chord->Accidental = 3;
      ++c;
    }
    if (*c == 'm' && c[1] != 'a') {
      chord->Third = -1;
      ++c;
    }
    p = c;
  } else {
    int32_t decalage = 0;
    if (*p == 'b') {
      decalage = -1;
      ++p;
    } else if (*p == '#') {
      decalage = 1;
      ++p;
    }
    int16_t degre = 0;
    bool mineur = false;
    const int32_t n = LitChiffreRomain(p, &degre, &mineur);
    if (n == 0) return 0;
    p += n;
    if (std::strncmp(p, "min", 3) == 0) {
      mineur = true;
      p += 3;
    } else if (std::strncmp(p, "maj", 3) == 0 || std::strncmp(p, "Maj", 3) == 0 || std::strncmp(p, "MAJ", 3) == 0) {
      mineur = false;
      p += 3;
    } else if (*p == 'm') {
      mineur = true;
      ++p;
    } else if (*p == 'M') {
      mineur = false;
      ++p;
    }
    int32_t tonique = 0;
    if (key != nullptr) {
      tonique = GetToniqueMajeureArmure(key);
      if (key->mode == 0) tonique += 9;
    }
    const int32_t classe = (((tonique + kDemiTons[degre] + decalage) % 12) + 12) % 12;
    chord->RootNote = static_cast<uint8_t>(kLettreTouche[classe]);
    chord->Accidental = kToucheBlanche[classe] ? 2 : 1;
    if (mineur) chord->Third = -1;
  }
  bool ajoute = false;
  while (*p != 0) {
    const bool ajouteIci = ajoute;
    ajoute = false;
    if (DebutSansCasse(p, "ADD")) {
      p += 3;
      ajoute = true;
      continue;
    }
    const char c = *p;
    if (c == '-' || c == 'b' || c == 'B') {
      if (p[1] == '5') {
        chord->Fifth = -1;
        p += 2;
      } else if (p[1] == '9' || p[1] == '2') {
        chord->Ninth = -1;
        SeptiemeMineureSiAbsente(chord, ajouteIci);
        p += 2;
      } else {
        ++p;
      }
    } else if (c == '#' || c == '+') {
      if (p[1] == '5') {
        chord->Fifth = 1;
        p += 2;
      } else if (p[1] == '9' || p[1] == '2') {
        chord->Ninth = 1;
        SeptiemeMineureSiAbsente(chord, ajouteIci);
        p += 2;
      } else {
        chord->Fifth = 1;
        ++p;
      }
    } else if (c == '4') {
      chord->Third = 1;
      ++p;
    } else if (c == '5') {
      if (p[1] == 'M') {
        chord->Fifth = -1;
        p += 2;
      } else {
        chord->Third = kAbsent;
        ++p;
      }
    } else if (c == '6') {
      chord->Seventh = -2;
      ++p;
    } else if (c == '7') {
      chord->Seventh = -1;
      ++p;
    } else if (c == '9' || c == '2') {
      chord->Ninth = 0;
      SeptiemeMineureSiAbsente(chord, ajouteIci);
      ++p;
    } else if (c == 'M' || DebutSansCasse(p, "ma")) {
      ++p;
      while (*p == '7' || *p == 'a' || *p == 'A' || *p == 'j' || *p == 'J') ++p;
      chord->Seventh = 0;
    } else if (c == '/') {
      ++p;
      if (*p == 0) return 1;
      int16_t lu = 0;
      const int16_t basse = ParseNomDeNote(p, nullptr, &lu);
      if (basse < 0 || lu <= 0) {
        chord->User = 1;
        continue;
      }
      p += lu;
      int16_t tons[5];
      CalcNotesDefAccord(chord, tons, false);
      static constexpr int16_t kRenversements[5] = {0, 5, 6, 7, 8};
      bool trouve = false;
      for (int k = 0; k < 5 && !trouve; ++k)
        if (tons[k] >= 0 && tons[k] % 12 == basse % 12) {
          chord->Inversion = kRenversements[k];
          trouve = true;
        }
      if (!trouve) chord->User = 1;
    } else if (DebutSansCasse(p, "SUS")) {
      p += 3;
      chord->Third = kAbsent;
      if (*p == '4') {
        chord->Third = 1;
        ++p;
      }
    } else if (DebutSansCasse(p, "DIM7")) {
      p += 4;
      Abaisse(&chord->Third);
      Abaisse(&chord->Fifth);
      chord->Seventh = -2;
      Abaisse(&chord->Ninth);
    } else if (DebutSansCasse(p, "DIM")) {
      p += 3;
      Abaisse(&chord->Third);
      Abaisse(&chord->Fifth);
      if (chord->Seventh >= -1 && chord->Seventh <= 1) --chord->Seventh;
      Abaisse(&chord->Ninth);
    } else if (DebutSansCasse(p, "AUG")) {
      p += 3;
      if (chord->Fifth < 1) ++chord->Fifth;
    } else if (DebutSansCasse(p, "OMIT")) {
      const char quoi = p[4];
      int16_t* champ = quoi == '3' ? &chord->Third
                       : quoi == '5' ? &chord->Fifth
                       : (quoi == '6' || quoi == '7') ? &chord->Seventh
                       : (quoi == '9' || quoi == '2') ? &chord->Ninth
                                                      : nullptr;
      if (champ != nullptr) {
        *champ = kAbsent;
        p += 5;
      } else {
        p += 4;
      }
    } else {
      ++p;
    }
  }
  return 1;
}
