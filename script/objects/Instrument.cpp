// The Instrument script type (element objects: slot 0 the document, slot 1 the index in its
// current score's instrument list, -1 for the collection): names, sound sources, mixing, MIDI,
// vibrato and tremolo, digital sounds, velocity layers and filtering; the sound bank's globals.
#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "engine/devices/CartesMidi.h"
#include "engine/dialogs/tools/ChoixListes.h"
#include "engine/editing/SonsReels.h"
#include "engine/hooks/ServicesLecture.h"
#include "engine/instruments/Instruments.h"
#include "engine/playback/SyntheBackEnd.h"
#include "engine/samples/BaseSons.h"
#include "engine/samples/Echantillons.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScoreMethods.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
// Lets Lua scripts read, change, add, copy and delete the instruments of a score, and query the
// sound base by sound number. A script object carries just a document and an index, so each access
// resolves the current score again and checks the index before it reaches a record. Reads go from
// VXGetValueInstrument through the name table to InstrumentRead; writes go from
// VXSetValueInstrument, which first asks ScriptChangeScore, to InstrumentWrite. The position of a
// name in the readable table is its enum value, and both switches rest on that.
// RegisterTypeInstrument has to run before objects are pushed, since it obtains the type tag they
// carry.
struct InstrumentTypeState {
  int32_t tag = 0;
};
InstrumentTypeState gInstrumentType;

// Every member in the getter's order.
enum InstrumentMember {
  // The order matters in three ways: a value is the index of its name in kInstrumentReadable, runs
  // of neighbours become array indexes by subtraction (the digital settings, the layer bytes, the
  // four filters), and IsInstrumentWritable compares ranges. A new member goes in at the same
  // place here and in the name table.
  kIUsed, kIScore, kINext, kIPrevious, kIIndex, kIName, kIDrum, kICustom, kISoundId, kIOutput, kIFx,
  kIKeyShift, kIVelOffset, kIVelDepth, kIIsVolume, kIVolume, kIIsPanning, kIPanning, kIIsFading, kIFading,
  kIChannel, kIIsReverb, kIReverb, kIIsChorus, kIChorus, kIProgram, kIIsBank, kIBank, kIDrumKey,
  kIIsVibrato, kIVibDelay, kIVibRaise, kIVibPeriod, kIVibDepth, kIIsTremolo, kITremDelay, kITremRaise,
  kITremPeriod, kITremDepth, kIIsFx, kIIsDigital, kIDigPitch, kIDigGroup, kIDigVolume, kINumberDigital,
  kIDigitalSounds, kIFirstDigital, kILastDigital, kILayerType, kILayerFirst = kILayerType,
  // The layer members between the first and the last have no constants of their own. kILayerLast
  // is kILayerType + 14, so kIIsFiltering carries on at + 15; Layer2MinInputValue, for example, is
  // kILayerType + 4.
  kILayerLast = kILayerType + 14, kIIsFiltering, kIInputFiltering, kIMinFiltering, kIMaxFiltering,
  kIFilter1, kIFilter2, kIFilter3, kIFilter4, kIMemberCount
};

const char* const kInstrumentReadable[] = {
    "IsUsed", "Score", "Next", "Previous", "Index", "Name", "IsDrum", "IsCustomInstrument", "SoundID",
    "OutputDevice", "FXProcessor", "KeyShift", "VelocityOffset", "VelocityDepth", "IsVolume", "Volume",
    "IsPanning", "Panning", "IsFading", "Fading", "MidiChannel", "IsReverberation", "Reverberation", "IsChorus",
    "Chorus", "MidiProgramChange", "IsMidiBankChange", "MidiBankChange", "MidiDrumKey", "IsCustomVibrato",
    "VibratoDelay", "VibratoRaiseDuration", "VibratoPeriod", "VibratoDepth", "IsCustomTremolo", "TremoloDelay",
    "TremoloRaiseDuration", "TremoloPeriod", "TremoloDepth", "IsCustomFXProcessor", "IsCustomDigitalSounds",
    "DigitalDrumPitch", "DigitalGroup", "DigitalVolume", "NumberOfDigitalSounds", "DigitalSounds",
    "FirstDigitalSound", "LastDigitalSound", "LayerType", "Layer1MaxInputValue", "Layer1MinOutputPower",
    "Layer1MaxOutputPower", "Layer2MinInputValue", "Layer2MaxInputValue", "Layer2MinOutputPower",
    "Layer2MaxOutputPower", "Layer3MinInputValue", "Layer3MaxInputValue", "Layer3MinOutputPower",
    "Layer3MaxOutputPower", "Layer4MinInputValue", "Layer4MinOutputPower", "Layer4MaxOutputPower",
    "IsVelocityFiltering", "InputVelocityFiltering", "MinVelocityFiltering", "MaxVelocityFiltering",
    "LowVelocityFirstFilter", "LowVelocitySecondFilter", "HighVelocityFirstFilter", "HighVelocitySecondFilter",
    nullptr};
// Stops the build when a name is added without its enum value or the reverse; the + 1 is the
// closing nullptr. Two swapped names still pass, so the order has to be compared by eye.
static_assert(sizeof kInstrumentReadable / sizeof kInstrumentReadable[0] == kIMemberCount + 1);

