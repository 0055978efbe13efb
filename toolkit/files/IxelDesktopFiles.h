// Desktop features of the file system that this platform lacks: links and packages as
// the file selector sees them, the system's search tool and its icons. Each answers false
// or does nothing; callers work without them. Defined in toolkit/posix/.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Always false here.
Boolean PlatformIsLink(const char* path);
Boolean PlatformIsPackage(const char* path);
// Resolves a link in place: buffer (kIxelPathBufferSize bytes) gets the path unchanged (the
// empty text when it does not fit); false, since no link is resolved here.
Boolean PlatformResolveLink(const char* path, char* buffer);

// The system search tool's name in dst: false and dst empty, there is none here.
Boolean GetSystemSearchToolName(char* dst);
// Runs the search tool for text, one result path a line into resultFile, for at most
// seconds: writes nothing and answers false (stopped early) here.
Boolean RunSystemSearch(const char* text, const char* resultFile, int32_t seconds);

// Draws the platform's system icon index into rect: nothing here, 0.
int16_t DrawSystemIcon(int16_t index, const Rect* rect, int16_t flag);
