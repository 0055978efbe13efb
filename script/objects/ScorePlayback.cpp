// The Score type's playback methods: play, pause, stop and follow, the play mark and the
// played bars, the base tempo, the metronome's muted beats and the play dialogs.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/dialogs/instruments/DialogueInstrument.h"
#include "engine/editing/DialoguesPortee.h"
#include "engine/hooks/ServicesLecture.h"
#include "engine/files/OrdreLecture.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "engine/playback/PostProcess.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/playback/TableTempo.h"
#include "engine/score/Document.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Partition.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/stafftypes/TempoPortee.h"
#include "engine/utils/MetronomeDecompte.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScoreMethods.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/memory/IxelMemory.h"
#include "workspace/Workspace.h"

namespace {
int PlayPushInt(ScriptState* L, int32_t v) {
  lua_pushinteger(L, v);
  return 1;
}
// Option n of the arguments (from 2), else the default.
int16_t PlayOption(ScriptState* L, int n, int32_t fallback) {
  return static_cast<int16_t>(lua_gettop(L) >= n ? GetIntArg(L, n) : fallback);
}
}  // namespace

// PlayMusic([karaoke [, scroll [, staff keys [, count-in bars [, played colour]]]]]): the
// score that was playing, when one was.
int ScorePlayMusic(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr) return 0;
  const ReglagesGenerauxRecord& r = ReglagesGeneraux();
  const int16_t karaoke = PlayOption(L, 2, r.AutoKaraoke);
  const int16_t scroll = PlayOption(L, 3, r.DefileNote);
  const int16_t keys = PlayOption(L, 4, r.SuiviAutomatique);
  const int16_t countIn = PlayOption(L, 5, r.nbMesuresMetronome);
  const int16_t colour = PlayOption(L, 6, r.CouleurNoteJouee);
  DocumentPartition* playing = GetPartitionCourante();
  if (playing != nullptr && IsScoreDocumentClosed(playing)) playing = nullptr;
  if (playing != nullptr) StoppeLecture(1, 0);
  if (LanceLecture(doc, karaoke, scroll, keys, countIn, colour) == 0) StoppeLecture(1, 0);
  if (playing == nullptr) return 0;
  PushTaggedObject(L, ScriptTagScore(), playing);
  return 1;
}

// PauseMusic(mode): 1 pauses this score when it plays; another mode resumes it when paused.
int ScorePauseMusic(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr || lua_gettop(L) != 2) return 0;
  const bool pause = GetIntArg(L, 2) == 1;
  if (pause ? EstPartitionCourante(doc) && doc->positionLectureTenue == 0 : doc->positionLectureTenue != 0)
    ExecuteCommandeNommee("kPalJouePause");
  return 0;
}

int ScoreStopMusic(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc != nullptr && lua_gettop(L) == 1 && EstPartitionCourante(doc)) StoppeLecture(1, 0);
  return 0;
}

// ScrollMusic([state]): the follow state before.
int ScoreScrollMusic(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr) return 0;
  // The engine follows the played document alone.
  const uint8_t before = SetEtatDefilement(doc, static_cast<uint8_t>(lua_gettop(L) >= 2 ? GetIntArg(L, 2) != 0 : 1));
  return PlayPushInt(L, before != 0 ? 1 : 0);
}

// SetPlayMark(bar [, pass]): bars and passes from 1.
int ScoreSetPlayMark(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr || lua_gettop(L) < 2 || !ScriptChangeScore(doc)) return 0;
  PartitionHandle score = doc->currentScore;
  const int32_t bar = GetIntArg(L, 2) - 1;
  int32_t pass = lua_gettop(L) >= 3 ? GetIntArg(L, 3) - 1 : 0;
  const int16_t passes = NbPassagesMesure(score, bar);
  if (pass > passes - 1) pass = passes - 1;
  (*score)->playStartMeasure = static_cast<int16_t>(bar);
  (*score)->playStartPass = static_cast<int16_t>(pass);
  RecalculeAffichage(score);
  return 0;
}

int ScoreGetPlayMark(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  lua_pushinteger(L, (*score)->playStartMeasure + 1);
  lua_pushinteger(L, (*score)->playStartPass + 1);
  return 2;
}