// The members the setter writes: a name of the readable list from kIName on, unless listed here.
bool IsInstrumentWritable(int m) {
  // IsUsed to Index lie before kIName and the four filters lie after the upper bound; the FX
  // processor and the digital sound count and objects are taken out one by one. InstrumentWrite
  // relies on this, because it takes a member it has no case for to be a layer byte.
  return m >= kIName && m != kIFx && m != kINumberDigital && m != kIDigitalSounds && m != kIFirstDigital &&
         m != kILastDigital && m < kIFilter1;
}
// Writable names in the readable order (the keyword collection's list).
const char* const kInstrumentWritable[] = {
    "Name", "IsDrum", "IsCustomInstrument", "SoundID", "OutputDevice", "KeyShift", "VelocityOffset", "VelocityDepth",
    "IsVolume", "Volume", "IsPanning", "Panning", "IsFading", "Fading", "MidiChannel", "IsReverberation",
    "Reverberation", "IsChorus", "Chorus", "MidiProgramChange", "IsMidiBankChange", "MidiBankChange", "MidiDrumKey",
    "IsCustomVibrato", "VibratoDelay", "VibratoRaiseDuration", "VibratoPeriod", "VibratoDepth", "IsCustomTremolo",
    "TremoloDelay", "TremoloRaiseDuration", "TremoloPeriod", "TremoloDepth", "IsCustomFXProcessor",
    "IsCustomDigitalSounds", "DigitalDrumPitch", "DigitalGroup", "DigitalVolume", "LayerType", "Layer1MaxInputValue",
    "Layer1MinOutputPower", "Layer1MaxOutputPower", "Layer2MinInputValue", "Layer2MaxInputValue",
    "Layer2MinOutputPower", "Layer2MaxOutputPower", "Layer3MinInputValue", "Layer3MaxInputValue",
    "Layer3MinOutputPower", "Layer3MaxOutputPower", "Layer4MinInputValue", "Layer4MinOutputPower",
    "Layer4MaxOutputPower", "IsVelocityFiltering", "InputVelocityFiltering", "MinVelocityFiltering",
    "MaxVelocityFiltering", nullptr};

// Offsets of the layer bytes from LayerType that are input boundaries, in chain order.
constexpr int kLayerChain[6] = {1, 4, 5, 8, 9, 12};

// Lowest and highest pitch of the families 0 to 119 (a sound number / 100).
constexpr int8_t kFamilyRanges[120][2] = {
    {21, 108}, {21, 108}, {21, 108}, {21, 108}, {21, 108}, {21, 108}, {29, 89}, {21, 108}, {48, 96},  {79, 108},
    {48, 96},  {53, 89},  {48, 96},  {67, 96},  {55, 79},  {48, 84},  {21, 108}, {21, 108}, {21, 108}, {21, 108},
    {21, 108}, {36, 96},  {46, 98},  {36, 96},  {40, 77},  {38, 80},  {38, 80},  {38, 80},  {38, 80},  {38, 80},
    {38, 80},  {76, 98},  {28, 72},  {28, 72},  {28, 72},  {28, 72},  {28, 72},  {28, 72},  {28, 72},  {28, 72},
    {55, 105}, {48, 88},  {36, 88},  {28, 67},  {21, 108}, {28, 105}, {31, 103}, {28, 43},  {21, 108}, {21, 108},
    {21, 108}, {21, 108}, {48, 76},  {48, 76},  {48, 76},  {43, 84},  {52, 86},  {34, 72},  {41, 67},  {52, 86},
    {41, 77},  {38, 96},  {38, 96},  {38, 96},  {56, 89},  {49, 82},  {44, 77},  {37, 70},  {56, 93},  {52, 84},
    {32, 75},  {52, 96},  {74, 108}, {60, 108}, {48, 96},  {48, 108}, {48, 108}, {60, 108}, {48, 108}, {60, 108},
    {21, 108}, {21, 108}, {48, 96},  {36, 96},  {36, 96},  {36, 96},  {36, 108}, {36, 96},  {36, 96},  {36, 96},
    {36, 96},  {36, 96},  {36, 96},  {36, 96},  {36, 96},  {36, 96},  {36, 96},  {24, 108}, {60, 108}, {36, 96},
    {36, 96},  {36, 96},  {36, 96},  {36, 96},  {48, 84},  {60, 96},  {48, 84},  {48, 84},  {69, 93},  {21, 108},
    {55, 105}, {48, 96},  {60, 96},  {60, 72},  {36, 96},  {36, 96},  {36, 96},  {36, 96},  {36, 96},  {36, 96}};

// What a script object designates at the moment of a call. The score is null when the document is
// null or closed, and the index is copied unchecked, -1 included.
struct InstrumentRef {
  DocumentPartition* doc;
  int32_t index;
  PartitionHandle score;
};

// Fills the three fields even when it answers false. The index is not judged here because the
// collection's -1 has to pass; callers that need a record ask IsIndexValid as well.
bool ResolveInstrument(ScriptState* L, int at, InstrumentRef* r) {
  r->doc = static_cast<DocumentPartition*>(GetObjectArg(L, at, 0));
  r->index = static_cast<int32_t>(GetObjectSlot(L, at, 1));
  r->score = r->doc != nullptr && !IsScoreDocumentClosed(r->doc) ? r->doc->currentScore : nullptr;
  return r->score != nullptr;
}
// Has to hold before RecordOf is used: it turns away the collection's -1 and an index left over
// from a longer list. It reads through the score, so ResolveInstrument must have succeeded first.
bool IsIndexValid(const InstrumentRef& r) {
  return r.index >= 0 && r.index < (*r.score)->instrumentCount && (*r.score)->instruments != nullptr;
}
// The result points into the score's instrument array, so it lasts only as long as that array is
// neither moved nor reordered. Take it again after a call that adds or removes instruments.
InstrumentRecord* RecordOf(const InstrumentRef& r) { return &(*r.score)->instruments[r.index]; }

