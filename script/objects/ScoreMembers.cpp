// The Score type's members: the reading in the getter's order and the assignments.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <cstdio>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/audio/TempsLecture.h"
#include "engine/diagrams/Diagrammes.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/editing/SonsReels.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/files/Reprises.h"
#include "engine/layout/Impression.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/Vues.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/CiblesSaut.h"
#include "engine/score/Document.h"
#include "engine/score/GraphicSetupPartition.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Portee.h"
#include "engine/score/SelectionPartition.h"
#include "engine/score/TableMesures.h"
#include "engine/text/MarquesTexte.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/utils/MetronomeDecompte.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScoreMethods.h"
#include "script/objects/ScriptColours.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptPaths.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/TextStyles.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/resources/IxelResources.h"
#include "workspace/Workspace.h"

// The engraving metrics: signed 16-bit fields of the score's graphic setup, read and written
// as stored.
#define SCORE_METRICS(X)                                                                                       \
  X(SpaceBetweenAccidentalAndNote) X(SpaceBetweenAccidentalOnNotes) X(MinimumVerticalSpacingBetweenAccidental) \
  X(SpaceBetweenDotAndNote) X(SpaceBetweenDotAndRest) X(SpaceBetweenDotAndDot)                                 \
  X(HorizontalDotAdjustementForUpstemFlag) X(VerticalDotOffset) X(DotScale) X(BreakSymbolHeavyLineThickNess)   \
  X(BreakSymbolThinLineThickNess) X(BreakSymbolSpaceBetweenDoubleBarlines)                                     \
  X(BreakSymbolSpaceBetweenHeavyLineAndThinLine) X(BreakSymbolDashLineLength) X(BreakSymbolDashSpaceLength)    \
  X(BreakSymbolBracket) X(SpaceBeforeClef) X(SpaceBeforeKeySignature) X(SpaceAfterKeySignature)                \
  X(SpaceBeforeTimeSignature) X(SpaceAfterTimeSignature) X(SpaceBetweenKeySignatureAccidentals)                \
  X(SpaceAfterCancelledKey) X(GraceNoteSize) X(StemLineThickNess) X(StemOffsetLength) X(BeamSplitOnHalfBeat)   \
  X(TupletLineThickNess) X(SlurGraceThickNess) X(GraceNoteGap) X(SpaceBeforeMultiRest)                         \
  X(VerticalOffsetMultiRest) X(VerticalOffsetMultiRestNumber) X(MultiRestLineWidth) X(MultiRestEdgeLineHeight) \
  X(MultiRestTextSize) X(SpaceBeforeMultiBar) X(VerticalOffsetMultiBar) X(VerticalOffsetMultiBarNumber)        \
  X(MultiBarTextSize) X(MultiBarSymbolScale) X(StaffLineThickNess) X(StaffEndingLineThickNess)                 \
  X(StaffRightLineThickNess) X(LedgerLineThickNess) X(LyricDashLineThickNess) X(LyricUnderLineThickNess)       \
  X(LyricDashLineLength) X(LyricSpaceBetweenDashLineAndLetter) X(LyricSpaceBetweenMelismaAndLetter)            \
  X(LyricMinimalSpaceBetweenSyllable) X(LyricMaximalSpaceBetweenDashLine) X(StaffTabLineThickNess)             \
  X(TabAccordionPushPullLineThickNess) X(TabHarmonicaTriangleLineThickNess) X(TabHarmonicaArrowLineThickNess)  \
  X(DownwardTieWidth) X(DownwardTieTension) X(DownwardTieDeltaXStart) X(DownwardTieDeltaYStart)                \
  X(DownwardTieDeltaXEnd) X(DownwardTieDeltaYEnd) X(DownwardTieDeltaXCurve) X(DownwardTieDeltaYCurve)          \
  X(UpwardTieWidth) X(UpwardTieTension) X(UpwardTieDeltaXStart) X(UpwardTieDeltaYStart) X(UpwardTieDeltaXEnd)  \
  X(UpwardTieDeltaYEnd) X(UpwardTieDeltaXCurve) X(UpwardTieDeltaYCurve) X(SlurMinimalBend) X(SlurMaximalBend)  \
  X(SlurBendModerator) X(EffectWidth) X(StaccatoWidth) X(ChordDiagramLineThickNess) X(ChordDiagramNutSize)     \
  X(ChordDiagramFingerTextScale) X(ChordDiagramFingerCircleScale) X(ChordDiagramFingerBarreScale)              \
  X(ChordDiagramBarreFretNumberTextScale) X(ChordDiagramNameTextScale) X(TextFrameThickness)                   \
  X(TextFrameMargin) X(BraceWidth) X(BraceCenterOffset) X(BracketWidth) X(BracketEdgeOffset) X(HairPinWidth)   \
  X(ReminderScale) X(DrumGridTriangleLineSize) X(DrumGridTimeBarLineSize) X(DrumGridBarLineSize)               \
  X(DrumGridCellBarLineSize) X(AmbitusLineThickness) X(AmbitusHorizontalSize) X(AmbitusHorizontalOffset)

// The bytes of the graphic setup read and written as flags.
#define SCORE_SETUP_FLAGS(X)                                                                               \
  X(DisplayGhostRests) X(AccidentalAppliesToAllOctaves) X(OldQuarterRest) X(OldAccidentalCancellation)     \
  X(HorizontalMirror) X(JoinParts) X(ExtendParts) X(IsAmbitusEnabled) X(DrumAsRect)

// The other members, in the getter's order.
#define SCORE_MEMBERS(X)                                                                                     \
  X(Next) X(Previous) X(IsSelected) X(IsSelectedIndividually) X(TimeBeginSelection) X(TimeEndSelection) X(FirstSelectedStaff)          \
  X(LastSelectedStaff) X(NumberOfBarAction) X(BarActions) X(FirstBarAction) X(LastBarAction)                  \
  X(NumberOfFreeObject) X(FreeObjects) X(FirstFreeObject) X(LastFreeObject) X(NumberOfViews) X(Views)        \
  X(FirstView) X(LastView) X(NumberOfStaves) X(FirstStaff)                                                   \
  X(LastStaff) X(FirstStavesGroup) X(StavesGroups) X(NumberOfStavesGroups) X(CurrentPlayedTime) X(GeneralVolume) X(IsPlaying) X(IsMusicPaused) X(IsForcedPlayedBarsList) X(WindowWidth) \
  X(WindowHeight) X(WindowHorizontalPosition) X(WindowVerticalPosition) X(WindowLeftMargin)                 \
  X(WindowRightMargin) X(WindowTopMargin) X(WindowBottomMargin) X(IsRulerDisplayed) X(IsChordGridDisplayed) \
  X(IsChordGridDisplayDiagrams) X(NumberOfChordDiagrams) X(ChordGridDiagramNeck) X(IsChordGridLeftAligned)  \
  X(IsRythmMatrixDisplayed) X(IsAccompaniementsMatrixDisplayed) X(IsColoredMultiVoices) X(IsPrintedColoredMultiVoices) X(TransposedMode) X(CurrentDisplayDpi) X(IsDisplayControlHandles)     \
  X(IsChordGridComputedOutsideModalArray) X(ChordGridComputationMode) X(EngraverSetup) X(PrintSetup) X(ExportSetup)         \
  X(StreetOrganSetup) X(ChordGridSetup) X(TextSetup) X(IsKeepFirstPageAside)                                 \
  X(IsRelatePageTwoByTwo) X(PaperMode) X(PaperWidth) X(PaperHeight) X(PaperLeftMargin) X(PaperRightMargin)  \
  X(PaperTopMargin) X(PaperBottomMargin) X(NumberOfPrintedPages) X(NumberOfInstruments) X(Instruments)       \
  X(FirstInstrument) X(LastInstrument) X(StorageArea) X(NumberOfBars) X(NumberOfPlayedBars) X(Title)        \
  X(Composer) X(Remarks) X(IsProtectedAgainstEditing) X(IsProtectedAgainstPrinting)                           \
  X(IsProtectedAgainstSaving) X(IsProtectedAgainstGraphicalExport) X(IsProtectedAgainstExport) X(FileName)  \
  X(PathName) X(IsChanged) X(AuthorWebPage) X(AuthorEmail) X(AlbumName) X(IsDisplayComments)                \
  X(CreationDate) X(ModificationDate) X(TimeSpentInSeconds) X(IsMetronomeActive)                            \
  X(MetronomeTickAtQuarterNote) X(MetronomePitchForBarTick) X(MetronomePitchForQuarterNoteTick)            \
  X(MetronomeInstrumentForBarTick) X(MetronomeInstrumentForQuarterNoteTick)                                  \
  X(IsPlayAccompanimentsActive) X(IsPlayRythmsActive) X(IsPlaySelectionActive) X(IsLoopPlayActive)         \
  X(IsPlayViewActive) X(MidiDurationMilliSecond) X(ChordDiagramFontName) X(ChordDiagramFontFace) X(ChordDiagramFontSize)              \
  X(ChordDiagramFontColor) X(ChordGridFontName) X(ChordGridFontFace) X(ChordGridFontSize)                  \
  X(ChordGridFontColor) X(AmbitusLineStyle) X(FirstTarget) X(LastTarget) X(TargetCaptionsTextStyle)        \
  X(AutomaticTargetCaptions)                                                                                 \
  X(TargetCaptionsMode) X(FrameTargetCaptions) X(TargetCaptionsHorizontalShift)                             \
  X(TargetCaptionsVerticalShift)

