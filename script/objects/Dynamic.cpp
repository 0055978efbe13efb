// The Dynamic script type (element objects: slot 0 the staff, slot 1 the index in the staff's
// dynamics list, -1 the whole list), resolved against the list at every access.
#include <cmath>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/chords/Chords.h"
#include "engine/chords/Dynamiques.h"
#include "engine/dynamics/ObjetsNuances.h"
#include "engine/layout/Zoom.h"
#include "engine/links/NiveauxNuances.h"
#include "engine/playback/TableTempo.h"
#include "engine/score/Portee.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScoreElements.h"
#include "script/objects/ScriptColours.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/StaffMembers.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/core/IxelLongRect.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPalette.h"

namespace {
// DynamicPush puts this tag on the objects it makes and DynamicCopyTo compares against it, so
// registration has to come before either is used.
struct DynamicTypeState {
  int32_t tag = 0;
};
DynamicTypeState gDynamicType;

// Runs parallel to the enum below, since ScriptFindMember's result is used directly as an enum
// value. Add or move a name in both places.
const char* const kDynamicMembers[] = {
    "Next", "Previous", "Index", "Type", "IsSelected", "AreaLeft", "AreaRight", "AreaTop", "AreaBottom",
    "AreaLeftAbsolutePixel", "AreaRightAbsolutePixel", "LeftPixelOffset", "RightPixelOffset", "Color", "RGBColor",
    "Title", "TitleFont", "TitleFace", "TitleSize", "TitleColor", "Rotation", "IsPrinted", "IsPlayed", "AppliedTo",
    "IsGlobal", "IsAppliedToMergedStaves", "IsAppliedToWholeGroup", "IsCumulative", "Value", "StartValue",
    "EndValue", "TempoTitle", "TempoFont", "TempoFace", "TempoSize", "TempoReferenceNote", "TempoAlignment",
    "IsTempoDrawLine", "TempoValue", "TempoNoteScale", "Scale", "IsTempoSoftChange", "TempoCurvePoint1",
    "TempoCurvePoint2", nullptr};
// The order carries meaning: the values up to kDIndex are read-only, and DynamicIsTempoMember
// tests ranges of these values.
enum : int {
  kDNext, kDPrevious, kDIndex, kDType, kDSelected, kDLeft, kDRight, kDTop, kDBottom, kDLeftPixel, kDRightPixel,
  kDLeftOffset, kDRightOffset, kDColor, kDRGBColor, kDTitle, kDTitleFont, kDTitleFace, kDTitleSize, kDTitleColor,
  kDRotation, kDPrinted, kDPlayed, kDAppliedTo, kDGlobal, kDMerged, kDWholeGroup, kDCumulative, kDValue,
  kDStartValue, kDEndValue, kDTempoTitle, kDTempoFont, kDTempoFace, kDTempoSize, kDTempoReference,
  kDTempoAlignment, kDTempoDrawLine, kDTempoValue, kDTempoNoteScale, kDScale, kDTempoSoftChange,
  kDTempoPoint1, kDTempoPoint2
};
// The Type value of a tempo mark. The Tempo members read and write only on this type, and Scale
// only on the others.
constexpr int32_t kDynamicTempo = 22;
constexpr int32_t kDynamicMaxTicks = 1612638720;
// One bit for each of the 30 passes that the activation methods accept.
constexpr uint32_t kDynamicAllPasses = 0x3FFFFFFF;

// Holds the staff and index but no record pointer. DynamicRecord looks the record up again when
// needed, so code can call ScriptChangeScore and then fetch a fresh pointer.
struct DynamicRef {
  PorteeHandle staff = nullptr;
  DocumentPartition* doc = nullptr;
  int32_t index = -1;
};

// The staff of the object at `at` (null when it is gone) and the object's index.
bool DynamicStaff(ScriptState* L, int at, DynamicRef* r) {
  // Succeeds for the whole-list object too, because the index is not checked here; use
  // DynamicResolve where one existing entry is required.
  if (!IsScriptElementObject(L, at)) return false;
  r->staff = static_cast<PorteeHandle>(GetObjectArg(L, at, 0));
  r->doc = FindScriptStaffDocument(r->staff);
  r->index = static_cast<int32_t>(GetObjectSlot(L, at, 1));
  return r->doc != nullptr;
}
// Gives null for the whole-list index -1 and for an index past the end, as when the list has
// become shorter since the script got the object.
NuanceRecord* DynamicRecord(const DynamicRef& r) {
  return r.index >= 0 && r.index < NbNuances(r.staff) ? GetNuance(r.staff, r.index) : nullptr;
}
bool DynamicResolve(ScriptState* L, int at, DynamicRef* r) { return DynamicStaff(L, at, r) && DynamicRecord(*r) != nullptr; }

void DynamicPush(ScriptState* L, PorteeHandle staff, int32_t index) {
  PushObjectTable(L, gDynamicType.tag, staff, static_cast<intptr_t>(index));
}
// Returns 1, the number of Lua results, so that callers can return it directly.
int DynamicNumber(ScriptState* L, double v) {
  lua_pushnumber(L, v);
  return 1;
}
// Scale lies between the two ranges and is left out, because it serves the types that are not
// tempo marks.
bool DynamicIsTempoMember(int m) { return (m >= kDTempoTitle && m <= kDTempoNoteScale) || m >= kDTempoSoftChange; }

// The tempo maps belong to the score, so a staff without one has nothing to rebuild.
void DynamicRebuildTempo(PorteeHandle staff) {
  if ((*staff)->score != nullptr) ReconstruitCartesTempo((*staff)->score);
}

int DynamicReadPixel(ScriptState* L, const DynamicRef& r, int member) {
  PartitionHandle score = (*r.staff)->score;
  if (score == nullptr) return 0;
  LongRect rect{};
  // The edges come from the computed rectangle, not from AreaLeft and AreaRight, and are converted
  // from view units to points.
  GetRectNuance(r.doc, r.staff, r.index, &rect);
  return DynamicNumber(L, ViewUnitsToPoints(score, member == kDLeftPixel ? rect.left : rect.right));
}

// DynamicRead calls this for tempo marks only, which matters because StartValue and EndValue mean
// something else on other types.
int DynamicReadTempo(ScriptState* L, const NuanceRecord& d, int member) {
  switch (member) {
    case kDTempoTitle: PushStoredString(L, TitreNuance(&d)); return 1;
    case kDTempoFont: return ScriptReadTextStyle(L, d.titleStyle, 0);
    case kDTempoFace: return ScriptReadTextStyle(L, d.titleStyle, 1);
    case kDTempoSize: return ScriptReadTextStyle(L, d.titleStyle, 3);
    case kDTempoReference: return DynamicNumber(L, d.TempoReferenceNote);
    case kDTempoAlignment: return DynamicNumber(L, d.TempoAlignment);
    case kDTempoDrawLine: return DynamicNumber(L, d.IsTempoDrawLine);
    // A tempo is kept as a whole part and hundredths: StartValue 120 with EndValue 50 reads as
    // 120.5.
    case kDTempoValue: return DynamicNumber(L, d.StartValue + d.EndValue / 100.0);
    case kDTempoNoteScale: return DynamicNumber(L, d.EchelleNuance);
    case kDTempoSoftChange: return DynamicNumber(L, d.IsTempoSoftChange);
    case kDTempoPoint1: return DynamicNumber(L, d.TempoCurvePoint1);
    default: return DynamicNumber(L, d.TempoCurvePoint2);
  }
}

int DynamicRead(ScriptState* L, const DynamicRef& r, const NuanceRecord& d, int member) {
  const int32_t category = CategorieNuance(d.Type);
  // Asking another type for a Tempo member gives no value rather than an error.
  if (DynamicIsTempoMember(member)) return d.Type == kDynamicTempo ? DynamicReadTempo(L, d, member) : 0;
  char text[16];
  switch (member) {
    case kDNext:
      // Next on the last entry, like Previous on the first, returns nothing, which ends a script's
      // walk through the list.
      if (r.index + 1 >= NbNuances(r.staff)) return 0;
      DynamicPush(L, r.staff, r.index + 1);
      return 1;
    case kDPrevious:
      if (r.index == 0) return 0;
      DynamicPush(L, r.staff, r.index - 1);
      return 1;
    // Scripts count from 1 and the list from 0: the entry in slot 0 reads as 1, the number that
    // fetches it from the whole-list object.
    case kDIndex: return DynamicNumber(L, r.index + 1);
    case kDType: return DynamicNumber(L, d.Type);
    case kDSelected: return DynamicNumber(L, d.IsSelected);
    case kDLeft: return DynamicNumber(L, d.AreaLeft);
    case kDRight: return DynamicNumber(L, d.AreaRight);
    case kDTop: return DynamicNumber(L, d.AreaTop);
    case kDBottom: return DynamicNumber(L, d.AreaBottom);
    case kDLeftPixel: case kDRightPixel: return DynamicReadPixel(L, r, member);
    case kDLeftOffset: return DynamicNumber(L, d.LeftPixelOffset);
    case kDRightOffset: return DynamicNumber(L, d.RightPixelOffset);
    case kDColor: return DynamicNumber(L, d.Color);
    case kDRGBColor:
      // The local buffer is sufficient because lua_pushstring makes its own copy.
      lua_pushstring(L, PaletteIndexToHexString(static_cast<int16_t>(d.Color & 0xFF), text));
      return 1;
    case kDTitle: PushStoredString(L, TitreNuance(&d)); return 1;
    case kDTitleFont: return ScriptReadTextStyle(L, d.titleStyle, 0);
    case kDTitleFace: return ScriptReadTextStyle(L, d.titleStyle, 1);
    case kDTitleSize: return ScriptReadTextStyle(L, d.titleStyle, 3);
    case kDTitleColor: return ScriptReadTextStyle(L, d.titleStyle, 2);
    case kDRotation: return DynamicNumber(L, d.Rotation);
    case kDPrinted: return DynamicNumber(L, d.IsPrinted);
    case kDPlayed: return DynamicNumber(L, d.IsPlayed);
    case kDAppliedTo: return DynamicNumber(L, d.AppliedTo);
    // IsGlobal, IsAppliedToMergedStaves and IsAppliedToWholeGroup are views of the single
    // AppliedTo value, so at most one of them is 1.
    case kDGlobal: return DynamicNumber(L, d.AppliedTo == 3 ? 1 : 0);
    case kDMerged: return DynamicNumber(L, d.AppliedTo == 1 ? 1 : 0);
    case kDWholeGroup: return DynamicNumber(L, d.AppliedTo == 2 ? 1 : 0);
    case kDCumulative: return DynamicNumber(L, d.IsCumulative);
    // Value and StartValue read the same field for different types; a type that does not use the
    // member returns nothing.
    case kDValue: return category == 1 || d.Type == 23 ? DynamicNumber(L, d.StartValue) : 0;
    case kDStartValue: return d.Type == 1 || d.Type == 2 ? DynamicNumber(L, d.StartValue) : 0;
    case kDEndValue: return d.Type == 1 || d.Type == 2 ? DynamicNumber(L, d.EndValue) : 0;
    default: return d.Type != kDynamicTempo ? DynamicNumber(L, d.EchelleNuance) : 0;  // Scale
  }
}

void DynamicWritePixel(ScriptState* L, const DynamicRef& r, int member) {
  PartitionHandle score = (*r.staff)->score;
  if (score == nullptr) return;
  LongRect rect{};
  // The whole rectangle is read, one edge replaced and the result handed back, so the other three
  // edges go back as they were read.
  GetRectNuance(r.doc, r.staff, r.index, &rect);
  const int32_t units = PointsToViewUnits(score, GetIntArgInRange(L, 0, kDynamicMaxTicks));
  (member == kDLeftPixel ? rect.left : rect.right) = units;
  SetRectNuance(r.staff, r.index, &rect);
}

// A hairpin whose levels cross turns into the other kind (without the kind's defaults).
void DynamicHairpinLevel(ScriptState* L, NuanceRecord& d, bool start) {
  // Types 1 and 2 are the hairpins; other types ignore the write.
  if (d.Type != 1 && d.Type != 2) return;
  (start ? d.StartValue : d.EndValue) = static_cast<int16_t>(GetIntArgInRange(L, 0, 500));
  // Type 1 rises and type 2 falls. With type 1 going from 20 to 80, writing a start of 100 makes
  // it type 2. Equal levels leave the type as it is.
  if (d.Type == 1 && d.StartValue > d.EndValue) d.Type = 2;
  else if (d.Type == 2 && d.StartValue < d.EndValue) d.Type = 1;
}

void DynamicWriteTempo(ScriptState* L, PorteeHandle staff, NuanceRecord& d, int member) {
  // On any other type the write is silently ignored, matching the read, which returns nothing.
  if (d.Type != kDynamicTempo) return;
  const auto range = [&](int32_t lo, int32_t hi) { return GetIntArgInRange(L, lo, hi); };
  switch (member) {
    case kDTempoTitle: {
      char titre[kTailleTitreNuance] = {};
      // The tempo title goes through the converting copy, while Title uses CopyStringArg, although
      // both end in SetTitreNuance.
      CopyConvertedStringArg(L, titre, sizeof titre);
      SetTitreNuance(&d, titre);
      break;
    }
    case kDTempoFont: ScriptWriteTextStyle(L, d.titleStyle, 0); break;
    case kDTempoFace: ScriptWriteTextStyle(L, d.titleStyle, 1); break;
    case kDTempoSize: ScriptWriteTextStyle(L, d.titleStyle, 3); break;
    case kDTempoReference: d.TempoReferenceNote = range(2520, 241920); break;
    case kDTempoAlignment: d.TempoAlignment = range(0, 2); break;
    case kDTempoDrawLine: d.IsTempoDrawLine = static_cast<uint8_t>(range(0, 1)); break;
    case kDTempoValue: {
      const double v = GetFloatArgInRange(L, 1.0, 5000.0);
      const auto whole = static_cast<int32_t>(v);
      d.StartValue = static_cast<int16_t>(whole);
      // 120.5 gives 12050 - 12000 = 50 hundredths. The small addition makes up for binary
      // rounding: 1.15 times 100 comes to 114.99999999999999, which would otherwise be cut to 114
      // and lose a hundredth.
      d.EndValue = static_cast<int16_t>(static_cast<int32_t>(v * 100.0 + 1e-6) - whole * 100);
      // Rebuilt after both parts are stored, so the maps do not see a new whole part with old
      // hundredths.
      DynamicRebuildTempo(staff);
      break;
    }
    case kDTempoNoteScale: d.EchelleNuance = static_cast<int16_t>(range(10, 800)); break;
    case kDTempoSoftChange: d.IsTempoSoftChange = static_cast<uint8_t>(range(0, 1)); break;
    case kDTempoPoint1: d.TempoCurvePoint1 = static_cast<int16_t>(range(0, 100)); break;
    default: d.TempoCurvePoint2 = static_cast<int16_t>(range(0, 100)); break;
  }
}

void DynamicWriteType(ScriptState* L, PorteeHandle staff, NuanceRecord& d) {
  const int32_t kind = GetIntArgInRange(L, 1, 33);
  // Compared before Type is overwritten. Writing the type an entry already has therefore keeps its
  // levels, while a real change sets them up for the new type.
  const bool changed = kind != d.Type;
  d.Type = kind;
  if (changed) InitNiveauNuance(&d);
  if (kind == kDynamicTempo) DynamicRebuildTempo(staff);
}

// Expects a member after kDIndex and a score already passed through ScriptChangeScore;
// VXSetValueDynamic ensures both.
void DynamicWrite(ScriptState* L, const DynamicRef& r, NuanceRecord& d, int member) {
  if (DynamicIsTempoMember(member)) return DynamicWriteTempo(L, r.staff, d, member);
  const auto range = [&](int32_t lo, int32_t hi) { return GetIntArgInRange(L, lo, hi); };
  const auto flag = [&] { return static_cast<uint8_t>(range(0, 1)); };
  switch (member) {
    case kDType: DynamicWriteType(L, r.staff, d); break;
    case kDSelected: d.IsSelected = flag(); break;
    case kDLeft: case kDRight:
      DynamiqueModifieeStub();
      (member == kDLeft ? d.AreaLeft : d.AreaRight) = range(0, kDynamicMaxTicks);
      // The horizontal area is a position in time, so moving an edge can affect the tempo maps.
      // The vertical edges need no rebuild.
      DynamicRebuildTempo(r.staff);
      break;
    case kDTop: d.AreaTop = range(-500, 500); break;
    case kDBottom: d.AreaBottom = range(-500, 500); break;
    case kDLeftPixel: case kDRightPixel: DynamicWritePixel(L, r, member); break;
    case kDLeftOffset: d.LeftPixelOffset = static_cast<int16_t>(range(-500, 500)); break;
    case kDRightOffset: d.RightPixelOffset = static_cast<int16_t>(range(-500, 500)); break;
    case kDColor: d.Color = static_cast<int16_t>(range(0, 255)); break;
    case kDRGBColor:
      // A value that is not a string leaves the colour alone. A string is reduced to a palette
      // index, so RGBColor later reads back that palette entry's colour.
      if (lua_type(L, 3) == LUA_TSTRING) {
        RGBColor c{};
        ParseHexColor(GetPlainStringArg(L, 3), &c);
        d.Color = RGBToIndex(&c);
      }
      break;
    case kDTitle: {
      char titre[kTailleTitreNuance] = {};
      CopyStringArg(L, titre, sizeof titre);
      SetTitreNuance(&d, titre);
      break;
    }
    case kDTitleFont: ScriptWriteTextStyle(L, d.titleStyle, 0); break;
    case kDTitleFace: ScriptWriteTextStyle(L, d.titleStyle, 1); break;
    case kDTitleSize: ScriptWriteTextStyle(L, d.titleStyle, 3); break;
    case kDTitleColor: ScriptWriteTextStyle(L, d.titleStyle, 2); break;
    case kDRotation: {
      // The remainder keeps the sign of its operand, hence the correction: -30 becomes 330.
      int32_t a = GetIntArg(L, 3) % 360;
      if (a < 0) a += 360;
      // Angles that would turn the mark upside down go to the nearer vertical: 120 becomes 90 and
      // 200 becomes 270. Exactly 180 is kept.
      if (a > 90 && a < 180) a = 90;
      else if (a > 180 && a < 270) a = 270;
      d.Rotation = static_cast<int16_t>(a);
      break;
    }
    case kDPrinted: d.IsPrinted = flag(); break;
    case kDPlayed: d.IsPlayed = flag(); break;
    case kDAppliedTo: d.AppliedTo = range(0, 3); break;
    // These three flags write the shared AppliedTo value. True stores the flag's own number and
    // false the number just below it: for IsGlobal 3 or 2, for IsAppliedToWholeGroup 2 or 1, for
    // IsAppliedToMergedStaves 1 or 0.
    case kDGlobal: d.AppliedTo = GetBoolArg(L) != 0 ? 3 : 2; break;
    case kDMerged: d.AppliedTo = GetBoolArg(L) != 0 ? 1 : 0; break;
    case kDWholeGroup: d.AppliedTo = GetBoolArg(L) != 0 ? 2 : 1; break;
    case kDCumulative: d.IsCumulative = flag(); break;
    case kDValue:
      // The permitted range depends on the type: up to 500 for category 1, up to 100 for type 23.
      // Other types ignore the write.
      if (CategorieNuance(d.Type) == 1) d.StartValue = static_cast<int16_t>(range(0, 500));
      else if (d.Type == 23) d.StartValue = static_cast<int16_t>(range(0, 100));
      break;
    case kDStartValue: case kDEndValue: DynamicHairpinLevel(L, d, member == kDStartValue); break;
    default:
      // What remains here is Scale. Tempo marks keep their scale in the same field but reach it
      // through TempoNoteScale.
      if (d.Type != kDynamicTempo) d.EchelleNuance = static_cast<int16_t>(range(10, 800));
      break;
  }
}

int DynamicDelete(ScriptState* L) {
  DynamicRef r;
  // The conditions run in order: the object must resolve before ScriptChangeScore is called, and
  // that must succeed before the entry is removed. The script receives 1 or 0.
  const bool ok = lua_gettop(L) == 1 && DynamicResolve(L, 1, &r) && ScriptChangeScore(r.doc) &&
                  SupprimeNuance(r.staff, r.index, true) != kIndexNuanceInvalide;
  return DynamicNumber(L, ok ? 1 : 0);
}

int DynamicEdit(ScriptState* L) {
  DynamicRef r;
  // Editing also needs the score itself, so a staff without one answers 0 before anything is
  // changed.
  const bool ok = lua_gettop(L) == 1 && DynamicResolve(L, 1, &r) && (*r.staff)->score != nullptr &&
                  ScriptChangeScore(r.doc) && EditeNuance((*r.staff)->score, r.staff, r.index, 0);
  return DynamicNumber(L, ok ? 1 : 0);
}

int DynamicGetActivationState(ScriptState* L) {
  DynamicRef r;
  if (lua_gettop(L) != 2 || !DynamicResolve(L, 1, &r)) return 0;
  const int32_t pass = GetIntArg(L, 2);
  if (pass < 1 || pass > 30) return 0;
  // Pass n is bit n - 1. With a mask of 5, passes 1 and 3 read as 1 and pass 2 as 0. The unsigned
  // cast keeps the sign bit from being shifted in.
  return DynamicNumber(L, (static_cast<uint32_t>(DynamicRecord(r)->ValeurNuance32) >> (pass - 1)) & 1u);
}

int DynamicSetActivationState(ScriptState* L) {
  DynamicRef r;
  if (lua_gettop(L) != 3 || !DynamicResolve(L, 1, &r)) return 0;
  const int32_t pass = GetIntArg(L, 2);
  if (pass < 1 || pass > 30 || !ScriptChangeScore(r.doc)) return 0;
  // Fetched after ScriptChangeScore, so no pointer from before that call is used.
  NuanceRecord* d = DynamicRecord(r);
  auto mask = static_cast<uint32_t>(d->ValeurNuance32);
  // Only the low byte of the value counts, so 256 means off. Clearing pass 1 in a mask of 7 leaves
  // 6, and also drops the two bits above pass 30.
  if ((GetIntArg(L, 3) & 0xFF) != 0) mask |= 1u << (pass - 1);
  else mask &= ~(1u << (pass - 1)) & kDynamicAllPasses;
  d->ValeurNuance32 = static_cast<int32_t>(mask);
  return 0;
}

int DynamicCopyTo(ScriptState* L) {
  DynamicRef from;
  DynamicRef to;
  // The target's tag is compared before its slots are read, so an object of another type is
  // refused. ScriptChangeScore concerns the target's document, since the source is merely read.
  const bool ok = lua_gettop(L) == 2 && VSTag(L, 2) == gDynamicType.tag && DynamicResolve(L, 1, &from) &&
                  DynamicResolve(L, 2, &to) && ScriptChangeScore(to.doc);
  if (ok) {
    // Copies the whole record, including type, area and title, not just the levels. Going through
    // a local value also makes copying an entry onto itself harmless.
    const NuanceRecord copy = *DynamicRecord(from);
    *DynamicRecord(to) = copy;
  }
  return DynamicNumber(L, ok ? 1 : 0);
}

ScriptMethodRecord gDynamicMethods[] = {
    {"Delete", DynamicDelete, 0},
    {"Edit", DynamicEdit, 0},
    {"GetActivationState", DynamicGetActivationState, 0},
    {"SetActivationState", DynamicSetActivationState, 0},
    {"CopyTo", DynamicCopyTo, 0},
    {"", nullptr, 0},
};
// Clears the tag and the method tags together, so both start afresh at the next registration.
void ResetDynamicType() {
  gDynamicType = DynamicTypeState{};
  ResetScriptMethodTags(gDynamicMethods);
}
[[maybe_unused]] const bool kDynamicTypeReset = RegisterStateReset(StateLayer::kUpper, ResetDynamicType);

int DynamicFind(const char* key) { return ScriptFindMember(kDynamicMembers, key); }
}  // namespace

