// The VCVoice script type (handle objects on a staff handle): the staff's singing voice.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/hooks/EngineHooks.h"
#include "engine/lyrics/LanguesParoles.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/ParamVoix.h"
#include "engine/score/Portee.h"
#include "engine/stafftypes/PorteesChantees.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
// Exposes a staff's singing voice to scripts as an object whose handle is the staff itself. A read
// or write first resolves the staff and its document through VoiceStaff, then looks the key up in
// the voice's own members and after that in the table of stored parameters; reads finally try the
// methods. A write goes through ScriptChangeScore, marks the sung audio dirty and runs
// PrepareStaffVoice before it touches a value, because the parameter record may not exist until
// then. The type tag is shared state: registration sets it, while argument checks and keyword
// collection rely on it.
struct VCVoiceTypeState {
  int32_t tag = 0;
};
VCVoiceTypeState gVCVoiceType;

// How a voice member is stored: a float (the value times the factor), an integer kept as a
// float, an int16 or a signed byte.
enum class VoiceKind : uint8_t { kFloat, kIntFloat, kShort, kByte };
// Describes one parameter by its byte offset in ParamVoixRecord. The bounds lo and hi are in
// script units, before the factor is applied, and only float members use a factor other than 1.
struct VoiceField {
  const char* name;
  size_t offset;
  VoiceKind kind;
  double lo, hi, factor;
};
// The four macros differ only in the stored kind, which must match the real type of the member:
// the read and write code copies 2 bytes for kShort, 1 for kByte and 4 for both float kinds,
// whatever the member is.
#define VOICE_F(name, member, lo, hi, factor) {name, offsetof(ParamVoixRecord, member), VoiceKind::kFloat, lo, hi, factor}
#define VOICE_I(name, member, lo, hi) {name, offsetof(ParamVoixRecord, member), VoiceKind::kIntFloat, lo, hi, 1.0}
#define VOICE_S(name, member, lo, hi) {name, offsetof(ParamVoixRecord, member), VoiceKind::kShort, lo, hi, 1.0}
#define VOICE_B(name, member, lo, hi) {name, offsetof(ParamVoixRecord, member), VoiceKind::kByte, lo, hi, 1.0}
// Lookups return an index into this table, and keyword collection walks it as well, so one new row
// makes a parameter readable, writable and listed. As an example of scaling, Formant1Ratio set to
// 150 is stored as 150 * 0.01 = 1.5 and read back as 1.5 / 0.01, about 150.
const VoiceField kVoiceFields[] = {
    VOICE_S("OctaveShift", octave, -5, 5),
    VOICE_S("SemiToneShift", demiTon, -11, 11),
    VOICE_B("ChoirSize", choirSize, 1, 20),
    VOICE_F("Formant1Ratio", formantRatio[0], 50, 180, 0.01),
    VOICE_F("Formant2Ratio", formantRatio[1], 50, 180, 0.01),
    VOICE_F("Formant3Ratio", formantRatio[2], 50, 180, 0.01),
    VOICE_F("Formant4Ratio", formantRatio[3], 50, 180, 0.01),
    VOICE_F("Formant5And6Ratio", formantRatio[4], 50, 180, 0.01),
    VOICE_F("TrebleBassRatio", trebleBass, -70, 70, 0.1),
    VOICE_I("GlotalSourceOpenRatio", glottalOpen, 10, 90),
    VOICE_I("GlotalSourceSaturation", glottalSaturation, 0, 100),
    VOICE_I("TimeShift", timeShift, 0, 199),
    VOICE_S("MinimalRestDuration", minimalRest, 0, 199),
    VOICE_S("SingingFormantRiseTime", formantRise, 0, 1000),
    VOICE_S("SingingFormantSharpness", formantSharpness, -100, 100),
    VOICE_S("SingingFormantPower", formantPower, 0, 100),
    VOICE_F("Amplification", amplification, 50, 399, 0.01),
    VOICE_I("VelocityRatio", velocityRatio, 0, 100),
    VOICE_I("JitterMaximum", jitterMax, 0, 19),
    VOICE_F("JitterSpeed", jitterSpeed, 0, 100, 0.2),
    VOICE_F("VolumeEnvelopeMinimum", envMin, 0, 100, 1.0),
    VOICE_F("VolumeEnvelopeConsonantAttack", envConsonantAttack, 0, 100, 1.0),
    VOICE_F("VolumeEnvelopeConsonantEnd", envConsonantEnd, 0, 100, 1.0),
    VOICE_F("VolumeEnvelopeVowelAttack", envVowelAttack, 0, 100, 1.0),
    VOICE_F("VolumeEnvelopeVowelMaximum", envVowelMax, 0, 100, 1.0),
    VOICE_F("VolumeEnvelopeVowelDecay", envVowelDecay, 0, 100, 1.0),
    VOICE_F("VolumeEnvelopeVowelSustain", envVowelSustain, 0, 100, 1.0),
    VOICE_F("VolumeEnvelopeRelease", envRelease, 0, 100, 1.0),
    VOICE_F("PitchAttack", pitchAttack, -3.6, 3.6, 1.0),
    VOICE_B("ChoirDetuning", choirDetuning, 0, 100),
    VOICE_F("JitterF0Max", jitterF0Max, 0, 100, 1.0),
    VOICE_F("JitterF0Speed", jitterF0Speed, 0, 25, 1.0),
    VOICE_F("DriftF0UpwardRatio", driftF0Up, 0, 100, 1.0),
    VOICE_F("DriftF0DownwardRatio", driftF0Down, 0, 100, 1.0),
    VOICE_F("DriftF0MaxTime", driftF0MaxTime, 0, 200, 10.0),
    VOICE_F("DriftF0MinTime", driftF0MinTime, 0, 200, 10.0),
    VOICE_F("VibratoMinimalFrequency", vibratoMinFrequency, 0, 100, 0.1),
    VOICE_F("VibratoFrequencyRatio", vibratoFrequencyRatio, 0, 120, 1.0),
    VOICE_F("VibratoDelayBefore", vibratoDelay, 0, 199, 10.0),
    VOICE_F("VibratoRiseTime", vibratoRise, 0, 199, 10.0),
    VOICE_F("VibratoPower", vibratoPower, 0, 99, 1.0),
    VOICE_F("VibratoPowerFrequencyRatio", vibratoPowerFrequencyRatio, 0, 99, 1.0),
    VOICE_F("JitterF1Maximum", jitterF1Max, 0, 399, 1.0),
    VOICE_F("JitterF1Speed", jitterF1Speed, 0, 99, 0.2),
    VOICE_F("JitterF2Maximum", jitterF2Max, 0, 399, 1.0),
    VOICE_F("JitterF2Speed", jitterF2Speed, 0, 99, 0.2),
};
#undef VOICE_B
#undef VOICE_S
#undef VOICE_I
#undef VOICE_F
constexpr int kVoiceFieldCount = static_cast<int>(sizeof kVoiceFields / sizeof kVoiceFields[0]);

