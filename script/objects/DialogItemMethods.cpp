// Item methods: the functions of a record's method text, run protected with the dialog and
// the item; the events sent to every record.
#include <cstdio>
#include <cstring>

extern "C" {
#include <lua5.1/lua.h>
}

#include "script/objects/ScriptDialog.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The global through which the argument table reaches the call text in DimRun, which sets it back
// to nil after the call.
constexpr char kDimArgs[] = "__ItemMethodArgs";

struct DimState {
  bool stop = false;  // a handler disposed a dialog: the broadcast in progress ends
  ScriptDialog* pressed = nullptr;  // the item a mouse down pushed
  int32_t pressedIndex = -1;
};
// State shared by the broadcast and the mouse press functions. The pressed dialog is a bare
// pointer, so DialogItemRelease checks that it is live before use and ForgetPressedDialogItem can
// drop it.
DimState gDim;
void ResetDimState() { gDim = DimState{}; }
[[maybe_unused]] const bool kDimStateReset = RegisterStateReset(StateLayer::kUpper, ResetDimState);

bool DimBlank(char c) { return c == ' ' || c == '\t'; }
// The bracket counts as an end so that "Draw(self)" gives the name Draw with no space before the
// bracket.
bool DimWordEnd(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '(' || c == 0; }

// The start of the next line after p (or end).
const char* DimNextLine(const char* p, const char* end) {
  while (p < end && *p != '\r' && *p != '\n' && *p != 0) ++p;
  // A zero byte ends a line like a line break does, and scanning goes on behind it.
  if (p < end && *p == 0) return p + 1;
  if (p < end && (*p == '\r' || *p == '\n')) {
    const char first = *p++;
    // A second break character is skipped only if it differs from the first, so a CR LF pair is
    // one line end while two LFs are two. The line numbers in the cache depend on this.
    if (p < end && (*p == '\r' || *p == '\n') && *p != first) ++p;
  }
  return p;
}

// When the line at p starts a definition: its name's start and length.
bool DimDefinition(const char* p, const char* end, const char** name, size_t* length) {
  while (p < end && DimBlank(*p)) ++p;
  static const char kWord[] = "function";
  const size_t n = sizeof kWord - 1;
  // The word must stand alone: "functional" fails, and so does "function(", which has no name.
  // Only the first word of a line is looked at, so "local function f" does not start a method.
  if (static_cast<size_t>(end - p) <= n || std::memcmp(p, kWord, n) != 0 || !DimWordEnd(p[n]) || p[n] == '(')
    return false;
  p += n;
  while (p < end && DimBlank(*p)) ++p;
  const char* start = p;
  while (p < end && !DimWordEnd(*p)) ++p;
  // The keyword with nothing but blanks before the line end leaves an empty name, which is no
  // definition.
  if (p == start) return false;
  *name = start;
  *length = static_cast<size_t>(p - start);
  return true;
}

// The arguments: the Dialog object, the item's object, the extra numbers, then the script's
// values at stack indices [first, first + values).
void DimPushItemArgs(ScriptState* L, ScriptDialog* d, int32_t index, const int32_t* extra, int extraCount, int first,
                     int values, bool withItem) {
  // Every value is moved into the table at once, so the stack is level again when the table itself
  // becomes the global. For item 3 with two script values the table holds dialog, item, value,
  // value, and n is 4.
  lua_newtable(L);
  int n = 0;
  PushTaggedObject(L, ScriptTagDialog(), d);
  lua_rawseti(L, -2, ++n);
  // For record 0 the item object is left out unless extra numbers follow, so those numbers keep
  // the same argument position for the dialog as for an item.
  if (withItem && (index > 0 || extraCount > 0)) {
    PushScriptDialogItem(L, d, index);
    lua_rawseti(L, -2, ++n);
  }
  for (int i = 0; i < extraCount; ++i) {
    lua_pushnumber(L, extra[i]);
    lua_rawseti(L, -2, ++n);
  }
  for (int i = 0; i < values; ++i) {
    // The index first + i must be absolute, because the new table already lies on top of the
    // stack.
    lua_pushvalue(L, first + i);
    lua_rawseti(L, -2, ++n);
  }
  // The count is stored explicitly since a nil among the script's values leaves a hole that the
  // table's length could not be trusted to count.
  lua_pushnumber(L, n);
  lua_setfield(L, -2, "n");
  lua_setglobal(L, kDimArgs);
}

// The record's cache: its method text's size and hash, then the entries.
struct DimCache {
  int32_t size;
  uint32_t hash;
  int32_t count;
};

