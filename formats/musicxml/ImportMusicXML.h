// The MusicXML reader: a .musicxml, .xml, .xmz or .mxl file into a new score, and the
// compressed container it is read from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;
struct PartitionRecord;
typedef PartitionRecord** PartitionHandle;

// Imports the MusicXML text into the document's current score (one made when it has none);
// false when the text is not well formed or the import was stopped.
bool ImportMusicXML(DocumentPartition* doc, const char* bytes, size_t size);

bool IsMusicXMLFileName(const char* name);  // .xml, .musicxml
bool IsMXLFileName(const char* name);       // .mxl
bool IsXMZFileName(const char* name);       // .xmz

// The main MusicXML text of the container at path: the entry that "META-INF/container.xml"
// names, else the archive's base name with ".xml", else its single XML entry, in a new handle; null (with
// "file %s not found in the zipfile\n" printed) when there is none or it cannot be read whole.
// The handle is freed with ZipFreeEntry.
Handle XMLReadMXLContainer(const char* path);

// The sung staves of the current score sing at their instruments' transposition: its whole
// octaves go to the voice's octave setting, the rest to its semitone setting.
void AppliqueTranspositionVoix(DocumentPartition* doc);

// 1 + the ordinal of the imported file's bar-number record n - 1 (the measure numbering of the
// file), or n itself when the score keeps no such record.
int16_t GetOrdinalMesureFichier(PartitionHandle score, int16_t n);

// Seconds that each phase of the last import took (for the benchmark).
struct DureesImportXML {
  double parse, parties, squelette, notes, fin;
  double miseEnPage;   // the page setup, within the skeleton's seconds
  double lignes;       // the file's systems made lines (XMLFitSystemWidths), within the finish's
  size_t attentesMax;  // the longest any list of pending spans has been
};
const DureesImportXML& GetDureesImportXML();

// Installs the readers of the three MusicXML kinds in the load dispatcher.
void InstalleLecteursMusicXML();

// Accidental code of a MusicXML accidental name (2 for none).
int32_t XMLAccidentalCode(const char* name);
