/*
 * Reads chord names into records, writes records back as names, and finds the chord that sounding
 * notes form. A record holds a root plus a third, fifth, seventh and ninth, stored as semitone
 * offsets from 4, 7, 11 and 14 above the root. DefAccordDepuisNotes makes that record from
 * pitches, and NomAccordNotes, NomAccordTranspose and IdentifieAccord go through it before
 * NomAccord writes the text. JazzChordGlyphs works on a finished name and needs no record.
 */
#include "engine/chords/NomsAccords.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "engine/chords/NotesAccords.h"
#include "engine/score/Armure.h"
#include "engine/score/ReglagesGeneraux.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/strings/StringUtilities.h"

namespace {

// Marks a third, fifth, seventh or ninth the chord does not have; real offsets run from -2 to 1.
constexpr int16_t kAbsent = 2;
constexpr int16_t kDemiTons[7] = {0, 2, 4, 5, 7, 9, 11};
// A black key gets the letter below it, to be written with a sharp; spelling it with a flat takes
// the next letter.
constexpr int8_t kLettreTouche[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
constexpr bool kToucheBlanche[12] = {true, false, true, false, true, true, false, true, false, true, false, true};

// The length test rejects a remainder shorter than the word, so the end of the text does not count
// as a match.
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
  // The first prefix that fits wins, so "vii" must come before "vi" and "v", or the rest of the
  // numeral would be read as chord text.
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
  // An absent tone (2) and one already lowered (-1) stay as they are.
  if (*champ == 0 || *champ == 1) --*champ;
}

// A ninth implies a minor seventh unless "add" came just before it: "C9" has one, "Cadd9" does
// not. A sixth or seventh read earlier is kept.
void SeptiemeMineureSiAbsente(PartieAccord* c, bool ajoute) {
  if (!ajoute && c->Seventh == kAbsent) c->Seventh = -1;
}

}  // namespace

// Reads the root first, as a letter name or a roman numeral, then takes the suffix piece by piece,
// each piece changing one or more fields. Returns 1 once a root is read, else 0 with RootNote at
// 255. User is set to 1 when a slash bass does not fit the chord and is not cleared here, so the
// caller gives it its starting value.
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
  // Works on a copy, since "aug" is overwritten in place; text beyond 255 bytes is dropped.
  char t[256];
  std::snprintf(t, sizeof t, "%s", text);
  // A first "aug" stands for three augmented-fifth signs.
  for (size_t i = 0; t[i] != 0; ++i)
    if (DebutSansCasse(t + i, "aug")) {
      // Three signs keep the length unchanged: "Caug7" becomes "C+++7". Each "+" sets the fifth to
      // 1, and the 7 is then read as usual.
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
    // The "m" of "maj" is left for the suffix loop: "Cm7" lowers the third, "Cmaj7" keeps it
    // major.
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
    // A quality written after the numeral overrides its letter case: "IVm" is minor although the
    // numeral is in capitals.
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
      // The minor tonic lies nine semitones above the major tonic of the same signature: C (0)
      // gives A (9).
      if (key->mode == 0) tonique += 9;
    }
    // Adding 12 before the second modulo handles negative sums: "bI" in C gives -1, hence 11.
    const int32_t classe = (((tonique + kDemiTons[degre] + decalage) % 12) + 12) % 12;
    chord->RootNote = static_cast<uint8_t>(kLettreTouche[classe]);
    // Black keys are spelt with a sharp here: "bIII" in C is 4 - 1 = 3, stored as letter 1 (D)
    // with a sharp.
    chord->Accidental = kToucheBlanche[classe] ? 2 : 1;
    if (mineur) chord->Third = -1;
  }
  bool ajoute = false;
  while (*p != 0) {
    // "add" acts on the very next piece and is then forgotten.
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
        // A bare 5 takes away the third: "C5" is root and fifth.
        chord->Third = kAbsent;
        ++p;
      }
    } else if (c == '6') {
      // A sixth is stored as the major seventh lowered by two: 11 - 2 = 9 semitones.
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
      // The letters and any 7 that follow are swallowed together, so the 7 of "maj7" does not
      // reach the minor-seventh branch.
      ++p;
      while (*p == '7' || *p == 'a' || *p == 'A' || *p == 'j' || *p == 'J') ++p;
      chord->Seventh = 0;
    } else if (c == '/') {
      ++p;
      if (*p == 0) return 1;
      int16_t lu = 0;
      const int16_t basse = ParseNomDeNote(p, nullptr, &lu);
      if (basse < 0 || lu <= 0) {
        // Text after the slash that is not a note name marks the chord as literal and goes on
        // being read as ordinary pieces.
        chord->User = 1;
        continue;
      }
      p += lu;
      int16_t tons[5];
      // The bass is compared with the tones read so far, by pitch class. "C/E" matches the third
      // and gives inversion 5; "C/D" matches nothing and sets User instead.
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
      // "dim7" has its own branch before "dim"; otherwise its 7 would be read as a minor seventh.
      p += 4;
      Abaisse(&chord->Third);
      Abaisse(&chord->Fifth);
      chord->Seventh = -2;
      Abaisse(&chord->Ninth);
    } else if (DebutSansCasse(p, "DIM")) {
      p += 3;
      Abaisse(&chord->Third);
      Abaisse(&chord->Fifth);
      // A seventh read before "dim" goes down one semitone: "C7dim" goes from -1 to -2. The value
      // 2 for an absent one is left alone.
      if (chord->Seventh >= -1 && chord->Seventh <= 1) --chord->Seventh;
      Abaisse(&chord->Ninth);
    } else if (DebutSansCasse(p, "AUG")) {
      p += 3;
      // Meets a second "aug", as the first was replaced by signs at the start.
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
        // The word and its digit go together: "C7omit5" ends with the fifth absent and its 5 is
        // not read again.
        p += 5;
      } else {
        p += 4;
      }
    } else {
      // An unknown character is skipped, so it neither fails the reading nor stops the loop.
      ++p;
    }
  }
  return 1;
}

