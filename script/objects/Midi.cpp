// The Midi script type (the singleton handle object "Midi"): its switches, the output
// messages, the script MIDI input and its events.
#include <cstdio>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/devices/EntreesEnregistrement.h"
#include "engine/devices/Peripheriques.h"
#include "engine/devices/PiloteMidi.h"
#include "engine/playback/SortiesSon.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/ReglagesGeneraux.h"
#include "script/objects/MidiInternal.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptMidi.h"
#include "script/objects/ScriptTypes.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/core/StateResets.h"

namespace {
// Binds script calls on the Midi object to the engine's MIDI inputs and outputs. RegisterTypeMidi
// creates the type and must run first, because the frame, the keyword collection and the null
// global use the tag it stores. Member reads and writes go through the frame to MidiRead and
// MidiWrite, and method calls go through gMidiMethods. The output methods send straight to the
// engine's ports, while the input methods share one open input held in gMidiType. The recording
// methods in the table work only while that input is open, so closing it affects them too.
struct MidiTypeState {
  int32_t tag = 0;
  PiloteEntree* input = nullptr;  // the script MIDI input
};
MidiTypeState gMidiType;

// Returns no value to the script. It stands in the table for methods that have nothing to do here,
// such as OutEnd, so a script that calls them still runs.
int MidiNoResult(ScriptState*) { return 0; }
// The MIDI and audio hardware dialog, through the shell: 1 when confirmed.
int MidiSetup(ScriptState* L) {
  // The hardware dialog is an optional service: when the shell has not supplied it, the script
  // gets 0, the same answer as for a dialog that was not confirmed.
  const ScriptDocumentServices& services = ScriptScoreServices();
  lua_pushinteger(L, services.hardwareSetup != nullptr && services.hardwareSetup() ? 1 : 0);
  return 1;
}

// Argument n as the Part's signed 16-bit number, or the default when absent.
int32_t MidiArg(ScriptState* L, int n, int32_t fallback) {
  // The cast wraps instead of clamping: 65541 becomes 5 and 40000 becomes -25536. Callers
  // therefore have to test for negative values as well as large ones.
  return lua_gettop(L) >= n ? static_cast<int16_t>(GetIntArg(L, n)) : fallback;
}

// The message methods: value (or pitch), then channel and port. Channels and ports outside
// 0..15 and 0..11 send nothing; a data value above 255 is left out, above 127 held at 127.
int MidiNoteOnMethod(ScriptState* L) {
  // Argument 1 is the object itself, so the script passes pitch, velocity, channel and port as 2
  // to 5. The engine call takes port before channel, hence the crossed order. A missing velocity
  // counts as 64.
  MidiNoteOn(nullptr, static_cast<int16_t>(MidiArg(L, 5, 0)), static_cast<int16_t>(MidiArg(L, 4, 0)), MidiArg(L, 2, 0),
             MidiArg(L, 3, 64));
  return 0;
}
int MidiNoteOffMethod(ScriptState* L) {
  // NoteOff has no velocity argument, so channel and port sit one place earlier than in NoteOn, at
  // 3 and 4; the release velocity sent is 0.
  MidiNoteOff(nullptr, static_cast<int16_t>(MidiArg(L, 4, 0)), static_cast<int16_t>(MidiArg(L, 3, 0)), MidiArg(L, 2, 0), 0);
  return 0;
}
using MidiPrimitive = void (*)(PorteeHandle, int16_t, int16_t, int32_t);
// Shared body of the methods with one value: the value is argument 2, the channel 3 and the port
// 4. The fallback is used when the script gives no value; a missing channel or port is 0.
int MidiSendValue(ScriptState* L, MidiPrimitive primitive, int32_t fallback) {
  primitive(nullptr, static_cast<int16_t>(MidiArg(L, 4, 0)), static_cast<int16_t>(MidiArg(L, 3, 0)), MidiArg(L, 2, fallback));
  return 0;
}
int MidiProgramMethod(ScriptState* L) { return MidiSendValue(L, MidiProgramme, 0); }
int MidiBankMethod(ScriptState* L) {
  // A bank beyond 14 bits would send a most significant byte above 127.
  if (MidiArg(L, 2, 0) < 0) return 0;
  return MidiSendValue(L, MidiBanque, 0);
}
int MidiBendMethod(ScriptState* L) { return MidiSendValue(L, MidiBend, 0); }
int MidiChorusMethod(ScriptState* L) { return MidiSendValue(L, MidiChorus, 0); }
int MidiReverbMethod(ScriptState* L) { return MidiSendValue(L, MidiReverb, 0); }
int MidiModulatorMethod(ScriptState* L) { return MidiSendValue(L, MidiModulation, 0); }
int MidiExpressionMethod(ScriptState* L) { return MidiSendValue(L, MidiVolume, 0); }
// Without a value the pan goes to 64, the middle of 0..127, where the other methods built on
// MidiSendValue fall back to 0.
int MidiPanningMethod(ScriptState* L) { return MidiSendValue(L, MidiPan, 64); }
int MidiPedalMethod(ScriptState* L) {
  // The script gives the pedal as a percentage, and without a value it is fully down at 100.
  const int32_t percent = MidiArg(L, 2, 100);
  // A percentage whose value leaves 0..127 leaves the value out.
  const int32_t value = (percent * 127 + 50) / 100;
  // The engine call takes the percentage, not the converted value, which serves only as a range
  // test. 100 gives 12750 / 100 = 127 and passes; 101 gives 12877 / 100 = 128, so 256 is sent
  // instead, a number above 255 that marks the value as left out.
  MidiPedale(nullptr, static_cast<int16_t>(MidiArg(L, 4, 0)), static_cast<int16_t>(MidiArg(L, 3, 0)),
             value < 0 || value > 127 ? 256 : percent);
  return 0;
}

int MidiAllNotesOff(ScriptState*) {
  for (int16_t port = 0; port < 12; ++port) {
    // Closed ports are skipped, so the sixteen channel messages go only to outputs that are open.
    if (!IsSortieMidiOuverte(port)) continue;
    for (uint8_t ch = 0; ch < 16; ++ch) {
      const uint8_t bytes[3] = {static_cast<uint8_t>(0xB0 | ch), 127, 0};
      GetCrochetsSortieMidi().message(nullptr, port, 3, bytes);
    }
  }
  return 0;
}

int MidiRawPacket(ScriptState* L) {
  const int top = lua_gettop(L);
  // At least one data byte is required: the object, argument 2, which is not read here, the port
  // and the first byte make four arguments.
  if (top < 4 || GetCrochetsSortieMidi().message == nullptr) return 0;
  const int32_t port = GetIntArg(L, 3);
  if (port < 0 || port > 11) return 0;
  uint8_t bytes[3];
  int32_t count = 0;
  // Takes at most three bytes, the size of the buffer, and ignores further arguments. Each is cut
  // to its low 8 bits, and the message is sent with the count actually given, so two-byte messages
  // work.
  for (int n = 4; n <= top && count < 3; ++n) bytes[count++] = static_cast<uint8_t>(GetIntArg(L, n));
  GetCrochetsSortieMidi().message(nullptr, static_cast<int16_t>(port), count, bytes);
  return 0;
}

int MidiOutBegin(ScriptState* L) {
  if (lua_gettop(L) >= 2 && lua_type(L, 2) == LUA_TSTRING) {
    const char* name = GetStringArg(L, 2);
    // One name is set for the twelve output entries, 4 to 15 of the device configuration; entry 3
    // just before them is the input that MidiInBegin sets. Without a string argument the
    // configuration stays as it is.
    for (int16_t slot = 0; slot < 12; ++slot) SetPeripheriqueConfiguration(static_cast<int16_t>(4 + slot), name, name);
  }
  // The queues are stopped before the ports are opened, and the sender is installed last, once the
  // opening of the twelve slots has been tried.
  ArreteQueuesMidi(true);
  for (int16_t slot = 0; slot < 12; ++slot) OuvreSortieMidi(slot);
  InstalleEnvoiMidi();
  return 0;
}

// Closes the outputs without opening them again, unlike MidiInReset; a script calls OutBegin to
// have them back.
int MidiOutReset(ScriptState*) {
  FermeSortiesMidi();
  return 0;
}

// InGetName and OutGetName: the n-th device (1-based; 0 also the first, below none).
int MidiDeviceName(ScriptState* L, bool input) {
  if (lua_gettop(L) < 2) return 0;
  const int32_t n = GetIntArg(L, 2);
  // The upper limit keeps the index within 16 bits: 4096 becomes 4095. Both 0 and 1 give index 0.
  if (n < 0 || n > 4096) return 0;
  char name[256] = "";
  const auto index = static_cast<int16_t>(n > 0 ? n - 1 : 0);
  // An unknown index or an empty name returns no value at all, so a script can count devices by
  // asking until it gets nil.
  if (!(input ? GetNomPortEntreeMidi(index, name) : GetNomPortSortieMidi(index, name)) || name[0] == 0) return 0;
  lua_pushstring(L, name);
  return 1;
}
int MidiInGetName(ScriptState* L) { return MidiDeviceName(L, true); }
int MidiOutGetName(ScriptState* L) { return MidiDeviceName(L, false); }

int MidiInBegin(ScriptState* L) {
  // Read before the permission is switched on below, because this earlier state is the second
  // result; the script can hand it to InEnd to restore it.
  const bool before = GetEvtOrginAutorise();
  if (lua_gettop(L) >= 2 && lua_type(L, 2) == LUA_TSTRING) {
    const char* name = GetStringArg(L, 2);
    SetPeripheriqueConfiguration(3, name, name);
  }
  PiloteEntree* input = OuvreEntreeEnregistrement(EntreeMidi, true);
  // The stored input and the permission change only when the opening succeeds. On failure an input
  // kept from an earlier call stays in place, and the first result is still 1.
  if (input != nullptr) {
    gMidiType.input = input;
    DemarreEntree(input);
    SetEvtOrginAutorise(true);
  }
  lua_pushinteger(L, gMidiType.input != nullptr ? 1 : 0);
  lua_pushinteger(L, before ? 1 : 0);
  return 2;
}

int MidiInReset(ScriptState* L) {
  // The recording is dropped first, then the script's own input is closed and its pointer cleared
  // before the forced close. The last step reuses the arguments of this call, so an optional
  // device name works here as in InBegin.
  FreeMidiRecording();
  if (gMidiType.input != nullptr) FermeEntreeEnregistrement(gMidiType.input);
  gMidiType.input = nullptr;
  ForceFermeEntreeMidi();
  return MidiInBegin(L);
}

int MidiInEnd(ScriptState* L) {
  // The permission changes only if the script passes a value, usually the second result of
  // InBegin; otherwise it stays as it is. The input and the recording buffer go in either case.
  if (lua_gettop(L) >= 2) SetEvtOrginAutorise(GetIntArg(L, 2) != 0);
  CloseScriptMidiIn();
  FreeMidiRecording();
  return 0;
}

int MidiGetEvent(ScriptState* L) {
  if (gMidiType.input == nullptr) return 0;
  EvenementEntree event{};
  // An event counts only if it was read and is marked as taken. Otherwise the script still gets
  // seven numbers, 0, 0, 0, 0, 0, -1, 0, so it must test the last one. Without an open input it
  // gets no values.
  const bool got = LitEvenementEntree(gMidiType.input, &event) && event.taken != 0;
  const double values[7] = {got ? static_cast<double>(event.kind) : 0.0,
                            got ? static_cast<double>(event.channel) : 0.0,
                            got ? static_cast<double>(event.data1) : 0.0,
                            got ? static_cast<double>(event.data2) : 0.0,
                            got ? static_cast<double>(event.time) : 0.0,
                            got ? static_cast<double>(event.playTime) : -1.0,
                            got ? 1.0 : 0.0};
  for (double v : values) lua_pushnumber(L, v);
  return 7;
}

// The echo instrument on a channel (1..16), or on channels 1 to 15 when none is given.
int MidiEchoInstrument(ScriptState* L) {
  const int top = lua_gettop(L);
  InstrumentRecord instrument{};
  instrument.programme = static_cast<int16_t>(MidiArg(L, 3, 0));
  // The bank change is switched on only when a bank argument is present, so bank 0 can be asked
  // for and differs from no bank.
  if (top >= 4) {
    instrument.IsMidiBankChange = 1;
    instrument.MidiBankChange = static_cast<int16_t>(MidiArg(L, 4, 0));
  }
  const int32_t channel = MidiArg(L, 2, 0);
  // Channel 10 gives first = last = 9. Channel 0, a missing one or 17 gives 0 to 14, which leaves
  // channel 16 alone.
  const int16_t first = channel >= 1 && channel <= 16 ? static_cast<int16_t>(channel - 1) : 0;
  const int16_t last = channel >= 1 && channel <= 16 ? first : 14;
  for (int16_t ch = first; ch <= last; ++ch) {
    instrument.canal = ch;
    SetCanalThruMidi(&instrument);
  }
  return 0;
}

// Maps the script's method names to functions, including the recording methods declared in
// MidiInternal.h. The same table serves the frame, the registration, the keyword collection and
// the reset.
ScriptMethodRecord gMidiMethods[] = {
    {"Setup", MidiSetup, 0},
    {"EchoInstrument", MidiEchoInstrument, 0},
    {"InBegin", MidiInBegin, 0},
    {"InReset", MidiInReset, 0},
    {"InGetName", MidiInGetName, 0},
    {"GetEvent", MidiGetEvent, 0},
    {"InEnd", MidiInEnd, 0},
    {"StartRecording", MidiStartRecording, 0},
    {"AddRawDataRecording", MidiAddRawDataRecording, 0},
    {"StopRecording", MidiStopRecording, 0},
    {"SaveRecording", MidiSaveRecording, 0},
    {"OutBegin", MidiOutBegin, 0},
    {"OutEnd", MidiNoResult, 0},
    {"OutReset", MidiOutReset, 0},
    {"OutGetName", MidiOutGetName, 0},
    {"NoteOn", MidiNoteOnMethod, 0},
    {"NoteOff", MidiNoteOffMethod, 0},
    {"ProgramChange", MidiProgramMethod, 0},
    {"BankChange", MidiBankMethod, 0},
    {"PitchBend", MidiBendMethod, 0},
    {"Chorus", MidiChorusMethod, 0},
    {"Reverb", MidiReverbMethod, 0},
    {"Modulator", MidiModulatorMethod, 0},
    {"Expression", MidiExpressionMethod, 0},
    {"Panning", MidiPanningMethod, 0},
    {"Pedal", MidiPedalMethod, 0},
    {"AllNotesOff", MidiAllNotesOff, 0},
    {"RawPacket", MidiRawPacket, 0},
    // The soft synthesizer of this platform has no hooks: both notes do nothing.
    {"SoftSynthNoteOn", MidiNoResult, 0},
    {"SoftSynthNoteOff", MidiNoResult, 0},
    {"", nullptr, 0},
};

// The position of a name is the member number that MidiRead switches on, so a name added here
// needs its case at the same place. EchoInOnSoftSynth, number 6, is answered by the default case.
const char* const kMidiReadable[] = {"IsRecording",       "RecordingDuration", "OutAlwaysOpen",    "EchoOutOnIn",
                                     "RecordOutOnIn",     "RecordOutOnInMask", "EchoInOnSoftSynth", nullptr};
// Numbered separately from the readable names: OutAlwaysOpen is 2 when read but 0 when written.
// The last two names share the default case of MidiWrite.
const char* const kMidiWritable[] = {"OutAlwaysOpen",     "EchoOutOnIn",       "RecordOutOnIn",  "RecordOutOnInMask",
                                     "EchoInOnSoftSynth", "SoftSynthVolume",   "SoftSynthInstrument", nullptr};

int MidiRead(ScriptState* L, int member) {
  const MidiSwitches& s = GetMidiSwitches();
  switch (member) {
    case 0: lua_pushinteger(L, IsScriptMidiRecording() ? 1 : 0); return 1;
    case 1: lua_pushnumber(L, static_cast<double>(ScriptMidiRecordingDuration())); return 1;
    case 2: lua_pushinteger(L, GetMidiAlwaysOpen() ? 1 : 0); return 1;
    case 3: lua_pushinteger(L, s.echoOutOnIn.load() ? 1 : 0); return 1;
    case 4: lua_pushinteger(L, s.recordOutOnIn.load() ? 1 : 0); return 1;
    case 5: {
      char text[17];
      const uint32_t mask = s.mask.load();
      for (int i = 0; i < 16; ++i) text[i] = (mask >> i) & 1 ? '1' : '0';
      text[16] = 0;
      lua_pushstring(L, text);
      return 1;
    }
    default: lua_pushinteger(L, s.echoInOnSoftSynth ? 1 : 0); return 1;
  }
}

void MidiWrite(ScriptState* L, int member) {
  MidiSwitches& s = GetMidiSwitches();
  switch (member) {
    case 0: SetMidiAlwaysOpen(GetBoolArg(L) != 0); break;
    case 1: s.echoOutOnIn = GetBoolArg(L) != 0; break;
    case 2: s.recordOutOnIn = GetBoolArg(L) != 0; break;
    case 3: {
      size_t length = 0;
      // The value assigned is at stack index 3, after the object and the member name. Anything
      // that is not a string or a number leaves length 0 and so a mask of 0, which lets no channel
      // through.
      const char* text = lua_isstring(L, 3) ? lua_tolstring(L, 3, &length) : "";
      uint32_t mask = 0;
      for (size_t i = 0; i < length; ++i)
        if (text[i] == '0' || text[i] == '1') mask = (mask << 1) | static_cast<uint32_t>(text[i] - '0');
      s.mask = mask;
      break;
    }
    case 4:
      s.echoInOnSoftSynth = GetBoolArg(L) != 0;
      // On: real-time input also echoes through the program's synthesizer (the platform's
      // soft-synth echo has nothing to switch). Off: the echo channel is let go, the
      // preference kept.
      if (s.echoInOnSoftSynth)
        ReglagesGeneraux().EchoSaisieTempsReelEnNumerique = 1;
      else
        OublieCanalThruMidi();
      break;
    // The soft synthesizer's volume and instrument: read in range, no effect on this platform.
    default: GetIntArgInRange(L, 0, 127); break;
  }
}

void ResetMidiType() {
  // Only clears the stored tag and input pointer; it closes nothing.
  gMidiType = MidiTypeState{};
  ResetScriptMethodTags(gMidiMethods);
}
// The constant is there for its initializer, which registers the reset before the program needs
// it; nobody reads the value.
[[maybe_unused]] const bool kMidiTypeReset = RegisterStateReset(StateLayer::kUpper, ResetMidiType);
// A function rather than a plain value, since the frame below is built before RegisterTypeMidi has
// assigned the tag.
int32_t MidiFrameTag() { return gMidiType.tag; }
const ScriptTypeFrame kMidiFrame = {"Midi", false, kMidiReadable, kMidiWritable, gMidiMethods, MidiFrameTag, nullptr,
                                    nullptr, 0, MidiRead, MidiWrite, false, false};

// Run when a script state closes, so that an input left open by a script without InEnd is not
// kept. The recording buffer is freed by the next RegisterTypeMidi.
void MidiCloseHook(ScriptState*, bool) { CloseScriptMidiIn(); }
}  // namespace

