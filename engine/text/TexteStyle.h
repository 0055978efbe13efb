// Styled text: a zero-terminated string with an optional style block (first byte 1,
// up to and including a 0x02 byte) before the plain UTF-8 text; the block's codec is in
// engine/stream/CodecTexteStyle.h. A text whose first byte is not 1 is plain.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/text/IxelTEStyle.h"

// A new handle with the plain part of the first length bytes (no terminator), null when memory is short.
Handle StyledTextPlainHandle(const char* text, int32_t length);
int32_t NbCaracteresUTF8(const char* text, int32_t length);
int32_t OffsetCaracteresUTF8(const char* text, int32_t n);
int32_t OffsetCaracteresTexteStyle(const char* text, int32_t n);

// A new style record from the block, sizes at the current zoom; null for a plain text.
// A damaged block prints "CvtTextDataToStyleHandle: wrong style structure, deleting
// styled text", overwrites the text with "<?>" (or "?") and gives null.
TEStyleRecordHandle CvtTextDataToStyleHandle(char* text);
void DisposeTextPtr(char* p);
