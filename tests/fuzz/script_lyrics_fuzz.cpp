// Fuzz entry point of the lyric, chord, header-code and tag texts scripts write: the input, cut
// at its zero bytes into up to five byte strings, is given by a fixed script to SetLyricAtTime,
// SetLyricsCellContent, SetLyricsAtBar, SetChordName, SubstTokenString and the tag searches,
// through the real interpreter on a hidden score with a repeated bar; every text read back stays
// within its buffer.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzScriptInputs.h"

namespace {
const char kLyricsFuzzScript[] =
    "local s = FrontScore() local st = s.FirstStaff\n"
    "if s.NumberOfBars < 2 then s.InsertBars(1, 2 - s.NumberOfBars) end\n"
    "st.IsLyrics = 1 st.IsChord = 1\n"
    "for b = 0, 1 do for q = 0, 3 do st.InsertNote(b * 161280 + q * 40320, 40320, 60 + q) end end\n"
    "local function short(v, n) if v ~= nil and string.len(v) > n then error('too long') end end\n"
    "for i, v in ipairs(Inputs) do\n"
    "  st.SetLyricsAtBar(1 + i % 2, v) short(st.GetLyricsAtBar(1 + i % 2), 519)\n"
    "  st.SetLyricAtTime(i * 40320, v) short(st.GetLyricAtTime(i * 40320, 1, 1), 519)\n"
    "  short(st.GetLyricAtTime(i * 40320), 519)\n"
    "  st.SetLyricsCellContent(i, v) short(st.GetLyricsCellContent(i), 519)\n"
    "  st.SetChordName(i, v) short(st.GetChordName(i), 511)\n"
    "  local t = s.SubstTokenString(v)\n"
    "  n = st.TimeToSymbol(0) if n then pcall(function() n.Tag = v end) end\n"
    "  local a = st.SearchSymbolsByTag(v) local b = s.SearchSymbolsByTag(v) local c = s.SearchFreeObjectsByTag(v)\n"
    "  local t = st.CreateLyricsArray() if t then for _, e in pairs(t) do short(e.Lyric, 519) end end\n"
    "end\n"
    "st.ClearTagSymbols() st.RemoveUnusedLyrics()\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::RunScriptFuzz(kLyricsFuzzScript, sizeof kLyricsFuzzScript - 1, data, size);
  return 0;
}