#define SCORE_NAME(name) #name,
// The position of a name here is the member's number in the enum below: both expand the same three
// lists in the same order, so a change of order in one has to be made in the other.
// ScoreFindMember relies on this when it returns the index of a matching name, and the closing
// nullptr ends its search.
extern const char* const kScriptScoreMemberNames[] = {SCORE_MEMBERS(SCORE_NAME) SCORE_SETUP_FLAGS(SCORE_NAME)
                                                          SCORE_METRICS(SCORE_NAME) nullptr};
#undef SCORE_NAME

namespace {
#define SCORE_ENUM(name) k##name,
// The range tests in the getter and the setter depend on this order: plain members first, then the
// flags, then the metrics up to kScoreMemberCount. The order inside SCORE_MEMBERS matters too,
// because several methods subtract a first member from m to index a table, and the getter splits
// its work at kIsRulerDisplayed and kNumberOfInstruments.
enum ScoreMember : int { SCORE_MEMBERS(SCORE_ENUM) SCORE_SETUP_FLAGS(SCORE_ENUM) SCORE_METRICS(SCORE_ENUM) kScoreMemberCount };
#undef SCORE_ENUM
// Turns a member name into its byte offset in GraphicSetup, so a name added to the flags or
// metrics list must also be a field there: one byte wide for a flag, 16 bits for a metric.
#define SCORE_OFFSET(name) offsetof(GraphicSetup, name),
const size_t kScoreFlagOffsets[] = {SCORE_SETUP_FLAGS(SCORE_OFFSET)};
const size_t kScoreMetricOffsets[] = {SCORE_METRICS(SCORE_OFFSET)};
#undef SCORE_OFFSET
// These two must name the first entry of SCORE_SETUP_FLAGS and of SCORE_METRICS. They serve both
// as range limits and as the base subtracted to index the offset tables:
// SpaceBetweenAccidentalOnNotes, the second metric, gives index 1. Putting another name at the
// head of a list means changing them as well.
constexpr int kScoreFirstFlag = kDisplayGhostRests;
constexpr int kScoreFirstMetric = kSpaceBetweenAccidentalAndNote;

// Goes through the handle at each call, so the address belongs to the record *score points to at
// that moment; use it at once rather than keeping it.
uint8_t* ScoreSetupField(PartitionHandle score, size_t offset) {
  return reinterpret_cast<uint8_t*>(&(*score)->graphicSetup) + offset;
}
// Valid for metric members, from kScoreFirstMetric up. The copy through memcpy reads the 16 bits
// from a byte address without assuming alignment or breaking the aliasing rules; the setter writes
// them back in the same way.
int16_t ScoreMetric(PartitionHandle score, int m) {
  int16_t v;
  std::memcpy(&v, ScoreSetupField(score, kScoreMetricOffsets[m - kScoreFirstMetric]), sizeof v);
  return v;
}

// Like the other push helpers it returns the number of Lua results, so a getter case can return
// the call directly. A double holds any 32-bit integer exactly, signed or unsigned.
int ScorePushInt(ScriptState* L, double v) {
  lua_pushnumber(L, v);
  return 1;
}
// Flags reach the script as the numbers 1 and 0, not as Lua booleans. Lua treats 0 as true in a
// condition, so a script has to compare the value with 0.
int ScorePushFlag(ScriptState* L, bool on) { return ScorePushInt(L, on ? 1 : 0); }
int ScorePushText(ScriptState* L, const char* text) {
  PushStoredString(L, text);
  return 1;
}

// Points to tenths of a millimetre, a multiple of 5.
int32_t ScorePointsToTenths(int32_t p) { return (p * 254 + 180) / 360 * 5; }
// 72 points are 254 tenths of a millimetre, and adding 127, half of 254, rounds a positive value
// to the nearest point. 2100 tenths give (151200 + 127) / 254 = 595 points, and
// ScorePointsToTenths brings 595 back to (151130 + 180) / 360 = 420, times 5 = 2100. Rounding to a
// multiple of 5 is what hides the loss of the trip through whole points.
int32_t ScoreTenthsToPoints(int32_t v) { return (v * 72 + 127) / 254; }

// The paper and page rectangles of the document, or of the printer in paper mode 0.
void ScorePaper(DocumentPartition* doc, Rect* paper, Rect* page) {
  *paper = doc->fichier.paper[0];
  *page = doc->fichier.paper[1];
  if (doc->fichier.PaperMode == 0) PapierImpression(paper, page);
}

// Null for a document that has no window; the window getter and setter both test for it and then
// do nothing.
WindowPtr ScoreWindow(DocumentPartition* doc) { return doc->window != nullptr ? &doc->window->window : nullptr; }

// Handles the eight window members as the default case of ScoreReadFirst. Size and position are
// those of the whole window with its frame, and the margins are the widths of that frame on each
// side.
int ScorePushWindow(ScriptState* L, DocumentPartition* doc, int member) {
  WindowPtr w = ScoreWindow(doc);
  if (w == nullptr) return 0;
  Rect s{}, f{};
  GetWindowStructureBounds(w, &s);
  GetWindowStructureWidths(w, &f);
  // The values stand in the order of the enum from kWindowWidth to kWindowBottomMargin, because
  // the member is used as an index. A window member added or moved in SCORE_MEMBERS needs the same
  // change here.
  const int16_t values[] = {static_cast<int16_t>(s.right - s.left), static_cast<int16_t>(s.bottom - s.top), s.left, s.top,
                            f.left, f.right, f.top, f.bottom};
  return ScorePushInt(L, values[member - kWindowWidth]);
}

int ScorePushDate(ScriptState* L, uint32_t seconds) {
  DateTimeRec date{};
  SecondsToDate(seconds, &date);
  char text[64];
  // Day and month are written without a leading zero, while hours, minutes and seconds take two
  // digits, so seven minutes past nine reads 09:07:00.
  std::snprintf(text, sizeof text, "%d/%d/%d %02d:%02d:%02d", date.day, date.month, date.year, date.hour, date.minute,
                date.second);
  lua_pushstring(L, text);
  return 1;
}

// part is the member minus the FontName member of its group: 0 name, 1 face, 2 size, 3 colour. The
// four members of each font must therefore stay adjacent and in that order in SCORE_MEMBERS;
// ScoreWriteFont counts the parts in the same way.
int ScorePushFont(ScriptState* L, const TextStyleRecord& style, int part) {
  char text[300];
  switch (part) {
    case 0: GetFontName(style.font, text); return ScorePushText(L, text);
    case 1: StyleToFaceLetters(style.face, text); return ScorePushText(L, text);
    case 2: return ScorePushInt(L, style.size);
    default: {
      const RGBColor c{style.red, style.green, style.blue};
      ColorToHexString(&c, text);
      return ScorePushText(L, text);
    }
  }
}

int ScorePushStaffAt(ScriptState* L, PartitionHandle score, int32_t index) {
  // The callers pass the result of a staff search straight in, and -1 from a search that found
  // nothing ends here with no result pushed. There is no upper check: the index must be below the
  // staff count.
  if (index < 0) return 0;
  PushTaggedObject(L, ScriptTagStaff(), (*score)->staves[index]);
  return 1;
}

// A composite element (document, index) of a list type; nothing for a negative index.
int ScorePushElement(ScriptState* L, int32_t tag, DocumentPartition* doc, int32_t index) {
  // This makes the Last members work on an empty list: a count of 0 gives index -1 and nothing is
  // pushed. It is also why the list objects BarActions, FreeObjects and Instruments, which carry
  // -1 on purpose, are pushed with PushObjectTable directly.
  if (index < 0) return 0;
  PushObjectTable(L, tag, doc, static_cast<intptr_t>(index));
  return 1;
}

// The first (last) instrument slot in use; -1 when none.
int32_t ScoreUsedInstrument(PartitionHandle score, bool last) {
  const PartitionRecord* p = *score;
  if (p->instruments == nullptr) return -1;
  for (int32_t k = 0; k < p->instrumentCount; ++k) {
    // One loop serves both directions: with three slots, k = 0, 1, 2 visits 0, 1, 2 for the first
    // and 2, 1, 0 for the last. If slot 1 is the sole one in use, both searches return 1.
    const int32_t i = last ? p->instrumentCount - 1 - k : k;
    if (p->instruments[i].enService != 0) return i;
  }
  return -1;
}

// LastView: the general view when the document has no view of its own, else its last view.
int ScorePushLastView(ScriptState* L, DocumentPartition* doc) {
  const int16_t count = CountViews(doc);
  // A View object carries the record's id plus one, not its position in the list, which leaves
  // code 0 free for the general view. FirstView hands out that same code 0.
  const intptr_t code = count > 0 ? GetViewRecord(doc, static_cast<int16_t>(count - 1))->id + 1 : 0;
  PushObjectTable(L, ScriptTagView(), doc, code);
  return 1;
}

// Counts the staves that NextScriptStaffIndex stops at, so a staff it passes over is not counted
// and the result can be lower than staffCount. The search includes the index it starts from, hence
// i + 1 to move on.
int32_t ScoreVisibleStaves(PartitionHandle score) {
  int32_t count = 0;
  for (int32_t i = NextScriptStaffIndex(score, 0); i >= 0; i = NextScriptStaffIndex(score, i + 1)) ++count;
  return count;
}

// Next (and Previous, as the getter gives it): the document of the next open score window.
int ScorePushNext(ScriptState* L, DocumentPartition* doc) {
  DocumentPartition* open[512];
  const int32_t count = DocumentsOuverts(open, 512);
  bool after = false;
  // DocumentsOuverts returns a count apart from what it writes, so the second limit keeps the loop
  // inside the array even if the count exceeds 512.
  for (int32_t i = 0; i < count && i < 512; ++i) {
    // The test comes before the flag is set for the same entry, so a document does not find
    // itself. Entries without a window or a current score are passed over, and there is no return
    // to the start: for the last score in the list nothing is pushed.
    if (after && open[i]->window != nullptr && open[i]->currentScore != nullptr) {
      PushTaggedObject(L, ScriptTagScore(), open[i]);
      return 1;
    }
    if (open[i] == doc) after = true;
  }
  return 0;
}

// Members up to the window's: selection, staves, views and playback.
int ScoreReadFirst(ScriptState* L, DocumentPartition* doc, int m) {
  PartitionHandle score = doc->currentScore;
  const PartitionRecord* p = *score;
  switch (m) {
    case kNext: case kPrevious: return ScorePushNext(L, doc);
    // A selection has to span more than 4 time units to count: from 0 to 4 the answer is 0, from 0
    // to 5 it is 1.
    case kIsSelected: return ScorePushFlag(L, p->selectionShown != 0 && p->selectionEnd - p->selectionStart > 4);
    case kIsSelectedIndividually: return ScorePushFlag(L, EstSelectionEvenements(score));
    case kTimeBeginSelection: return ScorePushInt(L, p->selectionStart);
    // The end is given 2 lower than stored, unless that would bring it to the start or before it:
    // with a start of 0, a stored 480 reads as 478, but a stored 2 reads as 2.
    case kTimeEndSelection: return ScorePushInt(L, p->selectionEnd > p->selectionStart + 2 ? p->selectionEnd - 2 : p->selectionEnd);
    case kFirstSelectedStaff:
      // The checks come first because the stored index means something only while the selection is
      // shown and the score has staves; without them nothing is pushed.
      if (CheckScoreAccess(doc) != 0 || p->staffCount == 0 || p->selectionShown == 0 || p->firstSelectedStaff < 0) return 0;
      // The search runs forwards from the first selected staff, and backwards from the last one in
      // the next case, so a staff the search passes over at either edge is replaced by one further
      // into the selection.
      return ScorePushStaffAt(L, score, NextScriptStaffIndex(score, p->firstSelectedStaff));
    case kLastSelectedStaff:
      if (CheckScoreAccess(doc) != 0 || p->staffCount == 0 || p->selectionShown == 0) return 0;
      return ScorePushStaffAt(L, score, PreviousScriptStaffIndex(score, p->lastSelectedStaff));
    case kNumberOfBarAction: return ScorePushInt(L, p->barActionCount);
    case kBarActions: PushObjectTable(L, ScriptTagBarAction(), doc, static_cast<intptr_t>(-1)); return 1;
    // The count must be tested here, since index 0 would pass the negative check in
    // ScorePushElement and give an object for an empty list. The last element needs no such test,
    // as count - 1 is then -1.
    case kFirstBarAction: return p->barActionCount > 0 ? ScorePushElement(L, ScriptTagBarAction(), doc, 0) : 0;
    case kLastBarAction: return ScorePushElement(L, ScriptTagBarAction(), doc, p->barActionCount - 1);
    case kNumberOfFreeObject: return ScorePushInt(L, NbObjetsGraphiques(score));
    case kFreeObjects: PushObjectTable(L, ScriptTagFreeObject(), doc, static_cast<intptr_t>(-1)); return 1;
    case kFirstFreeObject: return NbObjetsGraphiques(score) > 0 ? ScorePushElement(L, ScriptTagFreeObject(), doc, 0) : 0;
    case kLastFreeObject: return ScorePushElement(L, ScriptTagFreeObject(), doc, NbObjetsGraphiques(score) - 1);
    case kNumberOfViews: return ScorePushInt(L, ScriptNumberOfViews(doc));
    case kViews: return ScriptPushViews(L, doc);
    case kFirstView: PushObjectTable(L, ScriptTagView(), doc, static_cast<intptr_t>(0)); return 1;
    case kLastView: return ScorePushLastView(L, doc);
    case kNumberOfStaves: return ScorePushInt(L, ScoreVisibleStaves(score));
    case kFirstStaff:
      if (CheckScoreAccess(doc) != 0) return 0;
      return ScorePushStaffAt(L, score, NextScriptStaffIndex(score, 0));
    case kLastStaff:
      if (CheckScoreAccess(doc) != 0) return 0;
      return ScorePushStaffAt(L, score, PreviousScriptStaffIndex(score, p->staffCount - 1));
    case kFirstStavesGroup:
      if (CheckScoreAccess(doc) != 0) return 0;
      return ScriptPushStavesGroups(L, doc, true);
    case kStavesGroups: return ScriptPushStavesGroups(L, doc, false);
    case kNumberOfStavesGroups: return ScorePushInt(L, ScriptNumberOfStavesGroups(doc));
    case kCurrentPlayedTime:
      // -2 stands for "not playing", and it is also the answer when another document is the one
      // being played. IsPlaying uses the same pair of conditions.
      return ScorePushInt(L, EstEnLecture() && GetPartitionCourante() == doc ? GetTempsJeuCourant() : -2);
    case kGeneralVolume: return ScorePushInt(L, doc->fichier.postTraitement.Volume);
    case kIsPlaying: return ScorePushFlag(L, EstEnLecture() && GetPartitionCourante() == doc);
    // A paused play holds its position in the document.
    case kIsMusicPaused: return ScorePushFlag(L, doc->positionLectureTenue != 0);
    case kIsForcedPlayedBarsList: return ScorePushFlag(L, p->fichier.IsForcedPlayedBarsList != 0);
    default: return ScorePushWindow(L, doc, m);
  }
}

// A band over the score as the shell shows it (the page view's print setup or the window's
// flag), else the document's flag.
bool ScoreBandShown(DocumentPartition* doc, int16_t band, uint8_t stored) {
  // The band numbers are fixed by the callers: 0 the ruler, 1 the chord grid, 2 the rhythm matrix,
  // 3 the accompaniment matrix. The setter uses the same numbers, so they have to change together.
  if (ScriptScoreServices().bandShown != nullptr) return ScriptScoreServices().bandShown(doc, band);
  return stored != 0;
}

// With the hook present the stored flag is left alone here and the shell decides. With both hooks
// null, this write and ScoreBandShown meet in the document's flag.
void ScoreShowBand(DocumentPartition* doc, int16_t band, bool on, uint8_t* stored) {
  if (ScriptScoreServices().showBand != nullptr) ScriptScoreServices().showBand(doc, band, on);
  else *stored = on ? 1 : 0;
}

// The file name in the document's folder: a name with a folder in it changes nothing.
void ScoreRename(ScriptState* L, DocumentPartition* doc) {
  char name[780];
  CopyStringArg(L, name, sizeof name);
  // The empty name and the two directory names are refused along with any slash, so the new path
  // stays a file name in the same folder.
  if (name[0] == 0 || std::strchr(name, '/') != nullptr || std::strcmp(name, "..") == 0 || std::strcmp(name, ".") == 0)
    return;
  char path[sizeof doc->path];
  std::snprintf(path, sizeof path, "%s", doc->path);
  char* slash = std::strrchr(path, '/');
  // Length of the folder part with its slash: 3 for "/a/b". A path without a slash gives 0, and
  // the new name then replaces the whole path.
  const size_t folder = slash != nullptr ? static_cast<size_t>(slash + 1 - path) : 0;
  // The comparison is >= so that room is left for the closing zero. A name that does not fit is
  // dropped whole instead of being stored cut short.
  if (folder + std::strlen(name) >= sizeof doc->path) return;
  // What changes here is the path held in the document; this method itself does nothing to a file
  // on disk. The retitle hook runs afterwards, so that it finds the new name already in place.
  std::snprintf(doc->path + folder, sizeof doc->path - folder, "%s", name);
  if (ScriptScoreServices().retitle != nullptr) ScriptScoreServices().retitle(doc);
}

// Display and paper members.
int ScoreReadSecond(ScriptState* L, DocumentPartition* doc, int m) {
  PartitionHandle score = doc->currentScore;
  const PartitionRecord* p = *score;
  const ChampsFichierDocument& f = doc->fichier;
  Rect paper{}, page{};
  switch (m) {
    case kIsRulerDisplayed: return ScorePushFlag(L, ScoreBandShown(doc, 0, f.IsRulerDisplayed));
    case kIsChordGridDisplayed: return ScorePushFlag(L, ScoreBandShown(doc, 1, f.IsChordGridDisplayed));
    case kIsChordGridDisplayDiagrams: return ScorePushFlag(L, p->fichier.IsChordGridDisplayDiagrams != 0);
    case kNumberOfChordDiagrams: return ScorePushInt(L, GetNbAccords(p->fichier.chordDiagrams));
    case kChordGridDiagramNeck: return ScorePushInt(L, p->fichier.ChordGridDiagramNeck);
    case kIsChordGridLeftAligned: return ScorePushFlag(L, p->fichier.IsChordGridLeftAligned != 0);
    case kIsRythmMatrixDisplayed: return ScorePushFlag(L, ScoreBandShown(doc, 2, f.IsRythmMatrixDisplayed));
    case kIsAccompaniementsMatrixDisplayed:
      return ScorePushFlag(L, ScoreBandShown(doc, 3, f.IsAccompaniementsMatrixDisplayed));
    // One byte holds both settings: bit 1 for colours on display, bit 2 for colours in print.
    case kIsColoredMultiVoices: return ScorePushFlag(L, (p->voixEnCouleurs & 1) != 0);
    case kIsPrintedColoredMultiVoices: return ScorePushFlag(L, (p->voixEnCouleurs & 2) != 0);
    // The script's member is the opposite of the stored field: transposed mode is on when real
    // sounds are not shown. The setter inverts the value again.
    case kTransposedMode: return ScorePushFlag(L, p->AffichageSonsReels == 0);
    case kCurrentDisplayDpi: return ScorePushInt(L, p->viewKind == 1 ? static_cast<int32_t>(p->resolution) : p->resolutionH);
    case kIsDisplayControlHandles: return ScorePushFlag(L, f.IsDisplayControlHandles != 0);
    case kIsChordGridComputedOutsideModalArray: return ScorePushFlag(L, (p->fichier.ChordGridComputationMode & 1) != 0);
    case kChordGridComputationMode: return ScorePushInt(L, p->fichier.ChordGridComputationMode);
    case kIsKeepFirstPageAside: return ScorePushFlag(L, f.IsKeepFirstPageAside != 0);
    case kIsRelatePageTwoByTwo: return ScorePushFlag(L, f.IsRelatePageTwoByTwo != 0);
    case kPaperMode: return ScorePushInt(L, f.PaperMode);
    case kEngraverSetup: PushTaggedObject(L, ScriptTagEngraverSetup(), &(*score)->engraverSettings); return 1;
    case kNumberOfPrintedPages: return ScorePushInt(L, NbEntreesMiseEnPage(score));
    default: break;
  }
  // Fetched this late because in paper mode 0 it means a call to PapierImpression, which the
  // members above do not need.
  ScorePaper(doc, &paper, &page);
  switch (m) {
    case kPaperWidth: return ScorePushInt(L, ScorePointsToTenths(paper.right - paper.left));
    case kPaperHeight: return ScorePushInt(L, ScorePointsToTenths(paper.bottom - paper.top));
    // The coordinates start at the printable page's top left corner, so the paper begins at a
    // negative left and top, and the margin is that value with its sign changed. A paper.left of
    // -28 reads as 28 points, which is 100 tenths or 10 mm.
    case kPaperLeftMargin: return ScorePushInt(L, ScorePointsToTenths(-paper.left));
    case kPaperRightMargin: return ScorePushInt(L, ScorePointsToTenths(paper.right - page.right));
    case kPaperTopMargin: return ScorePushInt(L, ScorePointsToTenths(-paper.top));
    default: return ScorePushInt(L, ScorePointsToTenths(paper.bottom - page.bottom));
  }
}

// File, protection, metronome, fonts and targets.
int ScoreReadThird(ScriptState* L, DocumentPartition* doc, int m) {
  PartitionHandle score = doc->currentScore;
  PartitionRecord* p = *score;
  const ChampsFichierDocument& f = doc->fichier;
  char path[800];
  switch (m) {
    case kNumberOfInstruments: return CheckScoreAccess(doc) != 0 ? 0 : ScorePushInt(L, p->instrumentCount);
    case kInstruments:
      if (CheckScoreAccess(doc) != 0) return 0;
      PushObjectTable(L, ScriptTagInstrument(), doc, static_cast<intptr_t>(-1));
      return 1;
    case kFirstInstrument: case kLastInstrument:
      if (CheckScoreAccess(doc) != 0) return 0;
      return ScorePushElement(L, ScriptTagInstrument(), doc, ScoreUsedInstrument(score, m == kLastInstrument));
    case kTitle: case kComposer: case kRemarks:
      // titles must hold title, composer and remarks in the order of the three members. The pushed
      // object points into the document itself, so it is of use only as long as the document is
      // open.
      PushTaggedObject(L, ScriptTagComment(doc), &doc->fichier.titles[m - kTitle]);
      return 1;
    case kStorageArea: return ScriptPushScoreStorageArea(L, doc);
    case kNumberOfBars:
      AjusteNbMesures(score, false);
      // Read through the handle again rather than through p, which was fetched before
      // AjusteNbMesures worked on the score.
      return ScorePushInt(L, (*score)->measureCount);
    case kNumberOfPlayedBars:
      // The play order counts repeated bars each time they are played. When it is absent or empty,
      // the number of written bars is given instead.
      return ScorePushInt(L, p->playOrder != nullptr && *p->playOrder != nullptr && p->playOrderCount > 0 ? p->playOrderCount
                                                                                                           : p->measureCount);
    case kIsProtectedAgainstEditing: return ScorePushFlag(L, IsEditionProtegee(doc, false));
    case kIsProtectedAgainstPrinting: return ScorePushFlag(L, IsImpressionProtegee(doc, false));
    case kIsProtectedAgainstSaving: return ScorePushFlag(L, IsSauvegardeProtegee(doc, false));
    case kIsProtectedAgainstGraphicalExport: return ScorePushFlag(L, IsExportGraphiqueProtege(doc, false));
    case kIsProtectedAgainstExport: return ScorePushFlag(L, IsExportProtege(doc, false));
    case kFileName: {
      const char* name = doc->path;
      // Ends with name just after the last slash, or at the start of the path when it has none.
      for (const char* c = doc->path; *c != 0; ++c)
        if (*c == '/') name = c + 1;
      return ScorePushText(L, name);
    }
    case kPathName: {
      std::snprintf(path, sizeof path, "%s", doc->path);
      char* slash = std::strrchr(path, '/');
      // Cuts the local copy after the last slash, so the folder keeps its closing slash and the
      // document's path stays whole. Without a slash the result is an empty string.
      if (slash != nullptr) slash[1] = 0;
      else path[0] = 0;
      return ScorePushText(L, NativePathToScript(path));
    }
    case kIsChanged: return ScorePushFlag(L, doc->modified != 0);
    case kAuthorWebPage: return ScorePushText(L, f.AuthorWebPage);
    case kAuthorEmail: return ScorePushText(L, f.AuthorEmail);
    case kAlbumName: return ScorePushText(L, f.AlbumName);
    case kIsDisplayComments: return ScorePushFlag(L, f.IsDisplayComments != 0);
    case kCreationDate: return ScorePushDate(L, f.CreationDate);
    case kModificationDate: return ScorePushDate(L, f.ModificationDate);
    // Whole seconds: the division drops the rest, so 1999 ms read as 1.
    case kTimeSpentInSeconds: return ScorePushInt(L, static_cast<double>(f.timeSpentMs / 1000));
    case kIsMetronomeActive: return ScorePushFlag(L, p->metronomeActif != 0);
    case kMetronomeTickAtQuarterNote: return ScorePushInt(L, p->metronomeMode);
    case kMetronomePitchForBarTick: return ScorePushInt(L, p->noteCloche);
    case kMetronomePitchForQuarterNoteTick: return ScorePushInt(L, p->noteClic);
    case kMetronomeInstrumentForBarTick:
      PushObjectTable(L, ScriptTagInstrument(), doc, static_cast<intptr_t>(p->instrumentCloche));
      return 1;
    case kMetronomeInstrumentForQuarterNoteTick:
      PushObjectTable(L, ScriptTagInstrument(), doc, static_cast<intptr_t>(p->instrumentClic));
      return 1;
    case kIsPlayAccompanimentsActive: return ScorePushFlag(L, p->playbackOptions[OptionAccompagnementsActifs] != 0);
    case kIsPlayRythmsActive: return ScorePushFlag(L, p->playbackOptions[OptionRythmesActifs] != 0);
    case kIsPlaySelectionActive: return ScorePushFlag(L, p->playbackOptions[OptionModePlageLecture] != 0);
    case kIsLoopPlayActive: return ScorePushFlag(L, p->playbackOptions[OptionBoucleLecture] != 0);
    case kIsPlayViewActive: return ScorePushFlag(L, p->fichier.IsPlayViewActive != 0);
    // What the score lasts when played out, as the MIDI output plays it.
    case kMidiDurationMilliSecond: return ScorePushInt(L, TicksEnMillisecondes(score, GetTempsFinPartition(score), 1));
    case kChordDiagramFontName: case kChordDiagramFontFace: case kChordDiagramFontSize: case kChordDiagramFontColor:
      return ScorePushFont(L, p->graphicSetup.ChordDiagramFont, m - kChordDiagramFontName);
    case kChordGridFontName: case kChordGridFontFace: case kChordGridFontSize: case kChordGridFontColor:
      return ScorePushFont(L, p->fichier.chordGridStyle, m - kChordGridFontName);
    // The conversion to unsigned makes a style with its top bit set read as a positive number: a
    // stored -1 gives 4294967295.
    case kAmbitusLineStyle: return ScorePushInt(L, static_cast<uint32_t>(p->graphicSetup.AmbitusLineStyle));
    case kFirstTarget: return ScriptPushFirstTarget(L, doc);
    case kLastTarget: return ScriptPushLastTarget(L, doc);
    case kTargetCaptionsTextStyle: PushTaggedObject(L, ScriptTagTextStyle(), &p->fichier.TargetCaptionsTextStyle); return 1;
    case kAutomaticTargetCaptions: return ScorePushFlag(L, p->fichier.AutomaticTargetCaptions != 0);
    case kTargetCaptionsMode: {
      // The mode is stored as a character and shown to the script as a number: 'N' is 1, 'A' is 2,
      // '#' is 3. Another stored code pushes nothing. The setter maps the numbers back through the
      // same three characters.
      const int16_t code = p->fichier.TargetCaptionsMode;
      return code == 'N' ? ScorePushInt(L, 1) : code == 'A' ? ScorePushInt(L, 2) : code == '#' ? ScorePushInt(L, 3) : 0;
    }
    case kFrameTargetCaptions: return ScorePushFlag(L, p->fichier.FrameTargetCaptions != 0);
    case kTargetCaptionsHorizontalShift: return ScorePushInt(L, p->fichier.TargetCaptionsHorizontalShift);
    case kTargetCaptionsVerticalShift: return ScorePushInt(L, p->fichier.TargetCaptionsVerticalShift);
    default: return 0;
  }
}
}  // namespace


