// The PageSetup script type (handle objects on a free-standing page setup a script made).
#include <cstddef>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/files/ProtectionDocument.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/score/ReglagesPage.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
constexpr int kPageSetupMaxFree = 256;
constexpr OSType kPageSetupBlockTag = 0x6E736D73;  // 'nsms'

struct PageSetupTypeState {
  int32_t tag = 0;
  int32_t readOnlyTag = 0;
  PageSetup* free[kPageSetupMaxFree] = {};  // the records NewPageSetup made and not disposed
  int freeCount = 0;
};
PageSetupTypeState gPageSetupType;
ScriptMethodRecord gPageSetupMethods[] = {{"", nullptr, 0}};

enum class PageSetupField { kScale, kShort, kBar, kByte, kRestBit, kRepeatBit, kAnyShort, kReserved, kOrientation };
struct PageSetupMember {
  const char* name;
  PageSetupField field;
  size_t offset;
};
#define PAGE_SETUP_MEMBER(name, field) {#name, PageSetupField::field, offsetof(PageSetup, name)}
const PageSetupMember kPageSetupMembers[] = {
    PAGE_SETUP_MEMBER(Scale, kScale),
    PAGE_SETUP_MEMBER(LeftMargin, kShort),
    PAGE_SETUP_MEMBER(RightMargin, kShort),
    PAGE_SETUP_MEMBER(TopMargin, kShort),
    PAGE_SETUP_MEMBER(BottomMargin, kShort),
    PAGE_SETUP_MEMBER(FirstGroupOffset, kShort),
    PAGE_SETUP_MEMBER(DistanceBetweenGroup, kShort),
    PAGE_SETUP_MEMBER(FirstBar, kBar),
    PAGE_SETUP_MEMBER(LastBar, kBar),
    PAGE_SETUP_MEMBER(InfosOnFirstPage, kByte),
    PAGE_SETUP_MEMBER(AddLyrics, kByte),
    PAGE_SETUP_MEMBER(AddChordDiagrams, kByte),
    PAGE_SETUP_MEMBER(AddStavesChordGrid, kByte),
    PAGE_SETUP_MEMBER(AddChordGrid, kByte),
    PAGE_SETUP_MEMBER(PrintRuler, kByte),
    PAGE_SETUP_MEMBER(PrintChordGrid, kByte),
    PAGE_SETUP_MEMBER(PrintRythmsMatrix, kByte),
    PAGE_SETUP_MEMBER(PrintAccompanimentsMatrix, kByte),
    PAGE_SETUP_MEMBER(DontCutStaffGroup, kByte),
    PAGE_SETUP_MEMBER(JustifyBars, kByte),
    PAGE_SETUP_MEMBER(NumberOfColumns, kShort),
    {"MultiRestBar", PageSetupField::kRestBit, offsetof(PageSetup, multiRest)},
    {"MultiRepeatBar", PageSetupField::kRepeatBit, offsetof(PageSetup, multiRest)},
    PAGE_SETUP_MEMBER(NumberOfMultiRestBar, kAnyShort),
    PAGE_SETUP_MEMBER(JumpAndTargetOnAllStaves, kByte),
    PAGE_SETUP_MEMBER(RepeatClef, kByte),
    PAGE_SETUP_MEMBER(ClefOnPreviousLine, kByte),
    PAGE_SETUP_MEMBER(RemoveEmptyStaves, kByte),
    PAGE_SETUP_MEMBER(EmptyStavesOnFirstGroup, kByte),
    PAGE_SETUP_MEMBER(JustifyGroup, kByte),
    PAGE_SETUP_MEMBER(JustifyGroupButNotLastPage, kByte),
    PAGE_SETUP_MEMBER(RemoveEmptyGroups, kByte),
    PAGE_SETUP_MEMBER(JustifyLastSystem, kByte),
    PAGE_SETUP_MEMBER(SwapLeftRightMargin, kByte),
    PAGE_SETUP_MEMBER(ReservedPages, kReserved),
    PAGE_SETUP_MEMBER(PaperOrientation, kOrientation),
};
#undef PAGE_SETUP_MEMBER
constexpr int kPageSetupMemberCount = static_cast<int>(sizeof kPageSetupMembers / sizeof kPageSetupMembers[0]);

