// The Midi object's recording: time-stamped messages in a buffer, held notes, the pitch filter,
// and the standard MIDI file SaveRecording writes (merged with another file's tracks).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <lua5.1/lua.hpp>

#include "engine/audio/TempsLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/TimeModel.h"
#include "script/objects/MidiInternal.h"
#include "script/objects/ScriptMidi.h"
#include "script/objects/ScriptPaths.h"
#include "script/objects/ScriptReplacedFiles.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Collects MIDI messages with millisecond times and turns them into a standard MIDI file. MrStart
// creates the buffer with two opening meta events; played, internal and raw events are then
// appended, and MrStop adds the closing note-offs and pedal release. Saving copies the buffer,
// sorts it and writes it with the tracks of an optional source file. The state in gRec is shared
// between threads: the entry points take gMidiRecordingLock, and MrPasses, MrAppend, MrMeasure and
// MrChannelBytes expect it to be held already. The lock is not recursive, so these helpers must
// not take it themselves.
struct RecordedMidiEvent {
  int16_t length;
  uint8_t bytes[8];
  int32_t time;
  int32_t sequence;
};

// Holds the note-off that will end a sounding note: status is already 0x80 plus the channel, so
// MrStop can append it unchanged. The table has one entry per pitch, whatever the channel.
struct HeldNote {
  bool active;
  uint8_t status, pitch, velocity;
};

// The times origin, latest and latestNoteOn are readings of the clock, not positions in the
// recording, and an origin of 0 means not set yet. The pitch bounds low and high are exclusive;
// their defaults let every data byte pass.
struct MidiRecordingState {
  bool exists = false;
  std::vector<RecordedMidiEvent> entries;
  bool heldExists = false;
  HeldNote held[256] = {};
  int64_t origin = 0, latest = 0, latestNoteOn = 0;
  bool filter = false;
  int16_t low = -1, high = 999;
  int16_t pedalChannel = -1;
};
// The timer thread's appends and the main thread's share this lock.
std::mutex gMidiRecordingLock;  // Stays across resets: a lock holds no state.
MidiRecordingState gRec;
MidiSwitches gMidiSwitches;  // Stays across resets: the switches live as long as the program.
// An optional replacement for the millisecond clock; while null, MrNow uses GetMilliseconds.
uint64_t (*gMidiClock)() = nullptr;

void ResetMidiRecording() {
  // The lock is needed here as well, since the timer thread may be appending while the state is
  // cleared.
  std::lock_guard<std::mutex> hold(gMidiRecordingLock);
  gRec.entries.clear();
  gRec.entries.shrink_to_fit();
  gRec = MidiRecordingState{};
  gMidiClock = nullptr;
}
[[maybe_unused]] const bool kMidiRecordingReset = RegisterStateReset(StateLayer::kUpper, ResetMidiRecording);

int64_t MrNow() { return static_cast<int64_t>(gMidiClock != nullptr ? gMidiClock() : GetMilliseconds()); }

bool MrPasses(int16_t length, const uint8_t* bytes) {
  // Only three-byte messages with a note-on or note-off status are filtered; controllers, meta
  // events and shorter messages pass. With low 60 and high 72, pitches 61 to 71 are kept.
  if (!gRec.filter || length != 3 || bytes[0] < 0x80 || bytes[0] > 0x9F) return true;
  return bytes[1] > gRec.low && bytes[1] < gRec.high;
}

void MrAppend(int16_t length, const uint8_t* bytes, int64_t time) {
  // Messages without a buffer, outside 1 to 7 bytes or stopped by the pitch filter are dropped
  // silently. The length check also protects the 8-byte array that the copy below fills.
  if (!gRec.exists || length < 1 || length > 7 || !MrPasses(length, bytes)) return;
  RecordedMidiEvent e{};
  e.length = length;
  std::memcpy(e.bytes, bytes, static_cast<size_t>(length));
  e.time = static_cast<int32_t>(std::clamp<int64_t>(time, 0, INT32_MAX));
  // The order of arrival, used by the sort in MrBuildFile to keep events with equal times in the
  // order they came.
  e.sequence = static_cast<int32_t>(gRec.entries.size());
  gRec.entries.push_back(e);
}