// ---- Writing chord names

namespace {

// Indexed by Seventh + 2, then Ninth + 2. The rows are sixth, minor seventh, major seventh, an
// unnamed value and no seventh; Seventh -1 with Ninth 0 gives row 1, column 2, "9".
constexpr const char* kSuffixes[5][5] = {
    {"?", "6-9", "6/9", "6+9", "6"},
    {"?", "7-9", "9", "7+9", "7"},
    {"?", "M7-9", "M7/9", "M7+9", "M7"},
    {"?", "?", "?", "?", "?"},
    {"?", "Add-9", "Add9", "Add+9", ""},
};
constexpr const char* kChiffres[7] = {"I", "II", "III", "IV", "V", "VI", "VII"};
constexpr const char* kChiffresMinuscules[7] = {"i", "ii", "iii", "iv", "v", "vi", "vii"};
constexpr int16_t kDegreIntervalle[12] = {0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6};
// With the degree table, spells an interval above the tonic as a numeral: 3 semitones give a flat
// and III, 6 give a flat and V.
constexpr bool kBemolIntervalle[12] = {false, true, false, true, false, false, true, false, true, false, true, false};

int32_t Mod12Nom(int32_t v) { return ((v % 12) + 12) % 12; }

// Codes 1 and 3 are sharp and flat, 4 and 5 their doubles; any other code counts as natural.
int32_t ValeurAltNom(uint8_t k) {
  switch (k) {
    case 1: return 1;
    case 3: return -1;
    case 4: return 2;
    case 5: return -2;
    default: return 0;
  }
}

// Appends to a terminated text in a buffer of kTailleNomAccord bytes, and cuts the piece when the
// room runs out.
void AjouteNom(char* text, const char* piece) {
  const size_t n = std::strlen(text);
  if (n + 1 >= static_cast<size_t>(kTailleNomAccord)) return;
  std::snprintf(text + n, static_cast<size_t>(kTailleNomAccord) - n, "%s", piece);
}

// A piece of kind text in the letter case of the note naming: with letter names every capital
// but "M" is put in small letters.
void AjouteGenre(char* text, const char* piece) {
  char t[16];
  std::snprintf(t, sizeof t, "%s", piece);
  // "M" keeps its capital because "m" already stands for minor: "Sus4" becomes "sus4" but "M7"
  // stays.
  if (ReglagesGeneraux().NoteAmericaine != 0)
    for (char* c = t; *c != 0; ++c)
      if (*c >= 'A' && *c <= 'Z' && *c != 'M') *c = static_cast<char>(*c - 'A' + 'a');
  AjouteNom(text, t);
}

// Appends the kind after a root or numeral. The first three cases are the diminished names; a
// minor seventh with a lowered fifth falls through and comes out as "m7-5". With mineur false the
// "m" is left out, for callers whose small numeral already shows it.
void TexteGenreNom(const PartieAccord* c, bool mineur, char* text) {
  if (c->Third == -1 && c->Fifth == -1) {
    if (c->Seventh == kAbsent && c->Ninth == kAbsent) return AjouteGenre(text, "Dim");
    if (c->Seventh == -2 && c->Ninth == kAbsent) return AjouteGenre(text, "7Dim");
    if (c->Seventh == -2 && c->Ninth == -1) return AjouteGenre(text, "9Dim");
  }
  if (c->Third == -1 && mineur) AjouteGenre(text, "m");
  if (c->Third == kAbsent) AjouteGenre(text, "Sus");
  // Values outside the table give "?" instead of indexing past it.
  const bool dansTable = c->Seventh >= -2 && c->Seventh <= 2 && c->Ninth >= -2 && c->Ninth <= 2;
  AjouteGenre(text, dansTable ? kSuffixes[c->Seventh + 2][c->Ninth + 2] : "?");
  if (c->Fifth == -1) AjouteGenre(text, "-5");
  else if (c->Fifth == 1) AjouteGenre(text, "+5");
  else if (c->Fifth == kAbsent) AjouteGenre(text, "Omit5");
  if (c->Third == 1) AjouteGenre(text, "Sus4");
}

// The letter and accidental with which the key writes a pitch class: a degree of the key that
// sounds it, else a sharp in a key without flats and a flat in one with them.
void EpelleClasseNom(const ArmureRecord* key, int32_t classe, uint8_t* lettre, uint8_t* alteration) {
  bool bemols = false;
  if (key != nullptr) {
    for (int32_t i = 0; i < 7; ++i) {
      const uint8_t k = key->degres[i];
      if (k == 3 || k == 5) bemols = true;
      // In F major, degree 6 carries a flat: 11 - 1 = 10, so class 10 is written B flat.
      if (Mod12Nom(kDemiTons[i] + ValeurAltNom(k)) == classe) {
        *lettre = static_cast<uint8_t>(i);
        *alteration = k == 0 || k > 5 ? 2 : k;
        return;
      }
    }
  }
  // Reached for classes outside the key, when the loop has looked at all seven degrees and bemols
  // is settled. Class 10 is then A sharp, or B flat when the key has flats.
  if (kToucheBlanche[classe]) {
    *lettre = static_cast<uint8_t>(kLettreTouche[classe]);
    *alteration = 2;
  } else if (bemols) {
    *lettre = static_cast<uint8_t>(kLettreTouche[classe] + 1);
    *alteration = 3;
  } else {
    *lettre = static_cast<uint8_t>(kLettreTouche[classe]);
    *alteration = 1;
  }
}

// Gives the offset of a tone from its place in the major chord. Over root 60, a third at 63 gives
// 63 - 60 - 4 = -1. A ninth at 62 gives -12, raised by an octave to 0. A ninth goes up as many
// octaves as needed, the other tones one at most.
int16_t IntervalleNom(int16_t note, int16_t racine, int16_t base, bool neuvieme) {
  if (note < 0) return kAbsent;
  int32_t d = note - racine - base;
  if (neuvieme) {
    while (d < -2) d += 12;
  } else if (d < -2) {
    d += 12;
  }
  return static_cast<int16_t>(d);
}

}  // namespace