int PageSetupFreeIndex(const PageSetup* setup) {
  for (int i = 0; i < gPageSetupType.freeCount; ++i)
    if (gPageSetupType.free[i] == setup) return i;
  return -1;
}

// The live record of the object at index (either tag); null for the singletons or a record
// that is gone.
PageSetup* PageSetupAt(ScriptState* L, int index) {
  const int32_t tag = VSTag(L, index);
  if (tag != gPageSetupType.tag && tag != gPageSetupType.readOnlyTag) return nullptr;
  auto* setup = static_cast<PageSetup*>(VSToPointer(L, index));
  return PageSetupFreeIndex(setup) >= 0 ? setup : nullptr;
}

// A record argument of the writable tag; null otherwise.
PageSetup* PageSetupWritableArg(ScriptState* L, int index) {
  return VSTag(L, index) == gPageSetupType.tag ? PageSetupAt(L, index) : nullptr;
}

int PageSetupFindMember(const char* key) {
  int found = -1;
  for (int i = 0; i < kPageSetupMemberCount; ++i)
    if (ScriptMemberIs(key, kPageSetupMembers[i].name) && found < 0) found = i;
  return found;
}

int16_t PageSetupShort(const PageSetup* s, size_t offset) {
  int16_t v = 0;
  std::memcpy(&v, reinterpret_cast<const char*>(s) + offset, sizeof v);
  return v;
}
void PageSetupSetShort(PageSetup* s, size_t offset, int32_t v) {
  const auto value = static_cast<int16_t>(v);
  std::memcpy(reinterpret_cast<char*>(s) + offset, &value, sizeof value);
}

void PageSetupPush(ScriptState* L, const PageSetup* s, const PageSetupMember& m) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(s) + m.offset;
  switch (m.field) {
    case PageSetupField::kScale: lua_pushnumber(L, static_cast<float>(s->Scale * 100.0f)); return;
    case PageSetupField::kByte: lua_pushnumber(L, *bytes); return;
    case PageSetupField::kRestBit: lua_pushnumber(L, (*bytes & MultiRestBar) != 0 ? 1 : 0); return;
    case PageSetupField::kRepeatBit: lua_pushnumber(L, (*bytes & MultiRepeatBar) != 0 ? 1 : 0); return;
    case PageSetupField::kOrientation: lua_pushnumber(L, s->PaperOrientation); return;
    default: lua_pushnumber(L, PageSetupShort(s, m.offset)); return;
  }
}

void PageSetupStore(ScriptState* L, PageSetup* s, const PageSetupMember& m) {
  auto* bytes = reinterpret_cast<uint8_t*>(s) + m.offset;
  switch (m.field) {
    case PageSetupField::kScale: s->Scale = static_cast<float>(GetFloatArgInRange(L, 10, 400) / 100); return;
    case PageSetupField::kShort:
    case PageSetupField::kAnyShort: PageSetupSetShort(s, m.offset, GetIntArg(L, 3)); return;
    case PageSetupField::kBar: PageSetupSetShort(s, m.offset, GetIntArgInRange(L, 1, 9999)); return;
    case PageSetupField::kReserved: PageSetupSetShort(s, m.offset, GetIntArgInRange(L, 0, 99)); return;
    case PageSetupField::kOrientation: s->PaperOrientation = GetIntArgInRange(L, 0, 2); return;
    case PageSetupField::kByte: *bytes = static_cast<uint8_t>(GetBoolArg(L)); return;
    case PageSetupField::kRestBit:
      *bytes = static_cast<uint8_t>(GetBoolArg(L) ? *bytes | MultiRestBar : *bytes & ~MultiRestBar);
      return;
    case PageSetupField::kRepeatBit:
      *bytes = static_cast<uint8_t>(GetBoolArg(L) ? *bytes | MultiRepeatBar : *bytes & ~MultiRepeatBar);
      return;
  }
}

