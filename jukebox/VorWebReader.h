// Reading VorWeb data back: the data poured into a page, and the first embedded score copy
// of an accepted type.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/core/IxelTypes.h"

// The page open as the current stream read whole and closed; its data made the current read
// stream (the caller drops it with DepileEtatFlux). False when the page holds no data.
bool OpenVorWebPageData();
// The chunk tree of the current stream into the program's log, a line each.
bool DumpVorWebStream();
// The data of a page (the Base64 text after _varb64=" up to the next quote); false when the
// marker or its closing quote is missing.
bool VorWebPageData(const std::string& page, std::vector<uint8_t>* data);
// From data file bytes, the first copy whose "type" is in the comma-separated list (list
// order), and name: the FileList's "name" reduced to a safe base name ("unknown" when
// missing or refused), "." and the type. False when none.
bool ExtractFileFromVorWebBytes(const std::vector<uint8_t>& data, const char* types, std::vector<uint8_t>* file,
                                std::string* name);
// The same from the file at path, a data file or a page; a new handle ('prsr') or null, the
// name into nameOut (size bytes, at least 1).
Handle ExtractFileFromVorWeb(const char* path, const char* types, char* nameOut, int32_t size);
// The FileList name as a base name: empty when it holds "/", "\", "..", a control character,
// or is empty.
std::string NomSurVorWeb(const std::string& name);
