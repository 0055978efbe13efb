// The Rule script type (element objects: slot 0 the staff, slot 1 the rule's index in the
// staff's rule table, -1 the whole table).
#include <strings.h>

#include <cstdint>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/links/OstLois.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/SlotsObjets.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/StaffMembers.h"
#include "script/objects/SymbolObjects.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/core/StateResets.h"

namespace {
// Gives scripts read and write access to the rules of a staff. A Rule object carries just a staff
// handle and an index, so an access first checks that the staff's document is open and, for a
// member, that the index lies in the rule table. A read turns the name into a member number,
// copies the record and lets three readers try the number in turn. A write marks the score, edits
// a copy through two writers and stores the copy back. The type tag is set at registration, which
// must come before any Rule object is pushed.
struct RuleTypeState {
  int32_t tag = 0;
};
RuleTypeState gRuleType;
int RuleDelete(ScriptState* L);
// The add and delete-all functions live with the other rule methods and find their rule through
// the staff and index bound to the method value.
ScriptMethodRecord gRuleMethods[] = {{"Delete", RuleDelete, 0},
                                     {"AddAppliedOrnament", ScriptRuleAddAppliedOrnament, 0},
                                     {"DeleteAllAppliedOrnaments", ScriptRuleDeleteAllAppliedOrnaments, 0},
                                     {"AddAppliedGraceNote", ScriptRuleAddAppliedGraceNote, 0},
                                     {"DeleteAllAppliedGraceNotes", ScriptRuleDeleteAllAppliedGraceNotes, 0},
                                     {"", nullptr, 0}};
// Puts the type back to its unregistered state: tag 0 and the method tags cleared.
// RegisterTypeRule has to run again before the type is used.
void ResetRuleType() {
  gRuleType = RuleTypeState{};
  ResetScriptMethodTags(gRuleMethods);
}
// The registration is a side effect of initializing this constant; its value is not read, hence
// the attribute.
[[maybe_unused]] const bool kRuleTypeReset = RegisterStateReset(StateLayer::kUpper, ResetRuleType);

// The position of a name is its member number, so the order must match the enum below entry for
// entry. A name inserted in one list alone shifts the later members onto the wrong cases.
const char* const kRuleMembers[] = {
    "Next", "Previous", "Index", "Title", "TitleDisplayMode", "IsShapeCriterion", "ShapeCriterion",
    "IsPitchCriterion", "PitchCriterion", "AngloSaxonPitchCriterion", "LatinPitchCriterion", "IsAnyOctave",
    "IsKeyRelative", "IsRootRelative", "IsDifferentiateEnharmonics", "IsColorCriterion", "ColorCriterion",
    "IsVelocityCriterion", "MinVelocityCriterion", "MaxVelocityCriterion", "IsOrnamentCriterion",
    "OrnamentCriterion", "IsOrnamentCriterionNotPlayed", "IsContinueProcessing", "IsDefaultInstrument",
    "AppliedInstrument", "IsRootNote", "IsSeparateBuffer", "AppliedMinVelocity", "AppliedMaxVelocity",
    "IsFixedVelocity", "AppliedFixedVelocity", "IsAccidentalApplied", "AppliedAccidental",
    "IsAccidentalShiftApplied", "AppliedAccidentalShift", "IsPressureTimeApplied", "AppliedPressureTime",
    "IsDelayApplied", "AppliedDelay", "IsColorApplied", "AppliedColor", "AppliedShape", "IsHeadShiftApplied",
    "AppliedHeadShift", "IsSplitDurationApplied", "AppliedSplitDuration", "IsStemHeightApplied",
    "AppliedStemHeight", "IsStemTypeApplied", "AppliedStemType", nullptr};
// Names that can be read but not set. Their numbers continue after the first list, in the same
// order as the enum from kRFirstReadOnly on.
const char* const kRuleReadOnly[] = {
    "NumberOfAppliedOrnaments", "AppliedOrnaments", "FirstAppliedOrnament", "LastAppliedOrnament",
    "NumberOfAppliedGraceNotes", "AppliedGraceNotes", "FirstAppliedGraceNote", "LastAppliedGraceNote",
    "AppliedGraceNoteStdPlayDuration", "AppliedGraceNoteStdDisplayDuration", "IsAppliedGraceNoteBeamHorizontal",
    "IsAppliedGraceNoteSlur", "IsAppliedGraceNoteCrossAlone", "IsUseful", nullptr};
// Member numbers, equal to positions in the two name lists. The first list has 51 names, so
// kRFirstReadOnly is 51. The setter relies on this order: it refuses numbers up to kRIndex and
// from kRFirstReadOnly up.
enum : int {
  kRNext, kRPrevious, kRIndex, kRTitle, kRTitleDisplayMode, kRIsShape, kRShape, kRIsPitch, kRPitch, kRAngloPitch,
  kRLatinPitch, kRAnyOctave, kRKeyRelative, kRRootRelative, kREnharmonics, kRIsColor, kRColor, kRIsVelocity,
  kRMinVelocity, kRMaxVelocity, kRIsOrnament, kROrnament, kROrnamentNotPlayed, kRContinue, kRDefaultInstrument,
  kRInstrument, kRRootNote, kRSeparateBuffer, kRAppliedMin, kRAppliedMax, kRIsFixed, kRFixed, kRIsAccidental,
  kRAccidental, kRIsAccidentalShift, kRAccidentalShift, kRIsPressure, kRPressure, kRIsDelay, kRDelay,
  kRIsAppliedColor, kRAppliedColor, kRAppliedShape, kRIsHeadShift, kRHeadShift, kRIsSplit, kRSplit,
  kRIsStemHeight, kRStemHeight, kRIsStemType, kRStemType, kRFirstReadOnly,
  kRNumberOfOrnaments = kRFirstReadOnly, kROrnaments, kRFirstOrnament, kRLastOrnament, kRNumberOfGraceNotes,
  kRGraceNotes, kRFirstGraceNote, kRLastGraceNote, kRGracePlayDuration, kRGraceDisplayDuration, kRGraceBeam,
  kRGraceSlur, kRGraceCrossAlone, kRIsUseful
};
// Stored in playedLength when the rule applies no pressure time. Settable values run from 0 to
// 500, so none can be mistaken for it.
constexpr float kRuleNoPressure = -1.0f;
// Stored in startDelay when no delay applies. It lies outside the settable range of -256 to 256,
// which leaves 0 free as a real delay.
constexpr float kRuleNoDelay = 32767.0f;

// Searches the settable names first, then the read-only ones, whose positions are offset:
// "IsUseful" is at position 13 of its list and gives 51 + 13 = 64. An unknown name gives -1.
int RuleFind(const char* key) {
  for (int i = 0; kRuleMembers[i] != nullptr; ++i)
    if (ScriptMemberIs(key, kRuleMembers[i])) return i;
  for (int i = 0; kRuleReadOnly[i] != nullptr; ++i)
    if (ScriptMemberIs(key, kRuleReadOnly[i])) return kRFirstReadOnly + i;
  return -1;
}

// The staff of the Rule object at `at` while its document is open; null when gone.
PorteeHandle RuleStaff(ScriptState* L, int at, DocumentPartition** doc) {
  // A script can hold a Rule object longer than its document stays open, so the stored handle is
  // returned only after a document is found for it.
  auto staff = static_cast<PorteeHandle>(GetObjectArg(L, at, 0));
  DocumentPartition* found = staff != nullptr ? FindScriptStaffDocument(staff) : nullptr;
  if (doc != nullptr) *doc = found;
  return found != nullptr ? staff : nullptr;
}
// A staff without a table counts as 0 whatever ruleCount holds, so an index checked against this
// count also proves that the table exists.
int16_t RuleCount(PorteeHandle staff) { return (*staff)->rules != nullptr ? (*staff)->ruleCount : 0; }

// The index is zero-based here, while scripts see it one-based; -1 makes the object that stands
// for the whole table.
void RulePush(ScriptState* L, PorteeHandle staff, int32_t index) {
  PushObjectTable(L, gRuleType.tag, staff, static_cast<intptr_t>(index));
}
// Returns the number of pushed results, so a reader's case can return this call directly.
int RulePushInt(ScriptState* L, int32_t v) {
  lua_pushinteger(L, v);
  return 1;
}
// Flags reach the script as the integers 1 and 0, not as booleans. Lua treats 0 as true, so a
// script must compare the value instead of testing it alone.
int RulePushFlag(ScriptState* L, bool v) { return RulePushInt(L, v ? 1 : 0); }

// The used grace-note slots from the first up to the first unused one.
int32_t RuleGraceCount(const LoiRecord& r) {
  // With -1 the rule has neither ornaments nor grace notes, and the slots are not looked at,
  // whatever they hold.
  if (r.applique.objectSlot == -1) return 0;
  int32_t n = 0;
  while (n < 16 && AppogiaturesLues(&r.objetApplique)[n].used != 0) ++n;
  // The count stops at the first gap: slots used, used, unused, used give 2.
  return n;
}
// The slot value is tested first, as for grace notes; a rule that has only grace notes may have no
// mark handle and counts 0.
int32_t RuleOrnamentCount(const LoiRecord& r) {
  return r.applique.objectSlot == -1 || r.objetApplique.marques == nullptr ? 0 : NbMarques(r.objetApplique.marques);
}
// An applied ornament or grace note object {Rule tag, staff, rule, part}; nil when `part` is
// past the count.
int RulePushPart(ScriptState* L, int32_t tag, PorteeHandle staff, int32_t index, int32_t part, int32_t count) {
  // Part -1 stands for the whole set and passes even with a count of 0. Returning 0 pushes
  // nothing, which the script sees as nil.
  if (part != -1 && (part < 0 || part >= count)) return 0;
  PushObjectTable(L, tag, static_cast<intptr_t>(gRuleType.tag), staff, static_cast<intptr_t>(index),
                  static_cast<intptr_t>(part));
  return 1;
}

// The spelling is -1 for PitchCriterion, 1 for the Anglo-Saxon member and 0 for the Latin one, the
// same numbers that RuleWritePitch gets. A rule without a pitch criterion gives nil.
int RulePushPitchName(ScriptState* L, const LoiRecord& r, int spelling) {
  if (r.PitchCriterion < 0) return 0;
  char name[32];
  ScriptSymbolName(r.PitchCriterion, r.PitchCriterionAccidental, spelling, name);
  lua_pushstring(L, name);
  return 1;
}

// Reads the matching side of the rule. The result is 1 for a pushed value, 0 for nil and -1 for a
// member that belongs to another reader, so -1 must not be used for a missing value.
int RuleReadCriteria(ScriptState* L, const LoiRecord& r, int m) {
  const bool pitch = r.PitchCriterion >= 0;
  switch (m) {
    case kRTitle: PushStoredString(L, r.Title); return 1;
    case kRTitleDisplayMode: return RulePushInt(L, r.TitleDisplayMode);
    case kRIsShape: return RulePushFlag(L, r.ShapeCriterion != -1);
    // -1 marks the criterion as off; the script then gets nil instead of the raw marker. The color
    // criterion works the same way.
    case kRShape: return r.ShapeCriterion == -1 ? 0 : RulePushInt(L, r.ShapeCriterion);
    case kRIsPitch: return RulePushFlag(L, r.PitchCriterion != -1);
    case kRPitch: return RulePushPitchName(L, r, -1);
    case kRAngloPitch: return RulePushPitchName(L, r, 1);
    case kRLatinPitch: return RulePushPitchName(L, r, 0);
    // Flags that refine the pitch criterion read as nil, not 0, while that criterion is off.
    case kRAnyOctave: return pitch ? RulePushFlag(L, r.IsAnyOctave != 0) : 0;
    case kRKeyRelative: return pitch ? RulePushFlag(L, r.IsKeyRelative != 0) : 0;
    case kRRootRelative: return pitch ? RulePushFlag(L, r.IsRootRelative != 0) : 0;
    case kREnharmonics: return pitch ? RulePushFlag(L, r.IsDifferentiateEnharmonics != 0) : 0;
    case kRIsColor: return RulePushFlag(L, r.ColorCriterion != -1);
    case kRColor: return r.ColorCriterion == -1 ? 0 : RulePushInt(L, r.ColorCriterion);
    case kRIsVelocity: return RulePushFlag(L, r.IsVelocityCriterion != 0);
    // The two bounds stay in the record when the criterion is switched off, but are hidden until
    // it is on again.
    case kRMinVelocity: return r.IsVelocityCriterion != 0 ? RulePushInt(L, r.MinVelocityCriterion) : 0;
    case kRMaxVelocity: return r.IsVelocityCriterion != 0 ? RulePushInt(L, r.MaxVelocityCriterion) : 0;
    case kRIsOrnament: return RulePushFlag(L, r.IsOrnamentCriterion != 0);
    case kROrnament: return r.IsOrnamentCriterion != 0 ? RulePushInt(L, r.OrnamentCriterion) : 0;
    case kROrnamentNotPlayed: return pitch ? RulePushFlag(L, r.IsOrnamentCriterionNotPlayed != 0) : 0;
    case kRContinue: return pitch ? RulePushFlag(L, r.IsContinueProcessing != 0) : 0;
    case kRDefaultInstrument: return RulePushFlag(L, r.IsDefaultInstrument != 0);
    // Stored one lower than the script sees it: -1 reads as 0, and 2 reads as 3.
    case kRInstrument: return RulePushInt(L, r.AppliedInstrument + 1);
    case kRRootNote: return pitch ? RulePushFlag(L, r.IsRootNote != 0) : 0;
    case kRSeparateBuffer: return RulePushFlag(L, r.IsSeparateBuffer != 0);
    default: return -1;
  }
}

// Reads what the rule applies to a note, mostly from its embedded event record. It follows the
// same result convention as RuleReadCriteria, with -1 passing the member on.
int RuleReadApplied(ScriptState* L, const LoiRecord& r, int m) {
  const EvenementRecord& a = r.applique;
  const bool velocity = r.IsVelocityCriterion != 0;
  switch (m) {
    // The applied range has a meaning only with a velocity criterion. The fixed velocity below is
    // the opposite case and reads as nil while that criterion is on.
    case kRAppliedMin: return velocity ? RulePushInt(L, r.AppliedMinVelocity) : 0;
    case kRAppliedMax: return velocity ? RulePushInt(L, r.AppliedMaxVelocity) : 0;
    case kRIsFixed: return velocity ? 0 : RulePushFlag(L, a.velocity != 255);
    // 255 means no fixed velocity; the setter stores 0 to 127, so the marker stays distinct.
    case kRFixed: return velocity || a.velocity == 255 ? 0 : RulePushInt(L, a.velocity);
    case kRIsAccidental: return RulePushFlag(L, a.notation != 0);
    case kRAccidental: return a.notation == 0 ? 0 : RulePushInt(L, static_cast<uint8_t>(a.notation));
    case kRIsAccidentalShift: return RulePushFlag(L, GetDecalageAlteration(a) != 0);
    case kRAccidentalShift: return GetDecalageAlteration(a) == 0 ? 0 : RulePushInt(L, GetDecalageAlteration(a));
    // An exact float comparison works here because the marker is assigned as this same constant
    // and not computed.
    case kRIsPressure: return RulePushFlag(L, a.playedLength != kRuleNoPressure);
    case kRPressure:
      if (a.playedLength == kRuleNoPressure) return 0;
      lua_pushnumber(L, a.playedLength);
      return 1;
    case kRIsDelay: return RulePushFlag(L, a.startDelay != kRuleNoDelay);
    case kRDelay:
      if (a.startDelay == kRuleNoDelay) return 0;
      lua_pushnumber(L, a.startDelay);
      return 1;
    case kRIsAppliedColor: return RulePushFlag(L, GetCouleurEvenement(a) > 0);
    case kRAppliedColor: return GetCouleurEvenement(a) <= 0 ? 0 : RulePushInt(L, GetCouleurEvenement(a));
    case kRAppliedShape: return RulePushInt(L, a.style);
    case kRIsHeadShift: return RulePushFlag(L, a.shift != 0);
    case kRHeadShift: return a.shift == 0 ? 0 : RulePushInt(L, a.shift);
    case kRIsSplit: return RulePushFlag(L, a.splitOffset != 0);
    case kRSplit: return a.splitOffset == 0 ? 0 : RulePushInt(L, a.splitOffset);
    // The stem height has no field of its own name: it is a byte in the record's remaining data,
    // and 0 means none.
    case kRIsStemHeight: return RulePushFlag(L, a.rest[champs_evenement::kHauteurHampe] != 0);
    case kRStemHeight:
      return a.rest[champs_evenement::kHauteurHampe] == 0 ? 0 : RulePushInt(L, a.rest[champs_evenement::kHauteurHampe]);
    // Only 1 and 2 count as an applied stem type; another stored value reads as not applied.
    case kRIsStemType: return RulePushFlag(L, a.stemOverride == 1 || a.stemOverride == 2);
    case kRStemType: return a.stemOverride == 1 || a.stemOverride == 2 ? RulePushInt(L, a.stemOverride) : 0;
    default: return -1;
  }
}

// The last reader in the chain, so its default returns 0 and not -1. It needs the staff and index
// as well as the record, because the objects it pushes refer to the rule by position.
int RuleReadMarks(ScriptState* L, PorteeHandle staff, int32_t index, const LoiRecord& r, int m) {
  const ObjetPortee& o = r.objetApplique;
  // Both counts are taken before the switch, and the parts pushed below are checked against them.
  const int32_t ornaments = RuleOrnamentCount(r);
  const int32_t graces = RuleGraceCount(r);
  switch (m) {
    case kRNumberOfOrnaments: return RulePushInt(L, ornaments);
    case kROrnaments: return RulePushPart(L, ScriptTagOrnament(), staff, index, -1, ornaments);
    case kRFirstOrnament: return RulePushPart(L, ScriptTagOrnament(), staff, index, 0, ornaments);
    case kRLastOrnament: return RulePushPart(L, ScriptTagOrnament(), staff, index, ornaments - 1, ornaments);
    case kRNumberOfGraceNotes: return RulePushInt(L, graces);
    case kRGraceNotes: return RulePushPart(L, ScriptTagGraceNote(), staff, index, -1, graces);
    case kRFirstGraceNote: return RulePushPart(L, ScriptTagGraceNote(), staff, index, 0, graces);
    case kRLastGraceNote: return RulePushPart(L, ScriptTagGraceNote(), staff, index, graces - 1, graces);
    case kRGracePlayDuration: return RulePushInt(L, o.GraceNoteStdPlayDuration);
    case kRGraceDisplayDuration: return RulePushInt(L, o.GraceNoteStdDisplayDuration);
    case kRGraceBeam: return RulePushFlag(L, o.IsGraceNoteBeamHorizontal != 0);
    case kRGraceSlur: return RulePushFlag(L, o.IsGraceNoteSlur != 0);
    case kRGraceCrossAlone: return RulePushFlag(L, o.IsGraceNoteCrossAlone != 0);
    // This answer comes from the staff's own table and not from the copied record.
    case kRIsUseful: return RulePushFlag(L, LoiUtiliseeDansPortee(staff, static_cast<int16_t>(index)));
    default: return 0;
  }
}

// Reads one member. The caller must have checked that index lies within the table, since the
// record is fetched without another test.
int RuleRead(ScriptState* L, PorteeHandle staff, int32_t index, int m) {
  const int16_t count = RuleCount(staff);
  switch (m) {
    case kRNext:
      // With three rules, index 2 has no next one and gives nil; index 1 gives the object for
      // index 2.
      if (index + 1 >= count) return 0;
      RulePush(L, staff, index + 1);
      return 1;
    case kRPrevious:
      if (index <= 0) return 0;
      RulePush(L, staff, index - 1);
      return 1;
    case kRIndex: return RulePushInt(L, index + 1);
    default: break;
  }
  // A copy: the pushes below may move the table.
  const LoiRecord r = *GetLoiPortee(staff, static_cast<int16_t>(index));
  // Each reader runs only if the one before it returned -1, so a nil result of 0 ends the search
  // just as a value does.
  int n = RuleReadCriteria(L, r, m);
  if (n < 0) n = RuleReadApplied(L, r, m);
  if (n < 0) n = RuleReadMarks(L, staff, index, r, m);
  return n;
}

// PitchCriterion and its spellings: a note name; "Rest" turns the criterion off.
void RuleWritePitch(ScriptState* L, LoiRecord* r, int spelling, const char* member) {
  // The type is tested strictly: a number is ignored without an error, although Lua could convert
  // it to a string.
  if (lua_type(L, 3) != LUA_TSTRING) return;
  const char* text = GetPlainStringArg(L, 3);
  // The pitch that lends its octave to a name without one: 60 when the criterion is off, else the
  // current pitch.
  const int32_t start = r->PitchCriterion < 0 ? 60 : r->PitchCriterion;
  uint8_t code = 2;
  const int32_t parsed = ScriptParsePitchName(text, spelling, &code);
  // "Rest" is tried only after the text failed to parse as a note. The accidental goes back to 2,
  // the same value that code starts from.
  if (parsed == -1 && strcasecmp(text, "Rest") == 0) {
    r->PitchCriterion = -1;
    r->PitchCriterionAccidental = 2;
    return;
  }
  // 0 is also an ordinary pitch result, so the text itself has to tell these two symbols apart
  // from a note.
  if (parsed == 0 && (strcasecmp(text, "Ghost Rest") == 0 || strcasecmp(text, "Repeat") == 0)) {
    ScriptErrorCannotSet("Ghost Rest or Repeat symbol", member);
    return;
  }
  // Other text that does not parse leaves the criterion as it was, without an error.
  if (parsed < 0) return;
  const size_t n = std::strlen(text);
  // A digit at the end means the text named its octave and the parsed pitch is complete.
  const bool octave = n > 0 && text[n - 1] >= '0' && text[n - 1] <= '9';
  // Without an octave the current one is kept: from pitch 66 a parsed 2 becomes 2 + 5 * 12 = 62.
  const int32_t pitch = octave ? parsed : parsed + (start / 12) * 12;
  // Adding the octave can pass the top: from 127 a parsed 9 gives 129, stored as 127. The limit
  // also keeps the value within the signed byte of the cast.
  r->PitchCriterion = static_cast<int8_t>(pitch > 127 ? 127 : pitch);
  r->PitchCriterionAccidental = code;
}

int32_t RuleArg(ScriptState* L, int32_t lo, int32_t hi) { return GetIntArgInRange(L, lo, hi); }
uint8_t RuleFlagArg(ScriptState* L) { return GetBoolArg(L) ? 1 : 0; }

// Changes the caller's copy of the record, not the table. Members of the other group fall to the
// default, which lets the setter call both writers without sorting the members first.
void RuleWriteCriteria(ScriptState* L, PorteeHandle staff, LoiRecord* r, int m) {
  // Taken from the record before the change. While the criterion is off, the four flags guarded by
  // it are left alone without an error.
  const bool pitch = r->PitchCriterion >= 0;
  switch (m) {
    case kRTitle: CopyConvertedStringArg(L, r->Title, 255); break;
    case kRTitleDisplayMode: r->TitleDisplayMode = RuleArg(L, 0, 4); break;
    // Switching a criterion on starts it at value 0, since -1 is the off marker. This replaces the
    // earlier value even if the criterion was on already.
    case kRIsShape: r->ShapeCriterion = static_cast<int16_t>(GetBoolArg(L) ? 0 : -1); break;
    case kRShape: r->ShapeCriterion = static_cast<int16_t>(RuleArg(L, 0, 27)); break;
    // Starts at 60, the pitch that RuleWritePitch also assumes for a rule without a pitch.
    case kRIsPitch: r->PitchCriterion = static_cast<int16_t>(GetBoolArg(L) ? 60 : -1); break;
    case kRPitch: RuleWritePitch(L, r, -1, "PitchCriterion"); break;
    case kRAngloPitch: RuleWritePitch(L, r, 1, "AngloSaxonPitchCriterion"); break;
    case kRLatinPitch: RuleWritePitch(L, r, 0, "LatinPitchCriterion"); break;
    case kRAnyOctave: if (pitch) r->IsAnyOctave = RuleFlagArg(L); break;
    case kRKeyRelative: if (pitch) r->IsKeyRelative = RuleFlagArg(L); break;
    case kRRootRelative: if (pitch) r->IsRootRelative = RuleFlagArg(L); break;
    case kREnharmonics: if (pitch) r->IsDifferentiateEnharmonics = RuleFlagArg(L); break;
    case kRIsColor: r->ColorCriterion = static_cast<int16_t>(GetBoolArg(L) ? 0 : -1); break;
    case kRColor: r->ColorCriterion = static_cast<int16_t>(RuleArg(L, 0, 255)); break;
    case kRIsVelocity: r->IsVelocityCriterion = RuleFlagArg(L); break;
    // Setting a bound also switches the criterion on; otherwise the new bound would read back as
    // nil.
    case kRMinVelocity: r->IsVelocityCriterion = 1, r->MinVelocityCriterion = static_cast<int16_t>(RuleArg(L, 0, 127)); break;
    case kRMaxVelocity: r->IsVelocityCriterion = 1, r->MaxVelocityCriterion = static_cast<int16_t>(RuleArg(L, 0, 127)); break;
    case kRIsOrnament: r->IsOrnamentCriterion = RuleFlagArg(L); break;
    case kROrnament: r->IsOrnamentCriterion = 1, r->OrnamentCriterion = static_cast<int16_t>(RuleArg(L, 0, 255)); break;
    case kROrnamentNotPlayed: r->IsOrnamentCriterionNotPlayed = RuleFlagArg(L); break;
    case kRContinue: r->IsContinueProcessing = RuleFlagArg(L); break;
    case kRDefaultInstrument: r->IsDefaultInstrument = RuleFlagArg(L); break;
    case kRInstrument: {
      // The instrument list belongs to the score, so the upper limit is looked up at each write;
      // without a score or instruments it is 0.
      PartitionHandle score = (*staff)->score;
      const int32_t count = score != nullptr ? (*score)->instrumentCount : 0;
      r->AppliedInstrument = static_cast<int16_t>(RuleArg(L, 0, count > 0 ? count - 1 : 0) - 1);
      break;
    }
    case kRRootNote: r->IsRootNote = RuleFlagArg(L); break;
    case kRSeparateBuffer: r->IsSeparateBuffer = RuleFlagArg(L); break;
    default: break;
  }
}

// Counterpart of RuleWriteCriteria for the applied side, on the same copy. The "Is" members store
// either a starting value or the off marker of their field, as most of these have no separate
// flag.
void RuleWriteApplied(ScriptState* L, LoiRecord* r, int m) {
  EvenementRecord& a = r->applique;
  switch (m) {
    case kRAppliedMin: r->AppliedMinVelocity = static_cast<int16_t>(RuleArg(L, 0, 127)); break;
    case kRAppliedMax: r->AppliedMaxVelocity = static_cast<int16_t>(RuleArg(L, 0, 127)); break;
    case kRIsFixed:
      // A fixed velocity and a velocity criterion exclude each other, so switching this on starts
      // at 64 and drops the criterion. Switching it off leaves the criterion unchanged.
      if (GetBoolArg(L)) a.velocity = 64, r->IsVelocityCriterion = 0;
      else a.velocity = 255;
      break;
    // Drops the criterion for the same reason; with it on, this member would read as nil.
    case kRFixed: r->IsVelocityCriterion = 0, a.velocity = static_cast<uint8_t>(RuleArg(L, 0, 127)); break;
    // 0 means no accidental, so the on state starts at 2, and the member below accepts 1 to 5.
    case kRIsAccidental: a.notation = static_cast<int8_t>(GetBoolArg(L) ? 2 : 0); break;
    case kRAccidental: a.notation = static_cast<int8_t>(RuleArg(L, 1, 5)); break;
    case kRIsAccidentalShift: SetDecalageAlteration(a, static_cast<int8_t>(GetBoolArg(L) ? 1 : 0)); break;
    case kRAccidentalShift: {
      const int32_t v = RuleArg(L, -127, 127);
      // A shift of 0 would mean none applied, so a request for 0 is stored as 1.
      SetDecalageAlteration(a, static_cast<int8_t>(v == 0 ? 1 : v));
      break;
    }
    case kRIsPressure: a.playedLength = GetBoolArg(L) ? 100.0f : kRuleNoPressure; break;
    case kRPressure: a.playedLength = static_cast<float>(RuleArg(L, 0, 500)); break;
    // 0 is a real delay here, as the off marker is a different number.
    case kRIsDelay: a.startDelay = GetBoolArg(L) ? 0.0f : kRuleNoDelay; break;
    case kRDelay: a.startDelay = static_cast<float>(RuleArg(L, -256, 256)); break;
    case kRIsAppliedColor: SetCouleurEvenement(a, static_cast<int16_t>(GetBoolArg(L) ? 0 : -1)); break;
    case kRAppliedColor: SetCouleurEvenement(a, static_cast<int16_t>(RuleArg(L, 0, 255))); break;
    case kRAppliedShape: a.style = static_cast<uint8_t>(RuleArg(L, 0, 27)); break;
    case kRIsHeadShift: a.shift = static_cast<int8_t>(GetBoolArg(L) ? 1 : 0); break;
    case kRHeadShift: {
      const int32_t v = RuleArg(L, -127, 127);
      // Same rule as the accidental shift: 0 is the off value, so it becomes 1.
      a.shift = static_cast<int8_t>(v == 0 ? 1 : v);
      break;
    }
    // The starting value lies within the range the next case accepts, whose lower end is above 0,
    // the off value.
    case kRIsSplit: a.splitOffset = GetBoolArg(L) ? 40320 : 0; break;
    case kRSplit: a.splitOffset = RuleArg(L, 2520, 322560); break;
    case kRIsStemHeight: a.rest[champs_evenement::kHauteurHampe] = static_cast<uint8_t>(GetBoolArg(L) ? 10 : 0); break;
    case kRStemHeight: a.rest[champs_evenement::kHauteurHampe] = static_cast<uint8_t>(RuleArg(L, 0, 127)); break;
    case kRIsStemType: a.stemOverride = static_cast<uint8_t>(GetBoolArg(L) ? 2 : 0); break;
    case kRStemType: a.stemOverride = static_cast<uint8_t>(RuleArg(L, 1, 2)); break;
    default: break;
  }
}

int32_t RuleFrameTag() { return gRuleType.tag; }

// Delete(): the rule removed, the ones after it moved down (the table freed with the last); 1
// when it was there.
int RuleDelete(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = RuleStaff(L, 1, &doc);
  // The object for the whole table has index -1 and is refused by the test below, so Delete cannot
  // clear a table at once.
  const auto index = static_cast<int32_t>(GetSelfSlot(L, 1));
  if (staff == nullptr || index < 0 || index >= RuleCount(staff)) {
    lua_pushinteger(L, 0);
    return 1;
  }
  // This gives nil, unlike the 0 pushed for a rule that is gone.
  if (!ScriptChangeScore(doc)) return 0;
  // Rule objects hold positions, not records. After index 1 is deleted, an object made for index 2
  // refers to the rule that was at 3.
  SupprimeLoi(staff, static_cast<int16_t>(index));
  // The table goes with the staff's last rule.
  if ((*staff)->ruleCount == 0) LibereLoisPortee(staff);
  lua_pushinteger(L, 1);
  return 1;
}
}  // namespace

