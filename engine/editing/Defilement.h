// Scroll ranges of the windows showing a score, and the view position they hold: in the
// scroll view the horizontal bar holds the time at the left edge of the score area and the
// vertical bar the pixels from the top of the staves.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/IxelTypes.h"

// The ticks past the time one bar after the last that the horizontal range still reaches.
constexpr int32_t kMargeDefilementH = 161280;

void AjusteDefilementHorizontal(PartitionHandle score);
void AjusteDefilementVertical(PartitionHandle score);
// Horizontal, then vertical.
void AjusteDefilements(PartitionHandle score);
// Nothing in the page view or without a horizontal bar; else the bar's value, clamped.
void SetPositionDefilementH(DocumentPartition* doc, int32_t ticks);
// Scrolls the horizontal bar by -amount; returns what the bar applied.
int32_t DefileHorizontalement(DocumentPartition* doc, int32_t amount);
void DefileVerticalement(DocumentPartition* doc, int32_t amount);

// Adds delta to the bar's value within its limits; the change applied.
int32_t ScrollControlBy(ControlHandle bar, int32_t delta);
// The pane of the window whose horizontal or vertical bar this is; null when none.
DocumentPartition* DocumentDeBarre(ControlHandle bar);
// What one arrow (page: one page) of the horizontal bar moves, in the bar's units.
int32_t PasFlecheHorizontale(DocumentPartition* doc);
int32_t PasPageHorizontale(DocumentPartition* doc);
int32_t PasPageVerticale(DocumentPartition* doc);
// The bars' action procedures: arrows (20, 21), page areas (22, 23) and the thumb (129).
void ActionDefilementVertical(ControlHandle bar, int16_t part);
void ActionDefilementHorizontal(ControlHandle bar, int16_t part);
// The page commands: one page up or down (page view: the next or previous page), left or right.
void DefilePageVerticale(DocumentPartition* doc, bool forward);
void DefilePageHorizontale(DocumentPartition* doc, bool forward);
// A click (local point) on a control of the pane's window, tracked with the control's own
// action; the first also gives linked panes the horizontal value. True when a control was hit.
bool SuitControleDocument(DocumentPartition* doc, Point point);
bool SuitControleDocumentSeul(DocumentPartition* doc, Point point);
// The box right of the bands, above the vertical bar, when it meets the update rectangle.
void DessineCoinBarreVerticale(DocumentPartition* doc, const Rect* update);

// Linked horizontal scrolling: every pane not in the page view takes this pane's value; the
// redraw of this pane, or of every such pane when scrolling is linked.
void SynchroniseDefilementLie(DocumentPartition* pane);
void RedessinePartitionLiee(DocumentPartition* pane, uint16_t flags);