// The time of an event at clock now from the origin (set by the first event, or derived from
// the play position while a score plays).
int64_t MrMeasure(int64_t now, bool noteOn) {
  // The latest times move before the origin is settled and even if MrAppend then refuses the
  // event. MrStop relies on them to find the end.
  if (now > gRec.latest) gRec.latest = now;
  if (noteOn && now > gRec.latestNoteOn) gRec.latestNoteOn = now;
  // The play position is used only while no origin is set, so later events keep the one already
  // chosen.
  if (IsPartitionJouee() && gRec.origin <= 0) {
    PartitionHandle score = GetPartitionJouee();
    const int32_t p = GetPositionJeuPartition();
    if (score != nullptr && p >= 0) {
      if (gMidiSwitches.recordOutOnIn) {
        // With recordOutOnIn the origin is the moment the score's start would have sounded, so the
        // recorded times match positions in the score.
        gRec.origin = now - TicksEnMillisecondes(score, p, 1);
      } else {
        // The length is held at 1 or more because it is the divisor of the next line.
        const int32_t bar = std::max<int32_t>(1, GetDureeMesure(score, 0));
        // Folds the position into one bar, with the last 5040 ticks counted back from the next bar
        // line. With a bar of 20160, position 1000 gives 6040 - 5040 = 1000, while 20000 gives
        // 25040 % 20160 - 5040 = -160, that is 160 ticks before the next bar.
        const int32_t d = (p + 5040) % bar - 5040;
        gRec.origin = d < 0 ? now + TicksEnMillisecondes(score, -d, 1) : now - TicksEnMillisecondes(score, d, 1);
      }
    }
  }
  // An origin that is missing or later than now would give no valid time, so this event becomes
  // the start at time 0.
  if (gRec.origin <= 0 || gRec.origin > now) {
    gRec.origin = now;
    return 0;
  }
  return now - gRec.origin;
}

// The bytes of a channel event of a kind, the held-note table updated.
void MrChannelBytes(int16_t kind, int16_t channel, int16_t d1, int16_t d2, uint8_t bytes[3]) {
  const auto ch = static_cast<uint8_t>(channel);
  bytes[1] = static_cast<uint8_t>(d1);
  bytes[2] = static_cast<uint8_t>(d2);
  // Kind 11 is the pedal: it becomes controller 64 with the first data value as its position, and
  // the second data value is not used.
  if (kind == 11) {
    bytes[0] = static_cast<uint8_t>(0xB0 + ch);
    bytes[1] = 64;
    bytes[2] = static_cast<uint8_t>(d1);
    return;
  }
  // Other kinds form the high half of the status byte: kind 14 on channel 2 gives 14 * 16 + 2 =
  // 0xE2.
  bytes[0] = kind == 1 ? static_cast<uint8_t>(0x90 + ch) : kind == 2 ? static_cast<uint8_t>(0x80 + ch)
                                                                     : static_cast<uint8_t>(kind * 16 + ch);
  if (!gRec.heldExists || d1 < 0 || (kind != 1 && kind != 2)) return;
  HeldNote& h = gRec.held[d1 & 0xFF];
  // A note-on stores its matching note-off with the same velocity, and a note-off clears the
  // entry. What is still active at the stop has no end yet.
  h = kind == 1 ? HeldNote{true, static_cast<uint8_t>(0x80 + ch), static_cast<uint8_t>(d1), static_cast<uint8_t>(d2)}
                : HeldNote{};
}

