// Range lists, graphic objects, clipboard and anchors of scores and staves.
#pragma once

#include "engine/links/TexteStyle.h"
#include "engine/links/Plages.h"

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"




// Duplicates a staff (or every staff of its group) after its group; the (first) copy or null.
PorteeHandle DupliquePorteeDansDocument(DocumentPartition* doc, PorteeHandle staff,
                                        int16_t wholeGroup, int16_t withUndo, int16_t label);
// Kinds of content copied and pasted (255 and 0xFFFF select every kind).
extern uint16_t FiltreContenuPressePapiers;
// Copies the selected staff's events to the clipboard; adds the clipboard's events into the
// selected staff.
void CopieSelectionPressePapiers(PartitionHandle score);
void AjoutePressePapiers(PartitionHandle score);
// Anchors of the score's text blocks and dynamics, tied to events (event id plus offset).
void PreserveAncragesNuances(PartitionHandle score, int16_t flag);
void RestaureAncragesNuances(PartitionHandle score, int16_t flag);

// Staff index and time where a paste starts.
void GetPositionDepart(PartitionHandle score, int16_t* staff, int32_t* temps);