// Appends to the text, which must already be terminated.
void SuffixeAccordDegre(const PartieAccord* chord, bool minorLetter, char* text) {
  if (chord != nullptr && text != nullptr) TexteGenreNom(chord, minorLetter, text);
}

// Writes what follows the root letter, appending to it: accidental, kind and, when the settings
// show inversions, the slash bass.
void SuffixeNomAccord(const PartieAccord* chord, char* text) {
  if (chord == nullptr || text == nullptr) return;
  if (chord->Accidental == 1) AjouteNom(text, "#");
  else if (chord->Accidental == 3) AjouteNom(text, "b");
  TexteGenreNom(chord, true, text);
  if (chord->Inversion == 0 || ReglagesGeneraux().AfficheRenversements == 0 || chord->RootNote > 6) return;
  int16_t notes[5];
  CalcNotesDefAccord(chord, notes, true);
  // Negative entries are absent tones; the bass is the lowest of the others, wherever it stands in
  // the array.
  int16_t basse = -1;
  for (int16_t n : notes)
    if (n >= 0 && (basse < 0 || n < basse)) basse = n;
  const int32_t racine = Mod12Nom(kDemiTons[chord->RootNote] + ValeurAltNom(chord->Accidental));
  // A bass of the same pitch class as the root needs no slash.
  if (basse < 0 || Mod12Nom(basse) == racine) return;
  char nom[16];
  // The octave follows from the pitch: 60 gives 60 / 12 - 1 = 4.
  NomDeNote(basse, 2, static_cast<int16_t>(basse / 12 - 1), nom);
  AjouteNom(text, "/");
  AjouteNom(text, nom);
}

