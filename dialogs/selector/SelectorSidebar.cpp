/*
 * Builds, draws and handles the file selector's sidebar, one flat list of rows in four sections of
 * fixed order: favorites, recents, locations and drives. RebuildSidebar refills the list from the
 * stored paths, the location table and the mounted volumes, while shown[] records how many rows
 * each section received. Layout, hit testing, drawing and dragging derive positions from these
 * counts, so the list and the counts have to change together. A click toggles a section, navigates
 * the dialog, opens a menu or starts a drag. Edits change the underlying favorites, recents or
 * locations first and rebuild the rows afterwards.
 */
#include "dialogs/selector/SelectorSidebar.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dialogs/selector/SelectorDrag.h"
#include "dialogs/selector/SelectorInternal.h"
#include "dialogs/selector/SelectorViews.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/dialoghelpers/IxelDialogHelpers.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/digest/IxelDigest.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/files/IxelFileBasics.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelMimeTypes.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/namedpictures/IxelNamedPictures.h"
#include "toolkit/windows/IxelMouseKeys.h"

namespace {

constexpr int32_t kPathSize = 1024;
// Recents that get a row of their own; any beyond these are reached through one More row. Seven
// recents thus give 4 + 1 = 5 rows.
constexpr int32_t kRecentRows = 4;
// Counted in sixtieths of a second: CheckVolumesChanged turns it into 180 * 1000 / 60 = 3000 ms.
constexpr uint32_t kVolumeCheckTicks = 180;

// The records have a fixed size and lie back to back in one handle, which lets VolumeTableCount
// work out their number from the handle's size.
struct VolumeRecord {
  char name[256];
  int32_t removable;
  float freeSpace;
  float totalSize;
};

struct SidebarGlobals {
  Handle rows;
  Handle volumes;  // VolumeRecord records, tag 'volu'
  // Rows per section in section order, 0 for a collapsed one. With {2, 5, 9, 3} the locations
  // start at row 2 + 5 = 7.
  int32_t shown[4];
  // Index of the highlighted row, -1 for none.
  int32_t highlight;
  uint8_t available[kSelectorLocationRows];
  bool availableSet;
  // In milliseconds; 0 means that no check has been made, which lets the first one through at
  // once.
  uint64_t lastVolumeCheck;
  uint64_t digest;
};
SidebarGlobals gSidebar = {nullptr, nullptr, {0, 0, 0, 0}, -1, {}, false, 0, 0};

// The string ids run on from 90 in row order, and SidebarRowLabel subtracts 90 to get back to the
// table row, so the numbering must stay unbroken. The state's locationShown flags use the same row
// order. The last value seeds the availability flags.
const SidebarLocation kLocations[kSelectorLocationRows] = {
    {FourCC("rcnt"), 90, "Recents", 1},      {FourCC("desk"), 91, "Desktop", 1},
    {FourCC("docs"), 92, "Documents", 1},    {FourCC("vord"), 93, "Vorlane Documents", 1},
    {FourCC("home"), 94, "Home", 1},         {FourCC("usrs"), 95, "Users", 1},
    {FourCC("toor"), 96, "Root", 1},         {FourCC("pref"), 97, "Preferences", 1},
    {FourCC("down"), 98, "Download", 1},     {FourCC("pubb"), 99, "Public", 1},
    {FourCC("ntwk"), 100, "Network", 1},     {FourCC("apps"), 101, "Applications", 0},
    {FourCC("mdoc"), 102, "Movies", 0},      {0xB5646F63u, 103, "Music", 0},
    {FourCC("pdoc"), 104, "Pictures", 0},    {FourCC("drop"), 105, "Drop Box", 0},
    {FourCC("temp"), 106, "Temporary", 0},   {FourCC("aplg"), 107, "Plugins", 0},
    {FourCC("logs"), 108, "Logs", 0},        {FourCC("macs"), 109, "System", 0},
    {FourCC("fntf"), 110, "Fonts", 0},       {FourCC("crsh"), 111, "Crash logs", 0},
};

// Rows scrolled far away can have coordinates beyond 16 bits. Clamping pins them to the limit
// where a bare cast would wrap them round: 40000 becomes 32767, not -25536.
int16_t Clamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// Takes left, top, right, bottom, whereas Rect is initialised in the order top, left, bottom,
// right.
Rect MakeRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return Rect{Clamp16(top), Clamp16(left), Clamp16(bottom), Clamp16(right)};
}

void EnsureAvailable() {
  if (gSidebar.availableSet) return;
  for (int32_t i = 0; i < kSelectorLocationRows; ++i) gSidebar.available[i] = kLocations[i].shownByDefault;
  gSidebar.availableSet = true;
}

// Neither the index nor the handle is checked. The pointer leads into the handle's block, so it
// must not be kept across RebuildVolumeTable or DisposeVolumeTable.
VolumeRecord* VolumeAt(int32_t index) { return reinterpret_cast<VolumeRecord*>(*gSidebar.volumes) + index; }

// A row from a path: the last component as its name, the parent's folder id as its owner.
bool FillPathRow(SelectorEntry* row, const char* path) {
  char copy[kPathSize];
  size_t n = strlen(path);
  // A path that does not fit is refused, not cut, since a shortened path would name another place.
  if (n == 0 || n >= sizeof copy) return false;
  strcpy(copy, path);
  bool folder = false;
  // The trailing slash has to go first, or strrchr would find it and the name would be empty:
  // "/a/b/" becomes the name "b" under "/a/". The root "/" is left whole and does get an empty
  // name, which SidebarRowLabel shows as Root.
  if (n > 1 && copy[n - 1] == '/') {
    copy[--n] = 0;
    folder = true;
  }
  char* slash = strrchr(copy, '/');
  if (!slash) return false;
  *row = SelectorEntry{};
  row->filtered = 1;
  row->ownFolder = -1;
  // Negative, so that SidebarRowLabel does not take it for the string id that location rows keep
  // in this field.
  row->itemCount = -1;
  row->size = -1;
  if (strlen(slash + 1) >= sizeof row->name) return false;
  strcpy(row->name, slash + 1);
  // The name has been copied out by now, so cutting here leaves the parent folder with its
  // trailing slash.
  slash[1] = 0;
  row->ownerFolder = RegisterSelectorFolder(copy);
  if (folder || IsFolder(path)) row->attributes |= kEntryFolder;
  row->searchState = FileExists(path) ? 1 : 0;  // the place exists
  return row->ownerFolder > 0;
}

// The "exists" flag of a row lives in its search state (rows are never searched).
bool RowExists(const SelectorEntry* row) { return row->searchState != 0; }

