// The Staff type's members that hand out the score-element objects of the staff.
#include <lua5.1/lua.hpp>

#include "engine/chords/Chords.h"
#include "engine/dynamics/ObjetsNuances.h"
#include "engine/playback/CourbesEffets.h"
#include "engine/score/ReglagesPortee.h"
#include "script/objects/ScoreElements.h"
#include "script/tools/KeywordDictionary.h"

namespace {
// A name's position here is the member number that ScriptStaffReadElementMember switches on, so a
// name added in the middle shifts the cases and the count ranges there. The closing nullptr ends
// the loops over the table.
const char* const kStaffElementMembers[] = {"BarSettings", "FirstBarSetting", "LastBarSetting", "NumberOfDynamics",
                                            "Dynamics", "FirstDynamic", "LastDynamic", "Curves", "FirstCurve",
                                            "LastCurve", "Diagrams", "FirstDiagram", "LastDiagram", nullptr};

int StaffElementFind(const char* key) {
  for (int i = 0; kStaffElementMembers[i] != nullptr; ++i)
    if (ScriptMemberIs(key, kStaffElementMembers[i])) return i;
  return -1;
}

// A negative from stands for the last entry: with four settings, from -1 and step -1 start the
// search at index 3, going down. With no settings i is -1 and nothing is pushed.
int StaffPushBarSettingEntry(ScriptState* L, PorteeHandle staff, int32_t from, int32_t step) {
  int32_t count = 0;
  const PorteeDescription* e = ScriptStaffSettings(staff, &count);
  const int32_t i = count > 0 ? ScriptNextBarSettingEntry(staff, from < 0 ? count - 1 : from, step) : -1;
  if (i < 0) return 0;
  // The script object is given the entry's measure, not its index in the settings array.
  ScriptPushBarSetting(L, staff, e[i].measure);
  return 1;
}
}  // namespace

bool IsScriptStaffElementMember(const char* key) { return StaffElementFind(key) >= 0; }

// Returns 1 with a value pushed, 0 for a known member with nothing to give, such as FirstDynamic
// on a staff without dynamics, and -1 for a key that is not in the table.
int ScriptStaffReadElementMember(ScriptState* L, PorteeHandle staff, const char* key) {
  const int member = StaffElementFind(key);
  // A count is asked for only when the member belongs to its group; -1, the unknown key, falls in
  // none of the three ranges.
  const int32_t dynamics = member >= 3 && member <= 6 ? NbNuances(staff) : 0;
  const int32_t curves = member >= 7 && member <= 9 ? NbCourbesPortee(staff) : 0;
  const int32_t diagrams = member >= 10 ? NbDiagrammes(staff) : 0;
  switch (member) {
    case 0: ScriptPushBarSetting(L, staff, -1); return 1;
    case 1: return StaffPushBarSettingEntry(L, staff, 0, 1);
    case 2: return StaffPushBarSettingEntry(L, staff, -1, -1);
    case 3: lua_pushnumber(L, dynamics); return 1;
    case 4: ScriptPushStaffDynamic(L, staff, -1); return 1;
    case 5:
    case 6:
      if (dynamics == 0) return 0;
      ScriptPushStaffDynamic(L, staff, member == 5 ? 0 : dynamics - 1);
      return 1;
    case 7: ScriptPushStaffCurve(L, staff, -1); return 1;
    case 8:
    case 9:
      if (curves == 0) return 0;
      ScriptPushStaffCurve(L, staff, member == 8 ? 0 : curves - 1);
      return 1;
    case 10: ScriptPushStaffDiagram(L, staff, -1); return 1;
    case 11:
    case 12:
      if (diagrams == 0) return 0;
      ScriptPushStaffDiagram(L, staff, member == 11 ? 0 : diagrams - 1);
      return 1;
    default: return -1;
  }
}

void CollectStaffElementKeywords(int32_t tag) {
  SetKeywordContext(tag, kKeywordAccessRead);
  for (int i = 0; kStaffElementMembers[i] != nullptr; ++i) AddKeyword(kStaffElementMembers[i], kKeywordKindMember);
  SetKeywordContext(0, 0);
}