// The order must follow the enum below, because VoiceFindOwn returns the position here and the
// read and write switches compare it with the enum values. The null entry ends the loops.
const char* const kVoiceOwn[] = {"PanningPlacement", "VolumePlacement", "IsActive", "IsPossible", "Language",
                                 "LanguageCode", "DefaultFragments", "FragmentString", nullptr};
enum : int { kVPan, kVVolume, kVActive, kVPossible, kVLanguage, kVLanguageCode, kVDefaultFragments, kVFragments };

int VoiceFindField(const char* key) {
  for (int i = 0; i < kVoiceFieldCount; ++i)
    if (ScriptMemberIs(key, kVoiceFields[i].name)) return i;
  return -1;
}
int VoiceFindOwn(const char* key) {
  for (int i = 0; kVoiceOwn[i] != nullptr; ++i)
    if (ScriptMemberIs(key, kVoiceOwn[i])) return i;
  return -1;
}

// Returns the staff only when a document is found for it, so a null result covers both an empty
// handle and a staff that no document claims. When doc is given it is set in either case, to null
// on failure.
PorteeHandle VoiceStaff(ScriptState* L, int at, DocumentPartition** doc) {
  auto staff = static_cast<PorteeHandle>(VSToPointer(L, at));
  DocumentPartition* found = staff != nullptr ? FindScriptStaffDocument(staff) : nullptr;
  if (doc != nullptr) *doc = found;
  return found != nullptr ? staff : nullptr;
}
// Null until the staff has a parameter record. The result points into a handle's block, so it
// should be fetched again after anything that may resize or move that block.
ParamVoixRecord* VoiceParams(PorteeHandle staff) {
  return (*staff)->voiceParams != nullptr ? reinterpret_cast<ParamVoixRecord*>(*(*staff)->voiceParams) : nullptr;
}
// The number is stored as int16 but handled as uint16, so a value above 32767 comes back unchanged
// instead of turning negative.
uint16_t VoiceLanguage(PorteeHandle staff) { return static_cast<uint16_t>((*staff)->singingState.langue); }
void VoiceSetLanguage(PorteeHandle staff, uint16_t n) { (*staff)->singingState.langue = static_cast<int16_t>(n); }

