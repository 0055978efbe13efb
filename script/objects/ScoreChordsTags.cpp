// The Score type's chord-grid and chord-diagram methods, its tag searches over every staff and
// its free objects, the header codes of a text and the staff choice of a script.
#include <cstdint>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/chords/GrilleAccords.h"
#include "engine/dialogs/editing/DialogueActionsMesure.h"
#include "engine/dialogs/editing/EditeurGrilleAccords.h"
#include "engine/editing/EntetesPages.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TimeModel.h"
#include "engine/score/ValeursAccords.h"
#include "engine/text/OperationsTexteStyle.h"
#include "engine/text/TexteStyle.h"
#include "script/objects/ChordDiagramLists.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScoreMethods.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/StaffMembers.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
// Room for 262 characters and the closing zero; a longer tag is cut to that length before it is
// compared.
constexpr size_t kScoreTagSize = 263;

// Gives the document only when it has a current score, so the callers may use doc->currentScore
// without a test of their own. On null they return no Lua value.
DocumentPartition* ChordsScore(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  return doc != nullptr && doc->currentScore != nullptr ? doc : nullptr;
}

// The chord count of the bar's grid record, -1 when the grid has none.
int32_t ScoreGridChords(PartitionHandle score, int32_t bar) {
  if (bar < 0 || bar >= (*score)->chordGridCount || (*score)->chordGrid == nullptr) return -1;
  // The bar count sits in the score record and the grid in a block of its own, so the block's size
  // is checked too: bar 4 needs the bytes of five records.
  if (static_cast<int64_t>(bar + 1) * static_cast<int64_t>(sizeof(CaseGrille)) > IxelGetHandleSize((*score)->chordGrid))
    return -1;
  // Read as a signed byte, so a stored value of 128 or more comes out negative. The callers test
  // for n > 0 and treat it like a missing grid.
  return static_cast<int8_t>(reinterpret_cast<const CaseGrille*>(*(*score)->chordGrid)[bar].count);
}

// Pushes one value. The chord is known by its bar and its position in the bar, both from 0, and
// not by a pointer into the grid.
void ScorePushChord(ScriptState* L, DocumentPartition* doc, int32_t bar, int32_t index) {
  PushObjectTable(L, ScriptTagChord(), doc, static_cast<intptr_t>(bar), static_cast<intptr_t>(index));
}

int32_t ScoreDiagramNeck(PartitionHandle score) { return (*score)->fichier.ChordGridDiagramNeck; }

// The tag of argument 2 in a buffer of 263 bytes; false when it is no string.
bool ScoreTagArg(ScriptState* L, char (&tag)[kScoreTagSize]) {
  // The exact type is tested because Lua would also convert a number to a string, and would do so
  // in place on the stack.
  if (lua_gettop(L) < 2 || lua_type(L, 2) != LUA_TSTRING) return false;
  // strncpy writes no closing zero when the source fills the space, hence the separate one in the
  // last byte.
  std::strncpy(tag, lua_tostring(L, 2), sizeof tag - 1);
  tag[sizeof tag - 1] = 0;
  return true;
}

// Kind 0 stands for symbols, 1 for pictures and any other value for ornaments. The matches of all
// staves go into one Lua table.
int ScoreSearchTags(ScriptState* L, int kind) {
  DocumentPartition* doc = ChordsScore(L);
  char tag[kScoreTagSize] = "";
  if (doc == nullptr || !ScoreTagArg(L, tag)) return 0;
  lua_newtable(L);
  PartitionHandle score = doc->currentScore;
  int32_t next = 1;
  using Collect = int32_t (*)(ScriptState*, PorteeHandle, const char*, int32_t);
  const Collect collect = kind == 0 ? CollectSymbolsByTag : kind == 1 ? CollectPicturesByTag : CollectOrnamentsByTag;
  // Each staff goes on numbering where the one before stopped: after two matches in the first
  // staff, the second starts at index 3.
  for (int16_t i = 0; i < (*score)->staffCount; ++i) next = collect(L, (*score)->staves[i], tag, next);
  return 1;
}

