/*
 * Keeps the controls of a window: it creates, draws, hit-tests, tracks and frees them, and stores
 * their titles, values and tagged data. A window holds its controls in one flat list linked by
 * nextControl; nesting lives in parentControl alone, where null means directly under the root, so
 * tree walks scan the whole list again at each level. Looks and behaviour come from the record's
 * defProc, which CallDef sends messages to. Setters change the record first and then redraw
 * through that procedure, with the owner window's port made current for the drawing. Tracking and
 * searching also share a small global state that SetControlSearchEmbeddedFirst and
 * SetControlTrackStep fill beforehand.
 */
#include "toolkit/controls/IxelControls.h"

#include "toolkit/controls/ControlsInternal.h"

#include <cstring>
#include <initializer_list>
#include <vector>

#include "toolkit/controls/IxelControlDefs.h"
#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelDrawCore.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/themes/IxelLanguage.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/themes/IxelThemeButtons.h"
#include "toolkit/themes/IxelThemeFonts.h"
#include "toolkit/windows/IxelWindowDef.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "toolkit/platform/IxelPortStore.h"
#include "toolkit/platform/PlatformInput.h"

namespace {

// Settings that outlive a single call: both setters write them, IxelFindControl reads the search
// mode, and IxelTrackControl consumes the step count.
struct ControlTrackState {
  // With 1, IxelFindControl makes one pass per kind of control; other values search once, whatever
  // the kind.
  uint8_t searchMode = 1;
  // One-shot: the tracking loop puts it back to 0 once it reaches an action, so it must be set
  // again before each track that needs it.
  int16_t trackStep = 0;
};
ControlTrackState gControlTrack;
void ResetControlTrackState() { gControlTrack = ControlTrackState{}; }
// The constant exists so that the registration runs during static initialization; its value is not
// read.
[[maybe_unused]] const bool kControlTrackStateReset =
    RegisterStateReset(StateLayer::kToolkit, ResetControlTrackState);

// Excludes the terminator, so a buffer for a capped title needs 768 bytes.
constexpr int32_t kMaxTitleBytes = 767;

// The handle must not be null; the public functions test for that before they come here.
inline ControlRecord* Rec(ControlHandle c) { return *c; }

// The owner's port is current for the life of the object.
class OwnerPort {
 public:
  // A null window leaves the current port in place, and the destructor still restores the saved
  // one, so callers need no special case.
  explicit OwnerPort(WindowPtr window) {
    GetPort(&saved_);
    if (window != nullptr) SetPort(&window->port);
  }
  ~OwnerPort() { SetPort(saved_); }
  OwnerPort(const OwnerPort&) = delete;
  OwnerPort& operator=(const OwnerPort&) = delete;

 private:
  GrafPtr saved_ = nullptr;
};

// The variation passed is 0 for all messages; a definition that needs the variant has to take it
// from the record. A record without a procedure answers 0, which callers read as "no part" or "not
// handled".
int32_t CallDef(ControlHandle c, int16_t message, intptr_t param) {
  ControlDefProc proc = Rec(c)->defProc;
  return proc != nullptr ? proc(0, c, message, param) : 0;
}

// Draws this control alone, not its sub-controls; DrawTree is the way to draw both. The part tells
// the definition what changed, 0 standing for the whole control.
void Redraw(ControlHandle c, int16_t part) {
  if (c == nullptr || Rec(c)->visible == 0) return;
  OwnerPort port(Rec(c)->ownerWindow);
  CallDef(c, kDrawCntl, part);
}

// Returns a new zero-terminated block that the caller owns, or null when memory runs out. The text
// may be null when the length is 0 or less, since nothing is read then. A text of 800 bytes is cut
// to 767, counted in bytes and not in characters.
char* CopyTitle(const char* text, int32_t length, OSType tag) {
  if (length < 0) length = 0;
  if (length > kMaxTitleBytes) length = kMaxTitleBytes;
  char* title = IxelNewPtr(length + 1, tag);
  if (title == nullptr) return nullptr;
  if (length > 0) std::memcpy(title, text, static_cast<size_t>(length));
  title[length] = 0;
  return title;
}

// Takes ownership of the new title. The old one is freed first, so the current title pointer must
// not be passed back in.
void ReplaceTitle(ControlHandle c, char* title) {
  IxelDisposePtr(Rec(c)->title);
  Rec(c)->title = title;
  Redraw(c, 0);
}

bool IsEditText(int16_t procId) { return procId == kEditTextProc || procId == kEditTextPasswordProc; }

// The area a control covers on the screen: edit texts with their frame, others with the
// outline of a default push button.
Rect CoveredArea(ControlHandle c) {
  Rect r = Rec(c)->bounds;
  if (IsEditText(Rec(c)->procId)) {
    // A negative inset enlarges: the frame lies one pixel outside the bounds on each side.
    InsetRect(&r, -1, -1);
  } else {
    Rect outline;
    GetThemeButtonOutlineBounds(&r, 0, &outline);
    r = outline;
  }
  return r;
}

// Works on the current port, so callers set the owner's port first. The last row and column are
// passed as coordinates inside the area: edges 10 to 20 become 10 to 19. An empty or inverted
// rectangle is skipped, as its last pixel would lie before its first.
void InvalArea(const Rect& r) {
  if (r.right > r.left && r.bottom > r.top)
    InvalRectCoords(r.left, r.top, static_cast<int16_t>(r.right - 1), static_cast<int16_t>(r.bottom - 1));
}

// Callers run this before they change the bounds or clear the visible flag, because the area is
// computed from the record as it stands and must be the one still on the screen.
void EraseAndInval(ControlHandle c) {
  OwnerPort port(Rec(c)->ownerWindow);
  Rect r = CoveredArea(c);
  EraseControlArea(c, &r);
  InvalArea(r);
}

// With a minimum of 10 and a maximum of 5, a value of 7 is first lowered to 5 and then raised to
// 10.
int32_t Clamp(int32_t v, int32_t minimum, int32_t maximum) {
  // The minimum wins when it is above the maximum.
  if (v > maximum) v = maximum;
  if (v < minimum) v = minimum;
  return v;
}

// A null area means no restriction, so a full draw passes null.
bool Intersects(ControlHandle c, const Rect* area) {
  if (area == nullptr) return true;
  Rect out;
  return SectRect(&Rec(c)->bounds, area, &out) != 0;
}

// The parent is drawn before its sub-controls, so they appear on top of it. A parent that is
// hidden or outside the area ends the walk there, and its whole subtree is left undrawn. The
// control needs an owner window, since the list to scan comes from it.
void DrawTree(ControlHandle c, const Rect* area) {
  if (Rec(c)->visible == 0 || !Intersects(c, area)) return;
  {
    // The inner scope gives the port back before the recursion, so each control sets and restores
    // its own.
    OwnerPort port(Rec(c)->ownerWindow);
    CallDef(c, kDrawCntl, 0);
  }
  for (ControlHandle sub = Rec(c)->ownerWindow->controlList; sub != nullptr; sub = Rec(sub)->nextControl) {
    if (Rec(sub)->parentControl == c) DrawTree(sub, area);
  }
}

void DrawControlsIn(WindowPtr window, const Rect* area) {
  if (window == nullptr) return;
  // Draws the top-level trees of one sort, user panes or all the others; the sub-controls follow
  // through DrawTree whatever their sort.
  auto topLevel = [&](bool panes) {
    for (ControlHandle c = window->controlList; c != nullptr; c = Rec(c)->nextControl) {
      if (Rec(c)->parentControl != nullptr) continue;
      if (panes != (Rec(c)->procId == kUserPaneProc)) continue;
      DrawTree(c, area);
    }
  };
  // Without automatic embedding a control inside a pane may have no parent, so list order alone
  // could let a pane paint over it. Drawing the panes first keeps the other controls on top.
  if (window->noAutoEmbed) {
    topLevel(true);
    topLevel(false);
  } else {
    for (ControlHandle c = window->controlList; c != nullptr; c = Rec(c)->nextControl)
      if (Rec(c)->parentControl == nullptr) DrawTree(c, area);
  }
  if (window->frameFlags & kFrameGrowBox) DrawGrowIcon(window);  // the controls may cover it
}

// Counts from 1 in list order and gives null when there are fewer than n.
ControlHandle NthSub(ControlHandle parent, uint16_t n) {
  ControlHandle key = parent;
  WindowPtr window = Rec(parent)->ownerWindow;
  if (window == nullptr) return nullptr;
  // Controls under the root carry a null parent, so the root has to be translated before the
  // comparison.
  if (parent == window->rootControl) key = nullptr;
  uint16_t seen = 0;
  for (ControlHandle c = window->controlList; c != nullptr; c = Rec(c)->nextControl) {
    // The counter moves only for matching controls because the parent test comes first.
    if (Rec(c)->parentControl == key && ++seen == n) return c;
  }
  return nullptr;
}

// Stays across resets: the control definitions, registered once.
Collection gDefinitions = nullptr;
// Stays across resets: the application's lookup, installed once at start-up.
ControlDefProc (*gDefinitionLookup)(int16_t procId) = nullptr;

}  // namespace

