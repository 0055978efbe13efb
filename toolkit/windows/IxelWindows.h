// Window Manager records and calls used by the core services.
#pragma once

#include <cstdint>

#include "toolkit/collections/IxelCollections.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRegions.h"

struct EventRecord;


struct IxelWindowClass {
  int16_t classId;
  int16_t layer;  // 0 for the ordinary document layer
};

struct IxelWindowRecord;
typedef IxelWindowRecord* WindowPtr;
struct ControlRecord;
typedef ControlRecord** ControlHandle;
// Takes a file dropped on the window (point in its local coordinates): 0 accepts it (check
// only) or consumes it.
typedef int16_t (*WindowDropHandler)(WindowPtr window, Point where, int32_t item, const char* path,
                                     Boolean checkOnly);
typedef int32_t (*WindowDefProc)(int16_t varCode, WindowPtr window, int16_t message,
                                 int32_t param);

enum : uint8_t {
  kWindowZoomedFlag = 0x01,  // in stateFlags
};

// Soft drop shadow of a window, from the theme of its class.
struct WindowShadowSettings {
  int16_t hOffset;
  int16_t vOffset;
  int16_t blur;
  int16_t spread;
  int16_t opacity;  // thousandths; 1000 turns the shadow off
  RGBColor colour;
};

// A window begins with its drawing port; port.portRect holds the window's bounds.
struct IxelWindowRecord {
  PortRecord port;
  WindowPtr nextWindow;
  Boolean visible;
  Boolean goAwayFlag;     // has a close box
  uint8_t stateFlags;     // kWindowZoomedFlag
  uint8_t frameFlags;     // bit 0x40: frame appearance
  int32_t appearanceFlags;
  int16_t themeIconId;
  int16_t themeColorId;
  int16_t procId;
  WindowDefProc defProc;  // message 0 redraws the frame
  RgnHandle updateRgn;
  const IxelWindowClass* windowClass;
  Collection properties;
  int32_t refCon;
  Boolean ownsStorage;
  // Compositing into the screen (toolkit/x11/IxelRefresh.h).
  WindowShadowSettings shadow;
  int16_t frameSettings[9];   // frame widths (top, left, bottom, right), four corner radii, one more
  int16_t transparency;       // thousandths: 0 opaque
  int16_t backdropBlur;       // radius in logical pixels of the blur behind a transparent window
  void* shapeBuffers[2];      // the back end's shadow record and backdrop buffer
  Boolean platformChanging;   // a show or hide transition runs
  Rect revealRect;            // screen coordinates shown during the transition
  Rect sourceRect;            // the matching part of the backing store
  Boolean fixedToScreen;      // neither scrolled with the desktop nor counted in its extent
  ControlHandle controlList;  // first control of the window
  ControlHandle rootControl;  // root of the embedding hierarchy
  uint8_t noAutoEmbed;        // new controls stay at the root
  WindowDropHandler dropHandler;  // null: the window takes no dropped files
};

// Window list, front to back.
WindowPtr FrontWindow();
WindowPtr NewWindow(void* storage, const Rect* bounds, ConstStringPtr title, Boolean visible,
                    int16_t procId, WindowPtr behind, Boolean goAwayFlag, int32_t refCon);
void DisposeWindow(WindowPtr window);
void ShowHide(WindowPtr window, Boolean show);
void IxelShowWindow(WindowPtr window);
void ZoomWindow(WindowPtr window);
// Takes the window out of the window list (it stays allocated).
void UnlinkWindowFromList(WindowPtr window);

// Sets the update region of a window to a rectangle (an empty one clears it).
void SetWindowUpdateRect(WindowPtr window, const Rect* rect);

// Runs the deferred completion records queued for the main thread.
void RunDeferredEventCallbacks();
int16_t IdleNullEvent(EventRecord* event);