bool MrStart(int16_t pedalChannel, int32_t low, int32_t high) {
  std::lock_guard<std::mutex> hold(gMidiRecordingLock);
  gRec.filter = false;
  gRec.low = -1;
  gRec.high = 999;
  gRec.pedalChannel = pedalChannel;
  // A bound of 0 or less is off. Giving one bound switches the filter on and leaves the other at
  // its open default. Values are capped at 999 before they go into 16 bits.
  if (low > 0) {
    gRec.filter = true;
    gRec.low = static_cast<int16_t>(std::min(low, 999));
  }
  if (high > 0) {
    gRec.filter = true;
    gRec.high = static_cast<int16_t>(std::min(high, 999));
  }
  gRec.entries.clear();
  gRec.origin = gRec.latest = gRec.latestNoteOn = 0;
  std::memset(gRec.held, 0, sizeof gRec.held);
  gRec.heldExists = true;
  gRec.exists = true;
  // MrBuildFile recognises these two events by their first two bytes and writes the tempo and
  // signature of the save into them, so they must be in the buffer from the start.
  const uint8_t tempo[6] = {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
  const uint8_t signature[7] = {0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08};
  MrAppend(6, tempo, 0);
  MrAppend(7, signature, 0);
  // Later events are numbered from 2, so at time 0 these two sort first, and the stable sort keeps
  // the tempo ahead of the signature.
  for (RecordedMidiEvent& e : gRec.entries) e.sequence = 0;
  return true;
}

void MrAddRaw(int16_t count, const uint8_t* bytes) {
  std::lock_guard<std::mutex> hold(gMidiRecordingLock);
  if (!gRec.exists) return;
  // Raw messages are passed as not being note-ons and do not touch the held notes. A note-on sent
  // this way therefore gets no automatic note-off and does not move the point from which MrStop
  // rounds.
  MrAppend(count, bytes, MrMeasure(MrNow(), false));
}

void MrStop(int32_t quantum) {
  std::lock_guard<std::mutex> hold(gMidiRecordingLock);
  // Two entries are just the opening meta events, so nothing was recorded and nothing needs
  // closing.
  if (!gRec.exists || gRec.entries.size() <= 2) return;
  int64_t e = 0;
  // The end is measured at the last event, not at the moment of the call, so silence before
  // StopRecording adds no time.
  if (gRec.latest == 0) gRec.origin = 0;
  else e = MrMeasure(gRec.latest, false);
  if (gRec.heldExists) {
    for (const HeldNote& h : gRec.held) {
      if (!h.active) continue;
      const uint8_t off[3] = {h.status, h.pitch, h.velocity};
      MrAppend(3, off, e);
    }
    std::memset(gRec.held, 0, sizeof gRec.held);
    // Switches the table off, so events arriving after the stop no longer mark notes as held. The
    // buffer itself stays until it is saved or freed.
    gRec.heldExists = false;
  }
  int64_t end = e;
  if (quantum > 0) {
    int64_t t = 0;
    if (gRec.latestNoteOn == 0) gRec.origin = 0;
    else t = MrMeasure(gRec.latestNoteOn, false);
    // Rounds up to the next multiple of quantum after the last note-on: 1700 with 500 gives 1700 +
    // 500 - 200 = 2000. An exact multiple moves on by a full step, so 1500 also gives 2000.
    end = t + quantum - (t % quantum);
  }
  // Releases the pedal on the channel given to MrStart, or on the first channel when none was
  // given. When end lies after the other events, this message also lengthens the track up to it.
  const uint8_t release[3] = {static_cast<uint8_t>(gRec.pedalChannel < 0 ? 0xB0 : 0xB0 + (gRec.pedalChannel & 0x0F)), 64, 0};
  MrAppend(3, release, end);
}

// Reads both flags under a single lock, so they describe the same moment.
void MrPeek(bool* exists, bool* empty) {
  std::lock_guard<std::mutex> hold(gMidiRecordingLock);
  *exists = gRec.exists;
  *empty = gRec.entries.empty();
}

// Gives the memory back and makes further appends fail. Origin, bounds and latest times may keep
// old values, because MrStart sets them again.
void MrFree() {
  std::lock_guard<std::mutex> hold(gMidiRecordingLock);
  gRec.entries.clear();
  gRec.entries.shrink_to_fit();
  gRec.exists = false;
  gRec.heldExists = false;
}

// ---- Saving ----

void MrPut32(std::vector<uint8_t>& out, uint32_t v) {
  // Writes the highest byte first, the order MIDI files use.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void MrPutVariable(std::vector<uint8_t>& out, uint32_t v) {
  // The cap keeps the number within 28 bits, which is what four groups of 7 bits can hold.
  v = std::min<uint32_t>(v, 0x0FFFFFFF);
  uint8_t groups[4];
  int n = 0;
  do {
    // Groups are collected lowest first and written highest first, with the top bit set on all but
    // the last byte. 300 gives groups 0x2C and 0x02 and is written as 0x82 0x2C.
    groups[n++] = static_cast<uint8_t>(v & 0x7F);
    v >>= 7;
  } while (v != 0);
  while (n > 1) out.push_back(static_cast<uint8_t>(groups[--n] | 0x80));
  out.push_back(groups[0]);
}

// Reads four bytes, highest first; the caller must have checked that they are there.
uint32_t MrBe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The whole file: header, the recorded track, the source tracks. Taken under the lock.
std::vector<uint8_t> MrBuildFile(int32_t tempo, int32_t numerator, int32_t denominator, const MidiSourceTracks& source) {
  std::vector<RecordedMidiEvent> entries;
  {
    std::lock_guard<std::mutex> hold(gMidiRecordingLock);
    // Works on a copy so that the timer thread waits only for the copying, not for the sorting and
    // building.
    entries = gRec.entries;
  }
  // The file stores the denominator as a power of two: 4 gives 2 and 8 gives 3. A value in between
  // is rounded down, so 6 is stored as 2, a quarter.
  int32_t log2 = 0;
  while ((int32_t{2} << log2) <= denominator && log2 < 30) ++log2;
  // Tempo 120 gives 500000 microseconds per quarter note. The tempo must not be 0;
  // MidiSaveRecording checks its range beforehand.
  const uint32_t microseconds = static_cast<uint32_t>(60000000 / tempo);
  for (RecordedMidiEvent& e : entries) {
    if (e.bytes[0] != 0xFF) continue;
    if (e.bytes[1] == 0x51 && e.length >= 6) {
      e.bytes[3] = static_cast<uint8_t>(microseconds >> 16);
      e.bytes[4] = static_cast<uint8_t>(microseconds >> 8);
      e.bytes[5] = static_cast<uint8_t>(microseconds);
    } else if (e.bytes[1] == 0x58 && e.length >= 5) {
      e.bytes[3] = static_cast<uint8_t>(numerator);
      e.bytes[4] = static_cast<uint8_t>(log2);
    }
  }
  // The buffer is in order of arrival, which can differ from the order of time: a rounded pedal
  // release may lie before note-offs appended ahead of it. The differences written below need
  // ascending times.
  std::stable_sort(entries.begin(), entries.end(), [](const RecordedMidiEvent& a, const RecordedMidiEvent& b) {
    return a.time != b.time ? a.time < b.time : a.sequence < b.sequence;
  });
  std::vector<uint8_t> track;
  int32_t previous = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const int32_t delta = i == 0 ? 0 : std::max(0, entries[i].time - previous);
    previous = entries[i].time;
    MrPutVariable(track, static_cast<uint32_t>(delta));
    track.insert(track.end(), entries[i].bytes, entries[i].bytes + entries[i].length);
  }
  static const uint8_t kEnd[4] = {0x00, 0xFF, 0x2F, 0x00};
  std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
  MrPut32(out, 6);
  const uint32_t tracks = static_cast<uint32_t>(source.count) + 1;
  // Chosen so that one tick lasts about a millisecond: tempo 120 gives 500 ticks for a quarter
  // note of 500 ms. That is why the recorded times can be written as ticks without conversion.
  const uint32_t division = static_cast<uint32_t>(60000 / tempo);
  // The three 16-bit header fields: format 1, for several simultaneous tracks, the track count
  // including the recorded one, and the division.
  for (uint32_t v : {uint32_t{1}, tracks, division}) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
  }
  const auto chunk = [&](const uint8_t* data, uint32_t length) {
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    // The length written also counts the four bytes of kEnd that follow the data.
    MrPut32(out, length + 4);
    out.insert(out.end(), data, data + length);
    out.insert(out.end(), kEnd, kEnd + 4);
  };
  chunk(track.data(), static_cast<uint32_t>(track.size()));
  for (int32_t i = 0; i < source.count; ++i) chunk(source.data[i], source.length[i]);
  return out;
}