// Adds up the section counts until the index falls inside. With {2, 5, 9, 3}, row 7 is not below 2
// or 7 but is below 16, so it belongs to section 2. Anything past the first three sections counts
// as section 3, even an index beyond the last row.
int32_t SectionOfRow(int32_t index) {
  int32_t first = 0;
  for (int32_t s = 0; s < 3; ++s) {
    first += gSidebar.shown[s];
    if (index < first) return s;
  }
  return 3;
}

int32_t FirstRowOfSection(int32_t section) {
  int32_t first = 0;
  for (int32_t s = 0; s < section && s < 4; ++s) first += gSidebar.shown[s];
  return first;
}

bool SidebarRect(const SelectorState* state, Rect* rect) {
  *rect = Rect{0, 0, 0, 0};
  return state && state->window && GetDialogItemRect(state->window, kSelectorItemSidebar, rect);
}

// The dialog y of sidebar coordinate 0.
int32_t SidebarOriginY(SelectorState* state) {
  Rect r;
  if (!SidebarRect(state, &r)) return 0;
  // Scrolling by 40 puts coordinate 0 forty pixels higher; a negative scroll value is taken as 0.
  return r.top + 1 - std::max(0, GetSidebarScroll(state));
}

void PlayOut() { PlaySelectorSound("out"); }

// Favorites come first, so a favorite's row index is also its index in the favorites list. Rows of
// other sections give -1.
int32_t FavoriteIndexOfRow(int32_t index) {
  return index >= 0 && index < gSidebar.shown[kSidebarFavorites] ? index : -1;
}

void SetExpanded(SelectorState* state, int32_t section, bool on) {
  if (state) state->sectionExpanded[section] = on ? 1 : 0;
}

}  // namespace

// An index outside the table yields the first or last location, so the reference is valid for
// whatever number a label lookup computes.
const SidebarLocation& SidebarLocationAt(int32_t row) {
  return kLocations[std::clamp<int32_t>(row, 0, kSelectorLocationRows - 1)];
}

Handle SidebarRows() { return gSidebar.rows; }
int32_t SidebarRowCount() { return EntryCount(gSidebar.rows); }
int32_t SidebarShown(int32_t section) { return section >= 0 && section < 4 ? gSidebar.shown[section] : 0; }
int32_t SidebarHighlight() { return gSidebar.highlight; }

int16_t SidebarRowHeight(const SelectorState* state) {
  if (!state || state->sidebarAsList) return kSidebarListRowHeight;
  return Clamp16(state->sidebarIconSize + kSidebarLabelBand);
}

// ---- Rows ---------------------------------------------------------------------------------

bool AddPathRows(Handle rows, Handle paths, int32_t max) {
  const int32_t count = PathListCount(paths);
  for (int32_t i = 0; i < count && i < max; ++i) {
    SelectorEntry row;
    const char* path = PathListText(paths, i);
    if (!path || !FillPathRow(&row, path)) {
      // A path that cannot be split still takes its place, as a missing one.
      row = SelectorEntry{};
      row.filtered = 1;
      snprintf(row.name, sizeof row.name, "%s", path ? path : "");
    }
    AppendEntry(rows, &row);
  }
  return count > max;
}

// The name doubles as a key: drawing, clicking and dragging recognise this row by comparing it
// with "More", so the stored text must not be translated. The search state is set to keep the
// missing mark off the row.
void AddMoreRow(Handle rows) {
  SelectorEntry row{};
  row.kind = kEntryKindPlace;
  row.filtered = 1;
  row.searchState = 1;
  row.ownFolder = -1;
  strcpy(row.name, "More");
  row.ownerFolder = gSelector.current ? gSelector.current->rootFolderId : RegisterSelectorFolder("/");
  AppendEntry(rows, &row);
}

// Resolves a location to an owner folder and a name, as for a path row, but also keeps the label's
// string id so that the text shown can differ from the folder's name on disk. Returns false if no
// row was appended.
bool AddLocationRow(Handle rows, int16_t stringId, OSType type) {
  SelectorEntry row{};
  row.filtered = 1;
  row.ownFolder = -1;
  row.attributes = kEntryFolder;
  row.searchState = 1;
  row.itemCount = stringId;  // the label's string id
  int16_t volume = 0;
  int32_t id = 0;
  char path[kPathSize] = {};
  const char* inside = nullptr;
  OSType look = type;
  // For these two types the folder that contains them is looked up, and the rest of the path is
  // appended to the result.
  if (type == FourCC("crsh")) {
    look = FourCC("logs");
    inside = "diagnosticReports";
  } else if (type == FourCC("vord")) {
    look = FourCC("docs");
    inside = "Vorlane Documents";
  }
  if (type != FourCC("rcnt") && FindFolder(-32763, look, false, &volume, &id) == 0 && LookupFolderPath(id, path)) {
    if (inside) {
      if (!AppendSelectorText(path, sizeof path, inside)) return false;
      // The two cases treat a missing folder differently: the crash folder's row is left out,
      // while the documents row stays with its exists flag cleared and is drawn with a red
      // question mark.
      if (type == FourCC("crsh") && !IsFolder(path)) return false;
      if (type == FourCC("vord")) row.searchState = IsFolder(path) ? 1 : 0;
    }
    size_t n = strlen(path);
    if (n > 1 && path[n - 1] == '/') path[--n] = 0;
    char* slash = strrchr(path, '/');
    if (!slash || strlen(slash + 1) >= sizeof row.name) return false;
    strcpy(row.name, slash + 1);
    slash[1] = 0;
    row.ownerFolder = RegisterSelectorFolder(path);
  } else if (type == FourCC("rcnt")) {
    // Recents is a place without a path of its own. GoToRow compares this literal name to open the
    // popup, so it has to stay as written.
    row.kind = kEntryKindPlace;
    row.attributes = 0;
    strcpy(row.name, "Recents");
    row.ownerFolder = gSelector.current ? gSelector.current->rootFolderId : RegisterSelectorFolder("/");
  } else if (type == FourCC("toor")) {
    // The root needs no lookup to succeed: its owner is "/" and its name stays empty, the same
    // result as for a found path of "/".
    row.ownerFolder = RegisterSelectorFolder("/");
  } else {
    return false;
  }
  return AppendEntry(rows, &row);
}

