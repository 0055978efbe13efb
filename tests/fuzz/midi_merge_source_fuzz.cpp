// SaveRecording's merge source: a file's bytes as a standard MIDI file's tracks, every chunk
// inside the bytes and no more tracks than the bytes can hold.
#include "FuzzSupport.h"

#include "script/objects/ScriptMidi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MidiSourceTracks tracks{};
  const char* message = ReadMidiSourceTracks(data, size, &tracks);
  if (message == nullptr) {
    FUZZ_CHECK(static_cast<size_t>(tracks.count) * 8 <= size);
    for (int32_t i = 0; i < tracks.count; ++i) {
      FUZZ_CHECK(tracks.data[i] >= data && tracks.data[i] <= data + size);
      FUZZ_CHECK(tracks.length[i] <= static_cast<size_t>(data + size - tracks.data[i]));
    }
  } else {
    FUZZ_CHECK(tracks.count == 0 && tracks.data == nullptr);
  }
  FreeMidiSourceTracks(&tracks);
  return 0;
}
