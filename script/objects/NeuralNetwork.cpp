// The NeuralNetwork script type: networks of the facade made, trained, run, saved and loaded
// by scripts. Objects carry an identity never given twice, looked up among the live networks,
// so that a closed network is never reached again.
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include <lua5.1/lua.hpp>

#include "script/neural/NeuralNet.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptPaths.h"
#include "script/objects/ScriptReplacedFiles.h"
#include "script/objects/ScriptTypes.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Scripts create or load neural networks here, and each Lua object carries an integer identity in
// the place of a pointer. New records pass through NnPush, which enters them with their owning
// state in one table shared by all states. A member read looks the identity up and hands out a
// method value bound to it; when the method runs, it looks the identity up again. Closing, by the
// script or by the hook of an ending state, takes the entry out of the table and disposes of the
// record.
struct NeuralNetworkTypeState {
  int32_t tag = 0;
  // Starts at 1 because identity 0 stands for an object without a network.
  uintptr_t next = 1;  // the next identity; never reused
  struct Entry {
    NeuralNetRecord* record;
    // The state that made or loaded the network; NnCloseHook selects the entries to close by it.
    ScriptState* owner;
  };
  std::unordered_map<uintptr_t, Entry> live;
};
NeuralNetworkTypeState gNeuralNetworkType;

// Text files of networks larger than this are not read.
constexpr int32_t kNeuralMaxFileBytes = 256 * 1024 * 1024;

// A stale identity is a failed search here, so no released record is touched; callers have to test
// for null.
NeuralNetRecord* NnLookup(uintptr_t id) {
  const auto found = gNeuralNetworkType.live.find(id);
  return found != gNeuralNetworkType.live.end() ? found->second.record : nullptr;
}

// The pointer slot holds a plain integer: the value may be compared and looked up but must not be
// dereferenced.
uintptr_t NnIdOf(ScriptState* L, int index) { return reinterpret_cast<uintptr_t>(VSToPointer(L, index)); }

// Takes the record over: from here on NnClose releases it. A null record, from a failed creation
// or load, gives no result, which the script sees as nil.
int NnPush(ScriptState* L, NeuralNetRecord* record) {
  if (record == nullptr) return 0;
  const uintptr_t id = gNeuralNetworkType.next++;
  gNeuralNetworkType.live[id] = {record, L};
  PushTaggedObject(L, gNeuralNetworkType.tag, reinterpret_cast<void*>(id));
  return 1;
}

void NnClose(uintptr_t id) {
  const auto found = gNeuralNetworkType.live.find(id);
  // A second Close of the same network ends here, so the record is disposed of once.
  if (found == gNeuralNetworkType.live.end()) return;
  // Copied out first, because erasing the entry makes found unusable.
  NeuralNetRecord* record = found->second.record;
  gNeuralNetworkType.live.erase(found);
  ForgetScriptHandle(reinterpret_cast<void*>(id));
  DisposeNeuralNet(record);
}

// The path of argument n in the platform's form; false when it is missing or too long.
bool NnPath(ScriptState* L, int n, char* out, size_t size) {
  const char* text = GetStringArg(L, n);
  // The length must leave room for the ending zero that strcpy writes: a 4096-byte buffer takes
  // 4095 characters and refuses 4096.
  if (text[0] == 0 || std::strlen(text) >= size) return false;
  std::strcpy(out, text);
  ScriptPathToNative(out);
  return true;
}

// Values 1 .. count of the Lua table at index (raw, a missing or non-numeric entry 0).
void NnReadTable(ScriptState* L, int index, int32_t count, double* out) {
  // The index must be absolute (the callers give 2 and 3), since the value pushed in each round
  // would shift a negative one. Lua entry 1 goes to out[0], and entries beyond count are ignored.
  for (int32_t i = 0; i < count; ++i) {
    lua_rawgeti(L, index, i + 1);
    out[i] = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0.0;
    lua_pop(L, 1);
  }
}

int VSNewNeuralNetwork(ScriptState* L) {
  const int top = lua_gettop(L);
  if (top < 5) return 0;
  const double inputLow = top >= 6 ? lua_tonumber(L, 6) : 0.0;
  // An upper bound left out lies one above the lower bound given: a sixth argument of -1 alone
  // makes the input range -1 to 0.
  const double inputHigh = top >= 7 ? lua_tonumber(L, 7) : inputLow + 1.0;
  const double outputLow = top >= 8 ? lua_tonumber(L, 8) : 0.0;
  const double outputHigh = top >= 9 ? lua_tonumber(L, 9) : outputLow + 1.0;
  return NnPush(L, NewNeuralNet(GetIntArg(L, 1), GetIntArg(L, 2), GetIntArg(L, 3), GetIntArg(L, 4), GetIntArg(L, 5),
                                inputLow, inputHigh, outputLow, outputHigh));
}