// m is a member number, that is, an index into kScriptScoreMemberNames; the return value is the
// number of Lua results, 0 when the member has no value.
int ScriptScoreRead(ScriptState* L, int m) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr) {
    // An object with a null pointer ends quietly; the error is kept for a pointer that is set but
    // no longer leads to a score.
    if (VSToPointer(L, 1) != nullptr) ScriptError("Score Object is invalid.");
    return 0;
  }
  PartitionHandle score = doc->currentScore;
  // The tests go down from the end of the enum: metrics come last, so everything from the first
  // metric on is one, and what remains from the first flag on is a flag. Swapping the two lines
  // would send the metrics into the flag table.
  if (m >= kScoreFirstMetric) return ScorePushInt(L, ScoreMetric(score, m));
  if (m >= kScoreFirstFlag) return ScorePushFlag(L, *ScoreSetupField(score, kScoreFlagOffsets[m - kScoreFirstFlag]) != 0);
  // Has to come before the split below: these five members lie inside ScoreReadSecond's range but
  // have no case there. The enum order must match kKinds, where the fifth, TextSetup, maps to kind
  // 5 rather than 4.
  if (m >= kPrintSetup && m <= kTextSetup) {
    // The five page setups, in the document's stored order of kinds.
    static constexpr int32_t kKinds[] = {0, 1, 2, 3, 5};
    return ScriptPushDocumentPageSetup(L, doc, kKinds[m - kPrintSetup]);
  }
  if (m < kIsRulerDisplayed) return ScoreReadFirst(L, doc, m);
  if (m < kNumberOfInstruments) return ScoreReadSecond(L, doc, m);
  return ScoreReadThird(L, doc, m);
}

