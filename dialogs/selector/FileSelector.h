// The toolkit's file selector: open, save and choose-folder dialogs, the selector's records
// (its state and its list of folder entries) and the operations over them.
#pragma once

#include <cstdint>
#include <cstdio>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/files/IxelFileReply.h"

struct DialogRecord;

// Each dialog clears the reply first and returns the reply's good flag.
int16_t RunPlatformFileSelector(Point where, const char* prompt, const OSType* types,
                                int16_t typeCount, StandardFileReply* reply, FileFilterProc filter,
                                void* data);
int16_t FileSelectorSave(Point where, const char* prompt, const char* defaultName,
                         StandardFileReply* reply, FileFilterProc hook, void* data);
int16_t FileSelectorChooseFolder(Point where, const char* prompt, StandardFileReply* reply,
                                 FileFilterProc hook, void* data);


// ---- Records ------------------------------------------------------------------------

// Sizes of the selector's text buffers (terminator included).
enum : int32_t {
  kSelectorPathSize = 781,      // folder path and file name of the state
  kSelectorNameSize = 260,      // entry name
  kSelectorSearchSize = 64,     // search text and type-ahead text
  kSelectorSearchFolderSize = 1024,
  kSelectorLocationRows = 22,   // rows of the sidebar's locations table
};

// Attribute bits of an entry.
enum : uint32_t {
  kEntryLocked = 1,
  kEntryHidden = 2,
  kEntryOtherKind = 4,
  kEntryFolder = 8,
};

// Entry kinds other than 0 (a plain entry of a folder).
enum : int32_t { kEntryKindVolume = 1, kEntryKindPlace = 2 };

// Sort keys.
enum : int32_t {
  kSortByName = 0,
  kSortBySize = 1,
  kSortByDate = 2,
  kSortByKind = 3,
  kSortByInformation = 4,
  kSortByPath = 5,
};

// One row of the list, kept by value in an entry list (a handle of consecutive records).
struct SelectorEntry {
  // Platform part, as the directory search fills it.
  int32_t searchState;
  uint16_t attributeMask;
  int32_t ownerFolder;       // folder id of the folder holding the entry
  char pattern[33];
  int32_t searchFolder;
  void* directoryStream;
  int64_t accessTime;        // seconds since 1970
  int64_t creationTime;
  int64_t modTime;
  int64_t size;              // bytes; a folder's computed contents size, -1 while unknown
  char name[kSelectorNameSize];
  // Selector part.
  uint32_t attributes;       // kEntryLocked, kEntryHidden, kEntryOtherKind, kEntryFolder
  int32_t kind;              // 0, kEntryKindVolume or kEntryKindPlace
  int32_t ownFolder;         // folder id of the entry itself when a folder, else -1
  uint8_t isLink;
  int32_t depth;             // level in the list view's tree
  uint8_t filtered;
  uint8_t noPicture;
  uint8_t informationLoaded;
  uint8_t selected;
  uint8_t sidebarMark;
  uint8_t stale;             // the picture must be made again
  uint8_t picturePending;
  Handle picture;            // icon or preview picture, owned
  char* information;         // owned, may be null
  char* kindText;            // owned, built by GetEntryKindText
  uint8_t expanded;
  uint8_t package;
  uint8_t unreadable;
  char* fullPath;            // owned, built by GetEntryFullPath
  int32_t itemCount;         // -1 until counted
  int32_t colourLabel;       // 0 none
};

// File-type filter: patterns separated by ';' and the name shown in the filter pop-up.
struct SelectorFileType {
  char pattern[256];
  char name[100];
};

// The preview handler: (command, path, rect, pointer, event or point, user value).
typedef uint8_t (*SelectorPreviewProc)(int32_t command, const char* path, const Rect* rect,
                                       void* pointer, void* eventOrPoint, uint64_t user);

struct Xxh64State;

