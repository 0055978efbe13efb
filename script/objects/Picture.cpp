// The Picture script type (element objects: slot 0 the staff, slot 1 the graphic object's
// index in the staff's list, -1 the whole list).
#include <algorithm>
#include <cmath>

#include <lua5.1/lua.hpp>

#include "engine/drawing/DessinGraphiques.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/Zoom.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Portee.h"
#include "engine/score/Recalcul.h"
#include "engine/score/SlotsObjets.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/StaffMembers.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/core/IxelLongRect.h"
#include "toolkit/core/StateResets.h"

namespace {
// Holds the tag that PicturePush puts on new objects; it is 0 before registration and again after
// ResetPictureType.
struct PictureTypeState {
  int32_t tag = 0;
};
PictureTypeState gPictureType;

// The resource value that marks a graphic line. PictureRead gives the line-only members, such as
// the width and the bracket size, for objects with this resource.
constexpr int16_t kPictureLine = 999;
// The upper limit for written times and also for the written left and right edges in points.
constexpr int32_t kPictureMaxTime = 1612638720;

// The staff of the Picture object at index, its document and the index; null when the staff
// is gone.
PorteeHandle PictureStaff(ScriptState* L, int at, DocumentPartition** doc, int32_t* index) {
  auto staff = static_cast<PorteeHandle>(GetObjectArg(L, at, 0));
  // The script object may outlive its staff, so the stored handle is looked up among the documents
  // before use. The outputs are filled only on success, which is why callers start with an index
  // of -1.
  DocumentPartition* owner = FindScriptStaffDocument(staff);
  if (owner == nullptr) return nullptr;
  if (doc != nullptr) *doc = owner;
  if (index != nullptr) *index = static_cast<int32_t>(GetObjectSlot(L, at, 1));
  return staff;
}

// The index is stored from zero and is not checked here; callers check it against the staff's list
// first.
void PicturePush(ScriptState* L, PorteeHandle staff, int32_t index) {
  PushObjectTable(L, gPictureType.tag, staff, static_cast<intptr_t>(index));
}

// Delete(): the free graphic object, or the ornament whose mark names it; 1 when deleted.
int PictureDelete(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  int32_t index = -1;
  PorteeHandle staff = lua_gettop(L) == 1 ? PictureStaff(L, 1, &doc, &index) : nullptr;
  const ObjetGraphique* o = staff != nullptr ? GetGraphiquePortee(staff, index) : nullptr;
  bool deleted = false;
  // ScriptChangeScore has to agree before anything is altered. When it refuses, the score stays as
  // it is and the script gets 0.
  if (o != nullptr && ScriptChangeScore(doc)) {
    const int32_t id = o->linkId;
    // A link of 0 means a free object, which is removed from the list directly. Otherwise the
    // object belongs to an ornament, and it is the ornament's mark that has to go.
    if (id == 0) {
      DeleteObjetGraphique(staff, index);
      deleted = true;
    }
    // Each symbol's marks are searched for the one of type 106 that carries this identifier. The
    // search stops at the first successful removal, which matters because the mark count was taken
    // before it and would no longer hold.
    for (int32_t n = 0; id != 0 && !deleted && n < (*staff)->eventCount; ++n) {
      const ObjetPortee* slot = GetObjetSymbole(staff, n);
      const int32_t marks = slot != nullptr ? NbMarquesObjet(slot) : 0;
      for (int32_t m = 0; m < marks && !deleted; ++m) {
        const MarqueRecord* mark = GetMarqueListe(slot->marques, m);
        if (mark->Type == 106 && mark->zone.p.idObjet == id) deleted = SupprimeMarqueSymbole(staff, n, m) != 0;
      }
    }
    if ((*staff)->score != nullptr) InvalideCalculsPartition((*staff)->score, 5);
  }
  lua_pushinteger(L, deleted ? 1 : 0);
  return 1;
}

// The horizontal and vertical scales (percent) against the picture's own frame, as read.
void PictureScales(PorteeHandle staff, int32_t index, const Rect& frame, float* h, float* v) {
  // Width is taken from the placed rectangle, converted from view units to points, and height from
  // the stored top and bottom. With a frame of 200 by 100, a rectangle 100 points wide gives 50
  // percent and a height of 150 gives 150. An empty frame side, or an object that cannot be
  // placed, gives 100 and avoids a division by zero.
  const ObjetGraphique* o = GetGraphiquePortee(staff, index);
  const int32_t width = frame.right - frame.left, height = frame.bottom - frame.top;
  LongRect r{};
  const bool placed = RectGraphique(nullptr, staff, index, &r) != 0;
  const double points = placed ? ViewUnitsToPointsF((*staff)->score, static_cast<float>(r.right - r.left)) : 0;
  *h = width > 0 && placed ? static_cast<float>(points * 100.0 / width) : 100.0f;
  *v = height > 0 ? static_cast<float>((o->bottom - o->top) * 100.0 / height) : 100.0f;
}

// Select(): the picture properties dialog on the object; confirmed, the object is sized from
// the scales chosen. 1 when confirmed.
int PictureSelect(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  int32_t index = -1;
  PorteeHandle staff = lua_gettop(L) == 1 ? PictureStaff(L, 1, &doc, &index) : nullptr;
  // The permission to change the score is asked before the dialog opens, so a refusal returns 0
  // without showing it.
  if (staff == nullptr || GetGraphiquePortee(staff, index) == nullptr || !ScriptChangeScore(doc)) {
    lua_pushinteger(L, 0);
    return 1;
  }
  PartitionHandle score = (*staff)->score;
  Rect frame{};
  GetImageObjetGraphique(GetGraphiquePortee(staff, index), &frame);
  float h = 100, v = 100;
  PictureScales(staff, index, frame, &h, &v);
  const auto dialog = GetDialogHooks().imageObjet;
  // Without an installed dialog the call counts as not confirmed. The object is looked up again
  // after the dialog returns, because it may have gone from the list in the meantime.
  const bool ok = dialog != nullptr && dialog(score, staff, static_cast<int16_t>(index), &h, &v) &&
                  GetGraphiquePortee(staff, index) != nullptr;
  if (ok) {
    // The frame is read afresh after the dialog, and the new size comes from it and not from the
    // current size.
    GetImageObjetGraphique(GetGraphiquePortee(staff, index), &frame);
    LongRect r{};
    RectGraphique(nullptr, staff, index, &r);
    // Neither side goes below 8 points: a frame 200 wide at 3 percent would be 6 and becomes 8.
    // Left and top stay fixed, and the right and bottom edges move.
    const double width = std::max(8.0, (frame.right - frame.left) * static_cast<double>(h) / 100.0);
    const double height = std::max(8.0, (frame.bottom - frame.top) * static_cast<double>(v) / 100.0);
    r.right = r.left + PointsToViewUnits(score, static_cast<int32_t>(std::lround(width)));
    r.bottom = r.top + PointsToViewUnits(score, static_cast<int32_t>(std::lround(height)));
    SetRectGraphique(staff, index, &r);
    if (score != nullptr) InvalideCalculsPartition(score, 5);
  }
  lua_pushinteger(L, ok ? 1 : 0);
  return 1;
}

// DrawPicture(x, y [, right, bottom]): the object drawn into the current port, by default at
// its frame's size.
int PictureDrawPicture(ScriptState* L) {
  int32_t index = -1;
  // The object, x and y are required, so the count must be at least 3. Drawing changes nothing in
  // the score, so no permission is asked and the document is not needed.
  PorteeHandle staff = lua_gettop(L) >= 3 ? PictureStaff(L, 1, nullptr, &index) : nullptr;
  ObjetGraphique* o = staff != nullptr ? GetGraphiquePortee(staff, index) : nullptr;
  if (o == nullptr) return 0;
  Rect frame{};
  GetImageObjetGraphique(o, &frame);
  // Limiting to 32000 either way keeps the value inside 16 bits, so 40000 becomes 32000 and does
  // not wrap to a negative number.
  auto coordinate = [L](int n) { return static_cast<int16_t>(std::clamp<int32_t>(GetIntArg(L, n), -32000, 32000)); };
  const int16_t x = coordinate(2), y = coordinate(3);
  // Rect is filled in the order top, left, bottom, right. With x 10, y 20 and a frame whose right
  // is 100 and bottom 50, it holds 20, 10, 70, 110.
  Rect r{y, x, static_cast<int16_t>(std::clamp<int32_t>(y + frame.bottom, -32000, 32000)),
         static_cast<int16_t>(std::clamp<int32_t>(x + frame.right, -32000, 32000))};
  // A nil here keeps the default edge, so a script can give the bottom alone. Both values are
  // edges in the port, not a width and height.
  if (lua_gettop(L) >= 4 && !lua_isnil(L, 4)) r.right = coordinate(4);
  if (lua_gettop(L) >= 5 && !lua_isnil(L, 5)) r.bottom = coordinate(5);
  DessineObjetGraphique(&r, o);
  return 0;
}

// The functions reached through VXGetValuePicture when the key is not a member. The row with the
// empty name closes the table.
ScriptMethodRecord gPictureMethods[] = {
    {"Delete", PictureDelete, 0},
    {"Select", PictureSelect, 0},
    {"DrawPicture", PictureDrawPicture, 0},
    {"", nullptr, 0},
};
void ResetPictureType() {
  gPictureType = PictureTypeState{};
  ResetScriptMethodTags(gPictureMethods);
}
// Set during static initialisation, where the call registers the reset; the value itself is not
// needed.
[[maybe_unused]] const bool kPictureTypeReset = RegisterStateReset(StateLayer::kUpper, ResetPictureType);

// The order is fixed by the enum below, since PictureFind returns the position in this table. From
// "AreaLeft" on, the names are the writable tail that VXSetValuePicture accepts and
// CollectKeywordsPicture lists.
const char* const kPictureMembers[] = {
    "Next", "Previous", "Index", "Type", "GraphicLineKind", "Layer", "IsSelected", "Staff", "IsRelatedToOrnament",
    "AreaLeft", "AreaRight", "AreaTop", "AreaBottom", "GraphicLineBeginTime", "GraphicLineEndTime",
    "GraphicLineBeginYPos", "GraphicLineEndYPos", "GraphicLineBeginKind", "GraphicLineEndKind", "GraphicLineWidth",
    "GraphicLineCurveHeight", "GraphicLineCurveWidth", "GraphicLineBracketSize", "Color", "Rotation",
    "IsEraseBackground", "Tag", "AreaLeftAbsolutePixel", "AreaRightAbsolutePixel", "HorizontalScale",
    "VerticalScale", "IsFixedScale", nullptr};
// Read only: the picture's own frame.
const char* const kPictureSizes[] = {"HorizontalPixelSize", "VerticalPixelSize", nullptr};
// The values up to kPFixed follow kPictureMembers one for one, and the two sizes start at 100 to
// match kPictureSizes. Range tests such as m >= kPLeft and m <= kPTag depend on this order, so a
// new member must go into both lists at the same place and on the right side of those limits.
enum : int {
  kPNext, kPPrevious, kPIndex, kPType, kPLineKind, kPLayer, kPSelected, kPStaff, kPOrnament, kPLeft, kPRight, kPTop,
  kPBottom, kPLineBegin, kPLineEnd, kPBeginY, kPEndY, kPBeginKind, kPEndKind, kPLineWidth, kPCurveHeight,
  kPCurveWidth, kPBracket, kPColor, kPRotation, kPErase, kPTag, kPLeftPixel, kPRightPixel, kPHScale, kPVScale,
  kPFixed, kPHSize = 100, kPVSize
};

// Returns an enum value, or -1 for an unknown name. The second table is offset by kPHSize, so
// "VerticalPixelSize" gives 101.
int PictureFind(const char* key) {
  for (int i = 0; kPictureMembers[i] != nullptr; ++i)
    if (ScriptMemberIs(key, kPictureMembers[i])) return i;
  for (int i = 0; kPictureSizes[i] != nullptr; ++i)
    if (ScriptMemberIs(key, kPictureSizes[i])) return kPHSize + i;
  return -1;
}

int PicturePushInt(ScriptState* L, int32_t v) {
  lua_pushinteger(L, v);
  return 1;
}

// The placed members: edges in points, scales against the picture's own frame, the frame.
int PictureReadPlaced(ScriptState* L, PorteeHandle staff, int32_t index, const ObjetGraphique& o, int m) {
  // The live record: the frame's image is cached in it.
  Rect frame{};
  GetImageObjetGraphique(GetGraphiquePortee(staff, index), &frame);
  const int32_t width = frame.right - frame.left, height = frame.bottom - frame.top;
  // The sizes, the flag and the vertical scale are answered before the rectangle is asked for, so
  // they also work for an object that cannot be placed.
  if (m == kPHSize) return PicturePushInt(L, width);
  if (m == kPVSize) return PicturePushInt(L, height);
  if (m == kPFixed) return PicturePushInt(L, o.fixedScale != 0 ? 1 : 0);
  // Integer division drops the fraction: a height of 50 against a frame of 150 gives 33. The
  // horizontal scale further down is rounded instead. Both give 0 for an empty frame side, where
  // PictureScales gives 100.
  if (m == kPVScale) return PicturePushInt(L, height > 0 ? (o.bottom - o.top) * 100 / height : 0);
  LongRect r{};
  if (RectGraphique(nullptr, staff, index, &r) == 0) return 0;
  PartitionHandle score = (*staff)->score;
  if (m == kPLeftPixel) return PicturePushInt(L, ViewUnitsToPoints(score, r.left));
  if (m == kPRightPixel) return PicturePushInt(L, ViewUnitsToPoints(score, r.right));
  const double points = ViewUnitsToPointsF(score, static_cast<float>(r.right - r.left));
  return PicturePushInt(L, width > 0 ? static_cast<int32_t>(std::lround(points * 100.0 / width)) : 0);
}

int PictureRead(ScriptState* L, PorteeHandle staff, int32_t index, const ObjetGraphique& o, int m) {
  // The members from kPLeftPixel on need the frame or the placed rectangle. Those before it are
  // read from the record passed in.
  if (m >= kPLeftPixel) return PictureReadPlaced(L, staff, index, o, m);
  const bool line = o.resource == kPictureLine;
  // Half the sum of top and bottom, used to turn the stored line ends into absolute positions.
  const int32_t middle = (o.top + o.bottom) / 2;
  switch (m) {
    case kPNext:
      // Next and Previous give nothing at the ends of the list, so a script can loop until it gets
      // nil.
      if (index + 1 >= NbGraphiquesPortee(staff)) return 0;
      PicturePush(L, staff, index + 1);
      return 1;
    case kPPrevious:
      if (index == 0) return 0;
      PicturePush(L, staff, index - 1);
      return 1;
    // Scripts count from 1, so the first object, stored as 0, reports 1. The same number picks it
    // from the list in VXGetValuePicture.
    case kPIndex: return PicturePushInt(L, index + 1);
    case kPType: return PicturePushInt(L, o.kind);
    case kPLayer: return PicturePushInt(L, o.layer);
    case kPSelected: return PicturePushInt(L, o.selected);
    case kPStaff: PushTaggedObject(L, ScriptTagStaff(), staff); return 1;
    case kPOrnament: return PicturePushInt(L, o.linkId != 0 ? 1 : 0);
    case kPLeft: case kPLineBegin: case kPRight: case kPLineEnd: {
      int32_t start = 0, end = 0;
      // The Area and GraphicLine names for left and right share one answer: the start or end time
      // worked out for the object, not the raw stored edge.
      GetTempsGraphique((*staff)->score, &o, &start, &end);
      return PicturePushInt(L, m == kPLeft || m == kPLineBegin ? start : end);
    }
    case kPTop: return PicturePushInt(L, o.top);
    case kPBottom: return PicturePushInt(L, o.bottom);
    // The stored value is relative to the middle. With top -20 and bottom 60 the middle is 20, so
    // a stored 30 reads as 50; moving top or bottom therefore shifts the value a script sees.
    case kPBeginY: return PicturePushInt(L, o.beginY + middle);
    case kPEndY: return PicturePushInt(L, o.endY + middle);
    case kPColor: return PicturePushInt(L, o.colour);
    case kPRotation: return PicturePushInt(L, o.rotation);
    case kPErase: return PicturePushInt(L, o.eraseBackground);
    case kPTag: PushStoredString(L, o.tag); return 1;
    default: break;
  }
  // The members left after the first switch describe a line, so other pictures give nothing for
  // them.
  if (!line) return 0;
  switch (m) {
    case kPLineKind: return PicturePushInt(L, o.lineKind);
    case kPBeginKind: return PicturePushInt(L, o.beginKind);
    case kPEndKind: return PicturePushInt(L, o.endKind);
    case kPLineWidth: return PicturePushInt(L, o.lineWidth);
    case kPCurveHeight: return PicturePushInt(L, o.curveHeight);
    case kPCurveWidth: return PicturePushInt(L, o.curveWidth);
    default: return PicturePushInt(L, o.bracketSize);
  }
}

// The members written through the view rectangle: a fixed-scale object's times, the edges in
// points, the scales (the left and top edges stay) and the fixed-scale flag (the place and size
// stay). False for the members stored directly.
bool PictureWriteThroughRect(ScriptState* L, PorteeHandle staff, int32_t index, int m) {
  ObjetGraphique* o = GetGraphiquePortee(staff, index);
  const bool times = m == kPLeft || m == kPLineBegin || m == kPRight || m == kPLineEnd;
  if (o == nullptr || m < kPLeft) return false;
  // Members up to Tag are left to PictureWrite, with one exception: the times of a fixed-scale
  // object, which have to be turned into positions in the rectangle.
  if (m <= kPTag && !(times && o->fixedScale != 0)) return false;
  PartitionHandle score = (*staff)->score;
  LongRect r{};
  // The current rectangle is read first and a single edge is then replaced, so the untouched edges
  // are written back as they were.
  RectGraphique(nullptr, staff, index, &r);
  switch (m) {
    case kPLeft: case kPLineBegin: r.left = TimeToPixel(score, GetIntArgInRange(L, 0, kPictureMaxTime)); break;
    case kPRight: case kPLineEnd: r.right = TimeToPixel(score, GetIntArgInRange(L, 0, kPictureMaxTime)); break;
    case kPLeftPixel: r.left = PointsToViewUnits(score, GetIntArgInRange(L, 0, kPictureMaxTime)); break;
    case kPRightPixel: r.right = PointsToViewUnits(score, GetIntArgInRange(L, 0, kPictureMaxTime)); break;
    case kPHScale: {
      // The percentage applies to the current width: 300 at 150 percent gives 450, added to the
      // left edge. The product is formed in 64 bits because a width of 2000000 times 4000 would
      // not fit in 32.
      const int64_t width = static_cast<int64_t>(r.right - r.left) * GetIntArgInRange(L, 1, 4000) / 100;
      r.right = r.left + static_cast<int32_t>(width);
      break;
    }
    case kPVScale: {
      const int64_t height = static_cast<int64_t>(r.bottom - r.top) * GetIntArgInRange(L, 1, 4000) / 100;
      r.bottom = r.top + static_cast<int32_t>(height);
      break;
    }
    // The flag changes between reading the rectangle and writing it back. That order lets the same
    // rectangle be stored again under the new flag, which keeps the place and size.
    default: o->fixedScale = GetBoolArg(L) ? 1 : 0; break;
  }
  SetRectGraphique(staff, index, &r);
  return true;
}

// The stored values of the members that can be written directly.
void PictureWrite(ScriptState* L, ObjetGraphique& o, int m) {
  const auto range = [&](int32_t lo, int32_t hi) { return GetIntArgInRange(L, lo, hi); };
  const int32_t middle = (o.top + o.bottom) / 2;
  switch (m) {
    case kPLineKind: o.lineKind = range(0, 100); break;
    case kPLayer: o.layer = range(-1, 1); break;
    case kPSelected: o.selected = static_cast<uint8_t>(range(0, 1)); break;
    // The stored left and right are written as times only while the scale is not fixed. For a
    // fixed-scale object the caller has already gone through the rectangle.
    case kPLeft: case kPLineBegin: if (o.fixedScale == 0) o.left = range(0, kPictureMaxTime); break;
    case kPRight: case kPLineEnd: if (o.fixedScale == 0) o.right = range(0, kPictureMaxTime); break;
    case kPTop: o.top = range(-500, 500); break;
    case kPBottom: o.bottom = range(-500, 500); break;
    // The reverse of the read: with a middle of 20, writing 50 stores 30. The middle is the one
    // before this write, so a script that changes top or bottom as well should set those first.
    case kPBeginY: o.beginY = static_cast<int16_t>(range(-9999, 9999) - middle); break;
    case kPEndY: o.endY = static_cast<int16_t>(range(-9999, 9999) - middle); break;
    case kPBeginKind: o.beginKind = range(0, 100); break;
    case kPEndKind: o.endKind = range(0, 100); break;
    case kPLineWidth: o.lineWidth = static_cast<int16_t>(range(1, 100)); break;
    case kPCurveHeight: o.curveHeight = static_cast<int16_t>(range(-100, 100)); break;
    case kPCurveWidth: o.curveWidth = static_cast<int16_t>(range(-100, 100)); break;
    case kPBracket: o.bracketSize = static_cast<int16_t>(range(1, 100)); break;
    case kPColor: o.colour = static_cast<int16_t>(range(0, 255)); break;
    // The remainder keeps the sign: 450 becomes 90 and -90 stays -90. The angle goes through
    // SetRotationGraphique and is not assigned to the field.
    case kPRotation: SetRotationGraphique(&o, static_cast<int16_t>(GetIntArg(L, 3) % 360)); break;
    case kPErase: o.eraseBackground = GetBoolArg(L) ? 1 : 0; break;
    default: CopyStringArg(L, o.tag, sizeof o.tag); break;
  }
}
}  // namespace

