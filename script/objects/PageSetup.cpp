// The PageSetup script type: handle objects on a free-standing page setup a script made, or on
// a copy of one of an open document's five setups, written back after every change.
#include <cstddef>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/files/DocumentFichier.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/tools/page/DialogueMiseEnPage.h"
#include "engine/score/ReglagesPage.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
// Limit on live records made by NewPageSetup; past it the script gets no value back.
constexpr int kPageSetupMaxFree = 256;
constexpr OSType kPageSetupBlockTag = 0x6E736D73;  // 'nsms'

// One slot serves one document and kind, so twelve documents with all five setups in use take 60
// slots and leave four.
constexpr int kPageSetupMaxMirrors = 64;

// A document's setup as the objects see it: a copy, read again before each use.
struct DocumentSetupMirror {
  // May point to a document that has since closed, so it is tested with IsScoreDocumentClosed
  // before the document is read.
  DocumentPartition* doc;
  int32_t kind;
  // Allocated once per slot and kept until the reset, even when the slot passes to another
  // document. Script handles hold this address, so it must not move.
  PageSetup* record;
};

// Two kinds of record live here: free ones, which scripts own and dispose, and mirrors, which
// stand for a document's setups and are never disposed by a script. An address is classed by
// looking it up in both tables.
struct PageSetupTypeState {
  int32_t tag = 0;
  // Both tags lead to the same records and the same getter; the read-only one differs in its write
  // handler and is refused by functions that need a writable argument.
  int32_t readOnlyTag = 0;
  PageSetup* free[kPageSetupMaxFree] = {};  // the records NewPageSetup made and not disposed
  int freeCount = 0;
  DocumentSetupMirror mirrors[kPageSetupMaxMirrors] = {};
  int mirrorCount = 0;
};
PageSetupTypeState gPageSetupType;
ScriptMethodRecord gPageSetupMethods[] = {{"", nullptr, 0}};

// Selects how a member is converted and which range is asked for. kShort, kBar, kAnyShort and
// kReserved are all stored as 16-bit values; the two bit kinds share one byte.
enum class PageSetupField { kScale, kShort, kBar, kByte, kRestBit, kRepeatBit, kAnyShort, kReserved, kOrientation };
struct PageSetupMember {
  const char* name;
  PageSetupField field;
  size_t offset;
};
// Uses the field's name for both the script's name and the offset, so renaming a PageSetup field
// also renames the member scripts see.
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

// Null gives -1, as no null is stored; PageSetupDispose relies on this when it calls here before
// testing its argument.
int PageSetupFreeIndex(const PageSetup* setup) {
  for (int i = 0; i < gPageSetupType.freeCount; ++i)
    if (gPageSetupType.free[i] == setup) return i;
  return -1;
}

// The mirror holding the record (or one of its headers); null for other records.
DocumentSetupMirror* PageSetupMirrorOf(const void* p) {
  const auto* at = static_cast<const char*>(p);
  for (int i = 0; i < gPageSetupType.mirrorCount; ++i) {
    const auto* r = reinterpret_cast<const char*>(gPageSetupType.mirrors[i].record);
    // The range is half open: the first byte after the record is not part of it. Any address
    // inside matches, which lets header addresses reach their setup's document.
    if (at >= r && at < r + sizeof(PageSetup)) return &gPageSetupType.mirrors[i];
  }
  return nullptr;
}

// A mirror whose document is still open, read again from it; null otherwise.
PageSetup* PageSetupMirrorRecord(DocumentSetupMirror* m) {
  if (m == nullptr || IsScoreDocumentClosed(m->doc)) return nullptr;
  // Overwrites the whole copy, so a change not yet written back is lost at the next lookup. Each
  // changing function therefore calls PageSetupChanged before it returns.
  GetPageSetupDocument(m->doc, m->kind, m->record);
  return m->record;
}