namespace {
// The window members: allowed on a protected score too.
void ScoreWriteWindow(DocumentPartition* doc, int m, int32_t value) {
  WindowPtr w = ScoreWindow(doc);
  if (w == nullptr) return;
  Rect content{}, f{};
  GetWindowContentBounds(w, &content);
  GetWindowStructureWidths(w, &f);
  const int32_t width = content.right - content.left, height = content.bottom - content.top;
  switch (m) {
    case kWindowWidth:
      // SizeWindow sets the size of the content, whereas the script gives the width with the
      // frame, so the side widths are taken off: 800 with a frame of 4 on each side asks for a
      // content 792 wide. The limit of 10000 also keeps the value within 16 bits.
      value = value < 0 ? 0 : value > 10000 ? 10000 : value;
      SizeWindow(w, static_cast<int16_t>(value - f.left - f.right), static_cast<int16_t>(height), true);
      break;
    case kWindowHeight: SizeWindow(w, static_cast<int16_t>(width), static_cast<int16_t>(value - f.top - f.bottom), true); break;
    // MoveWindow places the content, so the frame's left width is added to make the outer edge
    // land at the requested position, the one the getter reports. The vertical position works
    // likewise with the top width.
    case kWindowHorizontalPosition: MoveWindow(w, static_cast<int16_t>(value + f.left), content.top, false); break;
    default: MoveWindow(w, content.left, static_cast<int16_t>(value + f.top), false); break;
  }
}

// The paper rectangles made sure before a paper member is stored (mode 0 becomes 3).
void ScoreEnsurePaper(DocumentPartition* doc, bool keepMode) {
  ChampsFichierDocument& f = doc->fichier;
  // Mode 0 takes the printer's paper, and the getter would then ignore the stored rectangles, so a
  // written size would have no visible effect. keepMode is for the PaperMode member, whose freshly
  // chosen value must stay as it is.
  if (!keepMode && f.PaperMode == 0) f.PaperMode = 3;
  Rect paper{}, page{};
  const bool printer = PapierImpression(&paper, &page);
  const auto empty = [](const Rect& r) { return r.right <= r.left || r.bottom <= r.top; };
  // The printer's rectangles fill in for missing ones and do not replace a size already stored. A
  // rectangle with no width or no height counts as missing, an all-zero one included.
  if (printer && empty(f.paper[0])) f.paper[0] = paper;
  if (printer && empty(f.paper[1])) f.paper[1] = page;
}

// Rect holds 16-bit coordinates; a result out of range stops at the limit, as with 40000 becoming
// 32767, where a bare cast could turn it into a negative number.
int16_t ScoreClampCoord(int32_t v) { return static_cast<int16_t>(v < -32767 ? -32767 : v > 32767 ? 32767 : v); }

void ScoreWritePaper(DocumentPartition* doc, int m, int32_t tenths) {
  // Must come first: the calculations below start from the stored rectangles, which may be empty
  // until this call has filled them.
  ScoreEnsurePaper(doc, false);
  Rect& paper = doc->fichier.paper[0];
  Rect& page = doc->fichier.paper[1];
  const int32_t v = ScoreTenthsToPoints(tenths);
  switch (m) {
    case kPaperWidth: {
      // The distance from the paper's right edge to the page's is kept, so a new width leaves the
      // right margin alone. With paper from -28 to 567 and page.right 539 the distance is -28; a
      // width of 567 points gives paper.right 539 and page.right 511. Height does the same with
      // the bottom edge.
      const int32_t margin = page.right - paper.right;
      paper.right = ScoreClampCoord(paper.left + v);
      page.right = ScoreClampCoord(paper.left + v + margin);
      break;
    }
    case kPaperHeight: {
      const int32_t margin = page.bottom - paper.bottom;
      paper.bottom = ScoreClampCoord(paper.top + v);
      page.bottom = ScoreClampCoord(paper.top + v + margin);
      break;
    }
    case kPaperLeftMargin: {
      // Sets the page's left edge v points inside the paper, then shifts both rectangles so that
      // this edge is 0 again, as the getter expects. With paper from -28 to 567, page.right 539
      // and v = 57, shift is -29: the paper runs from -57 to 538 and page.right becomes 510, so
      // width and right margin are unchanged. shift has to be computed before the loop moves
      // paper.left.
      const int32_t shift = -(paper.left + v);
      page.left = ScoreClampCoord(paper.left + v);
      for (Rect* r : {&paper, &page}) r->left = ScoreClampCoord(r->left + shift), r->right = ScoreClampCoord(r->right + shift);
      break;
    }
    case kPaperTopMargin: {
      const int32_t shift = -(paper.top + v);
      page.top = ScoreClampCoord(paper.top + v);
      for (Rect* r : {&paper, &page}) r->top = ScoreClampCoord(r->top + shift), r->bottom = ScoreClampCoord(r->bottom + shift);
      break;
    }
    // The right and bottom margins move just one page edge; the origin is at the top left, so
    // nothing has to be shifted.
    case kPaperRightMargin: page.right = ScoreClampCoord(paper.right - v); break;
    default: page.bottom = ScoreClampCoord(paper.bottom - v); break;
  }
}

void ScoreWriteFont(ScriptState* L, TextStyleRecord& style, int part) {
  switch (part) {
    case 0: {
      char name[264];
      CopyStringArg(L, name, sizeof name);
      style.font = FontNumberFromScriptName(name);
      break;
    }
    case 1: style.face = FaceLettersToStyle(GetPlainStringArg(L, 3)); break;
    case 2: style.size = static_cast<int16_t>(GetIntArg(L, 3)); break;
    default: {
      uint16_t r = 0, g = 0, b = 0;
      // Text that cannot be read as a colour leaves the style's colour as it was, since the three
      // parts are parsed into locals first.
      if (ParseHexColor(GetPlainStringArg(L, 3), &r, &g, &b)) style.red = r, style.green = g, style.blue = b;
      break;
    }
  }
}

// Table 2; false when the member is none of them. *mark is cleared for the members that end
// without marking the score.
bool ScoreWriteMember(ScriptState* L, DocumentPartition* doc, int m, bool* mark) {
  PartitionHandle score = doc->currentScore;
  PartitionRecord* p = *score;
  ChampsFichierDocument& f = doc->fichier;
  const auto flag = [&] { return static_cast<uint8_t>(GetBoolArg(L) ? 1 : 0); };
  switch (m) {
    // Setting either end also shows the selection, since the staff members of the selection push
    // nothing while selectionShown is 0. A selection is not part of the document's content, so the
    // score is not marked.
    case kTimeBeginSelection: p->selectionStart = GetIntArg(L, 3), p->selectionShown = 1, *mark = false; break;
    case kTimeEndSelection: p->selectionEnd = GetIntArg(L, 3), p->selectionShown = 1, *mark = false; break;
    case kFirstSelectedStaff: case kLastSelectedStaff: {
      // A value that is not a Staff is passed over without an error, because true keeps the caller
      // from reporting the member as one that cannot be set.
      if (VSTag(L, 3) != ScriptTagStaff()) return true;
      auto staff = static_cast<PorteeHandle>(VSToPointer(L, 3));
      // The staff is looked up among the documents before it is dereferenced: a script can keep a
      // Staff object longer than the staff itself exists.
      if (FindScriptStaffDocument(staff) == nullptr) return true;
      (m == kFirstSelectedStaff ? p->firstSelectedStaff : p->lastSelectedStaff) = (*staff)->index;
      p->selectionShown = 1;
      *mark = false;
      break;
    }
    case kIsRulerDisplayed: ScoreShowBand(doc, 0, GetIntArg(L, 3) != 0, &f.IsRulerDisplayed); break;
    case kIsChordGridDisplayed: ScoreShowBand(doc, 1, GetIntArg(L, 3) != 0, &f.IsChordGridDisplayed); break;
    case kIsRythmMatrixDisplayed: ScoreShowBand(doc, 2, GetIntArg(L, 3) != 0, &f.IsRythmMatrixDisplayed); break;
    case kIsAccompaniementsMatrixDisplayed:
      ScoreShowBand(doc, 3, GetIntArg(L, 3) != 0, &f.IsAccompaniementsMatrixDisplayed);
      break;
    case kIsChordGridDisplayDiagrams: p->fichier.IsChordGridDisplayDiagrams = flag(); break;
    case kChordGridDiagramNeck: p->fichier.ChordGridDiagramNeck = GetIntArg(L, 3), *mark = false; break;
    case kIsChordGridLeftAligned: p->fichier.IsChordGridLeftAligned = flag(); break;
    case kIsChordGridComputedOutsideModalArray:
      // The whole mode byte is replaced by 0 or 1, so higher bits set through
      // ChordGridComputationMode are cleared, while the getter of this member looks at bit 1
      // alone. The new mode is stored before the chord grid is invalidated.
      p->fichier.ChordGridComputationMode = flag();
      InvalideGrilleAccords(score);
      break;
    case kChordGridComputationMode:
      p->fichier.ChordGridComputationMode = static_cast<uint8_t>(GetIntArg(L, 3));
      InvalideGrilleAccords(score);
      break;
    case kIsColoredMultiVoices:
    case kIsPrintedColoredMultiVoices: {
      const uint8_t bit = m == kIsColoredMultiVoices ? 1 : 2;
      // Changes one bit and leaves the other: from 3, switching off the display colours gives 2
      // and printing stays in colour.
      p->voixEnCouleurs = static_cast<uint8_t>(GetIntArg(L, 3) != 0 ? p->voixEnCouleurs | bit : p->voixEnCouleurs & ~bit);
      break;
    }
    // The script sets transposed mode, the method takes "show real sounds", hence the inversion: 1
    // from the script passes false.
    case kTransposedMode: SetAffichageSonsReels(score, (flag() ^ 1) != 0), *mark = false; break;
    case kCurrentDisplayDpi:
      // The resolution is changed through the shell alone; without the hook the assignment has no
      // effect. The range fits the 16-bit argument.
      if (ScriptScoreServices().zoom != nullptr) ScriptScoreServices().zoom(doc, static_cast<int16_t>(GetIntArgInRange(L, 1, 32767)));
      *mark = false;
      break;
    case kIsDisplayControlHandles: f.IsDisplayControlHandles = flag(); break;
    case kIsKeepFirstPageAside: f.IsKeepFirstPageAside = flag(); break;
    case kIsRelatePageTwoByTwo: f.IsRelatePageTwoByTwo = flag(); break;
    case kPaperMode:
      f.PaperMode = static_cast<uint8_t>(GetIntArgInRange(L, 0, 3));
      // Called with keepMode so that a chosen mode 0 is not turned into 3 right after it was
      // stored.
      ScoreEnsurePaper(doc, true);
      break;
    case kPaperWidth: case kPaperHeight: ScoreWritePaper(doc, m, GetIntArgInRange(L, 0, 10000)); break;
    case kPaperLeftMargin: case kPaperRightMargin: case kPaperTopMargin: case kPaperBottomMargin:
      // Margins may be negative, which puts the page edge outside the paper, while sizes start at
      // 0. At 10000 tenths the conversion gives 2835 points, well within a 16-bit coordinate.
      ScoreWritePaper(doc, m, GetIntArgInRange(L, -10000, 10000));
      break;
    case kIsChanged:
      // Clearing the state must also clear mark, otherwise the caller would mark the document as
      // changed again straight away. A value other than 0 does nothing here and leaves that
      // marking to the caller.
      if (GetIntArg(L, 3) == 0) doc->modified = 0, *mark = false;
      break;
    case kAuthorWebPage: CopyConvertedStringArg(L, f.AuthorWebPage, 128); break;
    case kAuthorEmail: CopyConvertedStringArg(L, f.AuthorEmail, 64); break;
    case kAlbumName: CopyConvertedStringArg(L, f.AlbumName, 255); break;
    case kIsDisplayComments: f.IsDisplayComments = flag(); break;
    // Widened before the multiplication: 2147483647 seconds times 1000 does not fit in 32 bits.
    case kTimeSpentInSeconds: f.timeSpentMs = static_cast<int64_t>(GetIntArgInRange(L, 0, 2147483647)) * 1000; break;
    case kIsMetronomeActive: {
      const bool on = GetBoolArg(L) != 0;
      // Setting the state it already has neither calls the metronome nor marks the document.
      if (on == (p->metronomeActif != 0)) *mark = false;
      else SetMetronomeActive(score, on), p->metronomeActif = on ? 1 : 0;
      break;
    }
    case kMetronomeTickAtQuarterNote: case kMetronomePitchForBarTick: case kMetronomePitchForQuarterNoteTick: {
      // The score's own settings: the file takes them from there.
      int16_t& field = m == kMetronomeTickAtQuarterNote ? p->metronomeMode
                       : m == kMetronomePitchForBarTick ? p->noteCloche
                                                        : p->noteClic;
      const auto value = static_cast<int16_t>(m == kMetronomeTickAtQuarterNote ? flag() : GetIntArgInRange(L, 0, 255));
      // An unchanged value leaves without marking the score and without disturbing a metronome
      // that may be running.
      if (value == field) {
        *mark = false;
        break;
      }
      field = value;
      ActualiseMetronomeEnLecture(score);
      break;
    }
    case kMetronomeInstrumentForBarTick: case kMetronomeInstrumentForQuarterNoteTick: {
      if (VSTag(L, 3) != ScriptTagInstrument()) return true;
      // Slot 1 of an Instrument object is its index; slot 0 holds the document, as the getter
      // pushes them.
      const auto slot = static_cast<int16_t>(GetObjectSlot(L, 3, 1));
      (m == kMetronomeInstrumentForBarTick ? p->instrumentCloche : p->instrumentClic) = slot;
      ActualiseMetronomeEnLecture(score);
      break;
    }
    case kIsPlayAccompanimentsActive: case kIsPlayRythmsActive: {
      const bool rythmes = m == kIsPlayRythmsActive;
      p->playbackOptions[rythmes ? OptionRythmesActifs : OptionAccompagnementsActifs] = flag();
      if (ScriptScoreServices().redrawPlayItem != nullptr) ScriptScoreServices().redrawPlayItem(rythmes ? 13 : 14);
      // The option is stored before this call, which receives just the score and so has to find
      // the new setting there.
      RelanceLecture(score);
      break;
    }
    case kIsPlayViewActive: p->fichier.IsPlayViewActive = flag(); break;
    case kIsPlaySelectionActive: {
      const uint8_t on = flag();
      // The score keeps the wish in a field of its own, while the getter reads playbackOptions.
      // That option is set here when there is no playRange hook; with one, the range is left to
      // the shell.
      p->IsPlaySelectionActive = on;
      if (ScriptScoreServices().playRange != nullptr) ScriptScoreServices().playRange(doc, on);
      else p->playbackOptions[OptionModePlageLecture] = on;
      *mark = false;
      break;
    }
    case kIsLoopPlayActive: {
      const uint8_t on = flag();
      if (ScriptScoreServices().loop != nullptr) ScriptScoreServices().loop(doc, on != 0);
      else p->playbackOptions[OptionBoucleLecture] = on;
      break;
    }
    case kCurrentPlayedTime:
      // Accepted just while this very document is being played; otherwise the assignment does
      // nothing. Moving the position is not an edit, so mark is cleared in both cases.
      if (EstEnLecture() && GetPartitionCourante() == doc) {
        const int32_t t = GetIntArgInRange(L, 0, 268435455);
        // The position is changed between the two calls that hold back and release the score's
        // updates. They form a pair, so no early exit may be put between them.
        DebutBlocageMaj(score);
        SetPositionSiLecture(t);
        FinBlocageMaj(score);
      }
      *mark = false;
      break;
    case kFileName: ScoreRename(L, doc); break;
    case kIsForcedPlayedBarsList:
      // Stored first, because the play order is computed anew from the score, and
      // NumberOfPlayedBars then reads the result.
      p->fichier.IsForcedPlayedBarsList = flag();
      CalculeOrdreLecture(score);
      break;
    case kGeneralVolume:
      f.postTraitement.Volume = static_cast<int16_t>(GetIntArgInRange(L, 0, 127));
      // The hook receives the value just stored, after the range has been applied, not the
      // script's raw argument.
      if (ScriptScoreServices().generalVolume != nullptr) ScriptScoreServices().generalVolume(doc, f.postTraitement.Volume);
      break;
    case kChordDiagramFontName: case kChordDiagramFontFace: case kChordDiagramFontSize: case kChordDiagramFontColor:
      ScoreWriteFont(L, p->graphicSetup.ChordDiagramFont, m - kChordDiagramFontName);
      break;
    case kChordGridFontName: case kChordGridFontFace: case kChordGridFontSize: case kChordGridFontColor:
      ScoreWriteFont(L, p->fichier.chordGridStyle, m - kChordGridFontName);
      break;
    case kAmbitusLineStyle: p->graphicSetup.AmbitusLineStyle = GetIntArg(L, 3); break;
    case kAutomaticTargetCaptions: p->fichier.AutomaticTargetCaptions = static_cast<uint8_t>(GetIntArg(L, 3)); break;
    case kTargetCaptionsMode: {
      const int32_t mode = GetIntArg(L, 3);
      // Indexes the three codes with mode - 1, so 2 stores 'A'. Another number leaves the mode as
      // it is and gives no error.
      if (mode >= 1 && mode <= 3) p->fichier.TargetCaptionsMode = "NA#"[mode - 1];
      break;
    }
    case kFrameTargetCaptions: p->fichier.FrameTargetCaptions = static_cast<uint8_t>(GetIntArg(L, 3)); break;
    case kTargetCaptionsHorizontalShift: p->fichier.TargetCaptionsHorizontalShift = static_cast<int16_t>(GetIntArg(L, 3)); break;
    case kTargetCaptionsVerticalShift: p->fichier.TargetCaptionsVerticalShift = static_cast<int16_t>(GetIntArg(L, 3)); break;
    default:
      // Metrics are tested before flags because their numbers are higher and would pass the flag
      // test too. The value is cut to 16 bits, the width of the field.
      if (m >= kScoreFirstMetric) {
        const auto v = static_cast<int16_t>(GetIntArg(L, 3));
        std::memcpy(ScoreSetupField(score, kScoreMetricOffsets[m - kScoreFirstMetric]), &v, sizeof v);
      } else if (m >= kScoreFirstFlag) {
        *ScoreSetupField(score, kScoreFlagOffsets[m - kScoreFirstFlag]) = m == kDrumAsRect ? static_cast<uint8_t>(GetIntArg(L, 3)) : flag();
      } else {
        // Reached by the plain members without a case above, which are those that can be read but
        // not assigned, such as NumberOfStaves.
        return false;
      }
      break;
  }
  // Covers the five caption members from AutomaticTargetCaptions to TargetCaptionsVerticalShift,
  // which must stay adjacent in SCORE_MEMBERS. Each of them ends its case with break, so the
  // captions are renumbered after the new value is in place.
  if (m >= kAutomaticTargetCaptions && m <= kTargetCaptionsVerticalShift) RenumeroteMarquesTexte(doc);
  return true;
}

// The index found is the ScoreMember value itself; -1 means no member has that name, and the
// caller has to test for it before using m as a member.
int ScoreFindMember(const char* key) {
  for (int i = 0; kScriptScoreMemberNames[i] != nullptr; ++i)
    if (ScriptMemberIs(key, kScriptScoreMemberNames[i])) return i;
  return -1;
}
}  // namespace