int PageSetupNew(ScriptState* L) {
  if (gPageSetupType.freeCount >= kPageSetupMaxFree) return 0;
  auto* setup = reinterpret_cast<PageSetup*>(IxelNewPtrClear(static_cast<int32_t>(sizeof(PageSetup)), kPageSetupBlockTag));
  if (setup == nullptr) return 0;
  gPageSetupType.free[gPageSetupType.freeCount++] = setup;
  PushTaggedObject(L, gPageSetupType.tag, setup);
  return 1;
}

// Only a record NewPageSetup made, once.
int PageSetupDispose(ScriptState* L) {
  PageSetup* setup = lua_gettop(L) == 1 ? PageSetupWritableArg(L, 1) : nullptr;
  const int i = PageSetupFreeIndex(setup);
  if (setup == nullptr || i < 0) {
    ScriptError("DisposeSetup : bad argument");
    return 0;
  }
  gPageSetupType.free[i] = gPageSetupType.free[--gPageSetupType.freeCount];
  ForgetScriptHandle(setup);
  IxelDisposePtr(reinterpret_cast<Ptr>(setup));
  return 0;
}

int PageSetupDefault(ScriptState* L) {
  PageSetup* setup = lua_gettop(L) == 1 ? PageSetupWritableArg(L, 1) : nullptr;
  if (setup == nullptr) {
    ScriptError("DefaultSetup : bad argument");
    return 0;
  }
  const int16_t columns = setup->NumberOfColumns;
  const uint8_t multi = setup->multiRest;
  const uint8_t notLast = setup->JustifyGroupButNotLastPage, swap = setup->SwapLeftRightMargin;
  const int16_t reserved = setup->ReservedPages;
  const int32_t orientation = setup->PaperOrientation;
  InitReglagesPage(setup, 0);
  setup->NumberOfColumns = columns;
  setup->multiRest = multi;
  setup->JustifyGroupButNotLastPage = notLast;
  setup->SwapLeftRightMargin = swap;
  setup->ReservedPages = reserved;
  setup->PaperOrientation = orientation;
  return 0;
}

int PageSetupCopy(ScriptState* L) {
  PageSetup* from = lua_gettop(L) == 2 ? PageSetupWritableArg(L, 1) : nullptr;
  PageSetup* to = lua_gettop(L) == 2 ? PageSetupWritableArg(L, 2) : nullptr;
  if (from == nullptr || to == nullptr) {
    ScriptError("CopyPageSetup : bad argument");
    return 0;
  }
  std::memmove(to, from, sizeof *to);
  return 0;
}

void ResetPageSetupType() {
  for (int i = 0; i < gPageSetupType.freeCount; ++i) IxelDisposePtr(reinterpret_cast<Ptr>(gPageSetupType.free[i]));
  gPageSetupType = PageSetupTypeState{};
  ResetScriptMethodTags(gPageSetupMethods);
}
[[maybe_unused]] const bool kPageSetupTypeReset = RegisterStateReset(StateLayer::kUpper, ResetPageSetupType);
}  // namespace

// Least form: subsystem 35's handle type on free-standing records: the globals `NewPageSetup`,
//   `DisposePageSetup` (only a record it made, once), `DefaultPageSetup` and `CopyPageSetup` and
//   every member (`BottomPageHeader` and `TopPageHeader` read as PageHeader objects); `EditPageSetup` and the document's
//   five setups (the Score's `PrintSetup` and the others: the document keeps them in a record of
//   its own layout) are missing; the keyword collection records nothing.
int VXGetValuePageSetup(ScriptState* L) {
  if (lua_gettop(L) < 2 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    ScriptError("VXGetValuePageSetup");
    return 0;
  }
  if (VSToPointer(L, 1) == nullptr) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  const PageSetup* setup = PageSetupAt(L, 1);
  if (setup == nullptr) {
    ScriptError("Deprecated 'PageSetup' object");
    return 0;
  }
  const int member = PageSetupFindMember(key);
  if (member >= 0) {
    PageSetupPush(L, setup, kPageSetupMembers[member]);
    return 1;
  }
  const bool top = ScriptMemberIs(key, "TopPageHeader");
  if (top || ScriptMemberIs(key, "BottomPageHeader")) {
    PushTaggedObject(L, ScriptTagPageHeader(), top ? &setup->TopPageHeader : &setup->BottomPageHeader);
    return 1;
  }
  if (PushMethodByName(L, VSToPointer(L, 1), key, gPageSetupMethods)) return 1;
  ScriptError("Method '%s' is not part of object PageSetup", key);
  return 0;
}