// Works in two passes, a test and then the clearing, so that a score without such tags is not
// marked as changed.
int ScoreClearTags(ScriptState* L, int kind) {
  DocumentPartition* doc = ChordsScore(L);
  if (doc == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  bool any = false;
  // Stops at the first staff that reports a tag; one is enough to know that there is something to
  // clear.
  for (int16_t i = 0; i < (*score)->staffCount && !any; ++i) any = ScriptClearStaffTags((*score)->staves[i], kind, true);
  if (!any || !ScriptChangeScore(doc)) return 0;
  using Clear = int (*)(PorteeHandle);
  const Clear clear = kind == 0 ? ClearSymbolTags : kind == 1 ? ClearPictureTags : ClearOrnamentTags;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) clear((*score)->staves[i]);
  return 0;
}

// The free objects' tags: whether one is set, emptied unless dryRun.
bool ScoreClearFreeObjectTags(PartitionHandle score, bool dryRun) {
  bool any = false;
  // The count can be read once, since clearing a name removes no object.
  for (int32_t i = 0, n = NbObjetsGraphiques(score); i < n; ++i)
    if (ObjetGraphiquePage* o = GetObjetGraphique(score, i); o != nullptr && o->name[0] != 0) {
      any = true;
      // One zero byte is enough to empty the name, because the tests here read it as a C string.
      if (!dryRun) o->name[0] = 0;
    }
  return any;
}

// The text with its header codes expanded, its style runs kept (IxelDisposeHandle); null when
// the expansion failed.
Handle ScoreExpandTokens(DocumentPartition* doc, const char* text) {
  const auto length = static_cast<int32_t>(std::strlen(text));
  // The codes are replaced in a plain C string, so the styled text goes through a marked form and
  // is rebuilt from it at the end.
  Handle marked = StyledTextToMarkedText(text, length);
  if (marked == nullptr) return nullptr;
  const int32_t size = IxelGetHandleSize(marked);
  // One zeroed byte more than the block holds ends the string: 40 bytes of marked text get a
  // buffer of 41.
  char* plain = static_cast<char*>(IxelNewPtrClear(size + 1, FourCC("sttk")));
  // Frees the marked text and passes on the null handle as the failure result.
  if (plain == nullptr) return IxelDisposeHandle(marked);
  std::memcpy(plain, *marked, static_cast<size_t>(size));
  IxelDisposeHandle(marked);
  char* expanded = RemplaceCodesEntete(doc, plain, 0, 999, 999, 999, 999, 32767);
  IxelDisposePtr(plain);
  if (expanded == nullptr) return nullptr;
  // The original text is needed again beside the expanded one, so neither may be released before
  // this call. The caller owns the result.
  Handle result = MarkedTextToStyledText(text, length, expanded);
  IxelDisposePtr(expanded);
  return result;
}
}  // namespace

int ScriptScoreTimeToChord(ScriptState* L) {
  DocumentPartition* doc = ChordsScore(L);
  // Argument 1 is the Score object itself, so a count of 2 means exactly one argument from the
  // script.
  if (doc == nullptr || lua_gettop(L) != 2) return 0;
  PartitionHandle score = doc->currentScore;
  const int32_t time = GetIntArg(L, 2);
  const int32_t bar = GetMesureAtTemps(score, time);
  if (bar < 0 || bar >= (*score)->measureCount) return 0;
  const int32_t n = ScoreGridChords(score, bar);
  // The bar is split into equal slots, one for each chord. The count is tested before the
  // division, and a bar with fewer ticks than chords gives a slot of 0 and ends the method below.
  const int32_t part = n > 0 ? GetDureeMesure(score, bar) / n : 0;
  if (n <= 0 || part <= 0) return 0;
  // With a bar of 1200 ticks and 4 chords a slot is 300 ticks, so a time 650 ticks into the bar
  // gives index 2, which the script sees as 3.
  int32_t index = (time - GetTempsDebutMesure(score, bar)) / part;
  if (index < 0) index = -index;
  // The division above drops a remainder, so the last ticks can land past the end: 1000 ticks for
  // 3 chords make slots of 333, and tick 999 would give index 3.
  if (index >= n) index = n - 1;
  ScorePushChord(L, doc, bar, index);
  lua_pushinteger(L, index + 1);
  lua_pushinteger(L, n);
  return 3;
}

