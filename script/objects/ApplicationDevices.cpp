// The Application's sound-device methods: the PCM devices chosen, the output delay, recording
// through the recording palette and the live input monitor over the PCM capture.
#include <cstdio>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/devices/CapturePcm.h"
#include "engine/devices/EntreeNumerique.h"
#include "engine/devices/Peripheriques.h"
#include "engine/devices/SortiePcm.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/synth/Synthe.h"
#include "script/objects/ApplicationInternal.h"
#include "script/objects/RawTables.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptRecording.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/core/StateResets.h"

namespace {

constexpr int16_t kOutputSlot = 0, kInputSlot = 1;

// Stays across resets: installed once by the shell at start.
ScriptRecordingServices gRecording;

struct InputMonitor {
  int16_t buffers = 0;  // 0: closed
  int32_t frames = 0;
  bool stereo = false;
  int16_t next = 0;
};
InputMonitor gMonitor;
void ResetInputMonitor() {
  if (gMonitor.buffers > 0) FermeCaptureDigit(nullptr, 0);
  gMonitor = InputMonitor{};
}
[[maybe_unused]] const bool kInputMonitorReset = RegisterStateReset(StateLayer::kUpper, ResetInputMonitor);

int PushDeviceName(ScriptState* L, bool (*name)(int16_t, char*)) {
  char buffer[256] = "";
  const int32_t n = lua_gettop(L) >= 2 ? GetIntArg(L, 2) : 0;
  if (n >= 1 && n <= 32767 && name(static_cast<int16_t>(n - 1), buffer)) lua_pushstring(L, buffer);
  else lua_pushnil(L);
  return 1;
}

void SetDeviceName(ScriptState* L, int16_t slot) {
  const char* name = lua_gettop(L) >= 2 && lua_isstring(L, 2) ? lua_tostring(L, 2) : "";
  SetPeripheriqueConfiguration(slot, name, name);
}

float MonitorSample(const uint8_t* data, int32_t index) {
  int16_t v;
  std::memcpy(&v, data + index * 2, 2);
  return static_cast<float>(v) / 32768.0f;
}

}  // namespace

void InstallScriptRecordingServices(const ScriptRecordingServices& services) { gRecording = services; }

int VSDigitalOutputGetName(ScriptState* L) { return PushDeviceName(L, GetNomSortieDigitN); }
int VSDigitalInputGetName(ScriptState* L) { return PushDeviceName(L, GetNomEntreeDigitN); }

int VSDigitalOutputSetName(ScriptState* L) {
  SetDeviceName(L, kOutputSlot);
  return 0;
}
int VSDigitalInputSetName(ScriptState* L) {
  SetDeviceName(L, kInputSlot);
  return 0;
}

int VSGetDigitalOutputDelay(ScriptState* L) {
  lua_pushnumber(L, GetReglagesDigit()->DeltaTime);
  return 1;
}

// (delay [, save]): Digit.cfg is written only with a save flag other than 0.
int VSSetDigitalOutputDelay(ScriptState* L) {
  if (lua_gettop(L) < 2) return 0;
  GetReglagesDigit()->DeltaTime = GetIntArg(L, 2);
  if (lua_gettop(L) >= 3 && GetIntArg(L, 3) != 0) EcritReglagesDigit();
  return 0;
}

// (score [, midi [, audio [, keyboard]]]): the Score being recorded into, or nothing.
// Least form: the recording starts and stops through the recording palette, but the options of the
//   next audio recording (arguments 6 to 13) are not passed, the audio insertion fills no script
//   recording result (StopRecording answers nothing), an abort keeps the audio, and the recorder
//   keeps no capture file whose length could be read (nothing).
int VSStartRecording(ScriptState* L) {
  if (gRecording.start == nullptr || (gRecording.isRecording != nullptr && gRecording.isRecording())) return 0;
  DocumentPartition* doc = lua_gettop(L) >= 2 && VSTag(L, 2) == ScriptTagScore()
                               ? static_cast<DocumentPartition*>(VSToPointer(L, 2))
                               : nullptr;
  if (doc != nullptr && IsScoreDocumentClosed(doc)) return 0;
  auto flag = [L](int n, int32_t absent) { return static_cast<uint8_t>((lua_gettop(L) >= n ? GetIntArg(L, n) : absent) != 0); };
  const uint8_t midi = flag(3, 1), audio = flag(4, 0), keyboard = flag(5, 0);
  int16_t& countIn = ReglagesGeneraux().NbMesuresMetronomeMidi;
  const int16_t savedCountIn = countIn;
  countIn = 0;
  const bool started = gRecording.start(doc, audio, midi, keyboard);
  countIn = savedCountIn;
  DocumentPartition* playing = started && IsPartitionJouee() ? GetPartitionCourante() : nullptr;
  if (playing == nullptr) return 0;
  PushTaggedObject(L, ScriptTagScore(), playing);
  return 1;
}

// Least form: the recording starts and stops through the recording palette, but the options of the
//   next audio recording (arguments 6 to 13) are not passed, the audio insertion fills no script
//   recording result (StopRecording answers nothing), an abort keeps the audio, and the recorder
//   keeps no capture file whose length could be read (nothing).
int VSStopRecording(ScriptState*) {
  if (gRecording.stop != nullptr && gRecording.isRecording != nullptr && gRecording.isRecording()) gRecording.stop(false);
  return 0;
}

