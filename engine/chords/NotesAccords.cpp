/*
 * Converts between chord values, MIDI pitches and note names, in both directions. The writers take
 * their letters from one shared name table, in Latin syllables or letters, which must be refilled
 * when the setting changes; the readers ignore that table and accept both systems. Accidentals
 * travel as one code throughout (1 sharp, 2 none, 3 flat, 4 double sharp, 5 double flat), and
 * letters as 0 for C to 6 for B. Spelling a pitch and parsing a name both place middle C, pitch
 * 60, in octave 4.
 */
#include "engine/chords/NotesAccords.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/language/Messages.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/ValeursAccords.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "engine/language/Language.h"
#include "engine/score/Score.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/strings/StringUtilities.h"

namespace {

constexpr int16_t kDemiTonsLettre[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int16_t kAbsent = 2;  // an interval field of 2: the tone is left out

// The field is a semitone offset from the major or perfect interval: root 60, base 4 and field -1
// give 63, the minor third.
int16_t Intervalle(int16_t racine, int16_t base, int16_t champ) {
  return champ == kAbsent ? int16_t{-1} : static_cast<int16_t>(racine + base + champ);
}

}  // namespace

void CalcNotesDefAccord(const PartieAccord* c, int16_t out[5], bool inversion) {
  std::fill(out, out + 5, int16_t{-1});
  // Leaves the five tones at -1, so callers need no test of their own.
  if (c == nullptr || c->RootNote > 6) return;  // 255: no chord
  // Octave counts from pitch 0 here: C with Octave 5 is 60, the pitch that the naming functions
  // call C4.
  int16_t racine = static_cast<int16_t>(12 * c->Octave + kDemiTonsLettre[c->RootNote]);
  if (c->Accidental == 1) ++racine;
  if (c->Accidental == 3) --racine;
  out[0] = racine;
  out[1] = Intervalle(racine, 4, c->Third);
  out[2] = Intervalle(racine, 7, c->Fifth);
  out[3] = Intervalle(racine, 11, c->Seventh);
  out[4] = Intervalle(racine, 14, c->Ninth);
  if (inversion) {
    const int16_t r = c->Inversion;
    // 1 to 4 raise the lowest tones an octave; 5 to 8 lower the third, fifth, seventh or
    // ninth and the tones above it. The ninth is never raised, the root never lowered.
    for (int k = 0; k < 5; ++k) {
      // Skips absent tones, which would otherwise become real pitches: -1 + 12 is 11.
      if (out[k] <= 0) continue;
      // For 60, 64, 67, inversion 1 gives 72, 64, 67 and inversion 2 gives 72, 76, 67. The slots
      // keep their roles, so the result is no longer in rising order.
      if (r >= 1 && r <= 4 && k < 4 && r > k) out[k] = static_cast<int16_t>(out[k] + 12);
      // For 60, 64, 67, inversion 5 gives 60, 52, 55, and inversion 6 lowers from the fifth up:
      // 60, 64, 55.
      if (r >= 5 && r <= 8 && k >= 1 && k >= r - 4) out[k] = static_cast<int16_t>(out[k] - 12);
    }
  }
  for (int k = 0; k < 5; ++k)
    if (out[k] >= 128) out[k] = -1;
}

// Packs the present tones and sorts them, as inversion disturbs their order: 72, 64, 67 becomes
// 64, 67, 72, -1. The sixth slot is for the terminator when all five tones are present.
void CalcNotesAccord(const PartieAccord* chord, int16_t out[6]) {
  int16_t cinq[5];
  CalcNotesDefAccord(chord, cinq, true);
  int n = 0;
  for (int16_t h : cinq)
    if (h >= 0) out[n++] = h;
  std::sort(out, out + n);
  out[n] = -1;
}

namespace {

// The names of the letters in use (Latin syllables or letters), at most 3 characters each.
constexpr char kNomsNotesDefaut[7][4] = {"C", "D", "E", "F", "G", "A", "B"};
char gNomsNotes[7][4] = {"C", "D", "E", "F", "G", "A", "B"};
// Must agree with the table's contents: NomsAmericains reads it to know what to restore.
bool gNomsLettres = true;
[[maybe_unused]] const bool kNotesAccordsNomsReset = RegisterStateReset(StateLayer::kEngine, [] {
  std::memcpy(gNomsNotes, kNomsNotesDefaut, sizeof gNomsNotes);
  gNomsLettres = true;
});

// The names the readers accept, both systems, first match wins.
struct NomLettre {
  const char* nom;
  int16_t lettre;
};
// Names are in capitals without accents, like the text compared with them. "DO" has to precede
// "D", or Do would read as D; "FA" precedes "F" so that both characters are consumed.
constexpr NomLettre kTableNomsLettres[] = {{"DO", 0}, {"C", 0}, {"RE", 1}, {"D", 1}, {"MI", 2}, {"E", 2},
                                           {"FA", 3}, {"F", 3}, {"SOL", 4}, {"G", 4}, {"LA", 5}, {"A", 5},
                                           {"SI", 6}, {"B", 6}};

// Default spelling by pitch class, read together with kLettreDefaut: class 3 is letter 2 with code
// 3, E flat; class 6 is letter 3 with code 1, F sharp.
constexpr int8_t kAlterationDefaut[12] = {2, 1, 2, 3, 2, 2, 1, 2, 1, 2, 3, 2};
constexpr int8_t kLettreDefaut[12] = {0, 0, 1, 2, 2, 3, 3, 4, 4, 5, 6, 6};
constexpr bool kToucheBlanche[12] = {true, false, true, false, true, true, false, true, false, true, false, true};
constexpr int8_t kLettreTouche[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
// Indexed by accidental code: the step from the sounding pitch back to the natural key of its
// letter, hence -1 for a sharp and 1 for a flat.
constexpr int8_t kDecalageAlteration[8] = {0, -1, 0, 1, -2, 2, 0, 0};
const char* const kTexteAlteration[8] = {"", "#", "", "b", "##", "bb", "", ""};

constexpr int16_t kListeNomsLatins = 1020;
constexpr int16_t kListeNomsLettres = 1021;

void RemplitNomsSelon(bool lettres) {
  gNomsLettres = lettres;
  static const char* const kLettres[7] = {"C", "D", "E", "F", "G", "A", "B"};
  for (int i = 0; i < 7; ++i) {
    const char* nom = GetChaineListeBrute(lettres ? kListeNomsLettres : kListeNomsLatins, static_cast<int16_t>(i + 1));
    // A missing or empty entry falls back to the letter, even when Latin names were asked for.
    if (nom == nullptr || nom[0] == 0) nom = kLettres[i];
    std::snprintf(gNomsNotes[i], sizeof gNomsNotes[i], "%s", nom);
  }
}

// Letter names for the duration of a call, the table as it was afterwards.
struct NomsAmericains {
  // Set before the constructor body changes the flag. A nested instance finds letters already in
  // use and leaves the table alone.
  bool avant = gNomsLettres;
  NomsAmericains() {
    if (!avant) RemplitNomsSelon(true);
  }
  ~NomsAmericains() {
    if (!avant) RemplitNomsSelon(false);
  }
};

// The letter the name at the start of the (capitalised) text gives, and its length; -1 none.
int16_t LettreAuDebut(const char* majuscules, int16_t* longueur) {
  // "FADD9" must give F with length 1, leaving "ADD9"; the "FA" entry would consume the A of the
  // suffix.
  if (std::strncmp(majuscules, "FAD", 3) == 0) {
    *longueur = 1;
    return 3;
  }
  for (const NomLettre& n : kTableNomsLettres) {
    const size_t l = std::strlen(n.nom);
    if (std::strncmp(majuscules, n.nom, l) == 0) {
      *longueur = static_cast<int16_t>(l);
      return n.lettre;
    }
  }
  return -1;
}

// A copy of at most 255 characters in capitals without accents.
void Majuscules(const char* text, char out[256]) {
  std::snprintf(out, 256, "%s", text);
  StrToUpperNoAccent(out);
}

// Spells a pitch with the wanted accidental when that lands on a natural key, else with the
// default spelling. Pitch 61 with kind 3 tries 62 and gives D flat; pitch 62 with kind 1 tries 61,
// a black key, and stays D.
int16_t OctaveEtLettre(int32_t pitch, int16_t kind, int16_t* lettre, uint8_t* alteration) {
  kind = static_cast<int16_t>(kind & 7);
  int32_t epelee = pitch;
  int32_t classe = ((pitch % 12) + 12) % 12;
  if (kind == 2) {
    *lettre = kLettreDefaut[classe];
    *alteration = static_cast<uint8_t>(kAlterationDefaut[classe]);
  } else {
    epelee = pitch + kDecalageAlteration[kind];
    const int32_t c = ((epelee % 12) + 12) % 12;
    if (kToucheBlanche[c]) {
      *lettre = kLettreTouche[c];
      *alteration = static_cast<uint8_t>(kind);
    } else {
      epelee = pitch;
      *lettre = kLettreDefaut[classe];
      *alteration = static_cast<uint8_t>(kAlterationDefaut[classe]);
    }
  }
  // The octave belongs to the written letter, not the sound: pitch 60 spelled with a sharp is B#3,
  // since 59 / 12 - 1 is 3.
  return static_cast<int16_t>(epelee / 12 - 1);
}

}  // namespace

// The table is a cached copy, so a change of NoteAmericaine shows in names only after this call.
void RemplitNomsNotes() { RemplitNomsSelon(ReglagesGeneraux().NoteAmericaine != 0); }

void GetNomNoteDiatonique(char* text, int16_t letter) {
  if (text == nullptr) return;
  if (letter < 0 || letter > 6) {
    text[0] = 0;
    return;
  }
  std::snprintf(text, 4, "%s", gNomsNotes[letter]);
}

int16_t EpelleNote(int16_t pitch, int16_t kind, uint8_t* accidental, int16_t* octave) {
  int16_t lettre = 0;
  uint8_t alteration = 2;
  const int16_t o = OctaveEtLettre(pitch, kind, &lettre, &alteration);
  if (accidental != nullptr) *accidental = alteration;
  if (octave != nullptr) *octave = o;
  return lettre;
}

// Writes up to 9 bytes. Pitches up to 11 come out as plain numbers and 127 as "Max". The octave is
// dropped when it equals octaveToOmit, or whatever it is when octaveToOmit is below -2.
void NomDeNote(int16_t pitch, int16_t kind, int16_t octaveToOmit, char* text) {
  if (text == nullptr) return;
  if (pitch == 127) {
    std::snprintf(text, 9, "Max");
    return;
  }
  if (pitch <= 11) {
    std::snprintf(text, 9, "%d", pitch);
    return;
  }
  int16_t lettre = 0;
  uint8_t alteration = 2;
  const int16_t octave = OctaveEtLettre(pitch, kind, &lettre, &alteration);
  const char* acc = kTexteAlteration[alteration & 7];
  if (octave == octaveToOmit || octaveToOmit < -2)
    std::snprintf(text, 9, "%s%s", gNomsNotes[lettre], acc);
  else
    // The octave of a MIDI pitch has one or two characters; the bound tells the compiler so.
    std::snprintf(text, 9, "%s%s%d", gNomsNotes[lettre], acc, octave % 100);
}

void NomDeNoteUTF8(int16_t pitch, int16_t kind, int16_t octaveToOmit, char* text) {
  char brut[9];
  NomDeNote(pitch, kind, octaveToOmit, brut);
  // The longest name (3 letters, "bb", 2 digits) grows at most to twice its bytes.
  char large[20] = {};
  // The conversion works in place and can lengthen the text, hence the larger zeroed buffer. The
  // caller's text needs room for 16 bytes and the terminator.
  std::memcpy(large, brut, sizeof brut);
  MacRomanToUTF8InPlace(large);
  const size_t n = strnlen(large, 16);
  std::memcpy(text, large, n);
  text[n] = 0;
}

void NomDeNoteAmericain(int16_t pitch, int16_t kind, char* text) {
  NomsAmericains lettres;
  // A spelled pitch below 12 has octave -1, the one left out.
  NomDeNote(pitch, kind, -1, text);
}

// Reads "Max", a bare number or a letter name with accidentals before or after the octave. "Bb3"
// gives 12 * 3 + 12 + 11 - 1 = 58. An out-of-range pitch returns -1, yet length and accidental may
// already be written.
int16_t ParseNomDeNote(const char* text, uint8_t* accidental, int16_t* length) {
  if (accidental != nullptr) *accidental = 2;
  if (length != nullptr) *length = 0;
  if (text == nullptr) return -1;
  char m[256];
  Majuscules(text, m);
  if (std::strncmp(m, "MAX", 3) == 0) {
    if (length != nullptr) *length = 3;
    return 127;
  }
  int16_t lu = 0;
  const int16_t lettre = LettreAuDebut(m, &lu);
  if (lettre < 0) {
    const size_t n = std::strlen(m);
    // A bare number must fill the whole text, so "60x" is refused.
    if (n == 0 || std::strspn(m, "0123456789-") != n) return -1;
    short v = 0;
    if (std::sscanf(m, "%hd", &v) != 1) return -1;
    if (length != nullptr) *length = static_cast<int16_t>(n);
    return v >= 0 && v <= 127 ? v : int16_t{-1};
  }
  int32_t i = lu;
  while (m[i] == ' ') ++i;
  int32_t dieses = 0, bemols = 0;
  auto alterations = [&] {
    // The text is in capitals, so a flat typed as "b" is met here as 'B'.
    while (m[i] == '#' || m[i] == 'B') {
      if (m[i] == '#') ++dieses;
      else ++bemols;
      ++i;
    }
  };
  alterations();
  // Marks the end of what was understood; trailing spaces count only when an accidental follows
  // them.
  int32_t fin = i;
  int32_t octave = 4;
  if (m[i] >= '0' && m[i] <= '9') {
    octave = 0;
    while (m[i] >= '0' && m[i] <= '9') {
      // The cap keeps a long run of digits from overflowing, and is still far enough out of range
      // to end in -1.
      octave = std::min(octave * 10 + (m[i] - '0'), 1000);
      ++i;
    }
    fin = i;
    while (m[i] == ' ' || (m[i] >= '0' && m[i] <= '9')) ++i;
    if (m[i] == '#' || m[i] == 'B') {
      alterations();
      fin = i;
    }
  }
  const int32_t pitch = 12 * octave + 12 + kDemiTonsLettre[lettre] + dieses - bemols;
  if (length != nullptr) *length = static_cast<int16_t>(fin);
  if (accidental != nullptr) {
    // Mixed or triple accidentals keep code 2, while the pitch counts each sign.
    if (bemols == 1 && dieses == 0) *accidental = 3;
    else if (bemols == 2 && dieses == 0) *accidental = 5;
    else if (dieses == 1 && bemols == 0) *accidental = 1;
    else if (dieses == 2 && bemols == 0) *accidental = 4;
  }
  return pitch >= 0 && pitch <= 127 ? static_cast<int16_t>(pitch) : int16_t{-1};
}

int16_t ParseNomDeNoteAmericain(const char* text) {
  NomsAmericains lettres;
  return ParseNomDeNote(text);
}

int16_t LitLettreNote(const char** cursor) {
  if (cursor == nullptr || *cursor == nullptr) return -1;
  char m[256];
  Majuscules(*cursor, m);
  int16_t lu = 0;
  const int16_t lettre = LettreAuDebut(m, &lu);
  // The length was measured in the capitals but moves the original pointer, so capitalising must
  // keep one byte per character. Without a match the cursor stays put.
  if (lettre >= 0) *cursor += lu;
  return lettre;
}

// On failure letter stays 255, which CalcNotesDefAccord takes as no chord. "Bb7" gives letter 6
// and accidental 3; only one sign is read.
int16_t LitRacineAccord(const char* text, uint8_t* letter, uint8_t* accidental) {
  if (letter != nullptr) *letter = 255;
  if (accidental != nullptr) *accidental = 2;
  const char* c = text;
  const int16_t lettre = LitLettreNote(&c);
  if (lettre < 0) return 0;
  while (*c == ' ') ++c;
  if (letter != nullptr) *letter = static_cast<uint8_t>(lettre);
  if (accidental != nullptr) *accidental = *c == '#' ? 1 : (*c == 'b' || *c == 'B') ? 3 : 2;
  return 1;
}
