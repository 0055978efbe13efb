// The Staff type's lyrics cells: each note of the staff in playing order with the syllable of
// lyric line 1 it sings, numbered from 1 over the played bars (repeats unrolled).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <lua5.1/lua.hpp>

#include "engine/editing/LignesParoles.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/ItemsMesure.h"
#include "engine/lyrics/LanguesParoles.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/ParamVoix.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/TimeModel.h"
#include "engine/text/LignesTexte.h"
#include "engine/text/OSTTEXT.h"
#include "engine/text/OperationsTexteStyle.h"
#include "engine/text/TexteStyle.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/StaffMembers.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
// One played bar: the bar, its pass, the lyric block of line 1 at that pass (-1 none), its
// start in played time and its notes (counted on first need, -1 until then).
struct LyricPlayedBar {
  int16_t bar;
  int16_t pass;
  int16_t block;
  int32_t start;
  int32_t notes;
};

// The staff's played bars, in playing order.
std::vector<LyricPlayedBar> LyricPlayedBars(PorteeHandle staff) {
  PartitionHandle score = (*staff)->score;
  const int32_t bars = std::max<int32_t>((*score)->measureCount, 0);
  int32_t played = 0;
  if ((*score)->playOrder != nullptr && (*score)->playOrderCount > 0)
    played = std::min<int32_t>((*score)->playOrderCount,
                               IxelGetHandleSize((*score)->playOrder) / static_cast<int32_t>(sizeof(EntreeOrdreJeu)));
  const int32_t visits = played > 0 ? played : bars;
  std::vector<int16_t> passes(static_cast<size_t>(bars), 0);
  IndexTexteMesures index;
  PrepareIndexTexteMesures(staff, BlocTexteParoles, &index);
  std::vector<LyricPlayedBar> out;
  out.reserve(static_cast<size_t>(visits));
  int32_t start = 0;
  for (int32_t t = 0; t < visits; ++t) {
    const int32_t u = played > 0 ? HandleData<EntreeOrdreJeu>((*score)->playOrder)[t].mesure : t;
    if (u < 0 || u >= bars) continue;
    int16_t& pass = passes[static_cast<size_t>(u)];
    const int16_t bar = static_cast<int16_t>(u);
    out.push_back({bar, pass, TrouveEntreeTexteMesure(index, bar, pass), start, -1});
    if (pass < INT16_MAX) ++pass;
    start += GetDureeMesure(score, u);
  }
  return out;
}

int32_t LyricCellNotes(PorteeHandle staff, LyricPlayedBar& e, PositionSyllabe* items) {
  if (e.notes < 0) e.notes = CollectLineItems(items, staff, BlocTexteParoles, e.bar, false);
  return e.notes;
}

// The played bars of a staff with their note counts and the cells before each, kept while the
// staff, its score and the changes scripts made stay the same (a script's run is the only
// editor of the score while it lasts; the state's closing forgets them).
struct LyricCellsCache {
  PorteeHandle staff = nullptr;
  uint32_t serial = 0;
  Handle events = nullptr;
  int32_t eventCount = 0;
  int16_t measures = 0;
  Handle playOrder = nullptr;
  int16_t playOrderCount = 0;
  int16_t blocks = 0;
  bool valid = false;
  std::vector<LyricPlayedBar> bars;
  std::vector<int32_t> before;
};
LyricCellsCache gLyricCells;
void ResetLyricCells() { gLyricCells = LyricCellsCache{}; }
[[maybe_unused]] const bool kLyricCellsReset = RegisterStateReset(StateLayer::kUpper, ResetLyricCells);
void ForgetLyricCells(ScriptState*, bool) { ResetLyricCells(); }

bool LyricCellsCurrent(const LyricCellsCache& c, PorteeHandle staff) {
  PartitionHandle score = (*staff)->score;
  return c.valid && c.staff == staff && c.serial == ScriptScoreChangeSerial() && c.events == (*staff)->events &&
         c.eventCount == (*staff)->eventCount && c.measures == (*score)->measureCount &&
         c.playOrder == (*score)->playOrder && c.playOrderCount == (*score)->playOrderCount &&
         c.blocks == (*staff)->textBlockCount;
}