// The row stores the volume's name, not a path, so SidebarRowPath asks for the mount point again
// whenever it is needed. A null name gives an empty one.
void AddVolumeRow(SelectorState* state, Handle rows, const char* name, bool removable) {
  SelectorEntry row{};
  row.kind = kEntryKindVolume;
  row.filtered = 1;
  row.searchState = 1;
  row.ownFolder = -1;
  row.itemCount = -1;
  row.attributes = kEntryFolder;
  row.unreadable = removable ? 1 : 0;  // the removable flag of a drive row
  snprintf(row.name, sizeof row.name, "%s", name ? name : "");
  row.ownerFolder = state ? state->rootFolderId : RegisterSelectorFolder("/");
  char mount[kPathSize] = {};
  const bool hasPath = MountedVolumePath(row.name, mount, sizeof mount);
  row.expanded = hasPath && IsFolderExpanded(mount) ? 1 : 0;
  if (!AppendEntry(rows, &row) || !row.expanded) return;
  // An expanded volume is listed into the rows one level deep.
  size_t n = strlen(mount);
  if (n == 0 || (mount[n - 1] != '/' && !AppendSelectorText(mount, sizeof mount, "/"))) return;
  // The listing goes into gSelector.list, so the sidebar's rows take its place during the call.
  // The dialog's own list has to be put back before other code reads it.
  Handle list = gSelector.list;
  gSelector.list = rows;
  KelvoFSRecursGetFileList(mount, 1, RegisterSelectorFolder(mount), false);
  gSelector.list = list;
  // Returns to the dialog's own folder once the volume has been listed.
  if (state && state->folderPath[0]) EnterSelectorFolder(state->folderPath);
}

// Appends behind the rows already present, so favorites and recents must have been added before. A
// collapsed section adds no rows and keeps a count of 0.
void AddLocationsAndDrives(SelectorState* state) {
  if (!state) return;
  EnsureAvailable();
  // The temporary digest state is exchanged for the saved one at the end, so code added in between
  // must not return early.
  Xxh64State* saved = state->digestState;
  state->digestState = Xxh64New();
  const int32_t before = SidebarRowCount();
  gSidebar.shown[kSidebarLocations] = 0;
  if (state->sectionExpanded[kSidebarLocations]) {
    for (int32_t i = 0; i < kSelectorLocationRows; ++i)
      if (state->locationShown[i]) AddLocationRow(gSidebar.rows, kLocations[i].stringId, kLocations[i].type);
    if (state->previewProc) state->previewProc(kPreviewAddFolders, "", nullptr, nullptr, nullptr, state->previewValue);
    // Counted from the list and not from the flags, because a location may fail to resolve and the
    // preview callback may append rows. Twelve flagged locations with one unresolved and two
    // appended rows give 13.
    gSidebar.shown[kSidebarLocations] = SidebarRowCount() - before;
  }
  gSidebar.shown[kSidebarDrives] = 0;
  if (state->sectionExpanded[kSidebarDrives]) {
    // Refreshing the table here also renews what CheckVolumesChanged compares against, so a change
    // already on show is not reported again.
    RebuildVolumeTable();
    const int32_t count = VolumeTableCount();
    for (int32_t i = 0; i < count; ++i) AddVolumeRow(state, gSidebar.rows, VolumeAt(i)->name, VolumeAt(i)->removable != 0);
    state->listChanged = 1;
    gSidebar.shown[kSidebarDrives] = count;
  }
  // The sidebar keeps its own digest: the state's is the listed folder's.
  Xxh64Digest(state->digestState, &gSidebar.digest, 2);
  state->digestState = saved;
}

// Appends a locked folder row, which carries a badge and which FinishSidebarDrag refuses to
// remove. RebuildSidebar discards it with all other rows, so it has to be added anew each time;
// rows added during the preview callback count as locations.
void AddSidebarFolderRow(const char* path) {
  if (!path || !*path) return;
  if (!gSidebar.rows) gSidebar.rows = NewEntryList();
  char copy[kPathSize];
  size_t n = strlen(path);
  if (n >= sizeof copy) return;
  strcpy(copy, path);
  if (n > 1 && copy[n - 1] == '/') copy[n - 1] = 0;
  SelectorEntry row;
  if (!FillPathRow(&row, copy)) return;
  row.attributes |= kEntryFolder;
  row.attributes |= kEntryLocked;
  row.searchState = FileExists(path) ? 1 : 0;
  AppendEntry(gSidebar.rows, &row);
}

// Recomputes the counts of the two path sections and the range of the scroll bar. The counts of
// locations and drives are left to AddLocationsAndDrives.
void LayoutSidebar(SelectorState* state) {
  if (!state) return;
  gSidebar.shown[kSidebarFavorites] = state->sectionExpanded[kSidebarFavorites] ? FavoritesCount() : 0;
  // The extra one is the More row: 4 recents give 4 rows, 5 or more give 5. This must agree with
  // what RebuildSidebar appends.
  gSidebar.shown[kSidebarRecents] =
      state->sectionExpanded[kSidebarRecents] ? std::min<int32_t>(RecentsCount(), kRecentRows + 1) : 0;
  if (!state->window) return;
  Rect r;
  if (!SidebarRect(state, &r)) return;
  ControlHandle bar = nullptr;
  if (GetDialogItemAsControl(state->window, kSelectorItemSidebarScroll, &bar) != noErr || !bar) return;
  const int32_t visible = r.bottom - r.top;
  const int32_t total = SidebarRowCount() * SidebarRowHeight(state) + 104;
  // Content that fits leaves nothing to scroll: 300 pixels in a box of 400 give max(0, -100) = 0.
  SetControl32BitMaximum(bar, std::max(0, total - visible));
  IxelSetControlViewSize(bar, visible);
}

// Throws all rows away and builds them again in section order, the order on which every index
// calculation rests. Entry pointers and row indices obtained earlier are stale after this call.
void RebuildSidebar(SelectorState* state) {
  if (!state) return;
  if (state->window) SetPort(&state->window->window.port);
  if (gSidebar.rows) {
    // The data belonging to the entries is released while the list still exists to be walked.
    ReleaseAllEntryData(gSidebar.rows);
    DisposeEntryList(&gSidebar.rows);
  }
  gSidebar.rows = NewEntryList();
  if (state->sectionExpanded[kSidebarFavorites]) AddPathRows(gSidebar.rows, FavoritesList(), 9999);
  if (state->sectionExpanded[kSidebarRecents] && AddPathRows(gSidebar.rows, RecentsList(), kRecentRows))
    AddMoreRow(gSidebar.rows);
  // The first call sets the counts for the rows just added. The second, with locations and drives
  // in place, sets the scroll range from the full number of rows.
  LayoutSidebar(state);
  AddLocationsAndDrives(state);
  LayoutSidebar(state);
  InvalidateSelectorItem(state, kSelectorItemSidebar);
  InvalidateSelectorItem(state, kSelectorItemSidebarScroll);
}

// ---- Hit testing --------------------------------------------------------------------------

int32_t SidebarRowTop(const SelectorState* state, int32_t index) {
  // Above a row lie the headers of its own and all earlier sections, and all earlier rows. With
  // {2, 0, 3, 1}, row 2 is in section 2 and has three headers and two rows above it.
  return kSidebarHeaderHeight * (SectionOfRow(index) + 1) + SidebarRowHeight(state) * index;
}

