// The Score methods that convert between bars, beats, written and played ticks,
// milliseconds and page pixels.
#include <cmath>

#include <lua5.1/lua.hpp>

#include "engine/audio/TempsLecture.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/Zoom.h"
#include "engine/playback/TableTempo.h"
#include "engine/score/Document.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Partition.h"
#include "engine/score/TimeModel.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScoreMethods.h"
#include "script/objects/SymbolObjects.h"

namespace {
// The score of the Score object (argument 1) and the number of script arguments.
PartitionHandle ConvScore(ScriptState* L, int* args) {
  // The count leaves out the Score object, so script argument 1 is at stack index 2. It is set
  // even when there is no score.
  DocumentPartition* doc = ScriptScoreSelf(L);
  *args = lua_gettop(L) - 1;
  return doc != nullptr ? doc->currentScore : nullptr;
}
// Returns the number of Lua results, so that a method can end with this call.
int ConvPush(ScriptState* L, double v) {
  lua_pushnumber(L, v);
  return 1;
}
int ConvPush2(ScriptState* L, double a, double b) {
  lua_pushnumber(L, a);
  lua_pushnumber(L, b);
  return 2;
}

int32_t ConvBars(PartitionHandle score) { return (*score)->measureCount; }

// The pass of play-order position `position`: 1 + the earlier positions of the same bar.
int32_t ConvPassOfPosition(PartitionHandle score, int32_t position) {
  // A position outside the play order has no bar and gives pass 0.
  const int32_t bar = GetMesureOrdreJeu(score, position);
  if (bar < 0) return 0;
  int32_t pass = 1;
  // With the play order 0, 1, 0, 1, 2, position 3 holds bar 1, which was played once before at
  // position 1, so the pass is 2.
  for (int32_t i = 0; i < position; ++i)
    if (GetMesureOrdreJeu(score, i) == bar) ++pass;
  return pass;
}

// Positions of the play order; the bars without a table.
int32_t ConvPlayedPositions(PartitionHandle score) {
  const PartitionRecord* p = *score;
  // The table counts only when its handle, its block and its count are all present.
  const bool table = p->playOrder != nullptr && *p->playOrder != nullptr && p->playOrderCount > 0;
  return table ? p->playOrderCount : p->measureCount;
}

int32_t ConvPlayedToMs(PartitionHandle score, int32_t t) {
  if (t < 0) t = 0;
  const int32_t ms = TicksEnMillisecondes(score, t, 1);
  // A result of 0 for a time other than 0 is taken as a failed conversion and becomes -1; time 0
  // does give 0.
  return ms == 0 && t != 0 ? -1 : ms;
}
}  // namespace

int ScoreTimeToBar(ScriptState* L) {
  int args = 0;
  PartitionHandle score = ConvScore(L, &args);
  if (score == nullptr || args != 1) return 0;
  // The 2 extra ticks let a time just short of a bar line count for the next bar: with a bar
  // starting at 1000, time 998 already belongs to it. Scripts count bars from 1, the engine from
  // 0.
  return ConvPush(L, static_cast<int16_t>(GetMesureAtTemps(score, GetIntArg(L, 2) + 2) + 1));
}

int ScoreBarToTime(ScriptState* L) {
  int args = 0;
  PartitionHandle score = ConvScore(L, &args);
  if (score == nullptr) return 0;
  // Without an argument the bar counts as 0, so the engine is asked for bar -1.
  return ConvPush(L, GetTempsDebutMesure(score, (args > 0 ? GetIntArg(L, 2) : 0) - 1));
}

int ScorePlayedTimeToPlayedBar(ScriptState* L) {
  int args = 0;
  PartitionHandle score = ConvScore(L, &args);
  if (score == nullptr || args != 1) return 0;
  int32_t offset = 0;
  // Has the same margin of 2 ticks as ScoreTimeToBar. The offset is an output the call requires
  // and is not used here.
  return ConvPush(L, MapTempsIndex(score, GetIntArg(L, 2) + 2, &offset) + 1);
}

int ScorePlayedBarToPlayedTime(ScriptState* L) {
  int args = 0;
  PartitionHandle score = ConvScore(L, &args);
  if (score == nullptr || args != 1) return 0;
  const int32_t bar = GetIntArg(L, 2);
  // A played bar starts after all those played before it: for bar 3 this is the length of the
  // first two. Bar 1 and anything below it start at 0.
  return ConvPush(L, bar <= 1 ? 0 : GetDureeMesures(score, bar - 1));
}

int ScoreTimeToBeat(ScriptState* L) {
  int args = 0;
  PartitionHandle score = ConvScore(L, &args);
  if (score == nullptr) return 0;
  // Beats count from 1 for scripts and from 0 in the engine; ScoreBeatToTime takes the 1 off
  // again.
  return ConvPush(L, TimeToBeatPosition(score, args > 0 ? GetIntArg(L, 2) : 0) + 1.0);
}

int ScoreBeatToTime(ScriptState* L) {
  int args = 0;
  PartitionHandle score = ConvScore(L, &args);
  if (score == nullptr) return 0;
  return ConvPush(L, BeatPositionToTime(score, static_cast<float>((args > 0 ? lua_tonumber(L, 2) : 0.0) - 1.0)));
}

int ScorePlayedTimeToWrittenTime(ScriptState* L) {
  int args = 0;
  PartitionHandle score = ConvScore(L, &args);
  if (score == nullptr) return 0;
  // Both results are still given for a wrong number of arguments: time -1 and pass 0.
  if (args != 1) return ConvPush2(L, -1, 0);
  const int32_t t = GetIntArg(L, 2);
  const int32_t written = MapTemps(score, t);
  if (written < 0) return ConvPush2(L, written, 0);
  int32_t offset = 0;
  // The position is looked up with the same time as the mapping above, without the margin of 2
  // ticks, so that the pass belongs to the written time returned.
  return ConvPush2(L, written, ConvPassOfPosition(score, MapTempsIndex(score, t, &offset)));
}

