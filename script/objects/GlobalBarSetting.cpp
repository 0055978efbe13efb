// The GlobalBarSetting script type (element objects: slot 0 the document, slot 1 the bar from 0
// in its current score's measure table): a bar's settings in every staff, and the Score methods
// that read a time-signature change and copy a bar's settings over the following bars.
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/editing/Metrique.h"
#include "engine/score/Document.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/PreserveObjets.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/StaffTypes.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScoreMethods.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/core/StateResets.h"

namespace {
struct GlobalBarSettingTypeState {
  int32_t tag = 0;
};
GlobalBarSettingTypeState gGlobalBarSettingType;

// The order must match the enum below, whose values are positions in this list. Names that can
// only be read stay at the end, after RightMargin, so that the writable list remains a prefix and
// a position means the same member in both.
const char* const kGlobalBarReadable[] = {
    "Scale", "IsDisplayedTimeSignature", "IsEndOfLine", "DontBreakLine", "IsEndOfPage", "IsSplitMultiRest",
    "IsIgnoredForNumbering", "IsForcedDisplay", "IsDisabledDisplay", "IsSplitNotes", "ForcedNumbering",
    "ActualTimeSignatureNumerator", "ActualTimeSignatureDenominator", "DisplayedTimeSignatureNumerator",
    "DisplayedTimeSignatureNumerator2", "DisplayedTimeSignatureDenominator", "IsAbbreviatedTimeSignature",
    "IsBeamedTuplets", "IsBeamEighthsByFour", "BeamMask", "LeftMargin", "RightMargin", "IsFirstOfLine",
    "DisplayedBarNumber", "NumberOfBeat", "IsInvisible", nullptr};
// GlobalBarRead and GlobalBarWrite both switch on these values. kGbRightMargin (21) is the last
// one that can be written; kGbFirstOfLine (22) to kGbInvisible (25) are handled by the read side
// only.
enum : int {
  kGbScale, kGbDisplayed, kGbEndOfLine, kGbDontBreak, kGbEndOfPage, kGbSplitMultiRest, kGbIgnored, kGbForced,
  kGbDisabled, kGbSplitNotes, kGbForcedNumbering, kGbNumerator, kGbDenominator, kGbShownNumerator,
  kGbShownNumerator2, kGbShownDenominator, kGbAbbreviated, kGbBeamedTuplets, kGbEighthsByFour, kGbBeamMask,
  kGbLeftMargin, kGbRightMargin, kGbFirstOfLine, kGbDisplayedNumber, kGbNumberOfBeat, kGbInvisible
};
// The writable members: the readable ones up to RightMargin.
const char* const kGlobalBarWritable[] = {
    "Scale", "IsDisplayedTimeSignature", "IsEndOfLine", "DontBreakLine", "IsEndOfPage", "IsSplitMultiRest",
    "IsIgnoredForNumbering", "IsForcedDisplay", "IsDisabledDisplay", "IsSplitNotes", "ForcedNumbering",
    "ActualTimeSignatureNumerator", "ActualTimeSignatureDenominator", "DisplayedTimeSignatureNumerator",
    "DisplayedTimeSignatureNumerator2", "DisplayedTimeSignatureDenominator", "IsAbbreviatedTimeSignature",
    "IsBeamedTuplets", "IsBeamEighthsByFour", "BeamMask", "LeftMargin", "RightMargin", nullptr};

MesureRecord* GlobalBarRecord(PartitionHandle score, int32_t bar) {
  // The table is reached through a handle, so the result is a plain address inside its block:
  // fetch it again after a call that may rebuild or move the table. Nothing is checked here; the
  // caller must have made sure that measureTables[0] is not null and that bar is in range.
  return reinterpret_cast<MesureRecord*>(*(*score)->measureTables[0]) + bar;
}

// The score of a (document, bar) pair still valid, null otherwise.
PartitionHandle GlobalBarScore(DocumentPartition* doc, intptr_t bar) {
  // The null test has to come first, as the later tests read the document.
  if (doc == nullptr || IsScoreDocumentClosed(doc) || doc->currentScore == nullptr) return nullptr;
  PartitionHandle score = doc->currentScore;
  // The bar is checked against the score that is current now. An object kept by a script while
  // bars were removed may therefore stop resolving, and one kept while the document changed its
  // current score refers to the same bar position in the new one.
  if (bar < 0 || bar >= (*score)->measureCount || (*score)->measureTables[0] == nullptr) return nullptr;
  return score;
}

DocumentPartition* GlobalBarDocument(ScriptState* L, int at) {
  return static_cast<DocumentPartition*>(GetObjectArg(L, at, 0));
}

ScriptResolve GlobalBarResolve(ScriptState* L) {
  // Only validity is reported; GlobalBarRead finds the score and record again for itself.
  return GlobalBarScore(GlobalBarDocument(L, 1), GetSelfSlot(L, 1)) != nullptr ? ScriptResolve::kOk
                                                                               : ScriptResolve::kStale;
}

int GlobalBarPushInt(ScriptState* L, int32_t v) {
  lua_pushinteger(L, v);
  return 1;
}

int GlobalBarRead(ScriptState* L, int member) {
  PartitionHandle score = GlobalBarScore(GlobalBarDocument(L, 1), GetSelfSlot(L, 1));
  // The score is used without a null test, so the object must have passed GlobalBarResolve before
  // this runs.
  const MesureRecord& m = *GlobalBarRecord(score, static_cast<int32_t>(GetSelfSlot(L, 1)));
  const SignatureMesure& s = m.signature;
  switch (member) {
    case kGbScale: return GlobalBarPushInt(L, m.Scale);
    case kGbDisplayed: return GlobalBarPushInt(L, m.IsDisplayedTimeSignature != 0 ? 1 : 0);
    case kGbEndOfLine: return GlobalBarPushInt(L, m.IsEndOfLine);
    case kGbDontBreak: return GlobalBarPushInt(L, m.DontBreakLine);
    case kGbEndOfPage: return GlobalBarPushInt(L, m.IsEndOfPage);
    case kGbSplitMultiRest: return GlobalBarPushInt(L, m.IsSplitMultiRest);
    case kGbIgnored: return GlobalBarPushInt(L, m.IsIgnoredForNumbering);
    case kGbForced: return GlobalBarPushInt(L, m.IsForcedDisplay);
    case kGbDisabled: return GlobalBarPushInt(L, m.IsDisabledDisplay);
    // The record stores the opposite sense: notesNonCoupees 0 reads as IsSplitNotes 1.
    // GlobalBarWrite inverts it in the same way.
    case kGbSplitNotes: return GlobalBarPushInt(L, m.notesNonCoupees == 0 ? 1 : 0);
    case kGbForcedNumbering: return GlobalBarPushInt(L, m.ForcedNumbering);
    case kGbNumerator: return GlobalBarPushInt(L, s.ActualTimeSignatureNumerator);
    case kGbDenominator: return GlobalBarPushInt(L, s.ActualTimeSignatureDenominator);
    case kGbShownNumerator: return GlobalBarPushInt(L, s.DisplayedTimeSignatureNumerator);
    case kGbShownNumerator2: return GlobalBarPushInt(L, s.DisplayedTimeSignatureNumerator2);
    case kGbShownDenominator: return GlobalBarPushInt(L, s.DisplayedTimeSignatureDenominator);
    case kGbAbbreviated: return GlobalBarPushInt(L, s.IsAbbreviatedTimeSignature);
    case kGbBeamedTuplets: return GlobalBarPushInt(L, s.IsBeamedTuplets);
    case kGbEighthsByFour: return GlobalBarPushInt(L, s.IsBeamEighthsByFour);
    // The mask becomes text with one character for each gap between the units of the numerator,
    // '|' where the beam breaks and '-' elsewhere. Gap n is bit n % 16 of word n / 16, so gap 20
    // is bit 4 of word 1. With numerator 6 and only bit 2 set, the text is "--|--". A numerator of
    // 1 gives an empty string.
    case kGbBeamMask: {
      // Room for the 128 characters the loop can write, plus the terminator.
      char text[129];
      int32_t n = 0;
      for (; n < s.ActualTimeSignatureNumerator - 1 && n < 128; ++n)
        text[n] = (s.BeamMask[n / 16] & (1u << (n % 16))) != 0 ? '|' : '-';
      text[n] = 0;
      lua_pushstring(L, text);
      return 1;
    }
    case kGbLeftMargin: return GlobalBarPushInt(L, m.LeftMargin);
    case kGbRightMargin: return GlobalBarPushInt(L, m.RightMargin);
    case kGbFirstOfLine: return GlobalBarPushInt(L, m.IsFirstOfLine);
    case kGbDisplayedNumber: return GlobalBarPushInt(L, m.DisplayedBarNumber);
    // Worked out from the actual numerator at each read; the script cannot set it.
    case kGbNumberOfBeat: return GlobalBarPushInt(L, GroupementDeNumerateur(s.ActualTimeSignatureNumerator));
    // Only the value 1 counts as invisible; another non-zero value reads as 0.
    default: return GlobalBarPushInt(L, m.invisible == 1 ? 1 : 0);
  }
}

// The signature's fields that follow its actual numerator and denominator.
void GlobalBarDefaultSignature(SignatureMesure* s) {
  // The displayed signature is overwritten with the actual one, so a script that wants a different
  // display must set the actual values first. For example, writing numerator 3 in a 4/4 bar that
  // shows 2/2 leaves it showing 3/4.
  s->DisplayedTimeSignatureNumerator = s->ActualTimeSignatureNumerator;
  s->DisplayedTimeSignatureNumerator2 = 0;
  s->DisplayedTimeSignatureDenominator = s->ActualTimeSignatureDenominator;
  s->IsAbbreviatedTimeSignature = 0;
  s->IsBeamedTuplets = 1;
  uint16_t mask[8] = {};
  // The grouping is built in a zeroed local mask and then copied whole, so no bit of the previous
  // grouping survives.
  CalculeMasqueGroupement(s->ActualTimeSignatureNumerator, mask);
  std::memcpy(s->BeamMask, mask, sizeof mask);
  // Evaluated on the signature as it now stands, so the caller must have stored the new numerator
  // or denominator before calling.
  s->IsBeamEighthsByFour = EstMesure44(s) ? 1 : 0;
}

// A new actual numerator or denominator; the score's timing recomputed when it changes.
void GlobalBarWriteSignature(PartitionHandle score, int32_t bar, bool numerator, int16_t v) {
  MesureRecord* m = GlobalBarRecord(score, bar);
  // The new signature is prepared in a local copy, which stays valid whatever happens to the bar
  // table during the steps below.
  SignatureMesure s = m->signature;
  // The display flag counts only for the denominator: writing 4 again in a 4/4 bar that does not
  // display its signature takes the short path as a numerator, but the full recalculation as a
  // denominator.
  const bool same = numerator ? v == s.ActualTimeSignatureNumerator
                              : v == s.ActualTimeSignatureDenominator && m->IsDisplayedTimeSignature != 0;
  if (numerator) s.ActualTimeSignatureNumerator = v;
  else s.ActualTimeSignatureDenominator = v;
  GlobalBarDefaultSignature(&s);
  // An unchanged value still resets the displayed signature and beam grouping to their defaults
  // and turns the display on; only the timing work is skipped.
  if (same) {
    m->signature = s;
    m->IsDisplayedTimeSignature = 1;
    return;
  }
  // This call and RestaureObjetsPartitionApresChangement enclose the timing change and must stay
  // paired, so do not add a return between them.
  PreserveObjetsPartitionAvantChangement(score);
  // The record is fetched again because its address was taken before the call above.
  m = GlobalBarRecord(score, bar);
  m->signature = s;
  m->IsDisplayedTimeSignature = 1;
  // Runs after the record has been stored, so the bar already holds the new signature when the
  // timing is redone.
  RecalculeApresChangementSignature(score, static_cast<int16_t>(bar), &s, false);
  RestaureObjetsPartitionApresChangement(score);
}

// The three break flags: a changed one clears those it excludes.
void GlobalBarWriteBreak(MesureRecord* m, int member, uint8_t f) {
  uint8_t* field = member == kGbEndOfLine ? &m->IsEndOfLine : member == kGbDontBreak ? &m->DontBreakLine : &m->IsEndOfPage;
  // Writing the value already held must do nothing: without this test, setting IsEndOfLine to 0 on
  // a bar where it is already 0 would clear a DontBreakLine of 1.
  if (*field == f) return;
  *field = f;
  // DontBreakLine excludes both other flags, while a line end and a page end may stand together.
  // With DontBreakLine at 1, setting IsEndOfPage to 1 clears DontBreakLine and leaves IsEndOfLine
  // alone.
  if (member == kGbDontBreak) m->IsEndOfLine = m->IsEndOfPage = 0;
  else m->DontBreakLine = 0;
}

void GlobalBarWrite(ScriptState* L, int member) {
  DocumentPartition* doc = GlobalBarDocument(L, 1);
  const auto bar = static_cast<int32_t>(GetSelfSlot(L, 1));
  // A refused change leaves the bar untouched. The score and record are fetched only after this
  // call, so they reflect the document as it is afterwards.
  if (!ScriptChangeScore(doc)) return;
  PartitionHandle score = doc->currentScore;
  MesureRecord* m = GlobalBarRecord(score, bar);
  SignatureMesure& s = m->signature;
  auto flag = [L]() { return static_cast<uint8_t>(GetBoolArg(L) ? 1 : 0); };
  // The limits passed here must stay within int16_t, because the result is narrowed to it; the
  // widest range in use ends at 32767, the largest value that fits.
  auto number = [L](int32_t lo, int32_t hi) { return static_cast<int16_t>(GetIntArgInRange(L, lo, hi)); };
  switch (member) {
    // The two actual signature members work from score and bar and fetch the record themselves. Do
    // not use m or s after these calls, as the record may no longer be at the address taken above.
    case kGbNumerator: GlobalBarWriteSignature(score, bar, true, number(1, 128)); break;
    case kGbDenominator: GlobalBarWriteSignature(score, bar, false, number(1, 64)); break;
    case kGbDisplayed: m->IsDisplayedTimeSignature = flag(); break;
    case kGbAbbreviated: s.IsAbbreviatedTimeSignature = flag(); break;
    case kGbBeamedTuplets: s.IsBeamedTuplets = flag(); break;
    case kGbSplitMultiRest: m->IsSplitMultiRest = flag(); break;
    case kGbIgnored: m->IsIgnoredForNumbering = flag(); break;
    case kGbForced: m->IsForcedDisplay = flag(); break;
    case kGbShownNumerator: s.DisplayedTimeSignatureNumerator = number(0, 255); break;
    case kGbShownNumerator2: s.DisplayedTimeSignatureNumerator2 = number(0, 255); break;
    case kGbShownDenominator: s.DisplayedTimeSignatureDenominator = number(0, 32767); break;
    case kGbScale: m->Scale = number(20, 8000); break;
    case kGbLeftMargin: m->LeftMargin = number(0, 800); break;
    case kGbRightMargin: m->RightMargin = number(0, 800); break;
    // Where EstMesure44 does not hold, the field is forced to 0 and the script's value is not
    // read.
    case kGbEighthsByFour: s.IsBeamEighthsByFour = EstMesure44(&s) ? flag() : 0; break;
    case kGbBeamMask:
      // A value of another type, a number included, leaves the mask as it was.
      if (lua_type(L, 3) == LUA_TSTRING) {
        const char* text = lua_tostring(L, 3);
        // All bits are cleared first, so a text shorter than the bar leaves the remaining gaps
        // unbroken. The loop stops at the end of the text or at numerator - 1 characters,
        // whichever comes first: in a bar with numerator 4, "-|--|" sets bit 1 only.
        std::memset(s.BeamMask, 0, sizeof s.BeamMask);
        for (int32_t i = 0; i < s.ActualTimeSignatureNumerator - 1 && i < 128 && text[i] != 0; ++i)
          if (text[i] == '|') s.BeamMask[i / 16] = static_cast<uint16_t>(s.BeamMask[i / 16] | (1u << (i % 16)));
      }
      break;
    case kGbDisabled:
      m->IsDisabledDisplay = flag();
      // Renumbering follows the store so that it sees the new flag.
      RenumeroteMesures(score);
      break;
    case kGbForcedNumbering:
      m->ForcedNumbering = number(0, 9999);
      RenumeroteMesures(score);
      break;
    case kGbEndOfLine:
    case kGbDontBreak:
    case kGbEndOfPage: GlobalBarWriteBreak(m, member, flag()); break;
    default: m->notesNonCoupees = flag() == 0 ? 1 : 0; break;
  }
  // Reached by each member once the change is accepted, even when the value written equals the old
  // one.
  InvalideCalculsPartition(score, 3);
}

// CopyTo(target): this bar's record over the target's bar, its displayed number kept.
int GlobalBarCopyTo(ScriptState* L) {
  if (lua_gettop(L) != 2) return 0;
  DocumentPartition* doc = GlobalBarDocument(L, 1);
  // Source and target are each checked against their own document, so a bar can be copied from one
  // score to another. Only the target's document is opened for change.
  PartitionHandle score = GlobalBarScore(doc, GetSelfSlot(L, 1));
  if (score == nullptr) return 0;
  DocumentPartition* targetDoc = static_cast<DocumentPartition*>(GetObjectArg(L, 2, 0));
  const intptr_t targetBar = GetObjectSlot(L, 2, 1);
  PartitionHandle target = GlobalBarScore(targetDoc, targetBar);
  if (target == nullptr) {
    ScriptError("GlobalBarSetting.CopyTo(...): the target object is incorrect.");
    return 0;
  }
  if (!ScriptChangeScore(targetDoc)) return 0;
  MesureRecord* to = GlobalBarRecord(target, static_cast<int32_t>(targetBar));
  // The assignment below replaces the whole record, so the target's number is saved before it and
  // put back after it. Copying a bar onto itself therefore changes no field.
  const int16_t number = to->DisplayedBarNumber;
  *to = *GlobalBarRecord(score, static_cast<int32_t>(GetSelfSlot(L, 1)));
  to->DisplayedBarNumber = number;
  InvalideCalculsPartition(target, 5);
  RecalculePartition(target, 4);
  return 0;
}

ScriptMethodRecord gGlobalBarSettingMethods[] = {{"CopyTo", GlobalBarCopyTo, 0}, {"", nullptr, 0}};

void ResetGlobalBarSettingType() {
  gGlobalBarSettingType = GlobalBarSettingTypeState{};
  ResetScriptMethodTags(gGlobalBarSettingMethods);
}
[[maybe_unused]] const bool kGlobalBarSettingTypeReset = RegisterStateReset(StateLayer::kUpper, ResetGlobalBarSettingType);
// The frame takes a function instead of the tag's value because the frame is a constant, while the
// tag is set only at registration and goes back to 0 on reset.
int32_t GlobalBarSettingFrameTag() { return gGlobalBarSettingType.tag; }
const ScriptTypeFrame kGlobalBarSettingFrame = {
    "GlobalBarSetting", true, kGlobalBarReadable, kGlobalBarWritable, gGlobalBarSettingMethods,
    GlobalBarSettingFrameTag, GlobalBarResolve, nullptr, 0, GlobalBarRead, GlobalBarWrite, false, false};

DocumentPartition* GlobalBarScoreSelf(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  return doc != nullptr && doc->currentScore != nullptr ? doc : nullptr;
}
}  // namespace

