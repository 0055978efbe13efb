// The RawTable script type (handle objects over the live tables), NewRawTable, the value
// members, Fill, Bound, Operation and Dispose.
#include <climits>
#include <cmath>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/audio/Fourier.h"
#include "script/objects/RawTableInternal.h"
#include "script/objects/RawTables.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptPaths.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
struct RawTableTypeState {
  int32_t tag = 0;
  RawTableRecord* live = nullptr;  // newest first
};
RawTableTypeState gRawTableType;

// Records are released by their owners' close; a reset forgets the list only.
void ResetRawTableType();

constexpr int32_t kRawTableMaxCount = INT32_MAX / 4;

const char* const kRawTableMembers[] = {"Size",           "ContentType",   "MaximumValue", "IndexOfMaximumValue",
                                        "MinimumValue",   "AverageValue",  nullptr};
enum : int { kRtSize, kRtContentType, kRtMaximum, kRtIndexOfMaximum, kRtMinimum, kRtAverage };

float* RtReals(RawTableRecord* t) { return static_cast<float*>(t->values); }
int32_t* RtInts(RawTableRecord* t) { return static_cast<int32_t*>(t->values); }

void RtLink(RawTableRecord* t) {
  t->next = gRawTableType.live;
  gRawTableType.live = t;
}

void RtRelease(RawTableRecord* t) {
  RawTableRecord** at = &gRawTableType.live;
  while (*at != nullptr && *at != t) at = &(*at)->next;
  if (*at == nullptr) return;
  *at = t->next;
  ForgetScriptHandle(t);
  IxelDisposePtr(static_cast<Ptr>(t->values));
  IxelDisposePtr(reinterpret_cast<Ptr>(t));
}

// A record with a block of count values, not linked.
RawTableRecord* RtAllocate(ScriptState* owner, int32_t count, int32_t contentType) {
  if (count <= 0 || count > kRawTableMaxCount || (contentType != 0 && contentType != 1)) return nullptr;
  auto* t = reinterpret_cast<RawTableRecord*>(IxelNewPtrClear(sizeof(RawTableRecord), FourCC("ltel")));
  if (t == nullptr) return nullptr;
  t->values = IxelNewPtrClear(count * 4, FourCC("lttb"));
  if (t->values == nullptr) {
    IxelDisposePtr(reinterpret_cast<Ptr>(t));
    return nullptr;
  }
  t->owner = owner;
  t->count = count;
  t->contentType = contentType;
  t->valueSize = 4;
  return t;
}

// The value at the real or integer index as a Lua number.
double RtValue(RawTableRecord* t, int32_t i) {
  return t->contentType == 0 ? static_cast<double>(RtReals(t)[i]) : static_cast<double>(RtInts(t)[i]);
}

int RtPushExtreme(ScriptState* L, RawTableRecord* t, int member) {
  if (t->count == 0) return 0;
  int32_t best = 0;
  const bool wantMax = member != kRtMinimum;
  for (int32_t i = 1; i < t->count; ++i) {
    const bool better = t->contentType == 0
                            ? (wantMax ? RtReals(t)[i] > RtReals(t)[best] : RtReals(t)[i] < RtReals(t)[best])
                            : (wantMax ? RtInts(t)[i] > RtInts(t)[best] : RtInts(t)[i] < RtInts(t)[best]);
    if (better) best = i;
  }
  if (member == kRtIndexOfMaximum) lua_pushinteger(L, best);
  else lua_pushnumber(L, RtValue(t, best));
  return 1;
}

int RtReadMember(ScriptState* L, RawTableRecord* t, int member) {
  switch (member) {
    case kRtSize: lua_pushinteger(L, t->count); return 1;
    case kRtContentType: lua_pushinteger(L, t->contentType); return 1;
    case kRtAverage: {
      if (t->count == 0) return 0;
      float sum = 0.0f;
      for (int32_t i = 0; i < t->count; ++i)
        sum += t->contentType == 0 ? RtReals(t)[i] : static_cast<float>(RtInts(t)[i]);
      lua_pushnumber(L, static_cast<double>(sum / static_cast<float>(t->count)));
      return 1;
    }
    default: return RtPushExtreme(L, t, member);
  }
}

