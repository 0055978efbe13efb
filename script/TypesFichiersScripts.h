// The file types that scripts declare in the script catalog.
#pragma once

#include <cstddef>

// Appends to the filter string in buffer (size bytes) each declared type as '|', its label,
// '|' and its patterns.
void ScriptFileTypes(char* buffer, size_t size);
