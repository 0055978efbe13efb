// The DigitalSound script type (element objects: slot 0 the digital sound's index in its
// instrument, -1 for the collection, slot 1 the document, slot 2 the instrument's index in the
// current score): a custom instrument's zone, its sample block's format and loop, and WAV files.
#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/audio/EchantillonsPCM.h"
#include "engine/devices/SortieNumerique.h"
#include "engine/devices/SortiePcm.h"
#include "engine/playback/SyntheBackEnd.h"
#include "engine/samples/Echantillons.h"
#include "engine/samples/FichiersEchantillons.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/TimeModel.h"
#include "script/objects/DigitalAudio.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptPaths.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
// Lets Lua scripts read and change the zones of a custom instrument and the sample blocks behind
// them, and exchange those blocks with WAV files. The get and set entry points resolve an object's
// slots to an instrument and zone, then hand over to the member code or push a method. Index -1
// stands for the whole collection, from which a number picks one sound. Zone fields change under
// the synthesizer's lock. A converted or imported block is swapped in and the old one freed, while
// a header changed in place is followed by a call that renews the synthesizer's copies.
constexpr int32_t kWavFileFormat = 15;

struct DigitalSoundTypeState {
  int32_t tag = 0;
};
DigitalSoundTypeState gDigitalSoundType;

// DigitalSoundRead switches on positions in this list. The last two names share its default case,
// where position 18 asks for normalized data.
const char* const kDigitalSoundReadable[] = {
    "Next",       "Previous",     "AttackSpeed",    "DecaySpeed",         "ReleaseSpeed",  "SampleSize",
    "SampleRate", "Layer",        "RecordedPitch",  "RangeMaxPitch",      "AttackSize",    "IsInfiniteLoop",
    "IsDecayWaitForLoop", "LogDecayRatio", "LoopStart", "LoopEnd", "NumberOfSamples", "NativeDigitalData",
    "NormalizedDigitalData", nullptr};
// Must keep the order of SoundWrite below, since the position found here is used as a value of
// that enum.
const char* const kDigitalSoundWritable[] = {
    "AttackSpeed", "DecaySpeed", "ReleaseSpeed", "SampleSize", "SampleRate", "Layer", "RecordedPitch",
    "RangeMaxPitch", "AttackSize", "IsInfiniteLoop", "IsDecayWaitForLoop", "LogDecayRatio", "LoopStart",
    "LoopEnd", nullptr};
enum SoundWrite {
  kWAttack, kWDecay, kWRelease, kWSize, kWRate, kWLayer, kWRecorded, kWRangeMax, kWAttackSize, kWInfinite,
  kWDecayWait, kWLogDecay, kWLoopStart, kWLoopEnd
};

struct SoundRef {
  int32_t index;
  DocumentPartition* doc;
  int32_t instrumentIndex;
  InstrumentRecord* instrument;
};

int32_t SoundCount(const InstrumentRecord* ins) {
  // Limits the stored count to the size of the zone array, so an index checked against it can be
  // used on the zones and the blocks.
  return std::clamp<int32_t>(ins->sons.modele.NumberOfDigitalSounds, 0, kZonesSonsMax);
}

// The instrument the slots name, its sounds its own; the index is not checked.
bool ResolveSound(ScriptState* L, int index, SoundRef* r) {
  *r = SoundRef{static_cast<int32_t>(GetObjectSlot(L, index, 0)), static_cast<DocumentPartition*>(GetObjectArg(L, index, 1)),
                static_cast<int32_t>(GetObjectSlot(L, index, 2)), nullptr};
  // The document is tested for null and for being closed before its score is read.
  if (!IsScriptElementObject(L, index) || r->doc == nullptr || IsScoreDocumentClosed(r->doc) ||
      r->doc->currentScore == nullptr)
    return false;
  const PartitionRecord* score = *r->doc->currentScore;
  if (r->instrumentIndex < 0 || r->instrumentIndex >= score->instrumentCount || score->instruments == nullptr) return false;
  r->instrument = &score->instruments[r->instrumentIndex];
  // The index is left to the caller because -1 is valid for the collection; code that touches a
  // zone or block must call IsSoundIndexValid first.
  return r->instrument->enService != 0 && r->instrument->IsCustomInstrument != 0 &&
         r->instrument->sons.IsCustomDigitalSounds != 0;
}
bool IsSoundIndexValid(const SoundRef& r) { return r.index >= 0 && r.index < SoundCount(r.instrument); }

