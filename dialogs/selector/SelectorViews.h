// The file selector's list and icon views: the frame, header, rows and cells of the list
// item, each entry's icon and its cached picture, the two scroll bars of the view, the
// selector's grey levels and the small glyphs every part of the selector draws with.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dialogs/selector/FileSelector.h"
#include "toolkit/core/IxelTypes.h"

struct ControlRecord;
struct DialogRecord;
struct IxelWindowRecord;
struct PortRecord;
typedef ControlRecord** ControlHandle;
typedef DialogRecord* DialogPtr;
typedef IxelWindowRecord* WindowPtr;

// Justifications of DrawTruncatedText.
enum : int16_t { kJustLeft = 0, kJustCentre = 1, kJustRight = -1 };

// List view geometry.
enum : int16_t {
  kListHeaderHeight = 24,
  kSearchStatusHeight = 20,  // bottom strip of the list while it shows search results
  kIconCellMargin = 58,      // cell size minus the icon size
};

// ---- Grey levels ----------------------------------------------------------------------

enum SelectorGrey : int16_t {
  kGreyBackground,     // view and header background, even list rows
  kGreyHighlight,      // highlighted sidebar row, selected icon cell
  kGreyPane,           // pane fill, odd list rows, unselected cell
  kGreyFrame,          // outer frame
  kGreyGrooveDark,
  kGreyGrooveLight,
  kGreyItemText,
  kGreySelectedText,
  kGreySecondaryText,  // header text, secondary column text
  kGreySectionTitle,
  kGreyGlyphFrame,
  kGreyGlyphFrameDisabled,
  kGreyMarker,         // sort chevron, disclosure triangles, badges
};

constexpr uint32_t kSelectionBlue = 0x0000FF;
constexpr uint32_t kFolderItemCountSelected = 0x31FFD0;
constexpr uint32_t kFolderItemCountColour = 0x3169D0;
constexpr uint32_t kLockColour = 0xFFDDDD;
constexpr uint32_t kUnreadableFrameColour = 0xFF0000;

// The 16-bit level of a role in the current drawing mode (light or dark).
uint16_t SelectorGreyLevel(SelectorGrey role);
// The foreground colour becomes the role's grey.
void SetSelectorGrey(SelectorGrey role);
// The foreground colour becomes a packed 0xRRGGBB colour.
void SetSelectorColour(uint32_t rgb);
// The erase colour of selector areas (from the window's theme, else a grey), also set as
// the background colour; the floating-point pen is reset.
void GetSelectorEraseColour(WindowPtr window, RGBColor* out);
void SetSelectorEraseColour(WindowPtr window);
// The packed 0xRRGGBB colour of a colour label 1..7; 0 for none or out of range.
uint32_t ColourLabelRGB(int32_t label);
// A filled oval in the label's colour; label 0 draws nothing.
void DrawColourLabel(int32_t label, const Rect* rect);

// ---- Glyphs ---------------------------------------------------------------------------

void DrawFolderGlyph(const Rect* rect, Boolean enabled);
void DrawDocumentGlyph(const Rect* rect, Boolean enabled);
void DrawDriveGlyph(const Rect* rect, Boolean removable, Boolean enabled);
// The padlock of side s with its body's top-left at (x, y).
void DrawPadlockGlyph(int16_t x, int16_t y, int16_t s);
void DrawDisclosureTriangle(int16_t x, int16_t y, int16_t s, Boolean pointsDown);
void DrawEjectGlyph(int16_t x, int16_t y, int16_t s);
// The alias arrow over the lower left corner of an icon rect.
void DrawAliasBadge(const Rect* iconRect);
// The "More" icon of the sidebar in a square of side n at the rect's top-left.
void DrawMoreSidebarIcon(const Rect* rect);

// Toolbar buttons of the selector window.
enum SelectorToolbarGlyph : int16_t {
  kToolbarMenu,
  kToolbarHelp,
  kToolbarBack,
  kToolbarForward,
  kToolbarParent,
  kToolbarNewFolder,
  kToolbarDetailedView,
  kToolbarRings,
  kToolbarSearch,
  kToolbarColourLabel,
};
void DrawToolbarButton(WindowPtr window, const Rect* rect, SelectorToolbarGlyph glyph,
                       Boolean enabled, Boolean searching);

// ---- Texts ----------------------------------------------------------------------------

