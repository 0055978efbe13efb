// The application's preview procedure of the file selector: it shows scores in the preview
// pane with the embedded player, plays them, makes their icons and duration texts, adds the
// application's folders to the sidebar, formats dates and opens the selector's help page.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// The largest file loaded for a preview.
constexpr int64_t kLargestPreviewedFile = 409599;
// Command 1's answer: the pane's size limit in kilobytes.
constexpr int32_t kPreviewPaneLimit = 400;

// The set-up commands (0 the selector opens, 1 the pane size); every other command goes to
// VectKelvoFilePreview. True when the command was handled.
uint8_t FilePreviewEntry(int32_t command, const char* path, const Rect* rect, void* record, void* eventOrPoint,
                         uint64_t value);
uint8_t VectKelvoFilePreview(int32_t command, const char* path, const Rect* rect, void* record,
                             void* eventOrPoint, uint64_t value);

// Names of the score kinds ("xml", "mxl", "musicxml", "mod", "s3m", "mid", "kar", "cmf", "abc",
// "bak", "vor", "mus"), whatever the case.
bool IsPreviewableScore(const char* name);
// The $-code date template of a date style (4, 2 or 1; empty otherwise), with the time in the
// order of the interface language when asked.
void PreviewDateTemplate(int32_t style, bool withTime, int16_t language, char* dst, size_t size);
// The address of the selector's help page for the interface language.
void SelectorHelpAddress(int16_t language, char* dst, size_t size);
// The help site's address ("https://" and the host); a setting.
void SetHelpSiteAddress(const char* address);

// Forgets the saved player state and the loaded flag.
int32_t ResetFilePreview();
