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
// The CLIPBOARD owner's data of the named target (a new block, tag 'wsl1', freed with
// FreeXClipboardText; its length in *length), or null when the owner has none.
char* GetXClipboardData(const char* target, int32_t* length);
// Offers a copy of the bytes under the named target beside the text last offered, until
// the next text.
void SetXClipboardData(const char* target, const void* bytes, size_t length);

// Splits dropped data into items at bytes below 0x20 and calls found(index, path, data) for
// each path: "file:///" and "file://localhost/" addresses give their decoded path, other
// addresses are counted and skipped, any other item is a path. Returns the item count.
int32_t ForEachDroppedPath(const char* bytes, size_t length,
                           bool (*found)(int32_t index, const char* path, void* data), void* data);