// AddRule([mode [, sound]]): a new rule (mode 1 a rule that plays a sound), as a Rule object.
int ScriptStaffAddRule(ScriptState* L) {
  if (lua_gettop(L) < 1 || !IsScriptHandleObject(L, 1)) {
    ScriptError("Staff.AddRule : bad parameter number");
    return 0;
  }
  auto staff = static_cast<PorteeHandle>(VSToPointer(L, 1));
  DocumentPartition* doc = staff != nullptr ? FindScriptStaffDocument(staff) : nullptr;
  // The score is marked before the rule is made, so it stays marked even if no rule results.
  if (doc == nullptr || !ScriptChangeScore(doc)) return 0;
  const bool sound = lua_gettop(L) >= 2 && GetIntArg(L, 2) == 1;
  int16_t index = -1;
  if (!sound) {
    index = NouvelleLoi(staff);
  } else {
    PartitionHandle score = (*staff)->score;
    const int16_t own = (*staff)->instrumentIndex;
    // The sound is the third argument if there is one, else the number of the staff's own
    // instrument. The index is checked against the score's count before use, and 0 is the
    // fallback.
    const int32_t number = lua_gettop(L) >= 3 ? GetIntArg(L, 3)
                           : score != nullptr && own >= 0 && own < (*score)->instrumentCount ? (*score)->instruments[own].numero
                                                                                             : 0;
    index = AjouteLoiSon(staff, number, 0);
  }
  // A negative index means no rule was created, and the script gets nil.
  if (index < 0) return 0;
  RulePush(L, staff, index);
  return 1;
}