// The FNV-1a hash, which wraps at 32 bits by design. It serves to notice a changed text and
// nothing else.
uint32_t DimHash(const char* text, size_t size) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < size; ++i) h = (h ^ static_cast<uint8_t>(text[i])) * 16777619u;
  return h;
}

// The entries lie directly behind the header in the same block, so disposing the one pointer frees
// both.
ItemMethodEntry* DimEntries(DimCache* cache) { return reinterpret_cast<ItemMethodEntry*>(cache + 1); }

// Every definition of the text, in its order.
DimCache* DimCompileChain(const char* text, size_t size) {
  const char* end = text + size;
  int32_t count = 0;
  // The first pass just counts, so that the block can be allocated in one piece. The second must
  // use the same test for a definition, or the entries would not fit the count.
  for (const char* p = text; p < end; p = DimNextLine(p, end)) {
    const char* name = nullptr;
    size_t length = 0;
    if (DimDefinition(p, end, &name, &length)) ++count;
  }
  Ptr block = IxelNewPtrClear(static_cast<int32_t>(sizeof(DimCache) + sizeof(ItemMethodEntry) * count), FourCC("imca"));
  if (block == nullptr) return nullptr;
  DimCache* cache = reinterpret_cast<DimCache*>(block);
  cache->size = static_cast<int32_t>(size);
  cache->hash = DimHash(text, size);
  int32_t line = 0;
  for (const char* p = text; p < end && cache->count < count; p = DimNextLine(p, end), ++line) {
    const char* name = nullptr;
    size_t length = 0;
    if (!DimDefinition(p, end, &name, &length)) continue;
    ItemMethodEntry* e = DimEntries(cache) + cache->count++;
    const size_t kept = length < sizeof e->name - 1 ? length : sizeof e->name - 1;
    std::memcpy(e->name, name, kept);
    e->name[kept] = 0;
    e->line = line;
    // A method's text reaches to the next definition or the end of the whole text, so comments and
    // blank lines between two methods belong to the first.
    const char* q = DimNextLine(p, end);
    const char* n2 = nullptr;
    size_t l2 = 0;
    while (q < end && !DimDefinition(q, end, &n2, &l2)) q = DimNextLine(q, end);
    // A zero byte inside that stretch ends the method there.
    const char* zero = static_cast<const char*>(std::memchr(name, 0, static_cast<size_t>(q - name)));
    // The offset points at the name and not at the keyword, because DimRun puts its own prefix in
    // front. A text that begins "function Draw(self)" gives 9.
    e->offset = static_cast<int32_t>(name - text);
    e->length = static_cast<int32_t>((zero != nullptr ? zero : q) - name);
  }
  return cache;
}

}  // namespace

void DiscardItemMethods(ScriptDialogItem* item) {
  if (item->compiled != nullptr) IxelDisposePtr(static_cast<Ptr>(item->compiled));
  item->compiled = nullptr;
}

// Looks a method up by its exact name and compiles the record's cache when needed. The entry
// returned lies inside that cache, so it is valid only until the cache is next discarded.
const ItemMethodEntry* FindItemMethod(ScriptState* state, ScriptDialog* dialog, int32_t index, const char* name) {
  (void)state;
  if (dialog == nullptr || name == nullptr || index < 0 || index >= NbControlesScript(dialog)) return nullptr;
  ScriptDialogItem* it = ScriptDialogItemAt(dialog, index);
  if (it->methodText == nullptr) {
    DiscardItemMethods(it);
    return nullptr;
  }
  const char* text = *it->methodText;
  const size_t size = static_cast<size_t>(IxelGetHandleSize(it->methodText));
  DimCache* cache = static_cast<DimCache*>(it->compiled);
  // A changed text discards the whole chain.
  if (cache != nullptr && (cache->size != static_cast<int32_t>(size) || cache->hash != DimHash(text, size))) {
    DiscardItemMethods(it);
    cache = nullptr;
  }
  if (cache == nullptr) {
    // A text without definitions still gets a cache, with a count of 0, and is not scanned again
    // at the next lookup.
    cache = DimCompileChain(text, size);
    it->compiled = cache;
    if (cache == nullptr) return nullptr;
  }
  // When a name is defined twice, the first definition is the one found.
  for (int32_t i = 0; i < cache->count; ++i)
    if (std::strcmp(DimEntries(cache)[i].name, name) == 0) return DimEntries(cache) + i;
  return nullptr;
}

