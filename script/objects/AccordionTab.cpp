// The AccordionTab script type (handle objects on a staff): the accordion settings of the
// tablature record that serves the staff, its names and captions and its button tables.
#include <lua5.1/lua.hpp>

#include <cstdio>
#include <cstring>

#include "engine/score/Portee.h"
#include "engine/score/Tablature.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"

namespace {
struct AccordionTabTypeState {
  int32_t tag = 0;
};
AccordionTabTypeState gAccordionTabType;

// ScriptFindMember's index into this list is used as an AccordionMember, so both must keep the
// same order: "Name" is entry 6, as is kAName. A new member needs its place in each, and a case in
// AccordionText or in both AccordionRead and AccordionWrite.
const char* const kAccordionTabMembers[] = {
    "IsDisplayModePushPull", "IsDisplayLines", "PushPullChange", "ComputeRightHandAlongLeftHand", "StackChords",
    "LeftHandChordDuration", "Name", "NameFr", "Comment", "PushCaption", "PullCaption", "BassLineCaption",
    "FirstRowRightHand", "NumberOfRowRightHand", "NumberOfRowLeftHand", nullptr};
enum AccordionMember {
  kADisplayPushPull, kADisplayLines, kAPushPullChange, kAAlongLeftHand, kAStackChords, kAChordDuration, kAName,
  kANameFr, kAComment, kAPushCaption, kAPullCaption, kABassCaption, kAFirstRow, kARightRows, kALeftRows
};

// What AccordionResolve finds for one call. data points into the staff's record, so it must not be
// kept beyond the call or used after that record may have been replaced.
struct AccordionRef {
  PorteeHandle staff = nullptr;
  DocumentPartition* doc = nullptr;
  DonneesAccordeon* data = nullptr;
};

// The staff of the object at index 1 and its accordion data; false for the null object, a
// staff gone, or a staff without an accordion tablature.
bool AccordionResolve(ScriptState* L, AccordionRef* r) {
  r->staff = IsScriptHandleObject(L, 1) ? static_cast<PorteeHandle>(VSToPointer(L, 1)) : nullptr;
  r->doc = FindScriptStaffDocument(r->staff);
  if (r->doc == nullptr) return false;
  TablatureRecord** part = GetPartStaffRecord(r->staff);
  TablatureRecord* record = part != nullptr ? *part : nullptr;
  // The part kind is tested before DonneesAccordeonPartie is called, so other kinds of tablature
  // below PartieAccordeon give null data and the resolve fails.
  r->data = record != nullptr && record->partKind >= PartieAccordeon ? DonneesAccordeonPartie(record) : nullptr;
  return r->data != nullptr;
}

// The text field of a text member and its size; null for the numeric ones.
char* AccordionText(DonneesAccordeon& d, int member, size_t* size) {
  DefinitionAccordeon& a = d.definition;
  char* field = nullptr;
  switch (member) {
    // sizeof gives the whole field, as these are arrays; the size thus includes the place of the
    // terminating zero.
    case kAName: field = a.NomGb, *size = sizeof a.NomGb; break;
    case kANameFr: field = a.NomFr, *size = sizeof a.NomFr; break;
    case kAComment: field = a.Comment, *size = sizeof a.Comment; break;
    case kAPushCaption: field = a.LibPousse, *size = sizeof a.LibPousse; break;
    case kAPullCaption: field = a.LibTire, *size = sizeof a.LibTire; break;
    case kABassCaption: field = a.LibMainGauche, *size = sizeof a.LibMainGauche; break;
    default: break;
  }
  return field;
}

int AccordionRead(ScriptState* L, DonneesAccordeon& d, int member) {
  size_t size = 0;
  if (char* text = AccordionText(d, member, &size)) {
    char copy[256];
    // The precision stops the read at size - 1 characters, so a field without a terminator is not
    // overrun. copy holds at most 255 characters.
    std::snprintf(copy, sizeof copy, "%.*s", static_cast<int>(size - 1), text);
    PushStoredString(L, copy);
    return 1;
  }
  double v = 0;
  switch (member) {
    case kADisplayPushPull: v = d.IsDisplayModePushPull; break;
    case kADisplayLines: v = d.IsDisplayLines; break;
    case kAPushPullChange: v = d.PushPullChange; break;
    case kAAlongLeftHand: v = d.ComputeRightHandAlongLeftHand; break;
    case kAStackChords: v = d.StackChords; break;
    case kAChordDuration: v = d.LeftHandChordDuration; break;
    case kAFirstRow: v = d.definition.BaseNum; break;
    case kARightRows: v = d.definition.NbRangeesMainDroite; break;
    // Only kALeftRows is left for the default: the text members have returned above.
    default: v = d.definition.NbRangeesMainGauche; break;
  }
  lua_pushnumber(L, v);
  return 1;
}

void AccordionWrite(ScriptState* L, DonneesAccordeon& d, int member) {
  size_t size = 0;
  if (char* text = AccordionText(d, member, &size)) {
    CopyStoredStringArg(L, text, size);
    return;
  }
  // Read for every member that is not text, though only the four on/off settings store it; the
  // numeric cases fetch the argument again within their own range.
  const uint8_t flag = GetBoolArg(L) != 0 ? 1 : 0;
  switch (member) {
    case kADisplayPushPull: d.IsDisplayModePushPull = flag; break;
    case kADisplayLines: d.IsDisplayLines = flag; break;
    case kAPushPullChange: d.PushPullChange = static_cast<int16_t>(GetIntArgInRange(L, 0, 32)); break;
    case kAAlongLeftHand: d.ComputeRightHandAlongLeftHand = flag; break;
    case kAStackChords: d.StackChords = flag; break;
    case kAChordDuration: d.LeftHandChordDuration = GetIntArgInRange(L, -1, 40321); break;
    case kAFirstRow: d.definition.BaseNum = static_cast<int16_t>(GetIntArgInRange(L, 0, 255)); break;
    // The limit of 3 matches the three rows that the button and caption accessors below can index.
    case kARightRows: d.definition.NbRangeesMainDroite = static_cast<int16_t>(GetIntArgInRange(L, 1, 3)); break;
    default: d.definition.NbRangeesMainGauche = static_cast<int16_t>(GetIntArgInRange(L, 1, 3)); break;
  }
}

// Only the low byte counts: 1 means push, while 0 and 256 both mean pull.
bool PushSide(ScriptState* L, int n) { return (static_cast<uint32_t>(GetIntArg(L, n)) & 0xFF) != 0; }

// The right-hand entry (row, direction, button at arguments 2 to 4); null when out of range.
uint8_t* RightHandPitch(ScriptState* L, DonneesAccordeon& d) {
  const int32_t row = GetIntArg(L, 2), button = GetIntArg(L, 4);
  // The row is held to the tablature's own row count and also to 3, because that count comes from
  // the record and could exceed the array.
  if (row < 1 || row > d.definition.NbRangeesMainDroite || row > 3 || button < 1 || button > 16) return nullptr;
  // Scripts count rows and buttons from 1, and push comes before pull: row 2, push, button 5 is
  // mainDroite[4][1][0].
  return &d.definition.mainDroite[button - 1][row - 1][PushSide(L, 3) ? 0 : 1];
}

// The left-hand side (row, direction, button at arguments 2 to 4); null when out of range.
CoteBoutonBasse* LeftHandSide(ScriptState* L, DonneesAccordeon& d) {
  const int32_t row = GetIntArg(L, 2), button = GetIntArg(L, 4);
  // The same double limit on the row as for the right hand, but with 8 buttons a row instead of
  // 16.
  if (row < 1 || row > d.definition.NbRangeesMainGauche || row > 3 || button < 1 || button > 8) return nullptr;
  BoutonBasse& b = d.definition.mainGauche[button - 1][row - 1];
  return PushSide(L, 3) ? &b.pousse : &b.tire;
}

// The right-hand row's caption (row at argument 2); null when out of range.
char* RowCaption(ScriptState* L, DonneesAccordeon& d) {
  const int32_t row = GetIntArg(L, 2);
  if (row < 1 || row > d.definition.NbRangeesMainDroite || row > 3) return nullptr;
  return d.definition.NomRangee[row - 1];
}

int AccordionGetCaptionRightHand(ScriptState* L) {
  AccordionRef r;
  if (lua_gettop(L) < 2 || !AccordionResolve(L, &r)) return 0;
  const char* caption = RowCaption(L, *r.data);
  if (caption == nullptr) return 0;
  // strnlen keeps the length within the 32 bytes of the field even when no zero ends it.
  lua_pushlstring(L, caption, strnlen(caption, 32));
  return 1;
}

int AccordionSetCaptionRightHand(ScriptState* L) {
  AccordionRef r;
  // r.data is touched only once AccordionResolve has succeeded, since && stops at the first
  // failure. The setters answer 1 or 0, so a script can tell whether the value was stored.
  char* caption = lua_gettop(L) == 3 && AccordionResolve(L, &r) ? RowCaption(L, *r.data) : nullptr;
  if (caption != nullptr) std::snprintf(caption, 32, "%s", GetStringArg(L, 3));
  lua_pushnumber(L, caption != nullptr ? 1 : 0);
  return 1;
}

int AccordionGetPitchRightHand(ScriptState* L) {
  AccordionRef r;
  const uint8_t* pitch = lua_gettop(L) == 4 && AccordionResolve(L, &r) ? RightHandPitch(L, *r.data) : nullptr;
  // The stored byte is read as signed: 60 comes back as 60, 200 as -56. A stored 255 reads as -1,
  // the same answer as for an entry out of range.
  lua_pushnumber(L, pitch != nullptr ? static_cast<int8_t>(*pitch) : -1);
  return 1;
}

int AccordionSetPitchRightHand(ScriptState* L) {
  AccordionRef r;
  uint8_t* pitch = lua_gettop(L) >= 5 && AccordionResolve(L, &r) ? RightHandPitch(L, *r.data) : nullptr;
  if (pitch != nullptr) *pitch = static_cast<uint8_t>(GetIntArg(L, 5) & 0xFF);
  lua_pushnumber(L, pitch != nullptr ? 1 : 0);
  return 1;
}

int AccordionGetPitchLeftHand(ScriptState* L) {
  AccordionRef r;
  const CoteBoutonBasse* side = lua_gettop(L) == 4 && AccordionResolve(L, &r) ? LeftHandSide(L, *r.data) : nullptr;
  if (side == nullptr) return 0;
  // Two results, notes first and nom second. SetPitchLeftHand takes them the other way round: nom
  // at argument 5, notes at argument 6.
  lua_pushlstring(L, side->notes, strnlen(side->notes, sizeof side->notes));
  lua_pushlstring(L, side->nom, strnlen(side->nom, sizeof side->nom));
  return 2;
}

int AccordionSetPitchLeftHand(ScriptState* L) {
  AccordionRef r;
  CoteBoutonBasse* side = lua_gettop(L) >= 5 && AccordionResolve(L, &r) ? LeftHandSide(L, *r.data) : nullptr;
  if (side != nullptr) {
    std::snprintf(side->nom, sizeof side->nom, "%s", GetStringArg(L, 5));
    // The notes are optional: with five arguments the old ones stay. When given, the field is
    // cleared first so that no bytes of a longer old text remain behind the new terminator.
    if (lua_gettop(L) >= 6) {
      std::memset(side->notes, 0, sizeof side->notes);
      std::snprintf(side->notes, sizeof side->notes, "%s", GetStringArg(L, 6));
    }
  }
  lua_pushnumber(L, side != nullptr ? 1 : 0);
  return 1;
}

// Looked up only after the member names, so a method named like a member could not be reached. The
// entry with the empty name closes the table.
ScriptMethodRecord gAccordionTabMethods[] = {
    {"GetCaptionRightHand", AccordionGetCaptionRightHand, 0}, {"SetCaptionRightHand", AccordionSetCaptionRightHand, 0},
    {"GetPitchRightHand", AccordionGetPitchRightHand, 0},     {"SetPitchRightHand", AccordionSetPitchRightHand, 0},
    {"GetPitchLeftHand", AccordionGetPitchLeftHand, 0},       {"SetPitchLeftHand", AccordionSetPitchLeftHand, 0},
    {"", nullptr, 0}};
void ResetAccordionTabType() {
  gAccordionTabType = AccordionTabTypeState{};
  ResetScriptMethodTags(gAccordionTabMethods);
}
// Initialising this constant registers the reset during static initialisation, before main;
// nothing needs to read its value.
[[maybe_unused]] const bool kAccordionTabTypeReset = RegisterStateReset(StateLayer::kUpper, ResetAccordionTabType);
}  // namespace