void PushInstrument(ScriptState* L, DocumentPartition* doc, int32_t index) {
  PushObjectTable(L, gInstrumentType.tag, doc, index);
}

// A MIDI instrument answers 9 plus its port, so port 3 reads as 12, and WriteOutputDevice turns 12
// back into port 3. A source tag not listed here gives 0.
int32_t OutputDeviceCode(const InstrumentRecord& ins) {
  if (ins.source == FourCC("vors")) return 2;
  if (ins.source == FourCC("exmo")) return 3;
  if (ins.source == FourCC("obsn")) return 6;
  if (ins.source == FourCC("quic")) return 7;
  if (ins.source == FourCC("midi")) return 9 + ins.port;
  return 0;
}

// The 15 layer bytes from LayerType on, reached from the whole record.
int8_t* LayerBytes(InstrumentRecord* ins) {
  // Index 0 is LayerType and index 14 is Layer4MaxOutputPower. This needs the layer fields to lie
  // side by side, one byte each, in the order of their names in the readable table.
  return reinterpret_cast<int8_t*>(reinterpret_cast<uint8_t*>(&ins->sons) + offsetof(SonsNumeriques, LayerType));
}

// Before DigitalSounds hands out objects every sample is made the standard form.
void MakeSamplesStandard(InstrumentRecord* ins) {
  // The stored count is clamped before it drives the loop, so a negative or oversized value in the
  // record cannot take the index outside 0 to kZonesSonsMax - 1.
  const int32_t n = std::clamp<int32_t>(ins->sons.modele.NumberOfDigitalSounds, 0, kZonesSonsMax);
  for (int32_t z = 0; z < n; ++z) {
    Handle h = ins->sons.echantillons[z];
    // A block too short for a header is passed over before any field is read. The header is then
    // copied by value, so the conversion below does not depend on a pointer into the block.
    if (h == nullptr || IxelGetHandleSize(h) < static_cast<int32_t>(sizeof(EnteteEchantillon))) continue;
    const EnteteEchantillon e = *reinterpret_cast<const EnteteEchantillon*>(*h);
    if ((e.flags & ~kDugitMsbFirst) == 0) continue;
    Handle fresh = CvtBuffDugit(h, static_cast<int16_t>(e.bits), e.rate, kDugitMsbFirst);
    // What is disposed is the handle RemplaceEchantillonStocke gives back, not the fresh one,
    // which now belongs to the instrument. When the conversion fails the old sample stays in
    // place.
    if (fresh != nullptr) IxelDisposeHandle(RemplaceEchantillonStocke(ins, z, fresh));
  }
}

// A member of the shown value that needs no object: pushed, 1; or 0 for nil.
int PushNumber(ScriptState* L, double v) {
  lua_pushnumber(L, v);
  return 1;
}

// Gives nil unless both custom flags are set. The count is answered before the conversion, so
// asking for it leaves the samples alone, while asking for a sound object may replace them. With
// three sounds the pushed slot is -1 for DigitalSounds, 0 for the first and 2 for the last.
int ReadSounds(ScriptState* L, const InstrumentRef& r, InstrumentRecord* ins, int m) {
  const bool digital = ins->IsCustomInstrument != 0 && ins->sons.IsCustomDigitalSounds != 0;
  const int32_t n = std::clamp<int32_t>(ins->sons.modele.NumberOfDigitalSounds, 0, kZonesSonsMax);
  if (!digital) return 0;
  if (m == kINumberDigital) return PushNumber(L, n);
  // An empty list still has its DigitalSounds collection, but no first or last sound.
  if (m != kIDigitalSounds && n == 0) return 0;
  MakeSamplesStandard(ins);
  const int32_t sound = m == kIDigitalSounds ? -1 : m == kIFirstDigital ? 0 : n - 1;
  PushObjectTable(L, ScriptTagDigitalSound(), sound, r.doc, r.index);
  return 1;
}