int32_t SidebarHeaderTop(const SelectorState* state, int32_t section) {
  // One header fewer than for the section's first row. An empty section adds no rows, so its
  // header is directly followed by the next one.
  return kSidebarHeaderHeight * section + SidebarRowHeight(state) * FirstRowOfSection(section);
}

int32_t SidebarHeaderAtY(const SelectorState* state, int32_t y) {
  for (int32_t s = 0; s < 4; ++s) {
    const int32_t top = SidebarHeaderTop(state, s);
    // The topmost pixel line of a header is left out and matches neither a header nor a row.
    if (y >= top + 1 && y <= top + kSidebarHeaderHeight - 1) return s;
  }
  return -1;
}

int32_t SidebarRowAtY(const SelectorState* state, int32_t y, bool headersToo) {
  if (headersToo) {
    const int32_t header = SidebarHeaderAtY(state, y);
    // For a drop, a header stands for the first row below it, so the Recents header gives the
    // position just behind the last favorite. If the sections from there on are empty, the result
    // equals the row count and is no existing row.
    if (header >= 0) return FirstRowOfSection(header);
  }
  const int32_t h = SidebarRowHeight(state);
  const int32_t count = SidebarRowCount();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t top = SidebarRowTop(state, i);
    if (y >= top && y < top + h) return i;
  }
  return -1;
}

// Looks at y alone, so a point to the side of the sidebar can still match a row.
int32_t SidebarRowAt(SelectorState* state, int16_t y, bool headersToo) {
  return SidebarRowAtY(state, y - SidebarOriginY(state), headersToo);
}

int32_t SidebarHeaderAt(SelectorState* state, Point point) {
  if (!PointInSidebar(state, point)) return -1;
  return SidebarHeaderAtY(state, point.v - SidebarOriginY(state));
}

void SidebarRowRect(SelectorState* state, int32_t index, Rect* rect) {
  if (!rect) return;
  *rect = Rect{0, 0, 0, 0};
  Rect r;
  if (index < 0 || index >= SidebarRowCount() || !SidebarRect(state, &r)) return;
  const int32_t top = SidebarRowTop(state, index) + SidebarOriginY(state);
  // With icons, the rectangle has the height of the icon alone, without the label band below it.
  const int32_t h = state->sidebarAsList ? SidebarRowHeight(state) : state->sidebarIconSize;
  *rect = MakeRect(r.left + 4, top, r.right - 4, top + h);
}

void SidebarHeaderRect(SelectorState* state, int32_t section, Rect* rect) {
  if (!rect) return;
  *rect = Rect{0, 0, 0, 0};
  Rect r;
  if (section < 0 || section > 3 || !SidebarRect(state, &r)) return;
  const int32_t top = SidebarHeaderTop(state, section) + SidebarOriginY(state);
  *rect = MakeRect(r.left, top, r.right, top + kSidebarHeaderHeight);
}

bool PointInSidebar(SelectorState* state, Point point) {
  Rect r;
  return state && state->sidebarShown && SidebarRect(state, &r) && PtInRect(point, &r);
}

// Builds the full path of a row, with a trailing slash for folders. Place rows and paths that
// cannot be resolved or do not fit give false. Text already appended may remain in dst then, so
// callers have to test the result and not the string.
bool SidebarRowPath(int32_t index, char* dst, size_t size) {
  if (!dst || size == 0) return false;
  dst[0] = 0;
  if (index < 0 || index >= SidebarRowCount()) return false;
  SelectorEntry* row = EntryAt(gSidebar.rows, index);
  if (row->kind == kEntryKindPlace) return false;
  if (row->kind == kEntryKindVolume) return MountedVolumePath(row->name, dst, size);
  char folder[kPathSize] = {};
  if (!LookupFolderPath(row->ownerFolder, folder)) return false;
  if (!AppendSelectorText(dst, size, folder)) return false;
  // A slash is added only where none is present. For the root row, "/" with an empty name comes
  // out as "/" and not as "//".
  size_t n = strlen(dst);
  if ((n == 0 || dst[n - 1] != '/') && !AppendSelectorText(dst, size, "/")) return false;
  if (!AppendSelectorText(dst, size, row->name)) return false;
  if (row->attributes & kEntryFolder) {
    n = strlen(dst);
    if (n > 0 && dst[n - 1] != '/' && !AppendSelectorText(dst, size, "/")) return false;
  }
  return true;
}

bool SidebarNameAt(Point point, char* dst, size_t size) {
  SelectorState* state = gSelector.current;
  if (!PointInSidebar(state, point)) return false;
  return SidebarRowPath(SidebarRowAt(state, point.v, false), dst, size);
}

bool SidebarRowExists(int32_t index) {
  return index >= 0 && index < SidebarRowCount() && RowExists(EntryAt(gSidebar.rows, index));
}

// Passing -1 clears the highlight. An unchanged index returns early and spares the redraw.
void SetSidebarHighlight(SelectorState* state, int32_t index) {
  if (index == gSidebar.highlight) return;
  gSidebar.highlight = index;
  InvalidateSelectorItem(state, kSelectorItemSidebar);
}

void SidebarRowLabel(const SelectorEntry* row, char* dst, size_t size) {
  if (!dst || size == 0) return;
  dst[0] = 0;
  if (!row) return;
  const char* text = nullptr;
  // The comparison skips the first character, so a name like "x/media/disk" is shown as "disk".
  // Next come location rows, known by kind 0 and a positive item count: id 91 leads to table row
  // 91 - 90 = 1, Desktop. Any other row shows its own name, or Root if that is empty.
  if (strlen(row->name) >= 8 && strncmp(row->name + 1, "/media/", 7) == 0) text = row->name + 8;
  else if (row->kind == 0 && row->itemCount > 0) text = SelectorString(static_cast<int16_t>(row->itemCount), SidebarLocationAt(row->itemCount - 90).label);
  else if (row->name[0]) text = row->name;
  else text = SelectorString(96, "Root");
  snprintf(dst, size, "%s", text);
}

// ---- Drawing ------------------------------------------------------------------------------

