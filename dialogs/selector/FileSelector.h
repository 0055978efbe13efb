// The toolkit's file selector: open, save and choose-folder dialogs.
#pragma once

#include "toolkit/core/IxelTypes.h"
#include "toolkit/files/IxelFileReply.h"

// Each dialog clears the reply first and returns the reply's good flag.
int16_t RunPlatformFileSelector(Point where, const char* prompt, const OSType* types,
                                int16_t typeCount, StandardFileReply* reply, FileFilterProc filter,
                                void* data);
int16_t FileSelectorSave(Point where, const char* prompt, const char* defaultName,
                         StandardFileReply* reply, FileFilterProc hook, void* data);
int16_t FileSelectorChooseFolder(Point where, const char* prompt, StandardFileReply* reply,
                                 FileFilterProc hook, void* data);