// Expects an index already found valid. IsUsed and Score are answered first, so a script can ask
// them of an unused slot; the other members give nil there.
int InstrumentRead(ScriptState* L, const InstrumentRef& r, int m) {
  InstrumentRecord* ins = RecordOf(r);
  if (m == kIUsed) return PushNumber(L, ins->enService != 0);
  if (m == kIScore) {
    PushTaggedObject(L, ScriptTagScore(), r.doc);
    return 1;
  }
  if (ins->enService == 0) return 0;
  const bool custom = ins->IsCustomInstrument != 0;
  const SonsNumeriques& s = ins->sons;
  switch (m) {
    case kINext:
    case kIPrevious: {
      const int step = m == kINext ? 1 : -1;
      // Steps over unused slots in the chosen direction. From index 2 with slot 3 unused, Next
      // gives slot 4 if that one is in use; past either end of the list the answer is nil.
      for (int32_t i = r.index + step; i >= 0 && i < (*r.score)->instrumentCount; i += step)
        if ((*r.score)->instruments[i].enService != 0) {
          PushInstrument(L, r.doc, i);
          return 1;
        }
      return 0;
    }
    case kIIndex: return PushNumber(L, r.index + 1);
    case kIName: PushStoredString(L, ins->nom); return 1;
    case kIDrum: return PushNumber(L, ins->batterie != 0);
    case kICustom: return PushNumber(L, custom);
    case kISoundId: return PushNumber(L, ins->numero);
    case kIOutput: return PushNumber(L, OutputDeviceCode(*ins));
    case kIFx: PushObjectTable(L, ScriptTagFXProcessor(), gInstrumentType.tag, r.doc, r.index); return 1;
    case kIKeyShift: return PushNumber(L, ins->transposition);
    case kIVelOffset: return PushNumber(L, ins->VelocityOffset);
    case kIVelDepth: return PushNumber(L, ins->VelocityDepth);
    case kIIsVolume: return PushNumber(L, ins->IsVolume);
    case kIVolume: return PushNumber(L, ins->Volume);
    case kIIsPanning: return PushNumber(L, ins->IsPanning);
    case kIPanning: return PushNumber(L, ins->Panning);
    case kIIsFading: return PushNumber(L, ins->IsFading);
    case kIFading: return PushNumber(L, ins->Fading);
    // Channels are stored from 0 and shown from 1, so a stored 9 reads as 10. The setter takes the
    // 1 off again, and the program number follows the same scheme.
    case kIChannel: return PushNumber(L, ins->canal + 1);
    case kIIsReverb: return PushNumber(L, ins->IsReverberation);
    case kIReverb: return PushNumber(L, ins->Reverberation);
    case kIIsChorus: return PushNumber(L, ins->IsChorus);
    case kIChorus: return PushNumber(L, ins->Chorus);
    case kIProgram: return custom ? PushNumber(L, ins->programme + 1) : 0;
    case kIIsBank: return custom ? PushNumber(L, ins->IsMidiBankChange) : 0;
    case kIBank: return custom ? PushNumber(L, ins->MidiBankChange) : 0;
    case kIDrumKey: return custom ? PushNumber(L, ins->noteBatterie) : 0;
    case kIIsVibrato: return PushNumber(L, ins->IsCustomVibrato);
    case kIVibDelay: return PushNumber(L, ins->VibratoDelay);
    case kIVibRaise: return PushNumber(L, ins->VibratoRaiseDuration);
    case kIVibPeriod: return PushNumber(L, ins->VibratoPeriod);
    case kIVibDepth: return PushNumber(L, ins->VibratoDepth);
    case kIIsTremolo: return PushNumber(L, ins->IsCustomTremolo);
    case kITremDelay: return PushNumber(L, ins->TremoloDelay);
    case kITremRaise: return PushNumber(L, ins->TremoloRaiseDuration);
    case kITremPeriod: return PushNumber(L, ins->TremoloPeriod);
    case kITremDepth: return PushNumber(L, ins->TremoloDepth);
    case kIIsFx: return PushNumber(L, ins->IsCustomFXProcessor);
    case kIIsDigital: return PushNumber(L, s.IsCustomDigitalSounds);
    case kIDigPitch:
    case kIDigGroup:
    // The distance from kIDigPitch is the index in reglages: 0 for the pitch, 1 for the group, 2
    // for the volume.
    case kIDigVolume: return s.IsCustomDigitalSounds != 0 ? PushNumber(L, s.reglages[m - kIDigPitch]) : 0;
    case kINumberDigital:
    case kIDigitalSounds:
    case kIFirstDigital:
    case kILastDigital: return ReadSounds(L, r, ins, m);
    case kIIsFiltering: return PushNumber(L, s.IsVelocityFiltering);
    case kIInputFiltering: return PushNumber(L, s.InputVelocityFiltering);
    case kIMinFiltering: return PushNumber(L, s.MinVelocityFiltering);
    case kIMaxFiltering: return PushNumber(L, s.MaxVelocityFiltering);
    case kIFilter1:
    case kIFilter2:
    case kIFilter3:
    // Filters are numbered from 1 in the object's first slot: LowVelocityFirstFilter pushes 1 and
    // HighVelocitySecondFilter pushes 4.
    case kIFilter4: PushObjectTable(L, ScriptTagVelocityFilter(), m - kIFilter1 + 1, r.doc, r.index); return 1;
    // What is left is the layer run, so Layer3MaxInputValue reads byte 9. A new member without a
    // case of its own would land here and read outside the 15 layer bytes.
    default: return PushNumber(L, LayerBytes(ins)[m - kILayerFirst]);
  }
}

// The chain of input boundaries kept non-decreasing around the written one.
void OrderLayerChain(InstrumentRecord* ins, int offset) {
  int8_t* b = LayerBytes(ins);
  int at = 0;
  while (at < 6 && kLayerChain[at] != offset) ++at;
  // LayerType and the output powers are not input boundaries, so writing one of them moves nothing
  // else.
  if (at == 6) return;
  // Both loops start beside the written value and carry it outward, so the neighbours give way and
  // the new value stays. With 20, 21, 50, 51, 90, 91 in chain order, writing 95 over the 50 lifts
  // the three after it to 95; writing 10 over the 51 lowers the three before it to 10.
  for (int i = at + 1; i < 6; ++i) b[kLayerChain[i]] = std::max(b[kLayerChain[i]], b[kLayerChain[i - 1]]);
  for (int i = at - 1; i >= 0; --i) b[kLayerChain[i]] = std::min(b[kLayerChain[i]], b[kLayerChain[i + 1]]);
}

void WriteCustomDigitalSounds(ScriptState* L, InstrumentRecord* ins) {
  if (GetIntArgInRange(L, 0, 1) == 1) {
    // Tested before the flag is set on the next line: the samples are loaded when the switch was
    // off and none are present, so writing 1 a second time does not load them again.
    if (ins->sons.IsCustomDigitalSounds == 0 && ins->sons.present == 0) ChargeEchantillonsInstrument(ins);
    ins->sons.IsCustomDigitalSounds = 1;
    ins->IsCustomInstrument = 1;
    return;
  }
  // The reset comes before the two flags are cleared, so both end at 0 whatever it leaves in them.
  ResetInstrumentSon(ins);
  ins->sons.IsCustomDigitalSounds = 0;
  ins->IsCustomInstrument = 0;
}