LyricCellsCache& LyricCells(PorteeHandle staff) {
  LyricCellsCache& c = gLyricCells;
  if (LyricCellsCurrent(c, staff)) return c;
  AddScriptCloseHook(ForgetLyricCells);
  PartitionHandle score = (*staff)->score;
  c = LyricCellsCache{staff, ScriptScoreChangeSerial(), (*staff)->events, (*staff)->eventCount, (*score)->measureCount,
                      (*score)->playOrder, (*score)->playOrderCount, (*staff)->textBlockCount, true, LyricPlayedBars(staff), {}};
  PositionSyllabe items[kPositionsSyllabesMax];
  c.before.reserve(c.bars.size());
  int32_t total = 0;
  for (LyricPlayedBar& e : c.bars) {
    c.before.push_back(total);
    total += LyricCellNotes(staff, e, items);
  }
  return c;
}

// Cell c (from 1): its played bar and rank; false when there is none.
bool LyricFindCell(const LyricCellsCache& cells, int32_t c, size_t* entry, int32_t* rank) {
  if (c < 1 || cells.bars.empty()) return false;
  const auto after = std::upper_bound(cells.before.begin(), cells.before.end(), c - 1);
  if (after == cells.before.begin()) return false;
  const auto i = static_cast<size_t>(after - cells.before.begin()) - 1;
  if (cells.before[i] + cells.bars[i].notes <= c - 1) return false;
  *entry = i;
  *rank = c - 1 - cells.before[i];
  return true;
}

const char* LyricBlockText(PorteeHandle staff, int16_t block) {
  return block >= 0 ? GetTextBlockDataIndex(staff, block, nullptr) : "";
}

// Syllable k of the block's text with its styles (trailing separator kept), "" for none.
std::string LyricSyllableOf(PorteeHandle staff, int16_t block, int32_t k) {
  const char* text = LyricBlockText(staff, block);
  if (*StyledTextPlainPart(text) == 0) return std::string();
  int32_t a = 0, b = 0;
  BornesSyllabe(1, text, k, &a, &b, nullptr);
  const char* plain = StyledTextPlainPart(text);
  if (b <= a || (b == a + 1 && IsSeparateurSyllabe(1, plain[a]))) return std::string();
  char* piece = ExtraitTexteStyle(text, a, b, nullptr);
  std::string out = piece != nullptr ? piece : "";
  DisposeTextPtr(piece);
  return out;
}

// The time's cell: 0 before the first note, -1 when the staff has no played bar or the time
// comes before the first.
int32_t LyricCellAtTime(PorteeHandle staff, int32_t time) {
  const LyricCellsCache& cells = LyricCells(staff);
  if (cells.bars.empty() || time < cells.bars.front().start) return -1;
  const auto after = std::upper_bound(cells.bars.begin(), cells.bars.end(), time,
                                      [](int32_t t, const LyricPlayedBar& e) { return t < e.start; });
  const auto last = static_cast<size_t>(after - cells.bars.begin()) - 1;
  PositionSyllabe items[kPositionsSyllabesMax];
  int32_t count = cells.before[last];
  const int32_t n = CollectLineItems(items, staff, BlocTexteParoles, cells.bars[last].bar, false);
  for (int32_t k = 0; k < n && cells.bars[last].start + items[k].temps <= time; ++k) ++count;
  return count;
}

// The cell's time, -1 for none.
int32_t LyricCellTime(PorteeHandle staff, int32_t c) {
  const LyricCellsCache& cells = LyricCells(staff);
  const std::vector<LyricPlayedBar>& bars = cells.bars;
  size_t e = 0;
  int32_t k = 0;
  if (!LyricFindCell(cells, c, &e, &k)) return -1;
  PositionSyllabe items[kPositionsSyllabesMax];
  CollectLineItems(items, staff, BlocTexteParoles, bars[e].bar, false);
  return bars[e].start + items[k].temps;
}

// The cell's text into out (520 bytes); false for no cell.
bool LyricCellContent(PorteeHandle staff, int32_t c, char* out, size_t size) {
  const LyricCellsCache& cells = LyricCells(staff);
  size_t e = 0;
  int32_t k = 0;
  if (!LyricFindCell(cells, c, &e, &k)) return false;
  const std::string s = LyricSyllableOf(staff, cells.bars[e].block, k);
  const size_t n = std::min(s.size(), size - 1);
  std::memcpy(out, s.data(), n);
  out[n] = 0;
  return true;
}

