// The Movie script type: movie records a script opens or creates (the platform's movie layer is
// empty here: its operations answer 0), their playing state, and CreateMovieFromPictures, which
// builds a video from pictures through the movie compositor and its external encoder.
#include <lua5.1/lua.hpp>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/devices/SortieNumerique.h"
#include "engine/files/Chargement.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/audio/PistesNumeriques.h"
#include "engine/layout/PageLayout.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/Document.h"
#include "script/JournalScript.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptFiles.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/RawTables.h"
#include "script/objects/ScriptPaths.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/SurfaceInternal.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelPrograms.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/movie/IxelMovie.h"
#include "toolkit/render/IxelOffscreenResize.h"

namespace {

struct ScriptMovieRecord {
  char path[1024];
  int16_t area[4];  // top, left, bottom, right
  int32_t state;    // 0 never started, 1 playing, 2 paused
  ScriptState* owner;
  ScriptMovieRecord* next;
};

struct MovieTypeState {
  int32_t tag = 0;
  ScriptMovieRecord* open = nullptr;  // the open movies of every state
};
MovieTypeState gMovieType;
// Stays across resets: a seam the tests install; null is the empty platform layer.
ScriptMovieLayer gMovieLayer;

void MvLayer(void (*call)(const char*), const ScriptMovieRecord* m) {
  if (call != nullptr) call(m->path);
}

// The platform's start, pause and resume.
void MvStart(const ScriptMovieRecord* m) { MvLayer(gMovieLayer.start, m); }
void MvPause(const ScriptMovieRecord* m) { MvLayer(gMovieLayer.pause, m); }
void MvResume(const ScriptMovieRecord* m) { MvLayer(gMovieLayer.resume, m); }

void MvUnlink(ScriptMovieRecord* m) {
  for (ScriptMovieRecord** p = &gMovieType.open; *p != nullptr; p = &(*p)->next)
    if (*p == m) {
      *p = m->next;
      return;
    }
}

void MvFree(ScriptMovieRecord* m) {
  MvUnlink(m);
  ForgetScriptHandle(m);
  IxelDisposePtr(reinterpret_cast<Ptr>(m));
}

// The live movie of the Movie object (or method value) at index 1; null for the singleton
// and for a movie that was closed.
ScriptMovieRecord* MvSelf(ScriptState* L) {
  auto* m = static_cast<ScriptMovieRecord*>(VSToPointer(L, 1));
  return m != nullptr && !IsMovieGone(m) ? m : nullptr;
}

int MvPushMovie(ScriptState* L, const char* scriptPath, ScriptState* owner) {
  auto* m = reinterpret_cast<ScriptMovieRecord*>(IxelNewPtrClear(sizeof(ScriptMovieRecord), FourCC("mov0")));
  if (m == nullptr) return 0;
  std::snprintf(m->path, sizeof m->path, "%s", scriptPath);
  ScriptPathToNative(m->path);
  m->owner = owner;
  m->next = gMovieType.open;
  gMovieType.open = m;
  PushTaggedObject(L, gMovieType.tag, m);
  return 1;
}

int VSOpenMovieFile(ScriptState* L) {
  if (lua_gettop(L) < 1) return 0;
  return MvPushMovie(L, GetStringArg(L, 1), L);
}

int VSCreateMovieFile(ScriptState* L) {
  if (lua_gettop(L) < 1) return 0;
  return MvPushMovie(L, GetStringArg(L, 1), L);
}

int VSSelectSoundCompression(ScriptState* L) {
  const int top = lua_gettop(L);
  if (top == 0) return 0;
  // The platform's chooser keeps the values and names no codec.
  lua_pushinteger(L, GetIntArg(L, 1));
  lua_pushnumber(L, top >= 2 ? lua_tonumber(L, 2) : 44100);
  lua_pushinteger(L, static_cast<int16_t>(top >= 3 ? GetIntArg(L, 3) : 2));
  lua_pushinteger(L, static_cast<int16_t>(top >= 4 ? GetIntArg(L, 4) : 16));
  lua_pushnumber(L, top >= 5 ? lua_tonumber(L, 5) : 128);
  lua_pushstring(L, "");
  return 6;
}

// A picture of the table: a file path or a Surface; its own port (the caller disposes of it).
PortRecord* MvPicturePort(ScriptState* L, int table, int n) {
  lua_rawgeti(L, table, n);
  PortRecord* port = nullptr;
  if (lua_type(L, -1) == LUA_TSTRING) {
    char path[1024];
    std::snprintf(path, sizeof path, "%s", lua_tostring(L, -1));
    port = SurfaceLoadPictureFile(ScriptPathToNative(path));
  } else if (lua_type(L, -1) == LUA_TUSERDATA) {
    SurfaceRecord* s = SurfaceArg(L, lua_gettop(L));
    if (s != nullptr && s->port != nullptr) port = CloneOffscreenPort(s->port);
  }
  lua_pop(L, 1);
  return port;
}

// Adds pictures 1..n as the frames of the clip; false when one cannot be made or saved.
bool MvAddFrames(ScriptState* L, MovieRecord* movie, int32_t track, int32_t clip, int n) {
  for (int i = 1; i <= n; ++i) {
    PortRecord* port = MvPicturePort(L, 2, i);
    if (port == nullptr) return false;
    const int32_t written = AjouteImageClip(movie, track, clip, port, 0, 0);
    DisposeOffscreenPort(port);
    if (written <= 0) return false;
  }
  return true;
}

// CreateMovieFromPictures(path, pictures [, fps [, sound file or score]]): 1 when the movie was
// made.
int VSCreateMovieFromPictures(ScriptState* L) {
  const int top = lua_gettop(L);
  if (top < 2 || !lua_istable(L, 2)) return 0;
  char version[256];
  if (GetVersionFFmpeg(version) != 0) {
    LogPrintf("%s", "CreateMovieFromPictures: the video encoder (ffmpeg) is not installed");
    return 0;
  }
  const int n = static_cast<int>(lua_objlen(L, 2));
  PortRecord* first = n > 0 ? MvPicturePort(L, 2, 1) : nullptr;
  if (first == nullptr) return 0;
  const int16_t width = GetPortLogicalWidth(first), height = GetPortLogicalHeight(first);
  DisposeOffscreenPort(first);
  const double asked = top >= 3 ? lua_tonumber(L, 3) : 25.0;
  const auto fps = static_cast<float>(asked < 1.0 ? 1.0 : asked);
  char destination[1024];
  std::snprintf(destination, sizeof destination, "%s", GetStringArg(L, 1));
  ScriptPathToNative(destination);
  if (!CheckScriptFileAccess(destination)) return 0;
  MovieRecord* movie = NouveauFilm(width, height, fps);
  if (movie == nullptr) return 0;
  const int32_t video = AjoutePisteFilm(movie, kPisteFilmImage);
  const float duration = static_cast<float>(n) / fps;
  const int32_t clip = AjouteClipImage(movie, video, 100, 0, 0, duration);
  bool ok = clip >= 0 && MvAddFrames(L, movie, video, clip, n);
  if (ok && top >= 4 && lua_type(L, 4) == LUA_TSTRING) {
    char sound[1024];
    std::snprintf(sound, sizeof sound, "%s", lua_tostring(L, 4));
    const int32_t track = AjoutePisteFilm(movie, kPisteFilmSon);
    ok = AjouteClipSon(movie, track, ScriptPathToNative(sound), 0, duration, 100) >= 0;
  } else if (ok && top >= 4 && VSTag(L, 4) == ScriptTagScore()) {
    auto* doc = static_cast<DocumentPartition*>(VSToPointer(L, 4));
    const ScriptDocumentServices& sv = ScriptScoreServices();
    ok = doc != nullptr && !IsScoreDocumentClosed(doc) && sv.movieSound != nullptr &&
         sv.movieSound(doc, movie, AjoutePisteFilm(movie, kPisteFilmSon));
  }
  if (ok) ok = IxelMovieGenerate(movie, destination, nullptr, 0, nullptr) == 0;
  LibereFilm(movie);
  IxelDisposePtr(reinterpret_cast<Ptr>(movie));
  if (!ok) return 0;
  lua_pushinteger(L, 1);
  return 1;
}

// Methods without script arguments on a live movie.
ScriptMovieRecord* MvPlain(ScriptState* L) { return lua_gettop(L) == 1 ? MvSelf(L) : nullptr; }

int MvClose(ScriptState* L) {
  if (ScriptMovieRecord* m = MvPlain(L)) MvFree(m);
  return 0;
}

int MvSetArea(ScriptState* L) {
  ScriptMovieRecord* m = lua_gettop(L) == 5 ? MvSelf(L) : nullptr;
  if (m == nullptr) return 0;
  m->area[1] = static_cast<int16_t>(GetIntArg(L, 2));
  m->area[0] = static_cast<int16_t>(GetIntArg(L, 3));
  m->area[3] = static_cast<int16_t>(GetIntArg(L, 4));
  m->area[2] = static_cast<int16_t>(GetIntArg(L, 5));
  return 0;
}

int MvPlay(ScriptState* L) {
  ScriptMovieRecord* m = MvPlain(L);
  if (m == nullptr) return 0;
  if (m->state == 2) MvResume(m);
  else MvStart(m);
  m->state = 1;
  return 0;
}

int MvPauseMethod(ScriptState* L) {
  ScriptMovieRecord* m = MvPlain(L);
  if (m == nullptr) return 0;
  if (m->state == 0) MvStart(m);
  if (m->state != 2) MvPause(m);
  m->state = 2;
  return 0;
}

int MvResumeMethod(ScriptState* L) {
  ScriptMovieRecord* m = MvPlain(L);
  if (m == nullptr) return 0;
  if (m->state == 0) MvStart(m);
  if (m->state == 2) MvResume(m);
  m->state = 1;
  return 0;
}

// Idle, RemoveTexts: the layer's answer is nothing.
int MvNothing(ScriptState* L) {
  MvPlain(L);
  return 0;
}

// The layer's answer 0 for a live movie (with any arguments).
int MvZero(ScriptState* L) {
  if (MvSelf(L) == nullptr) return 0;
  lua_pushinteger(L, 0);
  return 1;
}

int MvZeroPlain(ScriptState* L) {
  if (MvPlain(L) == nullptr) return 0;
  lua_pushinteger(L, 0);
  return 1;
}

int MvAddText(ScriptState* L) { return lua_gettop(L) >= 8 ? MvZero(L) : 0; }
int MvAttachToDialog(ScriptState* L) { return lua_gettop(L) == 2 ? MvZero(L) : 0; }

int MvGetSoundCompression(ScriptState* L) {
  if (MvSelf(L) == nullptr) return 0;
  lua_pushinteger(L, 0);
  lua_pushinteger(L, 44100);
  lua_pushinteger(L, 2);
  lua_pushinteger(L, 16);
  lua_pushinteger(L, 128);
  return 5;
}

int MvAddVideo(ScriptState* L) {
  if (MvSelf(L) == nullptr) return 0;
  LogPrintf("%s", "VXAddMovie : not implemented");
  lua_pushinteger(L, -1);
  return 1;
}

int MvSelectEffect(ScriptState* L) {
  ScriptMovieRecord* m = MvSelf(L);
  if (m == nullptr) return 0;
  lua_pushstring(L, m->path);
  return 1;
}

// The options of ExportDigitalTrack after the score: insert flag, codec, rate, channels, bits,
// compressed rate, codec name.
struct MvSoundOptions {
  bool insert;
  int32_t rate, channels, bits, compressedRate;
  std::string codecName;
};
MvSoundOptions MvSoundOptionsArgs(ScriptState* L) {
  const int n = lua_gettop(L);
  auto number = [&](int i, int32_t fallback) { return n >= i && lua_isnumber(L, i) ? GetIntArg(L, i) : fallback; };
  MvSoundOptions o{number(3, 1) != 0, number(5, 44100), number(6, 1), number(7, 16), number(8, 44100), ""};
  o.channels = o.channels < 1 ? 1 : o.channels > 2 ? 2 : o.channels;
  if (o.rate < 8000 || o.rate > 96000) o.rate = 44100;
  if (o.compressedRate < 8000 || o.compressedRate > 96000) o.compressedRate = o.rate;
  if (o.bits != 8 && o.bits != 16 && o.bits != 24) o.bits = 16;
  if (n >= 9 && lua_type(L, 9) == LUA_TSTRING) o.codecName = lua_tostring(L, 9);
  return o;
}

// The movie file's video with the rendered sound as its sound track (in place of the movie's
// sound with the insert flag, beside it otherwise; a movie not written yet gets the sound
// alone), through the external encoder into the private folder, then over the movie file; 0
// when done.
int MvAddSoundToMovie(const ScriptMovieRecord* m, const std::string& wav, const std::string& folder,
                      const MvSoundOptions& o) {
  const char* dot = std::strrchr(m->path, '.');
  const std::string made = folder + "/MovieWithSound" + (dot != nullptr && std::strchr(dot, '/') == nullptr ? dot : ".mov");
  const std::string rate = std::to_string(o.compressedRate), channels = std::to_string(o.channels);
  std::vector<const char*> argv = {GetEncodeurFilm(), "-v", "error", "-nostdin"};
  if (FileExists(m->path))
    argv.insert(argv.end(), {"-i", m->path, "-i", wav.c_str(), "-map", o.insert ? "0:v?" : "0", "-map", "1:a", "-c:v", "copy"});
  else
    argv.insert(argv.end(), {"-i", wav.c_str()});
  argv.insert(argv.end(), {"-ar", rate.c_str(), "-ac", channels.c_str()});
  if (!o.codecName.empty()) argv.insert(argv.end(), {"-c:a", o.codecName.c_str()});
  argv.insert(argv.end(), {"-shortest", "-y", made.c_str(), nullptr});
  const bool ok = RunProgramToEnd(argv.data(), nullptr, true) == 0 && RenameFileByPath(made.c_str(), m->path) == 0;
  std::remove(made.c_str());
  return ok ? 0 : -1;
}

// ExportDigitalTrack(score [, insert, codec, rate, channels, bits, compressed rate, codec
// name]): the score's sound rendered as WAV in a private folder and put into the movie file as
// its sound track; 0 when done, -1 otherwise. The document keeps its name.
int MvExportDigitalTrack(ScriptState* L) {
  ScriptMovieRecord* m = MvSelf(L);
  if (m == nullptr) return 0;
  DocumentPartition* doc = lua_gettop(L) >= 2 && VSTag(L, 2) == ScriptTagScore()
                               ? static_cast<DocumentPartition*>(VSToPointer(L, 2))
                               : nullptr;
  if (doc == nullptr || IsScoreDocumentClosed(doc)) {
    lua_pushinteger(L, -1);
    return 1;
  }
  // The current folder is never changed, so nothing is left to restore before the message.
  if (IsSauvegardeProtegee(doc, false)) {
    ScriptError("Can't save this score because it is not allowed by its author.");
    return 0;
  }
  const MvSoundOptions o = MvSoundOptionsArgs(L);
  const ScriptDocumentServices& sv = ScriptScoreServices();
  char made[800];
  if (sv.musicExport == nullptr || !MakePrivateTemporaryFolder("movie", made, sizeof made)) {
    lua_pushinteger(L, -1);
    return 1;
  }
  const std::string folder = made, wav = folder + "/MovieExport.wav";
  char name[sizeof doc->path];
  std::memcpy(name, doc->path, sizeof name);
  const int32_t folderId = doc->folderId, kind = doc->fileKind;
  std::snprintf(doc->path, sizeof doc->path, "%s", wav.c_str());
  doc->fileKind = 1;
  NoteDossierDocument(doc);
  ScriptAudioSettings audio{EncodeSoundRef(o.rate), static_cast<int16_t>(o.bits), 128, static_cast<uint8_t>(o.channels == 2),
                            0, 2, 0, true};
  char written[1024] = "";
  constexpr int32_t kWav = 15;
  const bool rendered = sv.musicExport(doc, kWav, false, &audio, written);
  std::memcpy(doc->path, name, sizeof name);
  doc->folderId = folderId;
  doc->fileKind = kind;
  if (sv.retitle != nullptr) sv.retitle(doc);
  const int answer = rendered ? MvAddSoundToMovie(m, wav, folder, o) : -1;
  std::remove(wav.c_str());
  std::remove(folder.c_str());
  lua_pushinteger(L, answer);
  return 1;
}

// The movie's sound as a 16-bit WAV at 44100 Hz in a private folder (the external encoder reads
// the movie file); its path, or "" when there is no sound. The caller removes the folder.
std::string MvExportSound(const ScriptMovieRecord* m, std::string* folder) {
  char made[800];
  if (!MakePrivateTemporaryFolder("movie", made, sizeof made)) return std::string();
  *folder = made;
  const std::string wav = *folder + "/MovieExport.wav";
  const char* const argv[] = {GetEncodeurFilm(), "-v",     "error",     "-nostdin", "-i",    m->path, "-vn",
                              "-acodec",        "pcm_s16le", "-ar", "44100", "-y", wav.c_str(), nullptr};
  return RunProgramToEnd(argv, nullptr, true) == 0 ? wav : std::string();
}

// A new shown audio-track staff holding one channel of the interleaved 16-bit frames.
PorteeHandle MvAudioStaff(PartitionHandle score, const int16_t* frames, int32_t count, int channels, int channel) {
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeAudio, 1, false);
  if (staff == nullptr) return nullptr;
  SetPorteeAffichee(staff, 1);
  std::vector<int32_t> samples(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) samples[i] = static_cast<int32_t>(frames[i * channels + channel]) * 65536;
  return WriteData32bPisteNumerique(staff, 0, samples.data(), count) != 0 ? staff : nullptr;
}