namespace {

const char* const kSectionTitles[4] = {"Favorites", "Recents", "Locations", "Drives"};

void DrawHeader(SelectorState* state, int32_t section, int32_t top, const Rect& r) {
  const Rect band = MakeRect(r.left + 4, top + 4, r.right - 4, top + 18);
  SetSelectorGrey(kGreySectionTitle);
  DrawTruncatedText(SelectorString(static_cast<int16_t>(71 + section), kSectionTitles[section]), &band, 1, true,
                    kJustLeft, false, false, kTruncateKeepEnd, true);
  SetSelectorGrey(kGreyMarker);
  DrawDisclosureTriangle(Clamp16(r.right - 12), Clamp16(band.top + 4), 8,
                         state->sectionExpanded[section] != 0);
}

void DrawRowIcon(SelectorState* state, SelectorEntry* row, const Rect& icon) {
  Rect inset = icon;
  InsetRect(&inset, 3, 3);
  // A picture stored with the row takes precedence. Otherwise a named picture is tried for drives,
  // folders and files, and a nonzero result from it means that the glyph has to be drawn instead.
  if (row->picture) {
    DrawSavedIcon(row->picture, &inset);
  } else if (row->kind == kEntryKindVolume) {
    if (DrawNamedPicture(nullptr, "drive-big", &inset, true) != 0)
      DrawDriveGlyph(&inset, row->unreadable != 0, true);
  } else if (row->kind == kEntryKindPlace && strcmp(row->name, "More") == 0) {
    DrawMoreSidebarIcon(&inset);
  } else if (row->kind == kEntryKindPlace) {
    DrawFolderGlyph(&inset, true);
  } else {
    const bool folder = (row->attributes & kEntryFolder) != 0;
    if (DrawNamedPicture(nullptr, folder ? "folder-big" : "file", &inset, true) != 0) {
      if (folder) DrawFolderGlyph(&inset, true);
      else DrawDocumentGlyph(&inset, true);
    }
  }
  (void)state;
}

}  // namespace

// Draws the content at the scroll offset given, which need not be that of the scroll bar, since
// AnimateSidebar passes offsets of its own. Setting a clip is up to the caller.
void DrawSidebar(DialogPtr dialog, const Rect* rect, int32_t scroll) {
  SelectorState* state = gSelector.current;
  if (!dialog || !rect || !state) return;
  const Rect r = *rect;
  SetSelectorEraseColour(reinterpret_cast<WindowPtr>(dialog));
  EraseRect(&r);
  const int32_t origin = r.top + 1 - scroll;
  for (int32_t s = 0; s < 4; ++s) DrawHeader(state, s, origin + SidebarHeaderTop(state, s), r);
  const int32_t count = SidebarRowCount();
  const int32_t h = SidebarRowHeight(state);
  for (int32_t i = 0; i < count; ++i) {
    SelectorEntry* row = EntryAt(gSidebar.rows, i);
    const int32_t top = origin + SidebarRowTop(state, i);
    // Rows entirely above or below the box are skipped. Partly visible ones are drawn in full and
    // rely on the clip to cut them.
    if (top + h < r.top || top > r.bottom) continue;
    Rect icon, label;
    if (state->sidebarAsList) {
      icon = MakeRect(r.left + 7, top, r.left + 31, top + 24);
      label = MakeRect(icon.right, top, r.right - 4, top + h);
    } else {
      const int32_t size = state->sidebarIconSize;
      const int32_t left = (r.left + r.right - size) / 2;
      icon = MakeRect(left, top + 4, left + size, top + 4 + size);
      label = MakeRect(r.left + 4, icon.bottom, r.right - 4, icon.bottom + kSidebarLabelBand);
    }
    if (i == gSidebar.highlight) {
      SetSelectorGrey(kGreyHighlight);
      PaintRect(&label);
    }
    DrawRowIcon(state, row, icon);
    // The mark goes over the icon that was just drawn, so the order of these two steps matters.
    if (!RowExists(row)) {
      RGBForeColor24(0xFF0000);
      const int32_t cy = (icon.top + icon.bottom) / 2;
      const Rect mark = MakeRect(icon.left, cy - h / 4, icon.right, cy + h / 4);
      DrawTruncatedText("?", &mark, 0, true, kJustCentre, false, false, kTruncateKeepEnd, true);
    }
    char text[kSelectorNameSize];
    SidebarRowLabel(row, text, sizeof text);
    SetSelectorGrey(kGreyItemText);
    DrawTruncatedText(text, &label, state->sidebarSmallFont ? 1 : 0, true,
                      state->sidebarAsList ? kJustLeft : kJustCentre, false, false, kTruncateKeepEnd, true);
    if (row->kind == kEntryKindVolume && row->unreadable) {
      SetSelectorGrey(kGreyMarker);
      DrawEjectGlyph(Clamp16(r.right - 16), Clamp16(icon.bottom - 12 - 8), 8);
    }
    if (row->attributes & kEntryLocked) {
      const Rect app = MakeRect(r.right - 32, icon.bottom - 16, r.right - 16, icon.bottom);
      if (DrawNamedPicture(nullptr, "appicon", &app, true) != 0)
        DrawPadlockGlyph(Clamp16(r.right - 16), Clamp16(icon.bottom - 12), 8);
    }
  }
}

void DrawSidebarItem(DialogPtr dialog) {
  SelectorState* state = gSelector.current;
  Rect r;
  if (!dialog || !state || !GetDialogItemRect(dialog, kSelectorItemSidebar, &r)) return;
  PenNormal();
  SetSelectorGrey(kGreyFrame);
  FrameRect(&r);
  // Leaving the frame line out of the clip keeps partly scrolled rows from painting over it. The
  // previous clip is restored at the end.
  InsetRect(&r, 1, 1);
  RgnHandle saved = NewRgn();
  GetClip(saved);
  ClipRect(&r);
  DrawSidebar(dialog, &r, std::max(0, GetSidebarScroll(state)));
  SetClip(saved);
  DisposeRgn(saved);
  RGBForeColor24(0);
}

// ---- Animation ----------------------------------------------------------------------------

double AnimateSidebar(SelectorState* state, bool opening, int32_t tenths, int32_t start, int32_t top,
                      int32_t distance) {
  // Slides the sidebar content by distance pixels in about tenths * 100 ms, in a loop that does
  // not return until the movement is complete. If there is no window or sidebar item, the timing
  // still runs but nothing is drawn.
  const uint64_t begin = GetMilliseconds();
  const double duration = tenths * 100.0;
  Rect r{0, 0, 0, 0};
  const bool drawn = state && state->window && SidebarRect(state, &r);
  RgnHandle saved = nullptr;
  if (drawn) {
    saved = NewRgn();
    GetClip(saved);
    Rect below = MakeRect(r.left + 1, std::max<int32_t>(r.top + 1, top), r.right - 1, r.bottom - 1);
    ClipRect(&below);
  }
  int32_t moved = 0;
  int32_t step = 1;
  int32_t steps = 0;
  while (moved < distance) {
    moved = std::min(distance, moved + step);
    ++steps;
    if (drawn) {
      // Opening ends at start, the real scroll position, because the new rows are already built.
      // Closing ends at start + distance, with the rows that are about to disappear scrolled past.
      const int32_t offset = opening ? start - (distance - moved) : start + moved;
      DrawSidebar(state->window, &r, offset);
      ProcessUpdateRects();
    }
    // Paced so that the movement ends near the deadline.
    double elapsed = static_cast<double>(GetMilliseconds() - begin);
    // Waits if the movement is ahead of schedule: 30 of 120 pixels in a 600 ms run are due at 150
    // ms.
    while (elapsed < duration * moved / std::max(1, distance)) {
      MicroSleep(1);
      elapsed = static_cast<double>(GetMilliseconds() - begin);
    }
    const double remainingTime = std::max(1.0, duration - elapsed);
    const int32_t remaining = distance - moved;
    // Steps per elapsed time, multiplied by the time left, estimates the frames still to come, and
    // the remaining distance is shared among them. After 10 steps in 300 of 600 ms with 60 pixels
    // to go, 300 * 10 / 300 = 10 frames are left, 6 pixels each.
    const double next = remaining / (remainingTime * steps / std::max(1.0, elapsed));
    // At least 1, since a fast display can have more frames left than pixels, and a step of 0
    // would keep the loop from ever ending.
    step = std::clamp<int32_t>(static_cast<int32_t>(next), 1, std::max(1, remaining));
  }
  const double seconds = static_cast<double>(GetMilliseconds() - begin) / 1000.0;
  printf("Temps de traitement : %.02f secs (attendu %.02f) \n", seconds, tenths * 0.1);
  if (drawn) {
    SetClip(saved);
    DisposeRgn(saved);
  }
  InvalidateSelectorItem(state, kSelectorItemList);
  InvalidateSelectorItem(state, kSelectorItemSidebar);
  LayoutSidebar(state);
  return seconds;
}