int VXGetValueGlobalBarSetting(ScriptState* state) { return ScriptFrameGet(state, kGlobalBarSettingFrame); }
int VXSetValueGlobalBarSetting(ScriptState* state) { return ScriptFrameSet(state, kGlobalBarSettingFrame); }

void RegisterTypeGlobalBarSetting(ScriptState* state) {
  // No global is created for this type here; scripts get its objects from
  // ScriptScoreGetGlobalBarSetting.
  gGlobalBarSettingType.tag = NewScriptType(state, VXGetValueGlobalBarSetting, VXSetValueGlobalBarSetting);
  RegisterMethodTable(state, gGlobalBarSettingMethods);
}

int32_t ScriptTagGlobalBarSetting() { return gGlobalBarSettingType.tag; }

void CollectKeywordsGlobalBarSetting(ScriptState*) {
  CollectScriptTypeKeywords(
      {gGlobalBarSettingType.tag, {kGlobalBarReadable}, {kGlobalBarWritable}, gGlobalBarSettingMethods, nullptr});
}

int ScriptScoreGetGlobalBarSetting(ScriptState* L) {
  DocumentPartition* doc = GlobalBarScoreSelf(L);
  if (doc == nullptr || lua_gettop(L) != 2) return 0;
  // Scripts count bars from 1, while the object stores the bar from 0, as the record lookup
  // expects.
  const int32_t bar = GetIntArg(L, 2) - 1;
  if (bar < 0 || bar >= (*doc->currentScore)->measureCount) return 0;
  // The object holds the document and a bar position, with no pointer to the record, so it can be
  // checked afresh at each use.
  PushObjectTable(L, gGlobalBarSettingType.tag, doc, static_cast<intptr_t>(bar));
  return 1;
}

