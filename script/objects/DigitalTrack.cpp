// The DigitalTrack script type (handle objects on an audio-track staff): its mix and drawing
// settings, its markers, the score's sample-range selection and DigitalData on its samples.
#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cstdint>

#include "engine/audio/Marqueurs.h"
#include "engine/audio/TempsLecture.h"
#include "engine/misc/Misc.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "script/objects/DigitalAudio.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
// The tag stays 0 until RegisterTypeDigitalTrack stores the one NewScriptType returns, and
// ResetDigitalTrackType puts it back to 0.
struct DigitalTrackTypeState {
  int32_t tag = 0;
};
DigitalTrackTypeState gDigitalTrackType;

// The position of a name is the member number DigitalTrackRead receives: 0 to 8 pick from its
// value array, 9 and 10 are the selection ends, 11 and 12 the sample data. Moving a name means
// changing those numbers too.
const char* const kDigitalTrackReadable[] = {"Panning",         "Volume",         "IsFramed",          "FrameColor",
                                             "BackgroundColor", "IsDataDisplayed", "DataColor",        "IsDisplayTime",
                                             "NumberOfMarkers", "BeginSelection", "EndSelection",      "NativeDigitalData",
                                             "NormalizedDigitalData", nullptr};
// Numbered apart from the readable list: BeginSelection is 8 here but 9 there. DigitalTrackWrite
// switches on these positions.
const char* const kDigitalTrackWritable[] = {"Panning",       "Volume",   "IsFramed",       "FrameColor",
                                             "BackgroundColor", "IsDataDisplayed", "DataColor", "IsDisplayTime",
                                             "BeginSelection", "EndSelection", nullptr};

// The staff of the handle at index 1, null when it is gone (or null).
PorteeHandle TrackStaff(ScriptState* L) {
  auto staff = static_cast<PorteeHandle>(VSToPointer(L, 1));
  if (staff == nullptr || IsScriptObjectUnavailable(L, 1) || FindScriptStaffDocument(staff) == nullptr) return nullptr;
  return staff;
}

// Searches by handle identity; gives -1 when the staff has no score or the score does not list it.
int32_t StaffIndexInScore(PorteeHandle staff) {
  PartitionHandle score = (*staff)->score;
  for (int32_t i = 0; score != nullptr && i < (*score)->staffCount; ++i)
    if ((*score)->staves[i] == staff) return i;
  return -1;
}

// The count is cut to what the block can hold: a 40-byte block with markerCount 12 gives 10.
// Without a block the count is 0 and the result null, so check an index against the count before
// using the pointer.
int32_t* TrackMarkers(PorteeHandle staff, int32_t* count) {
  Handle h = (*staff)->markers;
  const int32_t room = h != nullptr ? IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(int32_t)) : 0;
  *count = std::clamp<int32_t>((*staff)->markerCount, 0, room);
  return h != nullptr ? reinterpret_cast<int32_t*>(*h) : nullptr;
}

// Gives one end of the selection as a sample position. The staff must have a score;
// DigitalTrackRead tests that first.
double TrackSelection(PorteeHandle staff, bool end) {
  PartitionHandle score = (*staff)->score;
  const PartitionRecord* p = *score;
  // A selection made in samples is returned as stored, but a staff outside the selected range
  // answers -1.
  if (p->audioSelection != 0) {
    const int32_t index = StaffIndexInScore(staff);
    if (index < p->firstSelectedStaff || index > p->lastSelectedStaff) return -1;
    return p->audioSelectionPos[end ? 1 : 0];
  }
  // Otherwise the score's ordinary selection is converted in steps: score position, position in
  // playing order, milliseconds, samples.
  const int32_t played = GetPositionDansMesure(score, end ? p->selectionEnd : p->selectionStart, end);
  const int64_t ms = TicksEnMillisecondes(score, played, 1);
  // Multiplying before dividing keeps the part below a second: 1500 ms at 44100 gives 66150, while
  // dividing first would give 44100.
  return static_cast<double>(ms * (*staff)->sampleRate / 1000);
}

int DigitalTrackRead(ScriptState* L, PorteeHandle staff, int member) {
  const PorteeRecord* p = *staff;
  const AffichagePisteAudio& a = p->audioDisplay;
  // Same order as the first nine names of kDigitalTrackReadable.
  const double values[] = {double(p->pan),           double(p->volume),         double(a.frame != 0),
                           double(a.frameColour),    double(a.fillColour),      double(a.waveform != 0),
                           double(a.waveformColour), double(a.timeLabel != 0), double(p->markerCount)};
  if (member < 9) {
    lua_pushnumber(L, values[member]);
    return 1;
  }
  if (member < 11) {
    // Without a score there is no selection to read, so the script gets no value.
    if (p->score == nullptr) return 0;
    lua_pushnumber(L, TrackSelection(staff, member == 10));
    return 1;
  }
  ScriptPushTrackData(L, staff, member == 12);
  return 1;
}

