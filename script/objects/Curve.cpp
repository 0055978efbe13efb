// The Curve script type (element objects: slot 0 the staff, slot 1 the curve's four-letter code,
// -1 the staff's collection indexed by code), the code looked up again at every access.
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/playback/CourbesEffets.h"
#include "engine/score/Portee.h"
#include "engine/stream/Courbes.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScoreElements.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/core/StateResets.h"

namespace {
// The tag is 0 until RegisterTypeCurve runs; objects pushed by CurvePush carry it.
struct CurveTypeState {
  int32_t tag = 0;
};
CurveTypeState gCurveType;

// The order must match the enum below. Writable members are one unbroken run from Type up to the
// one before NumberOfValues, and VXSetValueCurve tests them as a range.
const char* const kCurveMembers[] = {"Next", "Previous", "Type", "MinValue", "MaxValue", "IsDiscrete", "Color",
                                     "IsActive", "IsGlobal", "MidiCommand", "NumberOfValues", nullptr};
enum : int { kCNext, kCPrevious, kCType, kCMin, kCMax, kCDiscrete, kCColor, kCActive, kCGlobal, kCMidi, kCCount };
constexpr intptr_t kCurveCollection = -1;

// One access worth of lookup. The script object stores just the staff and the code; `index` is
// found anew each time, because adding or deleting curves shifts positions. It is -1 both for the
// collection and for a code the staff does not have.
struct CurveRef {
  PorteeHandle staff = nullptr;
  DocumentPartition* doc = nullptr;
  intptr_t code = kCurveCollection;
  int32_t index = -1;
};

// The staff must already have a curve list, as the handle is followed without a test. Take the
// pointer again after a call that can change the list.
ParamEffetRecord* CurveList(PorteeHandle staff) {
  return reinterpret_cast<ParamEffetRecord*>(*(*staff)->effectCurves);
}
ParamEffetRecord& CurveOf(const CurveRef& r) { return CurveList(r.staff)[r.index]; }
// Null stands for both "no handle" and "no points", so callers need one test before they read the
// first point.
PointCourbe* CurvePoints(const ParamEffetRecord& c) {
  return c.points != nullptr && c.NumberOfValues > 0 ? reinterpret_cast<PointCourbe*>(*c.points) : nullptr;
}

// The staff of the object at `at` (false when it is gone); the curve's index, -1 for none.
bool CurveStaff(ScriptState* L, int at, CurveRef* r) {
  if (!IsScriptElementObject(L, at)) return false;
  r->staff = static_cast<PorteeHandle>(GetObjectArg(L, at, 0));
  // The staff pointer comes from a script object and may be stale, so it has to be found in a
  // document before FindParamEffet is allowed to use it.
  r->doc = FindScriptStaffDocument(r->staff);
  if (r->doc == nullptr) return false;
  r->code = GetObjectSlot(L, at, 1);
  r->index = r->code != kCurveCollection ? FindParamEffet(r->staff, static_cast<OSType>(r->code)) : -1;
  return true;
}
// Stricter than CurveStaff: the collection object, whose index is -1, fails here as well as a
// curve that has gone.
bool CurveResolve(ScriptState* L, int at, CurveRef* r) { return CurveStaff(L, at, r) && r->index >= 0; }

void CurvePush(ScriptState* L, PorteeHandle staff, OSType code) {
  PushObjectTable(L, gCurveType.tag, staff, static_cast<intptr_t>(code));
}

// A four-character string at argument n as a code; false for anything else.
bool CurveCodeArg(ScriptState* L, int n, OSType* code) {
  // The type itself is tested because Lua would turn a number into text, and 1234 would then pass
  // as a four-character code.
  if (lua_type(L, n) != LUA_TSTRING) return false;
  size_t length = 0;
  // The bytes are read as unsigned so that characters above 127 do not spread sign bits over the
  // rest of the code. The first character becomes the highest byte: "abcd" gives 0x61626364.
  const auto* text = reinterpret_cast<const unsigned char*>(lua_tolstring(L, n, &length));
  if (length != 4) return false;
  *code = (static_cast<OSType>(text[0]) << 24) | (static_cast<OSType>(text[1]) << 16) |
          (static_cast<OSType>(text[2]) << 8) | static_cast<OSType>(text[3]);
  return true;
}

int CurveNumber(ScriptState* L, double v) {
  lua_pushnumber(L, v);
  return 1;
}

int CurveRead(ScriptState* L, const CurveRef& r, int member) {
  const ParamEffetRecord c = CurveOf(r);
  switch (member) {
    case kCNext:
    case kCPrevious: {
      // Neighbours go by position in the staff's list, not by code. Past either end nothing is
      // returned: Previous of index 0 would be -1.
      const int32_t i = r.index + (member == kCNext ? 1 : -1);
      if (i < 0 || i >= NbCourbesPortee(r.staff)) return 0;
      CurvePush(L, r.staff, CurveList(r.staff)[i].Type);
      return 1;
    }
    case kCType: {
      // The reverse of CurveCodeArg, highest byte first. The length is given explicitly on the
      // push, so a code containing a zero byte still comes out as four characters.
      const char text[5] = {static_cast<char>(c.Type >> 24), static_cast<char>(c.Type >> 16),
                            static_cast<char>(c.Type >> 8), static_cast<char>(c.Type), 0};
      lua_pushlstring(L, text, 4);
      return 1;
    }
    case kCMin: return CurveNumber(L, c.MinValue);
    case kCMax: return CurveNumber(L, c.MaxValue);
    case kCDiscrete: return CurveNumber(L, c.IsDiscrete != 0 ? 1 : 0);
    case kCColor: return CurveNumber(L, c.Color);
    // The record stores the opposite flag, so the value is inverted here and again in CurveWrite.
    case kCActive: return CurveNumber(L, c.desactive != 0 ? 0 : 1);
    case kCGlobal: return CurveNumber(L, c.IsGlobal != 0 ? 1 : 0);
    case kCMidi: {
      // The stored command may fill its field without a closing zero; the extra byte makes room
      // for one.
      char text[sizeof c.MidiCommand + 1];
      std::memcpy(text, c.MidiCommand, sizeof c.MidiCommand);
      text[sizeof c.MidiCommand] = 0;
      PushStoredString(L, text);
      return 1;
    }
    default: return CurveNumber(L, c.NumberOfValues);
  }
}

// Every point kept inside [low, high].
void CurveClampPoints(ParamEffetRecord& c, int16_t low, int16_t high) {
  PointCourbe* p = CurvePoints(c);
  // A null pointer ends the loop before it starts, so a curve without points is left alone.
  for (int32_t i = 0; p != nullptr && i < c.NumberOfValues; ++i) p[i].valeur = p[i].valeur < low ? low : p[i].valeur > high ? high : p[i].valeur;
}

void CurveWrite(ScriptState* L, const CurveRef& r, int member) {
  ParamEffetRecord& c = CurveOf(r);
  switch (member) {
    case kCType: {
      OSType code = 0;
      if (!CurveCodeArg(L, 3, &code)) {
        ScriptError("Invalid curve type");
        return;
      }
      // The script object still carries the code it was made with, so later accesses through it
      // look for the old code. The renamed curve has to be fetched under its new one.
      c.Type = code;
      break;
    }
    case kCMin:
      // The limits stop one short of the far end: a minimum cannot be 32767 and a maximum cannot
      // be -32768. Existing points are then moved to the new bound: with a minimum of 10, values 3
      // and 12 become 10 and 12.
      c.MinValue = static_cast<int16_t>(GetIntArgInRange(L, -32768, 32766));
      CurveClampPoints(c, c.MinValue, INT16_MAX);
      break;
    case kCMax:
      c.MaxValue = static_cast<int16_t>(GetIntArgInRange(L, -32767, 32767));
      CurveClampPoints(c, INT16_MIN, c.MaxValue);
      break;
    case kCDiscrete: c.IsDiscrete = GetBoolArg(L) != 0 ? 1 : 0; break;
    case kCColor: c.Color = static_cast<int16_t>(GetIntArgInRange(L, 0, 255)); break;
    case kCActive: c.desactive = GetBoolArg(L) != 0 ? 0 : 1; break;
    case kCGlobal: c.IsGlobal = GetBoolArg(L) != 0 ? 1 : 0; break;
    default: {
      char text[kTailleMaxModeleMidi + 1];
      CopyConvertedStringArg(L, text, sizeof text);
      std::memcpy(c.MidiCommand, text, sizeof text);
      break;
    }
  }
}

// The method's curve (argument 1), its staff and document; false when it does not resolve.
bool CurveMethodSelf(ScriptState* L, int least, int most, CurveRef* r) {
  // `least` and `most` count the object itself, so a method with one argument passes 2 and 2.
  const int n = lua_gettop(L);
  return n >= least && n <= most && CurveResolve(L, 1, r);
}

int CurveDelete(ScriptState* L) {
  CurveRef r;
  // The curve is resolved first, so a call on a dead object returns 0 without asking
  // ScriptChangeScore.
  const bool ok = CurveMethodSelf(L, 1, 1, &r) && ScriptChangeScore(r.doc);
  if (ok) SupprimeCourbe(r.staff, r.index);
  return CurveNumber(L, ok ? 1 : 0);
}

int CurveGetValue(ScriptState* L) {
  CurveRef r;
  if (!CurveMethodSelf(L, 2, 2, &r)) return 0;
  const int32_t time = GetIntArg(L, 2);
  if (time < 0) return 0;
  const ParamEffetRecord c = CurveOf(r);
  const PointCourbe* p = CurvePoints(c);
  const int32_t i = IndexPointCourbe(r.staff, r.index, time);
  // A value exists only between two neighbouring points. Nothing is returned when the index found
  // has no point before it or lies past the last one, or when the left point has its rupture flag
  // set, which breaks the line to the next.
  if (p == nullptr || i <= 0 || i >= c.NumberOfValues || p[i - 1].rupture != 0) return 0;
  const PointCourbe a = p[i - 1];
  const PointCourbe b = p[i];
  // Two points at the same time would make the division below divide by zero, so the left value is
  // taken.
  if (b.temps == a.temps) return CurveNumber(L, a.valeur);
  // Linear interpolation, with 64-bit time differences so the subtractions cannot overflow.
  // Between value 10 at time 100 and value 20 at time 200, time 150 gives 10 + 50 / 100 * 10 = 15.
  const float v = static_cast<float>(a.valeur) + static_cast<float>(static_cast<int64_t>(time) - a.temps) /
                                                    static_cast<float>(static_cast<int64_t>(b.temps) - a.temps) *
                                                    static_cast<float>(b.valeur - a.valeur);
  // The fraction is dropped towards zero: 15.5 returns 15 and -15.5 returns -15.
  return CurveNumber(L, static_cast<int16_t>(static_cast<int32_t>(v)));
}

int CurveSetValue(ScriptState* L) {
  CurveRef r;
  if (!CurveMethodSelf(L, 3, 4, &r)) return 0;
  const int32_t time = GetIntArg(L, 2);
  if (time < 0 || !ScriptChangeScore(r.doc)) return 0;
  const ParamEffetRecord& c = CurveOf(r);
  int32_t v = GetIntArg(L, 3);
  // The value is held to the curve's own limits instead of being refused: with limits 0 and 127,
  // 200 is stored as 127.
  v = v < c.MinValue ? c.MinValue : v > c.MaxValue ? c.MaxValue : v;
  const auto rupture = static_cast<uint8_t>(lua_gettop(L) >= 4 ? GetIntArg(L, 4) : 0);
  AjoutePointCourbe(r.staff, r.index, time, static_cast<int16_t>(v), rupture);
  return 0;
}

int CurveDeleteValue(ScriptState* L) {
  CurveRef r;
  if (!CurveMethodSelf(L, 2, 4, &r)) return 0;
  const int32_t from = GetIntArg(L, 2);
  // With an end time the call removes a range; without one it removes the single point placed
  // exactly at `from`.
  if (lua_gettop(L) >= 3) {
    const int32_t to = GetIntArg(L, 3);
    if (from < 0 || !ScriptChangeScore(r.doc)) return 0;
    const auto flag = static_cast<uint8_t>(lua_gettop(L) >= 4 ? GetIntArg(L, 4) : 0);
    // The end handed on is one past the script's own, 201 for 200. INT32_MAX is passed as it
    // stands, since adding 1 would overflow.
    SupprimePointsCourbe(r.staff, static_cast<OSType>(r.code), from, to == INT32_MAX ? to : to + 1, flag);
    return 0;
  }
  const ParamEffetRecord c = CurveOf(r);
  const PointCourbe* p = CurvePoints(c);
  const int32_t i = p != nullptr ? IndexPointCourbe(r.staff, r.index, from) : -1;
  // The time must match a point exactly: with a point at 100, asking for 101 removes nothing and
  // leaves the score untouched.
  if (i < 0 || i >= c.NumberOfValues || p[i].temps != from || !ScriptChangeScore(r.doc)) return 0;
  // The rupture flag of the point about to go moves to the one before it. Otherwise CurveGetValue
  // would draw a line across a gap that was there on purpose. The record is fetched again because
  // `c` is a copy taken before ScriptChangeScore.
  if (p[i].rupture != 0 && i > 0) CurvePoints(CurveOf(r))[i - 1].rupture = 1;
  SupprimePointCourbe(r.staff, r.index, i);
  return 0;
}

int CurveGetIndexedValue(ScriptState* L) {
  CurveRef r;
  if (!CurveMethodSelf(L, 2, 2, &r)) return 0;
  const int32_t n = GetIntArg(L, 2);
  const ParamEffetRecord c = CurveOf(r);
  const PointCourbe* p = CurvePoints(c);
  // Scripts count points from 1, so 1 reads p[0]. The three results are the value, the time and
  // the rupture flag.
  if (p == nullptr || n < 1 || n > c.NumberOfValues) return 0;
  lua_pushnumber(L, p[n - 1].valeur);
  lua_pushnumber(L, p[n - 1].temps);
  lua_pushnumber(L, p[n - 1].rupture);
  return 3;
}

int CurveGetPreviousValueIndex(ScriptState* L) {
  CurveRef r;
  if (!CurveMethodSelf(L, 2, 3, &r)) return 0;
  const int32_t time = GetIntArg(L, 2);
  const ParamEffetRecord c = CurveOf(r);
  const PointCourbe* p = CurvePoints(c);
  // A time before the first point has no previous one. Refusing it here also keeps the decrement
  // below from going under 0.
  if (time < 0 || p == nullptr || time < p[0].temps) return 0;
  int32_t i = IndexPointCourbe(r.staff, r.index, time);
  // Steps back when the index found is past the end or at a later point; a point exactly at the
  // time counts as its own predecessor. With points at 0, 100 and 200, time 150 found at index 2
  // steps back to 1 and returns 2.
  if (i >= c.NumberOfValues || p[i].temps > time) --i;
  return CurveNumber(L, i + 1);
}

ScriptMethodRecord gCurveMethods[] = {
    {"Delete", CurveDelete, 0},
    {"GetValue", CurveGetValue, 0},
    {"SetValue", CurveSetValue, 0},
    {"DeleteValue", CurveDeleteValue, 0},
    {"GetIndexedValue", CurveGetIndexedValue, 0},
    {"GetPreviousValueIndex", CurveGetPreviousValueIndex, 0},
    {"", nullptr, 0},
};
void ResetCurveType() {
  gCurveType = CurveTypeState{};
  ResetScriptMethodTags(gCurveMethods);
}
[[maybe_unused]] const bool kCurveTypeReset = RegisterStateReset(StateLayer::kUpper, ResetCurveType);

int CurveFind(const char* key) { return ScriptFindMember(kCurveMembers, key); }
}  // namespace