int VoiceReadField(ScriptState* L, const ParamVoixRecord* v, const VoiceField& f) {
  // The value is copied out bytewise because the member is known only by its offset and kind. The
  // default case serves both float kinds; for kIntFloat the factor is 1.0, so the division changes
  // nothing.
  const uint8_t* p = reinterpret_cast<const uint8_t*>(v) + f.offset;
  double value = 0;
  switch (f.kind) {
    case VoiceKind::kShort: {
      int16_t s;
      std::memcpy(&s, p, 2);
      value = s;
      break;
    }
    // The cast to int8_t restores the sign that reading through an unsigned byte pointer would
    // lose.
    case VoiceKind::kByte: value = static_cast<int8_t>(*p); break;
    default: {
      float x;
      std::memcpy(&x, p, 4);
      value = static_cast<double>(x) / f.factor;
      break;
    }
  }
  lua_pushnumber(L, value);
  return 1;
}
void VoiceWriteField(ScriptState* L, ParamVoixRecord* v, const VoiceField& f) {
  uint8_t* p = reinterpret_cast<uint8_t*>(v) + f.offset;
  // The whole-number kinds take these truncated bounds. Float members use the original doubles,
  // which matters for PitchAttack, whose range of -3.6 to 3.6 would otherwise shrink to -3 to 3.
  const auto lo = static_cast<int32_t>(f.lo), hi = static_cast<int32_t>(f.hi);
  switch (f.kind) {
    case VoiceKind::kShort: {
      const auto s = static_cast<int16_t>(GetIntArgInRange(L, lo, hi));
      std::memcpy(p, &s, 2);
      break;
    }
    case VoiceKind::kByte: *p = static_cast<uint8_t>(static_cast<int8_t>(GetIntArgInRange(L, lo, hi))); break;
    case VoiceKind::kIntFloat: {
      const auto x = static_cast<float>(GetIntArgInRange(L, lo, hi));
      std::memcpy(p, &x, 4);
      break;
    }
    default: {
      // The range applies to the script's number and the factor comes afterwards: TrebleBassRatio
      // accepts -70 to 70 and stores -7 to 7.
      const auto x = static_cast<float>(GetFloatArgInRange(L, f.lo, f.hi) * f.factor);
      std::memcpy(p, &x, 4);
      break;
    }
  }
}

int VoiceReadOwn(ScriptState* L, PorteeHandle staff, int m) {
  switch (m) {
    case kVPan: lua_pushinteger(L, (*staff)->pan); return 1;
    case kVVolume: lua_pushinteger(L, (*staff)->volume); return 1;
    // The stored flag alone is not enough: a staff still marked as sung reads as 0 once
    // IsPorteeChantable refuses it.
    case kVActive: lua_pushinteger(L, (*staff)->sung != 0 && IsPorteeChantable(staff) ? 1 : 0); return 1;
    case kVPossible: lua_pushinteger(L, IsPorteeChantable(staff) ? 1 : 0); return 1;
    case kVLanguage: lua_pushinteger(L, VoiceLanguage(staff)); return 1;
    case kVLanguageCode: {
      char code[6];
      LanguageCodeFromNumber(VoiceLanguage(staff), code);
      lua_pushstring(L, code);
      return 1;
    }
    default: break;
  }
  // The members handled above live on the staff and can be read without a parameter record. The
  // two fragment members need one and yield no value when it is absent.
  const ParamVoixRecord* v = VoiceParams(staff);
  if (v == nullptr) return 0;
  if (m == kVDefaultFragments) {
    char text[sizeof v->defaultFragments];
    std::memcpy(text, v->defaultFragments, sizeof text);
    // The last byte is forced to zero in the local copy, so lua_pushstring stops inside the buffer
    // even if the field is filled to its end.
    text[sizeof text - 1] = 0;
    lua_pushstring(L, text);
    return 1;
  }
  Handle text = FragmentListToText(v->fragments, v->nbFragments);
  if (text == nullptr) return 0;
  // The length comes from the handle's size, so the text needs no terminator. Lua makes its own
  // copy, which is why the handle can be disposed of right after the push.
  lua_pushlstring(L, *text, static_cast<size_t>(IxelGetHandleSize(text)));
  IxelDisposeHandle(text);
  return 1;
}