Handle SoundBlock(const SoundRef& r) {
  Handle h = r.instrument->sons.echantillons[r.index];
  // A block too short for its header counts as missing, so callers need only test for null before
  // using SoundHeader.
  return h != nullptr && IxelGetHandleSize(h) >= static_cast<int32_t>(sizeof(EnteteEchantillon)) ? h : nullptr;
}
EnteteEchantillon& SoundHeader(Handle h) { return *reinterpret_cast<EnteteEchantillon*>(*h); }
ZoneTemplate& SoundZone(const SoundRef& r) { return r.instrument->sons.modele.zones[r.index]; }

void PushSound(ScriptState* L, const SoundRef& r, int32_t index) {
  PushObjectTable(L, gDigitalSoundType.tag, index, r.doc, r.instrumentIndex);
}

int DigitalSoundRead(ScriptState* L, const SoundRef& r, int member) {
  Handle h = SoundBlock(r);
  const ZoneTemplate& z = SoundZone(r);
  // Works on a copy of the header. Without a block it is a default one, and the size and rate
  // members then report 16 and 44100.
  const EnteteEchantillon e = h != nullptr ? SoundHeader(h) : EnteteEchantillon{};
  double v = 0;
  switch (member) {
    case 0:
      if (r.index + 1 >= SoundCount(r.instrument)) return 0;
      PushSound(L, r, r.index + 1);
      return 1;
    case 1:
      if (r.index < 1) return 0;
      PushSound(L, r, r.index - 1);
      return 1;
    case 2: v = z.AttackSpeed; break;
    case 3: v = z.DecaySpeed; break;
    case 4: v = z.ReleaseSpeed; break;
    case 5: v = h != nullptr ? e.bits : 16; break;
    case 6: v = h != nullptr ? DecodeSoundRef(e.rate) : 44100; break;
    // Layers are stored from 0 and shown from 1; WriteZone subtracts the 1 again.
    case 7: v = z.Layer + 1; break;
    case 8: v = e.octetA; break;
    case 9: v = e.octetB; break;
    case 10: v = z.AttackSize; break;
    case 11: v = z.IsInfiniteLoop; break;
    case 12: v = z.IsDecayWaitForLoop; break;
    case 13: v = z.LogDecayRatio; break;
    case 14: v = e.valeurs[0] & 0x00FFFFFF; break;
    case 15: {
      const auto end = static_cast<uint32_t>(e.valeurs[1]);
      // The low 24 bits hold the whole position and the top 8 a fraction in 256ths: 0x80000064
      // gives 100 + 128 / 256 = 100.5. The unsigned type keeps the shift free of sign bits.
      v = (end & 0x00FFFFFFu) + (end >> 24) / 256.0;
      break;
    }
    case 16: v = e.valeurs[2]; break;
    default: ScriptPushSoundData(L, r.doc, r.instrumentIndex, r.index, member == 18); return 1;
  }
  lua_pushnumber(L, v);
  return 1;
}

// A converted block in the zone's place (the old one freed after the swap); false when the
// conversion failed, the old block kept.
bool SwapConverted(const SoundRef& r, Handle fresh) {
  if (fresh == nullptr) {
    ScriptError("DigitalSound : the sample conversion failed");
    return false;
  }
  IxelDisposeHandle(RemplaceEchantillonStocke(r.instrument, r.index, fresh));
  return true;
}

void ChangeSoundRate(ScriptState* L, const SoundRef& r, Handle h) {
  const int32_t rate = GetIntArgInRange(L, 0, 96000);
  // The range check lets any number up to 96000 through; only these five rates go on to the
  // conversion.
  if (rate != 11025 && rate != 22050 && rate != 44100 && rate != 48000 && rate != 96000) {
    ScriptError("DigitalSound : unsupported sample rate (%ld Hz)", static_cast<long>(rate));
    return;
  }
  const EnteteEchantillon e = SoundHeader(h);
  const int32_t old = DecodeSoundRef(e.rate);
  // Keeps the scaling below from dividing by zero or by a negative rate.
  if (old <= 0) return;
  // Loop and attack positions count samples, so they scale with the rate: going from 44100 to
  // 22050, a start of 1000 becomes 500. They are computed first, because the swap frees the old
  // block.
  const int32_t loopStart = MulDivRound(e.valeurs[0] & 0x00FFFFFF, rate, old);
  const int32_t loopEnd = MulDivRound(e.valeurs[1] & 0x00FFFFFF, rate, old);
  const int32_t attack = MulDivRound(SoundZone(r).AttackSize & 0x00FFFFFF, rate, old);
  if (!SwapConverted(r, CvtBuffDugit(h, static_cast<int16_t>(e.bits), EncodeSoundRef(rate), e.flags))) return;
  // Taken from the instrument again, since h names the block that the swap has just freed.
  EnteteEchantillon& fresh = SoundHeader(r.instrument->sons.echantillons[r.index]);
  fresh.valeurs[0] = loopStart;
  // Holds whole samples only: the fraction in the top byte was masked off before scaling.
  fresh.valeurs[1] = loopEnd;
  VerrouilleSon();
  SoundZone(r).AttackSize = attack;
  DeverrouilleSon();
}