int VXGetValueDynamic(ScriptState* L) {
  DynamicRef r;
  // DynamicStaff is used instead of DynamicResolve because the whole-list object, with index -1,
  // must be accepted here.
  if (lua_gettop(L) != 2 || !DynamicStaff(L, 1, &r)) {
    ScriptError("VXGetValueDynamic bad param number");
    return 0;
  }
  if (lua_type(L, 2) == LUA_TNUMBER) {
    const int32_t n = GetIntArg(L, 2);
    // Numeric keys work on the whole-list object alone and start at 1: key 1 gives slot 0. A
    // number out of range returns nothing, so a script can loop until nil.
    if (r.index != -1 || n < 1 || n > NbNuances(r.staff)) return 0;
    DynamicPush(L, r.staff, n - 1);
    return 1;
  }
  const NuanceRecord* d = DynamicRecord(r);
  // The whole-list object has no record, so a named member asked of it returns nothing, as does an
  // entry that no longer exists.
  if (lua_type(L, 2) != LUA_TSTRING || d == nullptr) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  const int member = DynamicFind(key);
  if (member >= 0) {
    // Reading works from a copy, so the values stay fixed whatever the calls made while pushing
    // results do to the list.
    const NuanceRecord copy = *d;
    return DynamicRead(L, r, copy, member);
  }
  // The staff and index go with the method, so it is tied to this entry and not to the list.
  if (PushMethodFromTables(L, key, gDynamicMethods, r.staff, static_cast<intptr_t>(r.index))) return 1;
  ScriptError("Member '%s' is not part of 'Dynamic' object type", key);
  return 0;
}

