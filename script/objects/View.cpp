// The View script type (element objects: slot 0 the document, slot 1 the view code: 0 the
// general view, id + 1 a stored view, -1 the list of the document's views).
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/layout/ModesVue.h"
#include "engine/layout/Vues.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Recalcul.h"
#include "script/EvenementsScript.h"
#include "engine/score/Document.h"
#include "engine/score/VueRecord.h"
#include "script/tools/KeywordDictionary.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
// Gives scripts access to a document's views: walking through them, reading and setting their name
// and display flags, and deleting, moving, copying or creating them. An object carries a code
// built from the view's id, and ViewIndexOfCode turns it into the present index, so the object
// still finds its view after others have moved. Index -1 is the general view, kept in the document
// itself, while the stored views sit in one handle of consecutive records. Code that reorders or
// removes records must also keep the document's currentView in step.
struct ViewTypeState {
  int32_t tag = 0;
};
ViewTypeState gViewType;

constexpr int kViewFlagCount = 10;
// The order carries meaning: positions 0 to 3 are the cases of ViewRead, and the ten names from
// position 4 on run parallel to kViewFlags. DisplayText is at position 6, so its flag number is 6
// - 4 = 2.
const char* const kViewReadable[] = {"Next", "Previous", "Index", "Name", "DisplayTempo", "DisplayDynamics",
                                     "DisplayText", "SpecificPageSetup", "SpecificEngraver",
                                     "SpecificScoreAppearance", "SpecificFinePosition", "SpecificStaffAppearance",
                                     "SpecificConcertMode", "SpecificPartGroup", nullptr};
constexpr int kViewFirstFlag = 4;

// The open document of the View object at index; null when closed or without a score.
DocumentPartition* ViewDocument(ScriptState* L, int index) {
  auto* doc = static_cast<DocumentPartition*>(GetObjectArg(L, index, 0));
  return doc != nullptr && !IsScoreDocumentClosed(doc) && doc->currentScore != nullptr ? doc : nullptr;
}

// The stored index of a view code: -1 the general view, -2 none (the list or a view gone).
int16_t ViewIndexOfCode(DocumentPartition* doc, intptr_t code) {
  // A code is the view's id plus 1, which leaves 0 free for the general view. A view with id 7 has
  // code 8 wherever it stands in the list. The list's code of -1 gives -2 here, so callers that
  // accept the list must test for it first.
  if (code == 0) return -1;
  if (code < 0 || CountViews(doc) == 0) return -2;
  for (int16_t i = 0; i < CountViews(doc); ++i)
    if (GetViewRecord(doc, i)->id + 1 == code) return i;
  return -2;
}

void ViewsChanged(DocumentPartition* doc) { CallScriptEvent(doc, "OnViewsChange", 0, 0, 0, 0, 0, 0, 0, 0); }

// Any negative index yields the general view, so -2 must be filtered out beforehand.
void ViewPush(ScriptState* L, DocumentPartition* doc, int16_t index) {
  const intptr_t code = index < 0 ? 0 : GetViewRecord(doc, index)->id + 1;
  PushObjectTable(L, gViewType.tag, doc, code);
}

// Lets callers treat the general view and the stored ones alike, although only the latter live in
// the handle.
VueRecord* ViewRecordOf(DocumentPartition* doc, int16_t index) {
  return index < 0 ? &doc->generalView : GetViewRecord(doc, index);
}

// Pointers to members let one index select the same flag in any record. The order must match the
// flag names in kViewReadable.
uint8_t VueRecord::* const kViewFlags[kViewFlagCount] = {
    &VueRecord::DisplayTempo,        &VueRecord::DisplayDynamics,         &VueRecord::DisplayText,
    &VueRecord::SpecificPageSetup,   &VueRecord::SpecificEngraver,        &VueRecord::SpecificScoreAppearance,
    &VueRecord::SpecificFinePosition, &VueRecord::SpecificStaffAppearance, &VueRecord::SpecificConcertMode,
    &VueRecord::SpecificPartGroup};
uint8_t* ViewFlag(VueRecord* v, int flag) { return &(v->*kViewFlags[flag]); }

