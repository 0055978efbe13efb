// Window Manager: the window record, the window list in class bands, creation, showing,
// activation, hit testing, update regions, titles and the modified flag.
#pragma once

#include <cstdint>

#include "toolkit/collections/IxelCollections.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/strings/IxelCFString.h"

struct EventRecord;
struct ControlRecord;
typedef ControlRecord** ControlHandle;

struct IxelWindowRecord;
typedef IxelWindowRecord* WindowPtr;
typedef int16_t (*WindowDefProc)(int16_t variation, WindowPtr window, int16_t message, int32_t param);
// (window, point in its local coordinates, item number, path, check only): 0 when the drop is
// accepted (check) or consumed.
typedef int16_t (*WindowDropHandler)(WindowPtr window, Point where, int32_t item, const char* path,
                                     Boolean checkOnly);
typedef int32_t (*WindowHookProc)(WindowPtr window, int32_t message, void* data);

// Soft drop shadow of a window, from the theme of its class (16 bytes).
struct WindowShadowSettings {
  int16_t hOffset;
  int16_t vOffset;
  int16_t blur;
  int16_t spread;
  int16_t opacity;  // thousandths; 1000 turns the shadow off
  RGBColor colour;
};
static_assert(sizeof(WindowShadowSettings) == 16);

// frameFlags bits.
enum : uint32_t {
  kFrameGrowBox = 0x0001,
  kFrameZoomBox = 0x0008,
  kFrameZoomBoxToo = 0x0010,
  kFrameCloseBox = 0x0020,
  kFrameCollapseBox = 0x0040,
  kFrameThemeFlag = 0x0080,
  kFrameCollapsed = 0x0100,
  kFrameZoomed = 0x0200,
  kFrameModified = 0x0400,
  kFrameDocument = 0x0800,
};

// trackState bits.
enum : uint8_t { kTrackPressed = 0x02, kTrackSkipNext = 0x10, kTrackNoReorder = 0x40 };

// Window part codes of FindWindow.
enum : int16_t {
  inDesk = 0,
  inMenuBar = 1,
  inNoWindow = 2,
  inContent = 3,
  inDrag = 4,
  inGrow = 5,
  inGoAway = 6,
  inZoomIn = 7,
  inZoomOut = 8,
  inWindowMenu = 9,
  inCollapseBox = 10,
};

// Window classes, smallest in front.
enum : int32_t {
  kMenuBarClass = 1,
  kMenuPaneClass = 12,
  kDrawerClass = 20,
  kAlertClass = 101,
  kAlertClassToo = 102,
  kModalClass = 103,
  kMovableModalClass = 104,
  kFloatingClass = 105,
  kDocumentClass = 106,
};

// Window kinds.
enum : int16_t { kRootWindowKind = 0, kDialogKind = 2, kUserKind = 8 };

// Messages of the window definition procedure.
enum : int16_t {
  kWindowDrawMsg = 0,
  kWindowHitMsg = 1,
  kWindowRegionsMsg = 2,
  kWindowInitMsg = 3,
  kWindowDisposeMsg = 4,
  kWindowGrowMsg = 5,
  kWindowGrowBoxMsg = 6,
};

constexpr int32_t kUpdateRectSlots = 5;

// A window begins with its drawing port (the port rectangle is local, at (0, 0); its
// global place is port.globalOrigin); dialog records continue after it.
struct IxelWindowRecord {
  PortRecord port;
  int16_t windowKind;
  uint8_t visible;
  uint8_t hilited;
  uint8_t goAwayFlag;
  uint8_t trackState;
  RgnHandle structureRegion;  // global
  RgnHandle contentRegion;    // local
  RgnHandle updateRegion;     // port bitmap coordinates
  WindowDefProc defProc;
  int32_t windowClass;
  Handle frameData;
  Collection properties;
  char title[256];            // UTF-8
  ControlHandle controlList;
  ControlHandle rootControl;
  WindowPtr nextWindow;
  void* refCon;
  int16_t procID;
  int16_t frameVariant;
  uint32_t frameFlags;
  WindowDropHandler dropHandler;
  uint8_t noAutoEmbed;
  Collection windowProperties;
  Rect userState;             // global rectangle before zooming or collapsing
  uint8_t floatingFrame;
  uint8_t transitionsOff;
  int16_t openTransitionKind;
  int16_t openTransitionSpeed;
  int16_t closeTransitionKind;
  int16_t closeTransitionSpeed;
  int16_t colourIndex;
  int16_t backgroundBrush;    // -3: backgroundColour
  RGBColor backgroundColour;
  int16_t windowMenuID;
  int16_t titleIconID;
  void* platformWindow;       // 1 for every window here
  uint8_t platformChanging;   // a show or hide transition runs
  Rect revealRect;            // screen coordinates shown during the transition
  Rect sourceRect;            // the matching part of the backing store
  void* shapeBuffers[2];      // the back end's shadow record and backdrop buffer
  WindowShadowSettings shadow;
  WindowHookProc hook;
  // Back end state.
  int16_t frameSettings[9];   // frame widths (top, left, bottom, right), four corner radii, one more
  int16_t transparency;       // thousandths: 0 opaque
  int16_t backdropBlur;       // radius in logical pixels of the blur behind a transparent window
  int16_t effectValue;
  int16_t effectParam;
  Rect effectRect;
  Boolean fixedToScreen;      // neither scrolled with the desktop nor counted in its extent
  Boolean ownsStorage;        // the record was allocated by the Window Manager
  Rect updateRects[kUpdateRectSlots];  // global rectangles to put on the screen
};