// The language the staff's lyrics suggest among the singing languages, else English.
uint16_t VoiceGuessedLanguage(PorteeHandle staff) {
  // Validation gives 0 for a guess that is no singing language, and 3, the number for English,
  // then takes its place.
  const uint16_t guessed = ValidateVoiceLanguage(GuessStaffLanguage(staff));
  return guessed != 0 ? guessed : 3;
}

// The staff's voice set up once: a language guessed (English when none is found), the current
// voice copied and moved by octaves towards the middle of the staff's notes.
void PrepareStaffVoice(PorteeHandle staff) {
  // The flag is set only at the end of a full setup. The early returns for a staff that cannot
  // sing or is not active leave it at 0, so a later assignment tries again. Setting IsActive to 1
  // on an inactive staff therefore only turns the voice on; the next assignment does the setup.
  if ((*staff)->voiceParamsMade != 0) return;
  if (!IsPorteeChantable(staff)) {
    (*staff)->sung = 0;
    return;
  }
  if ((*staff)->sung == 0) return;
  // A language already chosen is kept, since 0 is what counts as unset here.
  if (VoiceLanguage(staff) == 0) VoiceSetLanguage(staff, VoiceGuessedLanguage(staff));
  if ((*staff)->voiceParams == nullptr) CreeParamVoixPortee(staff);
  else EngineCopieParamVoixCourante((*staff)->voiceParams);
  ParamVoixRecord* v = VoiceParams(staff);
  // The starting values lie outside the pitches expected, so the first event with a pitch replaces
  // both. If high is still -1 after the loop, no such event was found and the octave stays as it
  // is.
  int32_t low = 128, high = -1;
  const auto* events = (*staff)->events != nullptr ? reinterpret_cast<const EvenementRecord*>(*(*staff)->events) : nullptr;
  for (int32_t i = 0; events != nullptr && i < (*staff)->eventCount; ++i) {
    // Events with a negative pitch take no part in the range.
    if (events[i].pitch < 0) continue;
    if (events[i].pitch < low) low = events[i].pitch;
    if (events[i].pitch > high) high = events[i].pitch;
  }
  // Notes from 72 to 84 have their middle at 78, and (60 - 78) / 12 truncates to -1, so the
  // voice's octave drops by one. A middle less than 12 away from 60 gives 0. The shift is added to
  // the octave already in the record, which is one reason the setup must run only once.
  if (v != nullptr && high >= 0 && low != high) v->octave = static_cast<int16_t>(v->octave + (60 - (low + high) / 2) / 12);
  (*staff)->sung = 1;
  (*staff)->voiceParamsMade = 1;
}

void VoiceWriteFragments(ScriptState* L, ParamVoixRecord* v) {
  size_t length = 0;
  // The type is tested first because lua_tolstring would turn a number into a string in place on
  // the Lua stack. Any value that is not a string is passed on as text of length 0.
  const char* text = lua_type(L, 3) == LUA_TSTRING ? lua_tolstring(L, 3, &length) : "";
  int16_t count = 0;
  Handle list = FragmentListFromText(text, static_cast<int32_t>(length), &count);
  // The new list is built before the old one is touched, so a failed conversion leaves the voice
  // with its present fragments.
  if (list == nullptr) return;
  Handle old = v->fragments;
  const int16_t oldCount = v->nbFragments;
  v->fragments = list;
  v->nbFragments = count;
  // Each old fragment owns a sample handle that must be freed before the list holding it. The loop
  // is bounded by the count and by the handle's size: with a count of 5 and room for 3 records, it
  // stops after 3.
  for (int32_t i = 0; old != nullptr && i < oldCount && i < IxelGetHandleSize(old) / static_cast<int32_t>(sizeof(FragmentVoix)); ++i)
    IxelDisposeHandle(reinterpret_cast<FragmentVoix*>(*old)[i].echantillons);
  IxelDisposeHandle(old);
}