// The views after a stored view moved from `from` to `to`: the current index follows.
void ViewMoveRecord(DocumentPartition* doc, int16_t from, int16_t to) {
  VueRecord* views = reinterpret_cast<VueRecord*>(*doc->views);
  auto* kept = reinterpret_cast<VueRecord*>(IxelNewPtr(static_cast<int32_t>(sizeof(VueRecord)), 0));
  // Without memory for the spare copy, the list and the current index stay as they were.
  if (kept == nullptr) return;
  std::memcpy(kept, &views[from], sizeof(VueRecord));
  // The records between the two positions slide by one to close the gap, and memmove is needed
  // because the source and destination ranges overlap.
  if (from < to) std::memmove(&views[from], &views[from + 1], (to - from) * sizeof(VueRecord));
  else std::memmove(&views[to + 1], &views[to], (from - to) * sizeof(VueRecord));
  std::memcpy(&views[to], kept, sizeof(VueRecord));
  IxelDisposePtr(reinterpret_cast<Ptr>(kept));
  const int16_t e = doc->currentView;
  if (e == from) {
    doc->currentView = to;
  } else if (e >= 0) {
    // The index is first corrected for taking the record out, then for putting it back. Moving 3
    // to 1 with current index 1: nothing is taken out before it, so f = 1, and as 1 >= 1 it
    // becomes 2. Moving 1 to 3 with current index 2: f = 1, and as 1 < 3 it stays 1.
    const int16_t f = static_cast<int16_t>(e - (from < e ? 1 : 0));
    doc->currentView = static_cast<int16_t>(f + (f >= to ? 1 : 0));
  }
}

int ViewDelete(ScriptState* L) {
  DocumentPartition* doc = lua_gettop(L) == 1 ? ViewDocument(L, 1) : nullptr;
  if (doc == nullptr) return 0;
  const int16_t i = ViewIndexOfCode(doc, GetSelfSlot(L, 1));
  // The general view has index -1 and a vanished view -2, so neither can be deleted.
  if (i < 0 || !ScriptChangeScore(doc)) return 0;
  const int16_t e = doc->currentView;
  // The document is switched to the general view before the record goes, so the current view is
  // never the one being removed.
  OnViewChange(doc, -1, 0);
  SupprimeVueListe(doc->views, i);
  // The former view is then restored under its new index: deleting 1 while 3 was current returns
  // to 2. When the deleted view was itself the current one, neither branch applies and the general
  // view stays in use.
  if (i < e) OnViewChange(doc, static_cast<int16_t>(e - 1), 1);
  else if (e < i) OnViewChange(doc, e, 1);
  ViewsChanged(doc);
  return 0;
}

int ViewMove(ScriptState* L) {
  if (lua_gettop(L) != 2) return 0;
  DocumentPartition* doc = ViewDocument(L, 1);
  const int16_t i = doc != nullptr ? ViewIndexOfCode(doc, GetSelfSlot(L, 1)) : -2;
  const int32_t p = GetIntArg(L, 2);
  // Positions are counted as scripts see them, with the general view at 1, so the first place a
  // stored view can take is 2.
  if (i < 0 || p < 2) {
    ScriptError("Impossible to move a view to/from the general view.");
    return 0;
  }
  // Position 2 is stored index 0. A move to the view's own place or past the end does nothing and
  // raises no error.
  const int32_t d = p - 2;
  if (d == i || d >= CountViews(doc) || !ScriptChangeScore(doc)) return 0;
  ViewMoveRecord(doc, i, static_cast<int16_t>(d));
  ViewsChanged(doc);
  return 0;
}

