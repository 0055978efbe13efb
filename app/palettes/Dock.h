// The palette dock: a bar along one screen edge that gathers the palette items as icons.
// Its catalogue, groups, sections and animations, the laid-out bar records, the icons'
// states read from the palettes, the list of open bars and the Dock settings.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/windows/IxelWindows.h"

struct PortRecord;
struct BlockCache;
struct DockSection;
struct DockBar;

// ---- Static tables ----------------------------------------------------------------------

// DockIconDef flags.
constexpr uint32_t kDockIconShadow = 1u << 0;    // the image gets a drop shadow
constexpr uint32_t kDockIconAnimated = 1u << 1;  // it has a DockAnimDef
// DockIconDef behaviour bits.
constexpr int16_t kDockShowsSelection = 1 << 0;
constexpr int16_t kDockClickActs = 1 << 1;
constexpr int16_t kDockRepeats = 1 << 2;
constexpr int16_t kDockDoubleClickActs = 1 << 3;
// DockIconDef state bits.
constexpr uint16_t kDockAvailable = 1u << 0;
constexpr uint16_t kDockSelected = 1u << 1;
constexpr uint16_t kDockHovered = 1u << 3;

enum : int16_t { kDockMarginTop = 0, kDockMarginLeft = 1, kDockMarginBottom = 2, kDockMarginRight = 3 };

struct DockIconDef {
  uint32_t id;                // 0 ends the table
  const char* imageName;      // "" generated, "@..." text, else a path below the icon folder
  int16_t margins[4];         // top, left, bottom, right, percent of the drawn size
  uint32_t flags;             // kDockIconShadow, kDockIconAnimated
  int16_t behaviour;          // kDockShowsSelection ...
  uint8_t halfSize;           // two in a row share one column
  int16_t paletteId;          // 0 for decorations
  int16_t item;
  int16_t* stateVariable;     // must equal variant for the icon to be selected (pens only)
  int16_t variant;            // also the microtonal effect number while the state is asked
  int16_t subIconCount;       // generated sub-icons, one per palette cell
  DockIconDef* subIcons;      // sub-icon n has id + n
  uint8_t variantFlag;        // one of several images of the same palette item
  int16_t variantValue;       // the item value this image is shown for
  int16_t currentValue;       // the item's state minus 1
  uint8_t blackFlag;          // only black and transparent pixels
  uint16_t state;             // kDockAvailable, kDockSelected, kDockHovered
  Handle fileData;            // the picture file's bytes while the image lives
  PortRecord* image;          // at most 100 pixels on its longer side
  int32_t widthFactor;        // cell width, per mille of the band height
};

struct DockGroupDef {
  uint32_t id;  // 0 ends the table
  RGBColor colour;
  int32_t minimumGap;    // per mille of the band height
  int32_t maximumGap;
  int32_t scrollOffset;  // per mille, 0 or negative; changes at run time
};

struct DockSectionDef {
  uint32_t id;  // 0 ends the table
  RGBColor colour;
};

constexpr int32_t kDockAnimFrameLists = 10;

struct DockAnimDef {
  uint32_t iconId;  // 0 ends the table
  int32_t period;      // ms
  int32_t transition;  // ms
  int32_t phase;       // ms
  const uint32_t* frameLists[kDockAnimFrameLists];  // zero-terminated icon-id lists, null ends
  uint32_t lastUpdate;   // units of 4 ticks
  DockSection* frames;   // the frame cells, built with the resources
  float progress;        // 0 to below 1
  uint32_t frameCounter;
};

// ---- Laid-out bars ------------------------------------------------------------------------

struct DockGroup;

struct DockCell {
  DockIconDef* icon;
  Rect rect;  // relative to the section
  DockSection* section;
};

struct DockSection {
  DockSectionDef* def;  // null for a section id without definition
  Rect rect;            // relative to the group
  int16_t cellCount;
  DockCell* cells;
  RGBColor colour;        // from the definition and "DockGroupLightness"
  int32_t contentLength;  // per mille of the band height
  DockGroup* group;       // null for a frame list
};

struct DockGroup {
  DockGroupDef* def;
  Rect rect;  // relative to the bar
  int32_t velocity;  // kinetic scrolling
  int16_t sectionCount;
  DockSection* sections;
  int32_t contentLength;  // per mille: the sections and the gaps
  DockBar* bar;
};

