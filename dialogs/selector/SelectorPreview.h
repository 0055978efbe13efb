// The selector's preview pane, the full-screen detailed viewer, and the calls they make of
// the application's preview handler.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dialogs/selector/FileSelector.h"

struct DialogRecord;
struct EventRecord;
typedef DialogRecord* DialogPtr;

// Loads the entry's information text (command 5); whether the entry has one.
Boolean ComputeEntryInformation(SelectorEntry* entry);

// Draws the preview of entry index (-1 none) into rect; the drawn rect in imageRect.
void DrawPreviewPane(bool infoLines, int32_t index, const Rect* rect, bool useSize, Rect* imageRect, float zoom,
                     float dx, float dy);
// What the last DrawPreviewPane did.
struct PreviewOutcome {
  uint8_t byHandler;      // the handler drew it (command 3)
  uint8_t imageTried;     // the image file was offered to the drawer
  uint8_t iconShown;      // the fallback icon was drawn
  uint8_t sizeMessage;    // the excessive-size message was drawn
  uint8_t volumeSpace;    // a volume's free and total sizes were drawn
  char volumeText[128];
};
const PreviewOutcome& LastPreviewOutcome();
// A file above the previewed size limit that is not a PDF.
bool PreviewTooLarge(const SelectorState* state, const char* path, int64_t size);
// The page buttons of a PDF preview: true when the page changed.
bool PreviewPageClick(Point point, const Rect* imageRect);

// The detailed viewer.
struct SelectorViewer {
  float zoom;        // 0.1 .. 1000
  float dx, dy;      // pan offsets in unzoomed pixels
  Rect crop;         // unzoomed image pixels, empty for none
  uint8_t slideshow;
  uint64_t nextStep; // ms
  int32_t screen;    // kept for the process
  DialogPtr dialog;
};
SelectorViewer* GetSelectorViewer();
void OpenDetailedViewer();
void DrawDetailedViewer(DialogPtr dialog, int16_t item);
Boolean DetailedViewerFilter(DialogPtr dialog, EventRecord* event, int16_t* itemHit);
void ShowViewerItem(DialogPtr dialog, int32_t index);
void MoveViewerToScreen(DialogPtr dialog, int32_t screen);
void DuplicateViewerItem(DialogPtr dialog);
// The name the duplicate of path gets: "folder/base [copy n].ext" ("cropped" with a crop),
// the first n from 1 that does not exist; false when it does not fit.
bool DuplicateViewerName(const char* path, bool cropped, char* dst, size_t size);
// The crop and zoom of a right-button drag from a to b over the drawn rect.
void ViewerRubberBand(const Rect* drawn, Point a, Point b, const Rect* pane);

void ResetSelectorPreview();
