// The MusicXML writer: a score document as MusicXML 2.0 partwise text.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;

// Writes the document's current score as MusicXML to the current output stream. The second
// document is not used. With imagesAsFiles, pictures go as files into imagesFolder (a path
// ending in '/'). False when no text was made or a byte did not reach the stream.
bool ExportMusicXML(DocumentPartition* doc, DocumentPartition* second, bool imagesAsFiles, const char* imagesFolder);

// The same text into a new handle (null when none was made).
Handle ExportMusicXMLHandle(DocumentPartition* doc, bool imagesAsFiles, const char* imagesFolder);

// Installs the writer of the MusicXML kind (26: .xml, .musicxml) in the save dispatcher.
void InstalleEcrivainMusicXML();
