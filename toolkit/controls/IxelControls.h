// Control Manager: controls of a window, their values, titles, data, embedding, drawing,
// hit testing and tracking.
#pragma once

#include <cstdint>
#include <cstdio>

#include "toolkit/collections/IxelCollections.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/strings/IxelCFString.h"
#include "toolkit/windows/IxelWindows.h"

// Definition procedure messages.
enum : int16_t {
  kDrawCntl = 0,
  kTestCntl = 1,
  kCalcCRgns = 2,
  kInitCntl = 3,
  kDispCntl = 4,
  kPosCntl = 5,
  kThumbCntl = 6,
  kDragCntl = 7,
  kAutoTrack = 8,
};

// Part codes.
enum : int16_t {
  kControlNoPart = 0,
  kControlLabelPart = 1,
  kControlEditTextPart = 1,
  kControlUserPanePart = 7,
  kControlButtonPart = 10,
  kControlCheckBoxPart = 11,
  kControlUpButtonPart = 20,
  kControlDownButtonPart = 21,
  kControlPageUpPart = 22,
  kControlPageDownPart = 23,
  kControlLiveThumbPart = 24,
  kControlIndicatorPart = 129,
};

// Procedure numbers.
enum : int16_t {
  kPushButtonProc = 0,
  kCheckBoxProc = 1,
  kRadioButtonProc = 2,
  kScrollBarProc = 16,
  kSliderProc = 48,
  kProgressBarProc = 80,
  kTabsProc = 129,
  kUserPaneProc = 256,
  kEditTextProc = 272,
  kEditTextPasswordProc = 274,
  kStaticTextProc = 288,
  kPictureProc = 304,
  kIconProc = 320,
  kColorIconProc = 321,
  kThemePushButtonProc = 368,
  kThemeCheckBoxProc = 369,
  kThemeRadioButtonProc = 370,
  kThemeScrollBarProc = 384,
  kThemeLiveScrollBarProc = 386,
  kUserItemProc = 1000,
};

typedef int32_t (*ControlDefProc)(int16_t variation, ControlHandle control, int16_t message,
                                  intptr_t param);
typedef void (*ControlActionProc)(ControlHandle control, int16_t part);
typedef void (*ControlUserItemProc)(WindowPtr window, int16_t item);
// User-pane procedures held as 'draw' and 'trak' data.
typedef void (*ControlUserPaneDrawProc)(ControlHandle control, int16_t part);
typedef int16_t (*ControlUserPaneTrackProc)(ControlHandle control, Point where,
                                            ControlActionProc action);

// The action that stands for the definition procedure's automatic tracking.
inline ControlActionProc AutoTrackAction() {
  return reinterpret_cast<ControlActionProc>(static_cast<intptr_t>(-1));
}

enum : uint8_t {
  kControlVisible = 255,
  kControlInactive = 255,
  kControlRefusesTracking = 254,
};

enum : uint16_t {
  kControlStateDefault = 0x0001,
  kControlStateFocus = 0x0004,
  kControlStatePressed = 0x0040,
  kControlStateThumb = 0x0100,
  kControlStateUpArrow = 0x0200,
  kControlStateDownArrow = 0x0400,
};

// Feature bits ('cfea').
enum : uint32_t {
  kControlFeatureHighlightTracking = 0x4,
  kControlFeatureUserPaneTracking = 0x20,
  kControlFeatureWheel = 1u << 24,
};

struct ControlRecord {
  ControlHandle nextControl;
  ControlHandle parentControl;
  WindowPtr ownerWindow;
  Rect bounds;
  uint8_t visible;
  uint8_t hilite;
  int32_t value;
  int32_t minimum;
  int32_t maximum;
  ControlDefProc defProc;
  int64_t reference;
  char* title;
  int16_t procId;
  Handle dataHandle;
  OSType origin;  // 'ditl', 'Cntl' or 0
  int32_t originId;
  int16_t variant;
  uint8_t isUserItem;
  uint16_t stateFlags;
  uint8_t hoverFlags;  // 0x40: no mouse-over highlight
  ControlUserItemProc userItemProc;
  int16_t ctlFont;
  int16_t ctlSize;
  uint8_t ctlFace;
  int16_t ctlMode;
  int16_t justification;  // 0 left, 1 centre, -1 right
  RGBColor textColor;
  ControlActionProc actionProc;
  Collection properties;
};

struct ControlFontStyleRec {
  int16_t flags;  // bit 0 font, 1 size, 2 face, 3 justification
  int16_t font;
  int16_t size;
  uint8_t face;
  int16_t mode;
  int16_t just;
};

// Custom definitions by family (procedure number / 16), taken before the built-in ones.
struct ControlDefSpec {
  int32_t kind;  // 0
  ControlDefProc proc;
};
OSErr RegisterControlDefinition(int32_t family, const ControlDefSpec* definition, void* ignored);
OSErr GetControlDefinition(int16_t procId, ControlDefSpec* definition);
// The application asked for a procedure number no definition knows; null: a user item.
void SetControlDefinitionLookup(ControlDefProc (*lookup)(int16_t procId));

// Creation and disposal. title is zero-terminated in the interface encoding.
ControlHandle NewControl(WindowPtr window, const Rect* bounds, const char* title, Boolean visible,
                         int32_t value, int32_t minimum, int32_t maximum, int16_t procId,
                         int64_t reference);
ControlHandle GetNewControl(int16_t cntlId, WindowPtr window);
void DisposeControl(ControlHandle control);
void KillControls(WindowPtr window);
// KillControls for a window being closed: the controls are disposed without erasing their areas.
void KillControlsOfClosingWindow(WindowPtr window);