// Subsystem 35's element type over the staves' graphic objects.
int VXGetValuePicture(ScriptState* L) {
  if (lua_gettop(L) != 2 || !IsScriptElementObject(L, 1)) {
    ScriptError("VXGetValuePicture bad param number");
    return 0;
  }
  int32_t index = -1;
  PorteeHandle staff = PictureStaff(L, 1, nullptr, &index);
  if (staff == nullptr) return 0;
  // A number selects from the whole list, so it works only on an object with index -1. Scripts
  // count from 1, so 1 pushes index 0, and 0 or a number past the count gives nothing.
  if (IsNumberArg(L, 2)) {
    const int32_t n = GetIntArg(L, 2);
    if (index != -1 || n < 1 || n > NbGraphiquesPortee(staff)) return 0;
    PicturePush(L, staff, n - 1);
    return 1;
  }
  if (lua_type(L, 2) != LUA_TSTRING) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  const int m = PictureFind(key);
  if (m >= 0) {
    const ObjetGraphique* o = GetGraphiquePortee(staff, index);
    if (o == nullptr) return 0;
    // The members are read from a copy, so a call that updates or moves the live record cannot
    // change the values halfway. PictureReadPlaced looks up the live one itself where it needs it.
    const ObjetGraphique copy = *o;
    return PictureRead(L, staff, index, copy, m);
  }
  // The method is bound to this staff and index. That lookup comes last, so an unknown key reaches
  // the error below.
  if (PushMethodFromTables(L, key, gPictureMethods, staff, static_cast<intptr_t>(index))) return 1;
  ScriptError("Member '%s' is not part of 'Picture' object type", key);
  return 0;
}