int VXGetValueMidi(ScriptState* state) { return ScriptFrameGet(state, kMidiFrame); }
int VXSetValueMidi(ScriptState* state) { return ScriptFrameSet(state, kMidiFrame); }

// The tag comes first because the null global needs it. Freeing the recording makes a new state
// start without the buffer of an earlier one.
void RegisterTypeMidi(ScriptState* state) {
  gMidiType.tag = NewScriptType(state, VXGetValueMidi, VXSetValueMidi);
  SetScriptNullGlobal(state, gMidiType.tag, "Midi");
  RegisterMethodTable(state, gMidiMethods);
  FreeMidiRecording();
  AddScriptCloseHook(MidiCloseHook);
}

void SendScriptMidiEvent(int16_t event, int16_t channel, int16_t key, int16_t value, int16_t) {
  constexpr int16_t kPort = 0, kTous = 255;
  switch (event) {
    case 1: MidiNoteOn(nullptr, kPort, channel, key, value); break;
    case 2: MidiNoteOff(nullptr, kPort, channel, key, value); break;
    case 11:
      // Channel 255 sends the pedal to channels 0 to 15, any other value to that channel alone.
      // MidiPedale takes a percentage, so the 0..127 value is converted: 127 gives 100 and 64
      // gives 50.
      for (int16_t c = channel == kTous ? 0 : channel; c <= (channel == kTous ? 15 : channel); ++c)
        MidiPedale(nullptr, kPort, c, value * 100 / 127);
      break;
    default: break;
  }
}

