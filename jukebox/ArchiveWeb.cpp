#include "jukebox/ArchiveWeb.h"

// The web export's archive layout is not read yet: no file is taken for one.
bool EstArchiveWeb(const char*) { return false; }
int32_t ExtraitPartitionArchiveWeb(const char*, FILE*) { return 0; }