// Handles a read with a key on a Rule object. A number picks a rule from the whole-table object, a
// string names a member or method of a single rule. A stale object or a key of another type gives
// nil without an error.
int VXGetValueRule(ScriptState* L) {
  if (lua_gettop(L) != 2) {
    ScriptError("VXGetValueRule bad param number");
    return 0;
  }
  PorteeHandle staff = IsScriptElementObject(L, 1) ? RuleStaff(L, 1, nullptr) : nullptr;
  if (staff == nullptr) return 0;
  const auto index = static_cast<int32_t>(GetSelfSlot(L, 1));
  const int16_t count = RuleCount(staff);
  if (lua_type(L, 2) == LUA_TNUMBER) {
    const int32_t n = GetIntArg(L, 2);
    // Number keys work only on the whole-table object and count from 1: key 1 pushes index 0, and
    // a key past the count gives nil.
    if (index != -1 || n < 1 || n > count) return 0;
    RulePush(L, staff, n - 1);
    return 1;
  }
  if (lua_type(L, 2) != LUA_TSTRING || index < 0 || index >= count) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  const int m = RuleFind(key);
  // Members are looked up before methods, so a method sharing a member's name could not be
  // reached.
  if (m >= 0) return RuleRead(L, staff, index, m);
  // Binds the staff and index to the method value, where the method functions read them back from
  // slots 0 and 1.
  if (PushMethodFromTables(L, key, gRuleMethods, staff, static_cast<intptr_t>(index))) return 1;
  ScriptError("Member '%s' is not part of 'Rule' object type", key);
  return 0;
}