// ImportDigitalTrack(score): the movie's sound as one audio-track staff, or two for a stereo
// sound (panned left and right); a single null Staff when the sound cannot be read.
int MvImportDigitalTrack(ScriptState* L) {
  ScriptMovieRecord* m = MvSelf(L);
  auto* doc = m != nullptr && lua_gettop(L) >= 2 && VSTag(L, 2) == ScriptTagScore()
                  ? static_cast<DocumentPartition*>(VSToPointer(L, 2))
                  : nullptr;
  if (doc == nullptr || IsScoreDocumentClosed(doc) || doc->currentScore == nullptr) return 0;
  std::string folder;
  const std::string wav = MvExportSound(m, &folder);
  const auto removeFolder = [&folder] {
    if (folder.empty()) return;
    std::remove((folder + "/MovieExport.wav").c_str());
    std::remove(folder.c_str());
  };
  if (wav.empty() || !ScriptChangeScore(doc)) {
    removeFolder();
    return 0;
  }
  int32_t rate = 0;
  bool stereo = false, signed8 = false;
  int16_t bits = 0;
  Handle sound = LoadAudioFileSamples(wav.c_str(), &rate, &stereo, &bits, &signed8);
  removeFolder();
  PartitionHandle score = doc->currentScore;
  const int channels = stereo ? 2 : 1;
  const int32_t count = sound != nullptr && bits == 16 ? IxelGetHandleSize(sound) / (2 * channels) : 0;
  const auto* frames = sound != nullptr ? reinterpret_cast<const int16_t*>(*sound) : nullptr;
  PorteeHandle left = MvAudioStaff(score, frames, count, channels, 0);
  PorteeHandle right = left != nullptr && stereo ? MvAudioStaff(score, frames, count, channels, 1) : nullptr;
  if (sound != nullptr) IxelDisposeHandle(sound);
  if (left != nullptr) (*left)->pan = static_cast<int16_t>(right != nullptr ? 0 : 64);
  if (right != nullptr) (*right)->pan = 127;
  RecalculePortees(score);
  InvalideCalculsPartition(score, 1);
  PushTaggedObject(L, ScriptTagStaff(), left);
  if (right == nullptr) return 1;
  PushTaggedObject(L, ScriptTagStaff(), right);
  return 2;
}

