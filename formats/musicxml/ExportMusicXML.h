// The MusicXML writer.
#pragma once

#include <cstdio>

struct DocumentPartition;

// Writes the document as MusicXML into the open file; with pictures, its pictures go
// into the images folder (a path ending in '/'). False when nothing was written.
bool ExportMusicXML(DocumentPartition* doc, FILE* file, const char* imagesFolder, bool pictures);