// The mirror of a document's setup, made on first use (the slot of a closed document's reused).
PageSetup* DocumentSetupRecord(DocumentPartition* doc, int32_t kind) {
  DocumentSetupMirror* slot = nullptr;
  for (int i = 0; i < gPageSetupType.mirrorCount; ++i) {
    DocumentSetupMirror& m = gPageSetupType.mirrors[i];
    if (m.doc == doc && m.kind == kind) return PageSetupMirrorRecord(&m);
    // Only remembers the first closed slot and goes on searching, since a later slot may already
    // hold this document and kind. Stopping here could create a second copy of the same setup.
    if (slot == nullptr && IsScoreDocumentClosed(m.doc)) slot = &m;
  }
  if (slot == nullptr) {
    if (gPageSetupType.mirrorCount >= kPageSetupMaxMirrors) return nullptr;
    slot = &gPageSetupType.mirrors[gPageSetupType.mirrorCount];
    slot->record = reinterpret_cast<PageSetup*>(IxelNewPtrClear(static_cast<int32_t>(sizeof(PageSetup)), kPageSetupBlockTag));
    if (slot->record == nullptr) return nullptr;
    // Counted only after the allocation succeeded, so a failure leaves the table as it was and the
    // same slot is tried next time.
    ++gPageSetupType.mirrorCount;
  }
  // From here on the address stands for another document's setup, so the handle known for its
  // previous use is dropped first.
  ForgetScriptHandle(slot->record);
  slot->doc = doc;
  slot->kind = kind;
  return PageSetupMirrorRecord(slot);
}

// The live record of the object at index (either tag); null for the singletons or a record
// that is gone.
PageSetup* PageSetupAt(ScriptState* L, int index) {
  const int32_t tag = VSTag(L, index);
  if (tag != gPageSetupType.tag && tag != gPageSetupType.readOnlyTag) return nullptr;
  auto* setup = static_cast<PageSetup*>(VSToPointer(L, index));
  // Looks the address up without reading through it, as the handle may outlive its record.
  if (PageSetupFreeIndex(setup) >= 0) return setup;
  DocumentSetupMirror* m = PageSetupMirrorOf(setup);
  // PageSetupMirrorOf also accepts addresses inside a record, so equality is required here: only
  // the start of the record counts as a setup object.
  return m != nullptr && m->record == setup ? PageSetupMirrorRecord(m) : nullptr;
}

// Before a change: a document's setup passes the write gate; false when refused.
bool PageSetupMayChange(const void* setup) {
  DocumentSetupMirror* m = PageSetupMirrorOf(setup);
  // A free-standing setup belongs to no document and needs no permission. Since this accepts
  // header addresses too, the PageHeader functions share the same gate.
  return m == nullptr || ScriptChangeScore(m->doc);
}
// After a change: a document's setup is written back.
void PageSetupChanged(const void* setup) {
  if (DocumentSetupMirror* m = PageSetupMirrorOf(setup)) SetPageSetupDocument(m->doc, m->kind, m->record);
}

// A record argument of the writable tag; null otherwise.
PageSetup* PageSetupWritableArg(ScriptState* L, int index) {
  // Both conditions matter: the tag shuts out read-only handles, and PageSetupAt shuts out dead
  // ones and refreshes a document's copy.
  return VSTag(L, index) == gPageSetupType.tag ? PageSetupAt(L, index) : nullptr;
}

// Returns the index of the first matching name, or -1; later matches do not replace it.
int PageSetupFindMember(const char* key) {
  int found = -1;
  for (int i = 0; i < kPageSetupMemberCount; ++i)
    if (ScriptMemberIs(key, kPageSetupMembers[i].name) && found < 0) found = i;
  return found;
}