int VXGetValueAccordionTab(ScriptState* L) {
  // A number is accepted as key here, whereas VXSetValueAccordionTab insists on a string.
  if (lua_gettop(L) < 2 || !IsScriptHandleObject(L, 1) || (lua_type(L, 2) != LUA_TSTRING && lua_type(L, 2) != LUA_TNUMBER)) {
    ScriptError("VXGetValueAccordionTab");
    return 0;
  }
  AccordionRef r;
  // A null object, or a staff that is gone or has no accordion data, reads as nil without an error
  // message.
  if (!AccordionResolve(L, &r)) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  const int member = ScriptFindMember(kAccordionTabMembers, key);
  if (member >= 0) return AccordionRead(L, *r.data, member);
  if (PushMethodByName(L, r.staff, key, gAccordionTabMethods)) return 1;
  ScriptError("Method '%s' is not part of object AccordionTab", key);
  return 0;
}

int VXSetValueAccordionTab(ScriptState* L) {
  if (lua_gettop(L) != 3 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    IxelCollapse("VXSetValueAccordionTab : bad argument");
    return 0;
  }
  AccordionRef r;
  // The first resolve finds the document, which must accept the change before anything is touched.
  // UpdatePartStaffRecord then works on the staff's record, so the data pointer is fetched again
  // and the write goes to the record that serves the staff from then on.
  if (!AccordionResolve(L, &r) || !ScriptChangeScore(r.doc)) return 0;
  UpdatePartStaffRecord(r.staff);
  if (!AccordionResolve(L, &r)) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  const int member = ScriptFindMember(kAccordionTabMembers, key);
  // Methods are not looked up when writing, so assigning to a method name is reported as an
  // unknown field too.
  if (member < 0) {
    ScriptError("SetValue : Field '%s' unknown in VXSetValueAccordionTab", key);
    return 0;
  }
  AccordionWrite(L, *r.data, member);
  return 0;
}

void RegisterTypeAccordionTab(ScriptState* state) {
  // The tag has to exist first: the null global is made with it, and ScriptTagAccordionTab and the
  // keyword collection hand it on.
  gAccordionTabType.tag = NewScriptType(state, VXGetValueAccordionTab, VXSetValueAccordionTab);
  SetScriptNullGlobal(state, gAccordionTabType.tag, "AccordionTab");
  RegisterMethodTable(state, gAccordionTabMethods);
}

int32_t ScriptTagAccordionTab() { return gAccordionTabType.tag; }

void CollectKeywordsAccordionTab(ScriptState*) {
  CollectScriptTypeKeywords({gAccordionTabType.tag, {kAccordionTabMembers}, {kAccordionTabMembers}, gAccordionTabMethods, nullptr});
}
