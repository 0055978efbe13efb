// NewRawTable from an audio file: the bytes named .wav read at their own rate; the table
// holds one value per sample decoded, never more than the file's samples.
#include <string>

#include "FuzzSupport.h"

#include "script/objects/RawTables.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ScriptState* state = NewScriptState(false, false);
  if (state == nullptr) return 0;
  const std::string path = fuzzsupport::HomeFile("in.wav");
  if (!fuzzsupport::WriteFile(path, data, size)) return 0;
  int32_t rate = 0;
  bool stereo = false, signed8 = false;
  int16_t bits = 0;
  Handle samples = DecodeAudioFileBytes(data, size, &rate, &stereo, &bits, &signed8);
  int64_t expected = 0;
  if (samples != nullptr) {
    FUZZ_CHECK(rate > 0 && (bits == 8 || bits == 16 || bits == 32));
    expected = IxelGetHandleSize(samples) / (bits / 8);
    FUZZ_CHECK(static_cast<size_t>(IxelGetHandleSize(samples)) <= size * 4 / 3 + 4);
    IxelDisposeHandle(samples);
  }
  // Read at the file's own rate, both channels kept: one value per sample.
  const std::string text = "local t = NewRawTable('" + path + "', 1, " + std::to_string(rate > 0 ? rate : 44100) +
                           ", 1) local n = t and t.Size or 0 if t then t.Dispose() end return n";
  FUZZ_CHECK(RunScriptText(state, text.data(), text.size(), "=fuzz", true) == 0);
  char buffer[32];
  const std::string got = ScriptValueText(state, -1, buffer, sizeof buffer);
  ScriptSetTop(state, 0);
  const int64_t mono = stereo ? expected : expected * 2;
  FUZZ_CHECK(got == std::to_string(mono));
  return 0;
}