// CopyTo(target): this stored view's settings over another stored view of the document, which
// keeps its name and id.
int ViewCopyTo(ScriptState* L) {
  if (lua_gettop(L) != 2) return 0;
  DocumentPartition* doc = ViewDocument(L, 1);
  const intptr_t code = GetSelfSlot(L, 1);
  if (doc == nullptr || code <= 0) return 0;
  // Both views must belong to the same document, because the target's code is looked up in this
  // document's list.
  if (static_cast<DocumentPartition*>(GetObjectArg(L, 2, 0)) != doc) {
    ScriptError("Impossible to copy a view to another score.");
    return 0;
  }
  const intptr_t targetCode = reinterpret_cast<intptr_t>(GetObjectArg(L, 2, 1));
  const int16_t t = ViewIndexOfCode(doc, targetCode);
  if (targetCode <= 0 || t < 0) {
    ScriptError("Impossible to copy a view to the general view.");
    return 0;
  }
  const int16_t source = ViewIndexOfCode(doc, code);
  if (source < 0 || source == t || !ScriptChangeScore(doc)) return 0;
  const bool wasQuiet = BeginQuietUpdate();
  const int16_t m = doc->currentView;
  // The general view is made current while the records change, so the target is not in use when
  // its contents are released.
  OnViewChange(doc, -1, 0);
  VueRecord* target = GetViewRecord(doc, t);
  char name[sizeof target->name];
  std::memcpy(name, target->name, sizeof name);
  const int32_t id = target->id;
  // The order matters: the target's old contents are released while its record still refers to
  // them, then the source's bytes are copied over. Those bytes include any pointers as they stand,
  // so DupliqueContenuVue follows to give the target contents of its own.
  LibereContenuVue(target);
  std::memcpy(target, GetViewRecord(doc, source), sizeof(VueRecord));
  DupliqueContenuVue(target);
  // The copy also overwrote the name and the id. Restoring the id matters most, since script
  // objects find the target through it and two views would otherwise share one code.
  std::memcpy(target->name, name, sizeof name);
  target->id = id;
  // The earlier view comes back, and the refresh value is 1 only when that view is the one just
  // overwritten.
  if (m == t) OnViewChange(doc, t, 1);
  else OnViewChange(doc, m, 0);
  // The quiet state is ended only if this call began it, so an enclosing quiet update continues.
  if (!wasQuiet) EndQuietUpdate();
  return 0;
}

ScriptMethodRecord gViewMethods[] = {
    {"Delete", ViewDelete, 0},
    {"CopyTo", ViewCopyTo, 0},
    {"Move", ViewMove, 0},
    {"", nullptr, 0},
};

int ViewRead(ScriptState* L, DocumentPartition* doc, int16_t index, int member) {
  const int16_t count = CountViews(doc);
  switch (member) {
    case 0:
      // The general view's index is -1, so its Next is stored view 0, provided there is one. The
      // last view has no Next and returns nothing.
      if (index + 1 >= count) return 0;
      ViewPush(L, doc, static_cast<int16_t>(index + 1));
      return 1;
    case 1:
      // Stored view 0 leads back to the general view, because ViewPush turns -1 into code 0.
      if (index < 0) return 0;
      ViewPush(L, doc, static_cast<int16_t>(index - 1));
      return 1;
    case 2:
      // The general view reads as 1 and stored view 0 as 2, the same numbering that Move and the
      // list object use.
      lua_pushnumber(L, index + 2);
      return 1;
    case 3: {
      char name[256];
      GetNomVue(doc, index < 0 ? 0 : GetViewRecord(doc, index)->id, name, sizeof name);
      lua_pushstring(L, name);
      return 1;
    }
    default:
      lua_pushnumber(L, *ViewFlag(ViewRecordOf(doc, index), member - kViewFirstFlag));
      return 1;
  }
}

int ViewFindMember(const char* key) {
  int found = -1;
  for (int i = 0; kViewReadable[i] != nullptr; ++i)
    if (ScriptMemberIs(key, kViewReadable[i]) && found < 0) found = i;
  return found;
}

void ResetViewType() {
  gViewType = ViewTypeState{};
  ResetScriptMethodTags(gViewMethods);
}
[[maybe_unused]] const bool kViewTypeReset = RegisterStateReset(StateLayer::kUpper, ResetViewType);
}  // namespace

