// Parameter curves of a staff: points of an effect parameter over time, and their block in
// the native file.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct PointCourbe {
  int32_t temps;    // tick
  int16_t valeur;
  uint8_t rupture;  // no segment from this point to the next
};

// One curve of a staff's list (one per code). The fields keep the names scripts see.
struct ParamEffetRecord {
  OSType Type;                 // four characters, the first in the high byte
  int16_t MinValue, MaxValue;
  uint8_t IsDiscrete;          // a point holds until the next
  int16_t Color;               // drawing palette index
  int32_t NumberOfValues;
  Handle points;               // PointCourbe, strictly increasing times; null without points
  uint8_t IsGlobal;            // the values go to the score's record
  uint8_t desactive;           // a disabled curve gives no value
  char MidiCommand[64];        // message template of the MIDI curves
  int16_t derniereValeurMidi;  // -32768 none
  int16_t valeurFixe;          // -32768 none; else the value at every time
  uint8_t modeleSignale;       // 1 its template made no whole message, 2 that is in the log
};

constexpr int16_t kSansValeurCourbe = -32768;
constexpr int32_t kTailleMaxModeleMidi = 63;

// An entry of the table of known codes: its defaults and the string list and index of its name.
struct EntreeParamEffet {
  OSType code;
  int16_t min, max;
  uint8_t discret;
  int16_t couleur;
  int16_t liste, index;
};
// Entries of the table, in its order.
int32_t NbParamsEffets();
// The entry of a code; the end entry (code 0, 0 to 16383, colour 254, no name) for an unknown one.
const EntreeParamEffet& EntreeParamEffetDe(OSType code);
// The code of table entry n (0-based); 0 past the table.
OSType GetCodeParamEffet(int32_t n);

// The list on the current stream: each curve with points and a code, then a 4-byte zero code.
void WriteCourbesPortee(Handle curves);
// A new list ('cour'), null when the block holds no curve. Nothing is trusted: a point count
// is bounded by the bytes left, a cut block ends the list, points are sorted by time with
// equal times folded (the last read wins), a second curve of a code is dropped, the template
// is cut to 63 characters.
Handle ReadCourbesPortee();
// A copy of a list ('dcv1') with its own points ('dcv2'); null for a null or empty list.
Handle DupliqueCourbes(Handle curves);
// Frees a list and its points.
void LibereCourbes(Handle curves);