// ---- Methods ----

int RtDispose(ScriptState* L) {
  if (lua_gettop(L) != 1) return 0;
  RtRelease(static_cast<RawTableRecord*>(VSToPointer(L, 1)));
  return 0;
}

}  // namespace

RawTableRecord* RawTableSelf(ScriptState* L) {
  auto* t = static_cast<RawTableRecord*>(VSToPointer(L, 1));
  if (t != nullptr && !IsRawTableReleased(t)) return t;
  ScriptError("Deprecated or nil RawTable object");
  return nullptr;
}

namespace {
RawTableRecord* RtSelf(ScriptState* L) { return RawTableSelf(L); }

// The range [start, start + count) clipped to [0, size): its first index and length (<= 0: none).
void RtClip(int64_t start, int64_t count, int32_t size, int32_t* first, int32_t* length) {
  int64_t end = start + count;
  if (start < 0) start = 0;
  if (end > size) end = size;
  *first = static_cast<int32_t>(start);
  *length = end > start ? static_cast<int32_t>(end - start) : 0;
}

int64_t RtTruncatedArg(ScriptState* L, int n) {
  const double v = lua_tonumber(L, n);
  if (!(v == v)) return 0;
  if (v >= 9.0e18) return INT64_MAX / 4;
  if (v <= -9.0e18) return INT64_MIN / 4;
  return static_cast<int64_t>(v);
}

int RtFill(ScriptState* L) {
  const int top = lua_gettop(L);
  if (top < 2) {
    ScriptError("RawTable.Fill: Bad number of parameters");
    return 0;
  }
  RawTableRecord* t = RtSelf(L);
  if (t == nullptr) return 0;
  const auto value = static_cast<float>(lua_tonumber(L, 2));
  const int64_t start = top >= 3 ? RtTruncatedArg(L, 3) : 0;
  const int64_t count = top >= 4 ? RtTruncatedArg(L, 4) : static_cast<int64_t>(t->count) - start;
  int32_t first = 0, length = 0;
  RtClip(start, count, t->count, &first, &length);
  if (t->contentType == 0) {
    for (int32_t i = first; i < first + length; ++i) RtReals(t)[i] = value;
  } else {
    const int32_t v = RawTableToInt(value);
    for (int32_t i = first; i < first + length; ++i) RtInts(t)[i] = v;
  }
  return 0;
}

int RtBound(ScriptState* L) {
  if (lua_gettop(L) != 3) {
    ScriptError("RawTable.Bound: Bad number of parameters");
    return 0;
  }
  RawTableRecord* t = RtSelf(L);
  if (t == nullptr) return 0;
  const bool hasLow = !lua_isnil(L, 2), hasHigh = !lua_isnil(L, 3);
  if (t->contentType == 0) {
    const auto low = static_cast<float>(lua_tonumber(L, 2)), high = static_cast<float>(lua_tonumber(L, 3));
    for (int32_t i = 0; i < t->count; ++i) {
      float& v = RtReals(t)[i];
      if (hasLow && v < low) v = low;
      if (hasHigh && !(v <= high)) v = high;
    }
    return 0;
  }
  const int32_t low = GetIntArg(L, 2), high = GetIntArg(L, 3);
  for (int32_t i = 0; i < t->count; ++i) {
    int32_t& v = RtInts(t)[i];
    if (hasLow && v < low) v = low;
    if (hasHigh && v > high) v = high;
  }
  return 0;
}

// Codes 0 to 2 with a number operand.
bool RtOperateNumber(RawTableRecord* t, int32_t start, int32_t count, float r, int32_t code) {
  if (code < 0 || code > 2) return false;
  for (int32_t k = start; k < start + count; ++k) {
    if (t->contentType == 0) {
      float& v = RtReals(t)[k];
      v = code == 0 ? r : code == 1 ? v + r : v * r;
    } else {
      int32_t& v = RtInts(t)[k];
      const auto f = static_cast<float>(v);
      v = RawTableToInt(code == 0 ? r : code == 1 ? f + r : f * r);
    }
  }
  return true;
}

// Codes 0 to 2 with a table operand (the sizes checked).
void RtOperateTable(RawTableRecord* t, int32_t start, int32_t count, RawTableRecord* s, int32_t from, int32_t code) {
  if (code == 0) {
    std::memmove(static_cast<int32_t*>(t->values) + start, static_cast<int32_t*>(s->values) + from,
                 static_cast<size_t>(count) * 4);
    return;
  }
  for (int32_t k = 0; k < count; ++k) {
    if (t->contentType == 0) {
      float& v = RtReals(t)[start + k];
      const float w = RtReals(s)[from + k];
      v = code == 1 ? v + w : v * w;
    } else {
      int32_t& v = RtInts(t)[start + k];
      const auto a = static_cast<uint32_t>(v), b = static_cast<uint32_t>(RtInts(s)[from + k]);
      v = static_cast<int32_t>(code == 1 ? a + b : a * b);
    }
  }
}

int RtOperation(ScriptState* L) {
  const int top = lua_gettop(L);
  if (top < 6) {
    ScriptError("RawTable.Operation: Bad number of parameters");
    return 0;
  }
  RawTableRecord* t = RtSelf(L);
  if (t == nullptr) return 0;
  const int32_t start = GetIntArg(L, 2), count = GetIntArg(L, 3), from = GetIntArg(L, 5), code = GetIntArg(L, 6);
  const int32_t sourceCount = top >= 7 ? GetIntArg(L, 7) : 0;
  if (start < 0 || static_cast<int64_t>(start) + count > t->count) {
    ScriptError("RawTable.Operation: Bad parameters");
    return 0;
  }
  if (count <= 0) return 0;
  bool done = false;
  if (lua_type(L, 4) != LUA_TUSERDATA) {
    done = RtOperateNumber(t, start, count, static_cast<float>(lua_tonumber(L, 4)), code);
  } else {
    RawTableRecord* s = GetLiveRawTableArg(L, 4);
    if (s != nullptr && s->contentType == t->contentType && from >= 0 && from <= s->count) {
      const int32_t rest = s->count - from;
      if (code >= 0 && code <= 2 && count <= rest) {
        RtOperateTable(t, start, count, s, from, code);
        done = true;
      } else if (code == 3 && rest > 0) {
        done = RawTableConvolve(t, start, count, s, from, rest, sourceCount != 0);
      } else if (code == 4 && t->contentType == 0) {
        const int32_t length = sourceCount != 0 && sourceCount < rest ? sourceCount : rest;
        done = length > 0 && RawTableResample(t, start, count, s, from, length);
      }
    }
  }
  if (!done) ScriptError("RawTable.Operation: Bad parameters");
  return 0;
}

ScriptMethodRecord gRawTableMethods[] = {
    {"Dispose", RtDispose, 0},         {"Fill", RtFill, 0},       {"ToBase64", RawTableToBase64, 0},
    {"FromBase64", RawTableFromBase64, 0}, {"ApplyWindow", RawTableApplyWindow, 0}, {"Bound", RtBound, 0},
    {"Operation", RtOperation, 0},     {"FFT", RawTableFFT, 0},   {"IFFT", RawTableIFFT, 0},
    {"Cepstrum", RawTableCepstrum, 0}, {"ICepstrum", RawTableICepstrum, 0}, {"SineSynth", RawTableSineSynth, 0},
    {"", nullptr, 0},
};
void ResetRawTableType() {
  gRawTableType = RawTableTypeState{};
  ResetScriptMethodTags(gRawTableMethods);
}
[[maybe_unused]] const bool kRawTableTypeReset = RegisterStateReset(StateLayer::kUpper, ResetRawTableType);

// ---- NewRawTable ----

// The value of sample i of the frame at p (bytes per sample width/8, or 4 for reals).
double RtDecodeSample(const uint8_t* p, int16_t bits, bool signed8) {
  switch (bits) {
    case 0: {
      float f;
      std::memcpy(&f, p, 4);
      return f;
    }
    case 8: return signed8 ? static_cast<int8_t>(p[0]) / 128.0 : p[0] / 128.0 - 1.0;
    case 16: {
      int16_t s;
      std::memcpy(&s, p, 2);
      return s / 32768.0;
    }
    case 32: {
      int32_t s;
      std::memcpy(&s, p, 4);
      return s / 2147483648.0;
    }
    default: return 0.0;
  }
}

// The table of a sound at rate target over channels (1 or 2); null when it holds no frame.
RawTableRecord* RtFromSamples(ScriptState* L, Handle samples, int32_t rate, bool stereo, int16_t bits, bool signed8,
                              int64_t target, int32_t channels, int32_t contentType) {
  const int64_t sampleBytes = bits == 0 ? 4 : bits / 8;
  const int64_t frameBytes = sampleBytes * (stereo ? 2 : 1);
  if (rate <= 0 || frameBytes <= 0) return nullptr;
  const int64_t frames = IxelGetHandleSize(samples) / frameBytes;
  const int64_t out = target * frames / rate;
  if (out * channels <= 0 || out * channels > kRawTableMaxCount) return nullptr;
  RawTableRecord* t = RtAllocate(L, static_cast<int32_t>(out * channels), contentType);
  if (t == nullptr) return nullptr;
  const uint8_t* data = HandleData<uint8_t>(samples);
  for (int64_t i = 0; i < out; ++i) {
    int64_t s = i * rate / target;
    if (s > frames - 1) s = frames - 1;
    const uint8_t* frame = data + s * frameBytes;
    const double left = RtDecodeSample(frame, bits, signed8);
    const double right = stereo ? RtDecodeSample(frame + sampleBytes, bits, signed8) : left;
    const double values[2] = {channels == 1 ? (left + right) * 0.5 : left, right};
    for (int32_t c = 0; c < channels; ++c) {
      const int64_t at = i * channels + c;
      if (contentType == 0) RtReals(t)[at] = static_cast<float>(values[c]);
      else RtInts(t)[at] = RawTableToInt(values[c] * 2147483648.0);
    }
  }
  return t;
}

RawTableRecord* RtFromFile(ScriptState* L, int top, int32_t contentType) {
  size_t length = 0;
  const char* text = lua_tolstring(L, 1, &length);
  char path[kRawTablePathSize];
  // A path the platform cannot hold is refused whole, never cut.
  if (text == nullptr || length >= sizeof path || std::strlen(text) != length) return nullptr;
  std::memcpy(path, text, length + 1);
  ScriptPathToNative(path);
  const int64_t target = top >= 3 ? RtTruncatedArg(L, 3) : 44100;
  const int32_t channels = top >= 4 && static_cast<uint8_t>(RtTruncatedArg(L, 4) & 0xFF) != 0 ? 2 : 1;
  if (target <= 0 || target > INT32_MAX) return nullptr;
  int32_t rate = 0;
  bool stereo = false, signed8 = false;
  int16_t bits = 0;
  Handle samples = LoadAudioFileSamples(path, &rate, &stereo, &bits, &signed8);
  if (samples == nullptr) return nullptr;
  RawTableRecord* t = RtFromSamples(L, samples, rate, stereo, bits, signed8, target, channels, contentType);
  IxelDisposeHandle(samples);
  return t;
}

int VSNewRawTable(ScriptState* L) {
  const int top = lua_gettop(L);
  if (top < 1 || (!IsNumberArg(L, 1) && lua_type(L, 1) != LUA_TSTRING)) {
    ScriptError("NewRawTable : bad parameters");
    return 0;
  }
  const int32_t contentType = top >= 2 ? GetIntArg(L, 2) : 0;
  RawTableRecord* t = nullptr;
  if (IsNumberArg(L, 1)) {
    const int32_t n = GetIntArg(L, 1);
    if (n < 0) {
      ScriptError("NewRawTable : bad parameters");
      return 0;
    }
    t = RtAllocate(L, n, contentType);
  } else {
    t = RtFromFile(L, top, contentType);
  }
  if (t == nullptr) return 0;
  RtLink(t);
  PushTaggedObject(L, gRawTableType.tag, t);
  return 1;
}

void RtCloseHook(ScriptState* state, bool) { DisposeScriptRawTables(state); }
}  // namespace

