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
