// Application-shell services: jump targets, alerts and confirmations, the dock, undo
// steps, chord lines and the generated staves of origin 9.
#pragma once

#include <cstdint>
#include "workspace/Workspace.h"
#include "toolkit/windows/IxelWindows.h"