int ScoreWrittenTimeToPlayedTime(ScriptState* L) {
  int args = 0;
  PartitionHandle score = ConvScore(L, &args);
  if (score == nullptr) return 0;
  if (args < 1) return ConvPush(L, -1);
  const auto t = static_cast<int32_t>(lua_tonumber(L, 2));
  const int32_t pass = args > 1 ? static_cast<int32_t>(lua_tonumber(L, 3)) : 1;
  const int32_t bar = GetMesureAtTemps(score, t);
  // Scripts count passes from 1 and the play order from 0. A pass below 1, or one that the bar
  // does not have, ends in -1.
  const int32_t position = pass >= 1 ? GetPositionPassageOrdreJeu(score, bar, pass - 1) : -1;
  if (position < 0) return ConvPush(L, -1);
  // Keeps the distance from the start of the bar: written time 1100 in a bar starting at 1000,
  // whose chosen pass starts at played tick 5000, gives 5100.
  return ConvPush(L, t + GetDureeMesures(score, position) - GetTempsDebutMesure(score, bar));
}

int ScorePlayedBarToWrittenBar(ScriptState* L) {
  int args = 0;
  PartitionHandle score = ConvScore(L, &args);
  if (score == nullptr) return 0;
  if (args != 1) return ConvPush2(L, 0, 0);
  const auto d = static_cast<int32_t>(lua_tonumber(L, 2)) - 1;
  // Positions run from 0 to the count less 1; outside them both results are 0.
  if (d < 0 || d >= ConvPlayedPositions(score)) return ConvPush2(L, 0, 0);
  return ConvPush2(L, GetMesureOrdreJeu(score, d) + 1, ConvPassOfPosition(score, d));
}

int ScoreWrittenBarToPlayedBar(ScriptState* L) {
  int args = 0;
  PartitionHandle score = ConvScore(L, &args);
  if (score == nullptr) return 0;
  if (args < 1) return ConvPush(L, 0);
  const auto bar = static_cast<int16_t>(static_cast<int32_t>(lua_tonumber(L, 2)) - 1);
  const auto pass = static_cast<int16_t>((args > 1 ? static_cast<int32_t>(lua_tonumber(L, 3)) : 1) - 1);
  if (bar < 0 || pass < 0) return ConvPush(L, 0);
  // Adding 1 turns a position into a played bar, and an answer of -1 into 0, the value also given
  // for bad arguments.
  return ConvPush(L, GetPositionPassageOrdreJeu(score, bar, pass) + 1);
}

int ScoreWrittenTimeToTempo(ScriptState* L) {
  int args = 0;
  PartitionHandle score = ConvScore(L, &args);
  if (score == nullptr) return 0;
  if (args != 1) return ConvPush(L, 0);
  // The tempo is cut to a whole number: 92.7 is returned as 92.
  return ConvPush(L, static_cast<int32_t>(GetTempoAtTemps(score, GetIntArg(L, 2))));
}

int ScorePlayedTimeToMs(ScriptState* L) {
  int args = 0;
  PartitionHandle score = ConvScore(L, &args);
  if (score == nullptr) return 0;
  if (args != 1) return ConvPush(L, -1);
  return ConvPush(L, ConvPlayedToMs(score, GetIntArg(L, 2)));
}

int ScoreMsToPlayedTime(ScriptState* L) {
  int args = 0;
  PartitionHandle score = ConvScore(L, &args);
  if (score == nullptr) return 0;
  if (args != 1) return ConvPush(L, -1);
  return ConvPush(L, MillisecondesEnTicks(score, GetIntArg(L, 2), 1));
}

int ScoreAbsolutePixelToWrittenTime(ScriptState* L) {
  int args = 0;
  PartitionHandle score = ConvScore(L, &args);
  if (score == nullptr) return 0;
  if (args != 1) return ConvPush(L, -1);
  // The script's value is turned into view units before the lookup.
  // ScoreWrittenTimeToAbsolutePixel does the same two steps in reverse order.
  return ConvPush(L, PixelToTime(score, PointsToViewUnits(score, GetIntArg(L, 2))));
}

int ScoreWrittenTimeToAbsolutePixel(ScriptState* L) {
  int args = 0;
  PartitionHandle score = ConvScore(L, &args);
  if (score == nullptr) return 0;
  if (args != 1) return ConvPush(L, 0);
  return ConvPush(L, ViewUnitsToPoints(score, TimeToPixel(score, GetIntArg(L, 2))));
}

int ScoreGetWrittenDuration(ScriptState* L) {
  int args = 0;
  PartitionHandle score = ConvScore(L, &args);
  if (score == nullptr) return 0;
  // Bars count from 0, so the bar count names the place just after the last one: in a score of 8
  // bars, the start of bar 8 is the end of bar 7.
  return ConvPush(L, GetTempsDebutMesure(score, ConvBars(score)));
}

int ScoreGetPlayedDuration(ScriptState* L) {
  int args = 0;
  PartitionHandle score = ConvScore(L, &args);
  if (score == nullptr) return 0;
  return ConvPush(L, GetTempsFinPartition(score));
}

int ScoreDurationMilliSecond(ScriptState* L) {
  int args = 0;
  PartitionHandle score = ConvScore(L, &args);
  if (score == nullptr || args != 0) return 0;
  // Converts the same end time that ScoreGetPlayedDuration returns in ticks; -1 when the
  // conversion fails.
  return ConvPush(L, ConvPlayedToMs(score, GetTempsFinPartition(score)));
}
