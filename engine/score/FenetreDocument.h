// The document of a score window: the window kind and the first pane of a window's group.
#pragma once

#include <cstdint>

struct DocumentPartition;

// Window kind of a score document window, kept in the first word of its document.
constexpr uint64_t kMagicFenetreDocument = 0x53446F63;  // 'SDoc'

// The first pane of the window's group (the record hung on the window), or null when the
// window is not a score document window.
DocumentPartition* GetDocumentOfWindow(void* window);
// The first pane of the pane's group (the pane itself when it is the first); null for null.
DocumentPartition* GetDocumentOfWindow(DocumentPartition* pane);
