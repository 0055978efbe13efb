// Drawing ports: the port record, the current port, offscreen ports and their
// pixel stores, frame mode and port opacity.
//
// Pixel store access (for pixel copying, alpha and the anti-aliased renderer): the
// store is made by the back end (toolkit/x11/IxelPortStore.h). GetPortPixels gives
// the first pixel, the row bytes and the depth; a row of the store is rowBytes bytes
// of deviceWidth device pixels, deviceHeight rows, one byte per pixel at depth 8
// (an index into the colour table of the port's kind) and four at depth 32 (blue,
// green, red, alpha in memory order). A unit of the port's coordinates covers
// scale x scale device pixels; bounds.topLeft is the unit of the first pixel.
// Call UpdateGWorld before touching the pixels of a port that may have no store.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelRegions.h"

enum : int16_t { kPortOrdinary = 0, kPortInk = 255, kPortGrey = 254 };

struct PortRecord {
  int16_t portKind;        // kPortOrdinary, kPortInk (8-bit, white 0) or kPortGrey (black 0)
  Ptr pixelBase;           // 1: the pixels are the port's own store, at drawBase
  int32_t rowBytes;        // bytes per row of the store
  int32_t pixelMapFlag;    // 1 when the store has more than one bit per pixel
  int16_t scale;           // device pixels per coordinate unit; 0 reads as 1
  Rect bounds;             // port coordinates of the first pixel of the store
  Rect portRect;           // the port's rectangle in its own coordinates
  RgnHandle visRgn;
  RgnHandle clipRgn;
  float clipAngle;
  uint8_t classicDrawing;  // 0: float port (anti-aliased renderer); else integer rasterizer
  float penLocF[2];        // h, v
  float penSizeF[2];       // width, height
  int32_t lineCap;
  RGBColor foreColor;
  int16_t foreAlpha;       // 0..255
  RGBColor backColor;
  int16_t backAlpha;
  uint8_t bkPat[8];        // one byte per row, most significant bit leftmost
  uint8_t fillPat[8];
  Point pnLoc;
  Point pnSize;            // v = height, h = width
  int16_t pnMode;
  uint8_t pnPat[8];
  int16_t pnVis;           // drawing happens while it is 0 or more
  // Text state.
  int16_t txFont;
  uint8_t txFace;
  int16_t txMode;
  float txSize;
  float txAngle;
  uint8_t textRenderFlag;
  int32_t spExtra;
  uint16_t txEditState;    // text-edit state word handed down by styled text
  int32_t fgColor;         // classic colour constant last given to ForeColor
  int32_t bkColor;         // the same for BackColor
  Handle picSave;          // picture being recorded, null when none
  uint8_t floatRecorder[80];
  Handle rgnSave;          // region being recorded, null when none
  void* grafProcs;
  int32_t foreIndex;       // colour-table index of the foreground (8-bit ports)
  int32_t backIndex;
  RGBColor opColor;        // per-channel weights of the blend mode
  Handle penPixPat;
  Handle backPixPat;
  int32_t pictState;
  uint8_t pictOverflow;
  int16_t frameInsets[4];  // top, left, bottom, right, in coordinate units
  uint8_t frameMode;       // 1: rectangles and pixels cover the window's frame too
  Ptr alphaPlane;          // null: no alpha channel; kAlphaInPixels: byte 3 of each pixel
  void* clientData;        // the application's own pointer, null at creation
  // Platform area, kept by the back end.
  Rect screenRect;         // the screen rectangle when the port was initialised
  void* surface;           // backing surface descriptor, null when none
  void* surfaceAlias;
  Ptr pixelBuffer;         // start of the store
  int16_t deviceWidth;     // size of the store in device pixels
  int16_t deviceHeight;
  int16_t depth;           // bits per pixel: 8, 16, 24 or 32
  Ptr drawBase;            // pixel address where portRect begins
  Point globalOrigin;      // global position of portRect's top-left corner
  int32_t sharedRef;       // the back end's shared platform object, 0 when none
  int32_t platformSpare;
  uint8_t drawingText;     // set around the back end's text drawing calls
  float textCache;         // the back end's cached text value; -1 once the store is remade
  uint64_t changedMask;    // the back end's changed-area bookkeeping
  uint8_t changedBlock[32];
};

typedef PortRecord* GrafPtr;
typedef PortRecord* CGrafPtr;

// Marker of alphaPlane for a 32-bit port whose byte 3 holds the opacity.
inline Ptr const kAlphaInPixels = reinterpret_cast<Ptr>(1);
// Marker of pixelBase: the pixels are the port's own store.
inline Ptr const kPixelsInStore = reinterpret_cast<Ptr>(1);

// ---- Current port ---------------------------------------------------------------

// Nothing when port is current already; else it becomes current and, when not
// null, the drawing clip is marked dirty.
void SetPort(GrafPtr port);
OSErr MacSetPort(GrafPtr port);
// Stores the current port through out (when not null) and returns it.
GrafPtr GetPort(GrafPtr* out);
GrafPtr MacGetPort(GrafPtr* out);
void SetGWorld(GrafPtr port);
// The device out-argument (may be null) gets the main graphics device.
void GetGWorld(GrafPtr* outPort, void** outDevice);
// The current port, null when none.
PortRecord* CurrentPort();

// ---- Creation and disposal ---------------------------------------------------------