void NomAccordDegre(const PartieAccord* chord, const ArmureRecord* key, int32_t flags, char* text) {
  if (text == nullptr) return;
  text[0] = 0;
  if (chord == nullptr || chord->RootNote > 6) return;
  int32_t tonique = 0;
  if (key != nullptr) {
    tonique = GetToniqueMajeureArmure(key);
    if (key->mode == 0) tonique += 9;
  }
  const int32_t racine = kDemiTons[chord->RootNote] + ValeurAltNom(chord->Accidental);
  // The root's distance above the tonic picks the numeral: B flat in C gives 10, a flat and VII.
  const int32_t i = Mod12Nom(racine - tonique);
  if (kBemolIntervalle[i]) AjouteNom(text, "b");
  const bool petit = (flags & NomsAccordsDegresMineurs) != 0 && chord->Third == -1;
  AjouteNom(text, (petit ? kChiffresMinuscules : kChiffres)[kDegreIntervalle[i]]);
  if (flags & NomsAccordsDegresOctave) {
    char o[8];
    std::snprintf(o, sizeof o, "%d", chord->Octave);
    AjouteNom(text, o);
  }
  // When minor chords get small numerals, the "m" is left out: E minor in C is "iii", or "IIIm"
  // without that flag.
  if (flags & NomsAccordsDegresGenre) TexteGenreNom(chord, (flags & NomsAccordsDegresMineurs) == 0, text);
  if ((flags & NomsAccordsDegresRenversement) && chord->Inversion != 0) {
    char r[8];
    std::snprintf(r, sizeof r, "/%d", chord->Inversion);
    AjouteNom(text, r);
  }
}

void NomAccord(const PartieAccord* chord, int32_t flags, const ArmureRecord* key, char* text) {
  if (text == nullptr) return;
  text[0] = 0;
  if (chord == nullptr) return;
  // The literal name wins over every other form, even degrees. The precision bounds the read
  // because the field may be full and have no terminator.
  if (chord->User != 0) {
    std::snprintf(text, static_cast<size_t>(kTailleNomAccord), "%.*s", static_cast<int>(sizeof chord->name),
                  chord->name);
    return;
  }
  // Degree naming needs a key; without one the letter name is written.
  if (key != nullptr && (flags & NomsAccordsDegres)) return NomAccordDegre(chord, key, flags, text);
  if (chord->RootNote > 6) return;
  char racine[8];
  GetNomNoteDiatonique(racine, chord->RootNote);
  AjouteNom(text, racine);
  SuffixeNomAccord(chord, text);
}

// Derives the root spelling and the four offsets from pitches given as root, third, fifth, seventh
// and ninth, a negative one being absent. Pitches 48, 51, 55, 58, -1 give -1, 0, -1 and 2, a minor
// seventh chord. Octave, Inversion and name are not written, so callers set them.
void DefAccordDepuisNotes(int32_t neck, const ArmureRecord* key, const int16_t pitches[5], PartieAccord* chord) {
  if (chord == nullptr || pitches == nullptr) return;
  chord->neck = neck;
  chord->User = 0;
  const int16_t racine = pitches[0];
  if (racine < 0) {
    chord->RootNote = 255;
    chord->Accidental = 2;
    chord->Third = chord->Fifth = chord->Seventh = chord->Ninth = kAbsent;
    return;
  }
  ArmureRecord ut{};
  // Stands in for a null key; key points to it until the function returns.
  if (key == nullptr) {
    InitArmure(0, 1, &ut);
    key = &ut;
  }
  EpelleClasseNom(key, Mod12Nom(racine), &chord->RootNote, &chord->Accidental);
  chord->Third = IntervalleNom(pitches[1], racine, 4, false);
  chord->Fifth = IntervalleNom(pitches[2], racine, 7, false);
  chord->Seventh = IntervalleNom(pitches[3], racine, 11, false);
  chord->Ninth = IntervalleNom(pitches[4], racine, 14, true);
}

char* NomAccordNotes(const int16_t pitches[5], char* text, int32_t flags, const ArmureRecord* key) {
  if (text == nullptr) return text;
  PartieAccord c{};
  DefAccordDepuisNotes(0, key, pitches, &c);
  c.Octave = 0;
  // Without an inversion the name gets no slash bass.
  c.Inversion = 0;
  NomAccord(&c, flags, key, text);
  return text;
}

// Names the transposed chord from its moved tones rather than editing its text, so the root is
// spelt afresh for the key.
char* NomAccordTranspose(const PartieAccord* chord, char* text, int32_t flags, const ArmureRecord* key,
                         int16_t semitones) {
  if (text == nullptr) return text;
  text[0] = 0;
  if (chord == nullptr) return text;
  int16_t notes[5];
  CalcNotesDefAccord(chord, notes, false);
  for (int16_t& n : notes) {
    // An absent tone must stay negative, or the shift could turn it into a real pitch.
    if (n < 0) continue;
    // A sounding tone pushed below 0 goes up by octaves, since a negative pitch would read as
    // absent.
    int32_t v = n + semitones;
    while (v < 0) v += 12;
    n = static_cast<int16_t>(v);
  }
  return NomAccordNotes(notes, text, flags, key);
}

