/*
 * Runs Sound Manager style channels over a player that handles one short sound at a time. Commands
 * from all channels enter one shared queue; Queue converts a buffer command's 'snd ' data to a WAV
 * image, and ProcessHead starts, applies or drops the head entry. Queueing a command drives the
 * queue at once, and SndPumpChannel must be called later to move it on when a sound was still
 * playing. A started image moves from its entry to gPlaying, which owns it until another sound
 * starts or playback is found finished or stopped.
 */
#include <cstring>
#include <mutex>

#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/sound/IxelSound.h"
#include "toolkit/sound/IxelWav.h"
#include "toolkit/platform/IxelEventPump.h"

namespace {

// For a buffer command, command.param2 holds a WAV handle owned by the entry, not the caller's
// sound.
struct QueueEntry {
  QueueEntry* next;
  SndCommand command;
  uint8_t playMode;
  SndChannel* channel;
};

// Stays across resets: the queue of open channels, which their owners dispose, and the sounds
// made for it.
std::mutex gQueueMutex;  // append and unlink
QueueEntry* gHead = nullptr;
QueueEntry* gTail = nullptr;
Handle gDefaultSound = nullptr;  // 10 samples of 8-bit silence
Handle gPlaying = nullptr;       // WAV image of the sound that started last

struct BeepState {
  // Zero, the value after each state reset, means SysBeep makes no sound.
  int16_t beepEnabled = 0;
};
BeepState gBeep;
void ResetBeepState() { gBeep = BeepState{}; }
[[maybe_unused]] const bool kBeepStateReset =
    RegisterStateReset(StateLayer::kToolkit, ResetBeepState);

uint32_t Be32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
void PutBe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
void PutBe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}

// Does nothing once the sound exists. On failure gDefaultSound stays null, so the next
// SndNewChannel tries again.
void BuildDefaultSound() {
  if (gDefaultSound) return;
  int32_t bytes = 0;
  Handle wav = MakeWavHeader(22050, 8, 1, 1, 10, 0, 0, 0, &bytes);
  if (!wav) return;
  uint8_t silence[10];
  memset(silence, 0x80, sizeof silence);
  if (IxelPtrAndHand(silence, wav, bytes) != noErr) {
    IxelDisposeHandle(wav);
    return;
  }
  gDefaultSound = wav;
}

void Append(QueueEntry* e) {
  std::lock_guard<std::mutex> lock(gQueueMutex);
  e->next = nullptr;
  if (gTail)
    gTail->next = e;
  else
    gHead = e;
  gTail = e;
}

// The pointer is used after the lock is released, so it holds only while nothing else drops the
// head.
QueueEntry* Head() {
  std::lock_guard<std::mutex> lock(gQueueMutex);
  return gHead;
}

// Unlinks and frees the head entry; with freeSound, a buffer command's image too.
void DropHead(bool freeSound) {
  QueueEntry* e;
  {
    std::lock_guard<std::mutex> lock(gQueueMutex);
    e = gHead;
    if (!e) return;
    gHead = e->next;
    // Without this, the next Append would write through a pointer to the freed entry.
    if (!gHead) gTail = nullptr;
  }
  if (freeSound && e->command.cmd == kSndBufferCmd && e->command.param2)
    IxelDisposeHandle(reinterpret_cast<Handle>(e->command.param2));
  IxelDisposePtr(reinterpret_cast<Ptr>(e));
}

enum class Step { kStarted, kWait, kFailed, kDone };

