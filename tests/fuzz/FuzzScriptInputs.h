// The input of the script fuzz entry points: cut at its zero bytes into up to five byte
// strings, set as the script global "Inputs" (a list).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <lua5.1/lua.hpp>

#include "app/shell/FenetresDocuments.h"
#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/Document.h"
#include "fuzz/FuzzSupport.h"
#include "script/engine/ScriptEngine.h"
#include "toolkit/resources/IxelResources.h"

namespace fuzzsupport {

inline void SetScriptInputs(ScriptState* state, const uint8_t* data, size_t size) {
  lua_newtable(state);
  size_t start = 0;
  for (int n = 1; n <= 5 && start <= size; ++n) {
    const void* zero = start < size ? std::memchr(data + start, 0, size - start) : nullptr;
    const size_t end = zero != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - data) : size;
    lua_pushlstring(state, reinterpret_cast<const char*>(data + start), end - start);
    lua_rawseti(state, -2, n);
    start = end + 1;
  }
  lua_setglobal(state, "Inputs");
}

// A hidden score window of its own (the engine's and the shell's services installed and the
// program's resources opened the first time); null when none can be made.
inline DocumentPartition* NewScriptFuzzDocument() {
  static bool installed = false;
  if (!installed) {
    InstalleHooksMoteur();
    InstallShellHooks();
    const char* dir = std::getenv("TESSARO_BINARY_DIR");
    if (dir != nullptr) OpenResFile((std::string(dir) + "/resources/Tessaro.rsr").c_str());
    installed = true;
  }
  return CreeFenetreDocument(0);
}

// Runs the fixed script on a new hidden score with the input as its "Inputs"; the script must
// end without error.
inline void RunScriptFuzz(const char* script, size_t length, const uint8_t* data, size_t size) {
  DocumentPartition* doc = NewScriptFuzzDocument();
  FUZZ_CHECK(doc != nullptr);
  ScriptState* state = NewScriptState(true, false);
  FUZZ_CHECK(state != nullptr);
  SetScriptInstructionLimit(400000);
  SetScriptInputs(state, data, size);
  const int code = RunScriptText(state, script, length, "=fuzz");
  if (code != 0) std::fprintf(stderr, "%s\n", LastScriptErrorReport());
  FUZZ_CHECK(code == 0);
  SetScriptInstructionLimit(0);
  CloseScriptState(state);
  FermeDocument(doc);
}

}  // namespace fuzzsupport
