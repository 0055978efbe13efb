// The KeySignature script type (element objects: slot 0 the embedding type's tag, always
// BarSetting's, slot 1 the staff, slot 2 the measure): the key of the settings entry in force at
// the measure.
#include <lua5.1/lua.hpp>

#include "engine/drawing/Epellation.h"
#include "engine/score/Portee.h"
#include "engine/score/ReglagesPortee.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScoreElements.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/core/StateResets.h"

namespace {
struct KeySignatureTypeState {
  int32_t tag = 0;
};
KeySignatureTypeState gKeySignatureType;

// One list serves reading and writing. KeyRead and KeyWrite test for index 1, RelativeDisplay, and
// treat the rest as Name, so a third member needs a branch in both.
const char* const kKeySignatureMembers[] = {"Name", "RelativeDisplay", nullptr};

using KeyRef = ScriptSettingsPlace;
ScriptResolve KeyResolve(ScriptState* L, KeyRef* r) { return ScriptResolveSettingsPlace(L, r); }

// The object's check for the methods: the embedding error raised, false when it does not resolve.
bool KeyMethodResolve(ScriptState* L, KeyRef* r) {
  const ScriptResolve found = KeyResolve(L, r);
  if (found == ScriptResolve::kWrongEmbedding) ScriptError("KeySignature : unknown type of embedding object");
  return found == ScriptResolve::kOk;
}

// Gives a reference into the staff's settings, so writing through it changes the score itself. The
// place must have resolved to kOk first; the entry number is not checked here.
ArmureRecord& KeyOf(const KeyRef& r) {
  int32_t count = 0;
  return ScriptStaffSettings(r.staff, &count)[r.entry].key;
}

int KeyGetAccidental(ScriptState* L) {
  KeyRef r;
  if (!KeyMethodResolve(L, &r) || lua_gettop(L) != 2) return 0;
  const int32_t n = GetIntArg(L, 2);
  if (n < 1 || n > 7) return 0;
  // Degrees count from 1 in scripts and from 0 in the record. The signed cast brings flats back: a
  // stored 255 is returned as -1.
  lua_pushnumber(L, static_cast<int8_t>(KeyOf(r).degres[n - 1]));
  return 1;
}

int KeySetAccidental(ScriptState* L) {
  KeyRef r;
  // ScriptChangeScore comes last, so it runs for a resolved object with the right argument count,
  // and a refusal stops the write below.
  if (!KeyMethodResolve(L, &r) || lua_gettop(L) != 3 || !ScriptChangeScore(r.doc)) return 0;
  const int32_t n = GetIntArg(L, 2);
  // Keeps the low byte, so -1 is stored as 255, which KeyGetAccidental turns back into -1.
  if (n >= 1 && n <= 7) KeyOf(r).degres[n - 1] = static_cast<uint8_t>(GetIntArg(L, 3) & 0xFF);
  return 0;
}

// Transpose(name, mode [, a1 ... a7]): the key changed from the object's measure on, the notes
// moved by the mode; 1, or 0.
int KeyTranspose(ScriptState* L) {
  KeyRef r;
  const bool found = KeyMethodResolve(L, &r);
  // The staff may be followed only once the object has resolved. Otherwise score stays null, and
  // the test below stops before it reaches r.doc.
  PartitionHandle score = found ? (*r.staff)->score : nullptr;
  const int n = lua_gettop(L);
  if (n < 3 || score == nullptr || !ScriptChangeScore(r.doc)) {
    lua_pushnumber(L, 0);
    return 1;
  }
  ArmureRecord key;
  // The name must be parsed before the optional accidentals are applied, since these replace
  // single degrees of the parsed key.
  ParseTonalite(GetStringArg(L, 2), &key);
  const auto mode = static_cast<int16_t>(GetIntArg(L, 3));
  // With five values on the stack, arguments 4 and 5 replace degrees 1 and 2, and the other five
  // keep what the name gave. Arguments beyond the seventh accidental are ignored.
  for (int i = 0; i < 7 && 4 + i <= n; ++i) key.degres[i] = static_cast<uint8_t>(GetIntArg(L, 4 + i) & 0xFF);
  int32_t count = 0;
  // Taken as a copy, so the flags and parameter passed on do not depend on the settings array
  // while InsertToolAction works on the score.
  const PorteeDescription entry = ScriptStaffSettings(r.staff, &count)[r.entry];
  // Carries the display setting over from the entry in force, so a transposition does not change
  // it.
  key.relativeDisplay = entry.key.relativeDisplay;
  InsertToolAction(score, r.staff, static_cast<int16_t>(r.measure), &key, nullptr, mode, entry.flags, entry.parameter, -1);
  lua_pushnumber(L, 1);
  return 1;
}

ScriptMethodRecord gKeySignatureMethods[] = {
    {"Transpose", KeyTranspose, 0},
    {"GetAccidental", KeyGetAccidental, 0},
    {"SetAccidental", KeySetAccidental, 0},
    {"", nullptr, 0},
};
void ResetKeySignatureType() {
  gKeySignatureType = KeySignatureTypeState{};
  ResetScriptMethodTags(gKeySignatureMethods);
}
[[maybe_unused]] const bool kKeySignatureTypeReset = RegisterStateReset(StateLayer::kUpper, ResetKeySignatureType);

// The frame needs just the outcome here; the place found is dropped, and KeyRead and KeyWrite
// resolve it again for themselves.
ScriptResolve KeyFrameResolve(ScriptState* L) {
  KeyRef r;
  return KeyResolve(L, &r);
}

int KeyRead(ScriptState* L, int member) {
  KeyRef r;
  if (KeyResolve(L, &r) != ScriptResolve::kOk) return 0;
  const ArmureRecord& k = KeyOf(r);
  if (member == 1) {
    lua_pushnumber(L, k.relativeDisplay);
    return 1;
  }
  // Room for the longest name, a letter, a sign and "m", plus the closing zero.
  char name[4];
  int at = 0;
  // Degrees 0 to 6 pick a letter, and 7 or more gives none. Degree 3 with alteration 1 in minor
  // reads as "F#m".
  const int32_t tonic = k.toniqueDegre > 7 ? 7 : k.toniqueDegre;
  if (tonic < 7) name[at++] = "CDEFGAB"[tonic];
  if (k.toniqueAlteration == 1) name[at++] = '#';
  else if (k.toniqueAlteration == 3) name[at++] = 'b';
  if (k.mode == ModeMineur) name[at++] = 'm';
  name[at] = 0;
  lua_pushstring(L, name);
  return 1;
}

void KeyWrite(ScriptState* L, int member) {
  KeyRef r;
  if (KeyResolve(L, &r) != ScriptResolve::kOk) return;
  if (member == 1) {
    KeyOf(r).relativeDisplay = GetIntArgInRange(L, 0, 2);
    return;
  }
  // A number is let through because Lua converts it to a string; any other type leaves the key
  // unchanged.
  if (lua_type(L, 3) != LUA_TSTRING && lua_type(L, 3) != LUA_TNUMBER) return;
  ArmureRecord key;
  ParseTonalite(GetStringArg(L, 3), &key);
  KeyOf(r) = key;
}

// A function rather than a value, because the constant frame below is built before registration
// sets the tag.
int32_t KeyFrameTag() { return gKeySignatureType.tag; }
const ScriptTypeFrame kKeySignatureFrame = {"KeySignature", true, kKeySignatureMembers, kKeySignatureMembers,
                                            gKeySignatureMethods, KeyFrameTag, KeyFrameResolve, nullptr, 0,
                                            KeyRead, KeyWrite, false, false};
}  // namespace