// The state of the running selector dialog.
struct SelectorState {
  DialogRecord* window;
  char folderPath[kSelectorPathSize];   // listed folder, ends with '/' once navigated
  char fileName[kSelectorPathSize];
  Rect windowBounds;
  int16_t chosenFilter;
  int32_t rootFolderId;
  int32_t fileCount;
  int32_t folderCount;
  int64_t totalSize;
  char title[256];
  uint8_t saveMode;
  int32_t listedFolderId;
  Handle typeFilter;                    // SelectorFileType records
  uint8_t multiple;
  uint8_t chooseFolder;
  uint8_t showHidden;
  uint8_t showOtherKind;
  uint8_t showLocked;
  uint8_t browsePackages;
  uint8_t showFolderSizes;
  uint8_t showTooltips;                 // contextual help
  uint8_t nameRequired;
  int32_t viewMode;                     // 1 icons, 0 list
  int32_t focusItem;
  FileFilterProc filter;                // called with the full path of each candidate file
  void* filterData;
  uint8_t treeOrder;
  int16_t iconsPerRow;
  int16_t iconCellWidth;
  int16_t iconCellHeight;               // the icon size: width - 58
  int16_t iconCellSpacing;
  int32_t columnWidths[6];
  int32_t columnOrder[6];
  int16_t rowHeight;
  int32_t sortKey;
  uint8_t normalOrder;                  // 1: folders first, keys ascending; 0: all negated
  uint8_t loadIcons;                    // allow icons preview
  uint8_t listChanged;
  uint8_t extensionIconsPending;
  uint8_t folderSizesPending;
  uint8_t previewShown;
  int16_t previewWidth;
  SelectorPreviewProc previewProc;
  uint64_t previewValue;
  int32_t previewAnswer;                // answer to preview command 0
  int32_t previewLimitKB;               // answer to preview command 1
  Rect previewImageRect;
  int32_t pdfPage;
  int32_t pdfPageCount;
  uint8_t sidebarShown;
  uint8_t sidebarAsList;                // rows of 24 pixels instead of the large height
  int16_t sidebarWidth;
  int32_t sidebarIconSize;              // the large sidebar row height
  uint8_t sidebarSmallFont;
  uint8_t smallFont;
  uint8_t allowMove;
  uint8_t locationShown[kSelectorLocationRows];
  uint8_t sectionExpanded[4];           // favourites, recents, locations, drives
  int32_t focusedEntry;                 // -1 none
  int32_t anchorEntry;
  uint8_t searchResults;                // the list holds search results
  uint8_t searchFromSystem;             // the results came from the system tool
  uint8_t searchRunning;
  uint8_t systemSearch;                 // search with the system tool (none on this platform)
  uint8_t searchTruncated;
  char searchText[kSelectorSearchSize];
  Xxh64State* digestState;
  uint64_t digest;
  uint8_t active;
  uint8_t confirmed;
  char typeAheadText[kSelectorSearchSize];
  uint32_t typeAheadTicks;
  int32_t typeAheadNext;
  char volumeMountPath[256];
  char volumeName[256];
};

// Zeroes the state and sets the defaults every entry point starts from; the folder path is
// the remembered save folder for a save dialog, the open folder otherwise.
void InitSelectorState(SelectorState* state, bool saveDialog);

// The running selector: its state (null when none) and its list of entries.
struct SelectorGlobals {
  SelectorState* current;
  Handle list;
};
extern SelectorGlobals gSelector;

// Disposes the list and the process-wide lists; forgets the current selector.
int32_t ResetSelectorGlobals();

// ---- Entry lists ----------------------------------------------------------------------
// A null list counts as empty.

int32_t EntryCount(Handle list);
// The record at index (no check); valid until the list is resized.
SelectorEntry* EntryAt(Handle list, int32_t index);
void SelectAllEntries(Handle list);
void DeselectAllEntries(Handle list);
// The first entry whose name is exactly name, or -1.
int32_t FindEntryByName(Handle list, const char* name);
// Appends a copy that owns no picture and no texts; false when it cannot grow.
bool AppendEntry(Handle list, const SelectorEntry* entry);
// As AppendEntry, the copy's full path being parentPath + name + '/'.
bool AppendFolderEntry(Handle list, const char* parentPath, const SelectorEntry* entry);
void ReleaseEntryData(SelectorEntry* entry);
void RemoveEntryAt(Handle list, int32_t index);
void ReleaseAllEntryData(Handle list);
void MarkAllPicturesStale(Handle list);
void DisposeEntryList(Handle* list);
void DumpEntries(Handle list);
// A new empty entry list (tag 'kelv').
Handle NewEntryList();