// A number without a branch, such as 1, 4 or 8, leaves the source as it is. The port changes only
// with a MIDI number, from 9 up.
void WriteOutputDevice(ScriptState* L, InstrumentRecord* ins) {
  const int32_t v = GetIntArg(L, 3);
  if (v == 6) ins->source = FourCC("obsn");
  else if (v == 2 || v == 3) ins->source = FourCC("vors");
  else if (v == 7) ins->source = FourCC("quic");
  else if (v >= 9) {
    ins->source = FourCC("midi");
    ins->port = v - 9;
  }
}

// Callers pass bounds that fit 16 bits, the widest being 16383, so a value inside them survives
// the cast unchanged.
int16_t Int16InRange(ScriptState* L, int32_t low, int32_t high) {
  return static_cast<int16_t>(GetIntArgInRange(L, low, high));
}
uint8_t Flag(ScriptState* L) { return static_cast<uint8_t>(GetIntArgInRange(L, 0, 1)); }

// Needs a used instrument and a member accepted by IsInstrumentWritable, which
// VXSetValueInstrument sees to. IsCustomInstrument, SoundID and OutputDevice leave the switch with
// break to reach the program update after it; the other cases return at once.
void InstrumentWrite(ScriptState* L, const InstrumentRef& r, int m) {
  InstrumentRecord* ins = RecordOf(r);
  SonsNumeriques& s = ins->sons;
  switch (m) {
    case kIName: CopyStoredStringArg(L, ins->nom, sizeof ins->nom); return;
    case kIDrum: ins->batterie = Flag(L); return;
    case kICustom: ins->IsCustomInstrument = Flag(L); break;
    case kISoundId: ins->numero = GetIntArgInRange(L, 0, 32767); break;
    case kIOutput: WriteOutputDevice(L, ins); break;
    case kIKeyShift:
      ins->transposition = Int16InRange(L, -127, 127);
      // Called after the new shift is stored, because it is given the whole score and works from
      // what the records then hold.
      NormaliseTranspositions(r.score, false);
      return;
    case kIVelOffset: ins->VelocityOffset = Int16InRange(L, -127, 127); return;
    case kIVelDepth: ins->VelocityDepth = Int16InRange(L, -127, 127); return;
    case kIIsVolume: ins->IsVolume = Flag(L); return;
    case kIVolume: ins->Volume = Int16InRange(L, 0, 127); return;
    case kIIsPanning: ins->IsPanning = Flag(L); return;
    case kIPanning: ins->Panning = Int16InRange(L, 0, 127); return;
    case kIIsFading: ins->IsFading = Flag(L); return;
    case kIFading: ins->Fading = Int16InRange(L, 0, 127); return;
    case kIChannel: ins->canal = static_cast<int16_t>(GetIntArgInRange(L, 1, 16) - 1); return;
    case kIIsReverb: ins->IsReverberation = Flag(L); return;
    case kIReverb: ins->Reverberation = Int16InRange(L, 0, 127); return;
    case kIIsChorus: ins->IsChorus = Flag(L); return;
    case kIChorus: ins->Chorus = Int16InRange(L, 0, 127); return;
    case kIProgram: ins->programme = static_cast<int16_t>(GetIntArgInRange(L, 1, 128) - 1); return;
    case kIIsBank: ins->IsMidiBankChange = GetBoolArg(L) != 0 ? 1 : 0; return;
    case kIBank: ins->MidiBankChange = Int16InRange(L, 0, 16383); return;
    case kIDrumKey: ins->noteBatterie = Int16InRange(L, 0, 127); return;
    case kIIsVibrato: ins->IsCustomVibrato = Flag(L); return;
    case kIVibDelay: ins->VibratoDelay = Int16InRange(L, 0, 500); return;
    case kIVibRaise: ins->VibratoRaiseDuration = Int16InRange(L, 0, 500); return;
    case kIVibPeriod: ins->VibratoPeriod = Int16InRange(L, 0, 100); return;
    case kIVibDepth: ins->VibratoDepth = Int16InRange(L, 0, 300); return;
    case kIIsTremolo: ins->IsCustomTremolo = Flag(L); return;
    case kITremDelay: ins->TremoloDelay = Int16InRange(L, 0, 500); return;
    case kITremRaise: ins->TremoloRaiseDuration = Int16InRange(L, 0, 500); return;
    case kITremPeriod: ins->TremoloPeriod = Int16InRange(L, 0, 100); return;
    case kITremDepth: ins->TremoloDepth = Int16InRange(L, 0, 100); return;
    case kIIsFx: ins->IsCustomFXProcessor = Flag(L); return;
    case kIIsDigital: WriteCustomDigitalSounds(L, ins); return;
    case kIDigPitch:
    case kIDigGroup:
    case kIDigVolume: {
      // The ceilings differ: 127 for the pitch, 255 for the group and 1000 for the volume. Without
      // custom digital sounds the value is dropped silently, just as the getter answers nil then.
      const int32_t high = m == kIDigPitch ? 127 : m == kIDigGroup ? 255 : 1000;
      if (s.IsCustomDigitalSounds != 0) s.reglages[m - kIDigPitch] = Int16InRange(L, 0, high);
      return;
    }
    case kIIsFiltering: s.IsVelocityFiltering = GetBoolArg(L) != 0 ? 1 : 0; return;
    case kIInputFiltering: s.InputVelocityFiltering = Int16InRange(L, 0, 127); return;
    case kIMinFiltering: s.MinVelocityFiltering = Int16InRange(L, 0, 127); return;
    case kIMaxFiltering: s.MaxVelocityFiltering = Int16InRange(L, 0, 127); return;
    default: {
      const int offset = m - kILayerFirst;
      // LayerType takes 0 or 1, the other layer bytes 0 to 127, the most an int8_t holds. The byte
      // is stored before the chain is put in order, because OrderLayerChain takes it as the fixed
      // point.
      LayerBytes(ins)[offset] = static_cast<int8_t>(offset == 0 ? GetIntArgInRange(L, 0, 1) : GetIntArgInRange(L, 0, 127));
      OrderLayerChain(ins, offset);
      return;
    }
  }
  // The sound's number, kind or source changed: a standard instrument on a MIDI port takes the
  // program of its number again.
  if (MidiPortFromTag(ins->source, ins->port) >= 0 && ins->IsCustomInstrument == 0) CalculeProgrammeMidi(ins);
}

