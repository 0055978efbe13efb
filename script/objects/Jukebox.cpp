// The Jukebox script type (handle objects): the jukebox window's list, its play options,
// entries, columns and sorting, through the services the jukebox installs.
#include "script/objects/ScriptTypes.h"

#include <cstdio>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "script/objects/ScriptFiles.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptJukebox.h"
#include "script/objects/ScriptPaths.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFileBasics.h"

namespace {

// Declared ahead because gJukeboxMethods takes their addresses, while the bodies follow further
// down. Each returns the number of values it pushed on the Lua stack, so that number must match
// the pushes.
int VSJukeOpen(ScriptState* L);
int VSJukeNew(ScriptState* L);
int VSJukeClose(ScriptState* L);
int VSJukeSave(ScriptState* L);
int VSJukeBuildList(ScriptState* L);
int VSJukeCheckList(ScriptState* L);
int VSJukeDeleteEntry(ScriptState* L);
int VSJukeAddEntry(ScriptState* L);
int VSJukeGetEntryFileInfo(ScriptState* L);
int VSJukeGetEntryAttribute(ScriptState* L);
int VSJukeSetEntryAttribute(ScriptState* L);
int VSJukeHTMLExport(ScriptState* L);
int VSJukeStartPlaying(ScriptState* L);
int VSJukeStopPlaying(ScriptState* L);
int VSJukeSelectEntry(ScriptState* L);
int VSJukeNextEntry(ScriptState* L);
int VSJukePreviousEntry(ScriptState* L);
int VSJukeSetSortingMode(ScriptState* L);
int VSJukeGetSortingMode(ScriptState* L);
int VSJukeGetColumnInfo(ScriptState* L);
int VSJukeSetColumnInfo(ScriptState* L);
int VSJukeGetColumnIdentifierName(ScriptState* L);

// Kept in a struct so that a reset can restore the starting values with one assignment. The tag is
// 0 until RegisterTypeJukebox fills it.
struct JukeboxTypeState {
  int32_t tag = 0;
};
JukeboxTypeState gJukeboxType;
// Stays across resets: installed once by the jukebox at start.
ScriptJukeboxServices gJukeboxServices;
// The row with the empty name and null function closes the table, which is handed on without a
// count, so a new method goes above it. In the methods the object itself is argument 1 and the
// script's own arguments start at 2.
ScriptMethodRecord gJukeboxMethods[] = {{"Open", VSJukeOpen, 0},
                                        {"New", VSJukeNew, 0},
                                        {"Close", VSJukeClose, 0},
                                        {"Save", VSJukeSave, 0},
                                        {"BuildList", VSJukeBuildList, 0},
                                        {"CheckList", VSJukeCheckList, 0},
                                        {"DeleteEntry", VSJukeDeleteEntry, 0},
                                        {"AddEntry", VSJukeAddEntry, 0},
                                        {"GetEntryFileInfo", VSJukeGetEntryFileInfo, 0},
                                        {"GetEntryAttribute", VSJukeGetEntryAttribute, 0},
                                        {"SetEntryAttribute", VSJukeSetEntryAttribute, 0},
                                        {"HTMLExport", VSJukeHTMLExport, 0},
                                        {"StartPlaying", VSJukeStartPlaying, 0},
                                        {"StopPlaying", VSJukeStopPlaying, 0},
                                        {"SelectEntry", VSJukeSelectEntry, 0},
                                        {"NextEntry", VSJukeNextEntry, 0},
                                        {"PreviousEntry", VSJukePreviousEntry, 0},
                                        {"SetSortingMode", VSJukeSetSortingMode, 0},
                                        {"GetSortingMode", VSJukeGetSortingMode, 0},
                                        {"GetColumnInfo", VSJukeGetColumnInfo, 0},
                                        {"SetColumnInfo", VSJukeSetColumnInfo, 0},
                                        {"GetColumnIdentifierName", VSJukeGetColumnIdentifierName, 0},
                                        {"", nullptr, 0}};
// The type's tag and the tags in the method table belong to one registration, so they are put back
// together. RegisterTypeJukebox has to run again before ScriptTagJukebox gives a valid tag.
void ResetJukeboxType() {
  gJukeboxType = JukeboxTypeState{};
  ResetScriptMethodTags(gJukeboxMethods);
}
// The constant exists for its initialiser, which registers the reset during static initialisation.
// Its value is not read, hence maybe_unused.
[[maybe_unused]] const bool kJukeboxTypeReset = RegisterStateReset(StateLayer::kUpper, ResetJukeboxType);

// In the order of the type's members; the window's five come first.
const char* const kJukeboxReadable[] = {"AreaLeft",        "AreaTop",       "AreaWidth",       "AreaHeight",
                                        "IsFrontWindow",   "FileName",      "PathName",        "IsChanged",
                                        "IsOpen",          "IsPlayKaraoke", "IsLoopPlaying",   "IsRandomPlaying",
                                        "IsPlayOnlyFirstSeconds",           "NumberOfEntries", "CurrentEntry",
                                        "TotalDuration",   "TotalSize",     nullptr};
// The indexes differ from those of kJukeboxReadable after the first five: IsChanged is 5 here and
// 7 there, and the four play options start at 6 here and at 9 there. WriteJukeMember relies on
// this order.
const char* const kJukeboxWritable[] = {"AreaLeft",      "AreaTop",       "AreaWidth",       "AreaHeight",
                                        "IsFrontWindow", "IsChanged",     "IsPlayKaraoke",   "IsLoopPlaying",
                                        "IsRandomPlaying",                "IsPlayOnlyFirstSeconds", nullptr};
// Both name lists begin with the same five names, so this one limit serves reading and writing: 0
// to 3 are the area, 4 is the front flag.
constexpr int kJukeboxWindowMembers = 5;

// Walks the list to its closing null, comparing case and all. "TotalSize" gives 16 in the readable
// list and -1 in the writable one, which is how a read-only member is told apart.
int JukeboxMemberIndex(const char* const* names, const char* key) {
  for (int i = 0; names[i] != nullptr; ++i)
    if (std::strcmp(names[i], key) == 0) return i;
  return -1;
}

// An absent isOpen service counts as a closed window, so the methods that test this first fail
// quietly before the jukebox has installed its services.
bool JukeOpen() { return gJukeboxServices.isOpen != nullptr && gJukeboxServices.isOpen(); }

ScriptJukeboxState JukeState() {
  ScriptJukeboxState s{};
  // Zero would mean the first entry, so "nothing selected" has to be set by hand after the
  // zeroing. Without a state service the caller thus sees an empty list with no selection.
  s.selected = -1;
  if (gJukeboxServices.state != nullptr) gJukeboxServices.state(&s);
  return s;
}

// Returns the count of pushed values, so that a method can end with this call.
int PushJukeNumber(ScriptState* L, double value) {
  lua_pushnumber(L, value);
  return 1;
}

// Argument n as a 1-based entry number made 0-based; -1 when the window is closed or the
// number is outside the list.
int16_t JukeEntryArg(ScriptState* L, int n) {
  if (!JukeOpen() || lua_gettop(L) < n) return -1;
  const int32_t k = GetIntArg(L, n);
  // The range is checked on the full 32-bit number before it is narrowed, so a huge argument
  // cannot wrap round into a valid index. With 10 entries, 1 gives 0, 10 gives 9, and 0 or 11 give
  // -1.
  return k >= 1 && k <= JukeState().count ? static_cast<int16_t>(k - 1) : -1;
}

int PushJukeWindowMember(ScriptState* L, int member) {
  // The front flag must be answered here, because the values array below has just the four area
  // members, 0 to 3.
  if (member == 4) return PushJukeNumber(L, gJukeboxServices.isFront != nullptr && gJukeboxServices.isFront() ? 1 : 0);
  Rect r{};
  if (gJukeboxServices.area != nullptr) gJukeboxServices.area(&r);
  // The window's rectangle is held as edges while scripts see a position and a size: left 100 and
  // right 500 read as AreaLeft 100 and AreaWidth 400. Without an area service all four are 0.
  const int32_t values[] = {r.left, r.top, r.right - r.left, r.bottom - r.top};
  return PushJukeNumber(L, values[member]);
}

// The member numbers are positions in kJukeboxReadable, so a change of order there has to be made
// in these cases too.
int PushJukeMember(ScriptState* L, int member) {
  if (member < kJukeboxWindowMembers) return PushJukeWindowMember(L, member);
  ScriptJukeboxState s = JukeState();
  switch (member) {
    case 5: lua_pushstring(L, s.fileName); return 1;
    case 6: {
      // The buffer has the size of the folder field itself, so the copy is not cut short.
      char path[sizeof s.folder];
      std::snprintf(path, sizeof path, "%s", s.folder);
      lua_pushstring(L, NativePathToScript(path));
      return 1;
    }
    // A modified flag left in the state does not count once the window is closed.
    case 7: return PushJukeNumber(L, JukeOpen() && s.modified ? 1 : 0);
    case 8: return PushJukeNumber(L, JukeOpen() ? 1 : 0);
    case 9:
    case 10:
    case 11:
    // Members 9 to 12 map to options 0 to 3, the same option numbers WriteJukeMember passes to
    // setOption.
    case 12: return PushJukeNumber(L, s.options[member - 9] != 0 ? 1 : 0);
    case 13: return PushJukeNumber(L, s.count);
    // Scripts count entries from 1 and read 0 as none: selected 4 gives 5, while -1 or a closed
    // window gives 0.
    case 14: return PushJukeNumber(L, JukeOpen() && s.selected >= 0 ? s.selected + 1 : 0);
    case 15: return PushJukeNumber(L, s.totalDuration);
    // Stands for member 16, the last name. A name added at the end of the list needs a case of its
    // own, or it would read as the total size.
    default: return PushJukeNumber(L, s.totalSize);
  }
}

void WriteJukeMember(ScriptState* L, int member) {
  const ScriptJukeboxServices& s = gJukeboxServices;
  if (member < kJukeboxWindowMembers) {
    // A write to a window member is dropped without an error when the window is closed. The
    // members after these five have no such test.
    if (!JukeOpen()) return;
    if (member == 4) {
      // Just the value 1 asks for the front; any other number passes false, unlike the flags
      // below, where every non-zero value means on.
      if (s.setFront != nullptr) s.setFront(GetIntArg(L, 3) == 1);
      return;
    }
    // Positions may be negative, sizes start at 0. Both ranges lie within int16_t, which the cast
    // below depends on. The member number, 0 to 3, tells setArea which part is meant.
    const int32_t value = member < 2 ? GetIntArgInRange(L, -10000, 10000) : GetIntArgInRange(L, 0, 3000);
    if (s.setArea != nullptr) s.setArea(member, static_cast<int16_t>(value));
    return;
  }
  // The value is argument 3, after the object and the member name.
  const bool on = GetIntArg(L, 3) != 0;
  if (member == 5) {
    if (s.setModified != nullptr) s.setModified(on);
  } else if (s.setOption != nullptr) {
    // Members 6 to 9 become options 0 to 3: IsLoopPlaying is 7 here, so option 1, which
    // PushJukeMember reads back as member 10 minus 9.
    s.setOption(member - 6, on);
  }
}

}  // namespace

