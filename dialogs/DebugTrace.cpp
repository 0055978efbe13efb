/*
 * Ignores its arguments, though callers still evaluate them before calling.
 */
#include "dialogs/DebugTrace.h"

void DebugTrace(const char*, ...) {}