// The used instrument of a method value at index 1, or null.
InstrumentRecord* UsedInstrument(ScriptState* L, InstrumentRef* r) {
  // The order of the tests matters: the index is compared only once there is a score, and the
  // record is read only once the index is valid.
  if (!ResolveInstrument(L, 1, r) || !IsIndexValid(*r) || RecordOf(*r)->enService == 0) return nullptr;
  return RecordOf(*r);
}

// Takes a position, a pitch and an optional layer after the object itself, and answers the new
// sound as an object, or nothing when refused. A nil position means the front; a digital sound
// object means the place right after it.
int InstrumentInsertDigitalSound(ScriptState* L) {
  InstrumentRef r;
  // With fewer than three arguments r stays unset, which does no harm because the null record ends
  // the method on the next line.
  InstrumentRecord* ins = lua_gettop(L) >= 3 ? UsedInstrument(L, &r) : nullptr;
  if (ins == nullptr || ins->IsCustomInstrument == 0 || ins->sons.IsCustomDigitalSounds == 0) return 0;
  const int32_t n = std::clamp<int32_t>(ins->sons.modele.NumberOfDigitalSounds, 0, kZonesSonsMax);
  // A given sound in slot 2 leads to position 3, and the collection's slot -1 to position 0. An
  // argument of another kind keeps this 1, which becomes 0 below when the list is still empty.
  int32_t position = 1;
  if (lua_isnil(L, 2)) position = 0;
  else if (IsScriptElementObject(L, 2) && VSTag(L, 2) == ScriptTagDigitalSound())
    position = static_cast<int32_t>(GetObjectSlot(L, 2, 0)) + 1;
  if (position > n) position = std::max(n - 1, 0);
  const int32_t pitch = GetIntArgInRange(L, 0, 127);
  // Scripts count layers from 1 and the zone counts them from 0; without the fourth argument the
  // first layer is taken.
  const int32_t layer = lua_gettop(L) >= 4 ? GetIntArg(L, 4) - 1 : 0;
  // Refused before the allocation, so this way out has no handle to release.
  if (n >= 255 || position > 255 || position < 0) return 0;
  Handle h = IxelNewHandleClear(44, FourCC("scns"));
  if (h == nullptr) return 0;
  auto* e = reinterpret_cast<EnteteEchantillon*>(*h);
  e->flags = kDugitMsbFirst;
  e->bits = 16;
  // The rate sits in the upper 16 bits: 44100 becomes 2890137600, more than a signed 32-bit
  // integer holds, hence the unsigned literal.
  e->rate = 44100u << 16;
  e->octetA = 60;
  e->octetB = static_cast<int8_t>(pitch);
  e->valeurs[2] = 10;
  ZoneTemplate zone{};
  zone.sampleId = -1;
  zone.Layer = static_cast<uint8_t>(layer);
  // When the insertion fails the handle still belongs to this method, which disposes it. After a
  // success it is the instrument's and must not be disposed here.
  if (!InsereZoneInstrument(ins, position, h, zone)) {
    IxelDisposeHandle(h);
    return 0;
  }
  ScriptChangeScore(r.doc);
  PushObjectTable(L, ScriptTagDigitalSound(), position, r.doc, r.index);
  return 1;
}

int InstrumentSortDigitalSounds(ScriptState* L) {
  InstrumentRef r;
  if (!ResolveInstrument(L, 1, &r) || !IsIndexValid(r)) return 0;
  TrieZonesInstrument(RecordOf(r));
  return 0;
}

// UsedInstrument has to come first because it fills r, which the permission to change and the
// deletion then use.
int InstrumentDelete(ScriptState* L) {
  InstrumentRef r;
  if (UsedInstrument(L, &r) == nullptr || !ScriptChangeScore(r.doc)) return 0;
  DeleteInstrument(r.score, static_cast<int16_t>(r.index));
  return 0;
}

// Copies the object's instrument over the one given as argument, which may belong to another
// document; only the target's document is asked for permission to change. The answer is the number
// 0 whether or not a copy was made.
int InstrumentCopyTo(ScriptState* L) {
  InstrumentRef from;
  InstrumentRef to;
  if (lua_gettop(L) != 2 || !ResolveInstrument(L, 1, &from) || !IsScriptElementObject(L, 2) ||
      VSTag(L, 2) != gInstrumentType.tag || !ResolveInstrument(L, 2, &to)) {
    lua_pushnumber(L, 0);
    return 1;
  }
  // Copying a record onto itself is skipped. The target's address is taken after
  // ScriptChangeScore, so it is the one that holds once that call is done.
  if (IsIndexValid(from) && IsIndexValid(to) && RecordOf(from) != RecordOf(to) && ScriptChangeScore(to.doc)) {
    InstrumentRecord* target = RecordOf(to);
    // These two fields describe the target's place in its own score and not its sound, so they are
    // saved and put back around the copy.
    const int16_t slot = target->indexSlot;
    const int32_t uses = target->nbUtilisations;
    CopieInstrument(RecordOf(from), target, false);
    target->indexSlot = slot;
    target->nbUtilisations = uses;
  }
  lua_pushnumber(L, 0);
  return 1;
}