// Least form: the recording starts and stops through the recording palette, but the options of the
//   next audio recording (arguments 6 to 13) are not passed, the audio insertion fills no script
//   recording result (StopRecording answers nothing), an abort keeps the audio, and the recorder
//   keeps no capture file whose length could be read (nothing).
int VSAbortRecording(ScriptState*) {
  if (gRecording.stop != nullptr && gRecording.isRecording != nullptr && gRecording.isRecording()) gRecording.stop(true);
  return 0;
}

// Least form: the recording starts and stops through the recording palette, but the options of the
//   next audio recording (arguments 6 to 13) are not passed, the audio insertion fills no script
//   recording result (StopRecording answers nothing), an abort keeps the audio, and the recorder
//   keeps no capture file whose length could be read (nothing).
int VSGetCurrentRecordedLength(ScriptState*) { return 0; }

int VSGetLiveRecordedDataOptimalSize(ScriptState* L) {
  const TamponCapture* t = IsCaptureOuverte() ? GetTamponCapture(0) : nullptr;
  if (t == nullptr) return 0;
  lua_pushnumber(L, t->capacite * (t->stereo ? 2 : 1));
  return 1;
}

// (table): the last full capture block, mono or the mean of both sides, the rest zeroed.
int VSGetLiveRecordedData(ScriptState* L) {
  if (lua_gettop(L) != 2) return 0;
  RawTableRecord* table = GetLiveRawTableArg(L, 2);
  if (table == nullptr || table->contentType != 0 || !IsCaptureOuverte()) return 0;
  int16_t last = -1;
  for (int16_t i = 0; GetTamponCapture(i) != nullptr; ++i)
    if (GetTamponCapture(i)->plein && GetTamponCapture(i)->bits == 16) last = i;
  if (last < 0) return 0;
  const TamponCapture* t = GetTamponCapture(last);
  float* out = static_cast<float*>(GetRawTableData(table));
  const int32_t frames = t->rempli < table->count ? t->rempli : table->count;
  for (int32_t k = 0; k < table->count; ++k)
    out[k] = k >= frames ? 0.0f
             : t->stereo ? (MonitorSample(t->donnees, 2 * k) + MonitorSample(t->donnees, 2 * k + 1)) / 2
                         : MonitorSample(t->donnees, k);
  lua_pushnumber(L, frames);
  lua_pushnumber(L, last);
  return 2;
}

// ([rate [, stereo [, buffer count [, frames per buffer]]]]).
int VSStartDigitalInputMonitor(ScriptState* L) {
  ResetInputMonitor();
  const ReglagesEntreeNumerique* input = GetReglagesEntreeNumerique();
  auto given = [L](int n) { return lua_gettop(L) >= n && !lua_isnil(L, n); };
  int32_t rate = given(2) ? GetIntArg(L, 2) : 0;
  if (rate <= 0) rate = FrequenceDepuisCode(static_cast<uint32_t>(input->sampleRate));
  const bool stereo = given(3) ? GetIntArg(L, 3) != 0 : input->Stereo != 0;
  int32_t count = given(4) ? GetIntArg(L, 4) : 0;
  int32_t frames = given(5) ? GetIntArg(L, 5) : 0;
  if (count <= 0) count = 3;
  if (frames <= 0) frames = 8192;
  if (count > 32767 || !OuvreCaptureDigit(stereo, rate, 16, static_cast<int16_t>(count), frames, nullptr)) {
    FermeCaptureDigit(nullptr, 0);
    return 0;
  }
  gMonitor = InputMonitor{static_cast<int16_t>(count), frames, stereo, 0};
  return 0;
}

int VSStopDigitalInputMonitor(ScriptState*) {
  ResetInputMonitor();
  return 0;
}

// (table [, table]): 1 when the current ring buffer was full and went into the tables.
int VSGetLiveDigitalInputMonitor(ScriptState* L) {
  RawTableRecord* first = lua_gettop(L) >= 2 ? GetLiveRawTableArg(L, 2) : nullptr;
  RawTableRecord* second = lua_gettop(L) >= 3 ? GetLiveRawTableArg(L, 3) : nullptr;
  if (first != nullptr && first->contentType != 0) first = nullptr;
  if (second != nullptr && second->contentType != 0) second = nullptr;
  if (first == nullptr || gMonitor.buffers == 0 || !LitTamponCapture(gMonitor.next)) {
    lua_pushnumber(L, 0);
    return 1;
  }
  const TamponCapture* t = GetTamponCapture(gMonitor.next);
  const int32_t frames = t->rempli < first->count ? t->rempli : first->count;
  float* a = static_cast<float*>(GetRawTableData(first));
  float* b = second != nullptr ? static_cast<float*>(GetRawTableData(second)) : nullptr;
  const int32_t framesB = b != nullptr ? (frames < second->count ? frames : second->count) : 0;
  for (int32_t k = 0; k < frames; ++k) {
    const float left = MonitorSample(t->donnees, gMonitor.stereo ? 2 * k : k);
    const float right = gMonitor.stereo ? MonitorSample(t->donnees, 2 * k + 1) : left;
    a[k] = !gMonitor.stereo || b != nullptr ? left : (left + right) * 0.5f;
    if (b != nullptr && k < framesB) b[k] = right;
  }
  RazTamponCapture(gMonitor.next);
  gMonitor.next = static_cast<int16_t>((gMonitor.next + 1) % gMonitor.buffers);
  lua_pushnumber(L, 1);
  return 1;
}
