// The PageHeader script type (handle objects on a header or footer record: one NewPageHeader
// made, or one of a free-standing page setup).
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/editing/EntetesPages.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/score/ReglagesPage.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

// Lets Lua scripts create, read, change, copy, edit and dispose header and footer records through
// tagged handles that hold raw addresses. A handle is resolved again on each use: its address must
// be in the table of script-made records or belong to a header inside a page setup, otherwise it
// counts as gone. For a header inside a document's setup, that check also refreshes the copy from
// the document. Changes then follow a fixed order: resolve, test for protection, pass the write
// gate, modify, report the change so that the owning setup is written back. The type's tag and the
// table are shared state, filled at registration and by NewPageHeader and cleared by the reset.
bool IsScriptPageSetupHeader(const PageHeader* header);

namespace {
constexpr int kPageHeaderMaxFree = 256;
constexpr OSType kPageHeaderBlockTag = 0x6E736D66;  // 'nsmf'

// Entries 0 to freeCount - 1 are owned here and non-null; slots past freeCount may hold stale
// addresses and are not to be read.
struct PageHeaderTypeState {
  int32_t tag = 0;
  PageHeader* free[kPageHeaderMaxFree] = {};  // the records NewPageHeader made and not disposed
  int freeCount = 0;
};
PageHeaderTypeState gPageHeaderType;
ScriptMethodRecord gPageHeaderMethods[] = {{"", nullptr, 0}};

// Compares addresses without dereferencing h, so a stale pointer from an old handle can be looked
// up. Null gives -1, because no null is ever stored.
int PageHeaderFreeIndex(const PageHeader* h) {
  for (int i = 0; i < gPageHeaderType.freeCount; ++i)
    if (gPageHeaderType.free[i] == h) return i;
  return -1;
}

// The live record of the PageHeader object at index; null for the singleton or one gone.
PageHeader* PageHeaderAt(ScriptState* L, int index) {
  if (VSTag(L, index) != gPageHeaderType.tag) return nullptr;
  auto* h = static_cast<PageHeader*>(VSToPointer(L, index));
  // The table is tried first; otherwise IsScriptPageSetupHeader decides, and for a document's
  // setup it reads the copy again, so the fields are current when this returns.
  return h != nullptr && (PageHeaderFreeIndex(h) >= 0 || IsScriptPageSetupHeader(h)) ? h : nullptr;
}

int PageHeaderNew(ScriptState* L) {
  // With 256 live records the script gets no value back and no error; disposing one frees a slot.
  if (gPageHeaderType.freeCount >= kPageHeaderMaxFree) return 0;
  auto* h = reinterpret_cast<PageHeader*>(IxelNewPtrClear(static_cast<int32_t>(sizeof(PageHeader)), kPageHeaderBlockTag));
  if (h == nullptr) return 0;
  // The record enters the table before its handle is pushed, since a handle whose address is not
  // listed resolves to null.
  gPageHeaderType.free[gPageHeaderType.freeCount++] = h;
  PushTaggedObject(L, gPageHeaderType.tag, h);
  return 1;
}

// DisposePageHeader(h): only a record NewPageHeader made, once.
int PageHeaderDispose(ScriptState* L) {
  PageHeader* h = lua_gettop(L) == 1 ? PageHeaderAt(L, 1) : nullptr;
  // A header inside a page setup resolves as live but has no index here, so it is refused: its
  // memory is part of the setup's block.
  const int i = h != nullptr ? PageHeaderFreeIndex(h) : -1;
  if (i < 0) {
    ScriptError("DisposePageHeader : bad argument");
    return 0;
  }
  // The last entry fills the hole, so order is not kept. With three records and i = 0, the count
  // drops to 2 and free[2] moves to free[0]; when i is the last entry it is simply assigned to
  // itself.
  gPageHeaderType.free[i] = gPageHeaderType.free[--gPageHeaderType.freeCount];
  ForgetScriptHandle(h);
  // The three styles are handed to scripts as addresses inside this block, so they are forgotten
  // along with the record, before the block is released.
  ForgetScriptPageHeaderStyles(h);
  IxelDisposePtr(reinterpret_cast<Ptr>(h));
  return 0;
}

// DefaultPageHeader(h [, kind]): the footer's defaults, or the header's with kind 0.
int PageHeaderDefault(ScriptState* L) {
  const int n = lua_gettop(L);
  PageHeader* h = n == 1 || n == 2 ? PageHeaderAt(L, 1) : nullptr;
  if (h == nullptr || ScriptPageSetupHeaderReadOnly(h)) {
    ScriptError("DefaultPageHeader : bad argument");
    return 0;
  }
  // Without a second argument the kind is 1, the footer. Any non-zero kind selects the footer
  // defaults, yet the number itself is stored: 2 initialises a footer and leaves kind at 2.
  const uint8_t kind = n == 2 ? static_cast<uint8_t>(GetIntArg(L, 2)) : 1;
  if (!ScriptPageSetupHeaderMayChange(h)) return 0;
  InitEnteteOuPied(h, kind != 0);
  // Set after InitEnteteOuPied so that the script's value is the one that stays, whatever the
  // initialiser wrote.
  h->kind = kind;
  ScriptPageSetupHeaderChanged(h);
  return 0;
}

int PageHeaderCopy(ScriptState* L) {
  PageHeader* from = lua_gettop(L) == 2 ? PageHeaderAt(L, 1) : nullptr;
  PageHeader* to = lua_gettop(L) == 2 ? PageHeaderAt(L, 2) : nullptr;
  if (from == nullptr || to == nullptr || ScriptPageSetupHeaderReadOnly(to)) {
    ScriptError("CopyPageHeader : bad argument");
    return 0;
  }
  if (!ScriptPageSetupHeaderMayChange(to)) return 0;
  // The whole record is copied, kind included, so the target also takes over which dialog
  // EditPageHeader opens. memmove allows from and to to be the same record.
  std::memmove(to, from, sizeof *to);
  ScriptPageSetupHeaderChanged(to);
  return 0;
}

// EditPageHeader(h): the header or footer dialog (after its kind) on the record; 1 when accepted.
int PageHeaderEdit(ScriptState* L) {
  PageHeader* h = lua_gettop(L) == 1 ? PageHeaderAt(L, 1) : nullptr;
  if (h == nullptr || ScriptPageSetupHeaderReadOnly(h)) {
    ScriptError("EditPageHeader : bad argument");
    return 0;
  }
  if (!ScriptPageSetupHeaderMayChange(h)) return 0;
  // The dialog works directly on the record. When it is cancelled nothing is written back, and a
  // document's copy is read afresh at its next use.
  const bool ok = DialogueEnteteBasPage(nullptr, h, h->kind != 0);
  if (ok) ScriptPageSetupHeaderChanged(h);
  lua_pushinteger(L, ok ? 1 : 0);
  return 1;
}

// The position in this list is the member number m that the accessors below test against, so
// reordering or inserting a name means changing them too. The readable list must begin with the
// same eleven names.
const char* const kPageHeaderMembers[] = {"LeftTextString", "MiddleTextString", "RightTextString", "AlternateOddEven",
                                          "DontPrintOnFirstPage", "LineAbove", "LineBelow", "NotOnFirstPage",
                                          "LeftMargin", "RightMargin", "VerticalMargin", nullptr};
// The readable members: the writable ones, then the three styles.
const char* const kPageHeaderReadable[] = {"LeftTextString", "MiddleTextString", "RightTextString", "AlternateOddEven",
                                           "DontPrintOnFirstPage", "LineAbove", "LineBelow", "NotOnFirstPage",
                                           "LeftMargin", "RightMargin", "VerticalMargin", "LeftTextStyle",
                                           "MiddleTextStyle", "RightTextStyle", nullptr};
// Equals the number of writable members. Readable index 12 gives style 12 - 11 = 1, the middle
// one.
constexpr int kPageHeaderFirstStyle = 11;
TextStyle* PageHeaderStyle(PageHeader* h, int i) {
  return i == 0 ? &h->LeftTextStyle : i == 1 ? &h->MiddleTextStyle : &h->RightTextStyle;
}

char* PageHeaderText(PageHeader* h, int m) { return m == 0 ? h->LeftTextString : m == 1 ? h->MiddleTextString : h->RightTextString; }
// Takes m from 3 to 7. Both 4 and 7 end at DontPrintOnFirstPage, so NotOnFirstPage is a second
// name for the same byte.
uint8_t* PageHeaderFlag(PageHeader* h, int m) {
  return m == 3 ? &h->AlternateOddEven : m == 5 ? &h->LineAbove : m == 6 ? &h->LineBelow : &h->DontPrintOnFirstPage;
}
int16_t* PageHeaderMargin(PageHeader* h, int m) { return m == 8 ? &h->LeftMargin : m == 9 ? &h->RightMargin : &h->VerticalMargin; }

int PageHeaderRead(ScriptState* L, int m) {
  PageHeader* h = PageHeaderAt(L, 1);
  if (h == nullptr) return 0;
  // Pushes the address of the style inside the record, not a copy; ScriptPageHeaderOfStyle later
  // finds the owner from that address. This test must come first, as the last branch would treat
  // 11 and above as margins.
  if (m >= kPageHeaderFirstStyle) PushTaggedObject(L, ScriptTagTextStyle(), PageHeaderStyle(h, m - kPageHeaderFirstStyle));
  else if (m <= 2) PushStoredString(L, PageHeaderText(h, m));
  else if (m <= 7) lua_pushinteger(L, *PageHeaderFlag(h, m));
  else lua_pushinteger(L, *PageHeaderMargin(h, m));
  return 1;
}

// Here m indexes the writable list, which has no styles, so 10 is the highest valid value.
void PageHeaderWrite(ScriptState* L, int m) {
  PageHeader* h = PageHeaderAt(L, 1);
  if (h == nullptr) return;
  if (ScriptPageSetupHeaderReadOnly(h)) {
    ScriptError("You can't write to the field '%s' because this score is protected by its author.", kPageHeaderMembers[m]);
    return;
  }
  if (!ScriptPageSetupHeaderMayChange(h)) return;
  // The text goes straight into the record's own buffer, with 512 passed as the limit.
  if (m <= 2) CopyStringArg(L, PageHeaderText(h, m), 512);
  else if (m <= 7) *PageHeaderFlag(h, m) = static_cast<uint8_t>(GetBoolArg(L) ? 1 : 0);
  else *PageHeaderMargin(h, m) = static_cast<int16_t>(GetIntArg(L, 3));
  ScriptPageSetupHeaderChanged(h);
}

void ResetPageHeaderType() {
  // Releases only the script-made records; headers inside setups go with their setup. It must run
  // before the state is replaced, which drops the addresses.
  for (int i = 0; i < gPageHeaderType.freeCount; ++i) IxelDisposePtr(reinterpret_cast<Ptr>(gPageHeaderType.free[i]));
  gPageHeaderType = PageHeaderTypeState{};
  ResetScriptMethodTags(gPageHeaderMethods);
}
[[maybe_unused]] const bool kPageHeaderTypeReset = RegisterStateReset(StateLayer::kUpper, ResetPageHeaderType);
// The frame below is a constant built before any tag exists, so it holds this function and gets
// the current tag on each call.
int32_t PageHeaderFrameTag() { return gPageHeaderType.tag; }
const ScriptTypeFrame kPageHeaderFrame = {"PageHeader", false, kPageHeaderReadable, kPageHeaderMembers, gPageHeaderMethods,
                                          PageHeaderFrameTag, nullptr, nullptr, 0, PageHeaderRead, PageHeaderWrite, true,
                                          false};
}  // namespace

