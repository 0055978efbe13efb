// Fuzz entry point of the script types' argument readers: the input, cut at its zero bytes
// into up to five byte strings (styled or plain, digits and signs as they come), is assigned by
// a fixed script to every member of a TextStyle and a PageHeader and to the text, number and
// face members of a Staff of a hidden score, as text and as the number the text reads as, and
// each member is read back, through the real interpreter.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "FuzzScriptShell.h"
#include "fuzz/FuzzScriptInputs.h"
#include "fuzz/FuzzSupport.h"
#include "script/engine/ScriptEngine.h"

namespace {
const char kMembersFuzzScript[] =
    "local function assign(o, members)\n"
    "  for _, v in ipairs(Inputs) do\n"
    "    for _, m in ipairs(members) do\n"
    "      pcall(function() o[m] = v end)\n"
    "      pcall(function() o[m] = tonumber(v) end)\n"
    "      pcall(function() return o[m] end)\n"
    "    end\n"
    "  end\n"
    "end\n"
    "local t = NewTextStyle()\n"
    "assign(t, {'Font', 'Face', 'Size', 'LineSpacing', 'Color'})\n"
    "local c = NewTextStyle() CopyTextStyle(t, c) DisposeTextStyle(c) DisposeTextStyle(t)\n"
    "local h = NewPageHeader()\n"
    "assign(h, {'LeftTextString', 'MiddleTextString', 'RightTextString', 'AlternateOddEven',\n"
    "           'DontPrintOnFirstPage', 'LineAbove', 'LineBelow', 'NotOnFirstPage', 'LeftMargin',\n"
    "           'RightMargin', 'VerticalMargin'})\n"
    "DisposePageHeader(h)\n"
    "local s = NewScore(0, 0)\n"
    "local st = s and s.AddStaff(0, 1, 'Fuzz', -1)\n"
    "if st then\n"
    "  assign(st, {'Title', 'ChordTitle', 'ChordFont', 'ChordFace', 'ChordSize', 'LyricsTitle', 'LyricsFont',\n"
    "              'LyricsFace', 'LyricsSize'})\n"
    "end\n";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool kShell = fuzzsupport::ScriptFuzzShell();
  if (!kShell) return 0;
  ScriptState* state = NewScriptState(true, false);
  FUZZ_CHECK(state != nullptr);
  SetScriptInstructionLimit(200000);
  fuzzsupport::SetScriptInputs(state, data, size);
  FUZZ_CHECK(RunScriptText(state, kMembersFuzzScript, sizeof kMembersFuzzScript - 1, "=fuzz") == 0);
  SetScriptInstructionLimit(0);
  CloseScriptState(state);
  return 0;
}
