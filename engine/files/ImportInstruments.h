// Taking instruments, or whole staves with their instruments, from another score file.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"

// Name clashes within one import.
enum : int32_t {
  ConflitDemander = 0,
  ConflitRemplace = 1,       // asked, replace chosen
  ConflitGarde = 2,          // asked, keep chosen
  ConflitRemplaceTout = 3,
  ConflitGardeTout = 4,
};

// Row of the chooser for source instrument n: 'B' or ' ', the name, and in parentheses
// its output with, for an output playing samples, their size.
void TexteLigneInstrument(PartitionHandle score, int16_t n, char* out, int32_t size);
// Destination index of source instrument n (copied, replaced or kept), -1 when cancelled.
int16_t ImporteInstrumentPortee(PartitionHandle source, PartitionHandle dest, int16_t n, int32_t* policy);
// Copies one staff into dest with its instruments mapped; null on failure or cancel.
PorteeHandle ImportePortee(PartitionHandle source, PorteeHandle staff, PartitionHandle dest, int32_t* policy);
bool ImporteInstruments(PartitionHandle score, bool withUndo, bool withStaves);
bool ImportePortees(DocumentPartition* doc);
