// Scroll ranges of the windows showing a score, and the view position they hold: in the
// scroll view the horizontal bar holds the time at the left edge of the score area and the
// vertical bar the pixels from the top of the staves.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// The ticks past the time one bar after the last that the horizontal range still reaches.
constexpr int32_t kMargeDefilementH = 161280;

void AjusteDefilementHorizontal(PartitionHandle score);
void AjusteDefilementVertical(PartitionHandle score);
// Horizontal, then vertical.
void AjusteDefilements(PartitionHandle score);
// 0 in the page view or without a horizontal bar, else that bar's value.
int32_t TempsDefilementDocument(DocumentPartition* doc);
// Nothing in the page view or without a horizontal bar; else the bar's value, clamped.
void SetPositionDefilementH(DocumentPartition* doc, int32_t ticks);
// Scrolls the horizontal bar by -amount; returns what the bar applied.
int32_t DefileHorizontalement(DocumentPartition* doc, int32_t amount);
void DefileVerticalement(DocumentPartition* doc, int32_t amount);