// The geometry a bar reports to its callback.
struct DockGeometry {
  int32_t position;  // 0 top, 1 left, 2 right, 3 bottom
  int32_t length;
  int32_t thickness;
};
typedef void (*DockGeometryProc)(WindowPtr window, const DockGeometry* before, const DockGeometry* after);

// One per Dock window (and one for the settings preview).
struct DockResources {
  WindowPtr window;
  DockGroupDef* groupDefs;
  DockSectionDef* sectionDefs;
  DockIconDef* catalogue;
  DockAnimDef* animDefs;
  BlockCache* renderCache;  // sized renderings of the icons
  uint8_t busy;             // set while DockTrack runs for a bar of this window
  DockGeometryProc geometryProc;
};

constexpr int32_t kDockInfoMaxLines = 32;

struct DockInfoLine {
  int32_t start;
  int32_t end;
  int32_t width;
};

struct DockInfoArea {
  Rect rect;
  char* text;  // null when none
  int32_t textLength;
  int16_t textSize;
  int16_t lineCount;
  DockInfoLine lines[kDockInfoMaxLines];
  int16_t currentLine;
  uint32_t lastLineChange;  // ticks
  int32_t lineDuration;     // ticks
  int32_t slideTime;        // ticks
  uint32_t fadeStart;       // ticks
  int32_t fadeDuration;     // ticks
  PortRecord* image;
  PortRecord* previousImage;
  void* shownDocument;   // the front document whose time position is shown
  int32_t shownPosition;
};

enum : int32_t { kDockTop = 0, kDockLeft = 1, kDockRight = 2, kDockBottom = 3 };

// Rectangles and points are in the bar's canonical frame (laid along the top edge).
struct DockBar {
  DockResources* resources;
  int32_t length;     // pixels along the edge
  int32_t thickness;  // pixels across
  int32_t position;   // kDockTop ...
  int16_t groupCount;
  DockGroup* groups;
  int16_t handlesOpacity;  // percent; above 100 fully opaque
  Rect resizeRect;
  Rect settingsRect;
  DockCell* hoveredCell;
  uint8_t scrollDrag;
  uint8_t active;  // 0: shown greyed
  uint8_t mouseDown;
  uint8_t shiftAtMouseDown;
  Point mouseDownLocal;
  Point mouseDownCanon;
  uint32_t mouseDownTime;
  uint8_t doubleClick;
  uint8_t dragging;
  Point lastMouse;
  int32_t sampleScroll;  // per mille since sampleTime
  uint32_t sampleTime;
  uint32_t lastMoveTime;
  uint32_t restTime;
  uint8_t resizing;
  DockGroup* scrollGroup;
  uint8_t timeShown;
  DockInfoArea info;
  int16_t resizeBase;  // thickness minus the canonical coordinate at mouse-down
  uint8_t transitionFrame;
};

// DockBarList: newest first.
struct DockBarNode {
  DockBarNode* next;
  DockBar* bar;
};
static_assert(sizeof(DockBarNode) == 16);

// ---- Settings -----------------------------------------------------------------------------

// The Dock settings are fields of the general preferences (GENERAL.CFG); this record names them.
struct DockSettings {
  int16_t& button;        // "DockButton": catalogue position of the button face, 0 none
  int32_t& animKind;      // "DockAnimKind": 0 none, 1 slide, 2 cross-fade
  float& animOpacity;     // "DockAnimOpacity" percent x 0.01
  float& animSpeed;       // "DockAnimSpeed" per mille x 0.001
  float& saturation;      // "DockSaturation" per mille x 0.001
  float& groupLightness;  // "DockGroupLightness" per mille x 0.001
  int32_t& position;      // "DockPosition"
  int32_t& height;        // "DockHeight": thickness in pixels
};

DockSettings* GetDockSettings();
void InitDockSettings();

// ---- The Dock's tables --------------------------------------------------------------------

constexpr int32_t kDockCatalogueSize = 271;

