// Fuzz entry point of Graph.DrawPicture and GetPictureSize: the bytes written as a picture file
// under each extension the method tells apart (.png, .jpg, .bmp, .tga, .pct, .fpct), drawn by a
// script onto an offscreen picture file and measured, through the real interpreter and the
// program's readers; the picture file is then written.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <lua5.1/lua.hpp>

#include "FuzzScriptShell.h"
#include "FuzzSupport.h"
#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "script/engine/ScriptEngine.h"
#include "toolkit/core/IxelEnvironment.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/resources/IxelResources.h"

namespace {
const char kDrawPictureScript[] =
    "local g = Graph.NewPictFile(0, 0, 64, 48)\n"
    "for _, f in ipairs(files) do\n"
    "  local w, h = g.GetPictureSize(f)\n"
    "  g.DrawPicture(f, 2, 2)\n"
    "  g.DrawPicture(f, 0, 0, 64, 48)\n"
    "  g.DrawPicture(f, 1, 1, 30, 20, 0, 0, 64, 48)\n"
    "end\n"
    "g.WritePictFile(out)\n";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool kShell = fuzzsupport::ScriptFuzzShell();
  if (!kShell || size > (1u << 20)) return 0;
  static const char* const kExtensions[] = {"png", "jpg", "bmp", "tga", "pct", "fpct"};
  ScriptState* state = NewScriptState(true, false);
  FUZZ_CHECK(state != nullptr);
  lua_newtable(state);
  std::string paths[6];
  for (int i = 0; i < 6; ++i) {
    paths[i] = fuzzsupport::HomeFile((std::string("picture.") + kExtensions[i]).c_str());
    FUZZ_CHECK(fuzzsupport::WriteFile(paths[i], data, size));
    lua_pushstring(state, paths[i].c_str());
    lua_rawseti(state, -2, i + 1);
  }
  lua_setglobal(state, "files");
  const std::string out = fuzzsupport::HomeFile("drawn.png");
  lua_pushstring(state, out.c_str());
  lua_setglobal(state, "out");
  SetScriptInstructionLimit(2000000);
  RunScriptText(state, kDrawPictureScript, sizeof kDrawPictureScript - 1, "=fuzz");
  SetScriptInstructionLimit(0);
  CloseScriptState(state);
  for (const std::string& p : paths) std::remove(p.c_str());
  std::remove(out.c_str());
  return 0;
}