// The caller has already called ScriptChangeScore, and lets members 8 and 9 through only when the
// staff has a score, which the default case dereferences.
void DigitalTrackWrite(ScriptState* L, PorteeHandle staff, int member) {
  PorteeRecord* p = *staff;
  AffichagePisteAudio& a = p->audioDisplay;
  switch (member) {
    case 0: p->pan = static_cast<int16_t>(GetIntArgInRange(L, 0, 127)); return;
    case 1: p->volume = static_cast<int16_t>(GetIntArgInRange(L, 0, 127)); return;
    case 2: a.frame = GetBoolArg(L) != 0 ? 1 : 0; return;
    case 3: a.frameColour = static_cast<int16_t>(GetIntArgInRange(L, 0, 255)); return;
    case 4: a.fillColour = static_cast<int16_t>(GetIntArgInRange(L, 0, 255)); return;
    case 5: a.waveform = GetBoolArg(L) != 0 ? 1 : 0; return;
    case 6: a.waveformColour = static_cast<int16_t>(GetIntArgInRange(L, 0, 255)); return;
    case 7: a.timeLabel = GetBoolArg(L) != 0 ? 1 : 0; return;
    default: {
      PartitionRecord* s = *p->score;
      const int32_t index = StaffIndexInScore(staff);
      // Writing either end switches the score to a sample selection limited to this staff, the
      // form TrackSelection returns unconverted. Slot 0 is the beginning and slot 1 the end, as
      // there.
      s->audioSelection = 1;
      s->firstSelectedStaff = s->lastSelectedStaff = index;
      s->audioSelectionPos[member == 9 ? 1 : 0] = GetIntArgInRange(L, 0, 2000000000);
      return;
    }
  }
}

// The marker methods' common checks: the staff, or null after the method's message.
PorteeHandle MarkerStaff(ScriptState* L, int arguments, const char* method) {
  // The object itself takes a stack place, so SetMarker with 2 arguments needs exactly 3 values,
  // and the numbers start at index 2.
  bool numbers = lua_gettop(L) == arguments + 1 && IsScriptHandleObject(L, 1);
  for (int i = 2; numbers && i <= arguments + 1; ++i) numbers = IsNumberArg(L, i);
  if (!numbers) {
    ScriptError("DigitalTrack.%s : bad parameters", method);
    return nullptr;
  }
  PorteeHandle staff = TrackStaff(L);
  if (staff == nullptr) ScriptError("DigitalTrack.%s : deprecated Staff embedder", method);
  return staff;
}

// The marker index of argument 2, or -1 after the method's message.
int32_t MarkerIndex(ScriptState* L, PorteeHandle staff, const char* method) {
  int32_t count = 0;
  TrackMarkers(staff, &count);
  const int32_t index = GetIntArg(L, 2);
  // Indexes start at 0: with 3 markers, 0 to 2 pass. The count is the one limited by the block
  // size, so an accepted index lies inside the block.
  if (index < 0 || index >= count) {
    ScriptError("DigitalTrack.%s : wrong marker index", method);
    return -1;
  }
  return index;
}

int DigitalTrackGetMarker(ScriptState* L) {
  PorteeHandle staff = MarkerStaff(L, 1, "GetMarker");
  // A missing staff and a wrong index both end as -1; the helper that failed has already reported
  // the error.
  const int32_t index = staff != nullptr ? MarkerIndex(L, staff, "GetMarker") : -1;
  if (index < 0) return 0;
  int32_t count = 0;
  lua_pushnumber(L, TrackMarkers(staff, &count)[index]);
  return 1;
}

int DigitalTrackSetMarker(ScriptState* L) {
  PorteeHandle staff = MarkerStaff(L, 2, "SetMarker");
  const int32_t index = staff != nullptr ? MarkerIndex(L, staff, "SetMarker") : -1;
  // The arguments are checked before ScriptChangeScore, so a bad call leaves the score alone.
  if (index < 0 || !ScriptChangeScore(FindScriptStaffDocument(staff))) return 0;
  int32_t count = 0;
  // The marker pointer is taken after ScriptChangeScore rather than kept from the check. Negative
  // positions are stored as 0.
  TrackMarkers(staff, &count)[index] = std::max(GetIntArg(L, 3), 0);
  return 0;
}