int ScriptScoreGetBarTimeSignatureChange(ScriptState* L) {
  DocumentPartition* doc = GlobalBarScoreSelf(L);
  if (doc == nullptr || lua_gettop(L) != 2) return 0;
  PartitionHandle score = doc->currentScore;
  const int32_t i = GetIntArg(L, 2) - 1;
  const int32_t count = (*score)->measureCount;
  if (i < 0 || i >= count || (*score)->measureTables[0] == nullptr) return 0;
  const SignatureMesure& s = GlobalBarRecord(score, i)->signature;
  int32_t j = i + 1;
  // A bar ends the run when it displays a signature, even the same one, or when its actual values
  // differ. In a ten-bar score in 4/4 where only bar 5 displays its signature, asking from bar 2
  // returns 5. If nothing changes, j reaches the count and the result is 11, one past the last
  // bar.
  for (; j < count; ++j) {
    const MesureRecord* m = GlobalBarRecord(score, j);
    if (m->IsDisplayedTimeSignature != 0 || m->signature.ActualTimeSignatureNumerator != s.ActualTimeSignatureNumerator ||
        m->signature.ActualTimeSignatureDenominator != s.ActualTimeSignatureDenominator)
      break;
  }
  lua_pushinteger(L, j + 1);
  return 1;
}