int ScriptScoreGetBarChords(ScriptState* L) {
  DocumentPartition* doc = ChordsScore(L);
  if (doc == nullptr || lua_gettop(L) != 2) return 0;
  const int32_t bar = GetIntArg(L, 2) - 1;
  if (bar < 0 || bar >= (*doc->currentScore)->measureCount) return 0;
  const int32_t n = ScoreGridChords(doc->currentScore, bar);
  // Index -1 takes the place of a chord position, as no single chord of the bar is asked for.
  ScorePushChord(L, doc, bar, -1);
  // A missing grid record, counted as -1, is reported to the script as 0 chords.
  lua_pushinteger(L, n > 0 ? n : 0);
  return 2;
}

int ScriptScoreAddChordDiagram(ScriptState* L) {
  DocumentPartition* doc = ChordsScore(L);
  if (doc == nullptr || !ScriptChangeScore(doc)) return 0;
  PartitionHandle score = doc->currentScore;
  // The list is passed by address because adding may change the handle kept in the score; the
  // lookups below pass the handle itself.
  return AddDiagramToList(L, score, ScoreDiagramNeck(score), &(*score)->fichier.chordDiagrams);
}

int ScriptScoreGetChordDiagramFromName(ScriptState* L) {
  DocumentPartition* doc = ChordsScore(L);
  if (doc == nullptr || lua_gettop(L) < 2) return 0;
  PartitionHandle score = doc->currentScore;
  return FindDiagramByName(L, score, ScoreDiagramNeck(score), (*score)->fichier.chordDiagrams);
}

int ScriptScoreGetChordDiagramFromIndex(ScriptState* L) {
  DocumentPartition* doc = ChordsScore(L);
  if (doc == nullptr || lua_gettop(L) < 2) return 0;
  return GetDiagramByIndex(L, doc->currentScore, (*doc->currentScore)->fichier.chordDiagrams);
}

int ScriptScoreDeleteChordDiagrams(ScriptState* L) {
  DocumentPartition* doc = ChordsScore(L);
  if (doc == nullptr || !ScriptChangeScore(doc)) return 0;
  DisposeDiagramList(&(*doc->currentScore)->fichier.chordDiagrams);
  return 0;
}

int ScriptScoreDuplicateChordDiagrams(ScriptState* L) {
  DocumentPartition* doc = ChordsScore(L);
  // The type tag is checked first, as the pointer is then cast to a document without any further
  // test.
  if (doc == nullptr || lua_gettop(L) < 2 || VSTag(L, 2) != ScriptTagScore()) return 0;
  auto target = static_cast<DocumentPartition*>(VSToPointer(L, 2));
  // A script can still hold the object of a closed document, so the closed test must come before
  // currentScore is read.
  if (target == nullptr || IsScoreDocumentClosed(target) || target->currentScore == nullptr) return 0;
  // The change is recorded for the target; this score is only read.
  if (!ScriptChangeScore(target)) return 0;
  ScriptAppendDiagramList((*doc->currentScore)->fichier.chordDiagrams, &(*target->currentScore)->fichier.chordDiagrams);
  return 0;
}

int ScriptScoreEditChordGrid(ScriptState* L) {
  DocumentPartition* doc = ChordsScore(L);
  if (doc == nullptr || CheckScoreAccess(doc) != 0) return 0;
  const bool confirmed = EditeGrilleAccords(doc, -1, true);
  // Recorded only after a confirmed dialog, so cancelling leaves the score unmarked and returns 0.
  if (confirmed) ScriptChangeScore(doc);
  lua_pushinteger(L, confirmed ? 1 : 0);
  return 1;
}

int ScriptScoreTransposeChordGrid(ScriptState* L) {
  DocumentPartition* doc = ChordsScore(L);
  if (doc == nullptr || lua_gettop(L) < 2) return 0;
  // The fraction is dropped towards zero: 2.7 becomes 2 and -2.7 becomes -2.
  const auto n = static_cast<int16_t>(lua_tonumber(L, 2));
  if (!ScriptChangeScore(doc)) return 0;
  PartitionHandle score = doc->currentScore;
  // The bar range includes both ends, so a score of 32 bars is transposed from bar 0 to bar 31.
  TransposeGrilleAccords(score, 0, static_cast<int16_t>((*score)->measureCount - 1), n, nullptr);
  (*score)->chordGridChanged = 1;
  RelanceLectureSiJouee(score);
  return 0;
}