// The family is a procedure number divided by 16, the key GetControlDefinition uses: family 3
// serves the numbers 48 to 63.
OSErr RegisterControlDefinition(int32_t family, const ControlDefSpec* definition, void*) {
  if (definition == nullptr) return paramErr;
  if (gDefinitions == nullptr) gDefinitions = NewCollection();
  if (gDefinitions == nullptr) return noErr;
  AddCollectionItem(gDefinitions, FourCC("ctrd"), family, sizeof *definition, definition);
  return noErr;
}

// NewControl asks this function only after the registered and the built-in definitions gave no
// procedure.
void SetControlDefinitionLookup(ControlDefProc (*lookup)(int16_t procId)) { gDefinitionLookup = lookup; }

// Procedure numbers 368, 369 and 370 all divide to family 23 and so share one entry. A null
// definition asks just whether an entry exists, because the size pointer is then null as well.
OSErr GetControlDefinition(int16_t procId, ControlDefSpec* definition) {
  int32_t size = sizeof *definition;
  return GetCollectionItem(gDefinitions, FourCC("ctrd"), procId / 16, definition != nullptr ? &size : nullptr, definition);
}

// Builds the record, picks its definition procedure, appends it to the window's list and then
// sends the init message, so the definition sees a complete, linked record. The new control has no
// parent; embedding takes a later call to SetControlParent or FindEnclosingEmbedder. Null comes
// back for a null window or when the root, record, property collection or title cannot be
// allocated.
ControlHandle NewControl(WindowPtr window, const Rect* bounds, const char* title, Boolean visible,
                         int32_t value, int32_t minimum, int32_t maximum, int16_t procId,
                         int64_t reference) {
  if (window == nullptr) return nullptr;
  // The sixteen slider numbers collapse into one procedure number and the offset survives as the
  // variant: 50 becomes kSliderProc with variant 2. Later code can therefore test for a single
  // number.
  int16_t variant = 0;
  if (procId >= 48 && procId <= 63) {
    variant = static_cast<int16_t>(procId - 48);
    procId = kSliderProc;
  }
  // The root is made with the window's first control. It carries just its owner and stays outside
  // controlList, so list walks do not meet it and KillControls frees it separately.
  if (window->rootControl == nullptr) {
    window->rootControl = reinterpret_cast<ControlHandle>(
        IxelNewHandleClear(sizeof(ControlRecord), FourCC("Act4")));
    if (window->rootControl == nullptr) return nullptr;
    Rec(window->rootControl)->ownerWindow = window;
  }
  // The record starts cleared, which later code relies on: no parent, no next control, no data
  // handle, no action procedure and hover highlighting on.
  ControlHandle c =
      reinterpret_cast<ControlHandle>(IxelNewHandleClear(sizeof(ControlRecord), FourCC("Act5")));
  if (c == nullptr) return nullptr;
  Collection properties = NewCollection();
  char* copy = CopyTitle(title != nullptr ? title : "", title != nullptr ? static_cast<int32_t>(std::strlen(title)) : 0,
                         FourCC("act2"));
  // Nothing is linked to the window yet, so freeing the three pieces undoes the work. Either
  // pointer may be null here.
  if (properties == nullptr || copy == nullptr) {
    DisposeCollection(properties);
    IxelDisposePtr(copy);
    IxelDisposeHandle(reinterpret_cast<Handle>(c));
    return nullptr;
  }
  ControlRecord* r = Rec(c);
  r->ownerWindow = window;
  if (bounds != nullptr) r->bounds = *bounds;
  r->title = copy;
  r->visible = visible ? kControlVisible : 0;
  r->minimum = minimum;
  r->maximum = maximum;
  // Raised to the minimum, then lowered to the maximum: the maximum wins here.
  if (value < minimum) value = minimum;
  // With a minimum of 10 and a maximum of 5, a value of 7 becomes 10 and then 5, whereas Clamp
  // would give 10.
  if (value > maximum) value = maximum;
  r->value = value;
  r->reference = reference;
  r->procId = procId;
  r->variant = variant;
  r->ctlMode = 1;
  r->justification = 0;
  r->textColor = RGBColor{0, 0, 0};
  const bool pushButton = procId == kPushButtonProc || procId == kThemePushButtonProc;
  // Push buttons ask for a different theme font from the other controls; when the theme has none
  // loaded, the general interface settings supply font, size and face.
  if (!GetLoadedThemeFont(pushButton ? 105 : 5, &r->ctlFont, &r->ctlSize, &r->ctlFace)) {
    const ReglagesInterface* font = GetReglagesInterface();
    r->ctlFont = font->font;
    r->ctlSize = font->size;
    r->ctlFace = static_cast<uint8_t>(font->face);
  }
  r->properties = properties;

  // A registered definition goes before the built-in one, so an application can replace a standard
  // control. The lookup function comes next, and the user item procedure last, so defProc is not
  // null once this is done.
  ControlDefSpec custom{};
  if (GetControlDefinition(procId, &custom) == noErr && custom.proc != nullptr) r->defProc = custom.proc;
  else r->defProc = StandardControlDefProc(procId);
  if (r->defProc == nullptr && gDefinitionLookup != nullptr) r->defProc = gDefinitionLookup(procId);
  if (r->defProc == nullptr) {
    r->defProc = UserItemDefProc;
    // The flag makes IxelTrackControl skip its part loop and makes searches treat the control as a
    // user item, whatever its procedure number.
    r->isUserItem = 1;
  }
  if (pushButton) r->justification = 1;
  uint32_t features = 0;
  switch (procId) {
    case kPushButtonProc: case kThemePushButtonProc: case kCheckBoxProc: case kThemeCheckBoxProc:
    case kRadioButtonProc: case kThemeRadioButtonProc: case kScrollBarProc: case kThemeScrollBarProc:
    case kThemeLiveScrollBarProc: case kSliderProc:
      features = kControlFeatureHighlightTracking;
      break;
    default:
      break;
  }
  // Stored even when zero, so the item exists for all controls made here.
  AddCollectionItem(properties, FourCC("cfea"), 0, sizeof features, &features);

  // The walk holds the address of the link, so an empty list and the end of a full one are handled
  // alike. Appending makes list order creation order, which is also drawing order among siblings.
  ControlHandle* link = &window->controlList;
  while (*link != nullptr) link = &Rec(*link)->nextControl;
  *link = c;

  {
    OwnerPort port(window);
    // The init message must come before the first draw, so that the definition can prepare what it
    // draws with.
    CallDef(c, kInitCntl, 0);
    // A control made in a hidden window is not drawn now; it appears when the window's controls
    // are drawn.
    if (r->visible && window->visible) Rec(c)->defProc(0, c, kDrawCntl, 0);
  }
  return c;
}

