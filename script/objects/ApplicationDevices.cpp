// The Application's sound-device methods: the PCM devices chosen, the output delay, recording
// through the recording palette and the live input monitor over the PCM capture.
#include <cstdio>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/devices/CapturePcm.h"
#include "engine/devices/EntreeNumerique.h"
#include "engine/devices/Peripheriques.h"
#include "engine/devices/SortiePcm.h"
#include "engine/dialogs/samples/EcritureSonPistes.h"
#include "engine/playback/EnregistrementAudio.h"
#include "engine/playback/EnregistrementMidi.h"
#include "engine/playback/EntreeDigitale.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/synth/Synthe.h"
#include "engine/utils/FichiersTemporaires.h"
#include "script/objects/ApplicationInternal.h"
#include "script/objects/RawTables.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptRecording.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/core/StateResets.h"

namespace {

// Lets scripts name the PCM devices, set the output delay, record, and read captured sound into
// raw tables as floats. A recording goes through installed service functions: starting sets the
// options and the write signalling, and stopping reads the results before clearing both. The
// monitor is a separate path that opens the capture itself and keeps the shape of its buffer ring
// in one shared record. Each successful monitor read empties one buffer and moves to the next,
// whereas the reader of recorded data leaves the buffers as they are.
constexpr int16_t kOutputSlot = 0, kInputSlot = 1;

// Stays across resets: installed once by the shell at start.
ScriptRecordingServices gRecording;

// Describes the capture as the monitor opened it. While it is open, next stays between 0 and
// buffers - 1.
struct InputMonitor {
  int16_t buffers = 0;  // 0: closed
  int32_t frames = 0;
  bool stereo = false;
  int16_t next = 0;
};
InputMonitor gMonitor;
void ResetInputMonitor() {
  // Closed only when the monitor holds it, so a reset with no monitor running leaves the capture
  // alone.
  if (gMonitor.buffers > 0) FermeCaptureDigit(nullptr, 0);
  gMonitor = InputMonitor{};
}
[[maybe_unused]] const bool kInputMonitorReset = RegisterStateReset(StateLayer::kUpper, ResetInputMonitor);

int PushDeviceName(ScriptState* L, bool (*name)(int16_t, char*)) {
  // The callback gets no size, so a device name must fit in these 256 bytes with its terminator.
  char buffer[256] = "";
  const int32_t n = lua_gettop(L) >= 2 ? GetIntArg(L, 2) : 0;
  // Scripts count devices from 1 and the engine from 0, so 1 asks for device 0. The upper bound
  // keeps the cast within int16_t, and a missing or refused index answers nil.
  if (n >= 1 && n <= 32767 && name(static_cast<int16_t>(n - 1), buffer)) lua_pushstring(L, buffer);
  else lua_pushnil(L);
  return 1;
}

void SetDeviceName(ScriptState* L, int16_t slot) {
  const char* name = lua_gettop(L) >= 2 && lua_isstring(L, 2) ? lua_tostring(L, 2) : "";
  SetPeripheriqueConfiguration(slot, name, name);
}

// The index counts 16-bit samples, not frames, so stereo callers pass 2 * k and 2 * k + 1. memcpy
// reads them without any alignment demand on the byte buffer. -32768 becomes -1.0 and 16384
// becomes 0.5.
float MonitorSample(const uint8_t* data, int32_t index) {
  int16_t v;
  std::memcpy(&v, data + index * 2, 2);
  return static_cast<float>(v) / 32768.0f;
}

// A Staff object argument (nil or another value: none).
PorteeHandle StaffArgOrNull(ScriptState* L, int n) {
  if (lua_gettop(L) < n || VSTag(L, n) != ScriptTagStaff()) return nullptr;
  auto staff = static_cast<PorteeHandle>(VSToPointer(L, n));
  // The pointer counts only if a document is found for it; otherwise the argument is treated as no
  // staff.
  return staff != nullptr && FindScriptStaffDocument(staff) != nullptr ? staff : nullptr;
}

// The options of a script's recording and its result record cleared.
void ClearScriptRecording() {
  SetOptionsEnregistrementAudio(OptionsEnregistrementAudio{});
  SetMesuresEnregistrementMidi(0, 0);
  SetSignaleEcritureScript(false);
}

// The staff when it is still a staff of the document.
bool IsStaffOf(DocumentPartition* doc, PorteeHandle staff) {
  // Handles are compared and the staff itself is never dereferenced, so a staff deleted during the
  // recording can still be asked about.
  PartitionHandle score = doc->currentScore;
  if (staff == nullptr || score == nullptr) return false;
  for (int16_t i = 0; i < (*score)->staffCount; ++i)
    if ((*score)->staves[i] == staff) return true;
  return false;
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


// (score [, midi [, audio [, keyboard [, use options, staff 1, staff 2, option b, channel mode,
// option c, first bar, last bar]]]]): the Score being recorded into, or nothing.
int VSStartRecording(ScriptState* L) {
  // Without an isRecording service the running check is skipped; without a start service nothing
  // can begin.
  if (gRecording.start == nullptr || (gRecording.isRecording != nullptr && gRecording.isRecording())) return 0;
  const int n = lua_gettop(L);
  DocumentPartition* doc = n >= 2 && VSTag(L, 2) == ScriptTagScore() ? static_cast<DocumentPartition*>(VSToPointer(L, 2))
                                                                     : nullptr;
  if (doc != nullptr && IsScoreDocumentClosed(doc)) return 0;
  // A nil counts as absent, so a script can skip a middle argument and still get its default.
  auto number = [L, n](int k, int32_t absent) { return n >= k && !lua_isnil(L, k) ? GetIntArg(L, k) : absent; };
  const uint8_t midi = number(3, 1) != 0, audio = number(4, 0) != 0, keyboard = number(5, 0) != 0;
  // Runs before the new options are set, so nothing left from an earlier recording applies to this
  // one.
  ClearScriptRecording();
  // Exactly 1 turns the options on; another nonzero number leaves them cleared.
  if (number(6, 0) == 1) {
    OptionsEnregistrementAudio o;
    o.arme = true;
    o.portee1 = StaffArgOrNull(L, 7);
    o.portee2 = StaffArgOrNull(L, 8);
    o.facon = static_cast<int16_t>(number(9, 0));
    o.mode = static_cast<int16_t>(number(10, 1));
    o.option = static_cast<int16_t>(number(11, 0));
    SetOptionsEnregistrementAudio(o);
    const int32_t first = number(12, 0), last = number(13, 0);
    if (first > 0 || last > 0) SetMesuresEnregistrementMidi(first, last);
  }
  // Must come after ClearScriptRecording, which switches this signalling off.
  SetSignaleEcritureScript(true);
  // A reference to the live setting, forced to 0 for the length of the start call and put back
  // whether or not it succeeds.
  int16_t& countIn = ReglagesGeneraux().NbMesuresMetronomeMidi;
  const int16_t savedCountIn = countIn;
  countIn = 0;
  const bool started = gRecording.start(doc, audio, midi, keyboard);
  countIn = savedCountIn;
  if (!started) ClearScriptRecording();
  // The Score is returned only if a partition is playing once start is back, so a recording can be
  // running although the script got no result.
  DocumentPartition* playing = started && IsPartitionJouee() ? GetPartitionCourante() : nullptr;
  if (playing == nullptr) return 0;
  PushTaggedObject(L, ScriptTagScore(), playing);
  return 1;
}

// Nothing, or: Score, position (ms), recorded length in samples [, Staff 1] [, Staff 2].
int VSStopRecording(ScriptState* L) {
  if (gRecording.stop != nullptr && gRecording.isRecording != nullptr && gRecording.isRecording()) gRecording.stop(false);
  // The record and the length are both taken before ClearScriptRecording, and after the stop,
  // which may still complete them.
  const EcritureScript r = GetEcritureScript();
  const int32_t length = GetDernierEnregistrementAudio().frames;
  ClearScriptRecording();
  if (r.nombre == 0 || r.doc == nullptr || IsScoreDocumentClosed(r.doc)) return 0;
  PushTaggedObject(L, ScriptTagScore(), r.doc);
  lua_pushnumber(L, r.millisecondes < 0 ? 0 : r.millisecondes);
  lua_pushnumber(L, length);
  int results = 3;
  // A staff that has gone leaves no gap: with only the second one still present, it becomes the
  // fourth result.
  for (PorteeHandle staff : {r.premiere, r.seconde}) {
    if (!IsStaffOf(r.doc, staff)) continue;
    PushTaggedObject(L, ScriptTagStaff(), staff);
    ++results;
  }
  return results;
}

// The running recording stopped with its audio and MIDI thrown away.
int VSAbortRecording(ScriptState*) {
  if (gRecording.stop != nullptr && gRecording.isRecording != nullptr && gRecording.isRecording()) {
    // Raised just around the stop, so that later recordings are kept as usual.
    SetAbandonEnregistrement(true);
    gRecording.stop(true);
    SetAbandonEnregistrement(false);
  }
  ClearScriptRecording();
  return 0;
}

// Frames in the default input's capture file: bytes halved above 8 bits, again for stereo.
int VSGetCurrentRecordedLength(ScriptState* L) {
  const EntreeDigitale* e = GetEntreeDigitale(0);
  if (e == nullptr || e->file <= 0) return 0;
  int32_t frames = TailleFichierTemporaire(e->file);
  if (frames < 0) return 0;
  // For 16-bit stereo, 4000 bytes become 2000 samples and then 1000 frames.
  if (e->bits > 8) frames /= 2;
  if (e->stereo != 0) frames /= 2;
  lua_pushnumber(L, frames);
  return 1;
}

int VSGetLiveRecordedDataOptimalSize(ScriptState* L) {
  const TamponCapture* t = IsCaptureOuverte() ? GetTamponCapture(0) : nullptr;
  if (t == nullptr) return 0;
  // Counts samples of both sides: a stereo capacity of 8192 answers 16384.
  lua_pushnumber(L, t->capacite * (t->stereo ? 2 : 1));
  return 1;
}

// (table): the last full capture block, mono or the mean of both sides, the rest zeroed.
int VSGetLiveRecordedData(ScriptState* L) {
  if (lua_gettop(L) != 2) return 0;
  RawTableRecord* table = GetLiveRawTableArg(L, 2);
  // Content type 0 is required because the table's data is written as floats below.
  if (table == nullptr || table->contentType != 0 || !IsCaptureOuverte()) return 0;
  int16_t last = -1;
  // The scan runs to the first missing buffer and keeps the highest-numbered full one with 16-bit
  // samples, the only width MonitorSample reads.
  for (int16_t i = 0; GetTamponCapture(i) != nullptr; ++i)
    if (GetTamponCapture(i)->plein && GetTamponCapture(i)->bits == 16) last = i;
  if (last < 0) return 0;
  const TamponCapture* t = GetTamponCapture(last);
  float* out = static_cast<float*>(GetRawTableData(table));
  // With 6 captured frames and a table of 10, entries 0 to 5 are filled and 6 to 9 become zero.
  const int32_t frames = t->rempli < table->count ? t->rempli : table->count;
  for (int32_t k = 0; k < table->count; ++k)
    out[k] = k >= frames ? 0.0f
             : t->stereo ? (MonitorSample(t->donnees, 2 * k) + MonitorSample(t->donnees, 2 * k + 1)) / 2
                         : MonitorSample(t->donnees, k);
  lua_pushnumber(L, frames);
  // The buffer's number goes along with the frame count. Nothing is reset here, so a later call
  // can return the same block.
  lua_pushnumber(L, last);
  return 2;
}

// ([rate [, stereo [, buffer count [, frames per buffer]]]]).
int VSStartDigitalInputMonitor(ScriptState* L) {
  // An earlier monitor is closed first, since its ring description is replaced below.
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
  // The count is checked before its cast to int16_t. On failure gMonitor stays empty, so later
  // reads answer 0.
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
  // An unsuitable second table is dropped and the call goes on as if only the first had been
  // given.
  if (second != nullptr && second->contentType != 0) second = nullptr;
  // The buffer is asked for last, so a call without a usable table does not touch the ring.
  if (first == nullptr || gMonitor.buffers == 0 || !LitTamponCapture(gMonitor.next)) {
    lua_pushnumber(L, 0);
    return 1;
  }
  const TamponCapture* t = GetTamponCapture(gMonitor.next);
  const int32_t frames = t->rempli < first->count ? t->rempli : first->count;
  float* a = static_cast<float*>(GetRawTableData(first));
  float* b = second != nullptr ? static_cast<float*>(GetRawTableData(second)) : nullptr;
  // The second table may be shorter than the first; its own count limits what is written there.
  const int32_t framesB = b != nullptr ? (frames < second->count ? frames : second->count) : 0;
  for (int32_t k = 0; k < frames; ++k) {
    const float left = MonitorSample(t->donnees, gMonitor.stereo ? 2 * k : k);
    const float right = gMonitor.stereo ? MonitorSample(t->donnees, 2 * k + 1) : left;
    // One table gets the mean of a stereo frame, so 0.5 and 0.1 give 0.3. With two tables the
    // sides are kept apart, and a mono input fills both alike.
    a[k] = !gMonitor.stereo || b != nullptr ? left : (left + right) * 0.5f;
    if (b != nullptr && k < framesB) b[k] = right;
  }
  // Reset only after the copy, because t points into this buffer. Frames beyond the first table's
  // count are lost, and entries beyond the block keep their old values.
  RazTamponCapture(gMonitor.next);
  // With 3 buffers the reads go 0, 1, 2 and back to 0.
  gMonitor.next = static_cast<int16_t>((gMonitor.next + 1) % gMonitor.buffers);
  lua_pushnumber(L, 1);
  return 1;
}