// CopieInstrumentCopie chooses the index of the copy, so the script receives it as a new object; a
// negative index gives nothing. An object whose score cannot be reached answers the number 0
// instead.
int InstrumentDuplicate(ScriptState* L) {
  InstrumentRef r;
  if (!ResolveInstrument(L, 1, &r)) {
    lua_pushnumber(L, 0);
    return 1;
  }
  if (!IsIndexValid(r) || RecordOf(r)->enService == 0 || !ScriptChangeScore(r.doc)) return 0;
  const int16_t made = CopieInstrumentCopie(r.score, static_cast<int16_t>(r.index));
  if (made < 0) return 0;
  PushInstrument(L, r.doc, made);
  return 1;
}

// The lookup gives an entry index, negative when there is none. Scripts see 1 or 0, and entry 0
// counts as available.
int VSIsSoundIDAvailable(ScriptState* L) {
  if (lua_gettop(L) != 1) return 0;
  lua_pushnumber(L, FindSoundBaseEntry(static_cast<int16_t>(GetIntArg(L, 1))) >= 0 ? 1 : 0);
  return 1;
}

// A number the sound base has comes back unchanged; otherwise ChoisitSonBase picks one. The second
// argument is optional, counts as false when absent, and matters only for that pick.
int VSClosestAvailableSoundID(ScriptState* L) {
  if (lua_gettop(L) < 1) return 0;
  const auto number = static_cast<int16_t>(GetIntArg(L, 1));
  const bool flag = lua_gettop(L) >= 2 && GetIntArg(L, 2) != 0;
  lua_pushnumber(L, FindSoundBaseEntry(number) >= 0 ? number : ChoisitSonBase(number, flag));
  return 1;
}

// Gives two results, the lowest and the highest pitch, or none for a family outside the table.
// Sound 1350 is in family 13, so the answer is 67 and 96; 12000 would be family 120 and gives
// nothing.
int VSGetSoundRange(ScriptState* L) {
  if (lua_gettop(L) != 1) return 0;
  const int32_t family = GetIntArg(L, 1) / 100;
  if (family < 0 || family >= 120) return 0;
  lua_pushnumber(L, kFamilyRanges[family][0]);
  lua_pushnumber(L, kFamilyRanges[family][1]);
  return 2;
}

// Names for the keyword collection only. RegisterTypeInstrument spells them again when it sets the
// globals, so a new or renamed function has to be entered in both places.
const char* const kInstrumentGlobals[] = {"IsSoundIDAvailable", "ClosestAvailableSoundID", "GetSoundRange", nullptr};

// The record with the empty name closes the table. Methods are looked up after the readable
// members, so a method named like a member would never be reached.
ScriptMethodRecord gInstrumentMethods[] = {{"InsertDigitalSound", InstrumentInsertDigitalSound, 0},
                                           {"SortDigitalSounds", InstrumentSortDigitalSounds, 0},
                                           {"Delete", InstrumentDelete, 0},
                                           {"CopyTo", InstrumentCopyTo, 0},
                                           {"Duplicate", InstrumentDuplicate, 0},
                                           {"", nullptr, 0}};
void ResetInstrumentType() {
  gInstrumentType = InstrumentTypeState{};
  ResetScriptMethodTags(gInstrumentMethods);
}
// The constant itself is not read: its initialiser registers the reset during static
// initialisation.
[[maybe_unused]] const bool kInstrumentTypeReset = RegisterStateReset(StateLayer::kUpper, ResetInstrumentType);

// Normally stops at the first match. During keyword collection it runs on, and found is tested
// last in the condition so that ScriptMemberIs is still called for each writable name.
int FindWritableMember(const char* key) {
  const bool all = IsScriptKeywordCollection();
  int found = -1;
  for (int m = kIName; m < kIMemberCount; ++m)
    if (IsInstrumentWritable(m) && ScriptMemberIs(key, kInstrumentReadable[m]) && found < 0) {
      found = m;
      if (!all) break;
    }
  return found;
}
}  // namespace

