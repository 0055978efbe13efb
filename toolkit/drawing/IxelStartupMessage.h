// The toolkit's start-up message text, shown when the start-up cannot go on.
#pragma once

#include <cstdint>

// Appends the text and CR LF to the start-up message text.
void AppendStartupMessage(const char* text);
// Copies the text without its final CR LF into out (cut to size) and disposes of it;
// false when there is none.
bool TakeStartupMessages(char* out, int32_t size);