// SetPlayedBars(text): 1 when the text is a play order ("" the score's own order again).
int ScoreSetPlayedBars(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr || lua_gettop(L) != 2 || !ScriptChangeScore(doc)) return 0;
  PartitionHandle score = doc->currentScore;
  size_t length = 0;
  const char* text = lua_type(L, 2) == LUA_TSTRING ? lua_tolstring(L, 2, &length) : "";
  bool ok = true;
  if (length == 0) {
    (*score)->playOrderValue = 0;
    RecalculeMesures(score);
  } else {
    ok = SetOrdreJeuTexte(score, text, static_cast<int32_t>(length), nullptr);
  }
  RecalculeAffichage(score);
  return PlayPushInt(L, ok ? 1 : 0);
}

int ScoreGetPlayedBars(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr || lua_gettop(L) != 1) return 0;
  Handle text = GetOrdreJeuTexte(doc->currentScore, nullptr);
  if (text == nullptr) return 0;
  lua_pushstring(L, *text);
  IxelDisposeHandle(text);
  return 1;
}

// The base tempo with its fraction (65535ths).
double ScriptBaseTempo(PartitionHandle score) {
  return (*score)->tempo + static_cast<double>(static_cast<uint32_t>((*score)->fichier.value8)) / 65535.0;
}

// SetGeneralTempo(tempo [, adjust marks]).
int ScoreSetGeneralTempo(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr || lua_gettop(L) < 2 || !ScriptChangeScore(doc)) return 0;
  PartitionHandle score = doc->currentScore;
  const auto tempo = static_cast<float>(lua_tonumber(L, 2));
  const bool adjust = lua_gettop(L) < 3 || (GetIntArg(L, 3) & 0xFF) != 0;
  const auto whole = static_cast<int16_t>(tempo);
  (*score)->tempo = whole;
  (*score)->fichier.value8 = static_cast<int32_t>((tempo - static_cast<float>(whole)) * 65535.0f);
  if (adjust) AjusteMarquesTempo(score, tempo);
  TempoPartitionModifie(score);
  return 0;
}

int ScoreGetGeneralTempo(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr || lua_gettop(L) != 1) return 0;
  lua_pushnumber(L, ScriptBaseTempo(doc->currentScore));
  return 1;
}

// The tempo heard now when this document plays, else the base tempo.
int ScoreGetCurrentTempo(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr || lua_gettop(L) != 1) return 0;
  PartitionHandle score = doc->currentScore;
  const bool joue = EstPartitionCourante(doc) && IsPartitionJouee() && GetPartitionJouee() == score;
  lua_pushnumber(L, joue ? GetServicesLecture().tempoLecture() : ScriptBaseTempo(score));
  return 1;
}

// The volume that brings the score's peak to full scale (0 to 255); nothing when it cannot be
// measured.
int ScoreComputeNormalizedVolume(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr) return 0;
  const int32_t volume = GetServicesLecture().volumeNormalise(doc);
  if (volume < 0) return 0;
  return PlayPushInt(L, std::min<int32_t>(volume, 255));
}

// The general tempo and volume dialog: 1 when confirmed.
int ScoreEditGeneralTempo(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr || !ScriptChangeScore(doc)) return 0;
  return PlayPushInt(L, DialogueTempo(doc->currentScore) ? 1 : 0);
}

// The document's audio post-processing dialog.
int ScoreEditGlobalDigitalEffects(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr || !ScriptChangeScore(doc)) return 0;
  DialoguePostTraitement(doc);
  return 0;
}

int ScoreEditMetronome(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr) return 0;
  return PlayPushInt(L, DialogueMetronome(doc) ? 1 : 0);
}

// MuteMetronomeBeat(beat): beat 1 to 128 muted; 0 or less every beat sounding again.
int ScoreMuteMetronomeBeat(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr || lua_gettop(L) < 2) return 0;
  const int32_t beat = GetIntArg(L, 2);
  if (beat <= 0) SetMetronomeBeatMute(-1);
  else if (beat <= 128) SetMetronomeBeatMute(static_cast<int16_t>(beat - 1));
  else SetMetronomeBeatMute(128);
  return 0;
}

// OutputLevel(): the four meter values of the whole output now heard.
int ScoreOutputLevel(ScriptState* L) {
  if (ScriptScoreSelf(L) == nullptr) return 0;
  int32_t levels[4] = {0, 0, 0, 0};
  GetPositionJeuCourante(nullptr, levels);
  for (int32_t v : levels) lua_pushinteger(L, v);
  return 4;
}