int VXGetValueView(ScriptState* L) {
  if (lua_gettop(L) != 2) {
    ScriptError("VXGetValueView bad param number");
    return 0;
  }
  DocumentPartition* doc = ViewDocument(L, 1);
  if (doc == nullptr) {
    ScriptError("Deprecated 'View' object");
    return 0;
  }
  const intptr_t code = GetSelfSlot(L, 1);
  // A numeric key works only on the list object. This branch has to come before ViewIndexOfCode,
  // which gives -2 for the list and would lead to the deprecated error.
  if (IsNumberArg(L, 2)) {
    if (code != -1) return 0;
    const int32_t n = GetIntArg(L, 2);
    // With three stored views the valid numbers are 1 to 4: 1 gives index -1, the general view,
    // and 4 gives index 2.
    if (n < 1 || n - 2 >= CountViews(doc)) return 0;
    ViewPush(L, doc, static_cast<int16_t>(n - 2));
    return 1;
  }
  const int16_t index = ViewIndexOfCode(doc, code);
  if (index == -2 || lua_type(L, 2) != LUA_TSTRING) {
    ScriptError("Deprecated 'View' object");
    return 0;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  const int member = ViewFindMember(key);
  if (member >= 0) return ViewRead(L, doc, index, member);
  if (PushMethodFromTables(L, key, gViewMethods, doc, code)) return 1;
  ScriptError("Member '%s' is not part of 'View' object type", key);
  return 0;
}

int VXSetValueView(ScriptState* L) {
  if (lua_gettop(L) != 3) {
    ScriptError("Field '%s' : deprecated 'View' object.", "");
    return 0;
  }
  DocumentPartition* doc = ViewDocument(L, 1);
  const int16_t index = doc != nullptr ? ViewIndexOfCode(doc, GetSelfSlot(L, 1)) : -2;
  // The list object also ends up here, so nothing can be assigned through it.
  if (index == -2) {
    ScriptError("Deprecated 'View' object");
    return 0;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  const int member = ViewFindMember(key);
  if (member == 3) {
    if (index < 0) {
      ScriptError("Impossible to set the name of a general view");
      return 0;
    }
    if (!ScriptChangeScore(doc)) return 0;
    VueRecord* v = GetViewRecord(doc, index);
    std::strncpy(v->name, GetRawStringArg(L, 3), 253);
    // strncpy adds no terminator when the text fills its limit, so a name of 253 characters or
    // more is cut and closed here.
    v->name[253] = 0;
    return 0;
  }
  if (member >= kViewFirstFlag && member < kViewFirstFlag + kViewFlagCount) {
    if (!ScriptChangeScore(doc)) return 0;
    *ViewFlag(ViewRecordOf(doc, index), member - kViewFirstFlag) = static_cast<uint8_t>(GetBoolArg(L));
    return 0;
  }
  // Next, Previous and Index are known names that cannot be written; the last argument tells them
  // apart from a name that is not a member at all.
  ScriptRefuseMemberWrite(gViewType.tag, "View", key, member >= 0);
  return 0;
}

namespace {
// The stored index (-1 the general view) of the view at argument n for the Score's view
// methods; -2 after the error or for the list or a view gone.
int16_t ViewArgOfScore(ScriptState* L, DocumentPartition* doc, int n) {
  // A tag of 0 means the type is not registered, and without the second test a value whose tag is
  // also 0 would pass as a view.
  if (VSTag(L, n) != gViewType.tag || gViewType.tag == 0) {
    ScriptError("Impossible to set this view as current. The object is not a view.");
    return -2;
  }
  if (static_cast<DocumentPartition*>(GetObjectArg(L, n, 0)) != doc) {
    ScriptError("Impossible to set this view as current, because it doesn't belong to the right score");
    return -2;
  }
  return ViewIndexOfCode(doc, reinterpret_cast<intptr_t>(GetObjectArg(L, n, 1)));
}
}  // namespace

// Score.NewView(name [, source [, position]]): a copy of the source view (the general view when
// none), named, last or at the position.
int ScriptNewView(ScriptState* L, DocumentPartition* doc) {
  const int args = lua_gettop(L);
  if (doc == nullptr || args < 2) return 0;
  int16_t source = -1;
  if (args >= 3 && !lua_isnil(L, 3)) {
    source = ViewArgOfScore(L, doc, 3);
    if (source == -2) return 0;
  }
  if (!ScriptChangeScore(doc)) return 0;
  // The general view may still lack an id, and it is the default source, so it is initialised
  // before anything is copied from it.
  if (doc->generalView.id == 0) InitVueGenerale(doc);
  if (doc->views == nullptr) doc->views = IxelNewHandleClear(0, 0x76756520);  // 'vue '
  if (doc->views == nullptr) return 0;
  // The copy is made from the stored record, so a source that is also the current view is saved to
  // its record first.
  if (doc->currentView == source) SauveVue(doc, source);
  const int16_t k = CountViews(doc);
  IxelSetHandleSize(doc->views, static_cast<int32_t>((k + 1) * sizeof(VueRecord)));
  // The new count is compared with the one expected to detect a failed resize before the added
  // record is used.
  if (CountViews(doc) != k + 1) return 0;
  VueRecord* v = GetViewRecord(doc, k);
  // Both record addresses are taken after the resize, which may have moved the whole list.
  std::memcpy(v, ViewRecordOf(doc, source), sizeof(VueRecord));
  DupliqueContenuVue(v);
  // The copied id is still the source's, and with it ViewIndexOfCode could not tell the two views
  // apart.
  v->id = NouvelIdDocument(doc);
  std::strncpy(v->name, GetRawStringArg(L, 2), 253);
  v->name[253] = 0;
  int16_t at = k;
  if (args >= 4) {
    const int32_t d = GetIntArg(L, 4) - 2;
    // With three views already stored, k is 3: position 2 gives d = 0 and moves the new view to
    // the front of the stored ones. Position 1 gives -1 and position 5 gives 3, and in both cases
    // the view stays last.
    if (d >= 0 && d < k) {
      ViewMoveRecord(doc, k, static_cast<int16_t>(d));
      at = static_cast<int16_t>(d);
    }
  }
  ViewsChanged(doc);
  ViewPush(L, doc, at);
  return 1;
}

// Score.SetCurrentView(view [, refresh]).
int ScriptSetCurrentView(ScriptState* L, DocumentPartition* doc) {
  if (doc == nullptr || lua_gettop(L) < 2) return 0;
  const int16_t index = ViewArgOfScore(L, doc, 2);
  // The list object and a view that has gone return -2 without an error of their own, so the call
  // then simply does nothing.
  if (index == -2) return 0;
  const int16_t refresh = lua_gettop(L) >= 3 ? static_cast<uint8_t>(lua_tonumber(L, 3)) : 0;
  // The mode switch, when needed, comes before the view change.
  if (GetVueMode(doc->currentScore) == 0) BasculeVueMode1(doc);
  OnViewChange(doc, index, refresh);
  return 0;
}

// The Score's members Views (the list object), NumberOfViews and its GetCurrentView.
int ScriptPushViews(ScriptState* L, DocumentPartition* doc) {
  // The code -1 marks the list, which VXGetValueView accepts with numeric keys only.
  PushObjectTable(L, gViewType.tag, doc, static_cast<intptr_t>(-1));
  return 1;
}
// The general view is counted too, so the result is also the highest number the list object
// accepts.
int ScriptNumberOfViews(DocumentPartition* doc) { return CountViews(doc) + 1; }
int ScriptPushCurrentView(ScriptState* L, DocumentPartition* doc) {
  // The views are those of the window group's root document.
  if (doc->groupHead != nullptr) doc = doc->groupHead;
  const int16_t c = doc->currentView;
  // An index that no longer fits the list returns nothing, so GetViewRecord is not called beyond
  // the last view.
  if (c < -1 || c >= CountViews(doc)) return 0;
  ViewPush(L, doc, c);
  return 1;
}

void RegisterTypeView(ScriptState* state) {
  gViewType.tag = NewScriptType(state, VXGetValueView, VXSetValueView);
  RegisterMethodTable(state, gViewMethods);
}

int32_t ScriptTagView() { return gViewType.tag; }

void CollectKeywordsView(ScriptState*) {
  // The writable names start at Name, skipping Next, Previous and Index, which matches what the
  // setter accepts.
  CollectScriptTypeKeywords({gViewType.tag, {kViewReadable}, {kViewReadable + 3}, gViewMethods, nullptr});
}
