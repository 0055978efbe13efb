// The Staff type's lyrics methods: the text of a bar's line, one syllable at a time, the
// lyrics editor and the lyric lines each pass of a bar shows.
#include <cstdint>
#include <cstring>
#include <string>

#include <lua5.1/lua.hpp>

#include "engine/editing/EditionParoles.h"
#include "engine/editing/LignesParoles.h"
#include "engine/editing/PassagesParoles.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/ItemsMesure.h"
#include "engine/lyrics/SyllabesPortee.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/text/LignesTexte.h"
#include "engine/text/OSTTEXT.h"
#include "engine/text/OperationsTexteStyle.h"
#include "engine/text/TexteStyle.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/StaffMembers.h"

namespace {
// What a lyrics text method hands back through a fixed buffer (520 bytes, as the scripts read it).
constexpr size_t kLyricsResultSize = 520;

// Leaves out the staff, which sits at stack index 1, so a script's nth argument is read at index n
// + 1: LyricsPassArg(L, 4) reads the third one.
int32_t LyricsArgCount(ScriptState* L) { return lua_gettop(L) - 1; }

// Syllable k of the bar's notes at the offset from the bar's start: the note starting at or
// after it (0 before the first note).
int32_t LyricsNoteRankAt(PorteeHandle staff, int16_t bar, int32_t offset) {
  PositionSyllabe items[kPositionsSyllabesMax];
  const int16_t n = CollectMeasureItems(items, staff, PlacementNotes, 0, bar, false, true, false, false);
  // With notes at 0, 480 and 960, offset 480 gives 1, 500 gives 2 and 2000 gives 3. That last rank
  // equals n, one past the last note, so a bar without notes gives 0 for every offset.
  int32_t k = 0;
  while (k < n && items[k].temps < offset) ++k;
  return k;
}

// The text with syllable k replaced by the syllable (separator mode 1), missing syllables
// made empty; a new block (DisposeTextPtr), null when out of memory.
char* LyricsReplaceSyllable(const char* text, int32_t k, const char* syllable) {
  // The range from start to end takes in the old syllable's own separator, which is why one may
  // have to be put back further down.
  int32_t start = 0, end = 0, missing = 0;
  BornesSyllabe(1, text, k, &start, &end, &missing);
  char* result = DeleteStyledTextRange(text, start, end, -1);
  if (result == nullptr) return nullptr;
  // Each insertion yields a new block and the previous one is freed at once, also when the
  // insertion fails. The early returns below therefore have nothing left to free.
  auto insert = [&result](const char* piece, int32_t at) {
    char* next = InsereTexteStyle(piece, -1, result, at, -1);
    DisposeTextPtr(result);
    result = next;
    return result != nullptr;
  };
  // The text has fewer syllables than k needs. Each space closes one empty syllable, and start
  // moves past them: with start 5 and missing 2, spaces go in at 5 and 6 and the syllable at 7.
  if (missing > 0) {
    const std::string spaces(static_cast<size_t>(missing), ' ');
    if (!insert(spaces.c_str(), start)) return nullptr;
    start += missing;
  }
  const char* plain = StyledTextPlainPart(syllable);
  const size_t length = std::strlen(plain);
  // The separator goes in before the syllable, at the same position, so the syllable then pushes
  // it to the right: "la" ends up as "la " without start having to move. A syllable that already
  // ends in a separator gets no second one.
  if (length > 0 && !IsSeparateurSyllabe(1, plain[length - 1]) && !insert(" ", start)) return nullptr;
  if (!insert(syllable, start)) return nullptr;
  return result;
}

// Replaces the syllable sung at the time on the pass (from 0); false when nothing changed.
bool LyricsSetSyllableAtTime(PorteeHandle staff, int32_t time, const char* syllable, int16_t pass) {
  PartitionHandle score = (*staff)->score;
  const int32_t bar = GetMesureAtTemps(score, time);
  // Tested on the 32-bit value, before the bar is narrowed to 16 bits.
  if (bar < 0 || bar >= (*score)->measureCount) return false;
  const int16_t b = static_cast<int16_t>(bar);
  // Note positions count from the bar's start, so the score time is made relative first: time 2400
  // in a bar starting at 1920 looks for offset 480.
  const int32_t k = LyricsNoteRankAt(staff, b, time - GetTempsDebutMesure(score, bar));
  const std::string text = GetTextBlockData(staff, BlocTexteParoles, b, pass, nullptr);
  char* result = LyricsReplaceSyllable(text.c_str(), k, syllable);
  if (result == nullptr) return false;
  InsertTextBlock(staff, b, pass, BlocTexteParoles, result, nullptr);
  DisposeTextPtr(result);
  EngineMarkPartSungDirty(staff);
  return true;
}

// Copies at most 519 bytes and a terminator, cutting longer text; null gives an empty string.
void LyricsCopyResult(const char* text, char* out) {
  if (text == nullptr) text = "";
  const size_t n = strnlen(text, kLyricsResultSize - 1);
  std::memcpy(out, text, n);
  out[n] = 0;
}

// The staff of a lyrics method given at least (or, exact, just) `count` arguments; null
// when the call does nothing. A staff without score raises the labelled error.
PorteeHandle LyricsStaff(ScriptState* L, int32_t count, bool exact, const char* label, DocumentPartition** doc) {
  const int32_t n = LyricsArgCount(L);
  // The count is tested before the staff is looked up, so a call with the wrong number of
  // arguments ends quietly and never reaches the labelled error.
  if (exact ? n != count : n < count) return nullptr;
  return ScriptMethodStaff(L, label, doc);
}

// Scripts count passes from 1, the engine from 0. A missing argument means the first pass, and the
// result is held within 0..255: 3 gives 2, 0 gives 0 and 300 gives 255.
int16_t LyricsPassArg(ScriptState* L, int index) {
  const int32_t pass = lua_gettop(L) >= index ? GetIntArg(L, index) : 1;
  return static_cast<int16_t>(pass < 1 ? 0 : pass > 256 ? 255 : pass - 1);
}

// Turns a number counted from 1 into one counted from 0. Clamping before the cast keeps large
// values from wrapping: 40000 gives 32767. Zero and below give -1, which callers test to refuse
// the bar.
int16_t LyricsBarArg(ScriptState* L, int index) {
  const int32_t bar = GetIntArg(L, index) - 1;
  return static_cast<int16_t>(bar < -1 ? -1 : bar > INT16_MAX ? INT16_MAX : bar);
}

// The four pass-table operations over bars first..last.
int LyricsChangeLines(ScriptState* L, int16_t operation, bool withLine) {
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = LyricsStaff(L, withLine ? 3 : 2, false, nullptr, &doc);
  if (staff == nullptr) return 0;
  const int16_t first = LyricsBarArg(L, 2), last = LyricsBarArg(L, 3);
  const int16_t line = withLine ? LyricsBarArg(L, 4) : 0;
  // A reversed range or a first bar below 1 is refused before ScriptChangeScore is called.
  if (last < first || first < 0) return 0;
  if (!ScriptChangeScore(doc)) return 0;
  ModifieLignesParoles((*staff)->score, staff, operation, first, last, line);
  InvalideCalculsPartition((*staff)->score, 2);
  return 0;
}
}  // namespace