// Copies the bytes rather than casting the pointer, which avoids alignment and aliasing trouble at
// an offset known only from the table.
int16_t PageSetupShort(const PageSetup* s, size_t offset) {
  int16_t v = 0;
  std::memcpy(&v, reinterpret_cast<const char*>(s) + offset, sizeof v);
  return v;
}
void PageSetupSetShort(PageSetup* s, size_t offset, int32_t v) {
  // Keeps the low 16 bits: 70000 would be stored as 4464. Bars and reserved pages arrive here with
  // a range already asked for, the other short members without one.
  const auto value = static_cast<int16_t>(v);
  std::memcpy(reinterpret_cast<char*>(s) + offset, &value, sizeof value);
}

void PageSetupPush(ScriptState* L, const PageSetup* s, const PageSetupMember& m) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(s) + m.offset;
  switch (m.field) {
    // Scripts see the scale as a percentage while the record holds a factor: 0.75 is read as 75.
    // PageSetupStore does the reverse.
    case PageSetupField::kScale: lua_pushnumber(L, static_cast<float>(s->Scale * 100.0f)); return;
    case PageSetupField::kByte: lua_pushnumber(L, *bytes); return;
    // Tests a single bit of multiRest, so the script gets 0 or 1 and not the mask's value.
    case PageSetupField::kRestBit: lua_pushnumber(L, (*bytes & MultiRestBar) != 0 ? 1 : 0); return;
    case PageSetupField::kRepeatBit: lua_pushnumber(L, (*bytes & MultiRepeatBar) != 0 ? 1 : 0); return;
    case PageSetupField::kOrientation: lua_pushnumber(L, s->PaperOrientation); return;
    // Serves the four 16-bit kinds, which differ only in how they are written.
    default: lua_pushnumber(L, PageSetupShort(s, m.offset)); return;
  }
}