// Reads a control record with big-endian fields, each put together byte by byte so that neither
// alignment nor the machine's byte order matters. The fixed part is 22 bytes and a title length
// byte, hence the minimum of 23.
ControlHandle NewControlFromCNTL(const void* bytes, int32_t size, int16_t cntlId, WindowPtr window) {
  // A resource shorter than its fixed part is refused; the title is cut to the bytes there.
  if (bytes == nullptr || size < 23) return nullptr;
  const unsigned char* p = static_cast<const unsigned char*>(bytes);
  // The cast restores the sign: the bytes FF and F0 give -16.
  auto be16 = [&](int at) { return static_cast<int16_t>((p[at] << 8) | p[at + 1]); };
  Rect bounds{be16(0), be16(2), be16(4), be16(6)};
  const int16_t value = be16(8);
  const Boolean visible = p[10] != 0;
  // The maximum is stored before the minimum, the reverse of NewControl's parameter order.
  const int16_t maximum = be16(12);
  const int16_t minimum = be16(14);
  const int16_t procId = be16(16);
  // The shifts are done unsigned so that a first byte of 128 or more does not shift into a sign
  // bit; the cast then makes the number signed.
  const int32_t reference = static_cast<int32_t>((static_cast<uint32_t>(p[18]) << 24) |
                                                 (static_cast<uint32_t>(p[19]) << 16) |
                                                 (static_cast<uint32_t>(p[20]) << 8) | p[21]);
  int32_t n = p[22];
  // In a record of 30 bytes with a length byte of 20, just 7 title bytes are present and n becomes
  // 7. A length byte is at most 255, so the title and its zero fit the 256-byte buffer.
  if (n > size - 23) n = size - 23;
  char title[256];
  std::memcpy(title, p + 23, static_cast<size_t>(n));
  title[n] = 0;
  ControlHandle c = NewControl(window, &bounds, title, visible, value, minimum, maximum, procId, reference);
  if (c != nullptr) {
    // Remembers which resource the control came from; DumpControlTree prints the type.
    Rec(c)->origin = FourCC("Cntl");
    Rec(c)->originId = cntlId;
  }
  return c;
}

ControlHandle GetNewControl(int16_t cntlId, WindowPtr window) {
  Handle h = GetResource(FourCC("CNTL"), cntlId);
  if (h == nullptr) return nullptr;
  return NewControlFromCNTL(*h, IxelGetHandleSize(h), cntlId, window);
}

// Frees a control and all its sub-controls. The order matters: dialog and hover references go
// first, the area is erased while the bounds are still readable, the record is unlinked, and its
// memory goes last. The handle and any sub-control handles are invalid afterwards.
void DisposeControl(ControlHandle control) {
  if (control == nullptr) return;
  WindowPtr window = Rec(control)->ownerWindow;
  ForgetDialogItemControl(window, control);
  if (window != nullptr) {
    // Each recursive call unlinks one or more records, so the scan's position is no longer good;
    // it starts again from the head until no sub-control is left.
    for (bool again = true; again;) {
      again = false;
      for (ControlHandle c = window->controlList; c != nullptr; c = Rec(c)->nextControl) {
        if (Rec(c)->parentControl == control) {
          DisposeControl(c);
          again = true;
          break;
        }
      }
    }
  }
  ClearHoverForWindow(window);  // the hover target may be this control
  if (Rec(control)->visible) {
    EraseAndInval(control);
    Rec(control)->visible = 0;
  }
  if (window != nullptr) {
    // Walking by the address of the link lets the head and a later record be removed by the same
    // assignment.
    ControlHandle* link = &window->controlList;
    while (*link != nullptr && *link != control) link = &Rec(*link)->nextControl;
    if (*link == nullptr) {
      IxelErreur("DISPOSECONTROL: Controle non trouve associe a la fenetre ");
      return;
    }
    *link = Rec(control)->nextControl;
  }
  ControlRecord* r = Rec(control);
  // These two items hold handles as their data. The collection frees its own bytes but not what a
  // handle refers to, so both objects are released before the collection goes.
  CIconHandle icon = nullptr;
  int32_t size = sizeof icon;
  if (GetCollectionItem(r->properties, FourCC("cicn"), 0, &size, &icon) == noErr) DisposeCIcon(icon);
  Handle text = nullptr;
  size = sizeof text;
  if (GetCollectionItem(r->properties, FourCC("than"), 0, &size, &text) == noErr) {
    IxelDisposeHandle(text);
    RemoveCollectionItem(r->properties, FourCC("than"), 0);
  }
  // The properties are gone before the dispose message is sent, so a definition must not look for
  // them while handling it. The title and the data handle are still there.
  DisposeCollection(r->properties);
  r->properties = nullptr;
  CallDef(control, kDispCntl, 0);
  IxelDisposeHandle(r->dataHandle);
  IxelDisposePtr(r->title);
  IxelDisposeHandle(reinterpret_cast<Handle>(control));
}

// Parent links use null for the root, so freeing the root first leaves no control pointing at it.
// Clearing the field lets a later NewControl make a new root. The loop takes the head each time
// because disposing of one control may remove several.
void KillControls(WindowPtr window) {
  if (window == nullptr) return;
  IxelDisposeHandle(reinterpret_cast<Handle>(window->rootControl));
  window->rootControl = nullptr;
  while (window->controlList != nullptr) {
    ControlHandle first = window->controlList;
    DisposeControl(first);
    if (window->controlList == first) break;  // not found in the list: nothing more to free
  }
}

