// Global functions on numbers as bit fields and on strings as bytes.
#include <cmath>
#include <cstring>

extern "C" {
#include <lua5.1/lua.h>
}

#include "script/engine/ScriptServices.h"
#include "script/objects/ApplicationInternal.h"

namespace {

// Truncated toward zero; NaN is 0 and a value outside the range gives the most negative one.
int64_t BitsArg64(ScriptState* state, int n) {
  const double v = lua_tonumber(state, n);
  if (std::isnan(v)) return 0;
  // The upper bound is strict because 2^63 is exact as a double while INT64_MAX is not, and
  // casting a double outside the range is undefined in C++.
  if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0)) return INT64_MIN;
  return static_cast<int64_t>(v);
}

// Follows the rules of BitsArg64 for 32 bits: -2.9 gives -2, while 3000000000 lies outside the
// range and gives INT32_MIN.
int32_t BitsArg32(ScriptState* state, int n) {
  const double v = lua_tonumber(state, n);
  if (std::isnan(v)) return 0;
  if (!(v >= -2147483648.0 && v < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// Lua 5.1 numbers are doubles, so a result beyond 2^53 is rounded to the nearest double: 2^53 + 1
// comes back as 2^53.
int PushBits(ScriptState* state, int64_t value) {
  lua_pushnumber(state, static_cast<double>(value));
  return 1;
}

// Any argument count other than two yields no result rather than a Lua error, as in the other bit
// functions.
template <typename Op>
int BinaryBits(ScriptState* state, Op op) {
  if (lua_gettop(state) != 2) return 0;
  return PushBits(state, op(BitsArg64(state, 1), BitsArg64(state, 2)));
}

// The cast to unsigned comes before the modulo so that a negative count wraps instead of giving a
// negative remainder: with modulo 64, -1 becomes 63 and 65 becomes 1. The count thus stays below
// the operand's width, which C++ shifts require.
unsigned ShiftCount(ScriptState* state, unsigned modulo) {
  return static_cast<unsigned>(static_cast<uint64_t>(BitsArg64(state, 2)) % modulo);
}

// The raw bytes of argument n up to its first zero byte.
const char* RawArg(ScriptState* state, int n, size_t* length) {
  const char* text = GetRawStringArg(state, n);
  *length = strlen(text);
  return text;
}

// Pushes text[0, length) with byte put at position (0-based), the bytes up to a zero byte.
void PushWithByte(ScriptState* state, const char* text, size_t length, size_t position, uint8_t byte,
                  bool replace) {
  // The buffer is a Lua userdata, so the collector frees it even if the push below raises a memory
  // error. Two extra bytes leave room for an inserted byte and the closing zero.
  char* out = static_cast<char*>(lua_newuserdata(state, length + 2));
  memcpy(out, text, position);
  out[position] = static_cast<char>(byte);
  // With "abc", position 1 and byte X, replacing skips the b and gives "aXc", while inserting
  // keeps it and gives "aXbc".
  size_t tail = replace ? position + 1 : position;
  size_t written = position + 1;
  if (tail < length) {
    memcpy(out + written, text + tail, length - tail);
    written += length - tail;
  }
  out[written] = 0;
  lua_pushstring(state, out);  // a zero byte ends the result there
  // Drops the buffer from under the new string, so the caller returns just the string.
  lua_remove(state, -2);
}

}  // namespace

int VSBinAnd(ScriptState* state) { return BinaryBits(state, [](int64_t a, int64_t b) { return a & b; }); }
int VSBinOr(ScriptState* state) { return BinaryBits(state, [](int64_t a, int64_t b) { return a | b; }); }
int VSBinXor(ScriptState* state) { return BinaryBits(state, [](int64_t a, int64_t b) { return a ^ b; }); }

// The shift is done on the unsigned value because moving bits into or past the sign is well
// defined there: 1 shifted by 63 gives the most negative number.
int VSBinShl(ScriptState* state) {
  if (lua_gettop(state) != 2) return 0;
  return PushBits(state, static_cast<int64_t>(static_cast<uint64_t>(BitsArg64(state, 1)) << ShiftCount(state, 64)));
}

// Shifts the signed value, so the sign is carried along: -8 by 1 gives -4.
int VSBinShr(ScriptState* state) {
  if (lua_gettop(state) != 2) return 0;
  return PushBits(state, BitsArg64(state, 1) >> ShiftCount(state, 64));
}

int VSBitTst(ScriptState* state) {
  if (lua_gettop(state) != 2) return 0;
  // The mask passes through int32_t so that bit 31 agrees with the signed results of VSBitSet:
  // setting bit 31 of 0 gives -2147483648, and testing bit 31 of that gives 1.
  const int64_t mask = static_cast<int32_t>(1u << ShiftCount(state, 32));
  return PushBits(state, (BitsArg64(state, 1) & mask) != 0 ? 1 : 0);
}

int VSBitClr(ScriptState* state) {
  if (lua_gettop(state) != 2) return 0;
  // Works on 64 bits, so the 1 must be 64 bits wide before it is shifted; a position of 64 wraps
  // to bit 0.
  return PushBits(state, static_cast<int64_t>(static_cast<uint64_t>(BitsArg64(state, 1)) &
                                              ~(uint64_t{1} << ShiftCount(state, 64))));
}

int VSBitSet(ScriptState* state) {
  if (lua_gettop(state) != 2) return 0;
  // Works on 32 bits, unlike VSBitClr: positions wrap at 32, and the result is read back as
  // signed.
  const uint32_t bits = static_cast<uint32_t>(BitsArg32(state, 1)) | (1u << ShiftCount(state, 32));
  return PushBits(state, static_cast<int32_t>(bits));
}

int VSRawStrlen(ScriptState* state) {
  if (lua_gettop(state) != 1) return 0;
  size_t length = 0;
  RawArg(state, 1, &length);
  lua_pushnumber(state, static_cast<double>(length));
  return 1;
}

int VSGetRawChar(ScriptState* state) {
  if (lua_gettop(state) != 2) return 0;
  size_t length = 0;
  const char* text = RawArg(state, 1, &length);
  const int32_t position = GetIntArg(state, 2);
  if (position < 1 || static_cast<size_t>(position) > length) return 0;
  // Without the cast to uint8_t, bytes above 127 could come out negative where char is signed.
  lua_pushnumber(state, static_cast<uint8_t>(text[position - 1]));
  return 1;
}

// A position beyond the end appends instead of failing: "abc" with position 10 and byte 88 gives
// "abcX". A position below 1 returns nothing, and just the low eight bits of the byte argument are
// used.
int VSSetRawChar(ScriptState* state) {
  if (lua_gettop(state) != 3) return 0;
  size_t length = 0;
  const char* text = RawArg(state, 1, &length);
  const int32_t position = GetIntArg(state, 2);
  if (position < 1) return 0;
  const uint8_t byte = static_cast<uint8_t>(GetIntArg(state, 3));
  const size_t at = static_cast<size_t>(position) > length ? length : static_cast<size_t>(position - 1);
  PushWithByte(state, text, length, at, byte, at < length);
  return 1;
}

int VSAddRawChar(ScriptState* state) {
  if (lua_gettop(state) != 2) return 0;
  size_t length = 0;
  const char* text = RawArg(state, 1, &length);
  // Inserting at the end leaves no tail to copy. A byte of 0 returns the text unchanged, since it
  // ends the string at once.
  PushWithByte(state, text, length, length, static_cast<uint8_t>(GetIntArg(state, 2)), false);
  return 1;
}

int VSDeleteRawChar(ScriptState* state) {
  if (lua_gettop(state) != 2) return 0;
  size_t length = 0;
  const char* text = RawArg(state, 1, &length);
  const int32_t position = GetIntArg(state, 2);
  if (position < 1 || static_cast<size_t>(position) > length) return 0;
  // Joins the parts on either side of the byte: "abc" with position 2 gives "a" and "c". For the
  // last byte the second part is the empty string at the terminator.
  lua_pushlstring(state, text, static_cast<size_t>(position - 1));
  lua_pushstring(state, text + position);
  lua_concat(state, 2);
  return 1;
}
