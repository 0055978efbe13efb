// The reply of the file selector's dialogs and their filter.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"

#pragma pack(push, 1)
struct StandardFileReply {
  uint8_t good;        // 1 when the user confirmed
  uint8_t reserved[5];
  int32_t folderId;    // folder of the chosen file (folder table id)
  char name[256];      // chosen name, zero-terminated
};
#pragma pack(pop)
static_assert(offsetof(StandardFileReply, name) == 10);

// Filter of the open dialog (true keeps the file) and hook of the other dialogs.
typedef Boolean (*FileFilterProc)(const char* name, void* data);

// The application's preview procedure of the selector's preview pane: (command, path, rect,
// record, event or point, preview value); true when it handled the command.
typedef uint8_t (*IxelPreviewProc)(int32_t command, const char* path, const Rect* rect, void* record,
                                   void* eventOrPoint, uint64_t value);
