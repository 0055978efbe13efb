// The Application's speech methods over the toolkit's text to speech.
#include <strings.h>

#include <cstdint>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/playback/Lecteur.h"
#include "engine/prefs/Interruption.h"
#include "script/objects/ApplicationInternal.h"
#include "script/objects/RawTables.h"
#include "script/objects/ScriptFiles.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/files/IxelFileBasics.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/sound/IxelSpeech.h"

namespace {

// Gives scripts the speech calls of the Application object. Argument 1 is the object itself, so a
// script's own values start at index 2, and each function returns to Lua the number of results it
// pushed. Most pass one toolkit answer through this helper, whose return of 1 can be handed
// straight back. The current voice and its settings live in the speech toolkit, not here, so a
// setter affects whatever is spoken afterwards. Speech can go to the loudspeaker, to a file, or
// into a RawTable of resampled floats.
int PushSpeechNumber(ScriptState* L, double value) {
  lua_pushnumber(L, value);
  return 1;
}

// One turn of a wait: playback idle, events; true when the user asks to stop.
bool SpeechWaitTurn() {
  // Playback is served on each turn, since the script holds the thread while it waits and music
  // would otherwise starve.
  IdleLecture();
  GetMouseButtonState();
  Delay(1, nullptr);
  return UserAbortRequested();
}

// Every setter needs a value; nothing without one.
bool HasValue(ScriptState* L) { return lua_gettop(L) >= 2; }

}  // namespace

int VSIsSaying(ScriptState* L) { return PushSpeechNumber(L, IsSpeaking() ? 1 : 0); }

int VSSay(ScriptState* L) {
  // No text argument gives no result at all, while an empty text answers 0 without reaching the
  // synthesizer.
  if (!HasValue(L)) return 0;
  const char* text = GetRawStringArg(L, 2);
  if (text[0] == 0) return PushSpeechNumber(L, 0);
  int16_t status = SpeakText(text);
  // Waiting needs both a successful start and a nonzero third argument; otherwise the call returns
  // while the voice is still talking.
  if (status == 0 && lua_gettop(L) >= 3 && GetIntArg(L, 3) != 0) {
    // Speech may not be reported as running right after SpeakText, so the first loop grants it up
    // to 60 ticks to begin and the second waits for its end. Without the first, the wait could
    // finish before a word is heard. The unsigned subtraction survives a wrap of the counter: from
    // 0xFFFFFFF0 to 0x10 is 32 ticks.
    const uint32_t start = TickCount();
    bool broken = false;
    while (!IsSpeaking() && TickCount() - start < 60 && !broken) broken = SpeechWaitTurn();
    while (IsSpeaking() && !broken) broken = SpeechWaitTurn();
    // A user abort replaces the successful status with -1, which tells the script that the wait
    // was cut short.
    if (broken) status = -1;
  }
  return PushSpeechNumber(L, status);
}

int VSSayOnFile(ScriptState* L) {
  if (lua_gettop(L) < 3) return 0;
  char path[kIxelPathBufferSize];
  ScriptPathArg(L, 2, path);
  // The access check comes before any synthesis, so a refused path answers -1 and no file is
  // written.
  if (!CheckScriptFileAccess(path)) return PushSpeechNumber(L, -1);
  return PushSpeechNumber(L, SpeakTextToFile(GetRawStringArg(L, 3), path));
}

