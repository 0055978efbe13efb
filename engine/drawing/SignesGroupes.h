// Signs and titles of the staves groups at the left of the staves: in the staff-header column
// of the score view (no system) and at the left edge of each music system of the page view.
// Rectangles are in screen units at the zoom resolution of the score.
#pragma once

#include <cstdint>

#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct GroupePortees;

// A 32- or 64-bit coordinate clamped to -32767..32767.
int16_t BorneCoord16(int64_t v);

// The group being dragged (its guide lines are drawn), -1 when none.
int16_t GetGroupeEnEdition();
void SetGroupeEnEdition(int16_t group);

// Top and bottom of the staff's multi-staff group head: its top line and its bottom line (the
// bottom of its rectangle for kinds 3 and 10, the foot of its tablature when it has one). In
// the page modes the head is first placed on the system of the measure.
void GetExtensionVerticalePortee(PorteeHandle staff, int32_t measure, int32_t* top, int32_t* bottom);
// The staves' left edge: the score view's header column end, or the system's left.
int32_t BordGaucheSignesGroupes(DocumentPartition* doc, const ItemMiseEnPage* system);
// The group's sign rectangle where it is shown (the score view without a system); false and
// an empty rectangle when it is not shown there.
bool GetRectSigneGroupe(DocumentPartition* doc, const ItemMiseEnPage* system, int16_t group, Rect* out);
// The group's title (first system or score view) or short title (other systems) left of its
// sign, with its rotation; false, with an empty rectangle at the sign's left middle, when the
// text is empty or the sign is not shown.
bool GetRectTitreGroupe(DocumentPartition* doc, const ItemMiseEnPage* system, int16_t group, Rect* out,
                        int16_t* angle);
// The text shown as the group's title there: the short title on later systems when it is not
// empty, else the title. `shortTitle` tells which.
const char* TexteTitreGroupe(const GroupePortees* g, const ItemMiseEnPage* system, bool* shortTitle);
// One sign of the symbol in the rectangle, in the current colour.
void DessineSigneGroupe(DocumentPartition* doc, const Rect* r, int32_t symbol);
// Every shown group's title (or short title) alone, where its sign would stand.
void DessineNomsGroupes(DocumentPartition* doc, const ItemMiseEnPage* system);
// Every shown group's sign in black and its title; in the page view the guide lines of the
// group being dragged.
void DessineGroupesPortees(DocumentPartition* doc, const ItemMiseEnPage* system);

void ResetSignesGroupes();