// The numbers in these six methods must match the choices made in ScoreSearchTags and
// ScoreClearTags.
int ScriptScoreSearchSymbolsByTag(ScriptState* L) { return ScoreSearchTags(L, 0); }
int ScriptScoreSearchPicturesByTag(ScriptState* L) { return ScoreSearchTags(L, 1); }
int ScriptScoreSearchOrnamentsByTag(ScriptState* L) { return ScoreSearchTags(L, 2); }
int ScriptScoreClearTagSymbols(ScriptState* L) { return ScoreClearTags(L, 0); }
int ScriptScoreClearTagPictures(ScriptState* L) { return ScoreClearTags(L, 1); }
int ScriptScoreClearTagOrnaments(ScriptState* L) { return ScoreClearTags(L, 2); }

int ScriptScoreSearchFreeObjectsByTag(ScriptState* L) {
  DocumentPartition* doc = ChordsScore(L);
  char tag[kScoreTagSize] = "";
  if (doc == nullptr || !ScoreTagArg(L, tag)) return 0;
  lua_newtable(L);
  int32_t next = 1;
  PartitionHandle score = doc->currentScore;
  for (int32_t i = 0; i < NbObjetsGraphiques(score); ++i) {
    const ObjetGraphiquePage* o = GetObjetGraphique(score, i);
    // An empty tag matches nothing; otherwise it would return every object without a tag. The
    // comparison is bounded by the size of the name field.
    if (o == nullptr || tag[0] == 0 || std::strncmp(o->name, tag, sizeof o->name) != 0) continue;
    PushObjectTable(L, ScriptTagFreeObject(), doc, static_cast<intptr_t>(i));
    // Storing the object also pops it, which leaves the result table on top for the next turn.
    lua_rawseti(L, -2, next++);
  }
  return 1;
}

int ScriptScoreClearTagFreeObjects(ScriptState* L) {
  DocumentPartition* doc = ChordsScore(L);
  // The order of the tests matters: the dry run comes first, so the change is recorded only when
  // some tag is set.
  if (doc == nullptr || !ScoreClearFreeObjectTags(doc->currentScore, true) || !ScriptChangeScore(doc)) return 0;
  ScoreClearFreeObjectTags(doc->currentScore, false);
  return 0;
}

int ScriptScoreSubstTokenString(ScriptState* L) {
  DocumentPartition* doc = ChordsScore(L);
  if (doc == nullptr || lua_gettop(L) < 2 || lua_type(L, 2) != LUA_TSTRING) return 0;
  const char* text = lua_tostring(L, 2);
  // Only the part after the style prefix is searched. Without a '$' the script gets its own string
  // back and no conversion is run.
  if (std::strchr(StyledTextPlainPart(text), '$') == nullptr) {
    lua_pushvalue(L, 2);
    return 1;
  }
  Handle result = ScoreExpandTokens(doc, text);
  if (result == nullptr) return 0;
  // The length stops at the first zero or at the end of the block. Lua copies the bytes, so the
  // handle can be released right after.
  lua_pushlstring(L, *result, strnlen(*result, static_cast<size_t>(IxelGetHandleSize(result))));
  IxelDisposeHandle(result);
  return 1;
}

int DisplayComments(ScriptState* L) {
  DocumentPartition* doc = ChordsScore(L);
  if (doc == nullptr || lua_gettop(L) != 1) return 0;
  ScriptDocumentTitlesDialog(doc, false);
  return 0;
}

int EditComments(ScriptState* L) {
  DocumentPartition* doc = ChordsScore(L);
  if (doc == nullptr || lua_gettop(L) != 1) return 0;
  // The dialog keeps a protected document read-only; a confirmed edit changed the score.
  if (ScriptDocumentTitlesDialog(doc, true)) ScriptChangeScore(doc);
  return 0;
}

int EditBarActions(ScriptState* L) {
  DocumentPartition* doc = ChordsScore(L);
  if (doc == nullptr || CheckScoreAccess(doc) != 0) return 0;
  const bool confirmed = DialogueActionsMesure(doc, 0);
  if (confirmed) ScriptChangeScore(doc);
  lua_pushinteger(L, confirmed ? 1 : 0);
  return 1;
}