ScriptMethodRecord gMovieMethods[] = {
    {"Close", MvClose, 0},
    {"SetArea", MvSetArea, 0},
    {"Play", MvPlay, 0},
    {"Pause", MvPauseMethod, 0},
    {"Resume", MvResumeMethod, 0},
    {"Idle", MvNothing, 0},
    {"ImportDigitalTrack", MvImportDigitalTrack, 0},
    {"ExportDigitalTrack", MvExportDigitalTrack, 0},
    {"GetSoundCompression", MvGetSoundCompression, 0},
    {"AddText", MvAddText, 0},
    {"RemoveTexts", MvNothing, 0},
    {"RemoveSounds", MvZeroPlain, 0},
    {"RemoveVideo", MvZero, 0},
    {"AddVideo", MvAddVideo, 0},
    {"ValidateChanges", MvZeroPlain, 0},
    {"AddImage", MvZero, 0},
    {"SelectEffect", MvSelectEffect, 0},
    {"AddEffect", MvZero, 0},
    {"RemoveEffects", MvZero, 0},
    {"AttachToDialog", MvAttachToDialog, 0},
    {"", nullptr, 0},
};

const char* const kMovieMembers[] = {"TimePosition", "Duration", "Width", "Height",
                                     "IsVideo",      "IsSound",  "IsText", "Volume", nullptr};