NeuralNetRecord* NnLoadFile(const char* path) {
  const int32_t size = GetFileSizeByPath(path);
  // Tested before reading, so that an oversized file costs no memory; a negative size is refused
  // as well.
  if (size < 0 || size > kNeuralMaxFileBytes) return nullptr;
  Handle bytes = ReadFileToHandle(path);
  if (bytes == nullptr) return nullptr;
  // The text is read as a zero-terminated string.
  const int32_t length = IxelGetHandleSize(bytes);
  // The resize reports nothing here, so the size is read back below; if it did not grow, the
  // record stays null and the handle is still disposed of.
  IxelSetHandleSize(bytes, length + 1);
  NeuralNetRecord* record = nullptr;
  if (IxelGetHandleSize(bytes) == length + 1) {
    (*bytes)[length] = 0;
    record = LoadNeuralNet(*bytes);
  }
  IxelDisposeHandle(bytes);
  return record;
}

int VSLoadNeuralNetwork(ScriptState* L) {
  char path[4096];
  if (lua_gettop(L) < 1 || !NnPath(L, 1, path, sizeof path)) return 0;
  return NnPush(L, NnLoadFile(path));
}

// The network of the method value at argument 1, or null.
NeuralNetRecord* NnSelf(ScriptState* L) { return NnLookup(NnIdOf(L, 1)); }

// The buffers are sized by the network and not by the tables: for 3 inputs, 24 bytes are taken, a
// table of 2 is filled up with 0 and a fourth entry is left out. The script gets no result,
// trained or not.
int NnTrain(ScriptState* L) {
  const int top = lua_gettop(L);
  NeuralNetRecord* r = NnSelf(L);
  if (r == nullptr || top < 3 || !lua_istable(L, 2) || !lua_istable(L, 3)) return 0;
  auto* inputs = reinterpret_cast<double*>(IxelNewPtr(r->inputs * 8, FourCC("msti")));
  auto* targets = reinterpret_cast<double*>(IxelNewPtr(r->outputs * 8, FourCC("msto")));
  if (inputs != nullptr && targets != nullptr) {
    NnReadTable(L, 2, r->inputs, inputs);
    NnReadTable(L, 3, r->outputs, targets);
    // The rate is read as an integer: 0.5 trains with 0.
    TrainNeuralNet(r, inputs, targets, 1, top >= 4 ? GetIntArg(L, 4) : 1);
  }
  // Each buffer is tested by itself, as one allocation may have failed while the other succeeded.
  if (inputs != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(inputs));
  if (targets != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(targets));
  return 0;
}

int NnRun(ScriptState* L) {
  NeuralNetRecord* r = NnSelf(L);
  if (r == nullptr || lua_gettop(L) != 2 || !lua_istable(L, 2) || r->network == nullptr) return 0;
  auto* inputs = reinterpret_cast<double*>(IxelNewPtr(r->inputs * 8, FourCC("msti")));
  if (inputs == nullptr) return 0;
  NnReadTable(L, 2, r->inputs, inputs);
  // The outputs are read after the input buffer is released, so they must not point into it; they
  // are not released here.
  const double* out = RunNeuralNet(r, inputs);
  IxelDisposePtr(reinterpret_cast<Ptr>(inputs));
  if (out == nullptr) return 0;
  lua_createtable(L, r->outputs, 0);
  for (int32_t j = 0; j < r->outputs; ++j) {
    lua_pushnumber(L, out[j]);
    lua_rawseti(L, -2, j + 1);
  }
  return 1;
}

// Writes the network to a new file beside path renamed over it; false (nothing left) when the
// file cannot be made or written.
bool NnSaveFile(const NeuralNetRecord* r, const char* path) {
  // Holds 104 bytes more than the longest path buffer of the callers, for what the temporary name
  // adds.
  char temporary[4200];
  FILE* f = OpenReplacingFile(path, temporary, sizeof temporary);
  // SaveNeuralNet runs before CloseReplacingFile is entered, so its result can decide whether the
  // new file replaces the old one.
  return f != nullptr && CloseReplacingFile(f, temporary, path, SaveNeuralNet(r, f));
}

int NnSave(ScriptState* L) {
  NeuralNetRecord* r = NnSelf(L);
  char path[4096];
  // The order matters: path is filled by NnPath before NnSaveFile reads it. A closed network or a
  // bad path gives the script 0.
  const bool saved = r != nullptr && lua_gettop(L) >= 2 && NnPath(L, 2, path, sizeof path) && NnSaveFile(r, path);
  lua_pushinteger(L, saved ? 1 : 0);
  return 1;
}

