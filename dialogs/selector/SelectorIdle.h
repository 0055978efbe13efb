// The selector's background completion: the idle step that fills in icons, information
// texts and folder sizes while the dialog waits, and the icons by file extension.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct SelectorState;

// One idle step; true when it did some work. Unless forced, at most one step per tick.
Boolean SelectorIdleCompletion(Boolean forced);
// The icon of the path's extension (variant 1 large, 0 small) when it is made, else null;
// an extension not met before is queued for making.
Handle GetExtensionIcon(const char* path, uint8_t variant);
// Records of the extension icon cache (made or queued).
int32_t ExtensionIconCount();
// Releases the cached icons; the records stay, to be made again.
void ReleaseExtensionIcons();

// The bytes in the files below path (links not followed) with every entry counted into
// itemCounter; -1 once the deadline (nanoseconds of the idle clock) has passed.
int64_t CountFolderContents(const char* path, int32_t* itemCounter, uint64_t deadline);

// The clock of the idle step and of the folder counts, in nanoseconds; null restores the
// system clock.
typedef uint64_t (*SelectorIdleClock)();
void SetSelectorIdleClock(SelectorIdleClock clock);
uint64_t SelectorIdleNow();

// The entries [first, first + count) the list item shows now (every entry without a window).
void SelectorVisibleRange(const SelectorState* state, int32_t* first, int32_t* count);

// Forgets the extension icons and the idle step's timing.
void ResetSelectorIdle();
