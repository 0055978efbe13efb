// Inside the Midi type: the switches and the recording methods. Not for use outside
// script/objects/.
#pragma once

#include <atomic>
#include <cstdint>

#include "script/engine/ScriptEngine.h"

// The module switches, kept for the life of the program; the timer thread reads them.
struct MidiSwitches {
  std::atomic<bool> echoOutOnIn{false};
  std::atomic<bool> recordOutOnIn{false};
  std::atomic<uint32_t> mask{0xFFFF};  // bit n: channel n + 1
  bool echoInOnSoftSynth = false;
};
MidiSwitches& GetMidiSwitches();

// A recording buffer exists (and the script MIDI input is open).
bool IsScriptMidiRecording();
// -1 without a buffer, 0 before the time origin, else the latest event's time.
int64_t ScriptMidiRecordingDuration();

int MidiStartRecording(ScriptState* L);
int MidiAddRawDataRecording(ScriptState* L);
int MidiStopRecording(ScriptState* L);
int MidiSaveRecording(ScriptState* L);
