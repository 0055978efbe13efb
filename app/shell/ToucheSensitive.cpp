#include "app/shell/ToucheSensitive.h"

// Least form: held keys are not timed; the note is not entered.
void EnfonceToucheSensitive(DocumentPartition*, PorteeHandle, int16_t, int16_t, int32_t, bool) {}

// Least form: held keys are not timed; the note is not entered.
void RelacheToucheSensitive(DocumentPartition*, uint32_t, int16_t) {}
