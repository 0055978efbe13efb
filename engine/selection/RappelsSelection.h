// Per-symbol callbacks of the selection commands (for ForEachSelectedSymbol) and the
// alignment of selected objects.
#pragma once

#include <cstdint>

#include "engine/score/LongRect.h"
#include "engine/score/PorteeOps.h"

// value: an int16 accumulator (-1 until set) or an int16 new value.
int32_t LitPremierFloatSymbole(PorteeHandle staff, int32_t n, void* value, uint8_t* flag);
int32_t LitSecondFloatSymbole(PorteeHandle staff, int32_t n, void* value, uint8_t* flag);
int32_t EcritPremierFloatSymbole(PorteeHandle staff, int32_t n, void* value, uint8_t* flag);
int32_t EcritSecondFloatSymbole(PorteeHandle staff, int32_t n, void* value, uint8_t* flag);
int32_t RazFloatsSymbole(PorteeHandle staff, int32_t n, void* value, uint8_t* flag);
// Sets the flag for a symbol made by joining notes (not on kinds 2 and 11).
int32_t TesteJointureSymbole(PorteeHandle staff, int32_t n, void* value, uint8_t* flag);
// Splits a joined symbol back into two tied parts; 1 when split.
int32_t SepareSymbole(PorteeHandle staff, int32_t n, void* value, uint8_t* flag);
// value: an int16 flag; 1 clears the slot's chord-note entries, 0 frees its data.
int32_t RetireDonneesObjetSymbole(PorteeHandle staff, int32_t n, void* value, uint8_t* flag);

// value: an int16 direction flag; the leaving tie or slur turned above (1) or below.
int32_t SetSensLiaisonSymbole(PorteeHandle staff, int32_t n, void* value, uint8_t* flag);
// The joining walk's state, passed as the value.
struct PlageJointure {
  PorteeHandle staff;  // staff of the previous call
  int32_t first, end;  // its selected range
  int16_t code;        // 1 or 2 when a merge stopped for a reason the user is told
};
// Joins the chords from n on with the following notes of the same pitch; 1.
int32_t JointSymboles(PorteeHandle staff, int32_t n, void* value, uint8_t* flag);
// End callback: the staff's document redrawn.
void RedessineStaffFin(PorteeHandle staff, void* value);

// Objects of one kind seen through three operations over an opaque list.
typedef bool (*EnumereObjetsSelection)(void* list, int32_t i, bool* selected);  // false past the last
typedef bool (*GetRectObjetSelection)(void* list, int32_t i, LongRect* out);
typedef void (*SetRectObjetSelection)(void* list, int32_t i, const LongRect* r);

// Folds object i's rectangle into the accumulator for the mode (0 left .. 5 vertical centre).
void CalculeReferenceAlignement(DocumentPartition* doc, void* list, int16_t mode, int32_t i,
                                GetRectObjetSelection get, int32_t* accumulator);
// Moves every selected object so that its edge or centre of the mode lies on the reference.
void AligneObjets(DocumentPartition* doc, void* list, int16_t mode, EnumereObjetsSelection enumerate,
                  GetRectObjetSelection get, SetRectObjetSelection set, int32_t reference);
