// Engine utilities: staff event indexes and tables, interface fonts, accordion staves,
// accompaniment and counted lists.
//
// Public headers of engine/utils/:
//   Accompagnements.h DialoguesUtilitaires.h
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"

Handle DupliqueIndexEvenementsPortee(PorteeHandle staff);
void LibereIndexEvenementsPortee(PorteeHandle staff);
int16_t GetInterfaceFontNum();
// The fixed font number used for interface language 6.
int16_t GetInterfaceFontNumFixe();
void DeplacePorteeAccordeons(PartitionHandle score, int16_t oldIndex, int16_t newIndex);
void GenereAccompagnement(PartitionHandle score, int16_t a, int16_t b);

// Appends a cleared entry of size bytes to a counted list (made with the tag when null);
// its index, -1 when memory runs out or the count is full.
int16_t AjouteEntreeListe(Handle* list, int16_t* count, int32_t size, OSType tag);

// A staff's event table on the current stream: an i16 count (0 for none), then per entry
// i16, i16, i32. The reader gives a new handle ('evth'), null for none or a damaged count.
struct EntreeTableEvenements {
  int16_t a, b;
  int32_t c;
};
void WriteTableEvenements(Handle table);
Handle ReadTableEvenements();
