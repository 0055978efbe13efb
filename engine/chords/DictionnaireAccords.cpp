#include "engine/chords/DictionnaireAccords.h"

namespace {

constexpr int16_t A = kDegreAbsent;
// A degree value no parsed chord has: kinds told apart by their names alone.
constexpr int16_t X = 99;

const EntreeDictionnaireAccords kDictionnaire[] = {
    {1, {0, 0, A, A, A, A, A}, "maj|M|Maj"},
    {2, {-1, 0, A, A, A, A, A}, "m|min|mi|-"},
    {3, {0, 1, A, A, A, A, A}, "aug|+|#5"},
    {4, {-1, -1, A, A, A, A, A}, "dim|o"},
    {5, {0, 0, A, -1, A, A, A}, "7"},
    {6, {0, 0, A, 0, A, A, A}, "maj7|M7|ma7|Maj7"},
    {7, {-1, 0, A, -1, A, A, A}, "m7|min7|mi7|-7"},
    {8, {-1, -1, A, -2, A, A, A}, "dim7|o7"},
    {9, {0, 1, A, -1, A, A, A}, "aug7|7+5|7#5|+7"},
    {10, {-1, -1, A, -1, A, A, A}, "m7b5|m7-5"},
    {11, {-1, 0, A, 0, A, A, A}, "mMaj7|m(maj7)|mM7"},
    {12, {0, 0, 0, A, A, A, A}, "6"},
    {13, {-1, 0, 0, A, A, A, A}, "m6"},
    {14, {0, 0, A, -1, 0, A, A}, "9"},
    {15, {0, 0, A, 0, 0, A, A}, "maj9|M9"},
    {16, {-1, 0, A, -1, 0, A, A}, "m9"},
    {17, {0, 0, A, -1, 0, 0, A}, "11"},
    {18, {0, 0, A, 0, 0, 0, A}, "maj11|M11"},
    {19, {-1, 0, A, -1, 0, 0, A}, "m11"},
    {20, {0, 0, A, -1, 0, 0, 0}, "13"},
    {21, {0, 0, A, 0, 0, 0, 0}, "maj13|M13"},
    {22, {-1, 0, A, -1, 0, 0, 0}, "m13"},
    {23, {-2, 0, A, A, A, A, A}, "sus2"},
    {24, {1, 0, A, A, A, A, A}, "sus4|sus"},
    {25, {X, X, X, X, X, X, X}, "N6"},
    {26, {X, X, X, X, X, X, X}, "It+6"},
    {27, {X, X, X, X, X, X, X}, "Fr+6"},
    {28, {X, X, X, X, X, X, X}, "Ger+6"},
    {29, {X, X, X, X, X, X, X}, "ped"},
    {30, {A, 0, A, A, A, A, A}, "5"},
    {31, {X, X, X, X, X, X, X}, "Tristan"},
    {32, {X, X, X, X, X, X, X}, ""},
    {0, {0, 0, 0, 0, 0, 0, 0}, nullptr},
};

}  // namespace

// Least form: the fixed list of the MusicXML chord kinds with their usual names; the
//   chord-definition facility does not add its own definitions.
const EntreeDictionnaireAccords* ChordDictionary() { return kDictionnaire; }

namespace {

// Chord symbols after "C": the text before any "(" is read as a chord name.
constexpr const char* kTypesAccords[] = {
    "-",     "*maj",  "*m",      "*7",    "*maj7", "*m7",   "*6",    "*m6",   "*9",   "*maj9",
    "*m9",   "*add9", "*11",     "*m11",  "*13",   "*dim",  "*dim7", "*m7b5", "*aug", "*sus2",
    "*sus4", "*7sus4", "*mMaj7", "*5",    "",
};

}  // namespace

int16_t NbTypesAccords() { return static_cast<int16_t>(sizeof kTypesAccords / sizeof kTypesAccords[0] - 1); }

const char* GetNomTypeAccord(int16_t type) {
  return type < 0 || type >= NbTypesAccords() ? nullptr : kTypesAccords[type];
}