// Folders and volumes, except packages while the current selector does not browse them.
bool EntryIsOpenable(const SelectorEntry* entry);

// ---- Dialog items ---------------------------------------------------------------------
// Items of the selector dialog that the model reaches (the others follow the status line).
enum : int16_t {
  kSelectorItemSidebar = 1,
  kSelectorItemSidebarMenu = 2,
  kSelectorItemSidebarSplitter = 3,
  kSelectorItemSidebarScroll = 4,
  kSelectorItemPath = 5,
  kSelectorItemDisplayMenu = 6,
  kSelectorItemBack = 7,
  kSelectorItemForward = 8,
  kSelectorItemUp = 9,
  kSelectorItemNewFolder = 10,
  kSelectorItemDetailedView = 11,
  kSelectorItemSearch = 12,
  kSelectorItemSearchField = 13,
  kSelectorItemList = 14,
  kSelectorItemHelp = 15,
  kSelectorItemListScroll = 16,
  kSelectorItemColumnScroll = 17,
  kSelectorItemStatus = 18,
  kSelectorItemPreview = 19,  // with a preview handler
};

// Invalidates an item of the state's dialog (nothing without a window).
void InvalidateSelectorItem(const SelectorState* state, int16_t item);

// ---- Strings ----------------------------------------------------------------------------
// String n of the selector's list -1000, or the default; the text lives in one shared buffer
// until the next call. The Raw forms skip the conversion to UTF-8.
const char* SelectorString(int16_t n, const char* defaultText);
const char* SelectorStringOrNull(int16_t n);
const char* SelectorStringRaw(int16_t n, const char* defaultText);
const char* SelectorStringRawOrNull(int16_t n);
// String n when it holds the same conversions, in the same order, as defaultFormat; else
// defaultFormat. The text lives in a buffer of its own until the next call.
const char* SelectorFormat(int16_t n, const char* defaultFormat);

// ---- Listing ----------------------------------------------------------------------------

// Lists the state's folder anew; false when it cannot be made current (the old list stays).
bool SelectorLoadFolder(SelectorState* state);
// Walks one folder of the current selector into its list (or only its digest); always 1.
int32_t KelvoFSRecursGetFileList(const char* path, int32_t depth, int32_t ownerId, bool hashOnly);
// Re-hashes the folder and lists it again when it changed; true when it did.
bool SelectorCheckFolderChanged(SelectorState* state);
void SelectorSortList(SelectorState* state);
int CompareSelectorEntries(const SelectorEntry* a, const SelectorEntry* b);
int CompareNatural(const char* a, const char* b);

// Full path of an entry into buffer (size bytes); an empty text and false when it does not fit.
bool GetEntryPath(SelectorEntry* entry, char* buffer, size_t size, bool resolve);
bool GetEntryPathByIndex(int32_t index, char* buffer, size_t size, bool resolve);
// Builds the entry's full path once; false when it cannot be built.
bool GetEntryFullPath(SelectorEntry* entry);
bool EntryIsFolder(int32_t index);
const char* GetEntryKindText(SelectorEntry* entry);

// The full paths of the focused entry and then of every other selected entry (a path list).
Handle SaveSelectionPaths(const SelectorState* state);
// Selects the entries of the paths alone; the first one found becomes the focused entry.
// Disposes the list.
void RestoreSelectionPaths(SelectorState* state, Handle* paths);

// The folders opened in place in the list view (compared without regard to case).
bool IsFolderExpanded(const char* path);
bool IsEntryExpanded(SelectorEntry* entry);
void ToggleFolderExpanded(int32_t index);
void ToggleExpandedPath(const char* path);
int32_t ExpandedFolderCount();
const char* ExpandedFolderAt(int32_t index);
bool WriteExpandedFolders(FILE* file);
// Empties the list, then reads it; false on a damaged list.
bool ReadExpandedFolders(FILE* file);
void ClearExpandedFolders();