// "--", "zero byte", "1 byte", "%lld bytes", then KB, MB and GB with one or two decimals.
void FormatSize(int64_t bytes, char* dst, size_t dstSize);
// The date style of a list column of the width: 1 to 4 (4 with the time).
int16_t ListDateStyle(int32_t columnWidth, Boolean* withTime);
// The date cell's text for a time in seconds since 1970 ("--" for 0): the preview handler's
// answer to command 14 when it gives one, else the locale's date.
void FormatEntryDate(const SelectorState* state, int64_t time, int32_t columnWidth, char* dst,
                     size_t dstSize);

// The request of preview command 14.
struct SelectorDateRequest {
  int32_t style;      // 1..4
  uint32_t time;      // seconds since 1904
  int32_t withTime;
  char text[256];
};

// ---- Views ----------------------------------------------------------------------------

// One shown column of the list view: its identifier (0 name .. 5 path) and its header cell.
struct ListColumn {
  int32_t id;
  int16_t left;
  int16_t right;
};
// The inner rect of the list item (inside its frame, above the search status strip).
void ListInnerRect(const SelectorState* state, const Rect* itemRect, Rect* inner);
// The shown columns from the left, for a horizontal scroll value; their count.
int32_t ListColumns(const SelectorState* state, const Rect* inner, int32_t hScroll,
                    ListColumn out[6]);
// The sum of the shown columns' widths.
int32_t ListColumnsWidth(const SelectorState* state);

// The icon view's columns and gap for an item width and entry count (stored in the state).
void ComputeIconLayout(SelectorState* state, const Rect* itemRect, int32_t entryCount);
// The cell of an entry in the icon view from the first shown row.
void IconCellRect(const SelectorState* state, const Rect* itemRect, int32_t index,
                  int32_t firstRow, Rect* cell);

void DrawIconView(DialogPtr dialog, const Rect* rect);
void DrawListView(DialogPtr dialog, const Rect* rect);
// The list item in the view mode of the current selector, in the dialog's port.
void DrawSelectorList(DialogPtr dialog);
void DrawIconCell(int32_t index, const Rect* cell);
void DrawEntryIcon(SelectorEntry* entry, const Rect* rect);

// The index of the entry drawn under a point of the dialog (local coordinates), or -1;
// its row or cell rect (clipped to nothing) in rect when asked.
int32_t ListEntryAtPoint(DialogPtr dialog, Point point, Rect* rect);
// The rect of an entry as the view shows it now (empty when not visible).
void ListEntryRect(DialogPtr dialog, int32_t index, Rect* rect);

// The named picture of a file's extension: "ext." and the text after the last '.' found at
// the second character or later, else the name from its second character.
void ExtensionPictureName(const char* name, char* dst, size_t dstSize);

// ---- Icons ----------------------------------------------------------------------------

// Makes and caches the entry's icon at size pixels when none is cached or it is stale;
// whether the entry has a picture.
Boolean MakeEntryIcon(SelectorEntry* entry, int16_t size, Boolean resolveAlias);
// The four icon makers: a saved 32-bit offscreen of size x the window scale, or null.
Handle MakeMimeIcon(const char* path, int16_t size);
Handle MakeSystemIcon(int16_t index, int16_t size);
Handle MakeImageThumbnail(const char* path, int16_t size);
Handle MakeHandlerIcon(const char* path, int16_t size);
// Copies a cached icon into rect of the current port.
void DrawSavedIcon(Handle icon, const Rect* rect);
// The icon size of the view mode: the icon inside a cell, or the list row height.
int16_t GetItemIconSize();

// ---- Scroll bars ----------------------------------------------------------------------

void SetupListScrollBar(DialogPtr dialog);
void SetupColumnScrollBar(DialogPtr dialog);
// The scroll step of an arrow or page part (20..23), 0 for others.
int32_t ScrollPartStep(int16_t part);
void ListScrollAction(ControlHandle control, int16_t part);
void ColumnScrollAction(ControlHandle control, int16_t part);
void SidebarScrollAction(ControlHandle control, int16_t part);

// Inverts the rect count times over the duration, then invalidates it.
void FlashRect(const Rect* rect, int16_t count, int32_t durationMs);
void FlashDialogItem(DialogPtr dialog, int16_t item, int16_t count, int32_t durationMs);

// Forgets the system icon cache.
int32_t ResetSelectorViewGlobals();
