#include "engine/chords/NomsAccords.h"

#include <cstring>

namespace {

// Third 0 major, 1 minor, 2 none; fifth 0 perfect, 1 diminished, 2 augmented; seventh and
// ninth 2 none, seventh 0 minor and 1 major, ninth 0 present.
struct Qualite {
  const char* suffixe;
  int16_t tierce, quinte, septieme, neuvieme;
};

constexpr Qualite kQualites[] = {
    {"", 0, 0, 2, 2},        {"M", 0, 0, 2, 2},      {"maj", 0, 0, 2, 2},   {"m", 1, 0, 2, 2},
    {"min", 1, 0, 2, 2},     {"-", 1, 0, 2, 2},      {"7", 0, 0, 0, 2},     {"m7", 1, 0, 0, 2},
    {"min7", 1, 0, 0, 2},    {"-7", 1, 0, 0, 2},     {"maj7", 0, 0, 1, 2},  {"M7", 0, 0, 1, 2},
    {"7M", 0, 0, 1, 2},      {"m7M", 1, 0, 1, 2},    {"mMaj7", 1, 0, 1, 2}, {"dim", 1, 1, 2, 2},
    {"o", 1, 1, 2, 2},       {"dim7", 1, 1, 0, 2},   {"o7", 1, 1, 0, 2},    {"m7b5", 1, 1, 0, 2},
    {"aug", 0, 2, 2, 2},     {"+", 0, 2, 2, 2},      {"+7", 0, 2, 0, 2},    {"7#5", 0, 2, 0, 2},
    {"7b5", 0, 1, 0, 2},     {"sus2", 2, 0, 2, 2},   {"sus4", 2, 0, 2, 2},  {"sus", 2, 0, 2, 2},
    {"7sus4", 2, 0, 0, 2},   {"6", 0, 0, 2, 2},      {"m6", 1, 0, 2, 2},    {"9", 0, 0, 0, 0},
    {"m9", 1, 0, 0, 0},      {"maj9", 0, 0, 1, 0},   {"add9", 0, 0, 2, 0},  {"madd9", 1, 0, 2, 0},
    {"69", 0, 0, 2, 0},      {"11", 0, 0, 0, 0},     {"m11", 1, 0, 0, 0},   {"13", 0, 0, 0, 0},
    {"5", 2, 0, 2, 2},       {"7b9", 0, 0, 0, 0},    {"7#9", 0, 0, 0, 0},
};

// Degree 0 (C) to 6 (B) of a note letter, -1 for another character.
int Degre(char c) {
  static constexpr char kLettres[] = "CDEFGAB";
  const char* p = c != 0 ? std::strchr(kLettres, c) : nullptr;
  return p != nullptr ? static_cast<int>(p - kLettres) : -1;
}

// Length of a root ("C", "F#", "Bb") at s, 0 when none; degree and accidental out
// (0 natural, 1 sharp, 3 flat as key signatures code them).
size_t LitFondamentale(const char* s, int* degre, uint8_t* alteration) {
  *degre = Degre(s[0]);
  if (*degre < 0) return 0;
  *alteration = 0;
  if (s[1] == '#') *alteration = 1;
  else if (s[1] == 'b') *alteration = 3;
  return *alteration != 0 ? 2 : 1;
}

}  // namespace

// Least form: the chord names the engine knows, read without the naming options.
bool ParseNomAccord(const char* name, const ArmureRecord*, const ReglagesNomsAccords*, PartieAccord* out) {
  if (name == nullptr || out == nullptr || name[0] == 0 || std::strlen(name) >= sizeof out->name) return false;
  int degre = 0;
  uint8_t alteration = 0;
  const size_t n = LitFondamentale(name, &degre, &alteration);
  if (n == 0) return false;
  char suffixe[32];
  std::strcpy(suffixe, name + n);
  if (char* barre = std::strchr(suffixe, '/'); barre != nullptr) {
    int basse = 0;
    uint8_t altBasse = 0;
    const size_t nb = LitFondamentale(barre + 1, &basse, &altBasse);
    if (nb == 0 || barre[1 + nb] != 0) return false;
    *barre = 0;
  }
  for (const Qualite& q : kQualites) {
    if (std::strcmp(q.suffixe, suffixe) != 0) continue;
    PartieAccord c = *out;
    std::memset(c.name, 0, sizeof c.name);
    std::strcpy(c.name, name);
    c.RootNote = static_cast<uint8_t>(degre);
    c.Accidental = alteration;
    c.Third = q.tierce;
    c.Fifth = q.quinte;
    c.Seventh = q.septieme;
    c.Ninth = q.neuvieme;
    c.Inversion = 0;
    *out = c;
    return true;
  }
  return false;
}