// Drawing and visibility.
void Draw1Control(ControlHandle control);
void DrawWindowControls(WindowPtr window);
void UpdateControls(WindowPtr window, RgnHandle region);
void ShowControl(ControlHandle control);
void HideControl(ControlHandle control);
void IxelSetControlVisibility(ControlHandle control, Boolean withDrawing, Boolean visible);
Boolean IxelIsControlVisible(ControlHandle control);
void HiliteControl(ControlHandle control, int16_t state);
int16_t IxelGetControlHilite(ControlHandle control);
void SetControlHoverHighlight(ControlHandle control, Boolean on);
Boolean GetControlHoverHighlight(ControlHandle control);

// Geometry.
void MoveControl(ControlHandle control, int16_t h, int16_t v);
void SizeControl(ControlHandle control, int16_t width, int16_t height);
void IxelGetControlBounds(ControlHandle control, Rect* rect);
void IxelSetControlBounds(ControlHandle control, const Rect* rect);

// Values.
void SetControlValue(ControlHandle control, int32_t value);
void SetControl16BitValue(ControlHandle control, int32_t value);
void SetControl32BitMinimum(ControlHandle control, int32_t value);
void SetControl16BitMinimum(ControlHandle control, int32_t value);
void SetControl32BitMaximum(ControlHandle control, int32_t value);
void SetControl16BitMaximum(ControlHandle control, int32_t value);
int32_t GetControlValue(ControlHandle control);
int32_t GetControl32BitMinimum(ControlHandle control);
int32_t GetControl32BitMaximum(ControlHandle control);
uint16_t GetControl16BitValue(ControlHandle control);
uint16_t GetControl16BitMinimum(ControlHandle control);
uint16_t GetControl16BitMaximum(ControlHandle control);

// Titles.
void SetControlTitle(ControlHandle control, const char* text);
void SetControlTitleWithCFString(ControlHandle control, CFStringRef string);
void SetControlTitleUTF8(ControlHandle control, const char* utf8);
OSErr CopyControlTitleAsCFString(ControlHandle control, CFStringRef* string);
// The buffer must hold the whole title.
void GetControlTitle(ControlHandle control, char* buffer);
void GetControlTitleInEncoding(ControlHandle control, char* buffer, int32_t encodingCode);
void GetControlTitleUTF8(ControlHandle control, char* buffer);

// Control data, keyed by tag and part. 'cfst' takes and gives a CFStringRef (size 8).
OSErr SetControlData(ControlHandle control, int16_t part, OSType tag, int32_t size,
                     const void* data);
OSErr GetControlData(ControlHandle control, int16_t part, OSType tag, int32_t bufferSize,
                     void* buffer, int32_t* actualSize);
OSErr TestControlData(ControlHandle control, int16_t part, OSType tag);
OSErr GetControlFeatures(ControlHandle control, uint32_t* bits);
void SetControlFeatures(ControlHandle control, uint32_t bits);
void IxelSetControlViewSize(ControlHandle control, int32_t size);
int32_t GetControlViewSize(ControlHandle control);
void SetControlFontStyle(ControlHandle control, const ControlFontStyleRec* style);
void SetControlVariant(ControlHandle control, int16_t variant);
void SetControlDataHandle(ControlHandle control, Handle handle);
Handle GetControlDataHandle(ControlHandle control);

// The resource a control was made from (type, id), kept as its 'rsrf' property.
void SetControlResourceRef(ControlHandle control, ResType type, int16_t id);
// False when the control has none.
bool GetControlResourceRef(ControlHandle control, ResType* type, int16_t* id);
void SetControlReferenceValue(ControlHandle control, int64_t value);
int64_t GetControlReferenceValue(ControlHandle control);
void SetControlActionProc(ControlHandle control, ControlActionProc proc);
ControlActionProc GetControlActionProc(ControlHandle control);
// Without the null test, for the Carbon-style layer.
void IxelSetControlActionField(ControlHandle control, ControlActionProc proc);
ControlActionProc IxelGetControlActionField(ControlHandle control);
void SetControlHighlightTracking(ControlHandle control, Boolean on);

// Embedding and lookup.
OSErr IxelGetRootControl(WindowPtr window, ControlHandle* control);
OSErr CountSubControls(ControlHandle control, uint16_t* count);
OSErr GetIndexedSubControl(ControlHandle control, uint16_t n, ControlHandle* sub);
void SetControlParent(ControlHandle control, ControlHandle parent);
void PromoteSubControls(ControlHandle control);
void FindEnclosingEmbedder(ControlHandle control, WindowPtr window);
void SetWindowManualEmbedding(WindowPtr window, Boolean flag);
WindowPtr IxelGetControlOwner(ControlHandle control);
// point: local coordinates.
int16_t IxelFindControl(Point point, WindowPtr window, ControlHandle* control);
void SetControlSearchEmbeddedFirst(uint8_t mode);
int16_t IxelTestControl(ControlHandle control, Point point);
int16_t IxelTrackControl(ControlHandle control, Point point, ControlActionProc action);
void SetControlTrackStep(int16_t steps);
void DumpWindowControls(WindowPtr window, FILE* file);
// One line per control of the list whose parent is parent, each followed by its children
// one level deeper (four spaces a level).
void DumpControlTree(ControlHandle list, ControlHandle parent, FILE* file, int32_t depth);

// Points travel packed as PackPoint (toolkit/drawing/IxelRects.h) gives them.
inline Point UnpackPoint(intptr_t packed) {
  const uint32_t bits = static_cast<uint32_t>(packed);
  return Point{static_cast<int16_t>(bits & 0xFFFF), static_cast<int16_t>(bits >> 16)};
}
