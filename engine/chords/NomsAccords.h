// Chord symbols typed as text, and chord values written as names.
#pragma once

#include <cstdint>

#include "engine/score/ValeursAccords.h"

struct ArmureRecord;

// The chord value of a chord symbol (note-name root, or a roman numeral in the key, C without
// one), into a chord whose Nom, Manche and Exotique the caller set; flags: the staff's
// chord-naming flags (mask 0x34). 1, or 0 without a root (RootNote then 255).
int16_t ParseNomAccord(const char* text, const ArmureRecord* key, int16_t flags, PartieAccord* chord);

// Names are written into `text`, which holds kTailleNomAccord bytes.
constexpr int32_t kTailleNomAccord = 64;

// Chord-naming flags.
enum : int32_t {
  NomsAccordsDegres = 0x001,        // degree names (roman numerals) when a key is given
  NomsAccordsDegresMineurs = 0x004, // a minor third: small numerals and no "m"
  NomsAccordsDegresGenre = 0x030,   // degree names followed by the kind text
  NomsAccordsDegresOctave = 0x080,  // degree names followed by the octave
  NomsAccordsDegresRenversement = 0x600,  // degree names followed by "/" and the inversion
};

// The name of a chord value: its Name when User is set; a degree name with a key and flag
// 0x001; else the root's name and SuffixeNomAccord ("" without a root).
void NomAccord(const PartieAccord* chord, int32_t flags, const ArmureRecord* key, char* text);
// Appends the root's accidental, the kind text and (AfficheRenversements) the slash bass.
void SuffixeNomAccord(const PartieAccord* chord, char* text);
// Appends the kind text alone, the minor "m" only when asked.
void SuffixeAccordDegre(const PartieAccord* chord, bool minorLetter, char* text);
// The degree name of the chord's root above the key's tonic.
void NomAccordDegre(const PartieAccord* chord, const ArmureRecord* key, int32_t flags, char* text);
// The chord's root, accidental, intervals, neck and User 0 from five pitches (root, third,
// fifth, seventh, ninth; -1 absent), the root spelled as the key writes it (C major without
// one); Name, Octave and Inversion are left as they were.
void DefAccordDepuisNotes(int32_t neck, const ArmureRecord* key, const int16_t pitches[5], PartieAccord* chord);
// The name of the chord of five pitches, respelled in the key; returns text.
char* NomAccordNotes(const int16_t pitches[5], char* text, int32_t flags, const ArmureRecord* key);
// The name of the chord moved by `semitones`, respelled in the key; returns text.
char* NomAccordTranspose(const PartieAccord* chord, char* text, int32_t flags, const ArmureRecord* key,
                         int16_t semitones);
// NomAccord, the chord's User taken into account only with keepLiteral.
void NomAccordAffiche(const PartieAccord* chord, char* text, bool keepLiteral, const ArmureRecord* key,
                      int32_t flags);

// ---- Identification of the chord that notes form
// A sounding note; a list of them ends with a negative pitch (at most kNotesSonnantesMax read).
struct NoteSonnante {
  int16_t pitch;
  uint8_t unused[2];
};
constexpr int32_t kNotesSonnantesMax = 100;

// The score of a candidate chord (five tones, root first, -1 absent) on a degree of the key for
// the notes; mode 2 adds the root's count and the progression bonus after `previous`.
float ScoreAccordNotes(int16_t degree, const NoteSonnante* notes, int16_t mode, int16_t previous, const int16_t tones[5]);
// The chord of the notes: size 3, 4 or 5 tones (triads, sevenths, ninths; another size gives
// -1 and writes nothing); mode 1 a free search (bassBonus favours the first note as root), 2 the
// key's degrees with chromatic variants and the progression bonus, else the key's degrees. The
// name ("??" when nothing is found; kTailleNomAccord bytes, in UTF-8 with toUTF8) and the degree
// chosen (-1 none; read first as the previous chord's) when name is given; the tones in the
// notes' register (48 without notes) when tones is given. Each out may be null. 0.
int16_t IdentifieAccord(const ArmureRecord* key, int32_t flags, int16_t size, bool bassBonus, const NoteSonnante* notes,
                        int16_t* previousDegree, char* name, int16_t tones[5], int16_t mode, bool toUTF8);

// ---- Chord symbols in jazz notation: a chord name as the glyph string of the chord-symbol font
// "Za Doduzu" (the root and its slash bass at full size, the suffix raised and smaller).
// Glyph codes of the font beside its full-size characters.
constexpr uint32_t kJazzSuffixeBase = 0xE000;  // ASCII code c of the suffix at base + c
constexpr uint32_t kJazzBemol = 0xE0F0, kJazzDiese = 0xE0F1, kJazzMajeur = 0xE0F2, kJazzDiminue = 0xE0F3,
                   kJazzDemiDiminue = 0xE0F4;
constexpr uint32_t kJazzBemolRacine = 0x266D, kJazzDieseRacine = 0x266F;

// The UTF-8 glyph string of the chord name (UTF-8) into out (size bytes, terminated, cut at a
// whole glyph): the root as a letter A to G or a Latin name (Do, Re or Ré, Mi, Fa, Sol, La, Si,
// in any case; "Fadd", "Faug" and "Falt" are F) with its flat or sharp; then the suffix, where "maj" and an M before a digit give
// the triangle, "m7b5" the half-diminished circle and 7, "dim" the circle, b and # the small
// flat and sharp, a slash a full-size bass; a name without a root is kept as it is. The length.
int32_t JazzChordGlyphs(const char* chordName, char* out, int32_t size);
