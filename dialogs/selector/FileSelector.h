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
