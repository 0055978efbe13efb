// The file selector's sidebar: its rows in four sections (favourites, recents, locations,
// drives), their layout, drawing and hit testing, the clicks, menus and drags over them, and
// the volume table the list view also reads for free-space texts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dialogs/selector/FileSelector.h"

struct DialogRecord;
typedef DialogRecord* DialogPtr;

enum : int16_t {
  kSidebarHeaderHeight = 22,
  kSidebarListRowHeight = 24,
  kSidebarLabelBand = 16,
};
enum : int32_t { kSidebarFavorites = 0, kSidebarRecents = 1, kSidebarLocations = 2, kSidebarDrives = 3 };

// One row of the locations table.
struct SidebarLocation {
  OSType type;
  int16_t stringId;
  const char* label;
  uint8_t shownByDefault;
};
const SidebarLocation& SidebarLocationAt(int32_t row);

// The sidebar's rows (an entry list, tag 'kelv'), null before the first rebuild.
Handle SidebarRows();
int32_t SidebarRowCount();
// Rows shown per section, as LayoutSidebar counted them.
int32_t SidebarShown(int32_t section);
int32_t SidebarHighlight();

void RebuildSidebar(SelectorState* state);
// Rows for the first max paths of a path list; true when the list holds more.
bool AddPathRows(Handle rows, Handle paths, int32_t max);
void AddMoreRow(Handle rows);
bool AddLocationRow(Handle rows, int16_t stringId, OSType type);
void AddVolumeRow(SelectorState* state, Handle rows, const char* name, bool removable);
void AddLocationsAndDrives(SelectorState* state);
// A locked folder row added while the preview handler answers command 6.
void AddSidebarFolderRow(const char* path);
void LayoutSidebar(SelectorState* state);
// Row height: 24 as a list, the icon size plus the label band as icons.
int16_t SidebarRowHeight(const SelectorState* state);

// Hit testing in sidebar coordinates (y from the sidebar's top inset 1, scroll included).
int32_t SidebarHeaderAtY(const SelectorState* state, int32_t y);
int32_t SidebarRowAtY(const SelectorState* state, int32_t y, bool headersToo);
// The top of a row and of a header in sidebar coordinates.
int32_t SidebarRowTop(const SelectorState* state, int32_t index);
int32_t SidebarHeaderTop(const SelectorState* state, int32_t section);
// The same in dialog coordinates.
int32_t SidebarHeaderAt(SelectorState* state, Point point);
bool PointInSidebar(SelectorState* state, Point point);
// The full path of the row under the point into dst; false when none.
bool SidebarNameAt(Point point, char* dst, size_t size);
void SetSidebarHighlight(SelectorState* state, int32_t index);
// The row's full path into dst (a folder path ends with '/'); false for special rows.
bool SidebarRowPath(int32_t index, char* dst, size_t size);
// Whether the row's place exists (a missing one is drawn with a red "?").
bool SidebarRowExists(int32_t index);
// The text a row shows.
void SidebarRowLabel(const SelectorEntry* row, char* dst, size_t size);

void DrawSidebarItem(DialogPtr dialog);
void DrawSidebar(DialogPtr dialog, const Rect* rect, int32_t scroll);
bool SidebarClick(DialogPtr dialog, int16_t* itemHit, bool choose);
void DragSidebarRow(DialogPtr dialog, int32_t index);
// What a drag of row index ends as: dropped on the sidebar at target (targetItem the
// sidebar item) or on another item (target -1 and targetItem -1 for no target at all).
void FinishSidebarDrag(SelectorState* state, int32_t index, int32_t target, int16_t targetItem);
void AnimateSidebarRow(SelectorState* state, bool opening, int32_t index);
// Moves the rows below top over distance pixels within tenths x 0.1 s; the seconds it took.
double AnimateSidebar(SelectorState* state, bool opening, int32_t tenths, int32_t start, int32_t top,
                      int32_t distance);
void FavoritesMenu(SelectorState* state, int32_t section);
void SidebarRowMenu(SelectorState* state, int32_t index);

// The volume table.
void RebuildVolumeTable();
int32_t VolumeTableCount();
bool GetVolumeSpace(const char* name, float* freeSpace, float* totalSize);
void DisposeVolumeTable();
void CheckVolumesChanged(SelectorState* state);
void CheckLocationsAvailable();
bool LocationAvailable(int32_t row);
// Fills the main list with one entry per volume.
void ListVolumesAsEntries(SelectorState* state);

// Forgets the rows, the volume table and the sidebar's counts.
void ResetSelectorSidebar();