// Clearing the flags first makes DisposeControl skip its erasing and invalidating.
void KillControlsOfClosingWindow(WindowPtr window) {
  if (window == nullptr) return;
  // Nothing of the window stays to be seen: no control erases its area on the way.
  for (ControlHandle c = window->controlList; c != nullptr; c = Rec(c)->nextControl) Rec(c)->visible = 0;
  KillControls(window);
}

void Draw1Control(ControlHandle control) {
  if (control == nullptr || Rec(control)->ownerWindow == nullptr) return;
  DrawTree(control, nullptr);
}

// Compares with the bounding box of the visible region and not its exact shape, so a control lying
// in a gap of the region is drawn too. A window without a visible region has all its visible
// controls drawn.
void DrawWindowControls(WindowPtr window) {
  if (window == nullptr) return;
  RgnHandle vis = window->port.visRgn;
  DrawControlsIn(window, vis != nullptr ? &(*vis)->rgnBBox : nullptr);
}

// A null region falls back to the visible region, which gives the same result as
// DrawWindowControls.
void UpdateControls(WindowPtr window, RgnHandle region) {
  if (window == nullptr) return;
  if (region == nullptr) region = window->port.visRgn;
  DrawControlsIn(window, region != nullptr ? &(*region)->rgnBBox : nullptr);
}

// A control already visible is not redrawn. The sub-controls' flags are left as they were, and
// Redraw does not draw them.
void ShowControl(ControlHandle control) {
  if (control == nullptr || Rec(control)->visible) return;
  Rec(control)->visible = kControlVisible;
  Redraw(control, 0);
}

void HideControl(ControlHandle control) {
  if (control == nullptr || Rec(control)->visible == 0) return;
  // Done while the flag is still set; the parent and neighbours underneath come back with the
  // update that the invalidation causes.
  EraseAndInval(control);
  Rec(control)->visible = 0;
}

// Without drawing, just the flag changes and the screen keeps its old contents, which suits a
// caller that will redraw the window itself.
void IxelSetControlVisibility(ControlHandle control, Boolean withDrawing, Boolean visible) {
  if (control == nullptr) return;
  if (withDrawing) {
    if (visible) ShowControl(control);
    else HideControl(control);
  } else {
    Rec(control)->visible = visible ? kControlVisible : 0;
  }
}

// A left edge of 16000 or beyond counts as hidden even when the flag is set, which covers items
// hidden by moving them far to the right.
Boolean IxelIsControlVisible(ControlHandle control) {
  return control != nullptr && Rec(control)->visible != 0 && Rec(control)->bounds.left < 16000;
}

// The state is kept as a byte, so -1 and 255 are the same. The control is redrawn only on a
// change, with the state as the part; 255 is not a part, so the whole control is drawn instead.
void HiliteControl(ControlHandle control, int16_t state) {
  if (control == nullptr) return;
  const uint8_t next = static_cast<uint8_t>(state);
  const bool changed = Rec(control)->hilite != next;
  Rec(control)->hilite = next;
  if (changed) Redraw(control, next == 255 ? 0 : next);
}

int16_t IxelGetControlHilite(ControlHandle control) { return control != nullptr ? Rec(control)->hilite : 0; }

// The bit means "off", so a cleared record has highlighting on without any set-up.
void SetControlHoverHighlight(ControlHandle control, Boolean on) {
  if (control == nullptr) return;
  if (on) Rec(control)->hoverFlags &= static_cast<uint8_t>(~0x40);
  else Rec(control)->hoverFlags |= 0x40;
}

Boolean GetControlHoverHighlight(ControlHandle control) {
  return control != nullptr && (Rec(control)->hoverFlags & 0x40) == 0;
}

// Erases and invalidates the old area, shifts the bounds, then does the same invalidation for the
// new area and redraws. The distances are taken before the shift because the direct sub-controls
// need them too: a move from left 10 to 25 takes a sub-control at 12 to 27.
void MoveControl(ControlHandle control, int16_t h, int16_t v) {
  if (control == nullptr) return;
  ControlRecord* r = Rec(control);
  const int16_t dh = static_cast<int16_t>(h - r->bounds.left);
  const int16_t dv = static_cast<int16_t>(v - r->bounds.top);
  if (r->visible) EraseAndInval(control);
  OffsetRect(&Rec(control)->bounds, dh, dv);
  if (Rec(control)->visible) {
    {
      OwnerPort port(Rec(control)->ownerWindow);
      InvalArea(CoveredArea(control));
    }
    Redraw(control, 0);
  }
  WindowPtr window = Rec(control)->ownerWindow;
  if (window == nullptr) return;
  for (ControlHandle c = window->controlList; c != nullptr; c = Rec(c)->nextControl) {
    if (Rec(c)->parentControl != control) continue;
    OffsetRect(&Rec(c)->bounds, dh, dv);
    Redraw(c, 0);
  }
}

// Keeps the top left corner. An unchanged size returns early, avoiding a needless erase and
// flicker; the old area is erased before the edges move because it may be larger than the new one.
void SizeControl(ControlHandle control, int16_t width, int16_t height) {
  if (control == nullptr) return;
  Rect& b = Rec(control)->bounds;
  if (b.right - b.left == width && b.bottom - b.top == height) return;
  if (Rec(control)->visible) EraseAndInval(control);
  Rec(control)->bounds.right = static_cast<int16_t>(Rec(control)->bounds.left + width);
  Rec(control)->bounds.bottom = static_cast<int16_t>(Rec(control)->bounds.top + height);
  if (Rec(control)->visible) {
    {
      OwnerPort port(Rec(control)->ownerWindow);
      InvalArea(CoveredArea(control));
    }
    Redraw(control, 0);
  }
}

// A null control yields an empty rectangle, so the output is set whenever there is a place for it.
void IxelGetControlBounds(ControlHandle control, Rect* rect) {
  if (rect == nullptr) return;
  *rect = control != nullptr ? Rec(control)->bounds : Rect{0, 0, 0, 0};
}

// Changes the record alone; erasing the old area and drawing the new one is left to the caller,
// unlike MoveControl and SizeControl.
void IxelSetControlBounds(ControlHandle control, const Rect* rect) {
  if (control != nullptr && rect != nullptr) Rec(control)->bounds = *rect;
}

// The comparison uses the value as given, before clamping: at a maximum of 100 and a value of 100,
// setting 100 does nothing, while setting 150 stores 100 again and redraws.
void SetControlValue(ControlHandle control, int32_t value) {
  if (control == nullptr) {
    IxelErreur("SetControl32BitValue erreur");
    return;
  }
  if (value == Rec(control)->value) return;
  Rec(control)->value = Clamp(value, Rec(control)->minimum, Rec(control)->maximum);
  Redraw(control, kControlIndicatorPart);
}

// Keeps the low 16 bits as a signed number, so 40000 arrives as -25536 before the clamping.
void SetControl16BitValue(ControlHandle control, int32_t value) {
  SetControlValue(control, static_cast<int16_t>(value));
}

// Pulls the value up when it falls below the new minimum but leaves the maximum alone. With a
// value of 3, a new minimum of 5 makes the value 5.
void SetControl32BitMinimum(ControlHandle control, int32_t value) {
  if (control == nullptr) {
    IxelErreur("SetControl32BitMinimum erreur");
    return;
  }
  Rec(control)->minimum = value;
  if (Rec(control)->value < value) Rec(control)->value = value;
  Redraw(control, kControlIndicatorPart);
}

