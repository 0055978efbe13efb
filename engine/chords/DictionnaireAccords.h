// The chord dictionary: the chord kinds the program knows, each with the alteration of its
// degrees 3, 5, 6, 7, 9, 11 and 13 and the names it is written with.
#pragma once

#include <cstdint>

// Degree values: semitones from the degree's major-scale value (the 7th from the minor
// seventh), or one of these.
constexpr int16_t kDegreIndefini = -9999;
constexpr int16_t kDegreAjoute = -9998;
constexpr int16_t kDegreAbsent = -9997;

struct EntreeDictionnaireAccords {
  int32_t id;          // 0 ends the list; 32 the "other" kind
  int16_t degres[7];   // 3, 5, 6, 7, 9, 11, 13
  const char* noms;    // names separated by "|"
};

// The dictionary, ended by an entry of id 0.
const EntreeDictionnaireAccords* ChordDictionary();

// The chord types offered to build chords from a note: names ended by an empty entry, entry 0
// "-" (none). A name starting with "*" follows a root note name; the others stand alone.
// The name of type `type`, null outside the table.
const char* GetNomTypeAccord(int16_t type);
// The number of types, entry 0 included.
int16_t NbTypesAccords();