int VXSetValueDynamic(ScriptState* L) {
  char key[kScriptMemberKeySize];
  // Copied before the object is checked because the error message names the field.
  CopyScriptMemberKey(L, key);
  DynamicRef r;
  if (lua_gettop(L) != 3 || !DynamicResolve(L, 1, &r)) {
    ScriptError("Field '%s' : deprecated 'Dynamic' object.", key);
    return 0;
  }
  if (!ScriptChangeScore(r.doc)) return 0;
  const int member = DynamicFind(key);
  // Next, Previous and Index are refused, and so is an unknown name, which gives -1. The last
  // argument of the refusal tells the two cases apart.
  if (member > kDIndex) {
    // The record is looked up again after ScriptChangeScore, for the same reason as in
    // DynamicSetActivationState.
    DynamicWrite(L, r, *DynamicRecord(r), member);
    return 0;
  }
  ScriptRefuseMemberWrite(gDynamicType.tag, "Dynamic", key, member >= 0);
  return 0;
}

void RegisterTypeDynamic(ScriptState* state) {
  gDynamicType.tag = NewScriptType(state, VXGetValueDynamic, VXSetValueDynamic);
  RegisterMethodTable(state, gDynamicMethods);
}

int32_t ScriptTagDynamic() { return gDynamicType.tag; }

