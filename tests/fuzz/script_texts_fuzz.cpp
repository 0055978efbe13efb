// Fuzz entry point of the script text parsers that outside strings reach: the input, cut at
// its zero bytes into up to five byte strings, is given by a fixed script to StringToPitch, to
// a Symbol's Name, to a Staff's Lines and colour and face texts, to a staves group's title
// style and to an Ornament's texts, through the real interpreter on a hidden score; every value
// read back lies within its member's range.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzScriptInputs.h"

namespace {
const char kTextsFuzzScript[] =
    "local s = FrontScore() local st = s.FirstStaff\n"
    "local n = st.InsertNote(0, 40320, 62) local g = s.AddStavesGroup()\n"
    "local o = n.AddOrnament(99)\n"
    "local function ok(v, lo, hi) if v ~= nil and (v < lo or v > hi) then error('out of range') end end\n"
    "for _, v in ipairs(Inputs) do\n"
    "  ok(StringToPitch(v), -1, 127) local p = PitchToString(tonumber(v) or 0)\n"
    "  pcall(function() n.Name = v end) ok(n.Pitch, 0, 127)\n"
    "  pcall(function() st.Lines = v end) if string.len(st.Lines) ~= 16 then error('lines') end\n"
    "  for _, m in ipairs({'BackgroundColor', 'TitleRGBColor', 'TitleFace', 'TitleFont', 'Title', 'ShortTitle'}) do\n"
    "    pcall(function() st[m] = v end) local r = st[m]\n"
    "  end\n"
    "  for _, m in ipairs({'TitleRGBColor', 'TitleFace', 'Title', 'TitleSize'}) do\n"
    "    pcall(function() g[m] = v end) local r = g[m]\n"
    "  end\n"
    "  ok(g.TitleSize, 0, 127)\n"
    "  for _, m in ipairs({'Text', 'Tag', 'Font', 'Face', 'Rotation', 'XOffset'}) do\n"
    "    pcall(function() o[m] = v end) local r = o[m]\n"
    "  end\n"
    "  ok(o.XOffset, -128, 127) ok(o.Rotation, -359, 359)\n"
    "end\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::RunScriptFuzz(kTextsFuzzScript, sizeof kTextsFuzzScript - 1, data, size);
  return 0;
}