// One step of the queue's head: the volume flag, a sound started, or the entry dropped.
Step ProcessHead() {
  QueueEntry* e = Head();
  if (!e) return Step::kDone;
  SndCommand& c = e->command;
  if (c.cmd == kSndVolumeCmd) {
    // Only the low word counts: 0x0100 gives 8, while values below 32 give 0 and turn the beep
    // off.
    gBeep.beepEnabled = static_cast<int16_t>((c.param2 & 0xFFFF) >> 5);
    DropHead(false);
    return Step::kDone;
  }
  if (c.cmd != kSndBufferCmd && c.cmd != kSndCallBackCmd) {
    DropHead(false);
    return Step::kDone;
  }
  // A callback command plays the silent default sound, so its callback fires when that start
  // succeeds.
  Handle sound = c.cmd == kSndBufferCmd ? reinterpret_cast<Handle>(c.param2) : gDefaultSound;
  if (!sound) {
    DropHead(false);
    return Step::kDone;
  }
  if (PlayShortSound(*sound, IxelGetHandleSize(sound), e->playMode)) {
    // The previous image is freed only after the new sound has started, so a refused start leaves
    // a sound still playing its samples.
    if (gPlaying) gPlaying = IxelDisposeHandle(gPlaying);
    if (c.cmd == kSndCallBackCmd) {
      // The callback receives a pointer into the entry, so it must run before DropHead frees it.
      if (e->channel && e->channel->callBack) e->channel->callBack(e->channel, &c);
      DropHead(false);
    } else {
      gPlaying = sound;
      c.param2 = 0;
      DropHead(false);
    }
    return Step::kStarted;
  }
  // A refusal while gPlaying is set counts as busy and the entry stays for a later try. With
  // nothing held it is a real failure, and the entry goes with its image.
  if (gPlaying) return Step::kWait;
  DropHead(true);
  return Step::kFailed;
}

// Continues only after a start. A step that set the volume or dropped an entry ends the call with
// noErr, leaving later entries for the next one.
OSErr ProcessQueue() {
  for (;;) {
    Step step = ProcessHead();
    if (step == Step::kStarted) continue;
    return step == Step::kFailed ? -1 : noErr;
  }
}

// Queues a copy of the command; a buffer command's 'snd ' handle is converted first.
OSErr Queue(SndChannel* channel, const SndCommand* command, Boolean playMode) {
  if (!command) return paramErr;
  // The caller's command may be a local, as in SndPlay, so the queue keeps its own copy.
  SndCommand copy = *command;
  if (copy.cmd == kSndBufferCmd) {
    Handle wav = nullptr;
    OSErr err = SndResourceToWav(reinterpret_cast<Handle>(copy.param2), &wav);
    if (err != noErr) return err;
    copy.param2 = reinterpret_cast<int64_t>(wav);
  }
  QueueEntry* e = reinterpret_cast<QueueEntry*>(IxelNewPtr(sizeof(QueueEntry), FourCC("aws1")));
  if (!e) {
    if (copy.cmd == kSndBufferCmd) IxelDisposeHandle(reinterpret_cast<Handle>(copy.param2));
  } else {
    e->command = copy;
    e->playMode = playMode ? 1 : 0;
    e->channel = channel;
    Append(e);
  }
  return ProcessQueue();
}

}  // namespace

// A null *channel is allocated here and marked ownedHere; otherwise the caller's storage is used
// and SndDisposeChannel will not free it.
OSErr SndNewChannel(SndChannel** channel, int16_t, int32_t, SndCallBackProcPtr callBack) {
  if (!channel) return paramErr;
  BuildDefaultSound();
  if (!*channel) {
    *channel = reinterpret_cast<SndChannel*>(IxelNewPtr(sizeof(SndChannel), FourCC("aws1")));
    if (!*channel) return memFullErr;
    memset(*channel, 0, sizeof(SndChannel));
    (*channel)->ownedHere = 1;
  } else {
    (*channel)->ownedHere = 0;
  }
  (*channel)->callBack = callBack;
  return noErr;
}

OSErr SndDisposeChannel(SndChannel* channel, Boolean) {
  // Queued entries hold the channel pointer for their callbacks, so they must go before it is
  // freed. The queue is shared, so other channels' commands are dropped as well.
  StopSoundChannel();
  if (channel && channel->ownedHere) IxelDisposePtr(reinterpret_cast<Ptr>(channel));
  return noErr;
}

