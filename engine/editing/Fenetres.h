// Document windows as the editing commands see them.
#pragma once

struct DocumentPartition;

// The document shown by a window (the window record is the document itself until
// windows carry their documents).
DocumentPartition* GetDocumentOfWindow(void* window);
