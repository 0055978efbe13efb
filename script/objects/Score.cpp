// The Score script type (handle objects on a DocumentPartition).
#include <strings.h>

#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/instruments/Instruments.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "script/SymbolesScript.h"
#include "engine/layout/ModesVue.h"
#include "engine/playback/PostProcess.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TimeModel.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScoreElements.h"
#include "script/objects/ScoreMethods.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/core/StateResets.h"
#include "workspace/Workspace.h"

namespace {
// The documents NewScore made, with the state that made each.
constexpr int kScoreMaxMade = 64;
// Entries come from NewScore, NewScoreFromTemplate and ScriptAdoptScore. The state is kept as an
// identity only: ScoreReleaseMade compares the pointer with the closing state and does not read
// through it.
struct ScoreMade {
  DocumentPartition* doc;
  ScriptState* state;
};
// The tag is 0 until RegisterTypeScore gives the type its number, which is why FrontScore tests
// for 0 before it compares tags.
struct ScoreTypeState {
  int32_t tag = 0;
  // Only the first madeCount entries count; ScoreReleaseMade keeps them packed, and what lies
  // beyond them may be stale.
  ScoreMade made[kScoreMaxMade] = {};
  int madeCount = 0;
  ScriptDocumentServices services;
};
ScoreTypeState gScoreType;

DocumentPartition* ScoreSelf(ScriptState* L) { return ScriptScoreSelf(L); }

// The staff AddStaff and AddTemporaryStaff append (kind, clef, name, sound, recompute from
// argument 2); null when none.
PorteeHandle ScoreAppendStaff(ScriptState* L, DocumentPartition* doc) {
  // The count includes the score itself as argument 1, so each option is tested one higher than
  // its place in the script's call. With the score, 0 and 2 passed, n is 3: the kind is 0, the
  // clef is 2, and name, sound and recompute take their defaults.
  const int n = lua_gettop(L);
  PartitionHandle score = doc->currentScore;
  const int32_t kind = n > 1 ? GetIntArg(L, 2) : 0;
  const int16_t clef = static_cast<int16_t>(n > 2 ? GetIntArg(L, 3) : 1);
  // Only the low byte decides, so 1 asks for the recompute while 256 (0x100) reads as false.
  const bool recompute = n > 5 && (GetIntArg(L, 6) & 0xFF) != 0;
  PorteeHandle staff = CreePorteeAvecClef(score, kind, clef, recompute);
  if (staff == nullptr) return nullptr;
  // The strict type test leaves a number in this place unused as a name, where lua_isstring would
  // have accepted it.
  if (n > 3 && lua_type(L, 4) == LUA_TSTRING) {
    const char* name = GetRawStringArg(L, 4);
    // strncpy writes no terminator when the name fills the space it is given, hence the zero set
    // by hand in the last byte.
    std::strncpy((*staff)->name, name, sizeof((*staff)->name) - 1);
    (*staff)->name[sizeof((*staff)->name) - 1] = 0;
  }
  // A missing sound means 0, which still creates an instrument; only a negative value, such as -1,
  // leaves the staff without a new one.
  const int32_t sound = n > 4 ? GetIntArg(L, 5) : 0;
  if (sound >= 0) {
    // The staff's instrument index is read only after NouvelInstrument reports success, because
    // that call comes first in the condition; -1 stands for failure and skips the naming below.
    const int16_t instrument = NouvelInstrument(staff) != 0 ? (*staff)->instrumentIndex : -1;
    if (instrument >= 0 && (*score)->instruments != nullptr) {
      // The instrument takes the staff's name, so the name has to be copied into the staff before
      // this point.
      SetNomInstrument(score, instrument, (*staff)->name);
      (*score)->instruments[instrument].numero = sound;
    }
  }
  // The staff list has grown and the instrument may have changed, so the staves are recomputed
  // before the handle goes back to the caller.
  RecalculePortees(score);
  InvalideCalculsPartition(score, 1);
  return staff;
}

// AddStaff(kind, clef, name, sound, recompute): the new staff appended; nothing when none.
int ScoreAddStaff(ScriptState* L) {
  DocumentPartition* doc = ScoreSelf(L);
  // A null document and a refused change both end here with no result pushed. The gate comes
  // before the append, so a refusal leaves the score as it was.
  if (doc == nullptr || !ScriptChangeScore(doc)) return 0;
  PorteeHandle staff = ScoreAppendStaff(L, doc);
  if (staff == nullptr) return 0;
  PushTaggedObject(L, ScriptTagStaff(), staff);
  return 1;
}

// AddTemporaryStaff: the same staff, generated (origin 7) and silent, removed when the
// script's state closes.
int ScoreAddTemporaryStaff(ScriptState* L) {
  DocumentPartition* doc = ScoreSelf(L);
  // Only the protection is checked, not the full write gate: a staff that lives for the script's
  // run alone does not set the document's modified flag or move the change serial.
  if (doc == nullptr || CheckScoreAccess(doc) != 0) return 0;
  PorteeHandle staff = ScoreAppendStaff(L, doc);
  if (staff == nullptr) return 0;
  (*staff)->playbackSwitch1 = 0;
  (*staff)->origin = kScriptTemporaryStaffOrigin;
  // Puts the document on the list that RedrawScoresChangedByScripts walks when the state closes;
  // that pass finds the staff by the origin set just above.
  ScriptRememberTemporaryStaves(doc);
  PushTaggedObject(L, ScriptTagStaff(), staff);
  return 1;
}

// This and the following one-line methods only resolve argument 1 to a document and hand over to
// the shared implementation. The document can be null here, when the score was closed while the
// script still held its object.
int ScoreInsertTarget(ScriptState* L) { return ScriptInsertTarget(L, ScoreSelf(L)); }
int ScoreRegenerateTargets(ScriptState* L) { return ScriptRegenerateTargets(L, ScoreSelf(L)); }
int ScoreInsertBarAction(ScriptState* L) { return ScriptInsertBarAction(L, ScoreSelf(L)); }
int ScoreNewFreeObject(ScriptState* L) { return ScriptNewFreeObject(L, ScoreSelf(L)); }
int ScoreNewView(ScriptState* L) { return ScriptNewView(L, ScoreSelf(L)); }
int ScoreSetCurrentView(ScriptState* L) { return ScriptSetCurrentView(L, ScoreSelf(L)); }
int ScoreGetCurrentView(ScriptState* L) {
  DocumentPartition* doc = ScoreSelf(L);
  // Takes the score alone; with an extra argument, or a closed document, the script gets no value.
  return doc != nullptr && lua_gettop(L) == 1 ? ScriptPushCurrentView(L, doc) : 0;
}

// Binds the names scripts use to their functions. The same table serves the type frame, the
// registration, the reset and the keyword list, so a new method needs one row, placed before the
// closing row with the empty name.
ScriptMethodRecord gScoreMethods[] = {
    {"TimeToBar", ScoreTimeToBar, 0},
    {"BarToTime", ScoreBarToTime, 0},
    {"PlayedTimeToPlayedBar", ScorePlayedTimeToPlayedBar, 0},
    {"PlayedBarToPlayedTime", ScorePlayedBarToPlayedTime, 0},
    {"TimeToBeat", ScoreTimeToBeat, 0},
    {"BeatToTime", ScoreBeatToTime, 0},
    {"PlayedTimeToWrittenTime", ScorePlayedTimeToWrittenTime, 0},
    {"WrittenTimeToPlayedTime", ScoreWrittenTimeToPlayedTime, 0},
    {"PlayedBarToWrittenBar", ScorePlayedBarToWrittenBar, 0},
    {"WrittenBarToPlayedBar", ScoreWrittenBarToPlayedBar, 0},
    {"WrittenTimeToTempo", ScoreWrittenTimeToTempo, 0},
    {"PlayedTimeToMs", ScorePlayedTimeToMs, 0},
    {"MsToPlayedTime", ScoreMsToPlayedTime, 0},
    {"AbsolutePixelToWrittenTime", ScoreAbsolutePixelToWrittenTime, 0},
    {"WrittenTimeToAbsolutePixel", ScoreWrittenTimeToAbsolutePixel, 0},
    {"GetWrittenDuration", ScoreGetWrittenDuration, 0},
    {"GetPlayedDuration", ScoreGetPlayedDuration, 0},
    {"ScoreDurationMilliSecond", ScoreDurationMilliSecond, 0},
    {"AddStaff", ScoreAddStaff, 0},
    {"AddStavesGroup", ScoreAddStavesGroup, 0},
    {"AddTemporaryStaff", ScoreAddTemporaryStaff, 0},
    {"InsertTarget", ScoreInsertTarget, 0},
    {"RegenerateTargets", ScoreRegenerateTargets, 0},
    {"InsertBarAction", ScoreInsertBarAction, 0},
    {"NewFreeObject", ScoreNewFreeObject, 0},
    {"NewView", ScoreNewView, 0},
    {"GetCurrentView", ScoreGetCurrentView, 0},
    {"SetCurrentView", ScoreSetCurrentView, 0},
    {"PlayMusic", ScorePlayMusic, 0},
    {"PauseMusic", ScorePauseMusic, 0},
    {"StopMusic", ScoreStopMusic, 0},
    {"ScrollMusic", ScoreScrollMusic, 0},
    {"SetPlayMark", ScoreSetPlayMark, 0},
    {"GetPlayMark", ScoreGetPlayMark, 0},
    {"SetPlayedBars", ScoreSetPlayedBars, 0},
    {"GetPlayedBars", ScoreGetPlayedBars, 0},
    {"SetGeneralTempo", ScoreSetGeneralTempo, 0},
    {"GetGeneralTempo", ScoreGetGeneralTempo, 0},
    {"GetCurrentTempo", ScoreGetCurrentTempo, 0},
    {"EditGeneralTempo", ScoreEditGeneralTempo, 0},
    {"EditMetronome", ScoreEditMetronome, 0},
    {"MuteMetronomeBeat", ScoreMuteMetronomeBeat, 0},
    {"EditGlobalDigitalEffects", ScoreEditGlobalDigitalEffects, 0},
    {"ComputeNormalizedVolume", ScoreComputeNormalizedVolume, 0},
    {"OutputLevel", ScoreOutputLevel, 0},
    {"SelectAll", ScoreSelectAll, 0},
    {"DeselectAll", ScoreDeselectAll, 0},
    {"CopySelection", ScoreCopySelection, 0},
    {"CutSelection", ScoreCutSelection, 0},
    {"EraseSelection", ScoreEraseSelection, 0},
    {"PasteSelection", ScorePasteSelection, 0},
    {"AddSelection", ScoreAddSelection, 0},
    {"HumanizeSelection", ScoreHumanizeSelection, 0},
    {"BeamSelection", ScoreBeamSelection, 0},
    {"Preserve", ScorePreserve, 0},
    {"Undo", ScoreUndo, 0},
    {"InsertBars", ScoreInsertBars, 0},
    {"DeleteBars", ScoreDeleteBars, 0},
    {"PitchTranspose", ScorePitchTranspose, 0},
    {"DeleteTemporaryStaves", ScoreDeleteTemporaryStaves, 0},
    {"DeleteEmptyStaves", ScoreDeleteEmptyStaves, 0},
    {"DeselectIndividually", ScoreDeselectIndividually, 0},
    {"QuantizeSelection", ScoreQuantizeSelection, 0},
    {"ComputeBeam", ScoreComputeBeam, 0},
    {"AdjustSlurs", ScoreAdjustSlurs, 0},
    {"AdjustLocalMetrics", ScoreAdjustLocalMetrics, 0},
    {"DeleteLocalMetrics", ScoreDeleteLocalMetrics, 0},
    {"CopyTo", ScoreCopyTo, 0},
    {"AddInstrument", ScoreAddInstrument, 0},
    {"GetInstrumentByName", ScoreGetInstrumentByName, 0},
    {"DeleteUnusedInstruments", ScoreDeleteUnusedInstruments, 0}, {"ChangeDrumSet", ScoreChangeDrumSet, 0},
    {"GetGlobalBarSetting", ScriptScoreGetGlobalBarSetting, 0},
    {"GetBarTimeSignatureChange", ScriptScoreGetBarTimeSignatureChange, 0},
    {"PropagateGlobalBarSetting", ScriptScorePropagateGlobalBarSetting, 0},
    {"TimeToChord", ScriptScoreTimeToChord, 0},
    {"GetBarChords", ScriptScoreGetBarChords, 0},
    {"AddChordDiagram", ScriptScoreAddChordDiagram, 0},
    {"GetChordDiagramFromName", ScriptScoreGetChordDiagramFromName, 0},
    {"GetChordDiagramFromIndex", ScriptScoreGetChordDiagramFromIndex, 0},
    {"DeleteChordDiagrams", ScriptScoreDeleteChordDiagrams, 0},
    {"DuplicateChordDiagrams", ScriptScoreDuplicateChordDiagrams, 0},
    {"EditChordGrid", ScriptScoreEditChordGrid, 0},
    {"TransposeChordGrid", ScriptScoreTransposeChordGrid, 0},
    {"SearchSymbolsByTag", ScriptScoreSearchSymbolsByTag, 0},
    {"SearchPicturesByTag", ScriptScoreSearchPicturesByTag, 0},
    {"SearchOrnamentsByTag", ScriptScoreSearchOrnamentsByTag, 0},
    {"SearchFreeObjectsByTag", ScriptScoreSearchFreeObjectsByTag, 0},
    {"ClearTagSymbols", ScriptScoreClearTagSymbols, 0},
    {"ClearTagPictures", ScriptScoreClearTagPictures, 0},
    {"ClearTagOrnaments", ScriptScoreClearTagOrnaments, 0},
    {"ClearTagFreeObjects", ScriptScoreClearTagFreeObjects, 0},
    {"SubstTokenString", ScriptScoreSubstTokenString, 0},
    {"UserChooseStaves", ScriptScoreUserChooseStaves, 0},
    {"DisplayComments", DisplayComments, 0},
    {"EditComments", EditComments, 0},
    {"EditBarActions", EditBarActions, 0},
    {"GraphicalExport", ScriptScoreGraphicalExport, 0},
    {"MusicExport", ScriptScoreMusicExport, 0},
    {"Save", ScriptScoreSave, 0},
    {"Dispose", ScriptScoreDispose, 0},
    {"SaveEngraverSetup", ScriptScoreSaveEngraverSetup, 0},
    {"LoadEngraverSetup", ScriptScoreLoadEngraverSetup, 0},
    {"Print", ScriptScorePrint, 0},
    {"DoPrinterJob", ScriptScoreDoPrinterJob, 0},
    {"PreparePageForPrinting", ScriptScorePreparePageForPrinting, 0},
    {"PrintPendingPages", ScriptScorePrintPendingPages, 0},
    {"AskPassword", ScriptScoreAskPassword, 0},
    {"MovieExport", ScriptScoreMovieExport, 0},
    {"WebExport", ScriptScoreWebExport, 0},
    {"BarToSystem", ScriptScoreBarToSystem, 0},
    {"NumberOfSystemsInPage", ScriptScoreNumberOfSystemsInPage, 0},
    {"NumberOfStavesInSystem", ScriptScoreNumberOfStavesInSystem, 0},
    {"BarRangeInSystem", ScriptScoreBarRangeInSystem, 0},
    {"GetStaffInSystem", ScriptScoreGetStaffInSystem, 0},
    {"SystemArea", ScriptScoreSystemArea, 0},
    {"ComputeSystemsLeftMargin", ScriptScoreComputeSystemsLeftMargin, 0},
    {"ComputePageSetup", ScriptScoreComputePageSetup, 0},
    {"SelectPaperArea", ScriptScoreSelectPaperArea, 0},
    {"SetBackGroundPicture", ScriptScoreSetBackGroundPicture, 0},
    {"RemoveBackGroundPicture", ScriptScoreRemoveBackGroundPicture, 0},
    {"GetPageMode", ScriptScoreGetPageMode, 0},
    {"SetPageMode", ScriptScoreSetPageMode, 0},
    {"SetScrollMode", ScriptScoreSetScrollMode, 0},
    {"GetPrintMode", ScriptScoreGetPrintMode, 0},
    {"BringToFront", ScriptScoreBringToFront, 0},
    {"ShowWindow", ScriptScoreShowWindow, 0},
    {"HideWindow", ScriptScoreHideWindow, 0},
    {"MoveWindow", ScriptScoreMoveWindow, 0},
    {"SizeWindow", ScriptScoreSizeWindow, 0},
    {"AutoSizeWindow", ScriptScoreAutoSizeWindow, 0},
    {"EditViews", ScriptScoreEditViews, 0},
    {"GetViewPosition", ScriptScoreGetViewPosition, 0},
    {"PositionView", ScriptScorePositionView, 0},
    {"SetPositionAtPage", ScriptScoreSetPositionAtPage, 0},
    {"JumpToBar", ScriptScoreJumpToBar, 0},
    {"JumpToPage", ScriptScoreJumpToPage, 0},
    {"AutoView", ScriptScoreAutoView, 0},
    {"AutoScale", ScriptScoreAutoScale, 0},
    {"", nullptr, 0},
};

void ResetScoreType() {
  // The services are installed by the shell at start and not by a script state, so they are
  // carried across the reset; without this copy show, close and the others would be null
  // afterwards.
  const ScriptDocumentServices services = gScoreType.services;
  gScoreType = ScoreTypeState{};
  gScoreType.services = services;
  // The method table lives outside ScoreTypeState, so the assignment above does not touch it and
  // it needs a reset of its own.
  ResetScriptMethodTags(gScoreMethods);
}
// The constant exists for its initialiser, which registers the reset when the program's static
// objects are built.
[[maybe_unused]] const bool kScoreTypeReset = RegisterStateReset(StateLayer::kUpper, ResetScoreType);
// The frame below is constant and built before the type has a tag, so it holds this function and
// reads the current value at each use.
int32_t ScoreFrameTag() { return gScoreType.tag; }
const ScriptTypeFrame kScoreFrame = {"Score", false, kScriptScoreMemberNames, nullptr, gScoreMethods, ScoreFrameTag, nullptr, nullptr, 0, ScriptScoreRead, nullptr, false, true};

// FrontScore([score]): the document in front when the call began (nothing when none); a
// score given alone is brought to the front.
int ScoreFrontScore(ScriptState* L) {
  // Taken before anything is raised, so the result is the score that was in front until now. With
  // A in front, FrontScore(B) brings B forward and returns A.
  DocumentPartition* front = DocumentDevant();
  if (front == nullptr) front = DocumentFenetreDevant();
  // The argument must carry the Score tag before it is resolved as a score; any other value is
  // ignored and the call acts as if it had none.
  if (lua_gettop(L) == 1 && VSTag(L, 1) == gScoreType.tag && gScoreType.tag != 0) {
    DocumentPartition* other = ScriptScoreSelf(L);
    if (other != nullptr && other != front && gScoreType.services.bringToFront != nullptr)
      gScoreType.services.bringToFront(other);
  }
  // Comes after the raise, so a score given while no document is in front is still brought
  // forward, though nothing is returned.
  if (front == nullptr) return 0;
  PushTaggedObject(L, gScoreType.tag, front);
  return 1;
}

// GetAlreadyOpenedScore(path): the open document of that path, letter case ignored.
int ScoreGetAlreadyOpened(ScriptState* L) {
  // lua_isstring also accepts a number, which lua_tostring then converts to text.
  if (lua_gettop(L) != 1 || !lua_isstring(L, 1)) return 0;
  const char* path = lua_tostring(L, 1);
  DocumentPartition* open[512];
  const int32_t count = DocumentsOuverts(open, 512);
  // Bounded by the count and by the array's size, so a count above 512 cannot lead past the array.
  // Documents with an empty path are skipped, and the first match wins.
  for (int32_t i = 0; i < count && i < 512; ++i)
    if (open[i]->path[0] != 0 && strcasecmp(open[i]->path, path) == 0) {
      PushTaggedObject(L, gScoreType.tag, open[i]);
      return 1;
    }
  return 0;
}
// NewScore([visible [, withMetronome]]): a new score document without staves, shown unless
// visible is 0; it belongs to the calling state until that closes.
int ScoreNewScore(ScriptState* L) {
  const int n = lua_gettop(L);
  // This is a global function, so argument 1 is the first value the script passes and not a score
  // object. Leaving it out means visible.
  const bool visible = n < 1 || GetIntArg(L, 1) != 0;
  DocumentPartition* doc = CreeFenetreDocument(0);
  if (doc == nullptr || doc->currentScore == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  // Runs from the last staff down so that each removal leaves the lower indices unchanged: with
  // three staves it removes 2, 1, then 0.
  for (int16_t s = (*score)->staffCount - 1; s >= 0; --s) SupprimePortee(score, s, 0);
  // One recompute after the loop covers all the removals.
  RecalculePortees(score);
  CopieReglagesPostTraitement(doc);
  SetVueMode(score, 0);
  // The metronome is added unless the second argument is 0, so NewScore() and NewScore(1) both
  // have one.
  if (n < 2 || GetIntArg(L, 2) != 0) AddMetronomeInstrument(score);
  // Recorded under the calling state, which is how ScoreReleaseMade later finds the documents that
  // end with it.
  if (gScoreType.madeCount < kScoreMaxMade) gScoreType.made[gScoreType.madeCount++] = ScoreMade{doc, L};
  if (visible && gScoreType.services.show != nullptr) gScoreType.services.show(doc);
  PushTaggedObject(L, gScoreType.tag, doc);
  return 1;
}

// NewScoreFromTemplate(): a new score from the model the user chooses; nothing when cancelled.
// It belongs to the calling state until that closes.
int ScoreNewScoreFromTemplate(ScriptState* L) {
  // Without an installed chooser the result is the same as a cancelled choice: null, and nothing
  // pushed.
  DocumentPartition* doc = gScoreType.services.newFromTemplate != nullptr ? gScoreType.services.newFromTemplate() : nullptr;
  if (doc == nullptr || doc->currentScore == nullptr) return 0;
  // The chooser hands back a document already shown, so at the state's end it is normally just
  // released; it is closed only if its window has been hidden since.
  if (gScoreType.madeCount < kScoreMaxMade) gScoreType.made[gScoreType.madeCount++] = ScoreMade{doc, L};
  PushTaggedObject(L, gScoreType.tag, doc);
  return 1;
}

// The closing state's documents: a shown one is released, a hidden one closed unsaved.
void ScoreReleaseMade(ScriptState* state) {
  // Compacts the list in place. The write position never passes the read position, so entries not
  // yet examined stay intact: for states A, B, A with A closing, B moves to slot 0 and the count
  // becomes 1.
  int kept = 0;
  for (int i = 0; i < gScoreType.madeCount; ++i) {
    const ScoreMade m = gScoreType.made[i];
    if (m.state != state) {
      gScoreType.made[kept++] = m;
      continue;
    }
    // The user or the script may have closed the document already. This test compares addresses
    // only and must precede the window test, which reads the record.
    if (IsScoreDocumentClosed(m.doc)) continue;
    const bool shown = m.doc->window != nullptr && IsWindowVisible(&m.doc->window->window);
    // Skipping here still drops the entry, as it was not copied to the kept part: a shown document
    // stays open and now belongs to the user.
    if (shown || gScoreType.services.close == nullptr) continue;
    // Done while the document still exists, since the close service below ends its life.
    ForgetDocumentScriptSymbols(m.doc, true);
    // With the flag cleared, the document no longer counts as having unsaved changes when it
    // reaches the close service.
    m.doc->modified = 0;
    gScoreType.services.close(m.doc);
  }
  gScoreType.madeCount = kept;
}

void ScoreCloseHook(ScriptState* state, bool) {
  // Hidden documents go first; the redraw then finds them closed and skips them instead of
  // recomputing scores nobody will see.
  ScoreReleaseMade(state);
  RedrawScoresChangedByScripts();
}
}  // namespace

DocumentPartition* ScriptScoreSelf(ScriptState* L) {
  auto* doc = static_cast<DocumentPartition*>(VSToPointer(L, 1));
  // The order of the tests matters: a script can hold an object longer than its document lives, so
  // the pointer is looked up among the open documents before currentScore is read through it.
  return doc != nullptr && !IsScoreDocumentClosed(doc) && doc->currentScore != nullptr ? doc : nullptr;
}

// Least form: subsystem 35's handle type on a document: `NewScore` does not apply the instruments'
//   output settings with the metronome; the coloured-voices word is kept in the score record only
//   (the file has no field for it) and nothing draws voices in colours from it (no drawing Part
//   gives their colours).
int VXGetValueScore(ScriptState* state) {
  // Called with the object and the member's name. Comment members are tried first, and only for a
  // text key on a real handle object.
  if (lua_gettop(state) == 2 && lua_type(state, 2) == LUA_TSTRING && IsScriptHandleObject(state, 1)) {
    const int pushed = ScriptPushScoreComment(state, ScoreSelf(state), lua_tostring(state, 2));
    // A negative count means the name is not a comment member, and the general lookup through the
    // frame takes over; 0 or more is the final result count.
    if (pushed >= 0) return pushed;
  }
  return ScriptFrameGet(state, kScoreFrame);
}

// Least form: subsystem 35's handle type on a document: `NewScore` does not apply the instruments'
//   output settings with the metronome; the coloured-voices word is kept in the score record only
//   (the file has no field for it) and nothing draws voices in colours from it (no drawing Part
//   gives their colours).
int VXSetValueScore(ScriptState* L) { return ScriptScoreWrite(L); }

// Least form: subsystem 35's handle type on a document: `NewScore` does not apply the instruments'
//   output settings with the metronome; the coloured-voices word is kept in the score record only
//   (the file has no field for it) and nothing draws voices in colours from it (no drawing Part
//   gives their colours).
void RegisterTypeScore(ScriptState* state) {
  lua_register(state, "NewScore", ScoreNewScore);
  lua_register(state, "NewScoreFromTemplate", ScoreNewScoreFromTemplate);
  lua_register(state, "FrontScore", ScoreFrontScore);
  lua_register(state, "GetAlreadyOpenedScore", ScoreGetAlreadyOpened);
  // The globals registered above read the tag when they are called, not when they are registered,
  // so setting it after them is enough.
  gScoreType.tag = NewScriptType(state, VXGetValueScore, VXSetValueScore);
  RegisterMethodTable(state, gScoreMethods);
  // Ties the release of made documents and the redraw of changed ones to the end of a state.
  AddScriptCloseHook(ScoreCloseHook);
}

int32_t ScriptTagScore() { return gScoreType.tag; }

// Replaces the whole set: a member left null in the new one drops the function installed before.
void InstallScriptDocumentServices(const ScriptDocumentServices& services) { gScoreType.services = services; }
// Gives a reference to the live set, so callers must still test each member for null before
// calling it.
const ScriptDocumentServices& ScriptScoreServices() { return gScoreType.services; }

bool ScriptDocumentTitlesDialog(DocumentPartition* doc, bool edit) {
  // Null document, missing service and a dialog that returns false all give the same false.
  return doc != nullptr && gScoreType.services.titles != nullptr && gScoreType.services.titles(doc, edit);
}

int ScriptAdoptScore(ScriptState* L, DocumentPartition* doc, bool show) {
  // A document without a current score is refused before it is recorded, so the caller still has
  // to dispose of it, for instance with ScriptDiscardScore.
  if (doc == nullptr || doc->currentScore == nullptr) return 0;
  if (gScoreType.madeCount < kScoreMaxMade) gScoreType.made[gScoreType.madeCount++] = ScoreMade{doc, L};
  if (show && gScoreType.services.show != nullptr) gScoreType.services.show(doc);
  // The return value is the number of results on the stack, so a script function can return this
  // call's result directly.
  PushTaggedObject(L, gScoreType.tag, doc);
  return 1;
}

void ScriptDiscardScore(DocumentPartition* doc) {
  if (doc == nullptr || gScoreType.services.close == nullptr) return;
  // Cleared first so that the discarded content does not count as unsaved work. An entry left in
  // the made list is dropped later by the closed test in ScoreReleaseMade.
  doc->modified = 0;
  gScoreType.services.close(doc);
}

void CollectKeywordsScore(ScriptState*) {
  // These names repeat the ones RegisterTypeScore registers; a global added there must be added
  // here to appear among the keywords. The null ends the list.
  static const char* const kGlobals[] = {"NewScore", "NewScoreFromTemplate", "FrontScore", "GetAlreadyOpenedScore",
                                         nullptr};
  CollectScriptTypeKeywords({gScoreType.tag, {}, {}, gScoreMethods, kGlobals});
  // The member names are not passed in the call above, whose lists for them are empty; they are
  // collected separately under the same tag.
  CollectScoreMemberKeywords(gScoreType.tag);
}