OSErr SndDoCommand(SndChannel* channel, const SndCommand* command, Boolean playMode) {
  return Queue(channel, command, playMode);
}

OSErr SndDoImmediate(SndChannel* channel, const SndCommand* command) {
  StopSoundChannel();
  return Queue(channel, command, 0);
}

OSErr SndPlay(SndChannel* channel, Handle sound, Boolean playMode) {
  SndCommand command{kSndBufferCmd, 0, reinterpret_cast<int64_t>(sound)};
  return Queue(channel, &command, playMode);
}

// With the queue empty, tries to start the silent sound: success means the last sound has ended,
// so its image is freed and the probe stopped. The channel argument is ignored.
OSErr SndChannelStatus(SndChannel*, int16_t, SCStatus* status) {
  X11PumpEvents();
  Boolean busy;
  if (Head()) {
    busy = 1;
  } else if (!gPlaying) {
    busy = 0;
  } else if (gDefaultSound &&
             PlayShortSound(*gDefaultSound, IxelGetHandleSize(gDefaultSound), 0)) {
    gPlaying = IxelDisposeHandle(gPlaying);
    StopShortSound();
    busy = 0;
  } else {
    busy = 1;
  }
  if (status) status->scChannelBusy = busy;
  return noErr;
}

OSErr SndControl(int16_t id, SndCommand* command) {
  if (id == 3 && command && command->cmd == kSndAvailableCmd) command->param1 = 1;
  return noErr;
}

// Playback stops before its image is freed. Callbacks of the dropped commands do not run.
void StopSoundChannel() {
  StopShortSound();
  if (gPlaying) gPlaying = IxelDisposeHandle(gPlaying);
  while (Head()) DropHead(true);
}

// Takes a single step. Waiting, finished and failed all return 0, and only a failure sets the
// error to -1.
int16_t SndPumpChannel(int16_t* error) {
  if (error) *error = 0;
  Step step = ProcessHead();
  if (step == Step::kFailed && error) *error = -1;
  return step == Step::kStarted ? 1 : 0;
}

OSErr SndResourceToWav(Handle sound, Handle* wav) {
  if (!wav) return paramErr;
  *wav = nullptr;
  if (!sound || !*sound) return kSndBadHeader;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*sound);
  int64_t size = IxelGetHandleSize(sound);
  if (size < 4) return kSndBadHeader;
  uint16_t format = Be16(p);
  if (format != 1 && format != 2) return kSndBadResourceFormat;
  int64_t at = 2;
  if (format == 1) at += 2 + 6 * static_cast<int64_t>(Be16(p + 2));
  else at += 2;
  if (at + 2 > size) return kSndBadHeader;
  // Skips the command list, 8 bytes each, to reach the sound header. Format 2 with one command
  // gives 4 + 2 + 8 = 14; format 1 with one 6-byte entry before it gives 10 + 2 + 8 = 20.
  at += 2 + 8 * static_cast<int64_t>(Be16(p + at));
  const int64_t h = at;
  if (h + 22 > size) return kSndBadHeader;
  uint32_t rateFixed = Be32(p + h + 8);
  // Normally 16.16 fixed point: 0xAC440000 is 44100. Above 0xF0000000 the low 28 bits are the
  // plain rate: 0xF002EE00 is 192000.
  int32_t rate = static_cast<int32_t>(rateFixed > 0xF0000000u ? rateFixed & 0x0FFFFFFF : rateFixed >> 16);
  uint8_t encoding = p[h + 20];
  int32_t frames, channels, bits;
  int64_t data;
  bool swap = false;
  if (encoding == 0) {
    frames = static_cast<int32_t>(Be32(p + h + 4) & 0x7FFFFFFF);
    channels = 1;
    bits = 8;
    data = h + 22;
  } else if (encoding == 0xFF) {
    if (h + 64 > size) return kSndBadHeader;
    // More than 8 channels becomes 0, which the channel check below rejects.
    channels = static_cast<int32_t>(Be32(p + h + 4) > 8 ? 0 : Be32(p + h + 4));
    frames = static_cast<int32_t>(Be32(p + h + 22) & 0x7FFFFFFF);
    bits = Be16(p + h + 48);
    // WAV samples are little-endian, so 16-bit data is swapped unless it carries the marker
    // SetupSndHeader writes.
    swap = bits == 16 && !(p[h + 50] == 0xBE && p[h + 51] == 0x16);
    data = h + 64;
  } else {
    return badFormat;
  }
  if (bits != 8 && bits != 16) return kSndBadHeader;
  if (channels < 1) return kSndBadHeader;
  // Samples never come from beyond the resource.
  int64_t frameBytes = static_cast<int64_t>(channels) * bits / 8;
  // With 1000 bytes left and 16-bit stereo, 4 bytes a frame, at most 250 frames are kept. The
  // checks above keep frameBytes above zero.
  if (frames > (size - data) / frameBytes) frames = static_cast<int32_t>((size - data) / frameBytes);
  int32_t bytes = 0;
  Handle out = MakeWavHeader(rate, static_cast<int16_t>(bits), static_cast<int16_t>(channels),
                             channels == 1 ? 1 : 3, frames, 0, 0, 0, &bytes);
  if (!out) return kSndBadHeader;
  if (IxelPtrAndHand(*sound + data, out, bytes) != noErr) {
    IxelDisposeHandle(out);
    return kSndBadHeader;
  }
  if (swap) {
    // The samples are the last bytes of the image, so their start is found back from its end.
    uint8_t* s = reinterpret_cast<uint8_t*>(*out) + IxelGetHandleSize(out) - bytes;
    for (int32_t i = 0; i + 1 < bytes; i += 2) std::swap(s[i], s[i + 1]);
  }
  *wav = out;
  return noErr;
}