// Finds the record that owns a style address. held tells two null results apart: true means the
// address lies in a known record that is no longer live, false means it belongs to none of them.
PageHeader* ScriptPageHeaderOfStyle(const void* field, bool* held) {
  const auto isStyle = [field](PageHeader* h) {
    for (int i = 0; i < 3; ++i)
      if (field == PageHeaderStyle(h, i)) return true;
    return false;
  };
  *held = true;
  for (int i = 0; i < gPageHeaderType.freeCount; ++i)
    if (isStyle(gPageHeaderType.free[i])) return gPageHeaderType.free[i];
  PageHeader* h = ScriptPageSetupHeaderHolding(field);
  // ScriptPageSetupHeaderHolding only locates the header; IsScriptPageSetupHeader then checks that
  // the document is open and refreshes the copy.
  if (h != nullptr && isStyle(h)) return IsScriptPageSetupHeader(h) ? h : nullptr;
  *held = false;
  return nullptr;
}

void ForgetScriptPageHeaderStyles(const PageHeader* header) {
  ForgetScriptHandle(&header->LeftTextStyle);
  ForgetScriptHandle(&header->MiddleTextStyle);
  ForgetScriptHandle(&header->RightTextStyle);
}

int VXGetValuePageHeader(ScriptState* state) {
  // Catches handles that have an address but no live record. The null singleton is let through to
  // the shared frame code.
  if (lua_gettop(state) >= 2 && IsScriptHandleObject(state, 1) && VSToPointer(state, 1) != nullptr &&
      PageHeaderAt(state, 1) == nullptr) {
    ScriptError("Deprecated 'PageHeader' object");
    return 0;
  }
  return ScriptFrameGet(state, kPageHeaderFrame);
}