void PageSetupStore(ScriptState* L, PageSetup* s, const PageSetupMember& m) {
  auto* bytes = reinterpret_cast<uint8_t*>(s) + m.offset;
  switch (m.field) {
    // The range is in percent, checked before the division: 150 becomes 1.5, and the limits 10 and
    // 400 correspond to 0.1 and 4.
    case PageSetupField::kScale: s->Scale = static_cast<float>(GetFloatArgInRange(L, 10, 400) / 100); return;
    case PageSetupField::kShort:
    case PageSetupField::kAnyShort: PageSetupSetShort(s, m.offset, GetIntArg(L, 3)); return;
    case PageSetupField::kBar: PageSetupSetShort(s, m.offset, GetIntArgInRange(L, 1, 9999)); return;
    case PageSetupField::kReserved: PageSetupSetShort(s, m.offset, GetIntArgInRange(L, 0, 99)); return;
    case PageSetupField::kOrientation: s->PaperOrientation = GetIntArgInRange(L, 0, 2); return;
    case PageSetupField::kByte: *bytes = static_cast<uint8_t>(GetBoolArg(L)); return;
    // Changes one bit and keeps the rest of the byte, because MultiRepeatBar lives in the same
    // multiRest field.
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
  // Listing the record is what makes its handle valid; PageSetupAt rejects an address found in
  // neither table.
  gPageSetupType.free[gPageSetupType.freeCount++] = setup;
  PushTaggedObject(L, gPageSetupType.tag, setup);
  return 1;
}

// Only a record NewPageSetup made, once.
int PageSetupDispose(ScriptState* L) {
  PageSetup* setup = lua_gettop(L) == 1 ? PageSetupWritableArg(L, 1) : nullptr;
  const int i = PageSetupFreeIndex(setup);
  // A document's setup can carry the writable tag, but it has no index in the free table, so it is
  // refused here.
  if (setup == nullptr || i < 0) {
    ScriptError("DisposeSetup : bad argument");
    return 0;
  }
  // Moves the last entry into the gap: with four records and i = 1, free[3] goes to free[1] and
  // the count becomes 3.
  gPageSetupType.free[i] = gPageSetupType.free[--gPageSetupType.freeCount];
  ForgetScriptHandle(setup);
  // Both headers are embedded in this block, so style handles into them end with it. The addresses
  // are taken before the block is released.
  ForgetScriptPageHeaderStyles(&setup->TopPageHeader);
  ForgetScriptPageHeaderStyles(&setup->BottomPageHeader);
  IxelDisposePtr(reinterpret_cast<Ptr>(setup));
  return 0;
}

int PageSetupDefault(ScriptState* L) {
  PageSetup* setup = lua_gettop(L) == 1 ? PageSetupWritableArg(L, 1) : nullptr;
  if (setup == nullptr) {
    ScriptError("DefaultSetup : bad argument");
    return 0;
  }
  if (!PageSetupMayChange(setup)) return 0;
  // These six values are carried across the initialiser, so the script's reset leaves them as they
  // were. A field that must survive it needs both a save here and a restore below.
  const int16_t columns = setup->NumberOfColumns;
  const uint8_t multi = setup->multiRest;
  const uint8_t notLast = setup->JustifyGroupButNotLastPage, swap = setup->SwapLeftRightMargin;
  const int16_t reserved = setup->ReservedPages;
  const int32_t orientation = setup->PaperOrientation;
  // Works on the local copy only; a document sees the result through PageSetupChanged, after the
  // saved values are back in place.
  InitReglagesPage(setup, 0);
  setup->NumberOfColumns = columns;
  setup->multiRest = multi;
  setup->JustifyGroupButNotLastPage = notLast;
  setup->SwapLeftRightMargin = swap;
  setup->ReservedPages = reserved;
  setup->PaperOrientation = orientation;
  PageSetupChanged(setup);
  return 0;
}

// EditPageSetup(setup): the page-setup dialog on the record; 1 when accepted.
int PageSetupEdit(ScriptState* L) {
  PageSetup* setup = lua_gettop(L) == 1 ? PageSetupWritableArg(L, 1) : nullptr;
  if (setup == nullptr) {
    ScriptError("EditSetu : bad argument");
    return 0;
  }
  if (!PageSetupMayChange(setup)) return 0;
  // The dialog edits the record itself. A refusal by the write gate above returns no value,
  // whereas a cancelled dialog returns 0.
  const bool ok = DialogueMiseEnPage(nullptr, setup, 1, 0);
  if (ok) PageSetupChanged(setup);
  lua_pushinteger(L, ok ? 1 : 0);
  return 1;
}

int PageSetupCopy(ScriptState* L) {
  PageSetup* from = lua_gettop(L) == 2 ? PageSetupWritableArg(L, 1) : nullptr;
  PageSetup* to = lua_gettop(L) == 2 ? PageSetupWritableArg(L, 2) : nullptr;
  if (from == nullptr || to == nullptr) {
    ScriptError("CopyPageSetup : bad argument");
    return 0;
  }
  if (!PageSetupMayChange(to)) return 0;
  // Must be saved before the copy overwrites it. It is put back only for a document's setup, which
  // is written back under its own kind; a free-standing target takes the source's kind.
  const uint32_t kind = to->kind;
  std::memmove(to, from, sizeof *to);
  // A document's setup keeps its own kind.
  if (PageSetupMirrorOf(to) != nullptr) to->kind = kind;
  PageSetupChanged(to);
  return 0;
}

// Releases both the script-made records and the mirrors' copies, then clears the counts and tags.
// The documents themselves are not touched, as every accepted change was already written back.
void ResetPageSetupType() {
  for (int i = 0; i < gPageSetupType.freeCount; ++i) IxelDisposePtr(reinterpret_cast<Ptr>(gPageSetupType.free[i]));
  for (int i = 0; i < gPageSetupType.mirrorCount; ++i)
    IxelDisposePtr(reinterpret_cast<Ptr>(gPageSetupType.mirrors[i].record));
  gPageSetupType = PageSetupTypeState{};
  ResetScriptMethodTags(gPageSetupMethods);
}
// The variable exists for its initialiser, which registers the reset during static initialisation.
[[maybe_unused]] const bool kPageSetupTypeReset = RegisterStateReset(StateLayer::kUpper, ResetPageSetupType);
}  // namespace

