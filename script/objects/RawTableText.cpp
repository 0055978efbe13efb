// RawTable values as Base64 text: one byte per value over a range the script gives.
#include <cmath>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "script/objects/RawTableInternal.h"
#include "toolkit/compress/IxelDataCodecs.h"
#include "toolkit/memory/IxelMemory.h"

// Converts a table's values to and from Base64 text, one byte per value, with a linear scale
// between the script's two range ends. Writing scales and clamps the values into a byte block,
// encodes it and pushes the text. Reading decodes the text, maps the bytes back to the table's
// existing content type and replaces its values and count. The byte step loses precision, so a
// round trip gives near values, not equal ones.
int RawTableToBase64(ScriptState* L) {
  const int top = lua_gettop(L);
  if (top < 3) {
    ScriptError("RawTable.ToBase64: Bad number of parameters");
    return 0;
  }
  RawTableRecord* t = RawTableSelf(L);
  if (t == nullptr) return 0;
  const auto low = static_cast<float>(lua_tonumber(L, 2)), high = static_cast<float>(lua_tonumber(L, 3));
  const int16_t lineLength = top >= 4 ? static_cast<int16_t>(RawTableToInt(lua_tonumber(L, 4))) : 0;
  Handle bytes = IxelNewHandle(t->count, FourCC("Srt1"));
  if (bytes == nullptr) return 0;
  uint8_t* b = HandleData<uint8_t>(bytes);
  // Equal ends, or an end that is NaN, give no usable scale, so every byte becomes 0. A high below
  // low is accepted and reverses the scale.
  const bool flat = !(low < high || low > high);
  const float f = flat ? 0.0f : 255.0f / (high - low);
  for (int32_t i = 0; i < t->count; ++i) {
    const float v = t->contentType == 0 ? static_cast<float*>(t->values)[i]
                                        : static_cast<float>(static_cast<int32_t*>(t->values)[i]);
    float q = flat ? 0.0f : (v - low) * f;
    // Written as a negated test so that NaN enters too and becomes 0, while values above the range
    // become 255.
    if (!(q <= 255.0f)) q = q != q ? 0.0f : 255.0f;
    if (q < 0.0f) q = 0.0f;
    // The cast truncates: with a range of -1 to 1 the value 0 gives 127.5 and is stored as 127.
    b[i] = static_cast<uint8_t>(q);
  }
  Handle text = EncodeBase64Handle(bytes, lineLength);
  if (text == nullptr) return 0;
  lua_pushlstring(L, HandleData<char>(text), static_cast<size_t>(IxelGetHandleSize(text)));
  // Lua has made its own copy of the string by now, so the handle can go.
  IxelDisposeHandle(text);
  return 1;
}

int RawTableFromBase64(ScriptState* L) {
  if (lua_gettop(L) < 4) {
    ScriptError("RawTable.FromBase64: Bad number of parameters");
    return 0;
  }
  RawTableRecord* t = RawTableSelf(L);
  if (t == nullptr) return 0;
  const char* text = GetRawStringArg(L, 2);
  const auto low = static_cast<float>(lua_tonumber(L, 3)), high = static_cast<float>(lua_tonumber(L, 4));
  Handle decoded = IxelNewHandle(0, FourCC("Srt2"));
  if (decoded == nullptr) return 0;
  Base64DecodeToHandle(text, decoded);
  const int32_t count = IxelGetHandleSize(decoded);
  // The bound keeps count * 4 within 32 bits, and empty text still gets a 4-byte block.
  void* values = count <= INT32_MAX / 4 ? IxelNewPtr(count > 0 ? count * 4 : 4, t->contentType == 0 ? FourCC("srt1") : FourCC("srt2"))
                                         : nullptr;
  if (values == nullptr) {
    IxelDisposeHandle(decoded);
    return 0;
  }
  const uint8_t* b = HandleData<uint8_t>(decoded);
  for (int32_t i = 0; i < count; ++i) {
    const auto product = static_cast<float>(b[i]) * (high - low);
    // For a range of 0 to 10, byte 51 gives 510 / 255 = 2.
    const auto v = static_cast<float>(static_cast<double>(low) + static_cast<double>(product) / 255.0);
    if (t->contentType == 0) static_cast<float*>(values)[i] = v;
    else static_cast<int32_t*>(values)[i] = RawTableToInt(v);
  }
  // The old values go only after the new block is filled, so a failed allocation leaves the table
  // as it was.
  IxelDisposePtr(static_cast<Ptr>(t->values));
  t->values = values;
  t->count = count;
  IxelDisposeHandle(decoded);
  return 0;
}