int VXSetValuePageHeader(ScriptState* state) { return ScriptFrameSet(state, kPageHeaderFrame); }

void RegisterTypePageHeader(ScriptState* state) {
  lua_register(state, "CopyPageHeader", PageHeaderCopy);
  lua_register(state, "DefaultPageHeader", PageHeaderDefault);
  lua_register(state, "EditPageHeader", PageHeaderEdit);
  lua_register(state, "NewPageHeader", PageHeaderNew);
  lua_register(state, "DisposePageHeader", PageHeaderDispose);
  // The tag has to be stored before the null global is made with it. The functions registered
  // above read it only when called.
  gPageHeaderType.tag = NewScriptType(state, VXGetValuePageHeader, VXSetValuePageHeader);
  SetScriptNullGlobal(state, gPageHeaderType.tag, "PageHeader");
  RegisterMethodTable(state, gPageHeaderMethods);
}

int32_t ScriptTagPageHeader() { return gPageHeaderType.tag; }

void CollectKeywordsPageHeader(ScriptState*) {
  static const char* const kGlobals[] = {"CopyPageHeader", "DefaultPageHeader", "EditPageHeader", "NewPageHeader",
                                         "DisposePageHeader", nullptr};
  CollectScriptTypeKeywords({gPageHeaderType.tag, {kPageHeaderReadable}, {kPageHeaderMembers}, gPageHeaderMethods, kGlobals});
}
