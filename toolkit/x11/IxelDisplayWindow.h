// The top-level X window in which the toolkit draws.
#pragma once

// Its record, or null before that window is created.
void* GetDisplayWindowRecord();
