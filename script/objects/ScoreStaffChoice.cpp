// The Score's UserChooseStaves: the user picks staves among those a script's filter passes, and
// each staff's user-choice flag tells which.
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

#include <lua5.1/lua.hpp>

#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScoreMethods.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/core/StateResets.h"

namespace {
// The filter of the running choice: the state, the registry reference of its function (none:
// every candidate passes) and the first error it raised.
struct StaffChoiceFilterState {
  ScriptState* state = nullptr;
  int reference = LUA_NOREF;
  bool failed = false;
  char error[520] = "";
};
StaffChoiceFilterState gStaffChoiceFilter;
void ResetStaffChoiceFilter() { gStaffChoiceFilter = StaffChoiceFilterState{}; }
[[maybe_unused]] const bool kStaffChoiceFilterReset = RegisterStateReset(StateLayer::kUpper, ResetStaffChoiceFilter);

bool StaffChoiceCandidate(PorteeHandle staff) { return staff != nullptr && (*staff)->origin == 0 && (*staff)->kind != 4; }

// The script's filter on the staff, called protected: its result cut to a byte, not 0 passes.
bool StaffChoicePasses(PorteeHandle staff) {
  StaffChoiceFilterState& f = gStaffChoiceFilter;
  if (!StaffChoiceCandidate(staff)) return false;
  if (f.reference == LUA_NOREF || f.state == nullptr) return true;
  if (f.failed) return false;
  ScriptState* L = f.state;
  lua_rawgeti(L, LUA_REGISTRYINDEX, f.reference);
  PushTaggedObject(L, ScriptTagStaff(), staff);
  if (lua_pcall(L, 1, 1, 0) != 0) {
    const char* message = lua_tostring(L, -1);
    std::strncpy(f.error, message != nullptr ? message : "error in the staff filter", sizeof f.error - 1);
    f.failed = true;
    lua_pop(L, 1);
    return false;
  }
  const bool number = lua_isnumber(L, -1) != 0;
  const auto value = number ? static_cast<uint8_t>(static_cast<int32_t>(lua_tonumber(L, -1))) : uint8_t{0};
  lua_pop(L, 1);
  return value != 0;
}

int16_t StaffChoiceCount(PartitionHandle score) {
  int16_t n = 0;
  for (int16_t i = 0; i < (*score)->staffCount; ++i)
    if (StaffChoicePasses((*score)->staves[i])) ++n;
  return n;
}

void StaffChoiceEnd(ScriptState* L) {
  if (gStaffChoiceFilter.reference != LUA_NOREF) luaL_unref(L, LUA_REGISTRYINDEX, gStaffChoiceFilter.reference);
  gStaffChoiceFilter.reference = LUA_NOREF;
  gStaffChoiceFilter.state = nullptr;
}
// The dialog over the candidates that pass; the flags of the staves that are no candidates
// stay as they were. Kept out of the method's frame, which a script error unwinds.
bool StaffChoiceAsk(DocumentPartition* doc, bool multiple, bool viewOnly) {
  PartitionHandle score = doc->currentScore;
  if (StaffChoiceCount(score) <= 0 || gStaffChoiceFilter.failed) return false;
  std::vector<uint8_t> kept(static_cast<size_t>(std::max<int16_t>((*score)->staffCount, 0)));
  for (int16_t i = 0; i < (*score)->staffCount; ++i) kept[static_cast<size_t>(i)] = (*(*score)->staves[i])->value8a;
  const bool confirmed = ChoisitPorteesDialogue(doc, multiple, false, viewOnly, StaffChoicePasses, 0);
  for (int16_t i = 0; i < (*score)->staffCount && i < static_cast<int16_t>(kept.size()); ++i)
    if (!StaffChoiceCandidate((*score)->staves[i])) (*(*score)->staves[i])->value8a = kept[static_cast<size_t>(i)];
  return confirmed;
}
}  // namespace

int ScriptScoreUserChooseStaves(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr || doc->currentScore == nullptr || CheckScoreAccess(doc) != 0) return 0;
  const bool multiple = lua_gettop(L) < 2 || GetIntArg(L, 2) != 0;
  const bool viewOnly = lua_gettop(L) >= 3 && GetIntArg(L, 3) != 0;
  StaffChoiceEnd(L);
  gStaffChoiceFilter = StaffChoiceFilterState{};
  if (lua_gettop(L) >= 4 && lua_isfunction(L, 4)) {
    lua_pushvalue(L, 4);
    gStaffChoiceFilter.reference = luaL_ref(L, LUA_REGISTRYINDEX);
    gStaffChoiceFilter.state = L;
  }
  const bool confirmed = StaffChoiceAsk(doc, multiple, viewOnly);
  char error[sizeof gStaffChoiceFilter.error];
  const bool failed = gStaffChoiceFilter.failed;
  std::memcpy(error, gStaffChoiceFilter.error, sizeof error);
  StaffChoiceEnd(L);
  if (failed) RaiseLuaError(L, error);
  lua_pushinteger(L, confirmed ? 1 : 0);
  return 1;
}
