// The sensitive keyboard: note lengths taken from how long keys are held.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct DocumentPartition;

// A key went down at `time` on the staff: its timing starts.
void EnfonceToucheSensitive(DocumentPartition* doc, PorteeHandle staff, int16_t pitch, int16_t velocity,
                            int32_t time, bool listen);
// The key of `pitch` went up at tick count `ticks`.
void RelacheToucheSensitive(DocumentPartition* doc, uint32_t ticks, int16_t pitch);

// How many releases the sensitive keyboard was told of, and the last one's pitch.
struct ReleasesSensitives {
  int32_t nombre = 0;
  int16_t derniere = 0;
};
const ReleasesSensitives& GetReleasesSensitives();
void ResetToucheSensitive();
