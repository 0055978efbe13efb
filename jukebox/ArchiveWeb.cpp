#include "jukebox/ArchiveWeb.h"

// The web export's archive layout is not read yet: no file is taken for one.
// Least form: no file is taken for a web archive.
bool EstArchiveWeb(const char*) { return false; }
// Least form: no file is taken for a web archive.
int32_t ExtraitPartitionArchiveWeb(const char*, FILE*) { return 0; }
