// The Rule type's methods on the ornaments and grace notes a rule applies.
#include <cstdint>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/links/OstLois.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Portee.h"
#include "engine/score/SlotsObjets.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/StaffMembers.h"
#include "script/objects/TextStyles.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
// Adds and removes the ornaments and grace notes stored in a rule's record. A method finds its
// rule from the method value, marks the score, fetches the record again and edits it in place.
// Both kinds share applique.objectSlot, so a delete may set it back to -1 only when the other kind
// is empty too. Grace notes fill the slots from the front without gaps, which the counting and the
// tests for emptiness rely on. The add methods return an object that names the new part by its
// position.
constexpr int32_t kRuleGraceSlots = 16;
// Values of applique.objectSlot: -1 for a rule with neither ornaments nor grace notes, -2 for one
// with some. With -1 the stored slots are ignored, so an add must set -2 or its result stays
// invisible.
constexpr int16_t kRuleNoMarks = -1, kRuleSomeMarks = -2;

// The rule of the method value (slots 0 and 1) with its staff and document; null when gone.
LoiRecord* RuleOfMethod(ScriptState* L, PorteeHandle* staff, int32_t* index, DocumentPartition** doc) {
  *staff = static_cast<PorteeHandle>(GetSelfObject(L, 0));
  *index = static_cast<int32_t>(GetSelfSlot(L, 1));
  *doc = *staff != nullptr ? FindScriptStaffDocument(*staff) : nullptr;
  // The index is checked on each call because rules may have been deleted since the script
  // obtained the method.
  if (*doc == nullptr || (*(*staff))->rules == nullptr || *index < 0 || *index >= (*(*staff))->ruleCount) return nullptr;
  return GetLoiPortee(*staff, static_cast<int16_t>(*index));
}

int32_t RuleUsedGraceNotes(const LoiRecord* r) {
  if (r->applique.objectSlot == kRuleNoMarks) return 0;
  int32_t n = 0;
  while (n < kRuleGraceSlots && AppogiaturesLues(&r->objetApplique)[n].used != 0) ++n;
  return n;
}

int32_t RuleArgInt(ScriptState* L, int at, int32_t otherwise) { return lua_gettop(L) >= at ? GetIntArg(L, at) : otherwise; }

// The applied mark the arguments describe.
MarqueRecord RuleMarkFromArgs(ScriptState* L) {
  // Starting from zeros matters for the text: the copy below leaves the last byte alone, so long
  // text is cut but still terminated.
  MarqueRecord m{};
  m.Type = static_cast<int16_t>(RuleArgInt(L, 2, 8));
  m.XOffset = static_cast<int8_t>(RuleArgInt(L, 3, 0));
  m.YOffset = static_cast<int8_t>(RuleArgInt(L, 4, 0));
  m.Origin = static_cast<uint8_t>(RuleArgInt(L, 5, 0));
  m.IsPlayed = static_cast<uint8_t>(RuleArgInt(L, 6, 1));
  m.Color = static_cast<int16_t>(RuleArgInt(L, 7, 0));
  m.IsInvisible = static_cast<uint8_t>(RuleArgInt(L, 8, 0));
  if (lua_gettop(L) >= 9 && (lua_type(L, 9) == LUA_TSTRING || lua_type(L, 9) == LUA_TNUMBER))
    std::strncpy(m.zone.texte, lua_tostring(L, 9), sizeof m.zone.texte - 1);
  m.police = static_cast<int16_t>(RuleArgInt(L, 10, 0));
  m.Size = static_cast<uint8_t>(RuleArgInt(L, 11, 0));
  if (lua_gettop(L) >= 12 && lua_type(L, 12) == LUA_TSTRING) m.Face = static_cast<int8_t>(FaceLettersToStyle(lua_tostring(L, 12)));
  return m;
}

// The place before the GraceNote object of argument 2 (the end for none); false after the
// error for a grace note of another rule.
bool RuleGracePosition(ScriptState* L, PorteeHandle staff, int32_t index, int32_t* position) {
  *position = kRuleGraceSlots;
  if (lua_gettop(L) < 2 || lua_isnil(L, 2)) return true;
  // Position alone would not tell rules apart, so the object's type, staff and rule index must
  // match as well.
  if (VSTag(L, 2) != ScriptTagGraceNote() || GetObjectSlot(L, 2, 0) != ScriptTagRule() ||
      GetObjectArg(L, 2, 1) != static_cast<void*>(staff) || GetObjectSlot(L, 2, 2) != index) {
    ScriptError("Impossible to add a grace note before a grace note that belongs to another rule.");
    return false;
  }
  // Part -1, the object for the whole set, means before the first grace note.
  const intptr_t before = GetObjectSlot(L, 2, 3);
  *position = before < 0 ? 0 : static_cast<int32_t>(before < kRuleGraceSlots ? before : kRuleGraceSlots);
  return true;
}

}  // namespace