void CollectKeywordsDynamic(ScriptState*) {
  // The writable names are the same array entered at Type, which skips the three read-only names
  // in front. Those must stay first.
  CollectScriptTypeKeywords({gDynamicType.tag, {kDynamicMembers}, {kDynamicMembers + kDType}, gDynamicMethods, nullptr});
}

// An index of -1 pushes the whole-list object, which scripts then index by number.
void ScriptPushStaffDynamic(ScriptState* state, PorteeHandle staff, int32_t index) { DynamicPush(state, staff, index); }

// AddDynamic([kind [, time [, top [, value1 [, value2]]]]]): the new Dynamic, a tempo mark of 120
// per quarter note by default.
int ScriptStaffAddDynamic(ScriptState* L) {
  auto staff = static_cast<PorteeHandle>(VSToPointer(L, 1));
  DocumentPartition* doc = FindScriptStaffDocument(staff);
  if (doc == nullptr) return 0;
  const int n = lua_gettop(L);
  int32_t kind = n >= 2 ? GetIntArg(L, 2) : kDynamicTempo;
  // Out-of-range kinds are adjusted, not refused: 0 becomes 1, while -2 and 40 both become 33.
  kind = kind == 0 ? 1 : (kind < 0 || kind > 33) ? 33 : kind;
  int32_t time = n >= 3 ? GetIntArg(L, 3) : 0;
  if (time < 0) time = 0;
  const int32_t top = n >= 4 ? GetIntArg(L, 4) : 0;
  const bool tempo = kind == kDynamicTempo;
  // For a tempo mark the first value is the reference note and the second the tempo; for other
  // kinds they are the start and end levels.
  const double value1 = n >= 5 ? lua_tonumber(L, 5) : tempo ? 40320.0 : 0.0;
  const double value2 = n >= 6 ? lua_tonumber(L, 6) : tempo ? 120.0 : 0.0;
  // Called once the arguments are read and before the list grows, so a refusal adds nothing.
  if (!ScriptChangeScore(doc)) return 0;
  const int16_t index = AjouteNuance(staff);
  NuanceRecord* d = index >= 0 ? GetNuance(staff, index) : nullptr;
  if (d == nullptr) return 0;
  InitNuance(d, kind);
  d->AreaLeft = time;
  // The default length is 80640, so time 0 ends at 80640. Testing against the limit minus the
  // length avoids overflowing the sum near the end of the range.
  d->AreaRight = time > kDynamicMaxTicks - 80640 ? kDynamicMaxTicks : time + 80640;
  d->AreaTop = top;
  d->AreaBottom = top > INT32_MAX - 20 ? INT32_MAX : top + 20;
  if (tempo) {
    // The limits keep the whole part within the 16-bit StartValue, and an infinite or NaN value
    // falls back to 120. 90.25 is then stored as 90 and 25.
    const double tempoValue = std::isfinite(value2) ? std::fmin(std::fmax(value2, 0.0), 32767.0) : 120.0;
    const auto whole = static_cast<int32_t>(tempoValue);
    // Limited before the cast because converting a double outside the int32_t range is undefined
    // in C++.
    d->TempoReferenceNote = std::isfinite(value1) ? static_cast<int32_t>(std::fmin(std::fmax(value1, INT32_MIN), INT32_MAX)) : 40320;
    d->StartValue = static_cast<int16_t>(whole);
    d->EndValue = static_cast<int16_t>(static_cast<int32_t>(tempoValue * 100.0 + 1e-6) - whole * 100);
    DynamicRebuildTempo(staff);
  } else if (value1 > 0 && value1 < 500) {
    // Levels count only strictly between 0 and 500. The default of 0 therefore keeps what
    // InitNuance set, and the second value is considered only once the first is accepted.
    d->StartValue = static_cast<int16_t>(value1);
    if (value2 > 0 && value2 < 500) d->EndValue = static_cast<int16_t>(value2);
    // Same rule as DynamicHairpinLevel, applied once both levels are in: kind 1 with 80 and 20 is
    // stored as type 2.
    if (d->Type == 1 && d->EndValue < d->StartValue) d->Type = 2;
    else if (d->Type == 2 && d->StartValue < d->EndValue) d->Type = 1;
  }
  DynamicPush(L, staff, index);
  return 1;
}