int VXGetValueInstrument(ScriptState* state) {
  InstrumentRef r;
  if (lua_gettop(state) != 2 || !IsScriptElementObject(state, 1) || !ResolveInstrument(state, 1, &r)) {
    ScriptError("VXGetValueInstrument bad param number");
    return 0;
  }
  // The exact type is compared because lua_isnumber would also accept a string such as "3".
  // Numbers count from 1 and work on the collection only, so 1 gives slot 0; other cases give nil.
  // Unused slots are handed out too, and IsUsed tells them apart.
  if (lua_type(state, 2) == LUA_TNUMBER) {
    if (r.index != -1) return 0;
    const int32_t n = GetIntArg(state, 2);
    if (n < 1 || n > (*r.score)->instrumentCount) return 0;
    PushInstrument(state, r.doc, n - 1);
    return 1;
  }
  // Has to follow the number branch, because the collection's index -1 is no valid record.
  if (lua_type(state, 2) != LUA_TSTRING || !IsIndexValid(r)) {
    ScriptError("Deprecated 'Instrument' object");
    return 0;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(state, key);
  const int member = ScriptFindMember(kInstrumentReadable, key);
  if (member >= 0) return InstrumentRead(state, r, member);
  if (PushMethodFromTables(state, key, gInstrumentMethods, r.doc, r.index) != 0) return 1;
  ScriptError("Member '%s' is not part of 'Instrument' object type", key);
  return 0;
}

int VXSetValueInstrument(ScriptState* state) {
  char key[kScriptMemberKeySize];
  // Copied before the arguments are checked because the error messages quote it.
  CopyScriptMemberKey(state, key);
  InstrumentRef r;
  const int keyType = lua_type(state, 2);
  if (lua_gettop(state) != 3 || (keyType != LUA_TSTRING && keyType != LUA_TNUMBER) || !IsScriptElementObject(state, 1) ||
      !ResolveInstrument(state, 1, &r)) {
    ScriptError("Invalid parameters for field '%s' in 'Instrument' object.", key);
    return 0;
  }
  // Stricter than reading: an unused slot still answers IsUsed and Score, but takes no writes.
  if (!IsIndexValid(r) || RecordOf(r)->enService == 0) {
    ScriptError("Field '%s' : deprecated or unused 'Instrument' object.", key);
    return 0;
  }
  if (!ScriptChangeScore(r.doc)) return 0;
  const int member = FindWritableMember(key);
  if (member >= 0) {
    InstrumentWrite(state, r, member);
    return 0;
  }
  // The last argument separates a member that can be read but not written, such as Index, from a
  // name the type does not have.
  ScriptRefuseMemberWrite(gInstrumentType.tag, "Instrument", key, ScriptFindMember(kInstrumentReadable, key) >= 0);
  return 0;
}

void RegisterTypeInstrument(ScriptState* state) {
  lua_pushcfunction(state, VSIsSoundIDAvailable);
  lua_setglobal(state, "IsSoundIDAvailable");
  lua_pushcfunction(state, VSClosestAvailableSoundID);
  lua_setglobal(state, "ClosestAvailableSoundID");
  lua_pushcfunction(state, VSGetSoundRange);
  lua_setglobal(state, "GetSoundRange");
  gInstrumentType.tag = NewScriptType(state, VXGetValueInstrument, VXSetValueInstrument);
  RegisterMethodTable(state, gInstrumentMethods);
}

int32_t ScriptTagInstrument() { return gInstrumentType.tag; }

void CollectKeywordsInstrument(ScriptState*) {
  CollectScriptTypeKeywords(
      {gInstrumentType.tag, {kInstrumentReadable}, {kInstrumentWritable}, gInstrumentMethods, kInstrumentGlobals});
}

// AddInstrument(name [, sound]): a new instrument of that name (cut to 79 characters).
int ScoreAddInstrument(ScriptState* state) {
  DocumentPartition* doc = ScriptScoreSelf(state);
  // ScriptChangeScore stands last, so a call with wrong arguments does not reach it. The type test
  // also spares lua_tostring a value for which it would return null.
  if (doc == nullptr || doc->currentScore == nullptr || lua_gettop(state) < 2 || lua_type(state, 2) != LUA_TSTRING ||
      !ScriptChangeScore(doc))
    return 0;
  const int16_t slot = AllocInstrumentSlot(doc->currentScore);
  if (slot < 0) return 0;
  // The address is taken after the slot is allocated, from the array as it stands then.
  InstrumentRecord* ins = &(*doc->currentScore)->instruments[slot];
  // With the "%s" format a percent sign in the name is copied as plain text.
  std::snprintf(ins->nom, sizeof ins->nom, "%s", lua_tostring(state, 2));
  if (lua_gettop(state) >= 3) ins->numero = GetIntArg(state, 3);
  PushInstrument(state, doc, slot);
  return 1;
}

// GetInstrumentByName(name): the first used instrument of exactly that name.
int ScoreGetInstrumentByName(ScriptState* state) {
  DocumentPartition* doc = ScriptScoreSelf(state);
  if (doc == nullptr || doc->currentScore == nullptr || lua_gettop(state) < 2 || CheckScoreAccess(doc) != 0) return 0;
  const char* name = GetRawStringArg(state, 2);
  const PartitionRecord* score = *doc->currentScore;
  // Goes in list order, so of two instruments with the same name the lower index wins. Upper and
  // lower case count as different.
  for (int32_t i = 0; score->instruments != nullptr && i < score->instrumentCount; ++i)
    if (score->instruments[i].enService != 0 && std::strcmp(score->instruments[i].nom, name) == 0) {
      PushInstrument(state, doc, i);
      return 1;
    }
  return 0;
}

// DeleteUnusedInstruments(): the number of instruments no staff used, removed (one kept).
int ScoreDeleteUnusedInstruments(ScriptState* state) {
  DocumentPartition* doc = ScriptScoreSelf(state);
  if (doc == nullptr || doc->currentScore == nullptr || !ScriptChangeScore(doc)) return 0;
  lua_pushnumber(state, PurgeInstruments(doc->currentScore, nullptr));
  return 1;
}

// ChangeDrumSet([kit]): kit 0 to 94 (as a 16-bit unsigned value) set on every drum
// instrument; without a kit, the drum-kit chooser.
int ScoreChangeDrumSet(ScriptState* state) {
  DocumentPartition* doc = ScriptScoreSelf(state);
  if (doc == nullptr || doc->currentScore == nullptr || !ScriptChangeScore(doc)) return 0;
  if (lua_gettop(state) < 2) {
    DialogueKitBatterie(doc);
    return 0;
  }
  // The unsigned cast lets one comparison cover both ends: -1 becomes 65535 and is ignored, just
  // like 95.
  const auto kit = static_cast<uint16_t>(GetIntArg(state, 2));
  if (kit <= 94) ChangeKitBatterie(doc->currentScore, static_cast<int16_t>(kit));
  return 0;
}