int DigitalTrackAddMarker(ScriptState* L) {
  PorteeHandle staff = MarkerStaff(L, 1, "AddMarker");
  if (staff == nullptr || !ScriptChangeScore(FindScriptStaffDocument(staff))) return 0;
  // Adds the entry first; its position is filled in below.
  const int32_t index = AjouteMarqueurPiste(staff);
  if (index < 0) {
    ScriptError("DigitalTrack.AddMarker : not enough memory");
    return 0;
  }
  int32_t count = 0;
  // TrackMarkers is called after the addition so that the pointer belongs to the list holding the
  // new entry.
  TrackMarkers(staff, &count)[index] = std::max(GetIntArg(L, 2), 0);
  // The result is the index that GetMarker, SetMarker and DeleteMarker accept, until the list
  // changes.
  lua_pushnumber(L, index);
  return 1;
}

int DigitalTrackDeleteMarker(ScriptState* L) {
  PorteeHandle staff = MarkerStaff(L, 1, "DeleteMarker");
  const int32_t index = staff != nullptr ? MarkerIndex(L, staff, "DeleteMarker") : -1;
  if (index < 0 || !ScriptChangeScore(FindScriptStaffDocument(staff))) return 0;
  SupprimeMarqueur(staff, index);
  return 0;
}

// Registration, lookup by name, keyword collection and the reset all use this table, so a new
// method needs just one more row before the closing one.
ScriptMethodRecord gDigitalTrackMethods[] = {{"GetMarker", DigitalTrackGetMarker, 0},
                                             {"SetMarker", DigitalTrackSetMarker, 0},
                                             {"AddMarker", DigitalTrackAddMarker, 0},
                                             {"DeleteMarker", DigitalTrackDeleteMarker, 0},
                                             {"", nullptr, 0}};
void ResetDigitalTrackType() {
  gDigitalTrackType = DigitalTrackTypeState{};
  ResetScriptMethodTags(gDigitalTrackMethods);
}
// Exists for its initialiser, which registers the reset during static initialisation.
[[maybe_unused]] const bool kDigitalTrackTypeReset = RegisterStateReset(StateLayer::kUpper, ResetDigitalTrackType);
}  // namespace

int VXGetValueDigitalTrack(ScriptState* state) {
  // lua_isstring also accepts a number as the key, whereas VXSetValueDigitalTrack insists on a
  // real string.
  if (lua_gettop(state) != 2 || !IsScriptHandleObject(state, 1) || !lua_isstring(state, 2)) {
    ScriptError("VXGetValueDigitalTrack bad param number");
    return 0;
  }
  // A null handle quietly reads as nothing; a handle whose staff is gone gets the message below.
  if (VSToPointer(state, 1) == nullptr) return 0;
  PorteeHandle staff = TrackStaff(state);
  if (staff == nullptr) {
    ScriptError("Deprecated 'DigitalTrack' object");
    return 0;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(state, key);
  const int member = ScriptFindMember(kDigitalTrackReadable, key);
  // Members are looked up before methods, so a member would hide a method of the same name.
  if (member >= 0) return DigitalTrackRead(state, staff, member);
  if (PushMethodByName(state, staff, key, gDigitalTrackMethods) != 0) return 1;
  ScriptError("Method '%s' is not part of object DigitalTrack", key);
  return 0;
}

int VXSetValueDigitalTrack(ScriptState* state) {
  if (lua_gettop(state) != 3 || !IsScriptHandleObject(state, 1) || lua_type(state, 2) != LUA_TSTRING) {
    ScriptError("VXSetValueDigitalTrack");
    return 0;
  }
  if (VSToPointer(state, 1) == nullptr) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(state, key);
  PorteeHandle staff = TrackStaff(state);
  if (staff == nullptr) {
    ScriptError("Field '%s' : deprecated 'DigitalTrack' object.", key);
    return 0;
  }
  // A staff without a score skips ScriptChangeScore and can still have its mix and drawing
  // settings written.
  if ((*staff)->score != nullptr && !ScriptChangeScore(FindScriptStaffDocument(staff))) return 0;
  const int member = ScriptFindMember(kDigitalTrackWritable, key);
  // The selection members, 8 and 9, belong to the score; without one they are refused like an
  // unknown field.
  if (member >= 0 && (member < 8 || (*staff)->score != nullptr)) {
    DigitalTrackWrite(state, staff, member);
    return 0;
  }
  ScriptError("SetValueDigitalTrack : Field '%s' unknown in DigitalTrack object", key);
  return 0;
}

void RegisterTypeDigitalTrack(ScriptState* state) {
  gDigitalTrackType.tag = NewScriptType(state, VXGetValueDigitalTrack, VXSetValueDigitalTrack);
  RegisterMethodTable(state, gDigitalTrackMethods);
}

int32_t ScriptTagDigitalTrack() { return gDigitalTrackType.tag; }

void CollectKeywordsDigitalTrack(ScriptState*) {
  CollectScriptTypeKeywords(
      {gDigitalTrackType.tag, {kDigitalTrackReadable}, {kDigitalTrackWritable}, gDigitalTrackMethods, nullptr});
}
