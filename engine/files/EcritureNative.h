// The native score file writer.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Writes the whole document into the current stream ("OSTI", or "EXPO" for the export
// variant, up to the closing "OSTI"); version 0 writes the current one. False when the
// document could not be written.
bool WriteNativeScore(DocumentPartition* doc, bool exportVariant, int16_t audioCoding, int32_t version,
                      bool confirm, bool keepUndo);
