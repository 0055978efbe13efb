// The online score-search mode of the program.
#pragma once

// While it is on, the alerts are logged instead of shown.
bool EstModeQuintle();
void SetModeQuintle(bool on);
