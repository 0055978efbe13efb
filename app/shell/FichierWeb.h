// The web data file of a score file, ready to be published: any score file the program
// opens, or the score embedded in a web archive.
#pragma once

#include <cstdint>

struct DocumentPartition;

// Opens the score in a document of its own and writes its web data file in the temporary
// folder; the document (which the caller closes) with the file's path in destination, or
// null (nothing left open). The preferences are as before the call either way, and no
// extracted file stays in the temporary folder.
DocumentPartition* PrepareFichierWeb(const char* source, char* destination, int32_t size);