void NomAccordAffiche(const PartieAccord* chord, char* text, bool keepLiteral, const ArmureRecord* key,
                      int32_t flags) {
  if (chord == nullptr || text == nullptr) return;
  // The copy keeps the caller's User flag unchanged.
  PartieAccord c = *chord;
  if (!keepLiteral) c.User = 0;
  NomAccord(&c, flags, key, text);
}

// ---- Identification of the chord that notes form

namespace {

// The row is the previous degree plus one, the column the candidate's degree. After degree 4, a
// chord on degree 0 finds 21 in row 5. Degree 6 earns nothing in any row.
constexpr int16_t kBonusProgression[8][7] = {
    {11, 6, 4, 12, 12, 10, 0},  // no previous chord
    {5, 6, 9, 19, 25, 10, 0},   {13, 5, 9, 16, 16, 18, 0}, {5, 8, 5, 33, 8, 26, 0},
    {29, 5, 0, 5, 29, 10, 0},   {21, 6, 0, 21, 5, 26, 0},  {11, 6, 6, 24, 20, 5, 0},
    {0, 0, 0, 0, 0, 0, 0},
};
constexpr int32_t kGammeMajeure[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int32_t kGammeMineure[7] = {0, 2, 3, 5, 7, 8, 10};

int32_t Mod12Id(int32_t v) { return ((v % 12) + 12) % 12; }

int32_t NbNotes(const NoteSonnante* notes) {
  int32_t n = 0;
  while (notes != nullptr && notes[n].pitch >= 0 && n < kNotesSonnantesMax) ++n;
  return n;
}

struct Candidat {
  int32_t tons[5] = {-1, -1, -1, -1, -1};  // pitches above the root, root first
  // Stays -1 when the chord comes from the free search, which knows no key degrees.
  int16_t degre = -1;
};

// The winner of the free search over the twelve roots; false without notes.
// The pitch classes of the notes (at most kNotesSonnantesMax, up to the first negative pitch).
void HistogrammeNotes(const NoteSonnante* notes, int32_t h[12]) {
  for (int32_t c = 0; c < 12; ++c) h[c] = 0;
  for (int32_t i = 0; i < kNotesSonnantesMax && notes[i].pitch >= 0; ++i) ++h[Mod12Id(notes[i].pitch)];
}

// ScoreAccordNotes from the notes' pitch classes: the same counts, read once per class.
float ScoreAccordHistogramme(int16_t degree, const int32_t h[12], int16_t mode, int16_t previous, const int16_t tones[5]) {
  bool classeDuTon[12] = {};
  int32_t m = 0;
  for (int k = 0; k < 5; ++k) {
    if (tones[k] < 0) continue;
    const int32_t c = Mod12Id(tones[k]);
    classeDuTon[c] = true;
    if (h[c] == 0) ++m;
  }
  const int32_t r = tones[0] >= 0 ? h[Mod12Id(tones[0])] : 0;
  int32_t e = 0;
  for (int32_t c = 0; c < 12; ++c)
    if (!classeDuTon[c]) e += h[c];
  // Each chord tone not sounding costs 100, each note outside the chord 10, and each note on the
  // root adds 1. For the notes C, E, A, the A minor triad scores 1001 and the C major triad 1 - 10
  // - 100 + 1000 = 891.
  float s = static_cast<float>(r - 10 * e - 100 * m + 1000);
  if (mode == 2) {
    const int32_t ligne = previous >= 0 && previous <= 6 ? previous + 1 : 0;
    const int32_t colonne = std::clamp<int32_t>(degree, 0, 6);
    // The progression weighs heavily in this mode: the largest bonus, 33, adds 132, more than a
    // missing tone costs.
    s += static_cast<float>(8 * r + 4 * kBonusProgression[ligne][colonne]);
  }
  return s;
}

// Tries the twelve pitch classes as root and adds weights for the intervals found above each; no
// key is involved. For C, E, G without bassBonus, root C gets 20001 + 50 + 10000 + 8000 + 20 =
// 38071, while root E has its fifth replaced by an eighth semitone and gets 30072.
bool RechercheLibre(int16_t size, bool bassBonus, const NoteSonnante* notes, int32_t nb, Candidat* out) {
  int32_t meilleur = 0;
  for (int32_t racine = 0; racine < 12; ++racine) {
    int32_t h[12] = {};
    // Counts by distance above the candidate root, so h[4] holds the major thirds whatever the
    // root.
    for (int32_t i = 0; i < nb; ++i) ++h[Mod12Id(notes[i].pitch - racine)];
    int32_t points = 0;
    if (bassBonus && nb > 0 && Mod12Id(notes[0].pitch) == racine) points += 2001;
    if (h[0] > 0) points += 20001;
    points += 50 * h[0];
    int32_t tierce = -1, quinte = -1, septieme = -1, neuvieme = -1;
    if (h[3] > 0 || h[4] > 0) {
      points += 10000;
      // Equal counts of both thirds give the major one.
      tierce = h[3] > h[4] ? 3 : 4;
    } else if (h[5] > 0 && h[7] > 0) {
      points += 400;
      // A fourth stands in for the third only when the perfect fifth sounds too.
      tierce = 5;
    }
    if (h[7] > 0) {
      points += 8000;
      quinte = 7;
    } else if (h[6] > 0) {
      points += 6001;
      quinte = 6;
    } else if (h[8] > 0) {
      points += 1;
      quinte = 8;
    }
    // A chord of three tones leaves the seventh unsearched. The minor seventh comes first, then
    // the major, then the sixth.
    if (size >= 4) {
      if (h[10] > 0) {
        points += 3000;
        septieme = 10;
      } else if (h[11] > 0) {
        points += 1000;
        septieme = 11;
      } else if (h[9] > 0) {
        points += 1000;
        septieme = 9;
      }
    }
    if (size >= 5 && h[2] > 0) {
      points += 500;
      neuvieme = 2;
    }
    for (int32_t t : {tierce, quinte, septieme, neuvieme})
      if (t >= 0) points += 10 * h[t];
    // Strictly greater, so a tie keeps the lowest pitch class: C, E, G sharp scores the same on
    // its three roots, and C wins unless the bass bonus decides.
    if (points > meilleur) {
      meilleur = points;
      out->tons[0] = racine;
      // A third or fifth that does not sound is filled in as major or perfect, so the chord can
      // still be named.
      out->tons[1] = racine + (tierce >= 0 ? tierce : 4);
      out->tons[2] = racine + (quinte >= 0 ? quinte : 7);
      out->tons[3] = septieme >= 0 ? racine + septieme : -1;
      out->tons[4] = neuvieme >= 0 ? racine + 12 + neuvieme : -1;
      out->degre = -1;
    }
  }
  return meilleur > 0;
}

// The winner among the chords on the key's degrees; false when none scores above 0.
bool RechercheDiatonique(const ArmureRecord* key, int16_t size, const NoteSonnante* notes, int16_t mode,
                         int16_t precedent, Candidat* out) {
  const int32_t tonique = GetToniqueArmure(key);
  const int32_t* gamme = key != nullptr && key->mode == ModeMineur ? kGammeMineure : kGammeMajeure;
  float meilleur = 0.0f;
  bool trouve = false;
  int32_t h[12];
  HistogrammeNotes(notes, h);
  auto essaie = [&](const int16_t tons[5], int16_t degre, float retrait) {
    const float s = ScoreAccordHistogramme(degre, h, mode, precedent, tons) - retrait;
    // Ties keep the earlier candidate, which means fewer tones first, then the lower degree.
    if (s <= meilleur) return;
    meilleur = s;
    trouve = true;
    out->degre = degre;
    for (int k = 0; k < 5; ++k) out->tons[k] = tons[k];
  };
  const int16_t tailles = std::min<int16_t>(size, 5);
  for (int16_t n = 3; n <= tailles; ++n) {
    for (int16_t degre = 0; degre < 7; ++degre) {
      int16_t tons[5] = {-1, -1, -1, -1, -1};
      // Stacks every other scale step: degree 1 in C major takes steps 1, 3 and 5, which are D, F
      // and A.
      for (int16_t k = 0; k < n; ++k) tons[k] = static_cast<int16_t>(Mod12Id(tonique + gamme[(degre + 2 * k) % 7]));
      essaie(tons, degre, 0.0f);
      // In mode 2, degrees 1 to 4 are also tried with the other third: in C major, D F A becomes D
      // F sharp A, and F A C becomes F A flat C. The point withdrawn lets the scale's own chord
      // win a tie.
      if (mode != 2 || degre < 1 || degre > 4) continue;
      int16_t variante[5];
      std::copy(tons, tons + 5, variante);
      variante[1] = static_cast<int16_t>(Mod12Id(tons[1] + (degre <= 2 ? 1 : -1)));
      essaie(variante, degre, 1.0f);
    }
  }
  return trouve;
}

}  // namespace

float ScoreAccordNotes(int16_t degree, const NoteSonnante* notes, int16_t mode, int16_t previous, const int16_t tones[5]) {
  if (notes == nullptr || tones == nullptr) return 0.0f;
  int32_t h[12];
  HistogrammeNotes(notes, h);
  return ScoreAccordHistogramme(degree, h, mode, previous, tones);
}

int16_t IdentifieAccord(const ArmureRecord* key, int32_t flags, int16_t size, bool bassBonus, const NoteSonnante* notes,
                        int16_t* previousDegree, char* name, int16_t tones[5], int16_t mode, bool toUTF8) {
  if (size < 3 || size > 5) return -1;
  const int32_t nb = NbNotes(notes);
  Candidat c;
  const int16_t precedent = previousDegree != nullptr ? *previousDegree : -1;
  const bool trouve = nb > 0 && (mode == 1 ? RechercheLibre(size, bassBonus, notes, nb, &c)
                                           : RechercheDiatonique(key, size, notes, mode, precedent, &c));
  // Scale tones arrive as pitch classes: G, B, D is 7, 11, 2, and the 2 is raised to 14. The free
  // search already builds its tones above the root.
  if (trouve && mode != 1) {
    // The scale's tones above the root, for naming and for the register.
    for (int k = 1; k < 5; ++k)
      if (c.tons[k] >= 0)
        while (c.tons[k] < c.tons[0]) c.tons[k] += 12;
  }
  if (name != nullptr) {
    // Converting to UTF-8 can make a character up to three bytes long.
    char t[3 * kTailleNomAccord];
    if (!trouve) {
      std::snprintf(t, sizeof t, "??");
    } else {
      int16_t p[5];
      for (int k = 0; k < 5; ++k) p[k] = static_cast<int16_t>(c.tons[k]);
      NomAccordNotes(p, t, flags, key);
    }
    if (toUTF8) MacRomanToUTF8InPlace(t);
    // Cut at kTailleNomAccord bytes, never inside a UTF-8 sequence.
    size_t n = std::strlen(t);
    if (n >= static_cast<size_t>(kTailleNomAccord)) {
      n = static_cast<size_t>(kTailleNomAccord) - 1;
      while (n > 0 && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(name, t, n);
    name[n] = 0;
    if (previousDegree != nullptr) *previousDegree = trouve ? c.degre : -1;
  }
  if (tones != nullptr) {
    int32_t t[5];
    std::copy(c.tons, c.tons + 5, t);
    // Here each tone must also lie above the one before: over 7, 11, 14, 17 a ninth at 9 goes up
    // to 21.
    int32_t dernier = t[0];
    for (int k = 1; k < size && k < 5; ++k) {
      if (t[k] < 0) continue;
      while (dernier >= 0 && t[k] < dernier) t[k] += 12;
      dernier = t[k];
    }
    int32_t somme = 0;
    for (int32_t i = 0; i < nb; ++i) somme += notes[i].pitch;
    // The octave of the average pitch: 60, 64, 67 average 63, which gives 60, so a C major chord
    // comes back as 60, 64, 67.
    const int32_t registre = nb > 0 ? 12 * ((somme / nb) / 12) : 48;
    for (int k = 0; k < 5; ++k) {
      const bool present = k < size && t[k] >= 0 && trouve;
      tones[k] = static_cast<int16_t>(present ? std::clamp(Mod12Id(t[0]) + (t[k] - t[0]) + registre, 0, 127) : -1);
    }
  }
  return 0;
}

namespace {
namespace symbolesjazz {

// An output buffer with its fill level; used stays below size, so there is room for the final
// zero.
struct Sortie {
  char* out;
  int32_t size;
  int32_t used;
};

// Appends one code point as UTF-8 when it fits with the terminator.
void Ajoute(Sortie* s, uint32_t u) {
  char b[4];
  int32_t n = 0;
  if (u < 0x80) {
    b[n++] = static_cast<char>(u);
  } else if (u < 0x800) {
    b[n++] = static_cast<char>(0xC0 | (u >> 6));
    b[n++] = static_cast<char>(0x80 | (u & 0x3F));
  } else {
    b[n++] = static_cast<char>(0xE0 | (u >> 12));
    b[n++] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    b[n++] = static_cast<char>(0x80 | (u & 0x3F));
  }
  // A character that does not fit is dropped whole, so the output does not end in half a sequence.
  if (s->used + n >= s->size) return;
  std::memcpy(s->out + s->used, b, static_cast<size_t>(n));
  s->used += n;
}

// Appends n bytes that are whole UTF-8 characters, when they fit with the terminator.
void AjouteOctets(Sortie* s, const char* p, int32_t n) {
  if (n <= 0 || s->used + n >= s->size) return;
  std::memcpy(s->out + s->used, p, static_cast<size_t>(n));
  s->used += n;
}

// The byte length of the UTF-8 character at p (1 for a stray byte), within the text.
int32_t LongueurCaractere(const char* p) {
  const auto c = static_cast<uint8_t>(p[0]);
  // The first byte announces the length, and the continuation bytes are then checked. The
  // terminator is not one, so a sequence cut short counts as 1 and the reading stays within the
  // text.
  int32_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  for (int32_t i = 1; i < n; ++i)
    if ((static_cast<uint8_t>(p[i]) & 0xC0) != 0x80) return 1;
  return n;
}

bool Commence(const char* p, const char* mot) { return strncasecmp(p, mot, std::strlen(mot)) == 0; }

// The root name at p copied at full size: its byte length, 0 when there is none.
int32_t Racine(const char* p, Sortie* s) {
  static const char* const kLatins[] = {"Sol", "Do", "R\xC3\xA9", "Re", "Mi", "Fa", "La", "Si"};
  // "Fadd9", "Faug" and "Falt" are F chords, not Fa ones.
  const bool suffixeF = p[0] != 0 && (Commence(p + 1, "add") || Commence(p + 1, "aug") || Commence(p + 1, "alt"));
  // Syllable names are tried before single letters, so "Do" is not taken as D followed by an "o".
  int32_t n = 0;
  for (const char* nom : kLatins)
    if (Commence(p, nom) && !(std::strcmp(nom, "Fa") == 0 && suffixeF)) {
      n = static_cast<int32_t>(std::strlen(nom));
      break;
    }
  if (n == 0 && p[0] != 0 && std::strchr("ABCDEFGabcdefg", p[0]) != nullptr) n = 1;
  AjouteOctets(s, p, n);
  return n;
}

// A flat or sharp at p (b, #, or their signs in UTF-8): the code and its byte length.
int32_t Alteration(const char* p, uint32_t* code) {
  if (p[0] == 'b' || p[0] == '#') {
    *code = p[0] == 'b' ? kJazzBemolRacine : kJazzDieseRacine;
    return 1;
  }
  if (std::strncmp(p, "\xE2\x99\xAD", 3) == 0 || std::strncmp(p, "\xE2\x99\xAF", 3) == 0) {
    *code = p[2] == '\xAD' ? kJazzBemolRacine : kJazzDieseRacine;
    return 3;
  }
  return 0;
}

// The root and its accidental at full size: the bytes taken.
int32_t RacineAlteree(const char* p, Sortie* s) {
  const int32_t n = Racine(p, s);
  if (n == 0) return 0;
  uint32_t code = 0;
  const int32_t a = Alteration(p + n, &code);
  if (a > 0) Ajoute(s, code);
  // Counts the input bytes even when the output is full, so the caller still moves forward.
  return n + a;
}

}  // namespace symbolesjazz
}  // namespace

using namespace symbolesjazz;

// Rewrites a name as jazz symbol codes: the root and its accidental at full size, then the suffix
// piece by piece. A name without a root is copied as it is. Returns the bytes written without the
// terminator, and out is terminated whenever size is above 0.
int32_t JazzChordGlyphs(const char* chordName, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return 0;
  Sortie s{out, size, 0};
  out[0] = 0;
  if (chordName == nullptr) return 0;
  const char* p = chordName;
  const int32_t racine = RacineAlteree(p, &s);
  if (racine == 0) {
    for (int32_t n = 0; *p != 0; p += n) AjouteOctets(&s, p, n = LongueurCaractere(p));  // as it is
    out[s.used] = 0;
    return s.used;
  }
  p += racine;
  while (*p != 0) {
    uint32_t code = 0;
    int32_t a = 0;
    if (*p == '/') {
      Ajoute(&s, '/');
      ++p;
      // After a slash a bass is read like a root. In "C6/9" none is found, zero bytes are taken,
      // and the 9 goes on as suffix text.
      p += RacineAlteree(p, &s);
    } else if (Commence(p, "m7b5")) {
      // Taken as one piece first, or its "b" would become a flat sign.
      Ajoute(&s, kJazzDemiDiminue);
      Ajoute(&s, kJazzSuffixeBase + '7');
      p += 4;
    } else if (Commence(p, "maj") || (p[0] == 'M' && std::isdigit(static_cast<unsigned char>(p[1])))) {
      Ajoute(&s, kJazzMajeur);
      // "M7" uses up the one letter and "maj" all three; a 7 that follows is left for the next
      // pass.
      p += p[0] == 'M' && p[1] != 'a' && p[1] != 'A' ? 1 : 3;
    } else if (Commence(p, "dim")) {
      Ajoute(&s, kJazzDiminue);
      p += 3;
    } else if ((a = Alteration(p, &code)) > 0) {
      // Accidentals in the suffix have their own codes, distinct from those beside a root.
      Ajoute(&s, code == kJazzBemolRacine ? kJazzBemol : kJazzDiese);
      p += a;
    } else if (static_cast<uint8_t>(*p) >= 0x20 && static_cast<uint8_t>(*p) < 0x7F) {
      // Other printable ASCII characters map to suffix glyphs by adding their code to the base.
      Ajoute(&s, kJazzSuffixeBase + static_cast<uint8_t>(*p));
      ++p;
    } else {
      const int32_t n = LongueurCaractere(p);
      AjouteOctets(&s, p, n);
      p += n;
    }
  }
  // The appending helpers write no terminator, so it is added once here.
  out[s.used] = 0;
  return s.used;
}