// The zone's fields, which the synthesizer reads when a note starts, change under its lock.
void WriteZone(ScriptState* L, const SoundRef& r, int member) {
  int32_t v = 0;
  const Handle h = SoundBlock(r);
  // Arguments are read and checked before the lock is taken, so that only one plain store runs
  // while it is held.
  switch (member) {
    case kWAttack: case kWDecay: case kWRelease: v = GetIntArgInRange(L, 0, 10000); break;
    case kWLayer: v = GetIntArgInRange(L, 1, 4) - 1; break;
    case kWAttackSize:
      if (h == nullptr) return;
      v = SoundHeader(h).valeurs[2];
      // The upper bound is the sample count but at least 1, so that the range is not turned round
      // for an empty block.
      v = GetIntArgInRange(L, 1, v > 1 ? v : 1);
      break;
    case kWLogDecay: v = GetIntArgInRange(L, 0, 100); break;
    // Only the two loop flags reach this case, because DigitalSoundWrite keeps the members that
    // belong to the block.
    default: v = GetBoolArg(L) != 0 ? 1 : 0; break;
  }
  ZoneTemplate& z = SoundZone(r);
  VerrouilleSon();
  switch (member) {
    case kWAttack: z.AttackSpeed = static_cast<int16_t>(v); break;
    case kWDecay: z.DecaySpeed = static_cast<int16_t>(v); break;
    case kWRelease: z.ReleaseSpeed = static_cast<int16_t>(v); break;
    case kWLayer: z.Layer = static_cast<uint8_t>(v); break;
    case kWAttackSize: z.AttackSize = v; break;
    case kWInfinite: z.IsInfiniteLoop = static_cast<int16_t>(v); break;
    case kWDecayWait: z.IsDecayWaitForLoop = static_cast<uint8_t>(v); break;
    default: z.LogDecayRatio = static_cast<int8_t>(v); break;
  }
  DeverrouilleSon();
}

void DigitalSoundWrite(ScriptState* L, const SoundRef& r, int member) {
  Handle h = SoundBlock(r);
  // Sorts members by where they live: these six are in the sample block's header, the others in
  // the zone. Without a block, a write to one of the six has no effect.
  const bool block = member == kWSize || member == kWRate || member == kWRecorded || member == kWRangeMax ||
                     member == kWLoopStart || member == kWLoopEnd;
  if (!block) {
    WriteZone(L, r, member);
    return;
  }
  if (h == nullptr) return;
  EnteteEchantillon& e = SoundHeader(h);
  const int32_t stored = e.valeurs[2];
  const int32_t count = stored > 1 ? stored : 1;
  switch (member) {
    case kWSize: {
      const int32_t bits = GetIntArgInRange(L, 0, 128);
      if (bits != 8 && bits != 16) {
        ScriptError("DigitalSound : unsupported sample size (%d bits)", bits);
        return;
      }
      // This case and the rate case return early, because the swap has already stored a new block
      // and the reference e would point into the freed one.
      if (bits != e.bits) SwapConverted(r, CvtBuffDugit(h, static_cast<int16_t>(bits), e.rate, e.flags));
      return;
    }
    case kWRate: ChangeSoundRate(L, r, h); return;
    case kWRecorded: e.octetA = static_cast<int8_t>(GetIntArgInRange(L, 0, 127)); break;
    case kWRangeMax: e.octetB = static_cast<int8_t>(GetIntArgInRange(L, 0, 127)); break;
    case kWLoopStart: e.valeurs[0] = GetIntArgInRange(L, 1, count); break;
    default: {
      const double end = GetFloatArgInRange(L, 1, count);
      const auto whole = static_cast<uint32_t>(end);
      // The reverse of the LoopEnd read: 100.5 gives whole 100 and fraction 128, stored as
      // 0x80000064. Fractions finer than 1/256 are dropped.
      const auto fraction = static_cast<uint32_t>((end - whole) * 256) & 0xFFu;
      e.valeurs[1] = static_cast<int32_t>((whole & 0x00FFFFFFu) | fraction << 24);
      break;
    }
  }
  // The header changed in place: the synthesizer's copies are made again.
  IxelDisposeHandle(RemplaceEchantillonStocke(r.instrument, r.index, nullptr));
}

