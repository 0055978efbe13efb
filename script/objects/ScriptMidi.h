// The scripts' MIDI object beyond its type: the script MIDI input, the switches other code
// reads, and the recording of MIDI into a buffer saved as a standard MIDI file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "script/engine/ScriptEngine.h"

// True while the script MIDI input is open.
bool IsScriptMidiInOpen();
// Clears the script MIDI input without closing the driver (the editor closes it itself).
void ForgetScriptMidiIn();
// Releases the script's reference to the input driver.
void CloseScriptMidiIn();
// Sets EchoOutOnIn; its previous value.
bool SetEchoOutOnIn(bool on);

// A note-on (kind 1), note-off (2) or sustain pedal change (11, data1 the value) the program
// plays on a channel (0 to 15), recorded while EchoOutOnIn is on; any thread.
void MidiRecordPlayedEvent(int16_t kind, int16_t channel, int16_t data1, int16_t data2);
// The same made inside the program (the virtual keyboards), timed from the recording's origin.
void MidiRecordInternalEvent(int16_t kind, int16_t channel, int16_t data1, int16_t data2);
// A note-on (event 1), note-off (2) or sustain change (11, `value` the pedal's) sent through
// the Midi object's output: port 0, the channel (0 to 15; 255 all sixteen for a sustain change).
// The destination code is kept for the callers that name one (2, the MIDI output).
void SendScriptMidiEvent(int16_t event, int16_t channel, int16_t key, int16_t value, int16_t destination);
// Frees the recording buffer.
void FreeMidiRecording();

// Tests: the millisecond clock the recording reads (null restores the monotonic clock).
void SetScriptMidiClock(uint64_t (*clock)());

// The merge source of SaveRecording read from a file's bytes: its track count and chunks; 0
// when they are a standard MIDI file's, else the message the save returns.
struct MidiSourceTracks {
  int32_t count;
  const uint8_t** data;  // count track bodies (pointing into the bytes)
  uint32_t* length;
};
const char* ReadMidiSourceTracks(const uint8_t* bytes, size_t size, MidiSourceTracks* out);
void FreeMidiSourceTracks(MidiSourceTracks* tracks);
