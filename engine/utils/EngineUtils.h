// Engine utilities: staff event indexes and tables, fixed interface fonts, accordion staves,
// accompaniment and counted lists, the deferred-update blocks of a score, and the base of
// dialog items.
//
// Public headers of engine/utils/:
//   EngineUtils.h BaseItemsDialogue.h
#pragma once

#include <cstddef>
#include <cstdint>
#include "toolkit/core/IxelLongRect.h"
#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"
// The interface font number.
#include "engine/score/StylesTexte.h"

Handle DupliqueIndexEvenementsPortee(PorteeHandle staff);
void LibereIndexEvenementsPortee(PorteeHandle staff);
// The fixed font number used for interface language 6.
int16_t GetInterfaceFontNumFixe();
void DeplacePorteeAccordeons(PartitionHandle score, int16_t oldIndex, int16_t newIndex);
void GenereAccompagnement(PartitionHandle score, int16_t a, int16_t b);

// The overlap of two 32-bit rectangles into out (when not null); false when they do not
// overlap (out then empty).
bool SectLongRect(const LongRect* a, const LongRect* b, LongRect* out);
void OffsetLongRect(LongRect* r, int32_t dx, int32_t dy);

// A number of seconds as text ("1:02:03"), cut to size bytes.
void FormatDuration(int32_t seconds, char* dst, size_t size);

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

// Per-measure adjustments of a staff, kept in its staff-event index: one entry per letter
// and measure (0-based).
#pragma pack(push, 1)
struct EvenementMesurePortee {
  int16_t letter;
  int16_t measure;
  int32_t value;
  int16_t spare;
};
#pragma pack(pop)
static_assert(sizeof(EvenementMesurePortee) == 10);
// The value of the first entry of the letter whose measure lies in first..last; 0 for none.
int32_t GetMeasureEventValue(PorteeHandle staff, int16_t letter, int16_t first, int16_t last);
// Sets the letter's value on each measure of first..last (the range's other entries of the
// letter replaced). False when memory runs out.
bool SetMeasureEventValue(PorteeHandle staff, int16_t letter, int16_t first, int16_t last, int32_t value);
// A new staff after the staff carrying a copy of its text line of the kind (1 lyrics, 2 the
// chord names); null when none was made.
PorteeHandle CopieLigneTexteNouvellePortee(PorteeHandle staff, int16_t kind, int16_t flag);
// Frees the staff-event list of every staff of the score.
void ReinitialiseEvenementsPortees(PartitionHandle score);
// The two-state option of the text-editing dialogs; the previous value.
int16_t SetOptionEditeurTexte(int16_t value);
// The option back to off.
void ResetOptionEditeurTexte();

// Headers of this module that its callers outside reach through this one:
#include "engine/utils/Accompagnements.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/utils/DialoguesUtilitaires.h"
