#include "formats/musicxml/ExportMusicXML.h"

// Least form: returns false (no MusicXML writer), so compressed MusicXML saves fail.
bool ExportMusicXML(DocumentPartition*, FILE*, const char*, bool) { return false; }