int32_t ScriptTagMidi() { return gMidiType.tag; }

void CollectKeywordsMidi(ScriptState*) {
  CollectScriptTypeKeywords({gMidiType.tag, {kMidiReadable}, {kMidiWritable}, gMidiMethods, nullptr});
  // The object's own name is added by hand, as the type collection covers members and methods. The
  // context goes back to 0, 0 afterwards so that later keywords are not filed under this type.
  SetKeywordContext(gMidiType.tag, kKeywordAccessRead);
  AddKeyword("Midi", kKeywordKindName);
  SetKeywordContext(0, 0);
}

bool IsScriptMidiInOpen() { return gMidiType.input != nullptr; }
// Drops the pointer without closing the input, so a later CloseScriptMidiIn does not close it
// again.
void ForgetScriptMidiIn() { gMidiType.input = nullptr; }
// Can be called repeatedly: the pointer is cleared after the close, and a null pointer is skipped.
void CloseScriptMidiIn() {
  if (gMidiType.input != nullptr) FermeEntreeEnregistrement(gMidiType.input);
  gMidiType.input = nullptr;
}
// Sets the switch and returns its former value in one atomic step, which lets a caller restore it
// later.
bool SetEchoOutOnIn(bool on) { return GetMidiSwitches().echoOutOnIn.exchange(on); }
