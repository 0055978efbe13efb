// The pitch functions of the scripts: note names, pitches and frequencies.
#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/chords/NotesAccords.h"
#include "engine/drawing/Epellation.h"
#include "engine/score/ReglagesGeneraux.h"
#include "script/objects/SymbolObjects.h"
#include "toolkit/encodings/IxelEncodings.h"

ScriptSpelling ScriptApplySpelling(int spelling) {
  uint8_t& setting = ReglagesGeneraux().NoteAmericaine;
  const ScriptSpelling s{setting, spelling >= 0 && (spelling != 0) != (setting != 0)};
  if (s.changed) {
    setting = spelling != 0 ? 1 : 0;
    RemplitNomsNotes();
  }
  return s;
}
void ScriptRestoreSpelling(const ScriptSpelling& s) {
  if (!s.changed) return;
  ReglagesGeneraux().NoteAmericaine = s.saved;
  RemplitNomsNotes();
}

namespace {
constexpr double kPitchZeroHz = 8.175798915643707;
constexpr double kCentRatio = 1.0005777895065548;

int PitchOptionalSpelling(ScriptState* L, int n) { return lua_gettop(L) >= n && lua_isnumber(L, n) ? GetIntArg(L, n) : -1; }

int PitchStringToPitch(ScriptState* L) {
  if (lua_gettop(L) < 1) return 0;
  lua_pushinteger(L, ScriptParsePitchName(lua_isstring(L, 1) ? lua_tostring(L, 1) : "", PitchOptionalSpelling(L, 2), nullptr));
  return 1;
}

int PitchPitchToString(ScriptState* L) {
  if (lua_gettop(L) < 1) return 0;
  char name[32];
  ScriptSymbolName(static_cast<int16_t>(GetIntArg(L, 1)), 0, PitchOptionalSpelling(L, 2), name);
  lua_pushstring(L, name);
  return 1;
}

// The accidental code of a pitch class in a key ("C", "F#", "Ebm" ...): 1 sharp, 3 flat, 2 none.
int32_t PitchSpellingInKey(int32_t pitch, const char* key) {
  ArmureRecord armure{};
  ParseTonalite(key, &armure);
  int16_t degree = 0;
  uint8_t code = 2;
  EpelleDemiTon(((pitch % 12) + 12) % 12, &armure, &degree, &code);
  return code == 0 ? 2 : code;
}

int PitchPitchToStringAlongKey(ScriptState* L) {
  if (lua_gettop(L) < 2) return 0;
  const int32_t pitch = static_cast<int16_t>(GetIntArg(L, 1));
  const int32_t code = pitch < 0 ? 2 : PitchSpellingInKey(pitch, lua_isstring(L, 2) ? lua_tostring(L, 2) : "");
  char name[32];
  ScriptSymbolName(pitch, code, PitchOptionalSpelling(L, 3), name);
  lua_pushstring(L, name);
  return 1;
}

int PitchPitchToFrequency(ScriptState* L) {
  if (lua_gettop(L) != 1) return 0;
  lua_pushnumber(L, ScriptPitchToFrequency(lua_tonumber(L, 1)));
  return 1;
}

int PitchFrequencyToPitch(ScriptState* L) {
  if (lua_gettop(L) != 1) return 0;
  const double f = lua_tonumber(L, 1);
  if (!(f >= 30.0 && f <= 4064.0)) return 0;
  const auto cents = static_cast<int16_t>(std::lround(1731.2340490667561 * std::log(f) - 3637.6316562295915));
  const int remainder = cents % 100;
  const int pitch = cents / 100 + (remainder > 50 ? 1 : 0);
  lua_pushinteger(L, pitch);
  lua_pushinteger(L, remainder <= 50 ? remainder : remainder - 100);
  return 2;
}
}  // namespace

double ScriptPitchToFrequency(double pitch) { return kPitchZeroHz * std::pow(kCentRatio, 100.0 * pitch); }

void ScriptSymbolName(int32_t pitch, int32_t accidental, int spelling, char* buffer) {
  static const char* const kSymbolNames[] = {"Rest", "Ghost Rest", "Repeat", "RepeatTwoBars", "RepeatFourBars"};
  if (pitch <= -1 && pitch >= -5) {
    std::snprintf(buffer, 32, "%s", kSymbolNames[-pitch - 1]);
    return;
  }
  const ScriptSpelling s = ScriptApplySpelling(spelling);
  NomDeNoteUTF8(static_cast<int16_t>(pitch), static_cast<int16_t>(accidental & 7), -1, buffer);
  ScriptRestoreSpelling(s);
}

int32_t ScriptParsePitchName(const char* text, int spelling, uint8_t* accidental) {
  if (accidental != nullptr) *accidental = 2;
  char copy[256];
  std::snprintf(copy, sizeof copy, "%s", text != nullptr ? text : "");
  UTF8ToMacRomanInPlace(copy);
  if (strcasecmp(copy, "Rest") == 0) return -1;
  if (strcasecmp(copy, "Ghost Rest") == 0 || strcasecmp(copy, "Repeat") == 0) return 0;
  const ScriptSpelling s = ScriptApplySpelling(spelling);
  uint8_t code = 2;
  const int32_t parsed = ParseNomDeNote(copy, &code);
  ScriptRestoreSpelling(s);
  if (accidental != nullptr) *accidental = code;
  const size_t n = std::strlen(copy);
  // "Max" names the top pitch itself, not a pitch class.
  if (parsed == 127 || (n > 0 && copy[n - 1] >= '0' && copy[n - 1] <= '9')) return parsed;
  return parsed < 0 ? parsed : parsed % 12;
}

void RegisterPitchFunctions(ScriptState* L) {
  lua_register(L, "StringToPitch", PitchStringToPitch);
  lua_register(L, "PitchToString", PitchPitchToString);
  lua_register(L, "PitchToStringAlongKeySignature", PitchPitchToStringAlongKey);
  lua_register(L, "PitchToFrequency", PitchPitchToFrequency);
  lua_register(L, "FrequencyToPitch", PitchFrequencyToPitch);
}