// Writes the bytes to a new file beside path, renamed over it (nothing is left on failure):
// null, or the message.
const char* MrWriteFile(const char* path, const std::vector<uint8_t>& bytes) {
  char temporary[4200];
  FILE* f = OpenReplacingFile(path, temporary, sizeof temporary);
  if (f == nullptr) return "file open error";
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Called after a short write too, with written false, so the file is closed and the target is
  // not replaced by incomplete data.
  return CloseReplacingFile(f, temporary, path, written) ? nullptr : "write error";
}

// The save after its checks: the message, or null when written.
const char* MrSave(const char* path, const char* sourcePath, int32_t tempo, int32_t numerator, int32_t denominator) {
  MidiSourceTracks source{0, nullptr, nullptr};
  // Without a source path, or when no handle comes back for it, the recording is saved alone and
  // no message is given.
  Handle sourceBytes = sourcePath != nullptr && sourcePath[0] != 0 ? ReadFileToHandle(sourcePath) : nullptr;
  const char* message = nullptr;
  if (sourceBytes != nullptr)
    message = ReadMidiSourceTracks(HandleData<uint8_t>(sourceBytes), static_cast<size_t>(IxelGetHandleSize(sourceBytes)),
                                   &source);
  if (message == nullptr) {
    const std::vector<uint8_t> file = MrBuildFile(tempo, numerator, denominator, source);
    message = MrWriteFile(path, file);
  }
  // The track pointers lead into the source bytes, so that handle is disposed only after the file
  // is built and the pointers are dropped. The call is harmless after a failed read, which leaves
  // the structure empty.
  FreeMidiSourceTracks(&source);
  if (sourceBytes != nullptr) IxelDisposeHandle(sourceBytes);
  return message;
}

