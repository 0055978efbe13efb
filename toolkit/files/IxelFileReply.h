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

// The commands the selector gives its preview procedure.
enum IxelPreviewCommand : int32_t {
  kPreviewOpening = 0,       // the selector opens: record an int16 answer
  kPreviewPaneSize = 1,      // record: the pane's size limit (int32, kilobytes)
  kPreviewEntryChosen = 2,   // path chosen, rect the pane
  kPreviewDrawPane = 3,      // rect the pane, record the page
  kPreviewFileIcon = 4,      // path, rect the icon
  kPreviewDurationText = 5,  // path, record the entry's information text
  kPreviewAddFolders = 6,    // the sidebar's application folders
  kPreviewHelpPage = 7,      // the selector's help page
  kPreviewClick = 8,         // rect the pane, the point in it
  kPreviewKey = 9,           // the key event
  kPreviewTogglePlay = 10,
  kPreviewPlayPosition = 11,
  kPreviewEndTime = 12,      // record: the play's end (int64, milliseconds)
  kPreviewIdle = 13,         // answers 2 when the pane redrew itself
  kPreviewListDate = 14,     // record: the date request
  kPreviewClosing = 15,
};

// The application's preview procedure of the selector's preview pane: (command, path, rect,
// record, event or point, preview value); true when it handled the command.
typedef uint8_t (*IxelPreviewProc)(int32_t command, const char* path, const Rect* rect, void* record,
                                   void* eventOrPoint, uint64_t value);
