// Fuzz entry point of the File type's inflating functions: the input as a file given to
// UnpackFile at a few offsets and read by F05062009 at a few positions and lengths, as a
// script's calls make them; the output files are bounded by zlib's largest ratio.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/score/ReglagesGeneraux.h"
#include "fuzz/FuzzSupport.h"
#include "script/engine/ScriptEngine.h"

namespace {

const char kInflateScript[] =
    "local path, out = ...\n"
    "for _, offset in ipairs({0, 1, 2, 4, 7}) do UnpackFile(path, out, offset) end\n"
    "local f = OpenFile(path, 'rb')\n"
    "if f then\n"
    "  for _, at in ipairs({0, 2, 4}) do\n"
    "    for _, length in ipairs({1, 16, 1024, 1000000}) do f.Position = at F05062009(f, length, out) end\n"
    "  end\n"
    "  f.Close()\n"
    "end\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzzsupport::HomeFile("Inflate.bin");
  static const std::string out = fuzzsupport::HomeFile("Inflated.bin");
  if (!fuzzsupport::WriteFile(path, data, size)) return 0;
  ReglagesGeneraux().ScriptaccesControleAuxFichiers = 0;
  SetScriptInstructionLimit(200000);
  SetScriptMemoryLimit(64 << 20);
  ScriptState* state = NewScriptState(true, false);
  FUZZ_CHECK(state != nullptr);
  const std::string text = std::string("return (function(...) ") + kInflateScript + " end)('" + path + "', '" + out + "')";
  RunScriptText(state, text.data(), text.size(), "=fuzz");
  CloseScriptState(state);
  struct stat st {};
  // zlib's deflate gives at most 1032 bytes for one byte in.
  if (stat(out.c_str(), &st) == 0) FUZZ_CHECK(static_cast<uint64_t>(st.st_size) <= 1032u * size + 64);
  SetScriptInstructionLimit(0);
  SetScriptMemoryLimit(0);
  return 0;
}