int ScriptStaffEditLyrics(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = LyricsStaff(L, 0, false, nullptr, &doc);
  if (staff == nullptr || CheckScoreAccess(doc) != 0) return 0;
  // -1 stands for no line given.
  const int32_t line = LyricsArgCount(L) >= 1 ? GetIntArg(L, 2) : -1;
  // A staff whose lyricsFlag is 0 is switched over before the editor opens, and stays so if the
  // editor then returns false.
  if ((*staff)->lyricsFlag == 0) {
    if (!ScriptChangeScore(doc)) return 0;
    BasculeChantPortee(staff, true);
  }
  if (!EditeParolesPortee(staff, BlocTexteParoles, line)) return 0;
  // Asked here in any case, as the earlier request is made only when the flag was 0.
  if (!ScriptChangeScore(doc)) return 0;
  ReconstruitLigneParoles(staff, 1);
  return 0;
}

int ScriptStaffSetLyricsAtBar(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = LyricsStaff(L, 2, false, "Staff.VXGetLyricCell(...)", &doc);
  if (staff == nullptr) return 0;
  const int16_t bar = LyricsBarArg(L, 2);
  const char* text = lua_tostring(L, 3);
  const int16_t pass = LyricsPassArg(L, 4);
  if (bar < 0 || bar >= (*(*staff)->score)->measureCount || !ScriptChangeScore(doc)) return 0;
  // lua_tostring gives null for a value that is neither string nor number; the bar's text then
  // becomes empty.
  InsertTextBlock(staff, bar, pass, BlocTexteParoles, text != nullptr ? text : "", nullptr);
  EngineMarkPartSungDirty(staff);
  return 0;
}