// Least form: subsystem 35's handle type on free-standing records: the globals `NewPageSetup`,
//   `DisposePageSetup` (only a record it made, once), `DefaultPageSetup` and `CopyPageSetup` and
//   every member (`BottomPageHeader` and `TopPageHeader` read as PageHeader objects); `EditPageSetup` and the document's
//   five setups (the Score's `PrintSetup` and the others: the document keeps them in a record of
//   its own layout) are missing; the keyword collection records nothing.
int VXSetValuePageSetup(ScriptState* L) {
  if (lua_gettop(L) != 3 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    IxelCollapse("VXSetValuePageSetup : bad argument");
    return 0;
  }
  if (VSToPointer(L, 1) == nullptr) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  PageSetup* setup = PageSetupAt(L, 1);
  if (setup == nullptr) {
    ScriptError("Field '%s' : deprecated 'PageSetup' object.", key);
    return 0;
  }
  const int member = PageSetupFindMember(key);
  if (member < 0) {
    ScriptError("SetValue : Field '%s' unknown in PageSetup", key);
    return 0;
  }
  PageSetupStore(L, setup, kPageSetupMembers[member]);
  return 0;
}

// Least form: subsystem 35's handle type on free-standing records: the globals `NewPageSetup`,
//   `DisposePageSetup` (only a record it made, once), `DefaultPageSetup` and `CopyPageSetup` and
//   every member (`BottomPageHeader` and `TopPageHeader` read as PageHeader objects); `EditPageSetup` and the document's
//   five setups (the Score's `PrintSetup` and the others: the document keeps them in a record of
//   its own layout) are missing; the keyword collection records nothing.
void RegisterTypePageSetup(ScriptState* state) {
  lua_register(state, "CopyPageSetup", PageSetupCopy);
  lua_register(state, "DefaultPageSetup", PageSetupDefault);
  lua_register(state, "NewPageSetup", PageSetupNew);
  lua_register(state, "DisposePageSetup", PageSetupDispose);
  gPageSetupType.tag = NewScriptType(state, VXGetValuePageSetup, VXSetValuePageSetup);
  SetScriptNullGlobal(state, gPageSetupType.tag, "PageSetup");
  gPageSetupType.readOnlyTag = NewScriptType(state, VXGetValuePageSetup, RefuseProtectedWrite);
  SetScriptNullGlobal(state, gPageSetupType.readOnlyTag, "PageSetupReadOnly");
  RegisterMethodTable(state, gPageSetupMethods);
}

int32_t ScriptTagPageSetup(DocumentPartition* doc) {
  return doc != nullptr && IsEditionProtegee(doc, false) ? gPageSetupType.readOnlyTag : gPageSetupType.tag;
}
int32_t ScriptTagPageSetupReadOnly() { return gPageSetupType.readOnlyTag; }

bool IsScriptPageSetupHeader(const PageHeader* header) {
  for (int i = 0; i < gPageSetupType.freeCount; ++i)
    if (header == &gPageSetupType.free[i]->TopPageHeader || header == &gPageSetupType.free[i]->BottomPageHeader) return true;
  return false;
}

// Least form: subsystem 35's handle type on free-standing records: the globals `NewPageSetup`,
//   `DisposePageSetup` (only a record it made, once), `DefaultPageSetup` and `CopyPageSetup` and
//   every member (`BottomPageHeader` and `TopPageHeader` read as PageHeader objects); `EditPageSetup` and the document's
//   five setups (the Score's `PrintSetup` and the others: the document keeps them in a record of
//   its own layout) are missing; the keyword collection records nothing.
void CollectKeywordsPageSetup(ScriptState*) {}