// The caller must keep kVPossible out, because an index matching no case here ends in the fragment
// write on the last line.
void VoiceWriteOwn(ScriptState* L, PorteeHandle staff, int m) {
  switch (m) {
    case kVPan: case kVVolume: {
      const auto v = static_cast<int16_t>(GetIntArgInRange(L, 0, 127));
      if (m == kVPan) (*staff)->pan = v;
      else (*staff)->volume = v;
      // The mixer is refreshed at once so that it follows the new pan or volume.
      if (DocumentPartition* doc = FindScriptStaffDocument(staff)) EngineRafraichitMixeur(doc);
      return;
    }
    case kVActive:
      // On a staff that cannot sing, the assignment is ignored without an error.
      if (IsPorteeChantable(staff)) (*staff)->sung = GetBoolArg(L) ? 1 : 0;
      return;
    // Any 16-bit number is accepted as an argument, but what gets stored is the result of
    // ValidateVoiceLanguage, not the number given. The language code below passes through the same
    // check.
    case kVLanguage: VoiceSetLanguage(staff, ValidateVoiceLanguage(static_cast<uint16_t>(GetIntArgInRange(L, 0, 65535)))); return;
    case kVLanguageCode: {
      char code[99];
      CopyConvertedStringArg(L, code, sizeof code);
      VoiceSetLanguage(staff, ValidateVoiceLanguage(LanguageNumberFromCode(code)));
      return;
    }
    default: break;
  }
  ParamVoixRecord* v = VoiceParams(staff);
  if (v == nullptr) return;
  if (m == kVDefaultFragments) {
    char text[sizeof v->defaultFragments - 1];
    CopyStringArg(L, text, sizeof text);
    // The record's address is taken again after the argument has been read, so the copy does not
    // depend on a pointer obtained before that call.
    v = VoiceParams(staff);
    std::memcpy(v->defaultFragments, text, sizeof text);
    // The local text is one byte shorter than the field, which leaves the field's last byte for
    // this terminator.
    v->defaultFragments[sizeof v->defaultFragments - 1] = 0;
    return;
  }
  VoiceWriteFragments(L, v);
}

// SetDefaultLanguage(): the language the lyrics suggest, else English.
int VoiceSetDefaultLanguage(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = VoiceStaff(L, 1, &doc);
  if (lua_gettop(L) != 1 || staff == nullptr || !ScriptChangeScore(doc)) return 0;
  // A language already set is replaced, unlike in PrepareStaffVoice, which guesses only when the
  // number is 0.
  VoiceSetLanguage(staff, VoiceGuessedLanguage(staff));
  return 0;
}

// CopyTo(voice): the other staff's voice replaced by a copy of this one's.
int VoiceCopyTo(ScriptState* L) {
  if (lua_gettop(L) != 2) return 0;
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = VoiceStaff(L, 1, nullptr);
  // The tag is compared before the second argument is taken as a staff, since handle objects of
  // other script types carry pointers to other things.
  const bool isVoice = IsScriptHandleObject(L, 2) && VSTag(L, 2) == gVCVoiceType.tag;
  PorteeHandle target = isVoice ? VoiceStaff(L, 2, &doc) : nullptr;
  if (staff == nullptr || target == nullptr) {
    ScriptError("VCVoice.CopyTo : bad argument");
    return 0;
  }
  // Only the target changes, so it is the target's document that goes through ScriptChangeScore
  // and the target staff that is marked dirty. The source staff may belong to another document.
  if (!ScriptChangeScore(doc)) return 0;
  CopieVoixPortee(staff, target);
  EngineMarkPartSungDirty(target);
  return 0;
}