int32_t RawTableToInt(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

int VXGetValueRawTable(ScriptState* L) {
  if (lua_gettop(L) < 2 || lua_type(L, 1) != LUA_TUSERDATA) {
    ScriptError("VXGetValueRawTable");
    return 0;
  }
  RawTableRecord* t = GetLiveRawTableArg(L, 1);
  if (t == nullptr && !IsScriptKeywordCollection()) {
    ScriptError("Deprecated or nil RawTable object");
    return 0;
  }
  const int kind = lua_type(L, 2);
  if (kind != LUA_TNUMBER && kind != LUA_TSTRING) {
    ScriptError("Deprecated or nil RawTable index");
    return 0;
  }
  if (t != nullptr && IsNumberArg(L, 2)) {
    const int32_t i = GetIntArg(L, 2);
    if (i < 0 || i >= t->count) return 0;
    lua_pushnumber(L, RtValue(t, i));
    return 1;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  const int member = ScriptFindMember(kRawTableMembers, key);
  if (member >= 0) return t != nullptr ? RtReadMember(L, t, member) : 0;
  if (PushMethodByName(L, t, key, gRawTableMethods)) return 1;
  ScriptError("Method '%s' is not part of object RawTable", key);
  return 0;
}

int VXSetValueRawTable(ScriptState* L) {
  if (lua_gettop(L) != 3 || lua_type(L, 1) != LUA_TUSERDATA || !IsNumberArg(L, 2)) {
    ScriptError("VXSetValueRawTable : impossible to set this");
    return 0;
  }
  RawTableRecord* t = GetLiveRawTableArg(L, 1);
  if (t == nullptr) {
    ScriptError("Deprecated or nil RawTable object");
    return 0;
  }
  const int32_t i = GetIntArg(L, 2);
  if (i < 0 || i >= t->count) {
    ScriptError("Attempt to set RawTable element outside table index bounds");
    return 0;
  }
  if (t->contentType == 0) RtReals(t)[i] = static_cast<float>(lua_tonumber(L, 3));
  else RtInts(t)[i] = GetIntArg(L, 3);
  return 0;
}

void RegisterTypeRawTable(ScriptState* state) {
  lua_pushcfunction(state, VSNewRawTable);
  lua_setglobal(state, "NewRawTable");
  gRawTableType.tag = NewScriptType(state, VXGetValueRawTable, VXSetValueRawTable);
  RegisterMethodTable(state, gRawTableMethods);
  SetScriptNullGlobal(state, gRawTableType.tag, "RawTable");
  AddScriptCloseHook(RtCloseHook);
}

int32_t ScriptTagRawTable() { return gRawTableType.tag; }

void CollectKeywordsRawTable(ScriptState*) {
  static const char* const kGlobals[] = {"NewRawTable", nullptr};
  CollectScriptTypeKeywords({gRawTableType.tag, {kRawTableMembers}, {}, gRawTableMethods, kGlobals});
}

RawTableRecord* NewRawTableRecord(ScriptState* state, int32_t count, int32_t contentType) {
  RawTableRecord* t = RtAllocate(state, count, contentType);
  if (t != nullptr) RtLink(t);
  return t;
}

void* GetRawTableData(RawTableRecord* record) { return record != nullptr ? record->values : nullptr; }

RawTableRecord* GetLiveRawTableArg(ScriptState* state, int index) {
  if (gRawTableType.tag == 0 || VSTag(state, index) != gRawTableType.tag) return nullptr;
  auto* t = static_cast<RawTableRecord*>(VSToPointer(state, index));
  return t != nullptr && !IsRawTableReleased(t) ? t : nullptr;
}

void GetRawTableArg(ScriptState* state, int index, void** values, int32_t* count, int16_t* contentType) {
  RawTableRecord* t = GetLiveRawTableArg(state, index);
  *values = t != nullptr ? t->values : nullptr;
  if (t == nullptr) return;
  *count = t->count;
  *contentType = static_cast<int16_t>(t->contentType);
}

bool IsRawTableReleased(const RawTableRecord* record) {
  for (const RawTableRecord* t = gRawTableType.live; t != nullptr; t = t->next)
    if (t == record) return false;
  return true;
}

void DisposeScriptRawTables(ScriptState* state) {
  RawTableRecord* t = gRawTableType.live;
  while (t != nullptr) {
    RawTableRecord* next = t->next;
    if (t->owner == state) RtRelease(t);
    t = next;
  }
  if (gRawTableType.live == nullptr) LibereFFT();
}