int VXGetValuePageSetup(ScriptState* L) {
  // lua_type is compared directly, so a numeric key is refused; lua_isstring would accept numbers
  // as well.
  if (lua_gettop(L) < 2 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    ScriptError("VXGetValuePageSetup");
    return 0;
  }
  // The null singletons answer every key with no value and no error; only handles with an address
  // go on to the liveness test.
  if (VSToPointer(L, 1) == nullptr) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  const PageSetup* setup = PageSetupAt(L, 1);
  if (setup == nullptr) {
    ScriptError("Deprecated 'PageSetup' object");
    return 0;
  }
  // Names are resolved in a fixed order: table members, the two headers, then methods. The first
  // hit ends the search.
  const int member = PageSetupFindMember(key);
  if (member >= 0) {
    PageSetupPush(L, setup, kPageSetupMembers[member]);
    return 1;
  }
  const bool top = ScriptMemberIs(key, "TopPageHeader");
  if (top || ScriptMemberIs(key, "BottomPageHeader")) {
    // The handle points into the setup and has the ordinary PageHeader tag even when the setup is
    // read-only. Protection is found again from the address by ScriptPageSetupHeaderReadOnly.
    PushTaggedObject(L, ScriptTagPageHeader(), top ? &setup->TopPageHeader : &setup->BottomPageHeader);
    return 1;
  }
  if (PushMethodByName(L, VSToPointer(L, 1), key, gPageSetupMethods)) return 1;
  ScriptError("Method '%s' is not part of object PageSetup", key);
  return 0;
}

int VXSetValuePageSetup(ScriptState* L) {
  if (lua_gettop(L) != 3 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    IxelCollapse("VXSetValuePageSetup : bad argument");
    return 0;
  }
  if (VSToPointer(L, 1) == nullptr) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  // Reads a document's setup again before the change, so writing the whole record back alters one
  // member without restoring old values of the others.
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
  // The gate comes before the store, so a refused change leaves the record untouched.
  if (!PageSetupMayChange(setup)) return 0;
  PageSetupStore(L, setup, kPageSetupMembers[member]);
  PageSetupChanged(setup);
  return 0;
}

void RegisterTypePageSetup(ScriptState* state) {
  lua_register(state, "CopyPageSetup", PageSetupCopy);
  lua_register(state, "DefaultPageSetup", PageSetupDefault);
  lua_register(state, "EditPageSetup", PageSetupEdit);
  lua_register(state, "NewPageSetup", PageSetupNew);
  lua_register(state, "DisposePageSetup", PageSetupDispose);
  // Each tag must be assigned before it is used for its null global. The getter serves both types,
  // and only the second one gets RefuseProtectedWrite as its setter.
  gPageSetupType.tag = NewScriptType(state, VXGetValuePageSetup, VXSetValuePageSetup);
  SetScriptNullGlobal(state, gPageSetupType.tag, "PageSetup");
  gPageSetupType.readOnlyTag = NewScriptType(state, VXGetValuePageSetup, RefuseProtectedWrite);
  SetScriptNullGlobal(state, gPageSetupType.readOnlyTag, "PageSetupReadOnly");
  RegisterMethodTable(state, gPageSetupMethods);
}

int32_t ScriptTagPageSetup(DocumentPartition* doc) {
  // A null document yields the writable tag. Protection is tested when the tag is asked for, so
  // handles pushed at different times may differ.
  return doc != nullptr && IsEditionProtegee(doc, false) ? gPageSetupType.readOnlyTag : gPageSetupType.tag;
}
int32_t ScriptTagPageSetupReadOnly() { return gPageSetupType.readOnlyTag; }

