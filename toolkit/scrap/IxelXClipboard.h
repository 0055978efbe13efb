// The X clipboard and dropped files on the display window (defined in toolkit/x11/).
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// The CLIPBOARD (else PRIMARY) owner's text as a new zero-terminated UTF-8 block (tag
// 'wsl1'), or null; free it with FreeXClipboardText.
char* GetXClipboardText();
void FreeXClipboardText(char* text);
// Offers a copy of the UTF-8 text as the CLIPBOARD selection.
void SetXClipboardText(const char* text);

// Splits dropped data into items at bytes below 0x20 and calls found(index, path, data) for
// each path: "file:///" and "file://localhost/" addresses give their decoded path, other
// addresses are counted and skipped, any other item is a path. Returns the item count.
int32_t ForEachDroppedPath(const char* bytes, size_t length,
                           bool (*found)(int32_t index, const char* path, void* data), void* data);