int VXGetValueKeySignature(ScriptState* state) {
  // These checks are for a read on a BarSetting object; every other call goes straight to the
  // frame.
  if (lua_gettop(state) == 2 && IsScriptElementObject(state, 1) && GetObjectSlot(state, 1, 0) == ScriptTagBarSetting()) {
    KeyRef r;
    if (KeyResolve(state, &r) != ScriptResolve::kOk) {
      ScriptError("VXGetValueKeySignature bad param number");
      return 0;
    }
    if (lua_type(state, 2) != LUA_TSTRING) {
      ScriptError("Deprecated 'KeySignature' object");
      return 0;
    }
  }
  return ScriptFrameGet(state, kKeySignatureFrame);
}

int VXSetValueKeySignature(ScriptState* state) {
  // The score is marked changed before the member is looked at.
  KeyRef r;
  // The tests run in this order because r.doc is filled only by a successful resolve. If the score
  // may not be changed, the write ends here; a call that fails an earlier test still goes to the
  // frame.
  if (lua_gettop(state) == 3 && lua_type(state, 2) == LUA_TSTRING && KeyResolve(state, &r) == ScriptResolve::kOk &&
      !ScriptChangeScore(r.doc))
    return 0;
  return ScriptFrameSet(state, kKeySignatureFrame);
}

void RegisterTypeKeySignature(ScriptState* state) {
  gKeySignatureType.tag = NewScriptType(state, VXGetValueKeySignature, VXSetValueKeySignature);
  RegisterMethodTable(state, gKeySignatureMethods);
}

int32_t ScriptTagKeySignature() { return gKeySignatureType.tag; }

void CollectKeywordsKeySignature(ScriptState*) {
  CollectScriptTypeKeywords({gKeySignatureType.tag, {kKeySignatureMembers}, {kKeySignatureMembers}, gKeySignatureMethods, nullptr});
}