bool MrCopyPath(ScriptState* L, int n, char* out, size_t size) {
  size_t length = 0;
  const char* text = lua_isstring(L, n) ? lua_tolstring(L, n, &length) : nullptr;
  // Refuses text that does not fit with its final zero, at most 4095 characters for a 4096-byte
  // buffer, and text with a zero byte inside, which would otherwise be cut short.
  if (text == nullptr || length >= size || std::strlen(text) != length) return false;
  std::memcpy(out, text, length + 1);
  ScriptPathToNative(out);
  return true;
}

}  // namespace

MidiSwitches& GetMidiSwitches() { return gMidiSwitches; }

bool IsScriptMidiRecording() {
  std::lock_guard<std::mutex> hold(gMidiRecordingLock);
  return IsScriptMidiInOpen() && gRec.exists;
}

int64_t ScriptMidiRecordingDuration() {
  std::lock_guard<std::mutex> hold(gMidiRecordingLock);
  if (!gRec.exists) return -1;
  if (gRec.origin <= 0) return 0;
  return gRec.latest - gRec.origin;
}

void FreeMidiRecording() { MrFree(); }

// Passing null returns to the normal millisecond clock.
void SetScriptMidiClock(uint64_t (*clock)()) { gMidiClock = clock; }

void MidiRecordPlayedEvent(int16_t kind, int16_t channel, int16_t data1, int16_t data2) {
  // Records only with the echo switch on and the channel's bit set in the mask; channel 3 looks at
  // bit 3. These switches are atomic and are read before the lock is taken.
  if (channel < 0 || channel > 15 || !gMidiSwitches.echoOutOnIn || ((gMidiSwitches.mask >> channel) & 1) == 0) return;
  if (!IsPartitionJouee()) return;
  // Timed on the millisecond clock from the recording's origin: the timer thread reads no score
  // (the tempo map would be built there, beside the main thread).
  std::lock_guard<std::mutex> hold(gMidiRecordingLock);
  if (!gRec.exists) return;
  uint8_t bytes[3];
  MrChannelBytes(kind, channel, data1, data2, bytes);
  const int64_t now = MrNow();
  // The same rule as at the end of MrMeasure, without its look at the score. Keep the two alike,
  // or played and internal events would drift apart in one recording.
  if (gRec.origin <= 0 || gRec.origin > now) gRec.origin = now;
  if (now > gRec.latest) gRec.latest = now;
  if (kind == 1 && now > gRec.latestNoteOn) gRec.latestNoteOn = now;
  MrAppend(3, bytes, now - gRec.origin);
}

void MidiRecordInternalEvent(int16_t kind, int16_t channel, int16_t data1, int16_t data2) {
  if (channel < 0 || channel > 15) return;
  std::lock_guard<std::mutex> hold(gMidiRecordingLock);
  uint8_t bytes[3];
  MrChannelBytes(kind, channel, data1, data2, bytes);
  // MrMeasure may read the score, so this function, unlike MidiRecordPlayedEvent, does not belong
  // on the timer thread. Without a buffer the event is dropped by MrAppend.
  const int64_t time = MrMeasure(MrNow(), kind == 1);
  MrAppend(3, bytes, time);
}

const char* ReadMidiSourceTracks(const uint8_t* bytes, size_t size, MidiSourceTracks* out) {
  *out = MidiSourceTracks{0, nullptr, nullptr};
  // The size test comes first because the others read inside the 14 header bytes.
  if (size < 14 || std::memcmp(bytes, "MThd", 4) != 0 || MrBe32(bytes + 4) != 6) return "source file is not MIDI";
  const int32_t count = bytes[10] << 8 | bytes[11];
  // Each chunk takes 8 bytes at least: a count the file cannot hold is refused before any
  // allocation.
  if (static_cast<size_t>(count) > (size - 14) / 8) return "bad track header in source file";
  if (count == 0) return nullptr;
  out->data = static_cast<const uint8_t**>(static_cast<void*>(IxelNewPtrClear(count * static_cast<int32_t>(sizeof(void*)), FourCC("trak"))));
  out->length = reinterpret_cast<uint32_t*>(IxelNewPtrClear(count * 4, FourCC("tttt")));
  if (out->data == nullptr || out->length == nullptr) {
    FreeMidiSourceTracks(out);
    return "bad track header in source file";
  }
  size_t at = 14;
  for (int32_t i = 0; i < count; ++i) {
    // The order matters: eight bytes must remain before the chunk header is read and before 8 is
    // subtracted, as the unsigned difference would wrap. The length test then keeps at from
    // passing size.
    if (size - at < 8 || std::memcmp(bytes + at, "MTrk", 4) != 0 || MrBe32(bytes + at + 4) > size - at - 8) {
      FreeMidiSourceTracks(out);
      return "bad track header in source file";
    }
    out->length[i] = MrBe32(bytes + at + 4);
    // Points into the caller's bytes without copying, so these must outlive the use of out.
    out->data[i] = bytes + at + 8;
    at += 8 + out->length[i];
  }
  // Set only once every chunk has been checked, so a failure never leaves a count behind.
  out->count = count;
  return nullptr;
}

