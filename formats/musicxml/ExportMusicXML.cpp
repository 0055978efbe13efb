#include "formats/musicxml/ExportMusicXML.h"

bool ExportMusicXML(DocumentPartition*, FILE*, const char*, bool) { return false; }