int DigitalSoundDelete(ScriptState* L) {
  SoundRef r;
  if (lua_gettop(L) != 1 || !ResolveSound(L, 1, &r) || !IsSoundIndexValid(r)) return 0;
  SupprimeZoneInstrument(r.instrument, r.index);
  // Counted after the removal, so that n - 1 names the zone that is now last.
  const int32_t n = SoundCount(r.instrument);
  Handle last = n > 0 ? r.instrument->sons.echantillons[n - 1] : nullptr;
  if (last != nullptr && IxelGetHandleSize(last) >= static_cast<int32_t>(sizeof(EnteteEchantillon))) {
    // The last remaining zone is extended to 127, the highest value RangeMaxPitch accepts, so that
    // removing the top zone leaves no pitches above it uncovered.
    SoundHeader(last).octetB = 127;
    IxelDisposeHandle(RemplaceEchantillonStocke(r.instrument, n - 1, nullptr));
  }
  return 0;
}

// Export and Import: the native path of argument 2 into path, the format checked; the sound, or
// false when nothing is to be done.
bool WavCall(ScriptState* L, const char* method, char* path, size_t size, SoundRef* r) {
  if (lua_gettop(L) < 2) return false;
  // The path is cut to the caller's buffer and always terminated; an empty result ends the call
  // below without an error.
  std::snprintf(path, size, "%s", StyledTextPlainPart(GetStringArg(L, 2)));
  ScriptPathToNative(path);
  // The format argument is optional, but if present it must be kWavFileFormat.
  if (lua_gettop(L) >= 3 && GetIntArg(L, 3) != kWavFileFormat) {
    ScriptError("DigitalSound.%s : wrong format parameter", method);
    return false;
  }
  return path[0] != 0 && ResolveSound(L, 1, r) && IsSoundIndexValid(*r);
}

// A 16-bit copy of a block wider than 16 bits, which the WAV writer does not take; null when
// the block is narrow enough (or memory is short).
Handle SixteenBitCopy(Handle h) {
  const EnteteEchantillon e = SoundHeader(h);
  if (e.bits <= 16 || (e.flags != 0 && e.flags != kDugitMsbFirst)) return nullptr;
  const int32_t inBytes = e.bits / 8;
  const int32_t stored = e.valeurs[2];
  // Only samples that the block really holds are converted. With 1000 samples of 24 bits in 3024
  // bytes, (3024 - 22) / 3 gives 1000, and the copy takes 2024 bytes.
  const int32_t count = std::clamp<int32_t>(stored, 0, (IxelGetHandleSize(h) - 22) / inBytes);
  Handle out = IxelNewHandleClear(count * 2 + 24, FourCC("T020"));
  if (out == nullptr) return nullptr;
  SoundHeader(out) = e;
  // The copied header is adapted to the new data: 16 bits, no flags, and the count limited above.
  SoundHeader(out).bits = 16;
  SoundHeader(out).flags = 0;
  SoundHeader(out).valeurs[2] = count;
  const uint8_t* in = reinterpret_cast<const uint8_t*>(*h) + sizeof(EnteteEchantillon);
  uint8_t* to = reinterpret_cast<uint8_t*>(*out) + sizeof(EnteteEchantillon);
  for (int32_t i = 0; i < count; ++i)
    EcritEchantillon32(LitEchantillon32(in + static_cast<int64_t>(i) * inBytes, static_cast<int16_t>(e.bits), 0), 16,
                       to + 2 * i, 0);
  return out;
}

int DigitalSoundExport(ScriptState* L) {
  char path[2048];
  SoundRef r;
  if (!WavCall(L, "Export", path, sizeof path, &r)) return 0;
  Handle h = SoundBlock(r);
  if (h == nullptr) return 0;
  Handle wide = SixteenBitCopy(h);
  // The stored block is written directly unless a 16-bit copy was made. The copy is temporary and
  // is freed whether or not the writing succeeded.
  const int16_t written = EcritFichierWav(path, wide != nullptr ? wide : h, 0, 0);
  IxelDisposeHandle(wide);
  if (written == 0) return 0;
  // Success returns 1 and a failure returns nothing, which a script can test; Import follows the
  // same rule.
  lua_pushnumber(L, 1);
  return 1;
}