void SetControl16BitMinimum(ControlHandle control, int32_t value) {
  SetControl32BitMinimum(control, static_cast<int16_t>(value));
}

// The counterpart for the upper end: a value of 80 becomes 50 when the maximum drops to 50, and
// the minimum is not touched.
void SetControl32BitMaximum(ControlHandle control, int32_t value) {
  if (control == nullptr) {
    IxelErreur("SetControl32BitMaximum erreur");
    return;
  }
  Rec(control)->maximum = value;
  if (Rec(control)->value > value) Rec(control)->value = value;
  Redraw(control, kControlIndicatorPart);
}

void SetControl16BitMaximum(ControlHandle control, int32_t value) {
  SetControl32BitMaximum(control, static_cast<int16_t>(value));
}

int32_t GetControlValue(ControlHandle control) { return control != nullptr ? Rec(control)->value : 0; }
int32_t GetControl32BitMinimum(ControlHandle control) { return control != nullptr ? Rec(control)->minimum : 0; }
int32_t GetControl32BitMaximum(ControlHandle control) { return control != nullptr ? Rec(control)->maximum : 0; }
// The low 16 bits without a sign: a value of -1 reads as 65535 and 70000 as 4464. Callers that
// expect such values need the 32-bit form.
uint16_t GetControl16BitValue(ControlHandle control) { return static_cast<uint16_t>(GetControlValue(control)); }
uint16_t GetControl16BitMinimum(ControlHandle control) { return static_cast<uint16_t>(GetControl32BitMinimum(control)); }
uint16_t GetControl16BitMaximum(ControlHandle control) { return static_cast<uint16_t>(GetControl32BitMaximum(control)); }

// The text is taken to be in the application's encoding. The temporary string is released here
// because the title is stored as a separate copy.
void SetControlTitle(ControlHandle control, const char* text) {
  if (control == nullptr || text == nullptr) return;
  CFStringRef s = CFStringCreateWithCString(nullptr, text, GetApplicationTextEncoding());
  SetControlTitleWithCFString(control, s);
  CFRelease(s);
}

// Stores the title in the application's encoding, in a buffer sized to the title limit. A null
// string gives an empty title; when the copy cannot be allocated, the old title stays.
void SetControlTitleWithCFString(ControlHandle control, CFStringRef string) {
  if (control == nullptr) return;
  char buffer[kMaxTitleBytes + 1];
  buffer[0] = 0;
  if (string != nullptr) CFStringGetCString(string, buffer, sizeof buffer, GetApplicationTextEncoding());
  char* title = CopyTitle(buffer, static_cast<int32_t>(std::strlen(buffer)), FourCC("act3"));
  if (title != nullptr) ReplaceTitle(control, title);
}

// Stores the text behind a UTF-8 byte order mark, which is how a reader can tell it from a title
// in the application's encoding. The block holds 3 bytes of mark, the text and a zero, so "OK"
// takes 6. The title limit is not applied here.
void SetControlTitleUTF8(ControlHandle control, const char* utf8) {
  if (control == nullptr || utf8 == nullptr) return;
  const int32_t n = static_cast<int32_t>(std::strlen(utf8));
  Ptr title = IxelNewPtr(n + 4, FourCC("act3"));
  if (title == nullptr) return;
  std::memcpy(title, "\xEF\xBB\xBF", 3);
  std::memcpy(title + 3, utf8, static_cast<size_t>(n) + 1);
  ReplaceTitle(control, title);
}

OSErr CopyControlTitleAsCFString(ControlHandle control, CFStringRef* string) {
  if (string == nullptr) return paramErr;
  const char* title = control != nullptr && Rec(control)->title != nullptr ? Rec(control)->title : "";
  // The mark is a storage detail and is left out, so that it does not become the first character
  // of the string.
  if (IsUTF8BOM(title)) title += 3;
  *string = CFStringCreateWithUTF8(title);
  return noErr;
}

// Copies the raw title, including any UTF-8 mark, without a length check. The buffer must have
// room for all of it: 768 bytes cover a capped title, but one set through SetControlTitleUTF8 may
// be longer.
void GetControlTitle(ControlHandle control, char* buffer) {
  if (buffer == nullptr) return;
  buffer[0] = 0;
  if (control != nullptr && Rec(control)->title != nullptr) std::strcpy(buffer, Rec(control)->title);
}

// The conversion runs inside the caller's buffer, so it must also have room for text that grows.
// The source encoding follows the interface language, and an empty title skips the conversion.
void GetControlTitleInEncoding(ControlHandle control, char* buffer, int32_t encodingCode) {
  GetControlTitle(control, buffer);
  if (buffer != nullptr && buffer[0] != 0)
    ConvertTextEncodingInPlace(buffer, IsLanguageJapanese() ? kCharsetShiftJIS : kCharsetMacRoman,
                               static_cast<TextEncodingCode>(encodingCode));
}

void GetControlTitleUTF8(ControlHandle control, char* buffer) {
  GetControlTitleInEncoding(control, buffer, kCharsetUTF8);
}

// Attaches data to a control under a tag and a part. Most tags keep the given bytes as they are.
// Handles stored at part 0 under "cicn" or "than" belong to the control from then on, as
// DisposeControl frees them.
OSErr SetControlData(ControlHandle control, int16_t part, OSType tag, int32_t size, const void* data) {
  if (control == nullptr) return paramErr;
  if (tag == FourCC("cfst")) {
    // Stored as its UTF-16 units, the zero included.
    CFStringRef s = nullptr;
    if (data != nullptr && size >= static_cast<int32_t>(sizeof s)) std::memcpy(&s, data, sizeof s);
    // A missing string is kept as an item of size 0, which GetControlData turns back into an empty
    // string.
    if (s == nullptr || s->text == nullptr) return AddCollectionItem(Rec(control)->properties, tag, part, 0, nullptr);
    return AddCollectionItem(Rec(control)->properties, tag, part, s->unitCount * 2, s->text);
  }
  return AddCollectionItem(Rec(control)->properties, tag, part, size, data);
}

