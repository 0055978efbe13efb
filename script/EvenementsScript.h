// Script hooks around edits: a script may follow or refuse what the user does.
#pragma once

#include <cstdint>

struct DocumentPartition;

// Type tag of the Symbol script type, passed with symbol hooks.
constexpr int32_t kTypeScriptSymbole = 0x53796D62;  // 'Symb'
// Type tag of the Staff script type.
constexpr int32_t kTypeScriptPortee = 0x53746166;  // 'Staf'

// Runs the hook `name` of the document's scripts with the object's type tag and script id;
// false when a script refuses the action.
bool CallScriptEvent(DocumentPartition* doc, const char* name, int32_t typeTag, int32_t scriptId,
                     int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f);

// Tests: each hook call is reported to `listener` (null: none).
void SetEcouteEvenementsScript(void (*listener)(const char* name, int32_t scriptId));
// Tests: the hook `name` answers false (null: every hook answers true again).
void SetRefusEvenementScript(const char* name);