// Creation and disposal. title is zero-terminated in the application's encoding; behind is
// null for the back of the band, kInFront for the front.
inline WindowPtr const kInFront = reinterpret_cast<WindowPtr>(-1);
WindowPtr IxelNewWindow(void* storage, const Rect* bounds, const char* title, Boolean visible, int16_t procID,
                        WindowPtr behind, Boolean goAwayFlag, void* refCon, int16_t windowKind);
WindowPtr NewWindow(void* storage, const Rect* bounds, const char* title, Boolean visible, int16_t procID,
                    WindowPtr behind, Boolean goAwayFlag, void* refCon);
WindowPtr NewCWindow(void* storage, const Rect* bounds, const char* title, Boolean visible, int16_t procID,
                     WindowPtr behind, Boolean goAwayFlag, void* refCon);
// From 'WIND' (and 'wctb', 'wicn', 'wcic', 'wwnd') of the id; null when 'WIND' is missing.
WindowPtr GetNewWindow(int16_t id, void* storage, WindowPtr behind);
WindowPtr GetNewCWindow(int16_t id, void* storage, WindowPtr behind);
WindowPtr CreateNewWindow(const Rect* bounds, int16_t procID, Boolean visible, int32_t windowClass);
void CloseWindow(WindowPtr window);
// CloseWindow, then frees the record when the Window Manager allocated it.
void DisposeWindow(WindowPtr window);

// Visibility, highlight and order.
void ShowHide(WindowPtr window, Boolean show);
void IxelShowWindow(WindowPtr window);
void HideWindow(WindowPtr window);
void ShowHideFloatingWindows(Boolean show);
void IxelSelectWindow(WindowPtr window);
void IxelActivateWindow(WindowPtr window);
void HiliteWindow(WindowPtr window, Boolean hilite);
void BringToFront(WindowPtr window);
void SendBehind(WindowPtr window, WindowPtr behind);
void IxelSendBehind(WindowPtr window, WindowPtr behind);
void ReactivateFrontWindow();
// Changes the class: theme settings of the class, then to the back of the new band when
// the class grew, to its front when it shrank.
void IxelSetWindowClass(WindowPtr window, int32_t windowClass);
// The class procID gives at creation.
int32_t WindowClassOfProcID(int16_t procID);
WindowPtr GetLastHilitedWindow();
WindowPtr GetLastUnhilitedWindow();

// The window list.
WindowPtr FrontWindow();
WindowPtr GetWindowListHead();
// Changes whenever a window enters or leaves the window list or the menu panes' list (or is
// closed): a lookup of a window by its port may be kept while it stays the same.
uint32_t WindowListGeneration();
void WindowListChanged();
Boolean IsWindowInList(WindowPtr window);
void RemoveWindowFromList(WindowPtr window);
void UnlinkWindowFromList(WindowPtr window);
// Puts the window in the list just behind after (at the head when after is null).
void LinkWindowBehind(WindowPtr window, WindowPtr after);

// Hit testing of a global point; part codes above.
int16_t FindWindow(Point where, WindowPtr* window);
WindowPtr FindWindowAtPoint(Point where);
WindowPtr FindWindowByStructure(Point where);

// Update regions of the current port's window.
void InvalRect(const Rect* r);
void InvalRgn(RgnHandle rgn);
void ValidRect(const Rect* r);
void ValidRgn(RgnHandle rgn);
void BeginUpdate(WindowPtr window);
void EndUpdate(WindowPtr window);
// Sets the update region of a window to a rectangle (an empty one clears it).
void SetWindowUpdateRect(WindowPtr window, const Rect* rect);

// Titles (the stored title is UTF-8; text is in the application's encoding).
void SetWTitleText(WindowPtr window, const char* text);
void SetWTitleUTF8(WindowPtr window, const char* utf8);
// At most 255 bytes and a terminator in the application's encoding.
void GetWTitleText(WindowPtr window, char* out);
// The title from and as a CFString-like string (UTF-16); the copy is the caller's.
void SetWTitleCFString(WindowPtr window, CFStringRef title);
OSErr CopyWindowTitleCFString(WindowPtr window, CFStringRef* title);

// Background and the modified flag.
void SetWindowBackgroundRGB(WindowPtr window, const RGBColor* colour);
void ApplyWindowBackground(WindowPtr window);
void SetPortBackColorFromCTab(PortRecord* port, Handle colourTable);
// Classes 103, 104 and 106 in the Mac look: black, a white rounded rectangle, alpha from luminance.
void DrawMacLookWindowBackground(WindowPtr window);
// Clears the collapsed flag of windows the platform does not report collapsed (every one here).
void IxelCheckCoherenceMiniaturise();
void SetCoherenceCheckStop(Boolean stop);
// 0, or -1 for a null window.
int16_t IxelSetWindowModified(WindowPtr window, Boolean modified);
void IxelSetWRefCon(WindowPtr window, void* refCon);
void* IxelGetWRefCon(WindowPtr window);
// The program record's kind word, 0 when refCon is below 0x10000 or -1.
uint64_t GetMagicWindow(WindowPtr window);
void SetMagicWindow(WindowPtr window, uint64_t kind);

// The application root window (hidden, procID 6, kind 0, "(name)").
WindowPtr GetAppRootWindow();
WindowPtr PeekAppRootWindow();
void ForgetAppRootWindow();
void SetWindowManagerAppName(const char* name);
// The Window Manager port, opened on first use.
void UseWMgrPort();
PortRecord* CopyWMgrPort();

// Zooms out a plain window, zooms a zoomed one back in.
void ZoomWindow(WindowPtr window);

int16_t IdleNullEvent(EventRecord* event);