int NnCloseMethod(ScriptState* L) {
  // nn:Close() gives the one argument; nn.Close() closes nothing.
  if (lua_gettop(L) == 2) NnClose(NnIdOf(L, 1));
  return 0;
}

ScriptMethodRecord gNeuralNetworkMethods[] = {
    {"Train", NnTrain, 0}, {"Run", NnRun, 0}, {"Save", NnSave, 0}, {"Close", NnCloseMethod, 0}, {"", nullptr, 0},
};

// Networks are released by Close and their owners' close; a reset forgets them.
void ResetNeuralNetworkType() {
  gNeuralNetworkType.tag = 0;
  gNeuralNetworkType.next = 1;
  // Drops the entries without disposing of their records, so the owning states should be closed
  // before a reset.
  gNeuralNetworkType.live.clear();
  ResetScriptMethodTags(gNeuralNetworkMethods);
}
[[maybe_unused]] const bool kNeuralNetworkTypeReset = RegisterStateReset(StateLayer::kUpper, ResetNeuralNetworkType);

// NnClose erases from the table, which would break a walk over it, so identities are gathered
// first and closed afterwards. With 150 networks the passes close 64, 64 and 22, and a fourth
// finds none and ends the loop.
void NnCloseHook(ScriptState* state, bool) {
  uintptr_t ids[64];
  for (;;) {
    int n = 0;
    for (const auto& entry : gNeuralNetworkType.live)
      if (entry.second.owner == state && n < 64) ids[n++] = entry.first;
    if (n == 0) return;
    for (int i = 0; i < n; ++i) NnClose(ids[i]);
  }
}
}  // namespace

int VXGetValueNeuralNetwork(ScriptState* L) {
  const int kind = lua_gettop(L) >= 2 ? lua_type(L, 2) : LUA_TNONE;
  if (lua_gettop(L) < 2 || lua_type(L, 1) != LUA_TUSERDATA || (kind != LUA_TSTRING && kind != LUA_TNUMBER)) {
    ScriptError("Deprecated or nil NeuralNetwork object");
    return 0;
  }
  const uintptr_t id = NnIdOf(L, 1);
  // Identity 0 answers nothing without a message, whereas a closed network raises the error below.
  if (id == 0) return 0;
  NeuralNetRecord* r = NnLookup(id);
  if (r == nullptr) {
    ScriptError("Deprecated or nil NeuralNetwork object");
    return 0;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  if (ScriptMemberIs(key, "Type")) {
    lua_pushinteger(L, r->kind);
    return 1;
  }
  // The method value gets the identity and not r, so a method kept in a variable finds nothing
  // after Close.
  if (PushMethodByName(L, reinterpret_cast<void*>(id), key, gNeuralNetworkMethods)) return 1;
  ScriptError("Method '%s' is not part of object NeuralNetwork", key);
  return 0;
}

// No member can be assigned: a well-formed write ends in the unknown field error, except on
// identity 0, where it does nothing.
int VXSetValueNeuralNetwork(ScriptState* L) {
  if (lua_gettop(L) != 3 || lua_type(L, 1) != LUA_TUSERDATA || lua_type(L, 2) != LUA_TSTRING) {
    IxelCollapse("VXSetValueNeuralNetwork");
    return 0;
  }
  if (NnIdOf(L, 1) == 0) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  ScriptError("SetValue : Field '%s' unknown in NeuralNetwork", key);
  return 0;
}

void RegisterTypeNeuralNetwork(ScriptState* state) {
  // One tag serves all states and each registration overwrites it. It has to be set before the
  // null global below is made with it.
  gNeuralNetworkType.tag = NewScriptType(state, VXGetValueNeuralNetwork, VXSetValueNeuralNetwork);
  RegisterMethodTable(state, gNeuralNetworkMethods);
  SetScriptNullGlobal(state, gNeuralNetworkType.tag, "NeuralNetwork");
  lua_pushcfunction(state, VSNewNeuralNetwork);
  lua_setglobal(state, "NewNeuralNetwork");
  lua_pushcfunction(state, VSLoadNeuralNetwork);
  lua_setglobal(state, "LoadNeuralNetwork");
  AddScriptCloseHook(NnCloseHook);
}

int32_t ScriptTagNeuralNetwork() { return gNeuralNetworkType.tag; }

void CollectKeywordsNeuralNetwork(ScriptState*) {
  static const char* const kMembers[] = {"Type", nullptr};
  static const char* const kGlobals[] = {"NewNeuralNetwork", "LoadNeuralNetwork", nullptr};
  // The empty list is that of the writable members: Type can be read but not set.
  CollectScriptTypeKeywords({gNeuralNetworkType.tag, {kMembers}, {}, gNeuralNetworkMethods, kGlobals});
}
