// The score view's mouse tools: note insertion and modification at the point, time-range
// selection, listening and zoom, as the score view's dispatcher calls them.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// A click with the note tool on the staff at a packed window point (h high, v low): a new
// note, rest or symbol on empty space, the palettes' settings applied to the symbol under
// the point when no duration is chosen or in edit mode 3. Callers pass withStatus 1 (an
// undo step), the score tools fromStaffKind 0 and toolFlag 1, staff kinds 1 and 0. The
// index of the inserted or modified symbol, or negative.
int32_t InjecteSymbole(DocumentPartition* doc, PorteeHandle staff, int32_t point, int16_t withStatus,
                       int16_t fromStaffKind, int16_t toolFlag, bool secondButton);

// The grace-note tool, while the duration palette's grace-note mode is 1 (before) or 2
// (after): a grace note on `event` (negative: the event at the point's time) at the pitch of
// the point, with an undo step when asked. The grace note's index, or -1 (a rest, no event).
int32_t AjouteNoteAccordAuPoint(DocumentPartition* doc, PorteeHandle staff, int32_t event, int32_t point,
                                bool withUndo);
// Time-range selection by click and drag at a window point; with Shift the selection is
// extended. 1.
int16_t SelectionneTempsSouris(DocumentPartition* doc, int16_t h, int16_t v);
// The listening tool: each symbol the held mouse reaches sounds once. 1.
int16_t EcouteSouris(DocumentPartition* doc, PorteeHandle staff, int16_t v, int32_t point);
// The zoom tool at a packed window point: kind 11 in by 10, 12 out by 10, 14 re-centre,
// 13 the view tool's own action; a dragged rectangle is zoomed to fill the score area. 1.
int16_t ZoomAuPoint(DocumentPartition* doc, int16_t kind, int32_t point);

// A click in a staff while the bar-line or jump palette has a kind chosen: that bar action
// at the bar boundary nearest the score x, with an undo step. The action's index, or -1
// (nothing chosen, or the score refused it).
int32_t AjouteActionMesureClic(DocumentPartition* doc, PorteeHandle staff, int32_t x);

// Installs the tools in the dispatcher's table and the gestures' services (at start-up).
void InstalleOutilsPartition();
// A length dotted: with 1 dot × 3/2, with 2 dots × 7/4, else itself.
int32_t AvecPoints(int32_t base, int32_t points);
// The length of a note entered with the palettes' value `base`: the chosen dots, then the
// chosen tuplet, whose ratio the event takes too (when one is on).
int32_t DureeSaisiePalettes(int32_t base, EvenementRecord* ev);