// The record with the empty name ends the table for the code that walks it.
ScriptMethodRecord gVCVoiceMethods[] = {
    {"SetDefaultLanguage", VoiceSetDefaultLanguage, 0},
    {"CopyTo", VoiceCopyTo, 0},
    {"", nullptr, 0},
};

void ResetVCVoiceType() {
  gVCVoiceType = VCVoiceTypeState{};
  ResetScriptMethodTags(gVCVoiceMethods);
}
// The initialiser runs at program start-up, for its effect of registering the reset; the constant
// itself is not read.
[[maybe_unused]] const bool kVCVoiceTypeReset = RegisterStateReset(StateLayer::kUpper, ResetVCVoiceType);
}  // namespace

int VXGetValueVCVoice(ScriptState* L) {
  if (lua_gettop(L) != 2 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    ScriptError("VXGetValueVCVoice bad param number");
    return 0;
  }
  PorteeHandle staff = VoiceStaff(L, 1, nullptr);
  if (staff == nullptr) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  const int own = VoiceFindOwn(key);
  // Own members come first, then the parameter table, then the methods. A parameter read on a
  // staff without a record returns no value and raises no error.
  if (own >= 0) return VoiceReadOwn(L, staff, own);
  const int field = VoiceFindField(key);
  if (field >= 0) {
    const ParamVoixRecord* v = VoiceParams(staff);
    return v != nullptr ? VoiceReadField(L, v, kVoiceFields[field]) : 0;
  }
  if (PushMethodByName(L, VSToPointer(L, 1), key, gVCVoiceMethods)) return 1;
  ScriptError("Method '%s' is not part of object VCVoice", key);
  return 0;
}

int VXSetValueVCVoice(ScriptState* L) {
  if (lua_gettop(L) != 3 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    ScriptError("VXSetValueVCVoice");
    return 0;
  }
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = VoiceStaff(L, 1, &doc);
  if (staff == nullptr) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  // Every assignment marks the score and the sung audio, an unknown name included.
  if (!ScriptChangeScore(doc)) return 0;
  EngineMarkPartSungDirty(staff);
  // This has to come before the write, since it may create the record that the write needs. If the
  // staff is not active and has no record, none is made and a parameter assignment below has no
  // effect.
  PrepareStaffVoice(staff);
  const int own = VoiceFindOwn(key);
  // IsPossible is computed, not stored. Letting it fall through sends it to the parameter lookup,
  // which does not know it and so reports an unknown field.
  if (own >= 0 && own != kVPossible) {
    VoiceWriteOwn(L, staff, own);
    return 0;
  }
  const int field = VoiceFindField(key);
  if (field < 0) {
    ScriptError("SetValueVCVoice : Field '%s' unknown in VCVoice", key);
    return 0;
  }
  if (ParamVoixRecord* v = VoiceParams(staff)) VoiceWriteField(L, v, kVoiceFields[field]);
  return 0;
}

void RegisterTypeVCVoice(ScriptState* state) {
  // Until this runs the tag is 0, and CopyTo and the keyword collection both depend on the value
  // assigned here.
  gVCVoiceType.tag = NewScriptType(state, VXGetValueVCVoice, VXSetValueVCVoice);
  RegisterMethodTable(state, gVCVoiceMethods);
}

int32_t ScriptTagVCVoice() { return gVCVoiceType.tag; }

void CollectKeywordsVCVoice(ScriptState*) {
  // The first pass declares the readable members and the second the writable ones. They differ
  // only by IsPossible, which the setter refuses.
  for (int pass = 0; pass < 2; ++pass) {
    SetKeywordContext(gVCVoiceType.tag, pass == 0 ? kKeywordAccessRead : kKeywordAccessWrite);
    for (const VoiceField& f : kVoiceFields) AddKeyword(f.name, kKeywordKindMember);
    for (int i = 0; kVoiceOwn[i] != nullptr; ++i)
      if (pass == 0 || i != kVPossible) AddKeyword(kVoiceOwn[i], kKeywordKindMember);
  }
  // The context is cleared before the shared call, which is given the methods alone because the
  // members have already been added.
  SetKeywordContext(0, 0);
  CollectScriptTypeKeywords({gVCVoiceType.tag, {}, {}, gVCVoiceMethods, nullptr});
}