int VXGetValueJukebox(ScriptState* L) {
  if (lua_gettop(L) < 2 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    ScriptError("VXGetValueJukebox");
    return 0;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  const int member = JukeboxMemberIndex(kJukeboxReadable, key);
  // The five window members can be read while the window is open; the others answer even when it
  // is closed, from whatever JukeState gives.
  if (member >= 0 && (member >= kJukeboxWindowMembers || JukeOpen())) return PushJukeMember(L, member);
  // Methods are tried only for a name that is no member, so AreaLeft on a closed window goes on to
  // the error below and not to the method table.
  if (member < 0 && PushMethodByName(L, VSToPointer(L, 1), key, gJukeboxMethods)) return 1;
  ScriptError("Method '%s' is not part of object Jukebox", key);
  return 0;
}

int VXSetValueJukebox(ScriptState* L) {
  if (lua_gettop(L) != 3 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    IxelCollapse("VXSetValueJukebox");
    return 0;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  // Searched in the writable list alone, so a read-only member such as TotalSize ends in the
  // "unknown" error like a misspelt name.
  const int member = JukeboxMemberIndex(kJukeboxWritable, key);
  if (member >= 0) {
    WriteJukeMember(L, member);
    return 0;
  }
  ScriptError("SetValue : Field '%s' unknown in Jukebox", key);
  return 0;
}

namespace {

// Success is the number 1 or 0, not a boolean. Lua treats 0 as true, so a script has to compare
// the result with 1.
int JukeResult(ScriptState* L, bool ok) { return PushJukeNumber(L, ok ? 1 : 0); }

int VSJukeOpen(ScriptState* L) {
  if (gJukeboxServices.open == nullptr) return JukeResult(L, false);
  // The path is optional: without argument 2 the service gets an empty string.
  char path[kIxelPathBufferSize] = "";
  if (lua_gettop(L) >= 2) ScriptPathArg(L, 2, path);
  return JukeResult(L, gJukeboxServices.open(path));
}

int VSJukeNew(ScriptState* L) { return JukeResult(L, gJukeboxServices.newList != nullptr && gJukeboxServices.newList()); }

int VSJukeClose(ScriptState* L) { return JukeResult(L, gJukeboxServices.close != nullptr && gJukeboxServices.close()); }

int VSJukeSave(ScriptState* L) {
  if (!JukeOpen() || gJukeboxServices.save == nullptr) return JukeResult(L, false);
  // A named list is written where it is: that place passes the permission rule.
  ScriptJukeboxState s = JukeState();
  // An unnamed list has no place to check yet and goes straight to the save service.
  if (s.fileName[0] != 0) {
    // The two extra bytes hold the slash that may be added and the closing zero.
    char path[sizeof s.folder + sizeof s.fileName + 2];
    const size_t n = std::strlen(s.folder);
    // A slash is added only where one is needed: "/music" and "a" give "/music/a", "/music/" gets
    // no second one, and an empty folder leaves the bare file name.
    std::snprintf(path, sizeof path, "%s%s%s", s.folder, n > 0 && s.folder[n - 1] != '/' ? "/" : "", s.fileName);
    if (!CheckScriptFileAccess(path)) return JukeResult(L, false);
  }
  return JukeResult(L, gJukeboxServices.save());
}

int VSJukeBuildList(ScriptState* L) {
  if (!JukeOpen()) return JukeResult(L, false);
  // The result 1 says that the window is open. It tells nothing about the list, as the service
  // reports nothing back; CheckList answers in the same way.
  if (gJukeboxServices.buildList != nullptr) gJukeboxServices.buildList();
  return JukeResult(L, true);
}

int VSJukeCheckList(ScriptState* L) {
  if (!JukeOpen()) return JukeResult(L, false);
  if (gJukeboxServices.checkList != nullptr) gJukeboxServices.checkList();
  return JukeResult(L, true);
}

int VSJukeDeleteEntry(ScriptState* L) {
  const int16_t index = JukeEntryArg(L, 2);
  if (index < 0 || gJukeboxServices.deleteEntry == nullptr) return JukeResult(L, false);
  // Without argument 3 the entry is deleted with ask false.
  const bool ask = lua_gettop(L) >= 3 && GetIntArg(L, 3) != 0;
  return JukeResult(L, gJukeboxServices.deleteEntry(index, ask));
}

int VSJukeAddEntry(ScriptState* L) {
  if (!JukeOpen() || lua_gettop(L) < 2 || gJukeboxServices.addEntry == nullptr) return PushJukeNumber(L, 0);
  char path[kIxelPathBufferSize];
  ScriptPathArg(L, 2, path);
  const int16_t index = gJukeboxServices.addEntry(path);
  // The service's index starts at 0 and is negative on failure. Adding one keeps the first entry,
  // 1, distinct from the failure value 0.
  return PushJukeNumber(L, index >= 0 ? index + 1 : 0);
}

int VSJukeGetEntryFileInfo(ScriptState* L) {
  const int16_t index = JukeEntryArg(L, 2);
  ScriptJukeboxEntry e{};
  // On failure no value is returned, so a script sees nil in each variable it assigns.
  // GetEntryAttribute does the same.
  if (index < 0 || gJukeboxServices.entry == nullptr || !gJukeboxServices.entry(index, &e)) return 0;
  lua_pushstring(L, NativePathToScript(e.path));
  lua_pushnumber(L, e.found);
  lua_pushstring(L, e.title);
  lua_pushstring(L, e.author);
  lua_pushstring(L, e.remark);
  lua_pushstring(L, e.webPage);
  lua_pushstring(L, e.email);
  lua_pushnumber(L, e.size);
  lua_pushnumber(L, e.duration);
  lua_pushnumber(L, e.editingTime);
  lua_pushnumber(L, e.protectedFlag);
  lua_pushnumber(L, e.edition);
  lua_pushstring(L, e.album);
  // Scripts take these results by position, so a new value belongs at the end and this count must
  // grow with it.
  return 13;
}

int VSJukeGetEntryAttribute(ScriptState* L) {
  const int16_t index = JukeEntryArg(L, 2);
  ScriptJukeboxEntry e{};
  if (index < 0 || gJukeboxServices.entry == nullptr || !gJukeboxServices.entry(index, &e)) return 0;
  lua_pushnumber(L, e.textColour);
  lua_pushnumber(L, e.markCount);
  lua_pushnumber(L, e.markKind);
  // Reduced to 1 or 0, whatever non-zero value the entry holds.
  lua_pushnumber(L, e.played != 0 ? 1 : 0);
  return 4;
}

int VSJukeSetEntryAttribute(ScriptState* L) {
  const int16_t index = JukeEntryArg(L, 2);
  const int count = lua_gettop(L) - 2;
  if (index < 0 || count < 1 || gJukeboxServices.setAttributes == nullptr) return 0;
  int32_t values[4];
  // At most four attributes are taken, from arguments 3 to 6, and further ones are ignored. With
  // two given, n is 2 and just values[0] and values[1] are filled, so the service must not read
  // past n.
  const int n = count < 4 ? count : 4;
  for (int i = 0; i < n; ++i) values[i] = GetIntArg(L, 3 + i);
  gJukeboxServices.setAttributes(index, n, values);
  return 0;
}

int VSJukeHTMLExport(ScriptState* L) {
  if (lua_gettop(L) < 2 || gJukeboxServices.htmlExport == nullptr) return 0;
  char folder[kIxelPathBufferSize];
  std::snprintf(folder, sizeof folder, "%s", GetStringArg(L, 2));
  // Kind 29 needs an explicit 0 as argument 3; with any other number, or none, the kind is 30.
  const int32_t kind = lua_gettop(L) >= 3 && GetIntArg(L, 3) == 0 ? 29 : 30;
  // The pages are written inside the folder: the folder passes the permission rule.
  if (CheckScriptFileAccess(folder)) gJukeboxServices.htmlExport(folder, kind);
  return 0;
}

int VSJukeStartPlaying(ScriptState* L) {
  return JukeResult(L, JukeOpen() && gJukeboxServices.startPlaying != nullptr && gJukeboxServices.startPlaying());
}

int VSJukeStopPlaying(ScriptState* L) {
  return JukeResult(L, JukeOpen() && gJukeboxServices.stopPlaying != nullptr && gJukeboxServices.stopPlaying());
}

int VSJukeSelectEntry(ScriptState* L) {
  if (!JukeOpen() || lua_gettop(L) < 2 || gJukeboxServices.select == nullptr) return JukeResult(L, false);
  const int32_t n = GetIntArg(L, 2);
  const int16_t count = JukeState().count;
  // Compared before the narrowing cast below. An empty list is refused separately, since a number
  // below 1 would otherwise pass as the first entry.
  if (n > count || count == 0) return JukeResult(L, false);
  // Numbers below 1 select the first entry, those above the count were refused: with 5 entries, -3
  // gives index 0, 5 gives index 4, and 6 has returned 0.
  gJukeboxServices.select(static_cast<int16_t>(n < 1 ? 0 : n - 1));
  return JukeResult(L, true);
}

// Reads the state again after the move, so NextEntry and PreviousEntry report where the service
// really ended, at a list's end too. Without a service nothing moves and the current number comes
// back.
int PushJukeCurrent(ScriptState* L) {
  const ScriptJukeboxState s = JukeState();
  return PushJukeNumber(L, s.selected >= 0 ? s.selected + 1 : 0);
}

int VSJukeNextEntry(ScriptState* L) {
  if (gJukeboxServices.next != nullptr) gJukeboxServices.next();
  return PushJukeCurrent(L);
}

int VSJukePreviousEntry(ScriptState* L) {
  if (gJukeboxServices.previous != nullptr) gJukeboxServices.previous();
  return PushJukeCurrent(L);
}

int VSJukeSetSortingMode(ScriptState* L) {
  if (!JukeOpen() || lua_gettop(L) < 2 || gJukeboxServices.setSorting == nullptr) return 0;
  const int32_t kind = GetIntArg(L, 2);
  // An unknown kind leaves the sorting as it is, without an error.
  if (kind < 1 || kind > 21) return 0;
  const int32_t direction = lua_gettop(L) >= 3 ? GetIntArg(L, 3) : 1;
  gJukeboxServices.setSorting(static_cast<int16_t>(kind), static_cast<uint8_t>(direction));
  return 0;
}

int VSJukeGetSortingMode(ScriptState* L) {
  // Expects the object alone on the stack; with any extra argument nothing is returned.
  if (lua_gettop(L) != 1 || !JukeOpen() || gJukeboxServices.sorting == nullptr) return 0;
  int16_t kind = 0;
  uint8_t direction = 0;
  gJukeboxServices.sorting(&kind, &direction);
  lua_pushnumber(L, kind);
  lua_pushnumber(L, direction);
  return 2;
}

int VSJukeGetColumnInfo(ScriptState* L) {
  if (!JukeOpen() || lua_gettop(L) < 2 || gJukeboxServices.column == nullptr) return 0;
  const int32_t n = GetIntArg(L, 2);
  if (n < 1 || n > 21) return 0;
  ScriptJukeboxColumn c{};
  gJukeboxServices.column(static_cast<int16_t>(n), &c);
  lua_pushnumber(L, c.visible);
  lua_pushnumber(L, c.kind);
  lua_pushnumber(L, c.width);
  return 3;
}

int VSJukeSetColumnInfo(ScriptState* L) {
  const int top = lua_gettop(L);
  if (top < 3 || !JukeOpen() || gJukeboxServices.column == nullptr || gJukeboxServices.setColumn == nullptr) return 0;
  const int32_t n = GetIntArg(L, 2);
  if (n < 1 || n > 22) return 0;
  ScriptJukeboxColumn c{};
  const int16_t descriptor = static_cast<int16_t>(n - 1);
  // The column is read first and then changed in part, so whatever the script leaves out keeps its
  // present value: with three arguments only the visibility changes.
  gJukeboxServices.column(descriptor, &c);
  c.visible = GetIntArg(L, 3) != 0 ? 1 : 0;
  if (top >= 4) {
    const int32_t kind = GetIntArg(L, 4);
    if (kind >= 1 && kind <= 21) c.kind = kind - 1;
  }
  if (top >= 5) c.width = static_cast<int16_t>(GetIntArg(L, 5));
  gJukeboxServices.setColumn(descriptor, c);
  return 0;
}

int VSJukeGetColumnIdentifierName(ScriptState* L) {
  if (lua_gettop(L) < 2 || gJukeboxServices.columnName == nullptr) return 0;
  const int32_t kind = GetIntArg(L, 2);
  if (kind < 1 || kind > 21) return 0;
  lua_pushstring(L, gJukeboxServices.columnName(static_cast<int16_t>(kind)));
  return 1;
}

}  // namespace

// The whole set is copied and replaces the earlier one, including services left null. The caller's
// struct need not outlive the call.
void InstallScriptJukeboxServices(const ScriptJukeboxServices& services) { gJukeboxServices = services; }
// Refers to the live set, so a later installation shows through a reference already held.
const ScriptJukeboxServices& InstalledScriptJukeboxServices() { return gJukeboxServices; }

void RegisterTypeJukebox(ScriptState* state) {
  // The tag must exist before the null global "Jukebox" is made with it.
  gJukeboxType.tag = NewScriptType(state, VXGetValueJukebox, VXSetValueJukebox);
  SetScriptNullGlobal(state, gJukeboxType.tag, "Jukebox");
  RegisterMethodTable(state, gJukeboxMethods);
}

int32_t ScriptTagJukebox() { return gJukeboxType.tag; }

void CollectKeywordsJukebox(ScriptState*) {
  // Uses the tag, so RegisterTypeJukebox must have run before the keywords are collected.
  SetKeywordContext(gJukeboxType.tag, kKeywordAccessRead);
  AddKeyword("Jukebox", kKeywordKindName);
  ScriptTypeKeywords k{};
  k.tag = gJukeboxType.tag;
  k.readable[0] = kJukeboxReadable;
  k.writable[0] = kJukeboxWritable;
  k.methods = gJukeboxMethods;
  CollectScriptTypeKeywords(k);
}
