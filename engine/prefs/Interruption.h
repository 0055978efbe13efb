// The user's request to stop a long operation.
#pragma once

#include <cstdint>

// True when Escape, or Command with comma, is down; the keys are looked at no more than once
// every 60 ticks (false between two looks). A true answer is latched.
bool UserAbortRequested();
// The latched answer, cleared by the call.
bool ConsumeUserAbort();

// For tests: the tick source of the polling (null: TickCount).
void SetHorlogeInterruption(uint32_t (*ticks)());
// For tests: the n-th call from now (1 the next one) and every later one answer true; a
// negative n puts back the plain answer.
void SimuleDemandeArret(int32_t n);
// Forgets the poll time, the latched answer, a simulated request and the tick source.
void ResetInterruption();