// Reads what SetControlData stored. A string tag gives back a newly created string, while other
// tags copy at most bufferSize bytes. A null buffer asks for the size or the presence of the item.
OSErr GetControlData(ControlHandle control, int16_t part, OSType tag, int32_t bufferSize, void* buffer,
                     int32_t* actualSize) {
  if (control == nullptr) return paramErr;
  Collection props = Rec(control)->properties;
  if (tag == FourCC("cfst")) {
    int32_t size = 0;
    OSErr err = GetCollectionItem(props, tag, part, &size, nullptr);
    if (err != noErr) return err;
    // At least two bytes are allocated, so that an empty item still has a valid pointer to pass
    // on.
    Ptr units = IxelNewPtr(size > 0 ? size : 2, FourCC("acf3"));
    if (units == nullptr) return memFullErr;
    int32_t got = size;
    if (size > 0) GetCollectionItem(props, tag, part, &got, units);
    // The stored zero is not part of the text: "AB" was kept as 6 bytes, or 3 units, and gives a
    // count of 2.
    const int32_t count = size / 2 > 0 ? size / 2 - 1 : 0;
    CFStringRef s = CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(units), count);
    IxelDisposePtr(units);
    // Handing over the reference makes the caller its owner, who must release it. If it cannot be
    // delivered, it is released here so that it does not leak.
    if (buffer != nullptr && bufferSize >= static_cast<int32_t>(sizeof s)) std::memcpy(buffer, &s, sizeof s);
    else CFRelease(s);
    if (actualSize != nullptr) *actualSize = 8;
    return noErr;
  }
  int32_t size = bufferSize;
  OSErr err = GetCollectionItem(props, tag, part, buffer != nullptr && bufferSize > 0 ? &size : nullptr,
                                buffer != nullptr && bufferSize > 0 ? buffer : nullptr);
  if (err == noErr && actualSize != nullptr) {
    // Asks for the full stored size, so a caller with a buffer that is too small learns how much
    // it needs.
    int32_t full = 0;
    GetCollectionItemInfo(props, tag, part, nullptr, &full, nullptr);
    *actualSize = full;
  }
  return err;
}

OSErr TestControlData(ControlHandle control, int16_t part, OSType tag) {
  if (control == nullptr) return paramErr;
  return GetCollectionItemInfo(Rec(control)->properties, tag, part, nullptr, nullptr, nullptr);
}

// A control without the item counts as having no features, and a null control gives zero bits with
// noErr, so callers can test the bits directly.
OSErr GetControlFeatures(ControlHandle control, uint32_t* bits) {
  if (bits == nullptr) return paramErr;
  *bits = 0;
  if (control == nullptr) return noErr;
  int32_t size = sizeof *bits;
  if (GetCollectionItem(Rec(control)->properties, FourCC("cfea"), 0, &size, bits) != noErr) *bits = 0;
  return noErr;
}

void SetControlFeatures(ControlHandle control, uint32_t bits) {
  SetControlData(control, 0, FourCC("cfea"), sizeof bits, &bits);
}

void IxelSetControlViewSize(ControlHandle control, int32_t size) {
  SetControlData(control, 0, FourCC("view"), sizeof size, &size);
}

int32_t GetControlViewSize(ControlHandle control) {
  int32_t view = 0;
  int32_t size = sizeof view;
  if (control == nullptr || GetCollectionItem(Rec(control)->properties, FourCC("view"), 0, &size, &view) != noErr)
    return 0;
  return view;
}

// Each flag bit lets one field through: 1 font, 2 size, 4 face, 8 justification, so flags of 5
// change font and face and keep the rest. The area, one pixel larger than the bounds on each side,
// is erased and invalidated; the new style shows at the next update, as nothing is drawn here.
void SetControlFontStyle(ControlHandle control, const ControlFontStyleRec* style) {
  if (control == nullptr || style == nullptr) return;
  {
    OwnerPort port(Rec(control)->ownerWindow);
    Rect r = Rec(control)->bounds;
    InsetRect(&r, -1, -1);
    EraseControlArea(control, &r);
    InvalArea(r);
  }
  ControlRecord* r = Rec(control);
  if (style->flags & 1) r->ctlFont = style->font;
  if (style->flags & 2) r->ctlSize = style->size;
  if (style->flags & 4) r->ctlFace = style->face;
  if (style->flags & 8) r->justification = style->just;
}

void SetControlVariant(ControlHandle control, int16_t variant) {
  if (control != nullptr) Rec(control)->variant = variant;
}

// The control owns the handle, and DisposeControl frees it. A different old handle is freed now;
// passing the same one again keeps it alive.
void SetControlDataHandle(ControlHandle control, Handle handle) {
  if (control == nullptr) return;
  if (Rec(control)->dataHandle != handle) IxelDisposeHandle(Rec(control)->dataHandle);
  Rec(control)->dataHandle = handle;
}

Handle GetControlDataHandle(ControlHandle control) { return control != nullptr ? Rec(control)->dataHandle : nullptr; }

void SetControlReferenceValue(ControlHandle control, int64_t value) {
  if (control != nullptr) Rec(control)->reference = value;
}

int64_t GetControlReferenceValue(ControlHandle control) { return control != nullptr ? Rec(control)->reference : 0; }

// Packs the type into 4 bytes and the number into 2, copied one after the other so that structure
// padding cannot change the size that GetControlResourceRef checks for.
void SetControlResourceRef(ControlHandle control, ResType type, int16_t id) {
  if (control == nullptr) return;
  uint8_t ref[6];
  std::memcpy(ref, &type, 4);
  std::memcpy(ref + 4, &id, 2);
  AddCollectionItem(Rec(control)->properties, FourCC("rsrf"), 0, sizeof ref, ref);
}

// Either output may be null. False means no control, no stored reference, or one of another size,
// and the outputs are then left alone.
bool GetControlResourceRef(ControlHandle control, ResType* type, int16_t* id) {
  if (control == nullptr) return false;
  uint8_t ref[6];
  int32_t size = sizeof ref;
  if (GetCollectionItem(Rec(control)->properties, FourCC("rsrf"), 0, &size, ref) != noErr || size != 6) return false;
  if (type) std::memcpy(type, ref, 4);
  if (id) std::memcpy(id, ref + 4, 2);
  return true;
}

void SetControlActionProc(ControlHandle control, ControlActionProc proc) {
  if (control != nullptr) Rec(control)->actionProc = proc;
}

ControlActionProc GetControlActionProc(ControlHandle control) {
  return control != nullptr ? Rec(control)->actionProc : nullptr;
}

// Neither of these two accepts a null control, unlike SetControlActionProc and
// GetControlActionProc.
void IxelSetControlActionField(ControlHandle control, ControlActionProc proc) { Rec(control)->actionProc = proc; }
ControlActionProc IxelGetControlActionField(ControlHandle control) { return Rec(control)->actionProc; }

// Reads the present bits first so that the other features survive the change.
void SetControlHighlightTracking(ControlHandle control, Boolean on) {
  if (control == nullptr) return;
  uint32_t bits = 0;
  GetControlFeatures(control, &bits);
  bits = on ? (bits | kControlFeatureHighlightTracking) : (bits & ~kControlFeatureHighlightTracking);
  SetControlFeatures(control, bits);
}

// Before the first NewControl in a window there is no root, and the answer is then null with
// paramErr.
OSErr IxelGetRootControl(WindowPtr window, ControlHandle* control) {
  if (control == nullptr) return paramErr;
  *control = window != nullptr ? window->rootControl : nullptr;
  return *control != nullptr ? noErr : paramErr;
}

// Asks for sub-control 1, 2, 3 and so on until there is none; with three, the request for the
// fourth ends the count. Each request scans the list from its head.
OSErr CountSubControls(ControlHandle control, uint16_t* count) {
  if (count == nullptr) return paramErr;
  *count = 0;
  if (control == nullptr) return paramErr;
  while (NthSub(control, static_cast<uint16_t>(*count + 1)) != nullptr) ++*count;
  return noErr;
}