namespace {

struct DimCall {
  const int32_t* extra;
  int extraCount;
  int first;   // the script's values passed on
  int values;
  bool keep;   // leave every result on the stack
  bool withItem;  // the item's object follows the Dialog object
};

// Runs the method: -1 when the record has none, 0 when it failed, else 1 plus the result count
// (the results left on the stack with keep, else the last one in *result).
int DimRun(ScriptState* L, ScriptDialog* d, int32_t index, const char* name, const DimCall& c, int32_t* result,
           bool* hasResult) {
  *hasResult = false;
  if (L == nullptr || d == nullptr || index < 0 || index >= NbControlesScript(d)) return -1;
  const ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  if (it->methodText == nullptr) return -1;
  // Record 0 stands for the dialog, whose window shows or hides it.
  if (index > 0 && std::strcmp(name, "Draw") == 0 && !it->visible) return 1;
  const ItemMethodEntry* entry = FindItemMethod(L, d, index, name);
  if (entry == nullptr) return -1;
  const char* from = *it->methodText + entry->offset;
  const char* to = from + entry->length;
  // The line number and, below, the method's text and chunk name are copied before any script
  // runs, so nothing after that relies on the cache entry.
  const int32_t line = entry->line;
  // "function ItemMethod_" and the definition from its name on.
  static const char kPrefix[] = "function ItemMethod_";
  // The buffer takes the prefix, the body and one spare byte, since sizeof counts the prefix's
  // closing zero. "Draw(self) ... end" becomes "function ItemMethod_Draw(self) ... end".
  const size_t bodyLength = static_cast<size_t>(to - from);
  char* compiled = IxelNewPtr(static_cast<int32_t>(sizeof kPrefix + bodyLength), FourCC("imtx"));
  if (compiled == nullptr) return 0;
  std::memcpy(compiled, kPrefix, sizeof kPrefix - 1);
  std::memcpy(compiled + sizeof kPrefix - 1, from, bodyLength);
  char chunk[1200];
  snprintf(chunk, sizeof chunk, "|%s|%d|%d|Item %s Method %s", d->fileName, index, line, it->name, name);
  // The length given to unpack passes nil arguments on. The table is taken into a local first, so
  // a method that runs another one is not disturbed when the global is replaced.
  char call[400];
  snprintf(call, sizeof call, "local a = %s return ItemMethod_%.255s(unpack(a, 1, a.n))", kDimArgs, name);
  // Handlers can nest, so the earlier value is kept and put back instead of being cleared.
  const uint8_t outer = d->inHandler;
  d->inHandler = 1;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  if (d->window != nullptr) SetPort(&d->window->window.port);
  const int top = lua_gettop(L);
  // The first run only defines the function; the call is a second run, made if the definition
  // succeeded.
  int status = RunScriptText(L, compiled, sizeof kPrefix - 1 + bodyLength, chunk);
  IxelDisposePtr(compiled);
  int kept = 0;
  if (status == 0) {
    DimPushItemArgs(L, d, index, c.extra, c.extraCount, c.first, c.values, c.withItem);
    status = RunScriptText(L, call, std::strlen(call), chunk, true);
    const int count = status == 0 ? ScriptResultCount() : 0;
    if (count > 0 && !lua_isnil(L, -1)) {
      *result = GetIntArg(L, -1);
      *hasResult = true;
    }
    // Results are kept only when they are exactly what lies above the old top, so the caller can
    // count on finding them there.
    if (c.keep && count > 0 && lua_gettop(L) == top + count) kept = count;
    lua_pushnil(L);
    lua_setglobal(L, kDimArgs);
  }
  // Drops everything above the old top except the kept results, on success and on failure alike.
  lua_settop(L, top + kept);
  SetPort(saved);
  // A handler may have disposed the dialog (through another dialog's Dispose).
  if (!IsLiveScriptDialog(d)) return status == 0 ? 1 + kept : 0;
  // Written after the liveness test, since d may no longer exist once the method has run.
  d->inHandler = outer;
  return status == 0 ? 1 + kept : 0;
}

}  // namespace

bool CallItemMethod(ScriptState* L, ScriptDialog* d, int32_t index, const char* name, const int32_t* extra,
                    int extraCount, int32_t* result, bool* hasResult, bool* error) {
  const int ran = DimRun(L, d, index, name, DimCall{extra, extraCount, 0, 0, false, true}, result, hasResult);
  // A missing method and a failed one both give false. The caller tells them apart by *error or,
  // when it passed no flag, by closeRequest on the dialog.
  if (ran < 0) return false;
  if (ran == 0) {
    if (IsLiveScriptDialog(d)) {
      if (error != nullptr) *error = true;
      else d->closeRequest = 1;
    }
    return false;
  }
  return true;
}