void CollectScoreMemberKeywords(int32_t tag) {
  // The members that neither ScoreWriteMember nor ScoreWriteWindow accepts. The list affects the
  // keywords alone, not what an assignment does, so a member that becomes assignable must be
  // removed here and a new read-only one added.
  static const int kReadOnly[] = {kNext, kPrevious, kIsSelected, kNumberOfBarAction, kNumberOfViews, kViews,
                                  kNumberOfStaves, kFirstStaff, kLastStaff, kFirstStavesGroup, kStavesGroups,
                                  kNumberOfStavesGroups, kIsPlaying, kIsSelectedIndividually, kIsMusicPaused, kMidiDurationMilliSecond, kWindowLeftMargin,
                                  kWindowRightMargin, kWindowTopMargin, kWindowBottomMargin, kNumberOfInstruments,
                                  kStorageArea, kPrintSetup, kExportSetup, kStreetOrganSetup, kChordGridSetup,
                                  kTextSetup, kNumberOfBars, kNumberOfPlayedBars, kIsProtectedAgainstEditing,
                                  kIsProtectedAgainstPrinting, kIsProtectedAgainstSaving,
                                  kIsProtectedAgainstGraphicalExport, kIsProtectedAgainstExport, kPathName,
                                  kCreationDate, kModificationDate, kFirstTarget, kLastTarget, kBarActions,
                                  kFirstBarAction, kLastBarAction, kNumberOfFreeObject, kFreeObjects,
                                  kFirstFreeObject, kLastFreeObject, kFirstView, kLastView, kNumberOfChordDiagrams,
                                  kEngraverSetup, kNumberOfPrintedPages, kInstruments, kFirstInstrument,
                                  kLastInstrument, kTitle, kComposer, kRemarks, kTargetCaptionsTextStyle};
  SetKeywordContext(tag, kKeywordAccessRead);
  // Runs over the whole enum, so the setup flags and the metrics are listed with the plain
  // members. The second pass adds to the write context what is not in kReadOnly.
  for (int m = 0; m < kScoreMemberCount; ++m) AddKeyword(kScriptScoreMemberNames[m], kKeywordKindMember);
  SetKeywordContext(tag, kKeywordAccessWrite);
  for (int m = 0; m < kScoreMemberCount; ++m)
    if (std::find(std::begin(kReadOnly), std::end(kReadOnly), m) == std::end(kReadOnly))
      AddKeyword(kScriptScoreMemberNames[m], kKeywordKindMember);
  // Resets the context, so keywords added later are not filed under the Score type.
  SetKeywordContext(0, 0);
}

