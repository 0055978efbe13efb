// What the Symbol type's files share: the object's id and generation, the event it names,
// and the note names and beats its members and the pitch functions give.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "script/engine/ScriptEngine.h"

struct EvenementRecord;

// Pushes the Symbol of event `index` of the staff (given an id when it has none); nil when
// the index is out of range.
void PushScriptSymbol(ScriptState* state, PorteeHandle staff, int32_t index);
// The id of the Symbol object at `index` (0 when it is none or its generation is over).
uint32_t ScriptSymbolObjectId(ScriptState* state, int index);
// The event and position of the Symbol at `index`; null when stale.
EvenementRecord* ScriptSymbolObjectEvent(ScriptState* state, int index, PorteeHandle* staff, int32_t* position);

// The name of a symbol: the rest and repeat names, else the note name with its octave in the
// spelling (0 Latin, 1 letters, -1 the program's setting), the accidental code's spelling.
// UTF-8; buffer holds 32 bytes.
void ScriptSymbolName(int32_t pitch, int32_t accidental, int spelling, char* buffer);
// The pitch of a note name in the spelling (as above) and its accidental code (2 none); a text
// without a final digit gives a pitch class; "Rest" -1, "Ghost Rest" and "Repeat" 0.
int32_t ScriptParsePitchName(const char* text, int spelling, uint8_t* accidental);
// The ornaments of the event's staff object; 0 out of range or without one.
int32_t CountSymbolOrnaments(PorteeHandle staff, int32_t index);
// The score's selection starts at the symbol (or ends a sixty-fourth after its start), the two
// ends swapped when crossed, and is shown (without a shown selection it is the symbol's
// sixty-fourth); nothing for a stale id.
void SelectFromScriptSymbol(uint32_t id);
void SelectToScriptSymbol(uint32_t id);
// The note-name setting replaced by a spelling (0 Latin, 1 letters, negative kept) for the
// length of a call, and given back.
struct ScriptSpelling {
  uint8_t saved;
  bool changed;
};
ScriptSpelling ScriptApplySpelling(int spelling);
void ScriptRestoreSpelling(const ScriptSpelling& spelling);
// 440 Hz at 69, one cent the 1200th root of 2.
double ScriptPitchToFrequency(double pitch);

// The id of a Symbol object's pointer (also a method value's), 0 when its generation is over.
uint32_t ScriptSymbolPointerId(const void* pointer);
// Pushes the part object {Symbol tag, symbol, index} of the Ornament or GraceNote type.
void PushSymbolPart(ScriptState* state, int32_t tag, uint32_t id, int32_t index);
// The Symbol type's method table.
extern ScriptMethodRecord gScriptSymbolMethods[];

// The names the Symbol setter takes (null-ended).
const char* const* ScriptSymbolWritableNames();
// The Symbol type's setter body.
int ScriptSymbolSet(ScriptState* state);
// Registers the five pitch functions as globals.
void RegisterPitchFunctions(ScriptState* state);