// Pushes a string even when there is no staff or the bar is below 1; it is then empty, so scripts
// need not test for nil.
int ScriptStaffGetLyricsAtBar(ScriptState* L) {
  char text[kLyricsResultSize] = "";
  PorteeHandle staff = LyricsStaff(L, 1, false, "Staff.VXGetLyricCell(...)", nullptr);
  if (staff != nullptr) {
    const int16_t bar = LyricsBarArg(L, 2);
    if (bar >= 0) LyricsCopyResult(GetTextBlockData(staff, BlocTexteParoles, bar, LyricsPassArg(L, 3), nullptr), text);
  }
  lua_pushstring(L, text);
  return 1;
}

int ScriptStaffSetLyricAtTime(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = LyricsStaff(L, 2, false, "Staff.SetLyricAtTime(...)", &doc);
  if (staff == nullptr) return 0;
  const int32_t time = GetIntArg(L, 2);
  const char* syllable = lua_tostring(L, 3);
  const int16_t pass = LyricsPassArg(L, 4);
  // Text holding nothing but a style prefix counts as empty and is refused, so this method cannot
  // blank out a syllable.
  if (syllable == nullptr || *StyledTextPlainPart(syllable) == 0 || !ScriptChangeScore(doc)) return 0;
  LyricsSetSyllableAtTime(staff, time, syllable, pass);
  return 0;
}

int ScriptStaffGetLyricAtTime(ScriptState* L) {
  char text[kLyricsResultSize] = "";
  PorteeHandle staff = LyricsStaff(L, 1, false, "Staff.GetLyricAtTime(...)", nullptr);
  if (staff != nullptr) {
    const int16_t clean = static_cast<int16_t>(LyricsArgCount(L) >= 3 ? GetIntArg(L, 4) : 0);
    char* syllable = SyllabeAuTemps(staff, GetIntArg(L, 2), LyricsPassArg(L, 3), clean);
    LyricsCopyResult(syllable, text);
    // SyllabeAuTemps hands over a block of its own, released once its text is in the buffer.
    DisposeTextPtr(syllable);
  }
  lua_pushstring(L, text);
  return 1;
}

int ScriptStaffRemoveUnusedLyrics(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  // The count is exact here: a call with any extra argument does nothing.
  PorteeHandle staff = LyricsStaff(L, 0, true, "Staff.RemoveUnusedLyrics(...)", &doc);
  if (staff == nullptr || !ScriptChangeScore(doc)) return 0;
  ReconstruitLigneParoles(staff, 1);
  return 0;
}

// Inserting and hiding take first bar, last bar and line; compacting and unhiding take the two
// bars only and pass 0 as the line.
int ScriptStaffInsertLineInLyrics(ScriptState* L) { return LyricsChangeLines(L, InsereLigneParoles, true); }
int ScriptStaffHideLineInLyrics(ScriptState* L) { return LyricsChangeLines(L, RetireLigneParoles, true); }
int ScriptStaffCompactLinesInLyrics(ScriptState* L) { return LyricsChangeLines(L, RenumeroteLignesParoles, false); }
int ScriptStaffUnHideLinesInLyrics(ScriptState* L) { return LyricsChangeLines(L, ComplePassagesParoles, false); }

int ScriptStaffIsHideLineInLyrics(ScriptState* L) {
  PorteeHandle staff = LyricsStaff(L, 2, false, nullptr, nullptr);
  if (staff == nullptr) return 0;
  // Not clamped as in LyricsPassArg, so pass 0 gives 0 instead of being read as the first pass.
  // The result is 1 for a pass active in the bar, and for passes above 256 without asking the
  // engine.
  const int32_t bar = GetIntArg(L, 2) - 1, pass = GetIntArg(L, 3) - 1;
  bool shown = false;
  if (pass >= 0 && bar >= 0 && bar <= INT16_MAX)
    shown = pass > 255 || EstPassageActifMesure(staff, static_cast<int16_t>(bar), static_cast<int16_t>(pass));
  lua_pushinteger(L, shown ? 1 : 0);
  return 1;
}
