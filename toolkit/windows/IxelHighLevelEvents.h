// High-level events: the open-documents event that a path handed to the program
// becomes.
#pragma once

#include <cstddef>

// Queues an open-documents event for the path.
void PostOpenDocumentEvent(const char* path);
// Takes the oldest queued path into buffer; false when none waits.
bool TakeOpenDocumentPath(char* buffer, size_t size);