// Subsystem 35's element type over the staves' graphic objects.
int VXSetValuePicture(ScriptState* L) {
  // The key is copied before the arguments are checked because the error message needs it.
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  DocumentPartition* doc = nullptr;
  int32_t index = -1;
  PorteeHandle staff = lua_gettop(L) == 3 && IsScriptElementObject(L, 1) ? PictureStaff(L, 1, &doc, &index) : nullptr;
  if (staff == nullptr || GetGraphiquePortee(staff, index) == nullptr) {
    ScriptError("Field '%s' : deprecated 'Picture' object.", key);
    return 0;
  }
  // Asked once the object is known to exist and before any member is written; a refusal ends the
  // assignment without an error from here.
  if (!ScriptChangeScore(doc)) return 0;
  const int m = PictureFind(key);
  // These are the writable members. The others, such as "Next", "Index", "Type" and the two frame
  // sizes, go to the refusal below, as does the -1 of an unknown name.
  if (m == kPLineKind || m == kPLayer || m == kPSelected || (m >= kPLeft && m < kPHSize)) {
    // The rectangle path is tried first, and false means nothing was written there, so the value
    // is then stored directly. The score is invalidated after either path.
    if (!PictureWriteThroughRect(L, staff, index, m)) PictureWrite(L, *GetGraphiquePortee(staff, index), m);
    if ((*staff)->score != nullptr) InvalideCalculsPartition((*staff)->score, 5);
    return 0;
  }
  // The last argument tells a known but read-only member from a name that does not exist.
  ScriptRefuseMemberWrite(gPictureType.tag, "Picture", key, m >= 0);
  return 0;
}

