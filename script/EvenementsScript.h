// Script hooks around edits: a script may follow or refuse what the user does.
#pragma once

#include <cstdint>

struct DocumentPartition;

// Type tag of the Symbol script type, passed with symbol hooks.
constexpr int32_t kTypeScriptSymbole = 0x53796D62;  // 'Symb'
// Type tag of the Staff script type.
constexpr int32_t kTypeScriptPortee = 0x53746166;  // 'Staf'

// Runs the handler `name` of every script floating window whose dialog defines it, in window
// order, with its Dialog object, the document's Score, the object (a Symbol by its script id,
// a Staff by its index) and each number whose flag is not 0, until one answers a value whose
// low byte is 0 (a refusal): that value; 1 when none refused or no handler ran.
int32_t CallScriptEvent(DocumentPartition* doc, const char* name, int32_t typeTag, int32_t scriptId, int32_t flag1,
                        int32_t number1, int32_t flag2, int32_t number2, int32_t flag3, int32_t number3);
// True when the answer lets the action go on.
inline bool ScriptEventAllows(int32_t answer) { return (answer & 0xFF) != 0; }

// Tests: each hook call is reported to `listener` (null: none).
void SetEcouteEvenementsScript(void (*listener)(const char* name, int32_t scriptId));
// Tests: the hook `name` answers false (null: every hook answers true again).
void SetRefusEvenementScript(const char* name);