// Handles an assignment to a Rule member: arguments 1 to 3 are the object, the key and the value.
// Unlike the getter, it reports an error for an object whose rule is gone.
int VXSetValueRule(ScriptState* L) {
  char key[kScriptMemberKeySize];
  // Copied before the checks so that each error below can name the field.
  CopyScriptMemberKey(L, key);
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = lua_gettop(L) == 3 && IsScriptElementObject(L, 1) ? RuleStaff(L, 1, &doc) : nullptr;
  const auto index = static_cast<int32_t>(GetSelfSlot(L, 1));
  if (staff == nullptr || index < 0 || index >= RuleCount(staff)) {
    ScriptError("Field '%s' : deprecated 'Rule' object.", key);
    return 0;
  }
  // The score is marked before the name is looked at, an unknown one included.
  if (!ScriptChangeScore(doc)) return 0;
  const int m = RuleFind(key);
  if (m < 0) {
    ScriptError("Field '%s' of 'Rule' object type does not exist.", key);
    return 0;
  }
  // Next, Previous and Index are in the first list but cannot be set; the second bound covers the
  // read-only list.
  if (m <= kRIndex || m >= kRFirstReadOnly) {
    ScriptErrorCannotSet("Rule", key);
    return 0;
  }
  // The value is read into a copy, stored when no error stopped the write.
  LoiRecord r = *GetLoiPortee(staff, static_cast<int16_t>(index));
  // Both writers are called for each member. Their cases do not overlap, so at most one of them
  // changes the copy.
  RuleWriteCriteria(L, staff, &r, m);
  RuleWriteApplied(L, &r, m);
  // The place is looked up again instead of keeping a pointer across the writers, because the
  // table may have moved meanwhile.
  LoiRecord* place = GetLoiPortee(staff, static_cast<int16_t>(index));
  if (place != nullptr) *place = r;
  return 0;
}

// Creates the type and keeps its tag, which pushed Rule objects carry and other code compares
// through ScriptTagRule.
void RegisterTypeRule(ScriptState* state) {
  gRuleType.tag = NewScriptType(state, VXGetValueRule, VXSetValueRule);
  RegisterMethodTable(state, gRuleMethods);
}

int32_t ScriptTagRule() { return RuleFrameTag(); }

void CollectKeywordsRule(ScriptState*) {
  // The third field skips Next, Previous and Index, so it starts at Title, the first member a
  // script can set.
  CollectScriptTypeKeywords({gRuleType.tag, {kRuleMembers, kRuleReadOnly}, {kRuleMembers + kRTitle}, gRuleMethods, nullptr});
}