void AnimateSidebarRow(SelectorState* state, bool opening, int32_t index) {
  if (!state) return;
  // An opening row must exist before its position can be measured, so the rebuild comes first. A
  // closing row must remain drawable during the movement, so its rebuild comes last.
  if (opening) RebuildSidebar(state);
  const int32_t top = SidebarRowTop(state, index);
  // The distance to the next row includes the headers in between when index is the last row of its
  // section.
  const int32_t next = SidebarRowTop(state, index + 1);
  const int32_t scroll = std::max(0, GetSidebarScroll(state));
  AnimateSidebar(state, opening, 1, scroll, top - scroll, std::max(1, next - top));
  if (!opening) RebuildSidebar(state);
}

namespace {

// Opens or closes a section, animated over 0.6 s.
void ToggleSection(SelectorState* state, int32_t section) {
  const bool opening = !state->sectionExpanded[section];
  SetExpanded(state, section, opening);
  int32_t before = 0;
  if (opening) {
    RebuildSidebar(state);
  } else {
    // Read before the rebuild, which sets the count of a collapsed section to 0 and would leave
    // nothing to animate.
    before = gSidebar.shown[section];
  }
  const int32_t rows = opening ? gSidebar.shown[section] : before;
  const int32_t top = SidebarHeaderTop(state, section) + kSidebarHeaderHeight;
  const int32_t scroll = std::max(0, GetSidebarScroll(state));
  AnimateSidebar(state, opening, 6, scroll, top - scroll, std::max(1, rows * SidebarRowHeight(state)));
  if (!opening) RebuildSidebar(state);
}

void GoToRow(SelectorState* state, int32_t index, int16_t* itemHit, bool choose) {
  SelectorEntry* row = EntryAt(gSidebar.rows, index);
  char path[kPathSize] = {};
  // Place rows have no path and only open a popup. For More the popup is given 4, the number of
  // recents already listed as rows.
  if (row->kind == kEntryKindPlace) {
    if (strcmp(row->name, "Recents") == 0) RecentsPopup(state, 0);
    else if (strcmp(row->name, "More") == 0) RecentsPopup(state, kRecentRows);
    return;
  }
  if (row->kind == kEntryKindVolume) {
    // Drives are navigated to by name with mode 1, folders by path with mode 0.
    SelectorNavigate(state, 1, row->name, false, true);
    return;
  }
  if (!SidebarRowPath(index, path, sizeof path)) return;
  if (IsFolder(path)) {
    SelectorNavigate(state, 0, path, false, true);
    return;
  }
  // A file cannot be entered, so the dialog goes to its parent folder and focuses the file there.
  // The name field is filled in even if the file is not found in the list.
  char folder[kPathSize] = {};
  strcpy(folder, path);
  size_t n = strlen(folder);
  while (n > 1 && folder[n - 1] == '/') folder[--n] = 0;
  char* slash = strrchr(folder, '/');
  if (!slash) return;
  char name[kSelectorNameSize] = {};
  snprintf(name, sizeof name, "%s", slash + 1);
  slash[1] = 0;
  SelectorNavigate(state, 0, folder, false, true);
  const int32_t found = FindEntryByName(gSelector.list, name);
  if (found >= 0) FocusEntry(state, found);
  SetNameField(state, name);
  // Reports item 1 as hit, and only for a file when the caller asked to choose. Places, drives and
  // folders leave itemHit as it was.
  if (choose && itemHit) *itemHit = 1;
}

}  // namespace

// Returns true only if the click chose a file, with the item to report in itemHit. Toggling,
// menus, drags and plain navigation are completed here and return false.
bool SidebarClick(DialogPtr dialog, int16_t* itemHit, bool choose) {
  SelectorState* state = gSelector.current;
  if (!dialog || !state) return false;
  SetSidebarHighlight(state, -1);
  Point point{0, 0};
  GetMouse(&point);
  const bool right = GetMouseButtons() == 2;
  // Headers are tested before rows, and before the check for an empty list, so that sections can
  // still be opened when all of them are collapsed.
  const int32_t header = SidebarHeaderAt(state, point);
  if (header >= 0) {
    if (right) FavoritesMenu(state, header);
    else ToggleSection(state, header);
    return false;
  }
  const int32_t count = SidebarRowCount();
  if (count == 0) return false;
  int32_t index = SidebarRowAt(state, point.v, false);
  if (index < 0) return false;
  index = std::clamp<int32_t>(index, 0, count - 1);
  if (right) {
    SidebarRowMenu(state, index);
    return false;
  }
  SetSidebarHighlight(state, index);
  SelectorEntry* row = EntryAt(gSidebar.rows, index);
  if (row->kind == kEntryKindVolume && row->unreadable) {
    Rect r;
    SidebarRect(state, &r);
    // A click in this strip neither navigates nor starts a drag. With the right edge at 200 it
    // covers 184 to 191.
    if (point.h >= r.right - 16 && point.h < r.right - 8) return false;  // no eject here
  }
  // Decided before navigating, because GoToRow would act on a row that the user only meant to
  // drag.
  if (WaitDragOrClick()) {
    DragSidebarRow(dialog, index);
    return false;
  }
  int16_t hit = 0;
  GoToRow(state, index, &hit, choose);
  if (hit && itemHit) *itemHit = hit;
  return hit != 0;
}

// ---- Menus --------------------------------------------------------------------------------