// Subsystem 35's element type over the staves' graphic objects.
void RegisterTypePicture(ScriptState* state) {
  gPictureType.tag = NewScriptType(state, VXGetValuePicture, VXSetValuePicture);
  RegisterMethodTable(state, gPictureMethods);
}

int32_t ScriptTagPicture() { return gPictureType.tag; }

int ScriptPushStaffPicture(ScriptState* L, PorteeHandle staff, int32_t index) {
  const int16_t count = NbGraphiquesPortee(staff);
  // -1 is let through because it stands for the whole list. Other values must lie inside the list,
  // so on an empty staff only -1 gives an object.
  if (index != -1 && (index < 0 || index >= count)) return 0;
  PicturePush(L, staff, index);
  return 1;
}

void CollectKeywordsPicture(ScriptState*) {
  // The writable names before "AreaLeft" are not consecutive in kPictureMembers, so they are
  // listed by hand. The rest is the tail of that table from kPLeft on. Together they must match
  // the test in VXSetValuePicture.
  static const char* const kFirstWritable[] = {"GraphicLineKind", "Layer", "IsSelected", nullptr};
  CollectScriptTypeKeywords({gPictureType.tag, {kPictureMembers, kPictureSizes}, {kFirstWritable, kPictureMembers + kPLeft}, gPictureMethods, nullptr});
}
