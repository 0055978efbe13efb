// The file commands of menu 1001 that take more than one call: quit.
#pragma once

// The quit request: true when the program may end (the caller exits with status 0).
bool QuitRequest();