// ---- Settings file and path lists -----------------------------------------------------

void SetSelectorSettingsPath(const char* path);
// The settings file's path into dst (kIxelPathBufferSize bytes); false when unknown.
bool GetSelectorSettingsPath(char* dst);
bool WriteSelectorSettings(const SelectorState* state);
bool ReadSelectorSettings(SelectorState* state);
// Reads settings from an open file (the file layout of WriteSelectorSettings).
bool ReadSelectorSettingsFrom(FILE* file, SelectorState* state);

// Path lists: blocks of (text, handle) records; a null list counts as empty.
struct PathListEntry {
  char* text;
  Handle data;
};
int32_t PathListCount(Handle list);
const char* PathListText(Handle list, int32_t index);
bool PathListContains(Handle list, const char* path);
int32_t PathListFind(Handle list, const char* path);
void PathListAdd(Handle list, bool relativise, const char* path, int32_t index, int32_t max);
void PathListInsert(Handle list, const char* path, int32_t index);
void PathListDelete(Handle list, int32_t index);
void PathListDeleteAll(Handle list);
void PathListClearAll(Handle list);
bool WritePathList(FILE* file, Handle list);
bool ReadPathList(FILE* file, Handle list, int32_t max);
void NewPathList(Handle* list);
void DisposePathList(Handle* list);

Handle RecentsList();
void AddRecentLocation(const char* path);
void DeleteRecent(int32_t index);
int32_t RecentsCount();
void ResetRecents();
void DisposeRecents();
void ClearRecentsTexts();
Handle FavoritesList();
int32_t FavoritesCount();
void ResetFavorites();
void DisposeFavorites();

// ---- Search, file-type filters and type-ahead -----------------------------------------

Handle ParseFileTypeFilter(const char* text);
bool WildcardMatch(const char* name, const char* pattern);
bool PassesFileTypeFilter(SelectorEntry* entry, const char* folderPath);
bool EntryIsShown(SelectorEntry* entry, const char* folderPath);
bool StartRecursiveSearch(SelectorState* state, const char* text, const char* folder);
void ContinueRecursiveSearch(SelectorState* state, int32_t steps);
void StopRecursiveSearch(SelectorState* state);
bool IsSearchRunning();
bool SystemSearch(SelectorState* state, const char* text);
void ApplySearchText(SelectorState* state);
void ClearSearchText();
void SetSearchRunning(SelectorState* state, bool on);
void TypeAheadSelect(SelectorState* state, char key);
// TypeAheadSelect at a given tick count.
void TypeAheadSelectAt(SelectorState* state, char key, uint32_t ticks);
typedef int32_t (*SelectorBusyHook)(int16_t cursor);
// Replaces the busy hook (null: the default, which sets the toolkit cursor of that number).
void SetSelectorBusyHook(SelectorBusyHook hook);
// Calls the busy hook (7 while busy, 0 after).
void CallSelectorBusyHook(int16_t cursor);

// ---- Path bar and history ---------------------------------------------------------------

struct PathBarSegment {
  Rect rect;               // empty when the segment is not shown
  char label[256];
  char path[kSelectorPathSize];
  int16_t labelWidth;      // text width + 2 in theme font 1
};

// Lays out the segments of path in rect (a block of PathBarSegment records, tag 'pbel').
Handle LayoutPathBar(const char* path, Rect rect);
// The text the path bar shows while search results are listed.
void PathBarSearchText(const SelectorState* state, char* dst, size_t size);
// The segment of the state's path bar at point (not the last one), or -1.
int32_t PathBarHit(const SelectorState* state, Point point, Rect bar, char* dst, size_t size,
                   Rect* segmentRect);