// The text made one syllable: inner separators replaced, one separator last.
std::string LyricCellText(const char* given) {
  char work[256];
  const size_t n = strnlen(given, 254);
  std::memcpy(work, given, n);
  work[n] = 0;
  char* plain = const_cast<char*>(StyledTextPlainPart(work));
  const size_t length = std::strlen(plain);
  for (size_t i = 0; i + 1 < length; ++i) {
    if (plain[i] == '-') plain[i] = '=';
    else if (plain[i] == ' ' || plain[i] == '_') plain[i] = '^';
  }
  std::string out = work;
  if (length == 0) out += ' ';
  else if (!IsSeparateurSyllabe(1, plain[length - 1])) out += ' ';
  return out;
}

// Stores the text as cell c's syllable; false when the cell does not exist.
bool LyricSetCell(PorteeHandle staff, int32_t c, const char* given) {
  const std::string text = LyricCellText(given);
  const LyricCellsCache& cells = LyricCells(staff);
  size_t e = 0;
  int32_t k = 0;
  if (!LyricFindCell(cells, c, &e, &k)) return false;
  const LyricPlayedBar at = cells.bars[e];
  bool shared = at.block < 0;
  for (size_t i = 0; i < e && !shared; ++i) shared = cells.bars[i].block == at.block;
  // The blocks change below: the kept bars go.
  ResetLyricCells();
  if (!shared) {
    const std::string old = LyricBlockText(staff, at.block);
    int32_t start = 0, end = 0, missing = 0;
    BornesSyllabe(1, old.c_str(), k, &start, &end, &missing);
    char* cut = DeleteStyledTextRange(old.c_str(), start, end, -1);
    if (cut == nullptr) return false;
    const std::string piece = std::string(static_cast<size_t>(std::max(missing, 0)), ' ') + text;
    char* result = InsereTexteStyle(piece.c_str(), -1, cut, start, -1);
    DisposeTextPtr(cut);
    if (result == nullptr) return false;
    SetTexteBloc(staff, at.block, result);
    DisposeTextPtr(result);
  } else {
    std::string fresh = std::string(static_cast<size_t>(k), ' ') + text;
    if (fresh.size() > 255) fresh.resize(255);
    InsertTextBlockIndex(staff, -1, at.bar, at.pass, BlocTexteParoles, fresh.c_str(), nullptr);
  }
  EngineMarkPartSungDirty(staff);
  return true;
}

// One element of the lyrics array.
struct LyricArrayCell {
  int32_t cell;
  int32_t time;
  char lyric[520];
};

// The elements of every cell, in order (IxelDisposeHandle); null when out of memory.
Handle LyricArrayCells(PorteeHandle staff) {
  const std::vector<LyricPlayedBar> bars = LyricCells(staff).bars;
  Handle out = IxelNewHandle(0, FourCC("lyra"));
  if (out == nullptr) return nullptr;
  PositionSyllabe items[kPositionsSyllabesMax];
  int32_t count = 0;
  for (const LyricPlayedBar& e : bars) {
    const int32_t n = CollectLineItems(items, staff, BlocTexteParoles, e.bar, false);
    for (int32_t k = 0; k < n; ++k) {
      LyricArrayCell cell{count + k + 1, e.start + items[k].temps, {}};
      const std::string s = LyricSyllableOf(staff, e.block, k);
      const size_t length = std::min(s.size(), sizeof cell.lyric - 1);
      std::memcpy(cell.lyric, s.data(), length);
      if (IxelPtrAndHand(&cell, out, static_cast<int32_t>(sizeof cell)) != 0) return IxelDisposeHandle(out);
    }
    count += n;
  }
  return out;
}

// The staff of a cell method given exactly `count` arguments (at least, for `atLeast`).
PorteeHandle LyricCellStaff(ScriptState* L, int32_t count, bool atLeast, const char* label, DocumentPartition** doc) {
  const int32_t n = lua_gettop(L) - 1;
  if (atLeast ? n < count : n != count) return nullptr;
  return ScriptMethodStaff(L, label, doc);
}

}  // namespace

