// The user's request to stop a long operation.
#pragma once

// True (and latched) once Escape or Command-period was pressed; polls at most every 60 ticks.
bool UserAbortRequested();