// The spoken samples at the asked rate, scaled to -1 ... 1, as a new RawTable.
int VSSayOnRawTable(ScriptState* L) {
  if (!HasValue(L)) return 0;
  const double asked = lua_gettop(L) >= 3 ? lua_tonumber(L, 3) : 44100;
  // A rate outside 1 to 768000 falls back to 44100. So does NaN, because both comparisons fail for
  // it, which keeps the cast within int32_t.
  const int32_t rate = asked >= 1 && asked <= 768000 ? static_cast<int32_t>(asked) : 44100;
  int32_t sourceRate = 0;
  Boolean stereo = false, isSigned = true;
  int16_t bits = 16;
  // The end is trimmed unless a fourth argument of 0 is given.
  const bool trimEnd = lua_gettop(L) < 4 || GetIntArg(L, 4) != 0;
  Handle sound = SpeakToSoundHandle(GetRawStringArg(L, 2), trimEnd, &sourceRate, &stereo, &bits, &isSigned);
  if (sound == nullptr) return 0;
  const int32_t channels = stereo ? 2 : 1;
  // A bit depth of 0 stands for 4-byte float samples. 16-bit stereo gives 2 * 2 = 4 bytes per
  // frame.
  const int32_t frameBytes = (bits == 0 ? 4 : bits / 8) * channels;
  const int64_t size = IxelGetHandleSize(sound);
  // Frames scale with the ratio of the rates: 44100 bytes of 16-bit mono at 22050 Hz, asked at
  // 44100, give 44100 * 44100 / (22050 * 2) = 44100. The product is taken in 64 bits because
  // longer sounds would overflow 32. An unknown source rate gives 0 frames and so no table.
  const int64_t frames = sourceRate > 0 ? static_cast<int64_t>(rate) * size / (static_cast<int64_t>(sourceRate) * frameBytes) : 0;
  RawTableRecord* table = frames > 0 && frames <= INT32_MAX ? NewRawTableRecord(L, static_cast<int32_t>(frames), 0) : nullptr;
  if (table == nullptr) {
    // This function owns the sound handle, so it is released on this early exit as well as after
    // the copy.
    IxelDisposeHandle(sound);
    return 0;
  }
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*sound);
  const int64_t samples = size / (frameBytes / channels);
  float* out = static_cast<float*>(GetRawTableData(table));
  for (int64_t k = 0; k < frames; ++k) {
    // The sample at or before the wanted time is taken, without interpolation: in mono from 22050
    // to 44100, k = 2 and k = 3 both read sample 1.
    const int64_t i = k * sourceRate * channels / rate;
    if (i >= samples) break;
    if (bits == 16) {
      int16_t v;
      // The bytes are copied out rather than read through a cast pointer, which avoids alignment
      // and aliasing trouble.
      std::memcpy(&v, bytes + i * 2, 2);
      out[k] = static_cast<float>(v) / 32768.0f;
    } else if (bits == 8) {
      // Unsigned bytes are centred on 128: 0 becomes -1, 128 becomes 0 and 255 about 0.992.
      out[k] = isSigned ? static_cast<int8_t>(bytes[i]) / 128.0f : bytes[i] / 128.0f - 1.0f;
    } else if (bits == 32) {
      int32_t v;
      std::memcpy(&v, bytes + i * 4, 4);
      // The division is done in double because a float cannot hold every 32-bit integer exactly.
      out[k] = static_cast<float>(v / 2147483648.0);
    } else {
      std::memcpy(&out[k], bytes + i * 4, 4);
    }
  }
  IxelDisposeHandle(sound);
  PushTaggedObject(L, ScriptTagRawTable(), table);
  return 1;
}

int VSSetHumanVoiceDefault(ScriptState*) {
  SetDefaultVoiceSettings();
  return 0;
}

