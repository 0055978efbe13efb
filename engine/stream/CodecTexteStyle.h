// The style block of a styled text: a zero-terminated string with an optional style block
// (first byte 1, up to and including a 0x02 byte) before the plain UTF-8 text, read into the
// text editor's style records and written back from them.
#pragma once

#include <cstdint>

#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/TextStyleRecord.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/text/IxelTEStyle.h"

// Called for each font of a block that had to be replaced (replaced true, the name
// used instead) or was not found (replaced false).
typedef void (*RapportPoliceCallback)(const char* storedName, const char* usedName, bool replaced);
void SetRapportPoliceCallback(RapportPoliceCallback callback);

// A new handle ('styl') holding a style block. With textStyle given and at most one
// run, the block is empty and only the first run's style goes to textStyle.
Handle CvtStyleHandleToTextData(TEStyleRecordHandle record, TextStyleRecord* textStyle);
// Appends one style entry coded against previous, which then takes its values.
void WriteStyleEntryData(Handle h, const TEStyleEntry* entry, TEStyleEntry* previous);
// Masked attributes (0x01 font, 0x02 face, 0x04 size, 0x08 colour, 0x40 spacing)
// reset, then the block rebuilt at resolution 72 and the plain text appended.
Handle AdapteTexteStyleVersion(const char* styledText, int32_t mask, bool withTerminator);
// A new style record from the block, sizes from points to the resolution (72: points); null
// for a plain text. A damaged block prints "CvtTextDataToStyleHandle: wrong style structure,
// deleting styled text", overwrites the text with "<?>" (or "?") and gives null.
TEStyleRecordHandle LitBlocStyleTexte(char* text, int16_t resolution);
// Font, face, size (rounded), colour and spacing of a style entry.
void StyleEntryToTextStyleRecord(const TEStyleEntry* entry, TextStyleRecord* out);