int ScriptScorePropagateGlobalBarSetting(ScriptState* L) {
  DocumentPartition* doc = GlobalBarScoreSelf(L);
  if (doc == nullptr || lua_gettop(L) < 2) return 0;
  PartitionHandle score = doc->currentScore;
  const auto i = static_cast<int32_t>(lua_tonumber(L, 2)) - 1;
  int32_t end = (*score)->measureCount;
  if (lua_gettop(L) >= 3) {
    // The third argument is the last bar to fill, counted from 1, which equals the exclusive end
    // counted from 0. A negative value or one beyond the last bar fills to the end of the score; 0
    // gives an empty range and nothing is changed.
    const auto to = static_cast<int32_t>(lua_tonumber(L, 3));
    if (to >= 0 && to < end) end = to;
  }
  if (i < 0 || i >= end || (*score)->measureTables[0] == nullptr || !ScriptChangeScore(doc)) return 0;
  // Taken by value, so that the signature passed to the recalculation below does not point into
  // the table being reworked.
  const MesureRecord from = *GlobalBarRecord(score, i);
  for (int32_t b = i + 1; b < end; ++b) {
    MesureRecord* m = GlobalBarRecord(score, b);
    const int16_t number = m->DisplayedBarNumber;
    *m = from;
    m->DisplayedBarNumber = number;
    // The copies have the same signature as the first bar, so they do not show it again.
    m->IsDisplayedTimeSignature = 0;
  }
  // The bar after the range keeps its own signature, which may differ from the one just copied, so
  // it is made to show it. For bars 3 to 6, i is 2 and end is 6: bars 4, 5 and 6 are overwritten
  // and bar 7 displays its signature.
  if (end < (*score)->measureCount) GlobalBarRecord(score, end)->IsDisplayedTimeSignature = 1;
  // The copied records keep their start ticks: the timing and layout are made again.
  RecalculeApresChangementSignature(score, static_cast<int16_t>(i), &from.signature, false);
  InvalideCalculsPartition(score, 5);
  RecalculePartition(score, 4);
  return 0;
}