const char* const kMovieWritable[] = {"TimePosition", "Volume", nullptr};
const char* const kMovieGlobals[] = {"OpenMovieFile", "CreateMovieFile", "SelectSoundCompression",
                                     "CreateMovieFromPictures", nullptr};

void MvCloseHook(ScriptState* state, bool) { CloseScriptMovies(state); }

void ResetMovieType() {
  while (gMovieType.open != nullptr) MvFree(gMovieType.open);
  gMovieType = MovieTypeState{};
  ResetScriptMethodTags(gMovieMethods);
}
[[maybe_unused]] const bool kMovieTypeReset = RegisterStateReset(StateLayer::kUpper, ResetMovieType);
}  // namespace

void InstallScriptMovieLayer(const ScriptMovieLayer& layer) { gMovieLayer = layer; }

bool IsMovieGone(const void* record) {
  for (const ScriptMovieRecord* m = gMovieType.open; m != nullptr; m = m->next)
    if (m == record) return false;
  return true;
}

void CloseScriptMovies(ScriptState* state) {
  for (ScriptMovieRecord* m = gMovieType.open; m != nullptr;) {
    ScriptMovieRecord* next = m->next;
    if (m->owner == state) MvFree(m);
    m = next;
  }
}

int VXGetValueMovie(ScriptState* L) {
  if (lua_gettop(L) < 2 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    ScriptError("VXGetValueMovie");
    return 0;
  }
  if (VSToPointer(L, 1) == nullptr) {
    ScriptError("Deprecated or nil Movie object");
    return 0;
  }
  if (MvSelf(L) == nullptr) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  if (ScriptFindMember(kMovieMembers, key) >= 0) {
    // The empty platform layer: no time, duration, frame or tracks.
    lua_pushinteger(L, 0);
    return 1;
  }
  if (PushMethodByName(L, VSToPointer(L, 1), key, gMovieMethods)) return 1;
  ScriptError("Member '%s' is not part of 'Movie' object type", key);
  return 0;
}

