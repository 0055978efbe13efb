// The input of the script fuzz entry points: cut at its zero bytes into up to five byte
// strings, set as the script global "Inputs" (a list).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "script/engine/ScriptEngine.h"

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

}  // namespace fuzzsupport
