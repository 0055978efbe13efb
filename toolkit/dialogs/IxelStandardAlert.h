// Standard alerts made from texts at run time, and the system icons they show.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"

struct PortRecord;

// Icon kinds of GetSystemIcon and the "%sSysIcn%s.png" files.
enum : int16_t {
  kSystemIconError = 0,
  kSystemIconInfo = 1,
  kSystemIconWarning = 2,
  kSystemIconQuestion = 3,
  kSystemIconShield = 4,
  kSystemIconOS = 5,
  kSystemIconApp = 6,
  kSystemIconDoc = 7,
  kSystemIconTitle = 8,
};

// The file-name suffix of an icon kind ("Warning" for kinds not listed).
const char* SystemIconSuffix(int16_t kind);
// Alert type 0, 1, 2 to its icon kind; other types give 1.
int16_t AlertTypeIconKind(int16_t alertType);

// The item hit (1 to 3); 0 when the dialog cannot be made. Texts are in the encoding code
// given; a button or explanation text of one character or less counts as absent.
int16_t StandardAlert(WindowPtr parent, int16_t alertType, const char* message, const char* explanation,
                      const char* button1, const char* button2, const char* button3, int16_t defaultItem,
                      int32_t encoding);
// Ticks after which an alert answers item 1; 0 for none.
void SetAlertTimeout(uint32_t ticks);
uint32_t GetAlertTimeout();

// A 32-bit alpha offscreen of the rectangle's size holding the icon, or null.
PortRecord* GetSystemIcon(const Rect* rect, float scale, int16_t kind);
PortRecord* LoadSystemIconPNG(int16_t kind, const Rect* rect, float scale, Boolean allowEnlarge, const char* folder);
// source fitted into bounds: scaled by the smaller ratio when it is at most 1 (always when
// enlarging is allowed), centred.
void FitRectInRect(const Rect* bounds, const Rect* source, Boolean allowEnlarge, Rect* out);
// Draws source fitted into the whole of destination (alpha kept).
void DrawIconFitted(PortRecord* source, PortRecord* destination, Boolean allowEnlarge);
// The application's icon for icon kinds 6 and 8: the port's alpha cleared and
// "/usr/share/pixmaps/NAME.png" drawn fitted into it; false for other kinds or when the image
// cannot be read (the caller then uses its own icon). NAME: the application's lower-case
// hyphenated folder name, "vorlane-application" until set.
Boolean DrawAppIcon(int16_t kind, int32_t extra, PortRecord* port);
void SetAppIconName(const char* name);
// Draws colour icon id fitted into the whole of destination; false when there is none.
Boolean PlotCIconCallback(int16_t id, PortRecord* destination);

// Drawing procedures of the alert's user items.
void DrawAlertIconItem(WindowPtr dialog, int16_t item);
void DrawAlertMessageItem(WindowPtr dialog, int16_t item);