int VSSetHumanVoiceRelativePitch(ScriptState* L) {
  return HasValue(L) ? PushSpeechNumber(L, SetVoiceRelativePitch(static_cast<float>(lua_tonumber(L, 2)))) : 0;
}
int VSSetHumanVoicePitch(ScriptState* L) {
  return HasValue(L) ? PushSpeechNumber(L, SetVoicePitch(static_cast<float>(lua_tonumber(L, 2)))) : 0;
}
int VSGetHumanVoicePitch(ScriptState* L) { return PushSpeechNumber(L, GetVoicePitch()); }
int VSSetHumanVoicePitchModulation(ScriptState* L) {
  return HasValue(L) ? PushSpeechNumber(L, SetVoicePitchModulation(static_cast<float>(lua_tonumber(L, 2)))) : 0;
}
int VSGetHumanVoicePitchModulation(ScriptState* L) { return PushSpeechNumber(L, GetVoicePitchModulation()); }
int VSSetHumanVoiceRate(ScriptState* L) {
  return HasValue(L) ? PushSpeechNumber(L, SetVoiceRate(static_cast<float>(lua_tonumber(L, 2)))) : 0;
}
int VSGetHumanVoiceRate(ScriptState* L) { return PushSpeechNumber(L, GetVoiceRate()); }
int VSSetHumanVoiceVolume(ScriptState* L) {
  return HasValue(L) ? PushSpeechNumber(L, SetVoiceVolume(static_cast<float>(lua_tonumber(L, 2)))) : 0;
}
int VSGetHumanVoiceVolume(ScriptState* L) { return PushSpeechNumber(L, GetVoiceVolume()); }
int VSGetNumberOfHumanVoices(ScriptState* L) { return PushSpeechNumber(L, CountVoices()); }

int VSGetHumanVoiceInformation(ScriptState* L) {
  // Without a number the current voice is described.
  const int32_t n = lua_gettop(L) >= 2 ? GetIntArg(L, 2) : GetCurrentVoice();
  char name[256], languageName[256], regionName[256], demo[256];
  int16_t gender = 0, age = 0, pitch = 0, language = 0;
  // The range is tested first, so GetVoiceInfo is not called for a number outside 1 to
  // CountVoices() and the narrowing to 16 bits follows the check. Either failure returns nothing.
  if (n < 1 || n > CountVoices() ||
      GetVoiceInfo(static_cast<int16_t>(n), name, &gender, &age, &pitch, &language, languageName, regionName, demo) != 0)
    return 0;
  lua_pushstring(L, name);
  // The four numbers sit between the name and the three other strings, and scripts receive the
  // eight results by position.
  for (const int16_t v : {gender, age, pitch, language}) lua_pushnumber(L, v);
  lua_pushstring(L, languageName);
  lua_pushstring(L, regionName);
  lua_pushstring(L, demo);
  return 8;
}

// (name pattern, text 1, text 2, gender, minimum age, maximum age, occurrence).
int VSSearchHumanVoice(ScriptState* L) {
  auto text = [L](int n) { return lua_gettop(L) >= n && lua_isstring(L, n) ? lua_tostring(L, n) : ""; };
  // -1 marks a criterion that was left out or is not numeric.
  auto number = [L](int n) { return static_cast<int16_t>(lua_gettop(L) >= n && lua_isnumber(L, n) ? GetIntArg(L, n) : -1); };
  int16_t gender = number(5);
  // A string overrides the number read above: "f" gives 2, and even "1" gives -1 because it is
  // none of the three letters.
  if (lua_gettop(L) >= 5 && lua_type(L, 5) == LUA_TSTRING) {
    const char* g = lua_tostring(L, 5);
    gender = strcasecmp(g, "N") == 0 ? 0 : strcasecmp(g, "M") == 0 ? 1 : strcasecmp(g, "F") == 0 ? 2 : -1;
  }
  const int16_t occurrence = lua_gettop(L) >= 8 ? static_cast<int16_t>(GetIntArg(L, 8)) : 0;
  return PushSpeechNumber(L, FindVoice(text(2), text(3), text(4), gender, number(6), number(7),
                                       static_cast<int16_t>(occurrence < 1 ? 1 : occurrence)));
}

int VSSetHumanVoice(ScriptState* L) {
  if (!HasValue(L)) return 0;
  const int32_t n = GetIntArg(L, 2);
  // A voice number out of range answers -1 and leaves the current voice as it was.
  return PushSpeechNumber(L, n >= 1 && n <= CountVoices() ? SetCurrentVoice(static_cast<int16_t>(n)) : -1);
}
