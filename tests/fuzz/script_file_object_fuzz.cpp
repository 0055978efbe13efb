// Fuzz entry point of the File script object: the input as a file opened with OpenFile in each
// encoding (detection, the 8-bit default, UTF-8, both UTF-16 orders, raw bytes) and read with
// every Read format, the character and integer readers and ReadPathName, then parsed with
// XMLParse with its three functions set.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/score/ReglagesGeneraux.h"
#include "fuzz/FuzzSupport.h"
#include "script/engine/ScriptEngine.h"

namespace {

const char kFileObjectScript[] =
    "local path = ...\n"
    "local n = 0\n"
    "local function count(x) if x then n = n + string.len(x) end end\n"
    "for _, e in ipairs({{-1, 224}, {2, 0}, {4, 32}, {4, 224}, {7, 64}, {6, 0}, {-2, 0}, {10, 0}}) do\n"
    "  local f = OpenFile(path, 'r', e[1], e[2])\n"
    "  if f then\n"
    "    for _, fmt in ipairs({'l', 'w', 'n', 7, '[]', '\"!\"', ',', 'x', 'a'}) do\n"
    "      f.Position = 0\n"
    "      for i = 1, 8 do local v = f.Read(fmt) if type(v) == 'string' then count(v) end end\n"
    "    end\n"
    "    f.Position = 0\n"
    "    local a, b = f.Read('n', 'w') count(b)\n"
    "    for i = 1, 4 do\n"
    "      f.ReadChar(1) f.ReadSignedChar() f.ReadShortIntel() f.ReadUnsignedShortMotorola()\n"
    "      f.ReadLongIntel() f.ReadUnsignedLongMotorola() count(f.ReadPathName())\n"
    "    end\n"
    "    f.Position = 0\n"
    "    f.XMLParse(function(name, attributes) count(name) for _, v in ipairs(attributes) do count(v) end end,\n"
    "               function(name) count(name) end, function(text) count(text) end)\n"
    "    f.Close()\n"
    "  end\n"
    "end\n"
    "return n\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzzsupport::HomeFile("FileObject.txt");
  if (!fuzzsupport::WriteFile(path, data, size)) return 0;
  ReglagesGeneraux().ScriptaccesControleAuxFichiers = 1;
  SetScriptInstructionLimit(2000000);
  SetScriptMemoryLimit(256 << 20);
  ScriptState* state = NewScriptState(true, false);
  FUZZ_CHECK(state != nullptr);
  std::string text = std::string("return (function(...) ") + kFileObjectScript + " end)('" + path + "')";
  const int code = RunScriptText(state, text.data(), text.size(), "=fuzz", true);
  FUZZ_CHECK(code == 0 || code == 2 || RunningScriptState() == nullptr);
  CloseScriptState(state);
  SetScriptInstructionLimit(0);
  SetScriptMemoryLimit(0);
  return 0;
}
