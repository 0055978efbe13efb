// Copying a resource file between two folders of the folder table.
#pragma once

#include <cstdint>

// Copies name from the source folder into the destination folder ("name.rsf" stands in
// for a missing "name" ending in .rsr). The copy is written to a temporary file that is
// renamed over the destination, so a failed copy leaves the old file. False for a missing
// source, a destination that cannot be written, or a read or write error.
bool CopieRessourceEntreDossiers(int16_t sourceVolume, int32_t sourceFolder, const char* name,
                                 int16_t destVolume, int32_t destFolder);
