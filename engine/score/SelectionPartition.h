// The selection of a score as its record holds it, read in both forms: the range selection
// (staves and times) and the symbols selected one by one (the selected bit of their marks).
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Selection kinds of the score record.
enum : uint8_t { SelectionPlage = 0, SelectionEvenements = 1 };
// Selected bit of an event's marks, the mark of events already handled by a walk, and the
// visit mark of the safe walks over the selection.
enum : uint8_t { MarqueSelection = 0x04, MarqueTraite = 0x08, MarqueVisite = 0x40 };

// Symbols are selected one by one (some staff carries selected symbols).
bool EstSelectionEvenements(PartitionHandle score);
// The symbols of the staff the selection covers: [first, end).
void GetPlageSelectionPortee(PorteeHandle staff, int32_t* first, int32_t* end);
// The staves that take part in the selection (first and last index, inclusive).
void GetPorteesSelection(PartitionHandle score, int16_t* first, int16_t* last);
// Both forms: the selected symbols of the staff (symbol by symbol, true when it holds some),
// or the symbols the range covers (true for a staff of the score).
bool GetSelectedSymbolRange(PorteeHandle staff, int32_t* first, int32_t* end);
// Staves with selected symbols (-1 when none), or the stored staff bounds.
void GetSelectedStaffRange(PartitionHandle score, int16_t* first, int16_t* last);
void GetSelectionExtent(PartitionHandle score, int16_t* firstStaff, int16_t* lastStaff, int32_t* start,
                        int32_t* end);

// The symbol-by-symbol form.
// First and one-past-last selected symbol; false (outputs untouched) when the flag is clear.
bool GetSymbolSelectionRangeOfStaff(PorteeHandle staff, int32_t* first, int32_t* end);
void GetSymbolSelectionStaves(PartitionHandle score, int16_t* first, int16_t* last);
// First and last staff with selected symbols (-1, -2 when none), earliest start and latest
// end (-1 when none).
void GetSymbolSelectionExtent(PartitionHandle score, int16_t* firstStaff, int16_t* lastStaff, int32_t* start,
                              int32_t* end);

// The range form.
// Symbols [first, end) of staff n that the selection covers; empty for a staff not shown.
// The staff, null for an index outside the score.
PorteeHandle GetPlageSelectionPorteeNumero(PartitionHandle score, int16_t n, int32_t* first,
                                           int32_t* end);

// A score's selection put aside and back.
struct SelectionSauvee {
  int32_t debut, fin, premiere, derniere;
  uint8_t active, kind;
};
SelectionSauvee SauveSelection(PartitionHandle score);
void RestaureSelection(PartitionHandle score, const SelectionSauvee& s);
// Staff n alone, from time -2 to the start of the measure after the last.
void SelectionnePorteeEntiere(PartitionHandle score, int16_t n);
