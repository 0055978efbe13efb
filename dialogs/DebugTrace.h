// Developer trace hook: accepts a printf-style message and drops it.
#pragma once

void DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