void FavoritesMenu(SelectorState* state, int32_t section) {
  if (!state) return;
  PopupMenuBegin();
  if (section == kSidebarFavorites) {
    PopupMenuAppend(SelectorString(38, "Delete all favorites"), false);
    if (gSidebar.shown[kSidebarFavorites] == 0) PopupMenuDisableLast();
  } else if (section == kSidebarRecents) {
    PopupMenuAppend(SelectorString(112, "Erase the list of recents locations"), false);
    if (RecentsCount() == 0) PopupMenuDisableLast();
  }
  const int32_t chosen = PopupMenuTrackAndEnd(1);
  // The menu has at most one item, so any other result means that nothing was chosen.
  if (chosen != 1) return;
  if (section == kSidebarFavorites) {
    PathListDeleteAll(FavoritesList());
  } else if (section == kSidebarRecents) {
    DisposeRecents();
    // The folders marked as expanded are forgotten along with the recents, and the file list is
    // redrawn too.
    ClearExpandedFolders();
    InvalidateSelectorItem(state, kSelectorItemList);
  } else {
    return;
  }
  PlayOut();
  RebuildSidebar(state);
}

void SidebarRowMenu(SelectorState* state, int32_t index) {
  if (!state) return;
  const int32_t favorite = FavoriteIndexOfRow(index);
  PopupMenuBegin();
  PopupMenuAppend(SelectorString(38, "Delete"), false);
  // For rows other than favorites the item is disabled, not left out, so that the one after it
  // keeps number 2.
  if (favorite < 0) PopupMenuDisableLast();
  PopupMenuAppend(SelectorString(84, "Show in system"), false);
  const int32_t chosen = PopupMenuTrackAndEnd(1);
  if (chosen == 1 && favorite >= 0) {
    PathListDelete(FavoritesList(), favorite);
    PlayOut();
    RebuildSidebar(state);
  } else if (chosen == 2) {
    // Any row with a place on disk is shown, the file manager getting its path as one argument.
    char path[kPathSize] = {};
    // Place rows fail in SidebarRowPath, and the test for a leading slash lets only absolute paths
    // through.
    if (SidebarRowPath(index, path, sizeof path) && path[0] == '/') IxelRevealInFileManager(path);
  }
}

// ---- Dragging and favourites -------------------------------------------------------------

namespace {

// Passed to TrackSelectorDrag together with the row's index, which arrives here as value and is
// checked against the current rows before use.
void DrawDraggedRow(int64_t value, const Rect* rect) {
  SelectorState* state = gSelector.current;
  if (!state || !rect || value < 0 || value >= SidebarRowCount()) return;
  SelectorEntry* row = EntryAt(gSidebar.rows, static_cast<int32_t>(value));
  const Rect icon = MakeRect(rect->left + 3, rect->top, rect->left + 27, rect->top + 24);
  DrawRowIcon(state, row, icon);
  char text[kSelectorNameSize];
  SidebarRowLabel(row, text, sizeof text);
  const Rect label = MakeRect(icon.right, rect->top, rect->right, rect->bottom);
  SetSelectorGrey(kGreyItemText);
  DrawTruncatedText(text, &label, 0, true, kJustLeft, false, false, kTruncateKeepEnd, true);
}

}  // namespace

void DragSidebarRow(DialogPtr dialog, int32_t index) {
  SelectorState* state = gSelector.current;
  if (!dialog || !state || index < 0 || index >= SidebarRowCount()) return;
  Rect rect;
  SidebarRowRect(state, index, &rect);
  uint8_t into = 0;
  // Stays -1 if no item is set, which FinishSidebarDrag answers by rebuilding without any change.
  int16_t item = -1;
  const int32_t target = TrackSelectorDrag(dialog, index, DrawDraggedRow, 0, &rect, true, true, &into, &item);
  FinishSidebarDrag(state, index, target, item);
}

// Applies a finished drag. Inside the sidebar a favorite is moved and any other row with a path is
// added to the favorites; on another item of the dialog the dragged row is removed from its
// section.
void FinishSidebarDrag(SelectorState* state, int32_t index, int32_t target, int16_t targetItem) {
  if (!state || index < 0 || index >= SidebarRowCount()) return;
  SelectorEntry* row = EntryAt(gSidebar.rows, index);
  const bool more = row->kind == kEntryKindPlace && strcmp(row->name, "More") == 0;
  const int32_t nF = gSidebar.shown[kSidebarFavorites];
  const int32_t nR = gSidebar.shown[kSidebarRecents];
  const int32_t nL = gSidebar.shown[kSidebarLocations];
  if (targetItem == kSelectorItemSidebar || targetItem < 0) {
    // The target is a position between rows, so nF, just behind the last favorite, is still valid
    // and anything beyond it is not.
    if (targetItem < 0 || target < 0 || more || target > nF) {
      RebuildSidebar(state);
      return;
    }
    // Positions favorite and favorite + 1 both describe where the row already is, so neither moves
    // it.
    const int32_t favorite = FavoriteIndexOfRow(index);
    if (favorite < 0) {
      char path[kPathSize] = {};
      // The original row stays in its section, as only its path is taken over. A place row has no
      // path, so nothing is added.
      if (SidebarRowPath(index, path, sizeof path)) AddFavoriteAt(state, target, path);
    } else if (target != favorite && target != favorite + 1) {
      PlaySelectorSound("move");
      char path[kPathSize] = {};
      // Copied first, because the text belongs to a list entry that PathListDelete removes.
      snprintf(path, sizeof path, "%s", PathListText(FavoritesList(), favorite));
      AnimateSidebarRow(state, false, index);
      PathListDelete(FavoritesList(), favorite);
      // Deleting moves the later favorites up by one, hence target - 1. Dragging A in A B C D to
      // position 3 deletes index 0 and inserts at 2, giving B C A D.
      PathListInsert(FavoritesList(), path, target > favorite ? target - 1 : target);
      SetExpanded(state, kSidebarFavorites, true);
      AnimateSidebarRow(state, true, target > favorite ? target - 1 : target);
    }
    SetExpanded(state, kSidebarFavorites, true);
    RebuildSidebar(state);
    return;
  }
  // Dropped on another item of the dialog: the row leaves the sidebar.
  if (index < nF) {
    PathListDelete(FavoritesList(), index);
    PlayOut();
  } else if (index < nF + nR) {
    // Removing More drops the recents that have no row of their own, last one first: of seven,
    // indices 6, 5 and 4 go.
    if (more) {
      while (RecentsCount() > kRecentRows) DeleteRecent(RecentsCount() - 1);
    } else {
      DeleteRecent(index - nF);
    }
    PlayOut();
  } else if (index < nF + nR + nL && !(row->attributes & kEntryLocked)) {
    // The location's table row: the shown rows in table order, matched by string id.
    for (int32_t i = 0; i < kSelectorLocationRows; ++i) {
      if (kLocations[i].stringId == row->itemCount) state->locationShown[i] = 0;
    }
    PlayOut();
  } else {
    // Locked folder rows and drives cannot be dragged out.
    PlaySelectorSound("forbidden");
  }
  RebuildSidebar(state);
}