void PathBarSegmentPath(const SelectorState* state, Rect bar, int32_t index, char* dst, size_t size);
// Draws the segments of path laid out in rect: each a framed rounded button with its label.
void DrawPathBarSegments(Rect rect, const char* path);
// The path bar item: the folder's segments in a theme button, or the count of search results.
void DrawPathBar(SelectorState* state, Rect rect);
bool PointInPathBar(const SelectorState* state, Point point);
// A drag onto the sidebar adds the folder to the favourites; a click on a segment goes there;
// elsewhere a pop-up of every level.
void PathBarClick(SelectorState* state, Point point);
// A pop-up of the recent locations from first; the chosen one is listed.
void RecentsPopup(SelectorState* state, int32_t first);

void PushHistory(const char* path, int32_t scroll, int32_t focus);
bool CanGoBack();
bool CanGoForward();
void GoBack(SelectorState* state);
void GoForward(SelectorState* state);
int32_t HistoryCount();
void DisposeHistory();

void ClearNameField(SelectorState* state);
void SetNameField(SelectorState* state, const char* name);

// Scroll bar values; -1 when the control is missing.
int32_t GetListScroll(const SelectorState* state);
void SetListScroll(SelectorState* state, int32_t value);
int32_t GetColumnScroll(const SelectorState* state);
void SetColumnScroll(SelectorState* state, int32_t value);
int32_t GetSidebarScroll(const SelectorState* state);
void SetSidebarScroll(SelectorState* state, int32_t value);

// ---- Navigation, messages, sidebar and file operations --------------------------------

// Kind 0: path is a folder path, or relative to the state's folder (".." goes up); kind 1: a
// volume name. With recordHistory the folder left is pushed on the history.
void SelectorNavigate(SelectorState* state, int32_t kind, const char* path, bool relative,
                      bool recordHistory);
bool SelectorRefresh(SelectorState* state);
struct EventRecord;
// A key of the running selector: its command keys, arrows, page keys and F5; true when the
// key was used (item may be set to the item hit).
bool SelectorKey(SelectorState* state, const EventRecord* event, int16_t* item);
// Every setting of the state takes its default; the window goes back to (100, 100).
void ResetSelectorToDefaults(SelectorState* state);
// The selected files' names: one as it is, several quoted and separated by "; ".
void FormatSelectionNames(Handle list, char* dst, size_t size);
// Writes the selected files' names into the name field.
void ShowSelectionName(SelectorState* state);
void SelectorReload(SelectorState* state);
void FocusEntry(SelectorState* state, int32_t index);
// Scrolls the list so that the entry's row (or row of icons) is visible.
void ScrollEntryIntoView(SelectorState* state, int32_t index);

// ---- Entry points and the dialog --------------------------------------------------------

// The items after the status line, 0 when the dialog has none.
struct SelectorItems {
  int16_t preview, previewSplitter, typeMenu, nameField, nameLabel, cancelButton, defaultButton;
};
void GetSelectorItems(const SelectorState* state, SelectorItems* items);

// Every item's rect for a content of w x h (empty for an item the mode hides).
struct SelectorLayout {
  int16_t count;
  Rect rects[32];  // by item number
};
void LayoutSelector(const SelectorState* state, int16_t w, int16_t h, SelectorLayout* layout);

// The window's bounds from the saved ones, kept inside the screen when one is given.
void SelectorWindowBounds(const Rect* saved, bool withPreview, int16_t previewWidth, const Rect* screen, Rect* out);

// One hit of the modal loop; a hit is a double click when it is on the previous hit's item,
// within 7 pixels both ways and within the interval (ticks).
struct SelectorHitRecord {
  int16_t item;
  Point where;
  uint32_t ticks;
};
bool IsSelectorDoubleClick(const SelectorHitRecord* previous, const SelectorHitRecord* hit, uint32_t interval);

// A splitter's width kept within minimum and maximum (minimum when they cross).
int16_t SplitterWidth(int32_t wanted, int32_t minimum, int32_t maximum);

// The status line: "2 files, 1 folder, 14.0 KB", each part only when it counts something.
void FormatSelectorStatus(const SelectorState* state, char* dst, size_t size);
// The window title of the open (saving false) or save dialog for a prompt (null for none).
void MakeSelectorTitle(const char* prompt, bool saving, char* dst, size_t size);
// True when name may be saved in folder: it does not exist, or the user agreed to replace it.
bool ConfirmReplace(const char* folder, const char* name);

