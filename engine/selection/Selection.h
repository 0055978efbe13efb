// The selection of a score as the editing commands walk it.
//
// Public headers of engine/selection/:
//   AjusteMesures.h CommandesSelection.h InsertionMesures.h PressePapiersSelection.h SelectionPlages.h
//   SelectionSymboles.h TextesPressePapiers.h TransformationsSelection.h
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

// Selection kinds of the score record.
enum : uint8_t { SelectionPlage = 0, SelectionEvenements = 1 };
// Selected bit of an event's marks, and the mark of events already handled by a walk.
enum : uint8_t { MarqueSelection = 0x04, MarqueTraite = 0x08 };

bool EstSelectionEvenements(PartitionHandle score);
// The events of the staff inside the score's selected time range: [first, end).
void GetPlageSelectionPortee(PorteeHandle staff, int32_t* first, int32_t* end);
// The staves that take part in the selection (first and last index, inclusive).
void GetPorteesSelection(PartitionHandle score, int16_t* first, int16_t* last);

// Lets the score view refresh its cursor state.
void ActualiseCurseurVue();
int32_t GetNbActualisationsCurseurVue();