// Maps any address inside a known setup to the header around it. It neither tests whether the
// document is open nor refreshes the copy; callers use IsScriptPageSetupHeader for that.
PageHeader* ScriptPageSetupHeaderHolding(const void* p) {
  PageSetup* setup = nullptr;
  for (int i = 0; i < gPageSetupType.freeCount && setup == nullptr; ++i) {
    const auto* r = reinterpret_cast<const char*>(gPageSetupType.free[i]);
    if (static_cast<const char*>(p) >= r && static_cast<const char*>(p) < r + sizeof(PageSetup)) setup = gPageSetupType.free[i];
  }
  if (setup == nullptr)
    if (DocumentSetupMirror* m = PageSetupMirrorOf(p)) setup = m->record;
  if (setup == nullptr) return nullptr;
  const auto in = [p](const PageHeader& h) {
    const auto* at = reinterpret_cast<const char*>(&h);
    return static_cast<const char*>(p) >= at && static_cast<const char*>(p) < at + sizeof h;
  };
  // Null also covers an address that lies in the setup but outside both headers, such as a margin.
  return in(setup->TopPageHeader) ? &setup->TopPageHeader : in(setup->BottomPageHeader) ? &setup->BottomPageHeader : nullptr;
}

// True only for the exact start of a header in a live setup. Style and text addresses do not
// qualify.
bool IsScriptPageSetupHeader(const PageHeader* header) {
  for (int i = 0; i < gPageSetupType.freeCount; ++i)
    if (header == &gPageSetupType.free[i]->TopPageHeader || header == &gPageSetupType.free[i]->BottomPageHeader) return true;
  DocumentSetupMirror* m = PageSetupMirrorOf(header);
  // The refresh comes last, so the copy is read again only once the address is known to be a
  // header. Callers then find current values in it.
  return m != nullptr && (header == &m->record->TopPageHeader || header == &m->record->BottomPageHeader) &&
         PageSetupMirrorRecord(m) != nullptr;
}

bool ScriptPageSetupHeaderMayChange(const PageHeader* header) { return PageSetupMayChange(header); }
bool ScriptPageSetupHeaderReadOnly(const PageHeader* header) {
  const DocumentSetupMirror* m = PageSetupMirrorOf(header);
  // A header of a free-standing setup, or one made by NewPageHeader, has no mirror and is
  // therefore never read-only.
  return m != nullptr && IsEditionProtegee(m->doc, false);
}
// The header's address leads to its mirror, and the entire setup is written back, not just the
// header.
void ScriptPageSetupHeaderChanged(const PageHeader* header) { PageSetupChanged(header); }

int ScriptPushDocumentPageSetup(ScriptState* L, DocumentPartition* doc, int32_t kind) {
  // Null when there is no document, when it is closed, when all 64 slots serve open documents, or
  // when memory runs out. The script then receives no value.
  PageSetup* setup = doc != nullptr ? DocumentSetupRecord(doc, kind) : nullptr;
  if (setup == nullptr) return 0;
  PushTaggedObject(L, ScriptTagPageSetup(doc), setup);
  return 1;
}

void CollectKeywordsPageSetup(ScriptState*) {
  static const char* const kGlobals[] = {"CopyPageSetup", "DefaultPageSetup", "EditPageSetup", "NewPageSetup",
                                         "DisposePageSetup", nullptr};
  // One extra place holds the null that ends the list, since CollectScriptTypeKeywords is given no
  // count.
  const char* names[kPageSetupMemberCount + 1];
  for (int i = 0; i < kPageSetupMemberCount; ++i) names[i] = kPageSetupMembers[i].name;
  names[kPageSetupMemberCount] = nullptr;
  // The same names serve as readable and writable, because every member in the table supports
  // both.
  CollectScriptTypeKeywords({gPageSetupType.tag, {names}, {names}, gPageSetupMethods, kGlobals});
}
