// The toolkit's start-up message text, shown when the start-up cannot go on.
#pragma once

// Appends the text and CR LF to the start-up message text.
void AppendStartupMessage(const char* text);
