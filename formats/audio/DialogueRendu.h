// The render dialog's loop and the estimate it shows (internal to formats/audio/).
#pragma once

#include <cstdint>

#include "formats/audio/RenduAudio.h"

// The bytes a render of the score with these options writes.
int64_t EstimeOctetsRendu(PartitionHandle score, const OptionsRendu& options, int32_t kind);
// The dialog's modal loop over the options; true on OK, the dialog then stays open as the
// render's progress display.
bool DemandeOptionsRendu(DocumentPartition* doc, int32_t kind, OptionsRendu* options);