// Creates the favorites list on first use and refuses a path that is already in it. A null state
// still adds the path but skips the display.
void AddFavoriteAt(SelectorState* state, int32_t index, const char* path) {
  if (index < 0 || !path || !*path) return;
  if (!FavoritesList()) ResetFavorites();
  if (PathListContains(FavoritesList(), path)) {
    PlaySelectorSound("forbidden");
    return;
  }
  PlaySelectorSound("insert");
  PathListAdd(FavoritesList(), false, path, index, 32);
  if (!state) return;
  if (!state->sectionExpanded[kSidebarFavorites]) {
    SetExpanded(state, kSidebarFavorites, true);
    RebuildSidebar(state);
  }
  // The index can lie beyond the list, as after a drop on a row of a later section, so the
  // animation is held to the last favorite. It also rebuilds the rows, which makes the new one
  // visible.
  AnimateSidebarRow(state, true, std::min(index, FavoritesCount() - 1));
}

void DropOnSidebar(SelectorState* state, Point point, const char* path) {
  if (!PointInSidebar(state, point)) return;
  const int32_t row = SidebarRowAt(state, point.v, true);
  // A drop below the last row, or in a spot that matches no row or header, goes to the end of the
  // favorites.
  AddFavoriteAt(state, row < 0 ? FavoritesCount() : row, path);
}

// ---- Volumes and locations ----------------------------------------------------------------

void RebuildVolumeTable() {
  DisposeVolumeTable();
  const int32_t count = std::max(0, CountMountedVolumes());
  gSidebar.volumes = IxelNewHandleClear(static_cast<int32_t>(sizeof(VolumeRecord)) * count, FourCC("volu"));
  if (!gSidebar.volumes) return;
  for (int32_t i = 0; i < count; ++i) {
    VolumeRecord* v = VolumeAt(i);
    uint8_t removable = 0;
    // A volume that cannot be read keeps its record with an empty name, so that table indices stay
    // equal to the indices of the mounted volumes.
    if (!GetMountedVolume(i, v->name, sizeof v->name, &removable, &v->freeSpace, &v->totalSize)) v->name[0] = 0;
    v->removable = removable;
  }
}

int32_t VolumeTableCount() {
  return gSidebar.volumes ? IxelGetHandleSize(gSidebar.volumes) / static_cast<int32_t>(sizeof(VolumeRecord)) : 0;
}

// The first volume with exactly this name wins. The figures date from the last RebuildVolumeTable,
// and the outputs are left untouched if no volume matches.
bool GetVolumeSpace(const char* name, float* freeSpace, float* totalSize) {
  if (!name) return false;
  const int32_t count = VolumeTableCount();
  for (int32_t i = 0; i < count; ++i) {
    if (strcmp(VolumeAt(i)->name, name) != 0) continue;
    if (freeSpace) *freeSpace = VolumeAt(i)->freeSpace;
    if (totalSize) *totalSize = VolumeAt(i)->totalSize;
    return true;
  }
  return false;
}

void DisposeVolumeTable() { gSidebar.volumes = IxelDisposeHandle(gSidebar.volumes); }

// Rebuilds the sidebar and reloads the dialog when the mounted volumes differ from the table. It
// does nothing while the Drives section is collapsed.
void CheckVolumesChanged(SelectorState* state) {
  if (!state || !state->sectionExpanded[kSidebarDrives]) return;
  const uint64_t now = GetMilliseconds();
  if (gSidebar.lastVolumeCheck != 0 && now - gSidebar.lastVolumeCheck < kVolumeCheckTicks * 1000 / 60) return;
  gSidebar.lastVolumeCheck = now;
  bool changed = false;
  const int32_t count = CountMountedVolumes();
  // A different count settles the matter without reading names. With equal counts the names are
  // compared in order, ignoring case; changes in free space go unnoticed.
  if (count != VolumeTableCount()) {
    changed = true;
  } else {
    for (int32_t i = 0; i < count && !changed; ++i) {
      char name[256] = {};
      if (GetMountedVolume(i, name, sizeof name, nullptr, nullptr, nullptr) && strcasecmp(name, VolumeAt(i)->name) != 0)
        changed = true;
    }
  }
  if (!changed) return;
  RebuildSidebar(state);
  SelectorReload(state);
}

// Tests only locations whose flag is still set, so a flag cleared here stays cleared until
// ResetSelectorSidebar lets the defaults be loaded again.
void CheckLocationsAvailable() {
  EnsureAvailable();
  for (int32_t i = 0; i < kSelectorLocationRows; ++i) {
    if (!gSidebar.available[i]) continue;
    int16_t volume = 0;
    int32_t id = 0;
    gSidebar.available[i] = FindFolder(-32763, kLocations[i].type, false, &volume, &id) == 0 ? 1 : 0;
  }
}

bool LocationAvailable(int32_t row) {
  EnsureAvailable();
  return row >= 0 && row < kSelectorLocationRows && gSidebar.available[row] != 0;
}

// Fills the dialog's main list, not the sidebar, with one entry per mounted volume, replacing what
// was listed before.
void ListVolumesAsEntries(SelectorState* state) {
  if (!state) return;
  if (!gSelector.list) gSelector.list = NewEntryList();
  // Must come before the handle is shrunk to 0, after which the entries can no longer be reached.
  ReleaseAllEntryData(gSelector.list);
  IxelSetHandleSize(gSelector.list, 0);
  RebuildVolumeTable();
  const int32_t count = VolumeTableCount();
  for (int32_t i = 0; i < count; ++i) {
    SelectorEntry e{};
    e.kind = kEntryKindVolume;
    e.filtered = 1;
    e.ownFolder = -1;
    e.itemCount = -1;
    e.size = -1;
    e.attributes = kEntryFolder;
    snprintf(e.name, sizeof e.name, "%s", VolumeAt(i)->name);
    e.ownerFolder = state->rootFolderId;
    AppendEntry(gSelector.list, &e);
  }
  state->listChanged = 1;
}

// Frees the rows and the volume table before the globals are overwritten, as their handles would
// be lost otherwise. Availability is seeded again on next use.
void ResetSelectorSidebar() {
  if (gSidebar.rows) {
    ReleaseAllEntryData(gSidebar.rows);
    DisposeEntryList(&gSidebar.rows);
  }
  DisposeVolumeTable();
  gSidebar = SidebarGlobals{nullptr, nullptr, {0, 0, 0, 0}, -1, {}, false, 0, 0};
}
