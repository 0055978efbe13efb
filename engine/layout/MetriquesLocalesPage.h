// A staff's local metrics as the page layout shows them: the value in force on the page
// line under a point, the drawing and click corrections of a line whose value differs from
// the staff's own setting, and the setting of a value over a line or the selection.
#pragma once

#include <cstdint>

#include "engine/layout/RecherchesPages.h"
#include "engine/score/PorteeOps.h"

// A staff element drawn on a page line: the packed page point it stands at and its vertical
// coordinate in screen units.
struct DessinLigneLocale {
  int32_t pagePoint;
  int32_t v;
};

// The value of the first record of the kind on the staff of the page line under the point
// (GetPositionPage, mode 3) whose measure lies in the line's measures; 0 when none. The
// line's entry goes to out (may be null).
int32_t GetLocalMetricAtPagePos(DocumentPartition* doc, int32_t pagePoint, int16_t kind, PositionMiseEnPage* out);
// The same for a point of the view, through the staff and time under it: the system of that
// time and the staff's line there.
int32_t GetLocalMetricAtPoint(DocumentPartition* doc, Point point, int16_t kind, PositionMiseEnPage* out);
// For 'B', 'A', 'P' and 'T': when the entry's value differs from the staff's own setting, the
// record's v moves by minus the difference in screen units and the staff's screen copy of the
// setting (of its tablature record for 'T') becomes the entry's value in screen units. A null
// entry is found from the record's page point. Other kinds do nothing.
void ApplyLocalMetricToLine(DocumentPartition* doc, const PositionMiseEnPage* entry, int16_t kind,
                            DessinLigneLocale* record);
// For 'B', 'P', 'A' and 'T': the point's v less, in screen units, the difference between the
// value of the line under it and the staff's own setting. Other kinds or no line: unchanged.
void OffsetByLocalMetric(DocumentPartition* doc, int16_t kind, int32_t* pagePoint);
// Sets the kind's value over the page line's measures (useLine) or the whole score, or over
// the selection's measures when it spans more than one and reaches the line's first measure;
// on every staff (allStaves), the staves of the selected range when the selection holds time
// and the staff is among them, else the staff alone. The score is marked for a new layout.
bool SetLocalMetricForSelection(PartitionHandle score, PorteeHandle staff, const PositionMiseEnPage* line,
                                int16_t kind, int32_t value, bool useLine, bool allStaves);
