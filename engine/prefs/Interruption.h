// The user's request to stop a long operation.
#pragma once

#include <cstdint>

// True (and latched) once Escape or Command-period was pressed; polls at most every 60 ticks.
bool UserAbortRequested();

// For tests: the n-th call from now (1 the next one) and every later one answer true; a
// negative n puts back the plain answer.
void SimuleDemandeArret(int32_t n);
// Forgets a simulated request.
void ResetInterruption();