int VXSetValueMovie(ScriptState* L) {
  if (lua_gettop(L) != 3 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    IxelCollapse("VXSetValueMovie");
    return 0;
  }
  ScriptMovieRecord* m = MvSelf(L);
  if (m == nullptr) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  if (ScriptMemberIs(key, "TimePosition")) {
    if (m->state == 0) {
      MvStart(m);
      m->state = 1;
    }
  } else if (!ScriptMemberIs(key, "Volume")) {
    ScriptError("SetValue : Field '%s' unknown in Movie", key);
  }
  return 0;
}

void RegisterTypeMovie(ScriptState* state) {
  gMovieType.tag = NewScriptType(state, VXGetValueMovie, VXSetValueMovie);
  SetScriptNullGlobal(state, gMovieType.tag, "Movie");
  RegisterMethodTable(state, gMovieMethods);
  const ScriptFunction globals[] = {VSOpenMovieFile, VSCreateMovieFile, VSSelectSoundCompression,
                                    VSCreateMovieFromPictures};
  for (int i = 0; i < 4; ++i) {
    lua_pushcfunction(state, globals[i]);
    lua_setglobal(state, kMovieGlobals[i]);
  }
  AddScriptCloseHook(MvCloseHook);
}

int32_t ScriptTagMovie() { return gMovieType.tag; }

void CollectKeywordsMovie(ScriptState*) {
  CollectScriptTypeKeywords({gMovieType.tag, {kMovieMembers}, {kMovieWritable}, gMovieMethods, kMovieGlobals});
  AddKeyword("Movie", kKeywordKindName);
}
