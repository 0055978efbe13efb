// Fuzz entry point of the script types' argument readers: the input, cut at its zero bytes
// into up to five byte strings (styled or plain, digits and signs as they come), is assigned by
// a fixed script to every member of a TextStyle, as text and as the number the text reads
// as, and each member is read back, through the real interpreter.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "fuzz/FuzzScriptInputs.h"
#include "fuzz/FuzzSupport.h"
#include "script/engine/ScriptEngine.h"

namespace {
const char kMembersFuzzScript[] =
    "local t = NewTextStyle()\n"
    "for _, v in ipairs(Inputs) do\n"
    "  for _, m in ipairs({'Font', 'Face', 'Size', 'LineSpacing', 'Color'}) do\n"
    "    pcall(function() t[m] = v end)\n"
    "    pcall(function() t[m] = tonumber(v) end)\n"
    "    local r = t[m]\n"
    "  end\n"
    "end\n"
    "local c = NewTextStyle() CopyTextStyle(t, c) DisposeTextStyle(c) DisposeTextStyle(t)\n";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ScriptState* state = NewScriptState(true, false);
  FUZZ_CHECK(state != nullptr);
  SetScriptInstructionLimit(200000);
  fuzzsupport::SetScriptInputs(state, data, size);
  FUZZ_CHECK(RunScriptText(state, kMembersFuzzScript, sizeof kMembersFuzzScript - 1, "=fuzz") == 0);
  SetScriptInstructionLimit(0);
  CloseScriptState(state);
  return 0;
}