// Takes three arguments: the Score object, the member name and the value, which the write helpers
// read as argument 3. It returns 0 throughout, as an assignment has no result.
int ScriptScoreWrite(ScriptState* L) {
  if (lua_gettop(L) != 3 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    ScriptError("VXSetValueScore");
    return 0;
  }
  // An object with a null pointer is ignored without an error, as in the getter; the message below
  // is for a pointer that no longer leads to a score.
  if (VSToPointer(L, 1) == nullptr) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr) {
    ScriptError("Deprecated object Score.");
    return 0;
  }
  const int m = ScoreFindMember(key);
  // Tested ahead of CheckScoreAccess, as window size and position do not touch the score's
  // content. An unknown name gives -1, which lies outside this range.
  if (m >= kWindowWidth && m <= kWindowVerticalPosition) {
    ScoreWriteWindow(doc, m, GetIntArg(L, 3));
    return 0;
  }
  if (CheckScoreAccess(doc) != 0) return 0;
  bool mark = true;
  // The order matters: -1 must not reach ScoreWriteMember. Unknown names and read-only members
  // thus end in the same error.
  if (m < 0 || !ScoreWriteMember(L, doc, m, &mark)) {
    ScriptErrorCannotSet("Score", key);
    return 0;
  }
  // Members that end without marking the document are redrawn when the script ends.
  if (mark) ScriptChangeScore(doc);
  else ScriptRememberTemporaryStaves(doc);
  return 0;
}