int DigitalSoundImport(ScriptState* L) {
  char path[2048];
  SoundRef r;
  if (!WavCall(L, "Import", path, sizeof path, &r)) return 0;
  Handle h = SoundBlock(r);
  // The file is read into a new block, which takes the zone's place once it is whole.
  Handle fresh = h != nullptr ? IxelHandToHand(h, FourCC("T020")) : IxelNewHandleClear(24, FourCC("T020"));
  if (fresh == nullptr) return 0;
  if (h == nullptr) {
    // A zone without a block has no pitches to start from, so the new header gets 60 as the
    // recorded pitch and 127 as the top of its range.
    SoundHeader(fresh).octetA = 60;
    SoundHeader(fresh).octetB = 127;
  }
  if (LitFichierWav(path, fresh) == 0) {
    // Until the swap below this function owns the new block and has to free it on failure; the
    // zone keeps what it had.
    IxelDisposeHandle(fresh);
    return 0;
  }
  IxelDisposeHandle(RemplaceEchantillonStocke(r.instrument, r.index, fresh));
  lua_pushnumber(L, 1);
  return 1;
}

ScriptMethodRecord gDigitalSoundMethods[] = {{"Delete", DigitalSoundDelete, 0},
                                             {"Export", DigitalSoundExport, 0},
                                             {"Import", DigitalSoundImport, 0},
                                             {"", nullptr, 0}};
void ResetDigitalSoundType() {
  // Sets the tag back to 0, which ResolveData in the DigitalData code refuses to match.
  gDigitalSoundType = DigitalSoundTypeState{};
  ResetScriptMethodTags(gDigitalSoundMethods);
}
[[maybe_unused]] const bool kDigitalSoundTypeReset = RegisterStateReset(StateLayer::kUpper, ResetDigitalSoundType);
}  // namespace

int VXGetValueDigitalSound(ScriptState* state) {
  if (lua_gettop(state) != 2) {
    ScriptError("VXGetValueDigitalSound bad param number");
    return 0;
  }
  SoundRef r;
  if (!ResolveSound(state, 1, &r)) return 0;
  // The collection accepts only a number from 1 to the sound count; other keys return no value and
  // raise no error.
  if (r.index == -1) {
    if (!IsNumberArg(state, 2)) return 0;
    const int32_t n = GetIntArg(state, 2);
    if (n < 1 || n > SoundCount(r.instrument)) return 0;
    PushSound(state, r, n - 1);
    return 1;
  }
  if (lua_type(state, 2) != LUA_TSTRING || !IsSoundIndexValid(r)) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(state, key);
  const int member = ScriptFindMember(kDigitalSoundReadable, key);
  if (member >= 0) return DigitalSoundRead(state, r, member);
  // The method receives the same three slots as the object, so ResolveSound finds the same zone
  // when it is called.
  if (PushMethodFromTables(state, key, gDigitalSoundMethods, r.index, r.doc, r.instrumentIndex) != 0) return 1;
  ScriptError("Member '%s' is not part of 'DigitalSound' object type", key);
  return 0;
}

int VXSetValueDigitalSound(ScriptState* state) {
  if (lua_gettop(state) != 3) {
    ScriptError("Invalid parameters on a 'DigitalSound' object.");
    return 0;
  }
  SoundRef r;
  // The collection's index -1 fails the validity test, so only single sounds can be written.
  if (!ResolveSound(state, 1, &r) || lua_type(state, 2) != LUA_TSTRING || !IsSoundIndexValid(r)) {
    ScriptError("Deprecated 'DigitalSound' object.");
    return 0;
  }
  // Asked before any member is changed; a refusal ends the write here.
  if (!ScriptChangeScore(r.doc)) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(state, key);
  const int member = ScriptFindMember(kDigitalSoundWritable, key);
  if (member >= 0) {
    DigitalSoundWrite(state, r, member);
    return 0;
  }
  ScriptRefuseMemberWrite(gDigitalSoundType.tag, "DigitalSound", key, false);
  return 0;
}

void RegisterTypeDigitalSound(ScriptState* state) {
  // PushSound builds its objects with this tag, so registration has to come before any sound is
  // pushed.
  gDigitalSoundType.tag = NewScriptType(state, VXGetValueDigitalSound, VXSetValueDigitalSound);
  RegisterMethodTable(state, gDigitalSoundMethods);
}

// DigitalData stores this value in slot 0 of its objects and compares it there to recognize a
// digital sound.
int32_t ScriptTagDigitalSound() { return gDigitalSoundType.tag; }

void CollectKeywordsDigitalSound(ScriptState*) {
  CollectScriptTypeKeywords(
      {gDigitalSoundType.tag, {kDigitalSoundReadable}, {kDigitalSoundWritable}, gDigitalSoundMethods, nullptr});
}
