// Fuzz entry point of the score-element script types: the bytes opened as a native score the way
// File > Open reads one, in a score window of its own, then a fixed script walks every staff's
// bar settings (with their clefs and keys), dynamics, chord diagrams and curves, reads each
// member and writes the readable values back, through the real interpreter: a stale or odd
// record answers by a message or nil.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzScriptShell.h"
#include "FuzzSupport.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/Menus.h"
#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "engine/files/Chargement.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/Document.h"
#include "script/engine/ScriptEngine.h"
#include "toolkit/core/IxelEnvironment.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/resources/IxelResources.h"

namespace {
// Loads the input into a new document window and, if OnLoad accepts it, runs this Lua text over
// the front score. The script follows the Next links from staff to staff and, within a staff,
// along bar settings, diagrams and curves, while dynamics go by index. Its visit function reads a
// member under pcall, writes back a value that is neither nil nor userdata, then puts a local copy
// of the object back. The counters of 64 and 256 end the walk even if a damaged record links back
// to itself.
const char kElementsFuzzScript[] =
    "local function visit(o, members)\n"
    "  for _, m in ipairs(members) do\n"
    "    local ok, v = pcall(function() return o[m] end)\n"
    "    if ok and v ~= nil and type(v) ~= 'userdata' then pcall(function() o[m] = v end) end\n"
    "  end\n"
    "  local copy = GetLocalCopy(o, 1, 1)\n"
    "  if copy then pcall(PutLocalCopy, copy, o) end\n"
    "end\n"
    "local bar = {'Next', 'Previous', 'Bar', 'Color', 'IsClefVisible', 'IsKeyVisible', 'IsTimeVisible',\n"
    "             'NumberOfOrnaments'}\n"
    "local clef = {'Type', 'LineOffset', 'OctaveOffset', 'BaseNote', 'Scale', 'IsDisplayStaffLines'}\n"
    "local key = {'Name', 'RelativeDisplay'}\n"
    "local dyn = {'Index', 'Type', 'AreaLeft', 'AreaRight', 'AreaTop', 'AreaBottom', 'Color', 'RGBColor', 'Title',\n"
    "             'TitleFont', 'TitleFace', 'TitleSize', 'TitleColor', 'Rotation', 'AppliedTo', 'Value', 'StartValue',\n"
    "             'EndValue', 'TempoValue', 'TempoReferenceNote', 'Scale', 'TempoCurvePoint1', 'TempoCurvePoint2'}\n"
    "local diagram = {'Index', 'ChordNumber', 'IsLocal', 'ChordName', 'NumberOfStrings', 'AreaLeft', 'AreaRight',\n"
    "                 'AreaTop', 'AreaBottom', 'FingerColor', 'StringValue', 'NumberOfFingers'}\n"
    "local curve = {'Type', 'MinValue', 'MaxValue', 'IsDiscrete', 'Color', 'IsActive', 'IsGlobal', 'MidiCommand',\n"
    "               'NumberOfValues'}\n"
    "local s = FrontScore()\n"
    "if not s then return end\n"
    "local st = s.FirstStaff\n"
    "local staves = 0\n"
    "while st and staves < 64 do\n"
    "  local b, n = st.FirstBarSetting, 0\n"
    "  while b and n < 256 do\n"
    "    visit(b, bar) visit(b.Clef, clef) visit(b.KeySignature, key)\n"
    "    pcall(function() return b.KeySignature.GetAccidental(3) end)\n"
    "    b, n = b.Next, n + 1\n"
    "  end\n"
    "  for i = 1, math.min(st.NumberOfDynamics or 0, 256) do\n"
    "    local d = st.Dynamics[i]\n"
    "    if d then visit(d, dyn) pcall(function() return d.GetActivationState(1) end) end\n"
    "  end\n"
    "  local g, j = st.FirstDiagram, 0\n"
    "  while g and j < 64 do\n"
    "    visit(g, diagram)\n"
    "    pcall(function() return g.GetFinger(1), g.GetCellFromString(1), g.GetFingerNumberForString(1) end)\n"
    "    g, j = g.Next, j + 1\n"
    "  end\n"
    "  local c, k = st.FirstCurve, 0\n"
    "  while c and k < 64 do\n"
    "    visit(c, curve)\n"
    "    pcall(function() return c.GetValue(40320), c.GetIndexedValue(1), c.GetPreviousValueIndex(161280) end)\n"
    "    c, k = c.Next, k + 1\n"
    "  end\n"
    "  st, staves = st.Next, staves + 1\n"
    "end\n";
}  // namespace

// The shell is set up on the first call and kept for later ones, while the document, the script
// state and the file are made anew for each input. Inputs above 1 MiB return before anything is
// written or opened. The result of the script is not checked, so a Lua error does not count as a
// failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool kShell = fuzzsupport::ScriptFuzzShell();
  if (!kShell || size > (1u << 20)) return 0;
  const std::string path = fuzzsupport::HomeFile("elements.vor");
  FUZZ_CHECK(fuzzsupport::WriteFile(path, data, size));
  DocumentPartition* doc = CreeFenetreDocument(0);
  FUZZ_CHECK(doc != nullptr);
  if (OnLoad(doc, path.c_str(), -1, false, kFichierInconnu, nullptr, true, true)) {
    ScriptState* state = NewScriptState(true, false);
    FUZZ_CHECK(state != nullptr);
    // The loop counters alone still allow a long run: 64 staves of 256 bar settings with 16
    // members each make 262144 member visits, so the instruction limit bounds the total.
    SetScriptInstructionLimit(2000000);
    // The length leaves out the array's closing NUL, which is not part of the Lua text.
    RunScriptText(state, kElementsFuzzScript, sizeof kElementsFuzzScript - 1, "=fuzz");
    // The limit is set without naming a state, so it is put back to 0 here rather than left over
    // for the next input.
    SetScriptInstructionLimit(0);
    CloseScriptState(state);
  }
  // The window exists whether or not the load succeeded, so it is closed on both paths, and after
  // the script state that worked on its score.
  FermeDocument(doc);
  std::remove(path.c_str());
  return 0;
}
