// Chord names parsed for the writer's harmony elements.
#include <cstring>

#include "formats/musicxml/ExportMusicXMLInternal.h"
#include "toolkit/memory/IxelMemory.h"

// Least form: no text parses as a chord name, so the export writes no chord symbol.
Handle ParseChordName(const char*, Handle records) { return records; }

int32_t CountChordRecords(Handle records) { return ExportCount<ExportChordRecord>(records); }

void DisposeChordRecords(Handle records) { IxelDisposeHandle(records); }