// The sections (ids of DockSectionDefs) and icons (ids of the catalogue) the clicks tell apart.
constexpr uint32_t kDockSectionTools = 1;
constexpr uint32_t kDockSectionTransport = 3;
constexpr uint32_t kDockSectionPlayModes = 4;
constexpr uint32_t kDockSectionPlayAids = 5;
constexpr uint32_t kDockSectionRecord = 6;
constexpr uint32_t kDockSectionDurations = 8;
constexpr uint32_t kDockSectionNoteMarks = 9;
constexpr uint32_t kDockSectionRests = 10;
constexpr uint32_t kDockSectionAccidentals = 13;
constexpr uint32_t kDockIconMetronome = 22;
constexpr uint32_t kDockIconTuplet = 80;
constexpr uint32_t kDockIconSharp = 81;
constexpr uint32_t kDockIconFlat = 82;
constexpr uint32_t kDockIconNatural = 83;
constexpr uint32_t kDockIconDoubleSharp = 84;
constexpr uint32_t kDockIconDoubleFlat = 85;
constexpr uint32_t kDockIconBrackets = 86;
constexpr uint32_t kDockIconNoteSize = 122;

DockIconDef* DockCatalogue();  // kDockCatalogueSize entries and the terminator
DockGroupDef* DockGroupDefs();
DockSectionDef* DockSectionDefs();
DockAnimDef* DockAnimDefs();
// The zero-terminated icon list of a section; null for an id without one. Section 17 takes
// DockMicrotonalIconList.
const uint32_t* DockIconList(uint32_t sectionId);
const uint32_t* DockMicrotonalIconList(int16_t effect);
// Selected pen variant (0 at start), the state variable of the three pen icons.
int16_t* DockSelectedPenVariable();
int16_t DockSelectedPen();
// Gives every generated entry its sub-icon records (no images) and clears states; done
// once for the Dock's catalogue.
void DockPrepareSubIcons(DockIconDef* catalogue);
// Sub-icon n of a generated entry takes its id, item and the entry's other fields (its image
// is kept; its state is cleared).
void DockInitSubIcon(DockIconDef* entry, int32_t n);

// ---- Lookups ------------------------------------------------------------------------------

// Searches the Dock's catalogue, or the one given; sub-icons included.
DockIconDef* DockFindIcon(uint32_t id);
DockIconDef* DockFindIconIn(DockIconDef* catalogue, uint32_t id);
DockGroupDef* DockFindGroupDef(DockGroupDef* defs, uint32_t id);
DockSectionDef* DockFindSectionDef(DockSectionDef* defs, uint32_t id);
DockAnimDef* DockFindAnimDef(DockAnimDef* defs, uint32_t iconId);
DockCell* DockFindCellById(DockBar* bar, uint32_t id);
DockSection* DockFindSectionById(DockBar* bar, uint32_t id);
DockGroup* DockFindGroupById(DockBar* bar, uint32_t id);
bool DockBarHasIcon(DockBar* bar, uint32_t id);
// Available and selected.
bool DockIsIconActive(uint32_t id);
bool DockAnyIconActive(const uint32_t* ids);

// ---- Bars ---------------------------------------------------------------------------------

// Refreshes every icon's state, builds the bar and puts it first in the list.
DockBar* NewDockBar(int32_t length, int32_t thickness, int32_t position, DockResources* resources);
// Takes the bar out of the list, frees it and clears the reserved screen margins.
void CloseDockBar(DockBar* bar);
void DisposeDockBar(DockBar* bar);
// The groups of a new bar and their sections for the current tool (before the layout).
void DockFillContent(DockBar* bar);
// Appends sections to the group of that id: pairs (int section id, const uint32_t* icon
// list) ended by a section id of 0.
void DockFillGroup(DockBar* bar, uint32_t groupId, ...);
void DockFillGroupSection(DockBar* bar, uint32_t groupId, uint32_t sectionId, const uint32_t* icons);
void DockRefreshIconState(DockIconDef* icon);
// Brings the icons of the palette (every palette for a negative id) up to date in the docked
// bar: a value change redraws their cells, an availability change rebuilds with a transition.
void DockSyncPalette(int16_t paletteId, bool force);
void DockDeselectPalette(DockBar* bar, int16_t paletteId);
void DockRedrawAll();
bool DockIsScrolling();
void DockSetActive(bool active);
void DockGetGeometry(DockBar* bar, int32_t* position, int32_t* thickness);
DockBarNode* DockBarList();

// True while the palettes are gathered in the Dock window.
bool IsDockActive();
// Installs the engine's dock refresh (RafraichitDock: DockSyncPalette).
void InstalleServicesDock();
