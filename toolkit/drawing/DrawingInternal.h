// Not for use outside toolkit/drawing/: state shared by the drawing modules.
#pragma once

#include "toolkit/drawing/IxelPorts.h"

// True when a drawing call goes to the record of drawing calls: no current port, a
// picture being recorded, or the trace on.
bool CallIsRecorded();
// The current port when it is a float port (its shape calls go to the float shapes).
PortRecord* FloatPortDrawing();
// The current port when it draws through the integer rasterizer with its pen visible.
PortRecord* ClassicPortDrawing();
// Sets a classic colour constant on the port as ForeColor/BackColor do, unrecorded.
void SetPortColorConstant(PortRecord* port, int32_t constant, bool fore);