int ScriptStaffGetLyricsCellIndexAtTime(ScriptState* L) {
  PorteeHandle staff = LyricCellStaff(L, 1, false, "Staff.GetLyricsCellIndexAtTime(...)", nullptr);
  if (staff == nullptr) return 0;
  const int32_t cell = LyricCellAtTime(staff, GetIntArg(L, 2));
  if (cell < 0) return 0;
  lua_pushinteger(L, cell);
  return 1;
}

int ScriptStaffGetLyricsCellTime(ScriptState* L) {
  PorteeHandle staff = LyricCellStaff(L, 1, false, "Staff.GetLyricsCellTime(...)", nullptr);
  if (staff == nullptr) return 0;
  const int32_t time = LyricCellTime(staff, GetIntArg(L, 2));
  if (time < 0) return 0;
  lua_pushinteger(L, time);
  return 1;
}

int ScriptStaffGetLyricsCellContent(ScriptState* L) {
  PorteeHandle staff = LyricCellStaff(L, 1, false, "Staff.GetLyricsCellContent(...)", nullptr);
  if (staff == nullptr) return 0;
  char text[520];
  if (!LyricCellContent(staff, GetIntArg(L, 2), text, sizeof text)) return 0;
  lua_pushstring(L, text);
  return 1;
}

int ScriptStaffSetLyricsCellContent(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = LyricCellStaff(L, 2, false, "Staff.SetLyricsCellContent(...)", &doc);
  const char* text = staff != nullptr ? lua_tostring(L, 3) : nullptr;
  const int32_t cell = staff != nullptr ? GetIntArg(L, 2) : 0;
  bool stored = false;
  if (text != nullptr && cell >= 1 && ScriptChangeScore(doc)) stored = LyricSetCell(staff, cell, text);
  lua_pushinteger(L, stored ? 1 : 0);
  return 1;
}

// The cells' syllables go through the stand-in phonetics: "Sampa" and "Fragment" are the texts of
// their phoneme results, each piece kept while the string stays within 253 characters.
int ScriptStaffCreateLyricsArray(ScriptState* L) {
  PorteeHandle staff = LyricCellStaff(L, 0, true, "Staff.CreateLyricsArray(...)", nullptr);
  if (staff == nullptr || !IsPorteeChantable(staff)) return 0;
  Handle cells = LyricArrayCells(staff);
  if (cells == nullptr) return 0;
  const int32_t n = IxelGetHandleSize(cells) / static_cast<int32_t>(sizeof(LyricArrayCell));
  std::vector<SyllabeChantee> syllables;
  for (int32_t i = 0; i < n; ++i) {
    const LyricArrayCell* cell = HandleData<LyricArrayCell>(cells) + i;
    if (cell->lyric[0] != 0) syllables.push_back({cell->cell, cell->lyric});
  }
  std::vector<ResultatPhoneme> phonemes;
  PhonetizeSungSyllables(syllables.data(), static_cast<int32_t>(syllables.size()), &phonemes);
  const uint16_t language = static_cast<uint16_t>((*staff)->singingState.langue != 0 ? (*staff)->singingState.langue : 3);
  lua_newtable(L);
  size_t next = 0;
  for (int32_t i = 0; i < n; ++i) {
    const LyricArrayCell* cell = HandleData<LyricArrayCell>(cells) + i;
    char sampa[254] = "", fragment[254] = "";
    // The results come in cell order: the walk over them advances with the cells.
    for (; next < phonemes.size() && phonemes[next].cellule <= cell->cell; ++next) {
      if (phonemes[next].cellule != cell->cell) continue;
      char piece[64];
      GetPhonemeSampaText(language, phonemes[next], piece, sizeof piece);
      if (std::strlen(sampa) + std::strlen(piece) <= 253) std::strcat(sampa, piece);
      GetPhonemeFragmentText(language, phonemes[next], piece, sizeof piece);
      if (std::strlen(fragment) + std::strlen(piece) <= 253) std::strcat(fragment, piece);
    }
    lua_newtable(L);
    lua_pushinteger(L, cell->time);
    lua_setfield(L, -2, "Time");
    lua_pushstring(L, cell->lyric);
    lua_setfield(L, -2, "Lyric");
    lua_pushstring(L, sampa);
    lua_setfield(L, -2, "Sampa");
    lua_pushstring(L, fragment);
    lua_setfield(L, -2, "Fragment");
    lua_rawseti(L, -2, cell->cell);
  }
  IxelDisposeHandle(cells);
  return 1;
}