// Frees the two arrays, not the track bytes they describe. The structure is emptied afterwards, so
// a second call does nothing.
void FreeMidiSourceTracks(MidiSourceTracks* tracks) {
  if (tracks->data != nullptr) IxelDisposePtr(static_cast<Ptr>(static_cast<void*>(tracks->data)));
  if (tracks->length != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(tracks->length));
  *tracks = MidiSourceTracks{0, nullptr, nullptr};
}

int MidiStartRecording(ScriptState* L) {
  const int top = lua_gettop(L);
  if (!IsScriptMidiInOpen()) {
    lua_pushstring(L, "midi not inited");
    return 1;
  }
  // Scripts count channels from 1: 1 becomes 0, while 0 or a missing argument becomes -1, meaning
  // no channel. Values above 16 are held at the last channel.
  const int32_t pedal = top >= 3 ? GetIntArg(L, 3) - 1 : -1;
  MrStart(static_cast<int16_t>(std::clamp(pedal, -1, 15)), top >= 4 ? GetIntArg(L, 4) : 0, top >= 5 ? GetIntArg(L, 5) : 0);
  return 0;
}

int MidiAddRawDataRecording(ScriptState* L) {
  const int count = lua_gettop(L) - 1;
  // The object itself is not counted. The limit of 7 is the size of the buffer here and also what
  // MrAppend accepts.
  if (count < 1 || count > 7 || !IsScriptMidiInOpen()) return 0;
  uint8_t bytes[7];
  for (int i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(GetIntArg(L, i + 2));
  MrAddRaw(static_cast<int16_t>(count), bytes);
  return 0;
}

int MidiStopRecording(ScriptState* L) {
  if (!IsScriptMidiInOpen()) return 0;
  // The optional argument is the rounding step in milliseconds; 0 or none ends at the last event.
  MrStop(lua_gettop(L) >= 2 ? GetIntArg(L, 2) : 0);
  return 0;
}

int MidiSaveRecording(ScriptState* L) {
  const int top = lua_gettop(L);
  const char* message = nullptr;
  char path[4096], source[4096];
  bool exists = false, empty = false;
  // The checks below run in order, and the first that fails decides the message. A closed input
  // returns without one.
  MrPeek(&exists, &empty);
  if (top < 2) message = "missing file name";
  else if (!IsScriptMidiInOpen()) return 0;
  else if (!exists) message = "no record in progress";
  else if (empty) message = "no data recorded";
  else if (!MrCopyPath(L, 2, path, sizeof path) || path[0] == 0) message = "missing file name";
  if (message == nullptr) {
    const int32_t tempo = top >= 3 ? GetIntArg(L, 3) : 120;
    const int32_t numerator = top >= 4 ? GetIntArg(L, 4) : 4;
    int32_t denominator = top >= 5 ? GetIntArg(L, 5) : 4;
    if (denominator < 1) denominator = 4;
    // A source path that cannot be used is treated like a missing one, and the recording is saved
    // alone.
    const bool withSource = top >= 6 && MrCopyPath(L, 6, source, sizeof source);
    // The division (60000 / tempo) must stay below 0x8000 and the quarter note below 2^24 us.
    if (tempo < 4 || tempo > 60000) message = "bad tempo";
    else message = MrSave(path, withSource ? source : nullptr, tempo, numerator, denominator);
  }
  // Once a name argument was given, the buffer is released even if the save failed, for example on
  // a bad tempo, so another attempt needs a new recording. Without that argument it is kept.
  if (top >= 2 && (exists || empty)) MrFree();
  if (message == nullptr) return 0;
  lua_pushstring(L, message);
  return 1;
}