int VXGetValueCurve(ScriptState* L) {
  CurveRef r;
  // A wrong number of values is folded into LUA_TNONE, so one test below covers both the count and
  // the type of the key.
  const int type = lua_gettop(L) == 2 ? lua_type(L, 2) : LUA_TNONE;
  // CurveStaff is used rather than CurveResolve because the collection object is welcome here; an
  // ordinary object whose code is no longer found is still an error.
  if ((type != LUA_TSTRING && type != LUA_TNUMBER) || !CurveStaff(L, 1, &r) ||
      (r.code != kCurveCollection && r.index < 0)) {
    ScriptError("VXGetValueCurve bad param number");
    return 0;
  }
  if (r.code == kCurveCollection) {
    OSType code = 0;
    if (type != LUA_TSTRING || !CurveCodeArg(L, 2, &code)) {
      ScriptError("Bad curve type");
      return 0;
    }
    // A well-formed code the staff does not have returns nothing and raises no error, so scripts
    // can test whether a curve exists.
    if (FindParamEffet(r.staff, code) < 0) return 0;
    CurvePush(L, r.staff, code);
    return 1;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  const int member = CurveFind(key);
  if (member >= 0) return CurveRead(L, r, member);
  if (PushMethodFromTables(L, key, gCurveMethods, r.staff, r.code)) return 1;
  ScriptError("Member '%s' is not part of 'Curve' object type", key);
  return 0;
}

int VXSetValueCurve(ScriptState* L) {
  char key[kScriptMemberKeySize];
  // The key is copied before the checks because their error message quotes it.
  CopyScriptMemberKey(L, key);
  CurveRef r;
  if (lua_gettop(L) != 3 || !CurveResolve(L, 1, &r)) {
    ScriptError("Field '%s' : deprecated 'Curve' object.", key);
    return 0;
  }
  if (!ScriptChangeScore(r.doc)) return 0;
  const int member = CurveFind(key);
  // Next, Previous, NumberOfValues and unknown names fall through to the refusal, whose last
  // argument tells an existing member from an unknown one.
  if (member >= kCType && member < kCCount) {
    CurveWrite(L, r, member);
    return 0;
  }
  ScriptRefuseMemberWrite(gCurveType.tag, "Curve", key, member >= 0);
  return 0;
}

void RegisterTypeCurve(ScriptState* state) {
  gCurveType.tag = NewScriptType(state, VXGetValueCurve, VXSetValueCurve);
  RegisterMethodTable(state, gCurveMethods);
}

int32_t ScriptTagCurve() { return gCurveType.tag; }

void CollectKeywordsCurve(ScriptState*) {
  CollectScriptTypeKeywords({gCurveType.tag, {kCurveMembers}, {kCurveMembers + kCType}, gCurveMethods, nullptr});
}

void ScriptPushStaffCurve(ScriptState* state, PorteeHandle staff, int32_t index) {
  // A negative index pushes the collection object. Any other index must be a valid position, as
  // the code is read straight from the list.
  if (index < 0) PushObjectTable(state, gCurveType.tag, staff, kCurveCollection);
  else CurvePush(state, staff, CurveList(staff)[index].Type);
}

// AddCurve(code): the staff's curve of the four-letter code, made when missing (a code outside
// the kinds table has every setting 0); nothing for another argument.
int ScriptStaffAddCurve(ScriptState* L) {
  auto staff = static_cast<PorteeHandle>(VSToPointer(L, 1));
  DocumentPartition* doc = FindScriptStaffDocument(staff);
  OSType code = 0;
  // ScriptChangeScore comes last, so a bad call is turned away before the score is involved.
  if (lua_gettop(L) != 2 || doc == nullptr || !CurveCodeArg(L, 2, &code) || !ScriptChangeScore(doc)) return 0;
  // This must be known before the curve is made: afterwards the code is found either way, and the
  // settings of an existing curve would be cleared below.
  const bool existed = FindParamEffet(staff, code) >= 0;
  const int32_t i = GetOuCreeCourbe(staff, code);
  if (i < 0) return 0;
  if (!existed && EntreeParamEffetDe(code).code != code) {
    ParamEffetRecord& c = CurveList(staff)[i];
    c.MinValue = c.MaxValue = 0;
    c.IsDiscrete = 0;
    c.Color = 0;
  }
  CurvePush(L, staff, code);
  return 1;
}