int ScriptRuleAddAppliedOrnament(ScriptState* L) {
  PorteeHandle staff = nullptr;
  int32_t index = -1;
  DocumentPartition* doc = nullptr;
  if (RuleOfMethod(L, &staff, &index, &doc) == nullptr) return 0;
  const MarqueRecord mark = RuleMarkFromArgs(L);
  if (!ScriptChangeScore(doc)) return 0;
  // Fetched again after the score is marked; the pointer found earlier served only as a test.
  LoiRecord* r = GetLoiPortee(staff, static_cast<int16_t>(index));
  const int32_t at = AjouteMarqueObjet(&r->objetApplique, &mark);
  // A negative position means nothing was added, so objectSlot keeps its value.
  if (at < 0) return 0;
  RecalculeFlagsObjet(&r->objetApplique);
  r->applique.objectSlot = kRuleSomeMarks;
  PushObjectTable(L, ScriptTagOrnament(), static_cast<intptr_t>(ScriptTagRule()), staff, static_cast<intptr_t>(index),
                  static_cast<intptr_t>(at));
  return 1;
}

int ScriptRuleDeleteAllAppliedOrnaments(ScriptState* L) {
  PorteeHandle staff = nullptr;
  int32_t index = -1;
  DocumentPartition* doc = nullptr;
  LoiRecord* r = RuleOfMethod(L, &staff, &index, &doc);
  if (r == nullptr || r->applique.objectSlot == kRuleNoMarks || !ScriptChangeScore(doc)) return 0;
  r = GetLoiPortee(staff, static_cast<int16_t>(index));
  Handle marks = r->objetApplique.marques;
  r->objetApplique.marques = IxelDisposeHandle(marks);
  // Looking at the first slot is enough, since used slots have no gap before them. With a grace
  // note left, the value must stay -2.
  if (AppogiaturesLues(&r->objetApplique)[0].used == 0) r->applique.objectSlot = kRuleNoMarks;
  return 0;
}

int ScriptRuleAddAppliedGraceNote(ScriptState* L) {
  PorteeHandle staff = nullptr;
  int32_t index = -1;
  DocumentPartition* doc = nullptr;
  int32_t position = 0;
  // A reference to another rule's grace note stops here, before the score is marked.
  if (RuleOfMethod(L, &staff, &index, &doc) == nullptr || !RuleGracePosition(L, staff, index, &position)) return 0;
  Appogiature g{};
  g.used = 1;
  g.IsAfter = static_cast<uint8_t>(RuleArgInt(L, 3, 0));
  g.PitchOffset = static_cast<int8_t>(RuleArgInt(L, 4, 0));
  g.Accidental = static_cast<uint8_t>(RuleArgInt(L, 5, 2));
  g.Divider = static_cast<uint8_t>(RuleArgInt(L, 6, 0));
  g.Velocity = static_cast<int8_t>(RuleArgInt(L, 7, -1));
  g.IsInChord = static_cast<uint8_t>(RuleArgInt(L, 8, 0));
  if (!ScriptChangeScore(doc)) return 0;
  LoiRecord* r = GetLoiPortee(staff, static_cast<int16_t>(index));
  const int32_t count = RuleUsedGraceNotes(r);
  // Leaves room for one more: count is at most 15 below, so the shifted notes end within the 16
  // slots.
  if (count >= kRuleGraceSlots) return 0;
  Appogiature* slots = AppogiaturesEcrites(&r->objetApplique);
  if (slots == nullptr) return 0;
  // The slots may hold leftovers that were ignored under -1. Without clearing them, old used marks
  // would show up once the value becomes -2.
  if (r->applique.objectSlot == kRuleNoMarks) std::memset(slots, 0, sizeof(Appogiature) * kRuleGraceSlots);
  // The default position 16 means the end and becomes the count here, which also prevents gaps.
  if (position > count) position = count;
  // With 3 notes and position 1, slots 1 and 2 move to 2 and 3. The areas overlap, so memmove is
  // needed.
  std::memmove(slots + position + 1, slots + position, sizeof(Appogiature) * static_cast<size_t>(count - position));
  slots[position] = g;
  r->applique.objectSlot = kRuleSomeMarks;
  PushObjectTable(L, ScriptTagGraceNote(), static_cast<intptr_t>(ScriptTagRule()), staff, static_cast<intptr_t>(index),
                  static_cast<intptr_t>(position));
  return 1;
}

int ScriptRuleDeleteAllAppliedGraceNotes(ScriptState* L) {
  // Acts only when called with the method value alone; extra arguments make it do nothing.
  if (lua_gettop(L) != 1) return 0;
  PorteeHandle staff = nullptr;
  int32_t index = -1;
  DocumentPartition* doc = nullptr;
  LoiRecord* r = RuleOfMethod(L, &staff, &index, &doc);
  if (r == nullptr || r->applique.objectSlot == kRuleNoMarks || AppogiaturesLues(&r->objetApplique)[0].used == 0) return 0;
  if (!ScriptChangeScore(doc)) return 0;
  r = GetLoiPortee(staff, static_cast<int16_t>(index));
  // Clears each slot, not just the first: a later add fills slot 0 again and would bring back any
  // note still marked as used behind it.
  if (Appogiature* slots = AppogiaturesEcrites(&r->objetApplique))
    for (int32_t i = 0; i < kRuleGraceSlots; ++i) slots[i].used = 0;
  // Ornaments share the value, so it returns to -1 only if none remain.
  if (NbMarquesObjet(&r->objetApplique) == 0) r->applique.objectSlot = kRuleNoMarks;
  return 0;
}
