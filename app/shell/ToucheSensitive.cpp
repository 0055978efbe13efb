#include "app/shell/ToucheSensitive.h"

namespace {
ReleasesSensitives gRelachees;
}  // namespace

// Least form: held keys are not timed; the note is not entered.
void EnfonceToucheSensitive(DocumentPartition*, PorteeHandle, int16_t, int16_t, int32_t, bool) {}

// Least form: held keys are not timed; the note is not entered; the releases are counted.
void RelacheToucheSensitive(DocumentPartition*, uint32_t, int16_t pitch) {
  gRelachees.nombre++;
  gRelachees.derniere = pitch;
}

const ReleasesSensitives& GetReleasesSensitives() { return gRelachees; }
void ResetToucheSensitive() { gRelachees = ReleasesSensitives{}; }
