// Dialog Manager internals: resource readers and helpers shared by its files and tests.
// Not for use outside toolkit/dialogs/ (the fuzz target and tests excepted).
#pragma once

#include <cstdint>

#include "toolkit/dialogs/IxelDialogs.h"

// A 'DLOG' template; false when the bytes are shorter than their fields.
struct DlogTemplate {
  Rect bounds;
  int16_t procID;
  uint8_t visible;
  uint8_t goAway;
  int32_t refCon;
  int16_t ditlId;
  char title[256];
  Boolean hasPosition;
  int16_t position;
};
bool ParseDlog(const uint8_t* bytes, int32_t size, DlogTemplate* out);

// An 'ALRT' template.
struct AlrtTemplate {
  Rect bounds;
  int16_t ditlId;
  uint16_t stages;
  Boolean hasPosition;
  int16_t position;
};
bool ParseAlrt(const uint8_t* bytes, int32_t size, AlrtTemplate* out);

// One item of a 'DITL'.
struct DitlItem {
  Rect rect;
  uint8_t kind;
  uint8_t length;
  const uint8_t* data;
};
// The number of items when every item lies inside the bytes, -1 when they are damaged.
int32_t CheckDitl(const uint8_t* bytes, int32_t size);
// The item at offset and the offset of the next one; the bytes must have passed CheckDitl.
int32_t ReadDitlItem(const uint8_t* bytes, int32_t offset, DitlItem* out);
// The control procedure of a DITL kind byte (7, a resource control, gives -1).
int16_t DitlKindProc(uint8_t kind);
// The first colour of a 'dctb', near-white made light grey; false when too short.
bool ReadDctbColour(const uint8_t* bytes, int32_t size, RGBColor* out);

// Item list access; the pointer moves when the list is resized.
DialogItemEntry* DialogEntries(DialogPtr dialog);
bool IsPushButtonProc(int16_t procId);
bool IsEditTextProc(int16_t procId);
int16_t ItemProc(DialogPtr dialog, int16_t item);
ControlHandle ItemControl(DialogPtr dialog, int16_t item);
// The item number of a control of the dialog, 0 for none.
int16_t ItemOfControl(DialogPtr dialog, ControlHandle control);
bool EditTextActive(DialogPtr dialog);
// The edit record without text, with empty rectangles.
void DetachEditText(DialogPtr dialog);
// Interface encoding code: 5 in Japanese, else 2.
int32_t InterfaceEncoding();
// The port made current for the life of the object, the previous one restored after.
struct DialogPortScope {
  explicit DialogPortScope(DialogPtr dialog);
  ~DialogPortScope();
  DialogPortScope(const DialogPortScope&) = delete;
  DialogPortScope& operator=(const DialogPortScope&) = delete;
  PortRecord* saved;
};
// Makes the item the default button when it is a push button, else no default item.
void MakeDefaultItem(DialogPtr dialog, int16_t item);

// The geometry of a standard alert from its texts (null or absent texts are none).
struct StandardAlertLayout {
  int16_t textWidth;          // the larger of the base width and the button row
  int16_t wrapWidth;          // the width the message and explanation wrap at
  int16_t width;
  int16_t height;
  int16_t fontHeight;         // of the push-button font
  int16_t messageHeight;
  int16_t explanationHeight;  // 0 without an explanation
  int16_t buttonCount;
  Rect buttons[3];            // items 1 to buttonCount
};
struct CFStringRecord;
void LayoutStandardAlert(WindowPtr parent, CFStringRecord* message, CFStringRecord* explanation,
                         CFStringRecord* const buttons[3], StandardAlertLayout* out);

// Each dialog file's settings back as at start (called by ResetDialogState).
void ResetModalDialogState();
void ResetStandardAlertState();