// An item hit of the running dialog (the hit item becomes the focus item): 1 when the choice
// is confirmed, -1 for Cancel, 0 to go on.
int16_t SelectorItemHit(DialogRecord* dialog, int16_t item, bool doubleClick);

// Runs the dialog over the state; 1 when the user confirmed.
int16_t RunFileSelector(SelectorState* state, FileFilterProc filter);
// Each answers only what fits whole in the caller's buffers.
bool SelectorChooseFolder(const char* startPath, char* result, size_t resultSize, SelectorPreviewProc preview,
                          uint64_t value);
bool SelectorOpenFile(const char* prompt, const char* filterText, StandardFileReply* reply, FileFilterProc filter,
                      void* filterData, SelectorPreviewProc preview, uint64_t value);
// A null-ended block of paths (each a block, tag 'WSg1'), the focused one first; null when
// cancelled. DisposeSelectorPaths frees it.
char** SelectorOpenFiles(const char* prompt, const char* filterText, FileFilterProc filter, void* filterData,
                         SelectorPreviewProc preview, uint64_t value);
void DisposeSelectorPaths(char** paths);
// The chosen filter's number plus one, confirmed or not; the name buffer gets the chosen name.
int16_t SelectorSaveFile(const char* prompt, char* nameBuffer, size_t nameSize, const char* filterText,
                         StandardFileReply* reply, SelectorPreviewProc preview, uint64_t value);
// The open dialog with "prompt|filter" (the filter after the first '|').
int16_t FileSelectorOpenTyped(Point where, const char* promptAndFilter, StandardFileReply* reply,
                              FileFilterProc filter, void* data, SelectorPreviewProc preview, uint64_t value);

// Formats the text (string n replaces the format when it has the same conversions) and shows it
// centred on the dialog.
void SelectorMessage(int16_t n, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool SelectorQuestion(int16_t n, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Plays one of the selector's feedback sounds ("trash", "copy", "insert", "forbidden", "out",
// "move"; any other name is "trash"): its ".wav" file of the folder Sounds of the system
// folder, in the background. The last one played stays readable.
void PlaySelectorSound(const char* name);
const char* LastSelectorSound();
void ClearLastSelectorSound();

int32_t SidebarRowAt(SelectorState* state, int16_t y, bool headersToo);
void SidebarRowRect(SelectorState* state, int32_t index, Rect* rect);
void SidebarHeaderRect(SelectorState* state, int32_t section, Rect* rect);
void AddFavoriteAt(SelectorState* state, int32_t index, const char* path);
void DropOnSidebar(SelectorState* state, Point point, const char* path);

// Appends an entry built from a path; false when it cannot.
bool AddEntryForPath(const char* path);

// File operations in the listed folder. Names typed by the user are one path component:
// not empty, ".", "..", nor holding '/' or a control character, at most 255 bytes.
bool ValidEntryName(const char* name);
bool FolderExists(const char* path);
// The "New folder" button: also refuses & # \ * @ : ; , ? < > and the root.
bool CreateFolderChecked(SelectorState* state, const char* name);
// Command-N: asks a name, makes the folder and enters it.
bool NewFolderInSelector(SelectorState* state);
bool NewFolderNamed(SelectorState* state, const char* name);
// Renames the entry (asking its new name); an existing name is never replaced.
bool RenameEntry(SelectorState* state, int32_t index);
bool RenameEntryTo(SelectorState* state, int32_t index, const char* name);
// The free name of a duplicate: " copy" added to the base name until none exists.
bool DuplicateName(const char* path, char* dst, size_t size);
void DuplicateEntry(SelectorState* state, int32_t index);
bool TrashEntry(SelectorState* state, int32_t index);
void TrashSelectedEntries(SelectorState* state);
bool MoveSelectedEntries(SelectorState* state);
void ShowEntryInSystem(SelectorEntry* entry);
void AddEntryToFavorites(SelectorState* state, SelectorEntry* entry);
// The state's file and folder counts and total file size, from the list.
void RecountEntries(SelectorState* state);