int CallItemMethodWithArgs(ScriptState* L, ScriptDialog* d, int32_t index, const char* name, int first, int count,
                           bool* failed) {
  int32_t result = 0;
  bool hasResult = false;
  *failed = false;
  const int ran = DimRun(L, d, index, name, DimCall{nullptr, 0, first, count, true, true}, &result, &hasResult);
  if (ran < 0) return -1;
  if (ran == 0) {
    *failed = true;
    return -1;
  }
  // DimRun answers 1 plus the number of results, so a method that ran without results gives 0
  // here, distinct from the -1 above.
  return ran - 1;
}

int CallDialogEventMethod(ScriptState* L, ScriptDialog* d, const char* name, int first, int count, bool* failed) {
  *failed = false;
  const int32_t n = NbControlesScript(d);
  for (int32_t index = 0; index < n; ++index) {
    // Records are asked in order from 0, so the dialog's own method comes before the items'. The
    // first record that has one settles the event, even if its method fails.
    if (FindItemMethod(L, d, index, name) == nullptr) continue;
    int32_t result = 0;
    bool hasResult = false;
    const int ran = DimRun(L, d, index, name, DimCall{nullptr, 0, first, count, true, false}, &result, &hasResult);
    if (ran > 0) return ran - 1;
    *failed = true;
    return -1;
  }
  return -1;
}

void BroadcastItemEvent(ScriptState* L, ScriptDialog* d, const char* name, bool backwards, bool* error) {
  gDim.stop = false;
  if (error != nullptr) *error = false;
  const int32_t n = NbControlesScript(d);
  for (int32_t k = 0; k < n; ++k) {
    // With 4 records, backwards visits 3, 2, 1 and 0, so the dialog's own record comes last.
    const int32_t index = backwards ? n - 1 - k : k;
    int32_t result = 0;
    bool has = false;
    CallItemMethod(L, d, index, name, nullptr, 0, &result, &has, error);
    // After each handler the dialog may be gone, so the loop ends before d is used again. Without
    // an error flag a failing handler does not end the round; it leaves its mark in closeRequest.
    if (gDim.stop || (error != nullptr && *error) || !IsLiveScriptDialog(d)) break;
  }
  gDim.stop = false;
}

void StopItemBroadcast() { gDim.stop = true; }

int32_t CallItemEvent(ScriptState* L, ScriptDialog* d, int32_t index, const char* name, bool* error) {
  int32_t result = 0;
  bool hasResult = false;
  // A missing method, a failure and a nil answer all become 0, so callers cannot tell them from a
  // method that answers 0.
  if (!CallItemMethod(L, d, index, name, nullptr, 0, &result, &hasResult, error) || !hasResult) return 0;
  return result;
}

int32_t DialogItemPush(WindowPtr window, int16_t entry) {
  gDim.pressed = nullptr;
  gDim.pressedIndex = -1;
  ScriptDialog* d = GetWindowDialog(window);
  if (d == nullptr || entry <= 0) return 0;
  const int32_t n = NbControlesScript(d);
  int32_t index = -1;
  for (int32_t i = 0; i < n && index < 0; ++i) {
    const ScriptDialogItem* it = ScriptDialogItemAt(d, i);
    // A press on any of an item's three entries counts as a press on the item, and the lowest
    // matching index wins.
    if (it->toolkitItem == entry || it->secondItem == entry || it->thirdItem == entry) index = i;
  }
  if (index < 0) return 0;
  // The press is recorded before Push runs, so IsPressedDialogItem already answers true inside the
  // handler, and the record can be cleared if the handler disposes the dialog.
  gDim.pressed = d;
  gDim.pressedIndex = index;
  // Only the low byte of the answer is returned: 257 gives 1.
  return CallItemEvent(d->handlerState, d, index, "Push", nullptr) & 0xFF;
}

void DialogItemRelease() {
  ScriptDialog* d = gDim.pressed;
  const int32_t index = gDim.pressedIndex;
  // The press is cleared before Release runs, so the handler no longer sees its item as pressed
  // and a second call finds nothing to release.
  gDim.pressed = nullptr;
  gDim.pressedIndex = -1;
  if (d != nullptr && IsLiveScriptDialog(d)) CallItemEvent(d->handlerState, d, index, "Release", nullptr);
}

bool IsPressedDialogItem(const ScriptDialog* dialog, int32_t index) {
  return dialog != nullptr && gDim.pressed == dialog && gDim.pressedIndex == index;
}

void ForgetPressedDialogItem(const ScriptDialog* dialog) {
  // A press that belongs to another dialog is left alone.
  if (gDim.pressed != dialog) return;
  gDim.pressed = nullptr;
  gDim.pressedIndex = -1;
}
