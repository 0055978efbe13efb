#include "engine/dynamics/Dynamics.h"

// Least form: no editor; nothing changes (false).
bool EditeNuance(PartitionHandle, PorteeHandle, int32_t, int16_t) { return false; }