OSErr GetIndexedSubControl(ControlHandle control, uint16_t n, ControlHandle* sub) {
  if (sub == nullptr) return paramErr;
  *sub = control != nullptr && n > 0 ? NthSub(control, n) : nullptr;
  return *sub != nullptr ? noErr : paramErr;
}

// The root is turned into null, the form the list walks compare against. A control must not be
// placed under itself or one of its own descendants, since DrawTree and DisposeControl would then
// recurse without end.
void SetControlParent(ControlHandle control, ControlHandle parent) {
  if (control == nullptr) return;
  WindowPtr window = Rec(control)->ownerWindow;
  if (window != nullptr && parent == window->rootControl) parent = nullptr;
  Rec(control)->parentControl = parent;
}

// Gives the direct sub-controls the control's own parent. Called before DisposeControl, it keeps
// them alive, since that function frees whatever still names the control as its parent.
void PromoteSubControls(ControlHandle control) {
  if (control == nullptr || Rec(control)->ownerWindow == nullptr) return;
  for (ControlHandle c = Rec(control)->ownerWindow->controlList; c != nullptr; c = Rec(c)->nextControl)
    if (Rec(c)->parentControl == control) Rec(c)->parentControl = Rec(control)->parentControl;
}

// Picks the smallest container, a user pane or a procedure number from 128 to 135, whose bounds
// hold the control. Between a pane of 300 by 200 and one of 100 by 50 inside it, the areas 60000
// and 5000 choose the second. With no container the parent becomes null, that is, the root.
void FindEnclosingEmbedder(ControlHandle control, WindowPtr window) {
  if (control == nullptr || window == nullptr) return;
  if (window->noAutoEmbed) {
    Rec(control)->parentControl = nullptr;
    return;
  }
  const Rect& inner = Rec(control)->bounds;
  ControlHandle best = nullptr;
  int64_t bestArea = 0;
  for (ControlHandle c = window->controlList; c != nullptr; c = Rec(c)->nextControl) {
    const int16_t kind = Rec(c)->procId;
    if (c == control || !((kind >= 128 && kind <= 135) || kind == kUserPaneProc)) continue;
    const Rect& outer = Rec(c)->bounds;
    // Equal bounds do not count as enclosing; otherwise two containers of the same size could each
    // become the parent of the other.
    if (std::memcmp(&outer, &inner, sizeof outer) == 0) continue;
    if (outer.left > inner.left || outer.top > inner.top || outer.right < inner.right ||
        outer.bottom < inner.bottom)
      continue;
    // Both sides can reach 65535, whose product does not fit 32 bits, so the multiplication is
    // done in 64.
    const int64_t area = static_cast<int64_t>(outer.right - outer.left) * (outer.bottom - outer.top);
    if (best == nullptr || area < bestArea) {
      best = c;
      bestArea = area;
    }
  }
  Rec(control)->parentControl = best;
}

// Affects later calls to FindEnclosingEmbedder and the drawing order in DrawControlsIn; parents
// already set stay.
void SetWindowManualEmbedding(WindowPtr window, Boolean flag) {
  if (window != nullptr) window->noAutoEmbed = flag ? 1 : 0;
}

WindowPtr IxelGetControlOwner(ControlHandle control) { return control != nullptr ? Rec(control)->ownerWindow : nullptr; }

// Gives the part under the point, or 0 for a miss or a hidden control. The point is in the owner
// port's local coordinates and travels packed in the message parameter.
int16_t IxelTestControl(ControlHandle control, Point point) {
  if (control == nullptr || Rec(control)->visible == 0) return 0;
  OwnerPort port(Rec(control)->ownerWindow);
  return static_cast<int16_t>(CallDef(control, kTestCntl, PackPoint(point)));
}

namespace {

enum Kind { kOrdinary, kUserItem, kUserPane, kAnyKind };

// The pane test comes first, and a control counts as a user item by its flag or by its number, so
// each control falls into exactly one of the three kinds.
bool KindWanted(ControlHandle c, Kind kind) {
  if (kind == kAnyKind) return true;
  if (Rec(c)->procId == kUserPaneProc) return kind == kUserPane;
  if (Rec(c)->isUserItem || Rec(c)->procId == kUserItemProc) return kind == kUserItem;
  return kind == kOrdinary;
}

// Depth first: a sub-control that is hit goes before its parent, and among siblings the earlier
// one in the list wins. Controls of an unwanted kind are still searched for sub-controls.
ControlHandle FindControlInTree(WindowPtr window, ControlHandle parent, Point p, Kind kind) {
  for (ControlHandle c = window->controlList; c != nullptr; c = Rec(c)->nextControl) {
    if (Rec(c)->parentControl != parent) continue;
    ControlHandle found = FindControlInTree(window, c, p, kind);
    if (found != nullptr) return found;
    if (KindWanted(c, kind) && IxelTestControl(c, p) != 0) return c;
  }
  return nullptr;
}

}  // namespace

int16_t IxelFindControl(Point point, WindowPtr window, ControlHandle* control) {
  if (control != nullptr) *control = nullptr;
  if (window == nullptr) return 0;
  ControlHandle found = nullptr;
  if (gControlTrack.searchMode == 1) {
    // The order of passes lets a push button win over a user pane that covers the same point, even
    // when the pane comes first in the list.
    for (Kind kind : {kOrdinary, kUserItem, kUserPane}) {
      found = FindControlInTree(window, nullptr, point, kind);
      if (found != nullptr) break;
    }
  } else {
    for (ControlHandle c = window->controlList; c != nullptr && found == nullptr; c = Rec(c)->nextControl) {
      if (Rec(c)->parentControl != nullptr) continue;
      found = FindControlInTree(window, c, point, kAnyKind);
      if (found == nullptr && IxelTestControl(c, point) != 0) found = c;
    }
  }
  if (found == nullptr) return 0;
  if (control != nullptr) *control = found;
  // The search keeps the control but not its part, so the test is made once more for the result.
  return IxelTestControl(found, point);
}

void SetControlSearchEmbeddedFirst(uint8_t mode) { gControlTrack.searchMode = mode; }

void SetControlTrackStep(int16_t steps) { gControlTrack.trackStep = steps; }

void GetControlMouse(Point* where) {
  if (where == nullptr) return;
  // The platform position is global: tracking tests and sets values in the port's terms.
  GetMousePosition(where);
  GlobalToLocal(where);
}

bool MouseButtonStillDown() {
  PlatformPumpEvents();
  return QueryMouseButtons() != 0;
}

