// The Staff type's local metrics: margins, height, base line and the heights of its bar numbers,
// lyrics and chord names over a range of bars, kept on the group's reference staff (the lyrics
// and chord heights on the staff itself), the relative kinds as offsets from the staff's member.
#include <cstdint>

#include <lua5.1/lua.hpp>

#include "engine/score/Groupes.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/Recalcul.h"
#include "engine/utils/EngineUtils.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/StaffMembers.h"

namespace {
struct LocalMetricKind {
  char letter;
  bool own;       // kept on the staff itself, not its reference staff
  bool relative;  // stored as an offset from the member
};
const LocalMetricKind kLocalMetricKinds[] = {
    {'M', false, false},
    {'D', false, false},
    {'G', false, false},
    {'N', false, true},
    {'B', false, true},
    {'H', false, true},
    {'P', true, true},
    {'A', true, true},
};

// The member a relative kind is measured from.
int32_t LocalMetricMember(PorteeHandle staff, char letter) {
  const PorteeRecord* p = *staff;
  switch (letter) {
    case 'N': return p->barNumbering.yPosition;
    case 'B': return p->baseLine;
    case 'H': return p->staffHeight;
    case 'P': return p->fichier.LyricsYPosition;
    case 'A': return p->fichier.ChordYPosition;
    default: return 0;
  }
}

// The staff that keeps the kind; null when it needs a score the staff has not.
PorteeHandle LocalMetricHolder(PorteeHandle staff, bool own) {
  if (own) return staff;
  PartitionHandle score = (*staff)->score;
  if (score == nullptr) return nullptr;
  PorteeHandle reference = GetPorteeReferenceGroupe(score, staff);
  return reference != nullptr ? reference : staff;
}

PorteeHandle LocalMetricStaff(ScriptState* L, DocumentPartition** doc) {
  auto staff = static_cast<PorteeHandle>(VSToPointer(L, 1));
  DocumentPartition* found = staff != nullptr ? FindScriptStaffDocument(staff) : nullptr;
  if (doc != nullptr) *doc = found;
  return found != nullptr ? staff : nullptr;
}

int16_t LocalMetricBar(ScriptState* L, int index) {
  const int32_t bar = GetIntArg(L, index) - 1;
  return static_cast<int16_t>(bar < -1 ? -1 : bar > INT16_MAX ? INT16_MAX : bar);
}

int LocalMetricGet(ScriptState* L, const LocalMetricKind& k) {
  if (lua_gettop(L) < 3) return 0;
  PorteeHandle staff = LocalMetricStaff(L, nullptr);
  PorteeHandle holder = staff != nullptr ? LocalMetricHolder(staff, k.own) : nullptr;
  if (holder == nullptr) return 0;
  int32_t v = GetMeasureEventValue(holder, k.letter, LocalMetricBar(L, 2), LocalMetricBar(L, 3));
  if (k.relative) v += LocalMetricMember(staff, k.letter);
  lua_pushinteger(L, static_cast<int16_t>(v));
  return 1;
}

int LocalMetricSet(ScriptState* L, const LocalMetricKind& k) {
  if (lua_gettop(L) < 4) return 0;
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = LocalMetricStaff(L, &doc);
  PorteeHandle holder = staff != nullptr ? LocalMetricHolder(staff, k.own) : nullptr;
  if (holder == nullptr || !ScriptChangeScore(doc)) return 0;
  int32_t v = GetIntArg(L, 2);
  if (k.relative) v -= LocalMetricMember(staff, k.letter);
  SetMeasureEventValue(holder, k.letter, LocalMetricBar(L, 3), LocalMetricBar(L, 4), v);
  if ((*staff)->score != nullptr) InvalideCalculsPartition((*staff)->score, 2);
  return 0;
}

// The reference staff's records: all of them, or those whose value is 0.
int LocalMetricsTidy(ScriptState* L, bool all) {
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = LocalMetricStaff(L, &doc);
  PorteeHandle holder = staff != nullptr ? LocalMetricHolder(staff, false) : nullptr;
  if (holder == nullptr || !ScriptChangeScore(doc)) return 0;
  ScriptTidyLocalMetrics(holder, all);
  InvalideCalculsPartition((*holder)->score, 2);
  return 0;
}

// Registered for old scripts: they read their arguments and change nothing.
int LocalLyricLineVisibility(ScriptState*) { return 0; }
}  // namespace

int ScriptStaffDeleteLocalMetrics(ScriptState* L) { return LocalMetricsTidy(L, true); }
int ScriptStaffAdjustLocalMetrics(ScriptState* L) { return LocalMetricsTidy(L, false); }

int ScriptStaffGetLocalTopMargin(ScriptState* L) { return LocalMetricGet(L, kLocalMetricKinds[0]); }
int ScriptStaffSetLocalTopMargin(ScriptState* L) { return LocalMetricSet(L, kLocalMetricKinds[0]); }
int ScriptStaffGetLocalRightMargin(ScriptState* L) { return LocalMetricGet(L, kLocalMetricKinds[1]); }
int ScriptStaffSetLocalRightMargin(ScriptState* L) { return LocalMetricSet(L, kLocalMetricKinds[1]); }
int ScriptStaffGetLocalLeftMargin(ScriptState* L) { return LocalMetricGet(L, kLocalMetricKinds[2]); }
int ScriptStaffSetLocalLeftMargin(ScriptState* L) { return LocalMetricSet(L, kLocalMetricKinds[2]); }
int ScriptStaffGetLocalBarNumberingYPosition(ScriptState* L) { return LocalMetricGet(L, kLocalMetricKinds[3]); }
int ScriptStaffSetLocalBarNumberingYPosition(ScriptState* L) { return LocalMetricSet(L, kLocalMetricKinds[3]); }
int ScriptStaffGetLocalBaseLine(ScriptState* L) { return LocalMetricGet(L, kLocalMetricKinds[4]); }
int ScriptStaffSetLocalBaseLine(ScriptState* L) { return LocalMetricSet(L, kLocalMetricKinds[4]); }
int ScriptStaffGetLocalHeight(ScriptState* L) { return LocalMetricGet(L, kLocalMetricKinds[5]); }
int ScriptStaffSetLocalHeight(ScriptState* L) { return LocalMetricSet(L, kLocalMetricKinds[5]); }
int ScriptStaffGetLocalLyricsYPosition(ScriptState* L) { return LocalMetricGet(L, kLocalMetricKinds[6]); }
int ScriptStaffSetLocalLyricsYPosition(ScriptState* L) { return LocalMetricSet(L, kLocalMetricKinds[6]); }
int ScriptStaffGetLocalChordYPosition(ScriptState* L) { return LocalMetricGet(L, kLocalMetricKinds[7]); }
int ScriptStaffSetLocalChordYPosition(ScriptState* L) { return LocalMetricSet(L, kLocalMetricKinds[7]); }
int ScriptStaffGetLocalLyricLineVisibility(ScriptState* L) { return LocalLyricLineVisibility(L); }
int ScriptStaffSetLocalLyricLineVisibility(ScriptState* L) { return LocalLyricLineVisibility(L); }
