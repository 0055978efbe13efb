// The folder that updated copies of the program's data files are downloaded into.
#pragma once

#include <cstdint>

// Finds or makes the updates folder: 0 with its volume and folder id, non-zero on failure.
int16_t CreatePathUpdates(int16_t* volume, int32_t* folderId);
