// The header column of a staff: its icons' actions, the staff popup menu and the effect popup.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct MenuRecord;

// The height of one header icon: 12 pixels, 24 while the icons are enlarged.
int16_t HauteurIconeEntete();
// The staff's header column rectangle.
void GetRectEntetePortee(DocumentPartition* doc, PorteeHandle staff, bool pageView, Rect* out);
// The view's score area right of the staves' headers and their icon column.
void GetRectEnteteIconesPortee(DocumentPartition* doc, Rect* out);
// True when v lies in the last two pixels of the staff's header rectangle (an empty one counts
// as the 16 x 16 square at its top-left corner).
bool EstDansBandeEntetePortee(DocumentPartition* doc, int16_t v, PorteeHandle staff, int16_t index);

// A click in the header column of staff `index` of the current score: the icon under the
// point runs its action (nothing on the tempo staff).
void ClicEntetePortee(DocumentPartition* doc, Point where, int16_t index, bool pageView);
// Icon n (from 0, top first) of the staff's header.
void ActionEntetePortee(DocumentPartition* doc, Point where, int16_t index, int32_t icon);

// The staff popup menu at a global point: the fourteen common items, the kind's items from
// item 16 on; the choice carried out.
void MenuPortee(DocumentPartition* doc, PorteeHandle staff, Point where);
// The same menu built (the caller disposes it) and a choice of it carried out.
MenuRecord* ConstruitMenuPortee(DocumentPartition* doc, PorteeHandle staff);
void ChoixMenuPortee(DocumentPartition* doc, PorteeHandle staff, int32_t item, int16_t kindItems);
// Help list and entry for item `item` of the staff popup: 0 when the item has none.
int16_t AideMenuPortee(PorteeHandle staff, int16_t item, int16_t* entry);

// The effect popup: output mode, current effect and the effect commands; true when a choice
// was made.
bool PopupEffetsPortee(PorteeHandle staff, Point where);

// The staff's play switch copied to its generated staves (both play bytes).
void PropageEtatLecturePortee(PartitionHandle score, PorteeHandle staff);
// The staff's play switch copied to every staff of its group.
void CopieEtatLectureGroupe(PorteeHandle staff);
