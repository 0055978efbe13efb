// Fuzz entry point of RawTable.FromBase64: the input's first part is decoded as Base64 text
// through the real interpreter; the table holds no more values than the text has bytes, and
// encoding it again over the same range gives back the same values.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzScriptInputs.h"

namespace {
const char kBase64FuzzScript[] =
    "local text = Inputs[1] local r = NewRawTable(3)\n"
    "r.FromBase64(text, 0, 255)\n"
    "if r.Size > string.len(text) then error('too many values') end\n"
    "local again = NewRawTable(1) again.FromBase64(r.ToBase64(0, 255, 76), 0, 255)\n"
    "if again.Size ~= r.Size then error('size') end\n"
    "for i = 0, r.Size - 1 do if again[i] ~= r[i] then error('value') end end\n"
    "r.FromBase64(text, -1, 1) r.FromBase64(text, 5, 5)\n";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // No score: the tables need none.
  ScriptState* state = NewScriptState(true, false);
  FUZZ_CHECK(state != nullptr);
  SetScriptInstructionLimit(400000);
  fuzzsupport::SetScriptInputs(state, data, size);
  const int code = RunScriptText(state, kBase64FuzzScript, sizeof kBase64FuzzScript - 1, "=fuzz");
  if (code != 0) std::fprintf(stderr, "%s\n", LastScriptErrorReport());
  FUZZ_CHECK(code == 0);
  SetScriptInstructionLimit(0);
  CloseScriptState(state);
  return 0;
}