// Follows the mouse until the button is released and returns the part, 0 for none. A thumb hit is
// handled first, then user panes with their own tracking procedure, then the repeating part loop.
// Highlight states 254 and 255 refuse tracking. The action must not dispose of the control,
// because its record is read again after each call.
int16_t IxelTrackControl(ControlHandle control, Point point, ControlActionProc action) {
  if (control == nullptr || Rec(control)->hilite > 253) return 0;
  OwnerPort port(Rec(control)->ownerWindow);
  // This value is a marker for "use the control's own action" and is compared, not called, here.
  const ControlActionProc autoTrack = AutoTrackAction();
  if (Rec(control)->visible && CallDef(control, kTestCntl, PackPoint(point)) == kControlIndicatorPart) {
    if (action != autoTrack && action != nullptr) {
      // The action runs at least once, even for a click already released, and then about once per
      // tick. It has to move the value itself, since this loop does not touch it.
      do {
        action(control, kControlIndicatorPart);
        Delay(1, nullptr);
      } while (MouseButtonStillDown());
      return kControlIndicatorPart;
    }
    // The procedure that drags its own thumb also moves the value.
    if (CallDef(control, kDragCntl, 1) != 0) return kControlIndicatorPart;
  }
  // The control's own action may itself be the marker; the loop below then sends the auto-track
  // message to the definition instead of calling a function.
  if (action == autoTrack) action = Rec(control)->actionProc;
  int16_t result = 0;
  if (Rec(control)->procId == kUserPaneProc) {
    uint32_t features = 0;
    GetControlFeatures(control, &features);
    ControlUserPaneTrackProc track = nullptr;
    int32_t size = sizeof track;
    // Both the feature bit and a stored procedure are needed; a pane lacking either returns 0
    // without waiting for the release.
    if ((features & kControlFeatureUserPaneTracking) &&
        GetCollectionItem(Rec(control)->properties, FourCC("trak"), 0, &size, &track) == noErr &&
        track != nullptr) {
      Point last = point;
      result = track(control, point, action);
      while (MouseButtonStillDown()) {
        Delay(1, nullptr);
        Point now;
        GetControlMouse(&now);
        // Called only when the mouse has moved, so the result stays that of the last position
        // tested.
        if (now.h != last.h || now.v != last.v) result = track(control, now, action);
        last = now;
      }
    }
  } else if (!Rec(control)->isUserItem) {
    int16_t tracked = 0;
    // Zero makes the first action due at once.
    uint32_t next = 0;
    bool repeating = false;
    Point mouse = point;
    for (;;) {
      const int16_t part = static_cast<int16_t>(CallDef(control, kTestCntl, PackPoint(mouse)));
      // The first part hit is kept for the rest of the track, so sliding onto another part does
      // not switch to that one. A track that begins outside can still pick up a part later.
      if (tracked == 0) tracked = part;
      if (tracked != 0) {
        // The highlight follows the mouse: off when it leaves the control, on again when it
        // returns to the tracked part.
        if (part == tracked && Rec(control)->hilite != tracked) HiliteControl(control, tracked);
        else if (part == 0 && Rec(control)->hilite != 0) HiliteControl(control, 0);
      }
      result = part;
      const uint32_t now = TickCount();
      if (now >= next && action != nullptr) {
        // Off the tracked part the action is still called, with part 0, so it must accept 0 and do
        // nothing for it.
        const int16_t actPart = part == tracked ? part : 0;
        // A step count of 5 moves the value by 4 before the action runs: down for parts 20 and 22,
        // up for 21 and 23. The result is clamped here because the field is written directly and
        // not through SetControlValue.
        if (gControlTrack.trackStep > 1) {
          int32_t v = Rec(control)->value;
          const int32_t move = gControlTrack.trackStep - 1;
          if (actPart == 20 || actPart == 22) v -= move;
          else if (actPart == 21 || actPart == 23) v += move;
          Rec(control)->value = Clamp(v, Rec(control)->minimum, Rec(control)->maximum);
          Redraw(control, kControlIndicatorPart);
        }
        // Cleared even when it was not used, so repeats within this track and later tracks do not
        // take the extra steps.
        gControlTrack.trackStep = 0;
        if (action == autoTrack) CallDef(control, kAutoTrack, actPart);
        else action(control, actPart);
        // The first wait is the double-click time and later ones are 4 ticks. With a double-click
        // time of 30 and a start at tick 1000, actions fall at about 1000, 1030 and 1034.
        next = now + (repeating ? 4 : GetDblTime());
        repeating = true;
      }
      // Tested after the action, so a click shorter than one round still acts once.
      if (!MouseButtonStillDown()) break;
      Delay(1, nullptr);
      GetControlMouse(&mouse);
    }
  }
  if (Rec(control)->hilite != 0) HiliteControl(control, 0);
  return result;
}

namespace {

// The buffer needs 32 bytes and is written only for an unknown number; the other names are
// constant strings, so the result must not be freed or changed.
const char* KindName(int16_t procId, char* buffer) {
  switch (procId) {
    case 80: return "<ProgressBar>";
    case 81: return "<RelevanceBar>";
    case 256: return "<UserPane>";
    case 272: return "<EditText>";
    case 274: return "<EditTextPassword>";
    case 288: return "<StaticText>";
    case 304: return "<Picture>";
    case 320: return "<Icon>";
    case 321: return "<ColorIcon>";
    case 368: return "<PushButton>";
    case 369: return "<CheckBox>";
    case 370: return "<RadioButton>";
    case 384: return "<ScrollBar>";
    case 386: return "<LiveScroll>";
    case 1000: return "<User>";
    default: break;
  }
  if (procId >= 48 && procId <= 63) return "<Slider>";
  if (procId >= 128 && procId <= 135) return "<Tab>";
  std::snprintf(buffer, 32, "<Unknown (%d)>", procId);
  return buffer;
}

}  // namespace

void DumpWindowControls(WindowPtr window, FILE* file) {
  if (file == nullptr) return;
  std::fprintf(file, "Dumping info for window %p\n", static_cast<void*>(window));
  if (window == nullptr) return;
  std::fprintf(file, "Window found. Dumping views...\n");
  // A window gets its root with its first control, so without one there is nothing to list.
  if (window->rootControl == nullptr) {
    std::fprintf(file, "No root control on IXEL\n");
    return;
  }
  DumpControlTree(window->controlList, nullptr, file, 0);
}

// The whole list is passed down at each level and filtered by parent, with four spaces of indent
// per level. Hidden controls are listed too, without the "Vis" mark.
void DumpControlTree(ControlHandle list, ControlHandle parent, FILE* file, int32_t depth) {
  if (file == nullptr) return;
  for (ControlHandle c = list; c != nullptr; c = Rec(c)->nextControl) {
    const ControlRecord* r = Rec(c);
    if (r->parentControl != parent) continue;
    char buffer[32];
    // An origin of 0 means the control was not made from a resource; its four characters are then
    // printed as spaces to keep the columns.
    const OSType o = r->origin;
    for (int32_t i = 0; i < depth; ++i) std::fputs("    ", file);
    std::fprintf(file, "Control 0x%p %s/<%c%c%c%c> ( \"%s\" ), tlbr (%d,%d,%d,%d), %s(Hil=0x%x)\n",
                 static_cast<void*>(c), KindName(r->procId, buffer),
                 o ? static_cast<char>(o >> 24) : ' ', o ? static_cast<char>(o >> 16) : ' ',
                 o ? static_cast<char>(o >> 8) : ' ', o ? static_cast<char>(o) : ' ',
                 r->title != nullptr ? r->title : "", r->bounds.top, r->bounds.left, r->bounds.bottom,
                 r->bounds.right, r->visible ? "Vis, " : "", r->hilite);
    DumpControlTree(list, c, file, depth + 1);
  }
}