// Gives the caller's record two new regions and initialises it at the display scale.
void OpenPort(GrafPtr port);
void OpenPortScaled(GrafPtr port, int16_t scale);
// Re-initialises a record that has its regions, at the display scale.
void InitPortDisplayScale(GrafPtr port);
// Copies the screen port (keeping the regions), clears the store, resets the regions,
// pen and colours; leaves the port current.
void InitPort(GrafPtr port, int16_t scale);
// Frees the regions, pixel patterns and store; the record stays. A current port
// stops being current.
void ClosePort(GrafPtr port);
void ClosePortIfAny(GrafPtr port);
// ClosePort, then frees the record; null is ignored.
void DisposePort(GrafPtr port);
void DisposeOffscreenPort(GrafPtr port);

// A new offscreen port of width x height units, or null. kind 1 is an ink port, 2 a
// grey port, else the depth is the low byte of kind as a signed number (under 8
// gives 8). Pixels start zeroed. The current port is unchanged.
PortRecord* NewOffscreenPort(int16_t width, int16_t height, int16_t kind, int16_t scale);
PortRecord* NewOffscreenPortDisplayScale(int16_t width, int16_t height, int16_t kind);
PortRecord* NewInkPort(int16_t width, int16_t height, int16_t scale);
PortRecord* NewInkPortDisplayScale(int16_t width, int16_t height);
PortRecord* NewGreyPort(int16_t width, int16_t height, int16_t scale);
PortRecord* NewGreyPortDisplayScale(int16_t width, int16_t height);
// The same on a caller's record, which is left current; 1, or 0 when no store could be made.
int16_t OpenInkPort(GrafPtr port, int16_t width, int16_t height, int16_t scale);
int16_t OpenInkPortDisplayScale(GrafPtr port, int16_t width, int16_t height);
int16_t OpenGreyPort(GrafPtr port, int16_t width, int16_t height, int16_t scale);
int16_t OpenGreyPortDisplayScale(GrafPtr port, int16_t width, int16_t height);
int16_t OpenOffscreenPort(GrafPtr port, int16_t width, int16_t height, int16_t depth, int16_t scale);
int16_t OpenOffscreenPortDisplayScale(GrafPtr port, int16_t width, int16_t height, int16_t depth);

// ---- Store and geometry -----------------------------------------------------------

// Makes sure the port has a store (32-bit when its depth is 0); the current port is unchanged.
void UpdateGWorld(GrafPtr port);
// Makes the store anew at depth max(depth, 8), content copied.
void SetPortDepth(GrafPtr port, int16_t depth);
// Resizes the current port, keeping its top-left corner.
void PortSize(int16_t width, int16_t height);
// The first pixel of the store (null when none); each out-argument may be null.
Ptr GetPortPixels(const PortRecord* port, Rect* outBounds = nullptr, int32_t* outRowBytes = nullptr,
                  int16_t* outDepth = nullptr);
int16_t GetPortLogicalWidth(const PortRecord* port);
int16_t GetPortLogicalHeight(const PortRecord* port);
Boolean IsPlatformBitMap(const PortRecord* port);
Ptr GetBitMapBaseAddr(const PortRecord* port);
int32_t GetBitMapRowBytes(const PortRecord* port);
void GetPortBoundsRect(const PortRecord* port, Rect* out);
Ptr GetPortPixelBuffer(const PortRecord* port);
int32_t GetPortRowBytes(const PortRecord* port);
// Device pixels of the store from drawBase to its right and bottom edges; false (and
// 0, 0) when the port has no store.
Boolean GetPortStoreExtent(const PortRecord* port, int32_t* width, int32_t* height);
// Limits rgn (the drawing clip, in pixel coordinates) to the port's pixel area.
void ClipToPortArea(PortRecord* port, RgnHandle rgn);

// ---- Window frame ---------------------------------------------------------------------

// Switches frameMode; returns the previous mode.
uint8_t SetPortFrameMode(GrafPtr port, uint8_t mode);
// insets read as top, left, bottom, right widths; a store is remade around the content.
void SetPortFrameInsets(GrafPtr port, const Rect* insets);
// The insets from the window's structure region around its content, applied as above.
struct IxelWindowRecord;
void UpdatePortFrameInsets(IxelWindowRecord* window);

// ---- Opacity ----------------------------------------------------------------------------

void SetForeAlpha(int16_t alpha);
void SetBackAlpha(int16_t alpha);
void SetPortForeAlpha(GrafPtr port, int16_t alpha);
void SetPortBackAlpha(GrafPtr port, int16_t alpha);
// 255 without a port.
int16_t GetForeAlpha();
int16_t GetBackAlpha();
int16_t GetPortForeAlpha(const PortRecord* port);
int16_t GetPortBackAlpha(const PortRecord* port);

// Reports "CheckPort" for a port; null is ignored.
void CheckPort(const PortRecord* port);

// Largest offscreen whose size comes from outside data (files, resources, the
// clipboard): each side and the pixel count. Callers refuse larger sizes before
// allocating.
constexpr int32_t kMaxOutsideOffscreenSide = 8192;
constexpr int64_t kMaxOutsideOffscreenPixels = 16 * 1024 * 1024;
// True when width and height are positive and within those maxima.
Boolean OutsideOffscreenSizeAllowed(int64_t width, int64_t height);