// Writes a header SndResourceToWav can read: format 2 with no commands puts the sound header at 6
// and the samples at 70. The first 70 bytes are overwritten, so samples must lie after them.
OSErr SetupSndHeader(Handle sound, int16_t channels, uint32_t rate16_16, int16_t bits, OSType,
                     int16_t baseNote, int32_t byteCount, int16_t* headerLength) {
  if (!sound) return nilHandleErr;
  if (IxelGetHandleSize(sound) < 70) {
    IxelSetHandleSize(sound, 70);
    if (IxelGetHandleSize(sound) < 70) return memFullErr;
  }
  uint8_t* p = reinterpret_cast<uint8_t*>(*sound);
  memset(p, 0, 70);
  PutBe16(p, 2);
  PutBe32(p + 10, static_cast<uint32_t>(channels));
  PutBe32(p + 14, rate16_16);
  p[26] = 0xFF;
  p[27] = static_cast<uint8_t>(baseNote);
  int32_t unit = channels * bits;
  // Converts bytes to frames: 4000 bytes of 16-bit stereo give 32000 / 32 = 1000. The 64-bit
  // product avoids overflow.
  PutBe32(p + 28, unit > 0 ? static_cast<uint32_t>(static_cast<int64_t>(byteCount) * 8 / unit) : 0);
  PutBe16(p + 54, static_cast<uint16_t>(bits));
  p[56] = 0xBE;  // 5822 little-endian: the samples are little-endian already
  p[57] = 0x16;
  if (headerLength) *headerLength = 70;
  return noErr;
}

void GetSysBeepEnabled(int16_t* enabled) {
  if (enabled) *enabled = gBeep.beepEnabled;
}
void SetSysBeepEnabled(int16_t enabled) { gBeep.beepEnabled = enabled; }
void EnableSysBeep() { gBeep.beepEnabled = 1; }

// The ticks argument matters only with the beep off, as the wait between the two menu calls.
void SysBeep(int16_t ticks) {
  if (gBeep.beepEnabled) {
    PlayBeep(nullptr);
    return;
  }
  HiliteMenuTitle(0);
  Delay(ticks, nullptr);
  HiliteMenuTitle(0);
}
